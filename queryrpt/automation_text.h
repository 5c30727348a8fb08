// Texts across the automation boundary: the engine's texts are ANSI (code page 1252), the
// clients' are BSTRs.
#pragma once

#include <string>

#include "platform/ole/oleauto.h"

// The ANSI text of a BSTR (a null BSTR is the empty text).
std::string AnsiOfBstr(BSTR text);
// A new BSTR of an ANSI text (null: empty) into *out; E_POINTER without out, E_OUTOFMEMORY
// when no string can be made (*out is then null).
HRESULT BstrOfAnsi(const char* text, BSTR* out);
