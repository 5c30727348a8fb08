// The pictures of the standard icons that message boxes show (IDI_HAND, IDI_QUESTION,
// IDI_EXCLAMATION, IDI_ASTERISK), drawn here as 32 x 32 icon images: a white cross on a red disc,
// a white question mark on a blue disc, a black exclamation mark on a yellow triangle, a white
// "i" on a blue disc. Each is a 32-bit image with its alpha (opaque or clear, no blending) and an
// AND mask that agrees with it, as an icon resource holds them.
#include <array>
#include <cmath>
#include <vector>

#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int kSize = 32;

struct Rgb {
    BYTE r, g, b;
};

// What a pixel is: clear, or a colour.
struct Pixel {
    bool opaque = false;
    Rgb colour{0, 0, 0};
};

using Picture = std::array<std::array<Pixel, kSize>, kSize>; // [y][x]

// Marks drawn from rows of text: '#' is a pixel of the mark.
using Mark = std::vector<const char*>;

const Mark kQuestionMark = {
    "...######...", //
    "..########..", //
    ".####..####.", //
    ".###....###.", //
    "........###.", //
    ".......####.", //
    "......####..", //
    ".....####...", //
    ".....###....", //
    ".....###....", //
    ".....###....", //
    "............", //
    ".....###....", //
    ".....###....", //
    ".....###....", //
};

const Mark kLetterI = {
    "...###...", //
    "...###...", //
    "...###...", //
    ".........", //
    ".........", //
    ".#####...", //
    "...###...", //
    "...###...", //
    "...###...", //
    "...###...", //
    "...###...", //
    "...###...", //
    "...###...", //
    ".#######.", //
    ".#######.", //
};

const Mark kExclamationMark = {
    ".##.", //
    "####", //
    "####", //
    "####", //
    "####", //
    "####", //
    ".##.", //
    ".##.", //
    ".##.", //
    ".##.", //
    "....", //
    "....", //
    ".##.", //
    "####", //
    ".##.", //
};

void Put(Picture* p, int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    (*p)[static_cast<size_t>(y)][static_cast<size_t>(x)] = {true, colour};
}

void PutMark(Picture* p, const Mark& mark, int left, int top, Rgb colour) {
    for (size_t row = 0; row < mark.size(); ++row)
        for (size_t col = 0; mark[row][col]; ++col)
            if (mark[row][col] == '#')
                Put(p, left + static_cast<int>(col), top + static_cast<int>(row), colour);
}

// A disc of radius 15 around the picture's centre, filled, with a darker ring at its edge.
void PutDisc(Picture* p, Rgb fill, Rgb edge) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= 15.2) Put(p, x, y, d > 13.9 ? edge : fill);
        }
}

// A cross of two strokes through the centre, 7 pixels out each way.
void PutCross(Picture* p, Rgb colour) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
            if (std::fabs(dx) > 7.6 || std::fabs(dy) > 7.6) continue;
            // Distances to the two diagonals.
            if (std::fabs(dx - dy) < 3.0 || std::fabs(dx + dy) < 3.0) Put(p, x, y, colour);
        }
}

// A triangle standing on its base, its apex at the top middle, with a dark edge.
void PutTriangle(Picture* p, Rgb fill, Rgb edge) {
    const double apexY = 1.0, baseY = 30.0, halfBase = 15.0, centre = kSize / 2.0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (py < apexY || py > baseY) continue;
            const double half = halfBase * (py - apexY) / (baseY - apexY);
            const double side = half - std::fabs(px - centre);
            if (side < 0) continue;
            // The distance to the slanted side, measured square to it.
            const double slant = side * (baseY - apexY) / std::hypot(baseY - apexY, halfBase);
            Put(p, x, y, slant < 1.4 || baseY - py < 1.4 ? edge : fill);
        }
}

Picture Draw(WORD id) {
    Picture p{};
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    switch (id) {
    case 32513: // IDI_HAND
        PutDisc(&p, {224, 0, 0}, {128, 0, 0});
        PutCross(&p, white);
        break;
    case 32514: // IDI_QUESTION
        PutDisc(&p, {0, 64, 224}, {0, 0, 128});
        PutMark(&p, kQuestionMark, 10, 8, white);
        break;
    case 32515: // IDI_EXCLAMATION
        PutTriangle(&p, {255, 224, 0}, black);
        PutMark(&p, kExclamationMark, 14, 10, black);
        break;
    case 32516: // IDI_ASTERISK
        PutDisc(&p, {0, 64, 224}, {0, 0, 128});
        PutMark(&p, kLetterI, 11, 8, white);
        break;
    default:
        break;
    }
    return p;
}

void PutLong(std::vector<BYTE>* out, size_t at, LONG value) {
    const auto v = static_cast<DWORD>(value);
    for (int i = 0; i < 4; ++i)
        (*out)[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

std::vector<BYTE> StandardIconImage(WORD id) {
    if (id < 32513 || id > 32516) return {};
    const Picture picture = Draw(id);
    constexpr size_t kHeader = 40;
    constexpr size_t kColourStride = kSize * 4;
    constexpr size_t kMaskStride = 4; // 32 bits a row
    std::vector<BYTE> image(kHeader + kColourStride * kSize + kMaskStride * kSize, 0);
    PutLong(&image, 0, kHeader);
    PutLong(&image, 4, kSize);
    PutLong(&image, 8, 2 * kSize); // the colours and the mask
    image[12] = 1;                 // planes
    image[14] = 32;                // bits a pixel
    // Rows bottom up, as a DIB has them.
    for (int y = 0; y < kSize; ++y) {
        const size_t row = static_cast<size_t>(kSize - 1 - y);
        BYTE* colours = image.data() + kHeader + row * kColourStride;
        BYTE* mask = image.data() + kHeader + kColourStride * kSize + row * kMaskStride;
        for (int x = 0; x < kSize; ++x) {
            const Pixel& px = picture[static_cast<size_t>(y)][static_cast<size_t>(x)];
            BYTE* c = colours + 4 * x;
            if (px.opaque) {
                c[0] = px.colour.b;
                c[1] = px.colour.g;
                c[2] = px.colour.r;
                c[3] = 255;
            } else {
                mask[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    return image;
}

} // namespace platform::win
