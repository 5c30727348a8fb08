// Raster operations: brushes made ready for a target, the ternary raster operation engine, and
// BitBlt, StretchBlt, PatBlt and MaskBlt on top of it.
#include <algorithm>
#include <cstdlib>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

namespace platform::gdi {
namespace {

// The 8 x 8 hatch patterns: true where the hatch line is.
bool HatchBit(ULONG_PTR hatch, int x, int y) {
    // Cells run from 0 to 7 on both axes. Row 4 and column 4 carry the straight lines, and the
    // diagonals join opposite corners: (0,0) to (7,7) for forward, (7,0) to (0,7) for backward.
    const bool horizontal = y == 4;
    const bool vertical = x == 4;
    const bool forward = x == y;      // "\"
    const bool backward = x + y == 7; // "/"
    switch (hatch) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    case HS_DIAGCROSS:
        return forward || backward;
    default:
        return false;
    }
}

} // namespace

// Resolves the brush once into pixel values of the target's own form, so fills need no further
// colour conversion and later changes to the context's colours do not reach this object. A handle
// that finds no brush leaves the kind as initialised.
BrushFill::BrushFill(const Dc& dc, uint32_t handle, bool mono) {
    const Brush* b = Find<Brush>(handle);
    if (!b) return;
    org_ = dc.state.brushOrg;
    // Checked before the style, because this brush takes its colour from the context it is used in
    // and not from the brush object.
    if (b->dcBrush) {
        kind_ = K::Solid;
        solid_ = PixelForTarget(dc, dc.state.dcBrushColor, mono);
        return;
    }
    switch (b->style) {
    case BS_SOLID: {
        // A non-negative index is looked up at every construction, so the brush follows changes of
        // the system colours.
        const COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
        kind_ = K::Solid;
        solid_ = PixelForTarget(dc, c, mono);
        return;
    }
    case BS_HATCHED: {
        kind_ = K::Pattern;
        w_ = h_ = 8;
        const uint32_t ink = PixelForTarget(dc, b->color, mono);
        const uint32_t bk = PixelForTarget(dc, dc.state.bkColor, mono);
        const bool opaque = dc.state.bkMode == OPAQUE;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool line = HatchBit(b->hatch, x, y);
                // Both arrays grow row by row, so cell (x, y) is at y * 8 + x in each. Gaps store
                // the background value even in transparent mode to keep the arrays parallel; the
                // flag alone decides whether a gap is painted.
                px_.push_back(line ? ink : bk);
                opaque_.push_back(line || opaque ? 1 : 0);
            }
        return;
    }
    case BS_PATTERN:
    case BS_PATTERN8X8:
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN:
    case BS_DIBPATTERN8X8: {
        // Leaving before the kind is set makes an empty pattern behave like a missing brush, and
        // keeps a tile size of zero out of the object.
        if (!b->pattern || b->pattern->width <= 0 || b->pattern->height <= 0) return;
        const Image& im = *b->pattern;
        kind_ = K::Pattern;
        w_ = im.width;
        h_ = im.height;
        Conversion conv;
        conv.srcMono = im.mono;
        conv.dstMono = mono;
        // Text and background colours are converted with mono false, as full colour values,
        // whatever the target is; the target's own form is passed separately in dstMono.
        conv.dstText = PixelForTarget(dc, dc.state.textColor, false);
        conv.dstBk = PixelForTarget(dc, dc.state.bkColor, false);
        px_.reserve(im.px.size());
        for (uint32_t p : im.px)
            px_.push_back(conv(p));
        opaque_.assign(im.px.size(), 1);
        return;
    }
    default:
        return;
    }
}

uint32_t UserBrush(HBRUSH brush) {
    const uint32_t value = HandleValue(brush);
    // Window classes and fill calls may pass a system colour index plus one in place of a brush
    // handle. The value 6 thus becomes GetSysColorBrush(5), while 0 and values above 31 pass
    // through unchanged.
    if (value >= 1 && value <= 31)
        return HandleValue(GetSysColorBrush(static_cast<int>(value) - 1));
    return value;
}

// Fills with an operation that reads no source: Rop3 gets 0 as the source in both branches, so
// callers must handle source operations elsewhere, as BlitRect does.
void PatFill(Canvas& canvas, const BrushFill& brush, const RECT& rect, DWORD rop) {
    const unsigned index = RopIndex(rop);
    const bool usesPattern = RopUsesPattern(index);
    // This only narrows the loops to the clip's bounding box. ForSpan is still needed for the
    // exact clip shape, and gives half-open runs from a up to but not including b.
    const RECT r = canvas.Bound(rect);
    uint32_t p = 0;
    if (usesPattern && !brush.Solid(&p)) {
        // A pattern (or nothing, for a null brush or a hatch's transparent gaps) pixel by pixel.
        for (int y = r.top; y < r.bottom; ++y)
            canvas.ForSpan(y, r.left, r.right, [&](int a, int b) {
                for (int x = a; x < b; ++x) {
                    uint32_t q = 0;
                    // A cell without paint leaves the destination as it is, even for operations
                    // that ignore the pattern's value in part.
                    if (!brush.At(x, y, &q)) continue;
                    canvas.Set(x, y, Rop3(index, q, 0, canvas.Get(x, y)));
                }
            });
        return;
    }
    // One pattern value (or none used) everywhere: each result bit depends on the destination's
    // bit alone, so the operation is the bits it gives where the destination has ones and where
    // it has zeros, worked out once for the whole fill instead of at every pixel.
    const uint32_t onOnes = Rop3(index, p, 0, 0xFFFFFFFFu);
    // For PATINVERT with p = 0x00FF00FF, onOnes is 0xFF00FF00 and onZeros is 0x00FF00FF, so the
    // mix below yields the destination exclusive-or p.
    const uint32_t onZeros = Rop3(index, p, 0, 0);
    const bool usesDestination = RopUsesDestination(index);
    for (int y = r.top; y < r.bottom; ++y)
        canvas.ForSpan(y, r.left, r.right, [&](int a, int b) {
            uint32_t* px = canvas.Pixels(a, y);
            // When the destination does not matter, onOnes and onZeros are equal, so either one is
            // the final pixel and the run can be filled without reading it.
            if (!usesDestination) {
                std::fill(px, px + (b - a), onZeros);
                return;
            }
            for (uint32_t* end = px + (b - a); px != end; ++px)
                *px = (*px & onOnes) | (~*px & onZeros);
        });
}

// Gives the part of r inside the clip's box as offsets from r's top left corner. With r starting
// at x = 100 and the box at 120, left becomes 20. SampleImage then works only on pixels that can
// show.
RECT VisibleArea(const Canvas& canvas, const RECT& r) {
    const RECT v = canvas.Bound(r);
    return {v.left - r.left, v.top - r.top, v.right - r.left, v.bottom - r.top};
}

// Produces one converted pixel and one validity flag per position of area, row by row. The area is
// measured from the top left of the normalised destination, whatever the signs of dw and dh.
// Positions that map outside bounds or the image keep flag 0, and BlitRect leaves those
// destination pixels alone.
BlitSource SampleImage(const Image& src, const RECT& bounds, int sx, int sy, int sw, int sh, int dw,
                       int dh, const Conversion& conv, const RECT& area) {
    BlitSource out;
    out.area = area;
    const int width = std::max(0, static_cast<int>(area.right - area.left));
    const int height = std::max(0, static_cast<int>(area.bottom - area.top));
    const size_t n = static_cast<size_t>(width) * height;
    out.px.assign(n, 0);
    out.ok.assign(n, 0);
    // Also guards the divisions below, which use the destination size. All flags are still 0 here,
    // so an empty extent draws nothing.
    if (n == 0 || sw == 0 || sh == 0 || dw == 0 || dh == 0) return out;
    // Only opposite signs mirror; a source and destination that are both negative cancel out.
    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool mirrorY = (dh < 0) != (sh < 0);
    // A negative extent runs back from the start point: sx = 10 with sw = -4 covers columns 6 to
    // 9, so the left edge is 6.
    const long long srcLeft = std::min<long long>(sx, static_cast<long long>(sx) + sw);
    const long long srcTop = std::min<long long>(sy, static_cast<long long>(sy) + sh);
    const long long aw = std::llabs(sw);
    const long long ah = std::llabs(sh);
    const long long adw = std::llabs(dw);
    const long long adh = std::llabs(dh);
    // Destination pixel i of n takes source pixel (2i + 1) * source / (2n): nearest neighbour.
    std::vector<long long> columns(static_cast<size_t>(width));
    // The column mapping is the same for every row, so it is worked out once. The 64-bit type
    // keeps the products below from overflowing for large sizes.
    for (int k = 0; k < width; ++k) {
        const long long i = area.left + k;
        // Stretching 2 pixels to 4 gives source columns 0, 0, 1, 1; shrinking 4 to 2 gives 1 and
        // 3. Mirroring then counts from the far end, turning 0, 0, 1, 1 into 1, 1, 0, 0.
        long long j = ((2 * i + 1) * aw) / (2 * adw);
        if (mirrorX) j = aw - 1 - j;
        columns[k] = srcLeft + j;
    }
    for (int row = 0; row < height; ++row) {
        const long long i = area.top + row;
        long long j = ((2 * i + 1) * ah) / (2 * adh);
        if (mirrorY) j = ah - 1 - j;
        const long long y = srcTop + j;
        if (y < bounds.top || y >= bounds.bottom || y < 0 || y >= src.height) continue;
        for (int k = 0; k < width; ++k) {
            const long long x = columns[k];
            if (x < bounds.left || x >= bounds.right || x < 0 || x >= src.width) continue;
            const size_t at = static_cast<size_t>(row) * width + k;
            out.px[at] = conv(src.At(static_cast<int>(x), static_cast<int>(y)));
            out.ok[at] = 1;
        }
    }
    return out;
}

// When src is given, its area must have been computed against this same r, since both are used to
// find a sample. A null src is accepted only for operations that read no source.
void BlitRect(Canvas& canvas, const RECT& r, const BlitSource* src, DWORD rop) {
    const unsigned index = RopIndex(rop);
    const bool usesSource = RopUsesSource(index);
    const bool usesPattern = RopUsesPattern(index);
    if (usesSource && !src) return;
    if (!usesSource) {
        // The empty brush is never read, because PatFill tests the operation for pattern use
        // before it asks the brush for anything.
        PatFill(canvas,
                usesPattern ? BrushFill(canvas.dc(), canvas.dc().state.brush, canvas.Mono())
                            : BrushFill(),
                r, rop);
        return;
    }
    BrushFill brush;
    if (usesPattern) brush = BrushFill(canvas.dc(), canvas.dc().state.brush, canvas.Mono());
    const RECT v = canvas.Bound(r);
    for (int y = v.top; y < v.bottom; ++y)
        canvas.ForSpan(y, v.left, v.right, [&](int a, int b) {
            for (int x = a; x < b; ++x) {
                uint32_t s = 0;
                if (usesSource) {
                    // Offsets within the sampled area of the destination rectangle.
                    const long long sx = x - r.left - src->area.left;
                    const long long sy = y - r.top - src->area.top;
                    const long long w = src->area.right - src->area.left;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= src->area.bottom - src->area.top)
                        continue;
                    // With r.left = 100, area.left = 20 and a sampled width of 80, x = 125 gives
                    // sx = 5; in sampled row 2 that is entry 2 * 80 + 5 = 165.
                    const size_t at = static_cast<size_t>(sy * w + sx);
                    // The source had no pixel here, so the destination keeps its value instead of
                    // being combined with a made-up zero.
                    if (!src->ok[at]) continue;
                    s = src->px[at];
                }
                uint32_t p = 0;
                if (usesPattern && !brush.At(x, y, &p)) continue;
                canvas.Set(x, y, Rop3(index, p, s, canvas.Get(x, y)));
            }
        });
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The source pixels of a blit from context `src`, for the part `area` of a destination of
// dw x dh pixels.
bool GatherSource(Dc& src, Dc& dst, bool dstMono, int sx, int sy, int sw, int sh, int dw, int dh,
                  const RECT& area, BlitSource* out) {
    POINT offset;
    Image* image = TargetImage(src, &offset);
    // A context without pixels, such as an information context, cannot be a source, and the
    // calling blit reports failure.
    if (!image) return false;
    // A program can write to a DIB section's memory directly, so the image is refreshed from those
    // bits before it is sampled.
    if (src.type == Dc::Type::Memory)
        if (Bitmap* b = Find<Bitmap>(src.state.bitmap); b && b->dibSection) ReadDibBits(*b);
    const POINT p = ToDevice(src, sx, sy);
    // The limits come from the context's device bounds and not its clip region, so a clip selected
    // into the source does not hide pixels. The offset then moves them from device to image
    // coordinates.
    RECT bounds = DeviceBounds(src);
    bounds.left += offset.x;
    bounds.right += offset.x;
    bounds.top += offset.y;
    bounds.bottom += offset.y;
    Conversion conv;
    conv.srcMono = image->mono;
    conv.dstMono = dstMono;
    // Text and background colours come from the destination, while the background to compare
    // against, srcBk, comes from the source context.
    conv.dstText = PixelForTarget(dst, dst.state.textColor, false);
    conv.dstBk = PixelForTarget(dst, dst.state.bkColor, false);
    conv.hasSrcBk = true;
    conv.srcBk = PixelForTarget(src, src.state.bkColor, false);
    *out = SampleImage(*image, bounds, p.x + offset.x, p.y + offset.y, sw, sh, dw, dh, conv, area);
    return true;
}

RECT DestRect(const Dc& dc, int x, int y, int w, int h) {
    const POINT p = ToDevice(dc, x, y);
    // The sum is made in 64 bits and then clamped, so an extreme width cannot wrap round. For a
    // negative width the corners are swapped below: x = 10 with w = -4 covers 6 to 9. The sign
    // itself still reaches SampleImage through Blit, which mirrors by it.
    const LONG x2 = ClampCoord(static_cast<long long>(p.x) + w);
    const LONG y2 = ClampCoord(static_cast<long long>(p.y) + h);
    return {std::min(p.x, x2), std::min(p.y, y2), std::max(p.x, x2), std::max(p.y, y2)};
}

BOOL Blit(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh,
          DWORD rop) {
    Dc* dst = FindDc(hdest);
    if (!dst) return FALSE;
    const unsigned index = RopIndex(rop);
    Canvas canvas(*dst);
    const RECT r = DestRect(*dst, x, y, w, h);
    BlitSource source;
    if (RopUsesSource(index)) {
        Dc* src = FindDc(hsrc);
        if (!src) return FALSE;
        // The whole visible source is copied into a buffer before the first destination pixel is
        // written. Blits within one surface, such as scrolling, therefore never read pixels they
        // have already changed.
        if (!GatherSource(*src, *dst, canvas.Mono(), sx, sy, sw, sh, w, h, VisibleArea(canvas, r),
                          &source))
            return FALSE;
    }
    // Nothing to draw on counts as success, but only after the source has been checked, so a bad
    // source handle still fails.
    if (!canvas.Ok()) return TRUE;
    BlitRect(canvas, r, RopUsesSource(index) ? &source : nullptr, rop);
    return TRUE;
}

} // namespace

extern "C" {

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    // Negative sizes are refused here, while StretchBlt passes them on as a request to mirror.
    if (width < 0 || height < 0) return FALSE;
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Dc* dc = FindDc(hdc);
    // There is no source context in this call, so operations that read one are rejected before
    // anything is drawn.
    if (!dc || RopUsesSource(RopIndex(rop))) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    BlitRect(canvas, DestRect(*dc, x, y, width, height), nullptr, rop);
    return TRUE;
}

BOOL MaskBlt(HDC hdest, int x, int y, int width, int height, HDC hsrc, int xSrc, int ySrc,
             HBITMAP mask, int xMask, int yMask, DWORD rop4) {
    // The low three bytes form the foreground operation; the top byte holds the index of the
    // background one. Without a mask only the foreground applies.
    const DWORD fore = rop4 & 0x00FFFFFFu;
    if (!mask) return BitBlt(hdest, x, y, width, height, hsrc, xSrc, ySrc, fore);
    Bitmap* m = Find<Bitmap>(mask);
    Dc* dst = FindDc(hdest);
    if (!m || !m->image.mono || !dst || width < 0 || height < 0) return FALSE;
    // For rop4 = 0xAACC0020 the shift and mask leave 0x00AA0000, and the result 0x00AAFFFF has
    // index 0xAA, which keeps the destination.
    const DWORD back = ((rop4 >> 8) & 0x00FF0000u) | 0x0000FFFFu; // only the index byte is used
    Canvas canvas(*dst);
    const RECT r = DestRect(*dst, x, y, width, height);
    BlitSource source;
    // One sampled source serves both passes, so it is gathered if either operation needs it, and
    // before the first pass can alter a shared surface.
    const bool usesSource = RopUsesSource(RopIndex(fore)) || RopUsesSource(RopIndex(back));
    if (usesSource) {
        Dc* src = FindDc(hsrc);
        if (!src) return FALSE;
        if (!GatherSource(*src, *dst, canvas.Mono(), xSrc, ySrc, width, height, width, height,
                          VisibleArea(canvas, r), &source))
            return FALSE;
    }
    if (!canvas.Ok()) return TRUE;
    // Each pixel takes the foreground operation where the mask is 1 and the background one
    // where it is 0 (or outside the mask).
    const RECT v = canvas.Bound(r);
    ReadDibBits(*m);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Span> spans;
        for (int yy = v.top; yy < v.bottom; ++yy) {
            int start = -1;
            // The loop goes one step past the right edge, where take is false, so that a run
            // reaching the edge is closed. For mask bits 0, 1, 1, 0 the first pass yields the run
            // 1 to 3, and the second yields 0 to 1 and 3 to 4, ends excluded.
            for (int xx = v.left; xx <= v.right; ++xx) {
                const int mx = xMask + (xx - r.left);
                const int my = yMask + (yy - r.top);
                const bool bit =
                    xx < v.right && m->image.Contains(mx, my) && m->image.At(mx, my) != 0;
                const bool take = xx < v.right && bit == (pass == 0);
                if (take && start < 0) start = xx;
                if (!take && start >= 0) {
                    spans.push_back({yy, start, xx});
                    start = -1;
                }
            }
        }
        // Each pass has its own canvas, since a clip can only be narrowed. It is destroyed at the
        // end of the pass, so changes to a DIB section are written back before the next pass's
        // canvas reads the bits again.
        Canvas part(*dst);
        part.IntersectRects(RectsFromSpans(std::move(spans)));
        if (part.Ok()) BlitRect(part, r, usesSource ? &source : nullptr, pass == 0 ? fore : back);
    }
    return TRUE;
}

} // extern "C"
