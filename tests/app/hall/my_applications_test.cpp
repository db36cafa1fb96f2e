// The own applications against the fake hall server: the list, the pages a
// row opens by state, the editing mode and the multi-deletion; and the older
// table form of the material list.
#include <gtest/gtest.h>

#include "app/hall/applications/application_screens.h"
#include "app/hall/applications/apply_detail_cvc.h"
#include "app/hall/applications/apply_vc.h"
#include "app/hall/applications/my_apply_vc.h"
#include "app/hall/materials/apply_cell.h"
#include "app/hall/tracking/my_apply_cell.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "app/hall/tracking/question_detail_vc.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

constexpr const char* kListOp = "ywcx/ywcx_myItem_List";
constexpr const char* kItemDeleteOp = "ywcx/ywcx_itemDel";

// The status goes into the state, the state's text and the day, so state 5 gets "状态5" and day 05.
// It has to be a single digit for that. The values are pasted into the JSON without escaping, so
// they may not contain quotes or backslashes.
std::string myRecord(const std::string& guid, const std::string& status, const std::string& code = "") {
    return R"({"F_GUID":")" + guid + R"(","F_STATUS":")" + status + R"(","F_STATUS_STR":"状态)" + status +
           R"(","F_SERVICE_OPERATIONNAME":"事项)" + guid + R"(","F_APPLYDATE":"2026-12-0)" + status +
           R"( 09:00:00","F_SHORTNAME":"民政局","F_APPLICATIONCODE":")" + code +
           R"(","F_TEL":"0551-6200111","F_UNITNAME":"D001"})";
}

// One application in every state, in state order.
std::string everyState() {
    // The row number equals the state number, and the tests rely on that when they select rows.
    // States 0 and 1 have no application code, while the later ones get one, such as "WS005" for
    // state 5.
    std::string out = "[";
    for (int s = 0; s <= 7; ++s) {
        if (s) out += ",";
        out += myRecord("A" + std::to_string(s), std::to_string(s), s >= 2 ? "WS00" + std::to_string(s) : "");
    }
    return out + "]";
}

// Opens the list page against a prepared answer and reaches its rows by index. Lists are compared
// through their guids, which show both which records are present and in what order.
class MyApplicationsTest : public HallTest {
protected:
    std::shared_ptr<MyApplyVC> open(FakeHttpReply reply) {
        // The answer has to be in place before the page is hosted, since hosting is what makes it
        // ask for the list. The wait uses EXPECT because a fatal assertion can't be used in a
        // function that returns a value.
        hall.answer(kListOp, std::move(reply));
        auto page = std::make_shared<MyApplyVC>();
        page->setHeight(49);
        host(page);
        EXPECT_TRUE(waitForRequests(kListOp, 1));
        driver.runLayout();
        return page;
    }
    // Gives null when the row doesn't exist or is of another class. The row is fetched anew on
    // each call, so a test doesn't hold on to one that a reload has replaced.
    std::shared_ptr<MyApplyCell> row(MyApplyVC& page, int index) {
        driver.runLayout();
        return std::dynamic_pointer_cast<MyApplyCell>(
            page.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    void select(MyApplyVC& page, int index) {
        ASSERT_TRUE(driver.selectRow(page.tableView(), ui::IndexPath::forRow(index, 0)).ok());
    }
    static std::vector<std::string> guids(const std::vector<MyApplyVC::Item>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.record["F_GUID"].stringValue());
        return out;
    }
};

TEST_F(MyApplicationsTest, ListsEveryApplicationWithItsStateNumberAndColour) {
    auto page = open(FakeHallServer::flag(1, everyState()));
    EXPECT_EQ(hall.requests(kListOp)[0].body, "userToken=tok9F2c&pos=380702");
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 8);
    // Only states 0, 1, 5 and 7 can be deleted. The page keeps them as a second list, which feeds
    // the table in the editing mode, so a row number means different records in the two modes.
    EXPECT_EQ(guids(page->editData()), (std::vector<std::string>{"A0", "A1", "A5", "A7"}));
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "事项A0");
    EXPECT_EQ(first->dateLabel()->text(), "时间:2026-12-00 09:00:00");
    EXPECT_EQ(first->departmentLabel()->text(), "民政局");
    // Without a code the label stays empty and doesn't show a bare "编号:".
    EXPECT_EQ(first->idLabel()->text(), "");
    EXPECT_EQ(first->statusLabel()->text(), "状态0");
    EXPECT_EQ(first->statusLabel()->textColor(), ui::Color::rgb(182, 36, 36));
    EXPECT_EQ(first->frame().height(), 80);
    auto submitted = row(*page, 2);
    EXPECT_EQ(submitted->idLabel()->text(), "编号:WS002");
    EXPECT_EQ(submitted->statusLabel()->textColor(), ui::Color::rgb(203, 190, 61));
    // State 3 has no colour of its own, so the row is compared with a fresh label's default.
    EXPECT_EQ(row(*page, 3)->statusLabel()->textColor(), ui::Label().textColor());
    EXPECT_EQ(row(*page, 5)->statusLabel()->textColor(), ui::Color::rgb(31, 126, 47));
    // The note and the buttons lie under the table in the normal mode.
    const ui::Float C = 568 - 64 - 49;
    // C is 455, so the table reaches down to 455 and covers the buttons, which begin at 455 - 50 =
    // 405. They lie at x 50 and 170, with a gap of 20 around the middle of the screen.
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, 320, C));
    EXPECT_EQ(page->allSelectButton()->frame(), ui::Rect(160 - 110, C - 50, 100, 40));
    EXPECT_EQ(page->deleteButton()->frame(), ui::Rect(160 + 10, C - 50, 100, 40));
    EXPECT_EQ(page->noteLabel()->text(), "注意:\"已接收\"与\"受理\"状态的申报无法删除哦~");
}

TEST_F(MyApplicationsTest, BadListsShowTheirMessageAndLeaveItEmpty) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
        int rows;
    };
    // In the last case the 3 is dropped because it isn't a record, while the empty object and the
    // one with just a state remain, which makes 2 rows. Data that is an object instead of a list
    // shows nothing and gives no message.
    const Case cases[] = {
        {"refused", FakeHallServer::refused("请先登录"), {"请先登录"}, 0},
        {"not JSON", FakeHallServer::notJson(), {}, 0},
        {"data not a list", FakeHallServer::flag(1, R"({"F_GUID":"A"})"), {}, 0},
        {"dead server", FakeHallServer::silence(), {"网络不太给力哦~~"}, 0},
        {"records missing keys", FakeHallServer::flag(1, R"([{}, 3, {"F_STATUS":"5"}])"), {}, 2},
    };
    for (const auto& c : cases) {
        ui::Toast::hideAll();
        // Each case hosts a new page, and its wait for one request must not be met by the request
        // of the page before.
        hall.http.clearRequests();
        auto page = open(c.reply);
        EXPECT_EQ(toasts(), c.toasts) << c.name;
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.rows) << c.name;
        if (c.rows) {
            // A record without a state opens nothing.
            select(*page, 0);
            runUntilIdle();
            EXPECT_EQ(navigation->topViewController(), page) << c.name;
        }
    }
}

TEST_F(MyApplicationsTest, ARowOpensThePageOfItsState) {
    auto page = open(FakeHallServer::flag(1, everyState()));
    // The state serves as the row index too. States 0 to 2 lead to the materials, 4 and 5 to the
    // handling, and 7 to the reason for the return, while 3 and 6 leave the list on top.
    for (int state = 0; state <= 7; ++state) {
        select(*page, state);
        runUntilIdle();
        auto top = navigation->topViewController();
        const std::string guid = "A" + std::to_string(state);
        if (state <= 2) {
            auto materials = std::dynamic_pointer_cast<ApplyDetailCVC>(top);
            ASSERT_TRUE(materials) << state;
            EXPECT_EQ(materials->from(), 1);
            EXPECT_EQ(materials->guid(), guid);
            EXPECT_EQ(materials->phone(), "0551-6200111");
            EXPECT_EQ(materials->depId(), "D001");
            EXPECT_EQ(materials->mark(), 0);
        } else if (state == 4 || state == 5) {
            auto handling = std::dynamic_pointer_cast<QueryDetailVC>(top);
            ASSERT_TRUE(handling) << state;
            EXPECT_EQ(handling->code(), "WS00" + std::to_string(state));
        } else if (state == 7) {
            auto reason = std::dynamic_pointer_cast<QuestionDetailVC>(top);
            ASSERT_TRUE(reason);
            EXPECT_EQ(reason->from(), 1);
            EXPECT_EQ(reason->sxid(), guid);
            EXPECT_EQ(reason->getTitle(), "退回原因");
        } else {
            EXPECT_EQ(top, page) << "state " << state << " opens nothing";
        }
        // Back to the list before the next row is selected, so that each state starts from the
        // same page.
        if (top != page) {
            navigation->popViewController(false);
            runUntilIdle();
        }
    }
    settle();
}

TEST_F(MyApplicationsTest, TheEditingModeShowsTheDeletableOnesAndUncoversTheButtons) {
    auto page = open(FakeHallServer::flag(1, everyState()));
    const ui::Float C = 568 - 64 - 49;
    // A column is (320 - 32) / 3 = 96 wide in the normal mode. In the editing mode the state and
    // department labels give up 38 and shrink to 58.
    const ui::Float third = (320.0 - 32) / 3;
    EXPECT_EQ(row(*page, 0)->statusLabel()->frame().width(), third);
    page->editTabelView();
    // The mode changes at once but the frame is animated, so the frame is read only after the
    // animation's own duration has passed.
    EXPECT_TRUE(page->tableView()->isEditing());
    advance(MyApplyVC::kFrameAnimation);
    // The table now runs from 40 to 395. That ends 10 above the buttons at 405, so they can be
    // reached, as the tappable check below confirms.
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 40, 320, C - 100));
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(row(*page, 1)->titleLabel()->text(), "事项A1");
    EXPECT_EQ(row(*page, 1)->statusLabel()->frame().width(), third - 38);
    EXPECT_EQ(row(*page, 1)->departmentLabel()->frame().width(), third - 38);
    ASSERT_TRUE(driver.checkTappable(page->allSelectButton()).ok());

    // Select-all: every row once, in row order; again: nothing.
    select(*page, 2);
    // Row 2, A5, was already chosen by hand. Select-all must not list it twice, nor leave it in
    // front of A0 and A1.
    ASSERT_TRUE(driver.tap(page->allSelectButton()).ok());
    EXPECT_EQ(page->allSelectButton()->titleForState(ui::ControlState::Normal), "取消全选");
    EXPECT_EQ(guids(page->deleteArray()), (std::vector<std::string>{"A0", "A1", "A5", "A7"}));
    EXPECT_EQ(page->tableView()->indexPathsForSelectedRows().size(), 4u);
    ASSERT_TRUE(driver.tap(page->allSelectButton()).ok());
    EXPECT_EQ(page->allSelectButton()->titleForState(ui::ControlState::Normal), "全  选");
    EXPECT_TRUE(page->deleteArray().empty());
    EXPECT_TRUE(page->tableView()->indexPathsForSelectedRows().empty());

    // Nothing chosen: nothing sent.
    ASSERT_TRUE(driver.tap(page->deleteButton()).ok());
    // Lets a request that was started by mistake go out before the count is taken.
    runUntilIdle();
    EXPECT_EQ(hall.count(kItemDeleteOp), 0u);

    // Back to the normal mode: every row, the table where it was.
    page->editTabelView();
    advance(MyApplyVC::kFrameAnimation);
    EXPECT_EQ(page->tableView()->frame(), ui::Rect(0, 0, 320, C));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 8);
    EXPECT_EQ(row(*page, 0)->statusLabel()->frame().width(), third);
    // The choice starts empty each time.
    page->editTabelView();
    // Checked right after entering the mode again, before a row is touched.
    EXPECT_TRUE(page->deleteArray().empty());
}

TEST_F(MyApplicationsTest, DeletingSendsTheChoiceInItsOrderAndRemovesThoseRecords) {
    auto page = open(FakeHallServer::flag(1, everyState()));
    page->editTabelView();
    advance(MyApplyVC::kFrameAnimation);

    // A failure keeps the choice.
    hall.answer(kItemDeleteOp, FakeHallServer::resultFalse());
    // The rows are those of the editing list, so 3 is A7 and 0 is A0. They are chosen from the
    // bottom up to show that the order of choosing is kept, not the order of rows.
    select(*page, 3);
    select(*page, 0);
    ASSERT_TRUE(driver.tap(page->deleteButton()).ok());
    ASSERT_TRUE(waitForRequests(kItemDeleteOp, 1));
    // The guids and the states are two parallel lists joined by commas, so their order has to
    // agree: A7 goes with 7 and A0 with 0. The raw body carries the comma as %2C, and the single
    // fields are compared in decoded form.
    EXPECT_EQ(hall.requests(kItemDeleteOp)[0].body, "userToken=tok9F2c&pos=380702&guids=A7%2CA0&status=7%2C0");
    EXPECT_EQ(hall.lastField(kItemDeleteOp, "guids"), "A7,A0");
    EXPECT_EQ(hall.lastField(kItemDeleteOp, "status"), "7,0");
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器未对接成功,请重试..."});
    // The choice survives the failure, so the next tap on the delete button needs no new
    // selection.
    EXPECT_EQ(guids(page->deleteArray()), (std::vector<std::string>{"A7", "A0"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 4);

    // Confirmed, answered after the page left the editing mode: the records
    // chosen go, the others keep their order, and no list is asked again.
    hall.answer(kItemDeleteOp, FakeHallServer::confirmed());
    ASSERT_TRUE(driver.tap(page->deleteButton()).ok());
    // Leaves the mode while the request is still under way. The table then shows the full list,
    // where rows 3 and 0 are A3 and A0, so removal by row number would take the wrong record. The
    // answer has to remove the records that were sent.
    page->editTabelView();
    ASSERT_TRUE(waitForRequests(kItemDeleteOp, 2));
    EXPECT_EQ(guids(page->data()), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6"}));
    EXPECT_EQ(guids(page->editData()), (std::vector<std::string>{"A1", "A5"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    EXPECT_EQ(row(*page, 0)->titleLabel()->text(), "事项A1");
    EXPECT_TRUE(page->deleteArray().empty());
    // The page updates its two lists itself, and the single list request is still the one from
    // opening.
    EXPECT_EQ(hall.count(kListOp), 1u);

    // Deselecting takes a row out of the choice.
    page->editTabelView();
    select(*page, 0);
    select(*page, 1);
    // Selecting a chosen row again takes it out. The editing list is now A1 and A5, so with row 0
    // gone A5 is left.
    ASSERT_TRUE(driver.selectRow(page->tableView(), ui::IndexPath::forRow(0, 0)).ok());
    EXPECT_EQ(guids(page->deleteArray()), std::vector<std::string>{"A5"});
    settle();
}

// Until the tracking screen holds it, "我的办事" opens the page alone, with
// the tracking screen's edit button; the guide's opener gets the material list.
TEST_F(MyApplicationsTest, TheOpenerEntriesGiveThePagesTheirSettings) {
    // Puts the real entries into the shared table, so this test goes through them and doesn't
    // build the pages itself.
    ApplicationScreens::install(ScreenOpeners::shared());
    hall.answer(kListOp, FakeHallServer::flag(1, everyState()));
    auto page = std::dynamic_pointer_cast<MyApplyVC>(ScreenOpeners::shared().openByTitle("我的办事"));
    ASSERT_TRUE(page);
    // A plain root comes first, so the page is pushed on top of it and the back button has
    // somewhere to return to.
    host(std::make_shared<ui::ViewController>());
    navigation->pushViewController(page, false);
    ASSERT_TRUE(waitForRequests(kListOp, 1));
    EXPECT_EQ(page->getTitle(), "我的办事");
    // The button is found by its title, so the second tap also proves that "编辑" turned into "完成"
    // on entering the mode.
    ASSERT_TRUE(driver.tapBarButton("编辑").ok());
    EXPECT_TRUE(page->tableView()->isEditing());
    ASSERT_TRUE(driver.tapBarButton("完成").ok());
    EXPECT_FALSE(page->tableView()->isEditing());
    ASSERT_TRUE(driver.back().ok());
    runUntilIdle();
    EXPECT_NE(navigation->topViewController(), page);

    // The opening is filled by position: from, guid, mark, department and phone. Both numbers are
    // ints and would swap silently, so the checks below use a different value for each.
    auto materials = std::dynamic_pointer_cast<ApplyDetailCVC>(
        ScreenOpeners::shared().applyDetail(ScreenOpeners::ApplyOpening{0, "N1", 1, "T01", "0551-1"}));
    ASSERT_TRUE(materials);
    EXPECT_EQ(materials->from(), 0);
    EXPECT_EQ(materials->guid(), "N1");
    EXPECT_EQ(materials->mark(), 1);
    EXPECT_EQ(materials->depId(), "T01");
    EXPECT_EQ(materials->phone(), "0551-1");
}

TEST_F(MyApplicationsTest, TheOlderMaterialListShowsSamplePicturesAndSubmitsNothing) {
    // Each material becomes a section of its own with one row, so the second one is found at row 0
    // of section 1.
    hall.answer("wssb/wssb_app_materials", FakeHallServer::flag(1, R"([{"F_GUID":"C1","F_MATERIALNAME":"身份证"},
                                                                   {"F_GUID":"C2","F_MATERIALNAME":"户口簿"}])"));
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    auto screen = std::make_shared<ApplyVC>();
    screen->setGuid("G7");
    screen->setPhone("0551-1");
    screen->setFrom(1);
    host(screen);
    ASSERT_TRUE(waitForRequests("wssb/wssb_app_materials", 1));
    EXPECT_EQ(hall.requests("wssb/wssb_app_materials")[0].body, "userToken=tok9F2c&F_GUID=G7&pos=380702");
    driver.runLayout();
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 20, 320, 568 - 124));
    ASSERT_EQ(screen->tableView()->numberOfSections(), 2);
    auto cell = std::dynamic_pointer_cast<ApplyCellWithStatus>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 120);
    EXPECT_EQ(cell->titleLabel()->text(), "户口簿");
    // Captures the cell variable by reference, so the later call reads the cell fetched after the
    // reload and not the first one.
    auto statuses = [&] {
        std::vector<std::string> out;
        for (const auto& entry : cell->imageArray()) {
            EXPECT_EQ(entry.image, ui::Image::named("aaa"));
            out.push_back(entry.status);
        }
        return out;
    };
    // The three pictures are built in and aren't taken from the answer, which names no pictures.
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "未通过"}));
    // A picture added in the cell is replaced when the row is drawn again.
    cell->setImageArray({{ui::Image::named("addpic"), ""}});
    // Drawing the row again fills the cell from the screen, which doesn't know the picture set
    // directly on the cell. The cell is then fetched anew, since the reload may have put another
    // one in its place.
    screen->tableView()->reloadData();
    driver.runLayout();
    cell = std::dynamic_pointer_cast<ApplyCellWithStatus>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"0", "1", "未通过"}));

    // "提交" is logged and sends nothing.
    const size_t before = hall.http.requestCount();
    // The request count is taken before the tap and compared once the queue is idle, so a request
    // to any operation would be noticed, not just one to a known name.
    ASSERT_TRUE(driver.tap(screen->bottomView()->middleButton()).ok());
    runUntilIdle();
    EXPECT_TRUE(log->contains("提交"));
    EXPECT_EQ(hall.http.requestCount(), before);
    EXPECT_EQ(screen->bottomView()->phone(), "0551-1");
    // The phone number is handed on to the bottom bar, but this screen was given no department, so
    // that value stays empty.
    EXPECT_EQ(screen->bottomView()->depId(), "");
}

}  // namespace
