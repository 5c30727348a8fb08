// CDC and the GDI object classes on memory device contexts: what the wrappers draw, selecting
// objects and getting the previous ones back, output and attribute contexts, and the handle
// maps of device contexts and GDI objects.
#include "platform/mfc/dc.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/gdiobj.h"
#include "platform/mfc/winapp.h"
#include "platform/win/module.h"
#include "test_ids.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A memory device context with a colour bitmap of its own.
class CCanvas {
  public:
    CCanvas(int width, int height) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
        CBitmap* first = dc.SelectObject(&bitmap);
        EXPECT_NE(first, nullptr); // the context's own first bitmap, as a temporary object
        old = first ? first->m_hObject : nullptr;
        dc.FillSolidRect(0, 0, width, height, kWhite);
    }
    ~CCanvas() { dc.SelectObject(old); }

    // The pixels of a rectangle, one letter a pixel: R, G, B, Y, K (black), '.' (white), '?'.
    std::string Picture(int left, int top, int right, int bottom) const {
        std::string s;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                switch (dc.GetPixel(x, y)) {
                case kRed:
                    s += 'R';
                    break;
                case kGreen:
                    s += 'G';
                    break;
                case kBlue:
                    s += 'B';
                    break;
                case kYellow:
                    s += 'Y';
                    break;
                case RGB(0, 0, 0):
                    s += 'K';
                    break;
                case kWhite:
                    s += '.';
                    break;
                default:
                    s += '?';
                    break;
                }
            }
            s += '\n';
        }
        return s;
    }

    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
};

TEST(DeviceContext, WrappersDrawOnTheBitmap) {
    CCanvas canvas(20, 12);
    CDC& dc = canvas.dc;
    EXPECT_EQ(dc.GetBkColor(), kWhite); // FillSolidRect leaves its colour as background colour

    // Top and left edges in the first colour; right and bottom (with their corners) in the
    // second.
    dc.Draw3dRect(2, 2, 6, 5, kRed, kBlue);
    EXPECT_EQ(canvas.Picture(2, 2, 8, 7), "RRRRRB\n"
                                          "R....B\n"
                                          "R....B\n"
                                          "R....B\n"
                                          "BBBBBB\n");

    // A rectangle with the selected pen and brush; the objects selected before come back as
    // objects of their kind and restore the context.
    {
        CPen pen(PS_SOLID, 1, kGreen);
        CBrush brush(kYellow);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        ASSERT_NE(oldPen, nullptr);
        ASSERT_NE(oldBrush, nullptr);
        EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
        EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(dc.GetCurrentPen(), &pen);
        EXPECT_TRUE(dc.Rectangle(10, 2, 14, 6));
        EXPECT_EQ(canvas.Picture(10, 2, 14, 6), "GGGG\n"
                                                "GYYG\n"
                                                "GYYG\n"
                                                "GGGG\n");
        EXPECT_EQ(dc.SelectObject(oldPen), &pen);
        EXPECT_EQ(dc.SelectObject(oldBrush), &brush);
        EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(dc.m_hDC, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        const HGDIOBJ penHandle = pen.m_hObject;
        pen.DeleteObject();
        EXPECT_EQ(GetObjectType(penHandle), 0u);
    }

    // Lines end before their end point; MoveTo returns the old position.
    dc.MoveTo(15, 9);
    EXPECT_EQ(dc.MoveTo(15, 10), CPoint(15, 9));
    EXPECT_TRUE(dc.LineTo(19, 10));
    EXPECT_EQ(canvas.Picture(15, 10, 20, 11), "KKKK.\n");
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(19, 10));

    // Clipping and the visibility questions.
    const int saved = dc.SaveDC();
    EXPECT_NE(dc.IntersectClipRect(0, 0, 5, 5), ERROR);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
    EXPECT_TRUE(dc.PtVisible(4, 4));
    EXPECT_FALSE(dc.PtVisible(5, 4));
    const CRect outside(6, 6, 8, 8);
    EXPECT_FALSE(dc.RectVisible(&outside));
    dc.FillSolidRect(0, 0, 20, 12, kGreen);
    EXPECT_EQ(dc.GetPixel(4, 4), kGreen);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_TRUE(dc.PtVisible(8, 9));
    EXPECT_EQ(dc.GetPixel(8, 9), kWhite); // the green fill was clipped
    EXPECT_EQ(dc.GetBkColor(), kBlue);    // as Draw3dRect left it before SaveDC

    // Blits between two contexts, and the viewport origin in coordinate conversion.
    CCanvas copy(20, 12);
    EXPECT_TRUE(copy.dc.BitBlt(0, 0, 20, 12, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.Picture(0, 0, 20, 12), canvas.Picture(0, 0, 20, 12));
    EXPECT_TRUE(copy.dc.PatBlt(0, 0, 2, 1, BLACKNESS));
    EXPECT_EQ(copy.Picture(0, 0, 3, 1), "KKG\n");
    dc.SetViewportOrg(3, 4);
    CPoint point(3, 4);
    dc.DPtoLP(&point);
    EXPECT_EQ(point, CPoint(0, 0));
}

TEST(DeviceContext, FontsAndText) {
    CCanvas canvas(60, 20);
    CDC& dc = canvas.dc;
    CFont font;
    // Tenths of a point: 8 points at 96 pixels an inch are 10 pixels, cut to whole pixels.
    ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
    LOGFONT lf;
    ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");

    CFont* oldFont = dc.SelectObject(&font);
    ASSERT_NE(oldFont, nullptr);
    EXPECT_EQ(oldFont->m_hObject, GetStockObject(SYSTEM_FONT));
    SIZE expected;
    GetTextExtentPoint32A(dc.m_hDC, "Hello", 5, &expected);
    EXPECT_EQ(dc.GetTextExtent(CString("Hello")), CSize(expected));
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, expected.cy);
    // Tabbed text reports its size as width and height.
    int tab = 40;
    const CSize tabbed = dc.TabbedTextOut(0, 0, "a\tb", 3, 1, &tab, 0);
    EXPECT_EQ(tabbed.cy, expected.cy);
    EXPECT_EQ(tabbed.cx, dc.GetTabbedTextExtent("a\tb", 3, 1, &tab).cx);
    EXPECT_GT(tabbed.cx, 40);

    dc.SetTextColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    CRect rect(0, 0, 60, 20);
    dc.FillSolidRect(&rect, kWhite);
    EXPECT_GT(dc.DrawText(CString("Hi"), &rect, DT_SINGLELINE | DT_LEFT | DT_TOP), 0);
    EXPECT_NE(canvas.Picture(0, 0, 60, 20).find('B'), std::string::npos);
    dc.SelectObject(oldFont);
}

TEST(DeviceContext, OutputGoesToTheOutputContextQuestionsToTheAttributeContext) {
    CCanvas output(30, 20);
    CCanvas attribute(30, 20);
    CFont big, small;
    ASSERT_TRUE(
        big.CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    ASSERT_TRUE(
        small.CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    ::SelectObject(attribute.dc.m_hDC, small.m_hObject);

    CDC dc;
    dc.SetOutputDC(output.dc.m_hDC);
    dc.SetAttribDC(attribute.dc.m_hDC);
    // Measuring asks the attribute context, the Output forms the output context.
    EXPECT_EQ(dc.GetTextExtent("WW", 2), attribute.dc.GetTextExtent("WW", 2));
    EXPECT_EQ(dc.GetOutputTextExtent("WW", 2), output.dc.GetTextExtent("WW", 2));
    EXPECT_NE(dc.GetTextExtent("WW", 2), dc.GetOutputTextExtent("WW", 2));

    // Setting an attribute sets it in both; the old value is the attribute context's.
    attribute.dc.SetTextColor(kGreen);
    EXPECT_EQ(dc.SetTextColor(kRed), kGreen);
    EXPECT_EQ(GetTextColor(output.dc.m_hDC), kRed);
    EXPECT_EQ(GetTextColor(attribute.dc.m_hDC), kRed);
    CFont* previous = dc.SelectObject(&big);
    EXPECT_EQ(previous, &small);
    EXPECT_EQ(GetCurrentObject(output.dc.m_hDC, OBJ_FONT), big.m_hObject);
    EXPECT_EQ(GetCurrentObject(attribute.dc.m_hDC, OBJ_FONT), big.m_hObject);
    // Two different contexts are saved together and restored with -1.
    EXPECT_EQ(dc.SaveDC(), -1);
    dc.SetTextColor(kBlue);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(GetTextColor(output.dc.m_hDC), kRed);
    EXPECT_EQ(GetTextColor(attribute.dc.m_hDC), kRed);

    // Drawing reaches only the output context.
    dc.TextOut(0, 0, CString("W"));
    EXPECT_NE(output.Picture(0, 0, 30, 20).find('R'), std::string::npos);
    EXPECT_EQ(attribute.Picture(0, 0, 30, 20).find('R'), std::string::npos);

    ::SelectObject(output.dc.m_hDC, GetStockObject(SYSTEM_FONT));
    ::SelectObject(attribute.dc.m_hDC, GetStockObject(SYSTEM_FONT));
    dc.Detach(); // the contexts belong to the canvases
}

// Overrides the output operations, as a device context class that sends them elsewhere does.
class CLoggingDC : public CDC {
  public:
    using CDC::DrawText;
    using CDC::ExtTextOut;
    using CDC::TextOut;
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override {
        log += "text(" + std::to_string(x) + "," + std::to_string(y) + "," +
               std::string(text, static_cast<size_t>(count)) + ") ";
        return TRUE;
    }
    BOOL ExtTextOut(int, int, UINT, LPCRECT, LPCTSTR text, UINT count, LPINT) override {
        log += "ext(" + std::string(text, count) + ") ";
        return TRUE;
    }
    int DrawText(LPCTSTR text, int count, LPRECT, UINT) override {
        log += "draw(" + std::string(text, static_cast<size_t>(count)) + ") ";
        return 1;
    }
    BOOL PtVisible(int, int) const override { return TRUE; }
    int Escape(int escape, int, LPCSTR, LPVOID) override { return escape; }
    std::string log;
};

TEST(DeviceContext, OutputOperationsAreVirtual) {
    CLoggingDC logging;
    CDC& dc = logging;
    CRect rect(0, 0, 10, 10);
    dc.TextOut(1, 2, CString("ab"));
    dc.ExtTextOut(0, 0, 0, nullptr, CString("cd"), nullptr);
    dc.DrawText(CString("ef"), &rect, 0);
    EXPECT_EQ(logging.log, "text(1,2,ab) ext(cd) draw(ef) ");
    EXPECT_TRUE(dc.PtVisible(CPoint(500, 500)));
    EXPECT_EQ(dc.Escape(21, 0, nullptr, nullptr), 21);
    EXPECT_EQ(CDC().Escape(21, 0, nullptr, nullptr), 0); // no escapes on this platform's devices
}

// The mapping through the wrapper: extents set in both contexts, points mapped with their sign,
// sizes as lengths (a twip size of 1440 x 720 is 96 x 48 pixels although y grows upwards).
TEST(DeviceContext, MappingModesAndSizes) {
    CCanvas canvas(4, 4);
    CDC& dc = canvas.dc;
    EXPECT_EQ(dc.SetMapMode(MM_TWIPS), MM_TEXT);
    CSize size(1440, 720);
    dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(96, 48));
    dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(1440, 720));
    CPoint point(1440, -720);
    dc.LPtoDP(&point);
    EXPECT_EQ(point, CPoint(96, 48));

    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TWIPS);
    EXPECT_EQ(dc.SetWindowExt(CSize(300, 100)), CSize(1440, 1440));
    EXPECT_EQ(dc.SetViewportExt(100, 200), CSize(96, -96));
    EXPECT_EQ(dc.GetWindowExt(), CSize(300, 100));
    EXPECT_EQ(dc.GetViewportExt(), CSize(100, 200));
    CRect rect(0, 0, 31, 5);
    dc.LPtoDP(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 10, 10));

    // In MM_TEXT extents cannot change: the old ones come back and nothing moves.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.SetWindowExt(5, 5), CSize(1, 1));
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
}

TEST(GdiObjects, HandleMapsAndOwnership) {
    // Device contexts: the attached object, or a temporary one over the handle.
    CCanvas canvas(4, 4);
    EXPECT_EQ(CDC::FromHandle(canvas.dc.m_hDC), &canvas.dc);
    const HDC raw = CreateCompatibleDC(nullptr);
    CDC* temporary = CDC::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hDC, raw);
    EXPECT_EQ(temporary->m_hAttribDC, raw);
    EXPECT_EQ(CDC::FromHandle(raw), temporary);
    CDC::DeleteTempMap(); // lets go of the handle without deleting it
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_MEMDC));
    DeleteDC(raw);

    // GDI objects: a temporary object is of the handle's kind.
    const HGDIOBJ stockBrush = GetStockObject(GRAY_BRUSH);
    CGdiObject* brush = CGdiObject::FromHandle(stockBrush);
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(brush->IsKindOf(RUNTIME_CLASS(CBrush)));
    EXPECT_EQ(CBrush::FromHandle(reinterpret_cast<HBRUSH>(stockBrush)), brush);
    LOGBRUSH lb;
    EXPECT_EQ(static_cast<CBrush*>(brush)->GetLogBrush(&lb), static_cast<int>(sizeof lb));
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(GetObjectType(stockBrush), static_cast<DWORD>(OBJ_BRUSH));

    // The object owns what it created: the destructor deletes it, Detach lets go of it.
    HGDIOBJ deleted, kept;
    {
        CPen pen(PS_DASH, 1, kRed);
        deleted = pen.m_hObject;
        EXPECT_EQ(CGdiObject::FromHandle(deleted), &pen);
        LOGPEN lp;
        ASSERT_EQ(pen.GetLogPen(&lp), static_cast<int>(sizeof lp));
        EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
        CBrush hatch(HS_CROSS, kBlue);
        kept = hatch.Detach();
        EXPECT_EQ(hatch.m_hObject, nullptr);
        EXPECT_FALSE(hatch.Attach(nullptr));
    }
    EXPECT_EQ(GetObjectType(deleted), 0u);
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    CBrush again;
    EXPECT_TRUE(again.Attach(kept));
    EXPECT_TRUE(again.DeleteObject());
    EXPECT_EQ(GetObjectType(kept), 0u);

    // Regions.
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_TRUE(both.PtInRegion(7, 7));
    EXPECT_FALSE(both.PtInRegion(CPoint(2, 2)));
}

TEST(GdiObjects, BitmapsLoadThroughTheResourceChain) {
    CWinApp app("Bitmap Test");
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(IDB_CHAIN));

    const HMODULE library = LoadLibraryA("mfctest_two");
    ASSERT_NE(library, nullptr);
    {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(IDB_CHAIN));
        BITMAP info;
        ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(info.bmHeight, 2);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap* old = dc.SelectObject(&bitmap);
        EXPECT_EQ(dc.GetPixel(0, 0), kRed);
        EXPECT_EQ(dc.GetPixel(2, 0), kBlue);
        EXPECT_EQ(dc.GetPixel(0, 1), RGB(0, 0, 0));
        dc.SelectObject(old);
    }
    FreeLibrary(library);
}

} // namespace
