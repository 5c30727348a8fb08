// The GDI object classes: CGdiObject and its kinds CPen, CBrush, CFont, CBitmap, CRgn and
// CPalette.
//
// An object owns the GDI object it created or attached: DeleteObject (or the destructor)
// deletes it; Detach lets go of it without deleting. Attach and the Create functions make the
// object the handle's permanent object; FromHandle gives it, or a temporary object of the
// handle's kind (CPen for a pen, ...) that the framework deletes at the next idle time without
// deleting the handle. The constructors that create (CPen(style, width, colour), CBrush(colour),
// ...) throw CResourceException when the GDI object cannot be made.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"
#include "platform/win/gdi.h"

class CDC;

class SUITE_EXPORT CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
  public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();
    // FALSE when the object holds a handle already or hObject is null.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // Deletes the GDI object (a stock object is only let go of).
    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject();
    bool operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    bool operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

class SUITE_EXPORT CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
  public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    static CPen* FromHandle(HPEN hPen);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
    int GetLogPen(LOGPEN* pLogPen);
    operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
};

class CBitmap;

class SUITE_EXPORT CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
  public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor); // hatched
    explicit CBrush(CBitmap* pBitmap);
    static CBrush* FromHandle(HBRUSH hBrush);
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // The system's brush of a system colour (deleting it does nothing).
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush);
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
};

class SUITE_EXPORT CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
  public:
    CFont() = default;
    static CFont* FromHandle(HFONT hFont);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, converted to a character height in the logical units of
    // the device context (the screen when pDC is null), cut to whole units.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // The same with lfHeight in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont);
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
};

class SUITE_EXPORT CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
  public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP hBitmap);
    // The bitmap resource from the first module of the resource chain that has it.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap);
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
};

class SUITE_EXPORT CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
  public:
    CRgn() = default;
    static CRgn* FromHandle(HRGN hRgn);
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
    int CopyRgn(CRgn* pRgnSrc);
    BOOL EqualRgn(CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
};

class SUITE_EXPORT CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
  public:
    CPalette() = default;
    static CPalette* FromHandle(HPALETTE hPalette);
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
    int GetEntryCount();
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries,
                           LPPALETTEENTRY lpPaletteColors) const;
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
    operator HPALETTE() const { return reinterpret_cast<HPALETTE>(m_hObject); }
};
