// Mapping modes: the extents each mode sets, the isotropic adjustment, points mapped both ways
// against values worked out by hand, fonts realised at their device size with text extents and
// metrics in logical units, and drawing through a mapped context.
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_util.h"

using gdi_test::MemDc;

namespace {

struct Extents {
    SIZE window;
    SIZE viewport;
};

Extents ExtentsOf(HDC dc) {
    Extents e{};
    EXPECT_TRUE(GetWindowExtEx(dc, &e.window));
    EXPECT_TRUE(GetViewportExtEx(dc, &e.viewport));
    return e;
}

// The display has 96 pixels to the logical inch; a fixed mode of n units to the inch maps n
// units to 96 pixels, y growing upwards.
TEST(MappingModes, FixedModesSetTheirExtentsAndIgnoreNewOnes) {
    struct Case {
        int mode;
        SIZE window;
        SIZE viewport;
    };
    const Case cases[] = {
        {MM_TEXT, {1, 1}, {1, 1}},
        {MM_LOMETRIC, {254, 254}, {96, -96}},
        {MM_HIMETRIC, {2540, 2540}, {96, -96}},
        {MM_LOENGLISH, {100, 100}, {96, -96}},
        {MM_HIENGLISH, {1000, 1000}, {96, -96}},
        {MM_TWIPS, {1440, 1440}, {96, -96}},
    };
    MemDc m(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const int before = GetMapMode(m.dc());
        EXPECT_EQ(SetMapMode(m.dc(), c.mode), before);
        EXPECT_EQ(GetMapMode(m.dc()), c.mode);
        SIZE old{};
        EXPECT_TRUE(SetWindowExtEx(m.dc(), 7, 9, &old)); // ignored, but succeeds
        EXPECT_EQ(old.cx, c.window.cx);
        EXPECT_TRUE(SetViewportExtEx(m.dc(), 7, 9, nullptr));
        const Extents e = ExtentsOf(m.dc());
        EXPECT_EQ(e.window.cx, c.window.cx);
        EXPECT_EQ(e.window.cy, c.window.cy);
        EXPECT_EQ(e.viewport.cx, c.viewport.cx);
        EXPECT_EQ(e.viewport.cy, c.viewport.cy);
    }
}

TEST(MappingModes, ScalableModesTakeExtents) {
    MemDc m(1, 1);
    // Anisotropic keeps the extents of the mode before it, then takes any.
    SetMapMode(m.dc(), MM_TWIPS);
    EXPECT_EQ(SetMapMode(m.dc(), MM_ANISOTROPIC), MM_TWIPS);
    Extents e = ExtentsOf(m.dc());
    EXPECT_EQ(e.window.cx, 1440);
    EXPECT_EQ(e.viewport.cy, -96);
    EXPECT_TRUE(SetWindowExtEx(m.dc(), 300, 100, nullptr));
    EXPECT_TRUE(SetViewportExtEx(m.dc(), 30, -50, nullptr));
    EXPECT_FALSE(SetWindowExtEx(m.dc(), 0, 5, nullptr));
    EXPECT_FALSE(SetViewportExtEx(m.dc(), 5, 0, nullptr));
    e = ExtentsOf(m.dc());
    EXPECT_EQ(e.window.cx, 300);
    EXPECT_EQ(e.window.cy, 100);
    EXPECT_EQ(e.viewport.cx, 30);
    EXPECT_EQ(e.viewport.cy, -50);
    // Choosing the mode already set keeps them.
    EXPECT_EQ(SetMapMode(m.dc(), MM_ANISOTROPIC), MM_ANISOTROPIC);
    EXPECT_EQ(ExtentsOf(m.dc()).window.cx, 300);
    // Isotropic starts from the extents of MM_LOMETRIC.
    EXPECT_EQ(SetMapMode(m.dc(), MM_ISOTROPIC), MM_ANISOTROPIC);
    e = ExtentsOf(m.dc());
    EXPECT_EQ(e.window.cx, 254);
    EXPECT_EQ(e.viewport.cy, -96);
    // Back to MM_TEXT: one unit a pixel again.
    SetMapMode(m.dc(), MM_TEXT);
    e = ExtentsOf(m.dc());
    EXPECT_EQ(e.window.cx, 1);
    EXPECT_EQ(e.viewport.cy, 1);
}

// Isotropic: the axis whose unit would be the longer gets a shorter viewport extent, its sign
// kept, so that a unit is as long on both axes.
TEST(MappingModes, IsotropicShrinksTheLongerAxis) {
    struct Case {
        SIZE window;
        SIZE viewport;
        SIZE adjusted;
    };
    const Case cases[] = {
        {{100, 100}, {200, -400}, {200, -200}}, // y unit 4 px, x unit 2 px: y shrinks
        {{100, 100}, {-300, 150}, {-150, 150}}, // x shrinks
        {{100, 50}, {300, 300}, {300, 150}},    // x 3 px, y 6 px: y shrinks to 50 * 3
        {{3, 1}, {2, 7}, {2, 1}},               // y: 2 * 1 / 3 = 0.67 rounds to 1
        {{1000, 1}, {1, 1000}, {1, 1}},         // never below 1
        {{50, 50}, {80, 80}, {80, 80}},         // already square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.cx << " x " << c.viewport.cy);
        MemDc m(1, 1);
        SetMapMode(m.dc(), MM_ISOTROPIC);
        ASSERT_TRUE(SetWindowExtEx(m.dc(), c.window.cx, c.window.cy, nullptr));
        ASSERT_TRUE(SetViewportExtEx(m.dc(), c.viewport.cx, c.viewport.cy, nullptr));
        const Extents e = ExtentsOf(m.dc());
        EXPECT_EQ(e.window.cx, c.window.cx);
        EXPECT_EQ(e.window.cy, c.window.cy);
        EXPECT_EQ(e.viewport.cx, c.adjusted.cx);
        EXPECT_EQ(e.viewport.cy, c.adjusted.cy);
    }
}

// Points through each mode, worked out by hand from
// device = (logical - window origin) * viewport extent / window extent + viewport origin,
// rounded to the nearest pixel with halves away from 0.
TEST(MappingModes, PointsMapBothWaysAsWorkedOutByHand) {
    struct Case {
        const char* what;
        int mode;
        SIZE window;   // scalable modes only
        SIZE viewport; // scalable modes only
        POINT windowOrg;
        POINT viewportOrg;
        POINT logical;
        POINT device;
        POINT back; // DPtoLP of `device`
    };
    const Case cases[] = {
        {"text, origins shift", MM_TEXT, {}, {}, {10, 20}, {5, 5}, {30, 40}, {25, 25}, {30, 40}},
        {"twips, one inch", MM_TWIPS, {}, {}, {}, {}, {1440, -720}, {96, 48}, {1440, -720}},
        {"twips, one pixel", MM_TWIPS, {}, {}, {}, {}, {15, -15}, {1, 1}, {15, -15}},
        {"twips, 7/15 px rounds down", MM_TWIPS, {}, {}, {}, {}, {7, 0}, {0, 0}, {0, 0}},
        {"twips, 8/15 px rounds up", MM_TWIPS, {}, {}, {}, {}, {8, 0}, {1, 0}, {15, 0}},
        {"twips, negative rounds away", MM_TWIPS, {}, {}, {}, {}, {-8, 8}, {-1, -1}, {-15, 15}},
        {"twips, origins",
         MM_TWIPS,
         {},
         {},
         {100, 200},
         {10, 20},
         {1540, -1240},
         {106, 116},
         {1540, -1240}},
        {"lometric, one inch", MM_LOMETRIC, {}, {}, {}, {}, {254, -254}, {96, 96}, {254, -254}},
        {"lometric, one cm", MM_LOMETRIC, {}, {}, {}, {}, {100, -100}, {38, 38}, {101, -101}},
        {"himetric", MM_HIMETRIC, {}, {}, {}, {}, {2540, -1270}, {96, 48}, {2540, -1270}},
        {"loenglish", MM_LOENGLISH, {}, {}, {}, {}, {100, -50}, {96, 48}, {100, -50}},
        {"loenglish, 0.96 px", MM_LOENGLISH, {}, {}, {}, {}, {1, -1}, {1, 1}, {1, -1}},
        {"hienglish, 0.48 px", MM_HIENGLISH, {}, {}, {}, {}, {5, 0}, {0, 0}, {0, 0}},
        {"hienglish", MM_HIENGLISH, {}, {}, {}, {}, {1000, -500}, {96, 48}, {1000, -500}},
        {"anisotropic twips, y down",
         MM_ANISOTROPIC,
         {1440, 1440},
         {96, 96},
         {},
         {10, 10},
         {1440, 720},
         {106, 58},
         {1440, 720}},
        {"anisotropic 3:1 and 1:2",
         MM_ANISOTROPIC,
         {300, 100},
         {100, 200},
         {},
         {},
         {31, 5},
         {10, 10},
         {30, 5}},
        {"anisotropic flipped x",
         MM_ANISOTROPIC,
         {10, 10},
         {-20, 20},
         {},
         {50, 0},
         {5, 5},
         {40, 10},
         {5, 5}},
        {"isotropic adjusted",
         MM_ISOTROPIC,
         {100, 100},
         {200, 50},
         {},
         {},
         {100, 100},
         {50, 50},
         {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemDc m(1, 1);
        SetMapMode(m.dc(), c.mode);
        if (c.mode == MM_ISOTROPIC || c.mode == MM_ANISOTROPIC) {
            SetWindowExtEx(m.dc(), c.window.cx, c.window.cy, nullptr);
            SetViewportExtEx(m.dc(), c.viewport.cx, c.viewport.cy, nullptr);
        }
        SetWindowOrgEx(m.dc(), c.windowOrg.x, c.windowOrg.y, nullptr);
        SetViewportOrgEx(m.dc(), c.viewportOrg.x, c.viewportOrg.y, nullptr);
        POINT p = c.logical;
        ASSERT_TRUE(LPtoDP(m.dc(), &p, 1));
        EXPECT_EQ(p.x, c.device.x);
        EXPECT_EQ(p.y, c.device.y);
        ASSERT_TRUE(DPtoLP(m.dc(), &p, 1));
        EXPECT_EQ(p.x, c.back.x);
        EXPECT_EQ(p.y, c.back.y);
    }
}

TEST(MappingModes, SaveAndRestoreKeepTheMapping) {
    MemDc m(1, 1);
    SetMapMode(m.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(m.dc(), 1440, 1440, nullptr);
    SetViewportExtEx(m.dc(), 96, 96, nullptr);
    const int level = SaveDC(m.dc());
    SetMapMode(m.dc(), MM_TEXT);
    ASSERT_TRUE(RestoreDC(m.dc(), level));
    EXPECT_EQ(GetMapMode(m.dc()), MM_ANISOTROPIC);
    POINT p{1440, 1440};
    LPtoDP(m.dc(), &p, 1);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, 96);
}

HFONT Arial(int height) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      "Arial");
}

// A font's height is in logical units: it is realised at the device size it maps to, and the
// extents and metrics of its text come back in logical units. Arial of em e pixels: 'x' is
// (500 e + 500) / 1000 pixels wide, the cell e + (15 e + 50) / 100 high, the descent
// (21 e + 50) / 100.
TEST(MappingModes, FontsAndTextExtentsAreInLogicalUnits) {
    struct Case {
        const char* what;
        int mode;
        SIZE window;
        SIZE viewport;
        int fontHeight;
        SIZE extent;    // of "xx"
        int ascent;     // tmAscent
        int cellHeight; // tmHeight
    };
    const Case cases[] = {
        // em 16: x 8 px, cell 18, ascent 15.
        {"text", MM_TEXT, {}, {}, -16, {16, 18}, 15, 18},
        // 240 twips = 16 px em; 16 px = 240 twips, 18 px = 270, 15 px = 225.
        {"twips", MM_TWIPS, {}, {}, -240, {240, 270}, 225, 270},
        // 42 x 96 / 254 = 15.9 -> em 16; 16 px = 42.3 -> 42, 18 px = 47.6 -> 48, 15 px = 39.7
        // -> 40.
        {"lometric", MM_LOMETRIC, {}, {}, -42, {42, 48}, 40, 48},
        // A cell of 160 twips = 10.7 -> 11 px holds em 9 (cell 10); x 5 px; 10 px = 150 twips,
        // ascent 10 - 2 = 8 px = 120.
        {"anisotropic twips, cell height",
         MM_ANISOTROPIC,
         {1440, 1440},
         {96, 96},
         160,
         {150, 150},
         120,
         150},
        // Viewport (200, 400) becomes (200, 200): 2 px a unit. -20 -> em 40: x 20 px, cell 46,
        // descent 8, ascent 38.
        {"isotropic", MM_ISOTROPIC, {100, 100}, {200, 400}, -20, {20, 23}, 19, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemDc m(1, 1);
        SetMapMode(m.dc(), c.mode);
        if (c.mode == MM_ISOTROPIC || c.mode == MM_ANISOTROPIC) {
            SetWindowExtEx(m.dc(), c.window.cx, c.window.cy, nullptr);
            SetViewportExtEx(m.dc(), c.viewport.cx, c.viewport.cy, nullptr);
        }
        const HFONT font = Arial(c.fontHeight);
        const HGDIOBJ old = SelectObject(m.dc(), font);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(m.dc(), "xx", 2, &size));
        EXPECT_EQ(size.cx, c.extent.cx);
        EXPECT_EQ(size.cy, c.extent.cy);
        ASSERT_TRUE(GetTextExtentPoint32A(m.dc(), "", 0, &size));
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, c.extent.cy);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(m.dc(), &tm));
        EXPECT_EQ(tm.tmHeight, c.cellHeight);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        SelectObject(m.dc(), old);
        DeleteObject(font);
    }
}

// The selected font follows a change of the mapping made after it was selected.
TEST(MappingModes, TheFontFollowsAChangedMapping) {
    MemDc m(1, 1);
    const HFONT font = Arial(-240);
    const HGDIOBJ old = SelectObject(m.dc(), font);
    SIZE size{};
    GetTextExtentPoint32A(m.dc(), "x", 1, &size);
    EXPECT_EQ(size.cx, 120); // a 240-pixel em in MM_TEXT
    SetMapMode(m.dc(), MM_TWIPS);
    GetTextExtentPoint32A(m.dc(), "x", 1, &size);
    EXPECT_EQ(size.cx, 120); // 8 px of a 16-pixel em, in twips
    SetMapMode(m.dc(), MM_TEXT);
    GetTextExtentPoint32A(m.dc(), "x", 1, &size);
    EXPECT_EQ(size.cx, 120);
    SelectObject(m.dc(), old);
    DeleteObject(font);
}

// Drawing maps its coordinates: a rectangle given in twips (y up) lands on the pixels it maps
// to, and text drawn at a mapped point starts there.
TEST(MappingModes, DrawingGoesThroughTheMapping) {
    MemDc m(40, 40);
    SetMapMode(m.dc(), MM_TWIPS);
    const RECT r{150, -150, 300, -300}; // pixels 10..20 both ways
    FillRect(m.dc(), &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetMapMode(m.dc(), MM_TEXT); // GetPixel takes logical coordinates too
    const RECT ink = m.InkBounds(gdi_test::kWhite);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 20);
    EXPECT_EQ(ink.bottom, 20);

    MemDc t(60, 40);
    SetMapMode(t.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(t.dc(), 1440, 1440, nullptr);
    SetViewportExtEx(t.dc(), 96, 96, nullptr);
    const HFONT font = Arial(-240); // 16 px
    const HGDIOBJ old = SelectObject(t.dc(), font);
    SetBkMode(t.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutA(t.dc(), 75, 150, "H", 1)); // pixel (5, 10)
    SetMapMode(t.dc(), MM_TEXT);
    const RECT text = t.InkBounds(gdi_test::kWhite);
    EXPECT_GE(text.left, 5);
    EXPECT_LE(text.left, 7);
    EXPECT_GE(text.top, 10);
    EXPECT_LT(text.bottom, 10 + 18);
    EXPECT_GT(text.bottom - text.top, 8); // the glyph is drawn at 16 px, not at 240
    SelectObject(t.dc(), old);
    DeleteObject(font);
}

} // namespace
