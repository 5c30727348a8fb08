// Dates and times as text in the en-US locale (the only locale there is), and file times.
#pragma once

#include "platform/win/clock.h"
#include "platform/win/types.h"

typedef DWORD LCID;

// The locale constants are shared with the other locale functions, hence the guards.
#ifndef LOCALE_NEUTRAL
#define LOCALE_NEUTRAL 0x0000u
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#endif
#ifndef LOCALE_SYSTEM_DEFAULT
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#endif
#ifndef LOCALE_NOUSEROVERRIDE
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#endif
#ifndef LOCALE_USE_CP_ACP
#define LOCALE_USE_CP_ACP 0x40000000u
#endif

#define DATE_SHORTDATE 0x00000001u
#define DATE_LONGDATE 0x00000002u
#define DATE_USE_ALT_CALENDAR 0x00000004u
#define DATE_YEARMONTH 0x00000008u
#define DATE_LTRREADING 0x00000010u
#define DATE_RTLREADING 0x00000020u

#define TIME_NOMINUTESORSECONDS 0x00000001u
#define TIME_NOSECONDS 0x00000002u
#define TIME_NOTIMEMARKER 0x00000004u
#define TIME_FORCE24HOURFORMAT 0x00000008u

#ifndef _FILETIME_DEFINED
#define _FILETIME_DEFINED
// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;
#endif

extern "C" {
// Both take the locales en-US (0x0409), LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and
// LOCALE_NEUTRAL. A null time means the platform clock's local time now. With a picture the
// flags must not choose a format. The result is the length written including the NUL; with a
// size of 0 nothing is written and the result is the size needed; 0 means failure (a bad
// argument, an invalid date or time, or a buffer that is too small).
//
// Default formats: short date "M/d/yyyy", long date "dddd, MMMM d, yyyy", year and month
// "MMMM yyyy", time "h:mm:ss tt".
SUITE_EXPORT int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format,
                                LPSTR buffer, int size);
SUITE_EXPORT int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format,
                                LPSTR buffer, int size);

SUITE_EXPORT void GetSystemTimeAsFileTime(LPFILETIME fileTime);
SUITE_EXPORT BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
SUITE_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
}
#define GetDateFormat GetDateFormatA
#define GetTimeFormat GetTimeFormatA
