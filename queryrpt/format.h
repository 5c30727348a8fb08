// Values as display text: the numeric, date, time and date-time format codes, the international
// settings they read, and the reading of numbers from text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"
#include "queryrpt/datum.h"

// International settings, one per data grouper and one library default.
struct FORMATSETTINGS {
    char nThousandsSep;                       // ","
    char nDecimalPoint;                       // "."
    char bstrCurrencySymbol[14];              // "$": up to 12 characters and a terminator
    BOOL bNegSignPrecedesNumber;              // 1
    BOOL bNegSignSepBySpace;                  // 0
    BOOL bPosCurrencyPrecedesNumber;          // 1
    BOOL bPosCurrencySepBySpace;              // 0
    BOOL bNegCurrencyPrecedesNumber;          // 1
    BOOL bNegCurrencyNegSignPrecedesNumber;   // 1
    BOOL bNegCurrencyNegSignPrecedesCurrency; // 1
    BOOL bNegCurrencySepBySpace;              // 0
    BOOL bDayMonthHasLeadingZeros;            // 1
    WORD nNumericFormat;                      // default codes kept for the grouper's callers (0)
    WORD nMoneyFormat;
    WORD nDateTimeFormat;
    WORD nDateFormat;
    WORD nTimeFormat;
};

// Fills the defaults above.
void FormatSettingsInit(FORMATSETTINGS* settings);
// The library's default record.
const FORMATSETTINGS* DefaultFormatSettings();
// _SetInternationalFormat: the low byte of each character; the currency symbol when it has at
// most 12 characters, else "$"; the nine flags in field order.
void FormatSettingsSetInternational(FORMATSETTINGS* settings, int thousandsSep, int decimalPoint,
                                    const char* currencySymbol, const BOOL flags[9]);
// _SetFormatMagicNums: numeric, money, date-time, date, time codes.
void FormatSettingsSetCodes(FORMATSETTINGS* settings, int numeric, int money, int dateTime,
                            int date, int time);

// One row of the numeric format table (codes 1-38).
enum NUMBERFORMAT_KIND { NF_NUMBER = 0, NF_GENERAL = 1, NF_MONTH_ABBR = 2, NF_MONTH_FULL = 3 };
struct NUMBERFORMAT {
    BYTE kind;
    BYTE decimals;
    BYTE parentheses;
    BYTE currency;
    BYTE percent;
    BYTE thousands;
    BYTE scientific;
};

// Format code ranges.
constexpr int kFirstNumberCode = 1, kLastNumberCode = 38, kGeneralCode = 20, kMoneyCode = 11;
constexpr int kFirstDateCode = 50, kLastDateCode = 73;
constexpr int kFirstTimeCode = 100, kLastTimeCode = 103;
constexpr int kFirstDateTimeCode = 200, kLastDateTimeCode = 288;

// Table look-ups; null for a code outside the table.
const NUMBERFORMAT* NumberFormatRow(int code);
const char* DateFormatPicture(int code);     // 50-73
const char* TimeFormatPicture(int code);     // 100-103
const char* DateTimeFormatPicture(int code); // 200-288

// Default code of a type: Date 51, DateTime 209, numbers 20, Time 103, others 0.
int DefaultFormatCode(int type);

// The value as a new text, freed with FreeText (never null: out of memory gives the fixed
// out-of-memory text). Code 0 is the type's default code; a code outside the type's range falls
// back to its default.
char* FormatDatum(const CDatum& value, int code, const FORMATSETTINGS* settings);
// Money Doubles by code 11, every other value by its type's default code.
char* FormatDatumDefault(const CDatum& value, const FORMATSETTINGS* settings);

std::string FormatNumber(double value, const NUMBERFORMAT& row, const FORMATSETTINGS& settings,
                         bool pad, bool raw);
std::string FormatInteger(int32_t value, const NUMBERFORMAT& row, const FORMATSETTINGS& settings);
// Capitalized month name (kind 2 abbreviated, kind 3 full) for 1-12, else empty.
std::string FormatMonthNumber(int kind, long number);
// "%e" as the original runtime writes it: six decimals and a three-digit exponent.
std::string FormatScientific(double value);

// Reads a number from text: keeps digits, "-", "E", "e" and "."; "$" sets the money flag; the
// decimals are the caller's when nonzero, else those counted after the last ".". Always a Double.
CDatum TextToNumber(const char* text, int length, int decimals);
CDatum TextToNumber(const char* text, int decimals);
