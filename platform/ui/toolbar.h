#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/bar_types.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class BarButtonItem;

// A bar of bar button items, laid out left to right between side margins:
// buttons and custom views at their own widths with a gap between
// neighbours, fixed spaces at their width (no gaps beside them), and the
// room left shared equally by the flexible spaces (items without a
// flexible space start at the left). 44 points high. Follows changes of its
// items at once.
class Toolbar : public View {
public:
    static constexpr Float kHeight = 44;
    static constexpr Float kMargin = 12;
    static constexpr Float kItemSpacing = 10;

    explicit Toolbar(const Rect& frame = Rect(0, 0, 320, kHeight));
    ~Toolbar() override;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // The view shown for the item at `index` (empty for spaces and out of
    // range), and the place it takes (spaces too), in the bar's coordinates.
    std::shared_ptr<View> viewForItem(std::size_t index) const;
    Rect frameForItem(std::size_t index) const;

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; setNeedsDisplay(); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; setNeedsDisplay(); }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; setNeedsDisplay(); }
    // Per position; a position without its own image falls back to Any's.
    ImagePtr backgroundImage(BarPosition position, BarMetrics metrics) const;
    void setBackgroundImage(ImagePtr image, BarPosition position, BarMetrics metrics);
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image) { shadowImage_ = std::move(image); setNeedsDisplay(); }

    void setTintColor(std::optional<Color> color) override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct Entry {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
        Rect frame;
    };
    void rebuild();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<Entry> entries_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    std::map<std::pair<BarPosition, BarMetrics>, ImagePtr> backgroundImages_;
    ImagePtr shadowImage_;
};

}  // namespace ui
