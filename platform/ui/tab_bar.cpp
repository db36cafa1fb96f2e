/*
 * Runs a bar of equally wide tabs, from item data through buttons to taps. The bar keeps the items
 * and observes them; its callback runs refresh(), which hands selection and colours to the
 * buttons, and each button then reads its item again. setItems() builds new buttons, and each of
 * them reports a touch back to tapItem() by its index. Title attributes shared by the whole
 * process sit in one map and are read while a button updates. Items are shared and can outlive the
 * bar, so observation must end before the bar goes.
 */
#include "platform/ui/tab_bar.h"

#include <algorithm>
#include <map>

#include "platform/ui/bar_drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/observed_bar_items.h"

namespace ui {

namespace {

constexpr Color kUnselectedColor = Color::withWhite(0.57);
constexpr Color kBadgeColor = Color::rgb(255, 59, 48);
// Also the least badge width, and half of it is the corner radius: a short text gives an 18 × 18
// circle with radius 9.
constexpr Float kBadgeHeight = 18;

}  // namespace

// --- TabBarItem ---

TabBarItem::TabBarItem(std::optional<std::string> title, ImagePtr image, ImagePtr selectedImage)
    : selectedImage_(std::move(selectedImage)) {
    setTitle(std::move(title));
    setImage(std::move(image));
}

void TabBarItem::setSelectedImage(ImagePtr image) {
    if (selectedImage_ == image) return;
    selectedImage_ = std::move(image);
    changed();
}

// The selected image is stored before setImage(), so anything that setImage() reports already sees
// both images. changed() runs without a comparison, which covers the case where only the selected
// image differs.
void TabBarItem::setFinishedSelectedImage(ImagePtr selected, ImagePtr unselected) {
    selectedImage_ = std::move(selected);
    setImage(std::move(unselected));
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> badge) {
    if (badgeValue_ == badge) return;
    badgeValue_ = std::move(badge);
    changed();
}

void TabBarItem::setTitlePositionAdjustment(Offset offset) {
    if (titleAdjustment_ == offset) return;
    titleAdjustment_ = offset;
    changed();
}

// --- TabBarButton ---

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item)) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(10));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    badgeLabel_ = std::make_shared<Label>();
    badgeLabel_->setFont(Font::systemFont(13));
    badgeLabel_->setTextColor(Color::white());
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setBackgroundColor(kBadgeColor);
    badgeLabel_->layer().setCornerRadius(kBadgeHeight / 2);
    badgeLabel_->setClipsToBounds(true);
    // Stays hidden until stateDidChange() finds a badge value on the item.
    badgeLabel_->setHidden(true);
    addSubview(badgeLabel_);
}

namespace {
std::map<unsigned, TextAttributes>& tabItemAppearance() {
    static std::map<unsigned, TextAttributes> attributes;
    return attributes;
}
}  // namespace

// Replaces the whole set stored for the state; attributes left out here are not kept from an
// earlier call.
void TabBarItem::setAppearanceTitleTextAttributes(const TextAttributes& attributes, ControlState state) {
    tabItemAppearance()[static_cast<unsigned>(state)] = attributes;
}

// A state without an entry falls back to the one for Normal, and to empty attributes when that is
// missing too. With only a red Normal entry, selected titles are red as well and the selected tint
// is not used.
TextAttributes TabBarItem::appearanceTitleTextAttributes(ControlState state) {
    auto& all = tabItemAppearance();
    auto it = all.find(static_cast<unsigned>(state));
    if (it == all.end()) it = all.find(static_cast<unsigned>(ControlState::Normal));
    return it != all.end() ? it->second : TextAttributes{};
}

void TabBarItem::resetAppearance() { tabItemAppearance().clear(); }

// The tints are stored first because stateDidChange() reads them. It is called directly, so a new
// title, image or badge shows even when the enabled flag stays the same.
void TabBarButton::update(const Color& selectedTint, const Color& unselectedTint) {
    selectedTint_ = selectedTint;
    unselectedTint_ = unselectedTint;
    setEnabled(item_->isEnabled());
    stateDidChange();
}

void TabBarButton::stateDidChange() {
    const bool selected = isSelected();
    ImagePtr image = selected && item_->selectedImage() ? item_->selectedImage() : item_->image();
    imageView_->setImage(image);
    titleLabel_->setText(item_->title().value_or(""));
    const ControlState state = selected ? ControlState::Selected : ControlState::Normal;
    TextAttributes attributes = TabBarItem::appearanceTitleTextAttributes(state);
    // The process-wide attributes are the base and the item's own go on top; the tints are used
    // only if neither gives a colour.
    attributes.merge(item_->titleTextAttributes(state));
    titleLabel_->setFont(attributes.font.value_or(Font::systemFont(10)));
    titleLabel_->setTextColor(attributes.foregroundColor.value_or(selected ? selectedTint_ : unselectedTint_));
    titleLabel_->setEnabled(isEnabled());
    const auto& badge = item_->badgeValue();
    badgeLabel_->setHidden(!badge);
    badgeLabel_->setText(badge.value_or(""));
    setNeedsLayout();
    // Laid out at once: the title's height depends on the font and the badge's width on the text
    // just set.
    layoutSubviews();
    setNeedsDisplay();
}

// In a button 49 high, with no insets or adjustment, the image area spans y 3 to 33, and a title
// with a line height of 12 starts at 49 - 12 - 2 = 35.
void TabBarButton::layoutSubviews() {
    const Rect b = bounds();
    const EdgeInsets& insets = item_->imageInsets();
    const Float imageHeight = 30;
    imageView_->setFrame(Rect{0, 3, b.width(), imageHeight}.inset(insets));
    const Offset adjust = item_->titlePositionAdjustment();
    const Float titleHeight = titleLabel_->font().lineHeight();
    titleLabel_->setFrame({adjust.horizontal, b.height() - titleHeight - 2 + adjust.vertical, b.width(), titleHeight});
    if (!badgeLabel_->isHidden()) {
        const Size text = badgeLabel_->sizeThatFits({kFloatMax, kBadgeHeight});
        // A text 7 wide needs 17 and gets the minimum of 18; a text 20 wide gets 30.
        const Float width = std::max(kBadgeHeight, text.width + 10);
        badgeLabel_->setFrame({b.midX() + 6, 2, width, kBadgeHeight});
    }
}

// --- TabBar ---

TabBar::TabBar(const Rect& frame) : View(frame) {
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
}

// The observer callback captures a plain `this`, so it must be gone before the bar is.
TabBar::~TabBar() { stopObservingBarItems(items_, this); }

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    replaceObservedBarItems(items_, std::move(items), this, [this] { refresh(); });
    // The buttons compare themselves with selected_, so an item that left the bar must not stay
    // selected.
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_ = nullptr;
    rebuild();
}

void TabBar::setSelectedItem(std::shared_ptr<TabBarItem> item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) item = nullptr;
    selected_ = std::move(item);
    refresh();
}

bool TabBar::tapItem(std::size_t index) {
    if (index >= items_.size()) return false;
    auto item = items_[index];
    if (!item->isEnabled()) return false;
    // Delegate calls can drop the last outside reference to the bar; `keep`, `d` and the copied
    // `item` hold all three until the end.
    auto keep = self();
    auto d = delegate();
    if (d && !d->tabBarShouldSelectItem(*this, *item)) return false;
    setSelectedItem(item);
    if (d) d->tabBarDidSelectItem(*this, *item);
    return true;
}

void TabBar::setSelectedImageTintColor(std::optional<Color> color) {
    selectedTint_ = color;
    refresh();
}

// The selected colour falls back to tintColor(), so the buttons need the new value pushed to them.
void TabBar::setTintColor(std::optional<Color> color) {
    View::setTintColor(color);
    refresh();
}

void TabBar::rebuild() {
    auto keep = self();
    for (auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    // A weak pointer, because the bar owns the buttons and a strong one in their actions would
    // form a cycle. The captured index stays right since a new item list brings new buttons.
    std::weak_ptr<TabBar> weak = sharedAs<TabBar>();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(items_[i]);
        button->addAction(
            [weak, i]() {
                if (auto bar = weak.lock()) bar->tapItem(i);
            },
            ControlEvents::TouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    refresh();
}

// Selection is set before update(), which picks image, font and colour by it.
void TabBar::refresh() {
    const Color selected = selectedTint_.value_or(tintColor());
    for (auto& button : buttons_) {
        button->setSelected(button->item() == selected_);
        button->update(selected, kUnselectedColor);
    }
    layoutSubviews();
    setNeedsDisplay();
}

Size TabBar::sizeThatFits(Size size) const {
    // A zero, negative or unbounded width gives no usable limit, so the current width stands in;
    // the height is fixed.
    const Float width = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return {width, kHeight};
}

void TabBar::layoutSubviews() {
    // Also avoids dividing by zero below. With 4 tabs in 320 points each is 80 wide, and the tab
    // at index 2 starts at 160.
    if (buttons_.empty()) return;
    const Rect b = bounds();
    const Float width = b.width() / static_cast<Float>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({width * static_cast<Float>(i), 0, width, b.height()});
}

// Order matters: the indicator covers the background, and the top edge is drawn over both.
void TabBar::draw(Canvas& canvas, const Rect&) {
    const Rect b = bounds();
    drawBarBackground(canvas, b, backgroundImage_, barStyle_, barTintColor_, translucent_);
    if (selectionIndicator_)
        for (auto& button : buttons_)
            if (button->isSelected()) canvas.drawImage(selectionIndicator_, button->frame());
    drawBarTopEdge(canvas, b, shadowImage_);
}

}  // namespace ui
