/*
 * Does calendar arithmetic for a time zone and locale on top of ICU. Times come in as seconds
 * since 1970 and go to ICU as milliseconds. The methods build a new icu::Calendar for each call
 * from the stored zone and locale ids, mostly through at(), so no ICU object is kept between
 * calls. When ICU refuses a time or a field, the methods do not throw but fall back to a fixed
 * answer, such as the input time, zero, false or default components.
 */
#include "platform/date/calendar.h"

#include <cmath>

#include "platform/date/date_settings.h"
#include "platform/date/icu_support.h"

namespace platform {
namespace {

// A calendar set to t, or nullptr when t is outside its range.
std::unique_ptr<icu::Calendar> at(const std::string& zone, const std::string& locale,
                                  TimeInterval t) {
    // NaN and infinities stop here, before they reach ICU's arithmetic.
    if (!std::isfinite(t)) return nullptr;
    auto calendar = icu_support::makeCalendar(zone, locale);
    if (!calendar) return nullptr;
    calendar->setLenient(false);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(t * 1000.0, status);  // strict, so an out-of-range time fails
    if (U_FAILURE(status)) return nullptr;
    // Callers get a lenient calendar back; startOfDay relies on this when it sets a wall time that
    // may not exist.
    calendar->setLenient(true);
    return calendar;
}

// Setting fields reports no errors. ICU works out the time only when asked for it here, and this
// is where a strict calendar rejects bad fields.
std::optional<TimeInterval> timeOf(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return ms / 1000.0;
}

}  // namespace

bool Calendar::setTimeZone(std::string_view zoneId) {
    // The zone is built only to test the id. A refused id leaves the previous one in place, while
    // an empty one skips the test and goes back to the default.
    if (!zoneId.empty() && !icu_support::makeTimeZone(zoneId)) return false;
    zone_ = std::string(zoneId);
    return true;
}

bool Calendar::setLocale(std::string_view localeId) {
    if (!localeId.empty() && !icu_support::makeLocale(localeId)) return false;
    locale_ = std::string(localeId);
    return true;
}

std::string Calendar::timeZone() const { return zone_.empty() ? defaultTimeZone() : zone_; }
std::string Calendar::locale() const { return locale_.empty() ? defaultLocale() : locale_; }

DateComponents Calendar::components(TimeInterval t) const {
    auto calendar = at(zone_, locale_, t);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    DateComponents out;
    // Years before 1 AD count down in the BC era; give them as astronomical
    // years (0 is 1 BC) so that they stay ordered.
    out.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January arrives as 0 and leaves as 1; date() undoes the shift.
    out.month = calendar->get(UCAL_MONTH, status) + 1;
    out.day = calendar->get(UCAL_DATE, status);
    out.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    out.minute = calendar->get(UCAL_MINUTE, status);
    out.second = calendar->get(UCAL_SECOND, status);
    // 1 is Sunday and 7 is Saturday, whichever day the locale starts its week on.
    out.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    // ICU calls do nothing once status holds an error, so one check covers all the reads above.
    return U_SUCCESS(status) ? out : DateComponents{};
}

std::optional<TimeInterval> Calendar::date(int year, int month, int day, int hour, int minute,
                                           int second) const {
    auto calendar = icu_support::makeCalendar(zone_, locale_);
    if (!calendar) return std::nullopt;
    // Strict, so 30 February gives nullopt instead of rolling over into March, and so does a wall
    // time skipped by a daylight saving change.
    calendar->setLenient(false);
    // A new ICU calendar starts at the current time. Without this its milliseconds would stay in
    // the result, as no call below sets them.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_DATE, day);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    return timeOf(*calendar);
}

// field is an ICU UCAL_ number, and a negative amount goes back in time. ICU shortens the day
// where the target month lacks it: 31 January plus one month is 28 or 29 February. Failure returns
// t unchanged, which looks the same as adding 0.
TimeInterval Calendar::adding(TimeInterval t, int field, int amount) const {
    auto calendar = at(zone_, locale_, t);
    if (!calendar) return t;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(static_cast<UCalendarDateFields>(field), amount, status);
    if (U_FAILURE(status)) return t;
    return timeOf(*calendar).value_or(t);
}

// Keeps the wall-clock time, so across a daylight saving change one day may be 23 or 25 hours
// long.
TimeInterval Calendar::addingDays(TimeInterval t, int days) const {
    return adding(t, UCAL_DATE, days);
}
TimeInterval Calendar::addingMonths(TimeInterval t, int months) const {
    return adding(t, UCAL_MONTH, months);
}
TimeInterval Calendar::addingYears(TimeInterval t, int years) const {
    return adding(t, UCAL_YEAR, years);
}

TimeInterval Calendar::startOfDay(TimeInterval t) const {
    auto calendar = at(zone_, locale_, t);
    if (!calendar) return t;
    // The calendar is lenient here: where midnight is skipped by a daylight
    // saving change, the day starts at the first wall time that exists.
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    // The fraction of a second in t reaches the calendar as milliseconds, so it has to be zeroed
    // as well.
    calendar->set(UCAL_MILLISECOND, 0);
    return timeOf(*calendar).value_or(t);
}

long Calendar::daysBetween(TimeInterval from, TimeInterval to) const {
    auto a = at(zone_, locale_, from);
    auto b = at(zone_, locale_, to);
    if (!a || !b) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // The Julian day number changes at local midnight, so this counts dates and not spans of 24
    // hours: 23:59 to 00:01 the next day gives 1. The result is negative when to falls on an
    // earlier day, and 0 may also mean failure.
    long days = static_cast<long>(b->get(UCAL_JULIAN_DAY, status)) -
                static_cast<long>(a->get(UCAL_JULIAN_DAY, status));
    return U_SUCCESS(status) ? days : 0;
}

bool Calendar::isSameDay(TimeInterval a, TimeInterval b) const {
    auto ca = at(zone_, locale_, a);
    auto cb = at(zone_, locale_, b);
    if (!ca || !cb) return false;
    UErrorCode status = U_ZERO_ERROR;
    // One day number stands for year, month and day together, so a single comparison is enough.
    bool same = ca->get(UCAL_JULIAN_DAY, status) == cb->get(UCAL_JULIAN_DAY, status);
    return U_SUCCESS(status) && same;
}

bool Calendar::isDateInToday(TimeInterval t) const { return isSameDay(t, platform::now()); }

int Calendar::firstWeekday() const {
    auto calendar = icu_support::makeCalendar(zone_, locale_);
    // 1 is ICU's number for Sunday.
    if (!calendar) return 1;
    UErrorCode status = U_ZERO_ERROR;
    int first = calendar->getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? first : 1;
}

int Calendar::weekOfYear(TimeInterval t) const {
    auto calendar = at(zone_, locale_, t);
    if (!calendar) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Numbering follows the locale's first weekday and its rule for the shortest first week, so
    // late December can fall in week 1. Real weeks start at 1, which leaves 0 to mean failure.
    int week = calendar->get(UCAL_WEEK_OF_YEAR, status);
    return U_SUCCESS(status) ? week : 0;
}

int Calendar::weekdayOrdinal(TimeInterval t) const {
    auto calendar = at(zone_, locale_, t);
    if (!calendar) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Tells which occurrence of its weekday in the month the date is: the 15th gives (15 - 1) / 7
    // + 1 = 3 on any weekday.
    int ordinal = calendar->get(UCAL_DAY_OF_WEEK_IN_MONTH, status);
    return U_SUCCESS(status) ? ordinal : 0;
}

DateComponents Calendar::difference(TimeInterval from, TimeInterval to) const {
    auto calendar = at(zone_, locale_, from);
    if (!calendar || !std::isfinite(to)) return {};
    const UDate target = to * 1000.0;
    UErrorCode status = U_ZERO_ERROR;
    // From 10 January to 12 March of one year, at the same wall time, this becomes 0 years, 2
    // months, 2 days and zeros below. Counts turn negative when to is earlier than from.
    DateComponents out;
    // fieldDifference moves the calendar on by the units it counts, so each
    // field counts what the larger ones left.
    out.year = calendar->fieldDifference(target, UCAL_YEAR, status);
    out.month = calendar->fieldDifference(target, UCAL_MONTH, status);
    out.day = calendar->fieldDifference(target, UCAL_DATE, status);
    out.hour = calendar->fieldDifference(target, UCAL_HOUR_OF_DAY, status);
    out.minute = calendar->fieldDifference(target, UCAL_MINUTE, status);
    out.second = calendar->fieldDifference(target, UCAL_SECOND, status);
    return U_SUCCESS(status) ? out : DateComponents{};
}

}  // namespace platform
