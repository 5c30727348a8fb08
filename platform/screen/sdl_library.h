// SDL2, loaded at the first display opened for a person (sdl_library.cpp).
#pragma once

#include <string>

namespace platform::screen {

// Loads SDL if it is not loaded yet; false, with the reason in *why, when it cannot be loaded.
bool SdlAvailable(std::string* why);

} // namespace platform::screen
