// Regions as canonical rectangle lists, the region objects and the clip region of a device
// context.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win/gdi_internal.h"

namespace platform::gdi {
namespace {

// A half-open range [a, b) of x. The whole-member comparison lets two bands be compared as
// vectors.
struct Interval {
    int a;
    int b;
    bool operator==(const Interval&) const = default;
};

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The merged x-intervals of the rectangles that cover the whole band [y0, y1).
std::vector<Interval> BandIntervals(const Rects& rects, int y0, int y1) {
    std::vector<Interval> v;
    // RectsCombine passes neighbouring edges as y0 and y1, so a rectangle either covers the band
    // or misses it; none can end inside it.
    for (const RECT& r : rects)
        if (!IsEmpty(r) && r.top <= y0 && r.bottom >= y1) v.push_back({r.left, r.right});
    std::sort(v.begin(), v.end(), [](const Interval& p, const Interval& q) { return p.a < q.a; });
    std::vector<Interval> merged;
    for (const Interval& i : v) {
        // Touching intervals merge as well: [0, 5) and [5, 9) give [0, 9). The maximum is needed
        // for nested ones, since [2, 4) after [0, 10) must not shorten it.
        if (!merged.empty() && i.a <= merged.back().b)
            merged.back().b = std::max(merged.back().b, i.b);
        else
            merged.push_back(i);
    }
    return merged;
}

bool Inside(const std::vector<Interval>& v, int x) {
    for (const Interval& i : v)
        if (x >= i.a && x < i.b) return true;
    return false;
}

// A mode outside the four cases yields the first operand alone. CombineRgn and ExtSelectClipRgn
// check the range before they get here.
bool Apply(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        return inA;
    }
}

// Cuts the x axis at every interval end. Between two neighbouring cuts membership in a and in b is
// constant, so testing the left cut decides the whole stretch. With a = [0, 10), b = [4, 6) and
// RGN_DIFF the cuts are 0, 4, 6, 10 and the result is [0, 4) and [6, 10).
std::vector<Interval> CombineIntervals(const std::vector<Interval>& a,
                                       const std::vector<Interval>& b, int mode) {
    std::vector<int> xs;
    for (const Interval& i : a)
        xs.insert(xs.end(), {i.a, i.b});
    for (const Interval& i : b)
        xs.insert(xs.end(), {i.a, i.b});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Interval> out;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        if (!Apply(mode, Inside(a, xs[k]), Inside(b, xs[k]))) continue;
        // Accepted stretches that meet are joined, so the output never holds two touching
        // intervals. The canonical form depends on this.
        if (!out.empty() && out.back().b == xs[k])
            out.back().b = xs[k + 1];
        else
            out.push_back({xs[k], xs[k + 1]});
    }
    return out;
}

} // namespace

// Corners may come in either order: (10, 0, 2, 5) becomes {2, 0, 10, 5}. A rectangle without area
// becomes the empty list, not a list with an empty rectangle.
Rects RectsFrom(const RECT& r) {
    RECT n = r;
    if (n.left > n.right) std::swap(n.left, n.right);
    if (n.top > n.bottom) std::swap(n.top, n.bottom);
    if (IsEmpty(n)) return {};
    return {n};
}

// Sweeps over the distinct top and bottom edges of both lists and combines the x-intervals of each
// band. The result is canonical: bands from top to bottom, disjoint rectangles from left to right
// in each, and equal adjoining bands joined. Equal areas thus have equal lists, whatever overlaps
// the input had. {0, 0, 10, 10} or {5, 5, 15, 15} has the edges 0, 5, 10, 15 and gives three
// bands: [0, 10), [0, 15) and [5, 15).
Rects RectsCombine(const Rects& a, const Rects& b, int mode) {
    std::vector<int> ys;
    for (const Rects* list : {&a, &b})
        for (const RECT& r : *list)
            if (!IsEmpty(r))
                ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Rects out;
    // The intervals of the band written last; previousStart is the index in out of its first
    // rectangle, so that the band can still be made taller.
    std::vector<Interval> previous;
    size_t previousStart = 0;
    int previousBottom = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k];
        const int y1 = ys[k + 1];
        std::vector<Interval> band =
            CombineIntervals(BandIntervals(a, y0, y1), BandIntervals(b, y0, y1), mode);
        // A gap ends the band above it, so that the next one starts rectangles of its own.
        if (band.empty()) {
            previous.clear();
            continue;
        }
        // Same intervals directly below: the rectangles already written grow downwards. {0, 0, 10,
        // 5} and {0, 5, 10, 9} come out as the single {0, 0, 10, 9}.
        if (!previous.empty() && previousBottom == y0 && band == previous) {
            for (size_t i = previousStart; i < out.size(); ++i)
                out[i].bottom = y1;
        } else {
            previousStart = out.size();
            for (const Interval& i : band)
                out.push_back({i.a, y0, i.b, y1});
            previous = std::move(band);
        }
        previousBottom = y1;
    }
    return out;
}

// The union with an empty list changes no area, but the sweep drops empty rectangles, merges
// overlaps and puts the rest in canonical order.
Rects RectsNormalize(const Rects& any) {
    return RectsCombine(any, {}, RGN_OR);
}

RECT RectsBox(const Rects& r) {
    // front() needs an element, so an empty list is answered first with an all-zero box.
    if (r.empty()) return {0, 0, 0, 0};
    RECT box = r.front();
    for (const RECT& x : r) {
        box.left = std::min(box.left, x.left);
        box.top = std::min(box.top, x.top);
        box.right = std::max(box.right, x.right);
        box.bottom = std::max(box.bottom, x.bottom);
    }
    return box;
}

// The count tells the kind only for a canonical list; a rectangle stored as two halves would be
// reported as complex.
int RectsKind(const Rects& r) {
    return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RectsContain(const Rects& r, int x, int y) {
    for (const RECT& x0 : r) {
        // Tops ascend in a canonical list, so once one lies below y no later rectangle can hold
        // the point.
        if (x0.top > y) break;
        if (y < x0.bottom && x >= x0.left && x < x0.right) return true;
    }
    return false;
}

// Every rectangle moves by the same amount, which keeps order and gaps, so the list needs no new
// sweep.
void RectsOffset(Rects& r, int dx, int dy) {
    for (RECT& x : r) {
        x.left += dx;
        x.right += dx;
        x.top += dy;
        x.bottom += dy;
    }
}

// Takes its own copy because it sorts; spans may come in any order, overlap or be empty. Spans [0,
// 4) and [4, 8) on row 3 and [0, 8) on row 4 become the one rectangle {0, 3, 8, 5}.
Rects RectsFromSpans(std::vector<Span> spans) {
    // Rows in order, each row's spans merged, and equal neighbouring rows made one band.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Rects out;
    std::vector<Interval> previous;
    size_t previousStart = 0;
    int previousY = 0;
    size_t i = 0;
    while (i < spans.size()) {
        const int y = spans[i].y;
        std::vector<Interval> row;
        for (; i < spans.size() && spans[i].y == y; ++i) {
            const Span& s = spans[i];
            // Empty spans are skipped but still consumed, so a row may end up with no interval at
            // all; the test after the loop handles that.
            if (s.x0 >= s.x1) continue;
            if (!row.empty() && s.x0 <= row.back().b)
                row.back().b = std::max(row.back().b, s.x1);
            else
                row.push_back({s.x0, s.x1});
        }
        if (row.empty()) {
            previous.clear();
            continue;
        }
        // Rows without spans do not appear in the input, so equal intervals are not enough: the
        // row must also follow directly on the last one.
        if (!previous.empty() && previousY + 1 == y && row == previous) {
            for (size_t k = previousStart; k < out.size(); ++k)
                out[k].bottom = y + 1;
        } else {
            previousStart = out.size();
            for (const Interval& v : row)
                out.push_back({v.a, y, v.b, y + 1});
            previous = std::move(row);
        }
        previousY = y;
    }
    return out;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The list is stored as it comes, so callers pass one that is already canonical, from RectsFrom or
// RectsFromSpans.
HRGN NewRegion(Rects rects) {
    auto region = std::make_unique<Region>();
    region->rects = std::move(rects);
    return AddHandle<HRGN>(std::move(region));
}

// The span of row y of the ellipse inscribed in [l, r) x [t, b): the pixels whose centres lie
// inside it; false when the row has none.
bool EllipseSpan(int l, int t, int r, int b, int y, int* x0, int* x1) {
    if (r <= l || b <= t || y < t || y >= b) return false;
    // Coordinates here are pixel indices standing for pixel centres: [0, 10) has its centre at 4.5
    // and a half axis of 5.
    const double cx = (static_cast<double>(l) + r - 1) / 2.0;
    const double cy = (static_cast<double>(t) + b - 1) / 2.0;
    const double ax = (static_cast<double>(r) - l) / 2.0;
    const double ay = (static_cast<double>(b) - t) / 2.0;
    const double dy = (y - cy) / ay;
    const double q = 1.0 - dy * dy;
    if (q < 0) return false;
    // Half the chord at this row. For [0, 4) x [0, 4) and row 0, dy is -0.75 and half about 1.32,
    // so the chord runs from 0.18 to 2.82 and the span is [1, 3). The 1e-9 below keeps a centre
    // that lies exactly on the edge in spite of rounding.
    const double half = ax * std::sqrt(q);
    *x0 = std::max(static_cast<int>(std::ceil(cx - half - 1e-9)), l);
    *x1 = std::min(static_cast<int>(std::floor(cx + half + 1e-9)) + 1, r);
    // A chord may fall between two centres: row 0 of a 2 x 20 ellipse has a half of about 0.31
    // around 0.5, so both ends become 1 and the row is empty.
    return *x0 < *x1;
}

} // namespace

namespace platform::gdi {

// yMin and yMax (exclusive) limit the rows computed without changing the shape, which still
// follows from the full box.
std::vector<Span> EllipseRows(int l, int t, int r, int b, int yMin, int yMax) {
    std::vector<Span> spans;
    for (int y = std::max(t, yMin); y < std::min(b, yMax); ++y) {
        int x0, x1;
        if (EllipseSpan(l, t, r, b, y, &x0, &x1)) spans.push_back({y, x0, x1});
    }
    return spans;
}

std::vector<Span> RoundRectRows(int l, int t, int r, int b, int width, int height, int yMin,
                                int yMax) {
    // Negative corner sizes count by their magnitude, and the cap at the box keeps opposite
    // corners from overlapping.
    width = static_cast<int>(std::min<long long>(std::llabs(width), r - l));
    height = static_cast<int>(std::min<long long>(std::llabs(height), b - t));
    std::vector<Span> spans;
    // Under 2 pixels half the size is 0, so no row would belong to a corner and the shape is a
    // plain rectangle.
    const bool round = width >= 2 && height >= 2;
    for (int y = std::max(t, yMin); y < std::min(b, yMax); ++y) {
        // The corners are the quarters of a width x height ellipse.
        int inset = 0;
        // The matching row of the corner ellipse, or -1 in the straight middle part. With t = 0, b
        // = 20 and height = 8, rows 0 to 3 map to 0 to 3 and rows 16 to 19 to 4 to 7.
        int cy = -1;
        if (round && y - t < height / 2)
            cy = y - t;
        else if (round && b - 1 - y < height / 2)
            cy = height - (b - y);
        if (cy >= 0) {
            int x0, x1;
            // The ellipse is symmetric, so its left end serves as the inset on both sides. A row
            // where it has no pixel is drawn in by the full half width.
            inset = EllipseSpan(0, 0, width, height, cy, &x0, &x1) ? x0 : width / 2;
        }
        if (l + inset < r - inset) spans.push_back({y, l + inset, r - inset});
    }
    return spans;
}

} // namespace platform::gdi

extern "C" {

// An empty rectangle still yields a region, one with an empty list.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(RectsFrom({left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // The corners are bounded first, since EllipseRows goes through every row between them.
    left = ClampCoord(left);
    top = ClampCoord(top);
    right = ClampCoord(right);
    bottom = ClampCoord(bottom);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return NewRegion(RectsFromSpans(EllipseRows(left, top, right, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// width and height are the full axes of the corner ellipse, not radii: a width of 8 draws a row in
// by at most 4 pixels.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    left = ClampCoord(left);
    top = ClampCoord(top);
    right = ClampCoord(right);
    bottom = ClampCoord(bottom);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return NewRegion(RectsFromSpans(RoundRectRows(left, top, right, bottom, width, height)));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Region* r = Find<Region>(region);
    if (!r) return FALSE;
    // The object stays and only its list is replaced, so the handle remains the same.
    r->rects = RectsFrom({left, top, right, bottom});
    return TRUE;
}

// dest must already be a region and may also be a source: RectsCombine builds a new list before
// the assignment. RGN_COPY is settled before src2 is looked up, so src2 is ignored in that mode.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* d = Find<Region>(dest);
    const Region* a = Find<Region>(src1);
    if (!d || !a) return ERROR;
    if (mode == RGN_COPY) {
        d->rects = a->rects;
        return RectsKind(d->rects);
    }
    const Region* b = Find<Region>(src2);
    if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
    d->rects = RectsCombine(a->rects, b->rects, mode);
    return RectsKind(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = Find<Region>(region);
    if (!r) return ERROR;
    RectsOffset(r->rects, dx, dy);
    return RectsKind(r->rects);
}

int GetRgnBox(HRGN region, LPRECT box) {
    const Region* r = Find<Region>(region);
    if (!r || !box) return ERROR;
    *box = RectsBox(r->rects);
    return RectsKind(r->rects);
}

// Comparing rectangle by rectangle is enough because the lists are canonical; the same area split
// in another way would count as different.
BOOL EqualRgn(HRGN a, HRGN b) {
    const Region* ra = Find<Region>(a);
    const Region* rb = Find<Region>(b);
    if (!ra || !rb) return FALSE;
    if (ra->rects.size() != rb->rects.size()) return FALSE;
    for (size_t i = 0; i < ra->rects.size(); ++i) {
        const RECT& p = ra->rects[i];
        const RECT& q = rb->rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom)
            return FALSE;
    }
    return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    const Region* r = Find<Region>(region);
    return r && RectsContain(r->rects, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    const Region* r = Find<Region>(region);
    if (!r || !rect) return FALSE;
    // True when at least one pixel is shared. {0, 0, 10, 10} and {10, 0, 20, 10} only touch, so
    // their intersection is empty.
    return RectsCombine(r->rects, RectsFrom(*rect), RGN_AND).empty() ? FALSE : TRUE;
}

// Meant to be called twice: a null data returns the bytes needed, header plus one RECT for each
// rectangle, and the second call fills the buffer. A buffer that is too small gets nothing and the
// result is 0.
DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
    const Region* r = Find<Region>(region);
    if (!r) return 0;
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + r->rects.size() * sizeof(RECT));
    if (!data) return needed;
    if (size < needed) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(r->rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(r->rects.size() * sizeof(RECT));
    data->rdh.rcBound = RectsBox(r->rects);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!r->rects.empty())
        std::memcpy(data->Buffer, r->rects.data(), r->rects.size() * sizeof(RECT));
    return needed;
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    Dc* dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& st = dc->state;
    const Region* r = Find<Region>(region);
    if (!r) {
        if (mode != RGN_COPY) return ERROR;
        st.hasClip = false; // a null region removes the clip
        st.clip.clear();
        return RectsKind(EffectiveClip(*dc));
    }
    if (mode == RGN_COPY) {
        // The list is copied, so later changes to the region object do not reach the device
        // context.
        st.clip = r->rects;
    } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
        // Without a clip region the whole device is the current clip.
        const Rects current = st.hasClip ? st.clip : RectsFrom(DeviceBounds(*dc));
        st.clip = RectsCombine(current, r->rects, mode);
    } else {
        return ERROR;
    }
    // Set even when the clip came out empty: a clip region without area is not the same as none,
    // and GetClipRgn answers 1 for the first and 0 for the second.
    st.hasClip = true;
    // The result describes the effective clip, not just the clip region set here.
    return RectsKind(EffectiveClip(*dc));
}

int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

// Returns -1 for a bad handle, 0 without a clip region, leaving the target region untouched, and 1
// after copying the clip into it.
int GetClipRgn(HDC hdc, HRGN region) {
    Dc* dc = FindDc(hdc);
    Region* r = Find<Region>(region);
    if (!dc || !r) return -1;
    if (!dc->state.hasClip) return 0;
    r->rects = dc->state.clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& st = dc->state;
    // The clip is kept in device units, so the logical rectangle is converted first. A mapping may
    // flip an axis; RectsFrom puts the corners back in order.
    const Rects rect = RectsFrom(ToDevice(*dc, RECT{left, top, right, bottom}));
    st.clip = st.hasClip ? RectsCombine(st.clip, rect, RGN_AND)
                         : RectsCombine(RectsFrom(DeviceBounds(*dc)), rect, RGN_AND);
    st.hasClip = true;
    return RectsKind(EffectiveClip(*dc));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& st = dc->state;
    const Rects rect = RectsFrom(ToDevice(*dc, RECT{left, top, right, bottom}));
    // Without a clip region the rectangle is cut out of the whole device area.
    st.clip = RectsCombine(st.hasClip ? st.clip : RectsFrom(DeviceBounds(*dc)), rect, RGN_DIFF);
    st.hasClip = true;
    return RectsKind(EffectiveClip(*dc));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    Dc* dc = FindDc(hdc);
    if (!dc) return ERROR;
    if (dc->state.hasClip) RectsOffset(dc->state.clip, dx, dy);
    return RectsKind(EffectiveClip(*dc));
}

int GetClipBox(HDC hdc, LPRECT box) {
    Dc* dc = FindDc(hdc);
    if (!dc || !box) return ERROR;
    const Rects clip = EffectiveClip(*dc);
    const RECT b = RectsBox(clip);
    // The kind returned comes from the device clip, while the box is converted to logical units.
    // An empty clip gives a zero device box, and that is converted too.
    const POINT lt = ToLogical(*dc, b.left, b.top);
    const POINT rb = ToLogical(*dc, b.right, b.bottom);
    *box = {lt.x, lt.y, rb.x, rb.y};
    return RectsKind(clip);
}

BOOL PtVisible(HDC hdc, int x, int y) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    const POINT p = ToDevice(*dc, x, y);
    return RectsContain(EffectiveClip(*dc), p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    // Like RectInRegion, but on the effective clip and with the rectangle converted to device
    // units first.
    const Rects r = RectsFrom(ToDevice(*dc, *rect));
    return RectsCombine(EffectiveClip(*dc), r, RGN_AND).empty() ? FALSE : TRUE;
}

} // extern "C"
