// The application base against a seeded repository, on a SQLite server directory and on a
// database of the program's own PostgreSQL cluster: the named query with its parameters table
// and lookup, the locked-model list, the administrator check, the repository list and look-ups,
// resuming a session, and a dialog report run in the browser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "pg_cluster.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/profile.h"
#include "platform/win/windows.h"
#include "repoui/qv_dialog.h"
#include "test_ids.h"

namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using repouitest::App;

int TablesNamed(const char* name) {
    int count = 0;
    for (HRTM t = rtm_find_next(name, 1); t != 0; t = rtm_find_next(name, t + 1))
        if (std::string(rtm_name(t)) == name) ++count;
    return count;
}

class RepositoryTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        // Profiles go to a folder of the test's own.
        char folder[] = "/tmp/repoui-windows.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        windowsDirectory_ = folder;
        platform::SetWindowsDirectory(windowsDirectory_);
        App().Reset();
        App().QVInitInstance();
        std::string error;
        ASSERT_TRUE(repouitest::CreateServer(GetParam(), &server_, &error)) << error;
        ASSERT_TRUE(repouitest::SeedSales(server_, &seeded_, &error)) << error;
        ASSERT_EQ(repouitest::Connect(server_, server_.login, server_.password), 0);
        ASSERT_NE(App().GetCurrentRepository(), 0u);
    }
    void TearDown() override {
        repouitest::Disconnect();
        EXPECT_EQ(App().m_strPassword, "");
        EXPECT_EQ(App().m_strServer, "");
        repouitest::DestroyServer(&server_);
        if (!windowsDirectory_.empty()) std::filesystem::remove_all(windowsDirectory_);
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }

    // Opens a stored object of the current repository with a mode; 0 on failure.
    HQVOBJ OpenObject(uint32_t id, unsigned mode) {
        HQVOBJ h = 0;
        if (QVObjectAllocateClosed(id, App().GetCurrentRepository(), &h) != 0) return 0;
        if (QVObjectOpen(h, mode) != 0) {
            QVObjectDrop(h);
            return 0;
        }
        return h;
    }

    repouitest::TestServer server_;
    repouitest::SeededRepository seeded_;
    std::string windowsDirectory_;
};

TEST_P(RepositoryTest, RepositoryListAndLookups) {
    CQVBaseApp& a = App();
    const HQVOBJ first = a.GetRepositoryAt(0);
    ASSERT_NE(first, 0u);
    EXPECT_STREQ(QVObjectName(first), "Main");
    EXPECT_EQ(a.FindRepository("Main"), first);
    EXPECT_EQ(a.FindRepository("main"), 0u);
    EXPECT_EQ(a.FindRepository(nullptr), 0u);
    EXPECT_EQ(a.GetRepositoryAt(1), 0u);
    EXPECT_EQ(a.GetRepositoryAt(-1), 0u);

    // A library opens (and with a lock), and goes back through the helper.
    HQVOBJ library = a.OpenLibrary(seeded_.salesId, 0);
    ASSERT_NE(library, 0u);
    EXPECT_STREQ(QVObjectName(library), "Sales");
    QVReleaseObject(library);
    library = a.OpenLibrary(seeded_.salesId, 1);
    ASSERT_NE(library, 0u);
    EXPECT_EQ(QVObjectAccessMode(library), 3);
    QVReleaseObject(library);
    EXPECT_EQ(a.OpenLibrary(999999, 0), 0u);
    EXPECT_EQ(a.m_nWaitCursorCount, 0);
}

// The diagram's name, quotes and all, reaches the query as a parameter value, and the parameter
// table lives only while the query runs.
TEST_P(RepositoryTest, NamedQueryWithParametersFindsDiagrams) {
    CQVBaseApp& a = App();
    HQVOBJ library = a.OpenLibrary(seeded_.salesId, 0);
    ASSERT_NE(library, 0u);
    HQVOBJ quotes = a.OpenLibrary(seeded_.quotesId, 0);
    ASSERT_NE(quotes, 0u);
    struct Case {
        HQVOBJ library;
        const char* name;
        uint32_t id;
    } cases[] = {
        {library, "Orders", seeded_.ordersId},
        {quotes, "Bill's 'Q' Model", seeded_.billingId},
        {library, "Bill's 'Q' Model", 0}, // another library's
        {library, "orders", 0},
        {library, "Orders' OR '1'='1", 0},
        {library, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.FindDiagram(c.library, c.library, c.name), c.id);
        EXPECT_EQ(a.m_hQueryParams, 0);
        EXPECT_EQ(TablesNamed("Query Parameters"), 0);
    }
    QVReleaseObject(quotes);

    // The variadic form: numbers of each size, text; the caller owns the result.
    const int32_t libraryId = static_cast<int32_t>(seeded_.salesId);
    short table = 0;
    EXPECT_EQ(a.QueryExecute("Library Find Diagram", &table, 3, "%Library_Id", 1, &libraryId, 4,
                             "%Parent_Id", 1, &libraryId, 4, "%Diagram_Name", 2, "Orders", 0),
              0);
    ASSERT_NE(table, 0);
    ASSERT_EQ(rtm_get_nrows(static_cast<HRTM>(table)), 1u);
    rtm_delete(static_cast<HRTM>(table));
    // Numbers are read at their size (1 unsigned byte, 2 signed 16-bit, 4 32-bit; any other
    // size gives 0); a kind other than number or text gives an empty value.
    ASSERT_LT(seeded_.salesId, 32768u);
    ASSERT_GT(seeded_.salesId & 0xFF, 0u);
    ASSERT_NE(seeded_.salesId & 0xFF, seeded_.salesId);
    struct SizeCase {
        int kind;
        int size;
        bool found;
    } sizes[] = {{1, 4, true}, {1, 2, true}, {1, 1, false}, {1, 3, false}, {3, 4, false}};
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
        const QVQUERYPARAM params[] = {{"%Library_Id", c.kind, &libraryId, c.size},
                                       {"%Parent_Id", 1, &libraryId, 4},
                                       {"%Diagram_Name", 2, "Orders", 0}};
        HRTM found = 0;
        EXPECT_EQ(a.QueryExecute("Library Find Diagram", &found, params, 3), 0);
        EXPECT_EQ(found != 0 && rtm_get_nrows(found) == 1, c.found);
        if (found) rtm_delete(found);
    }
    // With no parameters the lookup answers nothing, so the query finds nothing.
    table = 0;
    EXPECT_EQ(a.QueryExecute("Library Find Diagram", &table, 0), 0);
    if (table != 0) {
        EXPECT_EQ(rtm_get_nrows(static_cast<HRTM>(table)), 0u);
        rtm_delete(static_cast<HRTM>(table));
    }
    // An unknown query gives no table.
    table = 5;
    EXPECT_EQ(a.QueryExecute("No Such Query", &table, 0), 0);
    EXPECT_EQ(table, 0);
    QVReleaseObject(library);
}

TEST_P(RepositoryTest, LockedModelListNamesLibraryAndModel) {
    CQVBaseApp& a = App();
    CString text = "left over";
    for (int plugin : {0, 1}) {
        a.m_bPluginApp = plugin;
        EXPECT_EQ(a.GetLockedDiagramList(a.GetCurrentRepository(), text), 0);
        EXPECT_EQ(text, "");
    }
    HQVOBJ orders = OpenObject(seeded_.ordersId, QVOPEN_LOCKED);
    ASSERT_NE(orders, 0u);
    // A plug-in application's list names the diagrams its sessions hold as well as its models.
    for (int plugin : {0, 1}) {
        a.m_bPluginApp = plugin;
        EXPECT_EQ(a.GetLockedDiagramList(a.GetCurrentRepository(), text), 1);
        EXPECT_EQ(text, "Sales..Orders\n");
    }
    a.m_bPluginApp = 0;
    QVReleaseObject(orders);
    EXPECT_EQ(a.GetLockedDiagramList(a.GetCurrentRepository(), text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(TablesNamed("Query Parameters"), 0);
}

TEST_P(RepositoryTest, OwnerIsAdministratorAndBobIsNot) {
    CQVBaseApp& a = App();
    EXPECT_EQ(a.IsUserAdmin(), 1);
    const HQVOBJ current = a.m_hCurrentRepository;
    a.m_hCurrentRepository = 0;
    EXPECT_EQ(a.IsUserAdmin(), 0);
    a.m_hCurrentRepository = current;
    repouitest::Disconnect();
    ASSERT_EQ(repouitest::Connect(server_, server_.otherLogin, server_.otherPassword), 0);
    EXPECT_EQ(a.IsUserAdmin(), 0);
}

// The host's factory of the resume test: units that record what they were asked.
class TestUnit : public CQVObject, public CQVPersistenceUnit {
  public:
    TestUnit(unsigned short classId, const char* name, CQVObject* owner, uint32_t id)
        : CQVObject(classId, name, owner, id) {}
    CQVObject* GetUnitObject() override { return this; }
    KDMRC RetrieveFromServer(int mode) override {
        retrieveMode = mode;
        return CQVPersistenceUnit::RetrieveFromServer(mode);
    }
    KDMRC Display() override {
        ++displays;
        callbackAtDisplay = m_pAppCallback;
        return 0;
    }
    CQVAbstractAppCallback* Callback() const { return m_pAppCallback; }

    int retrieveMode = 0;
    int displays = 0;
    CQVAbstractAppCallback* callbackAtDisplay = nullptr;
};

class TestFactory : public CQVClassFactory {
  public:
    CQVLibrary* CreateLibrary(const char* name, CQVObject* owner, uint32_t id) override {
        CQVLibrary* library = CQVClassFactory::CreateLibrary(name, owner, id);
        libraries.push_back(library);
        libraryIds.push_back(id);
        return library;
    }
    CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                              CQVObject* owner) override {
        auto* unit = new TestUnit(classId, context->m_strName, owner, context->m_nId);
        units.push_back(unit);
        return unit;
    }
    // What the host does when it closes the models: each unit, then its library.
    void ReleaseAll() {
        for (TestUnit* unit : units) {
            unit->Close(0);
            unit->Drop();
        }
        for (CQVLibrary* library : libraries)
            library->Drop();
        units.clear();
        libraries.clear();
    }

    std::vector<TestUnit*> units;
    std::vector<CQVLibrary*> libraries;
    std::vector<uint32_t> libraryIds;
};

// A session left with a locked model is resumed: the model is reopened through the host's
// class factory, bound to a callback of the host while it is shown, and keeps its lock;
// resuming when the model is open already only brings it to the front.
TEST_P(RepositoryTest, ResumeSessionReopensTheAccessedModels) {
    CQVBaseApp& a = App();
    HQVOBJ orders = OpenObject(seeded_.ordersId, QVOPEN_LOCKED);
    ASSERT_NE(orders, 0u);
    const uint32_t session = QVSessionId(a.GetCurrentRepository());
    ASSERT_NE(session, 0u);
    // The program goes without closing: the session is detached with its lock.
    a.m_hCurrentRepository = 0;
    QVShutdown();

    TestFactory factory;
    QVInstallClassFactory(&factory);
    char master[QV_MASTER_BUFFER];
    std::snprintf(master, sizeof master, "%s", server_.master.c_str());
    ASSERT_EQ(QVStartup(
                  nullptr, [](const char*) {}, server_.server.c_str(), server_.login.c_str(),
                  server_.password.c_str(), master, server_.type, nullptr),
              0);
    a.RefreshRepositoryList();
    const HQVOBJ repository = a.GetRepositoryAt(0);
    ASSERT_NE(repository, 0u);
    ASSERT_EQ(QVUseRepositoryDB(repository), 0);

    App().callbacksMade = 0;
    EXPECT_EQ(a.ResumeSession(repository, session), 0);
    EXPECT_EQ(a.GetCurrentRepository(), repository);
    EXPECT_EQ(QVSessionId(repository), session);
    ASSERT_EQ(factory.units.size(), 1u);
    TestUnit* unit = factory.units[0];
    EXPECT_EQ(unit->GetId(), seeded_.ordersId);
    EXPECT_STREQ(unit->CQVObject::GetName(), "Orders");
    EXPECT_EQ(factory.libraryIds, std::vector<uint32_t>({seeded_.salesId}));
    EXPECT_EQ(unit->retrieveMode, QV_OPEN_RESUME | QV_OPEN_CONTENTS);
    EXPECT_EQ(unit->displays, 1);
    EXPECT_NE(unit->callbackAtDisplay, nullptr);
    // The callback was deleted after the display, and the unit does not keep it.
    EXPECT_EQ(App().callbacksMade, 1);
    EXPECT_EQ(unit->Callback(), nullptr);
    char holder[64] = "";
    EXPECT_EQ(QVObjectLockedBy(seeded_.ordersId, holder), session);
    EXPECT_TRUE(App().activated.empty());

    // Open already: brought to the front with a beep, nothing made.
    EXPECT_EQ(a.ResumeSession(repository, session), 0);
    EXPECT_EQ(factory.units.size(), 1u);
    ASSERT_EQ(App().activated.size(), 1u);
    EXPECT_EQ(App().activated[0].objectId, seeded_.ordersId);
    EXPECT_EQ(App().activated[0].subjectAreaId, 0u);
    EXPECT_EQ(App().activated[0].flag, 1);
    EXPECT_EQ(desk::BeepCount(), 1);

    factory.ReleaseAll();
    QVInstallClassFactory(nullptr);
    // Another session id is not this login's detached session: the host's resume fails, and
    // its result comes back unchanged.
    a.m_hCurrentRepository = 0;
    EXPECT_EQ(a.ResumeSession(repository, 987654), 36);
}

// Neither a failed nor a good connect leaves the password in the library's message log, in a
// message box or in the application's profile.
TEST_P(RepositoryTest, PasswordsAppearNowhere) {
    const std::string wrong = "Wrong-" + server_.password;
    repouitest::Disconnect();
    EXPECT_NE(repouitest::Connect(server_, server_.login, wrong), 0);
    ASSERT_EQ(repouitest::Connect(server_, server_.login, server_.password), 0);
    EXPECT_EQ(App().m_strPassword, "");
    for (const std::string& secret : {wrong, server_.password}) {
        for (int n = 1; n <= QVGetMessageCount(); ++n) {
            const char* text = QVGetMessageText(n);
            EXPECT_EQ(std::string(text ? text : "").find(secret), std::string::npos) << n;
        }
        for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
            EXPECT_EQ(box.text.find(secret), std::string::npos);
        // Every profile the program wrote lives in its Windows directory.
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(platform::WindowsDirectory())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
            EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
        }
    }
}

// The dialog report's query runs on the current repository and its rows reach the browser.
TEST_P(RepositoryTest, DialogReportRowsReachTheBrowser) {
    class Dialog : public CQVDialog, public CQVReportHandler {
      public:
        Dialog() : CQVDialog(IDD_PLACEHOLDERS, nullptr, 0), CQVReportHandler("QV Sessions") {}
        CWnd* GetReportCaller() override { return this; }
        void GetFolderPathString(CString& text) override { text = "1^Sessions^2^"; }
        void GetReportString(CString& text) override { text = "Active Sessions"; }
        void GetDefString(CString& text) override { text = ""; }
        void GetQueryString(CString& text) override { text = "Repository Get Active Sessions"; }
    } dialog;
    ASSERT_TRUE(dialog.Create(IDD_PLACEHOLDERS));
    ASSERT_NE(HnBrowse(dialog.m_hWnd, QVBrowseFillContext, QVBrowseRelease, 0, 0, 16), 0);
    ASSERT_NE(HnBrowseRegisterReportServer("QV Sessions", 0, "",
                                           static_cast<CQVReportHandler*>(&dialog),
                                           CQVReportHandler::QVReportServerProc),
              0);
    ASSERT_NE(HnBrowseSelectReport("Active Sessions"), 0);
    desk::AdvanceClock(HNBROWSE_IDLE_PERIOD);
    const HRTM table = HnBrowseCurrentTable();
    ASSERT_NE(table, 0u);
    EXPECT_GE(rtm_get_nrows(table), 1u);
    EXPECT_TRUE(rtm_col_exists(table, "UserName"));
    ASSERT_TRUE(desk::Click(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_CLOSE)));
    desk::AdvanceClock(HNBROWSE_IDLE_PERIOD);
    EXPECT_EQ(HnBrowseWindow(), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(dialog.m_hWnd));
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, RepositoryTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
