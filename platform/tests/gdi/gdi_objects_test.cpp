// GDI objects: handles, stock objects, GetObject, selection and the lifetime rules of
// DeleteObject, DeleteDC and SaveDC/RestoreDC.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_test_util.h"

using gdi_test::kBlack;
using gdi_test::kWhite;
using gdi_test::MemDc;

namespace {

// Checks what each stock index yields. Solid brushes and pens go through the table, where kind and
// colour both matter. The null brush and pen, the fonts and the palette follow separately, because
// only their style or kind is checked.
TEST(StockObjects, HaveTheirKindsAndValues) {
    struct Case {
        int index;
        DWORD type;
        COLORREF color; // brushes and pens
    };
    const Case cases[] = {
        {WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, RGB(192, 192, 192)},
        {GRAY_BRUSH, OBJ_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, OBJ_BRUSH, RGB(64, 64, 64)},
        {BLACK_BRUSH, OBJ_BRUSH, RGB(0, 0, 0)},       {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255)},
        {BLACK_PEN, OBJ_PEN, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const HGDIOBJ h = GetStockObject(c.index);
        ASSERT_NE(h, nullptr) << c.index;
        EXPECT_EQ(GetStockObject(c.index), h); // the same object every time
        EXPECT_EQ(GetObjectType(h), c.type) << c.index;
        // The kind picks the structure GetObject fills: LOGBRUSH for a brush, LOGPEN for a pen.
        // GetObject returns the number of bytes it stored, so a full-size result shows that the
        // whole structure was written before its fields are read.
        if (c.type == OBJ_BRUSH) {
            LOGBRUSH lb{};
            ASSERT_EQ(GetObject(h, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
            EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
            EXPECT_EQ(lb.lbColor, c.color);
        } else {
            LOGPEN lp{};
            ASSERT_EQ(GetObject(h, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
            EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
            EXPECT_EQ(lp.lopnColor, c.color);
        }
    }
    LOGBRUSH lb{};
    GetObject(GetStockObject(NULL_BRUSH), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));
    LOGPEN lp{};
    GetObject(GetStockObject(NULL_PEN), sizeof(lp), &lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
    for (int font : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, DEFAULT_GUI_FONT, OEM_FIXED_FONT})
        EXPECT_EQ(GetObjectType(GetStockObject(font)), static_cast<DWORD>(OBJ_FONT)) << font;
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), static_cast<DWORD>(OBJ_PAL));
    // The stock indices have a gap at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10). It must
    // give null like an index out of range, not a neighbouring object.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

// Stock and system colour brushes are shared by all callers, so DeleteObject must leave them
// usable. Its return value is left unchecked; the rule is only that the handle still names a
// brush.
TEST(StockObjects, SurviveDeleteObject) {
    const HGDIOBJ brush = GetStockObject(BLACK_BRUSH);
    DeleteObject(brush);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    const HBRUSH sys = GetSysColorBrush(COLOR_BTNFACE);
    DeleteObject(sys);
    EXPECT_EQ(GetObjectType(sys), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(Handles, AreSmallNumbersAboveTheSystemColourRange) {
    // FillRect and window classes take a system colour index + 1 where they take a brush, so
    // no object may have a handle that small.
    const HBRUSH b = CreateSolidBrush(0);
    const DWORD value = HandleToULong(b);
    EXPECT_GT(value, 255u);
    EXPECT_LT(value, 0x10000000u); // fits a 32-bit cell with room to spare
    DeleteObject(b);
    EXPECT_EQ(GetObjectType(b), 0u); // a deleted handle names nothing
    // 6 is COLOR_WINDOW + 1, a value callers pass in place of a brush, so it must not be the
    // handle of a real object.
    EXPECT_EQ(GetObjectType(ULongToHandle(6)), 0u);
}

TEST(Objects, GetObjectDescribesWhatWasCreated) {
    const HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    // With no buffer, GetObject returns the size the caller has to provide.
    EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));

    const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
    LOGBRUSH lb{};
    GetObject(hatch, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    // Hatch styles run from 0 to HS_DIAGCROSS (5), so 6 is the first value refused.
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);

    // The structure starts zeroed because the memcmp below compares all its bytes, including those
    // of lfFaceName after the terminator.
    LOGFONTA in{};
    in.lfHeight = -11;
    in.lfWeight = FW_BOLD;
    std::strcpy(in.lfFaceName, "MS Sans Serif");
    const HFONT font = CreateFontIndirect(&in);
    LOGFONTA out{};
    EXPECT_EQ(GetObject(font, sizeof(out), &out), static_cast<int>(sizeof(out)));
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);

    const HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 17);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 17 pixels at one bit each need 3 bytes, which round up to 4.
    EXPECT_EQ(bm.bmWidthBytes, 4);                            // rows are whole 16-bit words
    const HBITMAP colour = CreateBitmap(5, 2, 1, 8, nullptr); // other depths become colour
    GetObject(colour, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // 5 pixels at 32 bits take 20 bytes, already a whole number of words.
    EXPECT_EQ(bm.bmWidthBytes, 20);

    // The casts give the list one element type, since the handle types differ. None of these
    // objects was selected into a context, so nothing delays their deletion.
    for (HGDIOBJ h : {(HGDIOBJ)pen, (HGDIOBJ)hatch, (HGDIOBJ)font, (HGDIOBJ)mono, (HGDIOBJ)colour})
        EXPECT_TRUE(DeleteObject(h));
}

TEST(Selection, ReturnsThePreviousObjectAndStartsWithTheDefaults) {
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP bm{};
    GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 1); // a new memory context holds a 1 x 1 monochrome bitmap
    EXPECT_EQ(bm.bmBitsPixel, 1);

    const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), (HGDIOBJ)red);
    // A number that names no object is refused with null, which cannot be mistaken for a previous
    // object.
    EXPECT_EQ(SelectObject(dc, ULongToHandle(12345)), nullptr);
    DeleteObject(red);
    DeleteDC(dc);
}

// DeleteObject on a selected object succeeds at once but only marks it: the handle stays valid
// until the last context holding it lets go, either by selecting something else or by being
// deleted itself.
TEST(Selection, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    const HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)); // still in use
    SelectObject(dc, old);
    EXPECT_EQ(GetObjectType(brush), 0u); // gone once deselected

    // Deleting the context releases what it still holds.
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    DeleteObject(pen);
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(pen), 0u);
    // The first DeleteDC ended the handle's life, so a second one fails.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Selection, ABitmapBelongsToOneMemoryContextAtATime) {
    const HDC a = CreateCompatibleDC(nullptr);
    const HDC b = CreateCompatibleDC(nullptr);
    const HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    const HGDIOBJ oldA = SelectObject(a, bm);
    ASSERT_NE(oldA, nullptr);
    // The bitmap is still selected in the first context, so the second refuses it with null. Once
    // the first takes its old bitmap back, the same call succeeds.
    EXPECT_EQ(SelectObject(b, bm), nullptr);
    SelectObject(a, oldA);
    const HGDIOBJ oldB = SelectObject(b, bm);
    EXPECT_NE(oldB, nullptr);
    SelectObject(b, oldB);
    DeleteObject(bm);
    DeleteDC(a);
    DeleteDC(b);
}

// Two saves are nested, with different changes after each. Level 1 holds the first text colour,
// the default brush and no clipping; level 2 adds the second colour, the custom brush, the moved
// origin and the clip.
TEST(SaveRestore, BringsBackAttributesObjectsAndClipping) {
    MemDc m(10, 10);
    const HDC dc = m.dc();
    const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SetTextColor(dc, RGB(1, 2, 3));
    const int level1 = SaveDC(dc);
    EXPECT_EQ(level1, 1);
    SetTextColor(dc, RGB(4, 5, 6));
    SelectObject(dc, brush);
    SetViewportOrgEx(dc, 3, 3, nullptr);
    // The clip is given in logical units after the origin moved, so it covers device pixels 3 to 5
    // on both axes. That lies inside the 10 x 10 bitmap, which is why the box below is a full 2
    // wide.
    IntersectClipRect(dc, 0, 0, 2, 2);
    const int level2 = SaveDC(dc);
    EXPECT_EQ(level2, 2);
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_XORPEN);
    // A negative level counts back from the newest save, so -1 returns to level 2 and undoes only
    // the background mode and the raster operation.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right - box.left, 2);
    // The brush is still selected in the first saved state: deleting it waits.
    DeleteObject(brush);
    // Returning to level 1 selects the white brush again. Nothing holds the custom brush any more,
    // so its pending deletion completes here.
    EXPECT_TRUE(RestoreDC(dc, level1));
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    POINT org;
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // Without the clip and the shifted origin, the box is the whole bitmap again.
    EXPECT_EQ(box.right, 10);
    EXPECT_FALSE(RestoreDC(dc, -1)); // nothing saved any more
    EXPECT_FALSE(RestoreDC(dc, 1));
}

// Each refused value lies just outside its range: background modes end at 2, raster operations at
// 16, and mapping modes run from MM_TEXT (1) to MM_ANISOTROPIC (8).
TEST(Attributes, RefuseValuesTheyDoNotKnow) {
    MemDc m(1, 1);
    EXPECT_EQ(SetBkMode(m.dc(), 3), 0);
    EXPECT_EQ(SetROP2(m.dc(), 17), 0);
    EXPECT_EQ(SetMapMode(m.dc(), MM_ANISOTROPIC + 1), 0);
    EXPECT_EQ(SetMapMode(m.dc(), 0), 0);
    // The previous mode returned here is still MM_TEXT, which shows that the two refused calls
    // changed nothing.
    EXPECT_EQ(SetMapMode(m.dc(), MM_TEXT), MM_TEXT);
    EXPECT_EQ(GetDeviceCaps(m.dc(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(m.dc(), HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(m.dc(), VERTRES), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    // Failure needs a value that is no colour, because 0 would read as black.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
}

TEST(SystemColours, BrushesFollowChangedColours) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    MemDc m(2, 1);
    // The left pixel is painted before and after the change; the right one is kept for the index +
    // 1 form, so that its colour can only come from that call.
    const RECT r{0, 0, 1, 1};
    FillRect(m.dc(), &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 128));
    const INT index = COLOR_HIGHLIGHT;
    const COLORREF pink = RGB(255, 128, 128);
    SetSysColors(1, &index, &pink);
    FillRect(m.dc(), &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    EXPECT_EQ(m.At(0, 0), pink);
    const RECT r2{1, 0, 2, 1};
    FillRect(m.dc(), &r2, (HBRUSH)(COLOR_HIGHLIGHT + 1)); // a colour index + 1 as brush
    EXPECT_EQ(m.At(1, 0), pink);
    // System colours outlive the test, and others expect the defaults. The checks above are
    // EXPECTs, which do not return on failure, so this reset is still reached.
    platform::gdi::ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
}

} // namespace
