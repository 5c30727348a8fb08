// Raster operations: the ternary operation engine over known pattern, source and destination
// pixels, colour conversions between monochrome and colour, pattern and hatch brushes,
// stretching, and the transparent-bitmap recipes built from them.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_util.h"

using gdi_test::kBlack;
using gdi_test::kWhite;
using gdi_test::MemDc;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Eight pixels, one for each combination of pattern (bit 2), source (bit 1) and destination
// (bit 0) being white; `apply` runs one operation over them and returns which came out white.
class TruthStrip {
  public:
    TruthStrip() : dest_(8, 1), src_(8, 1), pattern_(8, 1) {
        for (int i = 0; i < 8; ++i) {
            SetPixel(pattern_.dc(), i, 0, (i & 4) ? kWhite : kBlack);
            SetPixel(src_.dc(), i, 0, (i & 2) ? kWhite : kBlack);
        }
        brush_ = CreatePatternBrush(pattern_.bitmap());
    }
    ~TruthStrip() { DeleteObject(brush_); }

    unsigned Apply(DWORD rop) {
        for (int i = 0; i < 8; ++i)
            SetPixel(dest_.dc(), i, 0, (i & 1) ? kWhite : kBlack);
        const HGDIOBJ old = SelectObject(dest_.dc(), brush_);
        EXPECT_TRUE(BitBlt(dest_.dc(), 0, 0, 8, 1, src_.dc(), 0, 0, rop));
        SelectObject(dest_.dc(), old);
        unsigned result = 0;
        for (int i = 0; i < 8; ++i) {
            const COLORREF c = dest_.At(i, 0);
            EXPECT_TRUE(c == kWhite || c == kBlack) << std::hex << rop;
            if (c == kWhite) result |= 1u << i;
        }
        return result;
    }

  private:
    MemDc dest_;
    MemDc src_;
    MemDc pattern_;
    HBRUSH brush_;
};

TEST(RasterOperations, NamedCodesFollowTheirFormulas) {
    struct Case {
        DWORD rop;
        const char* name;
        std::function<bool(bool p, bool s, bool d)> f;
    };
    const Case cases[] = {
        {SRCCOPY, "SRCCOPY", [](bool, bool s, bool) { return s; }},
        {SRCPAINT, "SRCPAINT", [](bool, bool s, bool d) { return s || d; }},
        {SRCAND, "SRCAND", [](bool, bool s, bool d) { return s && d; }},
        {SRCINVERT, "SRCINVERT", [](bool, bool s, bool d) { return s != d; }},
        {SRCERASE, "SRCERASE", [](bool, bool s, bool d) { return s && !d; }},
        {NOTSRCCOPY, "NOTSRCCOPY", [](bool, bool s, bool) { return !s; }},
        {NOTSRCERASE, "NOTSRCERASE", [](bool, bool s, bool d) { return !(s || d); }},
        {MERGECOPY, "MERGECOPY", [](bool p, bool s, bool) { return p && s; }},
        {MERGEPAINT, "MERGEPAINT", [](bool, bool s, bool d) { return !s || d; }},
        {PATCOPY, "PATCOPY", [](bool p, bool, bool) { return p; }},
        {PATPAINT, "PATPAINT", [](bool p, bool s, bool d) { return p || !s || d; }},
        {PATINVERT, "PATINVERT", [](bool p, bool, bool d) { return p != d; }},
        {DSTINVERT, "DSTINVERT", [](bool, bool, bool d) { return !d; }},
        {BLACKNESS, "BLACKNESS", [](bool, bool, bool) { return false; }},
        {WHITENESS, "WHITENESS", [](bool, bool, bool) { return true; }},
        // Source XOR (destination AND (pattern XOR source)): the overlay of two bitmaps.
        {0x00E40748, "0xE40748", [](bool p, bool s, bool d) { return s != (d && (p != s)); }},
        // The pattern where the source is black, the destination where it is white.
        {0x00B8074A, "0xB8074A", [](bool p, bool s, bool d) { return s ? d : p; }},
    };
    TruthStrip strip;
    for (const Case& c : cases) {
        unsigned expected = 0;
        for (int i = 0; i < 8; ++i)
            if (c.f(i & 4, i & 2, i & 1)) expected |= 1u << i;
        EXPECT_EQ(strip.Apply(c.rop), expected) << c.name;
    }
}

TEST(RasterOperations, EveryIndexIsItsOwnTruthTable) {
    // Bit (P * 4 + S * 2 + D) of the operation index is the result for those inputs; the low
    // word of the code does not matter.
    TruthStrip strip;
    for (unsigned index = 0; index < 256; ++index)
        EXPECT_EQ(strip.Apply((index << 16) | 0x1234u), index) << index;
}

TEST(RasterOperations, WorkBitByBitOnColours) {
    const COLORREF p = RGB(0xF0, 0x0F, 0x33);
    const COLORREF s = RGB(0xCC, 0xAA, 0x55);
    const COLORREF d = RGB(0x0F, 0xF0, 0x99);
    MemDc dest(1, 1, false, d);
    MemDc src(1, 1, false, s);
    const HBRUSH brush = CreateSolidBrush(p);
    const HGDIOBJ old = SelectObject(dest.dc(), brush);
    BitBlt(dest.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 0x00E40748);
    EXPECT_EQ(dest.At(0, 0), s ^ (d & (p ^ s)));
    SetPixel(dest.dc(), 0, 0, d);
    BitBlt(dest.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 0x00B8074A);
    EXPECT_EQ(dest.At(0, 0), (s & d) | (~s & p & 0xFFFFFFu));
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
}

TEST(ColourConversion, MonochromeSourceTakesTheDestinationTextAndBackgroundColours) {
    MemDc mono(2, 1, true);
    SetPixel(mono.dc(), 0, 0, kBlack);
    SetPixel(mono.dc(), 1, 0, kWhite);
    SetTextColor(mono.dc(), kGreen); // the source's own colours play no part
    SetBkColor(mono.dc(), kGreen);
    MemDc colour(2, 1);
    SetTextColor(colour.dc(), kRed);
    SetBkColor(colour.dc(), kBlue);
    BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(colour.At(0, 0), kRed);  // 0 bits: text colour
    EXPECT_EQ(colour.At(1, 0), kBlue); // 1 bits: background colour
}

TEST(ColourConversion, ColourSourceGivesWhiteWhereItHasItsBackgroundColour) {
    MemDc colour(4, 1);
    const COLORREF pixels[] = {kGreen, kRed, kGreen, RGB(0, 254, 0)};
    for (int x = 0; x < 4; ++x)
        SetPixel(colour.dc(), x, 0, pixels[x]);
    SetBkColor(colour.dc(), kGreen);
    MemDc mono(4, 1, true, kBlack);
    SetTextColor(mono.dc(), kRed); // the destination's colours play no part
    SetBkColor(mono.dc(), kRed);
    BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.Picture(kWhite), "#.#.\n"); // only the exact colour matches
}

TEST(ColourConversion, MonochromeToMonochromeCopiesBits) {
    MemDc a(3, 1, true, kBlack);
    SetPixel(a.dc(), 1, 0, kWhite);
    MemDc b(3, 1, true, kWhite);
    SetTextColor(b.dc(), kWhite);
    SetBkColor(b.dc(), kBlack);
    BitBlt(b.dc(), 0, 0, 3, 1, a.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(b.Picture(kWhite), ".#.\n");
}

TEST(ColourConversion, CompatibleBitmapOfAFreshMemoryContextIsMonochrome) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    BITMAP info{};
    ASSERT_EQ(GetObject(bm, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(bm);
    MemDc colour(1, 1);
    const HBITMAP bm2 = CreateCompatibleBitmap(colour.dc(), 4, 4);
    GetObject(bm2, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bm2);
    DeleteDC(dc);
}

TEST(Brushes, MonochromePatternUsesTextAndBackgroundAndFollowsTheBrushOrigin) {
    MemDc checker(2, 2, true, kBlack);
    SetPixel(checker.dc(), 1, 0, kWhite);
    SetPixel(checker.dc(), 0, 1, kWhite);
    const HBRUSH brush = CreatePatternBrush(checker.bitmap());
    MemDc dc(4, 2);
    SetTextColor(dc.dc(), kRed);
    SetBkColor(dc.dc(), kYellow);
    const HGDIOBJ old = SelectObject(dc.dc(), brush);
    PatBlt(dc.dc(), 0, 0, 4, 2, PATCOPY);
    EXPECT_EQ(dc.Picture(kRed), "#.#.\n.#.#\n");
    EXPECT_EQ(dc.Picture(kYellow), ".#.#\n#.#.\n");
    SetBrushOrgEx(dc.dc(), 1, 0, nullptr);
    PatBlt(dc.dc(), 0, 0, 4, 2, PATCOPY);
    EXPECT_EQ(dc.Picture(kRed), ".#.#\n#.#.\n");
    SelectObject(dc.dc(), old);
    DeleteObject(brush);
}

// What a fill without a source must give each pixel: bit b of the result is bit
// (P * 4 + D) of the operation index, for the pattern's and the destination's bit b.
COLORREF ExpectedFill(unsigned index, COLORREF p, COLORREF d) {
    COLORREF out = 0;
    for (int b = 0; b < 24; ++b) {
        const unsigned minterm = ((p >> b) & 1u) * 4 + ((d >> b) & 1u);
        out |= static_cast<COLORREF>((index >> minterm) & 1u) << b;
    }
    return out;
}

bool IndexReadsTheSource(unsigned index) {
    for (unsigned pd : {0u, 1u, 4u, 5u})
        if (((index >> pd) & 1u) != ((index >> (pd + 2)) & 1u)) return true;
    return false;
}

TEST(Fills, EveryOperationGivesEachPixelOfTheClipItsResult) {
    // A destination of distinct colours, clipped to two rectangles side by side: every fill of
    // the operations that read no source, with a solid and a pattern brush, against the result
    // worked out pixel by pixel.
    constexpr int kW = 13, kH = 7;
    auto original = [](int x, int y) {
        return RGB((x * 19) & 0xFF, (y * 37) & 0xFF, (x * y * 11 + 3) & 0xFF);
    };
    const HRGN clip = CreateRectRgn(1, 1, 6, 5);
    const HRGN right = CreateRectRgn(8, 0, 12, 7);
    CombineRgn(clip, clip, right, RGN_OR);
    auto inClip = [](int x, int y) {
        return (x >= 1 && x < 6 && y >= 1 && y < 5) || (x >= 8 && x < 12);
    };
    MemDc tile(3, 2);
    const COLORREF tiles[2][3] = {{kRed, RGB(0x12, 0x34, 0x56), kYellow},
                                  {RGB(0xA5, 0x5A, 0xF0), kBlue, RGB(0x0F, 0xF0, 0x3C)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(tile.dc(), x, y, tiles[y][x]);
    const COLORREF solidColour = RGB(0x5A, 0xC3, 0x0F);
    struct Brush {
        const char* name;
        HBRUSH brush;
        std::function<COLORREF(int x, int y)> at; // the brush's pixel at a device pixel
    } brushes[] = {
        {"solid", CreateSolidBrush(solidColour), [&](int, int) { return solidColour; }},
        // Origin (1, 1): device pixel (x, y) takes tile pixel ((x - 1) mod 3, (y - 1) mod 2).
        {"pattern", CreatePatternBrush(tile.bitmap()),
         [&](int x, int y) { return tiles[(y + 1) % 2][(x + 2) % 3]; }},
    };
    MemDc dest(kW, kH);
    SetBrushOrgEx(dest.dc(), 1, 1, nullptr);
    // Fills the destination with its colours and sets the clip for the fill.
    auto reset = [&] {
        SelectClipRgn(dest.dc(), nullptr);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                SetPixel(dest.dc(), x, y, original(x, y));
        SelectClipRgn(dest.dc(), clip);
    };
    // The pixels that differ from want(x, y) (read without the clip, which hides pixels).
    auto wrong = [&](const std::function<COLORREF(int, int)>& want) {
        SelectClipRgn(dest.dc(), nullptr);
        std::string out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (dest.At(x, y) != want(x, y))
                    out += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        return out;
    };
    for (const Brush& b : brushes) {
        const HGDIOBJ old = SelectObject(dest.dc(), b.brush);
        for (unsigned index = 0; index < 256; ++index) {
            if (IndexReadsTheSource(index)) continue;
            reset();
            ASSERT_TRUE(PatBlt(dest.dc(), 0, 0, kW, kH, index << 16));
            EXPECT_EQ(wrong([&](int x, int y) {
                          return inClip(x, y) ? ExpectedFill(index, b.at(x, y), original(x, y))
                                              : original(x, y);
                      }),
                      "")
                << b.name << " index " << index;
        }
        // FillRect copies the brush and InvertRect inverts, within the clip alike.
        reset();
        const RECT fill{0, 0, 7, kH}, invert{7, 0, kW, kH};
        FillRect(dest.dc(), &fill, b.brush);
        InvertRect(dest.dc(), &invert);
        EXPECT_EQ(wrong([&](int x, int y) {
                      return !inClip(x, y) ? original(x, y)
                             : x < 7       ? b.at(x, y)
                                           : ~original(x, y) & 0xFFFFFFu;
                  }),
                  "")
            << b.name;
        SelectObject(dest.dc(), old);
        DeleteObject(b.brush);
    }
    DeleteObject(right);
    DeleteObject(clip);
}

TEST(Brushes, HatchBackgroundDependsOnTheBackgroundMode) {
    const HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
    const RECT r{0, 0, 8, 8};
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        MemDc dc(8, 8, false, kGreen);
        SetBkColor(dc.dc(), kYellow);
        SetBkMode(dc.dc(), mode);
        FillRect(dc.dc(), &r, hatch);
        int blue = 0, yellow = 0, green = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const COLORREF c = dc.At(x, y);
                blue += c == kBlue;
                yellow += c == kYellow;
                green += c == kGreen;
            }
        EXPECT_EQ(blue, 15) << mode; // one row and one column in every 8 x 8 tile
        EXPECT_EQ(yellow, mode == OPAQUE ? 49 : 0) << mode;
        EXPECT_EQ(green, mode == OPAQUE ? 0 : 49) << mode;
    }
    DeleteObject(hatch);
}

TEST(Blits, TransparentBitmapThroughMaskKeepsTheDestinationWhereTheColourIsTransparent) {
    // The recipe of a transparent draw: mask from the bitmap with white as background, then
    // XOR the bitmap, AND the mask, XOR the bitmap again.
    MemDc bitmap(3, 1, false, kWhite);
    SetPixel(bitmap.dc(), 1, 0, kRed);
    MemDc mask(3, 1, true);
    SetBkColor(bitmap.dc(), kWhite);
    BitBlt(mask.dc(), 0, 0, 3, 1, bitmap.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mask.Picture(kWhite), "#.#\n");
    MemDc work(3, 1, false, kBlue);
    SetTextColor(work.dc(), kBlack);
    SetBkColor(work.dc(), kWhite);
    BitBlt(work.dc(), 0, 0, 3, 1, bitmap.dc(), 0, 0, SRCINVERT);
    BitBlt(work.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, SRCAND);
    BitBlt(work.dc(), 0, 0, 3, 1, bitmap.dc(), 0, 0, SRCINVERT);
    EXPECT_EQ(work.At(0, 0), kBlue);
    EXPECT_EQ(work.At(1, 0), kRed);
    EXPECT_EQ(work.At(2, 0), kBlue);
}

TEST(Blits, MaskFillPaintsTheBrushWhereTheMaskIsBlack) {
    MemDc mask(3, 1, true, kWhite);
    SetPixel(mask.dc(), 0, 0, kBlack);
    SetPixel(mask.dc(), 2, 0, kBlack);
    MemDc dest(3, 1, false, kGreen);
    SetTextColor(dest.dc(), kBlack);
    SetBkColor(dest.dc(), kWhite);
    const HBRUSH red = CreateSolidBrush(kRed);
    const HGDIOBJ old = SelectObject(dest.dc(), red);
    BitBlt(dest.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, 0x00B8074A);
    EXPECT_EQ(dest.At(0, 0), kRed);
    EXPECT_EQ(dest.At(1, 0), kGreen);
    EXPECT_EQ(dest.At(2, 0), kRed);
    SelectObject(dest.dc(), old);
    DeleteObject(red);
}

TEST(Blits, OverlappingCopyWithinOneBitmapReadsTheSourceFirst) {
    MemDc dc(4, 1);
    const COLORREF c[] = {kRed, kGreen, kBlue, kYellow};
    for (int x = 0; x < 4; ++x)
        SetPixel(dc.dc(), x, 0, c[x]);
    BitBlt(dc.dc(), 1, 0, 3, 1, dc.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dc.At(0, 0), kRed);
    EXPECT_EQ(dc.At(1, 0), kRed);
    EXPECT_EQ(dc.At(2, 0), kGreen);
    EXPECT_EQ(dc.At(3, 0), kBlue);
}

TEST(Blits, PixelsBeyondTheSourceLeaveTheDestination) {
    MemDc src(2, 2, false, kRed);
    MemDc dest(4, 4, false, kGreen);
    BitBlt(dest.dc(), 0, 0, 4, 4, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dest.Picture(kRed), "##..\n##..\n....\n....\n");
    EXPECT_EQ(dest.At(3, 3), kGreen);
}

TEST(Blits, StretchIsNearestNeighbourAndMirrorsOnOppositeSigns) {
    MemDc src(2, 2);
    SetPixel(src.dc(), 0, 0, kRed);
    SetPixel(src.dc(), 1, 0, kGreen);
    SetPixel(src.dc(), 0, 1, kBlue);
    SetPixel(src.dc(), 1, 1, kYellow);
    MemDc dest(4, 4);
    StretchBlt(dest.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dest.Picture(kRed), "##..\n##..\n....\n....\n");
    EXPECT_EQ(dest.Picture(kYellow), "....\n....\n..##\n..##\n");
    StretchBlt(dest.dc(), 0, 0, 4, 4, src.dc(), 2, 0, -2, 2, SRCCOPY);
    EXPECT_EQ(dest.Picture(kRed), "..##\n..##\n....\n....\n");
    // Shrinking picks one source pixel for each destination pixel.
    MemDc small(1, 1);
    StretchBlt(small.dc(), 0, 0, 1, 1, dest.dc(), 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(small.At(0, 0), dest.At(2, 2));
}

TEST(Blits, PatBltRefusesOperationsThatReadASource) {
    MemDc dc(2, 2);
    EXPECT_FALSE(PatBlt(dc.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(PatBlt(dc.dc(), 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(dc.At(1, 1), kBlack);
    // A negative size counts from the other corner.
    EXPECT_TRUE(PatBlt(dc.dc(), 2, 2, -1, -1, WHITENESS));
    EXPECT_EQ(dc.Picture(kWhite), "..\n.#\n");
}

TEST(Blits, MaskBltChoosesTheOperationByTheMask) {
    MemDc src(2, 1, false, kRed);
    MemDc dest(2, 1, false, kGreen);
    const HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    MemDc maskDc(1, 1, true);
    const HGDIOBJ old = SelectObject(maskDc.dc(), mask);
    SetPixel(maskDc.dc(), 1, 0, kWhite);
    SelectObject(maskDc.dc(), old);
    // Where the mask is 1 copy the source, where it is 0 keep the destination.
    EXPECT_TRUE(
        MaskBlt(dest.dc(), 0, 0, 2, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(dest.At(0, 0), kGreen);
    EXPECT_EQ(dest.At(1, 0), kRed);
    DeleteObject(mask);
}

} // namespace
