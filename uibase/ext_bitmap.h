// CHNExtBitmap: a 16-colour bitmap resource loaded with its fixed colours replaced by the
// current system colours.
#pragma once

#include "platform/mfc/mfc.h"

// One colour of a bitmap's colour table (0x00RRGGBB) and the system colour that replaces it.
struct CHNColorTranslationMap {
    DWORD rgbqFrom;
    int iSysColorTo;
};

SUITE_EXPORT extern const CHNColorTranslationMap toolButtonMap[];
SUITE_EXPORT extern const CHNColorTranslationMap listIconMap[];
SUITE_EXPORT extern const CHNColorTranslationMap listSelIconMap[];
constexpr int numToolButtonMaps = 4;
constexpr int numListIconMaps = 1;
constexpr int numListSelIconMaps = 1;

class SUITE_EXPORT CHNExtBitmap : public CBitmap {
  public:
    explicit CHNExtBitmap(const CHNColorTranslationMap* pMap = toolButtonMap,
                          int nMapEntries = numToolButtonMaps);
    CHNExtBitmap(const CHNExtBitmap&) = delete;
    CHNExtBitmap& operator=(const CHNExtBitmap&) = delete;

    // Loads the bitmap resource from the current resource module; FALSE when it is missing or
    // unreadable.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    // Loads the bitmap again in the current system colours (keeps the old one on failure).
    void OnSysColorChange();
    CSize GetDimensions() const { return CSize(m_nWidth, m_nHeight); }

  protected:
    // A screen-compatible bitmap of the resource with the map's colours replaced; nullptr when
    // the resource is not a readable bitmap of at most 8 bits per pixel.
    HBITMAP LoadSysColorBitmap();

    HINSTANCE m_hInstance = nullptr;
    HRSRC m_hRsrc = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    const CHNColorTranslationMap* m_pMap;
    int m_nMapEntries;
};
