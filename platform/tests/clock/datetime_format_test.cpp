/*
 * Checks the Windows date and time formatting calls and the conversions between SYSTEMTIME and
 * FILETIME. Tables of flags, pictures and fields go through two helpers that turn a result, or a
 * failure, into a string to compare. Further tests call the functions directly for buffer sizes
 * and refused arguments. Where the current time is wanted, the platform clock is pinned first and
 * released afterwards, since the formatting of a null time and GetSystemTimeAsFileTime both read
 * it.
 */
#include "platform/win/datetime_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the numbers unchecked, so that impossible dates can be built for the tests of refusal.
// Without a time it is midnight.
SYSTEMTIME Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(m);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    t.wDayOfWeek = 6; // deliberately wrong: the functions work it out themselves
    return t;
}

// A failure comes back as "<failed>", so that the tables and single checks can expect it like any
// other text. The returned count includes the closing NUL, hence the size plus one.
std::string DateText(DWORD flags, const SYSTEMTIME* t, const char* picture,
                     LCID locale = LOCALE_USER_DEFAULT) {
    char buf[128];
    const int n = GetDateFormatA(locale, flags, t, picture, buf, sizeof buf);
    if (n == 0) return "<failed>";
    EXPECT_EQ(size_t(n), std::string(buf).size() + 1);
    return buf;
}

std::string TimeText(DWORD flags, const SYSTEMTIME* t, const char* picture) {
    char buf[128];
    const int n = GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, flags, t, picture, buf, sizeof buf);
    if (n == 0) return "<failed>";
    EXPECT_EQ(size_t(n), std::string(buf).size() + 1);
    return buf;
}

TEST(DateFormat, PicturesAndFlags) {
    struct Case {
        DWORD flags;
        const char* picture;
        SYSTEMTIME date;
        const char* expected;
    };
    // Flags of 0 without a picture give the short date. In a picture a single y is the year's last
    // two digits without a leading zero, 2005 giving 5, while yy keeps it, 2000 giving 00. Quoted
    // text is copied, and two quotes inside it stand for one.
    const Case cases[] = {
        {DATE_SHORTDATE, nullptr, Date(2024, 3, 5), "3/5/2024"},
        {0, nullptr, Date(1999, 12, 31), "12/31/1999"},
        {DATE_LONGDATE | LOCALE_NOUSEROVERRIDE, nullptr, Date(2024, 3, 5),
         "Tuesday, March 5, 2024"},
        {DATE_LONGDATE, nullptr, Date(2023, 9, 20), "Wednesday, September 20, 2023"},
        {DATE_YEARMONTH, nullptr, Date(2024, 2, 29), "February 2024"},
        {0, "dd/MM/yy", Date(2024, 3, 5), "05/03/24"},
        {0, "d/M/y", Date(2005, 1, 9), "9/1/5"},
        {0, "ddd, MMM d yyyy gg", Date(2024, 3, 5), "Tue, Mar 5 2024 A.D."},
        {0, "'Day' d 'of' MMMM", Date(2024, 12, 25), "Day 25 of December"},
        {0, "'it''s' yy", Date(2000, 1, 1), "it's 00"},
        {0, "yyyy-MM-dd hh:mm", Date(1601, 1, 1), "1601-01-01 hh:mm"}, // no time in a date
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateText(c.flags, &c.date, c.picture), c.expected)
            << (c.picture ? c.picture : "(default)") << " flags " << c.flags;
}

TEST(TimeFormat, PicturesAndFlags) {
    struct Case {
        DWORD flags;
        const char* picture;
        SYSTEMTIME time;
        const char* expected;
    };
    // Hours 0 and 12 both show as 12 and differ only in the marker. A flag that drops a part drops
    // its separator too: without seconds "HH:mm:ss 'sharp'" gives "21:03 sharp", and without the
    // marker "tt h:mm" gives "9:03" with no space in front.
    const Case cases[] = {
        {0, nullptr, Date(2024, 1, 1, 0, 0, 0), "12:00:00 AM"},
        {0, nullptr, Date(2024, 1, 1, 12, 0, 0), "12:00:00 PM"},
        {0, nullptr, Date(2024, 1, 1, 23, 59, 59), "11:59:59 PM"},
        {TIME_NOSECONDS, nullptr, Date(2024, 1, 1, 13, 5, 9), "1:05 PM"},
        {TIME_NOMINUTESORSECONDS, nullptr, Date(2024, 1, 1, 13, 5, 9), "1 PM"},
        {TIME_NOTIMEMARKER, nullptr, Date(2024, 1, 1, 13, 5, 9), "1:05:09"},
        {TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, Date(2024, 1, 1, 13, 5, 9),
         "13:05:09"},
        {0, "HH:mm:ss", Date(2024, 1, 1, 9, 3, 7), "09:03:07"},
        {0, "H:m:s t", Date(2024, 1, 1, 9, 3, 7), "9:3:7 A"},
        {0, "hh 'h' mm", Date(2024, 1, 1, 21, 3, 7), "09 h 03"},
        {TIME_NOTIMEMARKER, "tt h:mm", Date(2024, 1, 1, 21, 3, 7), "9:03"},
        {TIME_NOSECONDS, "HH:mm:ss 'sharp'", Date(2024, 1, 1, 21, 3, 7), "21:03 sharp"},
        {0, "dd/MM h", Date(2024, 1, 1, 21, 3, 7), "dd/MM 9"}, // no date in a time
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeText(c.flags, &c.time, c.picture), c.expected)
            << (c.picture ? c.picture : "(default)") << " flags " << c.flags;
}

TEST(DateFormat, BufferSizesAndInvalidArguments) {
    const SYSTEMTIME t = Date(2024, 3, 5, 7, 8, 9);
    char buf[16];
    // A size of 0 asks only for the room needed. "3/5/2024" is eight characters, nine with the
    // NUL, so a buffer of 9 is just enough and one of 8 gives 0.
    EXPECT_EQ(GetDateFormatA(0x0409, 0, &t, nullptr, nullptr, 0), 9); // "3/5/2024" and NUL
    EXPECT_EQ(GetDateFormatA(0x0409, 0, &t, nullptr, buf, 9), 9);
    EXPECT_STREQ(buf, "3/5/2024");
    EXPECT_EQ(GetDateFormatA(0x0409, 0, &t, nullptr, buf, 8), 0);
    EXPECT_EQ(GetTimeFormatA(0x0409, 0, &t, nullptr, nullptr, 0), 11); // "7:08:09 AM"
    // One byte short: the ten characters would fit, their NUL would not.
    EXPECT_EQ(GetTimeFormatA(0x0409, 0, &t, nullptr, buf, 10), 0);

    // A February 29 outside a leap year, a month 13, an April 31, a day 0, and the day before 1601
    // begins, the first year that is accepted. The longest of them would need eleven bytes, so the
    // buffer's size is not the reason for the 0.
    for (const SYSTEMTIME& bad : {Date(2023, 2, 29), Date(2024, 13, 1), Date(2024, 4, 31),
                                  Date(2024, 1, 0), Date(1600, 12, 31)})
        EXPECT_EQ(GetDateFormatA(0, 0, &bad, nullptr, buf, sizeof buf), 0)
            << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
    EXPECT_EQ(DateText(0, &t, "d", LOCALE_SYSTEM_DEFAULT), "5");
    EXPECT_EQ(DateText(0, &t, "d", 0x0407), "<failed>");     // not en-US
    // A picture and a flag that names a format exclude each other, and so do two such flags.
    EXPECT_EQ(DateText(DATE_LONGDATE, &t, "d"), "<failed>"); // picture and format
    EXPECT_EQ(DateText(DATE_SHORTDATE | DATE_LONGDATE, &t, nullptr), "<failed>");

    // Hours end at 23; 24:00:00 is refused and not taken as the next midnight.
    const SYSTEMTIME late = Date(2024, 3, 5, 24, 0, 0);
    EXPECT_EQ(TimeText(0, &late, nullptr), "<failed>");
}

TEST(DateFormat, NullTimeIsThePlatformClocksLocalTime) {
    // No fixture cleans up here, so the test does it itself at the end. Its checks are EXPECTs,
    // which let it go on to the cleanup after a mismatch.
    platform::clock::SetTimeZone("EST5EDT,M3.2.0,M11.1.0");
    platform::clock::Pin(1710054000000); // 2024-03-10 07:00 UTC, 03:00 summer time
    // The pinned instant is the first of summer time: with the winter offset the time would read
    // 2:00:00 AM.
    EXPECT_EQ(DateText(DATE_LONGDATE, nullptr, nullptr), "Sunday, March 10, 2024");
    EXPECT_EQ(TimeText(0, nullptr, nullptr), "3:00:00 AM");
    platform::clock::Unpin();
    platform::clock::SetTimeZone(nullptr);
}

// FILETIME counts steps of 100 nanoseconds from the start of 1601. From there to 1970 are 134774
// days, or 11644473600 seconds, which times 10000000 gives the constant in the table.
TEST(FileTime, ConvertsToAndFromSystemTime) {
    struct Case {
        SYSTEMTIME time;
        uint64_t ticks;
    };
    const Case cases[] = {
        {Date(1601, 1, 1), 0},
        {Date(1970, 1, 1), 116444736000000000ull},
        {Date(2024, 3, 5, 12, 0, 0), 116444736000000000ull + 1709640000ull * 10000000ull},
    };
    for (const Case& c : cases) {
        FILETIME ft{};
        // ASSERT, since the lines below read what this call fills in.
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
    }
    const SYSTEMTIME early = Date(1600, 12, 31);
    FILETIME ft{};
    EXPECT_FALSE(SystemTimeToFileTime(&early, &ft));
    // With the top bit set the 64-bit count is beyond the signed range, and the conversion refuses
    // it whatever the low half holds.
    ft.dwHighDateTime = 0x80000000u;
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&ft, &out));

    platform::clock::Pin(1709640000123);
    GetSystemTimeAsFileTime(&ft);
    platform::clock::Unpin();
    // A millisecond is 10000 steps, so the pinned 123 milliseconds must show up in the count and
    // not be cut to whole seconds.
    EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime,
              116444736000000000ull + 1709640000123ull * 10000ull);
}

} // namespace
