// The repository manager. Rules: repository_manager.h.
#include "repoui/repository_manager.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "repoui/library_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"

namespace {

// The DBMS codes whose layout differs: tablespaces with an index tablespace and a role, and a
// server of one database.
constexpr unsigned short kSpacesDbms = 174;
constexpr unsigned short kSingleDatabaseDbms = 179;
// The smallest room a new repository takes, in MB.
constexpr long kSmallestRoom = 16;

// Every way of having no value gives an empty string: no table, no row, column -1 from a failed
// lookup, a null cell or a null pointer. Callers therefore need no tests of their own.
const char* TextCell(HRTM table, HRTMROW row, int column) {
    if (!table || !row || column < 0 || rtm_is_null(column, row)) return "";
    const char* text = reinterpret_cast<const char*>(rtm_row_val(column, row));
    return text ? text : "";
}

// A missing size reads as 0, which IsTooSmall then counts as too small.
long NumberCell(HRTMROW row, int column) {
    if (!row || column < 0 || rtm_is_null(column, row)) return 0;
    return static_cast<long>(rtm_row_val(column, row));
}

// Cuts trailing white space off a text cell in the table itself, so that later reads of the
// cell see the name without it; the trimmed text.
std::string TrimCell(HRTM table, HRTMROW row, int column) {
    // The name "SALES" followed by three blanks has size 8; the loop stops at end 5, and the cell
    // is rewritten with "SALES". The cast to unsigned char matters because isspace is undefined
    // for negative values.
    std::string text = TextCell(table, row, column);
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // Cells without trailing white space are not written.
    if (end != text.size()) {
        text.resize(end);
        rtm_row_set(table, row, column, reinterpret_cast<RTM_VAL>(text.c_str()));
    }
    return text;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The server type is an opaque pointer that may be null, so its users test it before asking for a
// command or a word.
void* ServerType() {
    return QVGetCurrentConnect(6);
}

// The row a combo line stands for (0 for none, or for a line without a row).
HRTMROW SelectedRow(const CComboBox& combo) {
    if (!combo.m_hWnd) return 0;
    const int line = combo.GetCurSel();
    if (line == CB_ERR) return 0;
    const DWORD_PTR data = combo.GetItemData(line);
    // Item data 0 is a line without a row, such as "PUBLIC" in the role combo; it comes out as 0
    // just like no selection.
    return data == static_cast<DWORD_PTR>(CB_ERR) ? 0 : static_cast<HRTMROW>(data);
}

} // namespace

// ---- CQVRepositoryMgrDlg --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVRepositoryMgrDlg, CQVDialog)
ON_CBN_SELCHANGE(IDC_QVREPO_DATABASE, OnDatabaseChange)
ON_BN_CLICKED(IDC_QVREPO_CREATE, OnCreate)
ON_BN_CLICKED(IDC_QVREPO_DELETE, OnDelete)
END_MESSAGE_MAP()

CQVRepositoryMgrDlg::CQVRepositoryMgrDlg(CWnd* pParentWnd, UINT nIDTemplate)
    : CQVDialog(nIDTemplate, pParentWnd, 3) {}

CQVRepositoryMgrDlg::~CQVRepositoryMgrDlg() {
    if (m_hDatabaseTable) rtm_delete(m_hDatabaseTable);
}

// Without a server type the code is 0, which matches neither special layout, so the dialog behaves
// as for a server with several databases.
unsigned short CQVRepositoryMgrDlg::ServerDbms() {
    void* type = ServerType();
    return type ? ExtGetAppServerDBMS(type) : 0;
}

// Runs one of the server's numbered command texts. No server type, no such command and an empty
// command all give 0, the same as a query without a table. A nonzero result belongs to the caller,
// who deletes it.
HRTM CQVRepositoryMgrDlg::RunServerCommand(int n) {
    void* type = ServerType();
    const char* command = type ? ExtGetAppServerCommand(type, n) : nullptr;
    if (!command || !*command) return 0;
    return QVQueryExecuteText(0, 0, command, nullptr, 1) & 0xFFFF;
}

CString CQVRepositoryMgrDlg::DatabaseLabel() {
    void* type = ServerType();
    const char* word = type ? ExtGetAppServerDatabaseString(type) : nullptr;
    CString label = word ? word : "";
    label.MakeLower();
    return label;
}

// The row is attached to the line that AddString returns, because a sorted combo may insert the
// text anywhere. The cells are trimmed in the table, so a name read later through the row equals
// the text on the line.
void CQVRepositoryMgrDlg::FillCombo(CComboBox& combo, HRTM table, int column) {
    for (UINT r = 0; table && column >= 0 && r < rtm_get_nrows(table); ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        const std::string name = TrimCell(table, row, column);
        const int line = combo.AddString(name.c_str());
        if (line >= 0) combo.SetItemData(line, static_cast<DWORD_PTR>(row));
    }
}

// The controls are attached before the lists are loaded, since loading writes into them. TRUE lets
// the dialog manager choose the first focus.
BOOL CQVRepositoryMgrDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    SubclassControls();
    const unsigned short dbms = ServerDbms();
    // A single-database server shows a fixed text in place of the combo, and an ordinary server
    // the reverse. The tablespace server matches neither branch, so its template's visibility
    // stands.
    if (dbms == kSingleDatabaseDbms) {
        m_databaseCombo.ShowWindow(SW_HIDE);
        if (m_singleDatabase.m_hWnd) m_singleDatabase.ShowWindow(SW_SHOW);
    } else if (dbms != kSpacesDbms) {
        m_databaseCombo.ShowWindow(SW_SHOW);
        if (m_singleDatabase.m_hWnd) m_singleDatabase.ShowWindow(SW_HIDE);
    }
    LoadDatabases();
    return TRUE;
}

void CQVRepositoryMgrDlg::SubclassControls() {
    m_databaseCombo.SubclassDlgItem(IDC_QVREPO_DATABASE, this);
    // The layout of a server with tablespaces has no single-database text.
    if (GetDlgItem(IDC_QVREPO_SINGLE_DATABASE))
        m_singleDatabase.SubclassDlgItem(IDC_QVREPO_SINGLE_DATABASE, this);
    m_status.SubclassDlgItem(IDC_QVREPO_STATUS, this);
    m_createButton.SubclassDlgItem(IDC_QVREPO_CREATE, this);
    m_deleteButton.SubclassDlgItem(IDC_QVREPO_DELETE, this);
    CQVBaseApp* app = QVGetBaseApp();
    // The fonts are replaced only once the application has created its own; until then the
    // template's font stays.
    if (app && app->m_fontNormal.GetSafeHandle()) {
        m_databaseCombo.SetFont(&app->m_fontNormal);
        m_status.SetFont(&app->m_fontNormal);
    }
}

// Rebuilds everything the dialog knows about the server's databases and ends by refreshing the
// status. It runs at start and again after a creation or deletion, so it must cope with an earlier
// table and earlier lines.
void CQVRepositoryMgrDlg::LoadDatabases() {
    CQVBaseApp* app = QVGetBaseApp();
    const unsigned short dbms = ServerDbms();
    // The lines name rows of the table: they go with it, whatever the new answer is.
    if (dbms != kSingleDatabaseDbms) m_databaseCombo.ResetContent();
    if (m_hDatabaseTable) {
        rtm_delete(m_hDatabaseTable);
        m_hDatabaseTable = 0;
    }
    m_nRepositoryCount = 0;
    // Columns are found by name, not by position. If the answer has no "name" column, the list
    // stays empty and only the status is updated.
    m_hDatabaseTable = RunServerCommand(5);
    const HRTM t = m_hDatabaseTable;
    m_nNameColumn = t ? rtm_col_index(t, "name") : -1;
    m_nSizeColumn = t ? rtm_col_index(t, "size") : -1;
    if (t && m_nNameColumn >= 0) {
        const CString mark = LoadText(IDS_QV_REPO_MARK);
        // Here the selection is the connection's default database instead of a combo line. The
        // table is still walked below, to find that database's size and to count repositories.
        if (dbms == kSingleDatabaseDbms) {
            const char* name = QVGetAppOdbcDefaultDB();
            m_strSelectedDatabase = name ? name : "";
            m_hSelectedRepository = app ? app->FindRepository(m_strSelectedDatabase) : 0;
            if (m_singleDatabase.m_hWnd)
                m_singleDatabase.SetWindowText(m_hSelectedRepository ? m_strSelectedDatabase + mark
                                                                     : m_strSelectedDatabase);
        }
        for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
            const HRTMROW row = rtm_nth_row(t, r);
            const std::string name = TrimCell(t, row, m_nNameColumn);
            // Names are compared without regard to case, and after trimming, so trailing blanks in
            // the server's answer don't prevent a match.
            if (dbms == kSingleDatabaseDbms &&
                m_strSelectedDatabase.CompareNoCase(name.c_str()) == 0)
                m_nSelectedSize = NumberCell(row, m_nSizeColumn);
            const bool holds = app && app->FindRepository(name.c_str()) != 0;
            CString text = name.c_str();
            if (holds) {
                ++m_nRepositoryCount;
                text += mark;
            }
            // The count above has already been taken, so repositories are counted on this server
            // too, although no lines are added.
            if (dbms == kSingleDatabaseDbms) continue;
            const int line = m_databaseCombo.AddString(text);
            if (line < 0) continue;
            m_databaseCombo.SetItemData(line, static_cast<DWORD_PTR>(row));
            // The last database that holds a repository is the selection.
            if (holds) m_databaseCombo.SetCurSel(line);
        }
    }
    // Setting the selection from code sends no change notification, so the status has to be
    // refreshed explicitly.
    UpdateStatus();
}

// Works out the selected database, its size and its repository, then the message and the buttons
// from these. The other methods rely on these members, so this must run after each change of
// selection or table.
void CQVRepositoryMgrDlg::UpdateStatus() {
    CQVBaseApp* app = QVGetBaseApp();
    const unsigned short dbms = ServerDbms();
    bool selection = true;
    // With a combo the selection is cleared and read afresh. With a single database the name and
    // size set by LoadDatabases are kept, and just the repository is looked up again.
    if (dbms != kSingleDatabaseDbms) {
        m_strSelectedDatabase.Empty();
        m_nSelectedSize = 0;
        m_hSelectedRepository = 0;
        selection = m_databaseCombo.m_hWnd && m_databaseCombo.GetCurSel() != CB_ERR;
        const HRTMROW row = m_hDatabaseTable ? SelectedRow(m_databaseCombo) : 0;
        if (row) {
            m_strSelectedDatabase = TextCell(m_hDatabaseTable, row, m_nNameColumn);
            m_nSelectedSize = NumberCell(row, m_nSizeColumn);
            m_hSelectedRepository = app ? app->FindRepository(m_strSelectedDatabase) : 0;
        }
    } else {
        m_hSelectedRepository = app ? app->FindRepository(m_strSelectedDatabase) : 0;
    }
    const CString label = DatabaseLabel();
    CString description;
    DescribeDatabase(description);

    const bool holds = m_hSelectedRepository != 0;
    bool mayCreate = false;
    CString text;
    // The order of the cases matters. A repository in the selected database wins; then one in any
    // other database rules out a second. With no repositories, a selected database of 20 MB can be
    // used and one of 10 MB is too small. Without a selection the size is 0, so the chain passes
    // the size test and asks for a database.
    if (holds) {
        AfxFormatString1(text, IDS_QV_REPO_HOLDS, m_strSelectedDatabase);
    } else if (m_nRepositoryCount != 0 && selection) {
        AfxFormatString1(text, IDS_QV_REPO_EXISTS, description);
    } else if (!IsTooSmall()) {
        AfxFormatString2(text, IDS_QV_REPO_CAN_CREATE, description, label);
        mayCreate = true;
    } else if (!selection) {
        AfxFormatString1(text, IDS_QV_REPO_SELECT_DATABASE, label);
    } else {
        AfxFormatString2(text, IDS_QV_REPO_TOO_SMALL, description, label);
    }
    m_createButton.SetWindowText(
        LoadText(holds ? IDS_QV_REPO_UPDATE_BUTTON : IDS_QV_REPO_CREATE_BUTTON));
    // In set-up mode an existing repository can still be updated, but nothing can be created and,
    // below, nothing deleted.
    m_createButton.EnableWindow(holds || (mayCreate && !m_bSetupMode));
    m_deleteButton.EnableWindow(holds && !m_bSetupMode);
    m_status.SetWindowText(text);
}

// If the server's words are "Database" and "Size", SALES with 10 MB gives "Database: SALES Size:
// 10 MB*". The star marks a size below the minimum; at 16 MB it is absent.
void CQVRepositoryMgrDlg::DescribeDatabase(CString& text) {
    void* type = ServerType();
    const char* database = type ? ExtGetAppServerDatabaseString(type) : nullptr;
    const char* size = type ? ExtGetAppServerSizeString(type) : nullptr;
    text.Format("%s: %s %s: %ld MB", database ? database : "",
                static_cast<LPCTSTR>(m_strSelectedDatabase), size ? size : "", m_nSelectedSize);
    if (m_nSelectedSize < kSmallestRoom) text += "*";
}

// Exactly 16 MB is enough; only less is too small.
int CQVRepositoryMgrDlg::IsTooSmall() {
    return m_nSelectedSize < kSmallestRoom ? 1 : 0;
}

// The new handle lands in m_hSelectedRepository, which OnCreate then releases on success or resets
// to 0 on failure.
KDMRC CQVRepositoryMgrDlg::CreateRepositoryObject() {
    return QVObjectCreate(m_strSelectedDatabase, "Quorvant", 0, 0, &m_hSelectedRepository);
}

// Counts the sessions on the selected repository with the server's own command. With a repository
// current in this client one is taken off, so a server count of 3 gives 2.
long CQVRepositoryMgrDlg::CountSessions() {
    void* type = ServerType();
    const char* command = type ? ExtGetAppServerCommand(type, 7) : nullptr;
    long count = 0;
    if (command && *command) {
        // The template's one "%s" takes the name; the server's call escape hands everything
        // inside the call's parentheses to its procedure as one bound text, so no name changes
        // the command. The name is put in as it is, never used as a format.
        std::string text = command;
        const size_t at = text.find("%s");
        const char* name = QVObjectName(m_hSelectedRepository);
        if (at != std::string::npos) text.replace(at, 2, name ? name : "");
        CRtmHolder table(QVQueryExecuteText(0, 0, text.c_str(), nullptr, 1) & 0xFFFF);
        const HRTM t = table.Get();
        const int column = t ? rtm_col_index(t, "num_sessions") : -1;
        const UINT rows = t ? rtm_get_nrows(t) : 0;
        // If the answer has several rows, the last one carries the number that is used.
        if (column >= 0 && rows > 0) count = NumberCell(rtm_nth_row(t, rows - 1), column);
    }
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->GetCurrentRepository() != 0) --count;
    return count;
}

void CQVRepositoryMgrDlg::OnDatabaseChange() {
    UpdateStatus();
}

// One button does two jobs: with a repository in the selected database it updates that one,
// otherwise it creates a new one. The choice follows m_hSelectedRepository, the same value that
// UpdateStatus used for the button's text.
void CQVRepositoryMgrDlg::OnCreate() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    if (m_hSelectedRepository != 0) {
        // Update: the repository brought to this release's schema.
        if (AfxMessageBox(IDS_QV_REPO_UPDATE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        app->BeginExtendedProcess(&m_status);
        // A handle that doesn't lead to a repository object gives QV_NOT_FOUND, so the user sees
        // the same failure message as for a failed update. The repository is bound to the host's
        // application before the update runs.
        auto* repository =
            dynamic_cast<CQVRepository*>(CQVObject::Deref(m_hSelectedRepository, 0xFFFF));
        if (repository && app->GetQVApplication())
            app->GetQVApplication()->BindRepository(repository);
        const KDMRC rc = repository ? repository->ServerUpdate() : static_cast<KDMRC>(QV_NOT_FOUND);
        app->EndExtendedProcess();
        // The dialog closes after either outcome; the end code tells the caller which it was.
        if (rc == 0) {
            AfxMessageBox(IDS_QV_REPO_UPDATE_DONE, MB_OK | MB_ICONINFORMATION);
            EndDialog(IDOK);
        } else {
            AfxMessageBox(IDS_QV_REPO_UPDATE_FAILED, MB_OK | MB_ICONINFORMATION);
            EndDialog(IDCANCEL);
        }
        return;
    }
    // Tests the size and name again before the current repository is closed, so a request that
    // can't succeed costs the user nothing.
    if (IsTooSmall() || m_strSelectedDatabase.IsEmpty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // The current repository is closed first; a host that refuses keeps it, and nothing is made.
    if (app->SetCurrentRepository(0, 0) != 0) return;
    const CString database = m_strSelectedDatabase;
    app->BeginExtendedProcess(&m_status);
    const KDMRC rc = CreateRepositoryObject();
    app->EndExtendedProcess();
    MessageBeep(0);
    if (rc == 0) {
        // The handle from the creation is given back first. The refreshed list then supplies the
        // handle that becomes current, so the session works with the list's entry for this
        // database.
        QVReleaseObject(m_hSelectedRepository);
        app->RefreshRepositoryList();
        const HQVOBJ created = app->FindRepository(database);
        app->SetCurrentRepository(created, 0);
        LoadDatabases();
        EndDialog(IDOK);
        return;
    }
    // After a failure the member is reset without a release, and the reload shows the real state;
    // the dialog stays open for another attempt.
    m_hSelectedRepository = 0;
    LoadDatabases();
}

// Asks, deletes and reports. Nothing is deleted without a Yes, and after a No the lists are simply
// loaded again.
void CQVRepositoryMgrDlg::OnDelete() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app || m_hSelectedRepository == 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        LoadDatabases();
        return;
    }
    // Copied because the reload clears or replaces m_strSelectedDatabase before the outcome
    // message is put together.
    const CString database = m_strSelectedDatabase;
    const long sessions = CountSessions();
    CString question;
    const CString what = "Quorvant";
    if (sessions == 0)
        AfxFormatString2(question, IDS_QV_DELETE_OBJECT, what, database);
    else
        AfxFormatString2(question, IDS_QV_REPO_ACTIVE_SESSIONS, what, database);
    // With sessions still active the default button is No, so pressing Enter doesn't delete a
    // repository in use.
    const UINT type = MB_YESNO | MB_ICONQUESTION | (sessions == 0 ? 0 : MB_DEFBUTTON2);
    CString outcome;
    bool deleted = true; // No counts as success: nothing failed
    if (AfxMessageBox(question, type) == IDYES) {
        // A repository that is current here is closed first, so the application doesn't go on
        // using one that is being deleted.
        if (m_hSelectedRepository == app->GetCurrentRepository()) app->SetCurrentRepository(0, 0);
        app->BeginExtendedProcess(&m_status);
        deleted = QVObjectDelete(m_hSelectedRepository) == 0;
        app->EndExtendedProcess();
        // The handle isn't used after the attempt, whether or not it succeeded; the refreshed list
        // gives a new one if the repository still exists.
        m_hSelectedRepository = 0;
        app->RefreshRepositoryList();
        LoadDatabases();
        AfxFormatString1(outcome, deleted ? IDS_QV_REPO_DELETED : IDS_QV_REPO_NOT_DELETED,
                         database);
    }
    if (!deleted) MessageBeep(MB_ICONEXCLAMATION);
    LoadDatabases();
    // The outcome stays in view: the reloaded status would replace it unseen.
    if (!outcome.IsEmpty()) m_status.SetWindowText(outcome);
}

// ---- CQVOraRepositoryMgrDlg -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVOraRepositoryMgrDlg, CQVRepositoryMgrDlg)
ON_CBN_SELCHANGE(IDC_QVREPO_INDEX, OnIndexChange)
ON_BN_CLICKED(IDC_QVREPO_CREATE, OnSpacesCreate)
END_MESSAGE_MAP()

CQVOraRepositoryMgrDlg::CQVOraRepositoryMgrDlg(CWnd* pParentWnd, UINT nIDTemplate)
    : CQVRepositoryMgrDlg(pParentWnd, nIDTemplate) {}

// The base destructor deletes the database table; these two belong to this class alone.
CQVOraRepositoryMgrDlg::~CQVOraRepositoryMgrDlg() {
    if (m_hIndexTable) rtm_delete(m_hIndexTable);
    if (m_hRoleTable) rtm_delete(m_hRoleTable);
}

// The base controls come first, then the two combos that exist only in this layout.
void CQVOraRepositoryMgrDlg::SubclassControls() {
    CQVRepositoryMgrDlg::SubclassControls();
    m_indexCombo.SubclassDlgItem(IDC_QVREPO_INDEX, this);
    m_roleCombo.SubclassDlgItem(IDC_QVREPO_ROLE, this);
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_fontNormal.GetSafeHandle()) {
        m_indexCombo.SetFont(&app->m_fontNormal);
        m_roleCombo.SetFont(&app->m_fontNormal);
    }
}

// The index and role lists are filled before the base loads the databases, because that load ends
// in a status update, which reads the index combo and its table.
void CQVOraRepositoryMgrDlg::LoadDatabases() {
    // Both combos' lines name rows of the tables they are filled from: emptied with them.
    m_indexCombo.ResetContent();
    if (m_hIndexTable) rtm_delete(m_hIndexTable);
    // The same command as for the databases, run a second time: the index combo gets a table of
    // its own, so either table can be deleted without leaving the other combo's lines without
    // their rows.
    m_hIndexTable = RunServerCommand(5);
    m_nIndexNameColumn = m_hIndexTable ? rtm_col_index(m_hIndexTable, "name") : -1;
    m_nIndexSizeColumn = m_hIndexTable ? rtm_col_index(m_hIndexTable, "size") : -1;
    FillCombo(m_indexCombo, m_hIndexTable, m_nIndexNameColumn);

    m_roleCombo.ResetContent();
    if (m_hRoleTable) rtm_delete(m_hRoleTable);
    m_hRoleTable = RunServerCommand(16);
    m_nRoleColumn = m_hRoleTable ? rtm_col_index(m_hRoleTable, "ROLE") : -1;
    FillCombo(m_roleCombo, m_hRoleTable, m_nRoleColumn);
    // "PUBLIC" is offered in addition to the server's roles, but only when the role query returned
    // a table. It has no row, hence the 0.
    if (m_hRoleTable) {
        const int line = m_roleCombo.AddString("PUBLIC");
        if (line >= 0) m_roleCombo.SetItemData(line, 0);
    }
    CQVRepositoryMgrDlg::LoadDatabases();
    // Makes the first line the default role; with an empty combo nothing is selected.
    m_roleCombo.SetCurSel(0);
}

// The index name and size are set before the base runs, since its size test and description use
// them. No index selection leaves an empty name, which the other methods read as none chosen.
void CQVOraRepositoryMgrDlg::UpdateStatus() {
    m_strIndexTablespace.Empty();
    m_nIndexSize = 0;
    if (const HRTMROW row = m_hIndexTable ? SelectedRow(m_indexCombo) : 0) {
        m_strIndexTablespace = TextCell(m_hIndexTable, row, m_nIndexNameColumn);
        m_nIndexSize = NumberCell(row, m_nIndexSizeColumn);
    }
    CQVRepositoryMgrDlg::UpdateStatus();
    const bool selected = m_databaseCombo.m_hWnd && m_databaseCombo.GetCurSel() != CB_ERR;
    // An index tablespace matters only for a creation, so the combo is enabled just when a
    // database is selected and no repository has been found.
    const BOOL enable = m_hSelectedRepository == 0 && m_nRepositoryCount <= 0 && selected;
    m_indexCombo.EnableWindow(enable);
    if (CWnd* label = GetDlgItem(IDC_QVREPO_INDEX_LABEL)) label->EnableWindow(enable);
}

void CQVOraRepositoryMgrDlg::DescribeDatabase(CString& text) {
    CString base;
    CQVRepositoryMgrDlg::DescribeDatabase(base);
    // The formats come from the string table, so their placeholders must match the arguments in
    // number, order and type: two strings without an index, four strings and a long with one.
    const CString format =
        LoadText(m_strIndexTablespace.IsEmpty() ? IDS_QV_REPO_SPACES_NO_INDEX : IDS_QV_REPO_SPACES);
    if (m_strIndexTablespace.IsEmpty()) {
        // Without an index tablespace the database's description is used for both parts, which
        // agrees with CreateRepositoryObject putting the index in the same tablespace.
        text.Format(format, static_cast<LPCTSTR>(base), static_cast<LPCTSTR>(base));
        return;
    }
    void* type = ServerType();
    const char* database = type ? ExtGetAppServerDatabaseString(type) : nullptr;
    const char* size = type ? ExtGetAppServerSizeString(type) : nullptr;
    text.Format(format, static_cast<LPCTSTR>(base), database ? database : "",
                static_cast<LPCTSTR>(m_strIndexTablespace), size ? size : "", m_nIndexSize);
    // This star judges the index tablespace alone; the base text already carries its own when the
    // database is too small.
    if (m_nIndexSize < kSmallestRoom) text += "*";
}

// Both places must have room: a database of 20 MB with an index tablespace of 10 MB is too small,
// while the same database without an index choice passes.
int CQVOraRepositoryMgrDlg::IsTooSmall() {
    if (CQVRepositoryMgrDlg::IsTooSmall()) return 1;
    return !m_strIndexTablespace.IsEmpty() && m_nIndexSize < kSmallestRoom ? 1 : 0;
}

// Reads the line's text and not its row, so that "PUBLIC", which has no row, works like any other
// role. No selection gives an empty string.
CString CQVOraRepositoryMgrDlg::SelectedRole() {
    CString role;
    const int line = m_roleCombo.m_hWnd ? m_roleCombo.GetCurSel() : CB_ERR;
    if (line != CB_ERR) m_roleCombo.GetLBText(line, role);
    return role;
}

// Packs three names into the one name argument. DATA with index tablespace IDX and role PUBLIC
// gives "DATA;IDX;PUBLIC"; without an index choice it is "DATA;DATA;PUBLIC".
KDMRC CQVOraRepositoryMgrDlg::CreateRepositoryObject() {
    const CString index =
        m_strIndexTablespace.IsEmpty() ? m_strSelectedDatabase : m_strIndexTablespace;
    const CString role = SelectedRole();
    // The parts are separated by ";": a part that holds one would name other tablespaces or
    // another role, so such a name is refused before anything reaches the server.
    const CString* const parts[] = {&m_strSelectedDatabase, &index, &role};
    // The refusal is a nonzero result, so OnCreate takes its ordinary failure path and reloads the
    // lists.
    for (const CString* part : parts)
        if (part->Find(';') >= 0) return QV_BAD_HANDLE;
    const CString name = m_strSelectedDatabase + ";" + index + ";" + role;
    return QVObjectCreate(name, "Quorvant", 0, 0, &m_hSelectedRepository);
}

void CQVOraRepositoryMgrDlg::OnIndexChange() {
    UpdateStatus();
}

// This class's message map is searched before the base's, so the button arrives here first. A
// creation goes straight to OnCreate; an update first has to pass the owner test.
void CQVOraRepositoryMgrDlg::OnSpacesCreate() {
    if (m_hSelectedRepository == 0) {
        OnCreate();
        return;
    }
    char owner[64] = {};
    char login[64] = {};
    GetQuorvantOwner(m_hSelectedRepository, owner);
    GetCurrentLoggedUser(m_hSelectedRepository, login);
    // Ends both buffers at their last byte whatever was written, so the comparison below can't run
    // past the 64 characters.
    owner[sizeof owner - 1] = '\0';
    login[sizeof login - 1] = '\0';
    // The comparison is exact, including case. A different login is told both names, and the
    // update doesn't start.
    if (std::string(owner) != login) {
        CString text;
        AfxFormatString2(text, IDS_QV_ORA_NOT_OWNER, owner, login);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return;
    }
    // The chosen role is handed over before OnCreate, which asks the user and runs the update.
    SetQuorvantRoleName(m_hSelectedRepository, SelectedRole());
    OnCreate();
}
