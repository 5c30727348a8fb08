// CBitmapStatic: a static control that draws a bitmap of the library's resources at its top left.
#pragma once

#include "platform/mfc/mfc.h"

class CBitmapStatic : public CStatic {
  public:
    CBitmapStatic();
    ~CBitmapStatic() override;
    // Loads the bitmap (0: none) and repaints.
    BOOL SetBitmapId(UINT id);

  protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

  private:
    CBitmap m_bitmap;
};
