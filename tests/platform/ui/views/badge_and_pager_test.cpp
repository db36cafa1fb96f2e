/*
 * Checks three separate pieces of UI code: a count badge placed on a host view, a pager that lays
 * cards side by side, and keyed layer animations. The badge test needs only plain views and runs
 * straight through. The pager and animation tests sit on MainLoopTest and move time on with
 * advance(), so each callback can be checked just before and just after it is due. One Cards
 * object serves the pager as both data source and delegate and records what the pager asks for and
 * reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/card_pager_view.h"
#include "platform/ui/count_badge.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_animation.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

TEST(CountBadge, SitsOnTheTopRightCornerAndGoesAtZero) {
    View host(Rect(0, 0, 40, 30));
    CountBadge::set(host, 3);
    ASSERT_EQ(CountBadge::countOn(host), 3);
    auto badge = std::dynamic_pointer_cast<CountBadge>(host.subviews().back());
    ASSERT_TRUE(badge);
    // The host is 40 wide, so a badge centred at (40, 0) lies half outside its bounds.
    EXPECT_EQ(badge->center(), Point(40, 0));
    EXPECT_EQ(badge->label()->text(), "3");
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    CountBadge::set(host, 120);  // the same badge, updated
    EXPECT_EQ(host.subviews().size(), 1u);
    EXPECT_EQ(badge->label()->text(), "99+");
    // A badge is put back at the start of each round; otherwise the host would already be empty
    // when -2 is tried, and that check would prove nothing.
    for (long long gone : {0LL, -2LL}) {
        CountBadge::set(host, 5);
        CountBadge::set(host, gone);
        EXPECT_FALSE(CountBadge::countOn(host));
        EXPECT_TRUE(host.subviews().empty());
    }
}

// The view handed in by the pager is ignored and a new one returned, so built equals the number of
// cards requested. A test can change count between reloads.
struct Cards : CardPagerDataSource, CardPagerDelegate {
    int count = 3;
    int built = 0;
    std::vector<int> changes;
    int numberOfCardsInPager(CardPagerView&) override { return count; }
    std::shared_ptr<View> cardPagerViewForCard(CardPagerView&, int, std::shared_ptr<View>) override {
        ++built;
        return std::make_shared<View>();
    }
    void cardPagerCurrentCardDidChange(CardPagerView&, int index) override { changes.push_back(index); }
};

class CardPagerTest : public MainLoopTest {};

TEST_F(CardPagerTest, CardsPageAndAReloadKeepsTheCurrentOne) {
    auto cards = std::make_shared<Cards>();
    auto pager = std::make_shared<CardPagerView>();
    pager->setFrame({0, 0, 300, 200});
    pager->setDataSource(cards);
    pager->setDelegate(cards);
    pager->reloadData();
    ASSERT_EQ(pager->numberOfCards(), 3);
    // Cards are one pager width apart: card 2 starts at 2 * 300 = 600, and three cards make the
    // content 900 wide.
    EXPECT_EQ(pager->cardAt(2)->frame(), Rect(600, 0, 300, 200));
    EXPECT_EQ(pager->scrollView()->contentSize(), Size(900, 200));

    bool done = false;
    pager->scrollToCard(2, 0.1, [&] { done = true; });
    // The index and the delegate call are due at once, while the scroll still runs; only the
    // completion waits for the 0.1 seconds.
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(cards->changes, std::vector<int>{2});
    EXPECT_FALSE(done);
    advance(0.1);
    EXPECT_TRUE(done);
    pager->scrollToCard(7, 0.1);  // no such card
    EXPECT_EQ(pager->currentIndex(), 2);

    cards->built = 0;
    pager->reloadData();
    EXPECT_EQ(cards->built, 3);
    EXPECT_EQ(pager->currentIndex(), 2);
    // With two cards left, index 2 no longer exists, so the pager falls back to the last card, 1,
    // and tells the delegate.
    cards->count = 2;
    pager->reloadData();
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(cards->changes.back(), 1);
}

class LayerAnimationTest : public MainLoopTest {};

TEST_F(LayerAnimationTest, StartsAfterItsDelayStopsAfterItsDurationAndAKeyReplaces) {
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    std::vector<std::string> events;
    // The callbacks run after this lambda has returned, so name is captured by value; events is
    // shared by reference to keep one ordered log.
    auto animation = [&](const char* name, double delay) {
        LayerAnimation a;
        a.keyPath = "position";
        a.toValue = Point(5, 5);
        a.duration = 0.3;
        a.beginDelay = delay;
        a.didStart = [&events, name](const LayerAnimation&) { events.push_back(std::string(name) + " start"); };
        a.didStop = [&events, name](const LayerAnimation&, bool finished) {
            events.push_back(std::string(name) + (finished ? " done" : " cut"));
        };
        return a;
    };
    LayerAnimator::add(view, animation("a", 0.2), "k");
    ASSERT_TRUE(LayerAnimator::animation(*view, "k"));
    // Time runs 0.19, 0.21, 0.51: just short of the 0.2 delay, just past it, then past the end at
    // 0.2 + 0.3 = 0.5.
    advance(0.19);
    EXPECT_TRUE(events.empty());
    advance(0.02);
    EXPECT_EQ(events, std::vector<std::string>{"a start"});
    advance(0.3);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a done"}));
    EXPECT_FALSE(LayerAnimator::animation(*view, "k"));

    events.clear();
    LayerAnimator::add(view, animation("b", 0), "k");
    LayerAnimator::add(view, animation("c", 0), "k");  // b stops unfinished
    advance(1);
    // No time passes between the two adds, so b is cut without ever having reported a start.
    EXPECT_EQ(events, (std::vector<std::string>{"b cut", "c start", "c done"}));
}

}  // namespace
