// DrawIcon paints an icon's colours where its mask is clear and XORs them where it is set; an
// icon static (SS_ICON) shows its icon so.
#include <gtest/gtest.h>

#include <tuple>

#include "test_window.h"

namespace {

TEST(Icons, DrawIconPaintsColoursThroughTheMask) {
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(48, 48, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 48, 48};
    const HBRUSH back = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(dc, &all, back);
    ASSERT_TRUE(DrawIcon(dc, 8, 8, icon));
    EXPECT_EQ(GetPixel(dc, 8 + 4, 8 + 4), RGB(255, 0, 0));       // painted red
    EXPECT_EQ(GetPixel(dc, 8 + 20, 8 + 4), RGB(0, 255, 0));      // painted green
    EXPECT_EQ(GetPixel(dc, 8 + 4, 8 + 20), RGB(10, 20, 30));     // transparent
    EXPECT_EQ(GetPixel(dc, 8 + 20, 8 + 20), RGB(245, 235, 225)); // inverted
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(10, 20, 30));              // outside the icon
    EXPECT_EQ(GetPixel(dc, 8 + 32, 8 + 4), RGB(10, 20, 30));

    // A standard icon is a framed square; a handle that is no icon draws nothing.
    FillRect(dc, &all, back);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, LoadIconA(nullptr, IDI_APPLICATION)));
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetPixel(dc, 16, 16), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(static_cast<uintptr_t>(0x7777))));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(back);
    DeleteDC(dc);
}

TEST(Icons, AnIconStaticPaintsItsIcon) {
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr);
    const HWND top = inputtest::MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 120, 80);
    ASSERT_NE(top, nullptr);
    // From the title as a resource ordinal, as a dialog template gives it, and by STM_SETIMAGE
    // centred in a larger control.
    const char title[] = {'\xFF', 101, 0, 0};
    const HWND fromTitle =
        CreateWindowExA(0, "Static", title, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 1, 1, top,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND centred =
        CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 50, 10,
                        48, 48, top, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(fromTitle, nullptr);
    ASSERT_NE(centred, nullptr);
    SendMessageA(centred, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    RECT size{};
    GetClientRect(fromTitle, &size);
    EXPECT_EQ(size.right, 32);
    EXPECT_EQ(size.bottom, 32);
    UpdateWindow(top);
    platform::ProcessPendingMessages();
    for (const auto& [hwnd, x, y] :
         {std::tuple<HWND, int, int>{fromTitle, 0, 0}, {centred, 8, 8}}) {
        const HDC dc = GetDC(hwnd);
        EXPECT_EQ(GetPixel(dc, x + 4, y + 4), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, x + 20, y + 4), RGB(0, 255, 0));
        ReleaseDC(hwnd, dc);
    }
    DestroyWindow(top);
}

} // namespace
