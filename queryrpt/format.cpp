// Values as display text: the format code tables, the number formatter with its sign and
// currency rules, and the reading of numbers from text. Number text is built here digit by digit
// rather than left to the C library's printf, so that the output is the same everywhere (three
// exponent digits, the half-unit rounding, full digits for large fixed-decimal values).
#include "queryrpt/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// kind, decimals, parentheses, currency, percent, thousands, scientific
const NUMBERFORMAT kNumberFormats[38] = {
    {NF_NUMBER, 0, 0, 0, 0, 0, 0},     {NF_NUMBER, 0, 1, 0, 0, 0, 0},     // 1, 2
    {NF_NUMBER, 2, 0, 0, 0, 0, 0},     {NF_NUMBER, 2, 1, 0, 0, 0, 0},     // 3, 4
    {NF_NUMBER, 2, 0, 0, 0, 1, 0},     {NF_NUMBER, 2, 1, 0, 0, 1, 0},     // 5, 6
    {NF_NUMBER, 0, 0, 1, 0, 0, 0},     {NF_NUMBER, 0, 1, 1, 0, 0, 0},     // 7, 8
    {NF_NUMBER, 2, 0, 1, 0, 0, 0},     {NF_NUMBER, 2, 1, 1, 0, 0, 0},     // 9, 10
    {NF_NUMBER, 2, 0, 1, 0, 1, 0},     {NF_NUMBER, 2, 1, 1, 0, 1, 0},     // 11, 12
    {NF_NUMBER, 0, 0, 0, 1, 0, 0},     {NF_NUMBER, 2, 0, 0, 1, 0, 0},     // 13, 14
    {NF_NUMBER, 0, 0, 0, 0, 0, 1},     {NF_NUMBER, 0, 0, 0, 0, 1, 0},     // 15, 16
    {NF_NUMBER, 0, 1, 0, 0, 1, 0},     {NF_NUMBER, 0, 0, 1, 0, 1, 0},     // 17, 18
    {NF_NUMBER, 0, 1, 1, 0, 1, 0},     {NF_GENERAL, 0, 0, 0, 0, 0, 0},    // 19, 20
    {NF_NUMBER, 3, 0, 0, 0, 0, 0},     {NF_NUMBER, 3, 1, 0, 0, 0, 0},     // 21, 22
    {NF_NUMBER, 3, 0, 0, 0, 1, 0},     {NF_NUMBER, 3, 1, 0, 0, 1, 0},     // 23, 24
    {NF_NUMBER, 1, 0, 0, 0, 0, 0},     {NF_NUMBER, 1, 1, 0, 0, 0, 0},     // 25, 26
    {NF_NUMBER, 1, 0, 0, 0, 1, 0},     {NF_NUMBER, 1, 1, 0, 0, 1, 0},     // 27, 28
    {NF_NUMBER, 0, 0, 1, 0, 0, 0},     {NF_NUMBER, 0, 1, 1, 0, 0, 0},     // 29, 30
    {NF_NUMBER, 0, 0, 1, 0, 1, 0},     {NF_NUMBER, 0, 1, 1, 0, 1, 0},     // 31, 32
    {NF_NUMBER, 2, 0, 1, 0, 0, 0},     {NF_NUMBER, 2, 1, 1, 0, 0, 0},     // 33, 34
    {NF_NUMBER, 2, 0, 1, 0, 1, 0},     {NF_NUMBER, 2, 1, 1, 0, 1, 0},     // 35, 36
    {NF_MONTH_ABBR, 0, 0, 0, 0, 0, 0}, {NF_MONTH_FULL, 0, 0, 0, 0, 0, 0}, // 37, 38
};

const char* const kDatePictures[24] = {
    "mm/dd/yy",      "mm/dd/yyyy",     "dd-Mon",       "dd-Mon-yy",   "dd-Mon-yyyy",
    "yyyy-Mon-dd",   "Month dd, yyyy", "Mon dd, yyyy", "yy/mm/dd",    "dd/mm/yy",
    "dd/mm/yyyy",    "dd.mm.yy",       "dd.mm.yyyy",   "dd-mm-yy",    "dd-mm-yyyy",
    "yy.mm.dd",      "yy-mm-dd",       "dd Mon yy",    "dd Mon yyyy", "dd Month yy",
    "dd Month yyyy", "dd Month, yyyy", "dd Mon, yyyy", "yyyy/mm/dd",
};

const char* const kTimePictures[4] = {"hh24:MI", "hh24:MI:SS", "hh:MI AM", "hh:MI:SS AM"};

// Codes 200-288: eight date parts with their four time variants, the four times alone, one ISO
// picture, eight more date parts (two of whose variants differ), and four last dates.
const std::vector<std::string>& DateTimePictures() {
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> p;
        const char* first[] = {"mm/dd/yy",    "mm/dd/yyyy",  "dd-Mon",         "dd-Mon-yy",
                               "dd-Mon-yyyy", "yyyy-Mon-dd", "Month dd, yyyy", "Mon dd, yyyy"};
        const char* second[] = {"dd/mm/yy", "dd/mm/yyyy", "dd-mm-yy",       "dd-mm-yyyy",
                                "dd.mm.yy", "dd.mm.yyyy", "dd Month, yyyy", "dd Mon, yyyy"};
        auto group = [&p](const char* date) {
            p.push_back(date);
            for (const char* t : kTimePictures)
                p.push_back(std::string(date) + " " + t);
        };
        for (const char* d : first)
            group(d);
        for (const char* t : kTimePictures)
            p.push_back(t);
        p.push_back("yyyy-MM-DD HH24:MI:SS");
        for (const char* d : second)
            group(d);
        p[263 - kFirstDateTimeCode] = "dd-mm-yyyy hh:MI:SS";
        p[273 - kFirstDateTimeCode] = "dd.mm.yyyy hh:MI:SS";
        for (const char* d : {"dd Mon yy", "dd Mon yyyy", "dd Month yy", "dd Month yyyy"})
            p.push_back(d);
        return p;
    }();
    return pictures;
}

char* Hand(const std::string& text) {
    return DuplicateTextOrOom(text.data(), static_cast<int>(text.size()));
}

// 15 significant digits of m > 0 (trailing zeros dropped) and the decimal exponent of the first.
void SignificantDigits(double m, std::string* digits, int* exponent) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", m);
    const char* e = std::strchr(buf, 'e');
    *exponent = std::atoi(e + 1);
    digits->clear();
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') digits->push_back(*p);
    while (digits->size() > 1 && digits->back() == '0')
        digits->pop_back();
}

std::string ThreeDigitExponent(int exponent) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return buf;
}

void Group(const std::string& digits, bool thousands, char separator, std::string* out) {
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out->push_back(digits[i]);
        size_t left = n - 1 - i;
        if (thousands && left > 0 && left % 3 == 0) out->push_back(separator);
    }
}

std::string Assemble(const std::string& body, bool negative, const NUMBERFORMAT& row,
                     const FORMATSETTINGS& s) {
    const std::string c = s.bstrCurrencySymbol;
    const std::string pct = row.percent ? "%" : "";
    std::string prefix, suffix;
    if (!negative) {
        if (row.currency && s.bPosCurrencyPrecedesNumber) {
            prefix = c + (s.bPosCurrencySepBySpace ? " " : "");
            suffix = pct;
        } else if (row.currency) {
            suffix = pct + (s.bPosCurrencySepBySpace ? " " : "") + c;
        } else {
            suffix = pct;
        }
    } else if (!row.currency) {
        const std::string sep = s.bNegSignSepBySpace ? " " : "";
        if (row.parentheses) {
            prefix = "(";
            suffix = pct + ")";
        } else if (s.bNegSignPrecedesNumber) {
            prefix = "-" + sep;
            suffix = pct;
        } else {
            suffix = pct + sep + "-";
        }
    } else {
        const std::string sep = s.bNegCurrencySepBySpace ? " " : "";
        if (row.parentheses) {
            if (s.bNegCurrencyPrecedesNumber) {
                prefix = "(" + c + sep;
                suffix = pct + ")";
            } else {
                prefix = "(";
                suffix = pct + sep + c + ")";
            }
        } else if (s.bNegCurrencyPrecedesNumber) {
            if (!s.bNegCurrencyNegSignPrecedesNumber) {
                prefix = c + sep;
                suffix = pct + "-";
            } else if (s.bNegCurrencyNegSignPrecedesCurrency) {
                prefix = "-" + c + sep;
                suffix = pct;
            } else {
                prefix = c + sep + "-";
                suffix = pct;
            }
        } else if (s.bNegCurrencyNegSignPrecedesNumber) {
            prefix = "-";
            suffix = pct + sep + c;
        } else if (s.bNegCurrencyNegSignPrecedesCurrency) {
            suffix = pct + "-" + sep + c;
        } else {
            suffix = pct + sep + c + "-";
        }
    }
    return prefix + body + suffix;
}

} // namespace

// ---- Settings -----------------------------------------------------------------------------

void FormatSettingsInit(FORMATSETTINGS* s) {
    if (!s) return;
    std::memset(s, 0, sizeof *s);
    s->nThousandsSep = ',';
    s->nDecimalPoint = '.';
    std::strcpy(s->bstrCurrencySymbol, "$");
    s->bNegSignPrecedesNumber = 1;
    s->bNegSignSepBySpace = 0;
    s->bPosCurrencyPrecedesNumber = 1;
    s->bPosCurrencySepBySpace = 0;
    s->bNegCurrencyPrecedesNumber = 1;
    s->bNegCurrencyNegSignPrecedesNumber = 1;
    s->bNegCurrencyNegSignPrecedesCurrency = 1;
    s->bNegCurrencySepBySpace = 0;
    s->bDayMonthHasLeadingZeros = 1;
}

const FORMATSETTINGS* DefaultFormatSettings() {
    static const FORMATSETTINGS settings = [] {
        FORMATSETTINGS s;
        FormatSettingsInit(&s);
        return s;
    }();
    return &settings;
}

void FormatSettingsSetInternational(FORMATSETTINGS* s, int thousandsSep, int decimalPoint,
                                    const char* currencySymbol, const BOOL flags[9]) {
    if (!s) return;
    s->nThousandsSep = static_cast<char>(thousandsSep & 0xFF);
    s->nDecimalPoint = static_cast<char>(decimalPoint & 0xFF);
    if (currencySymbol && std::strlen(currencySymbol) <= 12)
        std::strcpy(s->bstrCurrencySymbol, currencySymbol);
    else
        std::strcpy(s->bstrCurrencySymbol, "$");
    if (!flags) return;
    BOOL* fields[9] = {&s->bNegSignPrecedesNumber,
                       &s->bNegSignSepBySpace,
                       &s->bPosCurrencyPrecedesNumber,
                       &s->bPosCurrencySepBySpace,
                       &s->bNegCurrencyPrecedesNumber,
                       &s->bNegCurrencyNegSignPrecedesNumber,
                       &s->bNegCurrencyNegSignPrecedesCurrency,
                       &s->bNegCurrencySepBySpace,
                       &s->bDayMonthHasLeadingZeros};
    for (int i = 0; i < 9; ++i)
        *fields[i] = flags[i];
}

void FormatSettingsSetCodes(FORMATSETTINGS* s, int numeric, int money, int dateTime, int date,
                            int time) {
    if (!s) return;
    s->nNumericFormat = static_cast<WORD>(numeric);
    s->nMoneyFormat = static_cast<WORD>(money);
    s->nDateTimeFormat = static_cast<WORD>(dateTime);
    s->nDateFormat = static_cast<WORD>(date);
    s->nTimeFormat = static_cast<WORD>(time);
}

// ---- Tables -------------------------------------------------------------------------------

const NUMBERFORMAT* NumberFormatRow(int code) {
    if (code < kFirstNumberCode || code > kLastNumberCode) return nullptr;
    return &kNumberFormats[code - kFirstNumberCode];
}

const char* DateFormatPicture(int code) {
    if (code < kFirstDateCode || code > kLastDateCode) return nullptr;
    return kDatePictures[code - kFirstDateCode];
}

const char* TimeFormatPicture(int code) {
    if (code < kFirstTimeCode || code > kLastTimeCode) return nullptr;
    return kTimePictures[code - kFirstTimeCode];
}

const char* DateTimeFormatPicture(int code) {
    if (code < kFirstDateTimeCode || code > kLastDateTimeCode) return nullptr;
    return DateTimePictures()[static_cast<size_t>(code - kFirstDateTimeCode)].c_str();
}

int DefaultFormatCode(int type) {
    switch (type) {
    case DATUM_DATE:
        return 51;
    case DATUM_DATETIME:
        return 209;
    case DATUM_DOUBLE:
    case DATUM_SHORT:
    case DATUM_LONG:
        return kGeneralCode;
    case DATUM_TIME:
        return 103;
    default:
        return 0;
    }
}

// ---- Numbers ------------------------------------------------------------------------------

std::string FormatScientific(double value) {
    if (!std::isfinite(value)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%e", value);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6e", value);
    char* e = std::strchr(buf, 'e');
    return std::string(buf, static_cast<size_t>(e - buf)) + ThreeDigitExponent(std::atoi(e + 1));
}

std::string FormatMonthNumber(int kind, long number) {
    if (number < 1 || number > 12) return std::string();
    return kind == NF_MONTH_ABBR
               ? CDatumDateTime::MonthNameAbbr(static_cast<int>(number), NAME_CAPITALIZED)
               : CDatumDateTime::MonthName(static_cast<int>(number), NAME_CAPITALIZED);
}

std::string FormatNumber(double v, const NUMBERFORMAT& row, const FORMATSETTINGS& settings,
                         bool pad, bool raw) {
    if (row.percent) v *= 100.0;
    if (row.scientific) return FormatScientific(v);
    if (row.kind == NF_MONTH_ABBR || row.kind == NF_MONTH_FULL) {
        double t = std::trunc(v);
        return FormatMonthNumber(row.kind, (t >= 1 && t <= 12) ? static_cast<long>(t) : 0);
    }
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
    const bool general = row.kind == NF_GENERAL;
    bool negative = v < 0;
    double m = std::fabs(v);
    // Dust below 1e-8 counts as zero, except in raw output, which writes tiny values in full.
    if (m <= 1e-8 && !(raw && m > 0)) {
        m = 0;
        negative = false;
    }
    if (m != 0 && !general && !raw) m += 0.5 * std::pow(10.0, -static_cast<int>(row.decimals));

    // Integer and fraction digits.
    std::string intPart, fracPart, exponentPart;
    bool fixedSmall = false;
    if (m == 0) {
        intPart = "0";
    } else if (m >= 0.1) {
        std::string digits;
        int exponent;
        SignificantDigits(m, &digits, &exponent);
        if (general && exponent >= 15) {
            // The general format switches to the exponent form; fixed-decimal formats write
            // every digit of the integer part instead.
            intPart = digits.substr(0, 1);
            fracPart = digits.substr(1);
            exponentPart = ThreeDigitExponent(exponent);
        } else if (exponent < 0) {
            intPart = "0";
            fracPart = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else {
            size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                intPart = digits + std::string(intDigits - digits.size(), '0');
            } else {
                intPart = digits.substr(0, intDigits);
                fracPart = digits.substr(intDigits);
            }
        }
    } else {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15f", m);
        const char* dot = std::strchr(buf, '.');
        intPart.assign(buf, static_cast<size_t>(dot - buf));
        fracPart = dot + 1;
        fixedSmall = true;
        if (general) pad = false;
    }

    std::string body;
    Group(intPart, row.thousands != 0, settings.nThousandsSep, &body);
    if (general) {
        if (fixedSmall && !pad)
            while (!fracPart.empty() && fracPart.back() == '0')
                fracPart.pop_back();
        if (!fracPart.empty()) {
            body.push_back(settings.nDecimalPoint);
            body += fracPart;
        }
        body += exponentPart;
    } else if (row.decimals > 0) {
        std::string fraction;
        for (size_t i = 0; i < row.decimals; ++i) {
            if (i < fracPart.size())
                fraction.push_back(fracPart[i]);
            else if (pad)
                fraction.push_back('0');
        }
        if (!pad)
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
        if (!fraction.empty() || pad) {
            body.push_back(settings.nDecimalPoint);
            body += fraction;
        }
    }
    if (negative && m < 1 && !general &&
        body.find_first_not_of(std::string("0") + settings.nDecimalPoint) == std::string::npos)
        negative = false;
    return Assemble(body, negative, row, settings);
}

std::string FormatInteger(int32_t value, const NUMBERFORMAT& row, const FORMATSETTINGS& settings) {
    if (row.scientific) return FormatNumber(value, row, settings, false, false);
    if (row.kind == NF_MONTH_ABBR || row.kind == NF_MONTH_FULL)
        return FormatMonthNumber(row.kind, value);
    bool negative = value < 0;
    long long n = value;
    if (negative) n = -n;
    if (row.percent) n *= 100;
    std::string body;
    Group(std::to_string(n), row.thousands != 0, settings.nThousandsSep, &body);
    if (row.decimals > 0) {
        body.push_back(settings.nDecimalPoint);
        body.append(row.decimals, '0');
    }
    return Assemble(body, negative, row, settings);
}

// ---- Values -------------------------------------------------------------------------------

char* FormatDatum(const CDatum& value, int code, const FORMATSETTINGS* settings) {
    if (!settings) settings = DefaultFormatSettings();
    int type = value.GetType();
    if (code == 0) code = DefaultFormatCode(type);
    const bool zeros = settings->bDayMonthHasLeadingZeros != 0;
    switch (type) {
    case DATUM_BOOLEAN:
        return Hand(DatumAsBool(value) == 1 ? "True" : "False");
    case DATUM_DATE: {
        const char* picture = DateFormatPicture(code);
        if (!picture) picture = DateFormatPicture(51);
        return Hand(DatumAsDateTime(value).Format(picture, zeros));
    }
    case DATUM_DATETIME: {
        const char* picture = DateTimeFormatPicture(code);
        if (!picture) picture = DateTimeFormatPicture(209);
        return Hand(DatumAsDateTime(value).Format(picture, zeros));
    }
    case DATUM_TIME: {
        const char* picture = TimeFormatPicture(code);
        if (!picture) picture = TimeFormatPicture(103);
        return Hand(DatumAsTime(value).Format(picture));
    }
    case DATUM_ERROR:
        return Hand(DatumErrorKind(value) == DATUM_ERR_UNKNOWN ? "Unknown" : "Error");
    case DATUM_STRING:
        return DuplicateTextOrOom(DatumText(value), value.TextLength());
    case DATUM_DOUBLE:
    case DATUM_SHORT:
    case DATUM_LONG: {
        const NUMBERFORMAT* row = NumberFormatRow(code);
        if (!row) {
            code = kGeneralCode;
            row = NumberFormatRow(code);
        }
        if (type == DATUM_DOUBLE)
            return Hand(
                FormatNumber(DatumAsDouble(value), *row, *settings, true, code == kGeneralCode));
        return Hand(FormatInteger(DatumAsLong(value), *row, *settings));
    }
    default:
        return Hand(std::string());
    }
}

char* FormatDatumDefault(const CDatum& value, const FORMATSETTINGS* settings) {
    if (value.GetType() == DATUM_DOUBLE && value.IsMoney())
        return FormatDatum(value, kMoneyCode, settings);
    return FormatDatum(value, DefaultFormatCode(value.GetType()), settings);
}

CDatum TextToNumber(const char* text, int length, int decimals) {
    std::string kept;
    bool money = false;
    if (text) {
        for (int i = 0; i < length && text[i]; ++i) {
            char c = text[i];
            if ((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == 'e' || c == '.')
                kept.push_back(c);
            else if (c == '$')
                money = true;
        }
    }
    size_t dot = kept.rfind('.');
    int counted = dot == std::string::npos ? 0 : static_cast<int>(kept.size() - dot - 1);
    double value = kept.empty() ? 0.0 : std::strtod(kept.c_str(), nullptr);
    return CDatum(value, decimals ? decimals : counted, money ? 1 : 0);
}

CDatum TextToNumber(const char* text, int decimals) {
    return TextToNumber(text, text ? static_cast<int>(std::strlen(text)) : 0, decimals);
}
