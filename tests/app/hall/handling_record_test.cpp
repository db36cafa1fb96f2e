// The choice menu, the handling record with its rating and the return
// reason against the fake hall server, on a plain host screen.
#include <gtest/gtest.h>

#include "app/hall/documents/image_db_vc.h"
#include "app/hall/menu_view_controller.h"
#include "app/hall/tracking/query_detail_cell.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "app/hall/tracking/question_detail_vc.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "tests/app/hall/hall_fixture.h"

// Stands for the affair-tracking screen, found on the stack by its name.
namespace hall_tracking_test {
// Drives the menu, record and reason screens as a user would, with canned replies queued on the
// hall server before a screen is shown. A test hosts or pushes the screen, waits until the request
// counter has moved, then reads frames, texts, toasts and the fields that were sent.
// handlingSteps() builds the reply for the record, open() brings the screen up and rate() walks
// through its menu. Time is virtual, so animations end when a test advances the clock. This empty
// class matters through its name alone, which is how the back item finds it on the stack.
class QueryMainVC : public ui::ViewController {};
}  // namespace hall_tracking_test

namespace {

// The request paths serve as keys: the same string queues a reply, counts the requests and looks
// up the fields last sent.
constexpr const char* kHandle = "ywcx/ywcx_itemHandle";
constexpr const char* kRate = "ywcx/ywcx_doneItemDiscuss";
constexpr const char* kReason = "ywcx/ywcx_backItemExplan";

// Keeps the reported indexes in order, so a test can tell a missing report from a doubled one.
class RecordingMenuDelegate : public MenuViewControllerDelegate {
public:
    void menuViewControllerDidDone(int index) override { chosen.push_back(index); }
    std::vector<int> chosen;
};
// Overrides nothing, so a confirmed choice falls through to the base class's own
// menuViewControllerDidDone.
class SilentMenuDelegate : public MenuViewControllerDelegate {};

// n steps; the first carries the application's data.
std::string handlingSteps(int n, const char* status, const char* rated, const char* firstEnd = "2026-11-02 09:30:00") {
    std::string json = "[";
    for (int i = 0; i < n; ++i) {
        if (i) json += ",";
        // The modulo keeps the day to one digit from 1 to 9, so the date stays well formed for
        // longer lists. Step 2 (i = 1) ends on 2026-11-02 and step 10 (i = 9) starts again at
        // 2026-11-01.
        json += R"({"F_NODE":"步骤)" + std::to_string(i + 1) + R"(","F_END":")" +
                (i == 0 ? std::string(firstEnd) : "2026-11-0" + std::to_string(i % 9 + 1) + " 10:00:00") + "\"";
        // The service name, status, rating flag, organization and operator go into step 1 alone;
        // later steps hold just a name and an end time.
        if (i == 0)
            json += std::string(R"(,"F_SERVICE_OPERATIONNAME":"最低生活保障","F_STATUS":)") + status +
                    R"(,"isdiscussion":)" + rated + R"(,"F_SERVICE_ORGANIZATION":"民政局","F_OPERATOR":"王芳")";
        json += "}";
    }
    return json + "]";
}

// Starts each test with the tracking screen as the root of the stack, so that the back item has
// something to return to.
class HandlingRecordTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        tracking = std::make_shared<hall_tracking_test::QueryMainVC>();
        host(tracking);
    }
    // Queues the steps, pushes the record screen and returns it once its request has arrived and
    // layout has run, so frames can be compared at once. The code has to be set before the push,
    // because the request carries it.
    std::shared_ptr<QueryDetailVC> open(const std::string& steps, std::string code = "SB2026001") {
        hall.answer(kHandle, FakeHallServer::flag(1, steps));
        // The count is taken before the push because several tests open the record more than once;
        // waiting for a fixed total would be met by an earlier request.
        const size_t before = hall.count(kHandle);
        auto screen = std::make_shared<QueryDetailVC>();
        screen->setCode(std::move(code));
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitForRequests(kHandle, before + 1));
        driver.runLayout();
        return screen;
    }
    // Yields null when the table gives no cell or one of another class, so callers assert the
    // result before using it.
    std::shared_ptr<QueryDetailCell> row(QueryDetailVC& screen, int index) {
        return std::dynamic_pointer_cast<QueryDetailCell>(
            screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    // Rates with the menu's row `index` (none: confirms what is selected).
    void rate(QueryDetailVC& screen, std::optional<int> index) {
        const size_t before = hall.count(kRate);
        ASSERT_TRUE(driver.tap(screen.consultButton()).ok());
        advance(MenuViewController::kAnimationDuration);
        ASSERT_TRUE(screen.evaluateMenu()->isVisible());
        if (index) {
            ASSERT_TRUE(driver.tap(screen.evaluateMenu()->rowButtons().at(*index)).ok());
        }
        ASSERT_TRUE(driver.tap(screen.evaluateMenu()->commitButton()).ok());
        EXPECT_TRUE(waitForRequests(kRate, before + 1));
        // Gives the reply and the menu's hide animation time to finish, so the caller sees the
        // final state of button and toasts.
        advance(1);
    }

    std::shared_ptr<hall_tracking_test::QueryMainVC> tracking;
};

TEST_F(HandlingRecordTest, MenuRowsShareThePanelAndReportTheConfirmedChoice) {
    auto owner = std::make_shared<ui::ViewController>();
    navigation->pushViewController(owner, false);
    runUntilIdle();
    auto delegate = std::make_shared<RecordingMenuDelegate>();
    auto menu = std::make_shared<MenuViewController>(delegate, std::vector<std::string>{"满意", "一般", "不满意"});
    menu->showInView(owner->view());
    // The menu counts as visible when the show animation has ended, not when it begins: still
    // false at 0.29 seconds, true at 0.31.
    EXPECT_FALSE(menu->isVisible());
    advance(0.29);
    EXPECT_FALSE(menu->isVisible());
    advance(0.02);
    EXPECT_TRUE(menu->isVisible());

    // A 568-point screen: a 284-point panel, rows of (284 − 110) / 3.
    EXPECT_EQ(menu->menuView()->frame(), ui::Rect(0, 284, 320, 284));
    ASSERT_EQ(menu->rowButtons().size(), 3u);
    // With 58-point rows the tops lie at 30, 88 and 146, and the last row ends at 204 in the
    // 284-point panel.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->rowButtons()[i]->frame(), ui::Rect(20, 30 + 58 * i, 280, 58)) << i;
    EXPECT_EQ(menu->dots()[0]->image()->name(), "radiobt_pressed");
    EXPECT_EQ(menu->dots()[1]->image()->name(), "radiobt");

    // Untouched, the first choice.
    ASSERT_TRUE(driver.tap(menu->commitButton()).ok());
    EXPECT_EQ(delegate->chosen, std::vector<int>{0});
    EXPECT_TRUE(menu->isVisible());  // until the hide animation ends
    advance(0.3);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->view()->superview());

    // A row tapped twice (on its text) stays chosen and is kept for the next show.
    menu->showInView(owner->view());
    advance(0.3);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(driver.tap("不满意").ok());
    EXPECT_EQ(menu->curIndex(), 2);
    // Closing after choosing row 2 must leave the delegate's list at {0}; the later commit is what
    // adds the 2.
    ASSERT_TRUE(driver.tap(menu->closeButton()).ok());
    advance(0.3);
    EXPECT_EQ(delegate->chosen, std::vector<int>{0});
    menu->showInView(owner->view());
    advance(0.3);
    EXPECT_EQ(menu->dots()[2]->image()->name(), "radiobt_pressed");
    EXPECT_EQ(menu->dots()[0]->image()->name(), "radiobt");
    ASSERT_TRUE(driver.tap(menu->commitButton()).ok());
    EXPECT_EQ(delegate->chosen, (std::vector<int>{0, 2}));

    // A delegate without the call: the menu still closes.
    advance(0.3);
    auto silent = std::make_shared<SilentMenuDelegate>();
    menu->setDelegate(silent);
    menu->showInView(owner->view());
    advance(0.3);
    ASSERT_TRUE(driver.tap(menu->commitButton()).ok());
    advance(0.3);
    EXPECT_FALSE(menu->isVisible());
    // The recording delegate was replaced, so its list stays at the two earlier reports.
    EXPECT_EQ(delegate->chosen.size(), 2u);
}

// The button appears for status 5 that is not yet rated, and the table gives up 40 points for it.
// With the button the table ends at 70 + 374 = 444 and the button starts 10 points lower at 454;
// without it the table runs to 484.
TEST_F(HandlingRecordTest, RatingButtonAndTableHeightFollowTheFirstStep) {
    struct Case {
        const char* status;
        const char* rated;
        bool button;
    };
    // The first two cases differ in JSON type alone, number against string, and must lead to the
    // same screen. The last two each break one condition: already rated, or a status other than 5.
    for (const Case& c : {Case{"5", "0", true}, Case{"\"5\"", "\"0\"", true}, Case{"5", "1", false},
                          Case{"4", "0", false}}) {
        auto screen = open(handlingSteps(3, c.status, c.rated));
        ASSERT_TRUE(screen->tableView()) << c.status;
        EXPECT_EQ(static_cast<bool>(screen->consultButton()), c.button) << c.status << c.rated;
        EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 70, 320, c.button ? 374 : 414));
        if (c.button) {
            EXPECT_EQ(screen->consultButton()->frame(), ui::Rect(110, 454, 100, 40));
            EXPECT_EQ(screen->consultButton()->currentTitle(), "评  价");
        }
        EXPECT_EQ(screen->headerLabel()->text(), "最低生活保障");
        EXPECT_EQ(screen->headerLabel()->frame().midX(), 160);
        // Takes the record off again so that the next case starts from the same stack.
        navigation->popViewController(false);
        runUntilIdle();
    }
}

// Rows are 50 points high. Without the button the table has 414 points: 8 steps need 400 and fit,
// 9 need 450 and scroll. With the button it has 374: 7 steps need 350 and fit, 8 need 400 and
// scroll.
TEST_F(HandlingRecordTest, TheTimelineScrollsOnlyWhenItsStepsOutgrowTheTable) {
    struct Case {
        int steps;
        const char* rated;
        bool scrolls;
    };
    for (const Case& c : {Case{8, "1", false}, Case{9, "1", true}, Case{7, "0", false}, Case{8, "0", true}}) {
        auto screen = open(handlingSteps(c.steps, "5", c.rated));
        EXPECT_EQ(screen->tableView()->isScrollEnabled(), c.scrolls) << c.steps << " steps, rated " << c.rated;
        navigation->popViewController(false);
        runUntilIdle();
    }
}

// The first step gets a bare date and the others a date with a time, so both paths of the date
// label are covered: the text is cut at the space, or kept whole when there is none.
TEST_F(HandlingRecordTest, RowsShowTheStepTheDateAndDarkerArrows) {
    auto screen = open(handlingSteps(3, "4", "0", "2026-11-02"));
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    auto first = row(*screen, 0), second = row(*screen, 1), last = row(*screen, 2);
    ASSERT_TRUE(first && second && last);
    EXPECT_EQ(first->titleLabel()->text(), "步骤1");
    EXPECT_EQ(first->dateLabel()->text(), "2026-11-02");  // no space: whole
    EXPECT_EQ(second->dateLabel()->text(), "2026-11-02");
    EXPECT_DOUBLE_EQ(first->downImageView()->alpha(), 0.5);
    // The arrow grows more opaque from row to row, here from 0.5 to about two thirds. The last
    // step has nothing below it, so its arrow is hidden.
    EXPECT_NEAR(second->downImageView()->alpha(), 0.6667, 1e-4);
    EXPECT_TRUE(last->downImageView()->isHidden());
    EXPECT_FALSE(first->downImageView()->isHidden());
    // c = (320 − 32 − 70) / 2 = 109.
    EXPECT_EQ(first->titleLabel()->frame(), ui::Rect(16, 0, 99, 30));
    EXPECT_EQ(first->downImageView()->frame(), ui::Rect(135, 15, 35, 35));
    EXPECT_EQ(first->dateLabel()->frame(), ui::Rect(195, 0, 109, 30));
    EXPECT_EQ(second->frame().height(), 50);
}

// The number contains & and =, which separate fields in a form body, so it arrives intact only if
// it is percent-encoded. The raw body is checked as well as the decoded field.
TEST_F(HandlingRecordTest, ARatingSendsTheMenuIndexAndTheOpenedNumber) {
    auto screen = open(handlingSteps(3, "5", "0"), "SB&1=2");
    const auto sent = hall.lastFields(kHandle);
    ASSERT_TRUE(sent);
    EXPECT_EQ(hall.lastField(kHandle, "code"), "SB&1=2");
    EXPECT_NE(hall.requests(kHandle).back().body.find("code=SB%261%3D2"), std::string::npos);

    // Not stored: the button stays and the menu keeps the choice.
    hall.answer(kRate, FakeHallServer::resultFalse());
    rate(*screen, 1);
    EXPECT_EQ(hall.lastField(kRate, "F_VALUE"), "1");
    EXPECT_EQ(hall.lastField(kRate, "F_APPLICATIONCODE"), "SB&1=2");
    // Organization, operator and service name come from the first step of the record's reply and
    // are passed on unchanged with the rating.
    EXPECT_EQ(hall.lastField(kRate, "F_SERVICE_ORGANIZATION"), "民政局");
    EXPECT_EQ(hall.lastField(kRate, "F_OPERATOR"), "王芳");
    EXPECT_EQ(hall.lastField(kRate, "F_SERVICE_OPERATIONNAME"), "最低生活保障");
    EXPECT_EQ(hall.lastField(kRate, "userToken"), kToken);
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器未对接成功,请重试..."});
    EXPECT_FALSE(screen->consultButton()->isHidden());

    // Clears the failure toast, so the next comparison sees the success toast alone.
    ui::Toast::hideAll();
    hall.answer(kRate, FakeHallServer::confirmed());
    // No row is tapped this time: the 1 sent again proves that the menu kept its choice after the
    // failed attempt.
    rate(*screen, std::nullopt);
    EXPECT_EQ(hall.lastField(kRate, "F_VALUE"), "1");
    EXPECT_EQ(toasts(), std::vector<std::string>{"评价成功~"});
    EXPECT_TRUE(screen->consultButton()->isHidden());
}

// A fresh menu has its first row selected, so confirming at once sends index 0.
TEST_F(HandlingRecordTest, FirstRatingUntouchedIsSatisfied) {
    auto screen = open(handlingSteps(2, "5", "0"));
    hall.answer(kRate, FakeHallServer::confirmed());
    rate(*screen, std::nullopt);
    EXPECT_EQ(hall.lastField(kRate, "F_VALUE"), "0");
}

// Replies without usable steps must leave no table and no running indicator. An empty list and an
// object in place of a list share one toast, a refusal shows the server's own words, silence gives
// the network toast, and an unreadable reply or error page shows none.
TEST_F(HandlingRecordTest, BadRepliesEndInTheirToastWithNothingBuilt) {
    struct Case {
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {FakeHallServer::flag(1, "[]"), {"没有查到相关数据0"}},
        {FakeHallServer::flag(1, R"({"F_NODE":"受理"})"), {"没有查到相关数据0"}},
        {FakeHallServer::refused("编号不存在"), {"编号不存在"}},
        {FakeHallServer::silence(), {"网络不太给力哦~~"}},
        {FakeHallServer::notJson(), {}},
        {FakeHallServer::errorPage(), {}},
    };
    for (const auto& c : cases) {
        // Removes the previous case's toast, since the expected list is compared as a whole.
        ui::Toast::hideAll();
        hall.answer(kHandle, c.reply);
        const size_t before = hall.count(kHandle);
        auto screen = std::make_shared<QueryDetailVC>();
        screen->setCode("X1");
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitForRequests(kHandle, before + 1));
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_FALSE(screen->tableView());
        EXPECT_FALSE(indicatorShown());
        navigation->popViewController(false);
        runUntilIdle();
    }
    // A first step without the application's keys still lists its steps.
    auto screen = open(R"([{"F_NODE":"受理"},"odd",{"F_END":"2026-11-03 08:00:00"}])");
    ASSERT_TRUE(screen->tableView());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->headerLabel()->text(), "");
    EXPECT_FALSE(screen->consultButton());
}

// A screen lies between the record and the tracking screen, so going back one level and returning
// to tracking end in different places.
TEST_F(HandlingRecordTest, TheBarsBackItemReturnsToTheTrackingScreen) {
    auto middle = std::make_shared<ui::ViewController>();
    navigation->pushViewController(middle, false);
    auto screen = open(handlingSteps(1, "4", "0"));
    // False tells the bar not to pop by itself, because the screen has already started its own
    // return past the middle one. A true here would add a second pop.
    EXPECT_FALSE(navigation->navigationBarShouldPopItem(*navigation->navigationBar(), *screen->navigationItem()));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), tracking);

    // Its own back button goes back one level.
    navigation->pushViewController(middle, false);
    screen = open(handlingSteps(1, "4", "0"));
    ASSERT_TRUE(driver.back().ok());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), middle);
}

// Here the root is a plain controller, so the search by name finds nothing and true lets the bar
// do its ordinary pop.
TEST_F(HandlingRecordTest, WithoutTheTrackingScreenTheBackItemGoesBackOneLevel) {
    auto root = std::make_shared<ui::ViewController>();
    host(root);
    auto screen = open(handlingSteps(1, "4", "0"));
    EXPECT_TRUE(screen->navigationShouldPopOnBackItem());
}

// Hosts the reason screen as the root itself, since these tests need no stack beneath it.
class ReturnReasonTest : public HallTest {
protected:
    std::shared_ptr<QuestionDetailVC> open(FakeHttpReply reply) {
        hall.answer(kReason, std::move(reply));
        const size_t before = hall.count(kReason);
        auto screen = std::make_shared<QuestionDetailVC>();
        screen->setTitle(std::string("退回原因"));
        screen->setFrom(1);
        // The & checks that the number is encoded on its way out. It must be set before host(),
        // which brings up the screen and with it the request.
        screen->setSxid("G-7&x");
        host(screen);
        EXPECT_TRUE(waitForRequests(kReason, before + 1));
        return screen;
    }
};

// The heading spans 320 − 2 × 20 = 280 points and ends at 10 + 40 = 50, where the scroll view
// begins. The content height equals the label's, so a long reason can be scrolled to its end.
TEST_F(ReturnReasonTest, TheReasonShowsUnderItsHeading) {
    auto screen = open(FakeHallServer::flag(1, R"([{"F_OPINION":"材料不全，请补充户口簿复印件。"}])"));
    EXPECT_EQ(hall.lastField(kReason, "sxid"), "G-7&x");
    ASSERT_TRUE(screen->headingLabel());
    EXPECT_EQ(screen->headingLabel()->text(), "申报退回原因");
    EXPECT_EQ(screen->headingLabel()->frame(), ui::Rect(20, 10, 280, 40));
    EXPECT_EQ(screen->bodyLabel()->text(), "材料不全，请补充户口簿复印件。");
    EXPECT_EQ(screen->scrollView()->frame(), ui::Rect(0, 50, 320, 434));
    EXPECT_GT(screen->bodyLabel()->frame().height(), 0);
    EXPECT_EQ(screen->scrollView()->contentSize().height, screen->bodyLabel()->frame().height());
    EXPECT_EQ(screen->getTitle(), "退回原因");
}

// An accepted reply builds the heading even if its data is an empty list, a bare object, a string
// or a list holding a number; the body then stays empty. A refusal builds nothing and shows the
// server's message.
TEST_F(ReturnReasonTest, AReplyWithoutAReasonShowsTheHeadingAlone) {
    for (const char* data : {"[]", R"({"F_OPINION":"x"})", "\"text\"", "[1]"}) {
        auto screen = open(FakeHallServer::flag(1, data));
        ASSERT_TRUE(screen->headingLabel()) << data;
        EXPECT_EQ(screen->bodyLabel()->text(), "") << data;
    }
    auto refused = open(FakeHallServer::refused("无退回记录"));
    EXPECT_FALSE(refused->headingLabel());
    EXPECT_EQ(toasts(), std::vector<std::string>{"无退回记录"});
}

}  // namespace

namespace {

// Needs nothing beyond the shared fixture; the separate name just groups the opener tests.
class HallDocumentOpenersTest : public HallTest {};

// An opener maps a title to a screen. For a record, the text after the first space is the number,
// so "SB 2026&1" keeps its own space and &. A title with no number, with or without the trailing
// space, opens nothing.
TEST_F(HallDocumentOpenersTest, TheConsoleEntriesOpenTheLibraryAndARecordByNumber) {
    auto& openers = ScreenOpeners::shared();
    auto library = std::dynamic_pointer_cast<ImageDBVC>(openers.openByTitle("我的资料库"));
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->isPickerMode());
    // Opened from the console the library has no calling screen, so it stands as its own superVC.
    EXPECT_EQ(library->superVC(), library);
    auto record = std::dynamic_pointer_cast<QueryDetailVC>(openers.openByTitle("我的申报 SB 2026&1"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code(), "SB 2026&1");
    EXPECT_FALSE(openers.openByTitle("我的申报"));
    EXPECT_FALSE(openers.openByTitle("我的申报 "));
}

}  // namespace
