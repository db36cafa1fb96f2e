// The picture pager: its positions with the wrap-around copies, the
// automatic advance on the virtual clock, drags, the page control and taps,
// and the online-affairs page that runs its timer.
#include <gtest/gtest.h>

#include "app/hall/affairs/ban_shi_main_vc.h"
#include "app/hall/pager/image_pager_controller.h"
#include "platform/runtime/timer.h"
#include "platform/ui/control.h"
#include "platform/ui/page_control.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// Checks an endless pager built from n pictures plus a copy at either end: position 0 shows the
// last picture, 1 to n the originals, n + 1 the first again. Whenever the pager comes to rest on a
// copy, by timer or by swipe, it jumps to the matching original. The tests read the position from
// the scroll offset and the page from the page control, and move time by hand. Pages are 300
// points wide, which turns offsets into positions.
constexpr ui::Float kPagerWidth = 300;

// Records the reported page numbers in order; these count pictures from 0, not positions.
struct PagerTaps : ImagePagerDelegate {
    std::vector<int> taps;
    void imagePagerDidClick(int index) override { taps.push_back(index); }
};

class ImagePagerTest : public HallTest {
protected:
    // Builds a pager in a hosted screen and returns it without starting its timer; a test that
    // wants the advance calls start(). The addresses stay on the local host, so no picture comes
    // from outside.
    std::shared_ptr<ImagePagerController> pager(int pictures) {
        std::vector<std::string> addresses;
        for (int i = 0; i < pictures; ++i) addresses.push_back("http://127.0.0.1:1/p" + std::to_string(i) + ".png");
        auto controller = std::make_shared<ImagePagerController>();
        controller->setDelegate(taps);
        auto screen = std::make_shared<ui::ViewController>();
        host(screen);
        screen->view()->addSubview(controller->configScrollViewWithFrame(ui::Rect(0, 0, kPagerWidth, 160), addresses));
        runUntilIdle();
        return controller;
    }
    // The division is cut to a whole number, so a pager halfway between two pages reads as the
    // left one. At rest on an original, position is page + 1.
    static int position(const ImagePagerController& pager) {
        return static_cast<int>(pager.scrollView()->contentOffset().x / kPagerWidth);
    }
    static int page(const ImagePagerController& pager) { return pager.pageControl()->currentPage(); }

    std::shared_ptr<PagerTaps> taps = std::make_shared<PagerTaps>();
};

// Three pictures give 5 pages and a content width of 1500, and the pager starts at position 1, the
// first original. A single picture still gets both copies but hides its dots.
TEST_F(ImagePagerTest, LaysOutTheCopiesAroundThePictures) {
    struct Case {
        int pictures;
        bool dotsHidden;
        ui::Float dotsWidth;
    };
    for (const Case& c : {Case{3, false, 32}, Case{1, true, 0}}) {
        auto p = pager(c.pictures);
        EXPECT_EQ(p->scrollView()->contentSize().width, kPagerWidth * (c.pictures + 2)) << c.pictures;
        EXPECT_EQ(p->pageButtons().size(), static_cast<size_t>(c.pictures + 2));
        EXPECT_EQ(position(*p), 1);
        EXPECT_EQ(page(*p), 0);
        EXPECT_EQ(p->pageControl()->numberOfPages(), c.pictures);
        EXPECT_EQ(p->pageControl()->isHidden(), c.dotsHidden);
        EXPECT_EQ(p->pageControl()->frame().width(), c.dotsWidth);
        EXPECT_EQ(p->pageControl()->frame().height(), 16);
        // Centred where the bottom quarter's band was.
        EXPECT_EQ(p->pageControl()->center().x, (kPagerWidth - 40) / 2);
        // The band is a quarter of 160, so 40 points high, and its middle lies 20 above the bottom
        // edge at 140.
        EXPECT_EQ(p->pageControl()->center().y, 160 - 20);
    }
}

// From position 1 the turns lead to 2, 3, then over the copy at 4 straight to 1, and to 2 again.
// The position is read after each full interval, when the jump is already done.
TEST_F(ImagePagerTest, AdvancesEveryTwoSecondsAndWrapsToTheFirstPicture) {
    auto p = pager(3);
    p->start();
    std::vector<std::pair<int, int>> seen;  // (position, page)
    for (int i = 0; i < 4; ++i) {
        advance(ImagePagerController::kInterval);
        seen.emplace_back(position(*p), page(*p));
    }
    // Never resting on the copy of the first picture at position 4.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {1, 0}, {2, 1}}));
    p->stop();
    EXPECT_FALSE(p->myTimer());

    // One picture: it still advances, onto the same picture.
    auto single = pager(1);
    single->start();
    advance(ImagePagerController::kInterval);
    // The turn goes from 1 to the copy at 2 and back to 1, so the numbers look unmoved.
    EXPECT_EQ(position(*single), 1);
    EXPECT_EQ(page(*single), 0);
    single->stop();
    advance(10);
    // The first pager was stopped at position 2 and must still be there after the second one has
    // run.
    EXPECT_EQ(position(*p), 2);
}

// A pan of 0.7 × 300 = 210 points is more than half a page, so the scroll view settles on the
// neighbour. The jump to the original follows when deceleration ends, hence the wait before
// reading.
TEST_F(ImagePagerTest, SwipesPastEitherEndLandOnTheOriginal) {
    auto p = pager(3);
    // Before the first picture: the copy of the last, then the last itself.
    driver.pan(p->scrollView(), ui::Point(kPagerWidth * 0.7, 0));
    advance(ui::ScrollView::kDecelerationDuration);
    EXPECT_EQ(position(*p), 3);
    EXPECT_EQ(page(*p), 2);
    // Past the last: the copy of the first, then the first.
    driver.pan(p->scrollView(), ui::Point(-kPagerWidth * 0.7, 0));
    advance(ui::ScrollView::kDecelerationDuration);
    EXPECT_EQ(position(*p), 1);
    EXPECT_EQ(page(*p), 0);
}

// Three intervals pass with the finger down and nothing may move. After release a new timer takes
// over and the old one is invalid, so two timers never turn the same pager.
TEST_F(ImagePagerTest, ADragPausesTheAdvanceAndRestartsIt) {
    auto p = pager(3);
    p->start();
    auto first = p->myTimer();
    p->scrollView()->beginDragging();
    advance(ImagePagerController::kInterval * 3);
    EXPECT_EQ(position(*p), 1);
    p->scrollView()->endDragging();
    advance(ui::ScrollView::kDecelerationDuration);
    ASSERT_TRUE(p->myTimer());
    EXPECT_NE(p->myTimer(), first);
    EXPECT_FALSE(first->isValid());
    advance(ImagePagerController::kInterval);
    EXPECT_EQ(position(*p), 2);
}

// Setting the page in code sends no event, so the test raises ValueChanged itself, as a touch on
// the dots would. Page 2 is position 3. The timer is dropped until start() is called; the next
// turn then wraps from 3 to 1.
TEST_F(ImagePagerTest, ThePageControlTurnsAndStopsTheAdvance) {
    auto p = pager(3);
    p->start();
    p->pageControl()->setCurrentPage(2);
    p->pageControl()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    EXPECT_EQ(position(*p), 3);
    EXPECT_FALSE(p->myTimer());
    advance(ImagePagerController::kInterval * 3);
    EXPECT_EQ(position(*p), 3);
    p->start();
    advance(ImagePagerController::kInterval);
    EXPECT_EQ(position(*p), 1);
}

// The offset is set directly, without a drag, so the pager stays on the copy long enough to be
// tapped. Button 0 reports page 2 and button 4 reports page 0, the pictures they repeat.
TEST_F(ImagePagerTest, TapsReportTheCurrentPageAlsoOnTheCopies) {
    auto p = pager(3);
    EXPECT_TRUE(driver.tap(p->pageButtons()[1]).ok());
    // The copy of the last picture, while it shows.
    p->scrollView()->setContentOffset(ui::Point(0, 0));
    EXPECT_TRUE(driver.tap(p->pageButtons()[0]).ok());
    p->scrollView()->setContentOffset(ui::Point(kPagerWidth * 4, 0));
    EXPECT_TRUE(driver.tap(p->pageButtons()[4]).ok());
    EXPECT_EQ(taps->taps, (std::vector<int>{0, 2, 0}));
}

// With no pictures the timer may run and a turn may be asked for without moving the offset.
// pagerDidClick, called directly, still reports page 0.
TEST_F(ImagePagerTest, WithoutPicturesNothingShowsOrMoves) {
    auto p = pager(0);
    EXPECT_TRUE(p->pageButtons().empty());
    EXPECT_TRUE(p->pageControl()->isHidden());
    p->start();
    advance(ImagePagerController::kInterval * 2);
    EXPECT_EQ(p->scrollView()->contentOffset().x, 0);
    p->pageTurn();
    p->pagerDidClick();
    EXPECT_EQ(taps->taps, (std::vector<int>{0}));
}

// The online-affairs page runs the pager's timer while it shows and never
// shows the pager.
TEST_F(ImagePagerTest, TheOnlineAffairsPageRunsThePagerWhileShown) {
    hall.answer("wssb/wssb_bumen_theme", FakeHallServer::refused("x"));
    auto affairs = std::make_shared<BanShiMainVC>();
    host(affairs);
    ASSERT_TRUE(affairs->pager());
    ASSERT_TRUE(affairs->pager()->myTimer());
    EXPECT_TRUE(affairs->pager()->myTimer()->isValid());
    EXPECT_FALSE(affairs->pager()->scrollView());
    advance(ImagePagerController::kInterval * 2);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    EXPECT_FALSE(affairs->pager()->myTimer());
    settle();
}

}  // namespace
