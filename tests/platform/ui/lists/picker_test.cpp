/*
 * Exercises PickerView and the DatePicker built on top of it. Wheels supplies the rows and records
 * the selections reported to it, while the date tests count ValueChanged events. Both controls
 * have two ways in: calls made by code (selectRow, setDate) change the value silently, and calls
 * standing for the user (spinToRow, pickDate, touches) also notify. Values out of range are
 * clamped on either path, and the wheels are read back to confirm that they agree with the date.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/date/calendar.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "tests/support/main_loop_fixture.h"

using namespace ui;

namespace {

// Acts as both data source and delegate. A test may change rows at any time, but must then reload
// the picker before it checks the selection.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<int> rows{5, 3};
    std::vector<std::string> picked;

    int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(rows.size()); }
    int pickerViewNumberOfRowsInComponent(PickerView&, int c) override { return rows[static_cast<std::size_t>(c)]; }
    std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int c) override {
        // The row comes first in the parameters but the component comes first in the text, so row
        // 3 of wheel 0 is "0-3". Selections are recorded in the same order with a colon.
        return std::to_string(c) + "-" + std::to_string(row);
    }
    Float pickerViewWidthForComponent(PickerView&, int c) override {
        // The second wheel takes what the first leaves: 320 - 100 = 220.
        return c == 0 ? 100 : kPickerViewAutomaticDimension;
    }
    void pickerViewDidSelectRow(PickerView&, int row, int c) override {
        picked.push_back(std::to_string(c) + ":" + std::to_string(row));
    }
};

std::string titleOf(const std::shared_ptr<View>& view) {
    auto label = std::dynamic_pointer_cast<Label>(view);
    // A null view or one that is not a label gives an empty string, so a wrong view fails the
    // comparison instead of crashing.
    return label ? label->text() : "";
}

class Pickers : public MainLoopTest {};

}  // namespace

TEST_F(Pickers, PickerSelectionInCodeAndByTheUser) {
    auto wheels = std::make_shared<Wheels>();
    auto picker = std::make_shared<PickerView>();
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->rowSizeForComponent(0), Size(100, PickerView::kDefaultRowHeight));
    EXPECT_EQ(picker->rowSizeForComponent(1), Size(220, PickerView::kDefaultRowHeight));

    picker->selectRow(3, 0, true);
    // The selection is already 3 although the change was animated; no time has to pass.
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(titleOf(picker->viewForRow(3, 0)), "0-3");
    EXPECT_TRUE(wheels->picked.empty()) << "code selection tells nobody";

    // Row 10 is clamped to 4, the last of five, and reported as "0:4". A component that does not
    // exist is refused with false instead of being clamped.
    EXPECT_TRUE(picker->spinToRow(10, 0));
    EXPECT_EQ(picker->selectedRowInComponent(0), 4) << "clamped to the last row";
    EXPECT_FALSE(picker->spinToRow(0, 5));

    // A drag up by two rows on the second wheel, then a tap one row below
    // the middle of the first.
    auto window = std::make_shared<View>(Rect(0, 0, 320, 216));
    window->addSubview(picker);
    TouchDispatcher touches;
    // x = 200 lies beyond the first wheel's 100 points, so the second one turns. Moving up by two
    // row heights takes it from row 0 to row 2.
    touches.drag(window, Point{200, 150}, Point{200, 150 - 2 * PickerView::kDefaultRowHeight}, 4);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    picker->selectRow(1, 0, false);
    // 108 is the middle of the 216-point picker, where row 1 now rests, so one row height lower is
    // row 2. The selectRow call just before leaves no entry in picked.
    touches.tap(window, Point{50, 108 + PickerView::kDefaultRowHeight});
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(wheels->picked, (std::vector<std::string>{"0:4", "1:2", "0:2"}));

    // Fewer rows after a reload: the selection stays within them.
    wheels->rows = {5, 1};
    picker->reloadComponent(1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    wheels->rows = {0, 1};
    picker->reloadAllComponents();
    // An empty wheel has no selection, shown as -1, and cannot be spun.
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    EXPECT_FALSE(picker->spinToRow(0, 0));
}

TEST_F(Pickers, DatePickerStartsNowAndKeepsWithinItsLimits) {
    auto picker = std::make_shared<DatePicker>();
    // Exact equality works only while the clock stands still between creating the picker and
    // reading now() again.
    EXPECT_EQ(picker->date(), now());
    int changes = 0;
    picker->addAction([&] { ++changes; }, ControlEvents::ValueChanged);

    const double t0 = now() + 1000;
    const double t1 = now() + 5000;
    picker->setMinimumDate(t0);
    EXPECT_EQ(picker->date(), t0) << "setting a limit moves the date into it";
    picker->setMaximumDate(t1);
    picker->setDate(t1 + 100);
    EXPECT_EQ(picker->date(), t1);
    picker->setDate(t0 - 100);
    EXPECT_EQ(picker->date(), t0);
    EXPECT_EQ(changes, 0) << "code changes send nothing";

    // The result tells whether the date really changed after clamping: t0 to t1 does, so one event
    // is sent. A second pick beyond the limit ends at t1 again and sends none.
    EXPECT_TRUE(picker->pickDate(t1 + 9999));
    EXPECT_EQ(picker->date(), t1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picker->pickDate(t1 + 1)) << "clamped to the same date: no change";
    EXPECT_EQ(changes, 1);

    // Contradicting limits are ignored.
    picker->setMinimumDate(t1 + 100);
    // The minimum is now 100 seconds above the maximum, so neither limit applies and a date below
    // both is kept.
    picker->setDate(t0 - 500);
    EXPECT_EQ(picker->date(), t0 - 500);
}

TEST_F(Pickers, DatePickerWheelsFollowTheCalendar) {
    auto picker = std::make_shared<DatePicker>();
    picker->setLocale("zh_CN");
    picker->setTimeZone("Asia/Shanghai");
    picker->setDatePickerMode(DatePickerMode::Date);
    platform::Calendar cal;
    cal.setTimeZone("Asia/Shanghai");
    // Calendar and picker must share a time zone, or the expected days and hours would not match.
    // Month and day rows count from zero: May is row 4 and the 31st is row 30.
    picker->setDate(*cal.date(2024, 5, 31, 12, 30));
    const auto& wheels = picker->pickerView();
    ASSERT_EQ(wheels->numberOfComponents(), 3);
    EXPECT_EQ(titleOf(wheels->viewForRow(wheels->selectedRowInComponent(0), 0)), "2024年");
    EXPECT_EQ(wheels->selectedRowInComponent(1), 4);
    EXPECT_EQ(wheels->selectedRowInComponent(2), 30);

    int changes = 0;
    picker->addAction([&] { ++changes; }, ControlEvents::ValueChanged);
    // February has no 31st: the last day of the month.
    ASSERT_TRUE(wheels->spinToRow(1, 1));
    EXPECT_EQ(picker->date(), *cal.date(2024, 2, 29, 12, 30));
    // 2024 is a leap year, so the day wheel moves back to row 28, the 29th. The time of day is
    // kept, and the correction of the second wheel adds no event of its own.
    EXPECT_EQ(wheels->selectedRowInComponent(2), 28);
    EXPECT_EQ(changes, 1);

    // A wheel turned past the maximum springs back to it.
    picker->setMaximumDate(*cal.date(2024, 3, 10, 0, 0));
    // Row 5 is June, which is past the limit. The spin still counts as done, but the date becomes
    // 10 March and the month wheel returns to row 2.
    ASSERT_TRUE(wheels->spinToRow(5, 1));
    EXPECT_EQ(picker->date(), *cal.date(2024, 3, 10, 0, 0));
    EXPECT_EQ(wheels->selectedRowInComponent(1), 2);

    picker->setDatePickerMode(DatePickerMode::CountDownTimer);
    picker->setMinuteInterval(5);
    // 3725 seconds are 1 h 2 min 5 s; with five-minute steps the minutes drop to 0. 3900 seconds
    // are exactly 1 h 5 min, which is row 1 of the minute wheel because its rows advance by the
    // interval.
    EXPECT_TRUE(picker->pickCountDownDuration(3725));
    EXPECT_EQ(picker->countDownDuration(), 3600 + 0) << "rounded down to the interval";
    EXPECT_TRUE(picker->pickCountDownDuration(3900));
    EXPECT_EQ(picker->countDownDuration(), 3900);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 1);
}
