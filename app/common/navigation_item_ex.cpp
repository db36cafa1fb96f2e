/*
 * Builds navigation bar buttons and puts them on a screen's navigation item. The button functions
 * share one path: makeButton creates the button and wires its callback, the function or a helper
 * styles it, wrap turns it into a bar button item, and the screen's left or right side receives
 * it. Nothing is remembered between calls, so calling again builds fresh buttons. Separately,
 * titleSetter, once installed for the whole process, turns a title string into a label and makes
 * that the item's title view.
 */
#include "app/common/navigation_item_ex.h"

#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"

namespace {

using Target = UINavigationItemEx::Target;
using Callback = UINavigationItemEx::Callback;

// Lets the callers compute a button width without checking for an image first: with none, the
// button is still kImagePadding, 10 points, wide.
ui::Float widthOf(const ui::ImagePtr& image) { return image ? image->size().width : 0; }

// A custom, glowing button of `width` × 40 that sends `callback` on touch-up
// inside while `target` lives (always, without a target).
std::shared_ptr<ui::Button> makeButton(ui::Float width, const Target& target, Callback callback) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(0, 0, width, UINavigationItemEx::kButtonHeight));
    button->setShowsTouchWhenHighlighted(true);
    // Calling an empty std::function throws, so a button without a callback gets no action and
    // simply does nothing when tapped.
    if (callback) {
        if (target)
            button->addTarget(target, ui::Control::PlainAction(std::move(callback)), ui::ControlEvents::TouchUpInside);
        else
            button->addAction(ui::Control::PlainAction(std::move(callback)), ui::ControlEvents::TouchUpInside);
    }
    return button;
}

// Text and colour are set for the normal state only. The caller picks the size: 16 for back, close
// and ordinary right titles, 14 for the school bus one.
void setWhiteTitle(ui::Button& button, const std::string& title, ui::Float fontSize) {
    button.setTitle(title, ui::ControlState::Normal);
    button.setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button.titleLabel()->setFont(ui::Font::systemFont(fontSize));
}

std::shared_ptr<ui::BarButtonItem> wrap(const std::shared_ptr<ui::Button>& button, std::optional<int> tag) {
    auto item = ui::BarButtonItem::withCustomView(button);
    // Without a tag the item keeps its default one. The close button relies on this, so that it
    // does not share kBackTag with the back button beside it.
    if (tag) item->setTag(*tag);
    return item;
}

std::shared_ptr<ui::BarButtonItem> imageBackItem(const Target& target, Callback callback, const ui::ImagePtr& image,
                                                 const ui::ImagePtr& highImage) {
    // The normal image alone decides the width: a 12-point image gives a 22-point button, even if
    // the highlighted image is wider.
    auto button = makeButton(widthOf(image) + UINavigationItemEx::kImagePadding, target, std::move(callback));
    button->setImage(image, ui::ControlState::Normal);
    button->setImage(highImage, ui::ControlState::Highlighted);
    return wrap(button, UINavigationItemEx::kBackTag);
}

std::shared_ptr<ui::BarButtonItem> titledRightItem(const Target& target, Callback callback, const std::string& title,
                                                   ui::Float fontSize) {
    auto button = makeButton(UINavigationItemEx::kTitledRightWidth, target, std::move(callback));
    // Two alignments work together: this one places the content against the right edge of the
    // fixed 80 points, while the label's own alignment acts only inside the label's frame.
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    setWhiteTitle(*button, title, fontSize);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    return wrap(button, UINavigationItemEx::kRightTag);
}

}  // namespace

void UINavigationItemEx::setBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback) {
    // One picture serves both states, so the visible reaction to a touch is the glow switched on
    // in makeButton.
    auto image = ui::Image::named("back");
    screen.navigationItem()->setLeftBarButtonItem(imageBackItem(target, std::move(callback), image, image));
}

void UINavigationItemEx::setHomeBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback) {
    screen.navigationItem()->setLeftBarButtonItem(
        imageBackItem(target, std::move(callback), ui::Image::named("menu.png"), ui::Image::named("menu_clicked.png")));
}

void UINavigationItemEx::setBackButtonsOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          Callback close) {
    auto image = ui::Image::named("back");
    // Both buttons are bound to the same target, so neither callback runs once it is gone.
    auto back = imageBackItem(target, std::move(callback), image, image);
    auto closeButton = makeButton(kTitledBackWidth, target, std::move(close));
    setWhiteTitle(*closeButton, "关闭", 16);
    closeButton->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    // The list replaces the left side as a whole, so both items have to be passed in one call;
    // setting them one after the other would keep only the last.
    screen.navigationItem()->setLeftBarButtonItems({back, wrap(closeButton, std::nullopt)});
}

void UINavigationItemEx::setBackButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                         const std::string& title) {
    auto button = makeButton(kTitledBackWidth, target, std::move(callback));
    setWhiteTitle(*button, title, 16);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    // This is the same tag the right-hand buttons carry, so a tag of 9529 alone does not tell
    // which side an item is on.
    screen.navigationItem()->setLeftBarButtonItem(wrap(button, kRightTag));
}

void UINavigationItemEx::setBackButtonNil(ui::ViewController& screen) {
    // The empty list clears a pair from setBackButtonsOn as well as a single item.
    screen.navigationItem()->setLeftBarButtonItems({});
}

void UINavigationItemEx::setLeftButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                         ui::ImagePtr image, ui::ImagePtr highImage) {
    // Built like imageBackItem but with the caller's pictures and a tag of its own, which keeps it
    // distinguishable from the back button.
    auto button = makeButton(widthOf(image) + kImagePadding, target, std::move(callback));
    button->setImage(image, ui::ControlState::Normal);
    button->setImage(highImage, ui::ControlState::Highlighted);
    screen.navigationItem()->setLeftBarButtonItem(wrap(button, kLeftImageTag));
}

void UINavigationItemEx::setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          ui::ImagePtr image) {
    auto button = makeButton(widthOf(image) + kImagePadding, target, std::move(callback));
    button->setImage(image, ui::ControlState::Normal);
    // Puts the 10 points of padding on the left: a 24-point image in its 34-point button ends
    // flush with the right edge.
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    screen.navigationItem()->setRightBarButtonItem(wrap(button, kRightTag));
}

void UINavigationItemEx::setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          const std::string& title) {
    screen.navigationItem()->setRightBarButtonItem(titledRightItem(target, std::move(callback), title, 16));
}

void UINavigationItemEx::setSafeSchoolBusRightButtonOn(ui::ViewController& screen, const Target& target,
                                                       Callback callback, const std::string& title) {
    // Shares the fixed 80-point width with the ordinary titled button; the smaller font leaves
    // room for a slightly longer title.
    screen.navigationItem()->setRightBarButtonItem(titledRightItem(target, std::move(callback), title, 14));
}

void UINavigationItemEx::setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          ui::ImagePtr image, ui::ImagePtr highImage) {
    auto button = makeButton(widthOf(image) + kImagePadding, target, std::move(callback));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    button->setImage(image, ui::ControlState::Normal);
    button->setImage(highImage, ui::ControlState::Highlighted);
    screen.navigationItem()->setRightBarButtonItem(wrap(button, kRightTag));
}

void UINavigationItemEx::setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          ui::ImagePtr image, const std::string& title) {
    const ui::Font font = ui::Font::systemFont(14);
    // The 999-point box is wide enough to measure an ordinary title on one line. The font must be
    // the one given to the label below, or the width would not match what is drawn.
    const ui::Float titleWidth = ui::TextMeasurer::shared().boundingRect(title, font, {999, 999}).width();
    const ui::Float imageWidth = widthOf(image);
    // A 28-point title and a 16-point image give a 64-point button, 20 of them spare.
    auto button = makeButton(titleWidth + imageWidth + 20, target, std::move(callback));
    button->setImage(image, ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(font);
    button->titleLabel()->setTextColor(ui::Color::white());
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    // Moves the image from the title's left to its right.
    const ui::Float shift = titleWidth + imageWidth;
    // Opposite insets of equal size slide the image sideways without squeezing it: a 28-point
    // title and a 16-point image give 44 and -44.
    button->setImageEdgeInsets(ui::EdgeInsets(0, shift, 0, -shift));
    screen.navigationItem()->setRightBarButtonItem(wrap(button, kRightTag));
}

void UINavigationItemEx::setRightButtonOn(ui::ViewController& screen, const Target& target, Callback callback,
                                          ui::ImagePtr image, ui::ImagePtr highImage, const std::string& title) {
    // The title is not measured here, so a long one does not widen the button; the picture has to
    // be wide enough for it.
    auto button = makeButton(widthOf(image) + kImagePadding, target, std::move(callback));
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Highlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Highlighted);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    // Set as backgrounds because a foreground image would be laid out beside the title instead of
    // behind it.
    button->setBackgroundImage(image, ui::ControlState::Normal);
    button->setBackgroundImage(highImage, ui::ControlState::Highlighted);
    screen.navigationItem()->setRightBarButtonItem(wrap(button, kRightTag));
}

// --- Title setter ---

void UINavigationItemEx::installTitleSetter() { ui::NavigationItem::setTitleSetter(&UINavigationItemEx::titleSetter); }

// Title views that titleSetter has already placed on items are not taken back here.
void UINavigationItemEx::uninstallTitleSetter() { ui::NavigationItem::setTitleSetter({}); }

bool UINavigationItemEx::isTitleSetterInstalled() { return ui::NavigationItem::hasTitleSetter(); }

void UINavigationItemEx::titleSetter(ui::NavigationItem& item, std::optional<std::string> title) {
    const ui::Font font = ui::Font::boldSystemFont(kTitleFontSize);
    // A missing title is treated as an empty one, so clearing a title leaves an empty label as the
    // title view instead of removing the view.
    const std::string text = title.value_or(std::string());
    // Measured in the same bold font the label gets, since the label's frame is exactly this size;
    // changing one font without the other would leave the text too big or too small for it.
    const ui::Size size = ui::TextMeasurer::shared().sizeOfLine(text, font);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, size.width, size.height));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(10.0);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(kTitleColor);
    label->setText(text);
    item.setTitleView(std::move(label));
}
