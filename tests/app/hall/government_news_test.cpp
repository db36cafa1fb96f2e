// Government news against the fake hall and web servers: the class reply
// building the tabs and pages, the lists' further pages, the title colours
// following the paging finger, and the article page.
#include <gtest/gtest.h>

#include "app/hall/hall_page_address.h"
#include "app/hall/news/news_cell.h"
#include "app/hall/news/news_records.h"
#include "app/hall/news/news_tvc.h"
#include "app/hall/news/qh_common_util.h"
#include "app/hall/news/zheng_wu_detail_vc.h"
#include "app/hall/news/zheng_wu_summary_vc.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web_view.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The tests script an answer under one of these operation names, drive the screen, then count or
// read the recorded requests under the same name. The answer has to be registered before the step
// that triggers the request, since the fake server replies with whatever is set at that moment.
constexpr const char* kNewsClassOp = "zwyw/zwyw_class";
constexpr const char* kNewsListOp = "zwyw/zwyw_list";
constexpr const char* kNewsLikeOp = "zwyw/zwyw_pointLike";

// Builds a JSON array as text, numbering the items from `from` to `from + count - 1`, so
// newsItems("1", 10, 10, "") ends with identifier G1-19 and a count of 0 gives "[]". Arguments are
// pasted in unescaped and must not contain quotes or backslashes. An empty `url` leaves the key
// out altogether instead of sending an empty string.
std::string newsItems(const std::string& type, int from, int count, const std::string& url) {
    std::string out = "[";
    for (int i = from; i < from + count; ++i) {
        if (i != from) out += ",";
        out += R"({"F_TITLE":"标题)" + type + "-" + std::to_string(i) + R"(","FROM":"办公室","F_TIME":"2026-12-01",)" +
               R"("F_GUID":"G)" + type + "-" + std::to_string(i) + R"(")" + (url.empty() ? "" : R"(,"url":")" + url + "\"") +
               "}";
    }
    return out + "]";
}

// Wraps items numbered from 0 into one class object. Each item gets the same `url`, so only the
// identifier tells their articles apart.
std::string newsClass(const std::string& type, const std::string& name, int count, const std::string& url = "") {
    return R"({"type":")" + type + R"(","typeName":")" + name + R"(","data":)" + newsItems(type, 0, count, url) + "}";
}

// Adds a second fake server to the hall fixture, because article pages are fetched from a web
// address of their own and not through a hall operation.
class GovernmentNewsTest : public HallTest {
protected:
    // Takes class objects already joined by commas. The answer is set before hosting because
    // showing the screen sends the request, and the layout pass comes after the reply so that
    // frames and cells exist when a test reads them. A failed wait is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<ZhengWuSummaryVC> openNews(const std::string& classes) {
        hall.answer(kNewsClassOp, FakeHallServer::flag(1, R"({"classData":[)" + classes + "]}"));
        auto news = std::make_shared<ZhengWuSummaryVC>();
        host(news);
        EXPECT_TRUE(waitForRequests(kNewsClassOp, 1));
        driver.runLayout();
        return news;
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    // A button with no colour for the normal state yields clear, so a missing colour shows up as a
    // failed comparison instead of an access to an empty optional.
    static ui::Color titleColour(const ui::Button& button) {
        return button.titleColorForState(ui::ControlState::Normal).value_or(ui::Color::clear());
    }
    FakeHttpServer web;
};

TEST_F(GovernmentNewsTest, OneReplyBuildsEveryTabAndPage) {
    auto news = openNews(newsClass("1", "要闻", 10) + "," + newsClass("2", "解读", 3) + "," +
                         newsClass("8", "公告", 4) + "," + newsClass("9", "通知", 2));
    EXPECT_EQ(hall.requests(kNewsClassOp)[0].body, "userToken=tok9F2c&pos=380702");
    // Stops here on a wrong count, since the lines below index the titles directly.
    ASSERT_EQ(news->titleButtons().size(), 4u);
    EXPECT_EQ(news->titleButtons()[0]->frame(), ui::Rect(0, 0, 320.0 / 3, 49));
    EXPECT_EQ(news->titleButtons()[3]->titleForState(ui::ControlState::Normal), "通知");
    // Three titles fill the 320 width, so four make the strip about 426.7 wide and it can scroll.
    EXPECT_EQ(news->titleScrollView()->contentSize(), ui::Size(4 * 320.0 / 3, 49));
    EXPECT_EQ(titleColour(*news->titleButtons()[0]), ui::Color::rgb(71, 201, 188));
    EXPECT_EQ(titleColour(*news->titleButtons()[1]), ui::Color::rgb(108, 108, 108));
    EXPECT_EQ(news->separators().size(), 2u);  // after the first and second titles only
    // 447 points, the height each page is expected to have; page n starts at x = n * 320.
    const ui::Float h = 568 - 57 - 64;
    EXPECT_EQ(news->tableScrollView()->contentSize(), ui::Size(4 * 320, h));
    ASSERT_EQ(news->lists().size(), 4u);
    EXPECT_EQ(news->lists()[1]->view()->frame(), ui::Rect(320, 0, 320, h));
    EXPECT_EQ(news->lists()[0]->dataArray().size(), 10u);
    // Page names: fixed for three, the class's own beyond them.
    EXPECT_EQ(news->lists()[0]->newsTitle(), "新闻十条");
    EXPECT_EQ(news->lists()[2]->newsTitle(), "公告公示");
    EXPECT_EQ(news->lists()[3]->newsTitle(), "通知");
    // Class "8" has no further pages; the others have their load-more.
    EXPECT_TRUE(news->lists()[0]->footer());
    EXPECT_FALSE(news->lists()[2]->footer());
    // At 70 points a row, row 2 lies within the 447-point page, so the table has a cell for it
    // without scrolling. Row n shows item n, hence "标题1-2".
    auto cell = std::dynamic_pointer_cast<NewsCell>(
        news->lists()[0]->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "标题1-2");
    EXPECT_EQ(cell->originLabel()->text(), "办公室");
    EXPECT_EQ(cell->dateLabel()->text(), "2026-12-01");
    EXPECT_EQ(cell->frame().height(), 70);
}

TEST_F(GovernmentNewsTest, TwoClassesGiveTwoPagesOneSeparatorAndTitleTapsScrollBoth) {
    auto news = openNews(newsClass("1", "要闻", 1) + "," + newsClass("2", "解读", 1));
    EXPECT_EQ(news->titleButtons().size(), 2u);
    EXPECT_EQ(news->separators().size(), 1u);
    // Tapping title 1 should bring the pages to 1 * 320 = 320.
    ASSERT_TRUE(driver.tap(news->titleButtons()[1]).ok());
    runUntilIdle();
    EXPECT_EQ(news->tableScrollView()->contentOffset().x, 320);
    // Two titles fit the width: the title scroller cannot move.
    EXPECT_EQ(news->titleScrollView()->contentOffset().x, 0);
}

TEST_F(GovernmentNewsTest, TitleColoursFollowTheOffsetAlsoBeforeTheFirstPage) {
    auto news = openNews(newsClass("1", "要闻", 1) + "," + newsClass("2", "解读", 1) + "," + newsClass("3", "公告", 1));
    const auto& titles = news->titleButtons();
    struct Case {
        double x;
        ui::Color first, second;
    };
    // The order matters, because colours carry over from case to case: the second title's 0.5 in
    // the case for offset 0 is left from the case for 160. At -30 the factors are 1.09375 for the
    // first title and -0.09375 for the second.
    const Case cases[] = {
        {160, QHCommonUtil::titleColor(0.5), QHCommonUtil::titleColor(0.5)},  // halfway to page 1
        {0, QHCommonUtil::titleColor(1), QHCommonUtil::titleColor(0.5)},      // r = 0: the next keeps its colour
        // Dragged back 30 points: still page 0, with t above 1 for title 0.
        {-30, QHCommonUtil::titleColor(1 + 30.0 / 320), QHCommonUtil::titleColor(-30.0 / 320)},
    };
    for (const auto& c : cases) {
        news->changeView(c.x);
        EXPECT_EQ(titleColour(*titles[0]), c.first) << c.x;
        EXPECT_EQ(titleColour(*titles[1]), c.second) << c.x;
    }
    // The interpolation is not clamped: a factor of 1.5 goes beyond the end value 71 to 52.5,
    // which dragging past an edge relies on.
    EXPECT_DOUBLE_EQ(QHCommonUtil::lerp(1.5, 108, 71), 108 - 37 * 1.5);
    // Past the last page there is no next title: nothing changes.
    news->changeView(2 * 320 + 100);
    // Offset 740 falls on page 2, the last one. No earlier case touched its title, so it still has
    // the unselected colour.
    EXPECT_EQ(titleColour(*titles[2]), QHCommonUtil::titleColor(0));
}

TEST_F(GovernmentNewsTest, LoadMoreAsksPageTwoWithRowTenAndAgainAfterAFailure) {
    std::vector<FakeHttpReply> replies{FakeHallServer::refused("稍后再试"),
                                       FakeHallServer::flag(1, newsItems("1", 10, 10, "")),
                                       FakeHallServer::flag(1, newsItems("1", 20, 4, ""))};
    std::size_t next = 0;
    // Replies are served in order and the last one repeats, so the fourth request, the reload at
    // the end, gets the four-item page again.
    hall.answer(kNewsListOp, [&](const FakeHttpRequest&) { return replies.at(std::min(next++, replies.size() - 1)); });
    auto news = openNews(newsClass("1", "要闻", 10));
    auto list = news->lists()[0];
    list->pullUp();
    ASSERT_TRUE(waitForRequests(kNewsListOp, 1));
    EXPECT_EQ(hall.requests(kNewsListOp)[0].body, "pos=380702&type=1&page=2&row=10");  // no token
    EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
    EXPECT_EQ(list->dataArray().size(), 10u);
    list->pullUp();
    ASSERT_TRUE(waitForRequests(kNewsListOp, 2));
    // The refused attempt must not advance the page number; otherwise the retry would ask for page
    // 3 and items 10 to 19 would be skipped.
    EXPECT_EQ(hall.requests(kNewsListOp)[1].body, "pos=380702&type=1&page=2&row=10");
    EXPECT_EQ(list->dataArray().size(), 20u);
    list->pullUp();
    ASSERT_TRUE(waitForRequests(kNewsListOp, 3));
    EXPECT_EQ(list->dataArray().size(), 24u);
    // Four items are fewer than the ten asked for, which marks the list as finished. The next pull
    // then shows a toast and sends nothing, so the count stays at 3.
    EXPECT_TRUE(list->isNull());
    // Clears the refusal's toast so that the comparison below sees only the end-of-list message.
    ui::Toast::hideAll();
    list->pullUp();
    runUntilIdle();
    EXPECT_EQ(hall.count(kNewsListOp), 3u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"再也没有更多啦~~"});
    // A pull-down starts the list again from page 1.
    list->addHeaderView();
    list->pullDown();
    ASSERT_TRUE(waitForRequests(kNewsListOp, 4));
    EXPECT_EQ(hall.requests(kNewsListOp)[3].body, "pos=380702&type=1&page=1&row=10");
    // Four and not 28: the first page replaces the rows instead of being appended to them.
    EXPECT_EQ(list->dataArray().size(), 4u);
}

TEST_F(GovernmentNewsTest, AnItemOpensItsArticleWithTheRegionAndIdentifierEscaped) {
    web.route("GET", "/news/a.html", FakeHttpReply::text(200, "<html><body><img src='x.png'>正文</body></html>",
                                                           "text/html; charset=utf-8"));
    // Overrides the fixture's region before the screen opens. The space and the ampersand must
    // arrive as %20 and %26, as a bare ampersand would end the pos value early.
    platform::UserDefaults::standard().setString("pos", "38 07&02");
    auto news = openNews(newsClass("1", "要闻", 2, web.url("/news/a.html")) + "," + newsClass("2", "解读", 1));
    ASSERT_TRUE(driver.selectRow(news->lists()[0]->tableView(), ui::IndexPath::forRow(1, 0)).ok());
    runUntilIdle();
    auto article = std::dynamic_pointer_cast<ZhengWuDetailVC>(top());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->strTitle(), "新闻十条");
    EXPECT_EQ(article->guid(), "G1-1");
    EXPECT_EQ(article->urlStr(), web.url("/news/a.html") + "?pos=38%2007%2602&guid=G1-1");
    // Waits for the address as well, because a view that has not begun loading also reports that
    // it is not loading.
    ASSERT_TRUE(runUntil([&] { return !article->webView()->isLoading() && article->webView()->url(); }));
    EXPECT_EQ(article->webView()->frame().height(), 568 - 64);  // the view's height when it loaded, less 64
    EXPECT_TRUE(article->webView()->scalesPageToFit());
}

// `loads` says whether a request is handed to the web view, not whether it succeeds: the closed
// port counts as loading and then fails with a toast.
TEST_F(GovernmentNewsTest, ArticlesWithoutAWebAddressLoadNothingAndAFailedLoadSaysSo) {
    struct Case {
        std::optional<std::string> url;
        bool loads;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {std::string("javascript:alert(1)?pos=1&guid=2"), false},
        {std::string("file:///etc/passwd?pos=1&guid=2"), false},
        {std::string("http://127.0.0.1:1/closed?pos=1&guid=2"), true},  // nobody listens there
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        auto article = std::make_shared<ZhengWuDetailVC>();
        article->setUrlStr(c.url);
        host(article);
        // Only a started load can produce the toast; waiting for it in the other cases would run
        // into the time limit.
        if (c.loads) {
            ASSERT_TRUE(runUntil([&] { return !toasts().empty(); }));
        }
        EXPECT_EQ(article->webView()->request().has_value(), c.loads) << c.url.value_or("(none)");
        EXPECT_EQ(toasts(), c.loads ? std::vector<std::string>{"哎呀，网页加载错误了..."} : std::vector<std::string>{});
    }
}

TEST_F(GovernmentNewsTest, LikeAndWebBackWorkWhenCalled) {
    hall.answer(kNewsLikeOp, FakeHallServer::flag(1, "{}"));
    auto root = std::make_shared<ui::ViewController>();
    host(root);
    auto article = std::make_shared<ZhengWuDetailVC>();
    article->setGuid("G&1");
    // Pushed above a plain root instead of being hosted as the root, so that going back has a
    // screen to return to.
    navigation->pushViewController(article, false);
    runUntilIdle();
    article->dianzan();
    ASSERT_TRUE(waitForRequests(kNewsLikeOp, 1));
    EXPECT_EQ(hall.requests(kNewsLikeOp)[0].body, "pos=380702&F_GUID=G%261&userToken=tok9F2c");
    EXPECT_EQ(toasts(), std::vector<std::string>{"成功送出一个赞~~"});
    // No page history: the screen goes.
    article->leftBarButtonItemPressed();
    runUntilIdle();
    EXPECT_EQ(top(), root);
}

// A refusal shows the server's own text and silence shows the network message, while malformed
// replies stay quiet. Each case must leave the screen with no lists.
TEST_F(GovernmentNewsTest, BadClassRepliesLeaveTheScreenWithoutTabs) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"refused", FakeHallServer::refused("地区无效"), {"地区无效"}},
        {"not JSON", FakeHallServer::notJson(), {}},
        {"classData not a list", FakeHallServer::flag(1, R"({"classData":{"type":"1"}})"), {}},
        {"data not an object", FakeHallServer::flag(1, R"("x")"), {}},
        {"no reply", FakeHallServer::silence(), {"网络不太给力哦~~"}},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        // Without this the previous case's request would satisfy the wait at once, and the checks
        // could run before this case's reply was handled.
        hall.http.clearRequests();
        hall.answer(kNewsClassOp, c.reply);
        auto news = std::make_shared<ZhengWuSummaryVC>();
        host(news);
        ASSERT_TRUE(waitForRequests(kNewsClassOp, 1)) << c.name;
        EXPECT_EQ(toasts(), c.toasts) << c.name;
        EXPECT_TRUE(news->lists().empty()) << c.name;
    }
    // A class with items of the wrong form keeps only its records.
    const auto classes = NewsRecords::classes(platform::Value::parseJSON(
        R"({"classData":[{"type":"8","typeName":"公告","data":[1,{"F_TITLE":"t"}]},"x"]})")
                                                  .value_or(platform::Value()));
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_TRUE(classes[0].isUnpaged());
    EXPECT_EQ(classes[0].items.size(), 1u);
}

// An empty address gives no result at all, so callers must handle the missing value. In the
// identifier, the space, ampersand and equals sign become %20, %26 and %3D.
TEST(HallPageAddressTest, KeepsTheUrlAndEscapesTheAppendedValues) {
    EXPECT_EQ(HallPageAddress::withRegion("", "1", "2"), std::nullopt);
    EXPECT_EQ(HallPageAddress::withRegion("http://h/q?a=1", "380702", "G 1&x=2"),
              "http://h/q?a=1?pos=380702&guid=G%201%26x%3D2");
    // The scheme is matched without regard to case, and a scheme with no host after it is refused.
    for (const char* address : {"http://h/p", "HTTPS://h/p"}) EXPECT_TRUE(HallPageAddress::loadable(address)) << address;
    for (const char* address : {"", "http://", "ftp://h/p", "file:///tmp/x", "javascript:1", "/relative"})
        EXPECT_FALSE(HallPageAddress::loadable(address)) << address;
    EXPECT_EQ(HallPageAddress::fromReply(platform::Value::object({{"url", "http://h/p"}})), "http://h/p");
    // A number or an empty string under "url" counts as no address, the same as a missing one
    // would for the caller.
    EXPECT_EQ(HallPageAddress::fromReply(platform::Value::object({{"url", 3}})), std::nullopt);
    EXPECT_EQ(HallPageAddress::fromReply(platform::Value::object({{"url", ""}})), std::nullopt);
}

}  // namespace
