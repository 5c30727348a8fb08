// Helpers of the window tests: a window class that logs its messages, small stand-ins for the
// standard controls (the dialog templates of these tests name them), and a fixture that resets
// the desk, pins the clock and destroys what a test leaves behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/window.h"

namespace wintest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages received by windows of the class "Logger", in order.
std::vector<Logged>& Log();
// The logged messages among `wanted`, as (window, message) pairs.
std::vector<std::pair<HWND, UINT>> Seen(const std::vector<UINT>& wanted);
// The last logged message of this kind; nullptr when none.
const Logged* Last(UINT message);
// Runs before the default processing of every message to a "Logger" window; a value it returns
// is the message's result.
using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
void SetReaction(Reaction reaction);

// Registers "Logger" and the control stand-ins "TestButton", "TestEdit" and "TestStatic".
void RegisterTestClasses();

HWND MakeLogger(DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
                UINT_PTR id = 0, DWORD exStyle = 0);

// The edit stand-in's character limit (0: none); it beeps at a character beyond it.
constexpr UINT kSetLimit = 0x00C5; // EM_LIMITTEXT

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace wintest
