// Mouse capture on the X screen: a window that takes the capture gets the pointer's moves and
// the button's release wherever the pointer goes while the button is held (over another window
// of the program or over no window at all), and, without a button, while the pointer is over the
// program's other windows, until it lets the capture go. Without capture, the window under the
// pointer gets them. Each message goes where the capture is when the program takes it, not when
// the display handed it over: a press whose handler lets the capture go sends the release that
// came with it to the window under the pointer. Real pointer input from xdotool.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "on_screen.h"
#include "platform/win/window.h"

namespace {

using screentest::Num;

enum class Keep { None, WhileHeld, UntilClickOutside, UntilPressOutside };

struct CaptureRun {
    Keep keep = Keep::None;
    HWND pad = nullptr, other = nullptr;
    std::string seen; // "<window> <what> <where>", comma separated, repeats left out
    // The program stops at the pad's first move over the other window until the input script
    // has created this file, so that what the script did meanwhile arrives all at once.
    std::string holdFile;
    bool held = false;
};
CaptureRun* g_capture = nullptr;

// Where a point of the screen lies: in the pad, in the other window or over no window.
std::string Where(POINT screen) {
    for (HWND w : {g_capture->pad, g_capture->other}) {
        RECT r;
        GetWindowRect(w, &r);
        if (PtInRect(&r, screen)) return w == g_capture->pad ? "in pad" : "in other";
    }
    return "nowhere";
}

// A release over no window also says its point of the screen, which the window had in client
// coordinates beyond its client area.
void Record(HWND hwnd, const char* what, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &p);
    std::string item =
        std::string(hwnd == g_capture->pad ? "pad " : "other ") + what + " " + Where(p);
    if (std::string(what) == "up" && Where(p) == "nowhere")
        item += " at " + Num(p.x) + "," + Num(p.y);
    std::string& seen = g_capture->seen;
    const size_t last = seen.rfind(',');
    if (seen.substr(last == std::string::npos ? 0 : last + 1) == item) return;
    seen += (seen.empty() ? "" : ",") + item;
}

bool InClient(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, p) != FALSE;
}

LRESULT CALLBACK CaptureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CaptureRun& run = *g_capture;
    switch (message) {
    case WM_MOUSEMOVE:
        Record(hwnd, "move", lParam);
        if (!run.holdFile.empty() && !run.held && hwnd == run.pad) {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(hwnd, &p);
            if (Where(p) == "in other") {
                run.held = true;
                struct stat st;
                for (int wait = 0; wait < 1500 && stat(run.holdFile.c_str(), &st) != 0; ++wait)
                    usleep(20'000);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
        Record(hwnd, "down", lParam);
        if (hwnd != run.pad || run.keep == Keep::None) return 0;
        if (GetCapture() != hwnd)
            SetCapture(hwnd);
        else if (run.keep == Keep::UntilPressOutside && !InClient(hwnd, lParam))
            ReleaseCapture(); // the press outside ends the capture; its release is not ours
        return 0;
    case WM_LBUTTONUP:
        Record(hwnd, "up", lParam);
        if (hwnd != run.pad || GetCapture() != hwnd) return 0;
        // Held: the release ends the capture; kept: a click outside the pad does.
        if (run.keep == Keep::WhileHeld ||
            (run.keep == Keep::UntilClickOutside && !InClient(hwnd, lParam)))
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        g_capture->seen += ",capture lost";
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The pad ("Capture pad", 300 by 200 at 100,100, active) and the other window ("Other window",
// 200 by 200 at 500,100); false when they could not be made.
bool ShowPadAndOther(CaptureRun* run) {
    const char* cls = screentest::TestClass("CaptureTestWindow", CaptureProc);
    run->pad = CreateWindowExA(0, cls, "Capture pad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    run->other = CreateWindowExA(0, cls, "Other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100,
                                 200, 200, nullptr, nullptr, nullptr, nullptr);
    if (!run->pad || !run->other) return false;
    SetActiveWindow(run->pad);
    return true;
}

struct CaptureCase {
    const char* name;
    Keep keep;
    // Shell text once the pad has the keyboard: $PX $PY the pad's centre, $OX $OY the other
    // window's, $NX $NY a point over no window.
    const char* script;
    const char* seen;
    bool hold = false; // the program stops at the pad's first move over the other window
};

class ScreenCapture : public screentest::OnScreen,
                      public ::testing::WithParamInterface<CaptureCase> {};
class ScreenCaptureAfterADrag : public screentest::OnScreen,
                                public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    ScreenCaptureAfterADrag() : OnScreen(GetParam()) {}
};

TEST_P(ScreenCapture, TheCaptureTakesThePointer) {
    const CaptureCase& c = GetParam();
    CaptureRun run;
    run.keep = c.keep;
    const char* tmp = getenv("TMPDIR");
    run.holdFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/capture_hold_" +
                   Num(static_cast<long>(getpid()));
    unlink(run.holdFile.c_str());
    if (!c.hold) run.holdFile.clear();
    g_capture = &run;
    ASSERT_TRUE(ShowPadAndOther(&run));
    const std::string script = "PX=250 PY=210 OX=600 OY=210 NX=800 NY=600 HOLD='" + run.holdFile +
                               "'\n" + screentest::WaitForWindow("Other window") +
                               screentest::WaitForWindow("Capture pad") + c.script;
    EXPECT_EQ(RunLoop(script), 0);
    DestroyWindow(run.pad);
    DestroyWindow(run.other);
    g_capture = nullptr;
    if (!run.holdFile.empty()) unlink(run.holdFile.c_str());
    EXPECT_EQ(run.seen, c.seen);
    EXPECT_EQ(run.held, c.hold);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenCapture,
    ::testing::Values(
        // Without capture the window under the pointer gets the moves and the release; over no
        // window nobody does.
        CaptureCase{"NoCapture", Keep::None,
                    "xdotool mousemove $PX $PY\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\n"
                    "xdotool mousemove $OX $OY\nsleep 0.2\nxdotool mousemove $NX $NY\n"
                    "sleep 0.2\nxdotool mouseup 1",
                    "pad move in pad,pad down in pad,other move in other"},
        // Held: the pad gets all, over the other window and over no window, up to the release.
        CaptureCase{"DraggedOverAnotherWindow", Keep::WhileHeld,
                    "xdotool mousemove $PX $PY\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\n"
                    "xdotool mousemove $OX $OY\nsleep 0.2\nxdotool mouseup 1\nsleep 0.2\n"
                    "xdotool mousemove $((OX + 5)) $OY",
                    "pad move in pad,pad down in pad,pad move in other,pad up in other,"
                    "capture lost,other move in other"},
        // Kept after the button went up: the pad gets the moves over the other window and the
        // click there, which ends the capture; the other window gets the moves after that.
        CaptureCase{"KeptWithoutAButton", Keep::UntilClickOutside,
                    "xdotool mousemove $PX $PY\nsleep 0.2\nxdotool click 1\nsleep 0.2\n"
                    "xdotool mousemove $OX $OY\nsleep 0.2\nxdotool click 1\nsleep 0.2\n"
                    "xdotool mousemove $((OX + 5)) $OY",
                    "pad move in pad,pad down in pad,pad up in pad,pad move in other,"
                    "pad down in other,pad up in other,capture lost,other move in other"},
        // Kept until a press outside, whose handler lets the capture go: the release of that
        // click goes to the window under the pointer, also when the press and the release
        // arrive together (the program was busy when the click was made).
        CaptureCase{"PressOutsideEndsIt", Keep::UntilPressOutside,
                    "xdotool mousemove $PX $PY\nsleep 0.2\nxdotool click 1\nsleep 0.2\n"
                    "xdotool mousemove $OX $OY\nsleep 0.2\nxdotool click 1\ntouch \"$HOLD\"\n"
                    "sleep 0.2\nxdotool mousemove $((OX + 5)) $OY",
                    "pad move in pad,pad down in pad,pad up in pad,pad move in other,"
                    "pad down in other,capture lost,other up in other,other move in other",
                    true},
        // Held over no window and released there: the release is the pad's, at its point.
        CaptureCase{"DraggedOverNoWindow", Keep::WhileHeld,
                    "xdotool mousemove $PX $PY\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\n"
                    "xdotool mousemove $NX $NY\nsleep 0.2\n"
                    "xdotool mousemove $((NX + 10)) $((NY + 10))\nsleep 0.2\nxdotool mouseup 1",
                    "pad move in pad,pad down in pad,pad move nowhere,pad up nowhere at 810,610,"
                    "capture lost"},
        // The same with a press that activates the pad (the other window had the keyboard): the
        // keyboard moving to the pad while the button is held must not lose the release.
        CaptureCase{"ActivatedByThePressAndReleasedOverNoWindow", Keep::WhileHeld,
                    "xdotool search --sync --onlyvisible --name '^Other window$' windowfocus "
                    "--sync\nxdotool mousemove $PX $PY\nsleep 0.2\nxdotool mousedown 1\n"
                    "sleep 0.2\nxdotool mousemove $NX $NY\nsleep 0.2\nxdotool mouseup 1",
                    "pad move in pad,pad down in pad,pad move nowhere,pad up nowhere at 800,600,"
                    "capture lost"}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// A drag released over no window leaves the next ones working: a press back in the pad is the
// pad's, and a drag of its caption moves it by the pointer's way, at its size; without a window
// manager and under each.
TEST_P(ScreenCaptureAfterADrag, TheNextDragsWork) {
    CaptureRun run;
    run.keep = Keep::WhileHeld;
    g_capture = &run;
    ASSERT_TRUE(ShowPadAndOther(&run));
    const std::string drag = "xdotool mousedown 1\nsleep 0.2\nxdotool mousemove 800 600\nsleep "
                             "0.2\nxdotool mousemove 810 610\nsleep 0.2\nxdotool mouseup 1\n";
    EXPECT_EQ(RunLoop(screentest::WaitForWindow("Capture pad") +
                      "xdotool mousemove 250 210\nsleep 0.2\n" + drag + "sleep 0.2\n" +
                      "xdotool mousemove 250 210\nsleep 0.2\n" + drag),
              0);
    EXPECT_EQ(run.seen,
              "pad move in pad,pad down in pad,pad move nowhere,pad up nowhere at 810,610,"
              "capture lost,pad move in pad,pad down in pad,pad move nowhere,pad up "
              "nowhere at 810,610,capture lost");
    // The caption, dragged by 50 and 30 pixels a step at a time.
    const int cx = 160, cy = 100 + platform::kSizeFrameWidth + platform::kCaptionHeight / 2;
    EXPECT_EQ(RunLoop("xdotool mousemove " + Num(cx) + " " + Num(cy) +
                      "\nsleep 0.2\nxdotool mousedown 1\nsleep 0.2\nxdotool mousemove " +
                      Num(cx + 20) + " " + Num(cy + 10) + "\nsleep 0.2\nxdotool mousemove " +
                      Num(cx + 50) + " " + Num(cy + 30) + "\nsleep 0.2\nxdotool mouseup 1\n"),
              0);
    RECT r;
    GetWindowRect(run.pad, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    DestroyWindow(run.pad);
    DestroyWindow(run.other);
    g_capture = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Desktop, ScreenCaptureAfterADrag, screentest::EachManagerAndNone(),
                         screentest::ManagerName);

} // namespace
