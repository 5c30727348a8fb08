// The sixteen standard Visual Basic colour names and their colour values (0x00BBGGRR, red in the
// low byte), as generated form properties take them.
#pragma once

#include "platform/win/types.h"

// The value of the name, compared case-sensitively and whole; 0xFFFFFFFF for any other text.
SUITE_EXPORT DWORD ColorNameToRGB(const char* name);
