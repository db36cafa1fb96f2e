#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

class BarButtonItem;
class Button;
class Label;
class NavigationBar;
class NavigationItem;

class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBarShouldPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
    virtual void navigationBarDidPushItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
    // Asked when the back button is tapped, before the bar pops its top
    // item; false keeps it (a navigation controller answers false and pops
    // its controller, which updates the bar).
    virtual bool navigationBarShouldPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
    virtual void navigationBarDidPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
};

// The application-wide look of navigation bars (the appearance proxy):
// every bar takes these values for the ones not set on the bar itself, and
// reads them live, so a change shows on bars that already exist.
struct NavigationBarAppearance {
    std::map<BarMetrics, ImagePtr> backgroundImages;
    ImagePtr shadowImage;
    std::optional<Color> barTintColor;
    std::optional<Color> tintColor;
    TextAttributes titleTextAttributes;
    std::optional<bool> translucent;
    std::optional<BarStyle> barStyle;
};

// The bar at the top of a navigation controller: a stack of navigation
// items of which the top one is shown (its title or title view centred,
// its bar buttons left and right) with a back button titled after the item
// below it. 44 points high; placed under the status bar it draws its
// background up behind it as well.
class NavigationBar : public View {
public:
    static constexpr Float kHeight = 44;
    // Side margins and the gap between bar buttons.
    static constexpr Float kMargin = 8;
    static constexpr Float kItemSpacing = 8;

    explicit NavigationBar(const Rect& frame = Rect(0, 0, 320, kHeight));
    ~NavigationBar() override;

    static NavigationBarAppearance& appearance();
    // Back to no defaults (between tests).
    static void resetAppearance();

    // --- Items ---
    std::vector<std::shared_ptr<NavigationItem>> items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    // Nothing (empty) when only one item is left.
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;
    std::shared_ptr<NavigationBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Look: own values, falling back to appearance() ---
    BarStyle barStyle() const;
    void setBarStyle(BarStyle style);
    // Explicit, else the appearance's, else false when the default-metrics
    // background image is fully opaque, else true.
    bool isTranslucent() const;
    void setTranslucent(bool translucent);
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color);
    // The colour of the bar buttons: the own tint, else the appearance's,
    // else the inherited one.
    Color effectiveTintColor() const;
    ImagePtr backgroundImageForBarMetrics(BarMetrics metrics) const;
    void setBackgroundImage(ImagePtr image, BarMetrics metrics);
    ImagePtr shadowImage() const;
    void setShadowImage(ImagePtr image);
    // The appearance's attributes with the own ones over them.
    TextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(const TextAttributes& attributes);
    // The title's font and colour after the attributes (bold 17, black or
    // white on black bars, by default).
    Font titleFont() const;
    Color titleColor() const;
    // How far the background reaches up behind the status bar.
    Float backgroundExtensionTop() const { return backgroundExtension_; }
    void setBackgroundExtensionTop(Float points);

    // --- What is shown (for tests, drivers and the renderer) ---
    // The label of the top item's title (hidden while a title view shows).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The view in the title's place: the top item's title view or the label.
    std::shared_ptr<View> currentTitleView() const;
    // Empty when no back button is shown.
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    // The views of the left and right bar button items, outermost first.
    const std::vector<std::shared_ptr<View>>& leftItemViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<View>>& rightItemViews() const { return rightViews_; }
    // What a tap on the back button does.
    void tapBackButton();

    void setTintColor(std::optional<Color> color) override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    void watchAll();
    void unwatchAll();
    // Rebuilds the shown views from the top item.
    void rebuild();
    void clearShown();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::weak_ptr<NavigationBarDelegate> delegate_;

    std::optional<BarStyle> barStyle_;
    std::optional<bool> translucent_;
    std::optional<Color> barTintColor_;
    std::map<BarMetrics, ImagePtr> backgroundImages_;
    ImagePtr shadowImage_;
    bool shadowImageSet_ = false;
    TextAttributes titleTextAttributes_;
    Float backgroundExtension_ = 0;

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
};

}  // namespace ui
