// Two self-drawn picture controls the repository client offers its dialogs and host programs.
//
// CPictureButton: an owner-drawn push button showing a bitmap resource in a drawn 3-D frame. Its
// state is 0 inactive (raised, the picture embossed grey), 1 normal (sunken while pressed) or 2
// latched down (sunken on a dithered face). The owner sets the four public fields before the
// button is drawn; the bitmap is loaded again at every paint, and a missing one leaves the frame
// alone.
//
// CPicture: a static control that copies its member bitmap, at its own size, to its client
// origin. The owner loads the bitmap.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CPictureButton : public CButton {
    DECLARE_DYNAMIC(CPictureButton)
  public:
    enum { kInactive = 0, kNormal = 1, kLatched = 2 };

    CPictureButton();
    ~CPictureButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_nPicture = 0; // bitmap resource id (low 16 bits); 0 = none
    short m_nState = 0;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
};

class SUITE_EXPORT CPicture : public CStatic {
    DECLARE_DYNAMIC(CPicture)
  public:
    CPicture();
    ~CPicture() override;

    afx_msg void OnPaint();

    CBitmap m_bitmap;

  protected:
    DECLARE_MESSAGE_MAP()
};
