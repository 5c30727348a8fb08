// Standard pens and brushes in the system colours, and the drawing resources that the extended
// device context and the system-coloured bitmaps share.
#pragma once

#include "platform/mfc/mfc.h"

// Solid pens of the system colours, one instance for the library's lifetime. Reload follows a
// change of system colours.
class SUITE_EXPORT CHNStdPen {
  public:
    static CHNStdPen Pen;

    CPen* m_pWindowFrame = nullptr;
    CPen* m_pWindowFrame2 = nullptr;
    CPen* m_pBtnShadow = nullptr;
    CPen* m_pBtnShadow2 = nullptr;
    CPen* m_pBtnHighlight = nullptr;
    CPen* m_pBtnHighlight2 = nullptr;
    CPen* m_pBlue = nullptr;
    CPen* m_pBlue2 = nullptr;
    CPen* m_pBtnFace = nullptr;
    CPen* m_pBtnFace2 = nullptr;
    CPen* m_pWindowText = nullptr;
    CPen* m_pHighlightText = nullptr;

    // Creates every pen that is still missing.
    void Load();
    // Deletes every pen.
    void Unload();
    static void Reload();

  private:
    CHNStdPen();
    ~CHNStdPen();
};

// Solid brushes of the system colours and of a few fixed colours, same lifetime as the pens.
class SUITE_EXPORT CHNStdBrush {
  public:
    static CHNStdBrush Brush;

    CBrush* m_pWindowFrame = nullptr;
    CBrush* m_pBtnFace = nullptr;
    CBrush* m_pBtnShadow = nullptr;
    CBrush* m_pHighlight = nullptr;
    CBrush* m_pWindow = nullptr;
    CBrush* m_pWhite = nullptr;
    CBrush* m_pBlack = nullptr;
    CBrush* m_pBlue = nullptr;

    void Load();
    void Unload();
    static void Reload();

  private:
    CHNStdBrush();
    ~CHNStdBrush();
};

// Indexes of the shared colour table.
enum HNSharedColor {
    hnColorBtnFace,
    hnColorBtnShadow,
    hnColorBtnHighlight,
    hnColorBtnText,
    hnColorWindowFrame,
    hnColorBlack,     // dark 3-D edge
    hnColorLightGray, // light 3-D edge
    hnColorCount
};

// The drawing resources shared by CHNExtDC and CHNExtBitmap, made on first use. The colours are
// read once, when they are made.
struct HNSharedGdi {
    BOOL bWin31Look = FALSE;
    COLORREF colors[hnColorCount] = {};
    CBrush highlightBrush;
    CBrush shadowBrush;
};

// Makes the shared resources when they do not exist yet (throws CResourceException when the
// shared memory contexts cannot be made) and returns them.
SUITE_EXPORT HNSharedGdi& HNInitSharedGdi();
