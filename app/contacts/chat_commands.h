#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace platform::im {
class Conversation;
class Message;
}  // namespace platform::im

// The one applier of the command messages that reach the application: the
// recall "withdraw" ({"command": "withdraw", "messageId", "uuid"}) and the
// server's contact commands ("msgId", "operType" 1 to 4 with "groupId",
// "nickname", "userVNo", "photo", "userVNos"), written to the contact
// database. Contact commands are taken only from the messaging service's own
// account (the setting "messagingServiceAccount"): anyone else's is logged
// and dropped, so no resident can rewrite another's contacts. The logged-in
// frames and the message home each own one, with their own record of
// handled "msgId" values. Main thread.
class ChatCommandApplier {
public:
    // What to do with a contact command that carries no "msgId": the frame
    // applies it every time it comes, the message home ignores it.
    enum class Unnumbered { Apply, Ignore };
    enum class Outcome {
        Ignored,        // empty extension, unnumbered (when ignored), repeated id
        Applied,        // a contact command (an unknown operType included: its id is recorded)
        Recalled,       // a recall that removed the message
        RecallRefused,  // a recall that removed nothing (not found, or not its sender's)
        Refused,        // a contact command from an account other than the service's
    };

    explicit ChatCommandApplier(Unnumbered unnumbered) : unnumbered_(unnumbered) {}

    // A received command message. A recall acts on `listed`, the
    // conversations the caller lists.
    Outcome apply(const std::shared_ptr<platform::im::Message>& command,
                  const std::vector<std::shared_ptr<platform::im::Conversation>>& listed);
    // A contact command (operType 1 reloads the group's members from the
    // city server); refused unless the service account sent it.
    Outcome applyServerCommand(const platform::im::Message& command);

    // The account whose contact commands are taken.
    static std::string serviceAccount();

    // The handled ids; none until the first numbered command.
    const std::optional<std::set<std::string>>& handledIds() const { return handledIds_; }

    // Removes the message `messageId` from the conversations of `listed`
    // whose partner is `uuid`, but only when `command` came from the
    // message's own sender: one to one, the command's sender is `uuid` and
    // sent the message there; in a group, the command came in group `uuid`
    // from the account that sent the message there. Anything else is logged
    // and dropped. True when a message went.
    static bool recall(const platform::im::Message& command, const std::string& messageId, const std::string& uuid,
                       const std::vector<std::shared_ptr<platform::im::Conversation>>& listed);
    static bool isRecall(const platform::Value& ext);

private:
    Outcome applyContactCommand(const platform::Value& ext);

    Unnumbered unnumbered_;
    std::optional<std::set<std::string>> handledIds_;
};
