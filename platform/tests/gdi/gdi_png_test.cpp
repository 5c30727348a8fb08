// Surfaces and PNG export: window contexts draw at their origin inside their clip rectangle, and
// a surface or bitmap written as PNG reads back with the same size and pixels.
#include <gtest/gtest.h>

#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gdi_test_util.h"
#include "platform/win/gdi_surface.h"

using namespace platform::gdi;

namespace {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
    COLORREF At(int x, int y) const {
        const png_byte* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

// Reads a PNG with libpng, converted to 8-bit RGB.
bool ReadPng(const std::string& path, PngImage* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// A file name of this process alone, as several test runs may share the temporary folder.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + "gdi" + std::to_string(getpid()) + "_" + name;
}

TEST(Surfaces, WindowContextsDrawAtTheirOriginInsideTheirClip) {
    Surface* s = CreateSurface(20, 10);
    EXPECT_EQ(SurfacePixel(s, 0, 0), RGB(255, 255, 255)); // new pixels are white
    const HDC dc = CreateSurfaceDC(s, {5, 2}, {5, 2, 12, 8});
    EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
    const RECT all{-10, -10, 100, 100};
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(SurfacePixel(s, 5, 2), RGB(255, 0, 0));
    EXPECT_EQ(SurfacePixel(s, 11, 7), RGB(255, 0, 0));
    EXPECT_EQ(SurfacePixel(s, 12, 7), RGB(255, 255, 255)); // outside the clip
    EXPECT_EQ(SurfacePixel(s, 4, 2), RGB(255, 255, 255));
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 6);
    SetPixel(dc, 1, 1, RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(s, 6, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    // Resizing keeps the pixels that still fit.
    ResizeSurface(s, 8, 4);
    EXPECT_EQ(SurfaceSize(s).cx, 8);
    EXPECT_EQ(SurfacePixel(s, 6, 3), RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(s, 8, 3), CLR_INVALID);
    // A context that outlives its surface draws nothing.
    DestroySurface(s);
    EXPECT_EQ(SetPixel(dc, 1, 1, 0), CLR_INVALID);
    ReleaseSurfaceDC(dc);
    DeleteObject(red);
}

TEST(Png, SurfaceAreaReadsBackWithTheSamePixels) {
    Surface* s = CreateSurface(30, 20);
    const HDC dc = CreateSurfaceDC(s, {0, 0}, {0, 0, 30, 20});
    TextOut(dc, 5, 5, "PNG", 3);
    SetPixel(dc, 3, 4, RGB(10, 20, 30));
    SetPixel(dc, 29, 19, RGB(200, 100, 50));
    const std::string path = TempPath("surface.png");
    ASSERT_TRUE(SavePng(s, {0, 0, 30, 20}, path.c_str()));
    PngImage png;
    ASSERT_TRUE(ReadPng(path, &png));
    EXPECT_EQ(png.width, 30);
    EXPECT_EQ(png.height, 20);
    EXPECT_EQ(png.At(3, 4), RGB(10, 20, 30));
    EXPECT_EQ(png.At(29, 19), RGB(200, 100, 50));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(png.At(x, y), SurfacePixel(s, x, y)) << x << "," << y;
    // A part of the surface.
    ASSERT_TRUE(SavePng(s, {3, 4, 10, 8}, path.c_str()));
    ASSERT_TRUE(ReadPng(path, &png));
    EXPECT_EQ(png.width, 7);
    EXPECT_EQ(png.height, 4);
    EXPECT_EQ(png.At(0, 0), RGB(10, 20, 30));
    std::remove(path.c_str());
    EXPECT_FALSE(SavePng(s, {0, 0, 30, 20}, "/nonexistent-folder/x.png"));
    EXPECT_FALSE(SavePng(s, {40, 40, 50, 50}, path.c_str())); // nothing of the surface
    ReleaseSurfaceDC(dc);
    DestroySurface(s);
}

TEST(Png, BitmapsIncludingMonochrome) {
    gdi_test::MemDc mono(9, 3, true, RGB(0, 0, 0));
    SetPixel(mono.dc(), 8, 2, RGB(255, 255, 255));
    const std::string path = TempPath("mono.png");
    ASSERT_TRUE(SaveBitmapPng(mono.bitmap(), path.c_str()));
    PngImage png;
    ASSERT_TRUE(ReadPng(path, &png));
    EXPECT_EQ(png.width, 9);
    EXPECT_EQ(png.height, 3);
    EXPECT_EQ(png.At(8, 2), RGB(255, 255, 255));
    EXPECT_EQ(png.At(0, 0), RGB(0, 0, 0));
    std::remove(path.c_str());
    EXPECT_FALSE(SaveBitmapPng(nullptr, path.c_str()));
}

} // namespace
