/*
 * Shows a server-named web page under a row of four entries and routes each tap to a screen.
 * viewDidLoad lays out the views and then requests the page, whose address pageAddressed loads
 * into the web view. Tags 1 to 3 push a screen at once, while 4 and 5 first send the user match
 * request. Its answer reaches checked, which picks the next screen from the action number and from
 * whether the reply is confirmed.
 */
#include "app/hall/entry/main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/affairs/ban_shi_main_vc.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/hall/consultation/consult_main_vc.h"
#include "app/hall/departments/departments_main_vc.h"
#include "app/hall/entry/main_view_item.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_page_address.h"
#include "app/hall/news/zheng_wu_summary_vc.h"
#include "app/hall/tracking/query_main_vc.h"
#include "app/shell/screen_openers.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"

namespace {

struct HeadEntry {
    const char* title;
    const char* icon;
    int tag;
};

// A row's place in the table sets its position on screen, and its tag sets what a tap does, so the
// two can change independently.
constexpr HeadEntry kEntries[] = {
    {"政务要闻", "yw.png", 1},
    {"政务查询", "gk.png", 2},
    {"网上办事", "bs.png", 3},
    {"办事追踪", "wode.png", 5},
};

}  // namespace

MainVC::MainVC() = default;
MainVC::~MainVC() = default;

void MainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::main().bounds();
    webView_ = std::make_shared<ui::WebView>(
        ui::Rect(0, kHeadHeight, screen.width(), screen.height() - 64 - kHeadHeight));
    webView_->scrollView()->setBounces(false);
    view()->addSubview(webView_);

    setHidesBottomBarWhenPushed(true);
    setTitle(std::string(kTitle));
    auto me = sharedAs<MainVC>();
    // The button closures capture the screen weakly. The screen owns the items, so a strong
    // capture stored in an item would be a cycle that keeps both alive.
    std::weak_ptr<MainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto entry = weak.lock()) entry->back(); });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] { if (auto entry = weak.lock()) entry->choseArea(); },
                                         platform::UserDefaults::standard().stringForKey("posName").value_or(""));

    const ui::Rect frame = view()->frame();
    headView_ = std::make_shared<ui::View>(ui::Rect(frame.minX(), 0, frame.width(), kHeadHeight));
    headView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(headView_);
    // Four items and five gaps of 5 fill the width. On a screen 375 wide, q is 87.5, the items
    // start at 5, 97.5, 190 and 282.5, and the last ends at 370. Both 25 and 4 depend on the table
    // having four rows.
    const ui::Float q = (screen.width() - 25) / 4;
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const auto& entry = kEntries[i];
        const ui::Float x = 5 + static_cast<ui::Float>(i) * (5 + q);
        auto item = std::make_shared<MainViewItem>(ui::Rect(x, 5, q, 80));
        item->title()->setText(std::string(entry.title));
        item->title()->setTextColor(ui::Color::black());
        item->logView()->setImage(ui::Image::named(entry.icon));
        item->setTag(entry.tag);
        const int tag = entry.tag;
        item->addTarget(me, [weak, tag] { if (auto screen = weak.lock()) screen->but1clk(tag); },
                        ui::ControlEvents::TouchUpInside);
        headView_->addSubview(item);
        items_.push_back(item);
    }
    // The last item, tag 5 with the present table; back() relies on the table not being empty.
    but4_ = items_.back();
    // Comes last because the answer is loaded into webView_, which must exist by then.
    requestData();
}

void MainVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    options.showIndicator = false;
    auto me = sharedAs<MainVC>();
    // Captured strongly, unlike in the buttons: the exchange drops its handler once answered, so
    // the screen and its web view last until the reply is handled.
    HallExchange::send(HallOperations::kConsultPhoto, {}, kPageAction, options,
                       [me](const HallOutcome& outcome) { me->pageAddressed(outcome); });
}

void MainVC::pageAddressed(const HallOutcome& outcome) {
    // On failure the web view is left as it was; the exchange has already dealt with the message.
    if (!outcome.succeeded()) return;
    HallPageAddress::load(*webView_, HallPageAddress::fromReply(outcome.reply.data()));
}

void MainVC::but1clk(int tag) {
    auto navigation = navigationController();
    switch (tag) {
        case 1:
            if (navigation) navigation->pushViewController(std::make_shared<ZhengWuSummaryVC>(), true);
            return;
        case 2: {
            if (!navigation) return;
            auto directory = std::make_shared<DepartmentsMainVC>();
            directory->setFlag("0");
            directory->setTitleName("政务查询");
            navigation->pushViewController(directory, true);
            return;
        }
        case 3:
            if (navigation) navigation->pushViewController(std::make_shared<BanShiMainVC>(), true);
            return;
        // Both tags send the same request with no fields. Only the action number differs, and
        // checked uses it to tell which entry was tapped.
        case 4:
        case 5: {
            HallExchange::Options options;
            options.view = view();
            auto me = sharedAs<MainVC>();
            HallExchange::send(HallOperations::kUserMatch, {}, tag == 4 ? kConsultCheckAction : kTrackingCheckAction,
                               options, [me](const HallOutcome& outcome) { me->checked(outcome); });
            return;
        }
        default:
            return;
    }
}

void MainVC::checked(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;
    // Looked up again because the screen may have left its navigation stack while the request was
    // open. Without one nothing follows, not even the form that is presented rather than pushed.
    auto navigation = navigationController();
    if (!navigation) return;
    // Asked separately from succeeded(), which for an operation not marked as changing data holds
    // without a confirmation.
    const bool exists = outcome.reply.confirmed();
    if (outcome.action == kTrackingCheckAction) {
        if (exists) {
            navigation->pushViewController(std::make_shared<QueryMainVC>(), true);
            return;
        }
        auto form = std::make_shared<CompleteUserInfo>();
        form->setFrom(2);
        form->setTitle(std::string("补全信息"));
        // Passed weakly, so the form does not keep this screen alive through it.
        form->setViewController(std::weak_ptr<ui::ViewController>(sharedAs<MainVC>()));
        navigation->pushViewController(form, true);
        return;
    }
    if (outcome.action != kConsultCheckAction) return;
    if (exists) {
        navigation->pushViewController(std::make_shared<ConsultMainVC>(), true);
        return;
    }
    auto form = std::make_shared<CompleteUserInfo>();
    form->setFrom(1);
    form->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    presentViewController(form, true);
}

// "type" is stored before the chooser is made, so it is written even when no chooser can be
// opened.
void MainVC::choseArea() {
    // The applicant check sends this stored value as "type".
    platform::UserDefaults::standard().setString("type", "type");
    auto navigation = navigationController();
    auto chooser = ScreenOpeners::make(ScreenOpeners::shared().citySelection, "KQ_CitySelectionViewController");
    if (navigation && chooser) navigation->pushViewController(chooser, true);
}
