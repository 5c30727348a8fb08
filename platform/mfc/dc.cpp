// CDC and the window device contexts.
#include "platform/mfc/dc.h"

#include <cstdint>
#include <cstring>

#include "platform/mfc/exception.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/wnd.h"

// Wraps a Win32 device context in a C++ object and forwards drawing, attribute, mapping, clipping
// and text calls to GDI. Drawing goes to the output handle, while attribute and text queries go
// mainly through Attrib(). Where the two handles differ, the paired setters act on the output
// context first and the attribute context second, so the result they return is the attribute
// one's. A shared handle map ties an attached handle to its object: Attach registers it, Detach
// removes it, and FromHandle looks it up or makes a temporary. The window kinds must detach before
// ~CDC runs, because it deletes whatever handle is left.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace afx {

HandleMap& DcMap() {
    // Created on first use and not destroyed, so a CDC with static lifetime can still detach
    // itself while the program exits.
    static HandleMap* const map = new HandleMap([](CObject* object) {
        auto* dc = static_cast<CDC*>(object);
        // Both handles are cleared before the delete, since ~CDC would otherwise call DeleteDC on
        // a context that the temporary only refers to.
        dc->m_hDC = nullptr;
        dc->m_hAttribDC = nullptr;
        delete dc;
    });
    return *map;
}

} // namespace afx

namespace {

// Lets callers pass a null object, which reaches GDI as a null handle.
HGDIOBJ HandleOf(const CGdiObject* object) {
    return object ? object->m_hObject : nullptr;
}

// Gives nullptr both for a null object and for one whose C++ type is not T, so a caller can't tell
// these two apart.
template <class T> T* As(CGdiObject* object) {
    return dynamic_cast<T*>(object);
}

} // namespace

// ---- The handles ------------------------------------------------------------------------------

CDC::~CDC() {
    // Detach runs first, as the argument, so the object leaves the handle map before its handle is
    // deleted. A derived destructor that has already detached leaves m_hDC null, and nothing is
    // deleted here.
    if (m_hDC) ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const {
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

// Accepts a CDC of whatever derived class is registered for the handle. The lambdas capture
// nothing, which is what lets them convert to the plain function pointers that FromHandleOfKind
// takes.
CDC* CDC::FromHandle(HDC hDC) {
    return FromHandleOfKind(
        hDC, [](CDC*) { return true; }, []() { return new CDC; });
}

// Shared by FromHandle and the header's FromHandleAs. The isKind test and make together guarantee
// the type of the result, and FromHandleAs relies on that for its static_cast.
CDC* CDC::FromHandleOfKind(HDC hDC, bool (*isKind)(CDC*), CDC* (*make)()) {
    if (!hDC) return nullptr;
    afx::HandleMap& map = afx::DcMap();
    // The permanent object is looked up first, so a handle that was attached yields its real owner
    // and not a temporary stand-alone wrapper.
    if (auto* p = static_cast<CDC*>(map.LookupPermanent(hDC)); p && isKind(p)) return p;
    if (auto* t = static_cast<CDC*>(map.LookupTemporary(hDC)); t && isKind(t)) return t;
    CDC* dc = make();
    // The handles are set directly and not through Attach, which would register the object as the
    // permanent one for this handle.
    dc->m_hDC = hDC;
    dc->m_hAttribDC = hDC;
    map.SetTemporary(hDC, dc);
    return dc;
}

// Pointers that FromHandle returned for unattached handles must not be used after this call.
void CDC::DeleteTempMap() {
    afx::DcMap().DeleteTemporaries();
}

// Takes over hDC only when it is not null and this object holds no context yet. The Create
// functions pass their GDI result straight in, so a failed creation comes back as FALSE from here.
BOOL CDC::Attach(HDC hDC) {
    if (!hDC || m_hDC) return FALSE;
    m_hDC = hDC;
    afx::DcMap().SetPermanent(hDC, this);
    // Goes through the virtual setter, so an override in a derived class sees the new attribute
    // context. During a constructor the call reaches only the version known to the class under
    // construction.
    SetAttribDC(hDC);
    return TRUE;
}

// Gives the handle back to the caller, who must then delete or release it. Returns nullptr when
// nothing was attached.
HDC CDC::Detach() {
    // Saved first because ReleaseOutputDC clears m_hDC, while both the map removal and the return
    // value need it.
    const HDC hDC = m_hDC;
    if (hDC) afx::DcMap().RemovePermanent(hDC, this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

// Only stores the handle: ~CDC and DeleteDC delete m_hDC alone, so a separate attribute context
// stays the responsibility of whoever set it.
void CDC::SetAttribDC(HDC hDC) {
    m_hAttribDC = hDC;
}

void CDC::SetOutputDC(HDC hDC) {
    m_hDC = hDC;
}

void CDC::ReleaseAttribDC() {
    m_hAttribDC = nullptr;
}

// Forgets the handle without deleting it or touching the handle map; Detach does the map removal
// before it calls this.
void CDC::ReleaseOutputDC() {
    m_hDC = nullptr;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
                   const void* lpInitData) {
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

// An information context answers queries about a device but can't be drawn on. It is held and
// deleted like any other context.
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
                   const void* lpInitData) {
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

// The object is already empty when ::DeleteDC is called, so it can be attached again even if that
// call fails.
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
    int saved = 0;
    if (m_hAttribDC) saved = ::SaveDC(m_hAttribDC);
    // The two contexts may have different save depths, so no single level number fits both. The
    // result becomes -1, which RestoreDC reads as the most recent save in each context. With one
    // shared context the real level, such as 1 for the first save, is returned.
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) saved = -1;
    return saved;
}

BOOL CDC::RestoreDC(int nSavedDC) {
    BOOL ok = TRUE;
    if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, nSavedDC);
    // The call stands before && ok on purpose: written the other way round, a failed restore of
    // the output context would skip the attribute context and leave the two out of step.
    if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
    return ok;
}

int CDC::GetDeviceCaps(int nIndex) const {
    return ::GetDeviceCaps(Attrib(), nIndex);
}

// ---- Objects ----------------------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    // Stays null when both handles are null, because then neither call is made. With an output
    // context alone, its own previous object is returned.
    HGDIOBJ old = nullptr;
    if (m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, hObject);
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    // FromHandle turns the previous handle into a C++ object, which may be a temporary one, so it
    // should be selected back before temporaries are deleted.
    return CGdiObject::FromHandle(SelectObject(HandleOf(pObject)));
}

CPen* CDC::SelectObject(CPen* pPen) {
    // The cast picks the CGdiObject overload; without it the call would choose this same function
    // again and recurse without end. The brush, font and bitmap forms work the same way.
    return As<CPen>(SelectObject(static_cast<CGdiObject*>(pPen)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return As<CBrush>(SelectObject(static_cast<CGdiObject*>(pBrush)));
}

CFont* CDC::SelectObject(CFont* pFont) {
    return As<CFont>(SelectObject(static_cast<CGdiObject*>(pFont)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return As<CBitmap>(SelectObject(static_cast<CGdiObject*>(pBitmap)));
}

// Regions have their own overload because the result is a region type, not a previous object, so
// there is nothing to select back. A null pRgn passes a null region, which removes the clipping
// region.
int CDC::SelectObject(CRgn* pRgn) {
    const auto hRgn = reinterpret_cast<HRGN>(HandleOf(pRgn));
    // ERROR remains the result if there is no context to select into.
    int result = ERROR;
    if (m_hDC != m_hAttribDC) result = ::SelectClipRgn(m_hDC, hRgn);
    if (m_hAttribDC) result = ::SelectClipRgn(m_hAttribDC, hRgn);
    return result;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    // An index that names no stock object gives null here, and the current selection is then left
    // alone.
    const HGDIOBJ stock = ::GetStockObject(nIndex);
    return stock ? CGdiObject::FromHandle(SelectObject(stock)) : nullptr;
}

// Palettes need their own GDI call, as ::SelectObject does not accept them. The new palette takes
// effect only after RealizePalette.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
    const auto hPalette = reinterpret_cast<HPALETTE>(HandleOf(pPalette));
    HPALETTE old = nullptr;
    if (m_hDC != m_hAttribDC) old = ::SelectPalette(m_hDC, hPalette, bForceBackground);
    if (m_hAttribDC) old = ::SelectPalette(m_hAttribDC, hPalette, bForceBackground);
    return CPalette::FromHandle(old);
}

// Works on the output context only, although SelectPalette selects into both.
UINT CDC::RealizePalette() {
    return ::RealizePalette(m_hDC);
}

// Asks the output context, as the other GetCurrent functions do, so with two contexts it reports
// what drawing will use.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(reinterpret_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPalette* CDC::GetCurrentPalette() const {
    return CPalette::FromHandle(reinterpret_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

// ---- Attributes -------------------------------------------------------------------------------

// Sets an attribute in the output context and (when it differs) in the attribute context;
// returns the attribute context's previous value.
#define SET_BOTH(call, ...)                                                                        \
    auto old = decltype(::call(m_hDC, __VA_ARGS__)){};                                             \
    if (m_hDC != m_hAttribDC) old = ::call(m_hDC, __VA_ARGS__);                                    \
    if (m_hAttribDC) old = ::call(m_hAttribDC, __VA_ARGS__);                                       \
    return old

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(Attrib());
}

// SET_BOTH declares the result and ends in a return, so it has to be the whole body. The decltype
// in it is not evaluated and only names the type; the result starts as zero and stays so without a
// context.
COLORREF CDC::SetBkColor(COLORREF crColor) {
    SET_BOTH(SetBkColor, crColor);
}

int CDC::GetBkMode() const {
    return ::GetBkMode(Attrib());
}

int CDC::SetBkMode(int nBkMode) {
    SET_BOTH(SetBkMode, nBkMode);
}

COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(Attrib());
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    SET_BOTH(SetTextColor, crColor);
}

int CDC::GetROP2() const {
    return ::GetROP2(Attrib());
}

int CDC::SetROP2(int nDrawMode) {
    SET_BOTH(SetROP2, nDrawMode);
}

int CDC::GetStretchBltMode() const {
    return ::GetStretchBltMode(Attrib());
}

int CDC::SetStretchBltMode(int nStretchMode) {
    SET_BOTH(SetStretchBltMode, nStretchMode);
}

int CDC::GetPolyFillMode() const {
    return ::GetPolyFillMode(Attrib());
}

int CDC::SetPolyFillMode(int nPolyFillMode) {
    SET_BOTH(SetPolyFillMode, nPolyFillMode);
}

UINT CDC::GetTextAlign() const {
    return ::GetTextAlign(Attrib());
}

UINT CDC::SetTextAlign(UINT nFlags) {
    SET_BOTH(SetTextAlign, nFlags);
}

int CDC::GetTextCharacterExtra() const {
    return ::GetTextCharacterExtra(Attrib());
}

int CDC::SetTextCharacterExtra(int nCharExtra) {
    SET_BOTH(SetTextCharacterExtra, nCharExtra);
}

// Unlike the other setters here, GDI returns success and not an old value, so the result tells
// whether the call worked in the attribute context.
int CDC::SetTextJustification(int nBreakExtra, int nBreakCount) {
    SET_BOTH(SetTextJustification, nBreakExtra, nBreakCount);
}

// The brush origin is read from and set in the output context only, since it affects how brushes
// are drawn and not how anything is measured.
CPoint CDC::GetBrushOrg() const {
    POINT origin{0, 0};
    ::GetBrushOrgEx(m_hDC, &origin);
    return origin;
}

CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetBrushOrg(POINT point) {
    return SetBrushOrg(point.x, point.y);
}

// ---- Coordinates ------------------------------------------------------------------------------

int CDC::GetMapMode() const {
    return ::GetMapMode(Attrib());
}

// Setting both contexts keeps measurements taken in the attribute context in the same units as the
// output.
int CDC::SetMapMode(int nMapMode) {
    SET_BOTH(SetMapMode, nMapMode);
}

#undef SET_BOTH

// Changes a point-valued setting in both contexts; returns the attribute context's old value.
template <typename Call> static CPoint SetPointBoth(HDC out, HDC attrib, Call call) {
    // Stays (0, 0) if neither context is set. The second call overwrites what the first stored,
    // which is how the attribute context's value wins.
    POINT old{0, 0};
    if (out != attrib) call(out, &old);
    if (attrib) call(attrib, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const {
    POINT origin{0, 0};
    ::GetViewportOrgEx(Attrib(), &origin);
    return origin;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    return SetPointBoth(m_hDC, m_hAttribDC,
                        [=](HDC dc, LPPOINT old) { ::SetViewportOrgEx(dc, x, y, old); });
}

CPoint CDC::SetViewportOrg(POINT point) {
    return SetViewportOrg(point.x, point.y);
}

// Each context moves from its own origin, so a difference between the two origins is kept.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    return SetPointBoth(m_hDC, m_hAttribDC, [=](HDC dc, LPPOINT old) {
        ::OffsetViewportOrgEx(dc, nWidth, nHeight, old);
    });
}

CSize CDC::GetViewportExt() const {
    // Zero if the query fails; ScaleLength treats a zero divisor as no scaling.
    SIZE extent{0, 0};
    ::GetViewportExtEx(Attrib(), &extent);
    return extent;
}

// Changes a size-valued setting in both contexts; returns the attribute context's old value.
template <typename Call> static CSize SetSizeBoth(HDC out, HDC attrib, Call call) {
    SIZE old{0, 0};
    if (out != attrib) call(out, &old);
    if (attrib) call(attrib, &old);
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    return SetSizeBoth(m_hDC, m_hAttribDC,
                       [=](HDC dc, LPSIZE old) { ::SetViewportExtEx(dc, cx, cy, old); });
}

CSize CDC::SetViewportExt(SIZE size) {
    return SetViewportExt(size.cx, size.cy);
}

CPoint CDC::GetWindowOrg() const {
    POINT origin{0, 0};
    ::GetWindowOrgEx(Attrib(), &origin);
    return origin;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    return SetPointBoth(m_hDC, m_hAttribDC,
                        [=](HDC dc, LPPOINT old) { ::SetWindowOrgEx(dc, x, y, old); });
}

CPoint CDC::SetWindowOrg(POINT point) {
    return SetWindowOrg(point.x, point.y);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    return SetPointBoth(m_hDC, m_hAttribDC, [=](HDC dc, LPPOINT old) {
        ::OffsetWindowOrgEx(dc, nWidth, nHeight, old);
    });
}

CSize CDC::GetWindowExt() const {
    SIZE extent{0, 0};
    ::GetWindowExtEx(Attrib(), &extent);
    return extent;
}

CSize CDC::SetWindowExt(int cx, int cy) {
    return SetSizeBoth(m_hDC, m_hAttribDC,
                       [=](HDC dc, LPSIZE old) { ::SetWindowExtEx(dc, cx, cy, old); });
}

CSize CDC::SetWindowExt(SIZE size) {
    return SetWindowExt(size.cx, size.cy);
}

// Scales one length by |to| / |from|, rounding halves away from 0.
static LONG ScaleLength(LONG v, LONG to, LONG from) {
    // Widened before negating, because the most negative LONG has no positive counterpart in its
    // own type.
    const long long num = to < 0 ? -static_cast<long long>(to) : to;
    const long long den = from < 0 ? -static_cast<long long>(from) : from;
    // Without a usable extent the length is returned unchanged, which also avoids dividing by
    // zero.
    if (den == 0) return v;
    const long long p = v * num;
    // Negative products are negated, rounded and negated back, as integer division truncates
    // toward zero. With to 1 and from 2, 5 gives (5 + 1) / 2 = 3 and -5 gives -3.
    const long long q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    // Clamped so that a large result doesn't wrap: 2000000000 scaled by 3 / 1 becomes 2147483647.
    return static_cast<LONG>(q < INT32_MIN ? INT32_MIN : q > INT32_MAX ? INT32_MAX : q);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
    ::DPtoLP(Attrib(), lpPoints, nCount);
}

void CDC::DPtoLP(LPRECT lpRect) const {
    // Converted as two points, so the origins count as well as the scale. The result is not
    // normalized: if the mapping flips the y axis, top and bottom can change their order.
    POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::DPtoLP(Attrib(), corners, 2);
    *lpRect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Device to logical multiplies by window over viewport. With a window extent of 1000 and a
// viewport extent of 500, a length of 10 becomes 20. Origins play no part.
void CDC::DPtoLP(LPSIZE lpSize) const {
    const CSize window = GetWindowExt();
    const CSize viewport = GetViewportExt();
    lpSize->cx = ScaleLength(lpSize->cx, window.cx, viewport.cx);
    lpSize->cy = ScaleLength(lpSize->cy, window.cy, viewport.cy);
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
    ::LPtoDP(Attrib(), lpPoints, nCount);
}

void CDC::LPtoDP(LPRECT lpRect) const {
    POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::LPtoDP(Attrib(), corners, 2);
    *lpRect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The inverse ratio, viewport over window: with the same extents of 1000 and 500, a length of 20
// becomes 10. Rounding means a round trip need not restore the exact value.
void CDC::LPtoDP(LPSIZE lpSize) const {
    const CSize window = GetWindowExt();
    const CSize viewport = GetViewportExt();
    lpSize->cx = ScaleLength(lpSize->cx, viewport.cx, window.cx);
    lpSize->cy = ScaleLength(lpSize->cy, viewport.cy, window.cy);
}

// ---- Clipping ---------------------------------------------------------------------------------

int CDC::GetClipBox(LPRECT lpRect) const {
    // Clipping queries ask the output context, where drawing is actually cut off.
    return ::GetClipBox(m_hDC, lpRect);
}

int CDC::SelectClipRgn(CRgn* pRgn) {
    // Resolves to the CRgn overload, which replaces the clipping region in both contexts.
    return SelectObject(pRgn);
}

// Combines pRgn with the present clipping region as nMode says. GDI accepts a null region only
// with RGN_COPY, where it removes the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
    const auto hRgn = reinterpret_cast<HRGN>(HandleOf(pRgn));
    int result = ERROR;
    if (m_hDC != m_hAttribDC) result = ::ExtSelectClipRgn(m_hDC, hRgn, nMode);
    if (m_hAttribDC) result = ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode);
    return result;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    int result = ERROR;
    if (m_hDC != m_hAttribDC) result = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC) result = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return result;
}

int CDC::ExcludeClipRect(LPCRECT lpRect) {
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    int result = ERROR;
    if (m_hDC != m_hAttribDC) result = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC) result = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return result;
}

int CDC::IntersectClipRect(LPCRECT lpRect) {
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Moves the region in each context separately, and the region type returned is the attribute
// context's.
int CDC::OffsetClipRgn(int x, int y) {
    int result = ERROR;
    if (m_hDC != m_hAttribDC) result = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC) result = ::OffsetClipRgn(m_hAttribDC, x, y);
    return result;
}

int CDC::OffsetClipRgn(SIZE size) {
    return OffsetClipRgn(size.cx, size.cy);
}

BOOL CDC::PtVisible(int x, int y) const {
    return ::PtVisible(m_hDC, x, y);
}

BOOL CDC::PtVisible(POINT point) const {
    return PtVisible(point.x, point.y);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const {
    return ::RectVisible(m_hDC, lpRect);
}

// ---- Lines and shapes -------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const {
    POINT position{0, 0};
    ::GetCurrentPositionEx(Attrib(), &position);
    return position;
}

// Moves both contexts, so that GetCurrentPosition, which reads the attribute context, agrees with
// where LineTo starts in the output context.
CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &old);
    if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &old);
    return old;
}

CPoint CDC::MoveTo(POINT point) {
    return MoveTo(point.x, point.y);
}

BOOL CDC::LineTo(int x, int y) {
    // The attribute context's current position follows the output context's.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    // Only the output context draws; its result is the one returned.
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::LineTo(POINT point) {
    return LineTo(point.x, point.y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
    return ::Polyline(m_hDC, lpPoints, nCount);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
    return ::Polygon(m_hDC, lpPoints, nCount);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
    return Arc(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y,
               ptEnd.x, ptEnd.y);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
    return Chord(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y,
                 ptEnd.x, ptEnd.y);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
    return Pie(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y,
               ptEnd.x, ptEnd.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT lpRect) {
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point) {
    return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

// A null pBrush is passed on as a null brush handle.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, reinterpret_cast<HBRUSH>(HandleOf(pBrush)));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, reinterpret_cast<HBRUSH>(HandleOf(pBrush)));
}

// Inverting the same rectangle a second time restores the pixels.
void CDC::InvertRect(LPCRECT lpRect) {
    ::InvertRect(m_hDC, lpRect);
}

// Drawn by XOR, so a second call with the same rectangle removes it.
void CDC::DrawFocusRect(LPCRECT lpRect) {
    ::DrawFocusRect(m_hDC, lpRect);
}

// lpRect is not const because the BF_ADJUST flag makes Windows shrink it to the area inside the
// edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
    return ::FillRgn(m_hDC, reinterpret_cast<HRGN>(HandleOf(pRgn)),
                     reinterpret_cast<HBRUSH>(HandleOf(pBrush)));
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
    return ::FrameRgn(m_hDC, reinterpret_cast<HRGN>(HandleOf(pRgn)),
                      reinterpret_cast<HBRUSH>(HandleOf(pBrush)), nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn) {
    return ::InvertRgn(m_hDC, reinterpret_cast<HRGN>(HandleOf(pRgn)));
}

BOOL CDC::PaintRgn(CRgn* pRgn) {
    return ::PaintRgn(m_hDC, reinterpret_cast<HRGN>(HandleOf(pRgn)));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    CRect rect(lpRect);
    // Callers may pass negative widths or heights, as Draw3dRect does, so the copy is put in order
    // before it is filled. An opaque text call with no characters then paints just the background
    // colour, without needing a brush.
    rect.NormalizeRect();
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    const CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // For x = 0, y = 0, cx = 10, cy = 5 this fills row 0 from column 0 to 8, stopping short of the
    // top right corner, which belongs to the second colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative width reaches back from the right edge: in the same example the rectangle from
    // 10 to 9 is normalized to column 9, rows 0 to 4. The next call likewise fills row 4, columns
    // 0 to 9.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// ---- Bitmaps and pixels -----------------------------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    // A null pSrcDC is meant for raster operations that use no source, such as BLACKNESS.
    // Otherwise pixels come from the source's output context.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                    dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, dwRop);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::GetPixel(POINT point) const {
    return ::GetPixel(m_hDC, point.x, point.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::SetPixel(POINT point, COLORREF crColor) {
    return ::SetPixel(m_hDC, point.x, point.y, crColor);
}

// Reports only success, whereas SetPixel returns the colour actually set.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) {
    return ::SetPixelV(m_hDC, x, y, crColor);
}

// ---- Text -------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) {
    // Calls the virtual form, so a class that overrides it also receives CString text. The
    // explicit length means the text isn't cut at an embedded null.
    return TextOut(x, y, str, str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) {
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str,
                     LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin) {
    // GDI packs the size into one number, width in the low word and height in the high word:
    // 0x00100040 means 64 wide and 16 high.
    return CSize(static_cast<DWORD>(::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions,
                                                     lpnTabStopPositions, nTabOrigin)));
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin) {
    return TabbedTextOut(x, y, str, str.GetLength(), nTabPositions, lpnTabStopPositions,
                         nTabOrigin);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    // Measures and changes lpRect instead of drawing when nFormat holds DT_CALCRECT.
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

BOOL CDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData,
                     int nCount, int x, int y, int nWidth, int nHeight) {
    // With a null lpfnOutput, Windows takes lpData as a pointer to the string to draw.
    return ::GrayStringA(m_hDC, reinterpret_cast<HBRUSH>(HandleOf(pBrush)), lpfnOutput, lpData,
                         nCount, x, y, nWidth, nHeight);
}

int CDC::Escape(int, int, LPCSTR, LPVOID) {
    return 0;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    // Starts at zero, so a failed measurement gives an empty size.
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(Attrib(), lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str, str.GetLength());
}

// Differs from GetTextExtent only when the contexts differ, for instance when the output font has
// other widths than the attribute one.
CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const {
    return GetOutputTextExtent(str, str.GetLength());
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions,
                               LPINT lpnTabStopPositions) const {
    return CSize(
        ::GetTabbedTextExtentA(Attrib(), lpszString, nCount, nTabPositions, lpnTabStopPositions));
}

CSize CDC::GetTabbedTextExtent(const CString& str, int nTabPositions,
                               LPINT lpnTabStopPositions) const {
    return GetTabbedTextExtent(str, str.GetLength(), nTabPositions, lpnTabStopPositions);
}

CSize CDC::GetOutputTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions,
                                     LPINT lpnTabStopPositions) const {
    return CSize(
        ::GetTabbedTextExtentA(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
    return ::GetTextMetricsA(Attrib(), lpMetrics);
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const {
    return ::GetTextMetricsA(m_hDC, lpMetrics);
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const {
    return ::GetTextFaceA(Attrib(), nCount, lpszFacename);
}

int CDC::GetTextFace(CString& rString) const {
    // Starts empty, so rString becomes empty if the call writes nothing. The size passed to GDI
    // counts the terminating null.
    char face[LF_FACESIZE + 1] = "";
    const int n = ::GetTextFaceA(Attrib(), sizeof face, face);
    rString = face;
    return n;
}

// lpBuffer needs one int for each character, both ends included: 65 to 90 takes 26.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    return ::GetCharWidthA(Attrib(), nFirstChar, nLastChar, lpBuffer);
}

// ---- Window device contexts -------------------------------------------------------------------

// Without a window: the screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : ::GetDesktopWindow()) {
    // Attach returns FALSE for the null handle of a failed GetDC. As the constructor then throws,
    // ~CClientDC doesn't run, and ~CDC finds no handle to delete.
    if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

// A context from GetDC must be given back with ReleaseDC and for the same window, which is why
// m_hWnd is kept. Detach empties the object, so ~CDC does not delete the handle as well.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : ::GetDesktopWindow()) {
    // Same acquisition and failure path as CClientDC, but GetWindowDC covers the frame too and
    // puts the origin at the window's corner.
    if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

// There is no fallback to the desktop window here. BeginPaint fills m_ps, which must stay intact
// until the destructor hands it to EndPaint.
CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(AfxGetSafeHwnd(pWnd)) {
    if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the context, so the returned handle is dropped. The call is
    // still needed to clear the map entry and to keep ~CDC from deleting the handle.
    Detach();
}
