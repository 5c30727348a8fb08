// CZLSyncKDApp: start-up, the repository start-up, the session hook and the host answers.
#include "syncbridge/sync_app.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "changemgr/changemgr.h"
#include "dbserver/serverproc.h"
#include "dbserver/servertypes.h"
#include "outside/modelcore/appserver.h"
#include "objmodel/qvapi.h"
#include "objmodel/terminal_text.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/waitcursor.h"
#include "repoui/qv_conventions.h"
#include "repoui/update_callback.h"
#include "syncbridge/class_factory.h"
#include "syncbridge/connect_args.h"
#include "syncbridge/desk_script.h"
#include "syncbridge/main_dialog.h"
#include "syncbridge/outcome.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/server_reason.h"
#include "syncbridge/write_seams.h"

namespace {
CZLSyncKDApplication& Application() {
    static CZLSyncKDApplication application;
    return application;
}

// What the person calls a process model ("Zelmo Model", as the main dialog does), loaded while
// the program's own resources are current: the review asks for it under its library's.
std::string& ModelKind() {
    static std::string kind;
    return kind;
}

// The review names a process model as the person knows it, never by its class's name.
const char* ClassLabel(const char* className) {
    return className && strcmp(className, "ZLModel") == 0 ? ModelKind().c_str() : nullptr;
}
} // namespace

const char* CZLSyncKDApplication::GetApplicationName() {
    return "QVZLKDSynchronizer";
}

CZLSyncKDApp* SYGetApp() {
    return dynamic_cast<CZLSyncKDApp*>(QVGetBaseApp());
}

BEGIN_MESSAGE_MAP(CZLSyncKDApp, CQVBaseApp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CZLSyncKDApp::CZLSyncKDApp() = default;

CZLSyncKDApp::~CZLSyncKDApp() {
    SYWipe(m_strArgPassword);
}

int CZLSyncKDApp::ReadCommandLine(const char* tail) {
    m_bAutoConnect = 0;
    m_bPasswordMissing = 0;
    if (!tail || strlen(tail) < 2 || tail[0] != '-' || (tail[1] != 'm' && tail[1] != 'M')) return 0;
    // Whether the variable was there to fall back on: parsing wipes and unsets it.
    const char* variable = getenv(SY_PASSWORD_VARIABLE);
    const bool variableSet = variable && *variable;
    if (ParseConnectArgs(tail + 2, m_strArgServer, m_strArgMaster, m_strArgServerType,
                         m_strArgLogin, m_strArgPassword)) {
        m_bAutoConnect = 1;
        m_bPasswordMissing = m_strArgPassword.IsEmpty() && !variableSet ? 1 : 0;
        return 1;
    }
    SYWipe(m_strArgPassword);
    SYNoteEnding(SY_EXIT_BAD_ITEMS);
    CString text;
    text.LoadString(IDS_SY_BAD_COMMAND);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return 0;
}

BOOL CZLSyncKDApp::InitInstance() {
    SetQVApplication(&Application());
    m_bmpModel.LoadBitmap(IDB_SY_MODEL);
    m_bmpModelFolder.LoadBitmap(IDB_SY_MODEL_FOLDER);
    ReadCommandLine(m_lpCmdLine);
    // The program's copy of its arguments goes at once: the password must not stay readable.
    SYWipe(m_lpCmdLine);
    CZLSyncKDDlg dialog(nullptr);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CZLSyncKDApp::ExitInstance() {
    QVExitInstance();
    m_bmpModel.DeleteObject();
    m_bmpModelFolder.DeleteObject();
    if (m_pSyncFactory) {
        QV_SetClassLabels(nullptr);
        QVInstallClassFactory(nullptr);
        delete m_pSyncFactory;
        m_pSyncFactory = nullptr;
    }
    CQVBaseApp::ExitInstance();
    // The program's exit status tells how the run ended (outcome.h).
    return SYProgramExitStatus();
}

void CZLSyncKDApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    DWORD_PTR id = dwData;
    if (id > 0x30000)
        id -= 0x30000;
    else if (id > 0x20000)
        id -= 0x20000;
    else if (id > 0x10000)
        id -= 0x10000;
    if (id == IDD_SY_MAIN || id == IDD_SY_OPTIONS || id == 20001 || id == 20290)
        CQVBaseApp::WinHelp(id, nCmd);
}

void CZLSyncKDApp::OnHelp() {
    // The dialog in front (the last one opened over the main dialog) gives its help context,
    // which comes back through WinHelp.
    if (m_pMainWnd) m_pMainWnd->OnHelp();
}

BOOL CZLSyncKDApp::InitRepository() {
    QVSetUpQuorvantFonts(m_pMainWnd, m_pMainWnd);
    QVSetAppInstance(m_hInstance);
    if (m_nDefaultAccessMode == 0) m_nDefaultAccessMode = 2;
    if (!m_pSyncFactory) {
        m_pSyncFactory = new CSYClassFactory();
        QVInstallClassFactory(m_pSyncFactory);
        m_pSyncFactory->m_pfnUpdateCallback = QVCllbckUpdateCallback;
        CString kind;
        kind.LoadString(IDS_SY_MODEL_KIND);
        ModelKind() = static_cast<LPCTSTR>(kind);
        QV_SetClassLabels(ClassLabel);
    }
    return QVInitInstance() ? TRUE : FALSE;
}

SYExitStatus CZLSyncKDApp::ConnectEnding(KDMRC rc) const {
    if (rc == 0) return SY_EXIT_NOTHING_RUN; // connected; what comes next decides
    // The person's own answers: declining to end the other sessions, cancelling the start-up.
    if (rc == KDMRC_DECLINED || rc == KDMRC_START_CANCELLED) return SY_EXIT_CANCELLED;
    // The server names a refused login by its error number.
    if (m_bPasswordMissing || CQVServerProc::m_nLastServerError == APPSERVER_ERR_LOGIN)
        return SY_EXIT_LOGIN_REFUSED;
    // A database another program kept busy (starting the session writes it) is in use, as a
    // locked model is: connecting again later succeeds.
    if (SYServerStayedBusy()) return SY_EXIT_IN_USE;
    // A login the server let in without the rights on the repository's registry or schema (the
    // connection has told it so) lacks the rights, as for a synchronization's writes.
    if (SYServerDenied()) return SY_EXIT_NO_RIGHTS;
    return SY_EXIT_NOT_CONNECTED;
}

KDMRC CZLSyncKDApp::AutoConnect() {
    void* serverType = ExtFindServerTypeByName(m_strArgServerType);
    KDMRC rc = 70;
    if (serverType) {
        char server[SY_ARG_ITEM_MAX + 2] = {};
        char master[QV_MASTER_BUFFER] = {};
        strncpy(server, m_strArgServer, sizeof server - 1);
        strncpy(master, m_strArgMaster, sizeof master - 1);
        const int logged = QVGetMessageCount();
        CQVServerProc::ResetError();
        SYArmBusyWaitSeam();
        rc = ConnectToQV(server, m_strArgLogin, m_strArgPassword, master, serverType);
        SYNoteEnding(ConnectEnding(rc));
        // The user's own answers (declining to end the other sessions, cancelling the choice of
        // the master database) and a server without repositories, which the connection has
        // reported itself, need no further word.
        if (rc != 0 && rc != KDMRC_DECLINED && rc != KDMRC_START_CANCELLED &&
            rc != KDMRC_NO_REPOSITORY)
            ReportConnectFailure(rc, logged);
    } else {
        SYNoteEnding(SY_EXIT_BAD_ITEMS);
        CString text;
        text.LoadString(IDS_SY_NO_SERVER_TYPE);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    // The password was needed for this one connection only.
    SYWipe(m_strArgPassword);
    return rc;
}

void CZLSyncKDApp::ReportConnectFailure(KDMRC rc, int loggedBefore) {
    // The library logs why it refused (the server's own reason included); a failure it did not
    // log is told by its result.
    CString reason;
    const int logged = QVGetMessageCount();
    const char* last = logged > loggedBefore ? QVGetMessageText(logged) : nullptr;
    // A start-up that failed leaves no connection; the library has shown its message then.
    const bool toldByLibrary = last && *last && !QVIsConnected();
    // A database that stayed busy is said as such, not as the step it held up.
    const std::string server = SYServerReason();
    if (!server.empty() && !toldByLibrary) {
        reason = server.c_str();
    } else if (last && *last) {
        reason = ForTerminal(last).c_str();
    } else {
        CString format;
        format.LoadString(IDS_SY_CONNECT_RESULT);
        reason.Format(format, static_cast<long>(rc));
    }
    CString format, text;
    format.LoadString(IDS_SY_CONNECT_FAILED);
    text.Format(format, ForTerminal(static_cast<LPCTSTR>(m_strArgServer)).c_str(),
                ForTerminal(static_cast<LPCTSTR>(m_strArgLogin)).c_str(),
                static_cast<LPCTSTR>(reason));
    if (m_bPasswordMissing) {
        CString missing;
        missing.LoadString(IDS_SY_NO_PASSWORD);
        text = toldByLibrary ? missing : missing + "\n\n" + text;
    } else if (toldByLibrary) {
        return;
    }
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

int CZLSyncKDApp::HostReserved1() {
    return 0;
}
int CZLSyncKDApp::HostReserved2() {
    return 0;
}
int CZLSyncKDApp::ActivateOpenDiagram(uint32_t, uint32_t, int) {
    return 0;
}
int CZLSyncKDApp::IsRepositoryReadOnly() {
    return 0;
}

CBitmap* CZLSyncKDApp::RepositoryMapIcon(const char* className, const char* typeName,
                                         int isTemplate, int isArchive) {
    CBitmap* base = CQVBaseApp::RepositoryMapIcon(className, typeName, isTemplate, isArchive);
    if (base == &m_bmpOtherMapRow && className && strcmp(className, "ZLModel") == 0)
        return &m_bmpModel;
    return base;
}

CBitmap* CZLSyncKDApp::RepositoryMapFolderIcon(const char* className, const char* typeName,
                                               int isTemplate, int isArchive) {
    CBitmap* base = CQVBaseApp::RepositoryMapFolderIcon(className, typeName, isTemplate, isArchive);
    if (base == &m_bmpFolderOther && className && strcmp(className, "ZLModel") == 0)
        return &m_bmpModelFolder;
    return base;
}

HQVOBJ CZLSyncKDApp::GetCurrentLibrary() {
    return 0;
}
DWORD_PTR CZLSyncKDApp::OpenServerDiagram(uint32_t, const uint32_t*, int, HQVOBJ, unsigned short,
                                          int) {
    return 0;
}
int CZLSyncKDApp::DisplayServerDiagram(HQVOBJ, HQVOBJ, DWORD_PTR, unsigned short, int) {
    return 0;
}
CWnd* CZLSyncKDApp::FindOpenDiagram(uint32_t, uint32_t, int) {
    return nullptr;
}
int CZLSyncKDApp::HostReserved3() {
    return 0;
}
int CZLSyncKDApp::HostReserved4() {
    return 0;
}
int CZLSyncKDApp::HostReserved5() {
    return 0;
}

KDMRC CZLSyncKDApp::SetCurrentRepository(HQVOBJ repository, uint32_t session) {
    CQVBaseApp::SetCurrentRepository(repository, session);
    // A session the program started holds nothing from one connection to the next: it ends with
    // whatever a close that met a busy database left locked or accessed, where the library would
    // detach a session holding them for the login's next start to resume and keep. One that
    // cannot end now (the database still busy) is offered to be ended at that start. A session
    // the person chose to resume keeps what it held, detached again by the library.
    if (m_hCurrentRepository != 0 && m_hCurrentRepository != repository && m_bSessionStarted)
        QVSessionEnd(m_hCurrentRepository);
    m_bSessionStarted = 0;
    KDMRC rc = 0;
    if (repository != 0) {
        CWaitCursor wait;
        if (session != 0) {
            rc = QVSessionResume(repository, session);
        } else {
            rc = QVApplicationSessionStart(repository, 0, 0, GetQVApplication()) ? 0 : 10;
            m_bSessionStarted = rc == 0 ? 1 : 0;
        }
    }
    m_hCurrentRepository = rc == 0 ? repository : 0;
    // Connected, by hand or automatically: what comes next decides how the run ends.
    if (rc == 0 && repository != 0) SYNoteEnding(SY_EXIT_NOTHING_RUN);
    return rc;
}

int CZLSyncKDApp::HostReserved6() {
    return 0;
}
int CZLSyncKDApp::HostReserved7() {
    return 0;
}
int CZLSyncKDApp::HostReserved8() {
    return 0;
}

KDMRC CZLSyncKDApp::ResumeSession(HQVOBJ repository, uint32_t session) {
    return SetCurrentRepository(repository, session);
}

int CZLSyncKDApp::IsReadOnlyApp() {
    return 0;
}
CQVAbstractAppCallback* CZLSyncKDApp::GetAppCallback() {
    return nullptr;
}
void CZLSyncKDApp::SaveModelLocally() {}

void CZLSyncKDApp::DisplayStatus(const char* text) {
    const std::string shown = ForTerminal(text ? text : "");
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        if (CWnd* line = m_pMainWnd->GetDlgItem(IDC_SY_STATUS)) {
            line->SetWindowText(shown.c_str());
            line->UpdateWindow();
        }
    }
    if (SYDeskScriptRuns() && !shown.empty()) {
        fprintf(stderr, "status: %s\n", shown.c_str());
        fflush(stderr);
    }
}
