// The fixture of the class library's window tests: a quiet desk, a pinned clock, and nothing left
// behind (windows, waiting messages, a WM_QUIT, temporary objects).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/desk/desk.h"
#include "platform/mfc/wnd.h"
#include "platform/win/clock.h"
#include "platform/win/winuser.h"

namespace mfctest {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
    }
    void TearDown() override {
        std::vector<HWND> left;
        EnumWindows(
            [](HWND hwnd, LPARAM list) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&left));
        for (HWND hwnd : left)
            DestroyWindow(hwnd);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        AfxLockTempMaps();
        AfxUnlockTempMaps();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }
};

} // namespace mfctest
