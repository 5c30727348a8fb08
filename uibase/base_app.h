// The application base of the programs that use this library: the fonts, metrics and colours that
// the owner-drawn controls share, and the name-tips switch.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CHNBaseApp : public CWinApp {
  public:
    ~CHNBaseApp() override;

    CFont m_fontBold;
    CFont m_fontNormal;
    CFont m_fontFixed;
    int m_nTextHeight = 0;
    int m_nLineHeight = 0;
    int m_nHalfCharWidth = 0;
    int m_nGlyphWidth = 0;
    int m_nGlyphHeight = 0;
    CFont m_fontUnderline;
    COLORREF m_crMarkup = 0;
    COLORREF m_crMarkupAlt = 0;
    int m_bNameTips = 0;

  protected:
    // Only a base: the program's application derives from it and fills fonts, metrics and colours.
    CHNBaseApp();

    DECLARE_MESSAGE_MAP()
};

// The program's application object (of the current module state) as the base application; null
// when there is none or it is of another kind.
SUITE_EXPORT CHNBaseApp* HNGetBaseApp();
