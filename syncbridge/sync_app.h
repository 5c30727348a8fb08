// CZLSyncKDApp: the synchronizer's application. A dialog program: InitInstance reads the "-m"
// switch, runs the main dialog modally and ends the program when it closes. The repository
// start-up (InitRepository) installs the synchronizer's class factory in the object-model library;
// SetCurrentRepository starts or resumes the program's session when a connection is made.
//
// Exactly one object exists, global in the program; it must be constructed before the framework's
// entry point runs.
#pragma once

#include "objmodel/qvobject.h"
#include "repoui/qv_base_app.h"
#include "syncbridge/outcome.h"

class CSYClassFactory;

// The object-model library's application object of the synchronizer.
class SUITE_EXPORT CZLSyncKDApplication : public CQVApplication {
  public:
    const char* GetApplicationName() override;
};

class SUITE_EXPORT CZLSyncKDApp : public CQVBaseApp {
  public:
    CZLSyncKDApp();
    ~CZLSyncKDApp() override;

    BOOL InitInstance() override;
    // Ends the repository use and returns the program's exit status (outcome.h).
    int ExitInstance() override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // The framework's help command (ID_HELP), which the Help buttons of the dialogs send: help
    // for the dialog in front. Having it also keeps those buttons shown.
    afx_msg void OnHelp();

    // The repository start-up: fonts, instance, default access, class factory, base start-up.
    BOOL InitRepository();
    // Reads the command-line tail: "-m" (any case) followed by the five connection items.
    // Returns 1 when an automatic connection was set up; shows message 110 when the items are
    // rejected.
    int ReadCommandLine(const char* tail);
    // Connects with the "-m" items, then forgets the password; shows message 111 when the
    // server type is unknown and says what failed when the connection fails. The connection's
    // result (70 for an unknown server type).
    KDMRC AutoConnect();
    // The ending of an automatic connection with that result: connected (nothing run yet), the
    // person's answer, the login refused (also when no password was given), or no connection.
    SYExitStatus ConnectEnding(KDMRC rc) const;
    // Tells the user that the automatic connection failed with rc, and why: the newest entry
    // the library logged after entry loggedBefore of its message log, else the result; string
    // 116 first when no password was given at all. A failed start-up of the connection the
    // library has told itself (the server, the login and the reason): then only string 116,
    // when it applies, is added. Outside texts are shown with their control characters escaped.
    void ReportConnectFailure(KDMRC rc, int loggedBefore);

    int HostReserved1() override;
    int HostReserved2() override;
    int ActivateOpenDiagram(uint32_t objectId, uint32_t subjectAreaId, int flag) override;
    int IsRepositoryReadOnly() override;
    CBitmap* RepositoryMapIcon(const char* className, const char* typeName, int isTemplate,
                               int isArchive) override;
    CBitmap* RepositoryMapFolderIcon(const char* className, const char* typeName, int isTemplate,
                                     int isArchive) override;
    HQVOBJ GetCurrentLibrary() override;
    DWORD_PTR OpenServerDiagram(uint32_t diagramId, const uint32_t* subjectAreaIds,
                                int subjectAreaCount, HQVOBJ library, unsigned short accessMode,
                                int flag) override;
    int DisplayServerDiagram(HQVOBJ repository, HQVOBJ library, DWORD_PTR diagram,
                             unsigned short accessMode, int flag) override;
    CWnd* FindOpenDiagram(uint32_t diagramId, uint32_t subjectAreaId, int reserved) override;
    int HostReserved3() override;
    int HostReserved4() override;
    int HostReserved5() override;
    // Starts (session 0) or resumes the program's session; the repository becomes current only
    // when that succeeded. (0, 0) disconnects: a session the program started ends there.
    KDMRC SetCurrentRepository(HQVOBJ repository, uint32_t session) override;
    int HostReserved6() override;
    int HostReserved7() override;
    int HostReserved8() override;
    // A resumed session is made current like a new one, so the program never stays silently
    // unconnected after the connect dialog reported success.
    KDMRC ResumeSession(HQVOBJ repository, uint32_t session) override;
    int IsReadOnlyApp() override;
    CQVAbstractAppCallback* GetAppCallback() override;
    void SaveModelLocally() override;
    // The library's status texts (a wait for a busy database among them) in the main dialog's
    // status line, drawn at once since they come amid the work; in a scripted run also on
    // standard error ("status: <text>"), where a script's log keeps them.
    void DisplayStatus(const char* text) override;

    CBitmap m_bmpModel;
    CBitmap m_bmpModelFolder;
    int m_bAutoConnect = 0;
    CString m_strArgServer;
    CString m_strArgMaster;
    CString m_strArgServerType;
    CString m_strArgLogin;
    CString m_strArgPassword; // held only until the automatic connection is made
    // 1 when the password item was empty and SYNCBRIDGE_PASSWORD was not set either.
    int m_bPasswordMissing = 0;
    CSYClassFactory* m_pSyncFactory = nullptr;
    // 1 while the current repository's session is one the program started (not resumed).
    int m_bSessionStarted = 0;

  protected:
    DECLARE_MESSAGE_MAP()
};

// The program's application object.
SUITE_EXPORT CZLSyncKDApp* SYGetApp();
