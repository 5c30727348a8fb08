// The library's own texts, from the string table compiled into this module (resources.rc). They
// are looked up through this library's own module handle, whichever program loaded it.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace modelapi {

constexpr UINT kTextDictionaryMismatch = 1;
constexpr UINT kTextCannotLoadLibrary = 101;
constexpr UINT kTextCannotFindFunction = 102;
constexpr UINT kTextIn = 103;

// The text of that number; "" when the table has none.
std::string LibraryText(UINT id);

} // namespace modelapi
