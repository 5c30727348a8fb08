// A window's own picture (its surface as the platform painted it) against the X screen's, and the
// wait until the screen shows it.
#pragma once

#include <chrono>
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

// Waits until the X screen shows a window as the platform painted it. The screen is looked at
// each time the display has put a new picture of the window there (screen::FramesShown): a look
// that differs waits for the next picture (the program painted again meanwhile, or the screen
// lost the pixels and the display shows them anew), never for a number of tries. `Look` is made
// from the program's own loop (a timer, a RunLoop's condition), which shows the pictures.
class ScreenWatch {
  public:
    // `limit` guards against a picture that never comes: past it, Look gives up.
    ScreenWatch(std::string display, HWND window,
                std::chrono::seconds limit = std::chrono::seconds(60));
    // One look when a new picture came; true once done: the screen showed the window as painted
    // (Seen) or the limit passed.
    bool Look();
    bool Seen() const { return seen_; }
    // The last comparison made, and the screen's picture it was made on.
    const PictureComparison& Last() const { return last_; }
    const ScreenPicture& Picture() const { return picture_; }
    // What was waited for and what was seen instead, for a failure's message.
    std::string Told() const;

  private:
    std::string display_;
    HWND window_;
    std::string title_; // the window's, when the wait began
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::seconds limit_;
    unsigned long looked_ = 0; // pictures shown when the screen was last looked at
    int looks_ = 0;
    bool seen_ = false;
    bool gaveUp_ = false;
    PictureComparison last_;
    ScreenPicture picture_;
    std::string error_;
};

// Paints the window afresh (RedrawWindow, frame and children) and compares it with the screen's
// picture on which the watch saw it: whether what the screen kept is what the program paints now.
PictureComparison CompareWithFreshPaint(const ScreenWatch& watch, HWND window);

} // namespace xtest
