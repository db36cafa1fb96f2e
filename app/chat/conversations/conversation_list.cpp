/*
 * Supplies the conversation screens with a filtered, sorted list and with the values a chat opens
 * with. loadDataSource() asks the client for conversations, drops the hidden ones and sorts the
 * rest. Group names come from a cache in the conversation's ext or from the client's group list,
 * and people's names from the contact database. The opening functions combine these lookups into a
 * ChatOpening and leave the pushing to the caller. No state is kept here between calls, but
 * groupLook() can write to the conversation it is given.
 */
#include "app/chat/conversations/conversation_list.h"

#include <algorithm>
#include <set>

#include "app/common/model_text.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/home/chat_filter_list.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/store/sandbox.h"
#include "platform/text/text_utils.h"

namespace im = platform::im;
using platform::Value;

namespace ConversationList {

namespace {

// Besides naming the header picture, kPublicHeader is compared against in groupLook() to recover
// the public flag for the cache.
constexpr const char* kPublicHeader = "groupPublicHeader";
constexpr const char* kPrivateHeader = "groupPrivateHeader";

}  // namespace

long long latestTimestamp(const im::Conversation& conversation) {
    auto latest = conversation.latestMessage();
    return latest ? latest->timestamp() : 0;
}

// Each time is read once into a key, so the comparisons work on fixed values even if a new message
// arrives meanwhile. Null entries get key 0 and are kept.
void sortNewestFirst(std::vector<ConversationPtr>& conversations) {
    std::vector<std::pair<long long, ConversationPtr>> keyed;
    keyed.reserve(conversations.size());
    for (auto& conversation : conversations)
        keyed.emplace_back(conversation ? latestTimestamp(*conversation) : 0, std::move(conversation));
    // Stable, so ties keep their order: times 5, 9, 5 become 9, then the first 5, then the second.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    conversations.clear();
    for (auto& entry : keyed) conversations.push_back(std::move(entry.second));
}

std::vector<ConversationPtr> loadDataSource(im::Client& client) {
    auto& chat = client.chat();
    std::vector<ConversationPtr> list = chat.conversations();
    platform::logDebug(platform::formatWithObjects("path = %@", {platform::Sandbox::documentsPath()}));
    // The service makes the one-to-one conversation of a listed account
    // when it has none; only one-to-one conversations are ever hidden (an
    // account that names a group hides nothing).
    std::set<std::string> hidden;
    for (const auto& account : ChatFilterList::accounts())
        if (auto conversation = chat.conversationForChatter(account, false); conversation && !conversation->isGroup())
            hidden.insert(account);
    // Null entries go here as well, which lets later code use the list without checks. A group
    // stays even if its id equals a hidden account.
    std::erase_if(list, [&](const ConversationPtr& conversation) {
        return !conversation || (!conversation->isGroup() && hidden.contains(conversation->chatter()));
    });
    sortNewestFirst(list);
    return list;
}

bool usableText(const std::optional<std::string>& text) {
    return text && !text->empty() && *text != "NULL" && *text != "null";
}

bool burnsAfterReading(const im::Message& message) {
    const Value burn = message.ext()["BurnAfterReading"];
    // Only a text value counts; a number or a boolean under this key reads as false.
    if (!burn.isString() || burn.text().empty()) return false;
    return burn.boolValue();
}

GroupLook groupLookFromList(im::Client& client, const std::string& groupId) {
    for (const auto& group : client.groups().groupList()) {
        if (group.groupId != groupId) continue;
        // The first group with this id decides, even when its subject is empty.
        return GroupLook{group.subject, group.isPublic() ? kPublicHeader : kPrivateHeader, true};
    }
    return GroupLook{groupId, kPublicHeader, false};
}

GroupLook groupLook(im::Client& client, im::Conversation& conversation, bool cache) {
    const Value ext = conversation.ext();
    // These references point into the local `ext`, which must stay alive while they are used.
    const Value& subject = ext["groupSubject"];
    const Value& isPublic = ext["isPublic"];
    // Both values are needed; with just one of them present the group list is asked instead.
    if (!subject.isAbsent() && !isPublic.isAbsent())
        return GroupLook{modelText(subject), isPublic.boolValue() ? kPublicHeader : kPrivateHeader, true};
    GroupLook look = groupLookFromList(client, conversation.chatter());
    // The fallback look is never cached, so a group missing from the list now can still get its
    // real name on a later call.
    if (look.found && cache) {
        // Starts from the existing ext to keep its other keys; anything that is not an object is
        // replaced by a new one.
        Value updated = ext.isObject() ? ext : Value::object();
        updated.set("groupSubject", Value(look.name));
        updated.set("isPublic", Value(look.headerImage == kPublicHeader));
        conversation.setExt(updated);
    }
    return look;
}

bool showsMention(const im::Message* latest, const std::string& account) {
    if (!latest) return false;
    const std::string atList = modelText(latest->ext(), "atList");
    if (atList.empty()) return false;
    platform::logDebug(platform::formatWithObjects("atlist: %@", {atList}));
    // Whole entries are compared: with "12,34" account "34" matches and "3" does not. The first
    // match settles the answer by the read flag, and an empty account matches nothing.
    for (const auto& mentioned : platform::split(atList, ","))
        if (!account.empty() && mentioned == account) return !latest->isRead();
    return false;
}

std::optional<std::string> personTitle(const std::string& account) {
    auto record = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
    if (!record) return std::nullopt;
    std::string title = record->username && !record->username->empty() ? *record->username : account;
    if (usableText(record->remark)) title = *record->remark;
    return title;
}

unsigned unreadMessageCount(const im::Conversation& conversation) {
    const int count = conversation.unreadMessagesCount();
    // A negative count would become a huge number as unsigned, so it reads as 0.
    return count > 0 ? static_cast<unsigned>(count) : 0u;
}

ScreenOpeners::ChatOpening openingFor(im::Client& client, const im::Conversation& conversation) {
    ScreenOpeners::ChatOpening opening;
    opening.chatter = conversation.chatter();
    opening.isGroup = conversation.isGroup();
    if (conversation.isGroup()) {
        std::string title = conversation.chatter();
        // Uses the group list alone, so a subject cached in the conversation has no effect on the
        // opened title; an unlisted group shows its id.
        const GroupLook look = groupLookFromList(client, conversation.chatter());
        if (look.found) title = look.name;
        opening.title = title;
        return opening;
    }
    auto latest = conversation.latestMessage();
    if (latest && burnsAfterReading(*latest)) {
        // Returns before the contact lookup, leaving the title unset for a privacy chat.
        opening.isPrivacy = true;
        return opening;
    }
    opening.title = personTitle(conversation.chatter());
    return opening;
}

ScreenOpeners::ChatOpening openingForPerson(const std::string& account) {
    ScreenOpeners::ChatOpening opening;
    opening.chatter = account;
    opening.title = personTitle(account);
    return opening;
}

ScreenOpeners::ChatOpening openingForChatter(const std::string& chatter, bool isGroup) {
    ScreenOpeners::ChatOpening opening;
    opening.chatter = chatter;
    opening.isGroup = isGroup;
    // Unlike openingForPerson(), this has a title even when the database cannot be read: the
    // chatter itself.
    opening.title = personTitle(chatter).value_or(chatter);
    return opening;
}

}  // namespace ConversationList
