#pragma once

#include <optional>
#include <string>

struct ScreenOpeners;
namespace ui {
class Console;
}

// The chat screen as other features open it.
namespace ChatScreens {

// Installs KQ_ChatViewController's factory in the opener table.
void install(ScreenOpeners& openers);

// The title a chat opened from the conversation list gets: a group's name
// from the messaging client's group list (the id when it knows none); for a
// person the contact row's remark when usable, else its nickname, else the
// account; none when the contact database cannot be read.
std::optional<std::string> titleForChatter(const std::string& chatter, bool isGroup);

// The console's "open chat CHATTER [group]": the chat pushed on the frame's
// navigation controller. False when nothing could be opened.
bool openChat(ui::Console& console, const std::string& chatter, bool isGroup);

}  // namespace ChatScreens
