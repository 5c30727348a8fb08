/*
 * Prepares and clears away what the tests run against: the simulated desktop, the library's module
 * state, a host window and, for repository tests, a freshly seeded server with a connected
 * application. A test hands its checks to SetReview, and ReviewThroughFunction, passed to the
 * library as the review callback, forwards each review to them. Much of this state is shared by
 * the whole process, so every SetUp begins with a reset and every TearDown undoes its changes.
 */
#include "fixture.h"

#include <filesystem>

#include "platform/win/profile.h"

#include "changemgr/module_state.h"
#include "objmodel/qvfactory.h"
#include "outside/modelcore/tests/pg_cluster.h"
#include "outside/objmodel/tests/conflicting_versions.h"
#include "repoui/qv_conventions.h"

namespace cmtest {

namespace {

// The program's PostgreSQL cluster starts before the servers are made and stops after they are
// gone; the application is set up once, as a host does at start-up.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

class ApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        repouitest::App().QVInitInstance();
        repouitest::SetUpFonts();
    }
    void TearDown() override { repouitest::Disconnect(); }
};
// GoogleTest sets environments up in the order they were added and tears them down in reverse, so
// this one disconnects while the cluster is still running. GoogleTest also owns and deletes the
// object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The single slot shared by SetReview and ReviewThroughFunction. It is built on first use, and an
// empty function means that no review is expected.
ReviewFunction& Review() {
    static ReviewFunction review;
    return review;
}

} // namespace

BOOL CHostWindow::Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                    480, nullptr, nullptr);
}

// The module state is switched before the window is made, and the window exists before BeginReview
// takes its handle. The 0 stands for no repository.
void LibraryTest::SetUp() {
    desk::Reset();
    desk::SetQuiet(true);
    previous_ = AfxSetModuleState(ScriptEditorModuleState());
    ASSERT_TRUE(host_.Make());
    ScriptEditorApp().BeginReview(host_.m_hWnd, 0, nullptr);
}

void LibraryTest::TearDown() {
    // TearDown runs even when an assertion ended SetUp early, so the window may not exist.
    if (host_.m_hWnd) host_.DestroyWindow();
    AfxSetModuleState(previous_);
    desk::Reset();
}

void SetReview(ReviewFunction review) {
    Review() = std::move(review);
}

// Passes on the arguments the tests look at and drops the rest. Without a function set, it answers
// 0.
KDMURC ReviewThroughFunction(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second,
                             HQVSCRIPT script, HQVSCRIPT opposing, void*, const char*, int,
                             unsigned short, int, int, QVTOGGLEPROC toggled) {
    return Review() ? Review()(object, first, second, script, opposing, toggled) : 0;
}

// The order matters: the profile folder is in place before the application is reset, and the
// server is created and seeded before the connection is made. An assertion that fails ends the
// setup there, and the test body does not run.
void RepositoryTest::SetUp() {
    desk::Reset();
    desk::SetQuiet(true);
    // mkdtemp writes the generated name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/changemgr.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    profileFolder_ = folder;
    platform::SetWindowsDirectory(profileFolder_);
    std::string error;
    ASSERT_TRUE(repouitest::CreateServer(GetParam(), &server_, &error)) << error;
    ASSERT_TRUE(repouitest::SeedSales(server_, &seeded_, &error)) << error;
    repouitest::App().Reset();
    ASSERT_EQ(repouitest::Connect(server_, server_.login, server_.password), 0);
    repository_ = repouitest::App().GetCurrentRepository();
    ASSERT_NE(repository_, 0u);
}

void RepositoryTest::TearDown() {
    // Units are released newest first, each unlocked before it is closed and dropped, and the
    // library they were opened from goes after them. The server is destroyed only once the
    // application has disconnected.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) {
        if (it->second) it->first->Unlock(nullptr, "Design");
        it->first->Close(0);
        it->first->Drop();
    }
    opened_.clear();
    if (library_) QVObjectDrop(library_);
    library_ = 0;
    // The class factory outlives the test, so a callback left here would also catch the updates of
    // later tests.
    QVDefaultClassFactory()->m_pfnUpdateCallback = nullptr;
    SetReview(nullptr);
    repouitest::App().Reset();
    repouitest::Disconnect();
    repouitest::DestroyServer(&server_);
    desk::Reset();
    std::filesystem::remove_all(profileFolder_);
}

CQVPluginRepository* RepositoryTest::Repository() {
    return dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repository_, 0xFFFF));
}

CQVObject* RepositoryTest::OpenUnit(const std::string& key, bool lock) {
    CQVPluginRepository* repository = Repository();
    if (!repository) return nullptr;
    // The library is allocated on the first call and reused for later units, so TearDown drops it
    // once.
    if (!library_ && QVObjectAllocateClosed(seeded_.salesId, repository_, &library_) != 0)
        return nullptr;
    CQVFactoryContext context(0, "", seeded_.ids[key]);
    CQVPersistenceUnit* unit = nullptr;
    if (repository->OpenPersistenceUnit(CQVObject::Deref(library_, 0xFFFF), &context,
                                        QV_OPEN_READWRITE, unit) != 0 ||
        !unit)
        return nullptr;
    CQVObject* object = unit->GetUnitObject();
    if (!object) return nullptr;
    // From here TearDown closes and drops the object, so callers must not do so themselves.
    opened_.push_back({object, lock});
    if (lock && object->Lock(nullptr, "Design") != 0) return nullptr;
    return object;
}

std::string RepositoryTest::Rows(const std::string& sql) {
    return repouitest::Rows(server_, sql);
}

void RepositoryTest::AddConflictingVersions() {
    const std::string sales = Id("Sales");
    for (const std::string& sql :
         omtest::ConflictingVersionStatements(sales, Id("orders"), Id("cust")))
        Rows(sql);
    // Adds an "Extra" to each version, with ids 900009 and 900029 made by appending 9 to the
    // version's id. The two share a name but are separate objects.
    for (const char* version : {"90000", "90002"})
        Rows(std::string("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, "
                         "library_id, depth, parent_id, origin_id, created_at, change_seq) VALUES "
                         "(") +
             version + "9, 5, 'Extra', " + version + ", " + version + ", " + sales + ", 1, " +
             version + ", 0, 0, 1)");
}

std::string RepositoryTest::Description(HQVITEM item) {
    // The zeroed buffer yields an empty string if the call writes nothing.
    char buffer[512] = {};
    QVUpdateDisplayGetDescription(item, buffer, sizeof buffer);
    return buffer;
}

HQVITEM RepositoryTest::ItemOf(const QVDISPLAYLIST* list, const std::string& prefix) {
    // rfind with position 0 tests only the start of the text, so this is a prefix match, and the
    // first hit wins. A null list skips the loop and is reported as a failure, which does not stop
    // the test, so callers go on with 0.
    for (uint32_t i = 0; list && i < list->nCount; ++i)
        if (Description(list->pItems[i]).rfind(prefix, 0) == 0) return list->pItems[i];
    ADD_FAILURE() << "no item " << prefix;
    return 0;
}

std::string PngName(const std::string& what, const std::string& kind) {
    return what + "_" + kind + ".png";
}

} // namespace cmtest
