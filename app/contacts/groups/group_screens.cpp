/*
 * Fills the opener table with factories that build the group screens, from a group id where the
 * screen shows one group. Factories that need the whole group get it from knownGroup at the moment
 * of opening, so installing looks nothing up. The QR page is the one factory that also starts a
 * request, whose answer updates the page later.
 */
#include "app/contacts/groups/group_screens.h"

#include <memory>

#include "app/contacts/chat_db_manager.h"
#include "app/contacts/choosers/kq_contact_group_selection_view_controller.h"
#include "app/contacts/groups/creation/kq_create_group_view_controller.h"
#include "app/contacts/groups/details/kq_chat_group_detail_view_controller.h"
#include "app/contacts/groups/group_model.h"
#include "app/contacts/groups/kq_group_bans_view_controller.h"
#include "app/contacts/groups/public_groups/kq_public_group_list_view_controller.h"
#include "app/contacts/groups/qr_code/kq_group_e_code_view_controller.h"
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
    // Asked anew on each opening, so a screen starts from what the client holds at that time.
    // Without a client the screens can still be built, from a group that carries the id.
    auto client = platform::im::Client::shared();
    return client ? client->groups().groupWithId(groupId) : platform::im::Group::withId(groupId);
}

}  // namespace

// The lambdas capture nothing from this call, so they stay valid in the table after it returns,
// and a second call only assigns the same factories again.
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
        // The lookup gives an optional; without a list the picker opens with no members.
        picker->setMemberArray(ChatDBManager::getChatDBManager().getGroupMembersByGroupId(id).value_or(
            std::vector<SessionModel>{}));
        picker->setIsSelectAll(true);
        return picker;
    };
    // Nothing given at creation, no delegate: the choice shows in the footer.
    openers.contactGroupChooser = []() -> Screen { return std::make_shared<KQ_ContactGroupSelectionViewController>(); };
    // Details, creation, the QR page and public groups.
    openers.groupDetail = [](const std::string& id) -> Screen {
        return KQ_ChatGroupDetailViewController::initWithGroupId(id);
    };
    openers.createGroup = []() -> Screen { return std::make_shared<KQ_CreateGroupViewController>(); };
    openers.publicGroups = []() -> Screen {
        return std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    };
    // The page shows the group's id and name at once, and the city server's
    // record (with its QR path) once it answered.
    openers.groupQrCode = [](const std::string& id) -> Screen {
        auto page = std::make_shared<KQ_GroupECodeViewController>();
        GroupModel model;
        model.group_code = id;
        model.group_name = knownGroup(id).subject;
        page->setGModel(model);
        // The answer may come after the page was closed. The weak pointer lets the page be freed
        // meanwhile, and the late answer then finds nothing to update.
        std::weak_ptr<KQ_GroupECodeViewController> weak = page;
        requestGroupInfo(id, [weak](std::optional<GroupModel> record) {
            auto shown = weak.lock();
            // A failed request brings no record, and the page keeps the id and name set above. A
            // record replaces the whole model, so its name takes the place of the local subject.
            if (shown && record) shown->setGModel(*record);
        });
        return page;
    };
}
