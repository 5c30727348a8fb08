// Shared by the tree tests: a parent window on a quiet desk, a tree that records its callbacks,
// and helpers that read the lines and the pixels the tree drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/mfc/tests/window_fixture.h"
#include "uibase/tree.h"

namespace treetest {

constexpr int kLine = 18; // the default line height
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The names on the tree's lines, in order.
inline std::vector<std::string> Lines(CHNTree& tree) {
    std::vector<std::string> names;
    for (int i = 0; i < tree.GetCount(); ++i) {
        CHNTreeNode* node = tree.GetNode(i);
        names.push_back(node ? static_cast<const char*>(node->m_strName) : "?");
    }
    return names;
}

// The colour the window shows at a client point (after everything pending was painted).
inline COLORREF PixelAt(HWND hwnd, int x, int y) {
    desk::Pump();
    const HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c;
}

// A point on the label of a line.
inline CPoint OnLabel(int line, int x = 90) {
    return CPoint(x, line * kLine + kLine / 2);
}

class TreeWindowTest : public mfctest::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 440, 260, nullptr,
                                    nullptr));
        desk::Pump(); // the parent paints now, not over the trees made later
    }
    void TearDown() override {
        parent.DestroyWindow();
        WindowTest::TearDown();
    }
    CWnd parent;
};

} // namespace treetest
