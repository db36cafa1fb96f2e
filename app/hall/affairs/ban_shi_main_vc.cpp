/*
 * Shows three pages under a tab bar, filling them from a single reply. viewDidLoad builds the bar
 * and an empty page area, then sends the request; a successful reply is split into three record
 * sets, each given to a child page, and the first page is shown. From then on tab taps swap the
 * child inside the page area. The three page pointers stay null until that reply, and tab handling
 * relies on this to tell whether there is anything to switch.
 */
#include "app/hall/affairs/ban_shi_main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/affairs/ban_shi_tab_vc.h"
#include "app/hall/affairs/theme_pages.h"
#include "app/hall/departments/departments_main_vc.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_pages.h"
#include "platform/log/log.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/screen.h"

BanShiMainVC::BanShiMainVC() = default;
BanShiMainVC::~BanShiMainVC() = default;

void BanShiMainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // Created here because viewWillAppear, which follows loading, starts it.
    pager_ = std::make_shared<ImagePagerController>();
    pager_->setDelegate(std::static_pointer_cast<ImagePagerDelegate>(sharedAs<BanShiMainVC>()));
    // The page area must exist before the request goes out, since the reply handler reads its
    // frame and puts the first page into it.
    initBaseView();
    requestData();
}

void BanShiMainVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (pager_) pager_->start();
}

void BanShiMainVC::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    if (pager_) pager_->stop();
}

void BanShiMainVC::imagePagerDidClick(int index) { platform::logInfo("picture pager: " + std::to_string(index)); }

void BanShiMainVC::initBaseView() {
    view()->setBackgroundColor(ui::Color::white());
    setTitle(std::string("网上办事"));
    auto me = sharedAs<BanShiMainVC>();
    std::weak_ptr<BanShiMainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    // The button's title is the stored "posName", or empty when none has been saved.
    UINavigationItemEx::setRightButtonOn(*this, me, {},
                                         platform::UserDefaults::standard().stringForKey("posName").value_or(""));
    const ui::Rect bounds = ui::Screen::main().bounds();
    tabBar_ = SegmentedView::initWithFrame(ui::Rect(0, 0, bounds.width(), SegmentedView::kHeight),
                                           {"服务部门", "个人办事", "企业办事"});
    tabBar_->setDelegate(std::static_pointer_cast<SegmentedViewDelegate>(me));
    view()->addSubview(tabBar_);
    pageArea_ = std::make_shared<ui::View>(
        ui::Rect(0, kPageTop, bounds.width(), bounds.height() - SegmentedView::kHeight));
    view()->addSubview(pageArea_);
}

void BanShiMainVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<BanShiMainVC>();
    // The callback holds the screen strongly, so it stays alive for a reply that arrives after the
    // user has left.
    HallExchange::send(HallOperations::kThemes, HallFields{{"flag", "0"}}, kThemesAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void BanShiMainVC::loaded(const HallOutcome& outcome) {
    // Fetched once: a second answer would find the pages built.
    if (outcome.succeeded() && !departments_) initPagerView(outcome.reply.data());
}

// The position in themes.pages decides the tab: 0 is departments, 1 personal, 2 enterprise. The
// same order is used in the tab titles and in titleButtonDidClick, so all three must change
// together.
void BanShiMainVC::initPagerView(const platform::Value& data) {
    ThemePages themes = ThemePages::read(data);
    departments_ = std::make_shared<DepartmentsMainVC>();
    // The page area's top, 44, is passed on so that a page can shorten its content by the space
    // the tab bar takes.
    departments_->setHeight(pageArea_->frame().minY());
    departments_->setFrom(DepartmentsMainVC::kEmbedded);
    departments_->setType(themes.pages[0].type);
    departments_->setData(std::move(themes.pages[0].records));
    departments_->setMark(0);
    HallPages::adopt(*this, departments_);
    // Moves the records out of the page it is given, so each page can be used only once. The
    // setters come before adopt because BanShiTabVC reads its height just once, when its view
    // loads.
    auto themePage = [&](ThemePages::Page& page) {
        auto tab = std::make_shared<BanShiTabVC>();
        tab->setHeight(pageArea_->frame().minY());
        tab->setType(page.type);
        tab->setData(std::move(page.records));
        tab->setMark(1);
        HallPages::adopt(*this, tab);
        return tab;
    };
    personal_ = themePage(themes.pages[1]);
    enterprise_ = themePage(themes.pages[2]);
    HallPages::show(pageArea_, departments_);
    // Must name the page just shown, as the next tab tap passes it on as the page to leave.
    currentVC_ = departments_;
}

void BanShiMainVC::titleButtonDidClick(int index) {
    // Before the reply there is no page to switch to, so the tap ends here.
    if (!departments_ || !personal_ || !enterprise_) return;
    std::shared_ptr<ui::ViewController> target;
    switch (index) {
        case 0: target = departments_; break;
        case 1: target = personal_; break;
        case 2: target = enterprise_; break;
        // An index outside 0 to 2 leaves the current page in place.
        default: return;
    }
    HallPages::transition(*this, pageArea_, currentVC_, target);
}
