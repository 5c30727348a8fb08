// The library chooser and its object-set list.
#include "repoui/use_domains_dialog.h"

#include <cstring>

#include "objmodel/qvapi.h"
#include "platform/win/syscolors.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"

namespace {

// What a library holds that the object-set list leaves out.
bool LeftOut(const char* className) {
    return className &&
           (std::strcmp(className, "Library") == 0 || std::strcmp(className, "Diagram") == 0 ||
            std::strcmp(className, "Permission Profile") == 0);
}

HQVOBJ CurrentRepository() {
    const CQVBaseApp* app = QVGetBaseApp();
    return app ? app->GetCurrentRepository() : 0;
}

// The class name of a contents row's "Class" code; "" when unknown.
const char* ClassOf(HRTM table, HRTMROW row) {
    if (!rtm_col_exists(table, "Class")) return "";
    const int column = rtm_col_index(table, "Class");
    const char* name =
        rtm_is_null(column, row)
            ? nullptr
            : QVDecode(CurrentRepository(), "Class", static_cast<long>(rtm_row_val(column, row)));
    return name ? name : "";
}

} // namespace

// ---- CDomainList --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDomainList, CListBox)

CDomainList::CDomainList() = default;

CDomainList::~CDomainList() {
    if (m_hWnd) DestroyWindow();
    if (m_hContents) rtm_delete(m_hContents);
}

void CDomainList::Load(uint32_t libraryId) {
    if (m_hWnd) SendMessage(LB_RESETCONTENT, 0, 0);
    if (m_hContents) {
        rtm_delete(m_hContents);
        m_hContents = 0;
    }
    m_nLibraryId = libraryId;
    m_hContents =
        QVQueryExecute(CurrentRepository(), "Library Get Contents", libraryId, nullptr, 100) &
        0xFFFF;
    if (!m_hContents || !m_hWnd) return;
    const UINT rows = rtm_get_nrows(m_hContents);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(m_hContents, i);
        // The decoded name is the library's until the next decode: compare it at once.
        if (!LeftOut(ClassOf(m_hContents, row)))
            SendMessage(LB_ADDSTRING, 0, static_cast<LPARAM>(row));
    }
}

void CDomainList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    const CQVBaseApp* app = QVGetBaseApp();
    if (lpMeasureItemStruct && app && app->m_nTextHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(app->m_nTextHeight);
}

void CDomainList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !m_hContents || static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
    const HRTMROW row = static_cast<HRTMROW>(lpDrawItemStruct->itemData);
    if (rtm_get_hrtm(row) != m_hContents) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBrush fill(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillRect(&item, &fill);
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

    CQVBaseApp* app = QVGetBaseApp();
    const int half = app ? app->m_nHalfCharWidth : 0;
    const CString className = ClassOf(m_hContents, row);
    if (app && app->m_fontNormal.GetSafeHandle()) dc->SelectObject(&app->m_fontNormal);
    const int x = item.left + half;
    dc->TextOut(x, item.top, className);
    const int classWidth = dc->GetTextExtent(className, className.GetLength()).cx;
    const int spaces = 2 * dc->GetTextExtent(" ", 1).cx;

    CString name;
    if (rtm_col_exists(m_hContents, "Name")) {
        const int column = rtm_col_index(m_hContents, "Name");
        if (!rtm_is_null(column, row))
            name = reinterpret_cast<const char*>(rtm_row_val(column, row));
    }
    if (name.IsEmpty()) name.LoadString(IDS_QV_UNNAMED);
    if (app && app->m_fontBold.GetSafeHandle()) dc->SelectObject(&app->m_fontBold);
    dc->TextOut(x + classWidth + spaces, item.top, name);
    dc->RestoreDC(saved);
}

// ---- CUseDomainsDlg -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUseDomainsDlg, CQVDialog)
ON_CBN_SELCHANGE(IDC_STD_LIBRARY_LIST, OnLibraryChange)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CUseDomainsDlg::CUseDomainsDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_USE_DOMAINS, pParentWnd, 3) {}

CUseDomainsDlg::~CUseDomainsDlg() = default;

BOOL CUseDomainsDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    CQVBaseApp* app = QVGetBaseApp();
    m_map.Attach(app ? app->GetCurrentRepository() : 0);
    // The repository row alone: there is no library to choose.
    if (m_map.GetCount() < 2) return TRUE;
    m_domainList.SubclassDlgItem(IDC_QVDOMAIN_LIST, this);
    // The lines were measured before the list was bound: they take the text height now.
    if (app && app->m_nTextHeight > 0)
        m_domainList.SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(app->m_nTextHeight, 0));
    const uint32_t current = app ? QVObjectId(app->GetCurrentLibrary()) : 0;
    m_libraryCombo.Init(this, &m_map, current);
    if (current != 0) OnLibraryChange();
    return TRUE;
}

void CUseDomainsDlg::OnLibraryChange() {
    m_nSelectedLibrary = m_libraryCombo.GetLibraryId(-1);
    m_domainList.Load(m_nSelectedLibrary);
}

void CUseDomainsDlg::OnOK() {
    if (m_nSelectedLibrary != 0) {
        CQVBaseApp* app = QVGetBaseApp();
        m_hLibrary = app ? app->OpenLibrary(m_nSelectedLibrary, 0) : 0;
        if (m_hLibrary == 0) return;
        QVObjectOpen(m_hLibrary, QVOPEN_PLAIN);
    }
    EndDialog(IDOK);
}

void CUseDomainsDlg::OnCancel() {
    m_nSelectedLibrary = 0;
    EndDialog(IDCANCEL);
}
