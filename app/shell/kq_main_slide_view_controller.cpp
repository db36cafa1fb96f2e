/*
 * Ties the logged-in frame's pages, tool bar and messaging registration together. viewDidLoad
 * builds the slide view and tool bar, selects the home page and registers with the messaging
 * client; the destructor takes the frame off again. Taps on the tool bar set the page and the lit
 * button, while the slide view asks for its pages through slideViewControllerAt and reports the
 * page shown through slideViewDidSelectAt. The frame must already be owned by a shared pointer
 * when these parts are built, since they get weak pointers to it.
 */
#include "app/shell/kq_main_slide_view_controller.h"

#include "app/common/ui_image_ex.h"
#include "app/shell/kq_main_center2_view_controller.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/kq_main_right_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/messaging/client.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

KQ_MainSlideViewController::KQ_MainSlideViewController() = default;

// No shared pointer to the frame can be made here any more, so unregisterNotifications works with
// the raw pointer and the stored weak client only.
KQ_MainSlideViewController::~KQ_MainSlideViewController() { unregisterNotifications(); }

// --- Parts ---

std::shared_ptr<ui::SlideView> KQ_MainSlideViewController::tabedSlideView() {
    if (!tabedSlideView_) {
        tabedSlideView_ = std::make_shared<ui::SlideView>(ui::Rect(ui::Point(0, 0), view()->bounds().size));
        tabedSlideView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        auto self = sharedAs<KQ_MainSlideViewController>();
        // Weak, because the frame owns the slide view and a strong pointer back would keep both
        // alive for good.
        tabedSlideView_->setDelegate(std::weak_ptr<ui::SlideViewDelegate>(self));
        tabedSlideView_->setDataSource(std::weak_ptr<ui::SlideViewDataSource>(self));
    }
    return tabedSlideView_;
}

std::shared_ptr<MainToolBarView> KQ_MainSlideViewController::toolBar() {
    if (!toolBar_) {
        const ui::Size size = view()->bounds().size;
        // The top edge is the view's height less the bar's height, and the flexible top margin
        // keeps the bar at the bottom when the view is resized.
        toolBar_ = std::make_shared<MainToolBarView>(ui::Rect(0, size.height - kToolBarHeight, size.width, kToolBarHeight));
        toolBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleTopMargin);
        toolBar_->setDelegate(std::weak_ptr<MainToolBarDelegate>(sharedAs<KQ_MainSlideViewController>()));
    }
    return toolBar_;
}

std::shared_ptr<KQ_MainLeftViewController> KQ_MainSlideViewController::leftVC() {
    if (!leftVC_) leftVC_ = std::make_shared<KQ_MainLeftViewController>();
    return leftVC_;
}

std::shared_ptr<KQ_MainCenter2ViewController> KQ_MainSlideViewController::center2VC() {
    if (!center2VC_) center2VC_ = std::make_shared<KQ_MainCenter2ViewController>();
    return center2VC_;
}

std::shared_ptr<KQ_MainRightViewController> KQ_MainSlideViewController::rightVC() {
    if (!rightVC_) rightVC_ = std::make_shared<KQ_MainRightViewController>();
    return rightVC_;
}

// --- Lifecycle ---

void KQ_MainSlideViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto slide = tabedSlideView();
    slide->setBaseViewController(sharedAs<ui::ViewController>());
    // The frame brings its own tool bar, so the slide view's tab strip gets no height or spacing.
    slide->setTabbarHeight(0);
    slide->setTabbarBottomSpacing(0);
    setSlideEnabled(false);

    // Set by hand, so that the index is right even if the slide view reports no selection made
    // from code.
    currentIndex_ = kHomePage;
    slide->setSelectedIndex(kHomePage);

    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);

    view()->addSubview(slide);
    // Added after the slide view, which fills the whole view and would otherwise cover the bar.
    view()->addSubview(toolBar());
    view()->setBackgroundColor(kBackgroundColor);

    registerNotifications();
    customNavgationBar();
}

void KQ_MainSlideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // Repeated on each appearance, because viewWillDisappear shows the bar again for the
        // screen that takes over.
        navigation->setNavigationBarHidden(true, false);
        navigation->navigationBar()->setBackgroundImage(UIImageEx::imageFromColor(kNavigationBarColor),
                                                        ui::BarMetrics::Default);
    }
}

void KQ_MainSlideViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// --- Frame operations ---

void KQ_MainSlideViewController::pushViewController(const std::shared_ptr<ui::ViewController>& screen,
                                                    bool /*shouldWait*/) {
    auto navigation = navigationController();
    // Without a navigation controller or a screen nothing changes, not even the bar.
    if (!navigation || !screen) return;
    navigation->setNavigationBarHidden(true, false);
    navigation->pushViewController(screen, true);
}

void KQ_MainSlideViewController::setSlideEnabled(bool enabled) { tabedSlideView()->setSlideEnabled(enabled); }

void KQ_MainSlideViewController::setChatButtonBadge(int /*number*/) { center2VC()->updateBadgeConut(); }

void KQ_MainSlideViewController::setupUnreadMessageCount() {
    platform::NotificationCenter::defaultCenter().post(kRefreshUnreadMessageCountNotification);
}

void KQ_MainSlideViewController::registerNotifications() {
    // Leaving first keeps a repeated call from listing the frame twice, and lets it move to
    // another client if the shared one has changed.
    unregisterNotifications();
    auto self = sharedAs<KQ_MainSlideViewController>();
    auto client = platform::im::Client::shared();
    if (!self || !client) return;
    client->chat().addDelegate(std::weak_ptr<platform::im::ChatDelegate>(self));
    client->calls().addDelegate(std::weak_ptr<platform::im::CallDelegate>(self));
    registeredClient_ = client;
}

void KQ_MainSlideViewController::unregisterNotifications() {
    auto client = registeredClient_.lock();
    // Cleared before the check, so a second call finds no client and does nothing.
    registeredClient_.reset();
    if (!client) return;
    client->chat().removeDelegate(this);
    client->calls().removeDelegate(this);
}

void KQ_MainSlideViewController::didTapNaviback() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_MainSlideViewController::customNavgationBar() {
    auto& appearance = ui::NavigationBar::appearance();
    appearance.backgroundImages[ui::BarMetrics::Default] = UIImageEx::imageFromColor(ui::Color::white());
    appearance.shadowImage = UIImageEx::imageFromColor(ui::Color::clear());
}

// --- Tool bar ---

void KQ_MainSlideViewController::didTapLeft() {
    // Page and button are both set here, so the lit button does not depend on the slide view
    // reporting back.
    tabedSlideView()->setSelectedIndex(kHubPage);
    toolBar()->setSelectedIndex(MainToolBarView::kLeftTag);
}

void KQ_MainSlideViewController::didTapIndex() {
    tabedSlideView()->setSelectedIndex(kHomePage);
    toolBar()->setSelectedIndex(MainToolBarView::kIndexTag);
}

void KQ_MainSlideViewController::didTapRight() {
    // The side view belongs to the home page, so that page comes up first. didTapIndex also lights
    // the middle button, which is why the right one is lit last.
    didTapIndex();
    center2VC()->showSideView();
    toolBar()->setSelectedIndex(MainToolBarView::kRightTag);
}

// --- Slide view ---

int KQ_MainSlideViewController::numberOfPagesInSlideView(ui::SlideView&) { return 2; }

// The indexes answered here have to match the count from numberOfPagesInSlideView: 0 and 1 give a
// page, others give null.
std::shared_ptr<ui::ViewController> KQ_MainSlideViewController::slideViewControllerAt(ui::SlideView&, int index) {
    if (index == kHubPage) return leftVC();
    if (index == kHomePage) return center2VC();
    return nullptr;
}

void KQ_MainSlideViewController::slideViewDidSelectAt(ui::SlideView&, int index) {
    currentIndex_ = index;
    // Page 0 lights kLeftTag and page 1 the tag after it, so the tool bar's tags have to follow
    // the page order.
    toolBar()->setSelectedIndex(index + MainToolBarView::kLeftTag);
}
