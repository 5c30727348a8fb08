// Text: metrics and extents from the fixed table, text output and alignment, DrawText layout
// (word breaks, alignment, prefixes, ellipsis, tabs, DT_CALCRECT) and tab stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_util.h"
#include "platform/win/gdi_surface.h"

using gdi_test::kBlack;
using gdi_test::kWhite;
using gdi_test::MemDc;

namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL,
               BYTE pitchAndFamily = DEFAULT_PITCH) {
    return CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily,
                      face);
}

// A memory context with a font of its own selected.
class TextDc : public MemDc {
  public:
    TextDc(int width, int height, const char* face = "MS Sans Serif", int fontHeight = -11,
           int weight = FW_NORMAL)
        : MemDc(width, height), font_(MakeFont(face, fontHeight, weight)) {
        old_ = SelectObject(dc(), font_);
    }
    ~TextDc() {
        SelectObject(dc(), old_);
        DeleteObject(font_);
    }
    SIZE Extent(const char* s) const {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32(dc(), s, static_cast<int>(std::strlen(s)), &size));
        return size;
    }
    RECT Calc(const char* s, RECT r, UINT format) const {
        const int height = DrawText(dc(), s, -1, &r, format | DT_CALCRECT);
        EXPECT_EQ(height, r.bottom - r.top) << s;
        return r;
    }

  private:
    HFONT font_;
    HGDIOBJ old_;
};

TEST(TextMetrics, ComeFromTheTableForTheNamedFaces) {
    struct Case {
        const char* face;
        int height;
        int weight;
        const char* realFace;
        int tmHeight, ascent, descent, internal, average;
    };
    const Case cases[] = {
        {"MS Sans Serif", -11, FW_NORMAL, "MS Sans Serif", 13, 11, 2, 2, 5},
        {"ms sans serif", 13, FW_NORMAL, "MS Sans Serif", 13, 11, 2, 2, 5},  // cell height
        {"MS Sans Serif", -12, FW_NORMAL, "MS Sans Serif", 13, 11, 2, 2, 5}, // raster sizes
        {"MS Sans Serif", -13, FW_NORMAL, "MS Sans Serif", 16, 13, 3, 3, 6},
        {"MS Sans Serif", -11, FW_BOLD, "MS Sans Serif", 13, 11, 2, 2, 6}, // one wider
        {"Arial", -11, FW_NORMAL, "Arial", 13, 11, 2, 2, 5},
        {"Arial", -16, FW_NORMAL, "Arial", 18, 15, 3, 2, 8},
        {"System", 16, FW_BOLD, "System", 16, 13, 3, 3, 7},
        {"Courier New", -13, FW_NORMAL, "Courier New", 15, 11, 4, 2, 8},
        {"Courier", -13, FW_NORMAL, "Courier", 13, 11, 2, 0, 8},
        {"Times New Roman", -16, FW_NORMAL, "Times New Roman", 18, 14, 4, 2, 7},
        {"Small Fonts", -7, FW_NORMAL, "Small Fonts", 8, 7, 1, 1, 3},
        {"MS Serif", -11, FW_NORMAL, "MS Serif", 13, 11, 2, 2, 5},
        {"Helv", -11, FW_NORMAL, "MS Sans Serif", 13, 11, 2, 2, 5},
    };
    for (const Case& c : cases) {
        TextDc t(1, 1, c.face, c.height, c.weight);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(t.dc(), &tm));
        char face[LF_FACESIZE] = {};
        GetTextFace(t.dc(), sizeof(face), face);
        EXPECT_STREQ(face, c.realFace) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmHeight, c.tmHeight) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmInternalLeading, c.internal) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmAveCharWidth, c.average) << c.face << " " << c.height;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    }
}

TEST(TextMetrics, UnknownFacesFallBackByPitchAndFamily) {
    struct Case {
        BYTE pitchAndFamily;
        const char* face;
    };
    const Case cases[] = {
        {DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"},
        {FIXED_PITCH | FF_DONTCARE, "Courier New"},
        {VARIABLE_PITCH | FF_MODERN, "Courier New"},
        {VARIABLE_PITCH | FF_ROMAN, "Times New Roman"},
        {VARIABLE_PITCH | FF_SWISS, "Arial"},
    };
    for (const Case& c : cases) {
        const HFONT f = MakeFont("No Such Face", -11, FW_NORMAL, c.pitchAndFamily);
        MemDc m(1, 1);
        const HGDIOBJ old = SelectObject(m.dc(), f);
        char face[LF_FACESIZE] = {};
        EXPECT_EQ(GetTextFace(m.dc(), sizeof(face), face),
                  static_cast<int>(std::strlen(c.face)) + 1);
        EXPECT_STREQ(face, c.face);
        SelectObject(m.dc(), old);
        DeleteObject(f);
    }
}

TEST(TextMetrics, ExtentsAreTheSumOfTableWidths) {
    struct Case {
        const char* face;
        int height;
        int weight;
        const char* text;
        int width;
        int cellHeight;
    };
    const Case cases[] = {
        {"MS Sans Serif", -11, FW_NORMAL, "Hello", 23, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "OK", 15, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "Cancel", 33, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "Models successfully synchronized", 162, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "iiii", 8, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "WWWW", 40, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "1234567890", 60, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "", 0, 13},
        {"MS Sans Serif", -11, FW_NORMAL, "\xC9t\xE9", 17, 13}, // accents take the base width
        {"MS Sans Serif", -11, FW_BOLD, "Hello", 28, 13},       // one more pixel a character
        {"MS Sans Serif", -13, FW_NORMAL, "Hello", 29, 16},
        {"Arial", -13, FW_NORMAL, "Hello", 29, 15},
        {"Times New Roman", -16, FW_NORMAL, "Hello", 35, 18},
        {"Courier New", -13, FW_NORMAL, "Hello", 40, 15},
        {"System", 16, FW_BOLD, "Hello", 32, 16},
    };
    for (const Case& c : cases) {
        TextDc t(1, 1, c.face, c.height, c.weight);
        const SIZE s = t.Extent(c.text);
        EXPECT_EQ(s.cx, c.width) << c.face << " " << c.text;
        EXPECT_EQ(s.cy, c.cellHeight) << c.face << " " << c.text;
    }
}

TEST(TextMetrics, CharacterWidthsFitAndExtra) {
    TextDc t(1, 1);
    INT widths[3];
    ASSERT_TRUE(GetCharWidth(t.dc(), 'A', 'C', widths));
    EXPECT_EQ(widths[0], 7);
    EXPECT_EQ(widths[2], 7);
    INT fit = 0;
    INT dx[5];
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPoint(t.dc(), "Hello", 5, 15, &fit, dx, &size));
    EXPECT_EQ(fit, 3); // H e l = 15
    EXPECT_EQ(dx[0], 7);
    EXPECT_EQ(dx[4], 23);
    SetTextCharacterExtra(t.dc(), 2);
    EXPECT_EQ(t.Extent("Hello").cx, 33);
}

TEST(TextMetrics, DialogBaseUnitsOfTheDialogFonts) {
    const SIZE sans = platform::gdi::DialogBaseUnits("MS Sans Serif", 8, FW_NORMAL, false);
    EXPECT_EQ(sans.cx, 6);
    EXPECT_EQ(sans.cy, 13);
    const SIZE system = platform::gdi::DialogBaseUnits("System", 10, FW_NORMAL, false);
    EXPECT_EQ(system.cx, 8);
    EXPECT_EQ(system.cy, 16);
}

TEST(TextOutput, InkStaysInTheTextCellAndOpaqueModeFillsIt) {
    TextDc t(40, 20);
    SetTextColor(t.dc(), RGB(255, 0, 0));
    SetBkColor(t.dc(), RGB(0, 0, 255));
    SetBkMode(t.dc(), TRANSPARENT);
    TextOut(t.dc(), 5, 3, "Hello", 5);
    const RECT ink = t.InkBounds(kWhite);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + 23);
    EXPECT_GE(ink.top, 3);
    EXPECT_LE(ink.bottom, 3 + 13);
    EXPECT_GT(ink.right - ink.left, 15); // the text is visible
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = t.At(x, y);
            EXPECT_TRUE(c == kWhite || c == RGB(255, 0, 0));
        }
    t.Fill(kWhite);
    SetBkMode(t.dc(), OPAQUE);
    TextOut(t.dc(), 5, 3, "Hello", 5);
    const RECT box = t.InkBounds(kWhite);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 28);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.bottom, 16);
}

TEST(TextOutput, AlignmentAndCurrentPosition) {
    TextDc t(60, 30);
    SetBkColor(t.dc(), RGB(0, 0, 255));
    SetTextAlign(t.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(t.dc(), 50, 20, "OK", 2);
    RECT box = t.InkBounds(kWhite);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.left, 35);
    EXPECT_EQ(box.top, 20 - 11);
    EXPECT_EQ(box.bottom, 20 + 2);
    t.Fill(kWhite);
    SetTextAlign(t.dc(), TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(t.dc(), 4, 0, nullptr);
    TextOut(t.dc(), 99, 99, "OK", 2); // the position is taken, the coordinates ignored
    TextOut(t.dc(), 99, 99, "OK", 2);
    POINT p;
    GetCurrentPositionEx(t.dc(), &p);
    EXPECT_EQ(p.x, 4 + 2 * 15);
    box = t.InkBounds(kWhite);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 34);
}

TEST(TextOutput, ExtTextOutOpaqueRectangleAndClipping) {
    TextDc t(40, 20);
    SetBkMode(t.dc(), TRANSPARENT);
    SetBkColor(t.dc(), RGB(0, 255, 0));
    const RECT r{2, 2, 12, 18};
    ExtTextOut(t.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr);
    const RECT ink = t.InkBounds(kWhite);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 12);
    EXPECT_EQ(ink.bottom, 18);
    EXPECT_EQ(t.At(11, 17), RGB(0, 255, 0)); // filled even in transparent mode
    // Explicit advances place each character.
    t.Fill(kWhite);
    const INT dx[] = {20, 20};
    SetBkMode(t.dc(), OPAQUE);
    ExtTextOut(t.dc(), 0, 0, 0, nullptr, "ii", 2, dx);
    EXPECT_EQ(t.InkBounds(kWhite).right, 40);
}

TEST(DrawTextLayout, CalcRectBreaksBetweenWords) {
    TextDc t(1, 1);
    const char* text = "The quick brown fox jumps over the lazy dog";
    RECT r = t.Calc(text, {10, 5, 70, 5}, DT_WORDBREAK);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.bottom, 5 + 4 * 13); // The quick / brown fox / jumps over / the lazy dog
    EXPECT_EQ(r.right, 10 + 59);     // the widest line
    r = t.Calc(text, {0, 0, 100, 0}, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 3 * 13);
    EXPECT_EQ(r.right, 99);
    // A word wider than the rectangle widens it.
    r = t.Calc("Supercalifragilistic", {0, 0, 30, 0}, DT_WORDBREAK);
    EXPECT_EQ(r.right, 87);
    EXPECT_EQ(r.bottom, 13);
    // Without word breaks only line breaks count; a carriage return and line feed is one.
    r = t.Calc("one\r\ntwo\nthree", {0, 0, 5, 0}, 0);
    EXPECT_EQ(r.bottom, 3 * 13);
    EXPECT_EQ(r.right, 26);
    r = t.Calc("one\ntwo", {0, 0, 5, 0}, DT_SINGLELINE);
    EXPECT_EQ(r.bottom, 13);
    r = t.Calc("", {3, 3, 50, 50}, 0);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 3);
}

TEST(DrawTextLayout, PrefixesTabsAndEllipsis) {
    TextDc t(1, 1);
    EXPECT_EQ(t.Calc("&Name", {0, 0, 100, 0}, 0).right, 28); // the '&' takes no room
    EXPECT_EQ(t.Calc("&Name", {0, 0, 100, 0}, DT_NOPREFIX).right, 35);
    EXPECT_EQ(t.Calc("A&&B", {0, 0, 100, 0}, 0).right, t.Extent("A&B").cx);
    // Tabs expand to 8 average character widths (40 pixels).
    EXPECT_EQ(t.Calc("a\tb", {0, 0, 100, 0}, DT_EXPANDTABS).right, 46);
    EXPECT_EQ(
        t.Calc("Models successfully synchronized", {0, 0, 40, 0}, DT_SINGLELINE | DT_END_ELLIPSIS)
            .right,
        38); // "Model..."
    // A path keeps its last part and as much of its beginning as fits, folders parted by '/' as
    // well as by '\\'.
    for (const char* path : {"/home/modeller/quorvant/samples/server",
                             "C:\\home\\modeller\\quorvant\\samples\\server"}) {
        const std::string text(path);
        const size_t last = text.find_last_of("\\/");
        const std::string shortened = text.substr(0, 8) + "..." + text.substr(last);
        const int width = t.Extent(shortened.c_str()).cx;
        EXPECT_EQ(t.Calc(path, {0, 0, width, 0}, DT_SINGLELINE | DT_PATH_ELLIPSIS).right, width)
            << shortened;
    }
}

TEST(DrawTextOutput, AlignsInTheRectangleAndClipsToIt) {
    TextDc t(100, 40);
    RECT r{0, 0, 100, 40};
    const int height = DrawText(t.dc(), "OK", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(height, 13 + 13); // from the top of the rectangle to the bottom of the text
    RECT ink = t.InkBounds(kWhite);
    EXPECT_GE(ink.left, 42); // cell at 42..57, lines 13..26
    EXPECT_LE(ink.right, 57);
    EXPECT_GE(ink.top, 13);
    EXPECT_LE(ink.bottom, 26);

    t.Fill(kWhite);
    DrawText(t.dc(), "OK", -1, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    ink = t.InkBounds(kWhite);
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.left, 85);
    EXPECT_GE(ink.top, 27);

    t.Fill(kWhite);
    RECT narrow{10, 10, 20, 30};
    DrawText(t.dc(), "WWWW", -1, &narrow, DT_SINGLELINE);
    ink = t.InkBounds(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 20);
    t.Fill(kWhite);
    DrawText(t.dc(), "WWWW", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(t.InkBounds(kWhite).right, 40);
}

TEST(DrawTextOutput, TabStopSizeInTheFormat) {
    // DT_TABSTOP takes the tab size in characters from bits 8-15 of the format (here 4, so the
    // 'b' starts at 20); those bits cannot mean anything else then.
    TextDc t(60, 16);
    RECT r{0, 0, 60, 16};
    SetBkMode(t.dc(), TRANSPARENT);
    DrawText(t.dc(), "a\tb", -1, &r, DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    EXPECT_EQ(t.Picture(kBlack, {7, 0, 20, 13}).find('#'), std::string::npos);
    const RECT ink = t.InkBounds(kWhite);
    EXPECT_GT(ink.right, 20);
    EXPECT_LE(ink.right, 26);
}

TEST(DrawTextOutput, PrefixUnderlinesTheNextCharacter) {
    TextDc t(40, 16);
    RECT r{0, 0, 40, 16};
    SetBkMode(t.dc(), TRANSPARENT);
    DrawText(t.dc(), "&Name", -1, &r, DT_SINGLELINE);
    // The underline is the row below the baseline, as wide as the 'N'.
    EXPECT_EQ(t.Picture(kBlack, {0, 12, 12, 13}), "#######.....\n");
    t.Fill(kWhite);
    DrawText(t.dc(), "&Name", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(t.Picture(kBlack, {0, 12, 12, 13}), "............\n");
}

TEST(TabStops, TabbedTextExtentFollowsTheStops) {
    TextDc t(1, 1);
    struct Case {
        const char* text;
        std::vector<INT> stops;
        int width;
    };
    const Case cases[] = {
        {"a\tb", {}, 46},           // every 8 average widths
        {"a\tb\tc", {30, 70}, 76},  // at each stop
        {"ab\tc\td", {25}, 56},     // every 25 pixels
        {"aaaaa\tb", {10, 20}, 39}, // past the last stop: one space
        {"no tabs", {30}, t.Extent("no tabs").cx},
    };
    for (const Case& c : cases) {
        const DWORD e = GetTabbedTextExtent(t.dc(), c.text, static_cast<int>(std::strlen(c.text)),
                                            static_cast<int>(c.stops.size()),
                                            c.stops.empty() ? nullptr : c.stops.data());
        EXPECT_EQ(LOWORD(e), c.width) << c.text;
        EXPECT_EQ(HIWORD(e), 13) << c.text;
    }
}

TEST(TabStops, TabbedTextOutCountsStopsFromTheOrigin) {
    TextDc t(160, 16);
    const INT stops[] = {30, 60};
    SetBkMode(t.dc(), TRANSPARENT);
    // 'a' ends at 106, 16 past the origin 90: the tab goes to 90 + 30.
    LONG result = TabbedTextOut(t.dc(), 100, 0, "a\tb", 3, 2, stops, 90);
    EXPECT_EQ(LOWORD(result), 26);
    EXPECT_EQ(HIWORD(result), 13);
    EXPECT_EQ(t.Picture(kBlack, {107, 0, 120, 13}).find('#'), std::string::npos);
    const RECT b = t.InkBounds(kWhite);
    EXPECT_GT(b.right, 120); // 'b' is drawn in its cell at 120..126
    EXPECT_LE(b.right, 126);
    t.Fill(kWhite);
    result = TabbedTextOut(t.dc(), 100, 0, "a\tb", 3, 2, stops, 100);
    EXPECT_EQ(LOWORD(result), 36);
    EXPECT_GE(t.InkBounds(kWhite).right, 130);
}

} // namespace
