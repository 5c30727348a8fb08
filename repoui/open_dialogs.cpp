// The open and select dialogs: choosing a library, a model (or subject areas of one model) and
// the access mode.
#include "repoui/open_dialogs.h"

#include <cstring>
#include <utility>
#include <vector>

#include "objmodel/qvapi.h"
#include "objmodel/qvrepo.h"
#include "repoui/host_entry_points.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"

namespace {

bool Is(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// ---- CQVOpenDlg ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVOpenDlg, CQVDialog)
ON_LBN_SELCHANGE(IDC_STD_LIBRARY_LIST, OnLibrarySelect)
ON_CONTROL(LBN_SELCHANGE, IDC_STD_DIAGRAM_LIST, OnDiagramSelect) // CBN_SELCHANGE alike
ON_CBN_EDITCHANGE(IDC_STD_DIAGRAM_LIST, OnDiagramChange)
ON_CONTROL(LBN_DBLCLK, IDC_STD_DIAGRAM_LIST, OnDiagramDoubleClick) // CBN_DBLCLK alike
ON_BN_CLICKED(IDC_QVOPEN_READONLY, OnReadOnly)
ON_BN_CLICKED(IDC_QVOPEN_UNLOCKED, OnUnlocked)
ON_BN_CLICKED(IDC_QVOPEN_LOCKED, OnLocked)
ON_BN_CLICKED(IDOK, OnOk)
ON_BN_CLICKED(IDCANCEL, OnCancel)
ON_MESSAGE(WM_QV_SETCURSEL, OnSetCurSel)
END_MESSAGE_MAP()

CQVOpenDlg::CQVOpenDlg(CWnd* pParentWnd) : CQVOpenDlg(IDD_QV_OPEN, pParentWnd) {}

CQVOpenDlg::CQVOpenDlg(UINT nIDTemplate, CWnd* pParentWnd) : CQVDialog(nIDTemplate, pParentWnd, 3) {
    const CQVBaseApp* app = QVGetBaseApp();
    m_hRepository = app ? app->GetCurrentRepository() : 0;
    m_pDiagramList = &m_diagramCombo;
}

CQVOpenDlg::~CQVOpenDlg() {
    SetSubjectAreaIds(nullptr, 0);
}

int CQVOpenDlg::DoModal() {
    return CQVDialog::DoModal();
}

BOOL CQVOpenDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    m_map.SetQuery(m_strQuery);
    m_map.Attach(m_hRepository);
    if (CWnd* control = m_pDiagramList->GetWindow())
        control->SubclassDlgItem(IDC_STD_DIAGRAM_LIST, this);
    m_pDiagramList->SetMap(&m_map);
    m_pDiagramList->SetSize();
    CQVBaseApp* app = QVGetBaseApp();
    m_libraryList.Init(this, &m_map, app ? QVObjectId(app->GetCurrentLibrary()) : 0);
    OnLibrarySelect();
    if (CWnd* info = GetDlgItem(IDC_QVOPEN_INFO); info && app) info->SetFont(&app->m_fontNormal);
    if (m_bTemplatesOnly) {
        for (int id :
             {IDC_QVOPEN_READONLY, IDC_QVOPEN_UNLOCKED, IDC_QVOPEN_LOCKED, IDC_QVOPEN_LOCK_GROUP})
            if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    } else if (GetDlgItem(IDC_QVOPEN_READONLY)) {
        const std::pair<int, UINT> radios[] = {{IDC_QVOPEN_READONLY, IDS_QV_READONLY},
                                               {IDC_QVOPEN_UNLOCKED, IDS_QV_UNLOCKED},
                                               {IDC_QVOPEN_LOCKED, IDS_QV_LOCKED}};
        for (const auto& [id, text] : radios) {
            CWnd* radio = GetDlgItem(id);
            if (!radio) continue;
            if (app) radio->SetFont(&app->m_fontNormal);
            radio->SetWindowText(LoadText(text));
        }
    }
    return TRUE;
}

void CQVOpenDlg::EnableOk(BOOL enable) {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable);
}

void CQVOpenDlg::SetInfoText(const CString& text) {
    if (CWnd* info = GetDlgItem(IDC_QVOPEN_INFO)) info->SetWindowText(text);
}

HRTMROW CQVOpenDlg::LibraryRowOf(HRTMROW row) {
    // Units lie directly below their library; versions one level deeper, below their model.
    for (HRTMROW up = m_map.Up(row); up; up = m_map.Up(up))
        if (Is(m_map.Class(up), "Library")) return up;
    return m_map.Up(row);
}

void CQVOpenDlg::SetSubjectAreaIds(const uint32_t* ids, int count) {
    delete[] m_pSubjectAreaIds;
    m_pSubjectAreaIds = nullptr;
    m_subjectAreaCount = 0;
    if (!ids || count <= 0) return;
    m_pSubjectAreaIds = new uint32_t[static_cast<size_t>(count)];
    std::memcpy(m_pSubjectAreaIds, ids, sizeof(uint32_t) * static_cast<size_t>(count));
    m_subjectAreaCount = count;
}

void CQVOpenDlg::OnLibrarySelect() {
    m_libraryId = m_libraryList.GetLibraryId(-1);
    if (m_libraryId == 0) return;
    m_pDiagramList->Load(m_libraryId);
    if (m_pDiagramList->DLMGetCount() > 0) {
        m_pDiagramList->DLMSetCurSel(0);
        OnDiagramSelect();
    } else {
        SetInfoText("");
        EnableOk(FALSE);
    }
}

void CQVOpenDlg::OnDiagramSelect() {
    CDiagramList_Mixin& list = *m_pDiagramList;
    const bool hasInfo = GetDlgItem(IDC_QVOPEN_INFO) != nullptr;
    if (list.DLMGetSelCount() <= 0) {
        if (hasInfo) SetInfoText(LoadText(IDS_QV_NOTHING_SELECTED));
        EnableOk(FALSE);
        return;
    }
    const int line = list.DLMGetCurSel();
    const HRTMROW row = static_cast<HRTMROW>(list.DLMGetItemData(line));
    const char* className = m_map.Class(row);
    const bool isDiagram = Is(className, "Diagram");
    const bool isSubjectArea = Is(className, "Subject Area");

    // A selection only ever holds rows of one diagram; anything else starts a new one.
    bool reset = false;
    if (list.DLMIsSelected(line)) {
        const bool keep = (!isSubjectArea || !m_bLastWasDiagram) &&
                          m_map.Container(row) == m_anchorDiagramId && !isDiagram;
        if (!keep) {
            reset = true;
            m_anchorDiagramId = isDiagram ? m_map.Id(row) : m_map.Container(row);
            list.DLMClearAllSelections();
            list.DLMSetCurSel(line);
        }
    }
    m_bLastWasDiagram = isDiagram ? 1 : 0;
    const int selected = list.DLMGetSelCount();
    EnableOk(selected >= 1);
    if (hasInfo) {
        if (selected == 1) {
            int* lines = nullptr;
            const int n = list.DLMGetSelections(&lines);
            const HRTMROW shown =
                n >= 1 && lines ? static_cast<HRTMROW>(list.DLMGetItemData(lines[0])) : row;
            CString info;
            m_map.InfoString(info, 1, shown);
            SetInfoText(info);
        } else {
            SetInfoText(LoadText(IDS_QV_MULTIPLE_SELECTED));
        }
    }

    // The lock options the row allows.
    BOOL canRead = TRUE, canUnlock = TRUE, canLock = TRUE;
    CQVBaseApp* app = QVGetBaseApp();
    const uint32_t lockedBy = m_map.LockedBy(row);
    if ((app && app->IsReadOnlyApp()) || Is(m_map.Type(row), "Snapshot") ||
        (app && app->IsRepositoryReadOnly())) {
        m_accessMode = QVACCESS_READONLY;
        canUnlock = canLock = FALSE;
    } else {
        if (lockedBy == 0) {
            if (m_accessMode == 0 && app) m_accessMode = app->m_nDefaultAccessMode;
        } else if (app && lockedBy == QVSessionId(app->GetCurrentRepository())) {
            m_accessMode = QVACCESS_LOCKED;
            canRead = canUnlock = FALSE;
        } else {
            m_accessMode = QVACCESS_UNLOCKED;
            canLock = FALSE;
        }
        switch (QVGetAccessType(m_map.Id(row))) {
        case QVACCESS_READONLY:
            canUnlock = canLock = FALSE;
            break;
        case QVACCESS_UNLOCKED:
            canRead = canLock = FALSE;
            break;
        case QVACCESS_LOCKED:
            canRead = canUnlock = FALSE;
            break;
        default:
            break;
        }
    }
    CWnd* lockRadio = GetDlgItem(IDC_QVOPEN_LOCKED);
    if (canLock && lockRadio && !lockRadio->IsWindowEnabled() && !reset) canLock = FALSE;
    if (CWnd* readRadio = GetDlgItem(IDC_QVOPEN_READONLY)) {
        readRadio->EnableWindow(canRead);
        if (CWnd* unlockRadio = GetDlgItem(IDC_QVOPEN_UNLOCKED))
            unlockRadio->EnableWindow(canUnlock);
        if (lockRadio) lockRadio->EnableWindow(canLock);
        const int checked = m_accessMode == QVACCESS_READONLY   ? IDC_QVOPEN_READONLY
                            : m_accessMode == QVACCESS_UNLOCKED ? IDC_QVOPEN_UNLOCKED
                            : m_accessMode == QVACCESS_LOCKED   ? IDC_QVOPEN_LOCKED
                                                                : 0;
        if (checked) CheckRadioButton(IDC_QVOPEN_READONLY, IDC_QVOPEN_LOCKED, checked);
    }
}

void CQVOpenDlg::OnDiagramChange() {
    CString text;
    if (CWnd* control = m_pDiagramList->GetWindow()) control->GetWindowText(text);
    if (text.IsEmpty()) {
        EnableOk(FALSE);
        PostMessage(WM_QV_SETCURSEL, 0, -1);
        return;
    }
    const int count = m_pDiagramList->DLMGetCount();
    for (int line = 0; line < count; ++line) {
        CString name;
        m_pDiagramList->DLMGetText(line, name);
        if (name == text) {
            EnableOk(TRUE);
            PostMessage(WM_QV_SETCURSEL, 0, line);
            return;
        }
    }
    EnableOk(FALSE);
    SetInfoText(LoadText(IDS_QV_NOTHING_SELECTED));
}

void CQVOpenDlg::OnReadOnly() {
    m_accessMode = QVACCESS_READONLY;
}

void CQVOpenDlg::OnUnlocked() {
    m_accessMode = QVACCESS_UNLOCKED;
}

void CQVOpenDlg::OnLocked() {
    m_accessMode = QVACCESS_LOCKED;
}

void CQVOpenDlg::OnDiagramDoubleClick() {
    OnOk();
}

LRESULT CQVOpenDlg::OnSetCurSel(WPARAM, LPARAM lParam) {
    m_pDiagramList->DLMSetCurSel(static_cast<int>(lParam));
    OnDiagramSelect();
    return 0;
}

void CQVOpenDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CQVOpenDlg::OnOk() {
    CDiagramList_Mixin& list = *m_pDiagramList;
    int* lines = nullptr;
    const int n = list.DLMGetSelections(&lines);
    if (n <= 0 || !lines || lines[0] < 0) return;
    HRTMROW row = static_cast<HRTMROW>(list.DLMGetItemData(lines[0]));
    const char* className = m_map.Class(row);
    // A unit or subject area chosen: the contexts the caller gave, or ones of this call.
    CQVFactoryContext unitLocal, libraryLocal;
    CQVFactoryContext* unit = m_pUnitContext ? m_pUnitContext : &unitLocal;
    CQVFactoryContext* library = m_pLibraryContext ? m_pLibraryContext : &libraryLocal;
    bool whole = false;
    if (n == 1) {
        if (Is(className, "Subject Area")) {
            m_map.InitializeFactoryContext(unit, m_map.Up(row));
            unit->m_nSubjectAreaId = m_map.Id(row);
        } else {
            m_map.InitializeFactoryContext(unit, row);
            whole = true;
        }
        m_map.InitializeFactoryContext(library, LibraryRowOf(row));
        auto* repository =
            dynamic_cast<CQVRepository*>(CQVObject::Deref(m_hRepository, QVDEREF_ANY_CLASS));
        if (repository && repository->IsPersistenceUnitAlreadyOpen(unit)) {
            if (CQVBaseApp* app = QVGetBaseApp())
                app->ActivateOpenDiagram(unit->m_nId, unit->m_nSubjectAreaId, whole ? 0 : 1);
            MessageBeep(0);
            OnCancel();
            return;
        }
    } else {
        // The diagram line selected with its subject areas: the second line names them.
        if (Is(className, "Diagram") && n >= 2)
            row = static_cast<HRTMROW>(list.DLMGetItemData(lines[1]));
        m_map.InitializeFactoryContext(unit, m_map.Up(row));
        unit->m_nSubjectAreaId = m_map.Id(row);
        m_map.InitializeFactoryContext(library, LibraryRowOf(row));
    }
    if (whole) {
        SetSubjectAreaIds(nullptr, 0);
    } else {
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(m_map.Id(static_cast<HRTMROW>(list.DLMGetItemData(lines[i]))));
        SetSubjectAreaIds(ids.data(), static_cast<int>(ids.size()));
    }
    switch (m_accessMode) {
    case QVACCESS_READONLY:
        m_openFlags = QVOPENFLAG_READONLY;
        break;
    case QVACCESS_UNLOCKED:
        m_openFlags = QVOPENFLAG_UNLOCKED;
        break;
    case QVACCESS_LOCKED:
        m_openFlags = QVOPENFLAG_LOCKED;
        break;
    default:
        break;
    }
    EndDialog(IDOK);
}

// ---- CQVOpenMultiDlg ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVOpenMultiDlg, CQVOpenDlg)
ON_CONTROL(LBN_DBLCLK, IDC_STD_DIAGRAM_LIST, OnDiagramDoubleClick)
ON_LBN_KILLFOCUS(IDC_STD_DIAGRAM_LIST, OnDiagramKillFocus)
END_MESSAGE_MAP()

CQVOpenMultiDlg::CQVOpenMultiDlg(CWnd* pParentWnd) : CQVOpenDlg(IDD_QV_OPEN_MULTI, pParentWnd) {
    m_pDiagramList = &m_multiList;
}

CQVOpenMultiDlg::~CQVOpenMultiDlg() = default;

BOOL CQVOpenMultiDlg::OnInitDialog() {
    return CQVOpenDlg::OnInitDialog();
}

void CQVOpenMultiDlg::OnDiagramDoubleClick() {
    CQVOpenDlg::OnDiagramDoubleClick();
}

void CQVOpenMultiDlg::OnOk() {
    CQVOpenDlg::OnOk();
}

void CQVOpenMultiDlg::OnDiagramKillFocus() {}

// ---- CSelectDgmDlg ------------------------------------------------------------------------------

CSelectDgmDlg::CSelectDgmDlg(CWnd* pParentWnd) : CQVOpenDlg(IDD_QV_SELECT_DIAGRAM, pParentWnd) {
    m_strQuery = "Repository Map For Open Dialog with Subjects";
}

CSelectDgmDlg::~CSelectDgmDlg() = default;

void CSelectDgmDlg::OnOk() {
    CDiagramList_Mixin& list = *m_pDiagramList;
    int line = list.DLMGetCurSel();
    if (line < 0) {
        CString text;
        if (CWnd* control = list.GetWindow()) control->GetWindowText(text);
        line = list.FindDiagramName(-1, text);
        if (line < 0) {
            MessageBeep(0);
            return;
        }
    }
    const HRTMROW row = static_cast<HRTMROW>(list.DLMGetItemData(line));
    const auto nameOf = [&](HRTMROW r) {
        const char* name = m_map.Name(r);
        return CString(name ? name : "");
    };
    CString selection;
    uint32_t libraryId = 0, diagramId = 0, subjectAreaId = 0;
    if (Is(m_map.Class(row), "Subject Area")) {
        const HRTMROW diagramRow = m_map.Up(row);
        selection = nameOf(LibraryRowOf(row)) + ".." + nameOf(diagramRow) + ".." + nameOf(row);
        libraryId = m_map.Container(diagramRow);
        diagramId = m_map.Container(row);
        subjectAreaId = m_map.Id(row);
    } else {
        selection = nameOf(LibraryRowOf(row)) + ".." + nameOf(row);
        libraryId = m_map.Container(row);
        diagramId = m_map.Id(row);
        if (m_pUnitContext) m_map.InitializeFactoryContext(m_pUnitContext, row);
        if (m_pLibraryContext) m_map.InitializeFactoryContext(m_pLibraryContext, LibraryRowOf(row));
    }
    const CQVBaseApp* app = QVGetBaseApp();
    const char* repository = app ? QVObjectName(app->GetCurrentRepository()) : nullptr;
    CString fields;
    fields.Format("^%s^%ld^%ld^", repository ? repository : "", static_cast<long>(libraryId),
                  static_cast<long>(diagramId));
    selection += fields;
    if (subjectAreaId != 0) {
        CString id;
        id.Format("%ld^", static_cast<long>(subjectAreaId));
        selection += id;
    }
    m_strSelection = selection;
    EndDialog(IDOK);
}
