/*
 * Plays page views into the shared analytics service on the fixture's clock and checks which
 * events it keeps and how long pages stayed open. The service is one shared object, so the fixture
 * resets it on both sides of a test and no events carry over. Begins and ends are recorded once
 * start has had a non-empty key; an end is paired with an open begin of the same page and takes
 * the time between them as its duration.
 */
#include "platform/analytics/analytics_service.h"

#include <gtest/gtest.h>

#include "tests/support/main_loop_fixture.h"

using platform::AnalyticsService;

namespace {

class AnalyticsServiceTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        AnalyticsService::resetShared();
    }
    void TearDown() override {
        AnalyticsService::resetShared();
        MainLoopTest::TearDown();
    }
    AnalyticsService& analytics() { return AnalyticsService::shared(); }
};

TEST_F(AnalyticsServiceTest, PageViewsAreRecordedInOrderWithTheirDurations) {
    analytics().beginLogPageView("登录页面");  // before start: goes nowhere
    analytics().start("0123456789abcdef01234567", 1, "ios");
    analytics().setAppVersion("2.0.5");
    analytics().setLogEnabled(false);
    EXPECT_EQ(analytics().reportPolicy(), 1);
    EXPECT_EQ(analytics().channel(), "ios");

    analytics().beginLogPageView("首页");
    advance(2);
    analytics().beginLogPageView("扫一扫");  // pushed over the home page
    advance(3);
    analytics().endLogPageView("扫一扫");
    analytics().endLogPageView(std::nullopt);  // a screen without a name
    advance(1);
    analytics().endLogPageView("首页");

    EXPECT_EQ(analytics().pageEventTexts(),
              (std::vector<std::string>{"begin:首页", "begin:扫一扫", "end:扫一扫", "end:首页"}));
    const auto events = analytics().pageEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[0].duration);
    ASSERT_TRUE(events[2].duration);
    EXPECT_DOUBLE_EQ(*events[2].duration, 3);
    ASSERT_TRUE(events[3].duration);
    // The home page stays open beneath the page pushed over it, so its time is 2 + 3 + 1 = 6.
    EXPECT_DOUBLE_EQ(*events[3].duration, 6);
    // These are the begin before start and the end without a name.
    EXPECT_EQ(analytics().droppedReports(), 2u);
}

TEST_F(AnalyticsServiceTest, AnEndMatchesTheLatestOpenBeginOfItsPage) {
    analytics().start("key", 1, "ios");
    analytics().beginLogPageView("A");
    advance(1);
    analytics().beginLogPageView("A");
    advance(2);
    analytics().endLogPageView("A");
    advance(4);
    analytics().endLogPageView("A");
    analytics().endLogPageView("A");  // nothing left open
    const auto events = analytics().pageEvents();
    ASSERT_EQ(events.size(), 5u);
    // The second begin came at time 1 and this end at 3, hence 2. A missing duration reads as -1
    // and fails the check.
    EXPECT_DOUBLE_EQ(events[2].duration.value_or(-1), 2);
    // This end closes the first begin: from 0 to 7.
    EXPECT_DOUBLE_EQ(events[3].duration.value_or(-1), 7);
    // An end with no open begin is still recorded, but without a duration.
    EXPECT_FALSE(events[4].duration);
}

TEST_F(AnalyticsServiceTest, StartWithoutAKeyStartsNothing) {
    analytics().start("", 1, "ios");
    analytics().beginLogPageView("A");
    EXPECT_FALSE(analytics().isStarted());
    EXPECT_TRUE(analytics().pageEvents().empty());
}

}  // namespace
