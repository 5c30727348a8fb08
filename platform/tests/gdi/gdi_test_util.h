// Helpers of the GDI tests: memory device contexts over bitmaps of a known size and content.
#pragma once

#include <algorithm>
#include <string>

#include "platform/win/gdi.h"
#include "platform/win/syscolors.h"

namespace gdi_test {

// A memory device context with its own bitmap selected, filled with `fill`.
class MemDc {
  public:
    MemDc(int width, int height, bool mono = false, COLORREF fill = RGB(255, 255, 255))
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(mono ? CreateBitmap(width, height, 1, 1, nullptr)
                       : CreateBitmap(width, height, 1, 32, nullptr)),
          width_(width), height_(height) {
        old_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~MemDc() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    MemDc(const MemDc&) = delete;
    MemDc& operator=(const MemDc&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void Fill(COLORREF color) {
        const HBRUSH brush = CreateSolidBrush(color);
        const RECT r{0, 0, width_, height_};
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

    // The pixels as text, one character a pixel: '#' for `ink`, '.' for anything else.
    std::string Picture(COLORREF ink, RECT r) const {
        std::string s;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                s += At(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    std::string Picture(COLORREF ink) const { return Picture(ink, {0, 0, width_, height_}); }

    // The smallest rectangle holding every pixel that is not `background`.
    RECT InkBounds(COLORREF background) const {
        RECT r{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    int width_;
    int height_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace gdi_test
