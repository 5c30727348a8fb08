// Drawing utilities checked pixel by pixel on memory device contexts.
#include <gtest/gtest.h>

#include <vector>

#include "uibase/ext_bitmap.h"
#include "uibase/ext_dc.h"
#include "uibase/std_gdi.h"
#include "uibase/trans_bmp.h"

namespace {

// Draws with the library's drawing helpers into a 40 x 40 memory bitmap and reads single pixels
// back. The fixture fills the bitmap with kMarker, so a pixel still in that colour was not
// painted. The tests wrap the fixture's context in a CHNExtDC, draw, and compare GetPixel with
// fixed colours or with system colours asked for at run time. Loops that try several cases refill
// the bitmap first where paint left by one case could decide the next. The last test does without
// the fixture and looks at the shared pens, brushes and contexts around a reload.
constexpr COLORREF kMarker = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Asks the system at each call and keeps nothing, so an expectation follows a colour that
// SysColorScope has just changed.
COLORREF Sys(int index) {
    return ::GetSysColor(index);
}

// A 40 x 40 screen-compatible memory context filled with the marker colour.
class Canvas : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(surface.CreateBitmap(40, 40, 1, 32, nullptr));
        // The bitmap the context came with is kept, because it has to go back in before surface
        // can be deleted.
        old = mem.SelectObject(&surface);
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
    }
    // Members are destroyed in reverse order, surface before mem, so surface must be out of the
    // context by then: GDI does not delete a bitmap that is still selected.
    void TearDown() override { mem.SelectObject(old); }

    // A colour bitmap of the given pixels, top row first.
    void MakeBitmap(CBitmap& bitmap, const std::vector<std::vector<COLORREF>>& rows) {
        // The first row sets the width, so rows must hold at least one row, and a longer later row
        // would lose its extra pixels.
        ASSERT_TRUE(bitmap.CreateBitmap(int(rows[0].size()), int(rows.size()), 1, 32, nullptr));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap* prev = dc.SelectObject(&bitmap);
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                dc.SetPixel(int(x), int(y), rows[y][x]);
        // A bitmap can be selected into one memory context at a time, so it is released here for
        // the drawing code to select it again.
        dc.SelectObject(prev);
    }
    // Looks for the colour anywhere in the rectangle; right and bottom are exclusive, and an empty
    // rectangle gives false.
    bool Contains(int left, int top, int right, int bottom, COLORREF color) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (mem.GetPixel(x, y) == color) return true;
        return false;
    }

    CDC mem;
    CBitmap surface;
    CBitmap* old = nullptr;
};

struct Probe {
    int x, y;
    COLORREF color;
};

using GdiDrawing = Canvas;

TEST_F(GdiDrawing, FrameRectPaintsCornersUnlessSkipped) {
    for (BOOL skip : {FALSE, TRUE}) {
        // Without the refill, the corners painted red in the first pass would still be there when
        // the second expects them untouched.
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        CHNExtDC dc(&mem);
        dc.SetBkColor(kRed);
        // The frame lies outside the given rectangle. Width 4 from x 5 covers columns 5 to 8, so
        // the sides are columns 4 and 9; height 3 from y 5 covers rows 5 to 7, so the top and
        // bottom are rows 4 and 8.
        dc.ExtFrameRect(5, 5, 4, 3, skip);
        const COLORREF corner = skip ? kMarker : kRed;
        // (5, 5) shows that the inside is left alone, and (10, 5) that the right side is one pixel
        // thick.
        for (const Probe& p :
             {Probe{5, 4, kRed}, Probe{8, 4, kRed}, Probe{4, 5, kRed}, Probe{4, 7, kRed},
              Probe{9, 7, kRed}, Probe{5, 8, kRed}, Probe{8, 8, kRed}, Probe{5, 5, kMarker},
              Probe{4, 4, corner}, Probe{9, 4, corner}, Probe{4, 8, corner}, Probe{9, 8, corner},
              Probe{10, 5, kMarker}})
            EXPECT_EQ(mem.GetPixel(p.x, p.y), p.color) << skip << " at " << p.x << "," << p.y;
    }
}

// The probes tell the looks apart by depth. The raised button has its frame in column 1, outside
// the button, with the corner (1, 1) left out, and a shadow two pixels deep in columns 10 and 11.
// The inset drawn with FALSE leaves column 1 alone and has a light edge one pixel deep, so column
// 10 is already face.
TEST_F(GdiDrawing, ButtonsHaveTheirEdgeColours) {
    const COLORREF face = Sys(COLOR_BTNFACE), shadow = Sys(COLOR_BTNSHADOW),
                   light = Sys(COLOR_BTNHIGHLIGHT), frame = Sys(COLOR_WINDOWFRAME);
    // A colour scheme that gives two of these the same value would let a wrong edge pass, so the
    // test stops here instead.
    ASSERT_NE(face, shadow);
    ASSERT_NE(face, light);
    ASSERT_NE(frame, kMarker);
    struct Case {
        const char* name;
        // A plain function pointer takes the lambdas below because they capture nothing; whatever
        // a case draws with must come through the context passed in.
        void (*draw)(CHNExtDC&);
        std::vector<Probe> probes;
    };
    // A 10 x 8 button at (2, 2): left column 2, top row 2, right column 11, bottom row 9.
    const Case cases[] = {
        {"raised",
         [](CHNExtDC& dc) { dc.ExtDrawRaisedButton(2, 2, 10, 8, TRUE); },
         {{1, 5, frame},
          {5, 1, frame},
          {1, 1, kMarker},
          {2, 5, light},
          {5, 2, light},
          {11, 5, shadow},
          {5, 9, shadow},
          {10, 5, shadow},
          {5, 8, shadow},
          {5, 5, face}}},
        {"inset",
         [](CHNExtDC& dc) { dc.ExtDrawInset(2, 2, 10, 8, FALSE); },
         {{1, 5, kMarker},
          {2, 5, shadow},
          {5, 2, shadow},
          {11, 5, light},
          {5, 9, light},
          {10, 5, face},
          {5, 5, face}}},
        {"depressed",
         [](CHNExtDC& dc) { dc.ExtDrawDepressedButton(2, 2, 10, 8); },
         {{1, 5, frame},
          {12, 5, frame},
          {2, 5, shadow},
          {5, 2, shadow},
          {11, 5, face},
          {5, 9, face}}},
        {"new raised",
         [](CHNExtDC& dc) { dc.NewExtDrawRaisedButton(2, 2, 10, 8); },
         {{3, 5, light},
          {5, 3, light},
          {11, 5, kBlack},
          {5, 9, kBlack},
          {10, 5, shadow},
          {9, 5, face}}},
        {"new inset",
         [](CHNExtDC& dc) { dc.NewExtDrawInset(2, 2, 10, 8); },
         {{2, 5, shadow}, {3, 5, kBlack}, {5, 3, kBlack}, {11, 5, light}, {5, 9, light}}},
    };
    for (const Case& c : cases) {
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        // Built from the raw handle here, where the other tests pass the CDC, so both ways of
        // constructing the context are used.
        CHNExtDC dc(mem.m_hDC);
        c.draw(dc);
        for (const Probe& p : c.probes)
            EXPECT_EQ(mem.GetPixel(p.x, p.y), p.color) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(GdiDrawing, DrawTextStylesFillTheirBackgrounds) {
    const COLORREF highlight = Sys(COLOR_HIGHLIGHT), face = Sys(COLOR_BTNFACE),
                   window = Sys(COLOR_WINDOW), frame = Sys(COLOR_WINDOWFRAME);
    const CRect r(0, 0, 30, 16);
    struct Case {
        UINT style;
        COLORREF farRight; // a pixel of R beyond the text
        COLORREF nearLeft; // a pixel under the (blank) text
    };
    // Styles 0 and 1 fill the whole rectangle, and 4 fills under the text but not as far as column
    // 28. The values that contain 8 (8, 9, 10, 12 and 0x18) leave the background alone, whatever
    // they are combined with.
    const Case cases[] = {
        {0, window, window},    {1, highlight, highlight}, {4, kMarker, face},
        {8, kMarker, kMarker},  {9, kMarker, kMarker},     {10, kMarker, kMarker},
        {12, kMarker, kMarker}, {0x18, kMarker, kMarker},
    };
    for (const Case& c : cases) {
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        CHNExtDC dc(&mem);
        dc.SetBkMode(TRANSPARENT); // no text cells: only the fills show
        EXPECT_GT(dc.ExtDrawText(" ", -1, &r, DT_SINGLELINE, c.style), 0);
        // The rectangle ends before column 30 and row 16, so (28, 14) is just inside its far
        // corner, while column 35 lies beyond it and must keep the marker.
        EXPECT_EQ(mem.GetPixel(28, 14), c.farRight) << c.style;
        EXPECT_EQ(mem.GetPixel(1, 14), c.nearLeft) << c.style;
        EXPECT_EQ(mem.GetPixel(35, 14), kMarker) << c.style;
    }
    // Highlighted and framed: the text rectangle, 4 pixels wider than the text, is framed.
    mem.FillSolidRect(0, 0, 40, 40, kMarker);
    CHNExtDC dc(&mem);
    // Measured at run time because the width of a blank depends on the font. With a blank 3 pixels
    // wide the framed rectangle is 7 wide: its sides are columns 0 and 6, and column 8 shows the
    // highlight behind it.
    const int width = dc.ExtGetTextExtent(" ", -1, 0).cx;
    dc.ExtDrawText(" ", -1, &r, 0, 1 | 2);
    EXPECT_EQ(mem.GetPixel(0, 8), frame);
    EXPECT_EQ(mem.GetPixel(width + 3, 8), frame);
    EXPECT_EQ(mem.GetPixel(width + 5, 8), highlight);
    // Text colours: highlight text, and grey text for the disabled look.
    for (UINT style : {1u | 8u, 0x10u | 8u}) {
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        dc.ExtDrawText("WWW", -1, &r, DT_SINGLELINE, style);
        // The glyphs' exact place depends on the font, so the whole rectangle is searched. Both
        // styles contain 8, which keeps the background unfilled, so a match has to come from the
        // text itself.
        EXPECT_TRUE(Contains(0, 0, 30, 16, Sys(style & 1 ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT)))
            << style;
    }
}

TEST_F(GdiDrawing, TextExtentCountsEveryLineOnce) {
    CHNExtDC dc(&mem);
    const CSize one = dc.ExtGetTextExtent("abc", -1, 0);
    ASSERT_GT(one.cx, 0);
    // An explicit count of 3 stops the measuring after abc, while -1 measures up to the
    // terminator.
    EXPECT_EQ(dc.ExtGetTextExtent("abcdef", 3, 0), one);
    EXPECT_EQ(dc.ExtGetTextExtent("abc", -1, DT_EXPANDTABS | DT_SINGLELINE), one);
    const CSize lines = dc.ExtGetTextExtent("a\r\n\r\nabc\nab", -1, DT_EXPANDTABS);
    // The widest line, abc, decides the width.
    EXPECT_EQ(lines.cx, one.cx);
    // The expected height is that of the three lines that have characters: a, abc and ab.
    EXPECT_EQ(lines.cy, 3 * one.cy);
}

TEST_F(GdiDrawing, Draw3DBoxEdgesFollowTheState) {
    const COLORREF face = Sys(COLOR_BTNFACE), shadow = Sys(COLOR_BTNSHADOW),
                   light = Sys(COLOR_BTNHIGHLIGHT);
    struct Case {
        int state;
        COLORREF left, top, right, inside;
    };
    const Case cases[] = {
        {0, light, light, shadow, face},
        {1, face, face, face, face},
        {2, shadow, shadow, face, face},
        {7, face, face, face, face},
    };
    const CRect box(0, 0, 20, 20);
    for (const Case& c : cases) {
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        CHNExtDC dc(&mem);
        // The state is cast from a plain number so that 7 can be tried as well; it is expected to
        // look like state 1, with face colour on the edges.
        dc.ExtDraw3DBox(&box, nullptr, HnState3D(c.state), 0, FALSE, nullptr, 0);
        EXPECT_EQ(mem.GetPixel(0, 10), c.left) << c.state;
        EXPECT_EQ(mem.GetPixel(10, 0), c.top) << c.state;
        EXPECT_EQ(mem.GetPixel(19, 10), c.right) << c.state;
        EXPECT_EQ(mem.GetPixel(10, 10), c.inside) << c.state;
        EXPECT_EQ(mem.GetPixel(20, 10), kMarker) << c.state;
    }
    // The image sits at (3, 3) of the box, pressed in one pixel when flat or sunken.
    CBitmap image;
    MakeBitmap(image, {{kRed}});
    for (int state : {0, 1, 2}) {
        CHNExtDC dc(&mem);
        dc.ExtDraw3DBox(&box, &image, HnState3D(state), 0, FALSE, nullptr, 0);
        const int at = state == 0 ? 3 : 4;
        EXPECT_EQ(mem.GetPixel(at, at), kRed) << state;
        // Nothing refills the canvas between these states. In state 1 the face colour at (3, 3)
        // therefore also shows that the box was filled again over the red pixel state 0 left
        // there.
        EXPECT_EQ(mem.GetPixel(at - 1, at - 1), face) << state;
    }
    // A border of width 2 around a raised panel.
    mem.FillSolidRect(0, 0, 40, 40, kMarker);
    CHNExtDC dc(&mem);
    dc.ExtDraw3DBox(&box, nullptr, hnRaised, 2, FALSE, nullptr, 0);
    EXPECT_EQ(mem.GetPixel(0, 10), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(mem.GetPixel(1, 10), Sys(COLOR_WINDOWFRAME));
    // The light edge, in column 0 without a border, has moved in by the border's two pixels.
    EXPECT_EQ(mem.GetPixel(2, 10), light);
}

TEST_F(GdiDrawing, TransparentDrawKeepsItsFirstMask) {
    CBitmap bitmap;
    MakeBitmap(bitmap, {{kGreen, kRed}, {kRed, kGreen}});
    mem.FillSolidRect(0, 0, 40, 40, kBlue);
    CHNTransBmp trans(&bitmap);
    EXPECT_EQ(trans.GetWidth(), 2);
    // No colour is named, and green, the colour of pixel (0, 0), comes out transparent: the two
    // green pixels leave the blue canvas showing.
    trans.DrawTrans(&mem, 0, 0);
    EXPECT_EQ(mem.GetPixel(0, 0), kBlue);
    EXPECT_EQ(mem.GetPixel(1, 0), kRed);
    EXPECT_EQ(mem.GetPixel(0, 1), kRed);
    EXPECT_EQ(mem.GetPixel(1, 1), kBlue);
    // Red asked for now, but the green mask stays; stretched to 4 x 4.
    trans.DrawTrans(mem.m_hDC, 10, 10, kRed, 4, 4);
    // Each source pixel now covers 2 x 2. (12, 11) belongs to source pixel (1, 0), which is red
    // and still drawn; (10, 10) and (13, 13) belong to the green ones.
    EXPECT_EQ(mem.GetPixel(10, 10), kBlue);
    EXPECT_EQ(mem.GetPixel(12, 11), kRed);
    EXPECT_EQ(mem.GetPixel(13, 13), kBlue);
    // The plain draw uses no mask, so green is copied like any other colour.
    trans.Draw(&mem, 20, 20);
    EXPECT_EQ(mem.GetPixel(20, 20), kGreen);
}

TEST_F(GdiDrawing, PaintMaskedBitmapTreatsWhiteAsTransparent) {
    CBitmap bitmap;
    MakeBitmap(bitmap, {{kWhite, kBlack}, {kGreen, kWhite}});
    ::HNPaintMaskedBitmap(&mem, &bitmap, POINT{3, 4});
    EXPECT_EQ(mem.GetPixel(3, 4), kMarker);
    EXPECT_EQ(mem.GetPixel(4, 4), kBlack);
    EXPECT_EQ(mem.GetPixel(3, 5), kGreen);
    EXPECT_EQ(mem.GetPixel(4, 5), kMarker);
    EXPECT_NE(bitmap.m_hObject, nullptr); // the caller's bitmap is not deleted
    CHNExtDC dc(&mem);
    // The same bitmap drawn without masking: its white pixels (0, 0) and (1, 1) now land on the
    // canvas as white.
    dc.ExtDrawBitmap(&bitmap, 10, 10, FALSE, 0, 0, 0);
    EXPECT_EQ(mem.GetPixel(10, 10), kWhite);
    EXPECT_EQ(mem.GetPixel(11, 11), kWhite);
}

TEST_F(GdiDrawing, OverlayCombinesWithTheCurrentBrush) {
    const COLORREF s = RGB(0xF0, 0x0F, 0x55), d = RGB(0x3C, 0xC3, 0xAA), p = RGB(0x66, 0x99, 0xFF);
    CBitmap first, second;
    MakeBitmap(first, {{s}});
    MakeBitmap(second, {{d}});
    CBrush brush(p);
    CHNExtDC dc(&mem);
    // The overlay has no colour parameter; this selected brush supplies p in the expected value.
    CBrush* prev = dc.SelectObject(&brush);
    dc.ExtOverlayBitmap(&first, &second, 5, 5);
    dc.SelectObject(prev);
    // Bit by bit, the second bitmap chooses between the brush, where its bit is 1, and the first
    // bitmap, where it is 0. For the red byte: 0x66 ^ 0xF0 is 0x96, and with 0x3C that leaves
    // 0x14, and 0xF0 ^ 0x14 is 0xE4.
    EXPECT_EQ(mem.GetPixel(5, 5), (s ^ (d & (p ^ s))) & 0xFFFFFFu);
    EXPECT_EQ(mem.GetPixel(6, 5), kMarker);
}

// Sets a system colour for the test's lifetime.
class SysColorScope {
  public:
    // The old colour is read in the initialiser list, before the body replaces it.
    SysColorScope(int index, COLORREF color) : index_(index), old_(::GetSysColor(index)) {
        ::SetSysColors(1, &index_, &color);
    }
    ~SysColorScope() { ::SetSysColors(1, &index_, &old_); }

  private:
    INT index_;
    COLORREF old_;
};

// The bitmap must not be selected into another context when this is called, or selecting it here
// fails.
COLORREF BitmapPixel(CBitmap& bitmap, int x, int y) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* prev = dc.SelectObject(&bitmap);
    const COLORREF color = dc.GetPixel(x, y);
    dc.SelectObject(prev);
    return color;
}

TEST_F(GdiDrawing, SystemColouredBitmapTranslatesOnEveryLoad) {
    CHNExtBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap("NOSUCHBITMAP"));
    {
        SysColorScope face(COLOR_BTNFACE, RGB(10, 20, 30));
        CHNExtBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap("TOOL"));
        EXPECT_EQ(bitmap.GetDimensions(), CSize(8, 6));
        EXPECT_EQ(BitmapPixel(bitmap, 0, 0), RGB(10, 20, 30));
        EXPECT_EQ(BitmapPixel(bitmap, 3, 2), Sys(COLOR_BTNTEXT));
        // Scopes end in reverse order: this one puts 10, 20, 30 back first, then the outer one
        // restores the colour the system had.
        SysColorScope face2(COLOR_BTNFACE, RGB(40, 50, 60));
        CHNExtBitmap again;
        ASSERT_TRUE(again.LoadBitmap("TOOL"));
        EXPECT_EQ(BitmapPixel(again, 0, 0), RGB(40, 50, 60));
        // This bitmap was translated under the first face colour and is told of the change by
        // hand; afterwards it must match the freshly loaded one.
        bitmap.OnSysColorChange();
        EXPECT_EQ(BitmapPixel(bitmap, 0, 0), RGB(40, 50, 60));
    }
    // The list maps leave grey alone.
    CHNExtBitmap list(listIconMap, numListIconMaps);
    ASSERT_TRUE(list.LoadBitmap("TOOL"));
    EXPECT_EQ(BitmapPixel(list, 0, 0), RGB(192, 192, 192));
}

TEST_F(GdiDrawing, BitmapButtonStates) {
    CHNExtBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap("TOOL"));
    const COLORREF face = Sys(COLOR_BTNFACE), shadow = Sys(COLOR_BTNSHADOW),
                   light = Sys(COLOR_BTNHIGHLIGHT), text = Sys(COLOR_BTNTEXT);
    ASSERT_NE(text, face);
    // A 16 x 14 button: the 8 x 6 image lands at (3, 4), its dark block at (6..7, 6..7).
    struct Case {
        UINT state;
        std::vector<Probe> probes;
    };
    // Checked, the dark block moves one pixel right and down: (6, 6) turns to face and (8, 8) to
    // text. Disabled, it becomes an embossed shape, with shadow at (6, 5) and light at (8, 7).
    const Case cases[] = {
        {0, {{1, 5, light}, {14, 5, shadow}, {6, 6, text}, {7, 7, text}, {8, 8, face}}},
        {TBBS_CHECKED, {{1, 5, shadow}, {14, 5, face}, {6, 6, face}, {7, 7, text}, {8, 8, text}}},
        {TBBS_DISABLED, {{1, 5, light}, {6, 5, shadow}, {7, 6, shadow}, {8, 7, light}}},
    };
    for (const Case& c : cases) {
        mem.FillSolidRect(0, 0, 40, 40, kMarker);
        CHNExtDC dc(&mem);
        dc.ExtDrawBitmapButton(&bitmap, 0, 0, 16, 14, c.state);
        for (const Probe& p : c.probes)
            EXPECT_EQ(mem.GetPixel(p.x, p.y), p.color) << c.state << " at " << p.x << "," << p.y;
        if (c.state == TBBS_DISABLED) {
            // Searches the inside of the button, columns 2 to 13 and rows 2 to 11, for a pixel
            // left in the normal text colour.
            EXPECT_FALSE(Contains(2, 2, 14, 12, text));
        }
    }
}

TEST(GdiResources, StandardObjectsReload) {
    CPen* before = CHNStdPen::Pen.m_pBtnShadow;
    ASSERT_NE(before, nullptr);
    LOGPEN pen{};
    CHNStdPen::Pen.m_pBtnShadow2->GetLogPen(&pen);
    EXPECT_EQ(pen.lopnWidth.x, 2);
    EXPECT_EQ(pen.lopnColor, Sys(COLOR_BTNSHADOW));
    CHNStdBrush::Reload();
    CHNStdPen::Reload();
    // Read through the shared table again, because a pointer fetched before the reload may no
    // longer be valid.
    EXPECT_NE(CHNStdPen::Pen.m_pHighlightText, nullptr);
    LOGBRUSH brush{};
    CHNStdBrush::Brush.m_pBlue->GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, kBlue);
    CDC plain;
    ASSERT_TRUE(plain.CreateCompatibleDC(nullptr));
    CHNExtDC* dc = CHNExtDC::FromHandle(plain.m_hDC);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->m_hDC, plain.m_hDC);
    // Asking twice for one handle must give the same wrapper object.
    EXPECT_EQ(CHNExtDC::FromHandle(plain.m_hDC), dc);
    // Clearing the map may delete the wrapper behind dc, so dc is not used from here on. The two
    // shared contexts must keep their handles.
    CDC::DeleteTempMap();
    EXPECT_NE(CHNExtDC::sm_CDCTemp.m_hDC, nullptr);
    EXPECT_NE(CHNExtDC::sm_CDCMono.m_hDC, nullptr);
}

} // namespace
