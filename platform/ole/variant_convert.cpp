// VariantChangeType and the single conversions behind it, for the scalar types: text <-> number
// and text <-> date in the en-US locale, integers rounded half to even, range checks that give
// DISP_E_OVERFLOW, and text that does not read as the target type giving DISP_E_TYPEMISMATCH.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ole/oleauto.h"
#include "platform/ole/variant_holds.h"
#include "platform/win/nls.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"

namespace {

// The DATE range: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
// The first day past the range, 1 January 10000, so a test with "<" still accepts a time of day on
// 31 December 9999, such as 2958465.75.
constexpr double kMaxDateExclusive = 2958466.0;
constexpr double kCyScale = 10000.0;

// A source value brought to one of a few kinds.
struct Value {
    // Load picks the kind from the source's type, and the converters choose their rule by it.
    // Single is apart from Real only so that text gets 7 digits instead of 15, and Currency stays
    // a scaled integer so that its own conversions can be exact.
    enum Kind { Empty, Null, Real, Single, Integer, Currency, Text, Boolean, Date, Error } kind;
    double real = 0;          // Real, Single, Date
    long long integer = 0;    // Integer; Currency in 1/10,000
    bool unsignedBig = false; // an unsigned 64-bit value above the signed range
    unsigned long long big = 0;
    std::u16string text;
    bool boolean = false;
    SCODE scode = 0;
};

// Accepts 0 to 14 and 16 to 23. The number 15 falls between the two runs and names no type.
// VT_VARIANT and the object types pass here and are turned down later as a mismatch, which is a
// different error from a bad type.
bool IsValidBaseType(unsigned vt) {
    return vt <= VT_DECIMAL || (vt >= VT_I1 && vt <= VT_UINT);
}

// Reads the source, by value or through its pointer, into one Value that the To... functions can
// work on. It owns nothing in the source: text is copied. On failure v may already have a kind
// set, so callers must look at the result before using it.
HRESULT Load(const VARIANT* source, Value& v) {
    unsigned vt = source->vt;
    bool byref = (vt & VT_BYREF) != 0;
    if (vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
    unsigned base = vt & VT_TYPEMASK;
    // After VT_ARRAY has been answered with a mismatch, a flag bit other than VT_BYREF makes the
    // whole type invalid.
    if ((vt & ~(VT_BYREF | VT_TYPEMASK)) || !IsValidBaseType(base) || base == 15)
        return DISP_E_BADVARTYPE;
    if (byref && !source->byref) return E_INVALIDARG;
    // A reference to a VARIANT is read as that inner VARIANT, whose own type decides everything
    // from here. The inner one may itself hold a reference.
    if (byref && base == VT_VARIANT) return Load(source->pvarVal, v);
    // By-value members share the start of the union, so one address serves for each of them, and
    // the same code reads a referenced value. The sample passed to get fixes how many bytes are
    // copied, so it must have the width of the type in the case label.
    const void* p = byref ? source->byref : static_cast<const void*>(&source->llVal);
    auto get = [p](auto sample) {
        decltype(sample) value;
        std::memcpy(&value, p, sizeof value);
        return value;
    };
    switch (base) {
    case VT_EMPTY:
        v.kind = byref ? Value::Error : Value::Empty;
        return byref ? DISP_E_BADVARTYPE : S_OK;
    case VT_NULL:
        v.kind = Value::Null;
        return byref ? DISP_E_BADVARTYPE : S_OK;
    case VT_I1:
        v.kind = Value::Integer;
        v.integer = get(static_cast<signed char>(0));
        return S_OK;
    case VT_UI1:
        v.kind = Value::Integer;
        v.integer = get(static_cast<BYTE>(0));
        return S_OK;
    case VT_I2:
        v.kind = Value::Integer;
        v.integer = get(static_cast<SHORT>(0));
        return S_OK;
    case VT_UI2:
        v.kind = Value::Integer;
        v.integer = get(static_cast<USHORT>(0));
        return S_OK;
    case VT_I4:
    case VT_INT:
        v.kind = Value::Integer;
        v.integer = get(static_cast<LONG>(0));
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        v.kind = Value::Integer;
        v.integer = get(static_cast<ULONG>(0));
        return S_OK;
    case VT_I8:
        v.kind = Value::Integer;
        v.integer = get(static_cast<LONGLONG>(0));
        return S_OK;
    case VT_UI8: {
        ULONGLONG u = get(static_cast<ULONGLONG>(0));
        v.kind = Value::Integer;
        // A value above the signed range cannot go into integer, so it continues as a Real with a
        // double's precision. For example 9223372036854775808 converted to text gives
        // "9.22337203685478E+18", not its 19 digits.
        if (u > static_cast<ULONGLONG>(INT64_MAX)) {
            v.unsignedBig = true;
            v.big = u;
            v.kind = Value::Real;
            v.real = static_cast<double>(u);
        } else {
            v.integer = static_cast<long long>(u);
        }
        return S_OK;
    }
    case VT_R4:
        v.kind = Value::Single;
        v.real = get(0.0f);
        return S_OK;
    case VT_R8:
        v.kind = Value::Real;
        v.real = get(0.0);
        return S_OK;
    case VT_DATE:
        v.kind = Value::Date;
        v.real = get(0.0);
        return S_OK;
    case VT_CY:
        v.kind = Value::Currency;
        v.integer = get(CY{}).int64;
        return S_OK;
    case VT_BOOL:
        v.kind = Value::Boolean;
        // Nonzero counts as true, not just -1, so a 1 stored by a careless caller still reads as
        // true.
        v.boolean = get(static_cast<VARIANT_BOOL>(0)) != 0;
        return S_OK;
    case VT_ERROR:
        v.kind = Value::Error;
        v.scode = get(static_cast<SCODE>(0));
        return S_OK;
    case VT_BSTR: {
        BSTR b = get(static_cast<BSTR>(nullptr));
        v.kind = Value::Text;
        // The length comes from the BSTR itself, so embedded zero characters are kept. A null BSTR
        // is the same as empty text.
        if (b) v.text.assign(b, SysStringLen(b));
        return S_OK;
    }
    default: // objects, VARIANT by value, DECIMAL
        return DISP_E_TYPEMISMATCH;
    }
}

// Gives one byte for each UTF-16 unit, so the parsers below can work on plain chars. ASCII is
// passed through directly and the rest is looked up in the code page.
std::string Narrow(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c)
                               : static_cast<char>(platform::Utf16ToCp1252(c)));
    return out;
}

// The caller owns the returned BSTR and must check it for null, which means the allocation failed.
BSTR Widen(const std::string& text) {
    std::u16string wide = platform::AnsiToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Removes blanks and tabs only. A line break at either end stays, and the number and date parsers
// then reject the text. Text of nothing but blanks becomes empty.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Compares ranges rather than calling isdigit, which would need a cast for chars above 0x7F,
// negative where char is signed.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number in en-US text: blanks around it, a sign before (or after) it or parentheses around
// it, a "$" before the digits, "," between integer digits, "." and an exponent.
HRESULT ParseNumber(const std::string& input, double* out) {
    // One pass from left to right copies the meaningful characters to clean and keeps the sign
    // apart in negative. For "($1,234.50)" clean ends as "1234.50" and negative is true, giving
    // -1234.5. *out is written only on success.
    std::string s = Trim(input);
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = Trim(s.substr(1, s.size() - 2));
    }
    size_t i = 0;
    // Called on both sides of the sign, so "$-5" and "-$5" both read as -5. Blanks are skipped
    // only after a "$", which makes "- 5" a mismatch.
    auto skipCurrency = [&] {
        if (i < s.size() && s[i] == '$') {
            ++i;
            while (i < s.size() && s[i] == ' ')
                ++i;
        }
    };
    skipCurrency();
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        // The sign flips the flag instead of setting it, because parentheses may have set it
        // already: "(-5)" reads as 5.
        if (s[i] == '-') negative = !negative;
        ++i;
    }
    skipCurrency();
    std::string clean;
    bool digits = false;
    // A comma counts only after a first digit, and the grouping is not checked: "1,2,3" reads as
    // 123 while ",5" fails.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && digits))) {
        if (s[i] != ',') {
            clean.push_back(s[i]);
            digits = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            clean.push_back(s[i++]);
            digits = true;
        }
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass and a lone "." or empty
    // text does not.
    if (!digits) return DISP_E_TYPEMISMATCH;
    // The exponent is consumed only when a digit follows. In "1e" or "1e+" the index stays on the
    // letter, and the test for leftover characters below rejects the text.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                exponent.push_back(s[j++]);
            clean += exponent;
            i = j;
        }
    }
    // A trailing sign must be the very last character. It flips the flag as well, so "5-" is -5
    // and "-5-" is 5.
    if (i < s.size() && (s[i] == '-' || s[i] == '+') && i + 1 == s.size()) {
        if (s[i] == '-') negative = !negative;
        ++i;
    }
    if (i != s.size()) return DISP_E_TYPEMISMATCH;
    // clean holds only digits, a point and a complete exponent, so strtod cannot meet spellings
    // such as hex or "inf". Infinity here therefore means a number too large, as in "1e400".
    double value = std::strtod(clean.c_str(), nullptr);
    if (std::isinf(value)) return DISP_E_OVERFLOW;
    *out = negative ? -value : value;
    return S_OK;
}

// 15 significant digits (7 for single precision), no trailing zeros; exponent form ("1E+20",
// "1E-05") for exponents from the precision up and below -4.
std::string FormatReal(double value, int precision) {
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0) return "0";
    char buf[64];
    // Rounding happens here, before the exponent is read, so a carry into a new digit picks the
    // right form: 999999999999999.9 at precision 15 becomes 1.00000000000000e+15, and exponent 15
    // then selects "1E+15".
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    std::string s = buf;
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string mantissa = s.substr(0, e);
    bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (IsDigit(c)) digits.push_back(c);
    // Keeps at least one digit. The layouts below depend on digits having no trailing zeros and on
    // exponent giving the place of the point.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (exponent >= precision || exponent < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        char ebuf[16];
        std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += ebuf;
    } else if (exponent < 0) {
        // The zeros after the point number one less than the size of the exponent: 0.05 has
        // exponent -2 and digits "5", so one zero is put in.
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        size_t intDigits = static_cast<size_t>(exponent) + 1;
        // Puts back zeros stripped from the integer part: 1200 has digits "12" and exponent 3, so
        // four integer digits are due and "00" is added. For 1234.5 the digits "12345" are split
        // after the fourth instead.
        if (digits.size() <= intDigits) {
            out = digits + std::string(intDigits - digits.size(), '0');
        } else {
            out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return negative ? "-" + out : out;
}

// Works on the scaled integer alone, so all four decimals are exact. The magnitude is formed in
// unsigned arithmetic because negating the lowest 64-bit value would overflow a signed one. For
// example -12500 gives "1" and the fraction 2500, printed as "-1.25".
std::string FormatCurrency(long long cy) {
    bool negative = cy < 0;
    unsigned long long m =
        negative ? 0ull - static_cast<unsigned long long>(cy) : static_cast<unsigned long long>(cy);
    std::string out = std::to_string(m / 10000);
    unsigned frac = static_cast<unsigned>(m % 10000);
    if (frac) {
        char buf[8];
        // The padding to four places keeps leading zeros: a fraction of 500 is "0500" and prints
        // as ".05". The strip loop ends at a nonzero digit because a zero fraction never gets
        // here.
        std::snprintf(buf, sizeof buf, "%04u", frac);
        std::string f = buf;
        while (f.back() == '0')
            f.pop_back();
        out += "." + f;
    }
    return negative ? "-" + out : out;
}

// Days since 30 December 1899 <-> proleptic Gregorian calendar date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from 1 March, so January and February belong to the year before and a
    // leap day comes last, where it moves no other month. No field is checked: 30 February would
    // quietly become a day in March, so callers run ValidDate first or pass fields from SplitDate.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to get the floor. That
    // keeps yoe within 0 to 399.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year. March gives 0 days before it, April (153 + 2) / 5 = 31.
    // December is month 9 of that year, so 30 December is 275 + 29 = 304.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468 + 25569; // 1970-01-01 is day 25569
}

// The inverse of DaysFromCivil, undoing the same shift and the same 400-year blocks of 146097
// days. The two must use identical constants, or a date would change on its way through SplitDate
// and JoinDate.
void CivilFromDays(long long days, int* y, int* m, int* d) {
    long long z = days - 25569 + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // own year.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

// The month is checked before it indexes the table. The years match the DATE range above, and 1900
// is not a leap year here while 2000 is.
bool ValidDate(int y, int m, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap);
}

// Breaks a DATE into calendar fields and whole seconds (rounded). For negative values the
// fraction is the time of the day named by the whole part.
bool SplitDate(double value, int* y, int* mo, int* d, int* h, int* mi, int* s) {
    // Written as a negated range test so that NaN, for which each comparison is false, is refused
    // before the cast to an integer.
    if (!(value >= kMinDate && value < kMaxDateExclusive)) return false;
    double whole = std::trunc(value);
    long long days = static_cast<long long>(whole);
    // The magnitude of the fraction is used, so -1.25 is day -1 (29 December 1899) at 6:00 and not
    // 18:00 of the day before. Rounding can reach 86400, a full day, which the next step carries
    // into the date.
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days; // midnight of the following day, for negative values too
    }
    CivilFromDays(days, y, mo, d);
    *h = static_cast<int>(seconds / 3600);
    *mi = static_cast<int>(seconds / 60 % 60);
    *s = static_cast<int>(seconds % 60);
    return true;
}

// Mirrors SplitDate: before day 0 the time is subtracted, so day -1 at 6:00 gives -1.25. Adding it
// would give -0.75, which reads back as 18:00 on day 0.
double JoinDate(int y, int mo, int d, int h, int mi, int s) {
    double days =
        static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)));
    double time = (h * 3600 + mi * 60 + s) / 86400.0;
    return days < 0 ? days - time : days + time;
}

// Lower case, because ParseDate lowers each word before the lookup. The position plus one is the
// month number.
const char* const kMonths[] = {"january",   "february", "march",    "april",
                               "may",       "june",     "july",     "august",
                               "september", "october",  "november", "december"};

// Accepts a full name or a beginning of it with at least three letters, the fewest that tell "mar"
// from "may" and "jun" from "jul". Returns 0 for no match, which callers use as false.
int MonthOfWord(const std::string& lower) {
    if (lower.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        const char* m = kMonths[i];
        if (lower.size() <= std::strlen(m) && std::strncmp(m, lower.c_str(), lower.size()) == 0)
            return i + 1;
    }
    if (lower == "sept") return 9;
    return 0;
}

// Read from the local clock, so date text without a year gives a different result from one year to
// the next.
int CurrentYear() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wYear;
}

// Decides by the number of digits typed, not by the value: "29" is 2029 and "30" is 1930, while
// "0098" stays 98 and then fails ValidDate.
int ExpandYear(int year, int digits) {
    if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// en-US date and time text: "3/5/1998", "1998-03-05", "March 5, 1998", "5 Mar 98",
// "3/5/1998 6:30:00 PM", "18:30", "6 PM".
HRESULT ParseDate(const std::string& input, double* out) {
    // The text is scanned once, collecting up to three numbers, a month word and a time. Only
    // afterwards does the count of numbers decide which is day, month or year. The digit count is
    // kept because "98" and "0098" mean different years.
    struct Num {
        int value;
        int digits;
    };
    Num nums[3];
    int numCount = 0, month = 0;
    int hour = -1, minute = 0, second = 0, ampm = 0; // ampm 1 AM, 2 PM
    bool timeSeen = false;
    const std::string s = Trim(input);
    if (s.empty()) return DISP_E_TYPEMISMATCH;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (IsDigit(c)) {
            long long v = 0;
            int digits = 0;
            while (i < s.size() && IsDigit(s[i])) {
                v = v * 10 + (s[i++] - '0');
                // At most nine digits, so the value fits the casts to int further down.
                if (++digits > 9) return DISP_E_TYPEMISMATCH;
            }
            // A colon right after the number makes it an hour. Up to two more parts follow;
            // missing seconds stay 0, so "18:30" is 18:30:00. A third colon is left for the outer
            // loop, which knows no such separator and fails.
            if (i < s.size() && s[i] == ':') { // a time: h:mm[:ss]
                if (timeSeen) return DISP_E_TYPEMISMATCH;
                timeSeen = true;
                hour = static_cast<int>(v);
                int parts[2] = {0, 0}, n = 0;
                while (n < 2 && i < s.size() && s[i] == ':') {
                    ++i;
                    if (i >= s.size() || !IsDigit(s[i])) return DISP_E_TYPEMISMATCH;
                    int p = 0, pd = 0;
                    while (i < s.size() && IsDigit(s[i])) {
                        p = p * 10 + (s[i++] - '0');
                        if (++pd > 2) return DISP_E_TYPEMISMATCH;
                    }
                    parts[n++] = p;
                }
                minute = parts[0];
                second = parts[1];
                continue;
            }
            // A bare number followed by AM/PM is an hour.
            size_t j = i;
            // This only looks ahead and leaves i where it was. The word itself is read on the next
            // pass, where ampm is set and needs timeSeen to be true already. The test for a
            // following letter stops a longer word from being taken for AM or PM.
            while (j < s.size() && s[j] == ' ')
                ++j;
            if (j + 1 < s.size() && (s[j] == 'a' || s[j] == 'A' || s[j] == 'p' || s[j] == 'P') &&
                (s[j + 1] == 'm' || s[j + 1] == 'M') &&
                (j + 2 == s.size() || !std::isalpha(static_cast<unsigned char>(s[j + 2])))) {
                if (timeSeen) return DISP_E_TYPEMISMATCH;
                timeSeen = true;
                hour = static_cast<int>(v);
                continue;
            }
            // Numbers of a date must come before the time: "3/5/1998 18:30" passes, "18:30
            // 3/5/1998" does not.
            if (numCount == 3 || timeSeen) return DISP_E_TYPEMISMATCH;
            nums[numCount++] = {static_cast<int>(v), digits};
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            std::string word;
            while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
                word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++]))));
            if (i < s.size() && s[i] == '.') ++i;
            // The short forms "a" and "p" work only after a time with a colon, as in "6:30 p",
            // since the look-ahead for a bare hour wants both letters.
            if (word == "am" || word == "a") {
                if (!timeSeen || ampm) return DISP_E_TYPEMISMATCH;
                ampm = 1;
            } else if (word == "pm" || word == "p") {
                if (!timeSeen || ampm) return DISP_E_TYPEMISMATCH;
                ampm = 2;
            } else if (int m = MonthOfWord(word)) {
                if (month) return DISP_E_TYPEMISMATCH;
                month = m;
            } else {
                return DISP_E_TYPEMISMATCH;
            }
            continue;
        }
        // Separators are dropped without being remembered, so "3-5-1998", "3.5.1998" and
        // "3/5/1998" all give 5 March 1998.
        if (c == ' ' || c == '/' || c == '-' || c == ',' || c == '.' || c == '\t') {
            ++i;
            continue;
        }
        return DISP_E_TYPEMISMATCH;
    }
    if (timeSeen) {
        if (ampm) {
            if (hour < 1 || hour > 12) return DISP_E_TYPEMISMATCH;
            // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM
            // is 12 and 6 PM is 18.
            hour = hour % 12 + (ampm == 2 ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59) return DISP_E_TYPEMISMATCH;
    } else {
        hour = 0;
    }
    int y = 1899, m = 12, d = 30; // time alone: day 0
    if (month) {
        m = month;
        // One number beside a month word is a day of the current year. "March 1998" therefore
        // tries day 1998 and is rejected by ValidDate.
        if (numCount == 1) {
            d = nums[0].value;
            y = CurrentYear();
        } else if (numCount == 2) {
            // A first number of more than two digits, or above 31, can only be the year, as in
            // "1998 March 5". Otherwise the day leads: "5 Mar 98" is day 5 of 1998.
            bool yearFirst = nums[0].digits > 2 || nums[0].value > 31;
            Num dayNum = yearFirst ? nums[1] : nums[0], yearNum = yearFirst ? nums[0] : nums[1];
            d = dayNum.value;
            y = ExpandYear(yearNum.value, yearNum.digits);
        } else {
            return DISP_E_TYPEMISMATCH;
        }
    } else if (numCount == 3) {
        // The same year test picks between year-month-day and the month-first order. There is no
        // second try with day and month swapped, so "13/5/1998" has month 13 and fails.
        if (nums[0].digits > 2 || nums[0].value > 31) { // y-m-d
            y = ExpandYear(nums[0].value, nums[0].digits);
            m = nums[1].value;
            d = nums[2].value;
        } else {
            m = nums[0].value;
            d = nums[1].value;
            y = ExpandYear(nums[2].value, nums[2].digits);
        }
    } else if (numCount == 2) {
        m = nums[0].value;
        d = nums[1].value;
        y = CurrentYear();
    } else if (numCount != 0 || !timeSeen) {
        return DISP_E_TYPEMISMATCH;
    }
    // Must come before JoinDate, which does not check its fields. Each branch above may leave an
    // impossible day or month here.
    if (!ValidDate(y, m, d)) return DISP_E_TYPEMISMATCH;
    *out = JoinDate(y, m, d, hour, minute, second);
    return S_OK;
}

// Returns empty text for a value out of range. Its callers test the range first, so that they can
// report an overflow instead.
std::string FormatDate(double value) {
    int y, mo, d, h, mi, s;
    if (!SplitDate(value, &y, &mo, &d, &h, &mi, &s)) return std::string();
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%d/%d/%d", mo, d, y);
    // Twelve-hour clock, with hours 0 and 12 both shown as 12. 35859.770833 rounds to 18:30:00 on
    // that day and prints as "3/5/1998 6:30:00 PM".
    std::snprintf(time, sizeof time, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s,
                  h < 12 ? "AM" : "PM");
    // Day 0 (30 Dec 1899, including -0.x) prints as a time of day alone, midnight too; any other
    // day prints its date, followed by the time unless it is midnight.
    if (std::trunc(value) == 0) return time;
    if (h || mi || s) return std::string(date) + " " + time;
    return date;
}

// Round half to even, as the OLE conversions to integers do.
double RoundEven(double v) {
    double r = std::nearbyint(v);
    double diff = v - std::trunc(v);
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4.
    // Anything else goes to the nearest whole number. NaN and infinity come through unchanged, so
    // callers have to reject them.
    if (std::fabs(std::fabs(diff) - 0.5) == 0.0) {
        double t = std::trunc(v);
        r = std::fmod(t, 2.0) == 0.0 ? t : t + (v > 0 ? 1 : -1);
    } else {
        r = std::round(v);
    }
    return r;
}

// The common route for targets without an exact rule of their own. Empty is 0 and true is -1, as
// in a VARIANT_BOOL. Null and Error are a mismatch. Whole numbers beyond 2^53 may be rounded.
HRESULT ToDouble(const Value& v, double* out) {
    switch (v.kind) {
    case Value::Empty:
        *out = 0;
        return S_OK;
    case Value::Real:
    case Value::Single:
    case Value::Date:
        *out = v.real;
        return S_OK;
    case Value::Integer:
        *out = static_cast<double>(v.integer);
        return S_OK;
    case Value::Currency:
        *out = static_cast<double>(v.integer) / kCyScale;
        return S_OK;
    case Value::Boolean:
        *out = v.boolean ? -1.0 : 0.0;
        return S_OK;
    case Value::Text:
        return ParseNumber(Narrow(v.text), out);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Both limits are meant as inclusive, except that the 64-bit upper ones round up to the next power
// of two when held in a double.
struct IntRange {
    double lo, hi;
    unsigned bits;
    bool isSigned;
};

IntRange RangeOf(VARTYPE t) {
    switch (t) {
    case VT_I1:
        return {-128.0, 127.0, 8, true};
    case VT_UI1:
        return {0.0, 255.0, 8, false};
    case VT_I2:
        return {-32768.0, 32767.0, 16, true};
    case VT_UI2:
        return {0.0, 65535.0, 16, false};
    case VT_I4:
    case VT_INT:
        return {-2147483648.0, 2147483647.0, 32, true};
    case VT_UI4:
    case VT_UINT:
        return {0.0, 4294967295.0, 32, false};
    case VT_I8:
        return {-9223372036854775808.0, 9223372036854775807.0, 64, true};
    // VT_UI8 comes here, and so would a type that is not an integer. Callers must pass only
    // integer types.
    default:
        return {0.0, 18446744073709551615.0, 64, false};
    }
}

// Delivers the result twice, signed in out and unsigned in uout, and Store takes the one that
// suits the target. Both are valid only on success.
HRESULT ToInteger(const Value& v, VARTYPE t, long long* out, unsigned long long* uout) {
    IntRange r = RangeOf(t);
    *uout = 0;
    if (v.kind == Value::Boolean) { // true is all bits set in the target's width
        if (!v.boolean) {
            *out = 0;
        } else if (r.isSigned) {
            *out = -1;
        } else {
            *uout = r.bits == 64 ? ~0ull : (1ull << r.bits) - 1;
            *out = static_cast<long long>(*uout);
        }
        return S_OK;
    }
    if (v.kind == Value::Integer) {
        long long n = v.integer;
        if (static_cast<double>(n) < r.lo || static_cast<double>(n) > r.hi ||
            (r.bits == 64 && !r.isSigned && n < 0))
            return DISP_E_OVERFLOW;
        *out = n;
        *uout = static_cast<unsigned long long>(n);
        return S_OK;
    }
    double d;
    HRESULT hr = ToDouble(v, &d);
    if (FAILED(hr)) return hr;
    if (v.kind == Value::Currency) { // exact: half to even on the scaled integer
        // Quotient and remainder both carry the sign of the value, so each direction has its own
        // test. 25000 gives 2 with remainder 5000 and stays 2 because 2 is even; 35000 gives 4 and
        // -35000 gives -4.
        long long q = v.integer / 10000, rem = v.integer % 10000;
        if (rem > 5000 || (rem == 5000 && (q & 1)))
            ++q;
        else if (rem < -5000 || (rem == -5000 && (q & 1)))
            --q;
        d = static_cast<double>(q);
    } else {
        // NaN must be stopped here: both range comparisons would be false for it, and casting it
        // to an integer is undefined. The range is tested after rounding, so for VT_UI1 255.4 is
        // accepted as 255 while 255.5 rounds to 256 and overflows.
        if (std::isnan(d)) return DISP_E_OVERFLOW;
        d = RoundEven(d);
    }
    // The 64-bit upper bounds are not representable; compare against 2^63 and 2^64 exclusively.
    if (d < r.lo || (r.bits == 64 ? d >= r.hi : d > r.hi)) return DISP_E_OVERFLOW;
    // A double from 2^63 up does not fit a signed cast, so this target is converted as unsigned
    // first. The other targets all fit in a long long.
    if (!r.isSigned && r.bits == 64) {
        *uout = static_cast<unsigned long long>(d);
        *out = static_cast<long long>(*uout);
    } else {
        *out = static_cast<long long>(d);
        *uout = static_cast<unsigned long long>(*out);
    }
    return S_OK;
}

// Text goes only through the date parser, so "5" is a mismatch although the number 5 is a valid
// date, 4 January 1900.
HRESULT ToDate(const Value& v, double* out) {
    if (v.kind == Value::Text) return ParseDate(Narrow(v.text), out);
    double d;
    HRESULT hr = ToDouble(v, &d);
    if (FAILED(hr)) return hr;
    // The negated test also turns NaN into an overflow.
    if (!(d >= kMinDate && d < kMaxDateExclusive)) return DISP_E_OVERFLOW;
    *out = d;
    return S_OK;
}

HRESULT ToBool(const Value& v, bool* out) {
    // The words are tried first, in any letter case. Other text falls through to the number route:
    // "12" is true, "0" is false and "yes" is a mismatch.
    if (v.kind == Value::Text) {
        std::string s = Trim(Narrow(v.text));
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true" || s == "#true#") {
            *out = true;
            return S_OK;
        }
        if (s == "false" || s == "#false#") {
            *out = false;
            return S_OK;
        }
    }
    if (v.kind == Value::Boolean) {
        *out = v.boolean;
        return S_OK;
    }
    double d;
    HRESULT hr = ToDouble(v, &d);
    if (FAILED(hr)) return hr;
    *out = d != 0;
    return S_OK;
}

// Text has no case here because Store copies it without this function. Null and Error are a
// mismatch. Either of the two flags gives the English words, and without them true is "-1".
HRESULT ToText(const Value& v, ULONG flags, std::string* out) {
    switch (v.kind) {
    case Value::Empty:
        out->clear();
        return S_OK;
    case Value::Real:
        *out = FormatReal(v.real, 15);
        return S_OK;
    case Value::Single:
        *out = FormatReal(v.real, 7);
        return S_OK;
    case Value::Integer:
        *out = std::to_string(v.integer);
        return S_OK;
    case Value::Currency:
        *out = FormatCurrency(v.integer);
        return S_OK;
    case Value::Date:
        if (!(v.real >= kMinDate && v.real < kMaxDateExclusive)) return DISP_E_OVERFLOW;
        *out = FormatDate(v.real);
        return S_OK;
    case Value::Boolean:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            *out = v.boolean ? "True" : "False";
        else
            *out = v.boolean ? "-1" : "0";
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Sets out->vt only once the conversion has succeeded. After a failure out is an empty VARIANT
// that owns nothing, so the caller can drop it without clearing it.
HRESULT Store(const Value& v, VARTYPE type, ULONG flags, VARIANT* out) {
    VariantInit(out);
    switch (type) {
    case VT_EMPTY:
        return S_OK;
    case VT_NULL:
        if (v.kind != Value::Null && v.kind != Value::Empty) return DISP_E_TYPEMISMATCH;
        out->vt = VT_NULL;
        return S_OK;
    default:
        break;
    }
    // Null has to be dealt with before the numeric targets. It turns only into VT_NULL or
    // VT_EMPTY, both answered above.
    if (v.kind == Value::Null) return DISP_E_TYPEMISMATCH;
    // An error code is never read as a number. One held by value with the same target type was
    // copied earlier, so what gets stored here came through a reference.
    if (v.kind == Value::Error) {
        if (type != VT_ERROR) return DISP_E_TYPEMISMATCH;
        out->vt = VT_ERROR;
        out->scode = v.scode;
        return S_OK;
    }
    switch (type) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8: {
        long long n;
        unsigned long long u;
        HRESULT hr = ToInteger(v, type, &n, &u);
        if (FAILED(hr)) return hr;
        out->vt = type;
        switch (type) {
        case VT_I1:
            out->cVal = static_cast<char>(n);
            break;
        case VT_UI1:
            out->bVal = static_cast<BYTE>(n);
            break;
        case VT_I2:
            out->iVal = static_cast<SHORT>(n);
            break;
        case VT_UI2:
            out->uiVal = static_cast<USHORT>(n);
            break;
        case VT_I4:
            out->lVal = static_cast<LONG>(n);
            break;
        case VT_INT:
            out->intVal = static_cast<INT>(n);
            break;
        case VT_UI4:
            out->ulVal = static_cast<ULONG>(u);
            break;
        case VT_UINT:
            out->uintVal = static_cast<UINT>(u);
            break;
        case VT_I8:
            out->llVal = n;
            break;
        // VT_UI8 alone is left for this case. Its bits are copied through the signed member of the
        // same width.
        default:
            std::memcpy(&out->llVal, &u, sizeof u);
            break;
        }
        return S_OK;
    }
    case VT_R4:
    case VT_R8: {
        double d;
        HRESULT hr = ToDouble(v, &d);
        if (FAILED(hr)) return hr;
        if (type == VT_R4) {
            // Only a finite number too large for a float is an overflow. An infinite double passes
            // and stays infinite.
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
            out->fltVal = static_cast<float>(d);
        } else {
            out->dblVal = d;
        }
        out->vt = type;
        return S_OK;
    }
    case VT_CY: {
        long long scaled;
        if (v.kind == Value::Currency) {
            scaled = v.integer;
        } else if (v.kind == Value::Integer) {
            // Tested before the multiplication, since signed overflow is undefined. The largest
            // whole number that fits is 922337203685477.
            if (v.integer > INT64_MAX / 10000 || v.integer < INT64_MIN / 10000)
                return DISP_E_OVERFLOW;
            scaled = v.integer * 10000;
        } else {
            double d;
            HRESULT hr = ToDouble(v, &d);
            if (FAILED(hr)) return hr;
            double s = RoundEven(d * kCyScale);
            // Catches NaN and infinity as well as sums too large, before the cast. An ordinary
            // 1.25 arrives here as 12500.
            if (!(s >= -9223372036854775808.0 && s < 9223372036854775808.0)) return DISP_E_OVERFLOW;
            scaled = static_cast<long long>(s);
        }
        out->vt = VT_CY;
        out->cyVal.int64 = scaled;
        return S_OK;
    }
    case VT_DATE: {
        double d;
        HRESULT hr = ToDate(v, &d);
        if (FAILED(hr)) return hr;
        out->vt = VT_DATE;
        out->date = d;
        return S_OK;
    }
    case VT_BOOL: {
        bool b;
        HRESULT hr = ToBool(v, &b);
        if (FAILED(hr)) return hr;
        out->vt = VT_BOOL;
        out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_BSTR: {
        BSTR b;
        // Copies the UTF-16 text directly instead of through Narrow and Widen, so characters
        // outside the code page survive.
        if (v.kind == Value::Text) {
            b = SysAllocStringLen(v.text.data(), static_cast<UINT>(v.text.size()));
        } else {
            std::string text;
            HRESULT hr = ToText(v, flags, &text);
            if (FAILED(hr)) return hr;
            b = Widen(text);
        }
        if (!b) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = b;
        return S_OK;
    }
    // These are real types that no scalar turns into, so the answer is a mismatch and not a bad
    // type.
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_VARIANT:
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_BADVARTYPE;
    }
}

// The caller owns the BSTR and frees it.
HRESULT ReturnText(const std::string& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = Widen(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

extern "C" {

HRESULT VariantChangeTypeEx(VARIANTARG* target, const VARIANTARG* source, LCID, USHORT flags,
                            VARTYPE type) {
    // The locale is ignored: all text follows en-US rules. The result is complete before target is
    // touched, so target and source may be the same VARIANT, and a failed conversion leaves target
    // as it was.
    if (!target || !source) return E_INVALIDARG;
    if ((type & (VT_BYREF | VT_ARRAY)) || !IsValidBaseType(type) || type == 15)
        return DISP_E_BADVARTYPE;
    // Compares the whole vt, so a reference to the same type does not match and is converted into
    // a value.
    if (source->vt == type) return VariantCopy(target, source);
    // A whole number of at most 32 bits (a boolean among them) into a double, or one that always
    // fits into a long: the commonest coercions of a late-bound call and of its result, exact,
    // and without the general path's intermediate value.
    if (type == VT_R8 || type == VT_I4) {
        bool number32 = true; // a whole number of the kinds below
        bool small = true;    // fits a long whatever its value
        long long number = 0;
        // Switches on the whole vt here too, so a reference goes to the default and takes the
        // general path.
        switch (source->vt) {
        case VT_I1:
            // The cast is needed because plain char is unsigned on some platforms, where -1 would
            // be read as 255.
            number = static_cast<signed char>(source->cVal);
            break;
        case VT_UI1:
            number = source->bVal;
            break;
        case VT_I2:
            number = source->iVal;
            break;
        case VT_UI2:
            number = source->uiVal;
            break;
        case VT_I4:
        case VT_INT:
            number = source->lVal;
            break;
        case VT_UI4:
        case VT_UINT:
            number = source->ulVal;
            // May exceed 2147483647. A double still takes it exactly, while a long target goes on
            // to the general path, whose range test reports the overflow.
            small = false;
            break;
        case VT_BOOL: // true is all bits set: -1
            number = source->boolVal != 0 ? -1 : 0;
            break;
        default:
            number32 = false;
            break;
        }
        if (number32 && (type == VT_R8 || small)) {
            // number has been read by now, so clearing target does no harm even when it is the
            // source.
            if (platform::ole::HoldsResources(target->vt))
                VariantClear(target);
            else
                std::memset(target, 0, sizeof *target);
            target->vt = type;
            if (type == VT_R8)
                target->dblVal = static_cast<double>(number);
            else
                target->lVal = static_cast<LONG>(number);
            return S_OK;
        }
    }
    Value v{};
    HRESULT hr = Load(source, v);
    if (FAILED(hr)) return hr;
    VARIANT result;
    hr = Store(v, type, flags, &result);
    if (FAILED(hr)) return hr;
    // The old content goes only after everything has succeeded. The plain copy that follows hands
    // over any BSTR in result, which for that reason must not be cleared.
    VariantClear(target);
    *target = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags,
                          VARTYPE type) {
    return VariantChangeTypeEx(target, source, LOCALE_USER_DEFAULT, flags, type);
}

// Reads up to the terminating zero, not by a BSTR length. *out keeps its value when the text is
// rejected.
HRESULT VarR8FromStr(const OLECHAR* text, LCID, ULONG, DOUBLE* out) {
    if (!text || !out) return E_INVALIDARG;
    std::u16string wide;
    while (*text)
        wide.push_back(*text++);
    return ParseNumber(Narrow(wide), out);
}

HRESULT VarBstrFromR8(DOUBLE value, LCID, ULONG, BSTR* out) {
    return ReturnText(FormatReal(value, 15), out);
}

HRESULT VarDateFromStr(const OLECHAR* text, LCID, ULONG, DATE* out) {
    if (!text || !out) return E_INVALIDARG;
    std::u16string wide;
    while (*text)
        wide.push_back(*text++);
    return ParseDate(Narrow(wide), out);
}

// Tests the range itself, because FormatDate would answer with empty text and the caller would see
// success.
HRESULT VarBstrFromDate(DATE value, LCID, ULONG, BSTR* out) {
    if (!(value >= kMinDate && value < kMaxDateExclusive)) return DISP_E_OVERFLOW;
    return ReturnText(FormatDate(value), out);
}

// A null BSTR compares as an empty one. Lengths are passed explicitly, so the strings need no
// terminator and may contain zero characters.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags) {
    std::string a = Narrow(left ? std::u16string(left, SysStringLen(left)) : std::u16string());
    std::string b = Narrow(right ? std::u16string(right, SysStringLen(right)) : std::u16string());
    int r = CompareStringA(lcid, flags, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()));
    return r == CSTR_LESS_THAN ? VARCMP_LT : r == CSTR_EQUAL ? VARCMP_EQ : VARCMP_GT;
}

// Returns FALSE and leaves *out alone for a date outside the years 100 to 9999 or an impossible
// time. Milliseconds and the day of the week in the input are not used.
INT SystemTimeToVariantTime(const SYSTEMTIME* time, DOUBLE* out) {
    if (!time || !out || !ValidDate(time->wYear, time->wMonth, time->wDay) || time->wHour > 23 ||
        time->wMinute > 59 || time->wSecond > 59)
        return FALSE;
    *out =
        JoinDate(time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond);
    return TRUE;
}

INT VariantTimeToSystemTime(DOUBLE value, SYSTEMTIME* time) {
    int y, mo, d, h, mi, s;
    if (!time || !SplitDate(value, &y, &mo, &d, &h, &mi, &s)) return FALSE;
    // Counted again from the fields rather than taken from value, because rounding in SplitDate
    // may have moved the date to the next day.
    long long days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    time->wYear = static_cast<WORD>(y);
    time->wMonth = static_cast<WORD>(mo);
    time->wDay = static_cast<WORD>(d);
    // The added 7 keeps the remainder from being negative before day 0. Day -1 gives (-1 + 7 + 6)
    // % 7 = 5, a Friday, and day 1 gives 0, a Sunday.
    time->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 6) % 7); // day 0 was a Saturday
    time->wHour = static_cast<WORD>(h);
    time->wMinute = static_cast<WORD>(mi);
    time->wSecond = static_cast<WORD>(s);
    time->wMilliseconds = 0;
    return TRUE;
}
}
