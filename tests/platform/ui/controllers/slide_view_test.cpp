/*
 * Tests a slide view that shows one page controller at a time, chosen in code, by a swipe or by a
 * tab. The Pages object serves as data source and delegate, noting which pages are asked for and
 * which selections are reported. Its pages log their calls, so lazy loading, reuse and appearance
 * can all be checked. The fixture shows the slide view inside a base controller, which becomes the
 * parent of the pages. No page is selected until a test does so.
 */
#include "platform/ui/slide_view.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/scroll_view.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"

using namespace uitest;

namespace {

// Three recording pages, made when first asked for; records the selections reported.
struct Pages : ui::SlideViewDataSource, ui::SlideViewDelegate {
    explicit Pages(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    int numberOfPagesInSlideView(ui::SlideView&) override { return 3; }
    std::shared_ptr<ui::ViewController> slideViewControllerAt(ui::SlideView&, int index) override {
        // Noted before the range check, so a request for a page that does not exist would show up
        // in a test as well.
        asked.push_back(index);
        if (index < 0 || index > 2) return nullptr;
        // Each request makes a new controller. Getting the same pointer back for a page therefore
        // proves that the slide view kept it.
        return std::make_shared<RecordingController>("P" + std::to_string(index), log_);
    }
    void slideViewDidSelectAt(ui::SlideView&, int index) override { reported.push_back(index); }

    std::vector<int> asked, reported;

private:
    std::shared_ptr<CallLog> log_;
};

class SlideViewTest : public ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        pages = std::make_shared<Pages>(log);
        base = std::make_shared<ui::ViewController>();
        slide = std::make_shared<ui::SlideView>(base->view()->bounds());
        slide->setBaseViewController(base);
        slide->setDataSource(pages);
        slide->setDelegate(pages);
        base->view()->addSubview(slide);
        window = showInWindow(base);
        log->take();
    }
    void TearDown() override {
        // Without this the window would live on through the inherited teardown, since members are
        // destroyed only with the fixture object.
        window.reset();
        ControllersTest::TearDown();
    }

    // The page controllers whose views are in the tree, by name.
    std::vector<std::string> pagesInTree() {
        std::vector<std::string> names;
        // Goes from each view back to its controller. Subviews that belong to no recording
        // controller are left out, so the names follow the order of the page views in the tree.
        for (auto& view : slide->pagesView()->subviews())
            if (auto c = std::dynamic_pointer_cast<RecordingController>(ui::ViewController::forView(view.get())))
                names.push_back(c->name());
        return names;
    }

    std::shared_ptr<Pages> pages;
    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<ui::SlideView> slide;
    std::shared_ptr<ui::Window> window;
    ui::Driver driver;
};

}  // namespace

TEST_F(SlideViewTest, SelectingShowsOnePageAtATimeLoadedLazilyWithAppearanceCalls) {
    // An index of -1 stands for no selection, and it holds until the first page is chosen.
    EXPECT_EQ(slide->selectedIndex(), -1);
    slide->setSelectedIndex(1);
    EXPECT_EQ(pages->asked, (std::vector<int>{1}));
    EXPECT_EQ(pages->reported, (std::vector<int>{1}));
    EXPECT_EQ(pagesInTree(), (std::vector<std::string>{"P1"}));
    EXPECT_EQ(log->take(), (Calls{"P1.viewDidLoad", "P1.viewWillAppear", "P1.viewDidAppear"}));
    auto p1 = slide->loadedControllerAt(1);
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->parentViewController(), base);
    // Pages lie side by side, each 320 wide here, so page 1 starts at 1 * 320. Its frame has the
    // same x, which puts it exactly in view.
    EXPECT_EQ(slide->pagesView()->contentOffset().x, 320);
    EXPECT_EQ(p1->view()->frame(), ui::Rect(320, 0, 320, slide->pagesView()->bounds().size.height));

    slide->setSelectedIndex(0);
    EXPECT_EQ(pagesInTree(), (std::vector<std::string>{"P0"}));
    // The new page appears completely before the old one starts to disappear. This differs from a
    // navigation push, where the outgoing and incoming calls alternate.
    EXPECT_EQ(log->take(), (Calls{"P0.viewDidLoad", "P0.viewWillAppear", "P0.viewDidAppear", "P1.viewWillDisappear",
                                  "P1.viewDidDisappear"}));
    EXPECT_EQ(slide->pagesView()->contentOffset().x, 0);

    // Back to a page shown before: the same controller, not asked again.
    slide->setSelectedIndex(1);
    EXPECT_EQ(slide->loadedControllerAt(1), p1);
    EXPECT_EQ(pages->asked, (std::vector<int>{1, 0}));
    // The same page again, or one outside the pages, changes nothing.
    slide->setSelectedIndex(1);
    // Valid indices are 0 to 2, so 3 is just past the end. Like -1 and the repeated 1 it is
    // ignored and not reported, which leaves three reports in all.
    slide->setSelectedIndex(3);
    slide->setSelectedIndex(-1);
    EXPECT_EQ(slide->selectedIndex(), 1);
    EXPECT_EQ(pages->reported, (std::vector<int>{1, 0, 1}));
    // Looking up a page that was never selected gives null and does not load it.
    EXPECT_EQ(slide->loadedControllerAt(2), nullptr);

    // A page on screen follows its base controller off screen.
    log->take();
    window->setRootViewController(nullptr);
    EXPECT_EQ(log->take(), (Calls{"P1.viewWillDisappear", "P1.viewDidDisappear"}));
}

TEST_F(SlideViewTest, SwipesPageOnlyWhileSlidingIsEnabled) {
    slide->setSelectedIndex(1);
    pages->reported.clear();
    EXPECT_TRUE(slide->isSlideEnabled());

    slide->setSlideEnabled(false);
    // The driver returns true although the page does not change, so its result says nothing about
    // paging. The index and the offset do.
    EXPECT_TRUE(driver.swipe(slide->pagesView(), ui::SwipeDirection::Left));
    advance(1);
    EXPECT_EQ(slide->selectedIndex(), 1);
    EXPECT_EQ(slide->pagesView()->contentOffset().x, 320);
    EXPECT_TRUE(pages->reported.empty());
    EXPECT_EQ(pagesInTree(), (std::vector<std::string>{"P1"}));

    slide->setSlideEnabled(true);
    EXPECT_TRUE(driver.swipe(slide->pagesView(), ui::SwipeDirection::Left));
    // Lets the movement after the swipe come to rest before the index, offset and view tree are
    // read.
    advance(1);
    EXPECT_EQ(slide->selectedIndex(), 2);
    EXPECT_EQ(pages->reported, (std::vector<int>{2}));
    // Page 2 starts at 2 * 320.
    EXPECT_EQ(slide->pagesView()->contentOffset().x, 640);
    // The neighbours the drag brought in are gone once it settled.
    EXPECT_EQ(pagesInTree(), (std::vector<std::string>{"P2"}));
}

TEST_F(SlideViewTest, TabStripSelectsItsPageAndHeightZeroHidesIt) {
    slide->setTabTitles({"一", "二", "三"});
    slide->setSelectedIndex(0);
    ASSERT_EQ(slide->tabButtons().size(), 3u);
    EXPECT_FALSE(slide->tabStrip()->isHidden());
    EXPECT_EQ(slide->pagesView()->frame().origin.y, ui::SlideView::kDefaultTabbarHeight);
    EXPECT_TRUE(slide->tabButtons()[0]->isSelected());

    // The driver finds the tab by its title, so this covers the way from the tap to the page.
    EXPECT_TRUE(driver.tap("三"));
    EXPECT_EQ(slide->selectedIndex(), 2);
    EXPECT_TRUE(slide->tabButtons()[2]->isSelected());
    EXPECT_FALSE(slide->tabButtons()[0]->isSelected());

    // The spacing lies between the strip and the pages and pushes their top down by the same 6
    // points.
    slide->setTabbarBottomSpacing(6);
    EXPECT_EQ(slide->pagesView()->frame().origin.y, ui::SlideView::kDefaultTabbarHeight + 6);

    slide->setTabbarHeight(0);
    // The spacing is cleared together with the height, so that nothing is left above the pages and
    // they fill the whole slide view.
    slide->setTabbarBottomSpacing(0);
    EXPECT_TRUE(slide->tabStrip()->isHidden());
    EXPECT_EQ(slide->pagesView()->frame(), slide->bounds());
    // With the strip hidden the title can no longer be tapped.
    EXPECT_FALSE(driver.tap("三"));
    // The shown page keeps its place after the relayout.
    EXPECT_EQ(slide->pagesView()->contentOffset().x, 640);
    EXPECT_EQ(slide->loadedControllerAt(2)->view()->frame().size, slide->bounds().size);
}
