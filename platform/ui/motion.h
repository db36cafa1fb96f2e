#pragma once

#include <functional>

#include "platform/runtime/clock.h"

namespace ui {

// What moves on the screen: transitions of navigation and presentation,
// dialogs coming and going. Their end states are applied at once, but a
// person (and the device console) waits until they have run their time
// before touching the screen again.
class Motion {
public:
    // Runs `block` on the main loop after `seconds`; until it has run (or
    // was dropped unrun) something counts as moving.
    static void postAfter(platform::TimeInterval seconds, std::function<void()> block);
    // Whether anything posted through postAfter is still to run.
    static bool isRunning();
};

}  // namespace ui
