#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/date/calendar.h"
#include "platform/date/date_formatter.h"
#include "platform/runtime/clock.h"
#include "platform/ui/control.h"
#include "platform/ui/picker_view.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Picks a date (seconds since 1970) or, in CountDownTimer mode, a duration,
// on wheels of an inner PickerView:
// - Date: year, month and day (in that order for Chinese locales, else
//   month, day, year);
// - Time: hour (0–23) and minute (steps of minuteInterval);
// - DateAndTime: day (a row per calendar day), hour and minute;
// - CountDownTimer: hours and minutes.
// The wheels read in the picker's calendar (its locale and time zone, else
// the process defaults).
//
// The date starts at the moment of creation and is always held within
// minimumDate … maximumDate (limits that contradict each other, minimum
// after maximum, are ignored); setting a limit moves the date into it. Code
// changes (setDate, the limits) send nothing; a change by the user — a
// wheel turned, or the drivers pickDate / pickCountDownDuration — that
// changes the value sends ValueChanged.
class DatePicker : public Control {
public:
    static constexpr Float kDefaultHeight = 216;

    explicit DatePicker(const Rect& frame = Rect(0, 0, 320, kDefaultHeight));
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);

    platform::TimeInterval date() const { return date_; }
    // Clamped into the limits; non-finite dates are ignored.
    void setDate(platform::TimeInterval date, bool animated = false);
    const std::optional<platform::TimeInterval>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<platform::TimeInterval> date);
    const std::optional<platform::TimeInterval>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<platform::TimeInterval> date);

    // An ICU locale id ("zh_CN", "en_US"); none: the process default.
    const std::optional<std::string>& locale() const { return locale_; }
    void setLocale(std::optional<std::string> locale);
    const std::optional<std::string>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<std::string> zone);

    // 1 … 30, dividing 60; other values are ignored.
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval);
    // Seconds, 0 … 23 h 59 min, rounded down to the minute interval.
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds);

    // --- Drivers: what the user picks ---
    // Clamped; ValueChanged when the date changes. True when it changed.
    bool pickDate(platform::TimeInterval date);
    bool pickCountDownDuration(double seconds);

    // The wheels (turning them is a change by the user).
    const std::shared_ptr<PickerView>& pickerView() const { return picker_; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

private:
    class Wheels;
    friend class Wheels;

    enum class Column { Year, Month, Day, DayOfSpan, Hour, Minute, Hours, Minutes };

    platform::Calendar calendar() const;
    platform::TimeInterval clamp(platform::TimeInterval date) const;
    bool limitsValid() const;
    void rebuildColumns();
    void syncWheels();
    // The date or duration the wheels show.
    void wheelsChanged();
    std::string title(Column column, int row) const;
    int rowsIn(Column column) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    platform::TimeInterval date_;
    std::optional<platform::TimeInterval> minimumDate_;
    std::optional<platform::TimeInterval> maximumDate_;
    std::optional<std::string> locale_;
    std::optional<std::string> timeZone_;
    int minuteInterval_ = 1;
    double countDown_ = 0;

    std::vector<Column> columns_;
    // DateAndTime: the first day of the day wheel, and its number of days.
    platform::TimeInterval spanStart_ = 0;
    int spanDays_ = 0;
    int firstYear_ = 1900;
    int lastYear_ = 2100;

    // Row titles' formatters by pattern, for the current locale and zone.
    mutable std::map<std::string, platform::DateFormatter> formatters_;

    std::shared_ptr<Wheels> wheels_;
    std::shared_ptr<PickerView> picker_;
};

}  // namespace ui
