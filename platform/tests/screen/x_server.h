// A virtual X server of a test's own (Xvfb, on a display number it picks itself), the person's
// input as real X events through xdotool, and pictures of the X screen through xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xtest {

class XServer {
  public:
    // Starts Xvfb with one 1024 x 768 screen of 24-bit colour; ok() tells whether it runs
    // (error() says why not).
    XServer();
    // Stops the server.
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    // ":<number>", which the test puts into DISPLAY.
    const std::string& display() const { return display_; }
    // The server's process, for a test that takes the server away under a program.
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

// ":<number>" of a display that no X server serves (neither its socket nor its lock file exists),
// for a test of a program started on a display that cannot be opened.
std::string UnservedDisplay();

// The X screen's pixels as xwd writes them: 0x00RRGGBB, top row first.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Runs `xwd -root` on the display and reads its picture; false (with the reason) when it fails.
bool TakeScreenPicture(const std::string& display, ScreenPicture* picture, std::string* error);
// Reads an XWD file of a TrueColor or DirectColor screen of 24 or 32 bits a pixel.
bool ReadXwd(const std::string& bytes, ScreenPicture* picture, std::string* error);

// Runs an xdotool command line ("search --sync --name X key Escape", ...) on the display in the
// background, so that the test's own thread can run the program's loop meanwhile; the returned
// process is waited for with FinishInput.
pid_t StartInput(const std::string& display, const std::string& xdotoolArguments);
// A shell script of xdotool (and sleep) commands run in the background with DISPLAY set.
pid_t StartInputScript(const std::string& display, const std::string& script);
// Waits for such a process; its exit status (-1 when it could not be waited for).
int FinishInput(pid_t process);

} // namespace xtest
