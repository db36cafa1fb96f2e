#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/bar_item.h"
#include "platform/ui/color.h"
#include "platform/ui/view.h"

namespace ui {

class Button;

enum class BarButtonItemStyle { Plain, Bordered, Done };

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
    PageCurl,
};

// A button on a navigation bar or a tool bar: a title or an image, a system
// item (a standard title or glyph, or a flexible or fixed space), or a
// custom view. A tap on the button the bar shows for it sends the action
// (not for custom views, which handle their own touches; not while
// disabled). Held by shared_ptr.
class BarButtonItem : public BarItem, public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem& sender)>;
    using PlainAction = std::function<void()>;

    BarButtonItem() = default;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(Float width);

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const std::optional<BarButtonSystemItem>& systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return systemItem_ == BarButtonSystemItem::FixedSpace; }
    bool isSpace() const { return isFlexibleSpace() || isFixedSpace(); }
    // The shown title: the own title, else the system item's (a word or a
    // glyph such as "+" for Add).
    std::optional<std::string> displayTitle() const;

    // Fixed width (fixed spaces and buttons); 0: the content's width.
    Float width() const { return width_; }
    void setWidth(Float width);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);

    // Target-action. An action set with an owner runs only while the owner
    // lives.
    template <class T>
    void setTarget(const std::shared_ptr<T>& owner, Action action) {
        owner_ = std::weak_ptr<const void>(owner);
        hasOwner_ = true;
        action_ = std::move(action);
    }
    template <class T>
    void setTarget(const std::shared_ptr<T>& owner, PlainAction action) {
        setTarget(owner, Action([action = std::move(action)](BarButtonItem&) { if (action) action(); }));
    }
    void setAction(Action action);
    void setAction(PlainAction action);
    bool hasAction() const;
    // What a tap does: sends the action when enabled and it has one. True
    // when an action ran.
    bool performAction();

    // The view a bar shows for the item: the custom view, nothing for
    // spaces, else a new button wired to performAction, titled and tinted
    // (the item's tint, else `barTint` when given) and sized to its content
    // (or the fixed width).
    std::shared_ptr<View> makeView(std::optional<Color> barTint) const;

private:
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    Float width_ = 0;
    std::shared_ptr<View> customView_;
    std::optional<Color> tintColor_;
    Action action_;
    std::weak_ptr<const void> owner_;
    bool hasOwner_ = false;
};

}  // namespace ui
