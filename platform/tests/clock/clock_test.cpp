/*
 * Checks the platform clock both through its own functions and through the Windows calls that read
 * the same time, GetSystemTime and GetTickCount. A test pins, shifts or releases the clock or sets
 * a zone rule, then compares the result as text or as milliseconds since 1970. The zone rules are
 * tried in tables around the moments when summer time begins and ends, once from UTC to local time
 * and once back. The last test holds the process's own zone against the C library. Clock and zone
 * settings outlive a test, so the fixture puts them back.
 */
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

namespace clk = platform::clock;

// Runs after a failed test too, so that a pinned time or a foreign zone does not reach the next
// one. The tick count is not put back: tests compare differences or set it first.
class Clock : public ::testing::Test {
  protected:
    void TearDown() override {
        clk::Unpin();
        clk::SetTimeZone(nullptr);
    }
};

// Puts all eight fields in one string, so that one comparison covers them and a failure shows the
// whole time. The digit after w is the day of the week, 0 for Sunday.
std::string Text(const SYSTEMTIME& t) {
    char s[80];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u.%03u w%u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
    return s;
}

// Milliseconds and day of the week stay 0. Nothing is checked for range, so that the tables can
// pass a February 30 or an hour 24 on to FromLocal.
SYSTEMTIME Fields(const char* text) {
    SYSTEMTIME t{};
    unsigned y, mo, d, h, mi, s;
    EXPECT_EQ(std::sscanf(text, "%u-%u-%u %u:%u:%u", &y, &mo, &d, &h, &mi, &s), 6) << text;
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    return t;
}

TEST_F(Clock, PinnedClockMovesOnlyWithAdvanceAndTheTickCountWraps) {
    const int64_t pinned = 1709640000123; // 2024-03-05 12:00:00.123 UTC, a Tuesday
    clk::Pin(pinned);
    // The count's starting value is not known here, so only the difference from it is checked
    // after the advance.
    const DWORD ticks = GetTickCount();
    EXPECT_EQ(clk::Now(), pinned);
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    EXPECT_EQ(Text(utc), "2024-03-05 12:00:00.123 w2");

    clk::Advance(86400000 + 1500);
    EXPECT_EQ(clk::Now(), pinned + 86400000 + 1500);
    EXPECT_EQ(GetTickCount() - ticks, 86400000u + 1500u);
    GetSystemTime(&utc);
    EXPECT_EQ(Text(utc), "2024-03-06 12:00:01.623 w3");

    clk::SetTickCount(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 0x180 is 0x100000080; the 32-bit count keeps the low part, 0x80.
    clk::Advance(0x180);
    EXPECT_EQ(GetTickCount(), 0x80u);

    // Back on the real clock, the tick count goes on from where it stood.
    clk::Unpin();
    EXPECT_LE(std::llabs(clk::Now() / 1000 - int64_t(std::time(nullptr))), 2);
    // Unsigned subtraction makes this check both directions: a count that had fallen below 0x80
    // would give a huge difference and fail as well.
    EXPECT_LT(GetTickCount() - 0x80u, 2000u);
}

TEST_F(Clock, AdvanceShiftsTheRealClock) {
    const int64_t before = clk::Now();
    clk::Advance(3600000);
    EXPECT_GE(clk::Now() - before, 3600000);
    EXPECT_LT(clk::Now() - before, 3600000 + 2000);
    // Unpin drops the hour added by Advance, although the clock was never pinned in this test.
    clk::Unpin();
    EXPECT_LT(clk::Now() - before, 2000);
}

// POSIX zone rules: the offset is what must be added to local time to get UTC, so EST5 is five
// hours behind and AEST-10 ten ahead. M3.2.0 is the second Sunday of March, and a change without a
// time of its own happens at 02:00.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

TEST_F(Clock, LocalTimeFollowsTheZoneRule) {
    struct Case {
        const char* rule;
        int64_t utcMillis;
        const char* local;
    };
    // For New York 1710053999 is 06:59:59 UTC, less five hours 01:59:59; a second later the offset
    // is four hours and 07:00 gives 03:00. In November 05:30 UTC less four hours and 06:30 less
    // five both give 01:30. The J60 cases use a leap year because J days do not count February 29.
    const Case cases[] = {
        {kNewYork, 1710053999000, "2024-03-10 01:59:59.000 w0"}, // last second of standard time
        {kNewYork, 1710054000000, "2024-03-10 03:00:00.000 w0"}, // summer time begins
        {kNewYork, 1730611800000, "2024-11-03 01:30:00.000 w0"}, // 01:30 in summer time
        {kNewYork, 1730615400000, "2024-11-03 01:30:00.000 w0"}, // 01:30 again, standard time
        {kNewYork, 1704067200000, "2023-12-31 19:00:00.000 w0"},
        {kSydney, 1704067200000, "2024-01-01 11:00:00.000 w1"}, // summer in the south
        {kSydney, 1712417400000, "2024-04-07 02:30:00.000 w0"},
        {kSydney, 1712421000000, "2024-04-07 02:30:00.000 w0"},
        {kSydney, 1728143999000, "2024-10-06 01:59:59.000 w0"},
        {kSydney, 1728144000000, "2024-10-06 03:00:00.000 w0"},
        {"<+0530>-5:30", 0, "1970-01-01 05:30:00.000 w4"},
        {"CET-1CEST,J60/2,300", 951825600000, "2000-02-29 13:00:00.000 w2"}, // J60 is March 1
        {"CET-1CEST,J60/2,300", 951872400000, "2000-03-01 03:00:00.000 w3"},
        {"not a rule", 86399999, "1970-01-01 23:59:59.999 w4"}, // taken as UTC
        {"UTC0", -1, "1969-12-31 23:59:59.999 w3"},
    };
    for (const Case& c : cases) {
        clk::SetTimeZone(c.rule);
        SYSTEMTIME local;
        clk::ToLocal(c.utcMillis, &local);
        EXPECT_EQ(Text(local), c.local) << c.rule << " at " << c.utcMillis;
    }
}

// A time skipped in spring gives -1, and so does a date or hour that cannot be. A time that occurs
// twice gives the earlier instant: New York's 01:30 on November 3 is 1730611800, not 1730615400.
TEST_F(Clock, LocalTimesInTheGapDoNotExistAndTheOverlapGivesTheFirst) {
    struct Case {
        const char* rule;
        const char* local;
        int64_t utcSeconds; // -1: no such local time
    };
    const Case cases[] = {
        {kNewYork, "2024-03-10 01:59:59", 1710053999},
        {kNewYork, "2024-03-10 02:00:00", -1},
        {kNewYork, "2024-03-10 02:59:59", -1},
        {kNewYork, "2024-03-10 03:00:00", 1710054000},
        {kNewYork, "2024-11-03 00:59:59", 1730609999},
        {kNewYork, "2024-11-03 01:30:00", 1730611800},
        {kNewYork, "2024-11-03 02:00:00", 1730617200},
        {kSydney, "2024-04-07 02:30:00", 1712417400},
        {kSydney, "2024-10-06 02:30:00", -1},
        {kSydney, "2024-10-06 03:00:00", 1728144000},
        {kNewYork, "2024-02-30 12:00:00", -1}, // no such day
        {kNewYork, "2024-06-01 24:00:00", -1}, // no such hour
    };
    for (const Case& c : cases) {
        clk::SetTimeZone(c.rule);
        const int64_t got = clk::FromLocal(Fields(c.local));
        // The -1 of a missing time is compared as it is; only real times are turned from seconds
        // into milliseconds.
        EXPECT_EQ(got, c.utcSeconds == -1 ? -1 : c.utcSeconds * 1000) << c.rule << " " << c.local;
    }
}

TEST_F(Clock, TheProcessZoneRoundTrips) {
    clk::SetTimeZone(nullptr);
    // The second instant carries 123 milliseconds, which have to survive the way there and back;
    // the third is in New York's autumn overlap.
    for (int64_t t : {int64_t(0), int64_t(1710054000123), int64_t(1730615400000)}) {
        SYSTEMTIME local;
        clk::ToLocal(t, &local);
        std::tm tm{};
        const time_t secs = time_t(t / 1000);
        localtime_r(&secs, &tm);
        EXPECT_EQ(local.wHour, tm.tm_hour);
        EXPECT_EQ(local.wDay, tm.tm_mday);
        const int64_t back = clk::FromLocal(local);
        // A time of an overlap may come back as its first occurrence, an hour earlier.
        EXPECT_TRUE(back == t || back == t - 3600000) << t << " -> " << back;
    }
}

} // namespace
