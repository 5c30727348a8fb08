// Pixels, lines and filled shapes with pens and brushes, region painting, and USER's drawing
// helpers: FillRect, FrameRect, InvertRect, DrawFocusRect, DrawEdge and DrawFrameControl.
//
// A shape is first rasterised into a coverage map (interior, pen, pen gap) and then painted
// once per pixel, so that exclusive-or pens touch every pixel exactly once however the outline
// overlaps itself. Lines leave out their last pixel. Styled pens (dash, dot) are cosmetic: one
// pixel wide, their gaps painted in the background colour in OPAQUE mode; curves and wide pens
// are drawn solid, and wide pens on curves and with PS_INSIDEFRAME stay inside the figure.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

namespace platform::gdi {

// Scan-converts one or more closed polygons into spans sampled at pixel centres. Each polygon
// contributes counts[k] consecutive points, and all of them share one edge list, so an inner
// contour can cut a hole according to fillMode. Rows are limited to [yMin, yMax), which lets a
// caller skip those it cannot see. Spans come out ordered by y and then x, with x1 exclusive. A
// row may hold several spans, and in WINDING mode neighbouring ones may touch without being
// merged.
std::vector<Span> PolygonRows(const POINT* points, const int* counts, int polygons, int fillMode,
                              int yMin, int yMax) {
    struct Edge {
        double x1, y1, x2, y2;
    };
    std::vector<Edge> edges;
    int top = 0;
    int bottom = 0;
    bool any = false;
    const POINT* p = points;
    for (int k = 0; k < polygons; ++k) {
        const int n = counts[k];
        for (int i = 0; i < n; ++i) {
            // Both ends of an edge pass through the same clamp, so neighbouring edges still meet.
            // The modulo joins the last vertex back to the first, which means callers need not
            // repeat the starting point.
            const POINT a{ClampCoord(p[i].x), ClampCoord(p[i].y)};
            const POINT b{ClampCoord(p[(i + 1) % n].x), ClampCoord(p[(i + 1) % n].y)};
            if (!any) {
                top = bottom = a.y;
                any = true;
            }
            top = std::min<int>(top, a.y);
            bottom = std::max<int>(bottom, a.y);
            // Horizontal edges are left out. They can never cross a sample line, which lies
            // halfway between integers, and the slope division below would divide by zero on them.
            if (a.y != b.y) edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y)});
        }
        // A negative count contributes no edges, and it must not move the point cursor backwards
        // either.
        p += std::max(n, 0);
    }
    std::vector<Span> rows;
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = std::max(top, yMin); y < std::min(bottom, yMax); ++y) {
        // Vertices have integer coordinates, so a line at y + 0.5 never runs through one. Each
        // edge is therefore either crossed cleanly or missed, and a closed outline gives an even
        // number of crossings.
        const double yc = y + 0.5;
        xs.clear();
        for (const Edge& e : edges) {
            const double lo = std::min(e.y1, e.y2);
            const double hi = std::max(e.y1, e.y2);
            if (yc < lo || yc >= hi) continue;
            const double x = e.x1 + (yc - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
            xs.push_back({x, e.y2 > e.y1 ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].dir;
            // With crossings at 0, 2, 6 and 8 all counted, ALTERNATE fills 0-2 and 6-8. WINDING
            // also fills 2-6 when the first two edges run the same way, because the winding is
            // then 2 there and not 0.
            const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            // A pixel belongs to the span when its centre is at or after the left crossing and
            // before the right one. Crossings at 2.5 and 5.5 give x0 = 2 and x1 = 5, so pixels 2,
            // 3 and 4 are filled, and shapes sharing an edge neither overlap nor leave a gap.
            const int x0 = static_cast<int>(std::ceil(xs[i].x - 0.5));
            const int x1 = static_cast<int>(std::ceil(xs[i + 1].x - 0.5));
            if (x0 < x1) rows.push_back({y, x0, x1});
        }
    }
    return rows;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Wider pens are drawn this wide.
constexpr int kMaxPenWidth = 256;

// The selected pen reduced to what rasterising needs, with its colour already converted to a
// target pixel. While none is true the other fields hold defaults and must not be used for
// drawing.
struct PenInfo {
    bool none = true;
    int width = 1;
    bool insideFrame = false;
    uint32_t color = 0;
    std::vector<uint8_t> dashes; // on/off pattern, one entry a pixel; empty for solid
};

// Appends runs of alternating state, starting with ink. {18, 6} becomes 24 entries: 18 ones, then
// 6 zeros.
void Dashes(std::vector<uint8_t>* out, std::initializer_list<int> runs) {
    bool on = true;
    for (int n : runs) {
        out->insert(out->end(), static_cast<size_t>(n), on ? 1 : 0);
        on = !on;
    }
}

// A pen that cannot be found and a PS_NULL pen both return with none still true, so callers handle
// them alike: no outline, and a slightly smaller figure.
PenInfo ResolvePen(const Dc& dc, bool mono) {
    PenInfo info;
    const Pen* pen = Find<Pen>(dc.state.pen);
    if (!pen) return info;
    const UINT style = pen->style & PS_STYLE_MASK;
    if (style == PS_NULL) return info;
    info.none = false;
    info.width = std::clamp(pen->width, 1, kMaxPenWidth);
    info.insideFrame = style == PS_INSIDEFRAME;
    info.color = PixelForTarget(dc, pen->dcPen ? dc.state.dcPenColor : pen->color, mono);
    // Patterns are built for one-pixel pens only. Wider pens keep an empty pattern, which
    // Shape::Dot reads as solid and which Stamp relies on when it ignores the gap flag.
    if (info.width == 1) {
        switch (style) {
        case PS_DASH:
            Dashes(&info.dashes, {18, 6});
            break;
        case PS_DOT:
            Dashes(&info.dashes, {3, 3});
            break;
        case PS_DASHDOT:
            Dashes(&info.dashes, {9, 6, 3, 6});
            break;
        case PS_DASHDOTDOT:
            Dashes(&info.dashes, {9, 3, 3, 3, 3, 3});
            break;
        case PS_ALTERNATE:
            Dashes(&info.dashes, {1, 1});
            break;
        default:
            break;
        }
    }
    return info;
}

// kGap is kept apart from kNone because a gap may still have to be painted in the background
// colour, which is decided only in Shape::Paint.
enum Cover : uint8_t { kNone = 0, kFill = 1, kPen = 2, kGap = 3 };

// A shape being drawn: its coverage over a box of device pixels, painted in one pass.
class Shape {
  public:
    Shape(Canvas& canvas, RECT box) : canvas_(canvas) {
        pen_ = ResolvePen(canvas.dc(), canvas.Mono());
        // Only the visible part and a margin around it are rasterised: the margin lets outlines
        // found by erosion near the clip's edge come out as they would on a larger canvas.
        const int margin = pen_.width + 2;
        // A pen 5 wide gives a margin of 7. RingFromFill treats everything past the box as outside
        // the figure, so where the box cuts through a figure it draws a false ring 5 pixels deep
        // along the cut. That ring uses up 5 of the 7 margin pixels and stays clear of the clip.
        const RECT clip = RectsBox(canvas.Clip());
        box_.left = std::max<LONG>(box.left, clip.left - margin);
        box_.top = std::max<LONG>(box.top, clip.top - margin);
        // Right and bottom are held at or above left and top, so a figure wholly outside the clip
        // gives an empty box and a map of size zero instead of a negative size.
        box_.right = std::max(box_.left, std::min<LONG>(box.right, clip.right + margin));
        box_.bottom = std::max(box_.top, std::min<LONG>(box.bottom, clip.bottom + margin));
        cover_.assign(static_cast<size_t>(box_.right - box_.left) * (box_.bottom - box_.top),
                      kNone);
    }

    const PenInfo& pen() const { return pen_; }
    const RECT& box() const { return box_; }

    // The last mark on a pixel wins, so interiors must be marked before outlines. Positions
    // outside the box are dropped here, which lets callers pass slightly generous ranges.
    void Mark(int x, int y, Cover what) {
        if (x < box_.left || y < box_.top || x >= box_.right || y >= box_.bottom) return;
        cover_[static_cast<size_t>(y - box_.top) * (box_.right - box_.left) + (x - box_.left)] =
            what;
    }
    Cover At(int x, int y) const {
        if (x < box_.left || y < box_.top || x >= box_.right || y >= box_.bottom) return kNone;
        return static_cast<Cover>(
            cover_[static_cast<size_t>(y - box_.top) * (box_.right - box_.left) + (x - box_.left)]);
    }
    void FillRow(int y, int x0, int x1) {
        if (y < box_.top || y >= box_.bottom) return;
        for (int x = std::max<int>(x0, box_.left); x < std::min<int>(x1, box_.right); ++x)
            Mark(x, y, kFill);
    }
    void FillRect(const RECT& r) {
        for (int y = std::max(r.top, box_.top); y < std::min(r.bottom, box_.bottom); ++y)
            FillRow(y, r.left, r.right);
    }
    void FillRows(const std::vector<Span>& rows) {
        for (const Span& s : rows)
            FillRow(s.y, s.x0, s.x1);
    }

    // One pen position: a square of the pen's width (offset up and left by half of it).
    void Stamp(int x, int y, bool on) {
        // Only one-pixel pens can have gaps, so the wide branch below ignores `on`.
        if (pen_.width == 1) {
            Mark(x, y, on ? kPen : kGap);
            return;
        }
        // A width of 5 covers x - 2 to x + 2, and a width of 4 covers x - 2 to x + 1. Rectangle's
        // PS_INSIDEFRAME path depends on exactly this split.
        const int h = pen_.width / 2;
        for (int yy = y - h; yy < y - h + pen_.width; ++yy)
            for (int xx = x - h; xx < x - h + pen_.width; ++xx)
                Mark(xx, yy, kPen);
    }

    // Bresenham from a towards b, b itself left out (or included when `last`). On a tie the
    // minor coordinate does not step yet, so the pixel of step i along the major axis lies
    // round-half-down(i * minor / major) along the minor one; that lets a long line start
    // directly at the first step that can reach the box.
    void Line(POINT a, POINT b, bool last = false) {
        // Returning before dash_ advances is harmless, since a null pen has no pattern.
        if (pen_.none) return;
        const bool xMajor = std::abs(static_cast<long long>(b.x) - a.x) >=
                            std::abs(static_cast<long long>(b.y) - a.y);
        const long long ma = xMajor ? a.x : a.y; // major and minor start
        const long long na = xMajor ? a.y : a.x;
        const long long major = std::abs(static_cast<long long>(xMajor ? b.x - a.x : b.y - a.y));
        const long long minor = std::abs(static_cast<long long>(xMajor ? b.y - a.y : b.x - a.x));
        const int sMajor = (xMajor ? b.x > a.x : b.y > a.y) ? 1 : -1;
        const int sMinor = (xMajor ? b.y > a.y : b.x > a.x) ? 1 : -1;
        const int margin = pen_.width;
        // The range is widened by the pen's width because a stamp centred just outside the box can
        // still reach into it.
        const long long majorLo = (xMajor ? box_.left : box_.top) - margin;
        const long long majorHi = (xMajor ? box_.right : box_.bottom) + margin;
        const long long minorLo = (xMajor ? box_.top : box_.left) - margin;
        const long long minorHi = (xMajor ? box_.bottom : box_.right) + margin;
        // Steps whose major coordinate lies in the box, then those whose minor one can.
        auto steps = [](long long start, int s, long long lo, long long hi, long long* from,
                        long long* to) {
            *from = s > 0 ? lo - start : start - hi + 1;
            *to = s > 0 ? hi - start : start - lo + 1;
        };
        long long from, to, mFrom, mTo;
        steps(ma, sMajor, majorLo, majorHi, &from, &to);
        steps(na, sMinor, minorLo, minorHi, &mFrom, &mTo);
        if (minor > 0) {
            // Inverts the minor-axis rounding loosely, with a few steps to spare at both ends.
            // Extra steps cost little, because Mark rejects what misses the box, while a bound
            // that was too tight would cut visible pixels.
            from = std::max(from, (mFrom - 1) * major / minor - 1);
            to = std::min(to, (mTo + 1) * major / minor + 2);
        } else if (mFrom > 0 || mTo <= 0) {
            // The line runs parallel to the major axis and its fixed minor coordinate lies outside
            // the range, so no step can touch the box.
            from = to = 0;
        }
        from = std::max(from, 0LL);
        // A line of zero length has major = 0, so the loop body never runs and its division by 2 *
        // major is never reached.
        to = std::min(to, major);
        for (long long i = from; i < to; ++i) {
            const long long m = ma + sMajor * i;
            // From (0,0) to (4,2), major is 4 and minor is 2. The steps give minor offsets 0, 0,
            // 1, 1, so the pixels are (0,0), (1,0), (2,1) and (3,1). Step 1 sits exactly on the
            // tie at 0.5 and stays at 0.
            const long long n = na + sMinor * ((2 * i * minor + major - 1) / (2 * major));
            Dot(static_cast<int>(xMajor ? m : n), static_cast<int>(xMajor ? n : m), i);
        }
        if (last) Dot(b.x, b.y, major);
        // The phase advances by the full length of the line, not by the steps drawn, so the dashes
        // do not shift when clipping skips part of it.
        dash_ += static_cast<size_t>(major);
    }

    // Every line leaves out its end point and the next one begins there, so a joint takes one step
    // of the dash pattern and not two. An open polyline lacks its final point, while a closed one
    // is completed by the line back to the start. A single point draws nothing.
    void Polyline(const std::vector<POINT>& pts, bool closed) {
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            Line(pts[i], pts[i + 1]);
        if (closed && pts.size() > 1) Line(pts.back(), pts.front());
    }

    // The outline of the covered interior as a ring as wide as the pen, inside the interior: the
    // pixels within the pen's width of the outside, counted in steps left, right, up and down.
    void RingFromFill() {
        // Only kFill pixels count as interior, so this has to run after the fill and before any
        // line is marked. Without a pen the interior stays as it is.
        if (pen_.none) return;
        const int w = box_.right - box_.left;
        const int h = box_.bottom - box_.top;
        std::vector<int> d(cover_.size());
        auto at = [&](int x, int y) -> int {
            return x < 0 || y < 0 || x >= w || y >= h ? 0 : d[static_cast<size_t>(y) * w + x];
        };
        // First of two passes of a city-block distance transform: each filled pixel gets its
        // distance to the outside as seen from the left and from above. Positions past the box
        // count as 0, so a figure may fill its box completely.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                d[i] = cover_[i] == kFill ? std::min(at(x - 1, y), at(x, y - 1)) + 1 : 0;
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                // The second pass runs backwards and takes in the right and lower neighbours,
                // whose distances are already final, so a pixel can be classified as soon as it is
                // visited. In a filled 5 by 5 square the middle row reads 1 2 3 2 1, and a pen 2
                // wide leaves only the centre pixel as interior.
                if (d[i]) d[i] = std::min({d[i], at(x + 1, y) + 1, at(x, y + 1) + 1});
                if (d[i] && d[i] <= pen_.width) cover_[i] = kPen;
            }
    }

    // Turns the finished map into pixels. Each map entry is mixed with the destination once,
    // through the context's raster operation, so this should be called a single time after all
    // marking is done.
    void Paint() {
        Dc& dc = canvas_.dc();
        const int rop2 = dc.state.rop2;
        const bool opaque = dc.state.bkMode == OPAQUE;
        const uint32_t bk = PixelForTarget(dc, dc.state.bkColor, canvas_.Mono());
        const BrushFill brush(dc, dc.state.brush, canvas_.Mono());
        const int w = box_.right - box_.left;
        for (int y = box_.top; y < box_.bottom; ++y)
            canvas_.ForSpan(y, box_.left, box_.right, [&](int a, int b) {
                for (int x = a; x < b; ++x) {
                    const uint8_t c =
                        cover_[static_cast<size_t>(y - box_.top) * w + (x - box_.left)];
                    uint32_t p;
                    switch (c) {
                    case kFill:
                        // The brush may decline a pixel, and the destination then keeps its value.
                        if (!brush.At(x, y, &p)) continue;
                        break;
                    case kPen:
                        p = pen_.color;
                        break;
                    case kGap:
                        // Gaps take the background colour in OPAQUE mode, and otherwise leave the
                        // destination alone.
                        if (!opaque) continue;
                        p = bk;
                        break;
                    default:
                        continue;
                    }
                    canvas_.Set(x, y, Rop2(rop2, p, canvas_.Get(x, y)));
                }
            });
    }

  private:
    // The pixel at step `step` of the current line; the dash pattern runs on along a polyline.
    void Dot(int x, int y, long long step) {
        bool on = true;
        // After a segment of 20 steps with PS_DASH, dash_ is 20. The pattern has ink at entries 0
        // to 17 and a gap at 18 to 23, so the next segment opens with 4 gap pixels before its
        // first dash.
        if (!pen_.dashes.empty())
            on = pen_.dashes[(dash_ + static_cast<size_t>(step)) % pen_.dashes.size()] != 0;
        Stamp(x, y, on);
    }

    Canvas& canvas_;
    // Device coordinates, with right and bottom exclusive. cover_ holds this box row by row, so
    // every index is taken relative to its top left corner.
    RECT box_{};
    std::vector<uint8_t> cover_;
    PenInfo pen_;
    // Steps taken by the lines already drawn in this shape, which is the dash phase at which the
    // next line starts.
    size_t dash_ = 0;
};

// Points are inclusive pixel positions while a RECT excludes its right and bottom, hence the extra
// 1. Points (2,3) and (10,3) with margin 1 give {1, 2, 12, 5}. No points give an empty box.
RECT BoxOf(const std::vector<POINT>& pts, int margin) {
    RECT r{0, 0, 0, 0};
    if (pts.empty()) return r;
    r = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const POINT& p : pts) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return {r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1};
}

// Uses the pen's full width although a stamp reaches out only about half of it, so the box is
// never too small. A pen that cannot be found still counts as 1.
int PenMargin(const Dc& dc) {
    const Pen* pen = Find<Pen>(dc.state.pen);
    return pen ? std::max(pen->width, 1) : 1;
}

std::vector<POINT> DevicePoints(const Dc& dc, const POINT* pts, size_t n) {
    std::vector<POINT> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = ToDevice(dc, pts[i].x, pts[i].y);
    return out;
}

// Expects device coordinates. All the lines share one Shape, so a pixel where two of them cross is
// still painted once, and the dash phase runs on from one line to the next. A context without
// usable pixels counts as success.
BOOL DrawPolylines(HDC hdc, const std::vector<std::vector<POINT>>& lines) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    std::vector<POINT> all;
    for (const auto& l : lines)
        all.insert(all.end(), l.begin(), l.end());
    Shape shape(canvas, BoxOf(all, PenMargin(*dc)));
    for (const auto& l : lines)
        shape.Polyline(l, false);
    shape.Paint();
    return TRUE;
}

// The device box of a figure given by a logical bounding rectangle.
RECT FigureBox(const Dc& dc, int l, int t, int r, int b) {
    return ToDevice(dc, RECT{l, t, r, b});
}

// Angle of (x, y) seen from the centre, counter-clockwise on the screen, in [0, 2 pi).
double ScreenAngle(double cx, double cy, double x, double y) {
    // Screen y grows downwards, so the difference is negated to make angles run counter-clockwise.
    // A point straight above the centre gives pi / 2, and one straight below gives -pi / 2, which
    // becomes 3 pi / 2.
    double a = std::atan2(-(y - cy), x - cx);
    if (a < 0) a += 2 * std::numbers::pi;
    return a;
}

// Curved figures: Ellipse, Arc, Pie and Chord.
enum class Curve { Ellipse, Arc, Pie, Chord };

// Ellipse is filled and ringed directly. The other figures first build the whole ellipse in a
// second map, copy across the pixels that fall within their sector or segment, and then add their
// straight edges. Only `shape` is ever painted; the second map is scratch space.
BOOL DrawCurve(HDC hdc, Curve kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    RECT box = FigureBox(*dc, l, t, r, b);
    Shape shape(canvas, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1});
    const bool withPen = !shape.pen().none;
    if (!withPen && kind != Curve::Arc) {
        box.right -= 1; // without a pen the figure is one pixel smaller
        box.bottom -= 1;
    }
    if (box.right <= box.left || box.bottom <= box.top) return TRUE;
    const std::vector<Span> rows =
        EllipseRows(box.left, box.top, box.right, box.bottom, shape.box().top, shape.box().bottom);
    // The centre is measured in pixel positions. A box from 0 to 10 holds pixels 0 to 9, so its
    // centre is 4.5.
    const double cx = (box.left + box.right - 1) / 2.0;
    const double cy = (box.top + box.bottom - 1) / 2.0;
    if (kind == Curve::Ellipse) {
        shape.FillRows(rows);
        shape.RingFromFill();
        shape.Paint();
        return TRUE;
    }
    const POINT s = ToDevice(*dc, xs, ys);
    const POINT e = ToDevice(*dc, xe, ye);
    double a0 = ScreenAngle(cx, cy, s.x, s.y);
    double a1 = ScreenAngle(cx, cy, e.x, e.y);
    // The code below always sweeps counter-clockwise from a0 to a1. A clockwise arc covers the
    // same pixels with its ends exchanged.
    if (dc->state.arcDirection == AD_CLOCKWISE) std::swap(a0, a1);
    double sweep = a1 - a0;
    // Brings the sweep into (0, 2 pi]. A start of 3 pi / 2 and an end of pi / 2 give -pi, which
    // becomes pi. Equal angles give a full turn, not an empty arc.
    if (sweep <= 0) sweep += 2 * std::numbers::pi;
    auto inRange = [&](double x, double y) {
        double d = ScreenAngle(cx, cy, x, y) - a0;
        if (d < 0) d += 2 * std::numbers::pi;
        // The small allowance keeps a pixel lying exactly on the end ray from being lost to
        // floating-point error.
        return d <= sweep + 1e-9;
    };
    // The point where the ray from the centre at an angle meets the outermost pixel centres.
    const double ax = std::max((box.right - box.left - 1) / 2.0, 0.5);
    // The floor of 0.5 keeps a box one pixel wide or high from producing a zero radius, which
    // onEllipse would divide by.
    const double ay = std::max((box.bottom - box.top - 1) / 2.0, 0.5);
    auto onEllipse = [&](double angle) {
        const double dx = std::cos(angle);
        const double dy = -std::sin(angle);
        // k scales the direction until (k dx / ax)^2 + (k dy / ay)^2 is 1. The angle is thus that
        // of the real ray from the centre, matching ScreenAngle, and not the ellipse's parametric
        // angle.
        const double k = 1.0 / std::sqrt((dx * dx) / (ax * ax) + (dy * dy) / (ay * ay));
        return POINT{static_cast<LONG>(std::lround(cx + k * dx)),
                     static_cast<LONG>(std::lround(cy + k * dy))};
    };
    const POINT p0 = onEllipse(a0);
    const POINT p1 = onEllipse(a0 + sweep);

    // The whole ellipse's outline, then keep what the figure keeps.
    Shape ellipse(canvas, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1});
    ellipse.FillRows(rows);
    // The ring is taken from the complete ellipse. Eroding the cut-out figure instead would also
    // put an outline along the cuts, which an arc does not have and the other figures draw as
    // lines.
    ellipse.RingFromFill();
    const POINT mid = onEllipse(a0 + sweep / 2);
    auto chordSide = [&](double x, double y) {
        return (p1.x - p0.x) * (y - p0.y) - (p1.y - p0.y) * (x - p0.x);
    };
    // The middle of the arc shows which side of the chord to keep, because the sign of the cross
    // product alone depends on the order of p0 and p1. Pixels exactly on the chord are kept as
    // well.
    const double midSide = chordSide(mid.x, mid.y);
    const RECT& area = ellipse.box();
    for (int y = std::max(box.top, area.top); y < std::min(box.bottom, area.bottom); ++y)
        for (int x = std::max(box.left, area.left); x < std::min(box.right, area.right); ++x) {
            const Cover c = ellipse.At(x, y);
            if (c == kNone) continue;
            bool keep;
            if (kind == Curve::Chord) {
                const double side = chordSide(x, y);
                keep = side == 0 || (side > 0) == (midSide > 0);
            } else {
                keep = inRange(x, y);
            }
            if (!keep) continue;
            // An arc takes over the outline pixels only, so the brush never shows inside it.
            if (c == kPen)
                shape.Mark(x, y, kPen);
            else if (kind != Curve::Arc)
                shape.Mark(x, y, kFill);
        }
    const POINT centre{static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy))};
    if (kind == Curve::Pie) {
        // The straight edges are drawn after the interior so that the pen replaces the fill. Their
        // end pixel is included, because otherwise the edge could stop one short of the outline.
        shape.Line(centre, p0, true);
        shape.Line(centre, p1, true);
    } else if (kind == Curve::Chord) {
        shape.Line(p0, p1, true);
    }
    shape.Paint();
    return TRUE;
}

// Writes the pixel value directly, without the context's raster operation or brush. The 3-D
// controls build on this, so they look the same whatever drawing mode is selected.
void FillSolid(Canvas& canvas, const RECT& rect, uint32_t pixel) {
    const RECT r = canvas.Bound(rect);
    for (int y = r.top; y < r.bottom; ++y)
        canvas.ForSpan(y, r.left, r.right, [&](int a, int b) {
            for (int x = a; x < b; ++x)
                canvas.Set(x, y, pixel);
        });
}

uint32_t SysPixel(Canvas& canvas, int index) {
    return PixelForTarget(canvas.dc(), GetSysColor(index), canvas.Mono());
}

// One 1-pixel layer of a 3-D edge: top and left lines in `tl`, bottom and right lines in `br`,
// the bottom and right lines owning the corners they share with the others.
void EdgeLayer(Canvas& canvas, RECT& r, UINT flags, uint32_t tl, uint32_t br) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // For {0, 0, 10, 10} the top line covers x 0 to 8 and the left line y 0 to 8, while the bottom
    // and right lines run the full 0 to 9. With all four flags r ends up as {1, 1, 9, 9}.
    if (flags & BF_TOP) FillSolid(canvas, {r.left, r.top, r.right - 1, r.top + 1}, tl);
    if (flags & BF_LEFT) FillSolid(canvas, {r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    if (flags & BF_BOTTOM) FillSolid(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_RIGHT) FillSolid(canvas, {r.right - 1, r.top, r.right, r.bottom}, br);
    // Only the sides that were requested move inwards, so the next layer lies inside this one and
    // still reaches the box's border where no side was drawn.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// Draws the outer layer, then the inner one, then the optional middle. The order matters because
// each EdgeLayer shrinks r and the next step works on what is left. On return r is the interior,
// which DrawEdge and DrawButtonFace hand on to their callers.
void DrawEdgeDevice(Canvas& canvas, RECT& r, UINT edge, UINT flags) {
    auto sys = [&](int index) { return SysPixel(canvas, index); };
    const uint32_t black = canvas.Mono() ? kBlack : sys(COLOR_WINDOWFRAME);
    // When both flags are set BF_MONO takes precedence, as every colour choice in this branch
    // tests it first.
    if (flags & (BF_MONO | BF_FLAT)) {
        // Flat and monochrome edges are plain lines: frame colour, or shadow for flat ones.
        const uint32_t c = (flags & BF_MONO) ? black : sys(COLOR_3DSHADOW);
        if (edge & BDR_OUTER) EdgeLayer(canvas, r, flags, c, c);
        if (edge & BDR_INNER) {
            const uint32_t inner = (flags & BF_MONO) ? sys(COLOR_WINDOW) : sys(COLOR_3DFACE);
            EdgeLayer(canvas, r, flags, inner, inner);
        }
    } else {
        // At most one outer and one inner layer are drawn. If the raised and sunken bits of the
        // same layer are both set, raised wins.
        if (edge & BDR_RAISEDOUTER)
            EdgeLayer(canvas, r, flags, sys(COLOR_3DLIGHT), sys(COLOR_3DDKSHADOW));
        else if (edge & BDR_SUNKENOUTER)
            EdgeLayer(canvas, r, flags, sys(COLOR_3DSHADOW), sys(COLOR_3DHILIGHT));
        if (edge & BDR_RAISEDINNER)
            EdgeLayer(canvas, r, flags, sys(COLOR_3DHILIGHT), sys(COLOR_3DSHADOW));
        else if (edge & BDR_SUNKENINNER)
            EdgeLayer(canvas, r, flags, sys(COLOR_3DDKSHADOW), sys(COLOR_3DLIGHT));
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        FillSolid(canvas, r, (flags & BF_MONO) ? sys(COLOR_WINDOW) : sys(COLOR_3DFACE));
}

// A small glyph given as rows of text, '#' for ink, centred in `r`.
void Glyph(Canvas& canvas, const RECT& r, std::initializer_list<const char*> rows, uint32_t ink,
           int dx = 0, int dy = 0) {
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (const char* row : rows)
        w = std::max(w, static_cast<int>(std::char_traits<char>::length(row)));
    // A glyph 7 wide in a box 16 wide starts 4 pixels in. One larger than its box spills over both
    // sides, since only the canvas's clip limits it and not r. dx and dy move it off centre for
    // pressed buttons.
    const int x0 = r.left + (r.right - r.left - w) / 2 + dx;
    int y = r.top + (r.bottom - r.top - h) / 2 + dy;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i)
            if (row[i] == '#' && canvas.Visible(x0 + i, y)) canvas.Set(x0 + i, y, ink);
        ++y;
    }
}

// Paints spans straight onto the canvas in a single pixel value, unlike Shape::FillRows, which
// only marks coverage.
void FillRows(Canvas& canvas, const std::vector<Span>& rows, uint32_t pixel) {
    for (const Span& s : rows)
        FillSolid(canvas, {s.x0, s.y, s.x1, s.y + 1}, pixel);
}

void DrawCheckBox(Canvas& canvas, RECT r, UINT state) {
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    // The box is a square as large as the shorter side allows, placed at the left and centred
    // vertically. A rectangle 13 wide and 21 high gives a 13-pixel box that starts 4 pixels down.
    RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, r.left + size, 0};
    box.bottom = box.top + size;
    // The two sunken layers shrink box by 2 on each side, so the fill and the check mark below
    // work on the interior. From 13 pixels 9 remain, and the 7-pixel mark sits 1 pixel inside
    // them.
    DrawEdgeDevice(canvas, box, EDGE_SUNKEN, BF_RECT | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    FillSolid(canvas, box, SysPixel(canvas, grey ? COLOR_3DFACE : COLOR_WINDOW));
    if (!(state & DFCS_CHECKED)) return;
    const bool dim = (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE);
    Glyph(canvas, box,
          {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."},
          SysPixel(canvas, dim ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

// Works from the outside in. Each `ring` paints a whole disc, and the next smaller disc covers all
// of it but a thin rim, so the order of the calls below must stay as it is.
void DrawRadio(Canvas& canvas, RECT r, UINT state) {
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    const int l = r.left;
    const int t = r.top + (r.bottom - r.top - size) / 2;
    // Outer ring: shadow above the diagonal, highlight below; inner ring: dark shadow and light.
    auto ring = [&](int inset, int upper, int lower) {
        const std::vector<Span> rows =
            EllipseRows(l + inset, t + inset, l + size - inset, t + size - inset);
        for (const Span& s : rows)
            for (int x = s.x0; x < s.x1; ++x) {
                // Splits the disc along the diagonal from bottom left to top right. At size 12 the
                // pixel (3,2) sums to 5, below 11, and takes the upper colour, while (8,7) sums to
                // 15 and takes the lower one. The diagonal itself counts as lower.
                const bool above = (x - l) + (s.y - t) < size - 1;
                FillSolid(canvas, {x, s.y, x + 1, s.y + 1},
                          SysPixel(canvas, above ? upper : lower));
            }
    };
    ring(0, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    ring(1, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    FillRows(canvas, EllipseRows(l + 2, t + 2, l + size - 2, t + size - 2),
             SysPixel(canvas, grey ? COLOR_3DFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        // The dot is a third of the button and at least 2 pixels. At size 12 it is 4 wide and
        // starts at 4, leaving 4 pixels on each side.
        const int d = std::max(size / 3, 2);
        const int o = (size - d) / 2;
        FillRows(canvas, EllipseRows(l + o, t + o, l + o + d, t + o + d),
                 SysPixel(canvas, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
}

// On return r is the area inside the edge. Callers that still need the full rectangle pass a copy.
void DrawButtonFace(Canvas& canvas, RECT& r, UINT state) {
    UINT edge = (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED;
    UINT flags = BF_RECT | BF_MIDDLE;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    // A pressed flat button gets one layer where the other forms get two, so a 20-pixel face
    // leaves 18 pixels inside and not 16.
    if ((state & DFCS_PUSHED) && (state & DFCS_FLAT)) edge = BDR_SUNKENOUTER;
    DrawEdgeDevice(canvas, r, edge, flags);
}

void DrawScrollGlyph(Canvas& canvas, RECT r, UINT state) {
    RECT face = r;
    // The edge shrinks only the copy, so the arrow is centred on the whole control.
    DrawButtonFace(canvas, face, state);
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    const uint32_t ink = SysPixel(canvas, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    // The low bits hold the arrow's kind, and the mask removes state flags such as DFCS_PUSHED
    // that share the word. DFCS_SCROLLUP is zero, so it is also what a state naming no kind draws.
    switch (state & 0x1F) {
    case DFCS_SCROLLUP:
        Glyph(canvas, r, {"...#...", "..###..", ".#####.", "#######"}, ink, shift, shift);
        break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX:
        Glyph(canvas, r, {"#######", ".#####.", "..###..", "...#..."}, ink, shift, shift);
        break;
    case DFCS_SCROLLLEFT:
        Glyph(canvas, r, {"...#", "..##", ".###", "####", ".###", "..##", "...#"}, ink, shift,
              shift);
        break;
    case DFCS_SCROLLRIGHT:
        Glyph(canvas, r, {"#...", "##..", "###.", "####", "###.", "##..", "#..."}, ink, shift,
              shift);
        break;
    default:
        break;
    }
}

void DrawSizeGrip(Canvas& canvas, const RECT& r) {
    FillSolid(canvas, r, SysPixel(canvas, COLOR_3DFACE));
    const uint32_t light = SysPixel(canvas, COLOR_3DHILIGHT);
    const uint32_t dark = SysPixel(canvas, COLOR_3DSHADOW);
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    // Each k is one diagonal of k pixels, rising from the bottom edge to the right edge. A size of
    // 16 gives k = 3, 7, 11 and 15. With a spacing of 4, each diagonal shows one light and two
    // dark pixels per row, and one face pixel separates it from the next.
    for (int k = 3; k < size; k += 4)
        for (int i = 0; i < k; ++i) {
            const int x = r.right - k + i;
            const int y = r.bottom - 1 - i;
            if (canvas.Visible(x, y)) canvas.Set(x, y, light);
            if (canvas.Visible(x + 1, y)) canvas.Set(x + 1, y, dark);
            if (canvas.Visible(x + 2, y)) canvas.Set(x + 2, y, dark);
        }
}

// Follows the same steps as DrawScrollGlyph: the edge is drawn on a copy, and the glyph is centred
// on the full rectangle and moves one pixel right and down while the button is pressed.
void DrawCaptionButton(Canvas& canvas, RECT r, UINT state) {
    RECT face = r;
    DrawButtonFace(canvas, face, state);
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    const uint32_t ink = SysPixel(canvas, (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE:
        Glyph(canvas, r,
              {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"},
              ink, shift, shift);
        break;
    case DFCS_CAPTIONMIN:
        // The blank rows count towards the height used for centring. They place the bar at the
        // bottom of a 7-row glyph, where the close and maximise glyphs also end, and not in the
        // middle of the button.
        Glyph(canvas, r, {"......", "......", "......", "......", "......", "######", "######"},
              ink, shift, shift);
        break;
    case DFCS_CAPTIONMAX:
        Glyph(canvas, r,
              {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#",
               "#########"},
              ink, shift, shift);
        break;
    case DFCS_CAPTIONRESTORE:
        Glyph(canvas, r,
              {"..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..",
               "######.."},
              ink, shift, shift);
        break;
    case DFCS_CAPTIONHELP:
        Glyph(canvas, r, {".####.", "##..##", "....##", "...##.", "..##..", "......", "..##.."},
              ink, shift, shift);
        break;
    default:
        break;
    }
}

// Black on white whatever the system colours are. The inactive and pushed bits have no effect
// here, and an unknown kind leaves just the white background.
void DrawMenuGlyph(Canvas& canvas, const RECT& r, UINT state) {
    const uint32_t ink = canvas.Mono() ? kBlack : ColorToPixel(RGB(0, 0, 0));
    FillSolid(canvas, r, kWhite);
    switch (state & 0xFF) {
    case DFCS_MENUARROW:
    case DFCS_MENUARROWRIGHT:
        Glyph(canvas, r, {"#...", "##..", "###.", "####", "###.", "##..", "#..."}, ink);
        break;
    case DFCS_MENUCHECK:
        Glyph(canvas, r,
              {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}, ink);
        break;
    case DFCS_MENUBULLET:
        Glyph(canvas, r, {".##.", "####", "####", ".##."}, ink);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    Canvas canvas(*dc);
    const POINT p = ToDevice(*dc, x, y);
    if (!canvas.Ok() || !canvas.Visible(p.x, p.y)) return CLR_INVALID;
    const uint32_t v = PixelForTarget(*dc, color, canvas.Mono());
    canvas.Set(p.x, p.y, v);
    // Returns the colour as stored, which can differ from the one asked for when the target cannot
    // represent it, as on a monochrome bitmap.
    return PixelToColor(v);
}

// The test is unambiguous because CLR_INVALID has bits set above the 24 colour bits, so even white
// differs from it.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    Canvas canvas(*dc);
    const POINT p = ToDevice(*dc, x, y);
    // A clipped position gives CLR_INVALID even if the bitmap has a pixel there.
    if (!canvas.Ok() || !canvas.Visible(p.x, p.y)) return CLR_INVALID;
    return PixelToColor(canvas.Get(p.x, p.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.position;
    // The position is kept in logical units and converted only when drawing, so a later change of
    // origin moves where the next line starts.
    dc->state.position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !position) return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->state.position;
    // The position moves even if nothing can be drawn. The line leaves out its end pixel, and a
    // following LineTo starts on it, so a chain of calls touches each joint once.
    dc->state.position = {x, y};
    return DrawPolylines(hdc, {{ToDevice(*dc, from.x, from.y), ToDevice(*dc, x, y)}});
}

// Neither reads nor moves the current position, unlike PolylineTo.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    return DrawPolylines(hdc, {DevicePoints(*dc, points, static_cast<size_t>(count))});
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    Dc* dc = FindDc(hdc);
    if (!dc || !points) return FALSE;
    if (count == 0) return TRUE;
    // The current position becomes the first vertex, so a single point is enough to draw a line.
    // It has to be read before the next statement but one replaces it.
    std::vector<POINT> pts{dc->state.position};
    pts.insert(pts.end(), points, points + count);
    dc->state.position = points[count - 1];
    return DrawPolylines(hdc, {DevicePoints(*dc, pts.data(), pts.size())});
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD lines) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !points || !counts) return FALSE;
    std::vector<std::vector<POINT>> all;
    for (DWORD i = 0; i < lines; ++i) {
        // Nothing is drawn until every count has been checked, so one short line rejects the whole
        // call without leaving part of it on the canvas.
        if (counts[i] < 2) return FALSE;
        all.push_back(DevicePoints(*dc, points, counts[i]));
        points += counts[i];
    }
    return DrawPolylines(hdc, all);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    Dc* dc = FindDc(hdc);
    if (!dc || !points || !counts || polygons <= 0) return FALSE;
    std::vector<std::vector<POINT>> shapes;
    std::vector<POINT> all;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return FALSE;
        shapes.push_back(DevicePoints(*dc, points, static_cast<size_t>(counts[i])));
        // The points are kept in two forms: a flat list for PolygonRows, which walks it with
        // counts, and one list per polygon, so that no outline connects two polygons.
        all.insert(all.end(), shapes.back().begin(), shapes.back().end());
        points += counts[i];
    }
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    Shape shape(canvas, BoxOf(all, PenMargin(*dc)));
    // All polygons are filled together, so overlaps and holes follow the context's fill mode. The
    // outlines come afterwards because the pen has to replace the fill beneath it.
    shape.FillRows(PolygonRows(all.data(), counts, polygons, dc->state.polyFillMode,
                               shape.box().top, shape.box().bottom));
    for (const auto& s : shapes)
        shape.Polyline(s, true);
    shape.Paint();
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    return PolyPolygon(hdc, points, &count, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    RECT r = FigureBox(*dc, left, top, right, bottom);
    const int m = PenMargin(*dc);
    Shape shape(canvas, {r.left - m, r.top - m, r.right + m, r.bottom + m});
    if (shape.pen().none) {
        // Without a pen the figure loses its last column and row, as the curved figures do.
        shape.FillRect({r.left, r.top, r.right - 1, r.bottom - 1});
    } else {
        shape.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        // The outline runs through pixel positions, so the exclusive right and bottom become right
        // - 1 and bottom - 1. A pen wider than 1 is centred on this path and reaches outside the
        // rectangle unless the style is PS_INSIDEFRAME.
        RECT path{r.left, r.top, r.right - 1, r.bottom - 1};
        if (shape.pen().insideFrame && shape.pen().width > 1) {
            const int w = shape.pen().width;
            // Moves the path in so that the stamps end flush with the rectangle. At width 5 it
            // moves 2 on every side. At width 4 it moves 2 at left and top but 1 at right and
            // bottom, matching the uneven reach of an even stamp.
            path = {r.left + w / 2, r.top + w / 2, r.right - 1 - (w - 1 - w / 2),
                    r.bottom - 1 - (w - 1 - w / 2)};
        }
        if (path.right >= path.left && path.bottom >= path.top)
            shape.Polyline({{path.left, path.top},
                            {path.right, path.top},
                            {path.right, path.bottom},
                            {path.left, path.bottom}},
                           true);
        // When the path shrinks to one point, the lines of the closed polyline all have zero
        // length and draw nothing, so the pixel is marked explicitly.
        if (path.right == path.left && path.bottom == path.top)
            shape.Line({path.left, path.top}, {path.left, path.top}, true);
    }
    shape.Paint();
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return TRUE;
    RECT r = FigureBox(*dc, left, top, right, bottom);
    // The box needs no room for the pen, because RingFromFill keeps the outline inside the figure.
    Shape shape(canvas, r);
    if (shape.pen().none) {
        r.right -= 1;
        r.bottom -= 1;
    }
    shape.FillRows(RoundRectRows(r.left, r.top, r.right, r.bottom, width, height, shape.box().top,
                                 shape.box().bottom));
    shape.RingFromFill();
    shape.Paint();
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawCurve(hdc, Curve::Ellipse, left, top, right, bottom, 0, 0, 0, 0);
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return DrawCurve(hdc, Curve::Arc, l, t, r, b, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return DrawCurve(hdc, Curve::Pie, l, t, r, b, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return DrawCurve(hdc, Curve::Chord, l, t, r, b, xs, ys, xe, ye);
}

// Uses the points as given, with no context and therefore no conversion or clip; FillRgn applies
// the context's origin later. The caller owns the returned handle. Two points are accepted but
// enclose nothing, so the region is empty.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2) return nullptr;
    auto region = std::make_unique<Region>();
    region->rects = RectsFromSpans(PolygonRows(points, &count, 1, fillMode));
    return AddHandle<HRGN>(std::move(region));
}

// ---- Regions painted on a context ------------------------------------------------------------

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    Dc* dc = FindDc(hdc);
    const Region* rgn = Find<Region>(region);
    if (!dc || !rgn) return FALSE;
    Canvas canvas(*dc);
    // Works on a copy, because the offset below changes the rectangles in place and the caller's
    // region must stay as it was.
    Rects device = rgn->rects;
    const POINT o = ToDevice(*dc, 0, 0);
    RectsOffset(device, o.x, o.y);
    // The canvas is narrowed to the region first. PatFill can then be given the plain bounding box
    // and still touch only the region's pixels.
    canvas.IntersectRects(device);
    if (!canvas.Ok()) return TRUE;
    PatFill(canvas, BrushFill(*dc, UserBrush(brush), canvas.Mono()), RectsBox(device), PATCOPY);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    const Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Wraps the context's own brush in a handle so that FillRgn does the rest, including the check
    // of the region.
    return FillRgn(hdc, region, MakeHandle<HBRUSH>(dc->state.brush));
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    const Region* rgn = Find<Region>(region);
    if (!rgn || width <= 0 || height <= 0) return FALSE;
    // The frame is what the region loses when shrunk by width and height on every side.
    Rects inner = rgn->rects;
    // Each copy is shifted from the original region, not from the previous result. For a region
    // spanning 0 to 10 and a width of 2, the shifts give 2 to 12 and -2 to 8. Their overlap is 2
    // to 8, so the frame is 0 to 2 and 8 to 10.
    for (const POINT d : {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}}) {
        Rects shifted = rgn->rects;
        RectsOffset(shifted, d.x, d.y);
        inner = RectsCombine(inner, shifted, RGN_AND);
    }
    auto frame = std::make_unique<Region>();
    frame->rects = RectsCombine(rgn->rects, inner, RGN_DIFF);
    // FillRgn takes a handle, so the frame is registered for the length of the call. It has to be
    // deleted whether or not the fill succeeds, which is why the result is held in `ok`.
    const HRGN h = AddHandle<HRGN>(std::move(frame));
    const BOOL ok = FillRgn(hdc, h, brush);
    DeleteObject(h);
    return ok;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    Dc* dc = FindDc(hdc);
    const Region* rgn = Find<Region>(region);
    if (!dc || !rgn) return FALSE;
    Canvas canvas(*dc);
    Rects device = rgn->rects;
    const POINT o = ToDevice(*dc, 0, 0);
    RectsOffset(device, o.x, o.y);
    canvas.IntersectRects(device);
    // DSTINVERT uses the destination alone, so a default BrushFill is enough. Inverting the same
    // region again restores it.
    if (canvas.Ok()) PatFill(canvas, BrushFill(), RectsBox(device), DSTINVERT);
    return TRUE;
}

// ---- USER drawing helpers -------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return 0;
    const uint32_t b = UserBrush(brush);
    // The brush is checked before the canvas, so a bad brush reports failure even on a context
    // that has no pixels to paint.
    if (!Find<Brush>(b)) return 0;
    Canvas canvas(*dc);
    if (canvas.Ok())
        PatFill(canvas, BrushFill(*dc, b, canvas.Mono()), ToDevice(*dc, *rect), PATCOPY);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return 0;
    const uint32_t b = UserBrush(brush);
    if (!Find<Brush>(b)) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 0;
    Canvas canvas(*dc);
    if (!canvas.Ok()) return 1;
    const BrushFill fill(*dc, b, canvas.Mono());
    const RECT r = ToDevice(*dc, *rect);
    // Top and bottom own the corners, and the sides fill only the rows between them. In a
    // rectangle one pixel high, top and bottom are the same row, and painting it twice with
    // PATCOPY gives the same result.
    PatFill(canvas, fill, {r.left, r.top, r.right, r.top + 1}, PATCOPY);
    PatFill(canvas, fill, {r.left, r.bottom - 1, r.right, r.bottom}, PATCOPY);
    PatFill(canvas, fill, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, PATCOPY);
    PatFill(canvas, fill, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, PATCOPY);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    Canvas canvas(*dc);
    if (canvas.Ok()) PatFill(canvas, BrushFill(), ToDevice(*dc, *rect), DSTINVERT);
    return TRUE;
}

// Drawing the same rectangle a second time removes it, because inverting a pixel twice restores
// it. The pattern depends on x + y in device pixels: (4,6) is inverted and (5,6) is not.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    Canvas canvas(*dc);
    const RECT r = ToDevice(*dc, *rect);
    if (!canvas.Ok() || r.right <= r.left || r.bottom <= r.top) return TRUE;
    // Every other pixel of the frame, in a checkerboard fixed to the device, is inverted; each
    // frame pixel belongs to exactly one side.
    auto invert = [&](const RECT& frame) {
        const RECT side = canvas.Bound(frame);
        for (int y = side.top; y < side.bottom; ++y)
            canvas.ForSpan(y, side.left, side.right, [&](int a, int b) {
                for (int x = a; x < b; ++x)
                    if (((x + y) & 1) == 0) canvas.Set(x, y, canvas.Get(x, y) ^ kWhite);
            });
    };
    invert({r.left, r.top, r.right, r.top + 1});
    // In a frame one pixel high the bottom row is the top row, and inverting it again would erase
    // it. The test on the right side guards a frame one pixel wide in the same way.
    if (r.bottom - r.top > 1) invert({r.left, r.bottom - 1, r.right, r.bottom});
    invert({r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.right - r.left > 1) invert({r.right - 1, r.top + 1, r.right, r.bottom - 1});
    return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    Canvas canvas(*dc);
    RECT r = ToDevice(*dc, *rect);
    DrawEdgeDevice(canvas, r, edge, flags); // draws nothing when the context has no pixels
    // Hands back the interior that the edge left over, in logical units. Two layers on all four
    // sides turn {0, 0, 20, 20} into {2, 2, 18, 18}. Without BF_ADJUST the caller's rectangle is
    // not changed.
    if (flags & BF_ADJUST) {
        const POINT lt = ToLogical(*dc, r.left, r.top);
        const POINT rb = ToLogical(*dc, r.right, r.bottom);
        *rect = {lt.x, lt.y, rb.x, rb.y};
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
    Dc* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    Canvas canvas(*dc);
    const RECT r = ToDevice(*dc, *rect);
    if (!canvas.Ok()) return TRUE;
    switch (type) {
    case DFC_BUTTON:
        // Push is tested first, then the radio bits. DFCS_BUTTONCHECK is zero and cannot be tested
        // for, so the check box is what remains.
        if (state & DFCS_BUTTONPUSH) {
            RECT face = r;
            DrawButtonFace(canvas, face, state);
            // Only push buttons report their interior back; for the other controls the caller's
            // rectangle stays as it was.
            if (state & DFCS_ADJUSTRECT) {
                const POINT lt = ToLogical(*dc, face.left, face.top);
                const POINT rb = ToLogical(*dc, face.right, face.bottom);
                *rect = {lt.x, lt.y, rb.x, rb.y};
            }
        } else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            DrawRadio(canvas, r, state);
        } else {
            DrawCheckBox(canvas, r, state);
        }
        return TRUE;
    case DFC_SCROLL:
        // The size grip has no button face or arrow, so its bits are tested before the arrow kinds
        // are looked at.
        if (state & (DFCS_SCROLLSIZEGRIP | DFCS_SCROLLSIZEGRIPRIGHT))
            DrawSizeGrip(canvas, r);
        else
            DrawScrollGlyph(canvas, r, state);
        return TRUE;
    case DFC_CAPTION:
        DrawCaptionButton(canvas, r, state);
        return TRUE;
    case DFC_MENU:
    case DFC_POPUPMENU:
        DrawMenuGlyph(canvas, r, state);
        return TRUE;
    default:
        return FALSE;
    }
}

} // extern "C"
