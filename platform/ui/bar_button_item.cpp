/*
 * Builds bar items through static factories and turns them into views a bar can show. The setters
 * for looks drop a value equal to the current one and otherwise call changed(), which notifies the
 * observers kept in BarItem. makeView() copies the item's present looks into a new button, so a
 * later change does not reach a button already made. A tap on that button comes back through
 * performAction(), which checks the enabled flag and the owner before it runs the action.
 */
#include "platform/ui/bar_button_item.h"

#include <algorithm>

#include "platform/ui/button.h"

namespace ui {

namespace {

// Words for the text items; glyphs stand in for the icon items.
const char* systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done: return "Done";
        case BarButtonSystemItem::Cancel: return "Cancel";
        case BarButtonSystemItem::Edit: return "Edit";
        case BarButtonSystemItem::Save: return "Save";
        case BarButtonSystemItem::Undo: return "Undo";
        case BarButtonSystemItem::Redo: return "Redo";
        case BarButtonSystemItem::Add: return "+";
        case BarButtonSystemItem::Compose: return "✎";
        case BarButtonSystemItem::Reply: return "↩";
        case BarButtonSystemItem::Action: return "↗";
        case BarButtonSystemItem::Organize: return "▤";
        case BarButtonSystemItem::Bookmarks: return "☰";
        case BarButtonSystemItem::Search: return "⌕";
        case BarButtonSystemItem::Refresh: return "↻";
        case BarButtonSystemItem::Stop: return "✕";
        case BarButtonSystemItem::Camera: return "◉";
        case BarButtonSystemItem::Trash: return "✖";
        case BarButtonSystemItem::Play: return "▶";
        case BarButtonSystemItem::Pause: return "❚❚";
        case BarButtonSystemItem::Rewind: return "◀◀";
        case BarButtonSystemItem::FastForward: return "▶▶";
        case BarButtonSystemItem::PageCurl: return "↲";
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace: return "";
    }
    return "";
}

constexpr Float kMinimumButtonHeight = 30;

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    // setTitle() reports a change, but a fresh item has no observers yet, so nobody sees it half
    // built.
    item->setTitle(std::move(title));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(ImagePtr image, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = systemItem;
    if (systemItem == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return withSystemItem(BarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(Float width) {
    auto item = withSystemItem(BarButtonSystemItem::FixedSpace);
    item->width_ = std::max<Float>(0, width);
    return item;
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (style_ == style) return;
    style_ = style;
    changed();
}

std::optional<std::string> BarButtonItem::displayTitle() const {
    // An own title wins even over a system item. An item with only an image gets nullopt, and so
    // does a space without a title, rather than an empty string.
    if (title()) return title();
    if (systemItem_ && !isSpace()) return std::string(systemTitle(*systemItem_));
    return std::nullopt;
}

void BarButtonItem::setWidth(Float width) {
    // Clamping comes before the comparison: with a width of 0, setting -5 becomes 0 and notifies
    // nobody.
    width = std::max<Float>(0, width);
    if (width_ == width) return;
    width_ = width;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    if (customView_ == view) return;
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    if (tintColor_ == color) return;
    tintColor_ = color;
    changed();
}

void BarButtonItem::setAction(Action action) {
    action_ = std::move(action);
    // Dropping the owner as well keeps an earlier setTarget() from switching off the new action
    // once that owner dies.
    owner_.reset();
    hasOwner_ = false;
}

void BarButtonItem::setAction(PlainAction action) {
    setAction(Action([action = std::move(action)](BarButtonItem&) { if (action) action(); }));
}

bool BarButtonItem::hasAction() const {
    if (!action_) return false;
    // An empty weak_ptr also counts as expired, so hasOwner_ is needed to tell an action without
    // an owner from one whose owner is gone.
    return !hasOwner_ || !owner_.expired();
}

bool BarButtonItem::performAction() {
    if (!isEnabled() || !hasAction()) return false;
    // The owner stays alive while its action runs.
    std::shared_ptr<const void> owner = hasOwner_ ? owner_.lock() : nullptr;
    // The action may release the last outside reference to this item; `keep` holds it until the
    // call returns.
    auto keep = weak_from_this().lock();
    // A copy runs, since the action may call setAction() and so replace action_ in the middle of
    // its own call.
    Action action = action_;
    action(*this);
    return true;
}

std::shared_ptr<View> BarButtonItem::makeView(std::optional<Color> barTint) const {
    if (customView_) return customView_;
    if (isSpace()) return nullptr;

    auto button = std::make_shared<Button>(ButtonType::System);
    const TextAttributes normal = titleTextAttributes(ControlState::Normal);
    // With no Disabled attributes this yields Normal's, so a Normal colour is also set for
    // Disabled and the button then shows it instead of its grey.
    const TextAttributes disabled = titleTextAttributes(ControlState::Disabled);
    const auto text = displayTitle();
    if (text) button->setTitle(*text, ControlState::Normal);
    if (image()) button->setImage(image(), ControlState::Normal);
    button->setImageEdgeInsets(imageInsets());
    Font font = style_ == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17);
    if (normal.font) font = *normal.font;
    button->titleLabel()->setFont(font);
    if (normal.foregroundColor) button->setTitleColor(*normal.foregroundColor, ControlState::Normal);
    if (disabled.foregroundColor) button->setTitleColor(*disabled.foregroundColor, ControlState::Disabled);
    if (auto tint = tintColor_ ? tintColor_ : barTint) static_cast<View&>(*button).setTintColor(tint);
    button->setEnabled(isEnabled());
    button->setTag(tag());

    // The button holds the item weakly, so a button that outlives its item ignores taps; an item
    // not held by a shared_ptr gives an empty pointer and the same result. The cast is needed
    // because performAction() is not const.
    std::weak_ptr<BarButtonItem> weak = std::const_pointer_cast<BarButtonItem>(weak_from_this().lock());
    button->addAction(
        [weak]() {
            if (auto item = weak.lock()) item->performAction();
        },
        ControlEvents::TouchUpInside);

    button->sizeToFit();
    Rect frame = button->frame();
    // For a fitted size of 44 by 20, a width_ of 0 gives 44 by 30 and a width_ of 60 gives 60 by
    // 30.
    if (width_ > 0) frame.size.width = width_;
    frame.size.height = std::max(frame.size.height, kMinimumButtonHeight);
    button->setFrame(frame);
    return button;
}

}  // namespace ui
