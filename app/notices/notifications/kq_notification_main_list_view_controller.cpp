/*
 * Hosts the notice lists in a tab switcher and decides when each of them fetches. viewDidLoad
 * makes the lists and then the switcher, which gets its tab count and its controllers from this
 * object through the delegate methods. Fetching goes through reload(), called on each appearance
 * and on each tab choice. Screens opened from here go through push().
 */
#include "app/notices/notifications/kq_notification_main_list_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

KQ_NotificationMainListViewController::KQ_NotificationMainListViewController() = default;
KQ_NotificationMainListViewController::~KQ_NotificationMainListViewController() = default;

void KQ_NotificationMainListViewController::loadView() {
    // The root view is made by hand and the base loadView is not called, so setView must happen
    // here before viewDidLoad uses view().
    auto view = std::make_shared<ui::View>(ui::Screen::main().applicationFrame());
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

void KQ_NotificationMainListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_NotificationMainListViewController>();
    // The lists are made before the switcher because slideSwitchViewOfTab hands out these members
    // and would return null if it were asked earlier.
    list1_ = std::make_shared<KQ_NotificationReceiveViewController>();
    list2_ = std::make_shared<KQ_NotificationSendListViewController>();
    list3_ = std::make_shared<KQ_NotificationDeletedListViewController>();
    // The casts give the braced list one element type; the raw pointers are borrowed for the loop
    // while the members own the lists.
    for (NotificationListViewController* list :
         {static_cast<NotificationListViewController*>(list1_.get()), static_cast<NotificationListViewController*>(list2_.get()),
          static_cast<NotificationListViewController*>(list3_.get())}) {
        list->setDelegate(self);
        list->setTitle(list->listTitle());
    }

    setTitle("我的通知");
    const ui::Rect screen = ui::Screen::main().bounds();
    slideSwitchView_ = std::make_shared<SUNSlideSwitchView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(slideSwitchView_);
    slideSwitchView_->setTabItemNormalColor(kTabNormalColour);
    slideSwitchView_->setTabItemSelectedColor(kTabSelectedColour);
    // If the picture cannot be loaded, the shadow image is simply left unset.
    if (auto slider = ui::Image::named(kSliderImage)) slideSwitchView_->setShadowImage(slider->stretchable(30, 0));
    slideSwitchView_->setSlideSwitchViewDelegate(self);
    // Runs after the colours and the delegate are set, since the tab count and the tab controllers
    // come from this object's delegate methods.
    slideSwitchView_->buildUI();
    // Has to follow buildUI, because it needs the button of a built tab. Tabs count from 0, so 1
    // is the sent list; a null button leaves the selection as it was.
    if (showSecond_)
        if (auto second = slideSwitchView_->buttonOfTab(1)) slideSwitchView_->selectNameButton(second);

    std::weak_ptr<KQ_NotificationMainListViewController> weak = self;
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto home = weak.lock()) home->backAction();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto home = weak.lock()) home->createAction();
    }, std::string("新建"));
}

void KQ_NotificationMainListViewController::reload(NotificationListViewController& list) {
    // The page counter goes back together with the request: a list that had paged on to 4 is set
    // to 1 and fetches page 1, so the two agree.
    list.setCurrentPage(1);
    list.requestDataFrom(1, NotificationRequests::kPageSize, nullptr);
}

// Also runs when a pushed screen such as the composer is popped, which is how the lists pick up
// changes made there.
void KQ_NotificationMainListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (list1_) reload(*list1_);
    if (list2_) reload(*list2_);
    if (list3_) reload(*list3_);
}

void KQ_NotificationMainListViewController::backAction() {
    // Posted before the pop and outside the navigation check, so it goes out even when there is no
    // navigation controller.
    platform::NotificationCenter::defaultCenter().post(kRefreshUnreadMessageCountNotification);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_NotificationMainListViewController::createAction() {
    // The flag is up only while the composer is made and pushed, so it turns away a nested call;
    // it is down again once this method returns.
    if (isCreate_) return;
    isCreate_ = true;
    push(ScreenOpeners::make(ScreenOpeners::shared().newNotification, "KQ_NotificationCreateViewController",
                             std::string()));
    isCreate_ = false;
}

// This count is what keeps list3_ off the tabs, although the two methods below also answer for
// index 2. Raising it to 3 would bring that list in.
int KQ_NotificationMainListViewController::numberOfTab(SUNSlideSwitchView&) { return 2; }

std::shared_ptr<ui::ViewController> KQ_NotificationMainListViewController::slideSwitchViewOfTab(SUNSlideSwitchView&,
                                                                                                int number) {
    switch (number) {
    case 0: return list1_;
    case 1: return list2_;
    case 2: return list3_;
    default: return nullptr;
    }
}

void KQ_NotificationMainListViewController::slideSwitchViewDidselectTab(SUNSlideSwitchView&, int number) {
    // The received and sent lists are told they are now in view before they reload; the deleted
    // list is only reloaded.
    if (number == 0 && list1_) {
        list1_->viewDidCurrentView();
        reload(*list1_);
    } else if (number == 1 && list2_) {
        list2_->viewDidCurrentView();
        reload(*list2_);
    } else if (number == 2 && list3_) {
        reload(*list3_);
    }
}

void KQ_NotificationMainListViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    // A null screen is ignored, so the result of ScreenOpeners::make can be passed in unchecked.
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
