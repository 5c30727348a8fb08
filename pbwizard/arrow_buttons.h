// The owner-drawn arrow buttons (">", "<", ">>", "<<") of the wizard's list-transfer dialogs.
// A bmpbutton takes a small bitmap of the library whose background has a known transparent
// colour and builds from it, at the button's own client size, a strip of three images side by
// side -- normal, pressed, disabled -- each with a bevel in the system button colours; painting
// copies one image. The four subclasses only tell the buttons apart.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT bmpbutton : public CButton {
    DECLARE_DYNAMIC(bmpbutton)
  public:
    bmpbutton();
    ~bmpbutton() override;
    bmpbutton(const bmpbutton&) = delete;
    bmpbutton& operator=(const bmpbutton&) = delete;

    // Builds the strip from the bitmap at the button's client size: 1 built; 0 when the bitmap
    // is missing, the client area is 6 pixels or less in either direction, or drawing failed
    // (the button then draws nothing). Needs the button's window.
    BOOL LoadBitmaps(UINT nIDBitmap, COLORREF crTransparent);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Gives the memory context its bitmap back and deletes the strip.
    virtual void ReleaseBitmaps();
    // Each draws one image from the face (at 0, 0) into the strip's cell (L, T, R, B: R and B
    // its last column and row): 1 when every step succeeded.
    virtual BOOL DrawNormalImage(CDC* pFace, CDC* pStrip, const CRect& cell);
    virtual BOOL DrawDisabledImage(CDC* pFace, CDC* pStrip, const CRect& cell);
    virtual BOOL DrawPressedImage(CDC* pFace, CDC* pStrip, const CRect& cell);

    BOOL HasStrip() const { return m_strip.GetSafeHandle() != nullptr; }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }
    UINT BitmapId() const { return m_nBitmapId; }
    // A pixel of the strip, for looking at the images.
    COLORREF StripPixel(int x, int y) const { return m_memDC.GetPixel(x, y); }

  protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The system colours changed: the images are built again in the new colours.
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

  private:
    // The bevel and black frame of the normal and disabled images.
    BOOL DrawBevel(CDC* pStrip, const CRect& cell);

    HGDIOBJ m_hPreviousBitmap = nullptr;
    CBitmap m_strip;
    CDC m_memDC;
    WORD m_nBitmapId = 0;
    COLORREF m_crTransparent = 0;
    BOOL m_bCornersDone = FALSE;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};

class SUITE_EXPORT CAddAllButton : public bmpbutton {};
class SUITE_EXPORT CAddButton : public bmpbutton {};
class SUITE_EXPORT CRemoveAllButton : public bmpbutton {};
class SUITE_EXPORT CRemoveButton : public bmpbutton {};

// Attaches the four arrow buttons to their controls (1023, 1020, 1024, 1021) if not yet
// attached and gives each its bitmap, white being transparent.
SUITE_EXPORT void SetUpArrowButtons(CWnd* dialog, CAddAllButton& addAll, CAddButton& add,
                                    CRemoveAllButton& removeAll, CRemoveButton& remove);
