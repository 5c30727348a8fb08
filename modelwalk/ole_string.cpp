// GetOleString: a wide text converted to the ANSI code page in a new buffer.
#include <cstdlib>

#include "modelwalk/modelwalk.h"
#include "platform/ole/oleauto.h"

char* WINAPI GetOleString(const WCHAR* text) {
    if (!text) return nullptr;
    int units = 0;
    while (text[units] != 0)
        ++units;
    // One byte per code unit and the terminator; zero-filled so that a shorter conversion still
    // leaves a terminated text.
    auto* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(units) + 1, 1));
    if (!buffer) return nullptr;
    if (units > 0) WideCharToMultiByte(CP_ACP, 0, text, units, buffer, units, nullptr, nullptr);
    buffer[units] = '\0';
    return buffer;
}
