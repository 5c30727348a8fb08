// CString::Format: printf formatting with the rules of the 32-bit run-time the suite was written
// for (see cstring.h): 32-bit "l", I64 and I prefixes, three-digit exponents, full-width %p.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mfc/cstring.h"
#include "platform/win/codepage.h"

namespace {

enum class Size { Default, Short, Long, LongLong, Pointer };

struct Field {
    std::string flags; // any of "-+ #0"
    int width = 0;
    int precision = -1; // -1: none
    Size size = Size::Default;
    bool wide = false; // l or w on c and s
};

// printf of one value into a std::string, through a format made of the field and `conversion`
// (the C library and the original run-time agree on integers).
template <typename T>
void PrintOne(std::string& out, const Field& field, const char* conversion, T value) {
    const std::string format = "%" + field.flags + "*.*" + conversion;
    // A precision of -1 through "*" means "none", as if it had not been given.
    const int needed =
        std::snprintf(nullptr, 0, format.c_str(), field.width, field.precision, value);
    if (needed <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(needed) + 1);
    std::snprintf(out.data() + at, static_cast<size_t>(needed) + 1, format.c_str(), field.width,
                  field.precision, value);
    out.resize(at + static_cast<size_t>(needed));
}

// How the "0" flag pads: not at all (infinities, NaNs), before the text (the run-time also pads
// strings and characters with zeros), or after a number's sign.
enum class Zeros { None, Text, Number };

void Pad(std::string& out, size_t from, const Field& field, Zeros zeros) {
    const size_t length = out.size() - from;
    if (field.width <= 0 || length >= static_cast<size_t>(field.width)) return;
    const size_t fill = static_cast<size_t>(field.width) - length;
    if (field.flags.find('-') != std::string::npos) {
        out.append(fill, ' ');
    } else if (zeros != Zeros::None && field.flags.find('0') != std::string::npos) {
        size_t at = from;
        if (zeros == Zeros::Number && at < out.size() &&
            (out[at] == '-' || out[at] == '+' || out[at] == ' '))
            ++at;
        out.insert(at, fill, '0');
    } else {
        out.insert(from, fill, ' ');
    }
}

// The exact decimal digits of |value| (first digit non-zero unless the value is 0) and the
// power of ten of the first digit. Every double has an exact decimal expansion of at most 767
// significant digits.
void ExactDigits(double value, std::string& digits, int& exp10) {
    char buffer[800];
    std::snprintf(buffer, sizeof buffer, "%.770e", std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    digits.assign(1, buffer[0]);
    digits.append(buffer + 2, static_cast<size_t>(e - buffer - 2));
    exp10 = std::atoi(e + 1);
}

// Keeps `count` significant digits, rounding a dropped part of one half or more away from zero
// (the run-time rounded exact halves up: 2.5 with "%.0f" gives 3). A carry out of the first
// digit raises exp10. A negative count leaves no digits (the value rounds to 0).
void RoundDigits(std::string& digits, int& exp10, int count) {
    if (count < 0) {
        digits.clear();
        return;
    }
    const bool up = static_cast<size_t>(count) < digits.size() && digits[count] >= '5';
    digits.resize(static_cast<size_t>(count), '0');
    if (!up) return;
    int i = count - 1;
    while (i >= 0 && digits[i] == '9')
        digits[i--] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {
        // Only nines (or no digit at all) were kept: the number becomes a 1 and zeros.
        digits.assign(static_cast<size_t>(count > 0 ? count : 1), '0');
        digits[0] = '1';
        ++exp10;
    }
}

// The digit at power of ten `pos` of the number digits x 10^exp10 (first digit at exp10).
char DigitAt(const std::string& digits, int exp10, int pos) {
    const int i = exp10 - pos;
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0';
}

std::string FixedForm(const std::string& digits, int exp10, int precision, bool point) {
    std::string text;
    for (int pos = exp10 > 0 ? exp10 : 0; pos >= 0; --pos)
        text += DigitAt(digits, exp10, pos);
    if (precision > 0 || point) text += '.';
    for (int k = 1; k <= precision; ++k)
        text += DigitAt(digits, exp10, -k);
    return text;
}

// d.ddd followed by the exponent with a sign and at least three digits.
std::string ExponentForm(const std::string& digits, int exp10, int precision, bool point, char e) {
    std::string text(1, DigitAt(digits, exp10, exp10));
    if (precision > 0 || point) text += '.';
    for (int k = 1; k <= precision; ++k)
        text += DigitAt(digits, exp10, exp10 - k);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%c%03d", e, exp10 < 0 ? '-' : '+',
                  exp10 < 0 ? -exp10 : exp10);
    return text + exponent;
}

void StripZeros(std::string& text) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return;
    size_t end = text.find_first_of("eE", dot);
    if (end == std::string::npos) end = text.size();
    size_t keep = end;
    while (keep > dot + 1 && text[keep - 1] == '0')
        --keep;
    if (keep == dot + 1) keep = dot;
    text.erase(keep, end - keep);
}

void FormatFloat(std::string& out, const Field& field, char type, double value) {
    const size_t from = out.size();
    const bool negative = std::signbit(value);
    if (negative)
        out += '-';
    else if (field.flags.find('+') != std::string::npos)
        out += '+';
    else if (field.flags.find(' ') != std::string::npos)
        out += ' ';
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "nan" : "inf";
        Pad(out, from, field, Zeros::None);
        return;
    }
    const bool point = field.flags.find('#') != std::string::npos;
    int precision = field.precision < 0 ? 6 : field.precision;
    std::string digits;
    int exp10 = 0;
    ExactDigits(value, digits, exp10);
    switch (type) {
    case 'f':
    case 'F':
        RoundDigits(digits, exp10, exp10 + 1 + precision);
        out += FixedForm(digits, exp10, precision, point);
        break;
    case 'e':
    case 'E':
        RoundDigits(digits, exp10, precision + 1);
        out += ExponentForm(digits, exp10, precision, point, type);
        break;
    default: { // g, G: the shorter form for `precision` significant digits
        if (precision == 0) precision = 1;
        RoundDigits(digits, exp10, precision);
        const bool zero = digits.find_first_not_of('0') == std::string::npos;
        if (zero) exp10 = 0;
        std::string text =
            exp10 < -4 || exp10 >= precision
                ? ExponentForm(digits, exp10, precision - 1, point, type == 'G' ? 'E' : 'e')
                : FixedForm(digits, exp10, precision - 1 - exp10, point);
        if (!point) StripZeros(text);
        out += text;
        break;
    }
    }
    Pad(out, from, field, Zeros::Number);
}

void FormatText(std::string& out, const Field& field, const std::string& text) {
    const size_t from = out.size();
    size_t n = text.size();
    if (field.precision >= 0) n = std::min(n, static_cast<size_t>(field.precision));
    out.append(text, 0, n);
    Pad(out, from, field, Zeros::Text);
}

std::string WideText(const WCHAR* text) {
    std::string s;
    for (; *text; ++text)
        s += static_cast<char>(platform::Utf16ToCp1252(*text));
    return s;
}

long long SignedArg(Size size, va_list& args) {
    switch (size) {
    case Size::Short:
        return static_cast<short>(va_arg(args, int));
    case Size::LongLong:
        return va_arg(args, long long);
    case Size::Pointer:
        return va_arg(args, intptr_t);
    default:
        return va_arg(args, int);
    }
}

unsigned long long UnsignedArg(Size size, va_list& args) {
    switch (size) {
    case Size::Short:
        return static_cast<unsigned short>(va_arg(args, unsigned));
    case Size::LongLong:
        return va_arg(args, unsigned long long);
    case Size::Pointer:
        return va_arg(args, uintptr_t);
    default:
        return va_arg(args, unsigned);
    }
}

std::string FormatAll(const char* format, va_list& args) {
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const size_t n = next ? static_cast<size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        ++p;
        Field field;
        while (*p && std::strchr("-+ #0", *p))
            field.flags += *p++;
        if (*p == '*') {
            field.width = va_arg(args, int);
            if (field.width < 0) {
                field.flags += '-';
                field.width = -field.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                field.width = field.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            field.precision = 0;
            if (*p == '*') {
                field.precision = va_arg(args, int);
                if (field.precision < 0) field.precision = -1;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    field.precision = field.precision * 10 + (*p++ - '0');
            }
        }
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            field.size = Size::LongLong;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            field.size = Size::Long;
            p += 3;
        } else if (p[0] == 'l' && p[1] == 'l') {
            field.size = Size::LongLong;
            p += 2;
        } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j') {
            field.size = *p == 'j' ? Size::LongLong : Size::Pointer;
            ++p;
        } else if (*p == 'h') {
            field.size = Size::Short;
            ++p;
        } else if (*p == 'l' || *p == 'w') {
            field.size = Size::Long;
            field.wide = true;
            ++p;
        } else if (*p == 'L') {
            ++p;
        }
        const char type = *p;
        if (!type) break;
        ++p;
        switch (type) {
        case 'd':
        case 'i':
            PrintOne(out, field, "lld", SignedArg(field.size, args));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const char conversion[4] = {'l', 'l', type, '\0'};
            PrintOne(out, field, conversion, UnsignedArg(field.size, args));
            break;
        }
        case 'c':
        case 'C': {
            const int value = va_arg(args, int);
            const bool wide = type == 'C' || field.wide;
            const char c = wide ? static_cast<char>(platform::Utf16ToCp1252(
                                      static_cast<WCHAR>(static_cast<unsigned>(value) & 0xFFFF)))
                                : static_cast<char>(value);
            Field one = field;
            one.precision = -1;
            FormatText(out, one, std::string(1, c));
            break;
        }
        case 's':
        case 'S':
            if (type == 'S' || field.wide) {
                const WCHAR* text = va_arg(args, const WCHAR*);
                FormatText(out, field, text ? WideText(text) : std::string("(null)"));
            } else {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                // Only as many bytes as the precision allows are read.
                const size_t n = field.precision >= 0
                                     ? strnlen(text, static_cast<size_t>(field.precision))
                                     : std::strlen(text);
                FormatText(out, field, std::string(text, n));
            }
            break;
        case 'p': {
            const void* value = va_arg(args, const void*);
            char digits[2 * sizeof(void*) + 1];
            std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)));
            Field text = field;
            text.precision = -1;
            FormatText(out, text, digits);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            FormatFloat(out, field, type, va_arg(args, double));
            break;
        case 'a':
        case 'A': {
            const char conversion[2] = {type, '\0'};
            PrintOne(out, field, conversion, va_arg(args, double));
            break;
        }
        case 'n':
            (void)va_arg(args, void*);
            break;
        default:
            // "%%" and any unknown conversion print the character itself.
            out += type;
            break;
        }
    }
    return out;
}

} // namespace

void CString::FormatV(LPCTSTR lpszFormat, va_list argList) {
    va_list args;
    va_copy(args, argList);
    const std::string text = FormatAll(lpszFormat ? lpszFormat : "", args);
    va_end(args);
    Assign(text.data(), static_cast<int>(text.size()));
}

void CString::Format(LPCTSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}
