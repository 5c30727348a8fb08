// The PostgreSQL client library is loaded by the first PostgreSQL connect, not with the core
// library: a process that only opens SQLite servers never loads it nor what it needs.
#include "fixture.h"
#include "platform/tests/loaded_libraries.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

using loadtest::Loaded;
using loadtest::NeededBy;

TEST(PgClientLibrary, IsLoadedByTheFirstPostgresConnectNotWithTheCore) {
    const std::string needed = NeededBy(reinterpret_cast<const void*>(&ConnectAppServer));
    ASSERT_NE(needed.find("libsqlite3"), std::string::npos) << needed; // the list was read
    EXPECT_EQ(needed.find("libpq"), std::string::npos) << needed;

    pgtest::PgCluster& cluster = pgtest::SharedCluster();
    ASSERT_TRUE(cluster.Running()) << cluster.Error();
    void* type = FindServerTypeByName("PostgreSQL");
    HAPPCONN c = 0;
    ASSERT_EQ(InitAppServer(&c, type, OnError, OnMessage), 0);
    ASSERT_EQ(ConnectAppServer(c, cluster.Superuser().c_str(), cluster.Password().c_str(),
                               (cluster.Server() + "/postgres").c_str()),
              0);
    EXPECT_TRUE(Loaded("libpq.so.5"));
    EXPECT_EQ(Scalar(c, "SELECT 6 * 7"), "42");
    EXPECT_GE(GetAppServerVers(type), 10); // the client library's major version
    CloseAppServer(c);
}

} // namespace
} // namespace mctest
