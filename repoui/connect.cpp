// Connecting the application to a repository server, choosing the repository and starting or
// resuming the application's session, and the two callbacks the object-model library calls
// while it starts.
#include <algorithm>
#include <cstring>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "objmodel/terminal_text.h"
#include "platform/mfc/waitcursor.h"
#include "repoui/connect_map_ids.h"
#include "repoui/master_db_dialog.h"
#include "repoui/qv_base_app.h"
#include "repoui/review_hook.h"

namespace {

// The first row's "Id" of a sessions query, or 0.
uint32_t FirstSessionId(HRTM table) {
    const int column = rtm_col_index(table, "Id");
    const HRTMROW row = rtm_nth_row(table, 0);
    if (column < 0 || !row || rtm_is_null(column, row)) return 0;
    return static_cast<uint32_t>(rtm_row_val(column, row));
}

// Runs one of the session queries; a failing query counts as one without rows (0).
HRTM SessionQuery(HQVOBJ repository, const char* name) {
    const HRTM table = QVQueryExecute(repository, name, 0, nullptr, 20) & 0xFFFF;
    if (table && rtm_get_nrows(table) == 0) {
        rtm_delete(table);
        return 0;
    }
    return table;
}

// When the server last refused the login for want of rights, tells the person (the login and
// the server's words) and answers true.
bool ToldNoRights(const char* login) {
    char reason[512] = {};
    int kind = 0;
    if (!QVLastServerError(reason, sizeof reason, &kind) || kind != QV_SERVER_DENIED) return false;
    // The login and the server's words go out with their control characters escaped, as the
    // box may be printed to a terminal.
    CString text;
    AfxFormatString2(text, IDS_QV_NO_RIGHTS, ForTerminal(login ? login : "").c_str(),
                     ForTerminal(reason).c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

} // namespace

KDMRC CQVBaseApp::ConnectToQV(char* server, const char* login, const char* password, char* master,
                              unsigned short serverTypeIndex) {
    void* serverType = ExtFindServerTypeByNdx(serverTypeIndex);
    if (!serverType) return 70;
    return ConnectToQV(server, login, password, master, serverType);
}

KDMRC CQVBaseApp::ConnectToQV(char* server, const char* login, const char* password, char* master,
                              void* serverType) {
    // End a running session, then the connection it ran on.
    KDMRC rc = SetCurrentRepository(0, 0);
    if (rc != 0) return rc;
    DropRepositoryList();
    if (!m_strServer.IsEmpty()) {
        QVShutdown();
        ForgetConnection();
    }

    {
        CWaitCursor wait;
        if (server && server[0] == '\0') {
            server[0] = ' ';
            server[1] = '\0';
        }
        const HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
        rc = QVStartup(mainWindow, QVCllbckStatusCallback, server, login, password, master,
                       serverType, QVGetMasterDBCallback);
        if (rc != 0) return rc;
    }
    // Merges, updates and comparisons show their scripts in the change-control review.
    QVInstallReviewCallback();

    CString loading;
    loading.LoadString(IDS_QV_LOADING_SYSTEM);
    DisplayStatus(loading);
    DisplayUser(login ? login : "");
    // What the server refuses from here on is told apart (a login without rights).
    QVForgetServerError();
    m_strServer = server ? server : "";
    m_strLogin = login ? login : "";
    // The password was needed only to log in: the server keeps no copy after that and nothing
    // here reads it later, so the application keeps none either.
    m_strPassword.Empty();
    m_strMaster = master ? master : "";
    m_hServerType = serverType;
    RefreshRepositoryList();

    // An installation connects without a repository session.
    if (m_bInstalling) return 0;

    const HQVOBJ repository = GetRepositoryAt(0);
    if (!repository) {
        // A login the server lets in but not into the master's registry is told so: the master
        // database is right, the rights are missing.
        if (!ToldNoRights(login)) AfxMessageBox(IDS_QV_NO_REPOSITORY, MB_OK | MB_ICONEXCLAMATION);
        return 8;
    }
    if (m_pQVApplication)
        m_pQVApplication->BindRepository(CQVObject::Deref(repository, QVDEREF_ANY_CLASS));
    // The same for a login without rights on the repository itself: it has no repository to use.
    if (QVUseRepositoryDB(repository) != 0 && ToldNoRights(login)) return 8;

    // Sessions of this login that are still connected: an improperly closed connection.
    uint32_t resume = 0;
    if (const HRTM stale = SessionQuery(repository, "Repository Get Open Sessions")) {
        CString locked, question;
        if (GetLockedDiagramList(repository, locked))
            AfxFormatString1(question, IDS_QV_OPEN_LOCKED_STALE, locked);
        else
            question.LoadString(IDS_QV_ALREADY_LOGGED_IN);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            rc = 1;
        } else {
            CWaitCursor wait;
            rc = QVEndAllSessions(repository, 0);
        }
        rtm_delete(stale);
    } else if (const HRTM detached = SessionQuery(repository, "Repository Get Current Sessions")) {
        // A detached session of this login: resumed, after asking when it holds locked models.
        resume = FirstSessionId(detached);
        CString locked;
        if (GetLockedDiagramList(repository, locked)) {
            CString question;
            AfxFormatString1(question, IDS_QV_OPEN_LOCKED_RESUME, locked);
            switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                break;
            case IDNO: {
                CWaitCursor wait;
                rc = QVEndAllSessions(repository, 0);
                resume = 0;
                break;
            }
            default:
                rc = 1;
                resume = 0;
                break;
            }
        }
        rtm_delete(detached);
    }

    if (rc == 0) {
        CString status;
        if (resume) {
            status.LoadString(IDS_QV_RESUMING_SESSION);
            DisplayStatus(status);
            rc = ResumeSession(repository, resume);
        } else {
            status.LoadString(IDS_QV_CREATING_SESSION);
            DisplayStatus(status);
            rc = SetCurrentRepository(repository, 0);
        }
        DisplayStatus("");
    }
    return rc;
}

extern "C" void QVCllbckStatusCallback(const char* text) {
    CQVBaseApp* app = QVGetBaseApp();
    if (app) app->ShowStatus(text);
}

extern "C" int QVGetMasterDBCallback(char* buffer) {
    CQVBaseApp* app = QVGetBaseApp();
    CQVMasterDBDlg dialog(app ? app->m_pMainWnd : nullptr);
    if (dialog.DoModal() != IDOK || !buffer) return 0;
    // The library's buffer holds QV_MASTER_BUFFER bytes; a longer name is cut to fit.
    const CString& name = dialog.m_strDatabase;
    const int length = std::min(name.GetLength(), QV_MASTER_BUFFER - 1);
    std::memcpy(buffer, static_cast<LPCTSTR>(name), static_cast<size_t>(length));
    buffer[length] = '\0';
    return 1;
}
