#include "app/contacts/contacts_screens.h"

#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/friends/kq_contacts_view_controller.h"
#include "app/contacts/friends/kq_setting_remark_view_controller.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/contacts/settings/kq_black_list_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"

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
        auto screen = KQ_ContactsViewController::create();
        screen->setDelegate(std::move(delegate));
        screen->setHidesBottomBarWhenPushed(true);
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
}
