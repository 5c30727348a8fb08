// Small free functions of the base UI library: window rectangles kept as profile strings, dates
// and times as text, text with inline bold and underlined runs, list heights in whole lines, and
// text clean-up.
#pragma once

#include <ctime>

#include "platform/mfc/mfc.h"

class CDC;
class CWnd;

// "10,-5,300" from the array 10, -5, 300; an empty array gives an empty text.
SUITE_EXPORT void HNIntArrayToString(const CDWordArray& array, CString& text);
// The array back from such a text: each comma-separated piece read as a decimal integer (leading
// blanks skipped, no digits read as 0), so "" gives one 0 and "1,,2" gives 1, 0, 2.
SUITE_EXPORT void HNIntArrayFromString(CDWordArray& array, LPCTSTR text);

// The long date and the time without seconds of the system locale; both empty without a time.
SUITE_EXPORT void HNPrintTime(CString* date, CString* time, const struct tm* when, int unused);
// "<time> <date>" into the buffer, or an empty text without a time.
SUITE_EXPORT void HNPrintTime(char* buffer, const struct tm* when, int unused);
// English dates independent of the locale: "Jan 5 1998  2:05 PM" (with the year) or
// "Jan 5  2:05 PM".
SUITE_EXPORT void PrintTime(char* buffer, const struct tm* when, int withYear);
SUITE_EXPORT void PrintTime(CString& date, CString& time, const struct tm* when);

// Draws (or with a null rectangle only measures) one line with inline markup: "{\b" starts a bold
// run, "{\u" the underlined run in the markup colour (the alternative colour when the selector is
// nonzero), "\}" ends a run, and "{\" before any other character is dropped. The length 0 means
// the whole text. The underlined run's rectangle is reported when asked for. Returns the width.
SUITE_EXPORT int HNDrawMixedText(CDC* dc, LPCTSTR text, const RECT* rect, int xOffset, int length,
                                 RECT* underline, int selector);
// Resizes the window without moving it so that its client area holds whole lines: the part line
// is dropped when it is at most half the application's text height, else completed.
SUITE_EXPORT void HNIntegralHeight(CWnd* wnd, int lineHeight);

// Replaces carriage returns and line feeds by blanks in place; returns the text (null for null).
SUITE_EXPORT char* HNSubstCharsNotToDraw(char* text);
// Every occurrence of the search text replaced, left to right, without overlapping.
SUITE_EXPORT CString HNReplaceSubstring(CString text, CString search, CString replacement);

// Whether a window rectangle read back from a profile can be restored: not empty or inverted,
// right and bottom edges not negative, and not more than 100 pixels larger than the full-screen
// client area in either direction.
SUITE_EXPORT BOOL HNIsValidWindowRect(const RECT* rect);
