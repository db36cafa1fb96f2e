// The send-time chooser.
#include <gtest/gtest.h>

#include "app/notices/notifications/kq_send_type_view_controller.h"
#include "platform/date/date_formatter.h"
#include "platform/runtime/clock.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/notices/notices_fixture.h"

namespace {

// Keeps the reported choices in order, so a test can tell a missing call from a repeated one.
struct SendTimeChoice : KQ_SendTypeViewControllerDelegate {
    std::vector<std::pair<int, std::string>> choices;
    void selectedSendState(int state, const std::string& time) override { choices.emplace_back(state, time); }
};

class SendTimeTest : public NoticesTest {
protected:
    // State, time and delegate are set before the push, so the screen first appears with them. The
    // layout pass follows because checkShown looks at the table's cells.
    std::shared_ptr<KQ_SendTypeViewController> open(int state, const std::string& time) {
        auto screen = std::make_shared<KQ_SendTypeViewController>();
        screen->setSendState(state);
        screen->setTime(time);
        screen->setDelegate(choice);
        push(screen);
        ui::Driver().runLayout();
        return screen;
    }
    // A missing cell or check view counts as not shown, so a false result alone does not prove
    // that the row exists.
    static bool checkShown(KQ_SendTypeViewController& screen, int section) {
        auto cell = screen.tableview()->cellForRowAtIndexPath({section, 0});
        auto check = cell ? cell->contentView()->viewWithTag(KQ_SendTypeViewController::kCheckTag) : nullptr;
        return check && !check->isHidden();
    }
    // One recorder serves all screens of a test, so its list grows across them and later checks
    // count from the first save.
    std::shared_ptr<SendTimeChoice> choice = std::make_shared<SendTimeChoice>();
};

TEST_F(SendTimeTest, RowsFollowTheState) {
    const std::string earlier = "2015-05-01 15:30";
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        auto screen = open(state, earlier);
        EXPECT_EQ(screen->getTitle(), "发送时间");
        auto& table = *screen->tableview();
        EXPECT_EQ(table.numberOfSections(), 2);
        EXPECT_EQ(table.numberOfRowsInSection(0), 1);
        // With state 1 the second section grows from one row to three; row 2 is the tall one of
        // 220 points, against 44 for row 0.
        EXPECT_EQ(table.numberOfRowsInSection(1), state == 1 ? 3 : 1);
        EXPECT_EQ(checkShown(*screen, 0), state == 0);
        EXPECT_EQ(checkShown(*screen, 1), state == 1);
        if (state == 1) {
            EXPECT_EQ(screen->timeLabel()->text(), earlier);
            EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {1, 2}), 220);
            EXPECT_EQ(screen->datePicker()->datePickerMode(), ui::DatePickerMode::DateAndTime);
        }
        EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, {1, 0}), 44);
        // Returns to the root so that the screen for the next state is pushed onto a clean stack.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SendTimeTest, AChosenTimeIsSavedAndBackKeepsNothing) {
    auto screen = open(0, "立即发送");
    ui::Driver driver;
    ASSERT_TRUE(driver.tap("在指定时间发送").ok());
    ui::Driver().runLayout();
    const platform::DateFormatter format(KQ_SendTypeViewController::kTimeFormat);
    // Switching to a set time starts from the current time, replacing the "立即发送" text handed to
    // open.
    EXPECT_EQ(screen->timeLabel()->text(), format.string(platform::now()));
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(1), 3);
    EXPECT_TRUE(checkShown(*screen, 1));
    EXPECT_FALSE(checkShown(*screen, 0));

    // A time in the past, 15:30 on 1 May 2015.
    const auto date = format.date("2015-05-01 15:30");
    ASSERT_TRUE(date);
    ASSERT_TRUE(driver.pickDate(screen->datePicker(), *date).ok());
    EXPECT_EQ(screen->timeLabel()->text(), "2015-05-01 15:30");
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    settle();
    EXPECT_EQ(choice->choices, (std::vector<std::pair<int, std::string>>{{1, "2015-05-01 15:30"}}));
    EXPECT_EQ(top(), root);

    // Back hands nothing over.
    screen = open(1, "2015-05-01 15:30");
    ASSERT_TRUE(driver.back().ok());
    advance(1);
    settle();
    // The count is still 1 from the save above, so leaving with the back button did not call the
    // delegate.
    EXPECT_EQ(choice->choices.size(), 1u);

    // Back to "now": the state saved is 0.
    screen = open(1, "2015-05-01 15:30");
    ASSERT_TRUE(driver.tap("立即发送").ok());
    EXPECT_EQ(screen->tableview()->numberOfRowsInSection(1), 1);
    ASSERT_TRUE(driver.tapBarButton("保存").ok());
    settle();
    ASSERT_EQ(choice->choices.size(), 2u);
    // Just the state is checked here; the time text handed over along with state 0 is left open.
    EXPECT_EQ(choice->choices[1].first, 0);
}

}  // namespace
