// DrawIcon paints an icon's colours where its mask is clear and XORs them where it is set; an
// icon static (SS_ICON) shows its icon so. The standard icons of message boxes are pictures of
// their own: a white cross on a red disc, a question mark or an "i" on a blue disc, an
// exclamation mark on a yellow triangle.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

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

// What a person sees at a point of a standard icon.
enum class Looks { Background, White, Black, Red, Blue, Yellow };

const char* Name(Looks l) {
    static const char* names[] = {"background", "white", "black", "red", "blue", "yellow"};
    return names[static_cast<int>(l)];
}

Looks Classify(COLORREF c, COLORREF background) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (c == background) return Looks::Background;
    if (r > 220 && g > 220 && b > 220) return Looks::White;
    if (r < 40 && g < 40 && b < 40) return Looks::Black;
    if (r > 180 && g < 60 && b < 60) return Looks::Red;
    if (b > 180 && r < 60 && g < 120) return Looks::Blue;
    if (r > 220 && g > 180 && b < 60) return Looks::Yellow;
    return Looks::Background; // anything else is no part of these pictures
}

TEST(Icons, TheStandardIconsOfMessageBoxesArePictures) {
    struct Point {
        int x, y;
        Looks looks;
    };
    const struct {
        const char* name;
        LPCSTR icon;
        std::vector<Point> points;
    } cases[] = {
        // A white cross over the centre of a red disc; the corners are clear.
        {"hand",
         IDI_HAND,
         {{10, 10, Looks::White},
          {21, 21, Looks::White},
          {21, 10, Looks::White},
          {16, 16, Looks::White},
          {16, 9, Looks::Red},
          {9, 16, Looks::Red},
          {16, 4, Looks::Red},
          {0, 0, Looks::Background},
          {31, 31, Looks::Background}}},
        // A white "i" on a blue disc: the dot, a gap, the stem.
        {"asterisk",
         IDI_ASTERISK,
         {{15, 9, Looks::White},
          {15, 12, Looks::Blue},
          {15, 17, Looks::White},
          {8, 16, Looks::Blue},
          {24, 16, Looks::Blue},
          {0, 0, Looks::Background}}},
        // A white question mark on a blue disc: its hook reaches right, its dot below a gap.
        {"question",
         IDI_QUESTION,
         {{17, 8, Looks::White},
          {19, 12, Looks::White},
          {16, 16, Looks::White},
          {16, 19, Looks::Blue},
          {16, 21, Looks::White},
          {6, 16, Looks::Blue},
          {0, 0, Looks::Background}}},
        // A black exclamation mark on a yellow triangle with a black edge; clear beside it.
        {"exclamation",
         IDI_EXCLAMATION,
         {{15, 14, Looks::Black},
          {15, 21, Looks::Yellow},
          {15, 23, Looks::Black},
          {16, 27, Looks::Yellow},
          {16, 29, Looks::Black},
          {8, 26, Looks::Yellow},
          {2, 5, Looks::Background},
          {29, 5, Looks::Background}}},
    };
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF background = RGB(10, 200, 30);
    const HBRUSH back = CreateSolidBrush(background);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HICON icon = LoadIconA(nullptr, c.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIconA(nullptr, c.icon), icon); // shared
        const RECT all{0, 0, 32, 32};
        FillRect(dc, &all, back);
        ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
        for (const Point& p : c.points)
            EXPECT_STREQ(Name(Classify(GetPixel(dc, p.x, p.y), background)), Name(p.looks))
                << "at " << p.x << "," << p.y;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(back);
    DeleteDC(dc);
}

} // namespace
