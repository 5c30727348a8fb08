/*
 * Keeps solid pens and brushes ready for drawing code, along with a second set of shared resources
 * made on demand. The pen and brush sets are static objects that fill themselves on construction
 * and delete their contents on destruction. Their Reload empties and refills them so that they
 * take up new system colours. HNInitSharedGdi works apart from them: its first successful call
 * creates the memory contexts, the colour table and two brushes, and later calls return the same
 * object. A Reload therefore leaves those shared colours as they were.
 */
#include "uibase/std_gdi.h"

#include "uibase/ext_dc.h"

namespace {

// Taking the pointer by reference lets it be nulled, which makes a second Unload harmless and
// tells Load to create the object again.
template <class T> void Drop(T*& object) {
    delete object;
    object = nullptr;
}

// An existing pen is returned as it is, even if the colour differs, so a colour change takes
// effect only after an Unload.
CPen* MakePen(CPen* existing, int width, COLORREF color) {
    return existing ? existing : new CPen(PS_SOLID, width, color);
}

CBrush* MakeBrush(CBrush* existing, COLORREF color) {
    return existing ? existing : new CBrush(color);
}

} // namespace

CHNStdPen CHNStdPen::Pen;

CHNStdPen::CHNStdPen() {
    // The member initialisers have already set the pointers to null, so every pen is created here.
    Load();
}

CHNStdPen::~CHNStdPen() {
    Unload();
}

void CHNStdPen::Load() {
    const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF blue = RGB(0, 0, 255);
    m_pWindowFrame = MakePen(m_pWindowFrame, 1, frame);
    m_pWindowFrame2 = MakePen(m_pWindowFrame2, 2, frame);
    m_pBtnShadow = MakePen(m_pBtnShadow, 1, shadow);
    m_pBtnShadow2 = MakePen(m_pBtnShadow2, 2, shadow);
    m_pBtnHighlight = MakePen(m_pBtnHighlight, 1, highlight);
    m_pBtnHighlight2 = MakePen(m_pBtnHighlight2, 2, highlight);
    m_pBlue = MakePen(m_pBlue, 1, blue);
    m_pBlue2 = MakePen(m_pBlue2, 2, blue);
    m_pBtnFace = MakePen(m_pBtnFace, 1, face);
    m_pBtnFace2 = MakePen(m_pBtnFace2, 2, face);
    m_pWindowText = MakePen(m_pWindowText, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    m_pHighlightText = MakePen(m_pHighlightText, 1, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void CHNStdPen::Unload() {
    // A pen added to the class must be listed here as well as in Load, or it would leak at the end
    // and keep its old colour through Reload.
    for (CPen** pen : {&m_pWindowFrame, &m_pWindowFrame2, &m_pBtnShadow, &m_pBtnShadow2,
                       &m_pBtnHighlight, &m_pBtnHighlight2, &m_pBlue, &m_pBlue2, &m_pBtnFace,
                       &m_pBtnFace2, &m_pWindowText, &m_pHighlightText})
        Drop(*pen);
}

void CHNStdPen::Reload() {
    // Unload must come first, because Load skips pens that exist. It deletes the pen objects, so
    // pointers taken from Pen earlier are no longer valid and must be read again.
    Pen.Unload();
    Pen.Load();
}

CHNStdBrush CHNStdBrush::Brush;

CHNStdBrush::CHNStdBrush() {
    Load();
}

CHNStdBrush::~CHNStdBrush() {
    Unload();
}

void CHNStdBrush::Load() {
    m_pWindowFrame = MakeBrush(m_pWindowFrame, ::GetSysColor(COLOR_WINDOWFRAME));
    m_pBtnFace = MakeBrush(m_pBtnFace, ::GetSysColor(COLOR_BTNFACE));
    m_pBtnShadow = MakeBrush(m_pBtnShadow, ::GetSysColor(COLOR_BTNSHADOW));
    m_pHighlight = MakeBrush(m_pHighlight, ::GetSysColor(COLOR_HIGHLIGHT));
    m_pWindow = MakeBrush(m_pWindow, ::GetSysColor(COLOR_WINDOW));
    // White, black and blue are fixed values, so a reload recreates them with the same colour.
    m_pWhite = MakeBrush(m_pWhite, RGB(255, 255, 255));
    m_pBlack = MakeBrush(m_pBlack, RGB(0, 0, 0));
    m_pBlue = MakeBrush(m_pBlue, RGB(0, 0, 255));
}

void CHNStdBrush::Unload() {
    for (CBrush** brush : {&m_pWindowFrame, &m_pBtnFace, &m_pBtnShadow, &m_pHighlight, &m_pWindow,
                           &m_pWhite, &m_pBlack, &m_pBlue})
        Drop(*brush);
}

void CHNStdBrush::Reload() {
    // Brush pointers fetched before this call dangle afterwards, as with the pens.
    Brush.Unload();
    Brush.Load();
}

namespace {

// Lives until the library is unloaded; the memory contexts are CHNExtDC's static members.
HNSharedGdi g_shared;
// Set as the last step of HNInitSharedGdi, so a call that throws does not leave the resources
// marked as ready.
bool g_sharedReady = false;

} // namespace

HNSharedGdi& HNInitSharedGdi() {
    if (g_sharedReady) return g_shared;
    // A context that already has a handle is kept. A null source makes a memory context compatible
    // with the screen.
    if (!CHNExtDC::sm_CDCTemp.m_hDC && !CHNExtDC::sm_CDCTemp.CreateCompatibleDC(nullptr))
        AfxThrowResourceException();
    if (!CHNExtDC::sm_CDCMono.m_hDC && !CHNExtDC::sm_CDCMono.CreateCompatibleDC(nullptr))
        AfxThrowResourceException();
    // This system reports version 4.0, so the 3.1 look (a system highlight colour) is always on.
    g_shared.bWin31Look = TRUE;
    COLORREF* c = g_shared.colors;
    c[hnColorBtnFace] = ::GetSysColor(COLOR_BTNFACE);
    c[hnColorBtnShadow] = ::GetSysColor(COLOR_BTNSHADOW);
    c[hnColorBtnHighlight] =
        g_shared.bWin31Look ? ::GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(255, 255, 255);
    c[hnColorBtnText] = ::GetSysColor(COLOR_BTNTEXT);
    c[hnColorWindowFrame] = ::GetSysColor(COLOR_WINDOWFRAME);
    c[hnColorBlack] = RGB(0, 0, 0);
    c[hnColorLightGray] = RGB(192, 192, 192);
    // The brushes take their colours from the table, so it has to be filled before this point.
    if (!g_shared.highlightBrush.CreateSolidBrush(c[hnColorBtnHighlight]) ||
        !g_shared.shadowBrush.CreateSolidBrush(c[hnColorBtnShadow]))
        AfxThrowResourceException();
    g_sharedReady = true;
    return g_shared;
}
