/*
 * Compares a group's owner with the messaging account signed in on the shared client.
 */
#include "app/contacts/groups/group_ownership.h"

#include "app/common/model_text.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/client.h"

std::string signedInMessagingAccount() {
    auto client = platform::im::Client::shared();
    return client ? modelText(client->account().loginInfo(), "username") : std::string();
}

bool ownsGroup(const platform::im::Group& group) {
    const std::string me = signedInMessagingAccount();
    // Without the empty test, a signed-out user would match a group whose owner text is empty.
    return !me.empty() && group.owner == me;
}
