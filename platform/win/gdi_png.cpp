// PNG export of surfaces and bitmaps (RGB, 8 bits a channel), so that a person can look at what
// a window or a bitmap shows.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

// Writes rows of RGB bytes. Only plain data lives in this frame, so that libpng may leave it by
// longjmp on an error.
bool WriteRgb(const char* path, int width, int height, std::vector<png_bytep>& rows) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either create call may fail. The destroy call accepts a null png, so one exit serves both
    // cases.
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // With no error handlers set, a libpng error in any call below jumps back here. png, info and
    // file keep their values between setjmp and the jump, so they are still defined for the
    // clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here and has
    // to count as a failure.
    return std::fclose(file) == 0;
}

bool SaveArea(const Image& image, RECT area, const char* path) {
    if (!path) return false;
    // The area is cut to the image, with right and bottom exclusive: left -5 and right 10 on an
    // image 8 wide become 0 and 8. An area wholly outside ends with a width or height of zero or
    // less.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, image.width);
    area.bottom = std::min<LONG>(area.bottom, image.height);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        png_bytep row = pixels.data() + static_cast<size_t>(y) * width * 3;
        rows[y] = row;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = image.At(area.left + x, area.top + y);
            // The casts keep the low byte, so 0x00112233 is stored as 0x11, 0x22, 0x33.
            row[3 * x] = static_cast<png_byte>(p >> 16);
            row[3 * x + 1] = static_cast<png_byte>(p >> 8);
            row[3 * x + 2] = static_cast<png_byte>(p);
        }
    }
    // rows only points into pixels, which therefore has to live until this call returns.
    return WriteRgb(path, width, height, rows);
}

} // namespace

bool SavePng(const Surface* surface, RECT area, const char* path) {
    return surface && SaveArea(surface->image, area, path);
}

bool SaveBitmapPng(HBITMAP bitmap, const char* path) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b) return false;
    ReadDibBits(*b);
    return SaveArea(b->image, {0, 0, b->image.width, b->image.height}, path);
}

} // namespace platform::gdi
