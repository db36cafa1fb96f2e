// The headline detail against a loopback city server: the fetch of the
// record, the body page sized by its script, and what failures leave.
#include <gtest/gtest.h>

#include "app/news/kq_head_lines_details_view_controller.h"
#include "app/news/news_model.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/web_view.h"
#include "tests/app/news/headline_samples.h"
#include "tests/app/news/news_fixture.h"

namespace {

using HeadlineDetail = KQ_HeadLinesDetailsViewController;

constexpr const char* kBodyPage = "<html><head><title>正文</title></head><body><p>第一段</p><p>第二段</p></body></html>";

// Serves one record and its body page. A test may replace view before it opens the detail. The
// helpers row() and header() read detail, so it must be set first, by open() or by the test
// itself.
class HeadlineDetailTest : public NewsTest {
protected:
    void SetUp() override {
        NewsTest::SetUp();
        // Title, view count and time differ from those of the caller's record in open(), so the
        // header tells which of the two it shows: 13 views mean the reply, 12 the caller.
        view = FakeHttpReply::json(R"({"result":"0","message":"","model.pkid":"7","model.headline_title":"服务器的标题",)"
                                   R"("model.headline_view_count":"13","model.headline_modify_time":"2026-12-17 09:00",)"
                                   R"("model.headline_content":"/headline/7.html"})");
        // The lambda reads view at each request and not when the route is set up, so a later
        // assignment counts. Other operations are refused with result "1".
        city.route("POST", "/city/city/headline.cw", [this](const FakeHttpRequest& r) {
            return r.query == "operate=headlineView" ? view : FakeHttpReply::json(R"({"result":"1"})");
        });
        city.route("GET", "/city/headline/7.html", FakeHttpReply::text(200, kBodyPage, "text/html; charset=utf-8"));
    }
    // Opens the detail with a record already filled in, as a list would. The script's answer
    // belongs to the web view's page, so the view is loaded first, and the answer is in place
    // before show() runs. An empty scrollHeight sets no answer at all, which is a different case
    // from a useless answer such as "abc".
    std::shared_ptr<HeadlineDetail> open(const std::string& pkid = "7", const std::string& scrollHeight = "1200") {
        auto caller = std::make_shared<NewsModel>();
        caller->pkid = pkid;
        caller->headline_title = "列表的标题";
        caller->headline_view_count = "12";
        caller->headline_modify_time = "2026-12-16 10:00";
        detail = std::make_shared<HeadlineDetail>();
        detail->setNewsModel(caller);
        detail->loadViewIfNeeded();
        if (!scrollHeight.empty()) detail->webView()->scriptedPage()->answer("document.body.scrollHeight", scrollHeight);
        return show(detail);
    }
    std::shared_ptr<ui::TableViewCell> row(int n) {
        detail->tableview()->layoutIfNeeded();
        return detail->tableview()->cellForRowAtIndexPath({0, n});
    }
    // Gives "(none)" for a missing cell or label, to tell that from a label with an empty text.
    std::string header(int tag) {
        auto cell = row(0);
        auto label = cell ? cell->contentView()->viewWithTagAs<ui::Label>(tag) : nullptr;
        return label ? label->text() : "(none)";
    }

    FakeHttpReply view;
    std::shared_ptr<HeadlineDetail> detail;
};

TEST_F(HeadlineDetailTest, TheBodyPageTakesItsScriptHeightAndTheHeaderTheReply) {
    open();
    EXPECT_EQ(detail->getTitle(), "赶集正文");
    auto sent = requestsOf("headlineView");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.pkid"), "7");
    EXPECT_EQ(sent[0].formField("model.headline_view_user_id"), kUserId);
    // 36 characters are the length of a UUID's text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(sent[0].formField("model.sessionid")->size(), 36u);
    EXPECT_EQ(detail->webView()->url(), city.baseUrl() + "/city/headline/7.html");
    EXPECT_EQ(detail->webViewHeight(), 1200);
    const ui::Float width = detail->view()->bounds().width();
    EXPECT_EQ(detail->webView()->frame(), (ui::Rect{0, 0, width, 1200}));
    EXPECT_EQ(detail->tableview()->rectForRow({0, 1}).height(), 1200);
    // The row is as high as the whole page, so the table does the scrolling and the web view
    // inside it must not.
    EXPECT_FALSE(detail->webView()->scrollView()->isScrollEnabled());
    EXPECT_EQ(row(1)->contentView()->viewWithTag(HeadlineDetail::kWebViewTag), detail->webView());
    EXPECT_EQ(header(HeadlineDetail::kTitleTag), "服务器的标题");
    EXPECT_EQ(header(HeadlineDetail::kViewCountTag), "13");
    EXPECT_EQ(header(HeadlineDetail::kTimeTag), "2026-12-17 09:00");
    // The title ends 3 points before the view-count icon.
    auto cell = row(0);
    auto title = cell->contentView()->viewWithTag(HeadlineDetail::kTitleTag);
    auto icon = cell->contentView()->viewWithTag(HeadlineDetail::kViewCountIconTag);
    EXPECT_EQ(title->frame().maxX(), icon->frame().minX() - 3);
    EXPECT_EQ(icon->frame().maxX(), cell->contentView()->viewWithTag(HeadlineDetail::kViewCountTag)->frame().minX() - 3);
    // A page that finishes again is measured again.
    detail->webView()->scriptedPage()->answer("document.body.scrollHeight", "800");
    detail->webView()->reload();
    settle();
    EXPECT_EQ(detail->webViewHeight(), 800);
    EXPECT_EQ(detail->tableview()->rectForRow({0, 1}).height(), 800);
}

TEST_F(HeadlineDetailTest, ScriptHeightsThatAreNoHeightKeepTheContentHeight) {
    struct Case {
        const char* answer;
        std::optional<float> height;
    };
    // Zero and fractions are heights, and 1e9 is cut to the upper limit. A number with a unit is
    // refused whole, so "12px" does not read as 12. Negative, infinite and empty answers are
    // refused too.
    const Case cases[] = {{"1200", 1200.f}, {"0", 0.f}, {"12.5", 12.5f}, {"1e9", HeadlineDetail::kMaxPageHeight},
                          {"abc", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}, {"nan", std::nullopt},
                          {"inf", std::nullopt}, {"12px", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(HeadlineDetail::pageHeightFromScript(c.answer), c.height);
    }
    open("7", "abc");
    // The web view's own content height: its size until then.
    EXPECT_EQ(detail->webViewHeight(), 10);
}

TEST_F(HeadlineDetailTest, WithoutAPageScriptThePageTextIsMeasured) {
    open("7", "");
    EXPECT_GT(detail->webViewHeight(), 0);
    EXPECT_EQ(detail->webViewHeight(), static_cast<float>(detail->webView()->pageContentHeight()));
    EXPECT_EQ(detail->webView()->pageText(), "第一段\n第二段");
}

TEST_F(HeadlineDetailTest, TheCallersHeaderStaysUntilThePageHasLoaded) {
    // Replaces the route from SetUp. The page stays under way, which holds the detail between the
    // record's arrival and the page's end.
    city.route("GET", "/city/headline/7.html", FakeHttpReply::neverAnswer());
    auto caller = std::make_shared<NewsModel>();
    caller->pkid = "7";
    caller->headline_title = "列表的标题";
    caller->headline_view_count = "12";
    detail = std::make_shared<HeadlineDetail>();
    detail->setNewsModel(caller);
    navigation = std::make_shared<ui::NavigationController>(detail);
    window->setRootViewController(navigation);
    // Waits for the new record alone, at most 10 seconds, as the page request gets no answer. The
    // local caller keeps the old record alive, so comparing the pointers is enough to see the
    // change.
    runUntil([&] { return detail->newsModel() != caller; }, 10.0);
    runUntilIdle();
    // The record has been replaced already, but the cell still shows the old title: the header
    // changes with the finished page and not with the reply.
    EXPECT_EQ(detail->newsModel()->headline_title, "服务器的标题");
    EXPECT_EQ(header(HeadlineDetail::kTitleTag), "列表的标题");
    EXPECT_EQ(header(HeadlineDetail::kViewCountTag), "12");
    EXPECT_EQ(detail->tableview()->rectForRow({0, 1}).height(), 0);
    // Stopping the server ends the open request. The HTTP client is shared, so the test waits
    // until nothing runs and leaves no request to the next one.
    city.stop();
    runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 10.0);
}

TEST_F(HeadlineDetailTest, FailuresLeaveTheCallersHeaderAndNoBody) {
    // The third reply has a title but an empty result; its "x" must not reach the header.
    const std::pair<const char*, FakeHttpReply> cases[] = {
        {"no reply", FakeHttpReply::drop()},
        {"not JSON", FakeHttpReply::text(200, "<html>")},
        {"empty result", FakeHttpReply::json(R"({"result":"","model.headline_title":"x"})")},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"不存在"})")},
    };
    // Each case opens a new detail against the same server, so requests pile up and the last one
    // is the one to look at.
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        view = bad;
        open("");
        // An empty pkid is still asked for.
        auto sent = requestsOf("headlineView");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().formField("model.pkid"), "");
        EXPECT_EQ(header(HeadlineDetail::kTitleTag), "列表的标题");
        EXPECT_EQ(detail->webViewHeight(), 0);
        EXPECT_FALSE(detail->webView()->request());
        EXPECT_EQ(hud(), "");
    }
}

}  // namespace
