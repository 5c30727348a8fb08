// CQVBaseApp: the application base of every program that uses the repository. It adds to
// CHNBaseApp the connection state (server, login, password, master database, server type, the
// current repository and the list of repositories), the pictures that the repository lists draw,
// the repository fonts, a named query with parameters, a few repository look-ups, and the virtual
// operations through which the library's dialogs ask the host to open, show, activate and save
// models. The library's dialogs reach the application only through QVGetBaseApp.
//
// The host owns the one application object: it calls QVSetUpQuorvantFonts, sets the default
// access mode and its CQVApplication, calls QVInitInstance at start-up and QVExitInstance at
// shut-down, and overrides the pure virtual operations. The order of the virtual operations is
// part of the library's interface: add none in between.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_conventions.h"
#include "uibase/base_app.h"

class CQVApplication;
class CQVAbstractAppCallback;

// One parameter of QueryExecute: a name with its leading "%" ("%Library_Id"), a kind (1 number,
// 2 text, any other kind gives an empty value), the value's address and, for numbers, its size
// (1 unsigned byte, 2 signed 16-bit, 4 32-bit).
struct QVQUERYPARAM {
    const char* name;
    int kind;
    const void* value;
    int size;
};
#define QVPARAM_NUMBER 1
#define QVPARAM_TEXT 2

class SUITE_EXPORT CQVBaseApp : public CHNBaseApp {
  public:
    CQVBaseApp();
    ~CQVBaseApp() override;
    CQVBaseApp(const CQVBaseApp&) = delete;
    CQVBaseApp& operator=(const CQVBaseApp&) = delete;

    // ---- Virtual operations, in interface order ------------------------------------------
    // A status text while an extended process runs: nonzero = consumed.
    virtual int MessageFilter(const char* text);
    virtual int HostReserved1() = 0;
    virtual int HostReserved2() = 0;
    // The requested model is already open: the host brings it to the front.
    virtual int ActivateOpenDiagram(uint32_t objectId, uint32_t subjectAreaId, int flag) = 0;
    virtual void BeginExtendedProcess(CWnd* statusWnd);
    virtual void EndExtendedProcess();
    virtual void BeginLoggedProcess();
    virtual void EndLoggedProcess(const char* text, KDMRC result);
    virtual int IsRepositoryReadOnly() = 0;
    // The three pictures of a diagram type; 1 for a known type, 0 for an unknown one.
    virtual int GetDiagramBitmaps(const char* typeName, CBitmap** first, CBitmap** second,
                                  CBitmap** third);
    virtual CBitmap* RepositoryMapIcon(const char* className, const char* typeName, int isTemplate,
                                       int isArchive);
    virtual CBitmap* RepositoryMapFolderIcon(const char* className, const char* typeName,
                                             int isTemplate, int isArchive);
    virtual void DisplayStatus(const char* text);
    virtual void DisplayUser(const char* userName);
    // The host's current library object, 0 for none.
    virtual HQVOBJ GetCurrentLibrary() = 0;
    // Opens the diagram whose library the caller has just opened: the host's diagram handle,
    // 0 = failure (the caller then closes and drops the library).
    virtual DWORD_PTR OpenServerDiagram(uint32_t diagramId, const uint32_t* subjectAreaIds,
                                        int subjectAreaCount, HQVOBJ library,
                                        unsigned short accessMode, int flag) = 0;
    virtual int DisplayServerDiagram(HQVOBJ repository, HQVOBJ library, DWORD_PTR diagram,
                                     unsigned short accessMode, int flag) = 0;
    // The host window that shows the diagram, null when it is not open.
    virtual CWnd* FindOpenDiagram(uint32_t diagramId, uint32_t subjectAreaId, int reserved) = 0;
    virtual int HostReserved3() = 0;
    // The id of the diagram of that name under the parent in the library, 0 when none.
    virtual uint32_t FindDiagram(HQVOBJ library, HQVOBJ parent, const char* name);
    virtual int HostReserved4() = 0;
    virtual int HostReserved5() = 0;
    virtual int IsUserAdmin();
    // The host's hook to start (session 0) or resume its session for a repository and record
    // it as current; (0, 0) ends the current session. The base only clears the report browser
    // when a repository is current.
    virtual KDMRC SetCurrentRepository(HQVOBJ repository, uint32_t session);
    virtual int HostReserved6() = 0;
    virtual int HostReserved7() = 0;
    virtual int HostReserved8() = 0;
    virtual KDMRC ResumeSession(HQVOBJ repository, uint32_t session);
    virtual int IsReadOnlyApp() = 0;
    // A new callback object that the caller owns and deletes, or null.
    virtual CQVAbstractAppCallback* GetAppCallback() = 0;
    virtual void SaveModelLocally() = 0;

    // ---- Start-up and shut-down (called by the host) -------------------------------------
    int QVInitInstance(); // always 1
    int QVExitInstance(); // always 0
    void QVSetUpQuorvantFonts(CWnd* target, CWnd* source);

    // ---- Connecting (connect.cpp) ---------------------------------------------------------
    // server: a writable buffer (an empty server becomes one blank); master: a buffer of
    // QV_MASTER_BUFFER bytes that holds the master database used afterwards.
    KDMRC ConnectToQV(char* server, const char* login, const char* password, char* master,
                      void* serverType);
    // The server type by index (none → 70), then the form above.
    KDMRC ConnectToQV(char* server, const char* login, const char* password, char* master,
                      unsigned short serverTypeIndex);

    // ---- State ----------------------------------------------------------------------------
    int IsMessageFilterActive() const { return m_bMessageFilterActive; }
    int IsInstalling() const { return m_bInstalling; }
    int IsPluginApp() const { return m_bPluginApp; }
    HQVOBJ GetCurrentRepository() const { return m_hCurrentRepository; }
    CQVApplication* GetQVApplication() const { return m_pQVApplication; }
    void SetQVApplication(CQVApplication* application) { m_pQVApplication = application; }

    // ---- Repository operations of the dialogs ---------------------------------------------
    // Runs the named query on the current repository with the parameters (count of them, each
    // given as four values: const char* name, int kind, const void* value, int size) and
    // stores the result table's handle (0 = no result) in *table. Always 0.
    KDMRC QueryExecute(const char* queryName, short* table, int count, ...);
    // The same with the parameters in an array.
    KDMRC QueryExecute(const char* queryName, HRTM* table, const QVQUERYPARAM* params, int count);
    // The library opened (locked when asked), 0 on failure; the caller closes and drops it.
    // "Opening Library: <name>" is the status meanwhile.
    HQVOBJ OpenLibrary(uint32_t libraryId, int lock);
    // A status text as the library's own status texts go: offered to the message filter while
    // an extended process runs, else (or when it is not consumed) to DisplayStatus.
    void ShowStatus(const char* text);
    void RefreshRepositoryList();
    void DropRepositoryList();
    HQVOBJ GetRepositoryAt(int index);
    HQVOBJ FindRepository(const char* name);
    // One line "library..model" per model the user holds locked (diagrams, and for a plug-in
    // application its own models too), by library and name; nonzero when there is one.
    int GetLockedDiagramList(HQVOBJ repository, CString& text);
    int GetAccessModeBitmaps(unsigned short accessMode, CBitmap** first, CBitmap** second);

    // ---- Stored models by name and merge information (punit_lookup.cpp) --------------------
    // The model (persistence unit) named in the named library of the current repository: 1
    // found, both contexts filled; 0 otherwise (the library context may be filled).
    int FindPunitByName(const char* unitName, const char* libraryName, CQVFactoryContext* unit,
                        CQVFactoryContext* library);
    // For a model file taken from the repository: asks (the save-using-snapshot question) and
    // fills the unit, the base version and the library to apply the file's changes to. 0 filled;
    // KDMRC_DECLINED without a unit or when the user cancels; KDMRC_NOT_USABLE when the unit
    // cannot be looked up in the repository, is no model or the user chose not to use it.
    KDMRC GetQVPunitMergeInfo(CWnd* parent, const char* fileName, uint32_t unitId,
                              uint32_t versionId, CQVFactoryContext* unit,
                              CQVFactoryContext* version, CQVFactoryContext* library);

    // The parameter lookup handed to the object-model library while QueryExecute runs.
    static int QueryParameterLookup(void* reserved, const char* name, char* buffer, int size);

    // ---- Members, in interface order ------------------------------------------------------
    int m_bMessageFilterActive = 0;
    int m_bPluginApp = 1;

    CBitmap m_bmpLibrary;             // 20266
    CBitmap m_bmpDiagram;             // 20271
    CBitmap m_bmpTemplate;            // 20268
    CBitmap m_bmpArchivedSnapshot;    // 20270
    CBitmap m_bmpActiveDiagram;       // 20272
    CBitmap m_bmpLayoutDiagram;       // 20273
    CBitmap m_bmpQueryDiagram;        // first picture of a "Query" diagram
    CBitmap m_bmpSnapshot;            // 20274
    CBitmap m_bmpPhysicalDiagram;     // 20282
    CBitmap m_bmpStoredDisplay;       // 20259
    CBitmap m_bmpLockedBySession;     // 20280
    CBitmap m_bmpLockedByOther;       // 20265
    CBitmap m_bmpOpenedWithoutLock;   // 20257
    CBitmap m_bmpReadOnly;            // 20284
    CBitmap m_bmpOtherMapRow;         // 20287
    CBitmap m_bmpSecondUnknown;       // 20275
    CBitmap m_bmpSecondActive;        // 20279
    CBitmap m_bmpSecondLayout;        // 20276
    CBitmap m_bmpSecondQuery;         // 20278
    CBitmap m_bmpSecondSnapshot;      // 20277
    CBitmap m_bmpSecondPhysical;      // 20258
    CBitmap m_bmpSecondStoredDisplay; // 20260
    CBitmap m_bmpSecondLocked;        // 20281
    CBitmap m_bmpSecondWithoutLock;   // 20285
    CBitmap m_bmpSecondReadOnly;      // 20286
    CBitmap m_bmpFolderRepository;    // 20261
    CBitmap m_bmpFolderLibrary;       // 20262
    CBitmap m_bmpFolderDiagram;       // 20263
    CBitmap m_bmpFolderTemplate;      // 20267
    CBitmap m_bmpFolderArchive;       // 20269
    CBitmap m_bmpFolderSnapshot;      // 20283
    CBitmap m_bmpFolderSubjectArea;   // 20264
    CBitmap m_bmpFolderOther;         // 20288

    CWnd* m_pStatusWnd = nullptr;
    int m_bReviewChanges = 1;
    int m_bUsersSet = 1;
    HQVOBJ m_hUsersList = 0;
    CString m_strLocalFile;
    HQVOBJ m_hSourceObject = 0;
    int m_bInstalling = 0;
    HQVOBJ m_hRepositoryList = 0;
    HQVOBJ m_hCurrentRepository = 0;
    unsigned short m_nDefaultAccessMode = 0;
    unsigned short m_hQueryParams = 0; // HRTM of the running QueryExecute's parameters
    CString m_strServer;
    CString m_strLogin;
    // Kept only while the connection made by ConnectToQV is open; wiped when it ends.
    CString m_strPassword;
    CString m_strMaster;
    void* m_hServerType = nullptr;
    uint32_t m_dwDiffContext[3] = {0, 0, 0};
    CQVApplication* m_pQVApplication = nullptr;

    // Empties the four connection strings (the password overwritten first) and the server
    // type; for the disconnect paths.
    void ForgetConnection();

  protected:
    void SetIsPluginApp(int plugin) { m_bPluginApp = plugin; }

    DECLARE_MESSAGE_MAP()
};

// The host's application object seen as a CQVBaseApp (null when there is none).
SUITE_EXPORT CQVBaseApp* QVGetBaseApp();

// The status callback handed to QVStartup: each text goes to MessageFilter while an extended
// process runs, else (or when not consumed) to DisplayStatus.
extern "C" SUITE_EXPORT void QVCllbckStatusCallback(const char* text);
// The master-database callback handed to QVStartup: runs the master-database dialog; 1 with the
// chosen name in the buffer (QV_MASTER_BUFFER bytes), 0 when cancelled.
extern "C" SUITE_EXPORT int QVGetMasterDBCallback(char* buffer);
