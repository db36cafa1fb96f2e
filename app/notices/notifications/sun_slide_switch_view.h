#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace ui {
class Button;
class ImageView;
class PanGestureRecognizer;
class ViewController;
}  // namespace ui
class SUNSlideSwitchView;

// What a sliding tab switcher asks of its owner. The count and the screens
// are always asked; the rest only matter to a delegate that overrides them.
class SUNSlideSwitchViewDelegate {
public:
    virtual ~SUNSlideSwitchViewDelegate() = default;
    virtual int numberOfTab(SUNSlideSwitchView& view) = 0;
    // The screen of a tab; none leaves the page empty.
    virtual std::shared_ptr<ui::ViewController> slideSwitchViewOfTab(SUNSlideSwitchView& view, int number) = 0;
    virtual void slideSwitchViewPanLeftEdge(SUNSlideSwitchView& /*view*/, ui::PanGestureRecognizer& /*pan*/) {}
    virtual void slideSwitchViewPanRightEdge(SUNSlideSwitchView& /*view*/, ui::PanGestureRecognizer& /*pan*/) {}
    virtual void slideSwitchViewDidselectTab(SUNSlideSwitchView& /*view*/, int /*number*/) {}
};

// A strip of tab buttons (tags 100, 101, …) with a slider image over a row
// of pages, one per tab, side by side, that can be swiped sideways. The
// owner sets the colours, the slider image and the delegate, then calls
// buildUI once: every tab's screen is asked for then and its view put on
// the pages. A tap on a button or a swipe that comes to rest on a page
// selects that tab; the slider moves (0.25 s) and then the delegate hears
// of it. Main thread.
class SUNSlideSwitchView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr ui::Float kStripHeight = 44;
    static constexpr int kFirstTag = 100;
    static constexpr int kRightSideButtonTag = 999;
    static constexpr double kSliderDuration = 0.25;
    static constexpr ui::Float kTitleFontSize = 15;
    // Space around the buttons of the title-width layout.
    static constexpr ui::Float kTitleSpacing = 16;

    explicit SUNSlideSwitchView(const ui::Rect& frame = ui::Rect::zero());
    ~SUNSlideSwitchView() override;

    const std::shared_ptr<ui::ScrollView>& rootScrollView() const { return rootScrollView_; }
    const std::shared_ptr<ui::ScrollView>& topScrollView() const { return topScrollView_; }
    bool isRootScroll() const { return isRootScroll_; }
    bool isBuildUI() const { return isBuildUI_; }
    std::int64_t userSelectedChannelID() const { return userSelectedChannelID_; }
    int selectedTab() const { return static_cast<int>(userSelectedChannelID_ - kFirstTag); }
    const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }
    const ui::ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ui::ImagePtr image) { shadowImage_ = std::move(image); }
    const ui::Color& tabItemNormalColor() const { return tabItemNormalColor_; }
    void setTabItemNormalColor(ui::Color colour) { tabItemNormalColor_ = colour; }
    const ui::Color& tabItemSelectedColor() const { return tabItemSelectedColor_; }
    void setTabItemSelectedColor(ui::Color colour) { tabItemSelectedColor_ = colour; }
    void setTabItemNormalBackgroundImage(ui::ImagePtr image) { tabItemNormalBackgroundImage_ = std::move(image); }
    void setTabItemSelectedBackgroundImage(ui::ImagePtr image) { tabItemSelectedBackgroundImage_ = std::move(image); }
    const std::vector<std::shared_ptr<ui::ViewController>>& viewArray() const { return viewArray_; }
    const std::shared_ptr<ui::Button>& rigthSideButton() const { return rigthSideButton_; }
    // Replaces the strip's extra button (tag 999).
    void setRigthSideButton(std::shared_ptr<ui::Button> button);
    std::shared_ptr<SUNSlideSwitchViewDelegate> slideSwitchViewDelegate() const { return delegate_.lock(); }
    void setSlideSwitchViewDelegate(std::weak_ptr<SUNSlideSwitchViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void buildUI();
    // The tab of the button; a tap on it does the same.
    void selectNameButton(const std::shared_ptr<ui::Button>& button);
    // The strip's button of a tab; none outside the tabs.
    std::shared_ptr<ui::Button> buttonOfTab(int index) const;
    // The other strip layout: each button as wide as its title.
    void createNameButtons();

    // A text holding 0xRRGGBB gives that opaque colour; none gives black.
    static ui::Color colorFromHexRGB(const std::optional<std::string>& text);

    void layoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    void createTabButtons();
    std::shared_ptr<ui::Button> makeTabButton(int index, const ui::Rect& frame);
    void adjustScrollViewContentX(const ui::Button& button);
    void select(const std::shared_ptr<ui::Button>& button, bool fromSwipe);
    // The pages came to rest after a swipe.
    void pagesCameToRest();

    std::shared_ptr<ui::ScrollView> rootScrollView_;
    std::shared_ptr<ui::ScrollView> topScrollView_;
    bool isRootScroll_ = false;
    bool isBuildUI_ = false;
    std::int64_t userSelectedChannelID_ = kFirstTag;
    std::shared_ptr<ui::ImageView> shadowImageView_;
    ui::ImagePtr shadowImage_;
    ui::Color tabItemNormalColor_ = ui::Color::black();
    ui::Color tabItemSelectedColor_ = ui::Color::black();
    ui::ImagePtr tabItemNormalBackgroundImage_;
    ui::ImagePtr tabItemSelectedBackgroundImage_;
    std::vector<std::shared_ptr<ui::ViewController>> viewArray_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::Button> rigthSideButton_;
    std::weak_ptr<SUNSlideSwitchViewDelegate> delegate_;
};
