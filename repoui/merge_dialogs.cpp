// The merge manager, the merge options and the save-using-snapshot question (merge_dialogs.h).
#include "repoui/merge_dialogs.h"

#include "objmodel/qvapi.h"
#include "repoui/merge_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "rowtable/rowtable.h"

// ---- CMergeServerDgmDlg
// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CMergeServerDgmDlg, CQVOpenDlg)
ON_BN_CLICKED(IDC_QVMERGE_OPTIONS, OnMergeOptions)
END_MESSAGE_MAP()

CMergeServerDgmDlg::CMergeServerDgmDlg(CWnd* pParentWnd)
    : CQVOpenDlg(IDD_QV_MERGE_SERVER, pParentWnd) {
    SetQuery("Repository Map For Merge Dialog");
}

CMergeServerDgmDlg::~CMergeServerDgmDlg() = default;

BOOL CMergeServerDgmDlg::OnInitDialog() {
    QVInitMergeOptions(AfxGetApp());
    return CQVOpenDlg::OnInitDialog();
}

void CMergeServerDgmDlg::OnDiagramDoubleClick() {
    OnOk();
}

void CMergeServerDgmDlg::OnOk() {
    // The target of a merge is always opened locked.
    const unsigned short kept = m_accessMode;
    m_accessMode = 3;
    CQVOpenDlg::OnOk();
    m_accessMode = kept;
}

void CMergeServerDgmDlg::OnMergeOptions() {
    CMergeOptionsDlg options(IDD_QV_MERGE_OPTIONS, this);
    options.DoModal();
}

// ---- CMergeOptionsDlg
// -----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CMergeOptionsDlg, CQVDialog)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CMergeOptionsDlg::CMergeOptionsDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CQVDialog(nIDTemplate, pParentWnd, 3) {}

CMergeOptionsDlg::~CMergeOptionsDlg() {
    for (POSITION p = m_combos.GetHeadPosition(); p;)
        delete static_cast<CComboBox*>(m_combos.GetNext(p));
    for (POSITION p = m_labels.GetHeadPosition(); p;)
        delete static_cast<CStatic*>(m_labels.GetNext(p));
}

namespace {

// The rectangle of an item in the dialog's client coordinates.
CRect ItemRect(CWnd* dialog, int id) {
    CRect rect;
    if (CWnd* item = dialog->GetDlgItem(id)) {
        item->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
    }
    return rect;
}

DWORD ItemStyle(CWnd* dialog, int id) {
    CWnd* item = dialog->GetDlgItem(id);
    return item ? static_cast<DWORD>(item->GetStyle()) : 0;
}

} // namespace

BOOL CMergeOptionsDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    HRTM table = QVGetMergeOptionInfo();
    const int target = QVGetMergeResultDestination();
    CheckDlgButton(IDC_QVMERGE_TARGET_DIAGRAM, target ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_QVMERGE_NEW_DIAGRAM, target ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_QVMERGE_PHYSICAL_NAME,
                   QVUsePhysicalNameCompare() ? BST_CHECKED : BST_UNCHECKED);
    if (!table) return result;
    CRect label = ItemRect(this, IDC_QVMERGE_CLASS_LABEL);
    CRect combo = ItemRect(this, IDC_QVMERGE_OPTION_COMBO);
    const DWORD labelStyle = ItemStyle(this, IDC_QVMERGE_CLASS_LABEL) | WS_VISIBLE;
    const DWORD comboStyle = ItemStyle(this, IDC_QVMERGE_OPTION_COMBO) | WS_VISIBLE;
    CQVBaseApp* app = QVGetBaseApp();
    CWinApp* winApp = AfxGetApp();
    const int classCol = rtm_col_index(table, "Class_Id");
    const int labelCol = rtm_col_index(table, "Class_Label");
    const int idCol = rtm_col_index(table, "Merge_Option_Id");
    const int nameCol = rtm_col_index(table, "Merge_Option_Name");
    const int defaultCol = rtm_col_index(table, "Is_Default");
    uint32_t last = 0;
    CComboBox* current = nullptr;
    int saved = 0;
    const UINT rows = rtm_get_nrows(table);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(table, i);
        const uint32_t classId = static_cast<uint32_t>(rtm_row_val(classCol, row));
        if (classId != last) {
            auto* text = new CStatic;
            text->Create(reinterpret_cast<const char*>(rtm_row_val(labelCol, row)), labelStyle,
                         label, this, static_cast<UINT>(-1));
            CRect tall = combo;
            tall.bottom = tall.top + 4 * combo.Height();
            current = new CComboBox;
            current->Create(comboStyle, tall, this, IDC_QVMERGE_OPTION_COMBO + classId);
            if (app) {
                text->SetFont(&app->m_fontNormal);
                current->SetFont(&app->m_fontNormal);
            }
            CString key;
            key.Format("%u", classId);
            saved = winApp ? static_cast<int>(winApp->GetProfileInt(QV_MERGE_SECTION, key, 0)) : 0;
            label.OffsetRect(0, label.Height());
            combo.OffsetRect(0, label.Height());
            m_labels.AddTail(text);
            m_combos.AddTail(current);
            last = classId;
        }
        const int option = static_cast<int>(rtm_row_val(idCol, row));
        const int line =
            current->AddString(reinterpret_cast<const char*>(rtm_row_val(nameCol, row)));
        current->SetItemData(line, static_cast<DWORD_PTR>(option));
        if (option == saved || (saved == 0 && rtm_row_val(defaultCol, row) == 1))
            current->SetCurSel(line);
    }
    rtm_delete(table);
    return TRUE;
}

void CMergeOptionsDlg::OnOK() {
    CWinApp* winApp = AfxGetApp();
    for (POSITION p = m_combos.GetHeadPosition(); p;) {
        auto* combo = static_cast<CComboBox*>(m_combos.GetNext(p));
        const int line = combo->GetCurSel();
        if (line < 0) continue;
        const unsigned short classId =
            static_cast<unsigned short>(combo->GetDlgCtrlID() - IDC_QVMERGE_OPTION_COMBO);
        const int option = static_cast<int>(combo->GetItemData(line));
        QVSetCurrentMergeOption(classId, option);
        CString key;
        key.Format("%u", classId);
        if (winApp) winApp->WriteProfileInt(QV_MERGE_SECTION, key, option);
    }
    const int target = IsDlgButtonChecked(IDC_QVMERGE_TARGET_DIAGRAM) == BST_CHECKED ? 1 : 0;
    const int physical = IsDlgButtonChecked(IDC_QVMERGE_PHYSICAL_NAME) == BST_CHECKED ? 1 : 0;
    QVSetMergeResultDestination(target);
    QVSetUsePhysicalNameCompare(physical);
    if (winApp) {
        winApp->WriteProfileInt(QV_MERGE_SECTION, QV_MERGE_PHYSICAL_KEY, physical);
        winApp->WriteProfileInt(QV_MERGE_SECTION, QV_MERGE_TARGET_KEY, target);
    }
    EndDialog(IDOK);
}

void CMergeOptionsDlg::OnCancel() {
    QVSetMerging(0);
    EndDialog(IDCANCEL);
}

// ---- CMergeDlg
// ------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CMergeDlg, CQVDialog)
ON_CBN_SELCHANGE(IDC_QVMERGE_SNAPSHOT, OnSnapshotSelect)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDNO, OnNo)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CMergeDlg::CMergeDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_MERGE_SNAPSHOT, pParentWnd, 3) {}

CMergeDlg::~CMergeDlg() = default;

BOOL CMergeDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    m_picture.m_bitmap.LoadBitmap(IDB_QV_MERGE_PICTURE);
    m_picture.SubclassDlgItem(IDC_QVMERGE_PICTURE, this);
    if (CQVBaseApp* app = QVGetBaseApp()) {
        if (CWnd* w = GetDlgItem(IDC_QVMERGE_CREATED_FROM)) w->SetFont(&app->m_fontNormal);
        if (CWnd* w = GetDlgItem(IDC_QVMERGE_QUESTION)) w->SetFont(&app->m_fontNormal);
    }
    // The file's name without its folder.
    CString file = m_strFileName;
    const int slash = std::max(file.ReverseFind('\\'), file.ReverseFind('/'));
    if (slash >= 0) file = file.Mid(slash + 1);
    CString format, text;
    format.LoadString(IDS_QV_MERGE_CREATED_FROM);
    text.Format(format, static_cast<const char*>(file), static_cast<const char*>(m_strClassName));
    SetDlgItemText(IDC_QVMERGE_CREATED_FROM, text);
    SetDlgItemText(IDC_QVMERGE_TARGET, m_strLibraryName + ".." + m_strDiagramName);
    if (m_strSnapshotName.IsEmpty()) {
        format.LoadString(IDS_QV_MERGE_NO_SNAPSHOT);
        text.Format(format, static_cast<const char*>(m_strLibraryName), "..",
                    static_cast<const char*>(m_strDiagramName),
                    static_cast<const char*>(m_strClassName),
                    static_cast<const char*>(m_strFileName));
    } else {
        format.LoadString(IDS_QV_MERGE_USING_SNAPSHOT);
        text.Format(format, static_cast<const char*>(m_strSnapshotName),
                    static_cast<const char*>(m_strClassName),
                    static_cast<const char*>(m_strLibraryName), "..",
                    static_cast<const char*>(m_strDiagramName));
    }
    SetDlgItemText(IDC_QVMERGE_QUESTION, text);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_QVMERGE_SNAPSHOT))) {
        int selected = 0;
        for (INT_PTR i = 0; i < m_snapshotNames.GetSize(); ++i) {
            const int line = combo->AddString(m_snapshotNames[i]);
            const DWORD id = i < m_snapshotIds.GetSize() ? m_snapshotIds[i] : 0;
            combo->SetItemData(line, id);
            if (id == m_selectedSnapshotId) selected = line;
        }
        if (combo->GetCount() > 0) combo->SetCurSel(selected);
        // The snapshot chosen is the one shown, also when the user takes it as it is.
        OnSnapshotSelect();
    }
    return result;
}

void CMergeDlg::OnSnapshotSelect() {
    m_selectedSnapshotId = 0;
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_QVMERGE_SNAPSHOT))) {
        const int line = combo->GetCurSel();
        if (line >= 0) m_selectedSnapshotId = static_cast<uint32_t>(combo->GetItemData(line));
    }
}

void CMergeDlg::OnYes() {
    EndDialog(IDYES);
}

void CMergeDlg::OnNo() {
    EndDialog(IDNO);
}

void CMergeDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
