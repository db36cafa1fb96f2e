/*
 * Lays out and paints a speech bubble for a title, a subtitle and optional views at the sides. The
 * constructor does all the measuring: it sizes the frame to its content, stores the text
 * rectangles and places the side views. Drawing then reuses those rectangles, and both steps set
 * aside kArrowHeight at the bottom for the arrow.
 */
#include "platform/ui/map/callout_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

constexpr Float kPadding = 8;
constexpr Float kMaxTextWidth = 220;
constexpr Float kCorner = 6;
constexpr Float kGap = 6;
const Color kBubble = Color::white();
const Color kEdge = Color::rgb(190, 190, 190);

Font titleFont() { return Font::boldSystemFont(14); }
Font subtitleFont() { return Font::systemFont(12); }

Size textSize(const std::string& text, const Font& font) {
    // An empty text takes no height, so a title without a subtitle is centred on its own.
    if (text.empty()) return {0, 0};
    const Rect box = TextMeasurer::shared().boundingRect(text, font, {kMaxTextWidth, 40});
    // Rounded up so that a fraction of a point does not cut or wrap the text when it is drawn in
    // this box.
    return {std::ceil(box.width()), std::ceil(box.height())};
}

}  // namespace

CalloutView::CalloutView(std::string title, std::string subtitle, std::shared_ptr<View> left, std::shared_ptr<View> right)
    : title_(std::move(title)), subtitle_(std::move(subtitle)) {
    // Measures the members, as the parameters have been moved from by now.
    const Size t = textSize(title_, titleFont());
    const Size s = textSize(subtitle_, subtitleFont());
    const Float leftWidth = left ? left->frame().width() + kGap : 0;
    const Float rightWidth = right ? right->frame().width() + kGap : 0;
    const Float textWidth = std::max(t.width, s.width);
    Float contentHeight = t.height + s.height;
    if (left) contentHeight = std::max(contentHeight, left->frame().height());
    if (right) contentHeight = std::max(contentHeight, right->frame().height());
    const Float width = kPadding * 2 + leftWidth + textWidth + rightWidth;
    const Float height = kPadding * 2 + std::max<Float>(contentHeight, 16);
    setFrame({0, 0, std::max<Float>(width, 40), height + kArrowHeight});
    const Float textTop = kPadding + (height - kPadding * 2 - t.height - s.height) / 2;
    titleRect_ = Rect(kPadding + leftWidth, textTop, t.width, t.height);
    subtitleRect_ = Rect(kPadding + leftWidth, textTop + t.height, s.width, s.height);
    if (left) {
        left->setFrame({kPadding, (height - left->frame().height()) / 2, left->frame().width(), left->frame().height()});
        addSubview(left);
    }
    if (right) {
        // Placed from the frame's edge, so it stays at the right even when the minimum width of 40
        // applies.
        right->setFrame({frame().width() - kPadding - right->frame().width(), (height - right->frame().height()) / 2,
                         right->frame().width(), right->frame().height()});
        addSubview(right);
    }
    setAccessibilityLabel(title_);
}

void CalloutView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    const Float w = bounds().width();
    const Float box = bounds().height() - kArrowHeight;
    Path bubble = Path::roundedRect(Rect(0, 0, w, box), kCorner);
    Path arrow;
    arrow.moveTo({w / 2 - kArrowHeight, box - 0.5});
    arrow.lineTo({w / 2, box + kArrowHeight});
    arrow.lineTo({w / 2 + kArrowHeight, box - 0.5});
    arrow.close();
    canvas.setStrokeColor(kEdge);
    canvas.setLineWidth(1);
    // Both outlines are stroked before either shape is filled, so the fills hide the edge line
    // between box and arrow and leave one joined outline.
    canvas.strokePath(bubble);
    canvas.strokePath(arrow);
    canvas.setFillColor(kBubble);
    canvas.fillPath(bubble);
    canvas.fillPath(arrow);
    if (!title_.empty()) canvas.drawText(title_, titleRect_, titleFont(), Color::rgb(34, 34, 34));
    if (!subtitle_.empty()) canvas.drawText(subtitle_, subtitleRect_, subtitleFont(), Color::rgb(102, 102, 102));
}

}  // namespace ui
