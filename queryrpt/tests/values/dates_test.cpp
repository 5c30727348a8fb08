// Dates and times: validation, day numbers, OLE dates, calendar arithmetic and pictures.
#include <gtest/gtest.h>

#include <string>

#include "queryrpt/dates.h"
#include "queryrpt/datum.h"

namespace {

struct Ymd {
    int y, m, d;
};

TEST(DateValidation, ImpossibleDatesGiveTheNullDateTimeAndBadTimesKeepTheDate) {
    struct Case {
        Ymd date;
        bool valid;
    } cases[] = {
        {{2000, 2, 29}, true},  {{1900, 2, 29}, false}, {{1996, 2, 29}, true},
        {{1998, 4, 31}, false}, {{1998, 12, 31}, true}, {{1998, 13, 1}, false},
        {{1998, 0, 1}, false},  {{1998, 1, 0}, false},  {{-44, 3, 15}, true},
        {{40000, 1, 1}, false}, // the year must fit its 16-bit field, never wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.y << "-" << c.date.m << "-" << c.date.d);
        CDatumDateTime dt = CDatumDateTime::Make(c.date.y, c.date.m, c.date.d);
        EXPECT_EQ(dt.HasDate(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(dt.dayNumber, CDatumDateTime::kNoDate);
            EXPECT_EQ(dt.year, 0);
            EXPECT_EQ(dt.month, 0);
        } else {
            EXPECT_TRUE(dt.time.IsValid()); // 00:00:00
        }
    }
    CDatumDateTime late = CDatumDateTime::Make(1998, 3, 5, 25, 0, 0);
    EXPECT_TRUE(late.HasDate());
    EXPECT_FALSE(late.time.IsValid());
    EXPECT_EQ(late.time.hour, 0);
}

TEST(JulianDay, CrossesThe1582ReformWithoutAGap) {
    EXPECT_DOUBLE_EQ(JulianDayFromDate(1582, 10, 15) - JulianDayFromDate(1582, 10, 4), 1.0);
    EXPECT_DOUBLE_EQ(JulianDayFromDate(2000, 1, 1), 2451544.5);
    EXPECT_DOUBLE_EQ(JulianDayFromDate(1899, 12, 30), CDatumDateTime::kOleDateOffset);
    EXPECT_DOUBLE_EQ(JulianDayFromDate(-4712, 1, 1), -0.5); // the epoch, in the Julian calendar
    const Ymd days[] = {{1582, 10, 4}, {1582, 10, 15}, {1600, 2, 29},  {1900, 3, 1}, {2000, 2, 29},
                        {1, 1, 1},     {-100, 3, 1},   {9999, 12, 31}, {1998, 1, 1}};
    for (const Ymd& d : days) {
        SCOPED_TRACE(testing::Message() << d.y << "-" << d.m << "-" << d.d);
        int y, m, day;
        DateFromJulianDay(JulianDayFromDate(d.y, d.m, d.d), &y, &m, &day);
        EXPECT_EQ(y, d.y);
        EXPECT_EQ(m, d.m);
        EXPECT_EQ(day, d.d);
    }
}

TEST(OleDate, ConversionsBothWays) {
    struct Case {
        double ole;
        Ymd date;
        int h, mi, s;
        bool timeValid;
    } cases[] = {
        {0.0, {1899, 12, 30}, 0, 0, 0, true},
        {35796.75, {1998, 1, 1}, 18, 0, 0, true},
        {36586.5, {2000, 3, 1}, 12, 0, 0, true},
        {-1.5, {1900, 1, 1}, 0, 0, 0, false}, // negative: 1 January 1900, no time
        {-3.0, {1900, 1, 1}, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ole);
        CDatumDateTime dt = CDatumDateTime::FromOleDate(c.ole);
        EXPECT_EQ(dt.Year(), c.date.y);
        EXPECT_EQ(dt.Month(), c.date.m);
        EXPECT_EQ(dt.Day(), c.date.d);
        EXPECT_EQ(dt.time.IsValid(), c.timeValid);
        if (c.timeValid) {
            EXPECT_EQ(dt.time.hour, c.h);
            EXPECT_EQ(dt.time.minute, c.mi);
            EXPECT_EQ(dt.time.second, c.s);
        }
        // The day number always matches the calendar fields.
        EXPECT_DOUBLE_EQ(dt.dayNumber, JulianDayFromDate(c.date.y, c.date.m, c.date.d));
        if (c.ole >= 0) {
            EXPECT_DOUBLE_EQ(dt.OleDate(), c.ole);
        }
    }
    EXPECT_DOUBLE_EQ(CDatumDateTime::Make(1998, 1, 1, 18, 0, 0).OleDateOfTime(), 0.75);
    EXPECT_DOUBLE_EQ(CDatumDateTime::Make(1998, 1, 1, 18, 0, 0).OleDateOfDate(), 35796.0);
}

// Every second of a day survives the trip through an OLE DATE and back, and fractions just
// short of a whole day round up to midnight of the next day; negative fractions stay timeless.
TEST(OleDate, TimesRoundToTheNearestSecond) {
    int lost = 0;
    for (int s = 0; s < 86400; ++s) {
        CDatumDateTime dt = CDatumDateTime::Make(1998, 1, 1, s / 3600, s / 60 % 60, s % 60);
        CDatumDateTime back = CDatumDateTime::FromOleDate(dt.OleDate());
        if (!back.IsEqual(dt) ||
            back.time.hour * 3600 + back.time.minute * 60 + back.time.second != s)
            ++lost;
    }
    EXPECT_EQ(lost, 0);

    CDatumDateTime carried = CDatumDateTime::FromOleDate(35796.0 + 86399.6 / 86400.0);
    EXPECT_EQ(carried.Day(), 2);
    EXPECT_TRUE(carried.time.IsValid());
    EXPECT_EQ(carried.time.hour + carried.time.minute + carried.time.second, 0);
    EXPECT_DOUBLE_EQ(carried.dayNumber, JulianDayFromDate(1998, 1, 2));

    EXPECT_FALSE(CDatumDateTime::FromOleDate(-2.25).time.IsValid());
    EXPECT_FALSE(CDatumDateTime::FromOleDate(-0.5 / 86400.0 - 1.0).time.IsValid());

    // A time alone wraps to midnight instead of carrying.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = 86399.6 / 86400.0;
    CDatum time;
    ASSERT_EQ(VariantToDatum(&v, time, FIELD_TIME), S_OK);
    EXPECT_TRUE(DatumAsTime(time).IsValid());
    EXPECT_EQ(DatumAsTime(time).hour, 0);
    v.date = CDatumDateTime::Make(1900, 1, 1, 13, 7, 59).OleDateOfTime();
    ASSERT_EQ(VariantToDatum(&v, time, FIELD_TIME), S_OK);
    EXPECT_EQ(DatumAsTime(time).minute, 7);
    EXPECT_EQ(DatumAsTime(time).second, 59);
}

TEST(Calendar, WeekdayDayOfYearWeekAndQuarter) {
    struct Case {
        Ymd date;
        int weekday, dayOfYear, week, quarter;
    } cases[] = {
        {{1998, 1, 1}, 5, 1, 1, 1},      {{1998, 1, 4}, 1, 4, 2, 1},
        {{1998, 3, 5}, 5, 64, 10, 1},    {{2000, 12, 31}, 1, 366, 54, 4},
        {{1582, 10, 15}, 6, 288, 42, 4}, {{1582, 10, 4}, 5, 277, 40, 4},
        {{1900, 7, 1}, 1, 182, 27, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.y << "-" << c.date.m << "-" << c.date.d);
        CDatumDateTime dt = CDatumDateTime::Make(c.date.y, c.date.m, c.date.d);
        EXPECT_EQ(dt.dayNumber, CDatumDateTime::kNotComputed);
        EXPECT_EQ(dt.DayOfWeek(), c.weekday);
        EXPECT_EQ(dt.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(dt.WeekOfYear(), c.week);
        EXPECT_EQ(dt.Quarter(), c.quarter);
    }
}

TEST(Comparison, DatesDecideAloneWhenATimeIsMissing) {
    CDatumDateTime morning = CDatumDateTime::Make(1998, 3, 5, 9, 0, 0);
    CDatumDateTime evening = CDatumDateTime::Make(1998, 3, 5, 21, 0, 0);
    CDatumDateTime noTime = CDatumDateTime::Make(1998, 3, 5, 99, 0, 0);
    CDatumDateTime nextDay = CDatumDateTime::Make(1998, 3, 6);
    EXPECT_TRUE(morning.IsEarlier(evening));
    EXPECT_FALSE(morning.IsEqual(evening));
    EXPECT_TRUE(noTime.IsEqual(evening));
    EXPECT_FALSE(noTime.IsEarlier(morning));
    EXPECT_FALSE(morning.IsEarlier(noTime));
    EXPECT_TRUE(evening.IsEarlier(nextDay));
    EXPECT_TRUE(CDatumDateTime::Null().IsEqual(CDatumDateTime::Null()));
    EXPECT_FALSE(CDatumTime::Invalid().IsEqual(CDatumTime::Invalid()));
}

TEST(Names, StylesAndOutOfRangeEntries) {
    EXPECT_STREQ(CDatumDateTime::MonthName(3, NAME_CAPITALS), "MARCH");
    EXPECT_STREQ(CDatumDateTime::MonthName(3, NAME_LOWER), "march");
    EXPECT_STREQ(CDatumDateTime::MonthName(3, NAME_CAPITALIZED), "March");
    EXPECT_STREQ(CDatumDateTime::MonthNameAbbr(12, NAME_CAPITALS), "DEC");
    EXPECT_STREQ(CDatumDateTime::MonthName(13, NAME_CAPITALIZED), "Badmonth");
    EXPECT_STREQ(CDatumDateTime::MonthName(0, NAME_CAPITALS), "BADMONT");
    EXPECT_STREQ(CDatumDateTime::DayName(1, NAME_CAPITALIZED), "Sunday");
    EXPECT_STREQ(CDatumDateTime::DayName(8, NAME_CAPITALIZED), "BadDay");
    EXPECT_STREQ(CDatumDateTime::DayNameAbbr(7, NAME_LOWER), "sat");
    EXPECT_STREQ(CDatumDateTime::DayNameAbbr(-1, NAME_CAPITALS), "BAD");
}

TEST(Picture, TokenizerPrefersLongerSpellingsAndKeepsLiterals) {
    using V = std::vector<int>;
    EXPECT_EQ(CDatumDateTime::Tokenize("DDD DD D", false), (V{11, 1032, 9, 1032, 5, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("Month Mon mon", false), (V{27, 1032, 24, 1032, 25, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("HH24HH12HH", false), (V{17, 15, 15, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("d W", false), (V{1100, 1032, 1087, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("mm/dd", false), (V{22, 1047, 10, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("mm/dd", true), (V{21, 1047, 9, 0}));
    EXPECT_EQ(CDatumDateTime::Tokenize("", false), (V{0}));
}

struct FormatCase {
    const char* picture;
    bool zeros;
    const char* expected;
};

TEST(Picture, Writing) {
    const CDatumDateTime march5 = CDatumDateTime::Make(1998, 3, 5, 0, 7, 9);
    const FormatCase cases[] = {
        {"dd/mm/yy", false, "5/3/98"},
        {"dd/mm/yy", true, "05/03/98"},
        {"DD-MON-YYYY", false, "05-MAR-1998"},
        {"hh:MI AM", false, "12:07 AM"},
        {"HH24:MI:SS", false, "00:07:09"},
        {"Dy DY dy", false, "Thu THU thu"},
        {"MONTH Month month", false, "MARCH March march"},
        {"DAY, D, DDD, Q, WW", false, "THURSDAY, 5, 64, 1, 10"},
        {"a.m. P.M. pm", false, "a.m. A.M. am"},
        {"Week WW", false, "Week 10"},
        {"", false, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(march5.Format(c.picture, c.zeros), c.expected);
    }
    EXPECT_EQ(CDatumDateTime::Make(1998, 1, 1).Format("Week WW", false), "Week 1");
    EXPECT_EQ(CDatumDateTime::Make(1998, 1, 1, 19, 30, 0).Format("hh12:mi pm", false), "7:30 pm");
    EXPECT_EQ(CDatumDateTime::Make(-5, 1, 1).Format("YY YYYY", false), "00 2000");
    EXPECT_EQ(CDatumDateTime::Null().Format("DD-MON-YYYY", false), "");
    EXPECT_EQ(CDatumTime::Make(19, 5, 9).Format("hh:MI:SS AM"), "7:05:09 PM");
}

TEST(Picture, WritingStopsPastNinetyCharacters) {
    std::string picture;
    for (int i = 0; i < 40; ++i)
        picture += "MONTH ";
    std::string text = CDatumDateTime::Make(1998, 9, 1).Format(picture.c_str(), false);
    EXPECT_GT(text.size(), 90u);
    EXPECT_LE(text.size(), 90u + 9u); // the token that passed 90, then no more
    EXPECT_EQ(text.back(), 'R');      // ends with a whole "SEPTEMBER"
}

struct ParseCase {
    const char* text;
    const char* picture;
    bool valid;
    Ymd date;
    int h, mi;
};

TEST(Picture, Reading) {
    const ParseCase cases[] = {
        {"3/5/98", "mm/dd/yy", true, {1998, 3, 5}, 0, 0},
        {"March 5, 1998 7:30 pm", "Month dd, yyyy hh:mi AM", true, {1998, 3, 5}, 19, 30},
        {"12:15 AM", "hh:mi AM", true, {1900, 1, 1}, 0, 15},
        {"12:15 p.m.", "hh:mi a.m.", true, {1900, 1, 1}, 12, 15},
        {"13/5/98", "mm/dd/yy", true, {1998, 1, 5}, 0, 0}, // a bad month counts as not given
        {"2/30/98", "mm/dd/yy", false, {0, 0, 0}, 0, 0},
        {"5.3.98", "dd.mm.yy", true, {1998, 3, 5}, 0, 0},
        {"05-sep-2001", "DD-MON-YYYY", true, {2001, 9, 5}, 0, 0},
        {"05-xyz-2001", "DD-MON-YYYY", true, {2001, 1, 5}, 0, 0},
        {"Thursday 5", "Day dd", true, {1900, 1, 5}, 0, 0},
        {"", "mm/dd/yyyy", true, {1900, 1, 1}, 0, 0},
        {"7:30", "hh:mi AM", true, {1900, 1, 1}, 7, 30}, // no marker in the text
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.picture);
        CDatumDateTime dt = CDatumDateTime::Parse(c.text, c.picture, false);
        ASSERT_EQ(dt.HasDate(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(dt.Year(), c.date.y);
        EXPECT_EQ(dt.Month(), c.date.m);
        EXPECT_EQ(dt.Day(), c.date.d);
        EXPECT_EQ(dt.time.hour, c.h);
        EXPECT_EQ(dt.time.minute, c.mi);
    }
}

} // namespace
