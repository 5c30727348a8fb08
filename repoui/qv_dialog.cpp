// CQVDialog: the "[Diagram]" placeholder in the dialog's texts. CQVReportHandler: a dialog's
// reports served to the report browser.
#include "repoui/qv_dialog.h"

#include <set>

#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "platform/win/windows.h"
#include "repoui/qv_base_app.h"
#include "uibase/utility.h"

// ---- CQVDialog ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQVDialog, CHNDialog)

BEGIN_MESSAGE_MAP(CQVDialog, CHNDialog)
END_MESSAGE_MAP()

CQVDialog::CQVDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions)
    : CHNDialog(nIDTemplate, pParentWnd, nOptions) {}

CQVDialog::CQVDialog() = default;

// Gives the text with the host's word in place of the placeholder. With a factory that names its
// unit "Model", "Open [Diagram]" becomes "Open Model".
CString QVReplaceDiagramPlaceholder(const CString& text) {
    CString placeholder;
    // The placeholder comes from the string table, and the literal stands in when the resource
    // can't be loaded, so the templates still get their word.
    if (!placeholder.LoadString(IDS_QV_DIAGRAM_PLACEHOLDER)) placeholder = "[Diagram]";
    // Before a host installs its factory the library's default one names the model.
    const CQVClassFactory* factory =
        CQVObject::m_pClassFactory ? CQVObject::m_pClassFactory : QVDefaultClassFactory();
    // A missing factory and a factory that returns no name both end in the plain word "Diagram".
    const char* word = factory ? factory->GetPersistenceUnitName() : nullptr;
    return HNReplaceSubstring(text, placeholder, word ? word : "Diagram");
}

namespace {

// Called by EnumChildWindows for each descendant window, so controls nested inside other child
// windows are covered too.
BOOL CALLBACK ReplaceInChild(HWND child, LPARAM) {
    const int length = GetWindowTextLengthA(child);
    if (length > 0) {
        CString text;
        // One more than the length leaves room for the terminating zero. ReleaseBuffer then
        // measures the text again, because the reported length may be larger than what was copied.
        GetWindowTextA(child, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
        // Every non-empty text is set again, changed or not.
        SetWindowTextA(child, QVReplaceDiagramPlaceholder(text));
    }
    // TRUE keeps the enumeration going; FALSE would leave the remaining controls with their
    // placeholder.
    return TRUE;
}

} // namespace

// The base class runs first, and its result is passed on unchanged because it tells the dialog
// manager whether to set the default focus.
BOOL CQVDialog::OnInitDialog() {
    const BOOL result = CHNDialog::OnInitDialog();
    CString caption;
    GetWindowText(caption);
    SetWindowText(QVReplaceDiagramPlaceholder(caption));
    EnumChildWindows(m_hWnd, ReplaceInChild, 0);
    return result;
}

// ---- CQVReportHandler --------------------------------------------------------------------------

namespace {

// The handlers alive in this process: the browser hands a handler back as an untyped pointer,
// and only one of these is ever served.
std::set<const CQVReportHandler*>& LiveHandlers() {
    // Built on first use, so a handler constructed during static initialisation finds the set
    // ready.
    static std::set<const CQVReportHandler*> handlers;
    return handlers;
}

void CALLBACK BrowseIdleTimer(HWND, UINT, UINT_PTR, DWORD) {
    HnBrowseProcessIdle();
}

} // namespace

CQVReportHandler::CQVReportHandler(const char* reportClass) : m_strReportClass(reportClass) {
    LiveHandlers().insert(this);
}

// The set holds addresses, so a copy has to enter its own; without that ServeRequest would never
// be reached for it.
CQVReportHandler::CQVReportHandler(const CQVReportHandler& other)
    : m_strReportClass(other.m_strReportClass), m_bBrowsing(other.m_bBrowsing),
      m_nTimerId(other.m_nTimerId) {
    LiveHandlers().insert(this);
}

// Both objects are already in the set under their own addresses, so only the values change.
CQVReportHandler& CQVReportHandler::operator=(const CQVReportHandler& other) {
    m_strReportClass = other.m_strReportClass;
    m_bBrowsing = other.m_bBrowsing;
    m_nTimerId = other.m_nTimerId;
    return *this;
}

CQVReportHandler::~CQVReportHandler() {
    HnBrowseUnregisterReportServer(m_strReportClass, this);
    LiveHandlers().erase(this);
}

// The browsing flag is set even when the caller has no window; only the disabling and the timer
// depend on one.
void CQVReportHandler::StartBrowsing() {
    CWnd* caller = GetReportCaller();
    HWND hwnd = caller ? caller->GetSafeHwnd() : nullptr;
    if (hwnd) EnableWindow(hwnd, FALSE);
    m_bBrowsing = 1;
    if (hwnd)
        m_nTimerId = SetTimer(hwnd, QV_BROWSE_TIMER_ID, HNBROWSE_IDLE_PERIOD, BrowseIdleTimer);
}

// A repeated call ends at the flag. If the window is gone by now, the flag is still cleared.
void CQVReportHandler::StopBrowsing() {
    if (!m_bBrowsing) return;
    CWnd* caller = GetReportCaller();
    if (HWND hwnd = caller ? caller->GetSafeHwnd() : nullptr) {
        EnableWindow(hwnd, TRUE);
        BringWindowToTop(hwnd);
        KillTimer(hwnd, m_nTimerId);
    }
    m_bBrowsing = 0;
}

// Builds a table of one row. The path is the folder followed directly by the name, so "1^Library
// Reports^2^" and "Usage" give "1^Library Reports^2^Usage"; the folder string must bring its own
// closing separator. The two edit columns get no value here.
HRTM CQVReportHandler::BuildReportList() {
    CString name, folder, definition;
    GetReportString(name);
    GetFolderPathString(folder);
    GetDefString(definition);
    const HRTM t = rtm_create("QV Dialog Reports", 1, 5);
    const int nameCol = rtm_col_add(t, RTM_STRING, "Name");
    const int pathCol = rtm_col_add(t, RTM_STRING, "Path");
    const int defCol = rtm_col_add(t, RTM_STRING, "Definition");
    rtm_col_init_null(t, defCol);
    rtm_col_init_null(t, rtm_col_add(t, RTM_INT16, "Can Edit Report"));
    rtm_col_init_null(t, rtm_col_add(t, RTM_INT16, "Can Edit Object"));
    const HRTMROW row = rtm_row_add(t);
    rtm_row_set(t, row, nameCol, reinterpret_cast<RTM_VAL>(static_cast<const char*>(name)));
    const CString path = folder + name;
    rtm_row_set(t, row, pathCol, reinterpret_cast<RTM_VAL>(static_cast<const char*>(path)));
    rtm_row_set(t, row, defCol, reinterpret_cast<RTM_VAL>(static_cast<const char*>(definition)));
    return t;
}

int CQVReportHandler::ServeRequest(int request, void* first, void* second) {
    switch (request) {
    case HNBROWSE_REQ_LIST: {
        StartBrowsing();
        const HRTM table = BuildReportList();
        // The table now belongs to the receiver of the 16-bit handle. Without a place to write it
        // nobody else would know the table, so it is deleted here.
        if (first)
            *static_cast<short*>(first) = static_cast<short>(table & 0xFFFF);
        else
            rtm_delete(table);
        return HNBROWSE_DONE;
    }
    case HNBROWSE_REQ_RUN: {
        CString query;
        GetQueryString(query);
        CQVBaseApp* app = QVGetBaseApp();
        const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
        const HRTM table = QVQueryExecute(repository, query, 0, nullptr, 200) & 0xFFFF;
        // A query without a result table leaves the caller's cell untouched; otherwise ownership
        // passes as for the list.
        if (table != 0) {
            if (second)
                *static_cast<short*>(second) = static_cast<short>(table);
            else
                rtm_delete(table);
        }
        return HNBROWSE_DONE;
    }
    // Only acknowledged: the caller window stays disabled until the closed request arrives.
    case HNBROWSE_REQ_CLOSING:
        return HNBROWSE_DONE;
    case HNBROWSE_REQ_CLOSED:
        StopBrowsing();
        return HNBROWSE_DONE;
    default:
        // Request 7, for example, is a known kind that is not served, while 14 is refused.
        return request >= 3 && request <= 12 ? HNBROWSE_NOT_SERVED : HNBROWSE_REFUSED;
    }
}

int CQVReportHandler::QVReportServerProc(void*, void* handler, int request, void* first,
                                         void* second, HNBROWSEPROGRESSPROC) {
    auto* h = static_cast<CQVReportHandler*>(handler);
    // The pointer is only compared with the live addresses before it is used, so a handler
    // destroyed in the meantime is refused without being read.
    if (!h || LiveHandlers().count(h) == 0) return HNBROWSE_REFUSED;
    return h->ServeRequest(request, first, second);
}

// The result is 1 even when there is no record or no application, and the record is then left as
// it was.
int QVBrowseFillContext(uint32_t* record) {
    CQVBaseApp* app = QVGetBaseApp();
    if (!record || !app) return 1;
    record[0] = app->GetCurrentRepository();
    record[1] = 0;
    record[2] = 0;
    return 1;
}

// The fill procedure only lends the application's current repository handle, so there is nothing
// to give back.
void QVBrowseRelease(uint32_t) {}
