// A window's own picture against the X screen's; see window_picture.h.
#include "window_picture.h"

namespace xtest {

PictureComparison CompareWithScreen(const ScreenPicture& screen, HWND window) {
    PictureComparison out;
    RECT r;
    GetWindowRect(window, &r);
    const HDC dc = GetWindowDC(window);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) continue;
            const COLORREF own = GetPixel(dc, x - r.left, y - r.top);
            const uint32_t rgb = (GetRValue(own) << 16) | (GetGValue(own) << 8) | GetBValue(own);
            ++out.compared;
            if (screen.At(x, y) != rgb && out.different++ == 0)
                out.first = "at " + std::to_string(x) + "," + std::to_string(y) + ": screen " +
                            std::to_string(screen.At(x, y)) + ", platform " + std::to_string(rgb);
        }
    ReleaseDC(window, dc);
    return out;
}

} // namespace xtest
