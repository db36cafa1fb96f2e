/*
 * Builds a two-tab page in two stages. Loading the view puts up the help overlay, the tab bar and
 * an empty page area and sends the request; the tab pages and the evaluation button come with a
 * successful reply. Until introduction_ and consultation_ are set, taps on the tabs do nothing,
 * and once introduction_ is set a later reply does not build the pages again. The chat account
 * kept from the reply also names the department in the evaluation address.
 */
#include "app/hall/departments/department_detail_vc.h"

#include <climits>

#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/hall/departments/department_introduction_vc.h"
#include "app/hall/departments/evaluation_address.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_pages.h"
#include "app/hall/hall_records.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

DepartmentDetailVC::DepartmentDetailVC() = default;
DepartmentDetailVC::~DepartmentDetailVC() = default;

void DepartmentDetailVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initVm();
    initBaseView();
    requestData();
}

// The overlay goes on the key window, not on view(), so it also covers what lies around the page.
// Without a key window it is left out and the page loads as usual.
void DepartmentDetailVC::initVm() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;
    const ui::Rect bounds = ui::Screen::main().bounds();
    auto overlay = std::make_shared<ui::View>(bounds);
    overlay->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    auto image = std::make_shared<ui::ImageView>(bounds);
    image->setImage(ui::Image::named(kOverlayImage));
    image->setUserInteractionEnabled(true);
    image->setAccessibilityLabel(std::string("zwcx_vm"));
    // The overlay stays until tapped, also after the page has gone.
    std::weak_ptr<ui::View> weak = overlay;
    // The image inside the overlay owns this closure. A strong pointer to the overlay would close
    // a cycle and keep it alive after its removal.
    image->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto shown = weak.lock()) shown->removeFromSuperview();
    }));
    overlay->addSubview(image);
    window->addSubview(overlay);
}

void DepartmentDetailVC::initBaseView() {
    setTitle(titleName_);
    auto me = sharedAs<DepartmentDetailVC>();
    std::weak_ptr<DepartmentDetailVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect bounds = ui::Screen::main().bounds();
    tabBar_ = SegmentedView::initWithFrame(ui::Rect(0, 0, bounds.width(), SegmentedView::kHeight),
                                           {"在线咨询", "部门简介"});
    tabBar_->setDelegate(std::static_pointer_cast<SegmentedViewDelegate>(me));
    view()->addSubview(tabBar_);
    pageArea_ = std::make_shared<ui::View>(
        ui::Rect(0, SegmentedView::kHeight, bounds.width(), bounds.height() - SegmentedView::kHeight));
    view()->addSubview(pageArea_);
}

void DepartmentDetailVC::requestData() {
    HallExchange::Options options;
    options.view = view();
    auto me = sharedAs<DepartmentDetailVC>();
    HallExchange::send(HallOperations::kDepartmentInfo, HallFields{{"orgid", orgid_}}, kInfoAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
}

void DepartmentDetailVC::loaded(const HallOutcome& outcome) {
    if (outcome.succeeded() && !introduction_) initPagerView(outcome.reply.data());
}

// The reply is read by position: element 0 carries the introduction record, element 2 the chat. A
// missing part still gets a plain view controller, because titleButtonDidClick needs both pointers
// set.
void DepartmentDetailVC::initPagerView(const platform::Value& data) {
    const platform::Value& departList = data[0]["departList"];
    const platform::Value& chatList = data[2]["chatList"];
    account_ = HallRecords::text(chatList, "account");
    platform::logInfo("department chat: " + HallRecords::text(chatList, "name"));

    if (departList.isObject()) {
        auto introduction = std::make_shared<DepartmentIntroductionVC>();
        introduction->setData(departList);
        introduction_ = introduction;
    } else {
        introduction_ = std::make_shared<ui::ViewController>();
    }
    HallPages::adopt(*this, introduction_);
    // The opener may give no page even for a valid account, so the result is tested below and not
    // the account alone.
    if (!account_.empty())
        consultation_ =
            ScreenOpeners::make(ScreenOpeners::shared().onlineConsultation, "OnlineConsultationVC", account_);
    // Without a chat the tab stays empty.
    if (!consultation_) consultation_ = std::make_shared<ui::ViewController>();
    HallPages::adopt(*this, consultation_);
    HallPages::show(pageArea_, consultation_);
    // Has to name the page just shown: titleButtonDidClick passes it to the transition as the page
    // to leave.
    currentVC_ = consultation_;

    const ui::Float W = ui::Screen::main().bounds().width();
    button_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // On a screen 320 wide the button runs from x 275 to 315, directly under the tab bar. It is
    // added after pageArea_, so it lies above the tab pages.
    button_->setFrame(ui::Rect(W - 45, SegmentedView::kHeight, 40, 40));
    button_->setTitle(std::string("评价"), ui::ControlState::Normal);
    button_->titleLabel()->setFont(ui::Font::systemFont(14));
    button_->setTitleColor(kTeal, ui::ControlState::Normal);
    button_->setBackgroundImage(ui::Image::named("pingjia"), ui::ControlState::Normal);
    // The limit INT_MAX keeps the cast in range: "12ab" gives the tag 12, an empty account or a
    // number past the limit gives 0.
    button_->setTag(static_cast<int>(EvaluationAddress::leadingNumber(account_, INT_MAX)));
    std::weak_ptr<DepartmentDetailVC> weak = sharedAs<DepartmentDetailVC>();
    button_->addTarget(
        sharedAs<DepartmentDetailVC>(), [weak] { if (auto page = weak.lock()) page->pingJia(); },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(button_);
}

void DepartmentDetailVC::pingJia() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    ScreenOpeners::WebModule module;
    // An unset user account or region code becomes an empty text; the address then has an empty
    // userAccount or a regionId of 0.
    module.url = EvaluationAddress::make(account_, UserUtils::userInfo().useraccount.value_or(""),
                                         platform::UserDefaults::standard().stringForKey("pos").value_or(""));
    module.title = "评价";
    auto page = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}

// The index follows the order of the titles given to the tab bar: 0 is the chat, 1 the
// introduction. Other values change nothing.
void DepartmentDetailVC::titleButtonDidClick(int index) {
    if (!introduction_ || !consultation_) return;
    if (index == 1)
        HallPages::transition(*this, pageArea_, currentVC_, introduction_);
    else if (index == 0)
        HallPages::transition(*this, pageArea_, currentVC_, consultation_);
}
