/*
 * Drives the detail screen of one hot news post against scripted server replies, and checks the
 * requests it sends, what it shows and how it takes bad, late or missing answers. The fixture
 * registers one post and 45 comments before each test; a test that needs other data registers its
 * own reply before the step that triggers the request. With the default replies, row 0 of the
 * table is the post and row n is comment n, and the row counts and cell lookups rest on that. Some
 * tests clear the request log midway so that a later count starts from zero.
 */
#include <gtest/gtest.h>

#include "app/news/hot_model.h"
#include "app/news/kq_hot_news_details_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/tag_strip_view.h"
#include "tests/app/news/news_fixture.h"

namespace {

using Detail = KQ_HotNewsDetailsViewController;

// Unpraised, with an address, one type and two pictures. Tests make variants by finding and
// replacing parts of this text, so `"model.is_praiseed":"0"`, `"a9"` and the address must stay
// spelled as they are: a failed find gives npos, and replace then throws.
constexpr const char* kPost = R"({"result":"0","model.pkid":"p1","model.user_account":"a9","model.user_name":"阿九",
    "model.hot_news_content":"第一行@$^%$#第二行","model.hot_news_comment_count":"45","model.hot_news_praise_count":"3",
    "model.is_praiseed":"0","model.hot_news_address":"市民广场","model.type":[{"model.type.hot_news_type_name":"路况"}],
    "model.pic":[{"model.pic.hot_news_pic_path":"/img/a.png"},{"model.pic.hot_news_pic_path":"/img/b.png"}]})";

// Comments `from`..`to` (1-based), the 45th official.
std::string comments(int from, int to, int total) {
    std::string items;
    // With `to` below `from` the loop does not run and the page is empty. The comma depends on
    // `from`, not on 1, so page 2, which starts at 21, gets no leading comma.
    for (int i = from; i <= to; ++i)
        items += (i > from ? "," : "") + std::string(R"({"model.pkid":"c)") + std::to_string(i) +
                 R"(","model.user_name":"人)" + std::to_string(i) + R"(","model.hot_news_comment_content":"评论)" +
                 std::to_string(i) + R"(","model.hot_news_comment_from":")" + (i == 45 ? "1" : "2") + "\"}";
    return R"({"result":"0","total":)" + std::to_string(total) + R"(,"item":[)" + items + "]}";
}

class DetailTest : public NewsTest {
protected:
    // The base set-up comes first, then the default replies. 45 comments at 20 a page make three
    // pages: 20, 20 and 5.
    void SetUp() override {
        NewsTest::SetUp();
        answer("hotNewsView", std::string(kPost));
        answerComments(45, 45);
    }
    // Pages of 20 out of `held`, "total" `total`.
    void answerComments(int held, int total) {
        // The numbers are captured by value because the handler runs long after this call has
        // returned.
        answer("hotNewsCommentList", [held, total](const FakeHttpRequest& r) {
            const int no = std::stoi(r.formField("pageNo").value_or("1"));
            const int from = (no - 1) * 20 + 1;
            // The last page is cut at `held`: for 45, page 3 runs from 41 to min(45, 60) = 45. A
            // page past the end has `to` below `from`, as with 25 held, where page 3 would run
            // from 41 to 25, and comes out empty.
            const int to = std::min(held, no * 20);
            return FakeHttpReply::json(comments(from, to, total));
        });
    }
    // The model starts with nothing but its pkid, so whatever else a test reads from it came from
    // the replies. Model and delegate are set before the screen is shown, because showing it
    // starts the loads.
    std::shared_ptr<Detail> open(const char* pkid = "p1", std::shared_ptr<KQ_HotNewsDetailsViewControllerDelegate> d = nullptr) {
        auto model = std::make_shared<HotModel>();
        model->pkid = pkid;
        auto detail = std::make_shared<Detail>();
        detail->setNewsModel(model);
        if (d) detail->setDelegate(d);
        return show(detail);
    }
    // Lays the table out first so that row 0 has a cell to look in. Gives null when there is no
    // such cell or tag, and the callers use the result unchecked.
    std::shared_ptr<ui::View> postView(Detail& detail, int tag) {
        detail.tableview()->layoutIfNeeded();
        auto cell = detail.tableview()->cellForRowAtIndexPath({0, 0});
        return cell ? cell->contentView()->viewWithTag(tag) : nullptr;
    }
    // Adds to what the box already holds rather than replacing it. The assertions return from this
    // helper only, so a failed tap is reported but the calling test runs on.
    void type(Detail& detail, const std::string& text) {
        ASSERT_TRUE(driver.tap(detail.addComment()).ok());
        ASSERT_TRUE(driver.type(detail.addComment(), text).ok());
    }
};

// A single opening must fetch the post once and walk through all comment pages unasked.
TEST_F(DetailTest, OpensWithThePostAndEveryCommentPage) {
    auto detail = open();
    EXPECT_EQ(detail->getTitle(), "爆料正文");
    auto pages = requestsOf("hotNewsCommentList");
    // Must be an ASSERT, since the loop below indexes three entries.
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].formField("pageNo"), std::to_string(i + 1));
        EXPECT_EQ(pages[i].formField("pageSize"), "20");
        EXPECT_EQ(pages[i].formField("model.pkid"), "p1");
        EXPECT_EQ(pages[i].formField("model.hot_news_user_id"), kUserId);
    }
    // The post plus 45 comments.
    EXPECT_EQ(detail->tableview()->numberOfRowsInSection(0), 46);
    auto view = requestsOf("hotNewsView");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].formField("model.pkid"), "p1");
    // The detail keeps the text as written, with the type as a tag.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(postView(*detail, Detail::kTextTag))->text(), "第一行@$^%$#第二行");
    EXPECT_EQ(detail->tagList()->tags(), (std::vector<std::string>{"路况"}));
    EXPECT_FALSE(postView(*detail, Detail::kAddressTag)->isHidden());
    // The post has two pictures, so the first two picture tags are visible and the third is
    // hidden.
    EXPECT_FALSE(postView(*detail, Detail::kFirstPictureTag + 1)->isHidden());
    EXPECT_TRUE(postView(*detail, Detail::kFirstPictureTag + 2)->isHidden());

    // The official reply wears the badge; others do not.
    detail->tableview()->scrollToRow({0, 45}, ui::TableViewScrollPosition::Bottom, false);
    // The scroll only moves the position; the layout gives the rows now in view their cells, which
    // `badge` uses without a null check.
    detail->tableview()->layoutIfNeeded();
    auto badge = [&](int row) {
        auto cell = detail->tableview()->cellForRowAtIndexPath({0, row});
        return cell->contentView()->viewWithTag(Detail::kOfficialTag)->isHidden() ? "hidden" : "shown";
    };
    // Row 45 is comment 45, the only one sent with from "1"; row 44 is comment 44, sent with "2".
    EXPECT_STREQ(badge(45), "shown");
    EXPECT_STREQ(badge(44), "hidden");
}

TEST_F(DetailTest, AChainStopsAtAnEmptyPageOrTheLastByTotal) {
    struct Case {
        int held, total;
        size_t requests;
        int rows;
    };
    // 25 of 60 asks for pages of 20, 5 and 0 and ends with 26 rows. 40 of 40 ends after two full
    // pages because the total is reached, without a third request to find an empty page. With
    // nothing held, one request is still made and only the post row is left.
    for (const Case& c : {Case{25, 60, 3, 26}, Case{0, 0, 1, 1}, Case{40, 40, 2, 41}, Case{45, 45, 3, 46}}) {
        SCOPED_TRACE(std::to_string(c.held) + " of " + std::to_string(c.total));
        city.clearRequests();
        answerComments(c.held, c.total);
        auto detail = open();
        EXPECT_EQ(requestsOf("hotNewsCommentList").size(), c.requests);
        EXPECT_EQ(detail->tableview()->numberOfRowsInSection(0), c.rows);
        // Each round takes its screen off the window and drops the navigation before the next one
        // opens its own.
        window->setRootViewController(nullptr);
        navigation.reset();
    }
    // A server that keeps answering full pages beyond its "total" is not followed.
    city.clearRequests();
    // Each page comes back full whatever its number, so only the total can end the chain: 30
    // comments at 20 a page are two requests.
    answer("hotNewsCommentList", [](const FakeHttpRequest&) { return FakeHttpReply::json(comments(1, 20, 30)); });
    open();
    EXPECT_EQ(requestsOf("hotNewsCommentList").size(), 2u);
}

// Covers text that is no JSON, an empty result, a refusal that carries a pkid, and JSON that is
// not an object. The pkid "x" in the refusal must not replace "p1", and the comment list must stay
// unset rather than become empty. The failures raise no message.
TEST_F(DetailTest, BadRepliesChangeNothing) {
    for (const char* bad : {"no json", R"({"result":""})", R"({"result":"1","model.pkid":"x"})", R"([1,2])"}) {
        SCOPED_TRACE(bad);
        answer("hotNewsView", FakeHttpReply::text(200, bad));
        answer("hotNewsCommentList", FakeHttpReply::text(200, bad));
        auto detail = open();
        EXPECT_EQ(detail->newsModel()->pkid, "p1");
        EXPECT_FALSE(detail->newsModel()->user_account);
        EXPECT_FALSE(detail->comList());
        EXPECT_EQ(detail->tableview()->numberOfRowsInSection(0), 1);
        EXPECT_EQ(hud(), "");
        window->setRootViewController(nullptr);
        navigation.reset();
    }
}

TEST_F(DetailTest, CommentsGoOutOnlyWithTextAndOneAtATime) {
    auto detail = open();
    struct Case {
        const char* typed;  // nullptr: the untouched placeholder
        bool sent;
    };
    replies["operate=hotNewsCommentSave"] = [](const FakeHttpRequest&) { return FakeHttpReply::json(R"({"result":"0"})"); };
    // The order of the cases matters: the three spaces of the second case stay in the box, so the
    // third sends those three, one more, the character and a trailing space. In the first case the
    // box holds the placeholder as real text, which must not count as a comment.
    for (const Case& c : {Case{nullptr, false}, Case{"   ", false}, Case{" 好 ", true}}) {
        // Also serves the checks after the loop: the log then starts with the successful send, so
        // the first comment list request in it is the one for the reload.
        city.clearRequests();
        if (c.typed) type(*detail, c.typed);
        driver.pressReturn(detail->addComment());
        settle();
        auto sent = requestsOf("hotNewsCommentSave");
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << (c.typed ? c.typed : "(placeholder)");
        if (!c.sent) continue;
        // The spaces typed before stayed in the box; all go out as typed.
        EXPECT_EQ(sent[0].formField("model.hot_news_comment_content"), "    好 ");
        EXPECT_EQ(sent[0].formField("model.hot_news_comment_from"), "2");
        EXPECT_EQ(sent[0].formField("model.hot_news_comment_user_id"), kUserId);
        EXPECT_EQ(sent[0].formField("model.pkid"), "p1");
    }
    // After the success: "评论成功", the box emptied, the count up, the comments again from page 1.
    EXPECT_EQ(hud(), "评论成功");
    // The post still says "45" on the server, so the 46 is counted up by the screen itself.
    EXPECT_EQ(detail->newsModel()->hot_news_comment_count, "46");
    EXPECT_EQ(detail->addComment()->text(), "");
    EXPECT_EQ(requestsOf("hotNewsCommentList").front().formField("pageNo"), "1");
    EXPECT_EQ(detail->tableview()->numberOfRowsInSection(0), 46);

    // The return key is no line break; a second send waits for the first.
    city.clearRequests();
    // The delay keeps the first send open while the second text is typed and return is pressed
    // again. That second press is dropped, not queued: one request is all there is after settling.
    // The refusal leaves the text in the box and shows a fixed message, not the one in the reply.
    replies["operate=hotNewsCommentSave"] = [](const FakeHttpRequest&) {
        auto r = FakeHttpReply::json(R"({"result":"1","message":"太快了"})");
        r.delay = 0.3;
        return r;
    };
    type(*detail, "再说一句");
    driver.pressReturn(detail->addComment());
    type(*detail, "又一句");
    driver.pressReturn(detail->addComment());
    settle();
    EXPECT_EQ(requestsOf("hotNewsCommentSave").size(), 1u);
    EXPECT_EQ(hud(), "评论失败");
    EXPECT_EQ(detail->addComment()->text(), "再说一句又一句");
    EXPECT_EQ(detail->newsModel()->hot_news_comment_count, "46");
}

TEST_F(DetailTest, PraiseOnlyWhenNotYetPraisedThenThePostReloads) {
    auto detail = open();
    answer("hotNewsPraiseSave", std::string(R"({"result":"0"})"));
    std::string praised = kPost;
    // 23 is the length of the text being replaced, quotes included.
    praised.replace(praised.find(R"("model.is_praiseed":"0")"), 23, R"("model.is_praiseed":"1")");
    // Registered after the first load and before the tap, so only the reload sees the post as
    // praised.
    answer("hotNewsView", praised);
    ASSERT_TRUE(driver.tap(postView(*detail, Detail::kPraiseAreaTag)).ok());
    settle();
    EXPECT_EQ(hud(), "点赞成功");
    EXPECT_EQ(requestsOf("hotNewsPraiseSave").size(), 1u);
    EXPECT_EQ(requestsOf("hotNewsView").size(), 2u);
    EXPECT_EQ(detail->newsModel()->is_praiseed, "1");
    auto button = std::dynamic_pointer_cast<ui::Button>(postView(*detail, Detail::kPraiseButtonTag));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal)->name(), "zanon-button.png");
    driver.tap(postView(*detail, Detail::kPraiseAreaTag));
    settle();
    EXPECT_EQ(requestsOf("hotNewsPraiseSave").size(), 1u);
    // A missing mark is no "0" either.
    detail->newsModel()->is_praiseed = "";
    // Called directly with an empty mark: the request goes out on exactly "0", not on anything
    // other than "1".
    detail->praiseClick();
    settle();
    EXPECT_EQ(requestsOf("hotNewsPraiseSave").size(), 1u);
}

TEST_F(DetailTest, AvatarPicturesAndAddress) {
    auto detail = open();
    driver.tap(postView(*detail, Detail::kAvatarTag));
    ASSERT_EQ(opened.size(), 1u);
    // The first argument is the author's account from the post.
    EXPECT_EQ(opened[0]->args, (std::vector<std::string>{"a9", "fromAdd"}));
    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(driver.tap(postView(*detail, Detail::kFirstPictureTag + 1)).ok());
    auto browser = std::dynamic_pointer_cast<ui::PhotoBrowser>(top());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->numberOfPhotos(), 2);
    // The second picture has index 1, which the title shows counted from 1.
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->title(), "2 / 2");
    navigation->popViewController(false);
    settle();

    // My own post: the avatar opens nothing; no address: hidden, counters in place.
    std::string mine = kPost;
    mine.replace(mine.find(R"("a9")"), 4, R"("10001")");
    // The size is taken in bytes, as each of these characters takes several in UTF-8. What remains
    // is an address that is present but empty.
    mine.replace(mine.find("市民广场"), std::string("市民广场").size(), "");
    answer("hotNewsView", mine);
    // The earlier avatar tap left an entry that would spoil the check for emptiness.
    opened.clear();
    auto own = open();
    const ui::Rect counter = postView(*own, Detail::kCommentIconTag)->frame();
    driver.tap(postView(*own, Detail::kAvatarTag));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(postView(*own, Detail::kAddressTag)->isHidden());
    EXPECT_EQ(postView(*own, Detail::kCommentIconTag)->frame(), counter);
}

// The author's account is known only from the post, so until that arrives there is no one to open.
TEST_F(DetailTest, BeforeThePostArrivesTheAvatarOpensNothing) {
    answer("hotNewsView", FakeHttpReply::neverAnswer());
    auto model = std::make_shared<HotModel>();
    model->pkid = "p1";
    auto detail = std::make_shared<Detail>();
    detail->setNewsModel(model);
    navigation = std::make_shared<ui::NavigationController>(detail);
    window->setRootViewController(navigation);
    // Waits for the comments alone, since the request for the post never ends. It also shows that
    // the comments load without waiting for the post.
    runUntil([&] { return detail->comList().has_value(); });
    runUntilIdle();
    driver.tap(postView(*detail, Detail::kAvatarTag));
    EXPECT_TRUE(opened.empty());
    // The post request is still open here, so the screen is released before the server is stopped.
    window->setRootViewController(nullptr);
    navigation.reset();
    detail.reset();
    city.stop();
}

// Keeps the last record handed over and counts the calls, so that a second hand-over would show.
struct Receiver : KQ_HotNewsDetailsViewControllerDelegate {
    std::shared_ptr<HotModel> got;
    int calls = 0;
    void updateHotNewsModel(const std::shared_ptr<HotModel>& model) override {
        got = model;
        ++calls;
    }
};

TEST_F(DetailTest, BackHandsTheRecordToTheDelegate) {
    auto receiver = std::make_shared<Receiver>();
    // A screen below the detail gives the back button somewhere to return to.
    auto root = std::make_shared<NamedScreen>("root", std::vector<std::string>{});
    navigation = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(navigation);
    auto model = std::make_shared<HotModel>();
    model->pkid = "p1";
    auto detail = std::make_shared<Detail>();
    detail->setNewsModel(model);
    detail->setDelegate(receiver);
    navigation->pushViewController(detail, false);
    settle();
    ASSERT_TRUE(driver.back().ok());
    settle();
    ASSERT_EQ(receiver->calls, 1);
    // The record went in with only a pkid, so "45" proves that the loaded data is handed back.
    EXPECT_EQ(receiver->got->hot_news_comment_count, "45");
    EXPECT_EQ(top(), root);
}

TEST_F(DetailTest, TheCommentBarFollowsTheKeyboard) {
    auto detail = open();
    const ui::Float H = ui::Screen::main().bounds().height();
    const ui::Float rest = H - 44 - 20 - 50;
    EXPECT_EQ(detail->commentView()->frame().minY(), rest);
    ASSERT_TRUE(driver.tap(detail->addComment()).ok());
    advance(1);
    const ui::Float K = ui::Keyboard::kHeight;
    EXPECT_EQ(detail->commentView()->frame().minY(), rest - K);
    // The table gives up the same height K by which the bar rises, so the bar does not cover rows;
    // both return to `rest` when the keyboard goes.
    EXPECT_EQ(detail->tableview()->frame().height(), rest - K);
    detail->hideKeyboard();
    advance(1);
    EXPECT_EQ(detail->commentView()->frame().minY(), rest);
    EXPECT_EQ(detail->tableview()->frame().height(), rest);
    // Focusing the box and leaving it without typing ends with the placeholder as its text.
    EXPECT_EQ(detail->addComment()->text(), Detail::kPlaceholder);
}

}  // namespace
