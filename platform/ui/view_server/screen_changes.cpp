/*
 * Draws the screen anew at each check and keeps the drawing when it differs.
 */
#include "platform/ui/view_server/screen_changes.h"

#include "platform/ui/render/view_renderer.h"

namespace ui {

std::uint64_t ScreenChanges::check() {
    Canvas canvas = ViewRenderer::renderScreen();
    // Version 0 means nothing was drawn yet, so even an empty first drawing counts up to 1.
    if (version_ == 0 || canvas.ops() != last_) {
        last_ = canvas.ops();
        ++version_;
    }
    return version_;
}

}  // namespace ui
