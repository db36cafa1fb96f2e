/*
 * Draws the bubble as one filled path and leaves the text to a label on top of it. The constructor
 * prepares the shadow and the label, setTitle refits the label, and draw fills the outline that
 * getDrawPath works out from the current bounds. The shape therefore follows the frame its owner
 * sets, while setTitle leaves that frame alone.
 */
#include "framework/core/maps/zk_oldcustom_callout_view.h"

#include <numbers>

#include "framework/core/shared/framework_values.h"

namespace {

constexpr ui::Float kArrowHeight = 10;
constexpr ui::Float kCornerRadius = 6;

}  // namespace

ZKOldcustomCalloutView::ZKOldcustomCalloutView(const ui::Rect& frame) : ui::View(frame) {
    // The bubble does not fill its bounds: a clear background lets what lies behind show beside
    // the arrow and outside the rounded corners.
    setBackgroundColor(ui::Color::clear());
    // The bubble's shadow (set once: it never changes between draws).
    layer().setShadowColor(colorWithHexString(kBubbleHex));
    layer().setShadowOpacity(1.0);
    layer().setShadowOffset({0, 0});
    // Has to happen during construction, since setTitle uses titleLabel_ without checking it.
    initSubViews();
}

ui::Color ZKOldcustomCalloutView::colorWithHexString(const std::string& hex) { return zk::colourFromHex(hex); }

void ZKOldcustomCalloutView::initSubViews() {
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 30));
    titleLabel_->setFont(ui::Font::boldSystemFont(12));
    titleLabel_->setTextColor(colorWithHexString("ffffff"));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(titleLabel_);
}

void ZKOldcustomCalloutView::setTitle(const std::optional<std::string>& title) {
    titleLabel_->setText(title.value_or(""));
    const ui::Size fitted = titleLabel_->sizeThatFits({200, 30});
    // A text fitted at 50 wide gets a label from x = 5 to 65; being centred, it starts at x = 10.
    titleLabel_->setFrame({5, 0, fitted.width + 10, 30});
}

void ZKOldcustomCalloutView::draw(ui::Canvas& canvas, const ui::Rect& rect) {
    ui::View::draw(canvas, rect);
    drawInContext(canvas);
}

void ZKOldcustomCalloutView::drawInContext(ui::Canvas& canvas) const {
    canvas.setLineWidth(2);
    canvas.setFillColor(colorWithHexString(kBubbleHex));
    canvas.fillPath(getDrawPath());
}

ui::Path ZKOldcustomCalloutView::getDrawPath() const {
    constexpr ui::Float pi = std::numbers::pi;
    const ui::Rect box = bounds();
    const ui::Float minX = 0, minY = 0, maxX = box.width(), midX = box.width() / 2;
    // The bottom edge of the box. At a height of 40 it is y = 30, which puts the arrow's tip at y
    // = 40, the lower end of the bounds. The arrow fits between the two bottom corners from a
    // width of 32 on (10 + 6 on each side of the middle).
    const ui::Float b = box.height() - kArrowHeight;
    const ui::Float r = kCornerRadius;
    ui::Path path;
    // The arrow, pointing down from the middle of the bottom edge.
    path.moveTo({midX + 10, b});
    path.lineTo({midX, b + 10});
    path.lineTo({midX - 10, b});
    // The corners, clockwise from the bottom left; each arc starts with the
    // edge leading to it.
    path.arc({minX + r, b - r}, r, pi / 2, pi, true);
    path.arc({minX + r, minY + r}, r, pi, 3 * pi / 2, true);
    path.arc({maxX - r, minY + r}, r, 3 * pi / 2, 2 * pi, true);
    path.arc({maxX - r, b - r}, r, 0, pi / 2, true);
    // Supplies the last piece of the bottom edge, from the right corner back to the arrow's start.
    path.close();
    return path;
}
