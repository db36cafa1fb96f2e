/*
 * Runs the three-tab messaging frame and keeps its titles, badges and bar button in step with the
 * messaging service. viewDidLoad registers with the client, subscribes to three notifications,
 * builds the tabs in setupSubviews and then fills the badges, which sit on the tab items and so
 * need the tabs first. Tab taps and jumpToChatList both end in selectTab, which sets the title and
 * the button. The client that was registered with is remembered weakly, so the delegates are
 * removed from that same client even if the shared one has changed.
 */
#include "app/chat/frame/main_view_controller.h"

#include "app/chat/frame/kq_chat_list_view_controller.h"
#include "app/chat/frame/settings/kq_settings_view_controller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/tabs/tab_page_roles.h"
#include "platform/bundle/localization.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/push/push_service.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar.h"

namespace im = platform::im;
using platform::Value;

namespace {

std::string frameText(std::string_view key) { return platform::localizedString(key); }

struct FrameTab {
    const char* titleKey;
    const char* selectedImage;
    const char* image;
};
// The position is the tab's tag: 0 conversations, 1 contacts, 2 settings. setupSubviews pairs the
// entries with its screens array by index, so both must keep the same order and length.
constexpr FrameTab kFrameTabs[] = {
    {"title.conversation", "tabbar_chatsHL", "tabbar_chats"},
    {"title.addressbook", "tabbar_contactsHL", "tabbar_contacts"},
    {"title.setting", "tabbar_settingHL", "tabbar_setting"},
};

// Badge text: 3 gives "3", while zero or less gives no value and so no badge text.
std::optional<std::string> countText(long long count) {
    if (count <= 0) return std::nullopt;
    return std::to_string(count);
}

}  // namespace

MainViewController::MainViewController() = default;

MainViewController::~MainViewController() {
    // Works in a destructor because the way through listenToCalls(false) uses only the plain this
    // pointer. The path that adds a delegate calls sharedAs, which can no longer give out a
    // pointer here.
    unregisterNotifications();
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) centre.removeObserver(id);
}

void MainViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setTitle(frameText("title.conversation"));
    registerNotifications();
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<MainViewController> weak = sharedAs<MainViewController>();
    // The ids are kept for the destructor, which removes the observers. The blocks capture weakly,
    // so a subscription does not keep the frame alive.
    observers_.push_back(centre.addObserver(this, "setupUntreatedApplyCount", [weak](const platform::Notification&) {
        if (auto me = weak.lock()) me->setupUntreatedApplyCount();
    }));
    observers_.push_back(centre.addObserver(this, "callOutWithChatter", [weak](const platform::Notification& note) {
        if (auto me = weak.lock()) me->callOutWithChatter(note.object);
    }));
    observers_.push_back(centre.addObserver(this, "callControllerClose", [weak](const platform::Notification&) {
        if (auto me = weak.lock()) me->callControllerClose();
    }));
    setupSubviews();
    setSelectedIndex(kChatListTab);

    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 44));
    button->setImage(ui::Image::named("add.png"), ui::ControlState::Normal);
    // The contacts role is looked up at the moment of the tap; with the plain placeholder in that
    // tab it is null and the tap does nothing.
    button->addTarget(sharedAs<MainViewController>(), [weak] {
        if (auto me = weak.lock())
            if (auto contacts = me->contacts()) contacts->addFriendAction();
    }, ui::ControlEvents::TouchUpInside);
    // Only made here. selectTab puts it in the bar for the contacts tab and takes it out for the
    // other two.
    addFriendItem_ = ui::BarButtonItem::withCustomView(button);

    setupUnreadMessageCount();
    setupUntreatedApplyCount();
}

void MainViewController::setupSubviews() {
    tabBar()->setBackgroundImage(ui::Image::named("tabbarBackground") ? ui::Image::named("tabbarBackground")->stretchable(25, 25) : nullptr);
    tabBar()->setSelectionIndicatorImage(ui::Image::named("tabbarSelectBg") ? ui::Image::named("tabbarSelectBg")->stretchable(25, 25) : nullptr);

    chatListVC_ = std::make_shared<KQ_ChatListViewController>();
    // The connection state can arrive before the tabs exist. networkChanged keeps it in
    // connectionState_, and this passes it on to the new list.
    chatListVC_->networkChanged(connectionState_);
    // The opener may not be installed, so it is tested before the call. The empty weak pointer
    // means the list has no delegate here.
    auto contacts = ScreenOpeners::shared().contacts
                        ? ScreenOpeners::shared().contacts(std::weak_ptr<KQ_ContactsViewControllerDelegate>())
                        : nullptr;
    // Until the friends list is built the tab holds a plain screen.
    contactsVC_ = contacts ? contacts : std::make_shared<KQ_BaseViewController>();
    settingsVC_ = std::make_shared<KQ_SettingsViewController>();
    settingsVC_->view()->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);

    ui::TextAttributes normal{.font = ui::Font::systemFont(14), .foregroundColor = ui::Color::white(),
                              .backgroundColor = std::nullopt, .underline = std::nullopt,
                              .strikethrough = std::nullopt, .paragraphStyle = std::nullopt};
    // A copy, so the selected title differs from the normal one in colour alone.
    ui::TextAttributes selected = normal;
    selected.foregroundColor = kSelectedTitleColor;
    const std::shared_ptr<ui::ViewController> screens[] = {chatListVC_, contactsVC_, settingsVC_};
    for (int tag = 0; tag < 3; ++tag) {
        const auto& tab = kFrameTabs[tag];
        auto item = std::make_shared<ui::TabBarItem>(frameText(tab.titleKey), nullptr);
        item->setTag(tag);
        item->setFinishedSelectedImage(ui::Image::named(tab.selectedImage), ui::Image::named(tab.image));
        item->setTitleTextAttributes(normal, ui::ControlState::Normal);
        item->setTitleTextAttributes(selected, ui::ControlState::Selected);
        screens[tag]->setTabBarItem(item);
    }
    setViewControllers({chatListVC_, contactsVC_, settingsVC_});
    chatListVC_->tabBarItem()->setTitleTextAttributes(selected, ui::ControlState::Selected);
    setDelegate(std::weak_ptr<ui::TabBarControllerDelegate>(sharedAs<MainViewController>()));
}

MessagingContactsRole* MainViewController::contacts() const {
    // Null for the placeholder screen, which does not have this role. The pointer is borrowed from
    // contactsVC_ and must not outlive it.
    return dynamic_cast<MessagingContactsRole*>(contactsVC_.get());
}

void MainViewController::tabBarControllerDidSelectViewController(ui::TabBarController&, ui::ViewController& controller) {
    if (auto item = controller.tabBarItem()) selectTab(item->tag());
}

void MainViewController::selectTab(int tag) {
    auto& item = *navigationItem();
    switch (tag) {
        case kChatListTab:
            setTitle(frameText("title.conversation"));
            item.setRightBarButtonItem(nullptr);
            break;
        case kContactsTab:
            setTitle(frameText("title.addressbook"));
            item.setRightBarButtonItem(addFriendItem_);
            break;
        case kSettingsTab:
            setTitle(frameText("title.setting"));
            item.setRightBarButtonItem(nullptr);
            // Runs each time the tab is selected, so the settings are brought up to date on every
            // visit and not just on the first.
            if (auto settings = std::dynamic_pointer_cast<MessagingSettingsRole>(settingsVC_)) settings->refreshConfig();
            break;
        default: break;
    }
}

// --- Operations ---

void MainViewController::networkChanged(unsigned connectionState) {
    connectionState_ = connectionState;
    if (chatListVC_) chatListVC_->networkChanged(connectionState);
}

void MainViewController::jumpToChatList() {
    if (!chatListVC_) return;
    // Screens pushed above the frame are removed first, without animation, so the tab change below
    // happens on a visible frame.
    if (auto navigation = navigationController()) navigation->popToViewController(self(), false);
    setSelectedIndex(kChatListTab);
    // Called directly so that the title and the bar button follow, whether or not the delegate
    // hears of an index set in code.
    selectTab(kChatListTab);
}

void MainViewController::setupUnreadMessageCount() {
    // Unread counts of 2, 0 and 5 add up to 7 on the tab, the app icon and the push service. A sum
    // of 0 clears the tab's text, while the other two are given the number 0.
    long long sum = 0;
    if (auto client = im::Client::shared())
        for (const auto& conversation : client->chat().conversations())
            if (conversation) sum += conversation->unreadMessagesCount();
    if (chatListVC_) chatListVC_->tabBarItem()->setBadgeValue(countText(sum));
    ui::Application::shared().setApplicationIconBadgeNumber(sum);
    platform::PushService::shared().setBadge(sum);
}

void MainViewController::setupUntreatedApplyCount() {
    const auto count = static_cast<long long>(KQ_ApplyViewController::shareController()->dataSource().size());
    if (contactsVC_) contactsVC_->tabBarItem()->setBadgeValue(countText(count));
}

void MainViewController::registerNotifications() {
    // Makes repeated calls harmless: the old registration goes first, so the frame is not added
    // twice. Without a client it then simply stays unregistered.
    unregisterNotifications();
    auto client = im::Client::shared();
    if (!client) return;
    client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(sharedAs<MainViewController>()));
    // Must be set before listenToCalls, which finds its client through this member.
    registeredClient_ = client;
    listenToCalls(true);
}

void MainViewController::unregisterNotifications() {
    // Has to come before the reset below, since listenToCalls needs registeredClient_ to reach the
    // client.
    listenToCalls(false);
    auto client = registeredClient_.lock();
    registeredClient_.reset();
    if (client) client->chat().removeDelegate(this);
}

void MainViewController::listenToCalls(bool on) {
    auto client = registeredClient_.lock();
    if (!client) {
        // With no client left there is nothing to detach from, so only the flag is brought back in
        // line.
        listensToCalls_ = false;
        return;
    }
    // Removed even when listening is being switched on, so the frame is not in the call delegates
    // twice after repeated calls.
    client->calls().removeDelegate(this);
    if (on) client->calls().addDelegate(std::weak_ptr<im::CallDelegate>(sharedAs<MainViewController>()));
    listensToCalls_ = on;
}
