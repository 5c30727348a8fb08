// The GDI object classes.
#include "platform/mfc/gdiobj.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "platform/mfc/dc.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/internal.h"
#include "platform/win/resource.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace afx {

HandleMap& GdiMap() {
    static HandleMap* const map = new HandleMap([](CObject* object) {
        auto* gdi = static_cast<CGdiObject*>(object);
        gdi->m_hObject = nullptr;
        delete gdi;
    });
    return *map;
}

} // namespace afx

namespace {

// A temporary object of class T for the handle (the handle's permanent object when it is one).
template <class T> T* ObjectOf(HGDIOBJ hObject) {
    if (!hObject) return nullptr;
    afx::HandleMap& map = afx::GdiMap();
    if (auto* p = dynamic_cast<T*>(map.LookupPermanent(hObject))) return p;
    if (CObject* t = map.LookupTemporary(hObject); t && typeid(*t) == typeid(T))
        return static_cast<T*>(t);
    T* object = new T;
    object->m_hObject = hObject;
    map.SetTemporary(hObject, object);
    return object;
}

HGDIOBJ H(const void* handle) {
    return reinterpret_cast<HGDIOBJ>(const_cast<void*>(handle));
}

} // namespace

// ---- CGdiObject -------------------------------------------------------------------------------

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (!hObject) return nullptr;
    if (CObject* p = afx::GdiMap().LookupPermanent(hObject)) return static_cast<CGdiObject*>(p);
    switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return ObjectOf<CPen>(hObject);
    case OBJ_BRUSH:
        return ObjectOf<CBrush>(hObject);
    case OBJ_FONT:
        return ObjectOf<CFont>(hObject);
    case OBJ_BITMAP:
        return ObjectOf<CBitmap>(hObject);
    case OBJ_REGION:
        return ObjectOf<CRgn>(hObject);
    case OBJ_PAL:
        return ObjectOf<CPalette>(hObject);
    default:
        return ObjectOf<CGdiObject>(hObject);
    }
}

void CGdiObject::DeleteTempMap() {
    afx::GdiMap().DeleteTemporaries();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject || m_hObject) return FALSE;
    m_hObject = hObject;
    afx::GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    const HGDIOBJ hObject = m_hObject;
    if (hObject) afx::GdiMap().RemovePermanent(hObject, this);
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    return Attach(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject() {
    return ::UnrealizeObject(m_hObject);
}

// ---- CPen -------------------------------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CPen* CPen::FromHandle(HPEN hPen) {
    return ObjectOf<CPen>(H(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(H(::CreatePen(nPenStyle, nWidth, crColor)));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) {
    return Attach(H(::CreatePenIndirect(lpLogPen)));
}

int CPen::GetLogPen(LOGPEN* pLogPen) {
    return ::GetObjectA(m_hObject, sizeof(LOGPEN), pLogPen);
}

// ---- CBrush -----------------------------------------------------------------------------------

CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor) {
    if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap) {
    if (!CreatePatternBrush(pBitmap)) AfxThrowResourceException();
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return ObjectOf<CBrush>(H(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(H(::CreateSolidBrush(crColor)));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Attach(H(::CreateHatchBrush(nIndex, crColor)));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    return Attach(H(::CreateBrushIndirect(lpLogBrush)));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    if (!pBitmap) return FALSE;
    return Attach(H(::CreatePatternBrush(reinterpret_cast<HBITMAP>(pBitmap->m_hObject))));
}

BOOL CBrush::CreateSysColorBrush(int nIndex) {
    return Attach(H(::GetSysColorBrush(nIndex)));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) {
    return ::GetObjectA(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

// ---- CFont ------------------------------------------------------------------------------------

CFont* CFont::FromHandle(HFONT hFont) {
    return ObjectOf<CFont>(H(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Attach(H(::CreateFontIndirectA(lpLogFont)));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCTSTR lpszFacename) {
    return Attach(H(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                                  bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                                  nQuality, nPitchAndFamily, lpszFacename)));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT logFont{};
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = nPointSize;
    if (lpszFaceName) {
        std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
        logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    const HDC hDC = pDC ? (pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC)
                        : ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    // Tenths of a point to device pixels (72 points an inch), then to logical units.
    POINT height{0, ::GetDeviceCaps(hDC, LOGPIXELSY) * lpLogFont->lfHeight / 720};
    POINT origin{0, 0};
    ::DPtoLP(hDC, &height, 1);
    ::DPtoLP(hDC, &origin, 1);
    if (!pDC) ::DeleteDC(hDC);
    LOGFONT logFont = *lpLogFont;
    logFont.lfHeight = -std::abs(static_cast<int>(height.y - origin.y));
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) {
    return ::GetObjectA(m_hObject, sizeof(LOGFONT), pLogFont);
}

// ---- CBitmap ----------------------------------------------------------------------------------

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return ObjectOf<CBitmap>(H(hBitmap));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    const HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Attach(H(::LoadBitmapA(module, lpszResourceName)));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits) {
    return Attach(H(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits)));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) {
    return Attach(H(::CreateBitmapIndirect(lpBitmap)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(H(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight)));
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(H(::CreateDiscardableBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight)));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) {
    return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitMap);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
    return static_cast<DWORD>(
        ::SetBitmapBits(reinterpret_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
    return static_cast<DWORD>(
        ::GetBitmapBits(reinterpret_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight) {
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(reinterpret_cast<HBITMAP>(m_hObject), nWidth, nHeight, &old);
    return old;
}

CSize CBitmap::GetBitmapDimension() const {
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(reinterpret_cast<HBITMAP>(m_hObject), &size);
    return size;
}

// ---- CRgn -------------------------------------------------------------------------------------

namespace {

HRGN R(const CGdiObject* object) {
    return object ? reinterpret_cast<HRGN>(object->m_hObject) : nullptr;
}

} // namespace

CRgn* CRgn::FromHandle(HRGN hRgn) {
    return ObjectOf<CRgn>(H(hRgn));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(H(::CreateRectRgn(x1, y1, x2, y2)));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return Attach(H(::CreateRectRgnIndirect(lpRect)));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(H(::CreateEllipticRgn(x1, y1, x2, y2)));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) {
    return Attach(H(::CreateEllipticRgnIndirect(lpRect)));
}

BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode) {
    return Attach(H(::CreatePolygonRgn(lpPoints, nCount, nMode)));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(H(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3)));
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    ::SetRectRgn(R(this), x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect) {
    if (lpRect) ::SetRectRgn(R(this), lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
    return ::CombineRgn(R(this), R(pRgn1), R(pRgn2), nCombineMode);
}

int CRgn::CopyRgn(CRgn* pRgnSrc) {
    return ::CombineRgn(R(this), R(pRgnSrc), nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(CRgn* pRgn) const {
    return ::EqualRgn(R(this), R(pRgn));
}

int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(R(this), x, y);
}

int CRgn::OffsetRgn(POINT point) {
    return ::OffsetRgn(R(this), point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const {
    return ::GetRgnBox(R(this), lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(R(this), x, y);
}

BOOL CRgn::PtInRegion(POINT point) const {
    return ::PtInRegion(R(this), point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
    return ::RectInRegion(R(this), lpRect);
}

// ---- CPalette ---------------------------------------------------------------------------------

CPalette* CPalette::FromHandle(HPALETTE hPalette) {
    return ObjectOf<CPalette>(H(hPalette));
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) {
    return Attach(H(::CreatePalette(lpLogPalette)));
}

int CPalette::GetEntryCount() {
    WORD count = 0;
    ::GetObjectA(m_hObject, sizeof count, &count);
    return count;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries,
                                 LPPALETTEENTRY lpPaletteColors) const {
    return ::GetPaletteEntries(reinterpret_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries,
                               lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const {
    return ::GetNearestPaletteIndex(reinterpret_cast<HPALETTE>(m_hObject), crColor);
}
