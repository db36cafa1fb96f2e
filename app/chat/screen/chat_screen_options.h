#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "platform/ui/geometry.h"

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
    // With marksRead: also on appearing and for each added message; off, the
    // conversation is marked read only at creation, on leaving, when the
    // application goes to the background and when a recording is cut off.
    bool marksReadWhileShown = true;
    // Each added message posts "refreshUnreadMessageCount" while the
    // application is active.
    bool postsUnreadCount = true;
    // Fills a message cell's avatar and name; empty: the contact database
    // rule (own record, contact row, group member row).
    std::function<void(MessageCell& cell, const MessageModel& model)> avatarSource;
    // A sender may recall a message younger than this many seconds
    // (kAnyAge: whatever its age).
    static constexpr long long kAnyAge = std::numeric_limits<long long>::max();
    long long withdrawAgeLimit = 60;
    // Messages marked "BurnAfterReading" go 10 seconds after they were read
    // (and a burning arrival turns privacy mode on); off, nothing burns.
    bool burnsAfterReading = true;
    // The long-press menu opens from a press anywhere on a message row (one
    // recogniser on the whole list), not from the bubble's own press.
    bool longPressOnRow = false;
    // Taps and long presses on an avatar act (the contact card, a mention,
    // the keyboard); off, they do nothing.
    bool avatarActions = true;
    // The list and the input bar start this many points higher than the
    // view's bottom (a page inside a taller host).
    ui::Float layoutRaise = 0;
    // After a load the row above the earlier first row is shown at the top;
    // off, the list is only reloaded.
    bool keepsTopRowOnLoad = true;
    // Registers the reload on the application's return to the foreground;
    // empty: the screen's own observation.
    std::function<void(KQ_ChatViewController& screen)> registerBecomeActive;
    // What the back button does after the conversation check; empty: back to
    // the message home when it is on the stack, else pop.
    std::function<void(KQ_ChatViewController& screen)> back;
};
