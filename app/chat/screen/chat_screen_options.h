#pragma once

#include <functional>
#include <memory>

class KQ_ChatViewController;
class MessageCell;
class MessageModel;

// The choices that differ between the chat screens built on
// KQ_ChatViewController (the conversation and contact chats, the hall's
// department chats): one place, set when the screen is made.
struct ChatScreenOptions {
    // Messages carry the application's extension dictionary
    // ("BurnAfterReading", "atList"); the hall's chats send none.
    bool extensions = true;
    // The conversation is marked read as messages are shown (creation,
    // appearing, leaving, each added message).
    bool marksRead = true;
    // Each added message posts "refreshUnreadMessageCount" while the
    // application is active.
    bool postsUnreadCount = true;
    // Fills a message cell's avatar and name; empty: the contact database
    // rule (own record, contact row, group member row).
    std::function<void(MessageCell& cell, const MessageModel& model)> avatarSource;
    // A sender may recall a message younger than this many seconds.
    long long withdrawAgeLimit = 60;
    // What the back button does after the conversation check; empty: back to
    // the message home when it is on the stack, else pop.
    std::function<void(KQ_ChatViewController& screen)> back;
};
