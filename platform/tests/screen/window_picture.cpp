// A window's own picture against the X screen's, and the wait for it; see window_picture.h.
#include "window_picture.h"

#include <utility>

#include "platform/screen/screen.h"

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

ScreenWatch::ScreenWatch(std::string display, HWND window, std::chrono::seconds limit)
    : display_(std::move(display)), window_(window),
      deadline_(std::chrono::steady_clock::now() + limit), limit_(limit) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    title_ = title;
}

bool ScreenWatch::Look() {
    if (seen_ || gaveUp_) return true;
    const unsigned long frames = platform::screen::FramesShown(window_);
    if (frames != looked_) { // fewer: the window was shown afresh
        looked_ = frames;
        if (TakeScreenPicture(display_, &picture_, &error_)) {
            ++looks_;
            last_ = CompareWithScreen(picture_, window_);
            seen_ = last_.different == 0 && last_.compared > 0;
            if (seen_) return true;
        }
    }
    gaveUp_ = std::chrono::steady_clock::now() >= deadline_;
    return gaveUp_;
}

std::string ScreenWatch::Told() const {
    std::string told =
        "waited for the X screen to show the window \"" + title_ + "\" as the platform painted it";
    if (seen_) return told + ": it did";
    told += " (" + std::to_string(limit_.count()) + " s at most); the display put " +
            std::to_string(looked_) + " pictures of it on the screen";
    if (looks_ == 0)
        return told + (error_.empty() ? ", and the screen was never looked at"
                                      : "; the screen's picture failed: " + error_);
    return told + ", and the last look showed " + std::to_string(last_.different) + " of " +
           std::to_string(last_.compared) + " pixels different, the first " + last_.first;
}

PictureComparison CompareWithFreshPaint(const ScreenWatch& watch, HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return CompareWithScreen(watch.Picture(), window);
}

} // namespace xtest
