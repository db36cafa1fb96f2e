/*
 * Draws one violation as a card, and the picture with caption shown for an empty list. The card is
 * laid out from top to bottom: the date, time, fine and points have fixed places, while the
 * address and offence are measured, each one's bottom edge deciding what comes next. Vertical
 * distances and font sizes follow the height scale; only the side inset follows the width scale.
 */
#include "framework/violations/screens/violation_card.h"

#include <algorithm>

#include "framework/core/shared/framework_values.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace zk::violations {

namespace {

// Starts with an empty frame, so each caller has to set one after measuring.
std::shared_ptr<ui::Label> label(const std::string& text, const char* hex, double fontSize) {
    auto made = std::make_shared<ui::Label>(ui::Rect::zero());
    made->setBackgroundColor(ui::Color::clear());
    made->setTextColor(zk::colourFromHex(hex));
    made->setFont(ui::Font::systemFont(fontSize));
    made->setText(text);
    return made;
}

// A right-aligned label as wide as its text, ending at `right`.
std::shared_ptr<ui::Label> rightLabel(const std::string& text, double right, double y, double height) {
    auto made = label(text, "ff4500", height);
    made->setTextAlignment(ui::TextAlignment::Right);
    // Capped at 200 so a long text can't spread over the card. The right edge stays fixed: with
    // `right` 308 and a text 60 wide, the label starts at 248.
    const double width = std::min(200.0, made->sizeThatFits(ui::Size(200, height)).width);
    made->setFrame(ui::Rect(right - width, y, width, height));
    return made;
}

// A multi-line text broken between characters, sized within `width`.
std::shared_ptr<ui::Label> textBlock(const std::string& text, double x, double y, double width, double fontSize) {
    auto made = label(text, "313131", fontSize);
    made->setNumberOfLines(0);
    made->setLineBreakMode(ui::LineBreakMode::CharWrap);
    // The height limit is large enough not to matter, so only the width makes the text wrap.
    const ui::Size size = made->sizeThatFits(ui::Size(width, 100000));
    made->setFrame(ui::Rect(x, y, std::min(width, size.width), size.height));
    return made;
}

}  // namespace

std::shared_ptr<ui::View> makeViolationCard(const ViolationCardTexts& texts, double x, double y, double width,
                                            double sW, double sH) {
    const double inset = 12 * sW;
    // The height is 0 until both text blocks are measured, and is set at the end.
    auto card = std::make_shared<ui::View>(ui::Rect(x, y, width, 0));
    card->setBackgroundColor(zk::colourFromHex("ffffff"));
    auto date = label(texts.date, "999999", 14 * sH);
    date->setFrame(ui::Rect(inset, 18 * sH, width / 2, 14 * sH));
    card->addSubview(date);
    auto time = label(texts.time, "999999", 14 * sH);
    time->setFrame(ui::Rect(inset, 40 * sH, width / 2, 14 * sH));
    card->addSubview(time);
    card->addSubview(rightLabel(texts.fine, width - inset, 18 * sH, 24 * sH));
    card->addSubview(rightLabel(texts.points, width - inset, 50 * sH, 24 * sH));
    auto address = textBlock(texts.address, inset, 108 * sH, width - 2 * inset, 14 * sH);
    card->addSubview(address);
    // Has to follow the address, whose height depends on its text. At a scale of 1 an address 34
    // high ends at 142, so the offence starts at 154.
    auto offence = textBlock(texts.offence, inset, address->frame().maxY() + 12 * sH, width - 2 * inset, 14 * sH);
    card->addSubview(offence);
    card->setFrame(ui::Rect(x, y, width, offence->frame().maxY() + 12 * sH));
    return card;
}

// Returns both views without adding them anywhere; the caller puts them on its screen. The picture
// is centred by its size: 100 wide in a view of 320 starts at 110.
EmptyState makeEmptyState(ui::ImagePtr picture, const std::string& text, double viewWidth, double top,
                          double pictureSize, double sH) {
    auto image = std::make_shared<ui::ImageView>(ui::Rect((viewWidth - pictureSize) / 2, top, pictureSize, pictureSize));
    image->setImage(std::move(picture));
    auto caption = label(text, "595959", 22 * sH);
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setFrame(ui::Rect(0, top + pictureSize + 24 * sH, viewWidth, 24 * sH));
    return {image, caption};
}

}  // namespace zk::violations
