// A test with the display open on a virtual X server of its own, and the program's message loop
// run while a shell script of xdotool commands plays the person.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/win/windows.h"
#include "window_manager.h"
#include "window_picture.h"
#include "x_server.h"

namespace screentest {

class OnScreen : public ::testing::Test {
  protected:
    // `manager`: a window manager that runs on the X server before the display opens; the test
    // is skipped when the manager is not installed.
    explicit OnScreen(xtest::Manager manager = xtest::Manager::NoManager) : managerKind_(manager) {}
    void SetUp() override;
    void TearDown() override;

    // Runs the message loop while the input script runs, until the script has ended and the
    // input it sent has arrived. `script` is shell text (xdotool and sleep commands) run with
    // DISPLAY set. Each message goes to `preTranslate` first (an accelerator table, ...), which
    // takes it by returning true; the others are translated and dispatched. With `done`, the
    // loop also waits until it says that what the script caused has come about. The script's
    // exit status; -2 when the watchdog ended the loop first.
    int RunLoop(const std::string& script, const std::function<bool(MSG*)>& preTranslate = {},
                const std::function<bool()>& done = {});

    // Moves the real pointer to a point of the X screen and takes the input until the platform
    // has seen it there; false when it never arrives.
    bool PointTo(POINT screen);

    // Shell text: Alt+Tab as a person makes it, Alt held until the manager shows its switcher
    // (the manager has taken the keyboard), then let go. Pressed and let go at once, Alt could
    // go up before the manager took the keyboard on a busy machine, and the switcher of openbox
    // would wait for a release that already came. The pointer is moved to the screen's
    // bottom right corner first, away from the switcher.
    std::string AltTab() const;

    // Runs the message loop until the X screen shows the window as the platform painted it
    // (xtest::ScreenWatch); the failure says what was waited for and what the screen showed.
    ::testing::AssertionResult ShowsAsPainted(HWND window);

    xtest::XServer server_;
    xtest::Manager managerKind_;
    std::unique_ptr<xtest::WindowManager> manager_;
};

using xtest::EachManager;
using xtest::EachManagerAndNone;
using xtest::ManagerName;

// A class of top-level or child windows whose procedure the test gives; registered once for the
// test program, with the arrow as its cursor unless `cursor` says otherwise (nullptr: none).
const char* TestClass(const char* name, WNDPROC proc, LPCSTR cursor = IDC_ARROW);

// A file that names the program's top-level window that the display heard the keyboard came to
// (screen::HasKeyboard), and is gone while no window of the program has it: the
// person's script waits on it before pressing keys, as a person waits for the window to show it
// has the keyboard. Keys pressed before the program heard of the keyboard's coming would reach it
// as the keyboard's state at that time. Update is called from a timer of the program's loop.
class KeyboardMark {
  public:
    KeyboardMark();
    ~KeyboardMark();
    KeyboardMark(const KeyboardMark&) = delete;
    KeyboardMark& operator=(const KeyboardMark&) = delete;
    void Update();
    // Keeps the file up to date from a timer of whatever loop runs, until the mark goes.
    void UpdateFromATimer();
    // Shell text that names the file to the script (KEYBOARD), for WaitForKeyboard.
    std::string Export() const;

  private:
    std::string path_;
    std::string named_; // what the file says now; empty while it is gone
    UINT_PTR timer_ = 0;
};

// Shell text that waits until the window of a title is shown and has the keyboard.
std::string WaitForWindow(const std::string& title);
// The same, and then until the program heard so, through the KeyboardMark the script was given;
// for keys whose meaning depends on what the program saw before them (Alt pressed alone).
std::string WaitForKeyboard(const std::string& title);

// Shell text that waits until the shell condition holds, looking every tenth of a second. A
// minute is the guard: past it the script says on standard error what it waited for (`what`)
// and what the shell text `seen` printed instead, and ends with `status`.
std::string Until(const std::string& condition, const std::string& what, const std::string& seen,
                  int status);
// The same wait for the X keyboard focus to be on the window whose id the shell text `window`
// gives ("$W", a number).
std::string UntilFocusOn(const std::string& window, const std::string& what, int status);

std::string Num(long v);

} // namespace screentest
