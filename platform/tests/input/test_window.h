// A plain window class for the input tests that records the messages it gets.
#pragma once

#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"

namespace inputtest {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline HWND MakeWindow(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "InputTestWindow";
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, "InputTestWindow", "", style, x, y, w, h, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Resets the desk, pins the clock and destroys the windows a test made.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        Log().clear();
    }
    void TearDown() override {
        for (HWND w : made)
            if (IsWindow(w)) DestroyWindow(w);
        desk::Pump();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
        const HWND hwnd = MakeWindow(style, x, y, w, h, parent);
        made.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> made;
};

} // namespace inputtest
