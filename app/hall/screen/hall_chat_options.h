#pragma once

#include "app/chat/screen/chat_screen_options.h"

// The settings the hall's two chats share (the hall screen and a
// department's consultation page): plain messages with no extension, no
// burning, withdrawal at any age, the conversation marked read only at
// creation, on leaving, in the background and when a recording is cut off,
// no unread-count post, the menu from a press anywhere on a message row,
// avatars that take no taps or presses,
// and the reload on return to the foreground through the hall's
// reactivation category.
namespace HallChatOptions {

ChatScreenOptions make();

}  // namespace HallChatOptions
