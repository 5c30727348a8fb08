// The platform clock: the time every part of the suite reads (GetTickCount, the local time, the
// timers of windows). By default it follows the real clock; a test pins it to an instant and
// moves it on by hand, so that timing is the same on every run.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1-12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

namespace platform::clock {
// Milliseconds since 1970-01-01 00:00 UTC.
SUITE_EXPORT int64_t Now();
// Freezes the clock at an instant (milliseconds since 1970 UTC); it moves only through Advance.
SUITE_EXPORT void Pin(int64_t unixMillis);
// Moves a pinned clock on; on an unpinned clock it shifts the real time by the amount.
SUITE_EXPORT void Advance(int64_t millis);
// Back to the real clock (also undoing an Advance of the unpinned clock); the tick count goes on
// from where it stood.
SUITE_EXPORT void Unpin();
// The local time zone as a POSIX TZ rule ("UTC0", "EST5EDT,M3.2.0,M11.1.0"); nullptr or "" gives
// back the process's own zone.
SUITE_EXPORT void SetTimeZone(const char* posixRule);
// Local time of an instant, and the instant of a local time (-1 when it does not exist, or when
// a field is out of range). A local time that occurs twice (when summer time ends) gives the
// first of the two instants. The day of the week of `local` is ignored.
SUITE_EXPORT void ToLocal(int64_t unixMillis, SYSTEMTIME* local);
SUITE_EXPORT int64_t FromLocal(const SYSTEMTIME& local);
// The same in universal time. FromUniversal fails on a field out of range or a year outside
// 1601-30827, the years a SYSTEMTIME may carry.
SUITE_EXPORT void ToUniversal(int64_t unixMillis, SYSTEMTIME* utc);
SUITE_EXPORT bool FromUniversal(const SYSTEMTIME& utc, int64_t* unixMillis);
// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month 1 to 12), and back.
SUITE_EXPORT int64_t DaysFromCivil(int64_t year, int month, int day);
SUITE_EXPORT void CivilFromDays(int64_t days, int64_t* year, int* month, int* day);
// Whether year, month and day name a day of the Gregorian calendar (year 1601-30827).
SUITE_EXPORT bool IsValidDate(int year, int month, int day);
// Makes GetTickCount return `ticks` now; it goes on counting from there.
SUITE_EXPORT void SetTickCount(DWORD ticks);
} // namespace platform::clock

extern "C" {
// Milliseconds since an arbitrary start, wrapping at 2^32, on the platform clock.
SUITE_EXPORT DWORD GetTickCount();
SUITE_EXPORT void GetLocalTime(LPSYSTEMTIME time);
SUITE_EXPORT void GetSystemTime(LPSYSTEMTIME time);
}
