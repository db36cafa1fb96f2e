/*
 * Fills the opener table with functions that build a contacts-side screen and hand it back without
 * showing it, so pushing is left to the caller. Most of them create a new object on each call,
 * while the new-friends entry returns one from shareController(). The contacts list is also loaded
 * before it is returned. Forwarding is the one entry that reports back: a small delegate wraps the
 * caller's callback and travels with the chooser.
 */
#include "app/contacts/contacts_screens.h"

#include "app/contacts/address_book/sections_view_controller_friends.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/friends/kq_contacts_view_controller.h"
#include "app/contacts/choosers/kq_forward_contacts_view_controller.h"
#include "app/contacts/friends/kq_add_friend_view_controller.h"
#include "app/contacts/friends/kq_setting_remark_view_controller.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/contacts/settings/kq_black_list_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"

namespace {

// The opener table's report of a forwarding: what the chat screen asked to
// hear once the copies were sent.
class ForwardReport : public KQ_ChooseViewDelegate {
public:
    // The callback is moved in and may be empty, in which case the report does nothing.
    explicit ForwardReport(std::function<void()> didFinish) : didFinish_(std::move(didFinish)) {}
    bool viewControllerDidFinishSelectedSources(KQ_ChooseViewController&,
                                                const std::optional<std::vector<platform::im::Buddy>>&) override {
        // Calling an empty std::function throws, so a caller that passed no callback has to be
        // caught here.
        if (didFinish_) didFinish_();
        return true;
    }

private:
    std::function<void()> didFinish_;
};

}  // namespace

void installContactsScreens(ScreenOpeners& openers) {
    openers.contactCard = [](const std::string& username, bool fromAdd) -> ScreenOpeners::Screen {
        auto card = std::make_shared<KQ_ChatInfoViewController>();
        card->setUsername(username);
        card->setFromAdd(fromAdd);
        return card;
    };
    openers.newFriends = []() -> ScreenOpeners::Screen { return KQ_ApplyViewController::shareController(); };
    openers.blackList = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_BlackListViewController>(); };
    // Friends.
    openers.contacts = [](std::weak_ptr<KQ_ContactsViewControllerDelegate> delegate) -> ScreenOpeners::Screen {
        // create() rather than make_shared, because it also registers the screen as a chat
        // delegate, which needs a shared owner to exist first.
        auto screen = KQ_ContactsViewController::create();
        screen->setDelegate(std::move(delegate));
        screen->setHidesBottomBarWhenPushed(true);
        // The completion is empty and nothing here waits for it: the reloads below work with
        // whatever buddy list the client holds at that moment.
        if (auto client = platform::im::Client::shared()) client->buddies().fetchBuddyList([](const auto&, const auto&) {});
        screen->reloadDataSource();
        screen->reloadApplyView();
        screen->reloadGroupView();
        return screen;
    };
    openers.settingRemark = [](const std::string& username,
                               std::shared_ptr<const UserInfo> info) -> ScreenOpeners::Screen {
        auto editor = std::make_shared<KQ_SettingRemarkViewController>();
        editor->setUsername(username);
        editor->setInfo(std::move(info));
        return editor;
    };
    openers.addFriend = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_AddFriendViewController>(); };
    openers.addressBookFriends = []() -> ScreenOpeners::Screen {
        return std::make_shared<SectionsViewControllerFriends>();
    };
    openers.forwardContacts = [](std::shared_ptr<MessageModel> messageModel,
                                 std::function<void()> didFinish) -> ScreenOpeners::Screen {
        auto chooser = std::make_shared<KQ_ForwardContactsViewController>(std::move(messageModel));
        // No one else owns this ForwardReport, so the chooser must keep it alive; held weakly it
        // would be gone as soon as this function returned.
        chooser->setRetainedDelegate(std::make_shared<ForwardReport>(std::move(didFinish)));
        return chooser;
    };
}
