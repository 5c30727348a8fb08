// Connecting to a repository as the user does it: the connect dialog driven through the desk on a
// SQLite server and on a PostgreSQL server, its history of saved connections in the profile, the
// questions about earlier sessions, the master-database dialog, and a wrong password.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "outside/modelcore/tests/pg_cluster.h"
#include "platform/desk/desk.h"
#include "platform/win/profile.h"
#include "platform/win/window.h"
#include "repoui/admin_entry_points.h"
#include "repoui/connect_dialog.h"
#include "repoui/connect_map_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/tests/host/host.h"

namespace fs = std::filesystem;
using repouitest::App;
using repouitest::TestServer;

namespace {

// ---- Servers shared by the tests of a program ------------------------------------------------

// The program's PostgreSQL cluster starts before the servers are made and stops after they are
// gone.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

class ServersEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        profiles_ = fs::temp_directory_path() / ("repoui_connect_" + std::to_string(getpid()));
        fs::create_directories(profiles_);
        platform::SetWindowsDirectory(profiles_.string());
    }
    void TearDown() override {
        repouitest::Disconnect();
        repouitest::DestroySeededServers();
        platform::SetWindowsDirectory("");
        std::error_code ec;
        fs::remove_all(profiles_, ec);
    }

  private:
    fs::path profiles_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServersEnvironment);

// ---- Reading the state -------------------------------------------------------------------------

std::string Profile(const char* section, const char* key) {
    return static_cast<LPCTSTR>(App().GetProfileString(section, key, "<none>"));
}

std::string ProfileFileText() {
    const fs::path file = fs::path(platform::WindowsDirectory()) / App().m_pszProfileName;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything the program has shown or logged so far: message boxes, status texts, the
// object-model library's message log and the profile file.
std::string EverythingShownOrKept() {
    std::string all;
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        all += box.text + "\n" + box.caption + "\n";
    for (const std::string& status : App().statusTexts)
        all += status + "\n";
    for (int n = 1; n <= QVGetMessageCount(); ++n)
        if (const char* text = QVGetMessageText(n)) all += std::string(text) + "\n";
    all += ProfileFileText();
    return all;
}

// The number of sessions in the repository, read through a connection of its own.
int SessionCount(const TestServer& server) {
    repouitest::Disconnect();
    if (repouitest::Connect(server, server.login, server.password) != 0) return -1;
    const HRTM table = QVQueryExecute(App().GetCurrentRepository(),
                                      "Repository Get Active Sessions", 0, nullptr, 20);
    const int count = table ? static_cast<int>(rtm_get_nrows(table)) : -1;
    if (table) rtm_delete(table);
    repouitest::Disconnect();
    return count;
}

bool AllZero(const char* buffer, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (buffer[i] != '\0') return false;
    return true;
}

// Connects the application as the program does it: ConnectToQV with the server's connection.
KDMRC ConnectApp(const TestServer& server) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%s", server.server.c_str());
    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", server.master.c_str());
    return App().ConnectToQV(text, server.login.c_str(), server.password.c_str(), master,
                             server.type);
}

// ---- Driving the dialog ------------------------------------------------------------------------

HWND Item(HWND dialog, int id) {
    return desk::FindControl(dialog, id);
}

std::vector<std::string> ComboLines(HWND combo) {
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[512] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

std::string SelectedLine(HWND combo) {
    const LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (i < 0) return "";
    char text[512] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// Opens the advanced part and fills in the server's connection (the master database where the
// server type has one).
void FillConnection(HWND dialog, const TestServer& server, const std::string& password) {
    if (::IsWindowEnabled(Item(dialog, IDC_QVCONN_ADVANCED))) {
        ASSERT_TRUE(desk::Click(Item(dialog, IDC_QVCONN_ADVANCED)));
    }
    const HWND types = Item(dialog, IDC_QVCONN_SERVERTYPE);
    const LRESULT index = SendMessageA(types, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(server.kind.c_str()));
    ASSERT_GE(index, 0) << server.kind;
    ASSERT_TRUE(desk::SelectLine(types, static_cast<int>(index)));
    ASSERT_TRUE(desk::Type(Item(dialog, IDC_QVCONN_SERVER), server.server));
    const HWND master = Item(dialog, IDC_QVCONN_MASTER);
    if (::IsWindowEnabled(master)) {
        // Typing nothing would leave a master database from the history in place.
        if (server.master.empty())
            ASSERT_TRUE(desk::SetText(master, ""));
        else
            ASSERT_TRUE(desk::Type(master, server.master));
    }
    ASSERT_TRUE(desk::Type(Item(dialog, IDC_QVCONN_LOGIN), server.login));
    ASSERT_TRUE(desk::Type(Item(dialog, IDC_QVCONN_PASSWORD), password));
}

// Runs the connect dialog with the script; the dialog's result.
INT_PTR RunDialog(const std::function<void(HWND, CQVServerConnectDlg&)>& script,
                  CQVServerConnectDlg* keep = nullptr) {
    CQVServerConnectDlg local(nullptr, 0);
    CQVServerConnectDlg& dialog = keep ? *keep : local;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        ASSERT_EQ(event.templateId, IDD_QV_SERVER_CONNECT);
        script(event.hwnd, dialog);
    });
    return dialog.DoModal();
}

// The connection as the history writes it.
std::string SavedValue(const TestServer& server) {
    if (server.kind == "PostgreSQL") return server.kind + ";" + server.server + ";";
    return server.kind + ";" + server.server + ";" + server.master;
}

// Opens the diagram locked ("Edit") in the application's session; the handle stays open.
HQVOBJ LockDiagram(uint32_t id) {
    HQVOBJ handle = 0;
    if (QVObjectAllocateClosed(id, App().GetCurrentRepository(), &handle) != 0) return 0;
    if (QVObjectOpen(handle, QV_OPEN_LOCK | QV_OPEN_READWRITE) != 0) {
        QVObjectDrop(handle);
        return 0;
    }
    return handle;
}

// ---- The tests ---------------------------------------------------------------------------------

class ConnectTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        repouitest::SeededServer& p = repouitest::SeededServerOf(GetParam());
        ASSERT_TRUE(p.ready) << p.error;
        server_ = p.server;
        seeded_ = p.repository;
        repouitest::Disconnect();
        App().Reset();
        // A data modeller's host: its models are diagrams, not plug-in units.
        App().m_bPluginApp = 0;
        App().WriteProfileString("rqx", nullptr, nullptr);
        App().WriteProfileString("object manager", nullptr, nullptr);
        desk::Reset();
        desk::SetQuiet(true);
    }
    void TearDown() override {
        repouitest::Disconnect();
        desk::Reset();
    }

    // Connects, ending whatever earlier session of the login is left (stale or detached), and
    // forgets the questions that took.
    KDMRC ConnectEndingEarlierSessions() {
        repouitest::Disconnect();
        desk::SetMessageBoxHandler([](const desk::MessageBoxEvent& box) {
            return box.text.find("from a previous session") != std::string::npos ? IDNO : IDYES;
        });
        const KDMRC rc = ConnectApp(server_);
        desk::Reset();
        desk::SetQuiet(true);
        return rc;
    }

    TestServer server_;
    repouitest::SeededRepository seeded_;
};

TEST_P(ConnectTest, ConnectsThroughTheDialogAndKeepsNoPassword) {
    App().WriteProfileString("rqx", "user", server_.login.c_str());
    CQVServerConnectDlg dialog(nullptr, 0);
    const INT_PTR result = RunDialog(
        [&](HWND hwnd, CQVServerConnectDlg& dlg) {
            EXPECT_EQ(desk::TextOf(hwnd), "Quorvant Connection Manager");
            // The login comes from the profile; without one Connect is disabled.
            EXPECT_EQ(desk::TextOf(Item(hwnd, IDC_QVCONN_LOGIN)), server_.login);
            EXPECT_TRUE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_CONNECT)));
            EXPECT_FALSE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_DISCONNECT)));
            ASSERT_TRUE(desk::SetText(Item(hwnd, IDC_QVCONN_LOGIN), ""));
            EXPECT_FALSE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_CONNECT)));
            // Novice mode: the advanced part is out of reach until "Advanced >>", the master
            // database too, whatever the server type.
            for (int id : {IDC_QVCONN_SERVER, IDC_QVCONN_SERVERTYPE, IDC_QVCONN_MASTER}) {
                EXPECT_FALSE(::IsWindowEnabled(Item(hwnd, id))) << id;
            }
            FillConnection(hwnd, server_, server_.password);
            EXPECT_TRUE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_CONNECT)));
            // Without a login Connect is disabled whatever else is filled in.
            ASSERT_TRUE(desk::SetText(Item(hwnd, IDC_QVCONN_LOGIN), ""));
            EXPECT_FALSE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_CONNECT)));
            ASSERT_TRUE(desk::Type(Item(hwnd, IDC_QVCONN_LOGIN), server_.login));
            EXPECT_TRUE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_CONNECT)));
            // A server type without master databases empties and disables the master edit.
            const bool hasMaster = server_.kind != "PostgreSQL";
            EXPECT_EQ(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_MASTER)) != 0, hasMaster);
            EXPECT_EQ(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_MASTER_LABEL)) != 0, hasMaster);
            if (!hasMaster) {
                EXPECT_EQ(desk::TextOf(Item(hwnd, IDC_QVCONN_MASTER)), "");
            }
            EXPECT_EQ(desk::TextOf(Item(hwnd, IDC_QVCONN_SUMMARY)),
                      "DBMS Connection:\t'" + server_.server + "'\nHost DBMS:\t\t'" + server_.kind +
                          "'");
            EXPECT_STREQ(dlg.m_szPassword, server_.password.c_str());
            ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_CONNECT)));
        },
        &dialog);
    ASSERT_EQ(result, IDOK);

    // Connected, with a session of the application in the seeded repository.
    EXPECT_EQ(QVIsConnected(), 1);
    EXPECT_NE(App().GetCurrentRepository(), 0u);
    EXPECT_NE(QVSessionId(App().GetCurrentRepository()), 0u);
    EXPECT_STREQ(App().m_strServer, server_.server.c_str());
    EXPECT_STREQ(App().m_strLogin, server_.login.c_str());
    // The password served the login only; the application keeps no copy of it.
    EXPECT_TRUE(App().m_strPassword.IsEmpty());
    const std::vector<std::string> expectedStatus = {"Loading Quorvant system objects...",
                                                     "Creating new Quorvant session", ""};
    std::vector<std::string> seen;
    for (const std::string& s : App().statusTexts)
        if (std::find(expectedStatus.begin(), expectedStatus.end(), s) != expectedStatus.end())
            seen.push_back(s);
    EXPECT_EQ(seen, expectedStatus);

    // The history holds the connection, never the password; the dialog forgot the password.
    EXPECT_EQ(Profile("rqx", "qv1"), SavedValue(server_));
    EXPECT_EQ(Profile("rqx", "qv2"), "<none>");
    EXPECT_TRUE(AllZero(dialog.m_szPassword, sizeof dialog.m_szPassword));
    EXPECT_EQ(EverythingShownOrKept().find(server_.password), std::string::npos);
}

// A connection that fails (a wrong password, a server that does not exist, one that cannot be
// reached) leaves the dialog open for another try; the object-model library's start-up tells the
// person which server and login failed and the server's reason, in one message box each time,
// and no password reaches anything shown or kept.
TEST_P(ConnectTest, FailedConnectionSaysWhyAndTheDialogStaysForAnotherTry) {
    const int sessionsBefore = SessionCount(server_);
    ASSERT_GE(sessionsBefore, 0);
    App().Reset();
    desk::Reset();
    desk::SetQuiet(true);
    const std::string wrong = server_.password + "x";
    const bool postgres = server_.kind == "PostgreSQL";
    // PostgreSQL: "<host>:<port>/<database>".
    const std::string host = server_.server.substr(0, server_.server.find('/'));
    const struct {
        const char* what;
        std::string server, password; // "" server: the case does not apply to the kind
        const char* reason;
    } cases[] = {
        {"a wrong password", server_.server, wrong, "Login failed for user 'alice'"},
        {"a server that does not exist",
         postgres ? host + "/repoui_no_such_database" : server_.server + "-missing",
         server_.password,
         postgres ? "No database 'repoui_no_such_database'" : "No SQLite server at"},
        {"a server that cannot be reached",
         postgres ? "127.0.0.1:1" + server_.server.substr(host.size()) : "", server_.password,
         "cannot be reached"},
    };

    CQVServerConnectDlg dialog(nullptr, 0);
    const INT_PTR result = RunDialog(
        [&](HWND hwnd, CQVServerConnectDlg&) {
            FillConnection(hwnd, server_, wrong);
            for (const auto& c : cases) {
                if (c.server.empty()) continue;
                SCOPED_TRACE(c.what);
                ASSERT_TRUE(desk::SetText(Item(hwnd, IDC_QVCONN_SERVER), c.server));
                ASSERT_TRUE(desk::SetText(Item(hwnd, IDC_QVCONN_PASSWORD), c.password));
                const size_t boxes = desk::MessageBoxes().size();
                ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_CONNECT)));
                // Still open, connected to nothing, nothing saved.
                EXPECT_TRUE(::IsWindow(hwnd));
                EXPECT_EQ(QVIsConnected(), 0);
                EXPECT_TRUE(App().m_strServer.IsEmpty());
                EXPECT_TRUE(App().m_strPassword.IsEmpty());
                EXPECT_EQ(App().GetCurrentRepository(), 0u);
                EXPECT_EQ(Profile("rqx", "qv1"), "<none>");
                // One message, from the library's start-up: the server, the login, the reason.
                ASSERT_EQ(desk::MessageBoxes().size(), boxes + 1);
                const desk::MessageBoxEvent& box = desk::MessageBoxes().back();
                EXPECT_NE(box.text.find("Cannot connect to the Quorvant server " + c.server +
                                        " as " + server_.login + "."),
                          std::string::npos)
                    << box.text;
                EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
                EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
            }
            ASSERT_TRUE(desk::Click(Item(hwnd, IDCANCEL)));
        },
        &dialog);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(AllZero(dialog.m_szPassword, sizeof dialog.m_szPassword));
    // Neither password reached a message, the status line, the library's log or the profile.
    const std::string shown = EverythingShownOrKept();
    EXPECT_EQ(shown.find(wrong), std::string::npos);
    EXPECT_EQ(shown.find(server_.password), std::string::npos);
    EXPECT_EQ(SessionCount(server_), sessionsBefore);
}

// The history: what the profile holds before, which history line is chosen (-1: the real
// connection is typed in), the lines shown, and the keys afterwards ("*" = the connection used).
struct HistoryCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before; // key, value
    int choose;
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> after; // key, value or "<none>"
};

class HistoryTest : public ConnectTest {};

TEST_P(HistoryTest, SavedConnectionsRotate) {
    const std::string real = SavedValue(server_);
    const std::string line =
        server_.kind == "PostgreSQL"
            ? server_.server + " [" + server_.kind + "]"
            : server_.master + " on " + server_.server + " [" + server_.kind + "]";
    const std::vector<HistoryCase> cases = {
        {"older single connection",
         {{"server", "elsewhere"}, {"servertype", "SQLite"}, {"rqxmaster", "oldmaster"}},
         -1,
         {"oldmaster on elsewhere [SQLite]"},
         {{"server", "<none>"},
          {"servertype", "<none>"},
          {"rqxmaster", "<none>"},
          {"qv1", "*"},
          {"qv2", "SQLite;elsewhere;oldmaster"},
          {"qv3", "<none>"}}},
        {"a connection used again moves to the front",
         {{"qv1", "SQLite;a;ma"},
          {"qv2", "SQLite;b;"},
          {"qv3", "*"},
          {"qv4", "SQLite;c;mc"},
          {"qv5", "SQLite;d;md"}},
         2,
         {"ma on a [SQLite]", "b [SQLite]", "*", "mc on c [SQLite]", "md on d [SQLite]"},
         {{"qv1", "*"},
          {"qv2", "SQLite;a;ma"},
          {"qv3", "SQLite;b;"},
          {"qv4", "SQLite;c;mc"},
          {"qv5", "SQLite;d;md"}}},
        {"seven saved and a new one",
         {{"qv1", "SQLite;s1;m"},
          {"qv2", "SQLite;s2;m"},
          {"qv3", "SQLite;s3;m"},
          {"qv4", "SQLite;s4;m"},
          {"qv5", "SQLite;s5;m"},
          {"qv6", "SQLite;s6;m"},
          {"qv7", "SQLite;s7;m"}},
         -1,
         {"m on s1 [SQLite]", "m on s2 [SQLite]", "m on s3 [SQLite]", "m on s4 [SQLite]",
          "m on s5 [SQLite]", "m on s6 [SQLite]", "m on s7 [SQLite]"},
         {{"qv1", "*"},
          {"qv2", "SQLite;s1;m"},
          {"qv3", "SQLite;s2;m"},
          {"qv4", "SQLite;s3;m"},
          {"qv5", "SQLite;s4;m"},
          {"qv6", "SQLite;s5;m"},
          {"qv7", "SQLite;s6;m"},
          {"qv8", "<none>"}}},
        {"a value without a separator cuts the history but not the reading",
         {{"qv1", "SQLite;a;ma"}, {"qv2", "garbage"}, {"qv3", "SQLite;c;m;with;semicolons"}},
         -1,
         {"ma on a [SQLite]"},
         {{"qv1", "*"},
          {"qv2", "SQLite;a;ma"},
          {"qv3", "<none>"},
          {"qv4", "SQLite;c;m;with;semicolons"}}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        repouitest::Disconnect();
        App().WriteProfileString("rqx", nullptr, nullptr);
        for (const auto& [key, value] : c.before)
            App().WriteProfileString("rqx", key.c_str(), (value == "*" ? real : value).c_str());
        const INT_PTR result = RunDialog([&](HWND hwnd, CQVServerConnectDlg&) {
            const HWND history = Item(hwnd, IDC_QVCONN_HISTORY);
            std::vector<std::string> expected;
            for (const std::string& s : c.shown)
                expected.push_back(s == "*" ? line : s);
            EXPECT_EQ(ComboLines(history), expected);
            // The first line is applied when the dialog opens.
            EXPECT_EQ(SelectedLine(history), expected.front());
            if (c.choose >= 0) {
                ASSERT_TRUE(desk::SelectLine(history, c.choose));
                ASSERT_TRUE(desk::Type(Item(hwnd, IDC_QVCONN_LOGIN), server_.login));
                ASSERT_TRUE(desk::Type(Item(hwnd, IDC_QVCONN_PASSWORD), server_.password));
                ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_ADVANCED)));
                EXPECT_EQ(desk::TextOf(Item(hwnd, IDC_QVCONN_SERVER)), server_.server);
                EXPECT_EQ(SelectedLine(Item(hwnd, IDC_QVCONN_SERVERTYPE)), server_.kind);
            } else {
                FillConnection(hwnd, server_, server_.password);
            }
            ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_CONNECT)));
        });
        ASSERT_EQ(result, IDOK);
        for (const auto& [key, value] : c.after)
            EXPECT_EQ(Profile("rqx", key.c_str()), value == "*" ? real : value) << key;
    }
}

TEST_P(ConnectTest, SuppressCheckBoxWritesConnectOnStartup) {
    App().WriteProfileString("object manager", "connect on startup", "0");
    RunDialog([&](HWND hwnd, CQVServerConnectDlg&) {
        const HWND check = Item(hwnd, IDC_QVCONN_NO_STARTUP);
        EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
        ASSERT_TRUE(desk::Click(check));
        EXPECT_EQ(Profile("object manager", "connect on startup"), "1");
        ASSERT_TRUE(desk::Click(check));
        EXPECT_EQ(Profile("object manager", "connect on startup"), "0");
        ASSERT_TRUE(desk::Click(Item(hwnd, IDCANCEL)));
    });
}

TEST_P(ConnectTest, SummaryFitsALongServerPathAndKeepsTheHostDbmsLine) {
    RunDialog([&](HWND hwnd, CQVServerConnectDlg&) {
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_ADVANCED)));
        const std::string path = "/home/modeller/quorvant/build/dev/samples/demo/server";
        ASSERT_TRUE(desk::SetText(Item(hwnd, IDC_QVCONN_SERVER), ""));
        ASSERT_TRUE(desk::Type(Item(hwnd, IDC_QVCONN_SERVER), path));
        const HWND summary = Item(hwnd, IDC_QVCONN_SUMMARY);
        EXPECT_NE(desk::TextOf(summary).find(path + "'\nHost DBMS:"), std::string::npos);
        // Both lines lie within the control as it lays its text out.
        RECT extent, client;
        ASSERT_TRUE(platform::StaticTextExtent(summary, &extent));
        ::GetClientRect(summary, &client);
        EXPECT_LE(extent.right, client.right);
        EXPECT_LE(extent.bottom, client.bottom);
        ASSERT_TRUE(desk::Click(Item(hwnd, IDCANCEL)));
    });
}

TEST_P(ConnectTest, DisconnectEndsTheSessionAndTheConnection) {
    ASSERT_EQ(ConnectApp(server_), 0);
    const INT_PTR result = RunDialog([&](HWND hwnd, CQVServerConnectDlg& dlg) {
        ASSERT_TRUE(::IsWindowEnabled(Item(hwnd, IDC_QVCONN_DISCONNECT)));
        ASSERT_TRUE(desk::Type(Item(hwnd, IDC_QVCONN_LOGIN), server_.login));
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVCONN_DISCONNECT)));
        EXPECT_STREQ(dlg.m_szLogin, "");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(QVIsConnected(), 0);
    EXPECT_EQ(App().GetCurrentRepository(), 0u);
    EXPECT_TRUE(App().m_strServer.IsEmpty());
    EXPECT_TRUE(App().m_strPassword.IsEmpty());
}

// The questions about sessions of the same login: which earlier session there is, the answer,
// and what follows.
TEST_P(ConnectTest, StaleConnectionIsEndedOnlyWhenTheUserAgrees) {
    struct Case {
        const char* name;
        bool childLocks;
        int answer;
        KDMRC rc;
        const char* question;
    };
    const std::string lockedLine = "Sales..Orders\n";
    const Case cases[] = {
        {"no locks, declined", false, IDNO, 1, "You are already logged in to this Quorvant"},
        {"no locks, agreed", false, IDYES, 0, "You are already logged in to this Quorvant"},
        {"locked model, agreed", true, IDYES, 0,
         "You have the following diagrams open from an improperly closed connection:\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        repouitest::Disconnect();
        // Another run of the program with the same login was killed while connected.
        ASSERT_TRUE(repouitest::InKilledProcess([&] {
            if (repouitest::Connect(server_, server_.login, server_.password) != 0) return false;
            return !c.childLocks || LockDiagram(seeded_.ordersId) != 0;
        }));
        desk::Reset();
        desk::SetQuiet(true);
        desk::QueueAnswers({c.answer});
        EXPECT_EQ(ConnectApp(server_), c.rc);
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        const desk::MessageBoxEvent& box = desk::MessageBoxes()[0];
        EXPECT_EQ(box.text.rfind(c.question, 0), 0u) << box.text;
        if (c.childLocks) {
            EXPECT_NE(box.text.find(lockedLine), std::string::npos) << box.text;
        }
        EXPECT_EQ(box.type & (MB_YESNO | MB_ICONQUESTION),
                  static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        if (c.rc == 0) {
            // The killed program's session is gone with its lock; ours is current.
            EXPECT_NE(App().GetCurrentRepository(), 0u);
            char user[64] = {};
            EXPECT_EQ(QVObjectLockedBy(seeded_.ordersId, user), 0u);
        } else {
            // Declined: no session was started.
            EXPECT_EQ(App().GetCurrentRepository(), 0u);
        }
    }
    // Leave no stale session behind for the other tests.
    ASSERT_EQ(ConnectEndingEarlierSessions(), 0);
}

TEST_P(ConnectTest, DetachedSessionIsResumedOrEndedAsTheUserAnswers) {
    struct Case {
        const char* name;
        int answer;
        KDMRC rc;
        bool resumed;
    };
    const Case cases[] = {
        {"locked, reload", IDYES, 0, true},
        {"locked, close them", IDNO, 0, false},
        {"locked, quit", IDCANCEL, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A session that held a lock when its program shut down stays, detached.
        ASSERT_EQ(ConnectEndingEarlierSessions(), 0);
        const uint32_t earlier = QVSessionId(App().GetCurrentRepository());
        ASSERT_NE(LockDiagram(seeded_.ordersId), 0u);
        repouitest::Disconnect();
        App().statusTexts.clear();

        desk::QueueAnswers({c.answer});
        EXPECT_EQ(ConnectApp(server_), c.rc);
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        const std::string& text = desk::MessageBoxes()[0].text;
        EXPECT_EQ(text.rfind("You have the following diagrams open from a previous session:\n\n"
                             "Sales..Orders\n",
                             0),
                  0u)
            << text;
        EXPECT_EQ(desk::MessageBoxes()[0].type & MB_YESNOCANCEL, static_cast<UINT>(MB_YESNOCANCEL));
        const bool resumingShown =
            std::find(App().statusTexts.begin(), App().statusTexts.end(),
                      "Resuming previous Quorvant session") != App().statusTexts.end();
        EXPECT_EQ(resumingShown, c.resumed);
        char user[64] = {};
        const uint32_t holder = QVObjectLockedBy(seeded_.ordersId, user);
        if (c.resumed) {
            EXPECT_EQ(QVSessionId(App().GetCurrentRepository()), earlier);
            EXPECT_EQ(holder, earlier);
        } else if (c.rc == 0) {
            EXPECT_NE(QVSessionId(App().GetCurrentRepository()), earlier);
            EXPECT_EQ(holder, 0u);
        } else {
            EXPECT_EQ(App().GetCurrentRepository(), 0u);
            EXPECT_EQ(holder, earlier);
        }
    }
    // Nothing detached is left for the other tests.
    ASSERT_EQ(ConnectEndingEarlierSessions(), 0);
}

TEST_P(ConnectTest, ServerBufferAndServerTypeIndex) {
    // An empty server is replaced by one blank in the caller's buffer.
    char server[64] = "";
    char master[QV_MASTER_BUFFER] = {};
    App().ConnectToQV(server, server_.login.c_str(), server_.password.c_str(), master,
                      server_.type);
    EXPECT_STREQ(server, " ");
    repouitest::Disconnect();
    // No server type at that index: 70 before anything is tried.
    char real[64] = {};
    std::snprintf(real, sizeof real, "%s", server_.server.c_str());
    EXPECT_EQ(App().ConnectToQV(real, server_.login.c_str(), server_.password.c_str(), master,
                                static_cast<unsigned short>(ExtGetServerTypeCount())),
              70);
    EXPECT_EQ(QVIsConnected(), 0);
}

// The host's connect entry point runs the connect dialog and returns its result.
TEST_P(ConnectTest, ConnectEntryPointRunsTheDialog) {
    App().WriteProfileString("rqx", "user", server_.login.c_str());
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        ASSERT_EQ(event.templateId, IDD_QV_SERVER_CONNECT);
        desk::Click(Item(event.hwnd, IDCANCEL));
    });
    EXPECT_EQ(QVCllbckDoConnect(nullptr, 0), IDCANCEL);
    EXPECT_FALSE(QVIsConnected());
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        FillConnection(event.hwnd, server_, server_.password);
        ASSERT_TRUE(desk::Click(Item(event.hwnd, IDC_QVCONN_CONNECT)));
    });
    EXPECT_EQ(QVCllbckDoConnect(nullptr, 0), IDOK);
    EXPECT_TRUE(QVIsConnected());
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectTest, ::testing::Values("SQLite", "PostgreSQL"));
INSTANTIATE_TEST_SUITE_P(Servers, HistoryTest, ::testing::Values("SQLite", "PostgreSQL"));

// The status callback: while an extended process runs, texts go to the message filter first.
TEST(StatusCallbackTest, TextsReachTheStatusLineUnlessTheFilterTakesThem) {
    struct Case {
        bool extendedProcess;
        const char* text;
        bool shown;
    };
    const Case cases[] = {
        {false, "Opening repository", true},
        {true, "Opening repository", false}, // no status window: the filter drops it
        {true, "%Timing 12 ms", true},       // "%" texts are never taken by the filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        App().statusTexts.clear();
        if (c.extendedProcess) App().BeginExtendedProcess(nullptr);
        QVCllbckStatusCallback(c.text);
        if (c.extendedProcess) App().EndExtendedProcess();
        EXPECT_EQ(App().statusTexts,
                  c.shown ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

// The master-database dialog, when the library starts without a master database.
class MasterDatabaseTest : public ConnectTest {};

TEST_P(MasterDatabaseTest, ChosenDatabaseIsUsedAndCancelEndsTheConnectDialog) {
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        repouitest::Disconnect();
        bool listed = false;
        TestServer noMaster = server_;
        noMaster.master.clear();
        CQVServerConnectDlg dialog(nullptr, 0);
        desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
            ASSERT_EQ(event.templateId, IDD_QV_SERVER_CONNECT);
            FillConnection(event.hwnd, noMaster, server_.password);
            desk::QueueDialogHandler([&](const desk::DialogEvent& master) {
                ASSERT_EQ(master.templateId, IDD_QV_MASTER_DB);
                EXPECT_EQ(master.caption, "Select Quorvant Master Database");
                const HWND list = Item(master.hwnd, IDC_QVMASTER_LIST);
                const std::vector<std::string> lines = ComboLines(list);
                const auto it = std::find(lines.begin(), lines.end(), server_.master);
                listed = it != lines.end();
                if (choose && listed) {
                    // The list is sorted: the first line is selected when it opens.
                    EXPECT_EQ(SelectedLine(list), lines.front());
                    ASSERT_TRUE(desk::SelectLine(list, static_cast<int>(it - lines.begin())));
                    ASSERT_TRUE(desk::Click(Item(master.hwnd, IDOK)));
                } else {
                    ASSERT_TRUE(desk::Click(Item(master.hwnd, IDCANCEL)));
                }
            });
            ASSERT_TRUE(desk::Click(Item(event.hwnd, IDC_QVCONN_CONNECT)));
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(listed);
        if (choose) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_strMaster, CString(server_.master.c_str()));
            EXPECT_EQ(Profile("rqx", "qv1"), SavedValue(server_));
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(QVIsConnected(), 0);
        }
    }
}

// Only a server type with master databases asks for one.
INSTANTIATE_TEST_SUITE_P(Servers, MasterDatabaseTest, ::testing::Values("SQLite"));

} // namespace
