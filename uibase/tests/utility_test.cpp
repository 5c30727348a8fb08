/*
 * Checks the uibase helpers for integer lists, printed times, text clean-up and window rectangles
 * against fixed results. Time builds the calendar values that the two time tests print. The
 * rectangle cases are computed from the running screen's full-screen size, so their limits move
 * with the display.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/syscolors.h"
#include "uibase/utility.h"

namespace {
// A tm counts years from 1900 and months from 0, so 1998 and 1 are stored as 98 and 0. The weekday
// is not worked out from the date: a test that prints day names must pass it, with 0 for Sunday.
struct tm Time(int year, int month, int day, int hour, int minute, int weekday = 0) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_wday = weekday;
    return t;
}
} // namespace

TEST(IntArrayText, RoundTrips) {
    CDWordArray array;
    CString text = "junk";
    // The junk in text shows that an empty array overwrites the output.
    HNIntArrayToString(array, text);
    EXPECT_EQ(text, "");
    array.Add(10);
    // Stored as 4294967291 in the unsigned DWORD; the expected "-5" needs it read back as signed.
    array.Add(static_cast<DWORD>(-5));
    array.Add(300);
    HNIntArrayToString(array, text);
    EXPECT_EQ(text, "10,-5,300");

    struct Case {
        const char* text;
        std::vector<LONG> values;
    };
    // An empty field counts as 0, so "1," gives two values and "" gives one. The array is reused,
    // so each parse must drop the values of the case before.
    const Case cases[] = {
        {"", {0}},         {"1,,2", {1, 0, 2}},  {"1,", {1, 0}},
        {"-3,7", {-3, 7}}, {" 12, x5", {12, 0}}, {"0", {0}},
    };
    for (const Case& c : cases) {
        HNIntArrayFromString(array, c.text);
        std::vector<LONG> got;
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            got.push_back(static_cast<LONG>(array[i]));
        EXPECT_EQ(got, c.values) << c.text;
    }
}

TEST(PrintTimes, EnglishFormsIndependentOfTheLocale) {
    char buffer[64];
    struct tm t = Time(1998, 1, 28, 0, 5);
    PrintTime(buffer, &t, 1);
    EXPECT_STREQ(buffer, "Jan 28 1998 12:05 AM");
    t = Time(1998, 9, 3, 12, 30);
    PrintTime(buffer, &t, 0);
    EXPECT_STREQ(buffer, "Sept 3 12:30 PM");
    t = Time(2001, 3, 9, 9, 7);
    CString date, time;
    PrintTime(date, time, &t);
    EXPECT_EQ(date, "March 9 2001");
    // The hour is padded with a space to two places.
    EXPECT_EQ(time, " 9:07 AM");
}

TEST(PrintTimes, LocaleFormsUseLongDateAndShortTime) {
    struct tm t = Time(1998, 1, 28, 14, 5, 3);
    CString date, time;
    HNPrintTime(&date, &time, &t, 0);
    EXPECT_EQ(date, "Wednesday, January 28, 1998");
    EXPECT_EQ(time, "2:05 PM");
    char buffer[128] = "junk";
    HNPrintTime(buffer, &t, 0);
    EXPECT_STREQ(buffer, "2:05 PM Wednesday, January 28, 1998");
    HNPrintTime(buffer, nullptr, 0);
    EXPECT_STREQ(buffer, "");
    HNPrintTime(&date, nullptr, nullptr, 0);
    EXPECT_EQ(date, "");
}

TEST(TextUtils, ReplaceAndClean) {
    // Matches do not overlap: "aa" also begins at index 1, but only the matches at 0 and 2 are
    // replaced.
    EXPECT_EQ(HNReplaceSubstring("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(HNReplaceSubstring("abc", "", "x"), "abc");
    EXPECT_EQ(HNReplaceSubstring("Open [Diagram]...", "[Diagram]", "Model"), "Open Model...");
    EXPECT_EQ(HNReplaceSubstring("aXa", "a", ""), "X");
    char text[] = "one\r\ntwo\n";
    EXPECT_STREQ(HNSubstCharsNotToDraw(text), "one  two ");
    EXPECT_EQ(HNSubstCharsNotToDraw(nullptr), nullptr);
}

TEST(WindowRects, OnlyRestorableRectanglesPass) {
    const int w = GetSystemMetrics(SM_CXFULLSCREEN), h = GetSystemMetrics(SM_CYFULLSCREEN);
    struct Case {
        RECT rect;
        BOOL valid;
    };
    const Case cases[] = {
        {{10, 10, 200, 100}, TRUE},
        {{-50, -20, 200, 100}, TRUE},  // negative left and top are fine
        {{10, 10, 10, 100}, FALSE},    // empty
        {{200, 10, 10, 100}, FALSE},   // inverted
        {{-300, 10, -10, 100}, FALSE}, // right edge negative
        {{0, -300, 100, -1}, FALSE},   // bottom edge negative
        {{0, 0, w + 100, h + 100}, TRUE},
        {{0, 0, w + 101, 100}, FALSE},
        {{0, 0, 100, h + 101}, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HNIsValidWindowRect(&c.rect), c.valid)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    EXPECT_FALSE(HNIsValidWindowRect(nullptr));
}
