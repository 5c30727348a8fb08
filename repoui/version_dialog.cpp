// CSaveVersionDlg: the proposed version name, the refusal of an existing one and the save.
#include "repoui/version_dialog.h"

#include <cstdlib>

#include "objmodel/qvapi.h"
#include "repoui/qv_base_app.h"
#include "repoui/version_ids.h"

// Runs the dialog that saves a diagram's state under a new version name. Opening it loads the
// repository tree, roots it at the diagram and walks the rows below to build a proposal, so the
// tree must be filled first. Every edit copies both texts into members, and the save works from
// those members. The numbering here turns V1: Orders and V3: Orders into V4: Orders; with no match
// it starts at V1.
std::string QVNextVersionName(const std::string& base, const std::vector<std::string>& names) {
    long highest = 0;
    for (const std::string& name : names) {
        const size_t colon = name.find(':');
        if (colon == std::string::npos || colon < 1) continue;
        // What follows ": " must be the model's own name.
        if (colon + 2 > name.size() || name.compare(colon + 2, std::string::npos, base) != 0)
            continue;
        // For "V3: Orders" the colon is at 2, so one character from position 1 is read, giving 3.
        // The letter itself is not checked, and text that is no number reads as 0, which cannot
        // raise the highest.
        const long number = std::atol(name.substr(1, colon - 1).c_str());
        if (number > highest) highest = number;
    }
    std::string name = "V";
    name.append(std::to_string(highest + 1)).append(": ").append(base);
    return name;
}

BEGIN_MESSAGE_MAP(CSaveVersionDlg, CQVDialog)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
ON_EN_CHANGE(IDC_STD_NAME, OnEditChange)
ON_EN_CHANGE(IDC_STD_DESCRIPTION, OnEditChange)
END_MESSAGE_MAP()

CSaveVersionDlg::CSaveVersionDlg(CWnd* pParentWnd, HQVOBJ object, uint32_t diagramId)
    : CQVDialog(IDD_QV_SAVE_VERSION, pParentWnd, 3), m_hObject(object), m_diagramId(diagramId),
      m_nameEdit(this), m_descriptionEdit(this), m_tree(this, *this, 0), m_details(this),
      m_okButton(this, 1) {}

CSaveVersionDlg::~CSaveVersionDlg() = default;

BOOL CSaveVersionDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    m_nameEdit.Init();
    m_descriptionEdit.Init();
    m_details.Init();
    m_tree.ShowOpenButtons(FALSE);
    m_tree.GetMap().SetQuery(m_strQuery);
    CQVBaseApp* app = QVGetBaseApp();
    const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
    m_tree.Init(repository);
    // The diagram's branch: found by its handle's id, else by the id the caller gave.
    CRepositoryMap& map = m_tree.GetMap();
    HRTMROW row = map.Find(QVObjectId(m_hObject));
    if (!row) row = map.Find(m_diagramId);
    if (row) {
        m_tree.SetRoot(map.Id(row));
        m_tree.OpenAll(1);
        m_tree.Update();
    }
    // OnEditChange skips a control without a window, so the button is set up before the call below
    // decides its state.
    m_okButton.Init();
    m_strVersionName = NextVersionName().c_str();
    m_nameEdit.SetWindowText(m_strVersionName);
    OnEditChange();
    return result;
}

std::string CSaveVersionDlg::NextVersionName() {
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW root = map.Find(m_tree.m_nRootId);
    if (!root) return "";
    const std::string base = map.Name(root) ? map.Name(root) : "";
    const int rootLevel = map.Level(root);
    std::vector<std::string> names;
    // Continues from the root that Find went to and ends at the first row that is not deeper: for
    // a root at level 2, rows at 3 and 4 are read and the next row at 2 stops the walk.
    for (HRTMROW row = map.Next(); row && map.Level(row) > rootLevel; row = map.Next()) {
        const char* kind = map.Class(row);
        const bool model = (kind && std::string(kind) == "Diagram") ||
                           QVIsPersistenceUnit(m_tree.GetRepository(),
                                               static_cast<unsigned short>(map.ClassId(row)));
        if (model && map.Name(row)) names.emplace_back(map.Name(row));
    }
    return QVNextVersionName(base, names);
}

void CSaveVersionDlg::ObjectTreeItemSelected() {
    CString text;
    if (m_tree.m_hWnd && m_tree.GetMap().InfoString(text, 1, m_tree.GetMap().CurrentPos()))
        m_details.Update(static_cast<LPCTSTR>(text));
}

void CSaveVersionDlg::OnEditChange() {
    if (m_nameEdit.m_hWnd) m_nameEdit.GetWindowText(m_strVersionName);
    if (m_descriptionEdit.m_hWnd) m_descriptionEdit.GetWindowText(m_strDescription);
    // Tests only for an empty name; whether the name is taken is checked in OnOK.
    if (m_okButton.m_hWnd) m_okButton.EnableWindow(!m_strVersionName.IsEmpty());
}

int CSaveVersionDlg::SaveVersion() {
    m_savedVersionId = QVDiagramSnapshot(m_hObject, m_strVersionName, m_strDescription);
    return m_savedVersionId != 0 ? 1 : 0;
}

void CSaveVersionDlg::OnOK() {
    // Reads the edits again, so the checks and the save use the text as it stands now.
    OnEditChange();
    if (m_strVersionName.IsEmpty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (m_tree.Find(m_strVersionName, m_tree.GetNode(0), TRUE)) {
        AfxMessageBox(IDS_QV_VERSION_EXISTS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CQVBaseApp* app = QVGetBaseApp();
    if (app) app->BeginExtendedProcess(nullptr);
    const int saved = SaveVersion();
    if (app) app->EndExtendedProcess();
    // After a failed save the dialog stays open with what was typed.
    if (saved) EndDialog(IDOK);
}

void CSaveVersionDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
