// A window's own picture (its surface as the platform painted it) against the X screen's.
#pragma once

#include <string>

#include "platform/win/windows.h"
#include "x_server.h"

namespace xtest {

// The pixels compared over the window's rectangle (where it lies on the screen), how many
// differ, and where the first difference is.
struct PictureComparison {
    int compared = 0;
    int different = 0;
    std::string first;
};
PictureComparison CompareWithScreen(const ScreenPicture& screen, HWND window);

} // namespace xtest
