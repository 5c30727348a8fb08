// The platform clock, the local time zone and the conversions between instants and calendar times.
//
// A time zone given as a POSIX TZ rule is evaluated here rather than through the C library, so
// that local times do not depend on the zone database of the machine.
#include "platform/win/clock.h"

#include <ctime>
#include <string>

namespace platform::clock {
namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMillisPerDay = kSecondsPerDay * kMillisPerSecond;
constexpr int kMinYear = 1601;
constexpr int kMaxYear = 30827;

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int WeekDay(int64_t days) {
    return static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);
}

// Calendar fields of a count of milliseconds since 1970 in the same reckoning (UTC or local).
void Split(int64_t millis, SYSTEMTIME* out) {
    const int64_t days = FloorDiv(millis, kMillisPerDay);
    const int64_t inDay = millis - days * kMillisPerDay;
    int64_t year;
    int month, day;
    CivilFromDays(days, &year, &month, &day);
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    out->wDayOfWeek = static_cast<WORD>(WeekDay(days));
    out->wHour = static_cast<WORD>(inDay / 3600000);
    out->wMinute = static_cast<WORD>(inDay / 60000 % 60);
    out->wSecond = static_cast<WORD>(inDay / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(inDay % 1000);
}

bool ValidFields(const SYSTEMTIME& t) {
    return IsValidDate(t.wYear, t.wMonth, t.wDay) && t.wHour < 24 && t.wMinute < 60 &&
           t.wSecond < 60 && t.wMilliseconds < 1000;
}

// Milliseconds since 1970 in the reckoning of the fields (no zone applied).
int64_t Join(const SYSTEMTIME& t) {
    return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * kMillisPerDay +
           ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * kMillisPerSecond + t.wMilliseconds;
}

// ---- POSIX TZ rules ------------------------------------------------------------------------

// A day of the year on which summer time starts or ends.
struct TransitionDay {
    enum Kind { Julian1, Julian0, MonthWeekDay } kind = MonthWeekDay;
    int day = 0; // Jn: 1-365, n: 0-365
    int month = 0, week = 0, weekDay = 0;
    int64_t seconds = 7200; // local time of the change
};

struct ZoneRule {
    int64_t stdWest = 0; // seconds west of UTC, as the rule writes them
    bool hasDst = false;
    int64_t dstWest = 0;
    TransitionDay start, end;
};

class RuleParser {
  public:
    explicit RuleParser(const std::string& text) : s_(text) {}

    bool Parse(ZoneRule* rule) {
        if (!Name() || !Offset(&rule->stdWest, 24)) return false;
        if (AtEnd()) return true;
        if (!Name()) return false;
        rule->hasDst = true;
        rule->dstWest = rule->stdWest - 3600;
        if (!AtEnd() && Peek() != ',' && !Offset(&rule->dstWest, 24)) return false;
        if (AtEnd()) {
            // No dates: the usual rule of North America.
            rule->start = {TransitionDay::MonthWeekDay, 0, 3, 2, 0, 7200};
            rule->end = {TransitionDay::MonthWeekDay, 0, 11, 1, 0, 7200};
            return true;
        }
        return Eat(',') && Day(&rule->start) && Eat(',') && Day(&rule->end) && AtEnd();
    }

  private:
    bool AtEnd() const { return pos_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    // Either three or more letters, or any text of letters, digits and signs in angle brackets.
    bool Name() {
        const size_t begin = pos_;
        if (Eat('<')) {
            while (!AtEnd() && Peek() != '>') {
                const char c = Peek();
                if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-') return false;
                ++pos_;
            }
            return pos_ - begin >= 4 && Eat('>');
        }
        while (IsAlpha(Peek()))
            ++pos_;
        return pos_ - begin >= 3;
    }

    bool Number(int64_t* value, int maxDigits) {
        int digits = 0;
        *value = 0;
        while (IsDigit(Peek()) && digits < maxDigits) {
            *value = *value * 10 + (s_[pos_++] - '0');
            ++digits;
        }
        return digits > 0;
    }

    // [+|-]hh[:mm[:ss]], hours at most maxHours.
    bool Offset(int64_t* seconds, int64_t maxHours) {
        bool negative = false;
        if (Peek() == '+' || Peek() == '-') negative = s_[pos_++] == '-';
        int64_t h, m = 0, sec = 0;
        if (!Number(&h, 3) || h > maxHours) return false;
        if (Eat(':') && (!Number(&m, 2) || m > 59)) return false;
        if (Eat(':') && (!Number(&sec, 2) || sec > 59)) return false;
        *seconds = (h * 60 + m) * 60 + sec;
        if (negative) *seconds = -*seconds;
        return true;
    }

    bool Day(TransitionDay* d) {
        int64_t a, b, c;
        if (Eat('J')) {
            if (!Number(&a, 3) || a < 1 || a > 365) return false;
            d->kind = TransitionDay::Julian1;
            d->day = static_cast<int>(a);
        } else if (Eat('M')) {
            if (!Number(&a, 2) || !Eat('.') || !Number(&b, 1) || !Eat('.') || !Number(&c, 1))
                return false;
            if (a < 1 || a > 12 || b < 1 || b > 5 || c > 6) return false;
            d->kind = TransitionDay::MonthWeekDay;
            d->month = static_cast<int>(a);
            d->week = static_cast<int>(b);
            d->weekDay = static_cast<int>(c);
        } else {
            if (!Number(&a, 3) || a > 365) return false;
            d->kind = TransitionDay::Julian0;
            d->day = static_cast<int>(a);
        }
        d->seconds = 7200;
        return !Eat('/') || Offset(&d->seconds, 167);
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// Seconds since 1970, in local reckoning, of a transition in a year.
int64_t LocalTransition(int64_t year, const TransitionDay& d) {
    int64_t days = DaysFromCivil(year, 1, 1);
    switch (d.kind) {
    case TransitionDay::Julian1: // February 29 is never counted
        days += d.day - 1 + (IsLeap(year) && d.day >= 60 ? 1 : 0);
        break;
    case TransitionDay::Julian0:
        days += d.day;
        break;
    case TransitionDay::MonthWeekDay: {
        const int64_t first = DaysFromCivil(year, d.month, 1);
        int day = 1 + (d.weekDay - WeekDay(first) + 7) % 7 + (d.week - 1) * 7;
        while (day > DaysInMonth(year, d.month))
            day -= 7;
        days = first + day - 1;
        break;
    }
    }
    return days * kSecondsPerDay + d.seconds;
}

bool InDst(const ZoneRule& rule, int64_t utcSeconds) {
    if (!rule.hasDst) return false;
    int64_t year;
    int month, day;
    CivilFromDays(FloorDiv(utcSeconds - rule.stdWest, kSecondsPerDay), &year, &month, &day);
    // The start is written in standard time, the end in summer time.
    const int64_t start = LocalTransition(year, rule.start) + rule.stdWest;
    const int64_t end = LocalTransition(year, rule.end) + rule.dstWest;
    if (start < end) return utcSeconds >= start && utcSeconds < end;
    return !(utcSeconds >= end && utcSeconds < start); // southern hemisphere
}

// ---- state ---------------------------------------------------------------------------------

struct State {
    bool pinned = false;
    int64_t pinnedMillis = 0;
    int64_t realOffset = 0;    // added to the real time while unpinned
    int64_t elapsedPinned = 0; // the running count while pinned
    int64_t elapsedOffset = 0; // added to the monotonic clock while unpinned
    bool tickStarted = false;
    int64_t tickOrigin = 0;
    bool hasRule = false;
    ZoneRule rule;
    bool processZoneReady = false;
};

State& S() {
    static State state;
    return state;
}

int64_t ReadClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kMillisPerSecond + ts.tv_nsec / 1000000;
}

// A count that only moves forward with the real clock, and with Advance.
int64_t Elapsed() {
    const State& s = S();
    return s.pinned ? s.elapsedPinned : ReadClock(CLOCK_MONOTONIC) + s.elapsedOffset;
}

void EnsureProcessZone() {
    if (!S().processZoneReady) {
        tzset();
        S().processZoneReady = true;
    }
}

// Local fields of an instant in the process's own zone.
bool ProcessLocal(int64_t seconds, std::tm* out) {
    EnsureProcessZone();
    const time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, out) != nullptr;
}

} // namespace

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar. Years are counted from
// March so that the leap day ends its year; eras of 400 years repeat exactly.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

int64_t Now() {
    const State& s = S();
    return s.pinned ? s.pinnedMillis : ReadClock(CLOCK_REALTIME) + s.realOffset;
}

void Pin(int64_t unixMillis) {
    State& s = S();
    if (!s.pinned) s.elapsedPinned = Elapsed();
    s.pinned = true;
    s.pinnedMillis = unixMillis;
}

void Advance(int64_t millis) {
    State& s = S();
    if (s.pinned) {
        s.pinnedMillis += millis;
        s.elapsedPinned += millis;
    } else {
        s.realOffset += millis;
        s.elapsedOffset += millis;
    }
}

void Unpin() {
    State& s = S();
    if (s.pinned) {
        // The tick count goes on from where the pinned clock left it.
        s.elapsedOffset = s.elapsedPinned - ReadClock(CLOCK_MONOTONIC);
        s.pinned = false;
    }
    s.realOffset = 0;
}

void SetTickCount(DWORD ticks) {
    State& s = S();
    s.tickStarted = true;
    s.tickOrigin = Elapsed() - static_cast<int64_t>(ticks);
}

void SetTimeZone(const char* posixRule) {
    State& s = S();
    if (!posixRule || !*posixRule) {
        s.hasRule = false;
        return;
    }
    ZoneRule rule;
    const std::string text(posixRule);
    // A rule that does not parse gives universal time, as the C library does.
    if (!RuleParser(text).Parse(&rule)) rule = ZoneRule{};
    s.rule = rule;
    s.hasRule = true;
}

void ToUniversal(int64_t unixMillis, SYSTEMTIME* utc) {
    if (utc) Split(unixMillis, utc);
}

bool FromUniversal(const SYSTEMTIME& utc, int64_t* unixMillis) {
    if (!ValidFields(utc)) return false;
    if (unixMillis) *unixMillis = Join(utc);
    return true;
}

bool IsValidDate(int year, int month, int day) {
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

void ToLocal(int64_t unixMillis, SYSTEMTIME* local) {
    if (!local) return;
    const State& s = S();
    const int64_t seconds = FloorDiv(unixMillis, kMillisPerSecond);
    if (s.hasRule) {
        const int64_t west = InDst(s.rule, seconds) ? s.rule.dstWest : s.rule.stdWest;
        Split(unixMillis - west * kMillisPerSecond, local);
        return;
    }
    std::tm tm{};
    if (!ProcessLocal(seconds, &tm)) {
        Split(unixMillis, local);
        return;
    }
    const int64_t localSeconds = seconds + tm.tm_gmtoff;
    Split(localSeconds * kMillisPerSecond + (unixMillis - seconds * kMillisPerSecond), local);
}

int64_t FromLocal(const SYSTEMTIME& local) {
    if (!ValidFields(local)) return -1;
    const State& s = S();
    const int64_t wall = Join(local);
    const int64_t wallSeconds = FloorDiv(wall, kMillisPerSecond);
    const int64_t millis = wall - wallSeconds * kMillisPerSecond;
    // Each offset the zone uses gives a candidate instant; a candidate is real when the zone
    // uses that offset at that instant. None in a gap, two in an overlap (take the first).
    int64_t best = -1;
    bool found = false;
    auto consider = [&](int64_t candidate) {
        if (!found || candidate < best) best = candidate;
        found = true;
    };
    if (s.hasRule) {
        const int64_t asStd = wallSeconds + s.rule.stdWest;
        if (!InDst(s.rule, asStd)) consider(asStd);
        if (s.rule.hasDst) {
            const int64_t asDst = wallSeconds + s.rule.dstWest;
            if (InDst(s.rule, asDst)) consider(asDst);
        }
    } else {
        // Try the offsets in effect a day either side of the time, which covers any change.
        for (int64_t probe : {wallSeconds - kSecondsPerDay, wallSeconds + kSecondsPerDay}) {
            std::tm tm{};
            if (!ProcessLocal(probe, &tm)) continue;
            const int64_t candidate = wallSeconds - tm.tm_gmtoff;
            std::tm check{};
            if (ProcessLocal(candidate, &check) && candidate + check.tm_gmtoff == wallSeconds)
                consider(candidate);
        }
    }
    return found ? best * kMillisPerSecond + millis : -1;
}

} // namespace platform::clock

extern "C" {

DWORD GetTickCount() {
    auto& s = platform::clock::S();
    if (!s.tickStarted) platform::clock::SetTickCount(0);
    return static_cast<DWORD>(static_cast<uint64_t>(platform::clock::Elapsed() - s.tickOrigin));
}

void GetLocalTime(LPSYSTEMTIME time) {
    platform::clock::ToLocal(platform::clock::Now(), time);
}

void GetSystemTime(LPSYSTEMTIME time) {
    platform::clock::ToUniversal(platform::clock::Now(), time);
}
}
