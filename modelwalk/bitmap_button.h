// CWizardBitmapButton: an owner-drawn push button showing a bitmap of the library's resources,
// with one colour of the bitmap transparent, in three faces: normal (raised), pushed (sunken, the
// picture one pixel right and down) and disabled (the picture's shape embossed in the highlight
// and shadow colours).
//
// LoadBitmaps draws the three faces once into one bitmap three button-widths wide (normal at x 0,
// pushed at x = width, disabled at x = 2 x width), held by a memory context made with the button;
// painting copies the face the state asks for, so each paint costs one copy. The first
// background erase after the faces were made gives the face corners the colour found under the
// button, so the square faces blend with the dialog. The faces stay until the button is destroyed
// or loaded again; LoadBitmaps needs the button's window (it reads the client size).
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CWizardBitmapButton : public CButton {
    DECLARE_DYNAMIC(CWizardBitmapButton)
  public:
    CWizardBitmapButton();
    ~CWizardBitmapButton() override;
    CWizardBitmapButton(const CWizardBitmapButton&) = delete;
    CWizardBitmapButton& operator=(const CWizardBitmapButton&) = delete;

    // Makes the faces from the bitmap resource, the transparent colour showing the button face:
    // 1 done; 0 when the resource is missing, the button's client area is narrower or lower than
    // 7 pixels, or a face could not be drawn (the button then draws nothing).
    BOOL LoadBitmaps(UINT nIDBitmap, COLORREF crTransparent);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Puts back what the memory context held, deletes the faces and forgets their size.
    virtual void FreeFaces();
    // Each draws one face from the composed picture (source, at 0, 0) into the rectangle of the
    // faces bitmap (destination; right and bottom inclusive); FALSE when it could not.
    virtual BOOL DrawNormalFace(CDC* pSource, CDC* pDestination, const CRect& rect);
    virtual BOOL DrawDisabledFace(CDC* pSource, CDC* pDestination, const CRect& rect);
    virtual BOOL DrawPushedFace(CDC* pSource, CDC* pDestination, const CRect& rect);

    // The colours of a context while a colour is painted through a mask of the disabled face.
    COLORREF MaskTextColor() const { return RGB(255, 255, 255); }
    COLORREF MaskBkColor() const { return RGB(0, 0, 0); }

    BOOL HasFaces() const { return m_faces.GetSafeHandle() != nullptr; }
    int FaceWidth() const { return m_nWidth; }
    int FaceHeight() const { return m_nHeight; }
    UINT BitmapId() const { return m_nBitmapId; }
    COLORREF TransparentColor() const { return m_crTransparent; }
    // The colour of a pixel of the faces bitmap (tests look at the faces through it).
    COLORREF FacePixel(int x, int y) const { return m_memDC.GetPixel(x, y); }

  protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

  private:
    // The raised border of the normal and disabled faces, with the black outline.
    void DrawRaisedBorder(CDC* pDestination, const CRect& rect);

    CBitmap m_faces;
    CDC m_memDC;
    // A handle, not an object: the object the context gave back may be a temporary one.
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    UINT m_nBitmapId = 0;
    COLORREF m_crTransparent = 0;
    BOOL m_bCornersDone = FALSE;
};
