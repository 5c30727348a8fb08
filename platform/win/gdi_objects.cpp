// The GDI object table, stock objects, pens, brushes and palettes, and the functions that work
// on any object: GetObjectType, GetObject, SelectObject, DeleteObject.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi_internal.h"
#include "platform/win/syscolors.h"

namespace platform::gdi {
namespace {

// DC_PEN is the highest index stored below, so the table has one slot for every stock constant and
// is indexed by the constant itself. An index that MakeStock does not assign keeps the handle 0.
constexpr int kStockCount = DC_PEN + 1;

// Holds handles, not objects: the objects live in the common table. The default bitmap has no
// stock index, so it is kept beside the array and GetStockObject cannot return it.
struct StockTable {
    uint32_t handles[kStockCount] = {};
    uint32_t defaultBitmap = 0;
};

// The flag must be set before the object moves into the table. DeleteObject and DropUse test it,
// and it is what keeps a shared object alive when some caller deletes it.
uint32_t AddStock(std::unique_ptr<Object> object) {
    object->stock = true;
    return AddObject(std::move(object));
}

uint32_t StockBrush(UINT style, COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->style = style;
    b->color = color;
    return AddStock(std::move(b));
}

uint32_t StockPen(int style, COLORREF color) {
    auto p = std::make_unique<Pen>();
    p->style = static_cast<UINT>(style);
    p->color = color;
    return AddStock(std::move(p));
}

// The face, height and weight have to be in lf before RealizeFont reads it. The names passed here
// are shorter than LF_FACESIZE - 1, so strncpy fills the rest with zeros and the name is
// terminated.
uint32_t StockFont(const char* face, int height, int weight, BYTE pitchAndFamily) {
    auto f = std::make_unique<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    f->instance = RealizeFont(f->lf);
    return AddStock(std::move(f));
}

// The twenty colours of the default palette.
constexpr COLORREF kDefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// Runs once, from Stock(). Nothing called from here may ask for a stock handle, because that would
// enter the initialisation of the static in Stock() a second time while it is still running.
StockTable MakeStock() {
    StockTable t;
    t.handles[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    t.handles[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    t.handles[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    t.handles[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    t.handles[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    t.handles[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    t.handles[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    t.handles[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    t.handles[NULL_PEN] = StockPen(PS_NULL, 0);
    t.handles[OEM_FIXED_FONT] = StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    t.handles[ANSI_FIXED_FONT] = StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    t.handles[ANSI_VAR_FONT] = StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    t.handles[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    t.handles[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    t.handles[SYSTEM_FIXED_FONT] = StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    // A negative lfHeight asks for a character height, while the positive heights above ask for a
    // cell height that includes the internal leading.
    t.handles[DEFAULT_GUI_FONT] =
        StockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    auto palette = std::make_unique<Palette>();
    for (COLORREF c : kDefaultPalette)
        palette->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    t.handles[DEFAULT_PALETTE] = AddStock(std::move(palette));
    // DC_BRUSH and DC_PEN are single objects shared by all contexts, so they carry a flag and get
    // no colour here. The colours are kept per context, in dcBrushColor and dcPenColor.
    auto dcBrush = std::make_unique<Brush>();
    dcBrush->dcBrush = true;
    t.handles[DC_BRUSH] = AddStock(std::move(dcBrush));
    auto dcPen = std::make_unique<Pen>();
    dcPen->dcPen = true;
    t.handles[DC_PEN] = AddStock(std::move(dcPen));
    std::unique_ptr<Bitmap> bitmap = NewBitmap(1, 1, true);
    t.defaultBitmap = AddStock(std::move(bitmap));
    return t;
}

// Built on the first request and not at load time, so the order in which static objects are
// initialised does not matter.
const StockTable& Stock() {
    static const StockTable table = MakeStock();
    return table;
}

// Removes the object without looking at its use count or stock flag; the caller has to check both
// first, as DropUse does.
void Destroy(uint32_t handle) {
    Objects().Remove(handle);
}

// Common ending of the GetObjectA cases. With LOGFONTA, 60 bytes long, a null buffer returns 60
// and copies nothing, and a 28-byte buffer receives the first 28 bytes and returns 28. Sizes of
// zero or less are turned away before the cast, which would make a negative size huge.
int CopyOut(const void* from, size_t size, int bufferSize, void* buffer) {
    if (!buffer) return static_cast<int>(size);
    if (bufferSize <= 0) return 0;
    const size_t n = std::min(size, static_cast<size_t>(bufferSize));
    std::memcpy(buffer, from, n);
    return static_cast<int>(n);
}

} // namespace

namespace {

// Handles 1..255 are never given out: USER functions take a system colour index + 1 where they
// take a brush, so a small number must never name an object.
constexpr int kReservedSlots = 255;

// The placeholders have to go in before any real object. That holds because Objects() builds the
// table from this result before it hands out a reference.
HandleTable<Object> MakeTable() {
    HandleTable<Object> table;
    for (int i = 0; i < kReservedSlots; ++i)
        table.Add(std::make_unique<Object>(Kind::Reserved));
    return table;
}

} // namespace

// The table lives as long as the process: objects held in static objects of other libraries
// may be deleted during exit, after this library's own statics would have been destroyed.
HandleTable<Object>& Objects() {
    static HandleTable<Object>* const table = new HandleTable<Object>(MakeTable());
    return *table;
}

// Reserved slots count as missing, so a system colour number passed as a handle gives null here.
// The table keeps ownership: the pointer is valid only until the handle is removed.
Object* FindObject(uint32_t handle) {
    Object* o = Objects().Find(handle);
    return o && o->kind != Kind::Reserved ? o : nullptr;
}

uint32_t AddObject(std::unique_ptr<Object> object) {
    return Objects().Add(std::move(object));
}

// Counts one more context slot that holds the handle. Each call needs a matching DropUse, or a
// later DeleteObject stays pending for good. An unknown handle is ignored.
void AddUse(uint32_t handle) {
    if (Object* o = FindObject(handle)) ++o->uses;
}

// Finishes a deletion that DeleteObject had to put off. A pen selected into two contexts has uses
// 2; after DeleteObject marks it, the first DropUse leaves 1 and the second reaches 0 and removes
// it. The object pointer must not be used after Destroy.
void DropUse(uint32_t handle) {
    Object* o = FindObject(handle);
    if (!o) return;
    if (o->uses > 0) --o->uses;
    if (o->uses == 0 && o->deletePending && !o->stock) Destroy(handle);
}

// Gives 0 for an index out of range and also for one inside the range that has no object.
uint32_t StockHandle(int index) {
    if (index < 0 || index >= kStockCount) return 0;
    return Stock().handles[index];
}

uint32_t DefaultBitmapHandle() {
    return Stock().defaultBitmap;
}

// A top byte of 1 marks a palette index in the low 16 bits: 0x01000005 gives entry 5 of the
// palette selected into the context. A missing palette or an index past its end gives black.
COLORREF ResolveColor(const Dc& dc, COLORREF color) {
    if ((color >> 24) == 0x01) {
        const Palette* p = Find<Palette>(dc.state.palette);
        const size_t i = color & 0xFFFFu;
        if (!p || i >= p->entries.size()) return 0;
        const PALETTEENTRY& e = p->entries[i];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    // Any other top byte is dropped, so 0x02112233 is taken as the plain colour 0x112233.
    return color & 0xFFFFFFu;
}

// The palette index must be resolved before the conversion to a pixel, and the reduction to
// monochrome comes last because it works on a pixel and not on a COLORREF.
uint32_t PixelForTarget(const Dc& dc, COLORREF color, bool mono) {
    const uint32_t p = ColorToPixel(ResolveColor(dc, color));
    return mono ? NearestMono(p) : p;
}

} // namespace platform::gdi

using namespace platform::gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) {
    return MakeHandle<HGDIOBJ>(StockHandle(index));
}

DWORD GetObjectType(HGDIOBJ handle) {
    const Object* o = FindObject(HandleValue(handle));
    if (!o) return 0;
    if (o->kind == Kind::Dc)
        return static_cast<const Dc*>(o)->type == Dc::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    if (o->kind == Kind::Pen && static_cast<const Pen*>(o)->extended) return OBJ_EXTPEN;
    // The kind is returned as a number, so the values of Kind must stay equal to the OBJ_
    // constants. Contexts and extended pens are handled above because one kind covers two types
    // there.
    return static_cast<DWORD>(o->kind);
}

// Fills a local structure for the kind and lets CopyOut deal with a null or short buffer. Kinds
// without a case, such as regions and contexts, give 0.
int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
    const Object* o = FindObject(HandleValue(handle));
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen: {
        const auto* p = static_cast<const Pen*>(o);
        if (p->extended) {
            EXTLOGPEN e{};
            e.elpPenStyle = p->style;
            e.elpWidth = static_cast<DWORD>(p->width);
            e.elpBrushStyle = BS_SOLID;
            e.elpColor = p->color;
            return CopyOut(&e, sizeof(e), size, buffer);
        }
        // LOGPEN has its width in the x of a POINT; y is unused and set to 0. The mask leaves just
        // the line style.
        LOGPEN lp{p->style & PS_STYLE_MASK, {p->width, 0}, p->color};
        return CopyOut(&lp, sizeof(lp), size, buffer);
    }
    case Kind::Brush: {
        const auto* b = static_cast<const Brush*>(o);
        LOGBRUSH lb{b->style, b->color, b->hatch};
        // A sysColor of 0 or more is an index looked up at the time of the call, so the answer
        // follows later changes of the system colours. A negative value means that the brush has
        // its own colour.
        if (b->sysColor >= 0) lb.lbColor = GetSysColor(b->sysColor);
        return CopyOut(&lb, sizeof(lb), size, buffer);
    }
    case Kind::Font:
        return CopyOut(&static_cast<const Font*>(o)->lf, sizeof(LOGFONTA), size, buffer);
    case Kind::Palette: {
        // For a palette the answer is the number of entries as a WORD, not the entries; those come
        // from GetPaletteEntries.
        const WORD count = static_cast<WORD>(static_cast<const Palette*>(o)->entries.size());
        return CopyOut(&count, sizeof(count), size, buffer);
    }
    case Kind::Bitmap: {
        const auto* b = static_cast<const Bitmap*>(o);
        BITMAP bm{};
        bm.bmWidth = b->image.width;
        bm.bmHeight = b->image.height;
        bm.bmPlanes = 1;
        if (b->dibSection) {
            const int bpp = b->dibHeader.biBitCount;
            bm.bmBitsPixel = static_cast<WORD>(bpp);
            // Rows of a DIB are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) /
            // 32 = 4, so 16 bytes.
            bm.bmWidthBytes = ((b->image.width * bpp + 31) / 32) * 4;
            // The caller gets a pointer into the bitmap's own storage, so dibBits must not be
            // reallocated while the bitmap exists.
            bm.bmBits = const_cast<uint8_t*>(b->dibBits.data());
            // The longer DIBSECTION is given only to a buffer that can hold all of it. A null or
            // smaller buffer falls through to the BITMAP below, so asking for the size returns
            // that of BITMAP.
            if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
                DIBSECTION ds{};
                ds.dsBm = bm;
                ds.dsBmih = b->dibHeader;
                std::memcpy(ds.dsBitfields, b->dibMasks, sizeof(ds.dsBitfields));
                return CopyOut(&ds, sizeof(ds), size, buffer);
            }
        } else {
            bm.bmBitsPixel = b->image.mono ? 1 : 32;
            // Monochrome rows are padded to 16 bits: 17 pixels give (17 + 15) / 16 = 2 words, so 4
            // bytes. At 32 bits a pixel no padding is needed.
            bm.bmWidthBytes = b->image.mono ? ((b->image.width + 15) / 16) * 2 : b->image.width * 4;
        }
        return CopyOut(&bm, sizeof(bm), size, buffer);
    }
    default:
        return 0;
    }
}

// The switch picks the slot of the context for the kind of object, and the common end swaps the
// handles and their use counts. Palettes are refused here and go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    Dc* dc = FindDc(hdc);
    const uint32_t h = HandleValue(handle);
    Object* o = FindObject(h);
    if (!dc || !o) return nullptr;
    DcState& st = dc->state;
    uint32_t* slot = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        slot = &st.pen;
        break;
    case Kind::Brush:
        slot = &st.brush;
        break;
    case Kind::Font:
        slot = &st.font;
        break;
    case Kind::Region:
        // Selecting a region returns the result code of SelectClipRgn in the shape of a handle,
        // not a previous object. No use is counted here.
        return MakeHandle<HGDIOBJ>(
            static_cast<uint32_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(handle))));
    case Kind::Bitmap: {
        if (dc->type != Dc::Type::Memory) return nullptr;
        auto* bitmap = static_cast<Bitmap*>(o);
        const uint32_t self = HandleValue(hdc);
        // A bitmap can be selected into one memory context at a time (the shared default
        // bitmap excepted).
        if (!bitmap->stock && bitmap->selectedIn != 0 && bitmap->selectedIn != self) return nullptr;
        // The old bitmap is released only after the checks above have passed, so a refused call
        // changes nothing. When the same bitmap is selected again, it is cleared here and claimed
        // again by the next statement.
        if (Bitmap* old = Find<Bitmap>(st.bitmap); old && old->selectedIn == self)
            old->selectedIn = 0;
        if (!bitmap->stock) bitmap->selectedIn = self;
        slot = &st.bitmap;
        break;
    }
    default:
        return nullptr;
    }
    const uint32_t old = *slot;
    // The same object is already counted for this slot, so the counts stay as they are.
    if (old == h) return MakeHandle<HGDIOBJ>(old);
    *slot = h;
    AddUse(h);
    // Dropping the old use may remove that object at once if it was deleted while selected. The
    // slot already names the new object by then, so the context does not hold a removed handle.
    DropUse(old);
    return MakeHandle<HGDIOBJ>(old);
}

// An object still selected somewhere is only marked, and the call succeeds; DropUse removes it
// when the last context lets go. Contexts are refused.
BOOL DeleteObject(HGDIOBJ handle) {
    const uint32_t h = HandleValue(handle);
    Object* o = FindObject(h);
    if (!o || o->kind == Kind::Dc) return FALSE;
    if (o->stock) return TRUE; // deleting a stock object does nothing
    if (o->uses > 0) {
        o->deletePending = true;
        return TRUE;
    }
    Objects().Remove(h);
    return TRUE;
}

// Returns the handle without adding a use, so the caller has nothing to release. Both pen types
// read the one pen slot.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    const Dc* dc = FindDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return MakeHandle<HGDIOBJ>(dc->state.pen);
    case OBJ_BRUSH:
        return MakeHandle<HGDIOBJ>(dc->state.brush);
    case OBJ_FONT:
        return MakeHandle<HGDIOBJ>(dc->state.font);
    case OBJ_BITMAP:
        return MakeHandle<HGDIOBJ>(dc->state.bitmap);
    case OBJ_PAL:
        return MakeHandle<HGDIOBJ>(dc->state.palette);
    default:
        return nullptr;
    }
}

// Changes nothing: the result just tells whether the handle names a brush or a palette.
BOOL UnrealizeObject(HGDIOBJ handle) {
    const Object* o = FindObject(HandleValue(handle));
    return o && (o->kind == Kind::Brush || o->kind == Kind::Palette) ? TRUE : FALSE;
}

// ---- Pens ---------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    // An unknown style becomes a solid pen instead of an error, and a negative width becomes 0.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    auto p = std::make_unique<Pen>();
    p->style = static_cast<UINT>(style);
    p->width = std::max(width, 0);
    p->color = color;
    return AddHandle<HPEN>(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// Takes the colour from the brush and ignores the dash array of the last two parameters. Only
// geometric pens keep their width; others get 1.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
    if (!brush) return nullptr;
    auto p = std::make_unique<Pen>();
    p->extended = true;
    p->style = style;
    // The limit is applied while the width is still unsigned, so 0xFFFFFFFF becomes 1000 and not a
    // negative int.
    p->width =
        (style & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(std::min<DWORD>(width, 1000)) : 1;
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    // A null brush makes a null pen: the line style bits are replaced and the type, cap and join
    // bits stay.
    if (brush->lbStyle == BS_NULL)
        p->style = (style & ~static_cast<DWORD>(PS_STYLE_MASK)) | PS_NULL;
    return AddHandle<HPEN>(std::move(p));
}

// ---- Brushes -------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->color = color;
    return AddHandle<HBRUSH>(std::move(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = static_cast<ULONG_PTR>(hatch);
    return AddHandle<HBRUSH>(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    Bitmap* bm = Find<Bitmap>(bitmap);
    if (!bm || bm->image.width <= 0 || bm->image.height <= 0) return nullptr;
    // Must come before the image is copied below, so that the brush gets the image as this call
    // leaves it. The brush then has its own Image and does not refer to the bitmap's handle.
    ReadDibBits(*bm);
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    b->pattern = std::make_shared<const Image>(bm->image);
    return AddHandle<HBRUSH>(std::move(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    if (!packedDib) return nullptr;
    Image image;
    // The API passes no length, so SIZE_MAX sets no limit; the caller must pass a complete packed
    // DIB.
    if (!DecodePackedDib(static_cast<const BYTE*>(packedDib), SIZE_MAX, usage, nullptr, &image))
        return nullptr;
    auto b = std::make_unique<Brush>();
    b->style = BS_DIBPATTERNPT;
    // For this style lbColor of a LOGBRUSH means the colour usage, so it is kept in color, and
    // GetObjectA reports it from there.
    b->color = usage;
    b->pattern = std::make_shared<const Image>(std::move(image));
    return AddHandle<HBRUSH>(std::move(b));
}

// The meaning of lbHatch depends on the style: a hatch number, a bitmap handle or a pointer to a
// packed DIB.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        // No new brush is made: the caller gets the shared stock object, and deleting it later
        // succeeds without effect.
        return MakeHandle<HBRUSH>(StockHandle(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
        return CreatePatternBrush(MakeHandle<HBITMAP>(static_cast<uint32_t>(brush->lbHatch)));
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch),
                                       brush->lbColor);
    default:
        return nullptr;
    }
}

// Stores the colour as given, without resolving a palette index, and changes the context alone, so
// the shared DC_BRUSH object is untouched.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    Dc* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.dcBrushColor;
    dc->state.dcBrushColor = color;
    return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    Dc* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.dcPenColor;
    dc->state.dcPenColor = color;
    return old;
}

COLORREF GetDCBrushColor(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.dcBrushColor : CLR_INVALID;
}

COLORREF GetDCPenColor(HDC hdc) {
    const Dc* dc = FindDc(hdc);
    return dc ? dc->state.dcPenColor : CLR_INVALID;
}

// ---- Palettes ------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto p = std::make_unique<Palette>();
    // palPalEntry is declared with one element but continues past the structure, so the caller's
    // memory must hold palNumEntries entries. They are copied, and the LOGPALETTE can be freed
    // afterwards.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddHandle<HPALETTE>(std::move(p));
}

// Swaps use counts in the same way as SelectObject, so a palette deleted while selected survives
// until another replaces it. The last parameter has no effect.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    Dc* dc = FindDc(hdc);
    const uint32_t h = HandleValue(palette);
    if (!dc || !Find<Palette>(h)) return nullptr;
    const uint32_t old = dc->state.palette;
    if (old != h) {
        dc->state.palette = h;
        AddUse(h);
        DropUse(old);
    }
    return MakeHandle<HPALETTE>(old);
}

// Every colour is shown as it is: nothing needs mapping.
UINT RealizePalette(HDC hdc) {
    return FindDc(hdc) ? 0 : GDI_ERROR;
}

// Without a buffer the total is returned, whatever start is. Otherwise the count is cut at the
// end: with 20 entries, start 16 and count 10 copy 4. As start is below total here, the
// subtraction cannot wrap.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    const Palette* p = Find<Palette>(palette);
    if (!p) return 0;
    const UINT total = static_cast<UINT>(p->entries.size());
    if (!entries) return total;
    if (start >= total) return 0;
    const UINT n = std::min(count, total - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

// Compares squared distances in RGB; on a tie the lower index stays. In the default palette
// RGB(200, 200, 200) is 3 * 8 * 8 = 192 from entry 7 and 528 from entry 8, so 7 is returned. The
// top byte of color is ignored.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    const Palette* p = Find<Palette>(palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long bestDistance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        const long dr = e.peRed - GetRValue(color);
        const long dg = e.peGreen - GetGValue(color);
        const long db = e.peBlue - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// No search is made: a palette index becomes the colour of its entry, and any other colour comes
// back with its top byte cleared.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    const Dc* dc = FindDc(hdc);
    return dc ? ResolveColor(*dc, color) : CLR_INVALID;
}

} // extern "C"
