/*
 * Exercises the hub page, KQ_MainLeftViewController, from the outside: a test scripts the replies
 * of the fake servers, shows the page, taps rows or buttons, and then reads cells, page getters
 * and recorded requests. The screen openers are replaced by stubs that note their name and
 * arguments in fixture fields, so opening a screen can be checked without building the real one.
 * Replies have to be scripted before the showing or notification that asks for them. Rows are
 * addressed by section number, and row 0 is the head that folds or opens. Cells are mostly looked
 * up afresh after a step that can reload the table.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "app/common/kq_e_code_view_controller.h"
#include "app/common/web_modles_vc.h"
#include "app/notices/community_model.h"
#include "app/notices/notice_model.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/toast.h"
#include "app/shell/hub/hub_text.h"
#include "tests/app/shell/hub_fixture.h"

using Mode = FakeViolationBackend::Mode;

// Fills the shared openers with stubs that return a plain view controller titled with the screen's
// name, which is how tests recognise what was opened. The lambdas carry the fixture pointer, some
// directly and some inside the copied `screen`, so they may run only while the fixture lives.
void HubTest::installOpeners() {
    auto& o = ScreenOpeners::shared();
    auto screen = [this](std::string name) {
        // Recorded when the opener is called, not when the screen is pushed. A test can therefore
        // prove that an opener was never reached by checking that `opened` stays empty.
        opened.push_back(name);
        auto s = std::make_shared<ui::ViewController>();
        s->setTitle(name);
        return s;
    };
    o.userInfo = [=] { return screen("KQ_UserInfoViewController"); };
    o.settings = [=] { return screen("KQ_SettingViewController"); };
    o.affairTracking = [=] { return screen("QueryMainVC"); };
    o.hotNewsUnreadComments = [=] { return screen("KQ_HotNewsUnreadCommentViewController"); };
    // The type becomes part of the title, so type 0 reads "KQ_HotNewsViewController 0" and a wrong
    // argument fails the title check.
    o.hotNews = [=](int type) { return screen("KQ_HotNewsViewController " + std::to_string(type)); };
    o.notificationList = [=, this](bool second) {
        showSecond = second;
        return screen("KQ_NotificationMainListViewController");
    };
    // The weak delegate is locked at the moment of opening. An empty or expired one changes the
    // title, so the bare name in a test also proves that a live delegate was handed over.
    o.communityList = [=](std::weak_ptr<KQ_CommunityListViewControllerDelegate> d) {
        return screen(d.lock() ? "KQ_CommunityListViewController" : "KQ_CommunityListViewController without delegate");
    };
    // The three community screens write their model to the same field, `cmodelGiven`. A test that
    // opens several in turn must reset it in between, or a model left by an earlier screen would
    // satisfy the check.
    o.communityNotices = [=, this](std::shared_ptr<CommunityModel> m) {
        cmodelGiven = m;
        return screen("KQ_CommunityNoticeViewController");
    };
    o.communityFees = [=, this](std::shared_ptr<CommunityModel> m) {
        cmodelGiven = m;
        return screen("KQ_PayListViewController");
    };
    o.convenienceCentre = [=, this](std::shared_ptr<CommunityModel> m) {
        cmodelGiven = m;
        return screen("KQ_ConvenCenterViewController");
    };
    o.neighbours = [=] { return screen("KQ_LJViewController"); };
    o.walletBalance = [=] { return screen("ZodOze_BalanceVC"); };
    o.walletCards = [=] { return screen("ZodOze_CardListVC"); };
    o.violationQuery = [=] { return screen("ZKIllegalQueryViewController"); };
    // Keeps the list exactly as given, null included, since opening the detail without a list is a
    // case of its own.
    o.violationDetail = [=, this](std::shared_ptr<const ZKIllegalAttrListObject> list) {
        detailGiven = list;
        return screen("ZKIllegalDetailViewController");
    };
    o.carCommute = [=] { return screen("ZKOldDoworkViewController"); };
    o.bicycleMap = [=, this](bool pushOrPopView) {
        bicycleMapSearchesAtOnce = pushOrPopView;
        return screen("ZKBikeViewController");
    };
    o.addChild = [=] { return screen("P_ApplyViewController"); };
    o.children = [=, this](bool isHide, std::vector<ChildDataModel> children) {
        childrenGiven = children;
        return screen(isHide ? "ApprovalViewController hidden" : "ApprovalViewController");
    };
    o.health = [=] { return screen("MyLifeHealthVC"); };
    // As with the community list, the title tells whether the screen to go back to was still alive
    // when the opener ran.
    o.completeUserInfo = [=, this](int from, const std::string& title, std::weak_ptr<ui::ViewController> back) {
        completeFrom = from;
        completeTitle = title;
        return screen(back.lock() ? "CompleteUserInfo" : "CompleteUserInfo without screen");
    };
}

namespace {

// Two records with different ids, so a test can tell which one the page takes as the default
// community. The dots are part of the flat key names; there is no nested "model" object.
constexpr const char* kCommunityReply =
    R"({"result":"0","item":[{"model.community_id":"c1","model.community_name":"旧小区"},
                              {"model.community_id":"c7","model.community_name":"阳光小区"}]})";
constexpr const char* kNoticeReply = R"({"result":"0","item":[{"model.subject":"停水通知"}]})";
// The two children differ in both state and sex, so the rows they fill can be told apart.
constexpr const char* kTwoChildren =
    R"({"flag":1,"data":[{"stu_name":"小明","school_name":"一小","approve_state":"1","stu_sex":"0"},
                         {"stu_name":"小红","school_name":"二小","approve_state":"0","stu_sex":"1"}]})";

// The colour of the text at a UTF-16 index.
std::optional<ui::Color> colourAt(const ui::AttributedString& text, std::size_t index) {
    return text.attributesAt(index).foregroundColor;
}

// Each character's colour: N for the number colour, T for any other.
std::string numberPattern(const ui::AttributedString& text) {
    std::string out;
    // One letter per UTF-16 unit: "未读2条" with an orange 2 gives "TTNT". A character without a
    // colour counts as T, like one in another colour.
    for (std::size_t i = 0; i < text.length(); ++i) out += colourAt(text, i) == HubText::kNumberColor ? 'N' : 'T';
    return out;
}

// An unfolded section turns its arrow by pi/2; a folded one has the identity transform.
bool quarterTurned(const MyLifeHeadCell& cell) {
    return cell.MLARRowImage->transform() == ui::AffineTransform::makeRotation(std::numbers::pi / 2);
}

}  // namespace

// --- Sections and rows ---

TEST_F(HubTest, BuildsElevenSectionsWithTheirTitlesIconsAndHeights) {
    showPage();
    struct Expected {
        const char* title;
        const char* icon;
        const char* tip;
        ui::Float head, detail;
    };
    // The index in this table is the section number used throughout these tests: 3 is the
    // community, 4 the wallet, 5 the queries, 6 the family. Moving a section means changing the
    // other tests too. An empty string stands for a title, icon or tip that is not set.
    const Expected expected[] = {
        {"", "", "", 65, 0},
        {"我的通知", "tongzhi", "", 45, 55},
        {"我的爆料", "baoliao", "", 45, 55},
        {"我的小区", "my xiaoqu", "", 45, 45},
        {"我的钱包", "myqianbao", "", 45, 85},
        {"我的查询", "mychaxun", "", 45, 45},
        {"我的家人", "zinv", "", 45, 65},
        {"我的健康", "myhealth", "身体是革命的本钱", 45, 85},
        {"我的出行", "mychuxing", "", 45, 0},
        {"我的办事", "banshi", "办事早知道", 45, 0},
        {"设置", "shezhi", "", 45, 0},
    };
    // Must stop the test on a mismatch, because the loop below indexes the page's sections up to
    // 10.
    ASSERT_EQ(page->tmpArray().size(), std::size(expected));
    auto table = page->tabView();
    for (int s = 0; s < 11; ++s) {
        SCOPED_TRACE(s);
        const auto& m = *page->tmpArray()[s];
        EXPECT_EQ(m.MLTitle.value_or(""), expected[s].title);
        EXPECT_EQ(m.MLTitleImage ? m.MLTitleImage->name() : "", expected[s].icon);
        EXPECT_EQ(m.MLDescription.value_or(""), expected[s].tip);
        EXPECT_FALSE(m.MLIsUnFold);
        EXPECT_EQ(rows(s), 1);
        // The head height is read from the table. The detail height has to come from the model, as
        // the detail rows do not exist while the section is folded.
        EXPECT_EQ(table->rectForRow(ui::IndexPath(s, 0)).size.height, expected[s].head);
        EXPECT_EQ(m.MLChildHeight, expected[s].detail);
        EXPECT_EQ(table->rectForHeaderInSection(s).size.height, 10);
    }
    // Below the status bar, above the frame's tool bar.
    EXPECT_EQ(table->frame(), ui::Rect(0, 20, 320, 568 - 50 - 20));
    EXPECT_EQ(page->getTitle(), "我的生活");
}

// One row with two targets: the code image handles its own tap, and a tap on the row opens the
// user's details.
TEST_F(HubTest, TheCardShowsTheUserAndItsButtonOpensTheQRCodePage) {
    showPage();
    auto card = cellAs<userIntroduceCell>(0, 0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->MLNameLabel->text(), "张三");
    EXPECT_EQ(card->MLMercustnoLabel->text(), "Vimbo号：13800000001");
    ASSERT_TRUE(driver.tap(card->MLQRCodeImageV).ok());
    advance(1);
    // This page is not made by one of the stubbed openers, so it is recognised by its class
    // instead of its title.
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_ECodeViewController>(navigation->topViewController()));
    popToHub();
    tapRow(0, 0);
    EXPECT_EQ(topName(), "KQ_UserInfoViewController");
}

TEST_F(HubTest, FoldingInsertsAndDeletesTheDetailRowsAndTurnsTheArrow) {
    // The children must be scripted before the page is shown; without them section 6 would have no
    // detail rows to unfold.
    setChildrenReply(kTwoChildren);
    showPage();
    struct Case {
        int section;
        int unfolded;
    };
    // The second number counts the head as well. Section 5 gives 3: head, fund, and the row for
    // cars; section 6 gives 3: head and two children. Section 3 is missing because its head folds
    // through a tagged view and needs a default community.
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{4, 2}, Case{5, 3}, Case{6, 3}}) {
        SCOPED_TRACE(c.section);
        tapRow(c.section, 0);
        EXPECT_TRUE(page->tmpArray()[c.section]->MLIsUnFold);
        EXPECT_EQ(rows(c.section), c.unfolded);
        auto head = cellAs<MyLifeHeadCell>(c.section, 0);
        ASSERT_TRUE(head);
        EXPECT_TRUE(quarterTurned(*head));
        EXPECT_FALSE(head->MLARRowImage->isHidden());
        tapRow(c.section, 0);
        EXPECT_EQ(rows(c.section), 1);
        // Looked up again, since the cell fetched while the section was unfolded need not be the
        // one that shows the row now.
        head = cellAs<MyLifeHeadCell>(c.section, 0);
        EXPECT_TRUE(head->MLARRowImage->transform().isIdentity());
    }
    // Rows that do not fold stay single.
    for (int s : {7, 9, 10}) EXPECT_EQ(rows(s), 1);
}

TEST_F(HubTest, TheHeadRowsShowWhatEachSectionOffers) {
    showPage();
    struct Case {
        int section;
        bool tip, arrow, add, go;
    };
    // The flags are tip, arrow, "添加" button and travel buttons. Section 6 starts without children,
    // so it shows the button alone: there is nothing to unfold and hence no arrow.
    for (const Case c : {Case{1, true, true, false, false}, Case{3, true, true, false, false},
                         Case{6, false, false, true, false}, Case{7, true, false, false, false},
                         Case{8, true, false, false, true}, Case{9, true, false, false, false},
                         Case{10, true, false, false, false}}) {
        SCOPED_TRACE(c.section);
        auto head = cellAs<MyLifeHeadCell>(c.section, 0);
        ASSERT_TRUE(head);
        EXPECT_EQ(!head->MLTipLabel->isHidden(), c.tip);
        EXPECT_EQ(!head->MLARRowImage->isHidden(), c.arrow);
        EXPECT_EQ(!head->MLRightBtn->isHidden(), c.add);
        EXPECT_EQ(!head->MLGoView->isHidden(), c.go);
    }
    // Without children "添加" stands at the right edge; with them it moves
    // left of the arrow, which shows.
    EXPECT_EQ(cellAs<MyLifeHeadCell>(6, 0)->MLRightBtn->frame().minX(), 320 - 80);
    setChildrenReply(kTwoChildren);
    // Stands for a child added on another screen. The page answers by asking for the list again,
    // so the new reply has to be in place before the post.
    platform::NotificationCenter::defaultCenter().post(KQ_MainLeftViewController::kChildAddedNotification);
    settle();
    auto family = cellAs<MyLifeHeadCell>(6, 0);
    // The button's left edge goes from 240 to 220, which makes 20 points of room for the arrow.
    EXPECT_EQ(family->MLRightBtn->frame().minX(), 320 - 100);
    EXPECT_FALSE(family->MLARRowImage->isHidden());
}

// No community reply is scripted, so the page has no default community. The head then has two
// separate tap areas: the one over the title would fold the section, the one over the tip opens
// the list of communities.
TEST_F(HubTest, WithoutADefaultCommunityItsRowIsGreyAndDoesNotUnfold) {
    showPage();
    auto head = cellAs<MyLifeHeadCell>(3, 0);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->MLTipLabel->text(), "");
    EXPECT_EQ(head->MLTipLabel->textColor(), ui::Color::gray());
    auto fold = head->contentView()->viewWithTag(KQ_MainLeftViewController::kCommunityFoldTag);
    auto list = head->contentView()->viewWithTag(KQ_MainLeftViewController::kCommunityListTag);
    ASSERT_TRUE(fold && list);
    // The area begins at x 0, so its width equals the right edge of the title and the two end at
    // the same point.
    EXPECT_EQ(fold->frame(), ui::Rect(0, 0, head->MLTitleLabel->frame().maxX(), 45));
    EXPECT_EQ(list->frame(), ui::Rect(head->MLTipLabel->frame().minX(), 0, head->MLTipLabel->frame().maxX(), 45));
    // Filling the head cell again must not add another tap view on top of the first, so exactly
    // one subview may carry the fold tag.
    int withTag = 0;
    for (const auto& v : head->contentView()->subviews())
        withTag += v->tag() == KQ_MainLeftViewController::kCommunityFoldTag;
    EXPECT_EQ(withTag, 1);

    // The tap does reach the view; the section stays at one row because there is no community
    // whose details could be shown.
    ASSERT_TRUE(driver.tap(fold).ok());
    EXPECT_EQ(rows(3), 1);
    // The list of communities opens all the same, with the page as delegate.
    ASSERT_TRUE(driver.tap(list).ok());
    EXPECT_EQ(topName(), "KQ_CommunityListViewController");
}

TEST_F(HubTest, TheDefaultCommunityShowsInOrangeAndItsLatestNoticeBelow) {
    // Both replies are set before the showing because the requests are chained: the notice request
    // can leave only after the community reply has given its id.
    setCity("myCommunity", kCommunityReply);
    setCity("noticeList", kNoticeReply);
    showPage();
    ASSERT_TRUE(page->commuModel());
    EXPECT_EQ(page->commuModel()->community_id, "c7");  // the last record wins
    auto head = cellAs<MyLifeHeadCell>(3, 0);
    EXPECT_EQ(head->MLTipLabel->text(), "阳光小区");
    EXPECT_EQ(head->MLTipLabel->textColor(), KQ_MainLeftViewController::kCommunityNameColor);
    // Unfolds through the tagged view over the title, since the head of this section does not rely
    // on the row tap.
    ASSERT_TRUE(driver.tap(head->contentView()->viewWithTag(KQ_MainLeftViewController::kCommunityFoldTag)).ok());
    // Head, latest notice and shortcuts, in that order.
    EXPECT_EQ(rows(3), 3);
    EXPECT_TRUE(quarterTurned(*cellAs<MyLifeHeadCell>(3, 0)));
    EXPECT_EQ(cellAs<MyCommunityNotCell>(3, 1)->titleLabel->text(), "停水通知");
    // The notice request names the community just read.
    bool asked = false;
    for (const auto& r : city.requests())
        if (r.query == "operate=noticeList") {
            asked = true;
            // The session id is not known in advance, so the expected list borrows it from the
            // request itself. The comparison still fixes the order of the fields and the other
            // values, and it fails if the session id is missing, because the expected list would
            // then be one field longer.
            EXPECT_EQ(r.formFields, (std::vector<platform::FormField>{
                                        {"model.sessionId", r.formField("model.sessionId").value_or("")},
                                        {"model.community_id", "c7"},
                                        {"model.notice_type_id", "1"},
                                        {"pageNo", "1"},
                                        {"pageSize", "1"},
                                        {"model.user_id", "42"}}));
        }
    EXPECT_TRUE(asked);
}

TEST_F(HubTest, CommunityRepliesOfEveryShape) {
    struct Case {
        const char* name;
        std::string community;
        std::string notice;
        std::string name_shown;
        std::string notice_shown;
    };
    // The cases fix how a reply is read. If "item" is an object instead of a list, the fields
    // beside it are the record, so the name comes out as "单个小区". The text "null" counts as empty,
    // and an empty list leaves the placeholder "暂无公告". A reply whose result is not a success, is
    // absent, or does not parse yields no community.
    const Case cases[] = {
        {"one object: the reply is the record",
         R"({"result":"0","item":{"x":1},"model.community_id":"c9","model.community_name":"单个小区"})",
         R"({"result":"0","item":{"x":1},"model.subject":"单条"})", "单个小区", "单条"},
        {"a subject of null reads empty", kCommunityReply, R"({"result":"0","item":[{"model.subject":"null"}]})",
         "阳光小区", ""},
        {"an empty notice list keeps the placeholder", kCommunityReply, R"({"result":"0","item":[]})", "阳光小区",
         "暂无公告"},
        {"a failed community reply", R"({"result":"1","item":[{"model.community_name":"x"}]})", kNoticeReply, "",
         ""},
        {"no result at all", R"({"item":[{"model.community_name":"x"}]})", kNoticeReply, "", ""},
        {"not JSON", "<html>", kNoticeReply, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCity("myCommunity", c.community);
        setCity("noticeList", c.notice);
        showPage();
        EXPECT_EQ(cellAs<MyLifeHeadCell>(3, 0)->MLTipLabel->text(), c.name_shown);
        // Without a community there is no notice row, so `notice_shown` is compared only in the
        // cases that have one. The section is unfolded through its model and a reload, which needs
        // no tap.
        if (page->commuModel()) {
            page->tmpArray()[3]->MLIsUnFold = true;
            page->tabView()->reloadData();
            EXPECT_EQ(cellAs<MyCommunityNotCell>(3, 1)->titleLabel->text(), c.notice_shown);
        }
        // Takes the shown page off the window and lets pending work finish, so that a case does
        // not run into the next one.
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(HubTest, CommunityShortcutsNeedTheDefaultCommunityExceptTheNeighbours) {
    showPage();
    // Set on the model directly, because the tap area refuses to unfold while there is no default
    // community.
    page->tmpArray()[3]->MLIsUnFold = true;  // as the user left it
    page->tabView()->reloadData();
    auto shortcuts = cellAs<MyCommunityCell>(3, 2);
    ASSERT_TRUE(shortcuts);
    // The results of these taps are not asserted; what counts is that no opener has been called
    // after all three.
    driver.tap(shortcuts->jfBtn);
    driver.tap(shortcuts->bmzxBtn);
    tapRow(3, 1);
    EXPECT_TRUE(opened.empty());
    driver.tap(shortcuts->wdljBtn);
    EXPECT_EQ(topName(), "KQ_LJViewController");
    popToHub();

    setCity("myCommunity", kCommunityReply);
    // Each showing asks for the default community again, so the reply set just above takes effect
    // here without a new page.
    showAgain();
    shortcuts = cellAs<MyCommunityCell>(3, 2);
    for (auto [button, name] : {std::pair{shortcuts->jfBtn, "KQ_PayListViewController"},
                                std::pair{shortcuts->bmzxBtn, "KQ_ConvenCenterViewController"}}) {
        // Cleared for each button, so the check below proves that this button passed the model and
        // not the one before it.
        cmodelGiven.reset();
        ASSERT_TRUE(driver.tap(button).ok());
        EXPECT_EQ(topName(), name);
        ASSERT_TRUE(cmodelGiven);
        EXPECT_EQ(cmodelGiven->community_id, "c7");
        popToHub();
    }
    tapRow(3, 1);
    EXPECT_EQ(topName(), "KQ_CommunityNoticeViewController");
    EXPECT_EQ(cmodelGiven->community_id, "c7");
}

// --- Counts ---

TEST_F(HubTest, CountsShowOnlyTheNumberInOrangeAndTapsOpenTheirLists) {
    // One count arrives as a string and the other as a number. Both must read the same, as servers
    // mix the two forms.
    setCity("getmessagenum", R"({"result":"0","model.readnum":"2","model.replyNum":1})");
    setCity("myHotNewsList", R"({"result":"0","total":3})");
    setCity("myHotNewsUnreadCommentTotalCount", R"({"result":"0","model.comment_total_count":"2"})");
    showPage();
    tapRow(1, 0);
    tapRow(2, 0);
    auto notices = cellAs<MyNotificationCountCell>(1, 1);
    ASSERT_TRUE(notices);
    auto unread = notices->unreadCount()->attributedTitleForState(ui::ControlState::Normal);
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->string(), "未读2条");
    // Only the third character, the digit, has the number colour; the words around it keep another
    // one.
    EXPECT_EQ(numberPattern(*unread), "TTNT");
    EXPECT_EQ(notices->replyCount()->attributedTitleForState(ui::ControlState::Normal)->string(), "反馈1条");
    auto posts = cellAs<MyHotNewsCountCell>(2, 1);
    EXPECT_EQ(posts->publishedCount()->attributedTitleForState(ui::ControlState::Normal)->string(), "已发布3条");
    EXPECT_EQ(posts->commentCount()->attributedTitleForState(ui::ControlState::Normal)->string(), "未读评论2条");

    // The unread half lets the tap through to the row.
    EXPECT_FALSE(notices->unreadCount()->isUserInteractionEnabled());
    tapRow(1, 1);
    EXPECT_EQ(topName(), "KQ_NotificationMainListViewController");
    EXPECT_EQ(showSecond, false);
    popToHub();
    ASSERT_TRUE(driver.tap(cellAs<MyNotificationCountCell>(1, 1)->replyCount()).ok());
    EXPECT_EQ(topName(), "KQ_NotificationMainListViewController");
    EXPECT_EQ(showSecond, true);
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
    popToHub();
    tapRow(2, 1);
    // The 0 at the end is the type handed to the opener.
    EXPECT_EQ(topName(), "KQ_HotNewsViewController 0");
    popToHub();
    ASSERT_TRUE(driver.tap(cellAs<MyHotNewsCountCell>(2, 1)->commentCount()).ok());
    EXPECT_EQ(topName(), "KQ_HotNewsUnreadCommentViewController");
}

TEST_F(HubTest, CountRepliesThatFailLeaveTheCounts) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::string unread;
        std::string reply_count;
    };
    // Both counts of a page start at "0", so a reply that is ignored shows as "0". A result has to
    // be present and differ from 1. With result "2" and no reply count, the unread count becomes
    // "5" and the other stays "0": a field that is absent or of the wrong type leaves its count
    // alone.
    const Case cases[] = {
        {"success", FakeHttpReply::json(R"({"result":"0","model.readnum":"5","model.replyNum":"4"})"), "5", "4"},
        {"any result but 1 succeeds", FakeHttpReply::json(R"({"result":"2","model.readnum":"5"})"), "5", "0"},
        {"result 1", FakeHttpReply::json(R"({"result":"1","model.readnum":"5"})"), "0", "0"},
        {"missing result", FakeHttpReply::json(R"({"model.readnum":"5"})"), "0", "0"},
        {"mistyped counts", FakeHttpReply::json(R"({"result":"0","model.readnum":{"a":1},"model.replyNum":[]})"),
         "0", "0"},
        {"not JSON", FakeHttpReply::text(200, "oops"), "0", "0"},
        {"a dead server", FakeHttpReply::drop(), "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCity("getmessagenum", c.reply);
        showPage();
        EXPECT_EQ(page->notiUnreadCount(), c.unread);
        EXPECT_EQ(page->notiReplyCount(), c.reply_count);
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(HubTest, EachShowingRefreshesInOrderAndEachReplyTouchesOnlyItsFields) {
    setCity("getmessagenum", R"({"result":"0","model.readnum":"2","model.replyNum":"1"})");
    setCity("myHotNewsList", R"({"result":"0","total":"3"})");
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // Installed before the page is shown, since the requests under test are logged during the
    // first showing. The guard is held in a variable so that the sink stays in place.
    auto guard = platform::installLogSink(sink);
    showPage();
    // The order the requests leave in (they run side by side).
    std::vector<std::string> sent;
    // The order is taken from the log because requests that run side by side may reach the servers
    // in another order. The space after the name makes sure that a whole operation name is matched
    // and not the beginning of a longer one.
    for (const auto& m : sink->messages())
        for (const char* what : {"getmessagenum", "myHotNewsList", "myHotNewsUnreadCommentTotalCount", "myCommunity",
                                 "gjjBalance"})
            if (m.starts_with("city server POST") && m.find(std::string(what) + " ") != std::string::npos)
                sent.push_back(what);
    EXPECT_EQ(sent, (std::vector<std::string>{"getmessagenum", "myHotNewsList", "myHotNewsUnreadCommentTotalCount",
                                              "myCommunity", "gjjBalance"}));
    // Returns the first request for an operation. If there is none it records a failure and
    // returns an empty request, which lets the test go on to its other checks.
    auto request = [&](const std::string& op) {
        for (const auto& r : city.requests())
            if (r.query == "operate=" + op) return r;
        ADD_FAILURE() << op;
        return FakeHttpRequest{};
    };
    EXPECT_EQ(request("getmessagenum").formFields, (std::vector<platform::FormField>{{"model.userid", "42"}}));
    const auto posts = request("myHotNewsList");
    EXPECT_EQ(posts.formFields, (std::vector<platform::FormField>{
                                    {"model.sessionId", posts.formField("model.sessionId").value_or("")},
                                    {"model.hot_news_user_id", "42"},
                                    {"pageNo", "0"},
                                    {"pageSize", "1"}}));
    EXPECT_EQ(posts.formField("model.sessionId")->size(), 36u);
    const auto community = request("myCommunity");
    EXPECT_EQ(community.formField("model.community_default"), "1");
    EXPECT_EQ(community.formField("model.community_user_id"), "42");

    // The next showing: the posts fail, the notices change.
    city.clearRequests();
    setCity("getmessagenum", R"({"result":"0","model.readnum":"7","model.replyNum":"0"})");
    setCity("myHotNewsList", R"({"result":"1"})");
    showAgain();
    // Four and not five: the fund balance goes to the other server, and without a default
    // community no notice request follows.
    EXPECT_EQ(cityOperations().size(), 4u);
    EXPECT_EQ(page->notiUnreadCount(), "7");
    EXPECT_EQ(page->notiReplyCount(), "0");
    // The failed reply leaves the 3 from the first showing in place, while the notices move from 2
    // to 7. One failing request must not reset what another has loaded.
    EXPECT_EQ(page->hotNewsPublishedCount(), "3");
    EXPECT_EQ(page->hotNewsCommentCount(), "0");
}

// --- Wallet ---

TEST_F(HubTest, TheWalletRowShowsTheBalanceAndCardsAndItsHalvesOpenTheirScreens) {
    // The balance is taken from the first account, so the "99" of the second must not show, and
    // the card count is the length of "userInfos".
    walletServer.answer("/user/accountUserInfoProcess",
                        platform::Value::parseJSON(R"({"openAccFlag":"0","type":"1",
                            "accBalList":[{"consAcBal":12.345},{"consAcBal":"99"}],
                            "userInfos":[{"cardNo":"6222021001100011"},{"cardNo":"6222021001100022"},
                                         {"cardNo":"6222021001100033"}]})")
                            .value());
    showPage();
    EXPECT_EQ(walletServer.requests("/user/accountUserInfoProcess").size(), 1u);
    tapRow(4, 0);
    auto wallet = cellAs<MyWalletCell>(4, 1);
    ASSERT_TRUE(wallet);
    // 12.345 is shown with two decimals and rounds to 12.35.
    EXPECT_EQ(wallet->MWAccountLabel->text(), "12.35元");
    EXPECT_EQ(wallet->MWCardLabel->text(), "3张");
    // Loaded once: later showings do not ask again.
    showAgain();
    EXPECT_EQ(walletServer.requests("/user/accountUserInfoProcess").size(), 1u);
    ASSERT_TRUE(driver.tap(cellAs<MyWalletCell>(4, 1)->MWLeftBtn).ok());
    EXPECT_EQ(topName(), "ZodOze_BalanceVC");
    popToHub();
    ASSERT_TRUE(driver.tap(cellAs<MyWalletCell>(4, 1)->MWRightBtn).ok());
    EXPECT_EQ(topName(), "ZodOze_CardListVC");
}

TEST_F(HubTest, WalletFailuresShowTheirMessage) {
    // No answer that reads: nothing loaded, the failure toast.
    walletServer.reply("/user/accountUserInfoProcess", FakeHttpReply::text(502, "<html>Bad Gateway</html>", "text/html"));
    showPage();
    tapRow(4, 0);
    // Nothing has been loaded, so the row shows zero amounts instead of staying blank.
    EXPECT_EQ(cellAs<MyWalletCell>(4, 1)->MWAccountLabel->text(), "0.00元");
    EXPECT_EQ(cellAs<MyWalletCell>(4, 1)->MWCardLabel->text(), "0张");
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"获取钱包信息失败"});
    ui::Toast::hideAll();

    // A revoked token: the prompt, shown once though both the wallet user and
    // the hub show it.
    walletServer.refuse("/user/accountUserInfoProcess", "令牌失效，请重新登录");
    // A failed load does not count as loaded: this showing asks again, in contrast to the one
    // after a successful load, and so meets the refusal.
    showAgain();
    auto alert = YPUserInfo::sharedYPUser()->reLoginAlert();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // The title is the prompt's own wording, which differs from the message in the refusal. The
    // refusal brings up the prompt in place of a toast.
    EXPECT_EQ(alert->title(), "用户令牌失效，请重新登录");
    EXPECT_TRUE(ui::Toast::visibleTexts().empty());
}

// --- Housing fund ---

TEST_F(HubTest, TheFundRowShowsTheLatestBalanceAndOpensItsPage) {
    showPage();
    tapRow(5, 0);
    // Until a balance has been read the row offers "添加".
    EXPECT_EQ(cellAs<MyFundSearchCell>(5, 1)->FundLable->text(), "添加");
    // Collects just the fund requests, as the same server also receives others during a showing.
    auto fundRequests = [&] {
        std::vector<FakeHttpRequest> out;
        for (const auto& r : web.requests())
            if (r.path == "/web/query/gjjBalance") out.push_back(r);
        return out;
    };
    ASSERT_FALSE(fundRequests().empty());
    EXPECT_EQ(fundRequests().front().formFields,
              (std::vector<platform::FormField>{{"idCard", "33010219900101123X"}}));

    // The order of these replies matters, because the page is the same throughout. The first two
    // succeed, with the flag as number or string, and set the text; a string amount is shown as
    // written, so "1000.50" keeps its zero. The last three fail in different ways and must leave
    // the "1200元" of the second in place.
    for (auto [reply, shown] : {std::pair{R"({"flag":1,"data":{"spmend":"1000.50"}})", "1000.50元"},
                                std::pair{R"({"flag":"1","data":{"spmend":1200}})", "1200元"},
                                std::pair{R"({"flag":0,"data":{"spmend":"9"}})", "1200元"},
                                std::pair{R"({"flag":1,"data":"none"})", "1200元"},
                                std::pair{"not json", "1200元"}}) {
        SCOPED_TRACE(reply);
        setFundReply(reply);
        showAgain();
        page->tabView()->reloadData();
        EXPECT_EQ(cellAs<MyFundSearchCell>(5, 1)->FundLable->text(), shown);
    }

    // The account and the phone have the same value here, so this check cannot tell them apart in
    // the address; the next test uses different values for that.
    tapRow(5, 1);
    advance(1);
    auto webPage = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(webPage);
    EXPECT_EQ(webPage->url(), web.baseUrl() + "/web/myquery/index.html?userAccount=13800000001&userPhone=13800000001"
                                              "&idCard=33010219900101123X");
    EXPECT_TRUE(webPage->isGJJ());
    EXPECT_EQ(webPage->firstTitle(), "公积金");
    EXPECT_TRUE(webPage->hidesBottomBarWhenPushed());
}

// Escaping once turns "a&b=c" into "a%26b%3Dc" and a space into "%20". The identity "%41" shows
// the difference best: left alone it would be decoded to "A", escaped once it becomes "%2541", and
// escaped twice it would be "%252541".
TEST_F(HubTest, TheFundPageEscapesEachValueOnce) {
    UserInfo user;
    user.useraccount = "a&b=c";
    user.phone = "1 2";
    user.idcard = "%41";
    // The base ends with a slash here, and the address must still have a single slash before
    // "web".
    platform::Settings::shared().setOverride("secondWebServerBase", "http://w.test/");
    EXPECT_EQ(KQ_MainLeftViewController::fundPageAddress(user),
              "http://w.test/web/myquery/index.html?userAccount=a%26b%3Dc&userPhone=1%202&idCard=%2541");
}

// --- Violations ---

TEST_F(HubTest, WithoutCarsTheQueryRowOffersToAddOne) {
    useViolations();
    // An empty list, set explicitly: the cars are known and there are none. That is why no plate
    // is asked for below.
    backend->cars = ZKIllegalSharedObject::Cars{};
    showPage();
    tapRow(5, 0);
    // Head, fund and the row that offers to add a car. The fourth row, with the summary, needs a
    // car.
    EXPECT_EQ(rows(5), 3);
    auto row = cellAs<MyFundSearchCell>(5, 2);
    EXPECT_EQ(row->FundLable->text(), "添加车辆");
    EXPECT_FALSE(row->FundLable->isHidden());
    EXPECT_TRUE(row->FundCarBtn->isHidden());
    EXPECT_TRUE(backend->asked.empty());
    tapRow(5, 2);
    EXPECT_EQ(topName(), "ZKIllegalQueryViewController");
    // The page now colours the bar before each screen: the app's colour here.
    EXPECT_EQ(navigation->delegate().get(), static_cast<ui::NavigationControllerDelegate*>(page.get()));
    // The stub carries the framework screen's name only as its title and is a plain view
    // controller by class, so it is given the colour of the app's own screens.
    EXPECT_EQ(ui::NavigationBar::appearance().backgroundImages[ui::BarMetrics::Default]->pixelColor(0, 0),
              KQ_MainLeftViewController::kAppBarColor);
}

TEST_F(HubTest, TheFrameworksScreensGetTheirOwnBarColour) {
    for (const char* name : {"ZKBikeDoworkViewStartController", "ZKBikeViewController", "ZKIllegalDetailViewController",
                             "ZKIllegalQueryViewController", "ZKOldDoworkViewController", "ZKOldhomePageViewController"})
        EXPECT_TRUE(KQ_MainLeftViewController::isFrameworkScreen(name)) << name;
    // The whole name has to match. "ZKIllegalQuery" is just the beginning of a listed name and is
    // refused, as is the empty string.
    for (const char* name : {"WebModlesVC", "ZKIllegalQuery", "KQ_MainLeftViewController", ""})
        EXPECT_FALSE(KQ_MainLeftViewController::isFrameworkScreen(name)) << name;
}

TEST_F(HubTest, WithoutAFrameworkLoginThereAreNoCars) {
    // The violation backend is not set up here. Two showings make sure that asking again does not
    // change the outcome either.
    showPage();
    showAgain();
    tapRow(5, 0);
    EXPECT_EQ(rows(5), 3);
    EXPECT_EQ(cellAs<MyFundSearchCell>(5, 2)->FundLable->text(), "添加车辆");
}

TEST_F(HubTest, TheSummaryFillsInWithTheAnswerWhereverItComesFrom) {
    // The answer may arrive while the page is still inside its own call, or later from another
    // thread. The result on the page has to be the same.
    for (Mode mode : {Mode::AtOnce, Mode::Worker}) {
        SCOPED_TRACE(mode == Mode::AtOnce ? "at once" : "worker");
        useViolations();
        backend->mode = mode;
        backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "12345"),
                                                    FakeViolationBackend::car("浙", "B", "54321")};
        backend->answer = FakeViolationBackend::violations(3, 200, 6);
        showPage();
        // First the worker has to finish, then the main queue is run. The other way round, the
        // queue could be empty when it is run and the answer would still be on its way.
        backend->joinWorkers();
        runUntilIdle();
        // With two cars, just the first is asked for; the second waits until it is chosen in the
        // picker.
        EXPECT_EQ(backend->asked, std::vector<std::string>{"浙A12345"});
        tapRow(5, 0);
        EXPECT_EQ(rows(5), 4);
        // The page keeps this cell itself. The answer was written into it before the section was
        // unfolded, and the table must later show this very cell, which is checked below.
        auto summary = page->CXIllegalCell();
        ASSERT_TRUE(summary->MFTimesLabel->attributedText());
        EXPECT_EQ(summary->MFTimesLabel->attributedText()->string(), "违章3次");
        EXPECT_EQ(numberPattern(*summary->MFTimesLabel->attributedText()), "TTNT");
        EXPECT_EQ(colourAt(*summary->MFTimesLabel->attributedText(), 0), HubText::kSummaryTextColor);
        EXPECT_EQ(summary->MFCountLabel->attributedText()->string(), "罚200元");
        // 罚, three digits, 元: one T, three N, one T. The colour range must follow the length of
        // the number.
        EXPECT_EQ(numberPattern(*summary->MFCountLabel->attributedText()), "TNNNT");
        EXPECT_EQ(summary->MFPointLabel->attributedText()->string(), "扣6分");
        EXPECT_EQ(cellAt(5, 3), summary);
        auto row = cellAs<MyFundSearchCell>(5, 2);
        EXPECT_TRUE(row->FundLable->isHidden());
        EXPECT_EQ(row->FundCarBtn->currentTitle(), "浙A12345");
        bool arrow = false;
        // The arrow has no field of its own in the cell, so it is found among the subviews by the
        // name of its image.
        for (const auto& v : row->contentView()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v); image && image->image() &&
                                                                          image->image()->name() == "mylife_jiantou") {
                arrow = true;
                // Its left edge is at 280, and with a height of 13 starting at 16.5 it is centred
                // on y 23.
                EXPECT_EQ(image->frame(), ui::Rect(320 - 30 - 10, 23 - 6.5, 20, 13));
            }
        EXPECT_TRUE(arrow);
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(HubTest, AnAnswerOfNoneKeepsTheNumbersButTheDetailOpensWithNoList) {
    useViolations();
    backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "12345")};
    // An answer with zero violations is still an answer: the labels read "违章0次" and so on.
    backend->answer = FakeViolationBackend::violations(0, 0, 0);
    showPage();
    EXPECT_EQ(page->CXIllegalCell()->MFTimesLabel->attributedText()->string(), "违章0次");
    EXPECT_EQ(numberPattern(*page->CXIllegalCell()->MFPointLabel->attributedText()), "TNT");
    // Now the query brings nothing at all. The page drops its list, yet the labels keep the text
    // of the last answer, so the two states can differ.
    backend->answer = nullptr;
    showAgain();
    EXPECT_FALSE(page->ZKIllegalObject());
    EXPECT_EQ(page->CXIllegalCell()->MFTimesLabel->attributedText()->string(), "违章0次");
    tapRow(5, 0);
    // Filled with some list on purpose. The opener has to overwrite it with null, so the last
    // check fails if the opener is not called or is given an old list.
    detailGiven = FakeViolationBackend::violations(1, 1, 1);
    tapRow(5, 3);
    EXPECT_EQ(topName(), "ZKIllegalDetailViewController");
    EXPECT_FALSE(detailGiven);
}

TEST_F(HubTest, AFailedQueryIsNoAnswerRatherThanNoViolations) {
    useViolations();
    backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "12345")};
    backend->answer = std::make_shared<ZKIllegalAttrListObject>();  // no confirmed plate
    showPage();
    EXPECT_FALSE(page->ZKIllegalObject());
    // The label was never filled, which sets this apart from an answer of zero, where it would
    // read "违章0次".
    EXPECT_FALSE(page->CXIllegalCell()->MFTimesLabel->attributedText());
}

TEST_F(HubTest, APlateThatIsNotSevenLongGetsNoAnswer) {
    useViolations();
    // "浙A1234" has six characters. The query is still sent, as the next check shows, but no answer
    // reaches the page.
    backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "1234")};
    backend->answer = FakeViolationBackend::violations(2, 1, 1);
    showPage();
    EXPECT_EQ(backend->asked, std::vector<std::string>{"浙A1234"});
    EXPECT_FALSE(page->ZKIllegalObject());
    EXPECT_FALSE(page->CXIllegalCell()->MFTimesLabel->attributedText());
}

TEST_F(HubTest, ThePickerAsksForTheChosenCar) {
    useViolations();
    backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "12345"),
                                                FakeViolationBackend::car("浙", "B", "54321")};
    backend->answer = FakeViolationBackend::violations(1, 50, 2);
    showPage();
    tapRow(5, 0);
    ASSERT_TRUE(driver.tap(cellAs<MyFundSearchCell>(5, 2)->FundCarBtn).ok());
    advance(1);
    auto picker = driver.findByClass<RNTPickerView>();
    ASSERT_TRUE(picker);
    // The entries stand in the order of the cars, so index 1 in the picker is the second car.
    EXPECT_EQ(picker->dataArray(), (std::vector<std::string>{"浙A12345", "浙B54321"}));
    ASSERT_TRUE(driver.pick(picker->pickerV(), 1).ok());
    // Choosing a line does not end the selection; the page acts once the picker is confirmed.
    picker->OKClick();
    advance(1);
    // The first plate comes from the showing and the second from the choice. Confirming asks
    // exactly once more.
    EXPECT_EQ(backend->asked, (std::vector<std::string>{"浙A12345", "浙B54321"}));
    EXPECT_EQ(page->ZKCarObject()->fullPlate(), "浙B54321");
    // The car button is retitled in place.
    EXPECT_EQ(page->CXIllegalSearchCell()->FundCarBtn->currentTitle(), "浙B54321");
}

TEST_F(HubTest, AnswersAfterThePageIsReleasedAreDropped) {
    useViolations();
    // The backend keeps the reporting function instead of calling it, so the test can decide when
    // the answer arrives.
    backend->mode = Mode::Held;
    backend->cars = ZKIllegalSharedObject::Cars{FakeViolationBackend::car("浙", "A", "12345")};
    backend->answer = FakeViolationBackend::violations(1, 1, 1);
    showPage();
    ASSERT_EQ(backend->held.size(), 1u);
    std::weak_ptr<KQ_MainLeftViewController> weak = page;
    // Keeps the service alive beyond the page, as happens when a query is still running. Its
    // delegate must be weak for the page to be released.
    auto service = page->ZKObject();
    // The window, the navigation controller and the fixture each hold on to the page, so all three
    // have to let go before the weak pointer can expire.
    window->setRootViewController(nullptr);
    navigation.reset();
    page.reset();
    settle();
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(service->delegate());
    // Both the function and the answer are captured by value, so the thread does not touch the
    // fixture. It is joined before the queue is run, so whatever it posted is there to be handled.
    std::thread worker([report = backend->held.front(), a = backend->answer] { report(a); });
    worker.join();
    runUntilIdle();  // nothing to deliver, nothing crashes
}

// --- Children ---

TEST_F(HubTest, ChildrenAreListedReplacedAndAskedForAgain) {
    setChildrenReply(kTwoChildren);
    showPage();
    ASSERT_EQ(page->childArray().size(), 2u);
    auto childRequest = web.requests();
    // The same server also gets other requests during a showing, so those that do not concern the
    // children are removed before counting.
    std::erase_if(childRequest, [](const FakeHttpRequest& r) { return r.path.find("getChildList") == std::string::npos; });
    ASSERT_EQ(childRequest.size(), 1u);
    EXPECT_EQ(childRequest[0].body, "userAccount=13800000001");
    tapRow(6, 0);
    EXPECT_EQ(rows(6), 3);
    auto first = cellAs<MyChildCell>(6, 1);
    EXPECT_EQ(first->name->text(), "小明");
    EXPECT_EQ(first->schoolName->text(), "一小");
    EXPECT_EQ(first->headerImage->image()->name(), "verify_boy.png");
    // A tap on one child passes on the whole list, hence the size of 2 below.
    tapRow(6, 2);
    EXPECT_EQ(topName(), "ApprovalViewController hidden");
    ASSERT_TRUE(childrenGiven);
    EXPECT_EQ(childrenGiven->size(), 2u);
    popToHub();

    // An empty or failed reply keeps them.
    for (const char* reply : {R"({"flag":1,"data":[]})", R"({"flag":0,"data":[{"stu_name":"x"}]})",
                              R"({"flag":1,"data":{"stu_name":"x"}})", "garbage"}) {
        setChildrenReply(reply);
        platform::NotificationCenter::defaultCenter().post(KQ_MainLeftViewController::kChildAddedNotification);
        settle();
        EXPECT_EQ(page->childArray().size(), 2u) << reply;
    }
    // A new list after "ApplyViewController".
    setChildrenReply(R"({"flag":"1","data":[{"stu_name":"小刚","approve_state":"2"}]})");
    platform::NotificationCenter::defaultCenter().post(KQ_MainLeftViewController::kChildAddedNotification);
    settle();
    ASSERT_EQ(page->childArray().size(), 1u);
    // The section is still unfolded from the tap above, so the single new child shows at once: one
    // head and one child.
    EXPECT_EQ(rows(6), 2);
    // State "2" has no icon, so the image must be empty and not one left from a reused cell.
    EXPECT_FALSE(cellAs<MyChildCell>(6, 1)->headerImage->image());

    // "delelateChild" takes the posted list, an empty one included.
    platform::NotificationCenter::defaultCenter().post(KQ_MainLeftViewController::kChildDeletedNotification,
                                                       platform::Value::array());
    EXPECT_TRUE(page->childArray().empty());
    EXPECT_EQ(rows(6), 1);
    auto add = cellAs<MyLifeHeadCell>(6, 0)->MLRightBtn;
    ASSERT_TRUE(driver.tap(add).ok());
    EXPECT_EQ(topName(), "P_ApplyViewController");
}

// One reading of the sex code for both states: 0 a boy, anything else a girl.
TEST_F(HubTest, ChildIconsFollowTheirStateAndSex) {
    struct Case {
        const char* state;
        const char* sex;
        std::optional<std::string> icon;
    };
    // State "1" uses the verify icons and "0" the zvq_user_ing ones. An empty state is read like
    // "0", while "2" and the unlisted "7" give no icon whatever the sex.
    for (const Case& c : {Case{"1", "1", "verify_girl.png"}, Case{"1", "0", "verify_boy.png"},
                         Case{"0", "1", "zvq_user_ing_female.png"}, Case{"0", "0", "zvq_user_ing_male.png"},
                         Case{"2", "0", std::nullopt}, Case{"", "1", "zvq_user_ing_female.png"},
                         Case{"7", "1", std::nullopt}}) {
        ChildDataModel child;
        child.approve_state = c.state;
        child.stu_sex = c.sex;
        EXPECT_EQ(KQ_MainLeftViewController::childIconName(child), c.icon) << c.state << "/" << c.sex;
    }
}

// --- Other taps ---

TEST_F(HubTest, EntriesOpenTheirScreens) {
    showPage();
    tapRow(7, 0);
    EXPECT_EQ(topName(), "MyLifeHealthVC");
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
    popToHub();
    tapRow(10, 0);
    EXPECT_EQ(topName(), "KQ_SettingViewController");
    popToHub();
    tapRow(8, 0);
    // An empty name means that the hub is still on top. The travel row itself opens nothing; its
    // two buttons do.
    EXPECT_EQ(topName(), "");
    auto travel = cellAs<MyLifeHeadCell>(8, 0);
    ASSERT_TRUE(driver.tap(travel->MLCarBtn).ok());
    EXPECT_EQ(topName(), "ZKOldDoworkViewController");
    popToHub();
    ASSERT_TRUE(driver.tap(cellAs<MyLifeHeadCell>(8, 0)->MLBikeBtn).ok());
    // The stub was titled "ZKBikeViewController", so this title can only have been set after the
    // opener returned the screen.
    EXPECT_EQ(topName(), "自行车");
    EXPECT_TRUE(bicycleMapSearchesAtOnce);
    EXPECT_EQ(ui::NavigationBar::appearance().titleTextAttributes.foregroundColor, ui::Color::white());
}

TEST_F(HubTest, TheAffairsReplyDecidesWhatOpens) {
    // The position is stored and a type is not, which is why the body checked below has a value
    // for "pos" and an empty "type".
    platform::UserDefaults::standard().setString("pos", "330100");
    struct Case {
        const char* reply;
        std::string opened;
        std::vector<std::string> toasts;
    };
    // With a flag of 1, as number or string, "true" opens the tracking screen, and "false" or a
    // missing result opens the form for completing the user's details. With a flag of 0 the data
    // is a text for the toast. A reply that does not parse opens nothing and shows nothing.
    const Case cases[] = {
        {R"({"flag":1,"data":{"result":"true"}})", "QueryMainVC", {}},
        {R"({"flag":1,"data":{"result":"false"}})", "CompleteUserInfo", {}},
        {R"({"flag":"1","data":{}})", "CompleteUserInfo", {}},
        {R"({"flag":0,"data":"请先实名"})", "", {"请先实名"}},
        {"not json", "", {}},
    };
    showPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Cleared for each case, so that the check for exactly one request covers this tap alone.
        web.clearRequests();
        web.route("POST", "/qnmp/yhdl/yhdl_userMatch", FakeHttpReply::json(c.reply));
        tapRow(9, 0);
        settle();
        EXPECT_EQ(topName(), c.opened);
        EXPECT_EQ(ui::Toast::visibleTexts(), c.toasts);
        // Hidden before the next case, whose list of visible toasts would otherwise contain this
        // one.
        ui::Toast::hideAll();
        popToHub();
        auto sent = web.requests();
        std::erase_if(sent, [](const FakeHttpRequest& r) { return r.path != "/qnmp/yhdl/yhdl_userMatch"; });
        ASSERT_EQ(sent.size(), 1u);
        // Each value escaped once; "type" empty while none is stored.
        EXPECT_EQ(sent[0].body, "userToken=tok%26en%3D1&type=&pos=330100");
    }
    // Read after the loop: these values come from the last case that opened the form, as the later
    // cases call no opener.
    EXPECT_EQ(completeFrom, 2);
    EXPECT_EQ(completeTitle, "补全信息");
}

TEST_F(HubTest, TheAffairsReplyOpensNothingOnceTheUserHasMovedOn) {
    web.route("POST", "/qnmp/yhdl/yhdl_userMatch", [](const FakeHttpRequest&) {
        auto reply = FakeHttpReply::json(R"({"flag":1,"data":{"result":"true"}})");
        // Long enough for the second tap to open the settings before this reply arrives.
        reply.delay = 0.3;
        return reply;
    });
    showPage();
    tapRow(9, 0);
    tapRow(10, 0);
    settle();
    EXPECT_EQ(topName(), "KQ_SettingViewController");
    // Stricter than checking the top screen: the opener for the tracking screen must not even have
    // been called.
    EXPECT_EQ(opened, std::vector<std::string>{"KQ_SettingViewController"});
}

TEST_F(HubTest, TokensAndIdentityNumbersStayOutOfTheLog) {
    // In place before the first showing, because the identity number is already sent then with the
    // fund request.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    showPage();
    tapRow(9, 0);
    settle();
    // Proves that the request was logged at all; otherwise the absence checks below would also
    // pass on an empty log.
    EXPECT_TRUE(sink->contains("url======="));
    // The token is searched for in both its escaped and its plain form, since either could end up
    // in a logged address or body.
    EXPECT_FALSE(sink->contains("tok%26en"));
    EXPECT_FALSE(sink->contains("tok&en"));
    EXPECT_FALSE(sink->contains("33010219900101123X"));
}
