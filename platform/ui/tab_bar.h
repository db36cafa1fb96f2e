#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bar_item.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/color.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class ImageView;
class Label;
class TabBar;

// One tab: a title, an image (and one for the selected state) and a badge
// text shown at its top right corner.
class TabBarItem : public BarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::optional<std::string> title, ImagePtr image, ImagePtr selectedImage = nullptr);

    // The image while selected; the plain image when none is set.
    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr image);
    // Both images at once, as the older interface set them.
    void setFinishedSelectedImage(ImagePtr selected, ImagePtr unselected);
    // Empty: no badge.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> badge);
    Offset titlePositionAdjustment() const { return titleAdjustment_; }
    void setTitlePositionAdjustment(Offset offset);

    // The process-wide title attributes by state (the appearance proxy):
    // an item's own attributes for a state win over them. Read when a tab
    // button next updates.
    static void setAppearanceTitleTextAttributes(const TextAttributes& attributes, ControlState state);
    static TextAttributes appearanceTitleTextAttributes(ControlState state);
    static void resetAppearance();

private:
    ImagePtr selectedImage_;
    std::optional<std::string> badgeValue_;
    Offset titleAdjustment_;
};

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // Asked before a tap selects an item; false leaves the selection.
    virtual bool tabBarShouldSelectItem(TabBar& /*bar*/, TabBarItem& /*item*/) { return true; }
    // After a tap selected an item (also the one already selected).
    virtual void tabBarDidSelectItem(TabBar& /*bar*/, TabBarItem& /*item*/) {}
};

// The button a tab bar shows for one item: the image above the title, the
// badge at the top right.
class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // Hidden while the item has no badge.
    const std::shared_ptr<Label>& badgeLabel() const { return badgeLabel_; }

    // Pulls the item's values and the bar's colours in.
    void update(const Color& selectedTint, const Color& unselectedTint);
    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
    Color selectedTint_;
    Color unselectedTint_;
};

// A row of tabs of equal width along the bottom of the screen, 49 points
// high. A tap on an enabled tab asks the delegate, selects it and tells the
// delegate.
class TabBar : public View {
public:
    static constexpr Float kHeight = 49;

    explicit TabBar(const Rect& frame = Rect(0, 0, 320, kHeight));
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    // The selection is kept when its item stays.
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    const std::shared_ptr<TabBarItem>& selectedItem() const { return selected_; }
    // Selects in code (no delegate calls); an item not on the bar selects
    // nothing.
    void setSelectedItem(std::shared_ptr<TabBarItem> item);
    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // What a tap on the tab at `index` does; false when nothing was selected
    // (out of range, disabled, refused by the delegate).
    bool tapItem(std::size_t index);
    const std::vector<std::shared_ptr<TabBarButton>>& itemButtons() const { return buttons_; }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; setNeedsDisplay(); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; setNeedsDisplay(); }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; setNeedsDisplay(); }
    // The selected tab's colour; the bar's tint by default.
    const std::optional<Color>& selectedImageTintColor() const { return selectedTint_; }
    void setSelectedImageTintColor(std::optional<Color> color);
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
    const ImagePtr& selectionIndicatorImage() const { return selectionIndicator_; }
    void setSelectionIndicatorImage(ImagePtr image) { selectionIndicator_ = std::move(image); setNeedsDisplay(); }
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image) { shadowImage_ = std::move(image); setNeedsDisplay(); }

    void setTintColor(std::optional<Color> color) override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    void rebuild();
    void refresh();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::shared_ptr<TabBarItem> selected_;
    std::weak_ptr<TabBarDelegate> delegate_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    std::optional<Color> selectedTint_;
    ImagePtr backgroundImage_;
    ImagePtr selectionIndicator_;
    ImagePtr shadowImage_;
};

}  // namespace ui
