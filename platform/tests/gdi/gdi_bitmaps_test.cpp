// Bitmaps: bitmap resources of every depth, malformed resources, device-dependent bits, DIB
// conversions both ways, and DIB sections whose bits and pixels stay in step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_test_ids.h"
#include "gdi_test_util.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"

using gdi_test::kBlack;
using gdi_test::kWhite;

namespace {

// The pixels of a bitmap, read through a memory context.
class Pixels {
  public:
    explicit Pixels(HBITMAP b) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, b)) {
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        width = bm.bmWidth;
        height = bm.bmHeight;
        bpp = bm.bmBitsPixel;
    }
    ~Pixels() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    HDC dc() const { return dc_; }
    int width = 0;
    int height = 0;
    int bpp = 0;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

TEST(BitmapResources, LoadEveryDepthPixelForPixel) {
    struct Case {
        int id;
        int width, height, bpp;
        COLORREF (*pixel)(int x, int y);
    };
    const Case cases[] = {
        {IDB_MONO, 10, 4, 1, [](int x, int y) { return (x + y) % 3 == 0 ? kWhite : kBlack; }},
        {IDB_DUO, 3, 2, 32,
         [](int x, int y) { return (x + y) % 2 ? RGB(0, 0, 150) : RGB(200, 0, 0); }},
        {IDB_FOUR, 5, 3, 32,
         [](int x, int y) {
             const int i = (x + 2 * y) % 16;
             return RGB(16 * i, 255 - 16 * i, 7 * i);
         }},
        {IDB_EIGHT, 7, 5, 32,
         [](int x, int y) {
             const int i = (13 * x + 7 * y) % 256;
             return RGB(i, 255 - i, i / 2);
         }},
        {IDB_RGB24, 3, 3, 32, [](int x, int y) { return RGB(80 * x, 80 * y, 40 + x + y); }},
        {IDB_TOPDOWN24, 3, 3, 32, [](int x, int y) { return RGB(80 * x, 80 * y, 40 + x + y); }},
        {IDB_RLE8, 7, 2, 32,
         [](int x, int y) {
             const int bottom[] = {9, 9, 9, 9, 1, 2, 3};
             const int i = y == 0 ? 200 : bottom[x];
             return RGB(i, 255 - i, i / 2);
         }},
    };
    for (const Case& c : cases) {
        const HBITMAP b = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(c.id));
        ASSERT_NE(b, nullptr) << c.id;
        Pixels p(b);
        EXPECT_EQ(p.width, c.width) << c.id;
        EXPECT_EQ(p.height, c.height) << c.id;
        EXPECT_EQ(p.bpp, c.bpp) << c.id;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(p.At(x, y), c.pixel(x, y)) << c.id << " at " << x << "," << y;
        DeleteObject(b);
    }
    const HBITMAP named = LoadBitmap(nullptr, "named");
    EXPECT_NE(named, nullptr);
    DeleteObject(named);
    EXPECT_EQ(LoadBitmap(nullptr, "absent"), nullptr);
}

TEST(BitmapResources, MalformedResourcesGiveNoBitmap) {
    for (int id : {IDB_CORRUPT_BPP, IDB_CORRUPT_SHORT, IDB_CORRUPT_SIZE, IDB_CORRUPT_COLORS,
                   IDB_CORRUPT_HEADER, IDB_CORRUPT_RLE}) {
        ASSERT_NE(FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP), nullptr) << id;
        EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(id)), nullptr) << id;
    }
}

TEST(DeviceBits, MonochromeRowsAreWordAligned) {
    // 10 x 2: each row two bytes of pixels in a 16-bit word, most significant bit first.
    const BYTE bits[] = {0x80, 0x40, 0xFF, 0xC0};
    const HBITMAP b = CreateBitmap(10, 2, 1, 1, bits);
    {
        Pixels p(b);
        EXPECT_EQ(p.At(0, 0), kWhite);
        EXPECT_EQ(p.At(1, 0), kBlack);
        EXPECT_EQ(p.At(9, 0), kWhite);
        EXPECT_EQ(p.At(8, 0), kBlack);
        EXPECT_EQ(p.At(9, 1), kWhite);
    }
    BYTE out[4] = {};
    EXPECT_EQ(GetBitmapBits(b, sizeof(out), out), 4);
    EXPECT_EQ(std::memcmp(bits, out, 4), 0);
    DeleteObject(b);
}

TEST(DeviceBits, ColourRoundTripAndOtherDepthsConvert) {
    const HBITMAP b = CreateBitmap(2, 1, 1, 32, nullptr);
    const BYTE bits[] = {0x30, 0x20, 0x10, 0, 0xFF, 0x00, 0x80, 0};
    EXPECT_EQ(SetBitmapBits(b, sizeof(bits), bits), 8);
    {
        Pixels p(b);
        EXPECT_EQ(p.At(0, 0), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(p.At(1, 0), RGB(0x80, 0x00, 0xFF));
    }
    BYTE out[8] = {};
    EXPECT_EQ(GetBitmapBits(b, sizeof(out), out), 8);
    EXPECT_EQ(std::memcmp(bits, out, 8), 0);
    DeleteObject(b);
    // 24 bits a pixel are converted on creation (rows padded to 16 bits).
    const BYTE rgb[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    const HBITMAP c = CreateBitmap(2, 1, 1, 24, rgb);
    Pixels p(c);
    EXPECT_EQ(p.bpp, 32);
    EXPECT_EQ(p.At(1, 0), RGB(6, 5, 4));
    DeleteObject(c);
}

struct Info {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
};

Info MakeInfo(int width, int height, int bpp) {
    Info i;
    i.header.biSize = sizeof(BITMAPINFOHEADER);
    i.header.biWidth = width;
    i.header.biHeight = height;
    i.header.biPlanes = 1;
    i.header.biBitCount = static_cast<WORD>(bpp);
    i.header.biCompression = BI_RGB;
    return i;
}

TEST(DeviceIndependentBits, RoundTripThroughEveryDepth) {
    // Colours every depth can hold exactly: black, white and the sixteen-colour set.
    const COLORREF colours[] = {kBlack, kWhite, RGB(128, 0, 0), RGB(0, 0, 255), RGB(192, 192, 192)};
    const HBITMAP b = CreateBitmap(5, 3, 1, 32, nullptr);
    {
        Pixels p(b);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                SetPixel(p.dc(), x, y, colours[(x + y) % 5]);
    }
    const HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    for (int bpp : {4, 8, 16, 24, 32}) {
        for (int height : {3, -3}) {
            Info info = MakeInfo(5, height, bpp);
            std::vector<BYTE> bits(4096);
            ASSERT_EQ(GetDIBits(screen, b, 0, 3, bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
                      3)
                << bpp;
            const HBITMAP copy = CreateBitmap(5, 3, 1, 32, nullptr);
            ASSERT_EQ(SetDIBits(screen, copy, 0, 3, bits.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
                      3);
            Pixels p(copy);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const COLORREF want = colours[(x + y) % 5];
                    const COLORREF got = p.At(x, y);
                    // Five bits a channel keep each channel within 8 of the original.
                    const int slack = bpp == 16 ? 8 : 0;
                    for (int shift : {0, 8, 16})
                        EXPECT_LE(
                            std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)),
                            slack)
                            << bpp << " bits, height " << height << " at " << x << "," << y;
                }
            DeleteObject(copy);
        }
    }
    // Asking with a bit count of 0 describes the bitmap.
    Info query = MakeInfo(0, 0, 0);
    EXPECT_EQ(
        GetDIBits(screen, b, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS),
        3);
    EXPECT_EQ(query.header.biWidth, 5);
    EXPECT_EQ(query.header.biBitCount, 32);
    DeleteDC(screen);
    DeleteObject(b);
}

TEST(DeviceIndependentBits, BottomUpScanLinesAndOneBitColourTables) {
    // 1 bit a pixel, 2 x 2, colours red and green; the first scan line is the bottom row.
    Info info = MakeInfo(2, 2, 1);
    info.colors[0] = {0, 0, 255, 0};
    info.colors[1] = {0, 255, 0, 0};
    const BYTE bits[] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    const HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, bits,
                                     reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr);
    Pixels p(b);
    EXPECT_EQ(p.At(0, 1), RGB(0, 255, 0)); // bottom row, first pixel
    EXPECT_EQ(p.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(p.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.At(1, 0), RGB(0, 255, 0));
    DeleteDC(screen);
    DeleteObject(b);
}

TEST(DibSections, BitsAndPixelsStayInStep) {
    for (int height : {2, -2}) {
        Info info = MakeInfo(3, height, 8);
        for (int i = 0; i < 256; ++i)
            info.colors[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
        void* raw = nullptr;
        const HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info),
                                           DIB_RGB_COLORS, &raw, nullptr, 0);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(raw, nullptr);
        auto* bits = static_cast<BYTE*>(raw);
        DIBSECTION ds{};
        EXPECT_EQ(GetObject(b, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
        EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
        EXPECT_EQ(ds.dsBm.bmBits, raw);
        // Writing the bits shows in the pixels: scan line 0 is the top row of a top-down one.
        const int topScan = height < 0 ? 0 : 1;
        bits[topScan * 4 + 2] = 40;
        Pixels p(b);
        EXPECT_EQ(p.At(2, 0), RGB(20, 215, 40)) << height;
        // Drawing shows in the bits, as the nearest colour of the table.
        SetPixel(p.dc(), 0, 1, RGB(5, 245, 10));
        EXPECT_EQ(bits[(1 - topScan) * 4], 10) << height;
        DeleteObject(b);
    }
}

TEST(DibSections, StretchDIBitsDrawsBottomUpBits) {
    gdi_test::MemDc m(4, 2);
    Info info = MakeInfo(2, 1, 24);
    const BYTE bits[] = {0, 0, 255, 255, 0, 0, 0, 0}; // red, blue
    EXPECT_EQ(StretchDIBits(m.dc(), 0, 0, 4, 2, 0, 0, 2, 1, bits,
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(m.Picture(RGB(255, 0, 0)), "##..\n##..\n");
    EXPECT_EQ(m.Picture(RGB(0, 0, 255)), "..##\n..##\n");
}

} // namespace
