// The version manager: the two-line selection of its tree, the state of its buttons and what
// each button does.
#include "repoui/version_manager.h"

#include <cstring>
#include <vector>

#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "platform/mfc/waitcursor.h"
#include "repoui/qv_base_app.h"
#include "repoui/punit_dialogs.h"
#include "repoui/qv_conventions.h"
#include "repoui/update_callback.h"
#include "repoui/version_dialog.h"
#include "repoui/version_ids.h"

namespace {

// A null text matches nothing, so a class or type the map does not give can be passed in directly.
bool Is(const char* text, const char* expected) {
    return text && std::strcmp(text, expected) == 0;
}

CQVBaseApp* App() {
    return QVGetBaseApp();
}

HQVOBJ CurrentRepository() {
    CQVBaseApp* app = App();
    return app ? app->GetCurrentRepository() : 0;
}

// Null without a repository and also for a repository of another class, so callers test one
// pointer for both cases.
CQVPluginRepository* PluginOf(HQVOBJ repository) {
    return repository
               ? dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repository, QVDEREF_ANY_CLASS))
               : nullptr;
}

// A unit opened here is closed and dropped again, with the library object made for it when the
// unit was opened through a library context.
void ReleaseUnit(CQVPersistenceUnit* unit, bool withLibrary) {
    CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
    if (!object) return;
    // The library is fetched while the unit object is still held, since after the Drop the object
    // may be gone. It is dropped last because the unit was opened inside it.
    CQVObject* library = withLibrary ? object->GetContext() : nullptr;
    object->Close(0);
    object->Drop();
    if (library) library->Drop();
}

} // namespace

// ---- CDiffTree
// -----------------------------------------------------------------------------------

CDiffTree::CDiffTree(CWnd* pParentWnd, CDiffTreeContainer& container)
    : CStdObjectTree(pParentWnd, container, 0), m_pDiffContainer(&container) {}

CDiffTree::~CDiffTree() = default;

// Turns "no line" (-1) into "no row" (0), which lets SelectionChanged pass either of its lines on
// without a test of its own.
HRTMROW CDiffTree::RowOf(int line) {
    if (line < 0) return 0;
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    return FindItem(line, &node, &row) ? row : 0;
}

// Reduces what the list box reports to a caret line and one other line, in steps: choose the
// other, clear the rest, clear what the container refuses, then clear the caret if the two cannot
// be compared. The list box does not notify its parent of changes made by LB_SETSEL, so clearing
// lines here does not start the handler again.
void CDiffTree::SelectionChanged() {
    if (!m_hWnd) return;
    const int count = static_cast<int>(SendMessage(LB_GETSELCOUNT, 0, 0));
    // LB_GETSELCOUNT answers -1 on an error, which must not become a vector size.
    std::vector<int> selected(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count),
                    reinterpret_cast<LPARAM>(selected.data()));
    int caret = -1, other = -1;
    if (count > 0) caret = static_cast<int>(SendMessage(LB_GETCARETINDEX, 0, 0));
    if (count == 2) {
        other = selected[0] == caret ? selected[1] : selected[0];
    } else if (count > 2) {
        // The nearest earlier selected line that is neither the caret nor the caret before it;
        // else the caret before it.
        int at = -1;
        for (int i = 0; i < count && at < 0; ++i)
            if (selected[static_cast<size_t>(i)] == caret) at = i;
        std::vector<int> examined;
        if (at >= 1)
            for (int i = at - 1; i >= 1; --i)
                examined.push_back(selected[static_cast<size_t>(i)]);
        else
            for (int i = 1; i <= count - 2; ++i)
                examined.push_back(selected[static_cast<size_t>(i)]);
        for (int line : examined)
            if (other < 0 && line != caret && line != m_nCaretLine) other = line;
        if (other < 0) {
            // The caret before counts only while it is still selected.
            for (int line : selected)
                if (line == m_nCaretLine && line != caret) other = line;
        }
    }
    for (int line : selected)
        if (line != caret && line != other) SendMessage(LB_SETSEL, FALSE, line);
    // The test for a negative line matters beyond the lookup: LB_SETSEL with index -1 would change
    // every line of the list.
    if (caret >= 0 && !m_pDiffContainer->CanSelectObject(RowOf(caret))) {
        SendMessage(LB_SETSEL, FALSE, caret);
        caret = -1;
    }
    if (other >= 0 && !m_pDiffContainer->CanSelectObject(RowOf(other))) {
        SendMessage(LB_SETSEL, FALSE, other);
        other = -1;
    }
    // Of two lines that do not belong together the newly clicked one gives way, and the line
    // selected earlier takes over as the caret.
    if (caret >= 0 && other >= 0 && !m_pDiffContainer->CanDiffObjects(RowOf(caret), RowOf(other))) {
        SendMessage(LB_SETSEL, FALSE, caret);
        caret = other;
        other = -1;
    }
    // From here on the dialog works with this member and not with the list box's own caret index,
    // which still names the clicked line even if it was refused above.
    m_nCaretLine = caret;
    m_nOtherLine = other;
    if (other > caret)
        m_pDiffContainer->SetDiffObjects(RowOf(caret), RowOf(other));
    else
        m_pDiffContainer->SetDiffObjects(RowOf(other), RowOf(caret));
}

// ---- CQVSelectDiffDlg
// ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVSelectDiffDlg, CQVDialog)
ON_BN_CLICKED(IDC_STD_DIFF, OnDiff)
ON_LBN_SELCHANGE(IDC_STD_OBJECT_TREE, OnSelChange)
ON_BN_CLICKED(IDC_STD_UPDATE, OnUpdate)
ON_EN_CHANGE(IDC_STD_DESCRIPTION, OnDescriptionChange)
ON_BN_CLICKED(IDC_STD_OPEN, OnOpenDiagram)
ON_BN_CLICKED(IDC_STD_DELETE, OnPurge)
ON_BN_CLICKED(IDC_STD_VERSION, OnVersion)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CQVSelectDiffDlg::CQVSelectDiffDlg(CWnd* pParentWnd, CQVAbstractAppCallback* callback,
                                   const CString& query)
    : CQVDialog(IDD_QV_SELECT_DIFF, pParentWnd, 3), m_strQuery(query), m_tree(this, *this),
      m_diffButton(this), m_openButton(this, 1), m_updateButton(this), m_purgeButton(this),
      m_versionButton(this), m_descriptionEdit(this), m_pAppCallback(callback) {}

CQVSelectDiffDlg::~CQVSelectDiffDlg() = default;

BOOL CQVSelectDiffDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    m_diffButton.Init();
    m_openButton.Init();
    m_updateButton.Init();
    m_descriptionEdit.Init();
    m_purgeButton.Init();
    m_versionButton.Init();
    CQVBaseApp* app = App();
    if (CWnd* hint = GetDlgItem(IDC_QVDIFF_HINT); hint && app) hint->SetFont(&app->m_fontNormal);
    const HQVOBJ repository = CurrentRepository();
    m_tree.GetMap().SetQuery(m_strQuery);
    // The tree starts at the repository itself, so the query and this root are set before Init
    // fills it.
    m_tree.m_nRootId = repository ? QVObjectId(repository) : 0;
    m_tree.Init(repository);
    // Nothing is selected yet, so this disables the buttons and the description edit.
    RefreshControls();
    return result;
}

bool CQVSelectDiffDlg::IsModel(HRTMROW row) {
    if (!row) return false;
    CRepositoryMap& map = m_tree.GetMap();
    return Is(map.Class(row), "Diagram") ||
           QVIsPersistenceUnit(m_tree.GetRepository(),
                               static_cast<unsigned short>(map.ClassId(row))) != 0;
}

// Libraries are accepted beside models so that their description can be edited; RefreshControls
// keeps Open and Version off for them. Rows refused here are cleared again by
// CDiffTree::SelectionChanged.
int CQVSelectDiffDlg::CanSelectObject(HRTMROW row) {
    if (!row) return 0;
    return IsModel(row) || Is(m_tree.GetMap().Class(row), "Library") ? 1 : 0;
}

// Two rows can be compared when their chains of versions end at the same model. A library is its
// own root, so two different libraries do not match, nor does a library match a model.
int CQVSelectDiffDlg::CanDiffObjects(HRTMROW row1, HRTMROW row2) {
    if (!CanSelectObject(row1) || !CanSelectObject(row2)) return 0;
    const HRTMROW root = GetRootDiagram(row1);
    return root != 0 && root == GetRootDiagram(row2) ? 1 : 0;
}

// Called at the end of each pass of SelectionChanged. A single selection is (0, row), and the
// button handlers and RefreshControls rely on that: m_firstRow is set only when two lines are
// selected.
void CQVSelectDiffDlg::SetDiffObjects(HRTMROW upperRow, HRTMROW lowerRow) {
    m_firstRow = upperRow;
    m_secondRow = lowerRow;
    RefreshControls();
}

HRTMROW CQVSelectDiffDlg::GetRootDiagram(HRTMROW row) {
    if (!IsModel(row)) return row;
    // Versions hang below their model: the chain ends at the first row whose parent is no model.
    CRepositoryMap& map = m_tree.GetMap();
    HRTMROW top = row;
    // For a version below the model Orders in a library, the first step reaches Orders, the next
    // reaches the library, which is no model, and Orders is the answer.
    for (HRTMROW up = map.Up(top); up && IsModel(up); up = map.Up(top))
        top = up;
    // The walk looked one row beyond the result, so the map is put back on the row that is
    // returned.
    map.Goto(top);
    return top;
}

// Derives the state of every control from the two rows and the pending flag, so it can be called
// after any change of either. Controls without a window are skipped.
void CQVSelectDiffDlg::RefreshControls() {
    if (!m_hWnd) return;
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW first = m_firstRow, second = m_secondRow;
    const bool one = first == 0 && second != 0;
    const bool model = one && IsModel(second);
    const bool archive = one && map.IsArchive(second);
    if (m_diffButton.m_hWnd) m_diffButton.EnableWindow(first != 0 && second != 0);
    if (m_openButton.m_hWnd) m_openButton.EnableWindow(model);
    // A snapshot can be given a new version only if it is an archive; a model that is no snapshot
    // always can.
    if (m_versionButton.m_hWnd)
        m_versionButton.EnableWindow(model && (archive || !Is(map.Type(second), "Snapshot")));
    if (m_purgeButton.m_hWnd) m_purgeButton.EnableWindow(archive);
    if (!m_descriptionEdit.m_hWnd || !m_updateButton.m_hWnd) return;
    // With nothing selected CanSelectObject(0) is 0, so that case is handled by the else branch
    // together with a selection of two lines.
    if (first == 0 && CanSelectObject(second)) {
        m_updateButton.EnableWindow(m_bDescriptionChanged != 0);
        // While an edit is pending the text must be left alone, or a refresh would overwrite what
        // the user is typing.
        if (!m_bDescriptionChanged) {
            ShowDescription(map.Description(second));
            m_descriptionEdit.EnableWindow(TRUE);
        }
    } else {
        m_updateButton.EnableWindow(FALSE);
        ShowDescription("");
        m_bDescriptionChanged = 0;
        m_descriptionEdit.EnableWindow(FALSE);
    }
}

void CQVSelectDiffDlg::ShowDescription(const char* text) {
    // Setting the text can raise EN_CHANGE before SetWindowText returns. The flag makes
    // OnDescriptionChange ignore it; otherwise showing a stored description would count as an edit
    // by the user.
    m_bShowingDescription = 1;
    m_descriptionEdit.SetWindowText(text ? text : "");
    m_bShowingDescription = 0;
}

// Settles a pending description before the new selection is taken up, because the edit will then
// show another row's text. When the user answers No, UpdateDescription also returns true, so the
// typed text is dropped and the selection moves on.
void CQVSelectDiffDlg::OnSelChange() {
    if (m_bDescriptionChanged) {
        m_bDescriptionChanged = 0;
        if (!UpdateDescription(m_editedItem)) {
            // The text was not stored: its line stays the only one selected, the text stays.
            m_bDescriptionChanged = 1;
            // Index -1 clears all lines. The caret has to be moved back as well, since
            // SelectionChanged reads it from the list box and would otherwise choose the line just
            // clicked. The pending flag is set again before that, so the refresh it causes leaves
            // the text in place.
            m_tree.SendMessage(LB_SETSEL, FALSE, -1);
            m_tree.SendMessage(LB_SETSEL, TRUE, m_editedItem);
            m_tree.SendMessage(LB_SETCARETINDEX, m_editedItem, 0);
            m_tree.SelectionChanged();
            return;
        }
    }
    m_tree.SelectionChanged();
    m_editedItem = m_tree.m_nCaretLine;
}

void CQVSelectDiffDlg::OnDescriptionChange() {
    if (m_bShowingDescription) return;
    CString text;
    m_descriptionEdit.GetWindowText(text);
    m_bDescriptionChanged = text.IsEmpty() ? 0 : 1;
    // Remembers which line the text belongs to; by the time OnSelChange or OnCancel stores it, the
    // selection may already be elsewhere.
    if (m_bDescriptionChanged) m_editedItem = m_tree.m_nCaretLine;
    RefreshControls();
}

void CQVSelectDiffDlg::OnUpdate() {
    // True also covers a No from the user; the refresh then shows the map's description again in
    // place of the typed text. After a failure the flag and the text stay.
    if (UpdateDescription(m_tree.m_nCaretLine)) m_bDescriptionChanged = 0;
    RefreshControls();
}

// Returns true whenever there is nothing more to keep: stored, declined, or no row at the line.
// The write needs two steps to succeed, the open and then the edit lock, and they are undone in
// reverse order.
bool CQVSelectDiffDlg::UpdateDescription(int line) {
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (line < 0 || !m_tree.FindItem(line, &node, &row) || !row) return true;
    CRepositoryMap& map = m_tree.GetMap();
    // Class and name are copied because the failure message needs them after the object and the
    // tree have been worked on.
    const CString kind = map.Class(row) ? map.Class(row) : "";
    const CString name = map.Name(row) ? map.Name(row) : "";
    CString question;
    AfxFormatString2(question, IDS_QV_UPDATE_DESCRIPTION, kind, name);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
    CString text;
    m_descriptionEdit.GetWindowText(text);
    CQVBaseApp* app = App();
    if (app) app->BeginExtendedProcess(nullptr);
    const HQVOBJ object = m_tree.GetObjectA(line, 0);
    const bool opened = object && QVObjectOpen(object, QV_OPEN_LOCK | QV_OPEN_READWRITE) == 0;
    const bool locked = opened && QVObjectLock(object, 0, QV_LOCK_EDIT) == 0;
    if (locked) {
        m_tree.UpdateObjectDescription(line, text);
        QVObjectUnlock(object, 0, QV_LOCK_EDIT);
    }
    // What was opened here is closed again, whatever happened.
    if (opened) QVObjectClose(object);
    m_tree.ClearObject(line);
    // Only after a write attempt can the server's copy differ from the tree, so the branch is read
    // again just in that case.
    if (locked) m_tree.SyncWithServer(line);
    // Ended before the message below, so the user is not told of the failure while the extended
    // process is still running.
    if (app) app->EndExtendedProcess();
    if (locked) return true;
    CString told;
    AfxFormatString2(told, IDS_QV_DESCRIPTION_NOT_STORED, kind, name);
    AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Closing settles a pending description the same way as changing the line: stored or declined text
// lets the dialog close, a failure sets the flag again and keeps it open.
void CQVSelectDiffDlg::OnCancel() {
    if (m_bDescriptionChanged) {
        m_bDescriptionChanged = 0;
        if (!UpdateDescription(m_editedItem)) {
            m_bDescriptionChanged = 1;
            return;
        }
    }
    EndDialog(IDCANCEL);
}

void CQVSelectDiffDlg::OnDiff() {
    if (!m_firstRow || !m_secondRow) return;
    CQVBaseApp* app = App();
    if (app) app->m_bReviewChanges = 1;
    CWaitCursor wait;
    CRepositoryMap& map = m_tree.GetMap();
    // One row's class is enough to choose the way, because CanDiffObjects let the pair through
    // only with a common root model.
    if (Is(map.Class(m_secondRow), "Diagram")) {
        const uint32_t* context = app ? app->m_dwDiffContext : nullptr;
        QVDiagramDiff(map.Id(m_firstRow), map.Id(m_secondRow), QVCllbckUpdateCallback,
                      context ? static_cast<long>(context[0]) : 0,
                      context ? static_cast<long>(context[1]) : 0,
                      context ? static_cast<long>(context[2]) : 0, m_hWnd);
    } else if (IsUnit(m_firstRow)) {
        DiffUnits(m_firstRow, m_secondRow);
    }
}

// Unlike IsModel this leaves diagrams out, so it tells which rows have to go through the plug-in
// repository.
bool CQVSelectDiffDlg::IsUnit(HRTMROW row) {
    return row && !Is(m_tree.GetMap().Class(row), "Diagram") &&
           QVIsPersistenceUnit(CurrentRepository(),
                               static_cast<unsigned short>(m_tree.GetMap().ClassId(row))) != 0;
}

// The caller owns the result and either gives it back with ReleaseUnit(unit, true), which also
// drops the library object made for it, or hands it to the host as OpenUnitInHost does.
CQVPersistenceUnit* CQVSelectDiffDlg::OpenUnit(HRTMROW row, int mode) {
    CRepositoryMap& map = m_tree.GetMap();
    CQVPluginRepository* plugin = PluginOf(CurrentRepository());
    if (!plugin || !row) return nullptr;
    CQVFactoryContext unitContext, libraryContext;
    map.InitializeFactoryContext(&unitContext, row);
    // The library of a unit and of its versions is the row's container.
    const uint32_t libraryId = map.Container(row);
    if (const HRTMROW libraryRow = map.Find(libraryId))
        map.InitializeFactoryContext(&libraryContext, libraryRow);
    // Set separately so that the context carries the library's id even when the map has no row for
    // it.
    libraryContext.m_nId = libraryId;
    // The search for the library row may have moved the map, so it is put back on the unit.
    map.Goto(row);
    CQVPersistenceUnit* unit = nullptr;
    const KDMRC rc = plugin->OpenPersistenceUnit(&libraryContext, &unitContext, mode, unit);
    if (rc != 0) {
        // A failed open may still have produced a unit; ReleaseUnit accepts null, so both outcomes
        // are covered.
        ReleaseUnit(unit, true);
        return nullptr;
    }
    return unit;
}

void CQVSelectDiffDlg::DiffUnits(HRTMROW first, HRTMROW second) {
    CQVPluginRepository* plugin = PluginOf(CurrentRepository());
    CQVPersistenceUnit* firstUnit = OpenUnit(first, QV_OPEN_READONLY);
    CQVPersistenceUnit* secondUnit = OpenUnit(second, QV_OPEN_READONLY);
    if (plugin && firstUnit && secondUnit)
        plugin->Diff(secondUnit->GetUnitObject(), firstUnit->GetUnitObject(), 0, m_hWnd);
    // Either unit may be null when its open failed. The releases run regardless, so one that did
    // open is not left behind.
    ReleaseUnit(secondUnit, true);
    ReleaseUnit(firstUnit, true);
}

void CQVSelectDiffDlg::OnOpenDiagram() {
    if (!m_secondRow || m_firstRow || !m_openButton.IsWindowEnabled()) return;
    CQVBaseApp* app = App();
    if (!app) return;
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW row = m_secondRow;
    const HQVOBJ repository = CurrentRepository();
    // Access 1 is read-only and stays for a read-only application or repository and for a
    // snapshot. Otherwise an unlocked row gets the application's default mode, a row locked by
    // this session 3, and one locked by another session 2. If our session is 7, a lock held by 7
    // gives 3 and one held by 9 gives 2.
    unsigned short access = 1;
    if (!app->IsReadOnlyApp() && !Is(map.Type(row), "Snapshot") && !app->IsRepositoryReadOnly()) {
        const uint32_t holder = map.LockedBy(row);
        if (holder == 0)
            access = app->m_nDefaultAccessMode;
        else
            access = holder == QVSessionId(repository) ? 3 : 2;
    }
    uint32_t diagram = map.Id(row), subjectArea = 0;
    HRTMROW base = row;
    // A subject area is opened through its diagram: the diagram's id is the row's container, and
    // the library is then looked up from the parent row.
    if (Is(map.Class(row), "Subject Area")) {
        diagram = map.Container(row);
        subjectArea = map.Id(row);
        base = map.Up(row);
    }
    const uint32_t libraryId = map.Container(base);
    if (IsUnit(row)) {
        OpenUnitInHost(row, access);
        return;
    }
    // A diagram that is already shown is brought forward and nothing is opened; the dialog stays.
    if (CWnd* shown = app->FindOpenDiagram(diagram, subjectArea, 0)) {
        CFrameWnd* frame = shown->GetParentFrame();
        if (frame) frame->ActivateFrame(-1);
        MessageBeep(0);
        return;
    }
    HQVOBJ library = app->OpenLibrary(libraryId, 0);
    if (!library) return;
    const DWORD_PTR handle = app->OpenServerDiagram(diagram, subjectArea ? &subjectArea : nullptr,
                                                    subjectArea ? 1 : 0, library, access, 1);
    // On success the library reference is kept for the displayed diagram. It is released below
    // only when the diagram could not be opened or shown.
    if (handle && app->DisplayServerDiagram(repository, library, handle, access, 1)) {
        EndDialog(IDOK);
        return;
    }
    QVReleaseObject(library);
}

void CQVSelectDiffDlg::OpenUnitInHost(HRTMROW row, unsigned short access) {
    CQVBaseApp* app = App();
    const uint32_t id = m_tree.GetMap().Id(row);
    // A unit the host shows already is brought forward.
    if (CWnd* shown = app ? app->FindOpenDiagram(id, 0, 0) : nullptr) {
        if (CFrameWnd* frame = shown->GetParentFrame()) frame->ActivateFrame(-1);
        MessageBeep(0);
        return;
    }
    // The access mode as the library's open flags.
    const int mode = access == 3   ? QVOPEN_LOCKED
                     : access == 2 ? QV_OPEN_READWRITE
                                   : QV_OPEN_READONLY;
    CQVPersistenceUnit* unit = OpenUnit(row, mode);
    if (!unit) return;
    // From here the unit is the host's.
    unit->BindApplication(m_pAppCallback);
    unit->Display();
    EndDialog(IDOK);
}

void CQVSelectDiffDlg::OnVersion() {
    if (!m_secondRow || m_firstRow || !m_versionButton.IsWindowEnabled()) return;
    CQVBaseApp* app = App();
    if (!app) return;
    CRepositoryMap& map = m_tree.GetMap();
    const HRTMROW row = m_secondRow;
    // The line and the ids are read before any dialog runs, so the later steps do not depend on
    // where the map or the selection stands by then.
    const int item = m_tree.m_nCaretLine;
    const uint32_t id = map.Id(row);
    const HRTMROW up = map.Up(row);
    const uint32_t upId = up ? map.Id(up) : 0;
    HQVOBJ library = app->OpenLibrary(map.Container(row), 0);
    if (!library) return;
    if (IsUnit(row)) {
        CQVPluginRepository* plugin = PluginOf(CurrentRepository());
        CQVFactoryContext unitContext;
        map.InitializeFactoryContext(&unitContext, row);
        CQVPersistenceUnit* unit = nullptr;
        if (plugin &&
            plugin->OpenPersistenceUnit(CQVObject::Deref(library, QVDEREF_ANY_CLASS), &unitContext,
                                        QV_OPEN_READWRITE, unit) == 0 &&
            unit) {
            CSavePunitVersionDlg dialog(this, unit, upId);
            dialog.DoModal();
        }
        // The unit was opened inside the library handle obtained above, which is released on its
        // own in the next line. Passing true would drop the library here as well. The unit goes
        // first because it lives in that library.
        ReleaseUnit(unit, false);
        QVReleaseObject(library);
        m_tree.SyncWithServer(item);
        return;
    }
    const DWORD_PTR handle = app->OpenServerDiagram(id, nullptr, 0, library, 2, 0);
    if (!handle) {
        QVReleaseObject(library);
        return;
    }
    // The parent's id serves the dialog as the second choice for its root, used when the tree has
    // no row for the diagram's own id.
    CSaveVersionDlg dialog(this, static_cast<HQVOBJ>(handle), upId);
    dialog.DoModal();
    HQVOBJ diagram = static_cast<HQVOBJ>(handle);
    QVReleaseObject(diagram);
    QVReleaseObject(library);
    // Runs whether or not a version was saved; the dialog's result is not consulted.
    m_tree.SyncWithServer(item);
}

// Which rows can be purged is decided in RefreshControls, which enables the button for a single
// archived row. This handler asks for confirmation and works on the line, not on the stored rows.
void CQVSelectDiffDlg::OnPurge() {
    const int item = m_tree.m_nCaretLine;
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    if (item < 0 || !m_tree.FindItem(item, &node, &row) || !row) return;
    CRepositoryMap& map = m_tree.GetMap();
    map.Goto(row);
    CString question;
    AfxFormatString1(question, IDS_QV_PURGE_ARCHIVE, map.Name(row) ? map.Name(row) : "");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CQVBaseApp* app = App();
    if (app) app->BeginExtendedProcess(nullptr);
    m_tree.DeleteObject(item);
    if (app) app->EndExtendedProcess();
}

// ---- Entry points
// --------------------------------------------------------------------------------

extern "C" void QVCllbckDoDiffDialog(CWnd* parent, CQVAbstractAppCallback* callback,
                                     const char* query) {
    // The callback is only stored as a pointer and is used when a unit is opened for the host, so
    // it must outlive the dialog. A null query becomes an empty one.
    CQVSelectDiffDlg dialog(parent, callback, query ? query : "");
    dialog.DoModal();
}

extern "C" int QVCllbckDoSaveVersionDlg(CWnd* parent, HQVOBJ object, uint32_t diagramId) {
    CSaveVersionDlg dialog(parent, object, diagramId);
    return static_cast<int>(dialog.DoModal());
}
