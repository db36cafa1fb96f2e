#include "app/contacts/groups/group_screens.h"

#include <memory>

#include "app/contacts/chat_db_manager.h"
#include "app/contacts/choosers/kq_contact_group_selection_view_controller.h"
#include "app/contacts/groups/kq_group_bans_view_controller.h"
#include "app/contacts/groups/kq_group_member_view_controller.h"
#include "app/contacts/groups/kq_group_nick_name_view_controller.h"
#include "app/contacts/groups/kq_group_setting_view_controller.h"
#include "app/contacts/groups/kq_group_subject_changing_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"

namespace {

// The group as the messaging service knows it, else one that knows only its id.
platform::im::Group knownGroup(const std::string& groupId) {
    auto client = platform::im::Client::shared();
    return client ? client->groups().groupWithId(groupId) : platform::im::Group::withId(groupId);
}

}  // namespace

void installGroupScreens(ScreenOpeners& openers) {
    using Screen = ScreenOpeners::Screen;
    openers.groupSubject = [](const std::string& id) -> Screen {
        return std::make_shared<KQ_GroupSubjectChangingViewController>(knownGroup(id));
    };
    openers.groupNickName = [](const std::string& id) -> Screen {
        auto screen = std::make_shared<KQ_GroupNickNameViewController>();
        screen->setGroupId(id);
        return screen;
    };
    openers.groupSetting = [](const std::string& id) -> Screen {
        return std::make_shared<KQ_GroupSettingViewController>(knownGroup(id));
    };
    openers.groupBans = [](const std::string& id) -> Screen {
        return std::make_shared<KQ_GroupBansViewController>(knownGroup(id));
    };
    // As the notice composer opens it: nothing chosen earlier, select-all.
    openers.groupMemberPicker = [](const std::string& id) -> Screen {
        auto picker = std::make_shared<KQ_GroupMemberViewController>(std::vector<std::string>{});
        picker->setGroup(knownGroup(id));
        picker->setMemberArray(ChatDBManager::getChatDBManager().getGroupMembersByGroupId(id).value_or(
            std::vector<SessionModel>{}));
        picker->setIsSelectAll(true);
        return picker;
    };
    // Nothing given at creation, no delegate: the choice shows in the footer.
    openers.contactGroupChooser = []() -> Screen { return std::make_shared<KQ_ContactGroupSelectionViewController>(); };
}
