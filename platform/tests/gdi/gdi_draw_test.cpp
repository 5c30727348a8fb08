// Drawing: pixels, lines, rectangles and curves with pens and brushes, binary raster operations,
// clipping by regions, and USER's frame and focus helpers.
#include <gtest/gtest.h>

#include <string>

#include "gdi_test_util.h"

using gdi_test::kBlack;
using gdi_test::kWhite;
using gdi_test::MemDc;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Selects an object for the lifetime of the guard and deletes it afterwards.
class Use {
  public:
    // A template so that pens and brushes, which have different handle types, go through one
    // constructor.
    template <typename H>
    Use(HDC dc, H object) : dc_(dc), object_((HGDIOBJ)object), old_(SelectObject(dc, object_)) {}
    // The old object goes back first because GDI does not delete a pen or brush properly while a
    // device context still holds it. The guard must therefore end before its context does, so the
    // tests declare it after their MemDc.
    ~Use() {
        SelectObject(dc_, old_);
        DeleteObject(object_);
    }

  private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ old_;
};

TEST(Pixels, SetAndGetInsideAndOutside) {
    MemDc m(3, 2);
    EXPECT_EQ(SetPixel(m.dc(), 2, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(m.dc(), 2, 1), RGB(10, 20, 30));
    // The bitmap is 3 wide, so column 3 is the first one past its right edge.
    EXPECT_EQ(GetPixel(m.dc(), 3, 1), CLR_INVALID);
    EXPECT_EQ(GetPixel(m.dc(), -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(m.dc(), 0, 2, 0), CLR_INVALID);
    // Monochrome pixels take the nearer of black and white.
    MemDc mono(1, 1, true);
    // SetPixel returns the colour that was stored, not the one asked for: grey 200 is reported as
    // white, grey 100 as black.
    EXPECT_EQ(SetPixel(mono.dc(), 0, 0, RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(SetPixel(mono.dc(), 0, 0, RGB(100, 100, 100)), kBlack);
    // Outside the clip region a pixel cannot be read.
    IntersectClipRect(m.dc(), 0, 0, 1, 1);
    // The same pixel was readable above; the clip now leaves just (0, 0).
    EXPECT_EQ(GetPixel(m.dc(), 2, 1), CLR_INVALID);
}

TEST(Lines, LeaveOutTheirLastPixel) {
    struct Case {
        POINT from;
        POINT to;
        const char* picture;
    };
    // The pictures fix the rounding too: from (0, 0) to (4, 2) the line is at height 0.5 in column
    // 1 and 1.5 in column 3, and both ties stay on the upper row. A line of zero length draws
    // nothing.
    const Case cases[] = {
        {{0, 0}, {4, 0}, "####.\n.....\n.....\n.....\n.....\n"},
        {{4, 4}, {0, 4}, ".....\n.....\n.....\n.....\n.####\n"},
        {{1, 0}, {1, 3}, ".#...\n.#...\n.#...\n.....\n.....\n"},
        {{0, 0}, {4, 4}, "#....\n.#...\n..#..\n...#.\n.....\n"},
        {{0, 0}, {4, 2}, "##...\n..##.\n.....\n.....\n.....\n"},
        {{2, 2}, {2, 2}, ".....\n.....\n.....\n.....\n.....\n"},
    };
    for (const Case& c : cases) {
        MemDc m(5, 5);
        MoveToEx(m.dc(), c.from.x, c.from.y, nullptr);
        LineTo(m.dc(), c.to.x, c.to.y);
        EXPECT_EQ(m.Picture(kBlack), c.picture) << c.from.x << "," << c.from.y;
        // The position moves to the end point although that pixel was left out, so a following
        // LineTo starts by drawing it.
        POINT p;
        GetCurrentPositionEx(m.dc(), &p);
        EXPECT_EQ(p.x, c.to.x);
        EXPECT_EQ(p.y, c.to.y);
    }
}

TEST(Lines, PolylineCornersAreDrawnOnce) {
    MemDc m(4, 4, false, kRed);
    // XOR makes repeated drawing visible: red XOR white is (0, 255, 255), and a pixel hit a second
    // time would be red again. Each segment leaves its end to the next one, and the last segment
    // leaves the closing corner to the first.
    SetROP2(m.dc(), R2_XORPEN);
    Use pen(m.dc(), CreatePen(PS_SOLID, 1, kWhite));
    const POINT square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}};
    Polyline(m.dc(), square, 5);
    // Every outline pixel was inverted exactly once.
    EXPECT_EQ(m.Picture(RGB(0, 255, 255)), "####\n#..#\n#..#\n####\n");
    Polyline(m.dc(), square, 5);
    EXPECT_EQ(m.Picture(kRed), "####\n####\n####\n####\n");
}

// Dots and gaps are 3 pixels each, so 12 pixels hold two full periods: pen at 0-2 and 6-8, gaps at
// 3-5 and 9-11.
TEST(Lines, StyledPensLeaveGapsInTheBackgroundColour) {
    MemDc m(12, 1, false, kRed);
    Use pen(m.dc(), CreatePen(PS_DOT, 1, kBlack));
    SetBkColor(m.dc(), kBlue);
    MoveToEx(m.dc(), 0, 0, nullptr);
    LineTo(m.dc(), 12, 0);
    EXPECT_EQ(m.Picture(kBlack), "###...###...\n");
    EXPECT_EQ(m.Picture(kBlue), "...###...###\n");
    SetBkMode(m.dc(), TRANSPARENT);
    m.Fill(kRed);
    // The first LineTo left the position at (12, 0), so it has to be moved back before the line is
    // drawn again.
    MoveToEx(m.dc(), 0, 0, nullptr);
    LineTo(m.dc(), 12, 0);
    EXPECT_EQ(m.Picture(kRed), "...###...###\n");
}

TEST(Lines, AClippedLineHasThePixelsOfTheWholeLine) {
    // Drawn on a large bitmap and, shifted, on a small one that sees only its middle.
    MemDc big(2001, 601);
    MoveToEx(big.dc(), 0, 0, nullptr);
    LineTo(big.dc(), 2000, 600);
    MemDc small(40, 12);
    // Both ends are the big line's ends less (1000, 300), so pixel (x, y) here is (x + 1000, y +
    // 300) there. The clipped line must keep the rounding of the full slope and not start afresh
    // at the bitmap's edge.
    MoveToEx(small.dc(), -1000, -300, nullptr);
    LineTo(small.dc(), 1000, 300);
    int ink = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(small.At(x, y), big.At(x + 1000, y + 300)) << x << "," << y;
            ink += small.At(x, y) == kBlack;
        }
    // Without this the comparison would also pass if both areas were blank. The line falls 3 rows
    // in 10 columns, so it crosses nearly all 40 columns within the 12 rows.
    EXPECT_GT(ink, 30); // the line does cross the small bitmap
}

TEST(Drawing, FarCoordinatesCostOnlyTheVisiblePart) {
    // Each of these would take hours if it walked every pixel of the figure.
    MemDc m(16, 16);
    const HBRUSH red = CreateSolidBrush(kRed);
    const HGDIOBJ old = SelectObject(m.dc(), red);
    // Each coordinate fits in 32 bits, but the distance between the ends, 4,000,000,000, exceeds
    // the signed maximum of 2,147,483,647. Differences and products therefore need wider
    // arithmetic.
    MoveToEx(m.dc(), -2000000000, -2000000000, nullptr);
    LineTo(m.dc(), 2000000000, 2000000000);
    EXPECT_EQ(m.At(5, 5), kBlack);
    // The ellipse is centred on (0, 0) and vastly larger than the bitmap, so the visible part is
    // all interior and takes the brush.
    Ellipse(m.dc(), -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(m.At(8, 8), kRed);
    const POINT triangle[] = {{-2000000000, -2000000000}, {2000000000, 0}, {0, 2000000000}};
    Polygon(m.dc(), triangle, 3);
    RoundRect(m.dc(), -2000000000, -10, 2000000000, 10, 2000000000, 2000000000);
    const RECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
    FillRect(m.dc(), &huge, red);
    // The span ends at -2000000000 + 2100000000 = 100000000, so it covers the whole of row 0.
    EXPECT_TRUE(PatBlt(m.dc(), -2000000000, 0, 2100000000, 1, PATINVERT));
    MemDc src(2, 2);
    // The visible pixels correspond to source columns around 2000000000, far beyond the 2 x 2
    // source; the call must still succeed.
    EXPECT_TRUE(BitBlt(m.dc(), -2000000000, -5, 2100000000, 30, src.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(m.dc(), 0, 0, 2000000000, 2000000000, src.dc(), 0, 0, 2, 2, SRCCOPY));
    SelectObject(m.dc(), old);
    DeleteObject(red);
    const HRGN r = CreateEllipticRgn(-2000000000, 0, 2000000000, 4);
    EXPECT_TRUE(PtInRegion(r, 0, 1));
    DeleteObject(r);
}

TEST(Curves, ClippingDoesNotChangeTheOutline) {
    // The outline near the edge of the clip is the outline of the whole figure, not a new edge.
    MemDc whole(20, 14);
    MemDc half(20, 14);
    IntersectClipRect(half.dc(), 0, 0, 10, 14);
    for (HDC dc : {whole.dc(), half.dc()}) {
        const HPEN pen = CreatePen(PS_SOLID, 2, kBlue);
        const HGDIOBJ old = SelectObject(dc, pen);
        Ellipse(dc, 1, 1, 19, 13);
        RoundRect(dc, 4, 4, 16, 10, 4, 4);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Pixels outside the clip read as CLR_INVALID, so the clip has to go before the right half can
    // be compared.
    SelectClipRgn(half.dc(), nullptr);
    EXPECT_EQ(half.Picture(kBlue, {0, 0, 10, 14}), whole.Picture(kBlue, {0, 0, 10, 14}));
    std::string untouched;
    for (int y = 0; y < 14; ++y)
        untouched += "##########\n";
    EXPECT_EQ(half.Picture(kWhite, {10, 0, 20, 14}), untouched);
}

TEST(Rectangles, OutlineInPenInteriorInBrush) {
    MemDc m(6, 5);
    Use brush(m.dc(), CreateSolidBrush(kRed));
    // Right and bottom are exclusive: the outline runs over columns 0-4 and rows 0-3, which leaves
    // columns 1-3 and rows 1-2 to the brush.
    Rectangle(m.dc(), 0, 0, 5, 4);
    EXPECT_EQ(m.Picture(kBlack), "#####.\n#...#.\n#...#.\n#####.\n......\n");
    EXPECT_EQ(m.Picture(kRed), "......\n.###..\n.###..\n......\n......\n");
    // Without a pen the filled area is one pixel smaller.
    m.Fill(kWhite);
    // This replaces the pen alone; the red brush stays selected. Stock objects need no deletion,
    // so no guard is used.
    SelectObject(m.dc(), GetStockObject(NULL_PEN));
    Rectangle(m.dc(), 0, 0, 5, 4);
    EXPECT_EQ(m.Picture(kRed), "####..\n####..\n####..\n......\n......\n");
}

TEST(Rectangles, WidePenInsideFrameStaysInside) {
    MemDc m(7, 7);
    Use pen(m.dc(), CreatePen(PS_INSIDEFRAME, 2, kBlue));
    SelectObject(m.dc(), GetStockObject(NULL_BRUSH));
    // The box covers 5 x 5 pixels. Two pixels of pen on each side leave 5 - 4 = 1 pixel, at (3,
    // 3), which the null brush leaves white.
    Rectangle(m.dc(), 1, 1, 6, 6);
    EXPECT_EQ(m.Picture(kBlue), ".......\n.#####.\n.#####.\n.##.##.\n.#####.\n.#####.\n.......\n");
}

TEST(Rectangles, FillFrameAndInvert) {
    MemDc m(5, 4);
    const RECT r{1, 1, 4, 3};
    const HBRUSH red = CreateSolidBrush(kRed);
    EXPECT_EQ(FillRect(m.dc(), &r, red), 1);
    EXPECT_EQ(m.Picture(kRed), ".....\n.###.\n.###.\n.....\n");
    m.Fill(kWhite);
    const RECT f{0, 0, 5, 4};
    FrameRect(m.dc(), &f, red);
    EXPECT_EQ(m.Picture(kRed), "#####\n#...#\n#...#\n#####\n");
    // The rectangle is exactly the frame's white interior, so the red border is not touched;
    // inverting again brings the white back.
    InvertRect(m.dc(), &r);
    EXPECT_EQ(m.Picture(kBlack), ".....\n.###.\n.###.\n.....\n");
    InvertRect(m.dc(), &r);
    EXPECT_EQ(m.Picture(kWhite), ".....\n.###.\n.###.\n.....\n");
    DeleteObject(red);
}

TEST(Curves, EllipseIsSymmetricAndInscribed) {
    MemDc m(12, 9);
    Use brush(m.dc(), CreateSolidBrush(kRed));
    // The box leaves a margin of one pixel on every side of the 12 x 9 bitmap, so mirroring the
    // figure is mirroring the bitmap: x against 11 - x and y against 8 - y.
    Ellipse(m.dc(), 1, 1, 11, 8);
    const RECT ink = m.InkBounds(kWhite);
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.right, 11);
    EXPECT_EQ(ink.bottom, 8);
    EXPECT_EQ(m.At(1, 1), kWhite); // corners stay outside
    EXPECT_EQ(m.At(10, 7), kWhite);
    EXPECT_EQ(m.At(5, 4), kRed);   // the middle is filled
    EXPECT_EQ(m.At(1, 4), kBlack); // the outline touches the box
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(m.At(x, y), m.At(11 - x, y)) << x << "," << y;
            EXPECT_EQ(m.At(x, y), m.At(x, 8 - y)) << x << "," << y;
        }
}

TEST(Curves, PieFillsOnlyItsSector) {
    MemDc m(21, 21);
    Use brush(m.dc(), CreateSolidBrush(kRed));
    // From 3 o'clock counter-clockwise to 12 o'clock: the upper right quarter.
    Pie(m.dc(), 0, 0, 21, 21, 20, 10, 10, 0);
    // One sample in each quarter around the centre (10, 10); y grows downwards, so (15, 5) is the
    // upper right. Swapping the two radial points would fill the other three quarters instead.
    EXPECT_EQ(m.At(15, 5), kRed);
    EXPECT_EQ(m.At(5, 5), kWhite);
    EXPECT_EQ(m.At(5, 15), kWhite);
    EXPECT_EQ(m.At(15, 15), kWhite);
    // Both radii are drawn with the pen.
    EXPECT_EQ(m.At(15, 10), kBlack);
    EXPECT_EQ(m.At(10, 5), kBlack);
}

TEST(Clipping, RegionsAndClipRectanglesLimitDrawing) {
    MemDc m(6, 4);
    const RECT all{0, 0, 6, 4};
    const HBRUSH red = CreateSolidBrush(kRed);
    const HRGN left = CreateRectRgn(0, 0, 2, 4);
    const HRGN right = CreateRectRgn(4, 0, 6, 4);
    // CombineRgn writes into an existing region, so the target is created empty first.
    const HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, left, right, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(m.dc(), both), COMPLEXREGION);
    FillRect(m.dc(), &all, red);
    EXPECT_EQ(m.Picture(kRed), "##..##\n##..##\n##..##\n##..##\n");
    // Clip rectangles are logical; the clip region is kept in device coordinates.
    m.Fill(kWhite);
    SelectClipRgn(m.dc(), nullptr);
    SetViewportOrgEx(m.dc(), 1, 0, nullptr);
    // With the viewport origin at 1, logical columns 0-1 are device columns 1-2. The fill below is
    // shifted likewise and starts at device column 1, which leaves column 0 white.
    ExcludeClipRect(m.dc(), 0, 1, 2, 3);
    FillRect(m.dc(), &all, red);
    RECT box;
    EXPECT_EQ(GetClipBox(m.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, -1); // logical coordinates
    EXPECT_EQ(box.right, 5);
    EXPECT_TRUE(PtVisible(m.dc(), -1, 0));
    EXPECT_FALSE(PtVisible(m.dc(), 0, 1));
    // The origin and clip are reset so that the picture is read in bitmap coordinates and without
    // hidden pixels.
    SetViewportOrgEx(m.dc(), 0, 0, nullptr);
    SelectClipRgn(m.dc(), nullptr);
    EXPECT_EQ(m.Picture(kRed), ".#####\n...###\n...###\n.#####\n");
    for (HGDIOBJ h : {(HGDIOBJ)red, (HGDIOBJ)left, (HGDIOBJ)right, (HGDIOBJ)both})
        DeleteObject(h);
}

TEST(Regions, CombineAndCompare) {
    const HRGN a = CreateRectRgn(0, 0, 4, 4);
    const HRGN b = CreateRectRgn(2, 2, 6, 6);
    const HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT in;
        POINT out;
    };
    // The squares overlap in (2, 2)-(4, 4). The outside point for RGN_OR, (5, 0), lies within the
    // bounding box but in neither square, so a result reduced to its box would fail.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {3, 3}, {1, 1}},
        {RGN_OR, COMPLEXREGION, {5, 5}, {5, 0}},
        {RGN_XOR, COMPLEXREGION, {1, 1}, {3, 3}},
        {RGN_DIFF, COMPLEXREGION, {1, 3}, {3, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    // The same area built in two ways is the same region.
    const HRGN parts = CreateRectRgn(0, 0, 4, 2);
    const HRGN lower = CreateRectRgn(0, 2, 4, 4);
    CombineRgn(parts, parts, lower, RGN_OR);
    EXPECT_TRUE(EqualRgn(parts, a));
    RECT box;
    // The two halves must have merged into one rectangle; left as two bands they would count as
    // complex.
    EXPECT_EQ(GetRgnBox(parts, &box), SIMPLEREGION);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_EQ(OffsetRgn(parts, 10, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(parts, a));
    // An empty result is reported as NULLREGION, which is distinct from the ERROR return.
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    for (HRGN h : {a, b, r, parts, lower})
        DeleteObject(h);
}

TEST(FocusRect, IsADottedFrameThatADrawingTwiceRemoves) {
    MemDc m(6, 5, false, kRed);
    const RECT r{0, 0, 6, 5};
    DrawFocusRect(m.dc(), &r);
    // The dots are the frame pixels where x + y is even, counted around the corners: (5, 1) is
    // set, (0, 1) is not. They are inverted, so red shows as (0, 255, 255).
    EXPECT_EQ(m.Picture(RGB(0, 255, 255)), "#.#.#.\n.....#\n#.....\n.....#\n#.#.#.\n");
    DrawFocusRect(m.dc(), &r);
    EXPECT_EQ(m.Picture(kRed), "######\n######\n######\n######\n######\n");
}

TEST(Edges, RaisedAndSunkenUseTheThreeDimensionalColours) {
    MemDc m(6, 6);
    RECT r{0, 0, 6, 6};
    // Two rings of one pixel are drawn, then the middle. BF_ADJUST shrinks the rectangle by both
    // rings, from 0-6 to 2-4.
    DrawEdge(m.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(m.At(5, 0), GetSysColor(COLOR_3DDKSHADOW)); // the dark side owns the corners
    EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(m.At(4, 4), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(m.At(2, 3), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
    RECT s{0, 0, 6, 6};
    DrawEdge(m.dc(), &s, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(s.left, 0); // no BF_ADJUST
}

TEST(FrameControls, CheckMarksAndButtonFaces) {
    struct Case {
        UINT type;
        UINT state;
        bool ink; // text-coloured pixels inside
    };
    const Case cases[] = {
        {DFC_BUTTON, DFCS_BUTTONCHECK, false}, {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, true},
        {DFC_BUTTON, DFCS_BUTTONRADIO, false}, {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, true},
        {DFC_SCROLL, DFCS_SCROLLDOWN, true},   {DFC_CAPTION, DFCS_CAPTIONCLOSE, true},
    };
    for (const Case& c : cases) {
        MemDc m(16, 16, false, kRed);
        RECT r{0, 0, 16, 16};
        EXPECT_TRUE(DrawFrameControl(m.dc(), &r, c.type, c.state));
        bool ink = false;
        // Only the inner 8 x 8 pixels are searched, so that dark border lines are not taken for
        // the mark.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                ink = ink || m.At(x, y) == kBlack;
        EXPECT_EQ(ink, c.ink) << c.type << " " << c.state;
        EXPECT_EQ(m.InkBounds(kRed).left, 0); // the control covers its rectangle
    }
    MemDc m(10, 10);
    RECT r{0, 0, 10, 10};
    DrawFrameControl(m.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(m.At(9, 9), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_3DFACE));
}

TEST(GrayString, PaintsEveryOtherPixelOfTheText) {
    MemDc m(30, 16);
    // With no output function the data parameter is the string itself, here 2 characters at (2,
    // 1). The zero width and height have the size measured from the text.
    EXPECT_TRUE(
        GrayString(m.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("WW"), 2, 2, 1, 0, 0));
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 30; ++x) {
            if (m.At(x, y) == kWhite) continue;
            ++ink;
            EXPECT_EQ(m.At(x, y), GetSysColor(COLOR_WINDOWTEXT));
            // The grid is fixed to the bitmap, not to the text: the text's own origin (2, 1) has
            // an odd sum and stays blank.
            EXPECT_EQ((x + y) % 2, 0) << x << "," << y;
        }
    EXPECT_GT(ink, 5);
}

TEST(Coordinates, OriginsShiftDrawing) {
    MemDc m(4, 4);
    SetWindowOrgEx(m.dc(), 10, 10, nullptr);
    SetPixel(m.dc(), 11, 12, kRed);
    EXPECT_EQ(GetPixel(m.dc(), 11, 12), kRed);
    // Logical (1, 2) is device (-9, -8) while the window origin is (10, 10).
    EXPECT_EQ(GetPixel(m.dc(), 1, 2), CLR_INVALID); // outside the bitmap in logical terms
    POINT p{11, 12};
    LPtoDP(m.dc(), &p, 1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    DPtoLP(m.dc(), &p, 1);
    EXPECT_EQ(p.x, 11);
    // Picture is compared in bitmap coordinates, so the origin goes back to zero first.
    SetWindowOrgEx(m.dc(), 0, 0, nullptr);
    EXPECT_EQ(m.Picture(kRed), "....\n....\n.#..\n....\n");
}

} // namespace
