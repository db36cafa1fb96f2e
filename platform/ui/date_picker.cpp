/*
 * Keeps a date and a separate countdown duration, and shows one of them on the wheels of an inner
 * picker. The mode decides the list of columns; the Wheels adapter answers the inner picker's
 * questions by looking up that list. Values travel two ways: syncWheels turns the stored value
 * into selected rows, and wheelsChanged turns the selected rows back into a value, which goes
 * through the pick methods and may send ValueChanged. Whatever alters the mode, limits, locale,
 * zone or minute step must go through rebuildColumns, because row numbers mean nothing without the
 * current ranges.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/date/date_settings.h"

namespace ui {

namespace {

// Reach of the day wheel on a side without a limit. With no limits it has 3650 days before the
// current one, that day, and 3650 after: 7301 rows.
constexpr int kSpanDays = 3650;

}  // namespace

// The inner picker's data source and delegate.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Wheels(DatePicker& owner) : owner_(owner) {}
    int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(owner_.columns_.size()); }
    int pickerViewNumberOfRowsInComponent(PickerView&, int component) override {
        // The column count varies with the mode, from two to three, so a component index is
        // checked before it is used on columns_.
        if (component < 0 || component >= static_cast<int>(owner_.columns_.size())) return 0;
        return owner_.rowsIn(owner_.columns_[static_cast<std::size_t>(component)]);
    }
    std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
        if (component < 0 || component >= static_cast<int>(owner_.columns_.size())) return std::nullopt;
        return owner_.title(owner_.columns_[static_cast<std::size_t>(component)], row);
    }
    // The day wheel of the date-and-time mode needs room for its dates.
    Float pickerViewWidthForComponent(PickerView& picker, int component) override {
        if (component >= 0 && component < static_cast<int>(owner_.columns_.size()) &&
            owner_.columns_[static_cast<std::size_t>(component)] == Column::DayOfSpan)
            return std::floor(picker.bounds().width() / 2);
        return kPickerViewAutomaticDimension;
    }
    void pickerViewDidSelectRow(PickerView&, int, int) override { owner_.wheelsChanged(); }

private:
    // A plain reference, so the adapter does not keep its DatePicker alive and must not be called
    // once that is gone.
    DatePicker& owner_;
};

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(platform::now()) {
    setBackgroundColor(Color::clear());
    wheels_ = std::make_shared<Wheels>(*this);
    picker_ = std::make_shared<PickerView>(bounds());
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
    addSubview(picker_);
    // Comes last because it reloads the inner picker and selects rows in it, which needs picker_
    // and its data source in place.
    rebuildColumns();
}

DatePicker::~DatePicker() = default;

// Built afresh on each call from the current locale and zone, so unlike formatters_ it needs no
// clearing when either changes.
platform::Calendar DatePicker::calendar() const {
    platform::Calendar c;
    if (locale_) c.setLocale(*locale_);
    if (timeZone_) c.setTimeZone(*timeZone_);
    return c;
}

// A single limit, or two equal ones, counts as valid. Equal limits pin the date to that one
// moment.
bool DatePicker::limitsValid() const { return !(minimumDate_ && maximumDate_ && *minimumDate_ > *maximumDate_); }

platform::TimeInterval DatePicker::clamp(platform::TimeInterval date) const {
    if (!limitsValid()) return date;
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    return date;
}

// Switching modes leaves both date_ and countDown_ as they were, so each value survives a stay in
// the other's mode.
void DatePicker::setDatePickerMode(DatePickerMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    rebuildColumns();
}

// The animation flag is ignored: syncWheels selects rows without animation.
void DatePicker::setDate(platform::TimeInterval date, bool) {
    if (!std::isfinite(date)) return;
    date_ = clamp(date);
    syncWheels();
}

// An empty value lifts the limit, while a non-finite one leaves the old limit in place. The date
// is clamped before the rebuild, since the year range and day span are laid out around it.
void DatePicker::setMinimumDate(std::optional<platform::TimeInterval> date) {
    if (date && !std::isfinite(*date)) return;
    minimumDate_ = date;
    date_ = clamp(date_);
    rebuildColumns();
}

void DatePicker::setMaximumDate(std::optional<platform::TimeInterval> date) {
    if (date && !std::isfinite(*date)) return;
    maximumDate_ = date;
    date_ = clamp(date_);
    rebuildColumns();
}

void DatePicker::setLocale(std::optional<std::string> locale) {
    locale_ = std::move(locale);
    // Cached formatters carry the old locale, so they have to go before the rebuild asks for
    // titles again.
    formatters_.clear();
    rebuildColumns();
}

void DatePicker::setTimeZone(std::optional<std::string> zone) {
    timeZone_ = std::move(zone);
    formatters_.clear();
    rebuildColumns();
}

void DatePicker::setMinuteInterval(int interval) {
    // Only divisors of 60 give a minute wheel with equal steps through the hour: 15 gives the four
    // rows 0, 15, 30 and 45, while 7 is turned down.
    if (interval < 1 || interval > 30 || 60 % interval != 0) return;
    minuteInterval_ = interval;
    // Moves the duration down onto the new grid so that a row exists for it: 50 minutes at an
    // interval of 15 becomes 45. The date is not rounded.
    countDown_ = std::floor(countDown_ / (60.0 * interval)) * 60.0 * interval;
    rebuildColumns();
}

void DatePicker::setCountDownDuration(double seconds) {
    if (!std::isfinite(seconds)) return;
    const double step = 60.0 * minuteInterval_;
    // The upper bound is one second short of a day, so rounding down ends on the last row: 23 h 59
    // min at an interval of 1, 23 h 45 min at 15.
    countDown_ = std::floor(std::clamp(seconds, 0.0, 86399.0) / step) * step;
    syncWheels();
}

bool DatePicker::pickDate(platform::TimeInterval date) {
    if (!std::isfinite(date)) return false;
    const platform::TimeInterval next = clamp(date);
    // Compared after clamping, so a pick beyond a limit the date already sits on is no change. The
    // wheels may still show the rejected rows and are put back.
    if (next == date_) {
        syncWheels();
        return false;
    }
    // Holds the picker through the call, since a ValueChanged handler may drop the last other
    // reference to it. Date and wheels are updated first, so the handler finds them in agreement.
    auto keep = sharedAs<DatePicker>();
    date_ = next;
    syncWheels();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    return true;
}

bool DatePicker::pickCountDownDuration(double seconds) {
    const double before = countDown_;
    setCountDownDuration(seconds);
    // Compares the rounded values: with an interval of 15, picking 50 minutes while 45 is held
    // sends nothing. A non-finite argument also ends here, as the setter ignored it.
    if (countDown_ == before) return false;
    auto keep = sharedAs<DatePicker>();
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    return true;
}

void DatePicker::rebuildColumns() {
    // Tests for a prefix, so "zh_CN" and plain "zh" both choose the Chinese order.
    const bool zh = locale_.value_or(platform::defaultLocale()).rfind("zh", 0) == 0;
    switch (mode_) {
        case DatePickerMode::Date:
            columns_ = zh ? std::vector<Column>{Column::Year, Column::Month, Column::Day}
                          : std::vector<Column>{Column::Month, Column::Day, Column::Year};
            break;
        case DatePickerMode::Time:
            columns_ = {Column::Hour, Column::Minute};
            break;
        case DatePickerMode::DateAndTime:
            columns_ = {Column::DayOfSpan, Column::Hour, Column::Minute};
            break;
        case DatePickerMode::CountDownTimer:
            columns_ = {Column::Hours, Column::Minutes};
            break;
    }
    const platform::Calendar cal = calendar();
    const int year = cal.components(date_).year;
    const bool limits = limitsValid();
    // A usable limit sets its own end of the year wheel. An open end is 1900 or 2100, stretched to
    // take in the current year: a date in 1850 with no limits gives 1850 to 2100.
    firstYear_ = limits && minimumDate_ ? cal.components(*minimumDate_).year : std::min(1900, year);
    lastYear_ = limits && maximumDate_ ? cal.components(*maximumDate_).year : std::max(2100, year);
    if (lastYear_ < firstYear_) lastYear_ = firstYear_;
    const platform::TimeInterval today = cal.startOfDay(date_);
    spanStart_ = limits && minimumDate_ ? cal.startOfDay(*minimumDate_) : cal.addingDays(today, -kSpanDays);
    const platform::TimeInterval spanEnd =
        limits && maximumDate_ ? cal.startOfDay(*maximumDate_) : cal.addingDays(today, kSpanDays);
    // Both end days count, hence the added one: limits on the 3rd and the 5th give three rows. The
    // floor of 1 keeps the wheel from being empty.
    spanDays_ = static_cast<int>(std::max<long>(1, cal.daysBetween(spanStart_, spanEnd) + 1));
    // Reload before selecting: syncWheels computes rows for the new columns and ranges, which the
    // inner picker must have taken in first.
    picker_->reloadAllComponents();
    syncWheels();
}

int DatePicker::rowsIn(Column column) const {
    switch (column) {
        case Column::Year:
            return lastYear_ - firstYear_ + 1;
        case Column::Month:
            return 12;
        case Column::Day:
            return 31;
        case Column::DayOfSpan:
            return spanDays_;
        case Column::Hour:
        case Column::Hours:
            return 24;
        case Column::Minute:
        case Column::Minutes:
            return 60 / minuteInterval_;
    }
    return 0;
}

std::string DatePicker::title(Column column, int row) const {
    const bool zh = locale_.value_or(platform::defaultLocale()).rfind("zh", 0) == 0;
    const platform::Calendar cal = calendar();
    auto formatted = [&](const char* pattern, platform::TimeInterval t) {
        // One formatter per pattern is kept, as this runs for every formatted row title.
        auto it = formatters_.find(pattern);
        if (it == formatters_.end()) {
            platform::DateFormatter f(pattern);
            if (locale_) f.setLocale(*locale_);
            if (timeZone_) f.setTimeZone(*timeZone_);
            it = formatters_.emplace(pattern, std::move(f)).first;
        }
        return it->second.string(t);
    };
    char buf[32];
    switch (column) {
        case Column::Year:
            return std::to_string(firstYear_ + row) + (zh ? "年" : "");
        case Column::Month: {
            // Only the month is printed, so the year 2000 and day 1 are just a carrier: row 0
            // formats 1 January. If no date can be made, the month's number stands in.
            const auto t = cal.date(2000, row + 1, 1);
            return t ? formatted("LLL", *t) : std::to_string(row + 1);
        }
        case Column::Day:
            return std::to_string(row + 1) + (zh ? "日" : "");
        case Column::DayOfSpan: {
            const platform::TimeInterval day = cal.addingDays(spanStart_, row);
            if (cal.isDateInToday(day)) return zh ? "今天" : "Today";
            return formatted(zh ? "M月d日 EEE" : "EEE MMM d", day);
        }
        case Column::Hour:
            return std::to_string(row);
        case Column::Minute:
            std::snprintf(buf, sizeof buf, "%02d", row * minuteInterval_);
            return buf;
        case Column::Hours:
            return std::to_string(row) + (zh ? " 小时" : (row == 1 ? " hour" : " hours"));
        case Column::Minutes:
            return std::to_string(row * minuteInterval_) + (zh ? " 分钟" : " min");
    }
    return {};
}

void DatePicker::syncWheels() {
    const platform::Calendar cal = calendar();
    const platform::DateComponents c = cal.components(date_);
    if (mode_ == DatePickerMode::DateAndTime) {
        const long day = cal.daysBetween(spanStart_, date_);
        // The date can leave the span laid out earlier, for example through setDate without
        // limits. rebuildColumns lays a new span around it and calls back here, where the date now
        // fits, so this pass stops.
        if (day < 0 || day >= spanDays_) {
            rebuildColumns();
            return;
        }
    }
    if (mode_ == DatePickerMode::Date && (c.year < firstYear_ || c.year > lastYear_)) {
        rebuildColumns();
        return;
    }
    const long hours = static_cast<long>(countDown_ / 3600);
    // 5400 seconds give 1 hour and 30 minutes; at an interval of 15 the minute row is then 30 / 15
    // = 2.
    const long minutes = static_cast<long>(std::fmod(countDown_, 3600) / 60);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        int row = 0;
        switch (columns_[i]) {
            case Column::Year:
                row = c.year - firstYear_;
                break;
            case Column::Month:
                row = c.month - 1;
                break;
            case Column::Day:
                row = c.day - 1;
                break;
            case Column::DayOfSpan:
                row = static_cast<int>(cal.daysBetween(spanStart_, date_));
                break;
            case Column::Hour:
                row = c.hour;
                break;
            case Column::Minute:
                // Rounds down for display only: 10:47 at an interval of 15 shows row 3, which is
                // 45, while date_ stays at 10:47 until a wheel is turned.
                row = c.minute / minuteInterval_;
                break;
            case Column::Hours:
                row = static_cast<int>(hours);
                break;
            case Column::Minutes:
                row = static_cast<int>(minutes / minuteInterval_);
                break;
        }
        picker_->selectRow(row, static_cast<int>(i), false);
    }
}

void DatePicker::wheelsChanged() {
    auto keep = sharedAs<DatePicker>();
    auto selected = [this](Column column) {
        // A wheel with no selection, reported as a negative row, is read as row 0, as is a column
        // the mode does not have.
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == column) return std::max(0, picker_->selectedRowInComponent(static_cast<int>(i)));
        return 0;
    };
    if (mode_ == DatePickerMode::CountDownTimer) {
        pickCountDownDuration(selected(Column::Hours) * 3600.0 + selected(Column::Minutes) * minuteInterval_ * 60.0);
        return;
    }
    const platform::Calendar cal = calendar();
    // Starts from the current date so that parts without a wheel survive: Date mode keeps the time
    // of day, and Time mode keeps the day.
    platform::DateComponents c = cal.components(date_);
    int second = c.second;
    if (mode_ == DatePickerMode::Date) {
        c.year = firstYear_ + selected(Column::Year);
        c.month = selected(Column::Month) + 1;
        c.day = selected(Column::Day) + 1;
    } else {
        if (mode_ == DatePickerMode::DateAndTime) {
            const platform::DateComponents day =
                cal.components(cal.addingDays(spanStart_, selected(Column::DayOfSpan)));
            c.year = day.year;
            c.month = day.month;
            c.day = day.day;
        }
        c.hour = selected(Column::Hour);
        c.minute = selected(Column::Minute) * minuteInterval_;
        // Picked times fall on whole minutes; Date mode instead keeps the seconds it had.
        second = 0;
    }
    // Days the month does not have fall back to its last day.
    std::optional<platform::TimeInterval> date;
    // The day wheel has 31 rows for any month. For 31 April the loop tries 31, then 30 and stops;
    // for 31 February in a common year it goes down to 28.
    for (int day = c.day; day >= 28 && !date; --day) date = cal.date(c.year, c.month, day, c.hour, c.minute, second);
    // Days below 28 skip the loop and are built here unchanged.
    if (!date) date = cal.date(c.year, c.month, std::min(c.day, 28), c.hour, c.minute, second);
    if (!date) {
        syncWheels();
        return;
    }
    if (!pickDate(*date)) syncWheels();
}

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

Size DatePicker::sizeThatFits(Size size) const {
    // A width that is zero, negative or unbounded falls back to the current one; the proposed
    // height is ignored.
    const Float w = size.width > 0 && size.width < kFloatMax ? size.width : bounds().width();
    return Size{w, kDefaultHeight};
}

}  // namespace ui
