#pragma once

#include <optional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/image/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"
#include "platform/ui/screen.h"

namespace ui {

class View;

// What goes on a picture of the whole screen besides the windows.
struct ScreenRenderOptions {
    bool statusBar = true;
    bool keyboard = true;
    // Under everything (what shows where no window draws).
    Color backdrop = Color::black();
};

// Draws view trees into a Canvas the way the screen shows them, and turns
// the canvas into pixels with the Painter. Per visible view (not hidden,
// alpha above 0), in its superview's space: the shadow, then — inside a
// transparency layer when alpha < 1, rounded by the corner radius — the
// background colour, the layer's contents, the view's own draw(), the
// subviews back to front (clipped to the rounded bounds when the view masks
// to bounds), and the border on top. Text is drawn by the views themselves
// with TextMeasurer, so what shows is what layout measured.
//
// The screen: every visible window of Application::shared() by level (back
// to front), the keyboard (while shown: a grey 216-point panel with sketched
// keys and the input accessory view above it) over the normal-level
// windows, the 20-point status bar over that, and windows of status-bar
// level and above (alerts) on top. Windows are laid out first.
// Main thread only.
class ViewRenderer {
public:
    // `view` and its subtree into `canvas`, in the coordinates of the view's
    // superview (where its frame is).
    static void drawView(Canvas& canvas, View& view);
    // The subtree with the view's frame origin moved to (0, 0) (a picture
    // of just that view). Lays the subtree out first.
    static Canvas renderView(View& view);
    // Pixels of one view tree at its own size; nothing for an empty size.
    static std::optional<platform::Bytes> viewPNG(View& view, Float scale = Screen::main().scale());

    // The whole screen.
    static Canvas renderScreen(const ScreenRenderOptions& options = {});
    static std::optional<platform::Bitmap> screenBitmap(const ScreenRenderOptions& options = {});
    // At Screen::main()'s size and scale.
    static std::optional<platform::Bytes> screenPNG(const ScreenRenderOptions& options = {});
    static bool writeScreenPNG(const std::string& path, const ScreenRenderOptions& options = {});

    // The parts of the screen that are not views (public for tests).
    static void drawStatusBar(Canvas& canvas, const Rect& frame);
    static void drawKeyboard(Canvas& canvas);
};

}  // namespace ui
