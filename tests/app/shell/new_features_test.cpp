/*
 * Checks the first-run pictures from their layout to the tap that leads on to the entry page. The
 * screen's view wraps an inner scroll view that holds three pictures and a tap area, with a page
 * indicator that follows once scrolling rests. UIManager puts the screen in the window, keeps it,
 * and replaces it with the entry page after a tap in that area. Time is simulated, so a test has
 * to advance it past each switch or deceleration before it reads positions.
 */
#include "app/shell/kq_new_features.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/kq_page_scroll_view.h"
#include "app/shell/ui_manager.h"
#include "platform/analytics/analytics_service.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

// Keeps the reported pages in order, so a test can look at the first and the last change.
class PageRecorder : public KQ_PageScrollViewDelegate {
public:
    std::vector<int> pages;
    void KQ_PageScrollViewDidChangeCurrentPage(KQ_PageScrollView& /*view*/, int currentPage) override {
        pages.push_back(currentPage);
    }
};

class FirstRunPages : public ShellTest {
protected:
    // The first-run pages as the root switcher shows them, once they have
    // fallen in.
    std::shared_ptr<KQ_NewFeatures> show() {
        // The switch must have run its full time and the layout must be done before positions on
        // the screen can be tapped or compared.
        UIManager::sharedInstance()->showNewFeatures();
        advance(UIManager::kNewFeaturesSwitchDuration);
        driver.runLayout();
        return UIManager::sharedInstance()->newFeatures();
    }
    bool entryPageShown() const {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
        // Looks at the bottom of the stack, so it holds even with further screens pushed on top.
        // The check for an empty stack comes first because front() needs an element.
        return navigation && !navigation->viewControllers().empty() &&
               std::dynamic_pointer_cast<KQ_MainGuideViewController>(navigation->viewControllers().front());
    }
    void swipe(const std::shared_ptr<KQ_NewFeatures>& screen, ui::SwipeDirection direction) {
        ASSERT_TRUE(driver.swipe(screen->scrollView()->scrollView(), direction));
        // Without this wait the pages would still be moving and the indicator would show the old
        // page.
        advance(ui::ScrollView::kDecelerationDuration);
        driver.runLayout();
    }
};

TEST_F(FirstRunPages, PicturesIndicatorAndTapAreaFollowTheScreen) {
    struct Case {
        ui::Float width, height;
        const char* pattern;  // %d stands for 1 to 3
        ui::Float indicatorCentreY;
    };
    // The 480-point screen has its own pictures, with a 4 before the page number: its second page
    // is "启动页new42.png", the others use "启动页new2.png". Its indicator also sits 30 points above the
    // bottom edge instead of 45.
    const Case cases[] = {
        {320, 480, "启动页new4%d.png", 480 - 30},
        {320, 568, "启动页new%d.png", 568 - 45},
        {375, 667, "启动页new%d.png", 667 - 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Set before the screen is made, since pictures and positions depend on the screen's size.
        ui::Screen::main().setBounds(ui::Rect(0, 0, c.width, c.height));
        auto screen = std::make_shared<KQ_NewFeatures>();
        screen->loadViewIfNeeded();

        ASSERT_EQ(screen->pages().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            std::string expected = c.pattern;
            expected.replace(expected.find("%d"), 2, std::to_string(i + 1));
            const auto& image = screen->pages()[static_cast<std::size_t>(i)]->image();
            ASSERT_TRUE(image) << expected << " is missing";
            EXPECT_EQ(image->name(), expected);
            EXPECT_EQ(image->scale(), 2);
            EXPECT_EQ(screen->pages()[static_cast<std::size_t>(i)]->frame(),
                      ui::Rect(i * c.width, 0, c.width, c.height));
        }

        auto pages = screen->scrollView();
        // The screen's view is the page view itself; its scrollView() is the inner one that really
        // scrolls.
        ASSERT_EQ(screen->view(), pages);
        EXPECT_EQ(pages->scrollView()->contentSize(), ui::Size(3 * c.width, c.height));
        EXPECT_TRUE(pages->scrollView()->isPagingEnabled());
        EXPECT_EQ(pages->pageControl()->numberOfPages(), 3);
        EXPECT_EQ(pages->pageControl()->center(), ui::Point(c.width / 2, c.indicatorCentreY));
        EXPECT_FALSE(pages->pageControl()->isUserInteractionEnabled());
        // 320 × 3 − 240 into the content whatever the page width.
        ASSERT_TRUE(pages->tapArea());
        // On a 320-point screen the last picture starts at 640, so its first 80 points stay
        // outside the area. At 375 points it starts at 750, and the area begins 30 points before
        // it.
        EXPECT_EQ(pages->tapArea()->frame(), ui::Rect(720, 0, c.width, c.height));
        EXPECT_EQ(pages->tapArea()->superview(), pages->scrollView());
        // Being the last subview puts the area above the pictures, where it receives the taps.
        EXPECT_EQ(pages->scrollView()->subviews().back(), pages->tapArea());
    }
}

TEST_F(FirstRunPages, TheIndicatorFollowsTheSwipesWhenTheScrollingComesToRest) {
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(window->rootViewController(), screen);
    EXPECT_EQ(screen->pageName(), "引导页面");
    auto events = platform::AnalyticsService::shared().pageEventTexts();
    EXPECT_NE(std::find(events.begin(), events.end(), "begin:引导页面"), events.end());

    auto pages = screen->scrollView();
    auto dots = pages->pageControl();
    auto recorder = std::make_shared<PageRecorder>();
    // Set after the screen has settled, so the record starts with the first swipe.
    pages->setDelegate(recorder);

    ASSERT_TRUE(driver.swipe(pages->scrollView(), ui::SwipeDirection::Left));
    EXPECT_EQ(dots->currentPage(), 0) << "the indicator moves only once the pages rest";
    advance(ui::ScrollView::kDecelerationDuration);
    EXPECT_EQ(pages->scrollView()->contentOffset().x, 320);
    EXPECT_EQ(pages->getCurrentPage(), 1);
    EXPECT_EQ(dots->currentPage(), 1);

    swipe(screen, ui::SwipeDirection::Left);
    EXPECT_EQ(dots->currentPage(), 2);
    swipe(screen, ui::SwipeDirection::Left);  // past the last page: bounces back
    // The furthest offset is 960 - 320 = 640, the start of the third page.
    EXPECT_EQ(pages->scrollView()->contentOffset().x, 640);
    EXPECT_EQ(dots->currentPage(), 2);
    swipe(screen, ui::SwipeDirection::Right);
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(pages->getCurrentPage(), 1);

    // A drag that lets go exactly on a page is at rest at once.
    ASSERT_TRUE(driver.scrollTo(pages->scrollView(), {0, 0}));
    EXPECT_FALSE(pages->scrollView()->isDecelerating());
    EXPECT_EQ(dots->currentPage(), 0);

    ASSERT_FALSE(recorder->pages.empty());
    // Checks just the two ends of the record, so it does not settle whether the bounce at the last
    // page reports page 2 again.
    EXPECT_EQ(recorder->pages.front(), 1);
    EXPECT_EQ(recorder->pages.back(), 0);
    EXPECT_FALSE(entryPageShown());
}

TEST_F(FirstRunPages, OnlyTheTapAreaOnTheLastPictureEndsTheFirstRun) {
    auto screen = show();
    ASSERT_TRUE(screen);
    auto pages = screen->scrollView();
    auto inner = pages->scrollView();
    auto dots = pages->pageControl();

    // The indicator only shows the position.
    EXPECT_FALSE(driver.checkTappable(dots));
    // To the right of the dots' middle, where a page control that took taps would go one page
    // forward.
    const ui::Point rightOfIndicator{dots->frame().midX() + 30, dots->frame().midY()};
    ASSERT_TRUE(driver.tapAt(rightOfIndicator));
    runUntilIdle();
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(inner->contentOffset().x, 0);

    ASSERT_TRUE(driver.tapAt({160, 200}));
    swipe(screen, ui::SwipeDirection::Left);
    // With the second page showing, this is 320 + 300 = 620 in the content, still short of 720.
    ASSERT_TRUE(driver.tapAt({300, 200}));
    swipe(screen, ui::SwipeDirection::Left);
    ASSERT_EQ(dots->currentPage(), 2);
    // The leftmost 80 points of the last picture.
    ASSERT_TRUE(driver.tapAt({10, 300}));
    // 640 + 79 = 719, one point before the area begins. The tap at 200 further down lands at 840,
    // inside it.
    ASSERT_TRUE(driver.tapAt({79, 500}));
    runUntilIdle();
    EXPECT_FALSE(entryPageShown());
    EXPECT_FALSE(UIManager::sharedInstance()->mainGuideNavigationController());
    EXPECT_EQ(window->rootViewController(), screen);

    ASSERT_TRUE(driver.tapAt({200, 300}));
    EXPECT_TRUE(entryPageShown());
    // The window changes over at the tap itself; the time advanced afterwards lets the switch
    // finish.
    EXPECT_EQ(window->rootViewController(), UIManager::sharedInstance()->mainGuideNavigationController());
    advance(UIManager::kLoginSwitchDuration);
    runUntilIdle();
    EXPECT_TRUE(entryPageShown());
    // The kept first-run screen lets go of its inner scroll view; what is
    // still running on it afterwards finds nothing to break.
    EXPECT_FALSE(pages->scrollView());
    EXPECT_EQ(inner->superview(), pages);
    // Without an inner scroll view the current page is reported as 0, although the third picture
    // was showing.
    EXPECT_EQ(pages->getCurrentPage(), 0);
    // The test still holds the inner view and can scroll it. The indicator stood at 2 before this
    // drag and has to read 2 after it.
    inner->drag({-100, 0}, {-2000, 0});
    advance(ui::ScrollView::kDecelerationDuration);
    EXPECT_EQ(dots->currentPage(), 2);
    // These calls have no result to compare: they must simply return although the inner scroll
    // view is gone.
    pages->setCurrentPage(1);
    pages->layoutViews();
    pages->setNeedsLayout();
    pages->layoutIfNeeded();
    EXPECT_EQ(UIManager::sharedInstance()->newFeatures(), screen);
}

TEST_F(FirstRunPages, NewPagesReplaceTheOldOnesAndTheirTapArea) {
    auto pages = KQ_PageScrollView::initWithFrame(ui::Rect(0, 0, 320, 568));
    std::vector<std::shared_ptr<ui::View>> three, two;
    for (int i = 0; i < 3; ++i) three.push_back(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, 568)));
    for (int i = 0; i < 2; ++i) two.push_back(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, 568)));
    pages->setPages(three);
    pages->setPages(two);

    for (const auto& old : three) EXPECT_FALSE(old->superview());
    int controls = 0;
    for (const auto& view : pages->scrollView()->subviews())
        if (std::dynamic_pointer_cast<ui::Control>(view)) ++controls;
    // Image views are not controls, so the tap area is the one control expected. A second would
    // mean the first setPages left its area behind.
    EXPECT_EQ(controls, 1);
    // 320 × 2 - 240 = 400: the area moves with the number of pages.
    EXPECT_EQ(pages->tapArea()->frame().minX(), 400);
    EXPECT_EQ(pages->scrollView()->contentSize(), ui::Size(640, 568));
    EXPECT_EQ(pages->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(pages->getPages(), two);
}

}  // namespace
