#pragma once

#include <functional>

namespace ui {
class ViewController;
}

// The category both hall chats share (the hall chat screen and the
// consultation chat, each one's `Category`): while the screen lives, every
// return of the application to the foreground reloads its message rows.
// Main thread only.
class ChatReactivation {
public:
    // Observes the did-become-active notification for the screen and calls
    // `didBecomeActive` (the screen's reloadData) each time, while the screen
    // lives. The screen removes its observations when it goes
    // (NotificationCenter::removeObserver with the screen as owner).
    static void registerBecomeActive(ui::ViewController& screen, std::function<void()> didBecomeActive);
};
