// The library manager: the state of its controls for the selected item, the pending edits and
// how they are written (create, update, delete, the archive and UD boxes), and the report.
#include "repoui/library_manager.h"

#include <cstring>
#include <strings.h>

#include "objmodel/qvapi.h"
#include "repoui/library_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "repoui/version_ids.h"

namespace {

bool Is(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

const char* Text(const char* text) {
    return text ? text : "";
}

CQVBaseApp* App() {
    return QVGetBaseApp();
}

HQVOBJ CurrentRepository() {
    CQVBaseApp* app = App();
    return app ? app->GetCurrentRepository() : 0;
}

int ReportServerProc(void* context, void* handler, int request, void* first, void* second,
                     HNBROWSEPROGRESSPROC progress) {
    return CQVReportHandler::QVReportServerProc(context, handler, request, first, second, progress);
}

// The extended process of a write, ended on every path.
class ExtendedProcess {
  public:
    ExtendedProcess() : app_(App()) {
        if (app_) app_->BeginExtendedProcess(nullptr);
    }
    ~ExtendedProcess() {
        if (app_) app_->EndExtendedProcess();
    }
    ExtendedProcess(const ExtendedProcess&) = delete;
    ExtendedProcess& operator=(const ExtendedProcess&) = delete;

  private:
    CQVBaseApp* app_;
};

} // namespace

BEGIN_MESSAGE_MAP(CQVLibraryMgrDlg, CHNDualModeDialog)
ON_EN_CHANGE(IDC_STD_NAME, OnNameChange)
ON_EN_CHANGE(IDC_STD_DESCRIPTION, OnDescriptionChange)
ON_BN_CLICKED(IDC_STD_CREATE, OnCreate)
ON_BN_CLICKED(IDC_STD_UPDATE, OnUpdate)
ON_BN_CLICKED(IDC_STD_DELETE, OnDelete)
ON_BN_CLICKED(IDC_QVLIB_REPORT, OnReport)
ON_BN_CLICKED(IDC_QVLIB_AUTO_ARCHIVE, OnAutoArchive)
ON_BN_CLICKED(IDC_QVLIB_UD_ENABLED, OnUdEnabled)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CQVLibraryMgrDlg::CQVLibraryMgrDlg(CWnd* pParentWnd)
    : CHNDualModeDialog(IDD_QV_LIBRARY_MANAGER, pParentWnd, 3, 1),
      CQVReportHandler(GetReportClassString()), m_tree(this, *this, 0), m_nameEdit(this),
      m_details(this), m_sessions(this, 1), m_createButton(this), m_updateButton(this),
      m_deleteButton(this), m_descriptionEdit(this) {
    CQVBaseApp* app = App();
    m_tree.GetMap().SetQuery(app && app->IsPluginApp() ? "Repository Map To Persistence Units"
                                                       : "Repository Map To Diagrams");
}

CQVLibraryMgrDlg::~CQVLibraryMgrDlg() = default;

CString CQVLibraryMgrDlg::GetReportClassString() {
    CString text;
    text.LoadString(IDS_QV_LIBRARY_REPORTS);
    return text;
}

void CQVLibraryMgrDlg::GetFolderPathString(CString& text) {
    text.LoadString(IDS_QV_LIBRARY_REPORT_FOLDER);
}

void CQVLibraryMgrDlg::GetReportString(CString& text) {
    text.LoadString(IDS_QV_LIBRARY_REPORT);
}

void CQVLibraryMgrDlg::GetDefString(CString& text) {
    text.LoadString(IDS_QV_LIBRARY_REPORT_DEF);
}

void CQVLibraryMgrDlg::GetQueryString(CString& text) {
    CQVBaseApp* app = App();
    text = app && app->IsPluginApp() ? "Plugin Library Manager Report" : "Library Manager Report";
}

BOOL CQVLibraryMgrDlg::OnInitDialog() {
    CHNDualModeDialog::OnInitDialog();
    m_nameEdit.Init();
    m_details.Init();
    m_sessions.Init();
    m_createButton.Init();
    m_updateButton.Init();
    m_deleteButton.Init();
    m_descriptionEdit.Init();
    CQVBaseApp* app = App();
    if (app)
        for (int id : {IDC_QVLIB_REPORT, IDCANCEL, IDC_QV_HELP, IDC_HN_ADVANCED, IDC_HN_NOVICE})
            if (CWnd* item = GetDlgItem(id)) item->SetFont(&app->m_fontNormal);
    const HQVOBJ repository = CurrentRepository();
    m_tree.m_nRootId = repository ? QVObjectId(repository) : 0;
    m_tree.Init(repository);
    // The repository's line is the one shown at first.
    if (m_tree.GetCount() > 0) {
        m_tree.SendMessage(LB_SETCURSEL, 0, 0);
        m_tree.m_nCurrentItem = 0;
        m_tree.SyncRepository();
        m_nShownItem = 0;
    }
    RefreshControls(1);
    m_nameEdit.SetFocus();
    return FALSE;
}

void CQVLibraryMgrDlg::InitStatusFlags() {
    m_bNameChanged = m_bDescriptionChanged = m_bArchiveChanged = m_bUdChanged = 0;
}

void CQVLibraryMgrDlg::RefreshControls(int fromTree) {
    if (!m_hWnd) return;
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW row = map.CurrentPos();
    if (!row) return;
    const bool repository = Is(map.Class(row), "Quorvant");
    const bool library = Is(map.Class(row), "Library");
    const bool plain = !repository && !library;
    CQVBaseApp* app = App();
    const bool readOnly = !app || app->IsRepositoryReadOnly() != 0;
    m_nameEdit.GetWindowText(m_strName);

    m_sessions.EnableWindow(plain);
    m_createButton.EnableWindow(repository && !m_strName.IsEmpty() && !readOnly);

    bool editable;
    if (fromTree) {
        const uint32_t holder = map.LockedBy(row);
        editable = !readOnly && (map.Accesses(row) == 0 || holder == 0 ||
                                 holder == QVSessionId(CurrentRepository()));
    } else {
        editable = (m_descriptionEdit.GetStyle() & ES_READONLY) == 0;
    }
    m_updateButton.EnableWindow(!repository && editable && AnyChange());
    m_nameEdit.SendMessage(EM_SETREADONLY, editable ? FALSE : TRUE, 0);
    m_descriptionEdit.SendMessage(EM_SETREADONLY, editable ? FALSE : TRUE, 0);

    const bool boxes = (repository && !readOnly) || (library && editable);
    CButton* archive = static_cast<CButton*>(GetDlgItem(IDC_QVLIB_AUTO_ARCHIVE));
    CButton* ud = static_cast<CButton*>(GetDlgItem(IDC_QVLIB_UD_ENABLED));
    if (archive) {
        archive->EnableWindow(boxes);
        if (!m_bArchiveChanged) archive->SetCheck(map.IsAutoArchive(row) ? 1 : 0);
    }
    if (ud) {
        ud->EnableWindow(boxes);
        if (!m_bUdChanged) ud->SetCheck(map.IsUdEnabled(row) ? 1 : 0);
    }
    m_deleteButton.EnableWindow(!repository && editable);
    if (CWnd* report = GetDlgItem(IDC_QVLIB_REPORT)) report->EnableWindow(!readOnly);

    if (!fromTree) return;
    CString info;
    if (map.InfoString(info, 0, row)) m_details.Update(info);
    m_strName = Text(map.Name(row));
    m_nArchive = m_nArchiveAtSelection = map.IsAutoArchive(row) ? 1 : 0;
    m_nUdEnabled = map.IsUdEnabled(row) ? 1 : 0;
    m_strDescription = Text(map.Description(row));
    // The stored text shown is no edit of the user's.
    m_bShowingName = 1;
    m_descriptionEdit.SetWindowText(m_strDescription);
    m_bShowingName = 0;
    m_sessions.SetObjectId(map.Id(row));
    m_sessions.Load();
}

void CQVLibraryMgrDlg::OnSelectObject() {
    // Writing the edits brings the tree in step with the server, which may report a selection
    // of its own: only the user's selection is handled here.
    if (m_bSelecting || !m_hWnd) return;
    int item = m_tree.m_nCurrentItem;
    // The line shown already (selected again, or by the dialog itself): nothing to leave.
    if (item == m_nShownItem) return;
    m_bSelecting = 1;
    if (AnyChange()) {
        const Pending pending = WritePendingEdits(item);
        if (pending == Pending::kGone) {
            m_bSelecting = 0;
            return;
        }
        if (pending == Pending::kKept) {
            // What could not be stored stays in the fields, on its own line.
            SelectItem(m_nShownItem);
            RefreshControls(0);
            m_bSelecting = 0;
            return;
        }
        item = m_nNextItem;
        SelectItem(item);
    }
    if (m_tree.GetMap().CurrentPos() != 0 && item >= 0) {
        m_nShownItem = item;
        m_bShowingName = 1;
        m_nameEdit.SetWindowText(Text(m_tree.GetMap().Name()));
        m_bShowingName = 0;
        m_nameEdit.SetSel(0, -1);
        InitStatusFlags();
        RefreshControls(1);
    }
    m_bSelecting = 0;
}

int CQVLibraryMgrDlg::LineOf(uint32_t id) {
    for (int line = 0; id != 0 && line < m_tree.GetCount(); ++line)
        if (m_tree.GetObjectId(line) == id) return line;
    return -1;
}

void CQVLibraryMgrDlg::SelectItem(int item) {
    if (item < 0 || item >= m_tree.GetCount()) return;
    m_tree.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    m_tree.m_nCurrentItem = item;
    m_tree.SyncRepository();
}

CQVLibraryMgrDlg::Pending CQVLibraryMgrDlg::WritePendingEdits(int nextItem) {
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (!m_tree.FindItem(m_nShownItem, &node, &row) || !row) return Pending::kGone;
    // A new library's line moves the lines after it: the next item is found again by its object.
    const uint32_t nextId = nextItem >= 0 ? m_tree.GetObjectId(nextItem) : 0;
    if (Is(m_tree.GetMap().Class(row), "Quorvant"))
        CreateLibraryObject(m_nShownItem);
    else
        UpdateLibraryObject(m_nShownItem);
    m_tree.SyncWithServer(-1);
    m_nNextItem = nextItem >= 0 ? LineOf(nextId) : -1;
    if (nextItem >= 0 && m_nNextItem < 0) m_nNextItem = 0;
    return AnyChange() ? Pending::kKept : Pending::kDone;
}

void CQVLibraryMgrDlg::CreateLibraryObject(int item) {
    InitStatusFlags();
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (!m_tree.FindItem(item, &node, &row) || !row) return;
    CRepositoryMap& map = m_tree.GetMap();
    const int level = map.Level(row) + 1;
    // Library names are unique regardless of letter case.
    for (HRTMROW r = map.Start(); r; r = map.Next())
        if (map.Level(r) == level && Is(map.Class(r), "Library") &&
            strcasecmp(Text(map.Name(r)), m_strName) == 0) {
            CString told;
            AfxFormatString2(told, IDS_QV_NAME_EXISTS, "Library", m_strName);
            AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
            map.Goto(row);
            return;
        }
    map.Goto(row);
    CString word, question;
    word.LoadString(IDS_QV_LIBRARY_WORD);
    AfxFormatString2(question, IDS_QV_CREATE_OBJECT, word, m_strName);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const uint32_t id =
            m_tree.CreateObject(m_strName, m_strDescription, m_nArchive, m_nUdEnabled, "Library");
        if (id != 0) {
            m_nCreatedObject = id;
            m_bChanged = 1;
        }
    }
    m_tree.SyncWithServer(-1);
}

void CQVLibraryMgrDlg::UpdateLibraryObject(int item) {
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (!m_tree.FindItem(item, &node, &row) || !row) return;
    CRepositoryMap& map = m_tree.GetMap();
    const CString kind = Text(map.Class(row));
    const CString name = Text(map.Name(row));
    if (m_bNameChanged && m_strName != name) {
        if (const HRTMROW parent = map.Up(row)) {
            const uint32_t parentId = map.Id(parent);
            const int level = map.Level(parent) + 1;
            const HRTMROW same = map.Find(m_strName, parentId, level);
            map.Goto(row);
            if (same && Is(map.Name(same), m_strName)) {
                CString told;
                AfxFormatString2(told, IDS_QV_NAME_EXISTS, kind, m_strName);
                AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
    }
    CString question;
    AfxFormatString2(question, IDS_QV_UPDATE_DESCRIPTION, kind, name);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        InitStatusFlags();
        return;
    }
    if (WriteEdits(item)) m_bChanged = 1;
    if (!AnyChange()) return;
    // Something was not stored: it stays pending and the user is told.
    CString told;
    AfxFormatString2(told, IDS_QV_EDITS_NOT_STORED, kind, name);
    AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
}

bool CQVLibraryMgrDlg::WriteEdits(int item) {
    const HQVOBJ object = m_tree.GetObjectA(item, 0);
    const bool opened = object && QVObjectOpen(object, QV_OPEN_LOCK | QV_OPEN_READWRITE) == 0;
    const bool locked = opened && QVObjectLock(object, 0, QV_LOCK_EDIT) == 0;
    bool wrote = false;
    if (locked) {
        // Each flag is cleared once its write took effect; what failed stays pending.
        auto write = [&](int& flag, int done) {
            if (!flag) return;
            if (done) {
                flag = 0;
                wrote = true;
            }
        };
        if (m_bNameChanged) write(m_bNameChanged, m_tree.RenameObject(item, m_strName));
        if (m_bDescriptionChanged)
            write(m_bDescriptionChanged, m_tree.UpdateObjectDescription(item, m_strDescription));
        if (m_bArchiveChanged)
            write(m_bArchiveChanged, m_tree.UpdateObjectArchive(item, m_nArchive));
        if (m_bUdChanged) write(m_bUdChanged, m_tree.UpdateObjectUdEnabled(item, m_nUdEnabled));
        QVObjectUnlock(object, 0, QV_LOCK_EDIT);
    }
    // What was opened here is closed again, whatever happened.
    if (opened) QVObjectClose(object);
    m_tree.ClearObject(item);
    return wrote;
}

void CQVLibraryMgrDlg::OnNameChange() {
    if (m_bShowingName) return;
    m_nameEdit.GetWindowText(m_strName);
    m_bNameChanged = m_strName.IsEmpty() ? 0 : 1;
    RefreshControls(0);
}

void CQVLibraryMgrDlg::OnDescriptionChange() {
    if (m_bShowingName) return;
    m_descriptionEdit.GetWindowText(m_strDescription);
    m_bDescriptionChanged = m_strDescription.IsEmpty() ? 0 : 1;
    RefreshControls(0);
}

void CQVLibraryMgrDlg::OnAutoArchive() {
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW row = map.CurrentPos();
    auto* box = static_cast<CButton*>(GetDlgItem(IDC_QVLIB_AUTO_ARCHIVE));
    if (!row || !box) return;
    const bool repository = Is(map.Class(row), "Quorvant");
    int state = box->GetCheck() ? 1 : 0;
    if (!repository && m_nArchiveAtSelection && !state && map.ContainsArchives(row)) {
        AfxMessageBox(IDS_QV_ARCHIVES_EXIST, MB_OK);
        box->SetCheck(1);
        state = 1;
    } else {
        m_bArchiveChanged = 1;
    }
    if (Is(map.Class(row), "Library"))
        QVSetLibraryArchive(m_tree.GetObjectA(m_tree.m_nCurrentItem, 0), state);
    m_nArchive = state;
    RefreshControls(0);
}

void CQVLibraryMgrDlg::OnUdEnabled() {
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW row = map.CurrentPos();
    auto* box = static_cast<CButton*>(GetDlgItem(IDC_QVLIB_UD_ENABLED));
    if (!row || !box) return;
    const int state = box->GetCheck() ? 1 : 0;
    m_bUdChanged = 1;
    if (Is(map.Class(row), "Library"))
        QVSetLibraryUdEnabled(m_tree.GetObjectA(m_tree.m_nCurrentItem, 0), state);
    m_nUdEnabled = state;
    RefreshControls(0);
}

void CQVLibraryMgrDlg::OnCreate() {
    {
        ExtendedProcess process;
        CreateLibraryObject(0);
    }
    const int item = m_nCreatedObject ? LineOf(m_nCreatedObject) : 0;
    SelectItem(item >= 0 ? item : 0);
    OnSelectObject();
}

void CQVLibraryMgrDlg::OnUpdate() {
    const int item = m_tree.m_nCurrentItem;
    {
        ExtendedProcess process;
        UpdateLibraryObject(item);
        m_tree.SyncWithServer(-1);
    }
    SelectItem(item);
    RefreshControls(AnyChange() ? 0 : 1);
}

void CQVLibraryMgrDlg::OnDelete() {
    const int item = m_tree.m_nCurrentItem;
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (item < 0 || !m_tree.FindItem(item, &node, &row) || !row) return;
    CRepositoryMap& map = m_tree.GetMap();
    map.Goto(row);
    CString question;
    AfxFormatString2(question, IDS_QV_DELETE_OBJECT, Text(map.Class(row)), Text(map.Name(row)));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        ExtendedProcess process;
        if (m_tree.DeleteObject(item)) m_bChanged = 1;
    }
    InitStatusFlags();
    // The line may now show the object after the deleted one: it is shown anew.
    m_nShownItem = -1;
    SelectItem(item < m_tree.GetCount() ? item : m_tree.GetCount() - 1);
    OnSelectObject();
}

void CQVLibraryMgrDlg::OnReport() {
    if (HnBrowse(m_hWnd, QVBrowseFillContext, QVBrowseRelease, 0, 0, HNBROWSE_FLAG_REPORTS))
        HnBrowseRegisterReportServer(GetReportClass(), 0, "", static_cast<CQVReportHandler*>(this),
                                     ReportServerProc);
}

void CQVLibraryMgrDlg::OnCancel() {
    if (AnyChange()) {
        const Pending pending = WritePendingEdits(-1);
        if (pending != Pending::kDone) {
            if (pending == Pending::kKept) SelectItem(m_nShownItem);
            return;
        }
    }
    EndDialog(m_bChanged ? IDOK : IDCANCEL);
}

extern "C" void QVCllbckDoLibraryManager(CWnd* parent) {
    CQVLibraryMgrDlg dialog(parent);
    dialog.DoModal();
}
