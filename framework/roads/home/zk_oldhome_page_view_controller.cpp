/*
 * Builds the page's bar, banner and button panel by hand and sends taps to feature screens made by
 * class name through ZKFeatureScreens. The three parts are created at the first appearance and
 * added again at later ones, so they keep their first frames. They stack from the top: the bar
 * takes the status bar height plus 44, the banner follows, and the panel fills the rest. Showing a
 * screen and going back both depend on the navigation controller: push and pop with one, present
 * and dismiss without.
 */
#include "framework/roads/home/zk_oldhome_page_view_controller.h"

#include <cmath>

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "framework/roads/web/zk_oldweb_view_controller.h"
#include "platform/location/location_service.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace {

// The handler is a pointer to a member function, so the table can be constant and needs no page
// until a tap.
struct FeatureButton {
    const char* icon;
    const char* title;
    void (ZKOldhomePageViewController::*action)();
};

// The order is the layout: createBtn puts the first four in the top row and the fifth below. Its
// loop runs to a literal 5, so a new entry also needs that bound changed.
const FeatureButton kButtons[] = {
    {"ZKHomePage_firstIcon", "上下班", &ZKOldhomePageViewController::home_workButtonAction},
    {"ZKHomePage_secondIcon", "道路", &ZKOldhomePageViewController::notice_roadButtonAction},
    {"ZKHomePage_threeIcon", "停车位", &ZKOldhomePageViewController::parkingButtonAction},
    {"ZKHomePage_fourIcon", "自行车", &ZKOldhomePageViewController::bicycleButtonAction},
    {"ZKHomePage_fiveIcon", "查违章", &ZKOldhomePageViewController::car_illegalButtonAction},
};

double statusBarHeight() { return ui::Application::shared().statusBarFrame().height(); }
// Scales with the screen width: 207 at width 360, 238.05 at width 414.
double bannerHeight() { return ui::Screen::main().bounds().width() / 360.0 * 207; }

}  // namespace

void ZKOldhomePageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    ZKOldSharedInterface::initFirstCity();
}

void ZKOldhomePageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The page draws its own bar, so the controller's is hidden. This is repeated at each
    // appearance because viewWillDisappear brings it back.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    createNaviBar();
    createBanner();
    createBtn();
}

void ZKOldhomePageViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The next screen may share this controller and rely on its bar, so it is shown again on the
    // way out.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void ZKOldhomePageViewController::createNaviBar() {
    // Built once and kept: a bar colour stored after the first appearance does not reach this
    // page.
    if (!view_navi_) {
        const double width = view()->bounds().width();
        const double s = statusBarHeight();
        const ui::Color colour = zk::colourFromHex(ZKSharedLocalObject::getNaviBackGroundHexColor());
        view_navi_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, s + 44));
        view_navi_->setBackgroundColor(colour);
        auto title = std::make_shared<ui::Label>(ui::Rect(0, s, width, 44));
        title->setText("Daxley");
        title->setBackgroundColor(colour);
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setFont(ZKOldSharedInterface::getFont(20));
        title->setTextColor(zk::colourFromHex("ffffff"));
        view_navi_->addSubview(title);
        auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, s - 2, 49, 49));
        back->setImage(ZKOldSharedInterface::getBundleImage("page_back"), ui::ControlState::Normal);
        back->setImage(ZKOldSharedInterface::getBundleImage("page_back"), ui::ControlState::Highlighted);
        back->setAccessibilityLabel("返回");
        // The page owns the bar and through it the button, so a handler holding the page strongly
        // would form a cycle. shared_from_this also requires the page to be owned by a shared_ptr,
        // which rules out calling this from a constructor.
        std::weak_ptr<ZKOldhomePageViewController> weak =
            std::dynamic_pointer_cast<ZKOldhomePageViewController>(shared_from_this());
        back->addTarget(shared_from_this(), [weak] {
            if (auto page = weak.lock()) page->backButtonAction();
        }, ui::ControlEvents::TouchUpInside);
        view_navi_->addSubview(back);
    }
    view()->addSubview(view_navi_);
}

void ZKOldhomePageViewController::createBanner() {
    if (!view_banner_) {
        const ui::Rect frame(0, statusBarHeight() + 44, view()->bounds().width(), bannerHeight());
        view_banner_ = std::make_shared<ui::View>(frame);
        view_banner_->setBackgroundColor(zk::colourFromHex("ffffff"));
        auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, frame.width(), frame.height()));
        picture->setImage(ZKOldSharedInterface::getBundleImage("ZKHomePage_banner"));
        view_banner_->addSubview(picture);
    }
    view()->addSubview(view_banner_);
}

void ZKOldhomePageViewController::createBtn() {
    if (!view_btn_) {
        const ui::Rect bounds = view()->bounds();
        const double s = statusBarHeight();
        const double banner = bannerHeight();
        // For a 360 by 640 view and a status bar of 20, the panel starts at 20 + 44 + 207 = 271
        // and is 369 high.
        view_btn_ = std::make_shared<ui::View>(
            ui::Rect(0, s + 44 + banner, bounds.width(), bounds.height() - 44 - s - banner));
        view_btn_->setBackgroundColor(zk::colourFromHex("ffffff"));
        // The 180 is four buttons of 45, and an eighth of the rest goes on either side of each. At
        // width 360 this is 22.5, cut to 22, which puts the columns at 28, 117, 206 and 295.
        const int u = static_cast<int>((bounds.width() - 180) * 0.125);
        // The fixed 207 here, not the scaled banner.
        const int m = static_cast<int>((bounds.height() - 44 - s - 207) / 3);
        constexpr int kWidth = 45;
        for (int k = 0; k < 5; ++k) {
            // The fifth button, k = 4, wraps to column 0 and so stands directly under the first.
            const int column = k % 4;
            const int left = (2 * column + 1) * u + kWidth * column + 6;
            const int top = k < 4 ? 0 : m;
            view_btn_->addSubview(
                createCustomButton(left, top, kWidth, m, kButtons[k].icon, kButtons[k].title, 14, kButtons[k].action));
        }
    }
    view()->addSubview(view_btn_);
}

std::shared_ptr<ui::Button> ZKOldhomePageViewController::createCustomButton(
    int left, int top, int width, int height, const std::string& imgName, const std::string& title, float fontSize,
    void (ZKOldhomePageViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(left, top, width, height));
    button->setBackgroundColor(ui::Color::white());
    button->setImage(ZKOldSharedInterface::getBundleImage(imgName), ui::ControlState::Normal);
    button->setImage(ZKOldSharedInterface::getBundleImage(imgName), ui::ControlState::Highlighted);
    // The division is done in whole numbers: a width of 45 gives a top inset of -22, which moves
    // the picture up and leaves room for the title.
    button->setImageEdgeInsets({static_cast<double>(-(width / 2)), 0, 0, 0});
    // The inset makes the picture's rectangle taller: keep the pictogram round.
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(ZKOldSharedInterface::getFont(fontSize));
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    // With a width of 45 the title goes down by 32 and left by 45, from beside the picture to
    // beneath it.
    button->setTitleEdgeInsets({static_cast<double>(width / 2 + 10), static_cast<double>(-width), 0, 0});
    std::weak_ptr<ZKOldhomePageViewController> weak =
        std::dynamic_pointer_cast<ZKOldhomePageViewController>(shared_from_this());
    // The member pointer is captured by value and the page is looked up at the tap, so a tap that
    // outlives the page does nothing.
    button->addTarget(shared_from_this(), [weak, action] {
        if (auto page = weak.lock()) ((*page).*action)();
    }, ui::ControlEvents::TouchUpInside);
    return button;
}

bool ZKOldhomePageViewController::locationUsable() const {
    // Always or while in use: either lets the page find the user.
    return platform::LocationDevice::servicesEnabled() &&
           platform::isAuthorized(platform::LocationDevice::authorization());
}

void ZKOldhomePageViewController::alertLocation() {
    // The empty delegate means nothing follows the answer; the alert only informs.
    ui::AlertView::create("定位服务", std::string(kLocationAlertMessage), {}, std::string("好的"))->show();
}

void ZKOldhomePageViewController::home_workButtonAction() {
    if (!locationUsable()) alertLocation();
    open(doworkView_, "ZKOldDoworkViewController", false);
}

void ZKOldhomePageViewController::notice_roadButtonAction() { open(firstView_, "ZKOldFirstViewController", false); }

void ZKOldhomePageViewController::parkingButtonAction() {
    if (!locationUsable()) alertLocation();
    // The parking finder is a map screen, so it is opened with the just-opened flag.
    open(parkingView_, "ZKParkViewController", true);
}

// Opened with the just-opened flag like parking, but without the positioning check.
void ZKOldhomePageViewController::bicycleButtonAction() { open(bikeView_, "ZKBikeViewController", true); }

void ZKOldhomePageViewController::car_illegalButtonAction() {
    open(illegalView_, "ZKOldEditCarViewController", false);
}

// The kept screen comes in as a reference to the page's own member, so what make returns is stored
// there for the next tap. If make returns null the member stays empty and the next tap asks again,
// which picks up a factory installed in the meantime.
void ZKOldhomePageViewController::open(std::shared_ptr<ui::ViewController>& kept, const char* className,
                                       bool justOpened) {
    if (!kept) kept = ZKFeatureScreens::make(className);
    if (!kept) return;
    // Set before the screen is shown, and on reopening a kept screen too, so that its next map
    // move searches again. A screen without this interface is opened as it is.
    if (justOpened)
        if (auto map = std::dynamic_pointer_cast<ZKJustOpenedScreen>(kept)) map->setPushOrPopView(true);
    show(kept);
}

void ZKOldhomePageViewController::show(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
    else presentViewController(screen, true);
}

void ZKOldhomePageViewController::backButtonAction() {
    // The mirror of show: a pushed page is popped, a presented one dismissed.
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}

void ZKOldhomePageViewController::micro_busButtonAction() {
    ui::AlertView::create("提示", std::string("正在建设中！敬请期待!"),
                          std::dynamic_pointer_cast<ZKOldhomePageViewController>(shared_from_this()),
                          std::string("好的"))
        ->show();
}

void ZKOldhomePageViewController::aircraftButtonAction() { openTicketPage("航班"); }
void ZKOldhomePageViewController::busButtonAction() { openTicketPage("长途汽车"); }
void ZKOldhomePageViewController::trainButtonAction() { openTicketPage("火车"); }

void ZKOldhomePageViewController::openTicketPage(const std::string& title) {
    // The title travels through ZKOldwebInfoObject, since the page is constructed without
    // arguments, and so it is set before the page is made. Unlike the feature screens, the ticket
    // page is new at each call.
    ZKOldwebInfoObject::setWebIntoTitle(title);
    show(std::make_shared<ZKOldwebViewController>());
}
