// Time ranges on the local calendar of the platform clock's time zone. A day runs from one local
// midnight to the next, so a day on which the clock changes for summer time is 23 or 25 hours
// long and the ranges around it do not shift by an hour.
#include "platform/win/clock.h"
#include "rowfilter/filter.h"
#include "rowfilter/parse.h"
#include "rowfilter/test_kinds.h"

namespace rowfilter {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a date of the Gregorian calendar (month 1 to 12).
int64_t DayNumber(int64_t year, int month, int day) {
    return platform::clock::DaysFromCivil(year, month, day);
}

struct Date {
    int year;
    int month; // 1-12
    int day;
};

Date DateOf(int64_t dayNumber) {
    int64_t year = 0;
    Date d;
    platform::clock::CivilFromDays(dayNumber, &year, &d.month, &d.day);
    d.year = static_cast<int>(year);
    return d;
}

// The years whose days the platform's local calendar can place.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;

bool LocalInstant(const Date& d, int secondOfDay, int64_t* seconds) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(d.year);
    t.wMonth = static_cast<WORD>(d.month);
    t.wDay = static_cast<WORD>(d.day);
    t.wHour = static_cast<WORD>(secondOfDay / 3600);
    t.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    t.wSecond = static_cast<WORD>(secondOfDay % 60);
    const int64_t millis = platform::clock::FromLocal(t);
    if (millis == -1) return false;
    *seconds = FloorDiv(millis, 1000);
    return true;
}

// The first second of a local day. When the clock skips midnight that day, the day begins at the
// first local time that exists.
int64_t DayStart(int64_t dayNumber) {
    const Date d = DateOf(dayNumber);
    int64_t s = 0;
    if (LocalInstant(d, 0, &s)) return s;
    for (int minute = 1; minute < 24 * 60; ++minute) {
        if (!LocalInstant(d, minute * 60, &s)) continue;
        // The change falls within the minute before: find its second.
        for (int second = (minute - 1) * 60 + 1; second < minute * 60; ++second) {
            int64_t earlier = 0;
            if (LocalInstant(d, second, &earlier)) return earlier;
        }
        return s;
    }
    return dayNumber * kSecondsPerDay;
}

// The range of whole local days [first, last].
TimeRange Days(int64_t first, int64_t last) {
    return {DayStart(first), DayStart(last + 1) - 1};
}

struct Today {
    int64_t day; // day number of the local date
    Date date;
    int weekday; // 0 = Sunday
};

Today LocalToday(TimeValue now) {
    SYSTEMTIME t{};
    platform::clock::ToLocal(now * 1000, &t);
    Today today;
    today.date = {t.wYear, t.wMonth, t.wDay};
    today.day = DayNumber(t.wYear, t.wMonth, t.wDay);
    today.weekday = static_cast<int>(today.day + 4 - FloorDiv(today.day + 4, 7) * 7);
    return today;
}

int64_t FirstOfMonth(int year, int month0) {
    return DayNumber(year + FloorDiv(month0, 12),
                     static_cast<int>(month0 - FloorDiv(month0, 12) * 12) + 1, 1);
}

} // namespace

TimeRange PeriodRange(int period, TimeValue now) {
    const Today t = LocalToday(now);
    const int year = t.date.year;
    const int month0 = t.date.month - 1;
    const int quarter0 = month0 / 3 * 3;
    switch (period) {
    case 0: // today
        return Days(t.day, t.day);
    case 1: // yesterday
        return Days(t.day - 1, t.day - 1);
    case 2: // this week, from Sunday
        return {DayStart(t.day - t.weekday), now};
    case 3: // last week
        return Days(t.day - t.weekday - 7, t.day - t.weekday - 1);
    case 4: // this month
        return {DayStart(FirstOfMonth(year, month0)), now};
    case 5: // last month
        return Days(FirstOfMonth(year, month0 - 1), FirstOfMonth(year, month0) - 1);
    case 6: // this quarter
        return {DayStart(FirstOfMonth(year, quarter0)), now};
    case 7: // last quarter
        return Days(FirstOfMonth(year, quarter0 - 3), FirstOfMonth(year, quarter0) - 1);
    case 8: // this year
        return {DayStart(FirstOfMonth(year, 0)), now};
    default: // last year
        return Days(FirstOfMonth(year - 1, 0), FirstOfMonth(year, 0) - 1);
    }
}

TimeRange MonthRange(int month, TimeValue now) {
    const Today t = LocalToday(now);
    const int year = month > t.date.month - 1 ? t.date.year - 1 : t.date.year;
    return Days(FirstOfMonth(year, month), FirstOfMonth(year, month + 1) - 1);
}

TimeRange WeekdayRange(int weekday, TimeValue now) {
    const Today t = LocalToday(now);
    const int back = ((t.weekday - weekday) % 7 + 7) % 7;
    return Days(t.day - back, t.day - back);
}

bool DateRange(int32_t month, int32_t day, const int32_t* year, TimeValue now, TimeRange* range) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    int y = LocalToday(now).date.year;
    if (year) {
        if (*year < 0) return false;
        // Two digits name 1969 to 2068.
        y = *year < 69 ? 2000 + *year : *year < 100 ? 1900 + *year : *year;
    }
    if (y < kFirstYear || y > kLastYear) return false;
    // A day past the end of the month counts on into the next one.
    const int64_t d = DayNumber(y, month, 1) + day - 1;
    *range = Days(d, d);
    return true;
}

// ---- Nodes ------------------------------------------------------------------------------------

bool TimeRangeNode::Leave(TestArray& tests) {
    tests.Append(std::make_unique<RangeTest>(from, to, this));
    return true;
}

bool FromToNode::Leave(TestArray& tests) {
    const auto* from = static_cast<const TimeRangeNode*>(firstChild);
    const auto* to = static_cast<const TimeRangeNode*>(firstChild->nextSibling);
    tests.Append(std::make_unique<RangeTest>(from->from, to ? to->to : now_, this));
    return true;
}

} // namespace rowfilter
