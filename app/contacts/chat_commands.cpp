/*
 * Carries out commands that arrive as messages with extra fields. A recall is split off first and
 * removes a message from the listed conversations, provided the command and the message have the
 * same sender. Any other command must come from the configured service account before it may
 * change the contact database or refresh a group's members. The ids of handled commands are
 * remembered, so a repeated one has no second effect.
 */
#include "app/contacts/chat_commands.h"

#include "app/common/model_text.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/group_members.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/text/text_utils.h"

using platform::Value;

namespace {

constexpr std::string_view kServiceAccountSetting = "messagingServiceAccount";

// A command field as the contact database takes it: none when absent.
std::optional<std::string> extText(const Value& ext, std::string_view key) {
    const Value& value = ext[key];
    if (value.isAbsent() || value.isNull()) return std::nullopt;
    return modelText(value);
}

bool sentByCommandSender(const platform::im::Message& command, const std::string& uuid,
                         const platform::im::Conversation& conversation, const platform::im::Message& recalled) {
    // Own messages are not removed by an incoming recall. In a group, the command must have come
    // through the group uuid and from the message's own sender; in a single chat, uuid is the
    // other person and both must come from them. So a recall by B of a message A wrote in the same
    // group fails.
    if (recalled.isOutgoing()) return false;
    if (conversation.isGroup())
        return command.isGroup() && command.conversationChatter() == uuid && !command.from().empty() &&
               recalled.from() == command.from();
    return !command.isGroup() && command.from() == uuid && recalled.from() == uuid;
}

}  // namespace

std::string ChatCommandApplier::serviceAccount() {
    return platform::Settings::shared().string(kServiceAccountSetting);
}

bool ChatCommandApplier::isRecall(const Value& ext) { return modelText(ext, "command") == "withdraw"; }

bool ChatCommandApplier::recall(const platform::im::Message& command, const std::string& messageId,
                                const std::string& uuid,
                                const std::vector<std::shared_ptr<platform::im::Conversation>>& listed) {
    if (messageId.empty() || uuid.empty()) {
        platform::logInfo("recall dropped: no message or conversation named");
        return false;
    }
    bool removed = false;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& conversation = listed[i];
        // The loop does not stop at the first match: each listed conversation with this chatter is
        // tested by itself.
        if (!conversation || conversation->chatter() != uuid) continue;
        auto recalled = conversation->loadMessage(messageId);
        if (!recalled) continue;
        if (!sentByCommandSender(command, uuid, *conversation, *recalled)) {
            platform::logWarning(platform::formatWithObjects("recall dropped: %@ did not send the message",
                                                             {command.from()}));
            continue;
        }
        // The removal stands on the left of the "or" so that it still runs when an earlier
        // conversation has already set removed.
        removed = conversation->removeMessageWithId(messageId) || removed;
    }
    return removed;
}

ChatCommandApplier::Outcome ChatCommandApplier::apply(
    const std::shared_ptr<platform::im::Message>& command,
    const std::vector<std::shared_ptr<platform::im::Conversation>>& listed) {
    if (!command) return Outcome::Ignored;
    const Value ext = command->ext();
    if (!ext.isObject() || ext.members().empty()) return Outcome::Ignored;
    // Recalls are handled ahead of the service account test, because ordinary users send them;
    // recall makes its own test of the sender.
    if (isRecall(ext))
        return recall(*command, modelText(ext, "messageId"), modelText(ext, "uuid"), listed) ? Outcome::Recalled
                                                                                            : Outcome::RecallRefused;
    return applyServerCommand(*command);
}

ChatCommandApplier::Outcome ChatCommandApplier::applyServerCommand(const platform::im::Message& command) {
    const Value ext = command.ext();
    if (!ext.isObject() || ext.members().empty()) return Outcome::Ignored;
    const std::string service = serviceAccount();
    // In a group the command's own sender counts, not the group.
    if (service.empty() || command.from() != service) {
        platform::logWarning(platform::formatWithObjects("contact command dropped: %@ is not the service account",
                                                         {command.from()}));
        return Outcome::Refused;
    }
    return applyContactCommand(ext);
}

ChatCommandApplier::Outcome ChatCommandApplier::applyContactCommand(const Value& ext) {
    if (!handledIds_) handledIds_.emplace();
    const std::string msgId = modelText(ext, "msgId");
    // A command without an id cannot be recognised as a repeat, so unnumbered_ decides whether it
    // is ignored or carried out.
    if (msgId.empty()) {
        if (unnumbered_ == Unnumbered::Ignore) return Outcome::Ignored;
    } else {
        if (handledIds_->contains(msgId)) return Outcome::Ignored;
        // The id is noted before the work, so a second command with the same msgId is ignored
        // whatever came of the first.
        handledIds_->insert(msgId);
    }
    auto& db = ChatDBManager::getChatDBManager();
    const auto groupId = extText(ext, "groupId");
    switch (ext["operType"].integerValue()) {
        case 1:
            if (groupId && !groupId->empty()) refreshGroupMembers(*groupId);
            break;
        case 2:
            // Without a group id nothing is changed, while case 3 updates the nickname and photo
            // without naming a group.
            if (groupId && !groupId->empty())
                db.updateNickNameByInfo(groupId, extText(ext, "nickname"), extText(ext, "userVNo"));
            break;
        case 3:
            db.updateNickName(extText(ext, "nickname"), extText(ext, "userVNo"), extText(ext, "photo"));
            break;
        case 4:
            // The accounts come as one text split at commas: "12,15" leads to two deletions with
            // the same group id.
            if (auto accounts = extText(ext, "userVNos"))
                for (const auto& account : platform::split(*accounts, ",")) db.deleteWithGroupId(groupId, account);
            break;
        default:
            break;
    }
    // Applied says that the command was accepted; it is returned also for an unknown operType or
    // when a needed field was missing and nothing changed.
    return Outcome::Applied;
}
