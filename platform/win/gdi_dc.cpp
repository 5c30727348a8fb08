// Device contexts: memory contexts over bitmaps, window contexts over surfaces and display
// information contexts; their attributes, SaveDC/RestoreDC and the canvas through which drawing
// reaches their pixels. The mapping of logical coordinates is in gdi_mapping.cpp.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

namespace platform::gdi {
namespace {

// Each state a context holds, current or saved, accounts for one use of every object listed here.
// NewDc and SaveDC add them; RestoreDC and DeleteDC give them back.
void AddUses(const DcState& st) {
    for (uint32_t h : {st.pen, st.brush, st.font, st.bitmap, st.palette})
        AddUse(h);
}

void DropUses(const DcState& st) {
    // The list must match the one in AddUses, or the use counts would drift apart.
    for (uint32_t h : {st.pen, st.brush, st.font, st.bitmap, st.palette})
        DropUse(h);
}

// Marks which context holds a memory context's bitmap after its state changed.
void MoveBitmap(uint32_t self, uint32_t from, uint32_t to) {
    if (from == to) return;
    // The mark is cleared only if this context set it, so a bitmap held by another context is not
    // released by mistake.
    if (Bitmap* b = Find<Bitmap>(from); b && b->selectedIn == self) b->selectedIn = 0;
    // Stock bitmaps are never marked, because the same one can sit in many memory contexts at
    // once.
    if (Bitmap* b = Find<Bitmap>(to); b && !b->stock) b->selectedIn = self;
}

} // namespace

// A new context starts with stock objects selected. Their uses are counted too, so that DeleteDC
// can drop them without treating stock objects specially. Only memory contexts have a bitmap.
HDC NewDc(Dc::Type type) {
    auto dc = std::make_unique<Dc>(type);
    DcState& st = dc->state;
    st.pen = StockHandle(BLACK_PEN);
    st.brush = StockHandle(WHITE_BRUSH);
    st.font = StockHandle(SYSTEM_FONT);
    st.palette = StockHandle(DEFAULT_PALETTE);
    if (type == Dc::Type::Memory) st.bitmap = DefaultBitmapHandle();
    AddUses(st);
    const uint32_t h = AddObject(std::move(dc));
    return h ? MakeHandle<HDC>(h) : nullptr;
}

Dc* FindDc(HDC dc) {
    return Find<Dc>(dc);
}

RECT ToDevice(const Dc& dc, const RECT& r) {
    const POINT a = ToDevice(dc, r.left, r.top);
    const POINT b = ToDevice(dc, r.right, r.bottom);
    // A mapping with a flipped axis can swap the corners, so they are put back in order.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Finds the pixels a context draws on, and the offset that turns its device coordinates into image
// coordinates. The image stays owned by the bitmap or surface. The offset is set before any
// return, so it is valid even when the result is null.
Image* TargetImage(Dc& dc, POINT* offset) {
    *offset = {0, 0};
    switch (dc.type) {
    case Dc::Type::Memory: {
        Bitmap* b = Find<Bitmap>(dc.state.bitmap);
        return b ? &b->image : nullptr;
    }
    case Dc::Type::Window:
        if (!dc.surface) return nullptr;
        *offset = dc.origin;
        return &dc.surface->image;
    case Dc::Type::Info:
        return nullptr;
    }
    return nullptr;
}

RECT DeviceBounds(Dc& dc) {
    switch (dc.type) {
    case Dc::Type::Memory: {
        const Bitmap* b = Find<Bitmap>(dc.state.bitmap);
        return b ? RECT{0, 0, b->image.width, b->image.height} : RECT{0, 0, 0, 0};
    }
    case Dc::Type::Window: {
        if (!dc.surface) return {0, 0, 0, 0};
        const Image& im = dc.surface->image;
        RECT r = dc.visible;
        // An image column is the device column plus origin.x, so the image's edges are moved the
        // other way. With origin.x = 30 and a width of 640, device columns -30 to 609 lie on the
        // image.
        r.left = std::max<LONG>(r.left, -dc.origin.x);
        r.top = std::max<LONG>(r.top, -dc.origin.y);
        r.right = std::min<LONG>(r.right, im.width - dc.origin.x);
        r.bottom = std::min<LONG>(r.bottom, im.height - dc.origin.y);
        // Without an overlap the rectangle collapses to an empty one instead of keeping its edges
        // in the wrong order.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return r;
    }
    case Dc::Type::Info:
        return {0, 0, ScreenWidth(), ScreenHeight()};
    }
    return {0, 0, 0, 0};
}

Rects EffectiveClip(Dc& dc) {
    Rects bounds = RectsFrom(DeviceBounds(dc));
    // Having no clip differs from having an empty one: the first allows the whole device area, the
    // second allows nothing.
    if (!dc.state.hasClip) return bounds;
    return RectsCombine(bounds, dc.state.clip, RGN_AND);
}

// Captures the image, offset and clip at construction, so later changes to the context's clip do
// not affect this canvas. Without an image the clip is never computed.
Canvas::Canvas(Dc& dc) : dc_(dc) {
    POINT offset;
    image_ = TargetImage(dc, &offset);
    if (!image_) return;
    dx_ = offset.x;
    dy_ = offset.y;
    if (dc.type == Dc::Type::Memory) {
        Bitmap* b = Find<Bitmap>(dc.state.bitmap);
        if (b && b->dibSection) {
            // The section's memory may have been changed by the program since the last drawing, so
            // it is read first; otherwise writing the image back at the end would undo those
            // changes.
            ReadDibBits(*b);
            dib_ = b;
        }
    }
    clip_ = EffectiveClip(dc);
}

Canvas::~Canvas() {
    // Drawing on a DIB section reaches its memory only here, so a canvas must be gone before
    // anything reads those bits. The bitmap must outlive the canvas, which keeps a plain pointer
    // to it.
    if (written_ && dib_) WriteDibBits(*dib_);
}

RECT Canvas::Bound(const RECT& r) const {
    // Uses the bounding box of the clip, so the result may still contain pixels that a complex
    // clip excludes. No overlap gives an empty rectangle, never an inverted one.
    const RECT box = RectsBox(clip_);
    RECT out{std::max(r.left, box.left), std::max(r.top, box.top), std::min(r.right, box.right),
             std::min(r.bottom, box.bottom)};
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

void Canvas::Intersect(const RECT& device) {
    // Narrows this canvas alone; the clip stored in the context stays as it was.
    clip_ = RectsCombine(clip_, RectsFrom(device), RGN_AND);
}

void Canvas::IntersectRects(const Rects& device) {
    clip_ = RectsCombine(clip_, device, RGN_AND);
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Shared body of the attribute setters: stores value in the field that member picks and returns
// the previous one, or failed for an unknown context. Values are not checked here, so setters with
// a limited range test it first.
template <typename T, typename F> T Swap(HDC hdc, T failed, F&& member, T value) {
    Dc* dc = FindDc(hdc);
    if (!dc) return failed;
    T& slot = member(dc->state);
    const T old = slot;
    slot = value;
    return old;
}

} // namespace

extern "C" {

HDC CreateCompatibleDC(HDC dc) {
    // The given context is only checked for validity; no attribute is taken from it, and null is
    // accepted.
    if (dc && !FindDc(dc)) return nullptr;
    return NewDc(Dc::Type::Memory);
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver) return nullptr;
    const char* name = "DISPLAY";
    // Compares without regard to case and includes the terminators, so both names must end
    // together: "display" matches, while "DISPLAY1" stops at index 7 and "DISP" at index 4. The
    // cast to unsigned char is needed because toupper is undefined for negative values.
    for (size_t i = 0;; ++i) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(driver[i])));
        if (a != name[i]) return nullptr;
        if (a == '\0') break;
    }
    return NewDc(Dc::Type::Info);
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
    return CreateDCA(driver, device, output, initData);
}

BOOL DeleteDC(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    const uint32_t self = HandleValue(hdc);
    // Releases the bitmap's mark while the handle still identifies this context, so that the
    // bitmap can be selected elsewhere.
    MoveBitmap(self, dc->state.bitmap, 0);
    // Detach the context first, so that objects whose last use ends here can be destroyed.
    std::unique_ptr<Object> owned = Objects().Remove(self);
    // The local owner keeps the removed context alive until the function returns, so dc may still
    // be read here. Saved levels hold uses of their own and must drop them as well.
    DropUses(dc->state);
    for (const DcState& s : dc->saved)
        DropUses(s);
    return TRUE;
}

int SaveDC(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // The saved copy refers to the same objects as the current state, so they gain a second use
    // and survive being deselected later. The returned depth is the level that RestoreDC takes,
    // counted from 1.
    AddUses(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest: with three saved, -1 means level 3 and -3 means
    // level 1. Level 0 and anything beyond the stack fail without changing the context.
    const int target = level < 0 ? count + 1 + level : level;
    if (target < 1 || target > count) return FALSE;
    // Newer levels than the target are discarded. The target is popped as well, so it cannot be
    // restored twice.
    while (static_cast<int>(dc->saved.size()) > target) {
        DropUses(dc->saved.back());
        dc->saved.pop_back();
    }
    const uint32_t oldBitmap = dc->state.bitmap;
    // No uses are added for the restored state, because those counted for its saved copy pass over
    // to it.
    DcState restored = std::move(dc->saved.back());
    dc->saved.pop_back();
    const DcState previous = std::move(dc->state);
    dc->state = std::move(restored);
    MoveBitmap(HandleValue(hdc), oldBitmap, dc->state.bitmap);
    // Dropped last, when the context no longer refers to the old objects, since this may be the
    // final use of one of them.
    DropUses(previous);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (!FindDc(hdc)) return 0;
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Converts pixels to millimetres in tenths, adding half the divisor to round to nearest.
        // At 96 dpi, 1920 pixels give (487680 + 480) / 960 = 508.
        return (ScreenWidth() * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case VERTSIZE:
        return (ScreenHeight() * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case HORZRES:
    case DESKTOPHORZRES:
        return ScreenWidth();
    case VERTRES:
    case DESKTOPVERTRES:
        return ScreenHeight();
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case ASPECTX:
    case ASPECTY:
        return 36;
    // The diagonal of a 36 by 36 pixel cell, about 50.9, rounded.
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
               RC_STRETCHBLT | RC_STRETCHDIB;
    case NUMRESERVED:
        return 20;
    case COLORRES:
        return 24;
    case CLIPCAPS:
        return 1;
    case VREFRESH:
        return 60;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return Swap<COLORREF>(
        dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; }, color);
}

COLORREF GetTextColor(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    return Swap<COLORREF>(
        dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; }, color);
}

COLORREF GetBkColor(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    // Zero is not a valid mode, so it can signal failure both here and for an unknown context. The
    // stored mode is left unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Swap<int>(
        dc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}

int GetBkMode(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.bkMode : 0;
}

int SetROP2(HDC dc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return Swap<int>(
        dc, 0, [](DcState& s) -> int& { return s.rop2; }, mode);
}

int GetROP2(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.rop2 : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Swap<int>(
        dc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}

int GetStretchBltMode(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.stretchMode : 0;
}

int SetPolyFillMode(HDC dc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return Swap<int>(
        dc, 0, [](DcState& s) -> int& { return s.polyFillMode; }, mode);
}

int GetPolyFillMode(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.polyFillMode : 0;
}

int SetArcDirection(HDC dc, int direction) {
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
    return Swap<int>(
        dc, 0, [](DcState& s) -> int& { return s.arcDirection; }, direction);
}

int GetArcDirection(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.arcDirection : 0;
}

UINT SetTextAlign(HDC dc, UINT align) {
    // Bits outside the mask are dropped silently instead of making the call fail.
    return Swap<UINT>(
        dc, GDI_ERROR, [](DcState& s) -> UINT& { return s.textAlign; }, align& TA_MASK);
}

UINT GetTextAlign(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

int SetTextCharacterExtra(HDC dc, int extra) {
    // Zero is a valid spacing, so failure needs this separate value, which GetTextCharacterExtra
    // returns too.
    return Swap<int>(
        dc, static_cast<int>(0x80000000u), [](DcState& s) -> int& { return s.charExtra; }, extra);
}

int GetTextCharacterExtra(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.charExtra : static_cast<int>(0x80000000u);
}

// Justification spreads extra space over break characters; text here is never justified.
BOOL SetTextJustification(HDC hdc, int, int) {
    return FindDc(hdc) ? TRUE : FALSE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Copied out before the new origin is stored. BrushFill reads the origin when it is built, so
    // a change affects only later fills.
    if (old) *old = dc->state.brushOrg;
    dc->state.brushOrg = {x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.brushOrg;
    return TRUE;
}

BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
    const Dc* dc = FindDc(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->type == Dc::Type::Window ? dc->origin : POINT{0, 0};
    return TRUE;
}

} // extern "C"
