/*
 * Walks view trees recursively and records them into a Canvas, which a Painter then turns into a
 * bitmap or PNG. Each view saves the canvas state, moves into its own space, draws itself and its
 * subviews, and restores, so siblings do not affect one another. A screen picture is composed from
 * the windows in two passes, with the sketched keyboard and status bar between them. Layout has to
 * run before drawing, because frames and bounds are read as they stand; the entry points that
 * return a canvas see to that, while drawing a view directly does not.
 */
#include "platform/ui/render/view_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/painter.h"
#include "platform/ui/responder.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

bool drawsAtAll(const View& view) { return !view.isHidden() && view.alpha() > 0; }

// The outline of the view's bounds in its local space (0, 0 at the top-left
// corner of the bounds, whatever the bounds' origin).
Path outline(const Size& size, Float cornerRadius) {
    const Rect local{0, 0, size.width, size.height};
    return cornerRadius > 0 ? Path::roundedRect(local, cornerRadius) : Path::rect(local);
}

// A blur-less stand-in for a layer shadow: the outline moved by the offset,
// widened in a few faint steps up to the radius.
void drawShadow(Canvas& canvas, const View& view) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity() <= 0 || layer.shadowColor().a <= 0) return;
    const Size size = view.bounds().size;
    // With neither a shadow path nor a background colour there is no silhouette to cast, so the
    // view gets no shadow even if its own drawing or subviews are visible.
    const bool hasShape = layer.shadowPath().has_value() || view.backgroundColor().a > 0;
    if (!hasShape) return;
    const Size offset = layer.shadowOffset();
    const Float radius = layer.shadowRadius();
    const int steps = radius > 0 ? 3 : 1;
    const Color base = layer.shadowColor().withAlpha(layer.shadowColor().a * layer.shadowOpacity());
    // Goes from the widest outline to the narrowest, each at a share of the alpha, so the overlap
    // is darkest in the middle. A radius of 6 grows the outline by 6, 4 and 2 points at a third of
    // the alpha each; a radius of 0 gives one pass at full alpha.
    for (int i = steps; i >= 1; --i) {
        const Float grow = radius * i / steps;
        Path shape;
        if (layer.shadowPath()) {
            shape = layer.shadowPath()->transformed(AffineTransform::makeTranslation(offset.width, offset.height));
        } else {
            const Rect r = Rect{offset.width, offset.height, size.width, size.height}.inset(-grow, -grow);
            // The corner radius grows with the rectangle, so a corner of 8 widened by 4 is drawn
            // with 12. This also rounds the widened shadow of a square view.
            shape = layer.cornerRadius() > 0 || grow > 0 ? Path::roundedRect(r, layer.cornerRadius() + grow)
                                                         : Path::rect(r);
        }
        canvas.setFillColor(base.withAlpha(base.a / steps));
        canvas.fillPath(shape);
    }
}

void drawLayerAndContent(Canvas& canvas, View& view) {
    const Size size = view.bounds().size;
    const Layer& layer = view.layer();
    const Path shape = outline(size, layer.cornerRadius());

    // Two nested states are used. The outer one carries the mask, which cuts everything including
    // the border; the inner one adds the rounded clip and the bounds shift, and is undone before
    // the border so that neither affects it.
    canvas.save();
    if (layer.mask()) canvas.clipToPath(*layer.mask());
    if (view.backgroundColor().a > 0) {
        canvas.setFillColor(view.backgroundColor());
        canvas.fillPath(shape);
    }

    canvas.save();
    if (layer.masksToBounds()) canvas.clipToPath(shape);
    if (layer.contents()) canvas.drawImage(layer.contents(), Rect{0, 0, size.width, size.height});

    const Rect bounds = view.bounds();
    // Bounds may have an origin of their own, as when content is scrolled: with an origin of (0,
    // 100), content at y = 100 lands on the top edge. The background and the layer contents are
    // drawn before this shift, so they stay put.
    canvas.translate(-bounds.x(), -bounds.y());
    view.draw(canvas, bounds);
    view.clearNeedsDisplay();
    for (const auto& subview : view.subviews()) {
        if (!subview || !drawsAtAll(*subview)) continue;
        // What a clipping view cannot show is not drawn at all.
        if (layer.masksToBounds() && !subview->frame().intersects(bounds)) continue;
        ViewRenderer::drawView(canvas, *subview);
    }
    canvas.restore();

    if (layer.borderWidth() > 0 && layer.borderColor().a > 0)
        canvas.strokeBorder(Rect{0, 0, size.width, size.height}, layer.borderWidth(), layer.borderColor(),
                            layer.cornerRadius());
    canvas.restore();
}

// Moves the canvas from the superview's space into the view's local space:
// the transform turns around the centre.
void enterView(Canvas& canvas, const View& view) {
    // A view centred at (100, 50) with size 40 × 20 gets its local origin at (80, 40). The
    // transform is applied between the two moves; putting it after the second would turn the view
    // around its top-left corner.
    const Point c = view.center();
    const Size size = view.bounds().size;
    canvas.translate(c.x, c.y);
    if (!view.transform().isIdentity()) canvas.concat(view.transform());
    canvas.translate(-size.width / 2, -size.height / 2);
}

// Returns owning pointers in the application's order, so a window stays alive through layout and
// drawing even if layout code removes it from the application.
std::vector<std::shared_ptr<Window>> visibleWindows() {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& window : Application::shared().windows())
        if (window && drawsAtAll(*window)) out.push_back(window);
    return out;
}

// --- Keyboard ---

const char* returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Default: return "return";
        case ReturnKeyType::Go: return "Go";
        case ReturnKeyType::Google: return "Google";
        case ReturnKeyType::Join: return "Join";
        case ReturnKeyType::Next: return "Next";
        case ReturnKeyType::Route: return "Route";
        case ReturnKeyType::Search: return "Search";
        case ReturnKeyType::Send: return "Send";
        case ReturnKeyType::Yahoo: return "Yahoo";
        case ReturnKeyType::Done: return "Done";
        case ReturnKeyType::EmergencyCall: return "SOS";
    }
    return "return";
}

constexpr Color kKeyboardColor = Color::rgb(209, 212, 217);
constexpr Color kLetterKeyColor = Color::rgb(255, 255, 255);
constexpr Color kSystemKeyColor = Color::rgb(172, 179, 188);
constexpr Color kReturnKeyColor = Color::rgb(0, 122, 255);
constexpr Color kKeyShadowColor = Color::rgb(137, 139, 143);

void drawKey(Canvas& canvas, const Rect& rect, const std::string& label, const Color& fill, const Color& ink,
             Float fontSize) {
    canvas.setFillColor(kKeyShadowColor);
    // The same shape is painted first one point lower, which leaves a thin dark edge below the key
    // once the face covers the rest.
    canvas.fillPath(Path::roundedRect(rect.offset(0, 1), 5));
    canvas.setFillColor(fill);
    canvas.fillPath(Path::roundedRect(rect, 5));
    if (label.empty()) return;
    const Font font = Font::systemFont(fontSize);
    const Float lineHeight = font.lineHeight();
    // The text box is one line high and centred on the key, so the label sits in the middle
    // whatever the key's height.
    const Rect textRect{rect.x(), rect.midY() - lineHeight / 2, rect.width(), lineHeight};
    canvas.drawText(label, textRect, font, ink, TextAlignment::Center, LineBreakMode::Clip, 1);
}

void drawLetterKeys(Canvas& canvas, const Rect& panel, ReturnKeyType returnKey, bool emailOrURL) {
    const Float gap = 6;
    const Float keyHeight = 39;
    // Four rows and 8 spare points are taken off and the rest is split into a gap above each row.
    // A 216-point panel gives 13, so rows start at 13, 65, 117 and 169, and the last ends at 208,
    // leaving the 8 points below it.
    const Float rowGap = (panel.height() - 4 * keyHeight - 8) / 4;
    // Ten keys with eleven gaps fill the width: 320 points give keys of 25.4.
    const Float keyWidth = (panel.width() - 11 * gap) / 10;
    auto rowTop = [&](int row) { return panel.y() + rowGap + row * (keyHeight + rowGap); };
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int row = 0; row < 3; ++row) {
        const std::string letters = rows[row];
        const Float count = static_cast<Float>(letters.size());
        // Centres each row by its own letter count. At 320 points the ten-letter row starts at 6
        // and the nine-letter row at 21.7, which produces the usual stagger.
        Float x = panel.x() + (panel.width() - count * keyWidth - (count - 1) * gap) / 2;
        for (char ch : letters) {
            drawKey(canvas, {x, rowTop(row), keyWidth, keyHeight}, std::string(1, ch), kLetterKeyColor,
                    Color::black(), 22);
            x += keyWidth + gap;
        }
    }
    // Shift and delete beside the last letter row.
    const Float sideWidth = keyWidth * 1.5;
    drawKey(canvas, {panel.x() + gap / 2 + 1, rowTop(2), sideWidth, keyHeight}, "⇧", kSystemKeyColor,
            Color::black(), 18);
    drawKey(canvas, {panel.maxX() - gap / 2 - 1 - sideWidth, rowTop(2), sideWidth, keyHeight}, "←",
            kSystemKeyColor, Color::black(), 18);
    // Bottom row: numbers, space (or the address keys), return.
    const Float top = rowTop(3);
    const Float left = panel.x() + gap / 2 + 1;
    const Float returnWidth = keyWidth * 2.2;
    const Float right = panel.maxX() - gap / 2 - 1;
    drawKey(canvas, {left, top, sideWidth, keyHeight}, "123", kSystemKeyColor, Color::black(), 15);
    // The middle of the bottom row takes what the side keys leave. At 320 points it runs from 48.1
    // to 254.12, either as one space key or as two keys of about 100 with a gap between them.
    const Float spaceLeft = left + sideWidth + gap;
    const Float spaceRight = right - returnWidth - gap;
    if (emailOrURL) {
        const Float w = (spaceRight - spaceLeft - gap) / 2;
        drawKey(canvas, {spaceLeft, top, w, keyHeight}, "@", kLetterKeyColor, Color::black(), 18);
        drawKey(canvas, {spaceLeft + w + gap, top, w, keyHeight}, ".", kLetterKeyColor, Color::black(), 18);
    } else {
        drawKey(canvas, {spaceLeft, top, spaceRight - spaceLeft, keyHeight}, "space", kLetterKeyColor,
                Color::black(), 15);
    }
    // A default return key looks like the other system keys; one with a specific action is blue
    // with white text.
    const bool plainReturn = returnKey == ReturnKeyType::Default;
    drawKey(canvas, {right - returnWidth, top, returnWidth, keyHeight}, returnKeyTitle(returnKey),
            plainReturn ? kSystemKeyColor : kReturnKeyColor, plainReturn ? Color::black() : Color::white(), 15);
}

void drawNumberKeys(Canvas& canvas, const Rect& panel, KeyboardType type) {
    const Float gap = 6;
    const Float keyWidth = (panel.width() - 4 * gap) / 3;
    // Three columns need four gaps and four rows need five, counting the outer edges. A 320 × 216
    // panel gives keys of about 98.7 × 46.5.
    const Float keyHeight = (panel.height() - 5 * gap) / 4;
    const std::string corner = type == KeyboardType::DecimalPad ? "." : (type == KeyboardType::PhonePad ? "+*#" : "");
    const std::string labels[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", corner, "0", "←"};
    for (int i = 0; i < 12; ++i) {
        // Labels are laid out row by row: index 10, the zero, falls in row 3, column 1, below the
        // 8.
        const int row = i / 3;
        const int column = i % 3;
        const Rect key{panel.x() + gap + column * (keyWidth + gap), panel.y() + gap + row * (keyHeight + gap),
                       keyWidth, keyHeight};
        const bool system = i == 9 || i == 11;
        // A pad with no corner symbol leaves this cell bare rather than closing the gap, so zero
        // and delete keep their places.
        if (i == 9 && corner.empty()) continue;
        drawKey(canvas, key, labels[i], system ? kSystemKeyColor : kLetterKeyColor, Color::black(), 24);
    }
}

}  // namespace

void ViewRenderer::drawView(Canvas& canvas, View& view) {
    if (!drawsAtAll(view)) return;
    canvas.save();
    enterView(canvas, view);
    drawShadow(canvas, view);
    const bool layered = view.alpha() < 1;
    // The layer fades the view and its subviews as one group. Applying the alpha to each piece
    // instead would let the background show through overlapping subviews. The shadow is painted
    // before the group opens and is not part of it.
    if (layered) canvas.beginTransparencyLayer(view.alpha());
    drawLayerAndContent(canvas, view);
    if (layered) canvas.endTransparencyLayer();
    canvas.restore();
}

Canvas ViewRenderer::renderView(View& view) {
    view.layoutIfNeeded();
    Canvas canvas;
    const Rect frame = view.frame();
    // Cancels the placement that drawView applies from the superview's space: a view whose frame
    // starts at (30, 40) is recorded at (0, 0). A hidden or fully transparent view leaves the
    // canvas empty.
    canvas.translate(-frame.x(), -frame.y());
    drawView(canvas, view);
    return canvas;
}

std::optional<platform::Bytes> ViewRenderer::viewPNG(View& view, Float scale) {
    const Canvas canvas = renderView(view);
    // Sized only after renderView, because the layout pass there may change the frame.
    Painter painter(view.frame().size, scale);
    if (!painter.isValid()) return std::nullopt;
    painter.paint(canvas);
    return painter.pngData();
}

void ViewRenderer::drawStatusBar(Canvas& canvas, const Rect& frame) {
    if (frame.isEmpty()) return;
    const StatusBarStyle style = Application::shared().statusBarStyle();
    const Color ink = style == StatusBarStyle::LightContent ? Color::white() : Color::black();
    if (style == StatusBarStyle::BlackOpaque) canvas.fillRect(frame, Color::black());
    const Font font = Font::systemFont(12);
    const Font bold = Font::boldSystemFont(12);
    const Float lineHeight = font.lineHeight();
    const Float textTop = frame.midY() - lineHeight / 2;
    // The opaque black style has just painted a black bar, so its ink must be white although the
    // test above chose black for it.
    const Color tint = style == StatusBarStyle::BlackOpaque ? Color::white() : ink;

    // Signal dots and the carrier on the left.
    for (int i = 0; i < 5; ++i) {
        canvas.setFillColor(tint);
        // Five dots 5.5 wide are set every 7 points from 6, so the last ends at 39.5, just short
        // of the text at 44.
        canvas.fillPath(Path::ellipse({frame.x() + 6 + i * 7.0, frame.midY() - 3, 5.5, 5.5}));
    }
    canvas.drawText("Vimbo", {frame.x() + 44, textTop, 80, lineHeight}, font, tint, TextAlignment::Left,
                    LineBreakMode::Clip, 1);
    canvas.drawText(Application::shared().statusBarClock(), {frame.midX() - 40, textTop, 80, lineHeight}, bold, tint,
                    TextAlignment::Center, LineBreakMode::Clip, 1);
    // The battery on the right.
    const Rect battery{frame.maxX() - 32, frame.midY() - 5, 24, 10};
    canvas.strokeBorder(battery, 1, tint, 2.5);
    // The level is a fixed 20 × 6 fill inside the 24 × 10 outline; no charge value is read.
    canvas.fillRect(battery.inset(2, 2), tint);
    canvas.fillRect({battery.maxX() + 1, battery.midY() - 2, 1.5, 4}, tint);
}

void ViewRenderer::drawKeyboard(Canvas& canvas) {
    Keyboard& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) return;
    const Rect frame = keyboard.frame();
    auto accessory = keyboard.accessoryView();
    const Float accessoryHeight = accessory ? accessory->frame().height() : 0;
    // The keyboard's frame includes the accessory view, which takes the top strip: a frame 260
    // high with a 44-point accessory leaves a panel of 216.
    const Rect panel{frame.x(), frame.y() + accessoryHeight, frame.width(), frame.height() - accessoryHeight};
    canvas.fillRect(panel, kKeyboardColor);

    // These defaults stand when there is no first responder or when it is not a TextInput, so a
    // visible keyboard still gets letter keys and a plain return key.
    KeyboardType type = KeyboardType::Default;
    ReturnKeyType returnKey = ReturnKeyType::Default;
    if (auto responder = keyboard.firstResponder()) {
        if (auto* input = dynamic_cast<TextInput*>(responder.get())) {
            type = input->keyboardType();
            returnKey = input->returnKeyType();
        }
    }
    switch (type) {
        case KeyboardType::NumberPad:
        case KeyboardType::PhonePad:
        case KeyboardType::DecimalPad:
            drawNumberKeys(canvas, panel, type);
            break;
        default:
            drawLetterKeys(canvas, panel, returnKey,
                           type == KeyboardType::EmailAddress || type == KeyboardType::URL);
            break;
    }
    if (accessory) {
        // Screen rendering lays out only the windows, so the accessory gets its own pass here. It
        // is then placed by its own frame, not by the panel computed above.
        accessory->layoutIfNeeded();
        drawView(canvas, *accessory);
    }
}

Canvas ViewRenderer::renderScreen(const ScreenRenderOptions& options) {
    Canvas canvas;
    const Rect screen = Screen::main().bounds();
    canvas.fillRect(screen, options.backdrop);

    const auto windows = visibleWindows();
    // All windows are laid out before the first is drawn, so a change that one window's layout
    // makes to another is still in the picture.
    for (const auto& window : windows) window->layoutIfNeeded();

    auto drawWindows = [&](bool aboveStatusBar) {
        for (const auto& window : windows) {
            // Each window passes this test in exactly one of the two calls. A level equal to the
            // status bar's counts as above it, and list order is kept within each pass.
            if ((window->windowLevel() >= kWindowLevelStatusBar) != aboveStatusBar) continue;
            drawView(canvas, *window);
        }
    };
    drawWindows(false);
    if (options.keyboard) drawKeyboard(canvas);
    if (options.statusBar && !Application::shared().isStatusBarHidden())
        drawStatusBar(canvas, {0, 0, screen.width(), Screen::main().statusBarHeight()});
    drawWindows(true);
    return canvas;
}

std::optional<platform::Bitmap> ViewRenderer::screenBitmap(const ScreenRenderOptions& options) {
    const Canvas canvas = renderScreen(options);
    // The canvas is in points and the painter applies the scale: 320 × 568 at scale 2 comes out as
    // 640 × 1136 pixels.
    Painter painter(Screen::main().bounds().size, Screen::main().scale());
    if (!painter.isValid()) return std::nullopt;
    painter.paint(canvas);
    return painter.bitmap();
}

std::optional<platform::Bytes> ViewRenderer::screenPNG(const ScreenRenderOptions& options) {
    const Canvas canvas = renderScreen(options);
    Painter painter(Screen::main().bounds().size, Screen::main().scale());
    if (!painter.isValid()) return std::nullopt;
    painter.paint(canvas);
    return painter.pngData();
}

bool ViewRenderer::writeScreenPNG(const std::string& path, const ScreenRenderOptions& options) {
    const Canvas canvas = renderScreen(options);
    Painter painter(Screen::main().bounds().size, Screen::main().scale());
    // An unusable painter ends the call before the path is touched; otherwise the result is that
    // of the write itself.
    if (!painter.isValid()) return false;
    painter.paint(canvas);
    return painter.writePNG(path);
}

}  // namespace ui
