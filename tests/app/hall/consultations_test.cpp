// Consultations against the fake hall server: the consultation home's
// states and buttons, the smart answer's address, the common questions,
// my consultations with their editing list, deletion and detail, and the
// photo-consultation page.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "app/hall/consultation/consult_cell.h"
#include "app/hall/consultation/consult_main_vc.h"
#include "app/hall/consultation/consult_states.h"
#include "app/hall/consultation/message_consulting_vc.h"
#include "app/hall/consultation/my_consult_detail_vc.h"
#include "app/hall/consultation/my_consult_vc.h"
#include "app/hall/consultation/question_cell.h"
#include "app/hall/consultation/questions_vc.h"
#include "app/hall/consultation/vm_view_controller.h"
#include "app/hall/consultation/web_vc.h"
#include "app/hall/hall_page_address.h"
#include "app/hall/menu_view_controller.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/web_view.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// One operation gives the address both for the smart answer of the consultation home and for the
// photo-consultation page.
constexpr const char* kConsultPhotoOp = "wyzx/wyzx_consultPhoto";
constexpr const char* kQuestionsOp = "wyzx/wyzx_questionList";
constexpr const char* kMyConsultsOp = "wyzx/wyzx_myConsultList";
constexpr const char* kConsultDeleteOp = "wyzx/wyzx_ConsultDel";
constexpr const char* kConsultDetailOp = "wyzx/wyzx_ConsultDetail";
constexpr const char* kConsultRateOp = "wyzx/wyzx_ConsultEvaluate";

// Builds one record as JSON text. The title is 问题 followed by the identifier, so C3 gives 问题C3.
// The state is a quoted string while isdiscussion is a bare number. Arguments go in without
// escaping, so they must not contain quotes or backslashes.
std::string consultation(const std::string& guid, const std::string& state, int rated = 0) {
    return R"({"F_GUID":")" + guid + R"(","F_TITLE":"问题)" + guid + R"(","F_QTIME":"2026-11-20 14:00:00",)" +
           R"("F_ANSWERORG":"民政局","F_STATE":")" + state + R"(","isdiscussion":)" + std::to_string(rated) + "}";
}

// One consultation in each state, and one of a code outside the table.
std::string everyConsultState() {
    // C3 and C3r share state 3 and differ only in the rated flag, which splits that state into two
    // texts. The order matters, as the tests address these records by row.
    return "[" + consultation("C1", "1") + "," + consultation("C2", "2") + "," + consultation("C3", "3") + "," +
           consultation("C3r", "3", 1) + "," + consultation("C4", "4") + "," + consultation("C9", "9") + "]";
}

class ConsultationsTest : public HallTest {
protected:
    // Empty lists are the default for the two list operations, so a test that merely passes
    // through those pages needs no replies of its own. A later answer() for the same operation
    // replaces them.
    void SetUp() override {
        HallTest::SetUp();
        hall.answer(kMyConsultsOp, FakeHallServer::flag(1, "[]"));
        hall.answer(kQuestionsOp, FakeHallServer::flag(1, "[]"));
    }
    // Tells three cases apart: nullopt when there is no right item, an empty string when the item
    // holds no button or the button has no title, and otherwise the title. The step table can thus
    // demand that a page has no button at all.
    std::optional<std::string> rightTitle(ui::ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        if (!item) return std::nullopt;
        auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
        return button ? button->titleForState(ui::ControlState::Normal).value_or("") : std::string();
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    // The reply is set before the page is hosted, because showing it sends the request. Like the
    // fixture's other value-returning helpers it uses EXPECT, as ASSERT cannot return a
    // controller.
    std::shared_ptr<MyConsultVC> openMine(const std::string& records) {
        hall.answer(kMyConsultsOp, FakeHallServer::flag(1, records));
        auto mine = std::make_shared<MyConsultVC>();
        mine->setHeight(49);
        host(mine);
        EXPECT_TRUE(waitForRequests(kMyConsultsOp, 1));
        driver.runLayout();
        return mine;
    }
    // The layout makes sure that the cell reflects the latest reload or mode change; a null result
    // means no such row or another cell class.
    std::shared_ptr<ConsultCell> consultRow(MyConsultVC& mine, int index) {
        driver.runLayout();
        return std::dynamic_pointer_cast<ConsultCell>(
            mine.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    static std::vector<std::string> guidsOf(const std::vector<platform::Value>& records) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r["F_GUID"].stringValue());
        return out;
    }
};

TEST_F(ConsultationsTest, HomeMovesThroughItsFiveStatesWithTheirButtons) {
    hall.answer(kConsultPhotoOp, FakeHallServer::flag(1, R"({"url":"http://127.0.0.1:1/smart"})"));
    auto home = std::make_shared<ConsultMainVC>();
    host(home);
    ASSERT_TRUE(waitForRequests(kConsultPhotoOp, 1));
    EXPECT_EQ(hall.requests(kConsultPhotoOp)[0].body, "userToken=tok9F2c");
    // All four pages are children from the start, but only the form has been shown. Creating a
    // page and loading its view are separate steps, and the counts below depend on that.
    EXPECT_EQ(home->childViewControllers().size(), 4u);
    EXPECT_EQ(home->currentVC(), home->messageConsultingVC());
    EXPECT_EQ(home->messageConsultingVC()->height(), 49);
    // Pages load their views, and send their first requests, when first shown.
    EXPECT_FALSE(home->myConsultVC()->isViewLoaded());
    EXPECT_FALSE(home->questionsVC()->isViewLoaded());
    EXPECT_EQ(hall.count(kMyConsultsOp), 0u);
    EXPECT_EQ(rightTitle(*home), "智能应答");

    // Each step starts from the state the one before it left, so the order of the table is part of
    // the test. A missing button means the page has no right item.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::shared_ptr<ui::ViewController> page;
        std::optional<std::string> button;
    };
    // Two things must survive a change of page. Title button 0 returns to whichever of the form
    // and the smart answer was shown last, here the smart answer, and the list keeps its editing
    // mode while other pages are shown, so it comes back with 完成.
    const Step steps[] = {
        {"smart answer", [&] { home->rightBarButtonItemPressed2(); }, home->webVC(), "留言咨询"},
        {"list", [&] { home->titleButtonDidClick(1); }, home->myConsultVC(), "编辑"},
        {"editing", [&] { home->rightBarButtonItemPressed(); }, home->myConsultVC(), "完成"},
        {"questions", [&] { home->titleButtonDidClick(2); }, home->questionsVC(), std::nullopt},
        {"back to the smart answer", [&] { home->titleButtonDidClick(0); }, home->webVC(), "留言咨询"},
        {"form", [&] { home->rightBarButtonItemPressed2(); }, home->messageConsultingVC(), "智能应答"},
        {"editing kept", [&] { home->titleButtonDidClick(1); }, home->myConsultVC(), "完成"},
        {"list again", [&] { home->rightBarButtonItemPressed(); }, home->myConsultVC(), "编辑"},
    };
    for (const auto& step : steps) {
        step.act();
        runUntilIdle();
        EXPECT_EQ(home->currentVC(), step.page) << step.name;
        EXPECT_EQ(rightTitle(*home), step.button) << step.name;
    }
    EXPECT_FALSE(home->myConsultVC()->tableView()->isEditing());
    settle();
    // The list was shown, left and shown again, and its mode switched twice, yet it asked the
    // server once. Changing pages or modes does not reload.
    EXPECT_EQ(hall.count(kMyConsultsOp), 1u);
    EXPECT_EQ(hall.count(kQuestionsOp), 1u);
    // The smart answer had the server's address before it first loaded.
    EXPECT_EQ(home->webVC()->webView()->request()->url, "http://127.0.0.1:1/smart");
    home->didReceiveMemoryWarning();
    EXPECT_EQ(home->childViewControllers().size(), 4u);
}

TEST_F(ConsultationsTest, SmartAnswerKeepsThePlaceholderWhenTheAddressIsLateOrRefused) {
    const auto placeholder = HallPageAddress::placeholder();
    ASSERT_TRUE(placeholder);
    // Late: the page showed before the answer, and keeps the placeholder.
    // The server holds its answer until the user has switched.
    auto release = std::make_shared<std::atomic<bool>>(false);
    hall.answer(kConsultPhotoOp, [release](const FakeHttpRequest&) {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FakeHallServer::flag(1, R"({"url":"http://127.0.0.1:1/late"})");
    });
    auto home = std::make_shared<ConsultMainVC>();
    host(home);
    // The switch comes while the server is still holding its answer, so the web page loads with
    // the only address it has, the placeholder.
    home->rightBarButtonItemPressed2();
    runUntilIdle();
    release->store(true);
    ASSERT_TRUE(waitForRequests(kConsultPhotoOp, 1));
    settle();
    // The late address is stored in urlStr but the page already on show is not loaded again, so
    // the two values differ from here on.
    EXPECT_EQ(home->webVC()->webView()->request()->url, *placeholder);
    EXPECT_EQ(home->webVC()->urlStr(), "http://127.0.0.1:1/late");
    // Refused: its text shows and the placeholder stays.
    hall.http.clearRequests();
    hall.answer(kConsultPhotoOp, FakeHallServer::refused("未开通"));
    ui::Toast::hideAll();
    auto other = std::make_shared<ConsultMainVC>();
    host(other);
    ASSERT_TRUE(waitForRequests(kConsultPhotoOp, 1));
    EXPECT_EQ(toasts(), std::vector<std::string>{"未开通"});
    EXPECT_EQ(other->webVC()->urlStr(), placeholder);
}

TEST_F(ConsultationsTest, QuestionsPageOnAndOpenTheirPages) {
    std::vector<FakeHttpReply> replies;
    std::string first = "[";
    // Ten records, the same number as row=10 asks for, so the first page is full and a further
    // page may follow. Titles and identifiers carry the index, which lets row 3 be recognised as
    // 问3 and Q3.
    for (int i = 0; i < 10; ++i)
        first += std::string(i ? "," : "") + R"({"F_TITLE":"问)" + std::to_string(i) +
                 R"(","F_TIME":"2026-11-01","F_GUID":"Q)" + std::to_string(i) + R"(","url":"http://127.0.0.1:1/q?x=1"})";
    replies.push_back(FakeHallServer::flag(1, first + "]"));
    replies.push_back(FakeHallServer::refused("稍后再试"));
    replies.push_back(FakeHallServer::flag(1, "[]"));
    std::size_t next = 0;
    // Hands out the replies in order and stays on the last one: the index is min(next, 2), so
    // requests after the third would also get the empty list.
    hall.answer(kQuestionsOp, [&](const FakeHttpRequest&) { return replies.at(std::min(next++, replies.size() - 1)); });
    auto questions = std::make_shared<QuestionsVC>();
    questions->setHeight(49);
    host(questions);
    ASSERT_TRUE(waitForRequests(kQuestionsOp, 1));
    EXPECT_EQ(hall.requests(kQuestionsOp)[0].body, "userToken=tok9F2c&pos=380702&page=1&row=10");
    // 455 high: the height given above, 49, is taken off at the bottom in addition to the 64 of
    // the bars.
    EXPECT_EQ(questions->tableView()->frame().height(), 568 - 64 - 49);
    driver.runLayout();
    auto cell = std::dynamic_pointer_cast<QuestionCell>(
        questions->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(3, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "问3");
    EXPECT_EQ(cell->date()->text(), "2026-11-01");
    // A failed page is asked again; an empty page ends the list.
    questions->pullUp();
    ASSERT_TRUE(waitForRequests(kQuestionsOp, 2));
    EXPECT_EQ(toasts(), std::vector<std::string>{"稍后再试"});
    questions->pullUp();
    ASSERT_TRUE(waitForRequests(kQuestionsOp, 3));
    // The third request asks for page 2 again. The refused second one did not move the page number
    // on, otherwise these ten records would be skipped.
    EXPECT_EQ(hall.requests(kQuestionsOp)[2].body, "userToken=tok9F2c&pos=380702&page=2&row=10");
    // The empty page marks the end of the list and leaves the ten records already loaded in place.
    EXPECT_TRUE(questions->isNull());
    EXPECT_EQ(questions->data().size(), 10u);
    // A question's page keeps its own query and gets the region and identifier.
    ASSERT_TRUE(driver.selectRow(questions->tableView(), ui::IndexPath::forRow(3, 0)).ok());
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<WebVC>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->urlStr(), "http://127.0.0.1:1/q?x=1?pos=380702&guid=Q3");
}

TEST_F(ConsultationsTest, MyConsultationsShowStatesAndListOnlyDeletableOnesWhileEditing) {
    auto mine = openMine(everyConsultState());
    EXPECT_EQ(hall.requests(kMyConsultsOp)[0].body, "userToken=tok9F2c&pos=380702&code=1");
    ASSERT_EQ(mine->tableView()->numberOfRowsInSection(0), 6);
    struct Row {
        int index;
        const char* text;
        ui::Color colour;
    };
    // Rows 2 and 3 have the same state and get their text and colour from the rated flag. Row 5
    // has a code outside the table: it keeps its row, with an empty text in the plain colour.
    const Row rows[] = {
        {0, "已转办", ConsultStates::kPlainColor}, {1, "已回复", ConsultStates::kPlainColor},
        {2, "未评价", ConsultStates::kUnratedColor}, {3, "已评价", ui::Color::red()},
        {4, "申请转办", ConsultStates::kPlainColor}, {5, "", ConsultStates::kPlainColor},
    };
    for (const auto& r : rows) {
        auto cell = consultRow(*mine, r.index);
        ASSERT_TRUE(cell) << r.index;
        EXPECT_EQ(cell->statusLabel()->text(), r.text) << r.index;
        EXPECT_EQ(cell->statusLabel()->textColor(), r.colour) << r.index;
    }
    // Only the day is shown; the record's time is "2026-11-20 14:00:00".
    EXPECT_EQ(consultRow(*mine, 0)->dateLabel()->text(), "2026-11-20");
    EXPECT_EQ(consultRow(*mine, 0)->departmentLabel()->text(), "民政局");
    // The editing list is ready before editing starts. It takes states 2 and 3, rated or not, and
    // leaves out 1, 4 and the unknown code.
    EXPECT_EQ(guidsOf(mine->editData()), (std::vector<std::string>{"C2", "C3", "C3r"}));

    // Many toggles: the widths are those of the mode, the frame that of the mode.
    const ui::Float w = (320 - 32) / 3.0;
    const ui::Rect listFrame = mine->tableView()->frame();
    // Five is odd, so the loop ends in the editing mode, which the checks after it rely on.
    // Editing is on for i = 0, 2 and 4.
    for (int i = 0; i < 5; ++i) {
        mine->editTabelView();
        runUntilIdle();
        const bool editing = i % 2 == 0;
        EXPECT_EQ(mine->tableView()->isEditing(), editing);
        auto cell = consultRow(*mine, 0);
        EXPECT_DOUBLE_EQ(cell->statusLabel()->frame().width(), editing ? w - 38 : w) << i;
        EXPECT_DOUBLE_EQ(cell->departmentLabel()->frame().width(), editing ? w - 38 : w) << i;
    }
    EXPECT_EQ(mine->tableView()->numberOfRowsInSection(0), 3);
    // While editing, the table starts 40 lower and is 40 shorter than the frame saved before the
    // first toggle. After three rounds of editing the offset still counts once.
    EXPECT_EQ(mine->tableView()->frame(), ui::Rect(0, 40, 320, listFrame.height() - 40));
    // Taps open nothing while editing.
    mine->tableViewDidSelectRowAtIndexPath(*mine->tableView(), ui::IndexPath::forRow(0, 0));
    runUntilIdle();
    EXPECT_EQ(top(), mine);
}

TEST_F(ConsultationsTest, DeletionAnswersRemoveTheConsultationTheyWereSentFor) {
    hall.answer(kConsultDeleteOp, FakeHallServer::confirmed());
    auto mine = openMine(everyConsultState());
    mine->editTabelView();
    runUntilIdle();
    // Two deletions under way at once: rows 0 and 1 as they were when sent.
    mine->tableViewCommitEditingStyle(*mine->tableView(), ui::TableViewCellEditingStyle::Delete,
                                      ui::IndexPath::forRow(0, 0));
    mine->tableViewCommitEditingStyle(*mine->tableView(), ui::TableViewCellEditingStyle::Delete,
                                      ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(waitForRequests(kConsultDeleteOp, 2));
    // Two connections: the server may take them in either order.
    std::set<std::string> bodies;
    for (const auto& request : hall.requests(kConsultDeleteOp)) bodies.insert(request.body);
    EXPECT_EQ(bodies, (std::set<std::string>{"userToken=tok9F2c&pos=380702&guid=C2",
                                             "userToken=tok9F2c&pos=380702&guid=C3"}));
    // A confirmed deletion leaves both lists, the one for editing and the full one. C1, C4 and C9
    // stay in the full list only, as they were never offered for deletion.
    EXPECT_EQ(guidsOf(mine->editData()), std::vector<std::string>{"C3r"});
    EXPECT_EQ(guidsOf(mine->data()), (std::vector<std::string>{"C1", "C3r", "C4", "C9"}));
    EXPECT_EQ(mine->tableView()->numberOfRowsInSection(0), 1);
    // An unconfirmed deletion keeps the row.
    hall.answer(kConsultDeleteOp, FakeHallServer::flag(1, R"({"result":"false"})"));
    // After the two removals row 0 is C3r.
    mine->tableViewCommitEditingStyle(*mine->tableView(), ui::TableViewCellEditingStyle::Delete,
                                      ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitForRequests(kConsultDeleteOp, 3));
    EXPECT_EQ(toasts().back(), "服务器未对接成功,请重试...");
    EXPECT_EQ(guidsOf(mine->editData()), std::vector<std::string>{"C3r"});
    // Leaving the editing mode shows what is left.
    mine->editTabelView();
    runUntilIdle();
    // The table goes back to the full list, which now has four records instead of six.
    EXPECT_EQ(mine->tableView()->numberOfRowsInSection(0), 4);
}

TEST_F(ConsultationsTest, DetailLaysOutTheAnswerAndRatesAnAnsweredConsultationOnce) {
    // The insertion at index 1 puts the answer's text right behind the opening brace, so the
    // record stays valid JSON with one more key.
    hall.answer(kConsultDetailOp,
                FakeHallServer::flag(1, "[" + consultation("C3", "3").insert(1, R"("F_ANSWERCONTEXT":"请带身份证。",)") + "]"));
    hall.answer(kConsultRateOp, FakeHallServer::confirmed());
    auto detail = std::make_shared<MyConsultDetailVC>();
    detail->setGuid("C3");
    host(detail);
    ASSERT_TRUE(waitForRequests(kConsultDetailOp, 1));
    EXPECT_EQ(hall.requests(kConsultDetailOp)[0].body, "userToken=tok9F2c&pos=380702&guid=C3");
    const ui::Float W = 320, A = 568 - 64;
    EXPECT_EQ(detail->titleLabel()->text(), "问题C3");
    EXPECT_EQ(detail->statusLabel()->text(), "未评价");
    // With a width of 320 the label starts at about 206.7 and is about 93.3 wide, so it ends at
    // 300, 20 from the right edge.
    EXPECT_EQ(detail->statusLabel()->frame(), ui::Rect((W - 40) * 2 / 3 + 20, 10, (W - 40) / 3, 40));
    EXPECT_FALSE(detail->evaluateButton()->isHidden());
    // The button is at 110, 454 with a height of 40 and ends 10 above the bottom of the 504 high
    // area. The scroll view runs from 60 to 444, which leaves 10 between it and the button.
    EXPECT_EQ(detail->evaluateButton()->frame(), ui::Rect((W - 100) / 2, A - 50, 100, 40));
    EXPECT_EQ(detail->scrollView()->frame(), ui::Rect(0, 60, W, A - 120));
    // The height comes from measuring the text with the platform's font, so it is read from the
    // label, and the positions below are stated relative to it.
    const ui::Float h = detail->answerLabel()->frame().height();
    EXPECT_GT(h, 0);
    // The time label starts 10 under the answer and is 40 high; with 10 more below, that gives the
    // 60 added to the content.
    EXPECT_EQ(detail->scrollView()->contentSize(), ui::Size(W, h + 60));
    EXPECT_EQ(detail->timeLabel()->text(), "时间：2026-11-20");
    EXPECT_EQ(detail->timeLabel()->frame(), ui::Rect(20, h + 10, W / 2 - 20, 40));
    EXPECT_EQ(detail->sourceLabel()->text(), "来源：民政局");

    // Cancelled: nothing sent; confirmed at once: the first choice, "0".
    detail->evaluateAction();
    runUntilIdle();
    // Closing the menu this way must leave the consultation unrated, so that the second round can
    // still rate it.
    detail->evaluateMenu()->cancelAction();
    runUntilIdle();
    EXPECT_EQ(hall.count(kConsultRateOp), 0u);
    detail->evaluateAction();
    runUntilIdle();
    detail->evaluateMenu()->commitAction();
    ASSERT_TRUE(waitForRequests(kConsultRateOp, 1));
    EXPECT_EQ(hall.requests(kConsultRateOp)[0].body, "userToken=tok9F2c&pos=380702&guid=C3&F_VALUE=0");
    EXPECT_EQ(toasts().back(), "评价成功~");
    // The detail reply in place still says isdiscussion 0, so another load would show 未评价 again.
    // The new text and the hidden button therefore come from the confirmed rating itself.
    EXPECT_EQ(detail->statusLabel()->text(), "已评价");
    EXPECT_TRUE(detail->evaluateButton()->isHidden());
}

TEST_F(ConsultationsTest, DetailRepliesThatNameNothingChangeNothing) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"empty list", FakeHallServer::flag(1, "[]"), {}},
        {"not a list", FakeHallServer::flag(1, R"({"F_GUID":"C3"})"), {}},
        {"not JSON", FakeHallServer::notJson(), {}},
        {"refused", FakeHallServer::refused("无权查看"), {"无权查看"}},
        {"rated already", FakeHallServer::flag(1, "[" + consultation("C3", "3", 1) + "]"), {}},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        hall.http.clearRequests();
        hall.answer(kConsultDetailOp, c.reply);
        auto detail = std::make_shared<MyConsultDetailVC>();
        // No identifier is set, as the outcome here depends on the reply alone.
        host(detail);
        ASSERT_TRUE(waitForRequests(kConsultDetailOp, 1)) << c.name;
        EXPECT_EQ(toasts(), c.toasts) << c.name;
        // Picks out the one case with a usable record by its name, so renaming that case means
        // changing this comparison too.
        const bool built = std::string(c.name) == "rated already";
        // The labels are created only once a record has arrived. Until then titleLabel() is null,
        // so code that touches it after a failed load must check first.
        EXPECT_EQ(detail->titleLabel() != nullptr, built) << c.name;
        if (built) {
            EXPECT_EQ(detail->statusLabel()->text(), "已评价");
            EXPECT_TRUE(detail->evaluateButton()->isHidden());
        }
    }
}

TEST_F(ConsultationsTest, PhotoConsultationLoadsTheServersPageUnderTheModulesName) {
    // A second server holds the page itself, while the hall server only tells its address. It is
    // declared before the screen and so is destroyed after it, which keeps the page reachable as
    // long as the web view exists.
    FakeHttpServer web;
    web.route("GET", "/photo", FakeHttpReply::text(200, "<html><body>拍照</body></html>", "text/html; charset=utf-8"));
    hall.answer(kConsultPhotoOp, FakeHallServer::flag(1, R"({"url":")" + web.url("/photo") + R"("})"));
    auto photo = std::make_shared<VmViewController>();
    host(photo);
    ASSERT_TRUE(waitForRequests(kConsultPhotoOp, 1));
    // The request exists only after the hall server has named the address, so it is checked before
    // its url is read.
    ASSERT_TRUE(photo->webView()->request());
    EXPECT_EQ(photo->webView()->request()->url, web.url("/photo"));
    EXPECT_EQ(photo->view()->backgroundColor(), ui::Color::red());
    EXPECT_EQ(HallPageAddress::photoConsultationName(), "哎呦Vimbo");
    EXPECT_FALSE(indicatorShown());
    // Lets the page finish loading while its server is still running. The result is not checked,
    // so a load that takes too long does not fail the test.
    runUntil([&] { return !photo->webView()->isLoading(); });
}

}  // namespace
