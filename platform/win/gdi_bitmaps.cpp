// Bitmaps: device-dependent bitmaps (monochrome, or colour at 32 bits a pixel), device-
// independent bitmaps (1, 4, 8, 16, 24 and 32 bits a pixel, bottom-up or top-down, with colour
// tables, bit fields or run-length encoding) and the conversions between them, DIB sections, and
// bitmap resources. Every DIB header is read field by field and every read is bounds-checked
// against the bytes available, so a malformed bitmap is refused rather than read past its end.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/win/gdi_internal.h"
#include "platform/win/resource.h"

namespace platform::gdi {
namespace {

// Both limits apply together: 32768 by 32768 would be 2^30 pixels, so the area cap is usually the
// tighter one, and a bitmap 32768 pixels wide may have at most 2048 rows. ValidSize below repeats
// the same numbers, so change them together.
constexpr int kMaxSide = 32768;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

uint16_t Rd16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Builds the value from single bytes, so p needs no alignment. Each byte is widened to unsigned
// before the shift, because a top byte of 0x80 or more would otherwise shift into the sign bit of
// an int.
uint32_t Rd32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Wr16(BYTE* p, uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void Wr32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Packs a pixel as 0x00RRGGBB. Nothing is masked here, so each argument must already lie in 0 to
// 255 or it spills into its neighbour.
uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// The colours that device bitmaps and GetDIBits use for 4 and 8 bits a pixel.
const std::vector<uint32_t>& Palette16() {
    // The order matters as much as the colours: a position in this list is the index stored in
    // 4-bit pixels, for reading in ReadDdb as well as for writing in GetDIBits.
    static const std::vector<uint32_t> p = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255),
    };
    return p;
}

const std::vector<uint32_t>& Palette256() {
    static const std::vector<uint32_t> p = [] {
        // Indices 0 to 15 equal the 16-colour palette, so those indices mean the same colour at
        // both depths.
        std::vector<uint32_t> v(Palette16().begin(), Palette16().end());
        // A 6 by 6 by 6 colour cube fills indices 16 to 231; steps of 51 make the channel values
        // run 0, 51, 102, 153, 204, 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    v.push_back(Rgb(r * 51, g * 51, b * 51));
        // The 24 places left after 16 + 216 = 232 entries become greys from 0 to 23 * 11 = 253,
        // which brings the table to exactly 256 entries.
        for (int i = 0; v.size() < 256; ++i)
            v.push_back(Rgb(i * 11, i * 11, i * 11));
        return v;
    }();
    return p;
}

const std::vector<uint32_t>& PaletteMono() {
    static const std::vector<uint32_t> p = {kBlack, kWhite};
    return p;
}

// Searches linearly for the smallest squared distance over red, green and blue. The strict
// comparison lets the lowest index win a tie, and an empty palette gives 0. WritePixel calls this
// once for each pixel of an indexed format, so its cost grows with both image and table size.
size_t Nearest(const std::vector<uint32_t>& palette, uint32_t p) {
    size_t best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        // An exact match ends the search at its first occurrence, so black in the 256-colour table
        // becomes index 0 and not the cube's own black at index 16.
        if (palette[i] == p) return i;
        const long dr =
            static_cast<long>((palette[i] >> 16) & 0xFF) - static_cast<long>((p >> 16) & 0xFF);
        const long dg =
            static_cast<long>((palette[i] >> 8) & 0xFF) - static_cast<long>((p >> 8) & 0xFF);
        const long db = static_cast<long>(palette[i] & 0xFF) - static_cast<long>(p & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// One channel from a bit field, scaled to 8 bits.
uint32_t Channel(uint32_t v, uint32_t mask) {
    // An absent field counts as 0. The early return also keeps the code below valid, since a zero
    // mask would give a shift of 32 and a division by zero.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Shifting a 32-bit one by 32 places is undefined, so a full-width mask takes its maximum from
    // a constant.
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const uint64_t value = (v & mask) >> shift;
    // Adding half the divisor rounds to the nearest value. With a 5-bit field, max is 31 and a
    // stored 16 becomes (16 * 255 + 15) / 31 = 132, while 31 becomes exactly 255.
    return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

// The inverse of Channel: scales an 8-bit value to the width of the mask and moves it into place.
// With a 5-bit mask, 132 becomes (132 * 31 + 127) / 255 = 16, so a value that came from Channel at
// this width returns to the same field. The product is formed in 64 bits because max can be 32
// bits wide.
uint32_t Pack(uint32_t p, uint32_t mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint64_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<uint32_t>(((p * max + 127) / 255) << shift) & mask;
}

// The layout of a device-independent bitmap as read from its header.
struct DibFormat {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bpp = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0};
    std::vector<uint32_t> colors; // colour table as pixels
    size_t headerSize = 0;        // header, masks and colour table
    size_t stride = 0;
    size_t bitsSize = 0; // for uncompressed bits
};

// Validates the header and fills f in file order: sizes, channel masks, colour table, then row
// layout. When it returns false, f may be half filled and must be dropped. The running offset at
// never passes available, so the subtractions from available cannot wrap round.
bool ParseDib(const BYTE* p, size_t available, UINT usage, const Dc* dc, DibFormat* f) {
    if (!p || available < 4) return false;
    const uint32_t size = Rd32(p);
    long long width, height;
    int planes;
    size_t entry = 4; // colour table entry size
    uint32_t used = 0;
    // The 12-byte header has 16-bit sizes, no compression field and 3-byte colour entries;
    // compression therefore keeps its BI_RGB default and the colour count stays 0.
    if (size == 12) {
        if (available < 12) return false;
        width = Rd16(p + 4);
        height = static_cast<int16_t>(Rd16(p + 6));
        planes = Rd16(p + 8);
        f->bpp = Rd16(p + 10);
        entry = 3;
    } else {
        if (size < 40 || size > available) return false;
        width = static_cast<int32_t>(Rd32(p + 4));
        height = static_cast<int32_t>(Rd32(p + 8));
        planes = Rd16(p + 12);
        f->bpp = Rd16(p + 14);
        f->compression = Rd32(p + 16);
        used = Rd32(p + 32);
    }
    if (planes != 1 || width <= 0 || height == 0) return false;
    f->topDown = height < 0;
    // Height is held in a long long, so even the most negative 32-bit value can be negated without
    // overflow. The size check has to follow this step to see the absolute value.
    if (height < 0) height = -height;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return false;
    f->width = static_cast<int>(width);
    f->height = static_cast<int>(height);
    switch (f->bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    size_t at = size;
    switch (f->compression) {
    case BI_RGB:
        if (f->bpp == 16) {
            f->masks[0] = 0x7C00;
            f->masks[1] = 0x03E0;
            f->masks[2] = 0x001F;
        } else if (f->bpp == 32) {
            f->masks[0] = 0xFF0000;
            f->masks[1] = 0x00FF00;
            f->masks[2] = 0x0000FF;
        }
        break;
    case BI_BITFIELDS:
        if (f->bpp != 16 && f->bpp != 32) return false;
        // A 40-byte header is followed by three separate masks, which push the colour table on by
        // 12 bytes. A header of 52 bytes or more already contains them at the same offset 40, so
        // the one read loop below serves both cases.
        if (size == 40) {
            if (available - at < 12) return false;
            at += 12;
        } else if (size < 52) {
            return false;
        }
        for (int i = 0; i < 3; ++i)
            f->masks[i] = Rd32(p + 40 + 4 * i);
        break;
    case BI_RLE8:
        // Run-length data must be bottom-up and must match its own depth; DecodeRle relies on the
        // compression value alone to tell nibbles from bytes.
        if (f->bpp != 8 || f->topDown) return false;
        break;
    case BI_RLE4:
        if (f->bpp != 4 || f->topDown) return false;
        break;
    default:
        return false;
    }
    // The colour table: as many entries as the header says, or a full one for up to 8 bits.
    size_t entries = used;
    // For indexed formats a count of 0 means a full table, so 8 bits a pixel gives 256 entries.
    // For deeper formats the table is not loaded, but its entries still count towards headerSize,
    // because the pixels of a packed bitmap start after them.
    if (f->bpp <= 8) {
        if (entries > (1u << f->bpp)) return false;
        if (entries == 0) entries = 1u << f->bpp;
    } else if (size == 12) {
        entries = 0;
    } else if (entries > 256) {
        return false;
    }
    // In this mode the table holds 16-bit indices into the palette selected in the device context
    // instead of colours, so each entry is 2 bytes.
    if (usage == DIB_PAL_COLORS) entry = 2;
    // Dividing the remaining bytes, rather than multiplying the entry count, keeps the test free
    // of overflow.
    if (entries > (available - at) / entry) return false;
    if (f->bpp <= 8) {
        const Palette* palette = dc ? Find<Palette>(dc->state.palette) : nullptr;
        const size_t n = std::min<size_t>(entries, 1u << f->bpp);
        for (size_t i = 0; i < n; ++i) {
            const BYTE* e = p + at + i * entry;
            if (usage == DIB_PAL_COLORS) {
                const size_t index = Rd16(e);
                // An index beyond the palette, or the lack of a device context or palette, yields
                // black and does not reject the bitmap.
                uint32_t c = kBlack;
                if (palette && index < palette->entries.size()) {
                    const PALETTEENTRY& pe = palette->entries[index];
                    c = Rgb(pe.peRed, pe.peGreen, pe.peBlue);
                }
                f->colors.push_back(c);
            } else {
                // Table entries are stored blue first.
                f->colors.push_back(Rgb(e[2], e[1], e[0]));
            }
        }
    }
    at += entries * entry;
    f->headerSize = at;
    // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, so (72 + 31) / 32 =
    // 3 units, or 12 bytes. SectionFormat and GetDIBits repeat this formula and must agree with
    // it.
    f->stride = ((static_cast<size_t>(f->width) * f->bpp + 31) / 32) * 4;
    f->bitsSize = f->stride * static_cast<size_t>(f->height);
    return true;
}

// The table may be shorter than the depth allows, for instance 10 entries at 8 bits a pixel, so a
// pixel can name an index that has no entry; it reads as black.
uint32_t ColorAt(const DibFormat& f, size_t index) {
    return index < f.colors.size() ? f.colors[index] : kBlack;
}

// Pixel x of one uncompressed row.
uint32_t ReadPixel(const DibFormat& f, const BYTE* row, int x) {
    switch (f.bpp) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return ColorAt(f, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4:
        // An even x is the high nibble of its byte and an odd x the low one.
        return ColorAt(f, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8:
        return ColorAt(f, row[x]);
    case 16: {
        const uint32_t v = Rd16(row + 2 * x);
        return Rgb(Channel(v, f.masks[0]), Channel(v, f.masks[1]), Channel(v, f.masks[2]));
    }
    case 24:
        return Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: {
        const uint32_t v = Rd32(row + 4 * x);
        return Rgb(Channel(v, f.masks[0]), Channel(v, f.masks[1]), Channel(v, f.masks[2]));
    }
    }
}

// The counterpart of ReadPixel. At 1 and 4 bits only the pixel's own part of the byte changes, so
// its neighbours survive and pixels can be written in any order. At 16 and 32 bits the whole unit
// is replaced, and bits outside the three masks become zero.
void WritePixel(const DibFormat& f, BYTE* row, int x, uint32_t p) {
    switch (f.bpp) {
    case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        // With a two-entry table the index is 0 or 1, so it serves directly as the bit to set or
        // clear.
        if (Nearest(f.colors, p))
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<BYTE>(~bit);
        return;
    }
    case 4: {
        const BYTE v = static_cast<BYTE>(Nearest(f.colors, p) & 0xF);
        BYTE& b = row[x >> 1];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | v) : static_cast<BYTE>((b & 0x0F) | (v << 4));
        return;
    }
    case 8:
        row[x] = static_cast<BYTE>(Nearest(f.colors, p));
        return;
    case 16:
        Wr16(row + 2 * x, Pack((p >> 16) & 0xFF, f.masks[0]) | Pack((p >> 8) & 0xFF, f.masks[1]) |
                              Pack(p & 0xFF, f.masks[2]));
        return;
    case 24:
        row[3 * x] = static_cast<BYTE>(p);
        row[3 * x + 1] = static_cast<BYTE>(p >> 8);
        row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        return;
    default:
        Wr32(row + 4 * x, Pack((p >> 16) & 0xFF, f.masks[0]) | Pack((p >> 8) & 0xFF, f.masks[1]) |
                              Pack(p & 0xFF, f.masks[2]));
        return;
    }
}

// The image row (top row 0) that DIB scan line `scan` (in stored order) holds.
int RowOfScan(const DibFormat& f, int scan) {
    // The mapping is its own inverse. With 10 rows stored bottom-up, scan 0 is row 9 and scan 9 is
    // row 0.
    return f.topDown ? scan : f.height - 1 - scan;
}

// Decodes run-length encoded bits into `out` (already sized; untouched pixels stay index 0).
bool DecodeRle(const DibFormat& f, const BYTE* bits, size_t available, Image* out) {
    const bool four = f.compression == BI_RLE4;
    int x = 0;
    int scan = 0;
    size_t i = 0;
    // Writes one pixel at the current position and steps right. Stopping x at the width means that
    // a long run never wraps into the next row; only an end-of-line or move code changes scan.
    auto put = [&](size_t index) {
        if (x >= f.width) return; // runs past the end of a row are dropped
        if (scan < f.height) out->At(x, RowOfScan(f, scan)) = ColorAt(f, index);
        ++x;
    };
    // Codes come in byte pairs. Data that ends without an end-of-bitmap code is accepted, and what
    // has been drawn so far is kept.
    while (i + 2 <= available) {
        const BYTE count = bits[i];
        const BYTE value = bits[i + 1];
        i += 2;
        // A non-zero count repeats the second byte. At 4 bits its two nibbles alternate, high one
        // first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0xF) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++scan;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // move
            if (i + 2 > available) return false;
            // The move is relative to the current position. Clamping x to the width makes any
            // later pixels on that row drop out in put.
            x = std::min(x + bits[i], f.width);
            scan += bits[i + 1];
            i += 2;
            break;
        default: { // literal run, padded to a whole word
            // At 4 bits two pixels share a byte, so 5 pixels take (5 + 1) / 2 = 3 bytes, and the
            // step below skips 4 to stay on a word boundary.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (bytes > available - i) return false;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? (bits[i + k / 2] & 0xF) : (bits[i + k / 2] >> 4))
                         : bits[i + k]);
            // The padding may carry i one byte past available when the last pad byte is absent;
            // the loop condition then ends the decoding before anything more is read.
            i += (bytes + 1) & ~static_cast<size_t>(1);
            break;
        }
        }
        // Once scan has left the image nothing further can be drawn, so decoding ends successfully
        // without waiting for the end code.
        if (scan >= f.height) return true;
    }
    return true;
}

// Decodes scan lines [first, first + count) of the bits into the image rows they stand for.
bool DecodeBits(const DibFormat& f, const BYTE* bits, size_t available, int first, int count,
                Image* out) {
    if (!bits) return false;
    // A run-length stream has no fixed row offsets, so it is decoded from its start as a whole,
    // and first and count are ignored.
    if (f.compression == BI_RLE8 || f.compression == BI_RLE4)
        return DecodeRle(f, bits, available, out);
    // The pointer bits refers to scan line first, not to scan 0, so only count rows need to be
    // present. A count of 0 or less needs no bytes and succeeds without drawing.
    const size_t needed = f.stride * static_cast<size_t>(std::max(count, 0));
    if (needed > available) return false;
    for (int k = 0; k < count; ++k) {
        const int scan = first + k;
        if (scan < 0 || scan >= f.height) continue;
        const BYTE* row = bits + f.stride * static_cast<size_t>(k);
        const int y = RowOfScan(f, scan);
        for (int x = 0; x < f.width; ++x)
            out->At(x, y) = ReadPixel(f, row, x);
    }
    return true;
}

bool DecodeWhole(const BYTE* dib, size_t available, UINT usage, const Dc* dc, Image* out,
                 DibFormat* format) {
    DibFormat f;
    if (!ParseDib(dib, available, usage, dc, &f)) return false;
    *out = Image(f.width, f.height, false, kBlack);
    // In a packed bitmap the pixels follow the header, masks and table directly. ParseDib has made
    // sure that headerSize does not exceed available. If this step fails, out has already been
    // replaced and may be partly drawn.
    if (!DecodeBits(f, dib + f.headerSize, available - f.headerSize, 0, f.height, out))
        return false;
    if (format) *format = std::move(f);
    return true;
}

// The format of a DIB section, from what was stored when it was made.
DibFormat SectionFormat(const Bitmap& b) {
    // Rebuilt on each call from the stored fields. The stride has to come out as it did in
    // CreateDIBSection, since that is how dibBits was sized; headerSize stays 0 because the
    // section's bits have no header in front of them.
    DibFormat f;
    f.width = b.image.width;
    f.height = b.image.height;
    f.topDown = b.dibHeader.biHeight < 0;
    f.bpp = b.dibHeader.biBitCount;
    f.compression = b.dibHeader.biCompression;
    std::memcpy(f.masks, b.dibMasks, sizeof(f.masks));
    f.colors = b.dibColors;
    f.stride = ((static_cast<size_t>(f.width) * f.bpp + 31) / 32) * 4;
    f.bitsSize = f.stride * static_cast<size_t>(f.height);
    return f;
}

// Converts colour pixels for a bitmap: monochrome bitmaps keep the nearer of black and white.
void StoreInto(Bitmap& b, const Image& pixels) {
    // Pixels are paired by linear position, so both images need the same width for rows to line
    // up. LoadBitmapA, the caller here, creates the bitmap with the decoded size.
    for (size_t i = 0; i < b.image.px.size() && i < pixels.px.size(); ++i)
        b.image.px[i] = b.image.mono ? NearestMono(pixels.px[i]) : pixels.px[i];
}

// The answer depends on the bitmap selected at the time of the call, so the same memory context
// can lead to a monochrome or a colour bitmap before and after another selection. An unknown
// handle or another kind of context counts as colour.
bool MonoFor(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc || dc->type != Dc::Type::Memory) return false;
    const Bitmap* b = Find<Bitmap>(dc->state.bitmap);
    return b && b->image.mono;
}

// Device-dependent bits: rows top to bottom, each a whole number of 16-bit words.
size_t DdbStride(int width, int bpp) {
    // Padding is to 16 bits here and not to 32 as in a DIB: 33 monochrome pixels take 6 bytes,
    // where a DIB row would take 8.
    return ((static_cast<size_t>(width) * bpp + 15) / 16) * 2;
}

// Borrows ReadPixel by filling only the format fields it uses. Rows are taken in order from the
// top, so RowOfScan plays no part. No length is passed in: the caller must supply stride bytes for
// each row of out.
void ReadDdb(const BYTE* bits, size_t stride, int bpp, Image* out) {
    DibFormat f;
    f.width = out->width;
    f.bpp = bpp;
    f.colors = bpp == 1 ? PaletteMono() : bpp == 4 ? Palette16() : Palette256();
    f.masks[0] = bpp == 16 ? 0x7C00 : 0xFF0000;
    f.masks[1] = bpp == 16 ? 0x03E0 : 0x00FF00;
    f.masks[2] = bpp == 16 ? 0x001F : 0x0000FF;
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            const uint32_t p = ReadPixel(f, bits + stride * static_cast<size_t>(y), x);
            out->At(x, y) = out->mono ? (p ? kWhite : kBlack) : p;
        }
}

} // namespace

// Makes a black bitmap that has no handle yet. The size is not checked here, so callers validate
// it first.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, bool mono) {
    auto b = std::make_unique<Bitmap>();
    b->image = Image(width, height, mono, kBlack);
    return b;
}

bool DecodePackedDib(const BYTE* dib, size_t available, UINT usage, const Dc* dc, Image* out) {
    return DecodeWhole(dib, available, usage, dc, out, nullptr);
}

// A DIB section keeps its pixels twice, in dibBits, which the program can write through its own
// pointer, and in image, which the drawing code uses. This brings image up to date with dibBits;
// other bitmaps have only image and are left alone.
void ReadDibBits(Bitmap& b) {
    if (!b.dibSection) return;
    const DibFormat f = SectionFormat(b);
    DecodeBits(f, b.dibBits.data(), b.dibBits.size(), 0, f.height, &b.image);
}

// Carries image back into dibBits, in place, so that the program's pointer stays valid. With a
// colour table each pixel becomes the nearest entry, while image keeps the exact colour until the
// next ReadDibBits replaces it with the table's.
void WriteDibBits(Bitmap& b) {
    if (!b.dibSection) return;
    const DibFormat f = SectionFormat(b);
    for (int scan = 0; scan < f.height; ++scan) {
        BYTE* row = b.dibBits.data() + f.stride * static_cast<size_t>(scan);
        const int y = RowOfScan(f, scan);
        for (int x = 0; x < f.width; ++x)
            WritePixel(f, row, x, b.image.At(x, y));
    }
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= 32768 && height <= 32768 &&
           static_cast<long long>(width) * height <= 64LL * 1024 * 1024;
}

HBITMAP Add(std::unique_ptr<Bitmap> b) {
    return AddHandle<HBITMAP>(std::move(b));
}

} // namespace

extern "C" {

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // A zero width or height yields a 1 by 1 monochrome bitmap and not a failure, whereas negative
    // sizes are refused by the check that follows.
    if (width == 0 || height == 0) return Add(NewBitmap(1, 1, true));
    if (!ValidSize(width, height) || planes == 0 || planes > 32 || bitsPerPixel > 32)
        return nullptr;
    // The limits above keep this product at 1024 or less. The depth is not stored: only a product
    // of 1 gives a monochrome bitmap, and anything else is kept as colour, which GetBitmapBits
    // later returns at 32 bits a pixel.
    const UINT bpp = planes * bitsPerPixel;
    const bool mono = bpp == 1;
    std::unique_ptr<Bitmap> b = NewBitmap(width, height, mono);
    if (bits) {
        // The depth matters only when there are pixels to read, so an unusual depth without bits
        // still makes a black bitmap. On failure here the unique_ptr frees the new bitmap.
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
        ReadDdb(static_cast<const BYTE*>(bits), DdbStride(width, static_cast<int>(bpp)),
                static_cast<int>(bpp), &b->image);
    }
    return Add(std::move(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    // The handle is checked before the size, so an unknown device context fails even for a zero
    // size.
    if (!FindDc(hdc)) return nullptr;
    if (width == 0 || height == 0) return Add(NewBitmap(1, 1, true));
    if (!ValidSize(width, height)) return nullptr;
    return Add(NewBitmap(width, height, MonoFor(hdc)));
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) {
    return CreateCompatibleBitmap(hdc, width, height);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b) return 0;
    // Picks up pixels that the program wrote directly into a DIB section.
    ReadDibBits(*b);
    const int bpp = b->image.mono ? 1 : 32;
    const size_t stride = DdbStride(b->image.width, bpp);
    const size_t total = stride * static_cast<size_t>(b->image.height);
    // Without a buffer the call reports the bytes needed for the whole bitmap and ignores size.
    if (!bits) return static_cast<LONG>(total);
    if (size <= 0) return 0;
    // The full bitmap is built in a temporary buffer first, so that a smaller destination can
    // receive any byte count, even one that ends in the middle of a row.
    std::vector<BYTE> out(total, 0);
    for (int y = 0; y < b->image.height; ++y) {
        BYTE* row = out.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < b->image.width; ++x) {
            const uint32_t p = b->image.At(x, y);
            if (bpp == 1) {
                if (p) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else {
                Wr32(row + 4 * x, p);
            }
        }
    }
    const size_t n = std::min(total, static_cast<size_t>(size));
    std::memcpy(bits, out.data(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b || !bits) return 0;
    const int bpp = b->image.mono ? 1 : 32;
    const size_t stride = DdbStride(b->image.width, bpp);
    // Only whole rows are taken. For a colour bitmap 100 pixels wide the stride is 400 bytes, so a
    // size of 1000 sets 2 rows and the call returns 800.
    const int rows = static_cast<int>(std::min<size_t>(size / stride, b->image.height));
    Image part(b->image.width, rows, b->image.mono, kBlack);
    ReadDdb(static_cast<const BYTE*>(bits), stride, bpp, &part);
    // The new rows have the width of the bitmap and start at its top, so they replace the
    // beginning of its pixel array and the rows below stay.
    std::copy(part.px.begin(), part.px.end(), b->image.px.begin());
    WriteDibBits(*b);
    return static_cast<LONG>(stride * static_cast<size_t>(rows));
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    const Bitmap* b = Find<Bitmap>(bitmap);
    if (!b || !size) return FALSE;
    *size = b->dimension;
    return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b) return FALSE;
    // The previous value has to be handed out before it is overwritten. These dimensions are only
    // a stored pair and have no effect on the pixel size.
    if (old) *old = b->dimension;
    b->dimension = {width, height};
    return TRUE;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b || !bits || !info) return 0;
    DibFormat f;
    // No length comes with a BITMAPINFO pointer, so SIZE_MAX stands for unknown and the caller
    // must supply the complete header, masks and colour table. The same holds for the bits decoded
    // below.
    if (!ParseDib(reinterpret_cast<const BYTE*>(info), SIZE_MAX, usage, FindDc(hdc), &f)) return 0;
    // Loads the section's current memory first; otherwise the WriteDibBits at the end would put
    // old pixels back into rows that this call does not set.
    ReadDibBits(*b);
    Image pixels(f.width, f.height, false, kBlack);
    const bool compressed = f.compression == BI_RLE8 || f.compression == BI_RLE4;
    // Clamping start first keeps the subtraction below from going negative; a start past the end
    // gives a count of 0.
    const int first = compressed ? 0 : static_cast<int>(std::min<UINT>(start, f.height));
    const int count =
        compressed ? f.height : static_cast<int>(std::min<UINT>(lines, f.height - first));
    if (!DecodeBits(f, static_cast<const BYTE*>(bits), SIZE_MAX, first, count, &pixels)) return 0;
    // Only the rows supplied are copied, so the rest of the bitmap stays. With 10 bottom-up rows,
    // start 2 and 3 lines, rows 7, 6 and 5 change. Rows below the bitmap's own height are skipped
    // but still included in the returned count.
    for (int k = 0; k < count; ++k) {
        const int y = RowOfScan(f, first + k);
        if (y >= b->image.height) continue;
        for (int x = 0; x < std::min(f.width, b->image.width); ++x) {
            const uint32_t p = pixels.At(x, y);
            b->image.At(x, y) = b->image.mono ? NearestMono(p) : p;
        }
    }
    WriteDibBits(*b);
    return count;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header) return nullptr;
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    if (!ValidSize(width, height)) return nullptr;
    // The size comes from header, while the pixels are described separately by info.
    std::unique_ptr<Bitmap> b = NewBitmap(width, height, MonoFor(hdc));
    if ((init & CBM_INIT) && bits && info) {
        Image pixels;
        DibFormat f;
        if (!ParseDib(reinterpret_cast<const BYTE*>(info), SIZE_MAX, usage, FindDc(hdc), &f))
            return nullptr;
        pixels = Image(f.width, f.height, false, kBlack);
        if (!DecodeBits(f, static_cast<const BYTE*>(bits), SIZE_MAX, 0, f.height, &pixels))
            return nullptr;
        // The two descriptions may differ in size, so only their common area is copied and the
        // remainder stays black.
        for (int y = 0; y < std::min(height, pixels.height); ++y)
            for (int x = 0; x < std::min(width, pixels.width); ++x)
                b->image.At(x, y) = b->image.mono ? NearestMono(pixels.At(x, y)) : pixels.At(x, y);
    }
    return Add(std::move(b));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared before anything can fail, so the caller gets a null pointer with every null handle.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    DibFormat f;
    if (!ParseDib(reinterpret_cast<const BYTE*>(info), SIZE_MAX, usage, FindDc(hdc), &f))
        return nullptr;
    // The program addresses pixels in the section directly, which needs rows of a fixed stride.
    if (f.compression == BI_RLE8 || f.compression == BI_RLE4) return nullptr;
    // Never monochrome, even at 1 bit a pixel, because a section's two table entries can be any
    // colours.
    std::unique_ptr<Bitmap> b = NewBitmap(f.width, f.height, false);
    b->dibSection = true;
    b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    b->dibHeader.biWidth = f.width;
    b->dibHeader.biHeight = f.topDown ? -f.height : f.height;
    b->dibHeader.biPlanes = 1;
    b->dibHeader.biBitCount = static_cast<WORD>(f.bpp);
    b->dibHeader.biCompression = f.compression;
    b->dibHeader.biSizeImage = static_cast<DWORD>(f.bitsSize);
    b->dibHeader.biClrUsed = static_cast<DWORD>(f.colors.size());
    b->dibColors = f.colors;
    std::memcpy(b->dibMasks, f.masks, sizeof(b->dibMasks));
    b->dibBits.assign(f.bitsSize, 0);
    // Zeroed bits are not necessarily black: they mean table entry 0. Reading them back gives
    // image that colour from the start.
    ReadDibBits(*b);
    // The pointer refers to the vector's own storage, so it lasts only as long as the bitmap does
    // and dibBits is not resized.
    if (bits) *bits = b->dibBits.data();
    return Add(std::move(b));
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
              UINT usage) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!b || !info || !FindDc(hdc)) return 0;
    ReadDibBits(*b);
    BITMAPINFOHEADER& h = info->bmiHeader;
    // This function writes 40-byte header fields in place, so the shorter 12-byte header is
    // refused.
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (h.biBitCount == 0) {
        // Only the format is asked for: describe the bitmap as it is kept.
        h.biWidth = b->image.width;
        h.biHeight = b->image.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->image.mono ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>(((b->image.width * h.biBitCount + 31) / 32) * 4 * b->image.height);
        h.biXPelsPerMeter = h.biYPelsPerMeter = 3780; // 96 DPI
        h.biClrUsed = h.biClrImportant = 0;
        return b->image.height;
    }
    // The caller's header chooses depth, compression and, by the sign of its height, row order;
    // the size always comes from the bitmap and overwrites what the caller had.
    DibFormat f;
    f.width = b->image.width;
    f.height = b->image.height;
    f.topDown = h.biHeight < 0;
    f.bpp = h.biBitCount;
    f.compression = h.biCompression;
    switch (f.bpp) {
    case 1:
        f.colors = PaletteMono();
        break;
    case 4:
        f.colors = Palette16();
        break;
    case 8:
        f.colors = Palette256();
        break;
    case 16:
    case 32:
        if (f.compression == BI_BITFIELDS) {
            // For bit fields the caller supplies the three masks directly after the 40-byte
            // header; they are input here, not output.
            const auto* masks = reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER);
            for (int i = 0; i < 3; ++i)
                f.masks[i] = Rd32(masks + 4 * i);
        } else if (f.compression == BI_RGB) {
            f.masks[0] = f.bpp == 16 ? 0x7C00 : 0xFF0000;
            f.masks[1] = f.bpp == 16 ? 0x03E0 : 0x00FF00;
            f.masks[2] = f.bpp == 16 ? 0x001F : 0x0000FF;
        } else {
            return 0;
        }
        break;
    case 24:
        if (f.compression != BI_RGB) return 0;
        break;
    default:
        return 0;
    }
    if (f.bpp <= 8 && f.compression != BI_RGB) return 0;
    f.stride = ((static_cast<size_t>(f.width) * f.bpp + 31) / 32) * 4;
    h.biWidth = f.width;
    h.biHeight = f.topDown ? -f.height : f.height;
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(f.stride * f.height);
    if (f.bpp <= 8) {
        // A count of 0 denotes a full table, so the caller must have room after the header for 2,
        // 16 or 256 entries of 4 bytes, up to 1024 bytes. With DIB_PAL_COLORS no table is written.
        h.biClrUsed = 0;
        if (usage == DIB_RGB_COLORS)
            for (size_t i = 0; i < f.colors.size(); ++i) {
                RGBQUAD q{static_cast<BYTE>(f.colors[i]), static_cast<BYTE>(f.colors[i] >> 8),
                          static_cast<BYTE>(f.colors[i] >> 16), 0};
                std::memcpy(reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER) +
                                i * sizeof(RGBQUAD),
                            &q, sizeof(q));
            }
    }
    // Without a buffer the call still completes the header and table, so a caller can read
    // biSizeImage and allocate before calling again.
    if (!bits) return f.height;
    const int first = static_cast<int>(std::min<UINT>(start, f.height));
    const int count = static_cast<int>(std::min<UINT>(lines, f.height - first));
    auto* out = static_cast<BYTE*>(bits);
    // WritePixel does not touch the padding at the end of a row, so clearing first gives it a
    // defined value.
    std::memset(out, 0, f.stride * static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        BYTE* row = out + f.stride * static_cast<size_t>(k);
        const int y = RowOfScan(f, first + k);
        for (int x = 0; x < f.width; ++x)
            WritePixel(f, row, x, b->image.At(x, y));
    }
    return count;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    Dc* dc = FindDc(hdc);
    if (!dc || !info) return 0;
    DibFormat f;
    if (!ParseDib(reinterpret_cast<const BYTE*>(info), SIZE_MAX, usage, dc, &f)) return 0;
    Image pixels(f.width, f.height, false, kBlack);
    if (!DecodeBits(f, static_cast<const BYTE*>(bits), SIZE_MAX, 0, f.height, &pixels)) return 0;
    // Source coordinates of a bottom-up bitmap count from its lower-left corner.
    const int top = f.topDown ? ySrc : f.height - ySrc - srcHeight;
    Canvas canvas(*dc);
    // With no usable canvas nothing is drawn, yet the call returns the same line count as a
    // completed one.
    if (!canvas.Ok()) return f.height;
    Conversion conv;
    conv.dstMono = canvas.Mono();
    const POINT p = ToDevice(*dc, x, y);
    // The sum is formed in 64 bits before it is clamped, so a large extent cannot overflow.
    const LONG x2 = ClampCoord(static_cast<long long>(p.x) + width);
    const LONG y2 = ClampCoord(static_cast<long long>(p.y) + height);
    // A negative width or height puts the second corner before the first, so the corners are
    // sorted here; SampleImage still receives the signed extents.
    const RECT r{std::min(p.x, x2), std::min(p.y, y2), std::max(p.x, x2), std::max(p.y, y2)};
    const BlitSource source = SampleImage(pixels, {0, 0, f.width, f.height}, xSrc, top, srcWidth,
                                          srcHeight, width, height, conv, VisibleArea(canvas, r));
    BlitRect(canvas, r, &source, rop);
    return f.height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    Dc* dc = FindDc(hdc);
    if (!dc || !info || !bits) return 0;
    DibFormat f;
    if (!ParseDib(reinterpret_cast<const BYTE*>(info), SIZE_MAX, usage, dc, &f)) return 0;
    if (width > static_cast<DWORD>(f.width) || height > static_cast<DWORD>(f.height)) {
        // Limiting these while they are unsigned keeps a huge value from turning negative in the
        // casts to int further down.
        width = std::min<DWORD>(width, f.width);
        height = std::min<DWORD>(height, f.height);
    }
    // The bits hold scan lines [startScan, startScan + lines); the rest of the image is absent.
    Image pixels(f.width, f.height, false, kBlack);
    const int first = static_cast<int>(std::min<UINT>(startScan, f.height));
    const int count = static_cast<int>(std::min<UINT>(lines, f.height - first));
    if (!DecodeBits(f, static_cast<const BYTE*>(bits), SIZE_MAX, first, count, &pixels)) return 0;
    RECT present{0, 0, f.width, f.height};
    // Turns the supplied scan range into image rows. With 10 bottom-up rows, first 2 and count 3,
    // present runs from row 5 up to but not including row 8.
    if (!f.topDown) {
        present.top = f.height - (first + count);
        present.bottom = f.height - first;
    } else {
        present.top = first;
        present.bottom = first + count;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Uses the limited height, so that the flip is measured within the image's own rows.
    const int top = f.topDown ? ySrc : f.height - ySrc - h;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return count;
    Conversion conv;
    conv.dstMono = canvas.Mono();
    const POINT p = ToDevice(*dc, x, y);
    // Source and destination share w and h, so this call never scales.
    const RECT r{p.x, p.y, p.x + w, p.y + h};
    const BlitSource source =
        SampleImage(pixels, present, xSrc, top, w, h, w, h, conv, VisibleArea(canvas, r));
    BlitRect(canvas, r, &source, SRCCOPY);
    return count;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    const HRSRC res = FindResourceA(module, name, RT_BITMAP);
    if (!res) return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
    // Unlike the calls that take a BITMAPINFO, a resource has a known length, so ParseDib and
    // DecodeBits check against the real end of the data.
    const DWORD size = SizeofResource(module, res);
    Image pixels;
    DibFormat f;
    if (!data || !DecodeWhole(data, size, DIB_RGB_COLORS, nullptr, &pixels, &f)) return nullptr;
    // A black-and-white two-colour bitmap becomes a monochrome bitmap.
    const bool mono =
        f.bpp == 1 && f.colors.size() == 2 && f.colors[0] == kBlack && f.colors[1] == kWhite;
    std::unique_ptr<Bitmap> b = NewBitmap(f.width, f.height, mono);
    // Decoding is done in colour first, because the table that decides between monochrome and
    // colour is known only afterwards. Table order counts: white before black stays a colour
    // bitmap.
    StoreInto(*b, pixels);
    return Add(std::move(b));
}

} // extern "C"
