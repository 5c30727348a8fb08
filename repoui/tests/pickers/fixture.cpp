#include "fixture.h"

#include <cstdio>
#include <string>

#include "outside/modelcore/tests/pg_cluster.h"
#include "profile_environment.h"
#include "repoui/qv_conventions.h"

namespace pickertest {

namespace {

// The program's PostgreSQL cluster starts before the servers are made and stops after they are
// gone.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

// ctest runs every test in a process of its own, several at once: each keeps its profile in a
// folder of its own.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new repouitest::ProfileEnvironment("repoui_pickers"));

} // namespace

BOOL TestDialog::Open(UINT id) {
    if (!Create(id)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

std::string PngName(const std::string& what, const std::string& kind) {
    return what + "_" + kind + ".png";
}

void PickersTest::SetUp() {
    repouitest::SeededServer& s = repouitest::SeededServerOf(GetParam());
    ASSERT_TRUE(s.ready) << s.error;
    seeded_ = &s;
    repouitest::Disconnect();
    repouitest::App().Reset();
    desk::Reset();
    desk::SetQuiet(true);
    ASSERT_EQ(ConnectAs(s.server.login, s.server.password), 0);
}

void PickersTest::TearDown() {
    repouitest::App().Reset();
    for (HQVOBJ& h : open_)
        QVReleaseObject(h);
    open_.clear();
    if (otherSession_) EndOtherSessions();
    repouitest::Disconnect();
    desk::Reset();
}

KDMRC PickersTest::ConnectAs(const std::string& login, const std::string& password) {
    const repouitest::TestServer& server = seeded_->server;
    char text[128] = {};
    std::snprintf(text, sizeof text, "%s", server.server.c_str());
    char master[QV_MASTER_BUFFER] = {};
    std::snprintf(master, sizeof master, "%s", server.master.c_str());
    const KDMRC rc =
        repouitest::App().ConnectToQV(text, login.c_str(), password.c_str(), master, server.type);
    repository_ = repouitest::App().GetCurrentRepository();
    return rc;
}

uint32_t PickersTest::IdOf(const char* key) {
    return seeded_->repository.ids[key];
}

std::string PickersTest::Rows(const std::string& sql) {
    return repouitest::Rows(seeded_->server, sql);
}

HQVOBJ PickersTest::OpenObject(uint32_t id, unsigned int mode) {
    HQVOBJ handle = 0;
    if (QVObjectAllocateClosed(id, repository_, &handle) != 0) return 0;
    if (QVObjectOpen(handle, mode) != 0) {
        QVObjectDrop(handle);
        return 0;
    }
    open_.push_back(handle);
    return handle;
}

void PickersTest::UseInOtherSession(uint32_t id, unsigned int mode) {
    // The child inherits the connection: this program leaves first and comes back afterwards,
    // so nothing the child does to its own state reaches this session.
    const repouitest::TestServer& server = seeded_->server;
    for (HQVOBJ& h : open_)
        QVReleaseObject(h);
    open_.clear();
    repouitest::App().CloseDiagrams();
    repouitest::Disconnect();
    otherSession_ = true;
    const bool done = repouitest::InKilledProcess([&] {
        if (repouitest::Connect(server, server.otherLogin, server.otherPassword) != 0) return false;
        HQVOBJ handle = 0;
        if (QVObjectAllocateClosed(id, repouitest::App().GetCurrentRepository(), &handle) != 0)
            return false;
        return QVObjectOpen(handle, mode) == 0;
    });
    ASSERT_EQ(ConnectAs(server.login, server.password), 0);
    ASSERT_TRUE(done);
}

void PickersTest::EndOtherSessions() {
    const std::string bob = Rows("SELECT user_id FROM qv_user WHERE login_name = 'bob'");
    if (!bob.empty()) QVEndAllSessions(repository_, static_cast<uint32_t>(std::stoul(bob)));
    otherSession_ = false;
}

std::string PickersTest::MyAccess(uint32_t id) {
    return Rows("SELECT access_mode FROM qv_access WHERE object_id = " + Id(id) +
                " AND session_id = " + Id(QVSessionId(repository_)));
}

std::vector<std::string> ReadReviewAndContinue(HWND review) {
    constexpr int kReviewList = 3160;
    constexpr UINT kContinue = 8035;
    std::vector<std::string> lines;
    const HWND list = desk::FindControl(review, kReviewList);
    const int count = list ? static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        const auto item = static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, i, 0));
        char text[512] = {};
        if (item) QVUpdateDisplayGetDescription(item, text, sizeof text);
        lines.push_back(text);
    }
    EXPECT_TRUE(desk::ClickToolbarButton(review, kContinue)) << "the review's Continue";
    return lines;
}

std::string PickersTest::LockHolder(uint32_t id) {
    return Rows("SELECT lock_session FROM qv_object WHERE id = " + Id(id) +
                " AND lock_session IS NOT NULL");
}

} // namespace pickertest
