// Date and time pictures in the en-US locale, and file times.
#include "platform/win/datetime_format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kShortDate = "M/d/yyyy";
constexpr const char* kLongDate = "dddd, MMMM d, yyyy";
constexpr const char* kYearMonth = "MMMM yyyy";
constexpr const char* kTime = "h:mm:ss tt";

constexpr DWORD kLocaleFlags = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
constexpr DWORD kDateKinds = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
constexpr DWORD kDateFlags =
    kDateKinds | DATE_USE_ALT_CALENDAR | DATE_LTRREADING | DATE_RTLREADING | kLocaleFlags;
constexpr DWORD kTimeFlags = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                             TIME_FORCE24HOURFORMAT | kLocaleFlags;

// 1601-01-01 to 1970-01-01, in milliseconds.
constexpr int64_t kFileTimeEpochMillis = 11644473600000;
constexpr int64_t kTicksPerMilli = 10000;

bool KnownLocale(LCID locale) {
    return locale == LOCALE_NEUTRAL || locale == LOCALE_USER_DEFAULT ||
           locale == LOCALE_SYSTEM_DEFAULT || locale == 0x0409;
}

// A picture is a run of one pattern letter, or literal text (quoted text included).
struct Token {
    char letter = 0; // 0 for literal text
    int count = 0;
    std::string text;
};

std::vector<Token> Tokenize(std::string_view picture, std::string_view letters) {
    std::vector<Token> tokens;
    auto literal = [&tokens](char c) {
        if (tokens.empty() || tokens.back().letter != 0) tokens.emplace_back();
        tokens.back().text += c;
    };
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text; two quotes in a row stand for one.
            for (++i; i < picture.size(); ++i) {
                if (picture[i] != '\'') {
                    literal(picture[i]);
                } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                    literal('\'');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else if (letters.find(c) != std::string_view::npos) {
            Token t;
            t.letter = c;
            while (i < picture.size() && picture[i] == c) {
                ++t.count;
                ++i;
            }
            tokens.push_back(t);
        } else {
            literal(c);
            ++i;
        }
    }
    return tokens;
}

std::string Number(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

int Deliver(const std::string& text, LPSTR buffer, int size) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (!buffer || size < needed) return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return needed;
}

std::string FormatDate(const SYSTEMTIME& t, std::string_view picture) {
    SYSTEMTIME noon = t; // the day of the week is computed, not taken from the caller
    noon.wHour = 12;
    noon.wMinute = noon.wSecond = noon.wMilliseconds = 0;
    int64_t instant = 0;
    platform::clock::FromUniversal(noon, &instant);
    platform::clock::ToUniversal(instant, &noon);
    std::string out;
    for (const Token& tok : Tokenize(picture, "dMyg")) {
        switch (tok.letter) {
        case 'd':
            if (tok.count <= 2)
                out += Number(t.wDay, tok.count);
            else
                out += std::string_view(kDayNames[noon.wDayOfWeek])
                           .substr(0, tok.count == 3 ? 3 : std::string_view::npos);
            break;
        case 'M':
            if (tok.count <= 2)
                out += Number(t.wMonth, tok.count);
            else
                out += std::string_view(kMonthNames[t.wMonth - 1])
                           .substr(0, tok.count == 3 ? 3 : std::string_view::npos);
            break;
        case 'y':
            // One letter: the year within its century, without a leading zero.
            if (tok.count <= 2)
                out += Number(t.wYear % 100, tok.count);
            else
                out += Number(t.wYear, 1);
            break;
        case 'g':
            out += "A.D.";
            break;
        default:
            out += tok.text;
        }
    }
    return out;
}

std::string FormatTime(const SYSTEMTIME& t, DWORD flags, std::string_view picture) {
    // An element the flags leave out takes the separator before it along (or, for the first
    // element, the one after it), so "h:mm:ss tt" without seconds reads "h:mm tt".
    auto dropped = [flags](char letter) {
        switch (letter) {
        case 's':
            return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
        case 'm':
            return (flags & TIME_NOMINUTESORSECONDS) != 0;
        case 't':
            return (flags & TIME_NOTIMEMARKER) != 0;
        default:
            return false;
        }
    };
    std::vector<Token> kept;
    bool skipSeparator = false;
    for (const Token& tok : Tokenize(picture, "hHmst")) {
        if (tok.letter == 0) {
            if (!skipSeparator) kept.push_back(tok);
            continue;
        }
        if (!dropped(tok.letter)) {
            kept.push_back(tok);
            skipSeparator = false;
            continue;
        }
        bool anyElement = false;
        for (const Token& k : kept)
            anyElement = anyElement || k.letter != 0;
        if (anyElement) {
            while (!kept.empty() && kept.back().letter == 0)
                kept.pop_back();
        } else {
            skipSeparator = true;
        }
    }
    const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    const bool pm = t.wHour >= 12;
    const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    std::string out;
    for (const Token& tok : kept) {
        const int width = tok.count >= 2 ? 2 : 1;
        switch (tok.letter) {
        case 'h':
            out += Number(force24 ? t.wHour : hour12, width);
            break;
        case 'H':
            out += Number(t.wHour, width);
            break;
        case 'm':
            out += Number(t.wMinute, width);
            break;
        case 's':
            out += Number(t.wSecond, width);
            break;
        case 't':
            out += std::string_view(pm ? "PM" : "AM").substr(0, width);
            break;
        default:
            out += tok.text;
        }
    }
    return out;
}

} // namespace

extern "C" {

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer,
                   int size) {
    if (!KnownLocale(locale) || size < 0 || (flags & ~kDateFlags) != 0) return 0;
    const DWORD kind = flags & kDateKinds;
    if (kind != 0 && (kind & (kind - 1)) != 0) return 0; // more than one format chosen
    if (format && (flags & (kDateKinds | LOCALE_NOUSEROVERRIDE)) != 0) return 0;
    SYSTEMTIME now;
    if (!date) {
        GetLocalTime(&now);
        date = &now;
    }
    if (!platform::clock::IsValidDate(date->wYear, date->wMonth, date->wDay)) return 0;
    const char* picture = format                   ? format
                          : kind == DATE_LONGDATE  ? kLongDate
                          : kind == DATE_YEARMONTH ? kYearMonth
                                                   : kShortDate;
    return Deliver(FormatDate(*date, picture), buffer, size);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer,
                   int size) {
    if (!KnownLocale(locale) || size < 0 || (flags & ~kTimeFlags) != 0) return 0;
    if (format && (flags & LOCALE_NOUSEROVERRIDE) != 0) return 0;
    SYSTEMTIME now;
    if (!time) {
        GetLocalTime(&now);
        time = &now;
    }
    if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999)
        return 0;
    return Deliver(FormatTime(*time, flags, format ? format : kTime), buffer, size);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime) {
    if (!fileTime) return;
    int64_t millis = platform::clock::Now() + kFileTimeEpochMillis;
    if (millis < 0) millis = 0;
    const uint64_t ticks = static_cast<uint64_t>(millis) * kTicksPerMilli;
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime) return FALSE;
    const uint64_t ticks =
        (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    if (ticks > static_cast<uint64_t>(INT64_MAX)) return FALSE;
    const int64_t millis = static_cast<int64_t>(ticks / kTicksPerMilli) - kFileTimeEpochMillis;
    platform::clock::ToUniversal(millis, systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    int64_t millis = 0;
    if (!systemTime || !fileTime || !platform::clock::FromUniversal(*systemTime, &millis))
        return FALSE;
    const uint64_t ticks = static_cast<uint64_t>(millis + kFileTimeEpochMillis) * kTicksPerMilli;
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}
}
