// Dates and times of the report engine: the time-of-day record, the date-time record with its
// calendar fields and Julian day number, OLE DATE conversion, weekday/week/quarter, month and day
// names, and the date picture language ("DD-MON-YYYY hh:MI AM") with its writer and reader.
//
// Both records are plain values with a fixed layout; the date-time record is also the stored form
// of Date and DateTime values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

struct CDatumDateTime;

// Name styles of the month and day names.
enum NAME_STYLE { NAME_CAPITALS = 0, NAME_LOWER = 1, NAME_CAPITALIZED = 2 };

// Time of day to the second. An invalid time ("no time") has all four bytes 0.
struct CDatumTime {
    BYTE hour;   // 0-23
    BYTE minute; // 0-59
    BYTE second; // 0-59
    BYTE valid;  // 1 valid, 0 no time

    // A validated time; out-of-range parts give the invalid time.
    static CDatumTime Make(int hour, int minute, int second);
    static CDatumTime Invalid() { return CDatumTime{0, 0, 0, 0}; }
    // The time of a fraction of a day (an OLE DATE's), rounded to the nearest second. A negative
    // fraction that does not round to 0 has no time (invalid). A fraction that rounds up to a
    // whole day gives 00:00:00 and sets *nextDay.
    static CDatumTime FromDayFraction(double fraction, bool* nextDay);

    void Set(int hour, int minute, int second);
    bool IsValid() const { return valid != 0; }
    int Hour() const { return hour; }
    int Minute() const { return minute; }
    int Second() const { return second; }
    void GetParts(int* h, int* m, int* s) const;
    // Equal: both valid with the same parts. Earlier: both valid and lexically smaller.
    bool IsEqual(const CDatumTime& other) const;
    bool IsEarlier(const CDatumTime& other) const;
    // The fraction of a day (hour x 3600 + minute x 60 + second) / 86400.
    double AsOleDate() const;
    // This time on 1 January 1900.
    CDatumDateTime AsDateTime() const;
    // Written with a date picture (leading-zeros flag off).
    std::string Format(const char* picture) const;
};
static_assert(sizeof(CDatumTime) == 4);

// A calendar date (Gregorian; Julian before 15 October 1582) with an optional time of day.
struct CDatumDateTime {
    static constexpr double kNoDate = -1e10;            // the null date-time
    static constexpr double kNotComputed = -1e9;        // day number not yet computed
    static constexpr double kOleDateOffset = 2415018.5; // Julian day of 30 December 1899

    double dayNumber; // Julian day number at midnight (whole days end in .5)
    int16_t year;
    BYTE month; // 1-12
    BYTE day;   // 1-31
    CDatumTime time;

    // The null date-time: day number kNoDate, every other field 0.
    static CDatumDateTime Null();
    // Validated makers: an impossible date gives Null(); a valid date with an impossible time
    // keeps the date and gets an invalid time. The two-part form has the time 00:00:00 (valid).
    static CDatumDateTime Make(int year, int month, int day);
    static CDatumDateTime Make(int year, int month, int day, int hour, int minute, int second);
    // From a Julian day number and a time of day (calendar fields computed from the number).
    static CDatumDateTime FromDayNumber(double julianDay, const CDatumTime& time);
    // From an OLE DATE; negative values give 1 January 1900 (see dates.cpp).
    static CDatumDateTime FromOleDate(double value);
    // The platform clock's local time now.
    static CDatumDateTime Now();

    void Set(int year, int month, int day);
    void Set(int year, int month, int day, int hour, int minute, int second);

    bool HasDate() const { return dayNumber != kNoDate; }
    int Year() const { return year; }
    int Month() const { return month; }
    int Day() const { return day; }
    void GetParts(int* y, int* mo, int* d, int* h, int* mi, int* s) const;
    CDatumTime Time() const { return time; }

    // Julian day number; computed from the calendar fields when not yet known (and kept).
    double JulianDay();
    double JulianDay() const;
    // OLE DATE of the date alone, of the time alone, and of both; from the calendar fields.
    double OleDateOfDate() const;
    double OleDateOfTime() const;
    double OleDate() const;

    int DayOfWeek() const; // 1 Sunday .. 7 Saturday
    int DayOfYear() const;
    int Quarter() const;
    int WeekOfYear() const; // weeks begin on Sunday; week 1 holds 1 January

    const char* MonthName(int style) const;
    const char* MonthNameAbbr(int style) const;
    const char* DayName(int style) const;
    const char* DayNameAbbr(int style) const;
    // By bare month (1-12) or weekday (1-7); out of range gives the "BAD" entries.
    static const char* MonthName(int month, int style);
    static const char* MonthNameAbbr(int month, int style);
    static const char* DayName(int weekday, int style);
    static const char* DayNameAbbr(int weekday, int style);

    bool IsEqual(const CDatumDateTime& other) const;
    bool IsEarlier(const CDatumDateTime& other) const;

    // Written with a picture; an empty text without a date; at most about 90 characters.
    std::string Format(const char* picture, bool leadingZeros) const;
    // Read with a picture; parts not given default (00:00:00, month/day 1, year 1900).
    static CDatumDateTime Parse(const char* text, const char* picture, bool leadingZeros);
    // Picture codes (see the token table in dates.cpp) ending in 0; literals are 1000 + char.
    static std::vector<int> Tokenize(const char* picture, bool leadingZeros);
};
static_assert(sizeof(CDatumDateTime) == 16);

// Julian day number of a calendar date (no validation), and the calendar date of a day number.
double JulianDayFromDate(int year, int month, int day);
void DateFromJulianDay(double julianDay, int* year, int* month, int* day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month); // 0 for a month outside 1-12

// The library-wide null date-time.
const CDatumDateTime& DatumNullDateTime();
