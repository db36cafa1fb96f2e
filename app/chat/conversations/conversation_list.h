#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_openers.h"

namespace platform::im {
class Client;
class Conversation;
class Message;
}  // namespace platform::im
class ChatListCell;

// What the message home and the tab bar's conversation list share: the
// list of conversations, each row's look, the summary and time texts and how
// a conversation opens. Main thread.
namespace ConversationList {

using ConversationPtr = std::shared_ptr<platform::im::Conversation>;

// loadDataSource: the messaging client's conversations without the
// one-to-one chats of the accounts in "chatFilter.plist" (their
// conversations are created when missing, as the service does), newest
// first by the latest message's time (none counts as 0); equal times keep
// the service's order.
std::vector<ConversationPtr> loadDataSource(platform::im::Client& client);
// The ordering step alone.
void sortNewestFirst(std::vector<ConversationPtr>& conversations);
long long latestTimestamp(const platform::im::Conversation& conversation);

// A text that a record may hold for "no value" ("", "NULL", "null") reads
// as unusable.
bool usableText(const std::optional<std::string>& text);
// "BurnAfterReading" a non-empty text that reads true.
bool burnsAfterReading(const platform::im::Message& message);

// A group conversation's name and header picture: from the conversation's
// cached "groupSubject" and "isPublic" when it holds both, else from the
// client's group list (cached into the conversation when `cache` is set),
// else the group id and "groupPublicHeader".
struct GroupLook {
    std::string name;
    std::string headerImage;
    bool found = false;
};
GroupLook groupLook(platform::im::Client& client, platform::im::Conversation& conversation, bool cache);
// The group's name and header from the group list only (no cache read or written).
GroupLook groupLookFromList(platform::im::Client& client, const std::string& groupId);

// Whether the "有人@我" marker shows: the latest message lists the account in
// "atList" and is unread.
bool showsMention(const platform::im::Message* latest, const std::string& account);

// The chat screen title of a person: the remark of the contact row when
// usable, else its nickname, else the account; nothing when the contact
// database cannot be read.
std::optional<std::string> personTitle(const std::string& account);

// Summary of the latest message: "消息" for one that burns after reading,
// "" without one, the text (emoji codes turned back) or the localised kind.
std::string subTitleMessage(const platform::im::Conversation& conversation);
// The latest message's time text ("" without one).
std::string lastMessageTime(const platform::im::Conversation& conversation);
unsigned unreadMessageCount(const platform::im::Conversation& conversation);

struct RowOptions {
    // The message home lets the image view load a one-to-one avatar and
    // zeroes the separator inset; the tab-bar list gives the avatar only as
    // the placeholder picture.
    bool avatarLoadsInView = true;
    bool zeroInsets = true;
    // The messaging frame's list names a person by the account and shows
    // the placeholder pictures only (no contact record, no member tiles).
    bool plainLook = false;
};
// Fills a conversation row (the row number colours it: odd rows grey 246).
void fillRow(ChatListCell& cell, platform::im::Client& client, platform::im::Conversation& conversation, int row,
             RowOptions options);

// The row's summary half: latest message, time, unread count, and the row
// colour (odd rows grey 246); then lays the cell out.
void fillSummary(ChatListCell& cell, const platform::im::Conversation& conversation, int row);

// The conversation a search result row holds (nothing past the end or for
// another kind of element), and the text the realtime search matches it by.
ConversationPtr conversationAt(const std::vector<std::any>& results, int row);
std::optional<std::string> chatterKey(const std::any& element);

// How a listed conversation opens (title or privacy mode).
ScreenOpeners::ChatOpening openingFor(platform::im::Client& client, const platform::im::Conversation& conversation);
// pushChat: and pushChat:isGroup: of the lists.
ScreenOpeners::ChatOpening openingForPerson(const std::string& account);
ScreenOpeners::ChatOpening openingForChatter(const std::string& chatter, bool isGroup);

}  // namespace ConversationList
