// The application object of the library, its module state and the shared resources.
#include "changemgr/module_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "changemgr/resource_ids.h"
#include "platform/mfc/library_app.h"

namespace {

using AppInstance = CLibraryApp<CScriptEditorApp, ScriptEditorModuleState, false>;

// A function static is built at its first use, so a call from another file's static initialiser
// gets a finished application even if it runs before the reference below is set.
AppInstance& Instance() {
    static AppInstance instance;
    return instance;
}

// Made at load time, as the library's one static application.
const AppInstance& loaded = Instance();

} // namespace

AFX_MODULE_STATE* ScriptEditorModuleState() {
    static AFX_MODULE_STATE state(TRUE);
    return &state;
}

CScriptEditorApp& ScriptEditorApp() {
    return Instance().Get();
}

// Returns a reference to the pointer itself, so callers set and clear the open window through this
// function.
CScriptFrame*& CurrentReviewWindow() {
    static CScriptFrame* frame = nullptr;
    return frame;
}

CString& ReviewHelpFile() {
    static CString file;
    return file;
}

CString LoadLibraryString(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Before the main window exists the host window owns the box, so messages shown ahead of the
// review are still modal to the host.
int ReviewMessageBox(const CString& text, UINT type) {
    CScriptEditorApp& app = ScriptEditorApp();
    CWnd* owner = app.m_pMainWnd;
    const HWND hwnd = owner ? owner->GetSafeHwnd() : app.m_hwndHost;
    return ::MessageBoxA(hwnd, text, app.m_strTitle, type);
}

CScriptEditorApp::CScriptEditorApp() = default;
CScriptEditorApp::~CScriptEditorApp() = default;

void CScriptEditorApp::BeginReview(HWND hwndHost, HQVOBJ repository, QVSAVELOCALPROC onSaveLocal) {
    m_hwndHost = hwndHost;
    m_hRepository = repository;
    m_pfnSaveLocal = onSaveLocal;
    // The three values above change with each review; everything below is done once.
    if (m_bInitialised) return;
    m_bInitialised = TRUE;
    m_strTitle = LoadLibraryString(IDS_CM_APP_NAME);
    // MFC keeps this name as a malloc'ed string, so the old one is freed and the new one
    // duplicated. The module state holds the same pointer and has to be set again, or it would go
    // on pointing to freed memory.
    free(const_cast<char*>(m_pszAppName));
    m_pszAppName = strdup(m_strTitle);
    AfxGetModuleState()->m_lpszCurrentAppName = m_pszAppName;
    // Every setting of the library lives in section "object manager" of this file.
    m_strProfileFile = LoadLibraryString(IDS_CM_PROFILE);
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup(m_strProfileFile);
    MakeSharedResources(hwndHost);
}

void CScriptEditorApp::MakeSharedResources(HWND hwndHost) {
    ++m_nResourceSetUps;
    LOGFONTA lf{};
    // The 36 rounds to the nearest pixel: (768 + 36) / 72 gives 11. The negative sign asks for
    // that character height without internal leading.
    lf.lfHeight = -(8 * 96 + 36) / 72; // 8 points at 96 dots per inch
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "MS Sans Serif");
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
    lf.lfWeight = FW_NORMAL;
    lf.lfUnderline = TRUE;
    m_fontUnderline.CreateFontIndirect(&lf);
    // The same structure is reused for each font, so the underline must be cleared before the
    // fixed font is made.
    lf.lfUnderline = FALSE;
    lf.lfOutPrecision = 6;
    lf.lfPitchAndFamily = 0x31;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Courier");
    m_fontFixed.CreateFontIndirect(&lf);

    // Line metrics from the host window's device context with the normal font.
    const HDC dc = ::GetDC(hwndHost);
    // The metrics belong to whatever font is selected, so the normal font goes in first and the
    // old one comes back before the context is released.
    const HGDIOBJ old = ::SelectObject(dc, m_fontNormal.GetSafeHandle());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwndHost, dc);
    m_nHalfCharWidth = tm.tmAveCharWidth / 2;
    // For example, a height of 13 with an internal leading of 2 gives a text height of 13, a line
    // height raised to the minimum of 14, and 16 with the two extra pixels.
    m_nTextHeight = tm.tmHeight - tm.tmInternalLeading + 2;
    m_nLineHeight = m_nTextHeight < 14 ? 14 : m_nTextHeight;
    m_nLineHeightPlus2 = m_nLineHeight + 2;

    if (m_bmpFindMark.LoadBitmap(IDB_FIND_MARK)) {
        BITMAP bm{};
        m_bmpFindMark.GetBitmap(&bm);
        m_nFindMarkWidth = bm.bmWidth;
        m_nFindMarkHeight = bm.bmHeight;
    }
    // Without the picture the mark's width stays 0 and the margin is just the two half characters.
    m_nFindMarginWidth = m_nFindMarkWidth + 2 * m_nHalfCharWidth;
    if (m_bmpPattern.LoadBitmap(IDB_BAR_PATTERN)) m_brPattern.CreatePatternBrush(&m_bmpPattern);
}
