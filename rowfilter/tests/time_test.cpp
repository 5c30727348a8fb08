// Time filters under a pinned clock and time zone: periods, months, weekdays and dates on the
// local calendar, fixed when the filter is made; days on which summer time starts.
#include "fixture.h"

namespace {

constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    const int64_t millis = platform::clock::FromLocal(t);
    EXPECT_NE(millis, -1);
    return millis / 1000;
}

// The seconds a day-range starting on a local date ends with.
int64_t EndOfDay(int year, int month, int day) {
    return Local(year, month, day, 23, 59, 59);
}

} // namespace

class FilterTimes : public FilterFixture {
  protected:
    // Pins the clock at a local time in New York's zone.
    void PinAt(int year, int month, int day, int hour, int minute = 0) {
        platform::clock::SetTimeZone(kNewYork);
        now_ = Local(year, month, day, hour, minute);
        platform::clock::Pin(now_ * 1000);
    }

    // Checks that the filter passes exactly the seconds from..to.
    void ExpectRange(const std::string& expression, int64_t from, int64_t to) {
        HNFILTER f = Make("$$$time\n" + expression);
        EXPECT_EQ(Time(f, from - 1), 0) << expression << " before its start";
        EXPECT_EQ(Time(f, from), 1) << expression << " at its start";
        EXPECT_EQ(Time(f, to), 1) << expression << " at its end";
        EXPECT_EQ(Time(f, to + 1), 0) << expression << " after its end";
    }

    int64_t now_ = 0;
};

// Wednesday 15 May 2024, 10:30 in New York.
TEST_F(FilterTimes, PeriodsMonthsWeekdaysAndDates) {
    PinAt(2024, 5, 15, 10, 30);
    const struct {
        const char* expression;
        int64_t from, to;
    } cases[] = {
        {"today", Local(2024, 5, 15), EndOfDay(2024, 5, 15)},
        {"= TODAY", Local(2024, 5, 15), EndOfDay(2024, 5, 15)},
        {"yesterday", Local(2024, 5, 14), EndOfDay(2024, 5, 14)},
        {"this week", Local(2024, 5, 12), now_},
        {"last week", Local(2024, 5, 5), EndOfDay(2024, 5, 11)},
        {"this month", Local(2024, 5, 1), now_},
        {"last month", Local(2024, 4, 1), EndOfDay(2024, 4, 30)},
        {"this quarter", Local(2024, 4, 1), now_},
        {"last quarter", Local(2024, 1, 1), EndOfDay(2024, 3, 31)},
        {"this year", Local(2024, 1, 1), now_},
        {"last year", Local(2023, 1, 1), EndOfDay(2023, 12, 31)},
        {"may", Local(2024, 5, 1), EndOfDay(2024, 5, 31)},
        {"dec", Local(2023, 12, 1), EndOfDay(2023, 12, 31)},
        {"Feb", Local(2024, 2, 1), EndOfDay(2024, 2, 29)},
        {"wed", Local(2024, 5, 15), EndOfDay(2024, 5, 15)},
        {"monday", Local(2024, 5, 13), EndOfDay(2024, 5, 13)},
        {"Sunday", Local(2024, 5, 12), EndOfDay(2024, 5, 12)},
        {"THURS", Local(2024, 5, 9), EndOfDay(2024, 5, 9)},
        {"3/1", Local(2024, 3, 1), EndOfDay(2024, 3, 1)},
        {"2/30", Local(2024, 3, 1), EndOfDay(2024, 3, 1)},
        {"12/31/1999", Local(1999, 12, 31), EndOfDay(1999, 12, 31)},
        {"1/2/05", Local(2005, 1, 2), EndOfDay(2005, 1, 2)},
        {"7/4/76", Local(1976, 7, 4), EndOfDay(1976, 7, 4)},
        {"from jan to march", Local(2024, 1, 1), EndOfDay(2024, 3, 31)},
        {"from 3/1", Local(2024, 3, 1), now_},
        {"from mon to 5/14", Local(2024, 5, 13), EndOfDay(2024, 5, 14)},
    };
    for (const auto& c : cases)
        ExpectRange(c.expression, c.from, c.to);
    HNFILTER outside = Make("$$$time\nnot today");
    EXPECT_EQ(Time(outside, Local(2024, 5, 15, 12)), 0);
    EXPECT_EQ(Time(outside, Local(2024, 5, 16)), 1);
}

TEST_F(FilterTimes, QuartersAndMonthsAcrossTheTurnOfTheYear) {
    PinAt(2025, 2, 10, 9);
    ExpectRange("last quarter", Local(2024, 10, 1), EndOfDay(2024, 12, 31));
    PinAt(2025, 1, 10, 9);
    ExpectRange("last month", Local(2024, 12, 1), EndOfDay(2024, 12, 31));
    ExpectRange("june", Local(2024, 6, 1), EndOfDay(2024, 6, 30));
    PinAt(2024, 6, 10, 9);
    ExpectRange("june", Local(2024, 6, 1), EndOfDay(2024, 6, 30));
    // A range whose end comes before its start passes nothing.
    PinAt(2024, 12, 10, 9);
    HNFILTER backwards = Make("$$$time\nfrom nov to jan");
    for (int64_t t : {Local(2024, 1, 15), Local(2024, 11, 15), Local(2024, 12, 1)})
        EXPECT_EQ(Time(backwards, t), 0);
    // Created on a Sunday, this week begins today; created on a Saturday, Sunday is six days back.
    PinAt(2024, 5, 12, 9);
    ExpectRange("this week", Local(2024, 5, 12), now_);
    PinAt(2024, 5, 18, 9);
    ExpectRange("sun", Local(2024, 5, 12), EndOfDay(2024, 5, 12));
}

// Days are counted on the local calendar: the day summer time starts has 23 hours, and the
// ranges around it begin and end at local midnight.
TEST_F(FilterTimes, SummerTimeChange) {
    PinAt(2024, 3, 10, 12); // clocks went from 2:00 to 3:00 this morning
    ExpectRange("today", Local(2024, 3, 10), EndOfDay(2024, 3, 10));
    EXPECT_EQ(EndOfDay(2024, 3, 10) - Local(2024, 3, 10) + 1, 23 * 3600);
    ExpectRange("yesterday", Local(2024, 3, 9), EndOfDay(2024, 3, 9));
    ExpectRange("3/10", Local(2024, 3, 10), EndOfDay(2024, 3, 10));
    PinAt(2024, 3, 12, 12);
    ExpectRange("sun", Local(2024, 3, 10), EndOfDay(2024, 3, 10));
    ExpectRange("last week", Local(2024, 3, 3), EndOfDay(2024, 3, 9));
    PinAt(2024, 11, 5, 12); // after the autumn change, 25 hours on 3 November
    ExpectRange("last week", Local(2024, 10, 27), EndOfDay(2024, 11, 2));
    ExpectRange("sun", Local(2024, 11, 3), EndOfDay(2024, 11, 3));

    // Where the clock skips midnight itself, the day begins at the first time that exists.
    platform::clock::SetTimeZone("<-03>3<-02>,M10.3.0/0,M2.3.0/0");
    const int64_t start = Local(2024, 10, 20, 1);
    platform::clock::Pin((start + 11 * 3600) * 1000);
    ExpectRange("today", start, EndOfDay(2024, 10, 20));
    EXPECT_EQ(EndOfDay(2024, 10, 20) - start + 1, 23 * 3600);
}

TEST_F(FilterTimes, RangesAreFixedWhenTheFilterIsMade) {
    PinAt(2024, 5, 15, 23, 59);
    HNFILTER today = Make("$$$time\ntoday");
    platform::clock::Advance(2 * 60 * 1000);
    EXPECT_EQ(Time(today, Local(2024, 5, 15, 12)), 1);
    EXPECT_EQ(Time(today, Local(2024, 5, 16, 0, 1)), 0);
    EXPECT_EQ(Missing(today), 0);
}

TEST_F(FilterTimes, InvalidDates) {
    PinAt(2024, 5, 15, 10);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"13/1", "13/1 is not a valid date"},
        {"1/32", "1/32 is not a valid date"},
        {"-5/3", "-5/3 is not a valid date"},
        {"0/5/2000", "0/5/2000 is not a valid date"},
        {"1/5/-1", "1/5/-1 is not a valid date"},
        {"1/5/1600", "1/5/1600 is not a valid date"},
        {"2147483647/-2147483648/-2147483648",
         "2147483647/-2147483648/-2147483648 is not a valid date"},
        {"from jan to 2/31/x", "Syntax error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(std::string("$$$time\n") + c.text), c.message) << c.text;
}
