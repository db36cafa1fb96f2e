#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/canvas.h"

namespace ui {

// Notices when the screen would show something else: check() draws the
// screen into a canvas (no pixels) and compares its drawing with the one
// drawn last; a difference counts the version up. The first check counts
// too. Main thread only.
class ScreenChanges {
public:
    // Returns the version after the check.
    std::uint64_t check();
    std::uint64_t version() const { return version_; }

private:
    std::vector<DrawOp> last_;
    std::uint64_t version_ = 0;
};

}  // namespace ui
