/*
 * Drives the hot news list in its three modes against scripted server replies: paging, sorting,
 * praising, deleting, row layout and the ways into other screens. Tests build a page out of single
 * posts, register it for an operation, open the feed and then compare its records, cells and
 * requests. Many register a second reply before the next action, because the reply in force when
 * the request arrives decides the outcome. Delayed and unanswered replies create the overlaps in
 * which a stale answer could reach the wrong record.
 */
#include <gtest/gtest.h>

#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_list_cell.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/text_measurer.h"
#include "tests/app/news/news_fixture.h"

namespace {

// One list record; `pictures` paths below "/img/".
std::string post(const std::string& pkid, const std::string& extra = "", std::vector<std::string> pictures = {}) {
    std::string pics = "[";
    for (size_t i = 0; i < pictures.size(); ++i)
        pics += (i ? "," : "") + std::string(R"({"model.pic.hot_news_pic_path":"/img/)") + pictures[i] + "\"}";
    pics += "]";
    // `extra` is a run of bare JSON members without braces or outer commas. It goes last, so a key
    // given there repeats one from above, and the tests count on the later value winning:
    // `"model.is_praiseed":"1"` overrides the "0" written here.
    return R"({"model.pkid":")" + pkid + R"(","model.user_name":"名)" + pkid + R"(","model.user_account":"a)" + pkid +
           R"(","model.hot_news_content":"内容)" + pkid + R"(","model.hot_news_praise_count":"4",)" +
           R"("model.hot_news_comment_count":"2","model.is_praiseed":"0","model.pic":)" + pics +
           (extra.empty() ? "" : "," + extra) + "}";
}

// `totalPage` goes out as a string. With no posts the item list is empty but present, which the
// feed takes as a loaded page.
std::string page(int totalPage, const std::vector<std::string>& posts) {
    std::string items;
    for (size_t i = 0; i < posts.size(); ++i) items += (i ? "," : "") + posts[i];
    return R"({"result":"0","totalPage":")" + std::to_string(totalPage) + R"(","item":[)" + items + "]}";
}

class FeedTest : public NewsTest {
protected:
    // The type is set before the screen is shown, since it decides which operation and page size
    // the first load uses.
    std::shared_ptr<KQ_HotNewsViewController> open(unsigned type) {
        auto feed = std::make_shared<KQ_HotNewsViewController>();
        feed->setType(type);
        return show(feed);
    }
    // A list that was never loaded and an empty one both give an empty result. "?" marks a record
    // without a pkid, as distinct from one whose pkid is "".
    std::vector<std::string> pkids(const KQ_HotNewsViewController& feed) {
        std::vector<std::string> out;
        if (feed.arrayList())
            for (auto& row : *feed.arrayList()) out.push_back(row->newsModel()->pkid.value_or("?"));
        return out;
    }
    // Lays the table out first so that the row has a cell. The result is null for a row without a
    // cell or of another class, and the callers do not check.
    std::shared_ptr<HotNewsListCell> cell(KQ_HotNewsViewController& feed, int row) {
        feed.tableview()->layoutIfNeeded();
        return std::dynamic_pointer_cast<HotNewsListCell>(feed.tableview()->cellForRowAtIndexPath({0, row}));
    }
    // "(none)" means there is no badge label in the cell; "" means there is one without text.
    std::string badge(KQ_HotNewsViewController& feed, int row) {
        auto label = cell(feed, row)->contentView()->viewWithTagAs<ui::Label>(KQ_HotNewsViewController::kBadgeTag);
        return label ? label->text() : "(none)";
    }
};

TEST_F(FeedTest, TheThreeModes) {
    struct Case {
        unsigned type;
        const char* operation;
        const char* title;  // "" for none
        const char* pageSize;
        bool footer;
        bool sortButton;
    };
    const Case cases[] = {
        {0, "myHotNewsList", "我的爆料", "15", true, false},
        {1, "hotNewsList", "", "8", false, false},
        {2, "hotNewsList", "爆料", "15", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        city.clearRequests();
        // "t" is both pinned and hot, "h" only hot and "p" neither, so the three rows cover each
        // badge and which one wins.
        const std::string top = post("t", R"("model.hot_news_top":"1","model.hot_news_so_hot":"1")");
        const std::string hot = post("h", R"("model.hot_news_so_hot":"1","model.user_name":"别人")");
        answer(c.operation, page(2, {top, hot, post("p")}));
        auto feed = open(c.type);
        auto sent = requestsOf(c.operation);
        // The reply announces two pages, yet opening the feed asks only for the first; the rest
        // waits for a pull-up.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].formField("pageNo"), "1");
        EXPECT_EQ(sent[0].formField("pageSize"), c.pageSize);
        EXPECT_EQ(feed->getTitle().value_or(""), c.title);
        EXPECT_EQ(feed->footer() != nullptr, c.footer);
        EXPECT_TRUE(feed->header());
        EXPECT_EQ(feed->navigationItem()->rightBarButtonItem() != nullptr, c.sortButton);
        // The feed keeps the server's order in each mode; pinned posts are not moved by the
        // client.
        EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"t", "h", "p"}));
        if (c.type == 0) {
            // My posts: no badges, and the signed-in user on every row.
            EXPECT_EQ(badge(*feed, 0), "");
            EXPECT_EQ(badge(*feed, 1), "");
            // The reply calls this author "别人". In my posts that name is replaced by the signed-in
            // user's, along with avatar and sex, while the other modes keep it.
            EXPECT_EQ(cell(*feed, 1)->nameLabel()->text(), "我自己");
            EXPECT_EQ((*feed->arrayList())[1]->newsModel()->user_avatar, "/img/me.png");
            EXPECT_EQ((*feed->arrayList())[1]->newsModel()->user_sex, "2");
        } else {
            EXPECT_EQ(badge(*feed, 0), "置顶");  // pinned wins over hot
            EXPECT_EQ(badge(*feed, 1), "热门");
            EXPECT_EQ(badge(*feed, 2), "");
            EXPECT_EQ(cell(*feed, 1)->nameLabel()->text(), "别人");
        }
        window->setRootViewController(nullptr);
        navigation.reset();
    }
}

TEST_F(FeedTest, PagesReplaceAppendAndStopAtTheLast) {
    // The pkids carry the page number that was asked for, so the list itself shows which pages
    // were loaded and in what order.
    answer("hotNewsList", [](const FakeHttpRequest& r) {
        const std::string no = r.formField("pageNo").value_or("");
        return FakeHttpReply::json(page(3, {post("p" + no + "a"), post("p" + no + "b")}));
    });
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    EXPECT_FALSE(feed->footer()->isHidden());
    feed->footer()->triggerRefresh();
    settle();
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"p1a", "p1b", "p2a", "p2b"}));
    EXPECT_FALSE(feed->footer()->isHidden());
    feed->footer()->triggerRefresh();
    settle();
    // Page 3 of 3 is the last, so the footer hides; after pages 1 and 2 it was still visible.
    EXPECT_EQ(feed->currentPage(), 3);
    EXPECT_TRUE(feed->footer()->isHidden());
    EXPECT_FALSE(feed->footer()->isRefreshing());

    // Past the last page: "无数据", nothing asked, nothing moves.
    const size_t before = city.requestCount();
    // Called directly because the footer is hidden by now. The request count is compared with the
    // one taken just before, to show that nothing goes out.
    feed->pullUp();
    EXPECT_EQ(hud(), "无数据");
    EXPECT_EQ(city.requestCount(), before);
    EXPECT_EQ(feed->currentPage(), 3);

    feed->header()->triggerRefresh();
    settle();
    // Pulling down starts again at page 1 and replaces the six loaded rows with two instead of
    // adding to them.
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"p1a", "p1b"}));
    EXPECT_FALSE(feed->header()->isRefreshing());
}

TEST_F(FeedTest, AFailedPageChangesNothingAndIsAskedForAgain) {
    answer("hotNewsList", page(3, {post("a")}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    // The reply with result "0" has to come last. It passes as a page although its items are not a
    // list, so it adds no rows but moves the page number to 2 and the total to 9. Placed earlier,
    // it would make the next pull-up ask for page 3 and break the check below.
    for (auto bad : {FakeHttpReply::drop(), FakeHttpReply::text(200, "oops"), FakeHttpReply::json(R"({"result":""})"),
                     FakeHttpReply::json(R"({"result":"0","totalPage":"9","item":"x"})")}) {
        answer("hotNewsList", bad);
        feed->footer()->triggerRefresh();
        settle();
        EXPECT_FALSE(feed->footer()->isRefreshing());
    }
    // Every pull-up asked for page 2 (a dropped connection may be tried twice
    // by the transport); the last reply was a page (of nothing), so the page
    // number moved to 2 then.
    auto sent = requestsOf("hotNewsList");
    // One first load and four pull-ups; the lower bound leaves room for a repeated request.
    ASSERT_GE(sent.size(), 5u);
    // Starts at 1 to skip the first load, which asked for page 1.
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].formField("pageNo"), "2");
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"a"}));
    EXPECT_EQ(feed->currentPage(), 2);
    EXPECT_EQ(feed->totalPage(), 9);
    EXPECT_EQ(hud(), "");
}

TEST_F(FeedTest, ALaterFirstPageDropsTheRepliesOfEarlierLoads) {
    answer("hotNewsList", [](const FakeHttpRequest& r) {
        FakeHttpReply reply = FakeHttpReply::json(page(2, {post("order" + r.formField("model.hot_news_order").value_or(""))}));
        // Only the load by time is slow, so its reply arrives after the one sorted by comments. If
        // it were still applied, the list would end as "order1".
        if (r.formField("model.hot_news_order") == "1") reply.delay = 0.5;
        return reply;
    });
    // The screen is put up by hand, so that the sort order can be changed before the first reply
    // is in.
    auto feed = std::make_shared<KQ_HotNewsViewController>();
    feed->setType(KQ_HotNewsViewController::kAllPosts);
    navigation = std::make_shared<ui::NavigationController>(feed);
    window->setRootViewController(navigation);
    runUntilIdle();
    feed->pushMenuItem(KQ_HotNewsViewController::kByComments);  // while the first load is under way
    settle();
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"order2"}));
    // The two loads run at once, so the server may take them in either order.
    const auto sent = requestsOf("hotNewsList");
    // Looks for the order anywhere in the log instead of in the last place.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const FakeHttpRequest& r) { return r.formField("model.hot_news_order") == "2"; }));
}

TEST_F(FeedTest, SortingFromThePopUpMenu) {
    answer("hotNewsList", page(1, {post("a"), post("b")}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    ASSERT_TRUE(driver.tap("排序").ok());
    // One menu is shared by the whole process, hence the reset at the end of the test.
    auto& menu = ui::MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 2u);
    EXPECT_EQ(menu.menuItems()[0].title, "按时间排序");
    EXPECT_EQ(menu.menuItems()[1].title, "按点评数排序");
    // Has to be in place before the item is pressed, as the press starts the load.
    answer("hotNewsList", FakeHttpReply::json(page(1, {post("b"), post("a")})));
    ASSERT_TRUE(menu.pressItem("按点评数排序"));
    EXPECT_FALSE(feed->arrayList());  // dropped until the reply
    // The table must agree with the dropped list at once; rows left over from the old order would
    // point at records that are gone.
    EXPECT_EQ(feed->tableview()->numberOfRowsInSection(0), 0);
    settle();
    EXPECT_EQ(feed->sortType(), 2u);
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"b", "a"}));
    auto sent = requestsOf("hotNewsList");
    EXPECT_EQ(sent.back().formField("model.hot_news_order"), "2");
    EXPECT_EQ(sent.back().formField("pageNo"), "1");
    menu.reset();
}

TEST_F(FeedTest, PraiseOnceAndOnlyOnSuccess) {
    answer("hotNewsList", page(1, {post("a"), post("b", R"("model.is_praiseed":"1")"), post("c")}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    answer("hotNewsPraiseSave", FakeHttpReply::json(R"({"result":"0"})", 200));
    // The delay keeps the first praise open while the other taps are made.
    replies["operate=hotNewsPraiseSave"] = [](const FakeHttpRequest&) {
        auto r = FakeHttpReply::json(R"({"result":"0"})");
        r.delay = 0.2;
        return r;
    };
    auto first = cell(*feed, 0);
    driver.tap(first->praiseCount());
    driver.tap(first->praiseCount());  // a second tap while the first is under way
    driver.tap(cell(*feed, 1)->praiseCount());  // praised already
    settle();
    auto sent = requestsOf("hotNewsPraiseSave");
    // Three taps make one request: the second finds the first under way, and "b" is praised
    // already.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].formField("model.pkid"), "a");
    EXPECT_EQ(sent[0].formField("model.hot_news_praise_user_id"), kUserId);
    EXPECT_EQ(hud(), "点赞成功");
    auto a = (*feed->arrayList())[0]->newsModel();
    // No list is loaded after the praise, so the step from "4" to "5" is made on the record in
    // place.
    EXPECT_EQ(a->hot_news_praise_count, "5");
    EXPECT_EQ(a->is_praiseed, "1");
    EXPECT_EQ(cell(*feed, 0)->praiseCount()->imageForState(ui::ControlState::Normal)->name(), "zanon-button.png");
    driver.tap(cell(*feed, 0)->praiseCount());
    settle();
    EXPECT_EQ(requestsOf("hotNewsPraiseSave").size(), 1u);

    answer("hotNewsPraiseSave", std::string(R"({"result":"1"})"));
    // Clears the earlier success message; otherwise the check for "" at the end could not tell
    // whether the refusal raised one.
    ui::ProgressHUD::dismiss();
    driver.tap(cell(*feed, 2)->praiseCount());
    settle();
    EXPECT_EQ((*feed->arrayList())[2]->newsModel()->hot_news_praise_count, "4");
    EXPECT_EQ(hud(), "");
}

TEST_F(FeedTest, APraiseReplyAfterAReloadFindsItsRecordGone) {
    answer("hotNewsList", page(1, {post("a")}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    replies["operate=hotNewsPraiseSave"] = [](const FakeHttpRequest&) {
        auto r = FakeHttpReply::json(R"({"result":"0"})");
        r.delay = 0.3;
        return r;
    };
    driver.tap(cell(*feed, 0)->praiseCount());
    // The new page holds another "a", now in row 1, and is loaded while the praise is still on its
    // way. The late reply may raise neither "z", which took over row 0, nor the new "a" with the
    // same pkid: the count belongs to the old record object.
    answer("hotNewsList", page(1, {post("z"), post("a")}));
    feed->pullDown();
    settle();
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"z", "a"}));
    for (auto& row : *feed->arrayList()) EXPECT_EQ(row->newsModel()->hot_news_praise_count, "4");
}

TEST_F(FeedTest, DeletionLeavesOnlyWhatTheServerDeleted) {
    // The third post has an empty pkid, for the last step of the test.
    answer("myHotNewsList", page(1, {post("a"), post("b"), post("")}));
    auto feed = open(KQ_HotNewsViewController::kMyPosts);
    struct Case {
        FakeHttpReply reply;
        std::vector<std::string> left;
    };
    // The failures come first so that each round works on the same row 0; only the last reply
    // removes "a". A refusal, a dropped connection and a reply that is no JSON must all leave the
    // row where it is.
    Case cases[] = {
        {FakeHttpReply::json(R"({"result":"1","message":"不是你的"})"), {"a", "b", ""}},
        {FakeHttpReply::drop(), {"a", "b", ""}},
        {FakeHttpReply::text(200, "<html>"), {"a", "b", ""}},
        {FakeHttpReply::json(R"({"result":"0"})"), {"b", ""}},
    };
    for (auto& c : cases) {
        answer("hotNewsDelete", c.reply);
        ASSERT_TRUE(driver.swipeToDelete(feed->tableview(), {0, 0}, true).ok());
        settle();
        EXPECT_EQ(pkids(*feed), c.left);
    }
    auto sent = requestsOf("hotNewsDelete");
    // Four swipes, and possibly a repeat of the one whose connection was dropped.
    ASSERT_GE(sent.size(), 4u);
    for (auto& r : sent) {
        EXPECT_EQ(r.formField("model.pkid"), "a");
        EXPECT_EQ(r.formField("model.hot_news_user_id"), kUserId);
    }
    // A row without an id is not asked about at all.
    ASSERT_TRUE(driver.swipeToDelete(feed->tableview(), {0, 1}, true).ok());
    settle();
    EXPECT_EQ(requestsOf("hotNewsDelete").size(), sent.size());
    EXPECT_EQ(pkids(*feed), (std::vector<std::string>{"b", ""}));
    // Only my posts are deletable.
    EXPECT_TRUE(feed->tableViewCanEditRowAtIndexPath(*feed->tableview(), {0, 0}));
}

TEST_F(FeedTest, AvatarsAndPictures) {
    answer("hotNewsList",
           page(1, {post("mine", R"("model.user_account":"10001")"), post("other", "", {"a.png", "nowhere.png", "c.png"})}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    // The account of this post is the signed-in user's, so its avatar leads nowhere.
    driver.tap(cell(*feed, 0)->avatar());
    EXPECT_TRUE(opened.empty());
    driver.tap(cell(*feed, 1)->avatar());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->name, "KQ_ChatInfoViewController");
    // `post` puts an "a" before the pkid to form the account, hence "aother".
    EXPECT_EQ(opened[0]->args, (std::vector<std::string>{"aother", "fromAdd"}));
    EXPECT_EQ(top(), opened[0]);
    navigation->popViewController(false);
    settle();

    // The third picture is the second that loaded: the browser starts there.
    auto row = cell(*feed, 1);
    // "nowhere.png" has no picture behind it, so two of the three load and the browser gets only
    // those.
    EXPECT_TRUE(row->imageView(0)->hasLoadedImage(ui::ControlState::Normal));
    EXPECT_FALSE(row->imageView(1)->hasLoadedImage(ui::ControlState::Normal));
    driver.tap(row->imageView(2));
    auto browser = std::dynamic_pointer_cast<ui::PhotoBrowser>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->numberOfPhotos(), 2);
    EXPECT_EQ(browser->currentIndex(), 1);
    // A tap on the one that never loaded starts at its place among the loaded ones.
    navigation->popViewController(false);
    // One loaded picture, a.png, comes before it, so the start index is 1, which is c.png.
    feed->didTapImageCount(1, *row);
    browser = std::dynamic_pointer_cast<ui::PhotoBrowser>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 1);
}

TEST_F(FeedTest, APictureTappedBeforeAnyLoadedOpensNothing) {
    // The picture never arrives, so the row is there with an image view to tap but has nothing to
    // browse.
    city.route("GET", "/city/img/slow.png", FakeHttpReply::neverAnswer());
    answer("hotNewsList", page(1, {post("a", "", {"slow.png"})}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    driver.tap(cell(*feed, 0)->imageView(0));
    EXPECT_EQ(top(), feed);
    EXPECT_TRUE(feed->browseImages().empty());
    // The picture request is still open, so the screen is released here, with the feed's last
    // reference going after the window and the navigation have let go.
    window->setRootViewController(nullptr);
    navigation.reset();
    feed.reset();
}

// A row is the text height, at most 25, plus 115, plus a picture part that depends on how many
// there are. For a width of 320, one picture adds 320 / 2 + 10 = 170 and two add 95 + 10 = 105.
TEST_F(FeedTest, RowHeightsCapTheTextAt25) {
    const ui::Float W = ui::Screen::main().bounds().width();
    // Long enough to need more than 25 at this width, so the cap decides and the row is 25 + 115 =
    // 140.
    const std::string longText(400, 'x');
    answer("hotNewsList", page(1, {post("none"), post("one", "", {"a.png"}), post("two", "", {"a.png", "b.png"}),
                                   post("long", R"("model.hot_news_content":")" + longText + "\"")}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    auto height = [&](int row) { return feed->tableViewHeightForRowAtIndexPath(*feed->tableview(), {0, row}); };
    // Measured with the font and width the row is expected to use, and with no limit on the
    // height. The pkid is part of the text, so the string has to match what `post` builds for
    // "none".
    const ui::Float t = ui::TextMeasurer::shared().boundingRect("内容none", ui::Font::systemFont(12), {W - 20, ui::kFloatMax}).height();
    EXPECT_DOUBLE_EQ(height(0), t + 115);
    EXPECT_DOUBLE_EQ(height(1) - height(0), W / 2 + 10);
    // The difference to row 0 leaves just the picture part, as long as both texts have the same
    // height.
    EXPECT_DOUBLE_EQ(height(2) - height(0), W * 95 / 320 + 10);
    EXPECT_DOUBLE_EQ(height(3), 25 + 115);
}

TEST_F(FeedTest, TheDetailHandsItsCountsBackToItsRecord) {
    answer("hotNewsList", page(1, {post("a"), post("b")}));
    // Answers each detail opened in this test, whichever post it is for, with counts that differ
    // from the "2" and "4" of the list.
    answer("hotNewsView", std::string(R"({"result":"0","model.pkid":"b","model.hot_news_comment_count":"9",)"
                                      R"("model.hot_news_praise_count":"8","model.is_praiseed":"1"})"));
    answer("hotNewsCommentList", std::string(R"({"result":"0","total":"0","item":[]})"));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    ASSERT_TRUE(driver.selectRow(feed->tableview(), {0, 1}).ok());
    settle();
    auto detail = std::dynamic_pointer_cast<KQ_HotNewsDetailsViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->newsModel()->pkid, "b");
    // The list is loaded again meanwhile; "b" moved to the top.
    answer("hotNewsList", page(1, {post("b2"), post("a")}));
    // The new list holds "b2" and "a", so the record behind the open detail is no longer in it.
    // Its counts must be dropped, not written to "a", which now sits in the row where "b" was.
    feed->refreshHotNewsList();
    settle();
    detail->backTapped();
    settle();
    for (auto& row : *feed->arrayList()) EXPECT_EQ(row->newsModel()->hot_news_comment_count, "2");

    // Opened again, the record is in the list: it gets the counts.
    ASSERT_TRUE(driver.selectRow(feed->tableview(), {0, 1}).ok());
    settle();
    detail = std::dynamic_pointer_cast<KQ_HotNewsDetailsViewController>(top());
    ASSERT_TRUE(detail);
    detail->backTapped();
    settle();
    auto a = (*feed->arrayList())[1]->newsModel();
    // The post reply still names "b", yet the counts land on "a": what matters is the record that
    // was opened, not the pkid in the reply.
    EXPECT_EQ(a->hot_news_comment_count, "9");
    EXPECT_EQ(a->hot_news_praise_count, "8");
    EXPECT_EQ(a->is_praiseed, "1");
    EXPECT_EQ(top(), feed);
}

TEST_F(FeedTest, NewPostButtonOpensTheComposer) {
    answer("hotNewsList", page(1, {}));
    auto feed = open(KQ_HotNewsViewController::kAllPosts);
    // The list is set but has no entries, unlike the unset list after a change of sorting. Page 1
    // of 1 is also the last, so the footer is hidden.
    EXPECT_FALSE(feed->arrayList()->size());
    EXPECT_TRUE(feed->footer()->isHidden());
    driver.tap(feed->addHotNewsButton());
    settle();
    // The feed is the composer's delegate and asks it to locate again.
    auto composer = std::dynamic_pointer_cast<KQ_AddNewHotNewsViewController>(top());
    ASSERT_TRUE(composer);
    // The cast brings both pointers to the same base type, so the comparison shows that the
    // delegate is this very feed.
    EXPECT_EQ(composer->delegate(), std::static_pointer_cast<KQ_AddNewHotNewsViewControllerDelegate>(feed));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
