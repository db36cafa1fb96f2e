// The message centre ("消息") and the announcements page ("Vimbo公告")
// against loopback servers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/notices/announcements/kq_vm_notice_view_controller.h"
#include "app/notices/message_centre/kq_update_mine_state_view_controller.h"
#include "app/notices/message_centre/state_update_cell.h"
#include "platform/bundle/settings.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/web_view.h"
#include "tests/app/notices/notice_detail_fixture.h"

namespace {

// Five kinds of row: 1 has a picture but leads nowhere, 54 and 100 open other screens, 77 is
// unknown, and "../1" is an id that must not be used as part of a picture's name. The third row
// also has "null" and "NULL" as texts.
constexpr const char* kCentreStates = R"({"result":"0","item":[
    {"model.pkid":"1","model.status_type_id":"1","model.status_title":"您有新的社保消息！","model.status_create_time":"2026-12-16 08:00"},
    {"model.pkid":"2","model.status_type_id":"54","model.status_title":"您有新的通知消息","model.status_create_time":"2026-12-17 08:40"},
    {"model.pkid":"3","model.status_type_id":"100","model.status_title":"null","model.status_create_time":"NULL"},
    {"model.pkid":"4","model.status_type_id":"77","model.status_title":"未知的消息","model.status_create_time":"2026-12-17 09:00"},
    {"model.pkid":"5","model.status_type_id":"../1","model.status_title":"路径","model.status_create_time":"2026-12-17 09:01"}]})";

// Shows the message centre on a real navigation stack, with the screens it can open replaced by
// plain ones. Each replacement adds a line to "opened", so a test can tell which opener ran and in
// what order.
class MessageCentreTest : public NoticeDetailTest {
protected:
    void SetUp() override {
        NoticeDetailTest::SetUp();
        auto& openers = ScreenOpeners::shared();
        // The flag is written into the recorded text, so expecting "notices home" also checks that
        // the opener was called with false.
        openers.notificationList = [this](bool showSecond) -> ScreenOpeners::Screen {
            opened.push_back(showSecond ? "notices home (sent)" : "notices home");
            return std::make_shared<ui::ViewController>();
        };
        openers.hotNewsUnreadComments = [this]() -> ScreenOpeners::Screen {
            opened.push_back("unread comments");
            return std::make_shared<ui::ViewController>();
        };
    }
    // The centre is pushed over a plain root, so there is something to return to. Settling lets
    // the first request, sent on appearance, be answered before the caller looks at the rows.
    std::shared_ptr<KQ_UpdateMineStateViewController> showCentre() {
        auto centre = std::make_shared<KQ_UpdateMineStateViewController>();
        auto root = std::make_shared<ui::ViewController>();
        show(root);
        navigation->pushViewController(centre, false);
        settle();
        return centre;
    }
    // Runs a layout pass first so the cells match the current data. The result is null when there
    // is no cell or it is of another class.
    std::shared_ptr<StateUpdateCell> row(KQ_UpdateMineStateViewController& centre, int index) {
        driver.runLayout();
        return std::dynamic_pointer_cast<StateUpdateCell>(centre.tableView()->cellForRowAtIndexPath({0, index}));
    }

    std::vector<std::string> opened;
    ui::Driver driver;
};

// Checks the request, the five rows and where they lead, in one visit. The reply stays scripted
// throughout, so later appearances load the same rows and the indexes remain valid.
TEST_F(MessageCentreTest, RowsOfEachKindAskedForAtEveryAppearance) {
    answer("statusEachTypeOneDataList", kCentreStates);
    auto centre = showCentre();
    auto asked = requestsOf("statusEachTypeOneDataList");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].formField("model.status_user_id"), kUserId);
    EXPECT_EQ(asked[0].formField("model.sessionId").value_or("").size(), 36u);
    EXPECT_EQ(centre->getTitle(), "消息");
    EXPECT_EQ(centre->tableView()->frame(), ui::Rect(0, 0, 320, 568 - 64));
    EXPECT_EQ(centre->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(centre->tableView()->tableFooterView()->frame().height(), 0) << "rows: no empty state";

    struct Row {
        int index;
        std::string title, time;
        bool icon;
    };
    for (const Row& r : std::vector<Row>{{0, "您有新的社保消息！", "2026-12-16 08:00", true},
                                         {1, "您有新的通知消息", "2026-12-17 08:40", true},
                                         {2, "", "", true},                     // "null" and "NULL" show empty
                                         {3, "未知的消息", "2026-12-17 09:00", false},  // no icon: the grey circle alone
                                         {4, "路径", "2026-12-17 09:01", false}}) {   // no plain name: no picture looked up
        SCOPED_TRACE(r.index);
        auto cell = row(*centre, r.index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->messageLabel()->text(), r.title);
        EXPECT_EQ(cell->timeLabel()->text(), r.time);
        // Only the presence of a picture is compared. The background is expected to be the same
        // grey with or without one.
        EXPECT_EQ(cell->stateTypeImageView()->image() != nullptr, r.icon);
        EXPECT_EQ(cell->stateTypeImageView()->backgroundColor(), ui::Color::rgb(238, 238, 238));
    }
    // The name belongs to the kind, not to the reply: kind 100 has one although its title came as
    // "null", and the unknown kind 77 gives an empty string.
    EXPECT_EQ(centre->dataSource()[2].stateName(), "您的爆料有新回复。");
    EXPECT_EQ(centre->dataSource()[3].stateName(), "");

    // Kinds 54 and 100 lead on; a return asks again. Others do nothing.
    struct Tap {
        int index;
        std::vector<std::string> opened;
    };
    // Starts at 1 for the first appearance, then grows by one per return: 2 after the notices
    // screen and 3 after the comments screen.
    std::size_t asks = 1;
    // The expected lists are cumulative because "opened" is not cleared between taps. For rows 0
    // and 3 the list must stay at two entries, which shows that no opener ran.
    for (const Tap& t : std::vector<Tap>{{1, {"notices home"}}, {2, {"notices home", "unread comments"}},
                                         {0, {"notices home", "unread comments"}},
                                         {3, {"notices home", "unread comments"}}}) {
        SCOPED_TRACE(t.index);
        ASSERT_TRUE(driver.selectRow(centre->tableView(), {0, t.index}));
        settle();
        EXPECT_EQ(opened, t.opened);
        // A tap that pushed a screen is undone here, and it is the return that triggers the new
        // request. A tap that led nowhere skips this and must leave the centre on top.
        if (top() != centre) {
            navigation->popViewController(false);
            settle();
            EXPECT_EQ(requestsOf("statusEachTypeOneDataList").size(), ++asks);
        }
        EXPECT_EQ(top(), centre);
    }
}

TEST_F(MessageCentreTest, OneObjectItemGivesOneRowAndFailuresKeepTheRows) {
    // Here "item" is a single object, not an array, and must be read as a list of one.
    answer("statusEachTypeOneDataList",
           R"({"result":"0","item":{"model.status_type_id":"3","model.status_title":"水费","model.status_create_time":"t"}})");
    auto centre = showCentre();
    ASSERT_EQ(centre->dataSource().size(), 1u);
    EXPECT_EQ(centre->dataSource()[0].title, "水费");

    // Four ways to fail: a refusal with a message, an empty result, a body that is not JSON and a
    // dropped connection. They run in sequence over the same single row, so losing it once would
    // fail the later rounds too.
    const std::vector<FakeHttpReply> failures{FakeHttpReply::json(R"({"result":"1","message":"x"})"),
                                              FakeHttpReply::json(R"({"result":""})"),
                                              FakeHttpReply::text(200, "<html>"), FakeHttpReply::drop()};
    for (const auto& failure : failures) {
        answer("statusEachTypeOneDataList", failure);
        // A pull has two parts, the spinner and the action that sends the request. Both are set
        // off by hand, so the check below can see the spinner stop.
        centre->refreshHeader()->beginRefreshing();
        centre->refreshHeader()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
        settle();
        EXPECT_FALSE(centre->refreshHeader()->isRefreshing()) << "the pull ends whatever came";
        ASSERT_EQ(centre->dataSource().size(), 1u) << "the rows stay";
        EXPECT_EQ(centre->tableView()->numberOfRowsInSection(0), 1);
    }
    // A dropped reused connection may be tried once more by the HTTP client.
    EXPECT_GE(requestsOf("statusEachTypeOneDataList").size(), 1u + failures.size());
}

TEST_F(MessageCentreTest, EmptyStateReturnsToTheHomePage) {
    answer("statusEachTypeOneDataList", R"({"result":"0","item":[]})");
    auto centre = showCentre();
    // The empty state is the table's footer view, the same view that has zero height when there
    // are rows.
    EXPECT_EQ(centre->tableView()->tableFooterView(), centre->noneDataView());
    EXPECT_EQ(centre->noneDataView()->frame(), ui::Rect(0, 0, 320, 240));
    EXPECT_TRUE(driver.findByText("您还没有需要处理的消息噢~~"));
    EXPECT_TRUE(driver.findByText("试试浏览其他的版块吧"));
    // The button is found by its text. Going back removes the centre from the stack, leaving only
    // the root that was put under it.
    ASSERT_TRUE(driver.tap("返回首页"));
    settle();
    EXPECT_NE(top(), centre);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MessageCentreTest, BarColourOfItsOwn) {
    // A success without "item" is enough here: the bar does not depend on rows, and the reply also
    // exercises the empty state once more.
    answer("statusEachTypeOneDataList", R"({"result":"0"})");
    auto centre = showCentre();
    auto image = navigation->navigationBar()->backgroundImageForBarMetrics(ui::BarMetrics::Default);
    ASSERT_TRUE(image);
    // One pixel suffices to compare the background image with the screen's own bar colour.
    EXPECT_EQ(image->pixelColor(0, 0), KQ_UpdateMineStateViewController::kBarColor);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(centre->tableView()->tableFooterView(), centre->noneDataView()) << "no \"item\": no rows";
}

TEST_F(MessageCentreTest, AnnouncementsLoadOnceAndNotAgainOnReturn) {
    // A second server stands in for the web host, so its request count covers the page alone and
    // not the city server's traffic.
    FakeHttpServer web;
    web.route("GET", "/web/vmgg/vmgg.html",
              FakeHttpReply::text(200, "<html><body><h1>Vimbo公告</h1><p>冬季供暖</p></body></html>", "text/html"));
    // Set before the page is made, so the address it loads is built from this server's base.
    platform::Settings::shared().setOverride("webServerBase", web.baseUrl());
    auto page = std::make_shared<KQ_VMNoticeViewController>();
    show(page);
    // Waits up to ten seconds for the load. The web view may not exist yet at the first check, so
    // it is tested for null before being asked whether it is loading.
    ASSERT_TRUE(runUntil([&] { return page->webView() && !page->webView()->isLoading(); }, 10.0));
    runUntilIdle();
    EXPECT_EQ(page->getTitle(), "Vimbo公告");
    EXPECT_EQ(page->webView()->frame(), ui::Rect(0, 0, 320, 568 - 64));
    EXPECT_NE(page->webView()->pageText().find("冬季供暖"), std::string::npos);
    // Covering and uncovering the page makes it appear a second time. The message centre asks
    // again in that case; this page must keep what it has, so the server still counts one request.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(web.requestCount(), 1u);
}

}  // namespace
