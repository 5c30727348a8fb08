// Text is 8-bit ANSI in code page 1252. Case mapping and comparison follow that code page and the
// en-US locale; conversion to UTF-16 happens only where an interface needs wide text.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace platform {
SUITE_EXPORT WCHAR Cp1252ToUtf16(unsigned char c);
// The 1252 byte for a UTF-16 unit; '?' when the code page has no such character.
SUITE_EXPORT unsigned char Utf16ToCp1252(WCHAR w);
SUITE_EXPORT std::u16string AnsiToWide(std::string_view text);
SUITE_EXPORT std::string WideToAnsi(std::u16string_view text);
SUITE_EXPORT unsigned char ToUpper1252(unsigned char c);
SUITE_EXPORT unsigned char ToLower1252(unsigned char c);
SUITE_EXPORT bool IsAlpha1252(unsigned char c);
} // namespace platform

extern "C" {
// Case-sensitive and case-insensitive comparison in code-page order (byte order in 1252).
SUITE_EXPORT int _mbscmp(const unsigned char* a, const unsigned char* b);
SUITE_EXPORT int _mbsicmp(const unsigned char* a, const unsigned char* b);
SUITE_EXPORT LPSTR CharUpperA(LPSTR text);
SUITE_EXPORT LPSTR CharLowerA(LPSTR text);
SUITE_EXPORT BOOL IsCharAlphaA(CHAR c);
}
