/*
 * Runs the unread-comment screen against the scripted city server and follows its list through
 * first load, pull-up, pull-down, failed replies and a tap on a row. A test scripts its reply with
 * answer first, because open shows the screen and waits for the first page before it returns. The
 * generated ids carry a prefix, so comparing them tells which page or reply the rows came from.
 * The last test looks up the news screens by title in the shared opener table.
 */
#include <gtest/gtest.h>

#include "app/news/comment_cell.h"
#include "app/news/hot_model.h"
#include "app/news/kq_hot_news_details_view_controller.h"
#include "app/news/kq_hot_news_unread_comment_view_controller.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/news/news_fixture.h"

namespace {

using Unread = KQ_HotNewsUnreadCommentViewController;

// Gives row 0 the comment_from value "1" and later rows "2", and points all rows at one post. With
// prefix "x" and count 1 the comment is "x0" and its post "post-x".
std::string unreadPage(int totalPage, const std::string& prefix, int count) {
    std::string items;
    // The comma goes in front of each item but the first, so a count of 0 still gives a valid
    // empty array.
    for (int i = 0; i < count; ++i)
        items += (i ? "," : "") + std::string(R"({"model.pkid":")") + prefix + std::to_string(i) +
                 R"(","model.hot_news_pkid":"post-)" + prefix + R"(","model.user_name":"人","model.extend3":"/img/u.png",)" +
                 R"("model.hot_news_comment_content":"说)" + std::to_string(i) + R"(","model.hot_news_comment_from":")" +
                 (i == 0 ? "1" : "2") + "\"}";
    return R"({"result":"0","totalPage":")" + std::to_string(totalPage) + R"(","item":[)" + items + "]}";
}

class UnreadTest : public NewsTest {
protected:
    std::shared_ptr<Unread> open() { return show(std::make_shared<Unread>()); }
    // A list that was never set and an empty one both come back as no ids; "?" stands for a
    // comment without an id.
    std::vector<std::string> ids(const Unread& screen) {
        std::vector<std::string> out;
        if (screen.arrayList())
            for (auto& c : *screen.arrayList()) out.push_back(c.pkid.value_or("?"));
        return out;
    }
};

TEST_F(UnreadTest, FirstLoadAppendsPullUpAppendsPullDownReplaces) {
    // The handler puts the requested page number into the ids, so page 2 yields "p2-0" and "p2-1".
    answer("myHotNewsUnreadCommentList", [](const FakeHttpRequest& r) {
        const std::string no = r.formField("pageNo").value_or("");
        return FakeHttpReply::json(unreadPage(2, "p" + no + "-", 2));
    });
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "未读评论");
    auto sent = requestsOf("myHotNewsUnreadCommentList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.hot_news_user_id"), kUserId);
    EXPECT_EQ(sent[0].formField("pageNo"), "1");
    EXPECT_EQ(sent[0].formField("pageSize"), "10");
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"p1-0", "p1-1"}));
    // Page 1 of 2 is loaded, so there is more to pull up and the footer shows.
    EXPECT_FALSE(screen->footer()->isHidden());

    screen->footer()->triggerRefresh();
    settle();
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"p1-0", "p1-1", "p2-0", "p2-1"}));
    EXPECT_TRUE(screen->footer()->isHidden());
    // Called directly, since the footer is now hidden. On the last page it only shows the message:
    // the request count stays at 2.
    screen->pullUp();
    EXPECT_EQ(hud(), "无数据");
    EXPECT_EQ(requestsOf("myHotNewsUnreadCommentList").size(), 2u);

    screen->header()->triggerRefresh();
    settle();
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"p1-0", "p1-1"}));
    EXPECT_EQ(screen->currentPage(), 1);

    // Rows: the official mark only on the official reply.
    screen->tableView()->layoutIfNeeded();
    // The cast gives null for a row without a cell, so the table is laid out before any row is
    // looked up.
    auto cell = [&](int row) { return std::dynamic_pointer_cast<CommentCell>(screen->tableView()->cellForRowAtIndexPath({0, row})); };
    EXPECT_FALSE(cell(0)->governmentImage()->isHidden());
    EXPECT_TRUE(cell(1)->governmentImage()->isHidden());
    EXPECT_EQ(cell(1)->contentLabel()->text(), "说1");
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->tableView(), {0, 0}), 70);
}

TEST_F(UnreadTest, FooterVisibility) {
    struct Case {
        const char* totalPage;
        bool hidden;
    };
    // The footer appears only when a page after the first exists; a total that is not a number
    // hides it like 0 does.
    for (const Case& c : {Case{"0", true}, Case{"1", true}, Case{"2", false}, Case{"words", true}}) {
        SCOPED_TRACE(c.totalPage);
        answer("myHotNewsUnreadCommentList",
               std::string(R"({"result":"0","totalPage":")") + c.totalPage + R"(","item":[]})");
        auto screen = open();
        EXPECT_EQ(screen->footer()->isHidden(), c.hidden);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        // Takes the screen down before the next pass, which builds a new one against a different
        // reply.
        window->setRootViewController(nullptr);
        navigation.reset();
    }
}

TEST_F(UnreadTest, BeforeAnyReplyAPullUpSaysNoDataAndBadRepliesChangeNothing) {
    answer("myHotNewsUnreadCommentList", FakeHttpReply::neverAnswer());
    // Built by hand, because open would wait for the first request to end and this one is never
    // answered. Waiting until the server has seen one request is enough.
    auto screen = std::make_shared<Unread>();
    navigation = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(navigation);
    runUntil([&] { return city.requestCount() == 1; });
    screen->pullUp();
    EXPECT_EQ(hud(), "无数据");
    EXPECT_EQ(city.requestCount(), 1u);
    // The screen goes and the server stops here, while the request is still open, so the fixture's
    // TearDown is not left waiting for a reply.
    window->setRootViewController(nullptr);
    navigation.reset();
    screen.reset();
    city.stop();
}

TEST_F(UnreadTest, BadRepliesLeaveTheList) {
    answer("myHotNewsUnreadCommentList", unreadPage(3, "a", 1));
    auto screen = open();
    // The last reply has a page count but no result field. The total staying at 3 instead of 9
    // shows that nothing is taken from a reply before its result is accepted.
    for (auto bad : {FakeHttpReply::drop(), FakeHttpReply::text(200, "nope"), FakeHttpReply::json(R"({"result":"1"})"),
                     FakeHttpReply::json(R"({"totalPage":"9"})")}) {
        answer("myHotNewsUnreadCommentList", bad);
        screen->header()->triggerRefresh();
        settle();
        // The spinner has to stop after a failure too, or the list would look busy for good.
        EXPECT_FALSE(screen->header()->isRefreshing());
        EXPECT_EQ(ids(*screen), (std::vector<std::string>{"a0"}));
        EXPECT_EQ(screen->totalPage(), 3);
    }
}

TEST_F(UnreadTest, ATapOpensThePostWithOnlyItsId) {
    answer("myHotNewsUnreadCommentList", unreadPage(1, "x", 1));
    answer("hotNewsView", std::string(R"({"result":"0","model.pkid":"post-x","model.hot_news_content":"原帖"})"));
    answer("hotNewsCommentList", std::string(R"({"result":"0","total":"0"})"));
    auto screen = open();
    ASSERT_TRUE(driver.selectRow(screen->tableView(), {0, 0}).ok());
    auto detail = std::dynamic_pointer_cast<KQ_HotNewsDetailsViewController>(top());
    ASSERT_TRUE(detail);
    // The id is the post's, taken from the comment's hot_news_pkid, and not the comment's own
    // "x0".
    EXPECT_EQ(detail->newsModel()->pkid, "post-x");
    // Has to be checked before settle: the content is filled in once the hotNewsView reply has
    // been handled.
    EXPECT_FALSE(detail->newsModel()->hot_news_content);
    settle();
    EXPECT_EQ(requestsOf("hotNewsView").at(0).formField("model.pkid"), "post-x");
    EXPECT_EQ(detail->newsModel()->hot_news_content, "原帖");
}

TEST_F(UnreadTest, TheOpenerTableHasTheNewsEntries) {
    ScreenOpeners::resetShared();
    auto& openers = ScreenOpeners::shared();
    EXPECT_TRUE(std::dynamic_pointer_cast<Unread>(openers.openByTitle("未读评论")));
    auto mine = std::dynamic_pointer_cast<KQ_HotNewsViewController>(openers.openByTitle("我的爆料"));
    ASSERT_TRUE(mine);
    // Both titles open the same class, and only the type tells them apart: 0 for one's own posts,
    // 2 for the full list.
    EXPECT_EQ(mine->type(), 0u);
    auto all = std::dynamic_pointer_cast<KQ_HotNewsViewController>(openers.openByTitle("爆料"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->type(), 2u);
    // With 3 as the argument make gives back null instead of a screen.
    EXPECT_FALSE(ScreenOpeners::make(openers.hotNews, "KQ_HotNewsViewController", 3));
}

}  // namespace
