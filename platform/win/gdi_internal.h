// Inside GDI: the objects behind the handles, device-context state, pixel images, regions as
// rectangle lists, and the canvas through which every drawing function reaches the pixels of a
// device context. Not part of the platform's interface.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/handle_table.h"

namespace platform::gdi {

// ---- Pixels ---------------------------------------------------------------------------------
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;

// A rectangle of 0x00RRGGBB pixels, top row first. A monochrome image holds only kBlack (bit 0)
// and kWhite (bit 1).
struct Image {
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<uint32_t> px;

    Image() = default;
    Image(int w, int h, bool monochrome, uint32_t fill)
        : width(w), height(h), mono(monochrome),
          px(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline uint32_t ColorToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF PixelToColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
// The nearer of black and white, for pens, brushes and text drawn on monochrome pixels.
inline uint32_t NearestMono(uint32_t p) {
    const unsigned sum = ((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu);
    return sum >= 383 ? kWhite : kBlack;
}

struct Surface {
    Image image;
    uint64_t generation = 0; // SurfaceGeneration
};

// ---- Regions: canonical lists of rectangles --------------------------------------------------
// Bands of equal top and bottom, sorted top to bottom; the rectangles of a band are sorted left
// to right and neither touch nor overlap; vertically adjacent bands with equal spans are merged.
// Every region has exactly one such form, so equal regions have equal lists.
using Rects = std::vector<RECT>;

Rects RectsFrom(const RECT& r);
// Any set of rectangles (overlapping or not) in canonical form.
Rects RectsNormalize(const Rects& any);
// RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
Rects RectsCombine(const Rects& a, const Rects& b, int mode);
RECT RectsBox(const Rects& r);
int RectsKind(const Rects& r); // NULLREGION, SIMPLEREGION or COMPLEXREGION
bool RectsContain(const Rects& r, int x, int y);
void RectsOffset(Rects& r, int dx, int dy);
// Rows of pixels (y, x0, x1 exclusive) as rectangles.
struct Span {
    int y;
    int x0;
    int x1;
};
Rects RectsFromSpans(std::vector<Span> spans);
// Rows of the ellipse inscribed in [l, r) x [t, b): the pixels whose centres lie inside it. Only
// rows in [yMin, yMax) are made, so a huge figure costs no more than its visible part.
std::vector<Span> EllipseRows(int l, int t, int r, int b, int yMin = INT32_MIN,
                              int yMax = INT32_MAX);
// Rows of a rectangle with corners rounded by quarters of a width x height ellipse.
std::vector<Span> RoundRectRows(int l, int t, int r, int b, int width, int height,
                                int yMin = INT32_MIN, int yMax = INT32_MAX);
// Rows of the polygons (device points, `counts` points each) filled by the rule (ALTERNATE or
// WINDING): the pixels whose centres lie inside.
std::vector<Span> PolygonRows(const POINT* points, const int* counts, int polygons, int fillMode,
                              int yMin = INT32_MIN, int yMax = INT32_MAX);

// ---- Objects --------------------------------------------------------------------------------
enum class Kind : uint8_t {
    Reserved = 0, // fills the lowest slots, so no handle is mistaken for a system colour + 1
    Pen = OBJ_PEN,
    Brush = OBJ_BRUSH,
    Dc = OBJ_DC,
    Palette = OBJ_PAL,
    Font = OBJ_FONT,
    Bitmap = OBJ_BITMAP,
    Region = OBJ_REGION,
};

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Kind kind;
    bool stock = false;         // never destroyed
    bool deletePending = false; // DeleteObject was called while it was selected
    int uses = 0;               // selections in device contexts, current and saved
};

struct Pen : Object {
    static constexpr Kind kKind = Kind::Pen;
    Pen() : Object(kKind) {}
    UINT style = PS_SOLID; // full style word (type, end cap, join, style)
    int width = 0;
    COLORREF color = 0;
    bool extended = false; // made by ExtCreatePen
    bool dcPen = false;    // the DC_PEN stock object: colour of the device context
};

struct Brush : Object {
    static constexpr Kind kKind = Kind::Brush;
    Brush() : Object(kKind) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;
    int sysColor = -1;                    // system colour brushes read the colour when used
    bool dcBrush = false;                 // the DC_BRUSH stock object
    std::shared_ptr<const Image> pattern; // BS_PATTERN and BS_DIBPATTERN*
};

struct FontInstance;
struct Font : Object {
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    LOGFONTA lf{};
    std::shared_ptr<const FontInstance> instance;
};

struct Bitmap : Object {
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap() : Object(kKind) {}
    Image image;
    SIZE dimension{0, 0};
    uint32_t selectedIn = 0; // the memory DC it is selected into, 0 when none

    // A DIB section keeps its bits in the caller-visible DIB format as well; GDI reads them in
    // before it uses the pixels and writes them back after drawing.
    bool dibSection = false;
    BITMAPINFOHEADER dibHeader{};
    std::vector<uint32_t> dibColors; // colour table as pixels
    DWORD dibMasks[3] = {0, 0, 0};
    std::vector<uint8_t> dibBits;
};

struct Region : Object {
    static constexpr Kind kKind = Kind::Region;
    Region() : Object(kKind) {}
    Rects rects;
};

struct Palette : Object {
    static constexpr Kind kKind = Kind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
};

// What SaveDC keeps and RestoreDC brings back. Objects are held by handle; each held handle
// counts as one use of its object.
struct DcState {
    uint32_t pen = 0;
    uint32_t brush = 0;
    uint32_t font = 0;
    uint32_t bitmap = 0; // memory contexts only
    uint32_t palette = 0;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int charExtra = 0;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    // The mapping's scale: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg.
    // Neither extent is ever 0; MM_TEXT keeps both at 1 x 1.
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    bool hasClip = false;
    Rects clip; // device coordinates
};

struct Dc : Object {
    static constexpr Kind kKind = Kind::Dc;
    enum class Type { Memory, Window, Info };
    explicit Dc(Type t) : Object(kKind), type(t) {}
    Type type;
    Surface* surface = nullptr; // window contexts
    POINT origin{0, 0};         // window contexts: surface pixel of device (0, 0)
    RECT visible{0, 0, 0, 0};   // window contexts: device coordinates that may be drawn
    DcState state;
    std::vector<DcState> saved;
    // The selected font realised at the device size of a mapped context's request (DcFont), and
    // that request, so that it is realised once while the font and the scale stay.
    mutable LOGFONTA mappedRequest{};
    mutable std::shared_ptr<const FontInstance> mappedFont;
};

HandleTable<Object>& Objects();

inline uint32_t HandleValue(const void* handle) {
    return HandleToULong(handle);
}
template <typename H> H MakeHandle(uint32_t value) {
    return static_cast<H>(ULongToHandle(value));
}
Object* FindObject(uint32_t handle);
template <typename T> T* Find(uint32_t handle) {
    Object* o = FindObject(handle);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}
template <typename T> T* Find(const void* handle) {
    return Find<T>(HandleValue(handle));
}
// Stores a new object; 0 when the table is full.
uint32_t AddObject(std::unique_ptr<Object> object);
template <typename H> H AddHandle(std::unique_ptr<Object> object) {
    return MakeHandle<H>(AddObject(std::move(object)));
}
// Selection bookkeeping: an object whose last use ends after DeleteObject is destroyed then.
void AddUse(uint32_t handle);
void DropUse(uint32_t handle);
// The handle of a stock object (GetStockObject index), and the 1 x 1 monochrome bitmap that a new
// memory context holds.
uint32_t StockHandle(int index);
uint32_t DefaultBitmapHandle();

// ---- Device contexts ------------------------------------------------------------------------
// A new context of the kind with the default objects selected (a memory context holds the
// default bitmap).
HDC NewDc(Dc::Type type);
Dc* FindDc(HDC dc);
// Device coordinates stay within +-2^24, so that no arithmetic of the rasterisers overflows.
inline constexpr long long kCoordLimit = 1 << 24;
inline LONG ClampCoord(long long v) {
    return static_cast<LONG>(v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v);
}
// v * num / den rounded to the nearest whole number, halves away from zero (den != 0); the
// product cannot overflow.
inline long long ScaleRounded(long long v, long long num, long long den) {
    __int128 p = static_cast<__int128>(v) * num;
    if (den < 0) {
        p = -p;
        den = -den;
    }
    const __int128 q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    return q > INT64_MAX / 2      ? INT64_MAX / 2
           : q < -(INT64_MAX / 2) ? -(INT64_MAX / 2)
                                  : static_cast<long long>(q);
}
inline LONG ClampLong(long long v) {
    return static_cast<LONG>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
// Logical to device coordinates and back through the context's mapping (origins and extents).
inline POINT ToDevice(const Dc& dc, int x, int y) {
    const DcState& s = dc.state;
    return {ClampCoord(ScaleRounded(static_cast<long long>(x) - s.windowOrg.x, s.viewportExt.cx,
                                    s.windowExt.cx) +
                       s.viewportOrg.x),
            ClampCoord(ScaleRounded(static_cast<long long>(y) - s.windowOrg.y, s.viewportExt.cy,
                                    s.windowExt.cy) +
                       s.viewportOrg.y)};
}
inline POINT ToLogical(const Dc& dc, int x, int y) {
    const DcState& s = dc.state;
    return {ClampLong(ScaleRounded(static_cast<long long>(x) - s.viewportOrg.x, s.windowExt.cx,
                                   s.viewportExt.cx) +
                      s.windowOrg.x),
            ClampLong(ScaleRounded(static_cast<long long>(y) - s.viewportOrg.y, s.windowExt.cy,
                                   s.viewportExt.cy) +
                      s.windowOrg.y)};
}
// Lengths (widths, heights, font sizes) between logical units and device pixels along one axis:
// the magnitude of the scale, the sign of the length kept.
inline int LengthToDeviceX(const Dc& dc, int v) {
    return ClampLong(ScaleRounded(v, std::abs(static_cast<long long>(dc.state.viewportExt.cx)),
                                  std::abs(static_cast<long long>(dc.state.windowExt.cx))));
}
inline int LengthToDeviceY(const Dc& dc, int v) {
    return ClampLong(ScaleRounded(v, std::abs(static_cast<long long>(dc.state.viewportExt.cy)),
                                  std::abs(static_cast<long long>(dc.state.windowExt.cy))));
}
inline int LengthToLogicalX(const Dc& dc, int v) {
    return ClampLong(ScaleRounded(v, std::abs(static_cast<long long>(dc.state.windowExt.cx)),
                                  std::abs(static_cast<long long>(dc.state.viewportExt.cx))));
}
inline int LengthToLogicalY(const Dc& dc, int v) {
    return ClampLong(ScaleRounded(v, std::abs(static_cast<long long>(dc.state.windowExt.cy)),
                                  std::abs(static_cast<long long>(dc.state.viewportExt.cy))));
}
RECT ToDevice(const Dc& dc, const RECT& r); // also normalised: left <= right, top <= bottom
// The pixels a context draws on (nullptr when it has none) and where its device (0, 0) lies in
// them.
Image* TargetImage(Dc& dc, POINT* offset);
// The device rectangle a context may draw in before its clip region: the selected bitmap or the
// window's visible part of its surface.
RECT DeviceBounds(Dc& dc);
// DeviceBounds intersected with the clip region, in device coordinates.
Rects EffectiveClip(Dc& dc);
COLORREF ResolveColor(const Dc& dc, COLORREF color); // palette-relative colours to RGB
uint32_t PixelForTarget(const Dc& dc, COLORREF color, bool mono);

// Brings a DIB section's pixels up to date from its bits, and writes drawing back into them.
void ReadDibBits(Bitmap& bitmap);
void WriteDibBits(Bitmap& bitmap);

// Drawing access to a context's pixels, clipped; coordinates are device coordinates.
class Canvas {
  public:
    explicit Canvas(Dc& dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ok() const { return image_ != nullptr && !clip_.empty(); }
    bool Mono() const { return image_ && image_->mono; }
    const Rects& Clip() const { return clip_; }
    // The part of a device rectangle inside the clip's bounding box (empty when none), so that
    // loops over a rectangle never run beyond what can be drawn.
    RECT Bound(const RECT& r) const;
    void Intersect(const RECT& device);
    void IntersectRects(const Rects& device);
    bool Visible(int x, int y) const { return RectsContain(clip_, x, y); }
    uint32_t Get(int x, int y) const { return image_->At(x + dx_, y + dy_); }
    void Set(int x, int y, uint32_t v) {
        image_->At(x + dx_, y + dy_) = v;
        written_ = true;
    }
    // The pixels of row y from x on, contiguous to the row's end, for a caller about to write
    // the span [x, x1) that ForSpan handed it.
    uint32_t* Pixels(int x, int y) {
        written_ = true;
        return &image_->At(x + dx_, y + dy_);
    }
    // Calls f(x0, x1) for each visible piece of row y in [x0, x1).
    template <typename F> void ForSpan(int y, int x0, int x1, F&& f) const {
        for (const RECT& r : clip_) {
            if (r.top > y) break;
            if (r.bottom <= y) continue;
            const int a = x0 > r.left ? x0 : static_cast<int>(r.left);
            const int b = x1 < r.right ? x1 : static_cast<int>(r.right);
            if (a < b) f(a, b);
        }
    }
    Dc& dc() { return dc_; }

  private:
    Dc& dc_;
    Image* image_ = nullptr;
    Bitmap* dib_ = nullptr;
    int dx_ = 0;
    int dy_ = 0;
    Rects clip_;
    bool written_ = false;
};

// ---- Raster operations and fills --------------------------------------------------------------
// Binary raster operation (R2_*) of pen P and destination D, bit by bit.
inline uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xFu;
    uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFFu;
}
// Ternary raster operation: bit (P*4 + S*2 + D) of the index is the result for those inputs.
inline uint32_t Rop3(unsigned index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (index & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFFu;
}
inline unsigned RopIndex(DWORD rop) {
    return (rop >> 16) & 0xFFu;
}
inline bool RopUsesSource(unsigned index) {
    return ((index >> 2) & 0x33u) != (index & 0x33u);
}
inline bool RopUsesPattern(unsigned index) {
    return ((index >> 4) & 0x0Fu) != (index & 0x0Fu);
}
inline bool RopUsesDestination(unsigned index) {
    return ((index >> 1) & 0x55u) != (index & 0x55u);
}

// A brush made ready for one target: its value at a device pixel, or nothing (a null brush, or
// the gaps of a hatch in transparent mode).
class BrushFill {
  public:
    BrushFill() = default;
    BrushFill(const Dc& dc, uint32_t brush, bool mono);
    bool Empty() const { return kind_ == K::None; }
    // The one pixel of a solid brush; false for a pattern or a null brush.
    bool Solid(uint32_t* out) const {
        if (kind_ != K::Solid) return false;
        *out = solid_;
        return true;
    }
    bool At(int x, int y, uint32_t* out) const {
        switch (kind_) {
        case K::None:
            return false;
        case K::Solid:
            *out = solid_;
            return true;
        case K::Pattern: {
            int px = (x - org_.x) % w_;
            int py = (y - org_.y) % h_;
            if (px < 0) px += w_;
            if (py < 0) py += h_;
            const size_t i = static_cast<size_t>(py) * w_ + px;
            if (!opaque_[i]) return false;
            *out = px_[i];
            return true;
        }
        }
        return false;
    }

  private:
    enum class K { None, Solid, Pattern };
    K kind_ = K::None;
    uint32_t solid_ = 0;
    int w_ = 1;
    int h_ = 1;
    POINT org_{0, 0};
    std::vector<uint32_t> px_;
    std::vector<uint8_t> opaque_;
};

// Fills device rectangle `r` (already in device coordinates) with raster operation `rop` and
// pattern only (no source); used by PatBlt, FillRect and friends.
void PatFill(Canvas& canvas, const BrushFill& brush, const RECT& r, DWORD rop);

// Source pixels of a blit for the part `area` of the destination rectangle (offsets from its
// top-left corner), one per destination pixel row by row, already converted to the
// destination's format; `ok` is 0 where the source has no pixel.
struct BlitSource {
    RECT area{0, 0, 0, 0};
    std::vector<uint32_t> px;
    std::vector<uint8_t> ok;
};
// How source pixels become destination pixels: monochrome onto colour takes the destination's
// text (0) and background (1) colours; colour onto monochrome gives 1 for the source's
// background colour and 0 for the rest (or the nearer of black and white when the source has no
// background colour, as for device-independent bits).
struct Conversion {
    bool srcMono = false;
    bool dstMono = false;
    uint32_t dstText = kBlack;
    uint32_t dstBk = kWhite;
    bool hasSrcBk = false;
    uint32_t srcBk = kWhite;
    uint32_t operator()(uint32_t p) const {
        if (srcMono == dstMono) return p;
        if (srcMono) return p ? dstBk : dstText;
        if (hasSrcBk) return p == srcBk ? kWhite : kBlack;
        return NearestMono(p);
    }
};
// Samples `src` (pixels readable inside `bounds`, in the image's own coordinates) for the part
// `area` of a destination of |dw| x |dh| pixels drawn from the source rectangle at (sx, sy) of
// sw x sh pixels (nearest neighbour; opposite signs of the sizes mirror).
BlitSource SampleImage(const Image& src, const RECT& bounds, int sx, int sy, int sw, int sh, int dw,
                       int dh, const Conversion& conv, const RECT& area);
// The part of destination rectangle `r` that the canvas can draw, as offsets from its corner.
RECT VisibleArea(const Canvas& canvas, const RECT& r);
// Combines source (may be nullptr when the operation does not read it), pattern and destination
// over device rectangle `r`.
void BlitRect(Canvas& canvas, const RECT& r, const BlitSource* src, DWORD rop);
// Resolves a USER brush argument: a brush handle or a system colour index + 1.
uint32_t UserBrush(HBRUSH brush);

// ---- Fonts and glyphs -----------------------------------------------------------------------
struct FontInstance {
    char face[LF_FACESIZE] = {};
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveWidth = 0;
    int maxWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool synthBold = false; // drawn twice, one pixel apart
    BYTE pitchAndFamily = 0;
    BYTE charSet = ANSI_CHARSET;
    int widths[256] = {};
};
std::shared_ptr<const FontInstance> RealizeFont(const LOGFONTA& lf);
// The selected font as the context draws it: realised from the font's request with its height
// and width taken from logical units to device pixels.
const FontInstance& DcFont(const Dc& dc);
// The character extra of a context in device pixels.
int DeviceCharExtra(const Dc& dc);
int TextWidth(const FontInstance& f, const char* s, int n, int charExtra);

// The bundled raster design: cells up to 7 x 11, rows 0..8 above the baseline; bit 6 of a row is
// its leftmost pixel.
inline constexpr int kGlyphWidth = 7;
inline constexpr int kGlyphHeight = 11;
inline constexpr int kGlyphAscent = 9;
struct Glyph {
    uint8_t rows[kGlyphHeight];
};
const Glyph& GlyphOf(unsigned char c);

// Where the design lands in a font's cells (gdi_glyph_fit.cpp). Rows: the design rows shown on
// each pixel row of the cell (bit r for row r), from `top` pixels below the baseline (negative:
// above it); the design is scaled by numerator / denominator, and italic leans about
// `italicMiddle` rows above the baseline.
struct GlyphRows {
    int top = 0;
    std::vector<uint16_t> rows;
    int numerator = 1;
    int denominator = 1;
    int italicMiddle = 0;
};
GlyphRows FitRows(const FontInstance& font);
// Columns of one character: the design columns shown on each pixel column (bit 6 is the
// leftmost), starting `offset` pixels into a cell `advance` pixels wide (the character's own
// advance, without the synthetic bold pixel). The ink always ends at least one column before
// the cell does when the cell is two pixels wide or more.
struct GlyphColumns {
    int offset = 0;
    std::vector<uint8_t> columns;
};
GlyphColumns FitColumns(const Glyph& g, const GlyphRows& rows, int advance);

// Draws the ink of a run of characters whose cells start at (x, top), each cell `advances[i]`
// wide, in the target pixel value `ink`. Each glyph is fitted to its character's advance in the
// font and clipped to its cell.
void DrawGlyphRun(Canvas& canvas, const FontInstance& font, int x, int top, const char* s, int n,
                  const int* advances, uint32_t ink);

// ---- Bitmaps ----------------------------------------------------------------------------------
std::unique_ptr<Bitmap> NewBitmap(int width, int height, bool mono);
// Decodes a packed device-independent bitmap (header, colour table, bits) into colour pixels.
// `available` bounds every read (SIZE_MAX when the caller vouches for the memory); palette
// indices (DIB_PAL_COLORS) are looked up in the context's palette.
bool DecodePackedDib(const BYTE* dib, size_t available, UINT usage, const Dc* dc, Image* out);

} // namespace platform::gdi
