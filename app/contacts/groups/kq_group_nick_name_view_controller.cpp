/*
 * Sends the typed nickname to the server and, once that succeeds, stores it in the contact
 * database and closes the screen. The group id must be set before saving, as it goes into both the
 * request and the database write.
 */
#include "app/contacts/groups/kq_group_nick_name_view_controller.h"

#include <optional>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"

namespace {

constexpr CityOperation kSetGroupUserName{CityServlets::kGroupUser, "setgroupusername", CityResultTest::NotZeroFails};

}  // namespace

void KQ_GroupNickNameViewController::viewDidLoad() {
    GroupTextScreen::viewDidLoad();
    setUpTextScreen("我在本群的昵称", true);
    textField()->setPlaceholder("");
}

void KQ_GroupNickNameViewController::saveSubject() {
    const std::string nickname = textField()->text();
    // Only a text of no characters counts as empty; one made of spaces is sent.
    if (nickname.empty()) {
        popIfOnTop();
        return;
    }
    const std::string account = UserUtils::userInfo().useraccount.value_or("");
    // The server takes the account as the request names it and reads the
    // session id as a request id: both as its peers send them.
    CityForm form;
    form.addModel("group_code", groupId_);
    form.addModel("user_account", account);
    form.addModel("user_name", nickname);
    form.addSessionId(CityServer::kSessionIdField);
    // The closure keeps the screen alive until the answer comes, and its copies of the group id,
    // nickname and account make the database receive exactly what was sent, even if the field has
    // been edited meanwhile.
    CityServer::post(CityRequest{kSetGroupUserName, form},
                     [self = sharedAs<KQ_GroupNickNameViewController>(), groupId = groupId_, nickname,
                      account](std::optional<std::string> body) {
                         if (!body) return;
                         if (!CityServerReply::parse(*body).succeeded(kSetGroupUserName.test)) return;
                         // Written before the screen closes, so the new nickname is already stored
                         // when the screen below shows again.
                         ChatDBManager::getChatDBManager().updateNickNameByInfo(groupId, nickname, account);
                         self->popIfOnTop();
                     });
}
