// The row tables' date cells as the C library's broken-down time, for the date and time texts of
// the lists and details. Conversion only: no time zone is applied.
#pragma once

#include <ctime>

#include "rowtable/rowtable.h"

inline struct tm QVTmOfDateCell(const RTMDATETIME& when) {
    struct tm t {};
    t.tm_sec = when.second;
    t.tm_min = when.minute;
    t.tm_hour = when.hour;
    t.tm_mday = when.day;
    t.tm_mon = when.month;
    t.tm_year = when.year;
    t.tm_wday = when.weekday;
    t.tm_yday = when.yearday;
    t.tm_isdst = when.isdst;
    return t;
}
