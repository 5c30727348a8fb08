/*
 * Turns a broken-down C time into display text in two styles. The HNPrintTime pair asks Windows
 * for the system locale's long date and a time without seconds, while the PrintTime pair builds
 * fixed English text on a 12-hour clock from the small helpers. A null time gives empty text in
 * HNPrintTime, but PrintTime requires a real one.
 */
#include <cstdio>

#include "platform/win/datetime_format.h"
#include "uibase/utility.h"

namespace {
constexpr int kTextSize = 64;

// A struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
SYSTEMTIME ToSystemTime(const struct tm& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    return st;
}

const char* MonthName(int month) {
    static const char* const kNames[] = {"Jan",  "Feb", "March", "April", "May", "June",
                                         "July", "Aug", "Sept",  "Oct",   "Nov", "Dec"};
    // A negative month would leave a negative remainder and index before the table, so it is taken
    // as January.
    if (month < 0) month = 0;
    return kNames[month % 12];
}

int Hour12(int hour) {
    // Hours 0 and 12 both leave 0 and read as 12, while 13 reads as 1.
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

const char* Meridiem(int hour) {
    return hour >= 12 ? "PM" : "AM";
}
} // namespace

void HNPrintTime(CString* date, CString* time, const struct tm* when, int) {
    // Emptied first, so a null time or a failed format call leaves no old text behind.
    if (date) date->Empty();
    if (time) time->Empty();
    if (!when) return;
    const SYSTEMTIME st = ToSystemTime(*when);
    char text[kTextSize];
    if (date && GetDateFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE | DATE_LONGDATE, &st,
                               nullptr, text, kTextSize) > 0)
        *date = text;
    if (time && GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE | TIME_NOSECONDS, &st,
                               nullptr, text, kTextSize) > 0)
        *time = text;
}

void HNPrintTime(char* buffer, const struct tm* when, int unused) {
    CString date, time;
    HNPrintTime(&date, &time, when, unused);
    // Each part can hold 63 characters, so with the space and the terminator the buffer may need
    // 128 bytes.
    if (date.IsEmpty() && time.IsEmpty())
        buffer[0] = '\0';
    else
        std::sprintf(buffer, "%s %s", static_cast<LPCTSTR>(time), static_cast<LPCTSTR>(date));
}

void PrintTime(char* buffer, const struct tm* when, int withYear) {
    const struct tm& t = *when;
    if (withYear)
        std::sprintf(buffer, "%s %d %d %2d:%.2d %s", MonthName(t.tm_mon), t.tm_mday,
                     t.tm_year + 1900, Hour12(t.tm_hour), t.tm_min, Meridiem(t.tm_hour));
    else
        std::sprintf(buffer, "%s %d %2d:%.2d %s", MonthName(t.tm_mon), t.tm_mday, Hour12(t.tm_hour),
                     t.tm_min, Meridiem(t.tm_hour));
}

void PrintTime(CString& date, CString& time, const struct tm* when) {
    const struct tm& t = *when;
    date.Format("%s %d %d", MonthName(t.tm_mon), t.tm_mday, t.tm_year + 1900);
    time.Format("%2d:%.2d %s", Hour12(t.tm_hour), t.tm_min, Meridiem(t.tm_hour));
}
