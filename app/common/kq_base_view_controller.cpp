/*
 * Supplies the look, title, back action and analytics shared by the screens that derive from it.
 * Loading sets the fixed parts once; each appearance restyles the navigation bar and begins a page
 * view, which the matching disappearance ends under the stored name. Titles live in the navigation
 * item's title view, where setTitle() and setMosaicTitle() replace each other's content. The
 * remaining helpers look up the current controller, the application version and plain-colour
 * images.
 */
#include "app/common/kq_base_view_controller.h"

#include "app/common/ui_image_ex.h"
#include "platform/analytics/analytics_service.h"
#include "platform/bundle/bundle.h"
#include "platform/device/device_info.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/window.h"

KQ_BaseViewController::KQ_BaseViewController() = default;
KQ_BaseViewController::~KQ_BaseViewController() = default;

const std::vector<std::pair<std::string_view, std::string_view>>& KQ_BaseViewController::pageNameTable() {
    // Built once, on the first call, and shared by reference afterwards. The views point at string
    // literals, which last as long as the program, so no text is copied. A new screen needs its
    // exact class name here to be reported under a page name.
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
        {"KQ_NewFeatures", "引导页面"},
        {"KQ_MainGuideViewController", "模块引导(登录,注册)"},
        {"KQ_LoginViewController", "登录页面"},
        {"KQ_RegisterViewController", "注册步骤一"},
        {"KQ_MobilenNumIdentifyingViewController", "注册步骤二"},
        {"KQ_RegisterBasicInfoViewController", "注册步骤三"},
        {"KQ_RegisterIconViewController", "注册步骤四"},
        {"KQ_MainViewController", "主页"},
        {"KQ_ConversationViewController", "朋友群"},
        {"KQ_FoundViewController", "发现"},
        {"KQ_UserCenterViewController", "个人中心"},
        {"KQ_CitySelectionViewController", "城市切换"},
        {"KQ_NotificationReceiveViewController", "通知-我收到的"},
        {"KQ_NotificationSendListViewController", "通知-我发送的"},
        {"KQ_NotificationDeletedListViewController", "通知-已删除的"},
        {"KQ_NotificationCreateViewController", "通知-创建页面"},
        {"KQ_NotificationDetailsViewController", "通知-详情页面"},
        {"KQ_VVNoticeViewController", "Vimbo公告"},
        {"KQ_QRViewController", "扫一扫"},
        {"KQ_ContactsViewController", "好友通讯录"},
        {"KQ_ApplyViewController", "新朋友"},
        {"KQ_GroupListViewController", "群列表"},
        {"KQ_ChatViewController", "聊天页面"},
        {"KQ_ChatInfoViewController", "个人详情"},
        {"KQ_ChatInfoSingleViewController", "聊天详情"},
        {"KQ_AddFriendViewController", "添加好友"},
        {"KQ_CreateGroupViewController", "新建群组"},
        {"KQ_ECodeViewController", "二维码"},
        {"KQ_AboutViewController", "关于"},
        {"KQ_BindPhoneViewController", "绑定手机"},
        {"KQ_SettingViewController", "设置"},
        {"KQ_SettingMessageViewController", "消息设置"},
        {"KQ_SettingPassWordViewController", "密码设置"},
    };
    return table;
}

std::optional<std::string> KQ_BaseViewController::pageNameForClassName(std::string_view className) {
    // A linear search on the whole name, where the first hit wins: "KQ_ChatViewController" does
    // not match the entry for "KQ_ChatInfoViewController".
    for (const auto& [cls, name] : pageNameTable())
        if (cls == className) return std::string(name);
    return std::nullopt;
}

// --- Lifecycle ---

void KQ_BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Systems below 7.0 keep whatever status bar style is already set.
    if (platform::DeviceInfo::versionNumber(platform::DeviceInfo::current().systemVersion()) >= 7.0)
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    setEdgesForExtendedLayout(ui::RectEdge::None);
    view()->setBackgroundColor(ui::Color::white());
}

void KQ_BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The appearance is shared by the whole application, so whatever another screen's override has
    // set is replaced here before this screen shows.
    customNavgationBar();
    // Stored, not looked up again at the end, so that viewDidDisappear() closes the page view
    // under the same name that was opened here, even if an override of getPageName() would by then
    // answer differently.
    pageName_ = getPageName(*this);
    platform::AnalyticsService::shared().beginLogPageView(pageName_);
}

void KQ_BaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    platform::AnalyticsService::shared().endLogPageView(pageName_);
}

// --- Title ---

void KQ_BaseViewController::setTitle(std::optional<std::string> title) {
    // The platform title stays unset on purpose: what shows is this label.
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, kTitleWidth, kTitleHeight));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFont(kTitleFontSize));
    label->setTextColor(ui::Color::white());
    // No title still installs a label, an empty one, so an earlier title or picture does not stay
    // on the bar.
    label->setText(title.value_or(std::string()));
    navigationItem()->setTitleView(std::move(label));
}

std::optional<std::string> KQ_BaseViewController::getTitle() const {
    // navigationItem() creates the item on first use, hence non-const.
    auto& item = const_cast<KQ_BaseViewController*>(this)->navigationItem();
    // The cast tells the two kinds of title apart: after setMosaicTitle() the view is an image
    // view, the cast yields null and the answer is none.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(item->titleView())) return label->text();
    return std::nullopt;
}

void KQ_BaseViewController::setMosaicTitle() {
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kTitleWidth, kTitleHeight));
    imageView->setImage(ui::Image::named(kMosaicTitleImage));
    navigationItem()->setTitleView(std::move(imageView));
}

// --- Look and actions ---

void KQ_BaseViewController::customNavgationBar() {
    // One image serves both purposes: used as the shadow too, it gives the thin line under the bar
    // the bar's own colour.
    auto image = UIImageEx::imageFromColor(kNavigationBarColor);
    auto& appearance = ui::NavigationBar::appearance();
    appearance.backgroundImages[ui::BarMetrics::Default] = image;
    appearance.shadowImage = image;
}

void KQ_BaseViewController::clickHideKeyborad() {
    // viewIfLoaded() does not create the view, so calling this on a screen that was never shown
    // does not trigger its loading.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void KQ_BaseViewController::back() {
    // The progress indicator is shared and does not belong to this screen, so it is taken down
    // first; otherwise it could stay up over the screen that appears next.
    ui::ProgressHUD::dismiss();
    if (auto v = viewIfLoaded()) v->endEditing(true);
    // Popping or dismissing may drop the last owner of this screen while the
    // button that called back() is still delivering its touch: keep the
    // screen until the current event is done.
    auto keep = self();
    // The flag decides, not the navigation controller: a presented screen that also sits in a
    // navigation stack is dismissed. With neither the flag nor a navigation controller, the screen
    // stays.
    if (isPresent_) {
        dismissViewController(true, [] {});
    } else if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
    // The task does nothing when run; its capture is what matters. The reference goes when the
    // main loop discards the task, so a final release happens there, after the touch has been
    // handled.
    if (keep) platform::RunLoop::main().post([keep] {});
}

// --- Helpers ---

std::optional<std::string> KQ_BaseViewController::getPageName(const ui::ViewController& screen) const {
    return pageNameForClassName(screen.className());
}

std::shared_ptr<ui::ViewController> KQ_BaseViewController::getCurrentVC() const {
    auto& app = ui::Application::shared();
    auto window = app.keyWindow();
    if (window && window->windowLevel() != ui::kWindowLevelNormal) {
        // Cleared before the search so that, when no window has the normal level, the result is
        // null and not a controller from the special-level window.
        window.reset();
        for (auto& candidate : app.windows()) {
            if (candidate->windowLevel() == ui::kWindowLevelNormal) {
                window = candidate;
                break;
            }
        }
    }
    if (!window) return nullptr;
    const auto& subviews = window->subviews();
    if (!subviews.empty())
        if (auto controller = ui::ViewController::forView(subviews.front().get())) return controller;
    return window->rootViewController();
}

std::string KQ_BaseViewController::getAppVersion() const {
    return platform::Bundle::main().infoValue("CFBundleShortVersionString").stringValue();
}

ui::ImagePtr KQ_BaseViewController::createImageWithColor(const ui::Color& color) const {
    // One by one is enough for a flat colour, because stretching the image to any size leaves it
    // even.
    return ui::Image::fromColor(color, {1, 1});
}
