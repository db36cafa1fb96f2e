#pragma once

#include <memory>
#include <vector>

#include "app/common/my_page_control.h"
#include "platform/ui/control.h"
#include "platform/ui/geometry.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

class KQ_PageScrollView;

// Told when the page scroll view comes to rest on a page, or its indicator
// changes the page.
class KQ_PageScrollViewDelegate {
public:
    virtual ~KQ_PageScrollViewDelegate() = default;
    virtual void KQ_PageScrollViewDidChangeCurrentPage(KQ_PageScrollView& /*pageScrollView*/, int /*currentPage*/) {}
};

// Pages horizontally through a list of views, each the size of the page
// region, with a page indicator over the pictures near the bottom, and a
// clear tap area laid over the content that ends the first run: it starts
// at x = 320 × pages − 240 in the content (320 whatever the page width) and
// is as large as the view, so on a 320-point screen it covers the last page
// from 80 points right of its left edge.
//
// Created with initWithFrame (it must be owned by a shared_ptr to be its
// inner scroll view's delegate). Once the tap area was used, the view lets
// go of its inner scroll view (the view stays in the tree): from then on
// getCurrentPage() answers 0 and the inner scroll view's reports are
// ignored. Main thread only.
class KQ_PageScrollView : public ui::View, public ui::ScrollViewDelegate {
    struct Token {};

public:
    static constexpr ui::Color kDotColor = ui::Color::rgb(201, 201, 201);
    static constexpr ui::Color kCurrentDotColor = ui::Color::rgb(130, 130, 130);
    static constexpr const char* kNormalDotImage = "pageControlStateNormal.png";
    static constexpr const char* kCurrentDotImage = "pageControlStateHighlighted.png";

    static std::shared_ptr<KQ_PageScrollView> initWithFrame(const ui::Rect& frame);
    KQ_PageScrollView(const ui::Rect& frame, Token);
    ~KQ_PageScrollView() override;

    // Empty once the tap area was used.
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<MyPageControl>& pageControl() const { return pageControl_; }
    // The tap area of the current pages (empty before setPages).
    const std::shared_ptr<ui::Control>& tapArea() const { return tapArea_; }
    const ui::Rect& pageRegion() const { return pageRegion_; }
    const ui::Rect& controlRegion() const { return controlRegion_; }

    const std::vector<std::shared_ptr<ui::View>>& getPages() const { return pages_; }
    // Takes the previous pages (and their tap area) out, starts at the first
    // page and lays the new ones out with a tap area of their own.
    void setPages(std::vector<std::shared_ptr<ui::View>> pages);

    std::shared_ptr<KQ_PageScrollViewDelegate> getDelegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_PageScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The horizontal content offset ÷ the page width, truncated.
    int getCurrentPage() const;
    // Scrolls there, animated, and moves the indicator.
    void setCurrentPage(int page);

    // Places each page side by side (keeping its bounds) in the inner
    // scroll view.
    void layoutViews();

    // The indicator follows once the pages rest: after the settling, or at
    // lift-off when the pages are already at rest.
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void pageControlDidChange(ui::Control& sender);
    void notifyPageChange();
    // The tap area's action: the entry page replaces the first-run pages.
    void startExperience(ui::Control& sender);

private:
    void wire();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<MyPageControl> pageControl_;
    std::shared_ptr<ui::Control> tapArea_;
    ui::Rect pageRegion_;
    ui::Rect controlRegion_;
    std::vector<std::shared_ptr<ui::View>> pages_;
    std::weak_ptr<KQ_PageScrollViewDelegate> delegate_;
};
