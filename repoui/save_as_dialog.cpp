// The save-as dialog. Rules: save_as_dialog.h.
#include "repoui/save_as_dialog.h"

#include <cstring>

#include "objmodel/qvapi.h"
#include "repoui/library_manager.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/save_as_ids.h"

// Keeps two pieces of state, the name in m_szDiagramName and the selected row of the library list,
// and derives the OK button from both. One repository map feeds both lists: OnInitDialog attaches
// it, and choosing a library refills the model combo, whose item data are row handles of that map.
// Typing or picking a model goes through SetName. OnOk checks the name against the map and only
// then fills the caller's contexts, which the exported function copies to its out-arguments.
BEGIN_MESSAGE_MAP(CQVSaveAsDlg, CQVDialog)
ON_LBN_SELCHANGE(IDC_STD_LIBRARY_LIST, OnLibrarySelect)
ON_CBN_EDITCHANGE(IDC_STD_DIAGRAM_LIST, OnDiagramEditChange)
ON_CBN_SELCHANGE(IDC_STD_DIAGRAM_LIST, OnDiagramSelect)
ON_BN_CLICKED(IDOK, OnOk)
ON_BN_CLICKED(IDCANCEL, OnCancel)
ON_BN_CLICKED(IDC_QVSAVEAS_LIBRARIES, OnLibraryManage)
END_MESSAGE_MAP()

CQVSaveAsDlg::CQVSaveAsDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_SAVE_AS, pParentWnd, 3) {}

CQVSaveAsDlg::~CQVSaveAsDlg() = default;

void CQVSaveAsDlg::SetName(const char* name) {
    // strncpy writes no terminator when the source has 128 or more characters, so the last element
    // is set separately.
    std::strncpy(m_szDiagramName, name ? name : "", QV_SAVE_AS_NAME_MAX);
    m_szDiagramName[QV_SAVE_AS_NAME_MAX] = '\0';
}

BOOL CQVSaveAsDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    // The variant must be set before Attach, which passes it to the server.
    m_map.SetQuery(m_strQuery);
    m_map.Attach(m_hRepository);
    if (!m_bShowTemplateOption)
        if (CWnd* box = GetDlgItem(IDC_QVSAVEAS_TEMPLATE)) box->ShowWindow(SW_HIDE);
    // The combo needs its window before LimitText can send it a message, so subclassing comes
    // first.
    m_diagramCombo.SubclassDlgItem(IDC_STD_DIAGRAM_LIST, this);
    m_diagramCombo.SetMap(&m_map);
    m_diagramCombo.SetSize();
    m_diagramCombo.SetGray(1);
    m_diagramCombo.LimitText(QV_SAVE_AS_NAME_MAX);
    m_libraryList.Init(this, &m_map, m_pLibraryContext ? m_pLibraryContext->m_nId : 0);
    OnLibrarySelect();
    // Runs after OnLibrarySelect, so a preset name wins over the name of the model picked there by
    // id.
    if (m_pUnitContext && !m_pUnitContext->m_strName.IsEmpty()) {
        SetName(m_pUnitContext->m_strName);
        m_diagramCombo.SetWindowText(m_szDiagramName);
    }
    IsOk();
    return TRUE;
}

void CQVSaveAsDlg::IsOk() {
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_szDiagramName[0] != '\0' && m_libraryList.GetLibraryId(-1) != 0);
}

void CQVSaveAsDlg::OnLibrarySelect() {
    const uint32_t kept = m_pUnitContext ? m_pUnitContext->m_nId : 0;
    const uint32_t library = m_libraryList.GetLibraryId(-1);
    if (m_pLibraryContext) m_pLibraryContext->m_nId = library;
    if (library == 0) return;
    // The typed name survives the change of library.
    CString typed;
    // ResetContent also clears the edit field, so the text is read first and put back after
    // loading.
    m_diagramCombo.GetWindowText(typed);
    m_diagramCombo.ResetContent();
    m_diagramCombo.Load(library);
    m_diagramCombo.SetWindowText(typed);
    for (int line = 0; kept && line < m_diagramCombo.GetCount(); ++line) {
        const auto row = static_cast<HRTMROW>(m_diagramCombo.GetItemData(line));
        if (m_map.Id(row) == kept) {
            m_diagramCombo.SetCurSel(line);
            // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly to take over the
            // name.
            OnDiagramSelect();
            break;
        }
    }
    IsOk();
}

void CQVSaveAsDlg::OnDiagramSelect() {
    SetName("");
    // GetCurSel gives -1 without a selection; the name then stays empty and OK is disabled.
    const int line = m_diagramCombo.GetCurSel();
    if (line >= 0) SetName(m_map.Name(static_cast<HRTMROW>(m_diagramCombo.GetItemData(line))));
    IsOk();
}

void CQVSaveAsDlg::OnDiagramEditChange() {
    CString text;
    m_diagramCombo.GetWindowText(text);
    SetName(text);
    IsOk();
}

void CQVSaveAsDlg::OnOk() {
    const uint32_t library = m_libraryList.GetLibraryId(-1);
    if (library == 0) return;
    // Level -1 accepts the exact name at any level of the library's subtree. A refusal returns
    // without EndDialog, so the dialog stays open for another name.
    const HRTMROW existing = m_map.Find(m_szDiagramName, library, -1);
    if (existing && (m_map.LockedBy(existing) != 0 || m_map.Accesses(existing) != 0)) {
        CString text;
        text.LoadString(IDS_QV_SAVE_AS_IN_USE);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return;
    }
    if (auto* box = static_cast<CButton*>(GetDlgItem(IDC_QVSAVEAS_TEMPLATE)))
        m_bSaveAsTemplate = m_bShowTemplateOption && box->GetCheck() == BST_CHECKED ? 1 : 0;
    if (m_pLibraryContext) {
        char name[QV_SAVE_AS_NAME_MAX + 1] = {};
        m_libraryList.GetLibraryName(name, sizeof name, -1);
        m_pLibraryContext->m_strName = name;
        m_pLibraryContext->m_nId = library;
        m_pLibraryContext->m_nSubjectAreaId = 0;
        const HRTMROW row = m_map.Find(library);
        m_pLibraryContext->m_nClassId = static_cast<unsigned short>(row ? m_map.ClassId(row) : 0);
    }
    if (m_pUnitContext) {
        m_pUnitContext->m_strName = m_szDiagramName;
        // The model is handed over by name alone; even when an existing one was picked, its id is
        // cleared.
        m_pUnitContext->m_nClassId = 0;
        m_pUnitContext->m_nId = 0;
        m_pUnitContext->m_nSubjectAreaId = 0;
    }
    EndDialog(IDOK);
}

void CQVSaveAsDlg::OnLibraryManage() {
    CQVLibraryMgrDlg manager(this);
    if (manager.DoModal() != IDOK) return;
    // The assignment copies the rows, since the manager's map dies with this function. Row handles
    // in the combo belong to the replaced table, so the library list is loaded next and
    // OnLibrarySelect then refills the combo from its selection.
    m_map = manager.m_tree.GetMap();
    m_libraryList.Load(manager.m_nCreatedObject);
    OnLibrarySelect();
    m_diagramCombo.SetFocus();
}

void CQVSaveAsDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

extern "C" int QVCllbckDoSaveServerDgmAs(CWnd* parent, HQVOBJ* repository, uint32_t* libraryId,
                                         char* diagramName, int* saveAsTemplate) {
    CQVSaveAsDlg dialog(parent);
    CQVFactoryContext library, unit;
    dialog.m_pLibraryContext = &library;
    dialog.m_pUnitContext = &unit;
    CQVBaseApp* app = QVGetBaseApp();
    // Falls back to the application's current repository; with 0 the map stays detached.
    dialog.m_hRepository =
        repository && *repository ? *repository : (app ? app->GetCurrentRepository() : 0);
    library.m_nId = libraryId ? *libraryId : 0;
    int result = static_cast<int>(dialog.DoModal());
    if (repository) *repository = dialog.m_hRepository;
    if (libraryId) *libraryId = library.m_nId;
    // The name is output only. After Cancel it is "", because just OnOk fills the unit context's
    // name.
    if (diagramName) {
        const CString& name = unit.m_strName;
        if (name.GetLength() > QV_SAVE_AS_NAME_MAX) {
            // A cut name would save over another model.
            diagramName[0] = '\0';
            result = 0;
        } else {
            // Copies the terminator too: a name of 128 characters takes 129 bytes.
            std::memcpy(diagramName, static_cast<LPCTSTR>(name),
                        static_cast<size_t>(name.GetLength()) + 1);
        }
    }
    if (saveAsTemplate) *saveAsTemplate = dialog.m_bSaveAsTemplate;
    return result;
}
