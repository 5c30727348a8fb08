// The keyboard of an SDL display in the platform's terms: virtual-key codes, and the code page
// 1252 bytes of the text a key press typed.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string>

#include "platform/win/types.h"

namespace platform::screen {

// The virtual key of a key of the person's keyboard: letters and digits by what the layout puts on
// the key, the other keys by their place; 0 for a key the platform has no code for.
UINT VirtualKeyOf(const SDL_Keysym& key);
// UTF-8 text as code page 1252 bytes; characters that the code page lacks are left out.
std::string TextAs1252(const char* utf8);
// Code page 1252 text as UTF-8 (window titles).
std::string TextAsUtf8(const std::string& cp1252);

} // namespace platform::screen
