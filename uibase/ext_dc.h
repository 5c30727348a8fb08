// CHNExtDC: a device context with 3-D frames and buttons, system-coloured bitmaps, transparent
// bitmaps and styled text, all drawn directly on the output context.
#pragma once

#include "platform/mfc/mfc.h"

class CHNExtBitmap;

// Panel states of ExtDraw3DBox.
enum HnState3D { hnRaised = 0, hnFlat = 1, hnSunken = 2 };

// Text styles of ExtDrawText (bits).
#define HN_TEXT_HIGHLIGHT 0x01 // highlight text on the highlight background
#define HN_TEXT_FRAMED 0x02    // padded, and framed when highlighted
#define HN_TEXT_BTNFACE 0x04   // button-face background
#define HN_TEXT_NOFILL 0x08    // no background fill
#define HN_TEXT_GRAY 0x10      // grey (disabled) text

class SUITE_EXPORT CHNExtDC : public CDC {
    DECLARE_DYNAMIC(CHNExtDC)
  public:
    // Shared memory contexts for colour bitmaps and for one-bit masks.
    static CDC sm_CDCTemp;
    static CDC sm_CDCMono;

    CHNExtDC();
    // Shares the handles of the context, or takes the handle as both; owns neither.
    explicit CHNExtDC(CDC* pDC);
    explicit CHNExtDC(HDC hDC);
    ~CHNExtDC() override;

    static CHNExtDC* FromHandle(HDC hDC);

    BOOL PtVisible(int x, int y) const override;
    BOOL RectVisible(LPCRECT lpRect) const override;
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) override;
    CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                        LPINT lpnTabStopPositions, int nTabOrigin) override;
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) override;
    BOOL GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData,
                    int nCount, int x, int y, int nWidth, int nHeight) override;
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData) override;

    // Fills with the background colour.
    void ExtRect(int x, int y, int w, int h);
    // A one-pixel frame just outside the rectangle, with or without the corner pixels.
    void ExtFrameRect(int x, int y, int w, int h, BOOL bSkipCorners);
    void ExtTopLeftJoin(int x, int y, int w, int h);
    void ExtRightBottomJoin(int x, int y, int w, int h);
    void ExtDrawButtonBase(int x, int y, int w, int h, BOOL bFrame);
    void ExtDrawRaisedButton(int x, int y, int w, int h, BOOL bFrame);
    void ExtDrawInset(int x, int y, int w, int h, BOOL bFrame);
    void ExtDrawDepressedButton(int x, int y, int w, int h);
    void NewExtDrawRaisedButton(int x, int y, int w, int h);
    void NewExtDrawInset(int x, int y, int w, int h);
    void ExtDrawInvertFrame(LPCRECT lpRect);
    void ExtText(LPCTSTR lpszText, LPCRECT lpRect, int nUnused);

    void ExtDrawBitmap(CHNExtBitmap* pBitmap, int x, int y, int w, int h);
    // The disabled look: the image's outline in shadow over a highlight copy one pixel lower
    // and further right.
    void ExtDrawGrayedBitmap(CHNExtBitmap* pBitmap, int x, int y, int w, int h);
    // A toolbar button (state bits TBBS_CHECKED, TBBS_PRESSED, TBBS_DISABLED,
    // TBBS_INDETERMINATE) with the bitmap centred on it.
    void ExtDrawBitmapButton(CHNExtBitmap* pBitmap, int x, int y, int w, int h, UINT nState);
    // With bTransparent the pixels of the colour (-1: of the top-left pixel) keep the
    // destination; otherwise the whole bitmap is copied in this context's mapping mode.
    void ExtDrawBitmap(CBitmap* pBitmap, int x, int y, BOOL bTransparent, COLORREF crColor, int w,
                       int h);
    // The second bitmap, then the first combined onto it with the current brush (0xE40748).
    void ExtOverlayBitmap(CBitmap* pFirst, CBitmap* pSecond, int x, int y);
    void ExtDraw3DBox(LPCRECT lpRect, CBitmap* pBitmap, HnState3D nState, WORD nBorder,
                      BOOL bCutCorners, LPCTSTR lpszText, UINT nFormat);
    // Draws the text in the style (HN_TEXT_*); returns the height drawn.
    int ExtDrawText(LPCTSTR lpszText, int nCount, LPCRECT lpRect, UINT nFormat, UINT nStyle);
    CSize ExtGetTextExtent(LPCTSTR lpszText, int nCount, UINT nFormat);

  protected:
    // The brush where the mask is black, the destination where it is white.
    void ExtFillMask(int x, int y, int w, int h, CBrush* pBrush, CDC* pMaskDC);
};

// Toolbar button states read by ExtDrawBitmapButton.
#ifndef TBBS_CHECKED
#define TBBS_CHECKED 0x00010000u
#define TBBS_PRESSED 0x00020000u
#define TBBS_DISABLED 0x00040000u
#define TBBS_INDETERMINATE 0x00100000u
#endif
