// The test host of the repository client library: a small program-like application deriving from
// CQVBaseApp (the one application object of every test program that links this library),
// servers made for a test (a SQLite server directory with its login store, a database of the
// program's own PostgreSQL cluster) and a seeded repository.
//
// Passwords come from the environment (REPOUI_TEST_PASSWORD) or are made here at random; they
// are never read from a sample file and never printed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "objmodel/qvobject.h"
#include "repoui/qv_base_app.h"

namespace repouitest {

// What the host's virtual operations were asked.
struct ActivateCall {
    uint32_t objectId;
    uint32_t subjectAreaId;
    int flag;
};
struct OpenDiagramCall {
    uint32_t diagramId;
    std::vector<uint32_t> subjectAreaIds;
    HQVOBJ library;
    unsigned short accessMode;
    int flag;
};

class HostApplication : public CQVApplication {
  public:
    const char* GetApplicationName() override { return "repoui test host"; }
};

class HostApp : public CQVBaseApp {
  public:
    HostApp();
    ~HostApp() override;

    int HostReserved1() override { return 0; }
    int HostReserved2() override { return 0; }
    int ActivateOpenDiagram(uint32_t objectId, uint32_t subjectAreaId, int flag) override;
    int IsRepositoryReadOnly() override { return readOnlyRepository; }
    HQVOBJ GetCurrentLibrary() override { return currentLibrary; }
    // Records the call and opens the diagram in the repository as the modeller would: read-only
    // (1), without a lock (2) or locked (3); the handle, 0 when it could not be opened or when
    // failOpenDiagram is set. The host keeps what it opened until CloseDiagrams.
    DWORD_PTR OpenServerDiagram(uint32_t diagramId, const uint32_t* subjectAreaIds,
                                int subjectAreaCount, HQVOBJ library, unsigned short accessMode,
                                int flag) override;
    int DisplayServerDiagram(HQVOBJ, HQVOBJ, DWORD_PTR, unsigned short, int) override { return 0; }
    CWnd* FindOpenDiagram(uint32_t, uint32_t, int) override { return nullptr; }
    int HostReserved3() override { return 0; }
    int HostReserved4() override { return 0; }
    int HostReserved5() override { return 0; }
    // Starts (session 0) or resumes the session and records the repository as current;
    // (0, 0) ends the session.
    KDMRC SetCurrentRepository(HQVOBJ repository, uint32_t session) override;
    int HostReserved6() override { return 0; }
    int HostReserved7() override { return 0; }
    int HostReserved8() override { return 0; }
    int IsReadOnlyApp() override { return readOnlyApp; }
    CQVAbstractAppCallback* GetAppCallback() override;
    // Counts the saves the review window asks for.
    void SaveModelLocally() override { ++savedLocally; }
    void DisplayStatus(const char* text) override { statusTexts.push_back(text ? text : ""); }

    // Puts the application back as a fresh program has it (not connected, nothing recorded).
    void Reset();
    // Closes and drops the diagrams OpenServerDiagram opened.
    void CloseDiagrams();

    int readOnlyRepository = 0;
    int readOnlyApp = 0;
    HQVOBJ currentLibrary = 0;
    std::vector<ActivateCall> activated;
    std::vector<OpenDiagramCall> openCalls;
    std::vector<HQVOBJ> openDiagrams;
    int failOpenDiagram = 0;
    std::vector<std::string> statusTexts;
    int callbacksMade = 0;
    int savedLocally = 0;
    HostApplication application;
};

// The program's application object.
HostApp& App();
// Sets up the application's repository fonts and metrics from an 8-point "MS Sans Serif"
// window, as a host does at start-up (once per program).
void SetUpFonts();

// A server made for a test, with the logins of the sample seed: "alice" owns the seeded
// repository (an administrator), "bob" is a user without administration.
struct TestServer {
    std::string kind;     // "SQLite" or "PostgreSQL"
    void* type = nullptr; // server-type handle
    std::string server;   // server string of the core library
    std::string master;   // master database
    std::string login;    // "alice"
    std::string password;
    std::string otherLogin; // "bob"
    std::string otherPassword;
    std::string directory; // SQLite: the temporary folder to remove
    std::string database;  // PostgreSQL: the database to drop
};

// A password for a test login: REPOUI_TEST_PASSWORD when set, else random letters and digits.
std::string MakePassword();

// A fresh server of the kind with an owner login. False with the reason in *error.
bool CreateServer(const std::string& kind, TestServer* server, std::string* error);
// Adds a login to the server.
bool AddLogin(const TestServer& server, const std::string& login, const std::string& password,
              std::string* error);
// Removes what CreateServer made.
void DestroyServer(TestServer* server);

// The seeded content, by name.
struct SeededRepository {
    std::string name;                    // "Main"
    uint32_t salesId = 0;                // library "Sales"
    uint32_t ordersId = 0;               // diagram "Orders" of Sales
    uint32_t quotesId = 0;               // library "Quotes"
    uint32_t billingId = 0;              // diagram "Bill's 'Q' Model" of Quotes
    std::map<std::string, uint32_t> ids; // every key and name the seeding reported
};

// Seeds the repository of samples/sales.json (through the object-model library's JSON seed)
// and, beside it, the library "Quotes" with the diagram "Bill's 'Q' Model". Runs on its own
// connection as the owner login and shuts it down. False with the reason in *error.
bool SeedSales(const TestServer& server, SeededRepository* seeded, std::string* error);

// A server of the kind with the sample repository seeded, made afresh on each call (a test's
// set-up): the one an earlier test of the program used is removed first, so that no test sees
// what another changed, whether the tests run in one program or one program each. ready is
// false, with the reason in error, when it could not be made.
struct SeededServer {
    TestServer server;
    SeededRepository repository;
    std::string error;
    bool ready = false;
};
SeededServer& SeededServerOf(const std::string& kind);
// Removes every server SeededServerOf made (at the end of the program).
void DestroySeededServers();

// Rows of a query on the seeded repository's database as an independent client (sqlite3, psql)
// sees them: rows on lines, columns joined by "|", no trailing newline.
std::string Rows(const TestServer& server, const std::string& sql);

// Runs `child` in a process of its own that ends without shutting anything down, as a program
// that was killed: its session and locks stay in the repository. True when the child did its
// work.
bool InKilledProcess(const std::function<bool()>& child);

// Starts the core library's connection as the login (QVStartup) and records it in the
// application as a connect does, the password left out, with the repository list refreshed; the
// start's result. Call it with the application disconnected (QVExitInstance).
KDMRC StartConnection(const TestServer& server, const std::string& login,
                      const std::string& password);
// Connects the application to the server's first repository and starts its session, as a
// connect without stale sessions does (QVStartup, the repository list, binding, the session);
// the first failing step's result.
KDMRC Connect(const TestServer& server, const std::string& login, const std::string& password);
// Ends the application's session and connection, as QVExitInstance does.
void Disconnect();

} // namespace repouitest
