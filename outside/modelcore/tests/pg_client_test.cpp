// The PostgreSQL client library is loaded by the first PostgreSQL connect, not with the core
// library: a process that only opens SQLite servers never loads it nor what it needs.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "fixture.h"

namespace mctest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

// The libraries that the module holding `address` names as needed (readelf's lines).
std::string NeededBy(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "<no module>";
    std::string out;
    const std::string command = std::string("readelf -d '") + info.dli_fname + "' 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p))
            if (std::strstr(line, "(NEEDED)")) out += line;
        pclose(p);
    }
    return out;
}

bool Loaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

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
