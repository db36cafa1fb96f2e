#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Timer;
}
namespace ui {
class Control;
class PageControl;
}  // namespace ui

// Told which picture of the pager was tapped.
class ImagePagerDelegate {
public:
    virtual ~ImagePagerDelegate() = default;
    virtual void imagePagerDidClick(int /*index*/) {}
};

// An endless, self-advancing row of pictures with a page control. For n
// pictures the paging scroll view holds n + 2 positions: position 0 shows
// the last picture, 1 … n the pictures in order, n + 1 the first, so a
// swipe past either end lands on a copy and jumps to its original. The
// timer advances one picture every kInterval seconds while running; a drag
// pauses it and starts a new one when it ends; a tap on the page control
// turns to that page and stops it. Without pictures nothing shows and the
// timer moves nothing. Main thread only.
class ImagePagerController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr double kInterval = 2;
    static constexpr ui::Float kDotPitch = 16;

    ImagePagerController();
    ~ImagePagerController() override;

    // Builds the pager into the controller's view, with the scroll view at
    // `frame`, and returns that view for the caller to add.
    std::shared_ptr<ui::View> configScrollViewWithFrame(const ui::Rect& frame, std::vector<std::string> data);

    void start();
    void stop();

    std::shared_ptr<ImagePagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePagerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::Timer>& myTimer() const { return myTimer_; }
    // The transparent tap controls over the positions, in position order.
    const std::vector<std::shared_ptr<ui::Control>>& pageButtons() const { return pageButtons_; }

    // --- Actions ---
    void scrollToNextPage();
    void pageTurn();
    void pagerDidClick();

    // --- Scroll view delegate ---
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

private:
    int count() const { return static_cast<int>(imageArray_.size()); }
    ui::Float pageWidth() const;
    // The position nearest to the content offset.
    int nearestPosition() const;
    void moveTo(int position);
    void replaceTimer();

    std::vector<std::string> imageArray_;
    std::shared_ptr<platform::Timer> myTimer_;
    std::weak_ptr<ImagePagerDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::shared_ptr<ui::Control>> pageButtons_;
};
