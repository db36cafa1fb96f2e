#include "app/shell/tabs/kq_main_tabbar_view_controller.h"

#include <cstdio>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/chat/conversations/conversation_list.h"
#include "app/common/model_text.h"
#include "app/contacts/chat_commands.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/invitation_manager.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/tabs/ui_navigation_controller_ex.h"
#include "app/shell/unread_notices.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/media/audio_session.h"
#include "platform/messaging/client.h"
#include "platform/push/push_service.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar.h"

namespace im = platform::im;
using platform::Value;

namespace {


std::optional<std::string> badgeText(long long count) {
    if (count <= 0) return std::nullopt;
    return std::to_string(count);
}

bool isNullWord(const std::string& text) { return text.empty() || text == "NULL" || text == "null"; }

}  // namespace

KQ_MainTabbarViewController::KQ_MainTabbarViewController() : role_(std::make_shared<KQ_MainSlideViewController>()) {}

KQ_MainTabbarViewController::~KQ_MainTabbarViewController() {
    unregisterNotifications();
    auto& centre = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) centre.removeObserver(id);
}

void KQ_MainTabbarViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabBar()->setTintColor(kTintColor);
    registerNotifications();
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<KQ_MainTabbarViewController> weak = sharedAs<KQ_MainTabbarViewController>();
    auto on = [&](const char* name, void (KQ_MainTabbarViewController::*handler)()) {
        observers_.push_back(centre.addObserver(this, name, [weak, handler](const platform::Notification&) {
            if (auto me = weak.lock()) ((*me).*handler)();
        }));
    };
    on("setupUntreatedApplyCount", &KQ_MainTabbarViewController::setupUntreatedApplyCount);
    observers_.push_back(centre.addObserver(this, "callOutWithChatter", [](const platform::Notification&) {}));
    on("callControllerClose", &KQ_MainTabbarViewController::callControllerClose);
    on(kRefreshUnreadMessageCountNotification, &KQ_MainTabbarViewController::refreshUnreadMessageCount);
    on("setReadnumtotal", &KQ_MainTabbarViewController::setReadnumtotal);
    if (!viewControllers().empty()) setSelectedIndex(kHomeTab);
    setupUnreadMessageCount();
    setupUntreatedApplyCount();
    refreshUnreadMessageCount();
}

void KQ_MainTabbarViewController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    refreshUnreadMessageCount();
}

void KQ_MainTabbarViewController::setView() {
    auto& openers = ScreenOpeners::shared();
    auto me = sharedAs<KQ_MainTabbarViewController>();
    auto main = std::make_shared<KQ_MainViewController>();
    main->setDelegate(std::weak_ptr<KQ_MainViewControllerDelegate>(me));
    main_ = main;
    chatList_ = ScreenOpeners::make(openers.conversationList, "KQ_ConversationViewController");
    found_ = ScreenOpeners::make(openers.discover, "KQ_FoundViewController",
                                 std::weak_ptr<KQ_FoundViewControllerDelegate>(me));
    auto center = ScreenOpeners::make(openers.userCenter, "KQ_UserCenterViewController");
    const std::string chatTitle = platform::localizedString("Vimbo信");
    if (chatList_) chatList_->setTitle(chatTitle);
    if (found_) found_->setTitle(platform::localizedString("发现"));
    if (center) center->setTitle(platform::localizedString("我"));
    auto tab = [](std::shared_ptr<ui::ViewController> page, std::string title, int index) {
        const std::string n = "tab_n_" + std::to_string(index) + ".png", s = "tab_s_" + std::to_string(index) + ".png";
        return std::shared_ptr<ui::ViewController>(UINavigationControllerEx::getNaviWithRootViewController(
            std::move(page), std::move(title), ui::Image::named(n), ui::Image::named(s)));
    };
    setViewControllers({tab(main_, "首页", 0), tab(chatList_, chatTitle, 1), tab(found_, "发现", 2),
                        tab(center, "我", 3)});
    setDelegate(std::weak_ptr<ui::TabBarControllerDelegate>(me));
    setSelectedIndex(kHomeTab);
}

std::shared_ptr<ui::NavigationController> KQ_MainTabbarViewController::navigationAt(int tab) const {
    const auto& tabs = viewControllers();
    if (tab < 0 || tab >= static_cast<int>(tabs.size())) return nullptr;
    return std::dynamic_pointer_cast<ui::NavigationController>(tabs[tab]);
}

std::shared_ptr<ConversationListRole> KQ_MainTabbarViewController::conversationList() const {
    return std::dynamic_pointer_cast<ConversationListRole>(chatList_);
}

bool KQ_MainTabbarViewController::tabBarControllerShouldSelectViewController(ui::TabBarController& tabs,
                                                                           ui::ViewController& controller) {
    return tabs.selectedViewController().get() != &controller;
}

// --- Counts ---

long long KQ_MainTabbarViewController::unreadSum(const std::shared_ptr<im::Conversation>& skip) const {
    long long sum = 0;
    if (auto client = im::Client::shared())
        for (const auto& conversation : client->chat().conversations())
            if (conversation != skip) sum += conversation->unreadMessagesCount();
    return sum;
}

void KQ_MainTabbarViewController::showBadges(long long total, bool notifyList) {
    if (chatList_) {
        if (auto chatTab = navigationAt(kChatTab)) chatTab->tabBarItem()->setBadgeValue(badgeText(total));
        if (auto list = conversationList(); list && notifyList) list->setNotifiBadge(readnumtotal_);
    }
    ui::Application::shared().setApplicationIconBadgeNumber(total);
    platform::PushService::shared().setBadge(total);
}

void KQ_MainTabbarViewController::setupUnreadMessageCount() {
    const long long sum = unreadSum(nullptr);
    showBadges(sum + (readnumtotal_ > 0 ? readnumtotal_ : 0), false);
}

void KQ_MainTabbarViewController::refreshUnreadMessageCount() {
    std::weak_ptr<KQ_MainTabbarViewController> weak = sharedAs<KQ_MainTabbarViewController>();
    requestUnreadNotices(UserUtils::userInfo().userid.value_or(""), weak, [weak](const CityServerReply& reply) {
        auto me = weak.lock();
        if (!me) return;
        const std::string readnum = modelText(reply.root(), "model.readnum");
        if (readnum.empty()) return;
        // The conversation open in the chat tab counts as read.
        std::shared_ptr<im::Conversation> open;
        if (auto chatTab = me->navigationAt(kChatTab))
            if (auto chat = std::dynamic_pointer_cast<ChatScreenRole>(chatTab->topViewController()))
                if (auto client = im::Client::shared()) {
                    open = client->chat().conversationForChatter(chat->chatter(), chat->isGroup());
                    if (open) open->markAllMessagesAsRead();
                }
        me->readnumtotal_ = Value(readnum).integerValue();
        me->showBadges(me->readnumtotal_ + me->unreadSum(open), true);
    });
}

void KQ_MainTabbarViewController::setReadnumtotal() {
    if (readnumtotal_ <= 0) return;
    --readnumtotal_;
    showBadges(unreadSum(nullptr) + readnumtotal_, true);
}

void KQ_MainTabbarViewController::setupUntreatedApplyCount() {
    auto client = im::Client::shared();
    if (!client) return;
    const std::string user = modelText(client->account().loginInfo(), "username");
    if (user.empty() || !found_) return;
    const auto entries = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(user);
    if (auto discover = navigationAt(kDiscoverTab))
        discover->tabBarItem()->setBadgeValue(badgeText(entries ? static_cast<long long>(entries->size()) : 0));
}

// --- Navigation ---

ui::ImagePtr KQ_MainTabbarViewController::createImageWithColor(const ui::Color& color) {
    return ui::Image::fromColor(color);
}

void KQ_MainTabbarViewController::switchConversation() { setSelectedIndex(kChatTab); }

std::string KQ_MainTabbarViewController::chatTitle(const std::string& chatter) {
    if (auto contact = ChatDBManager::getChatDBManager().getChatModelByUserAccount(chatter)) {
        if (!isNullWord(contact->remark.value_or(""))) return *contact->remark;
        if (contact->username && !contact->username->empty()) return *contact->username;
    }
    return chatter;
}

void KQ_MainTabbarViewController::pushChat(const std::string& chatter, bool isGroup) {
    setSelectedIndex(kChatTab);
    if (auto discover = navigationAt(kDiscoverTab)) discover->popToRootViewController(false);
    ScreenOpeners::ChatOpening opening;
    opening.chatter = chatter;
    opening.isGroup = isGroup;
    opening.title = chatTitle(chatter);
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    if (!chat) return;
    chat->setHidesBottomBarWhenPushed(true);
    if (auto chatTab = navigationAt(kChatTab)) chatTab->pushViewController(chat, true);
}

void KQ_MainTabbarViewController::pushToNoti() {
    setSelectedIndex(kChatTab);
    auto chatTab = navigationAt(kChatTab);
    if (!chatTab) return;
    chatTab->popToRootViewController(false);
    auto list = ScreenOpeners::make(ScreenOpeners::shared().notificationList, "KQ_NotificationMainListViewController",
                                    false);
    if (!list) return;
    list->setHidesBottomBarWhenPushed(true);
    chatTab->pushViewController(list, true);
}

void KQ_MainTabbarViewController::networkChanged(unsigned state) {
    connectionState_ = state;
    if (auto list = conversationList()) list->networkChanged(static_cast<int>(state));
}

void KQ_MainTabbarViewController::callControllerClose() {
    auto& audio = platform::AudioSession::shared();
    audio.setCategory(platform::AudioCategory::Playback);
    audio.setActive(true);
    if (auto client = registeredClient_.lock()) {
        client->calls().removeDelegate(this);
        client->calls().addDelegate(std::weak_ptr<im::CallDelegate>(sharedAs<KQ_MainTabbarViewController>()));
    }
}

void KQ_MainTabbarViewController::registerNotifications() {
    unregisterNotifications();
    auto self = sharedAs<KQ_MainTabbarViewController>();
    auto client = im::Client::shared();
    if (!self || !client) return;
    client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(self));
    client->calls().addDelegate(std::weak_ptr<im::CallDelegate>(self));
    registeredClient_ = client;
}

void KQ_MainTabbarViewController::unregisterNotifications() {
    auto client = registeredClient_.lock();
    registeredClient_.reset();
    if (!client) return;
    client->chat().removeDelegate(this);
    client->calls().removeDelegate(this);
}

// --- Messaging: what the two frames handle alike goes to the slide frame's role ---

void KQ_MainTabbarViewController::didReceiveMessage(const std::shared_ptr<im::Message>& message) {
    role_->didReceiveMessage(message);
}

void KQ_MainTabbarViewController::didReceiveCommandMessage(const std::shared_ptr<im::Message>& message) {
    if (!message) return;
    const Value ext = message->ext();
    if (!ext.isObject() || ext.members().empty()) return;
    if (modelText(ext, "command") == "withdraw") {
        withdraw(message, ext);
        return;
    }
    role_->didReceiveCommandMessage(message);
}

void KQ_MainTabbarViewController::withdraw(const std::shared_ptr<im::Message>& command, const Value& ext) {
    const std::string chatter = modelText(ext, "uuid");
    const std::string messageId = modelText(ext, "messageId");
    // The list carries the recall out; without one it is applied here, with
    // the same check of the sender, so none is lost.
    if (auto list = conversationList()) {
        list->removeConversationForMessage(messageId, chatter, command);
        return;
    }
    if (auto client = im::Client::shared())
        ChatCommandApplier::recall(*command, messageId, chatter, ConversationList::loadDataSource(*client));
}

void KQ_MainTabbarViewController::didUpdateConversationList(const std::vector<std::shared_ptr<im::Conversation>>&) {
    setupUnreadMessageCount();
    if (auto list = conversationList()) list->refreshDataSource();
}

void KQ_MainTabbarViewController::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void KQ_MainTabbarViewController::didReceiveOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) {
    setupUnreadMessageCount();
}

void KQ_MainTabbarViewController::didLogin(const Value& loginInfo, const im::OptionalError& error) {
    role_->didLogin(loginInfo, error);
    if (error)
        if (auto list = conversationList()) list->isConnect(false);
}

void KQ_MainTabbarViewController::didReceiveBuddyRequest(const std::string& username, const std::string&) {
    // As the slide frame, without its unread-count refresh afterwards.
    role_->announceBuddyRequest(username);
}

void KQ_MainTabbarViewController::didUpdateBuddyList(const std::vector<im::Buddy>& changed, bool isAdd) {
    if (isAdd) return;
    std::vector<std::string> accounts;
    for (const auto& buddy : changed) accounts.push_back(buddy.username);
    auto client = im::Client::shared();
    if (!client || accounts.empty()) return;
    client->chat().removeConversations(accounts, true, true);
    if (auto list = conversationList()) list->refreshDataSource();
}

void KQ_MainTabbarViewController::didRemovedByBuddy(const std::string& username) {
    if (auto client = im::Client::shared()) client->chat().removeConversation(username, true, true);
    if (auto list = conversationList()) list->refreshDataSource();
}

void KQ_MainTabbarViewController::didAcceptedByBuddy(const std::string& username) { role_->getUserInfo(username, 2); }
void KQ_MainTabbarViewController::didRejectedByBuddy(const std::string& username) { role_->getUserInfo(username, 3); }

void KQ_MainTabbarViewController::didReceiveGroupInvitation(const std::string& groupId, const std::string& inviter,
                                                            const std::string& message) {
    role_->didReceiveGroupInvitation(groupId, inviter, message);
}
void KQ_MainTabbarViewController::didReceiveJoinApplication(const std::string& groupId, const std::string& groupName,
                                                            const std::string& applicant, const std::string& reason,
                                                            const im::OptionalError& error) {
    role_->didReceiveJoinApplication(groupId, groupName, applicant, reason, error);
}
void KQ_MainTabbarViewController::didReceiveGroupRejection(const std::string& groupId, const std::string& invitee,
                                                           const std::string& reason) {
    role_->didReceiveGroupRejection(groupId, invitee, reason);
}
void KQ_MainTabbarViewController::didAcceptJoinApplication(const std::string& groupId, const std::string& groupName) {
    role_->didAcceptJoinApplication(groupId, groupName);
}
void KQ_MainTabbarViewController::didLoginFromOtherDevice() { role_->didLoginFromOtherDevice(); }
void KQ_MainTabbarViewController::didRemovedFromServer() { role_->didRemovedFromServer(); }
void KQ_MainTabbarViewController::willAutoReconnect() { role_->willAutoReconnect(); }
void KQ_MainTabbarViewController::didAutoReconnectFinished(const im::OptionalError& error) {
    role_->didAutoReconnectFinished(error);
}
