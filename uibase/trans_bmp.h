// CHNTransBmp: a bitmap drawn with one colour transparent, through a one-bit mask made on the
// first transparent draw.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CHNTransBmp : public CBitmap {
  public:
    CHNTransBmp() = default;
    // Wraps the bitmap's handle without taking it over.
    explicit CHNTransBmp(CBitmap* pBitmap);
    ~CHNTransBmp() override;
    CHNTransBmp(const CHNTransBmp&) = delete;
    CHNTransBmp& operator=(const CHNTransBmp&) = delete;

    int GetWidth();
    int GetHeight();
    // Copies the whole bitmap to (x, y).
    void Draw(CDC* pDC, int x, int y);
    void Draw(HDC hDC, int x, int y);
    // Pixels of the colour (-1: the top-left pixel's) keep the destination. The mask is made on
    // the first call and kept, whatever colour later calls give. Stretched to w x h when w is
    // nonzero.
    void DrawTrans(CDC* pDC, int x, int y, COLORREF crColor = static_cast<COLORREF>(-1), int w = 0,
                   int h = 0);
    void DrawTrans(HDC hDC, int x, int y, COLORREF crColor = static_cast<COLORREF>(-1), int w = 0,
                   int h = 0);

  protected:
    int m_nWidth = 0;
    int m_nHeight = 0;
    HBITMAP m_hMask = nullptr;
    BOOL m_bAttached = FALSE;

  private:
    void CreateMask(HDC hDC, COLORREF crColor);
    void GetMetrics();
};

// Draws the bitmap at the point with white as its transparent colour.
extern "C" SUITE_EXPORT void HNPaintMaskedBitmap(CDC* pDC, CBitmap* pBitmap, POINT point);
