// Dates and times: validation, Julian day numbers across the 1582 calendar reform, OLE DATE
// values, weekday, week and quarter, month and day names, and the date picture language.
#include "queryrpt/dates.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace {

const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Julian day of 1 January 1900, the day that negative OLE dates and lone times are placed on.
constexpr double kJulian19000101 = 2415020.5;

// ---- Name tables --------------------------------------------------------------------------

enum NameTable { kMonthFull, kMonthAbbr, kDayFull, kDayAbbr, kTableCount };

// First string id per table and style (capitals, lower case, capitalized).
const UINT kNameIds[kTableCount][3] = {
    {6001, 6027, 6014}, // full month names
    {6088, 6114, 6101}, // abbreviated month names
    {6040, 6048, 6056}, // full day names
    {6064, 6072, 6080}, // abbreviated day names
};
const int kNameCount[kTableCount] = {13, 13, 8, 8};

constexpr int kNameSize = 24;
char g_names[kTableCount][3][13][kNameSize];
bool g_namesLoaded[kTableCount][3];

const char* Name(NameTable table, int style, int index) {
    if (style < 0 || style > 2) style = NAME_CAPITALIZED;
    int count = kNameCount[table];
    if (index < 1 || index >= count) index = count; // the out-of-range entry
    if (!g_namesLoaded[table][style]) {
        for (int i = 0; i < count; ++i) {
            char* slot = g_names[table][style][i];
            if (LoadStringA(platform::ThisModule(), kNameIds[table][style] + i, slot, kNameSize) <=
                0)
                slot[0] = '\0';
        }
        g_namesLoaded[table][style] = true;
    }
    return g_names[table][style][index - 1];
}

const char* const kParserMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---- Picture tokens -----------------------------------------------------------------------

enum PictureCode {
    P_AMPM_DOTS_UPPER = 1,
    P_AMPM_DOTS_LOWER,
    P_AMPM_UPPER,
    P_AMPM_LOWER,
    P_WEEKDAY,
    P_DAYNAME_CAPS,
    P_DAYNAME_CAP,
    P_DAYNAME_LOWER,
    P_DAY2,
    P_DAY,
    P_DAYOFYEAR,
    P_DAYABBR_CAPS,
    P_DAYABBR_CAP,
    P_DAYABBR_LOWER,
    P_HOUR12_2,
    P_HOUR12,
    P_HOUR24_2,
    P_HOUR24,
    P_MINUTE2,
    P_MINUTE,
    P_MONTH2,
    P_MONTH,
    P_MONABBR_CAPS,
    P_MONABBR_CAP,
    P_MONABBR_LOWER,
    P_MONNAME_CAPS,
    P_MONNAME_CAP,
    P_MONNAME_LOWER,
    P_QUARTER,
    P_SECOND2,
    P_SECOND,
    P_WEEK,
    P_YEAR2,
    P_YEAR4,
    P_LITERAL = 1000
};

struct PictureToken {
    const char* spelling;
    int code;
};

// Ordered by first character; longer spellings before their prefixes.
const PictureToken kTokens[] = {
    {"A.M.", P_AMPM_DOTS_UPPER},
    {"AM", P_AMPM_UPPER},
    {"DAY", P_DAYNAME_CAPS},
    {"Day", P_DAYNAME_CAP},
    {"DDD", P_DAYOFYEAR},
    {"DD", P_DAY2},
    {"DY", P_DAYABBR_CAPS},
    {"Dy", P_DAYABBR_CAP},
    {"D", P_WEEKDAY},
    {"HH12", P_HOUR12_2},
    {"HH24", P_HOUR24_2},
    {"HH", P_HOUR12_2},
    {"MI", P_MINUTE2},
    {"MM", P_MONTH2},
    {"MONTH", P_MONNAME_CAPS},
    {"Month", P_MONNAME_CAP},
    {"MON", P_MONABBR_CAPS},
    {"Mon", P_MONABBR_CAP},
    {"P.M.", P_AMPM_DOTS_UPPER},
    {"PM", P_AMPM_UPPER},
    {"Q", P_QUARTER},
    {"SS", P_SECOND2},
    {"WW", P_WEEK},
    {"YYYY", P_YEAR4},
    {"YY", P_YEAR2},
    {"a.m.", P_AMPM_DOTS_LOWER},
    {"am", P_AMPM_LOWER},
    {"day", P_DAYNAME_LOWER},
    {"dd", P_DAY},
    {"dy", P_DAYABBR_LOWER},
    {"hh12", P_HOUR12},
    {"hh24", P_HOUR24},
    {"hh", P_HOUR12},
    {"mi", P_MINUTE},
    {"mm", P_MONTH},
    {"month", P_MONNAME_LOWER},
    {"mon", P_MONABBR_LOWER},
    {"p.m.", P_AMPM_DOTS_LOWER},
    {"pm", P_AMPM_LOWER},
    {"ss", P_SECOND},
    {"yyyy", P_YEAR4},
    {"yy", P_YEAR2},
};
static_assert(sizeof kTokens / sizeof kTokens[0] == 42);

void AppendNumber(std::string& out, long value, bool twoDigits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, twoDigits ? "%02ld" : "%ld", value);
    out += buf;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads up to `width` digits after skipping non-digits; -1 when there are none.
int ReadDigits(const char*& p, int width) {
    while (*p && !IsDigit(*p))
        ++p;
    if (!*p) return -1;
    int value = 0;
    for (int i = 0; i < width && IsDigit(*p); ++i)
        value = value * 10 + (*p++ - '0');
    return value;
}

// Skips to the first letter, takes up to three letters and skips the rest of the run.
std::string ReadWord(const char*& p) {
    while (*p && !IsLetter(*p))
        ++p;
    std::string word;
    while (IsLetter(*p)) {
        if (word.size() < 3) word.push_back(*p);
        ++p;
    }
    return word;
}

bool SameLetters(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace

// ---- Calendar -----------------------------------------------------------------------------

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year)][month - 1];
}

double JulianDayFromDate(int year, int month, int day) {
    double y = year, m = month;
    if (month < 3) {
        y = year - 1;
        m = month + 12;
    }
    double b = 0;
    if (static_cast<long>(year) * 10000 + month * 100 + day >= 15821015) {
        long a = static_cast<long>(y) / 100;
        b = 2 - a + a / 4;
    }
    double yearDays = y < 0 ? std::trunc(365.25 * y - 0.75) : std::trunc(365.25 * y);
    return yearDays + std::trunc(30.6001 * (m + 1)) + day + b + 1720994.5;
}

void DateFromJulianDay(double julianDay, int* year, int* month, int* day) {
    double whole;
    double f = std::modf(julianDay + 0.5, &whole);
    long z = static_cast<long>(whole);
    long a = z;
    // 2299161 is 15 October 1582, the first Gregorian day; 4 October 1582 (2299160) is still a
    // Julian date and must come back as itself, not as the non-existent 14 October.
    if (z >= 2299161) {
        long alpha = static_cast<long>(std::trunc((z - 1867216.25) / 36524.25));
        a = z + 1 + alpha - alpha / 4;
    }
    long b = a + 1524;
    long c = static_cast<long>(std::trunc((b - 122.1) / 365.25));
    long d = static_cast<long>(std::trunc(365.25 * c));
    long e = static_cast<long>(std::trunc((b - d) / 30.6001));
    *day = static_cast<int>(std::trunc(b - d - std::trunc(30.6001 * e) + f));
    *month = static_cast<int>(e > 13 ? e - 13 : e - 1);
    *year = static_cast<int>(*month >= 3 ? c - 4716 : c - 4715);
}

const CDatumDateTime& DatumNullDateTime() {
    static const CDatumDateTime kNull = CDatumDateTime::Null();
    return kNull;
}

// ---- CDatumTime ---------------------------------------------------------------------------

CDatumTime CDatumTime::Make(int hour, int minute, int second) {
    CDatumTime t;
    t.Set(hour, minute, second);
    return t;
}

void CDatumTime::Set(int h, int m, int s) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        *this = Invalid();
        return;
    }
    hour = static_cast<BYTE>(h);
    minute = static_cast<BYTE>(m);
    second = static_cast<BYTE>(s);
    valid = 1;
}

void CDatumTime::GetParts(int* h, int* m, int* s) const {
    *h = hour;
    *m = minute;
    *s = second;
}

bool CDatumTime::IsEqual(const CDatumTime& o) const {
    return valid && o.valid && hour == o.hour && minute == o.minute && second == o.second;
}

bool CDatumTime::IsEarlier(const CDatumTime& o) const {
    if (!valid || !o.valid) return false;
    if (hour != o.hour) return hour < o.hour;
    if (minute != o.minute) return minute < o.minute;
    return second < o.second;
}

double CDatumTime::AsOleDate() const {
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

CDatumDateTime CDatumTime::AsDateTime() const {
    CDatumDateTime dt = CDatumDateTime::Make(1900, 1, 1);
    dt.time = *this;
    return dt;
}

std::string CDatumTime::Format(const char* picture) const {
    return AsDateTime().Format(picture, false);
}

// ---- CDatumDateTime -----------------------------------------------------------------------

CDatumDateTime CDatumDateTime::Null() {
    CDatumDateTime dt;
    std::memset(&dt, 0, sizeof dt);
    dt.dayNumber = kNoDate;
    return dt;
}

CDatumDateTime CDatumDateTime::Make(int y, int m, int d) {
    CDatumDateTime dt;
    dt.Set(y, m, d);
    return dt;
}

CDatumDateTime CDatumDateTime::Make(int y, int m, int d, int h, int mi, int s) {
    CDatumDateTime dt;
    dt.Set(y, m, d, h, mi, s);
    return dt;
}

void CDatumDateTime::Set(int y, int m, int d) {
    Set(y, m, d, 0, 0, 0);
}

void CDatumDateTime::Set(int y, int m, int d, int h, int mi, int s) {
    // The year must also fit its 16-bit field; a year that does not is refused, not wrapped.
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m) || y < INT16_MIN || y > INT16_MAX) {
        *this = Null();
        return;
    }
    dayNumber = kNotComputed;
    year = static_cast<int16_t>(y);
    month = static_cast<BYTE>(m);
    day = static_cast<BYTE>(d);
    time.Set(h, mi, s);
}

CDatumDateTime CDatumDateTime::FromDayNumber(double julianDay, const CDatumTime& t) {
    int y, m, d;
    DateFromJulianDay(julianDay, &y, &m, &d);
    CDatumDateTime dt = Make(y, m, d);
    if (!dt.HasDate()) return dt;
    dt.dayNumber = julianDay;
    dt.time = t;
    return dt;
}

CDatumTime CDatumTime::FromDayFraction(double fraction, bool* nextDay) {
    if (nextDay) *nextDay = false;
    // Rounded to the nearest second: an OLE DATE written from whole seconds is rarely exact in
    // binary, and truncating would lose a second in about half of all round trips.
    long long s = std::llround(fraction * 86400.0);
    if (s == 0) return Make(0, 0, 0);
    if (s < 0) return Invalid(); // a negative fraction has no time of day
    if (s >= 86400) {            // rounds up to midnight of the next day
        if (nextDay) *nextDay = true;
        return Make(0, 0, 0);
    }
    long long h = s / 3600;
    return Make(static_cast<int>(h), static_cast<int>((s - h * 3600) / 60),
                static_cast<int>(s % 60));
}

CDatumDateTime CDatumDateTime::FromOleDate(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return Null();
    double whole = std::trunc(v);
    bool nextDay = false;
    CDatumTime t = CDatumTime::FromDayFraction(v - whole, &nextDay);
    if (v < 0) {
        // Negative dates are not carried: they become 1 January 1900, with a day number that
        // matches those fields.
        CDatumDateTime dt = Make(1900, 1, 1);
        dt.dayNumber = kJulian19000101;
        dt.time = t;
        return dt;
    }
    if (nextDay) whole += 1.0;
    // The day number is kept at midnight, as the record defines it; the time is separate.
    return FromDayNumber(whole + kOleDateOffset, t);
}

CDatumDateTime CDatumDateTime::Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return Make(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

void CDatumDateTime::GetParts(int* y, int* mo, int* d, int* h, int* mi, int* s) const {
    *y = year;
    *mo = month;
    *d = day;
    *h = time.hour;
    *mi = time.minute;
    *s = time.second;
}

double CDatumDateTime::JulianDay() {
    if (dayNumber == kNotComputed) dayNumber = JulianDayFromDate(year, month, day);
    return dayNumber;
}

double CDatumDateTime::JulianDay() const {
    if (dayNumber == kNotComputed) return JulianDayFromDate(year, month, day);
    return dayNumber;
}

double CDatumDateTime::OleDateOfDate() const {
    return JulianDayFromDate(year, month, day) - kOleDateOffset;
}

double CDatumDateTime::OleDateOfTime() const {
    return time.AsOleDate();
}

double CDatumDateTime::OleDate() const {
    return OleDateOfDate() + OleDateOfTime();
}

int CDatumDateTime::DayOfWeek() const {
    // trunc(fmod(x, 7)) + 1. Below 2^53 the whole part of x is exact and the integer remainder
    // keeps the sign of x as fmod does, so both agree; the library remainder is many times
    // slower.
    const double x = JulianDay() + 2;
    if (std::fabs(x) < 9007199254740992.0)
        return static_cast<int>(static_cast<int64_t>(std::trunc(x)) % 7) + 1;
    return static_cast<int>(std::trunc(std::fmod(x, 7.0))) + 1;
}

int CDatumDateTime::DayOfYear() const {
    int leap = IsLeapYear(year);
    int total = day;
    for (int m = 1; m < month && m <= 12; ++m)
        total += kMonthDays[leap][m - 1];
    return total;
}

int CDatumDateTime::Quarter() const {
    return (month - 1) / 3 + 1;
}

int CDatumDateTime::WeekOfYear() const {
    CDatumDateTime first = Make(year, 1, 1);
    return (first.DayOfWeek() - 1 + DayOfYear() - 1) / 7 + 1;
}

const char* CDatumDateTime::MonthName(int style) const {
    return MonthName(month, style);
}
const char* CDatumDateTime::MonthNameAbbr(int style) const {
    return MonthNameAbbr(month, style);
}
const char* CDatumDateTime::DayName(int style) const {
    return DayName(DayOfWeek(), style);
}
const char* CDatumDateTime::DayNameAbbr(int style) const {
    return DayNameAbbr(DayOfWeek(), style);
}
const char* CDatumDateTime::MonthName(int m, int style) {
    return Name(kMonthFull, style, m);
}
const char* CDatumDateTime::MonthNameAbbr(int m, int style) {
    return Name(kMonthAbbr, style, m);
}
const char* CDatumDateTime::DayName(int d, int style) {
    return Name(kDayFull, style, d);
}
const char* CDatumDateTime::DayNameAbbr(int d, int style) {
    return Name(kDayAbbr, style, d);
}

bool CDatumDateTime::IsEqual(const CDatumDateTime& o) const {
    if (year != o.year || month != o.month || day != o.day) return false;
    if (time.IsValid() && o.time.IsValid()) return time.IsEqual(o.time);
    return true;
}

bool CDatumDateTime::IsEarlier(const CDatumDateTime& o) const {
    if (year != o.year) return year < o.year;
    if (month != o.month) return month < o.month;
    if (day != o.day) return day < o.day;
    return time.IsEarlier(o.time);
}

std::vector<int> CDatumDateTime::Tokenize(const char* picture, bool leadingZeros) {
    std::vector<int> codes;
    if (!picture) picture = "";
    const char* p = picture;
    while (*p) {
        int code = 0;
        size_t length = 1;
        for (const PictureToken& t : kTokens) {
            if (static_cast<unsigned char>(t.spelling[0]) > static_cast<unsigned char>(*p)) break;
            if (t.spelling[0] != *p) continue;
            size_t n = std::strlen(t.spelling);
            if (std::strncmp(p, t.spelling, n) == 0) {
                code = t.code;
                length = n;
                break;
            }
        }
        if (code == 0) code = P_LITERAL + static_cast<unsigned char>(*p);
        if (leadingZeros && code == P_MONTH) code = P_MONTH2;
        if (leadingZeros && code == P_DAY) code = P_DAY2;
        codes.push_back(code);
        p += length;
    }
    codes.push_back(0);
    return codes;
}

std::string CDatumDateTime::Format(const char* picture, bool leadingZeros) const {
    std::string out;
    if (!HasDate()) return out;
    int h = time.hour;
    int h12 = h % 12 == 0 ? 12 : h % 12;
    bool am = h < 12;
    for (int code : Tokenize(picture, leadingZeros)) {
        if (code == 0 || out.size() > 90) break;
        switch (code) {
        case P_AMPM_DOTS_UPPER:
            out += am ? "A.M." : "P.M.";
            break;
        case P_AMPM_DOTS_LOWER:
            out += am ? "a.m." : "p.m.";
            break;
        case P_AMPM_UPPER:
            out += am ? "AM" : "PM";
            break;
        case P_AMPM_LOWER:
            out += am ? "am" : "pm";
            break;
        case P_WEEKDAY:
            AppendNumber(out, DayOfWeek(), false);
            break;
        case P_DAYNAME_CAPS:
            out += DayName(NAME_CAPITALS);
            break;
        case P_DAYNAME_CAP:
            out += DayName(NAME_CAPITALIZED);
            break;
        case P_DAYNAME_LOWER:
            out += DayName(NAME_LOWER);
            break;
        case P_DAY2:
            AppendNumber(out, day, true);
            break;
        case P_DAY:
            AppendNumber(out, day, false);
            break;
        case P_DAYOFYEAR:
            AppendNumber(out, DayOfYear(), false);
            break;
        case P_DAYABBR_CAPS:
            out += DayNameAbbr(NAME_CAPITALS);
            break;
        case P_DAYABBR_CAP:
            out += DayNameAbbr(NAME_CAPITALIZED);
            break;
        case P_DAYABBR_LOWER:
            out += DayNameAbbr(NAME_LOWER);
            break;
        case P_HOUR12_2:
            AppendNumber(out, h12, true);
            break;
        case P_HOUR12:
            AppendNumber(out, h12, false);
            break;
        case P_HOUR24_2:
            AppendNumber(out, h, true);
            break;
        case P_HOUR24:
            AppendNumber(out, h, false);
            break;
        case P_MINUTE2:
            AppendNumber(out, time.minute, true);
            break;
        case P_MINUTE:
            AppendNumber(out, time.minute, false);
            break;
        case P_MONTH2:
            AppendNumber(out, month, true);
            break;
        case P_MONTH:
            AppendNumber(out, month, false);
            break;
        case P_MONABBR_CAPS:
            out += MonthNameAbbr(NAME_CAPITALS);
            break;
        case P_MONABBR_CAP:
            out += MonthNameAbbr(NAME_CAPITALIZED);
            break;
        case P_MONABBR_LOWER:
            out += MonthNameAbbr(NAME_LOWER);
            break;
        case P_MONNAME_CAPS:
            out += MonthName(NAME_CAPITALS);
            break;
        case P_MONNAME_CAP:
            out += MonthName(NAME_CAPITALIZED);
            break;
        case P_MONNAME_LOWER:
            out += MonthName(NAME_LOWER);
            break;
        case P_QUARTER:
            AppendNumber(out, Quarter(), false);
            break;
        case P_SECOND2:
            AppendNumber(out, time.second, true);
            break;
        case P_SECOND:
            AppendNumber(out, time.second, false);
            break;
        case P_WEEK:
            AppendNumber(out, WeekOfYear(), false);
            break;
        case P_YEAR2:
            AppendNumber(out, year % 100 < 0 ? 0 : year % 100, true);
            break;
        case P_YEAR4:
            AppendNumber(out, year < 0 ? 2000 : year, false);
            break;
        default:
            out.push_back(static_cast<char>(code - P_LITERAL));
            break;
        }
    }
    return out;
}

CDatumDateTime CDatumDateTime::Parse(const char* text, const char* picture, bool leadingZeros) {
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    int marker = 0; // 1 AM, 2 PM
    const char* p = text ? text : "";
    for (int code : Tokenize(picture, leadingZeros)) {
        if (code == 0) break;
        switch (code) {
        case P_WEEKDAY:
            ReadDigits(p, 1);
            break;
        case P_DAYOFYEAR:
            ReadDigits(p, 3);
            break;
        case P_QUARTER:
        case P_WEEK:
            ReadDigits(p, 2);
            break;
        case P_DAY2:
        case P_DAY: {
            int v = ReadDigits(p, 2);
            d = (v >= 1 && v <= 31) ? v : -1;
            break;
        }
        case P_MONTH2:
        case P_MONTH: {
            int v = ReadDigits(p, 2);
            mo = (v >= 1 && v <= 12) ? v : -1;
            break;
        }
        case P_HOUR12_2:
        case P_HOUR12:
        case P_HOUR24_2:
        case P_HOUR24:
            h = ReadDigits(p, 2);
            break;
        case P_MINUTE2:
        case P_MINUTE:
            mi = ReadDigits(p, 2);
            break;
        case P_SECOND2:
        case P_SECOND:
            s = ReadDigits(p, 2);
            break;
        case P_YEAR2: {
            int v = ReadDigits(p, 2);
            y = v < 0 ? -1 : 1900 + v;
            break;
        }
        case P_YEAR4:
            y = ReadDigits(p, 4);
            break;
        case P_DAYNAME_CAPS:
        case P_DAYNAME_CAP:
        case P_DAYNAME_LOWER:
        case P_DAYABBR_CAPS:
        case P_DAYABBR_CAP:
        case P_DAYABBR_LOWER:
            ReadWord(p);
            break;
        case P_MONABBR_CAPS:
        case P_MONABBR_CAP:
        case P_MONABBR_LOWER:
        case P_MONNAME_CAPS:
        case P_MONNAME_CAP:
        case P_MONNAME_LOWER: {
            std::string word = ReadWord(p);
            mo = -1;
            for (int i = 0; i < 12; ++i)
                if (SameLetters(word, kParserMonths[i])) mo = i + 1;
            break;
        }
        case P_AMPM_DOTS_UPPER:
        case P_AMPM_DOTS_LOWER:
        case P_AMPM_UPPER:
        case P_AMPM_LOWER: {
            while (*p && !IsLetter(*p) && *p != '.')
                ++p;
            std::string run;
            while (IsLetter(*p) || *p == '.') {
                if (run.size() < 3) run.push_back(*p);
                ++p;
            }
            // A text that ends before any marker gives none (the hour is taken as written).
            if (!run.empty())
                marker = (run.find('a') != std::string::npos || run.find('A') != std::string::npos)
                             ? 1
                             : 2;
            break;
        }
        default:
            break; // literals read nothing
        }
    }
    if (h < 0) h = 0;
    if (mi < 0) mi = 0;
    if (s < 0) s = 0;
    if (marker == 1 && h == 12) h = 0;
    if (marker == 2 && h < 12) h += 12;
    if (mo < 0) mo = 1;
    if (d < 0) d = 1;
    if (y < 0) y = 1900;
    return Make(y, mo, d, h, mi, s);
}
