// The server's session count of a repository, asked before a repository is deleted: on
// PostgreSQL, where the repositories live in the master database, it counts the sessions of the
// named repository only, not every connection to the master database, and nothing for a name
// that is no repository.
#include <string>

#include "fixture.h"
#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"

namespace pickertest {
namespace {

class SessionCountTest : public PickersTest {
  protected:
    // The server command's answer for the name; -1 when it gave no table.
    long Count(const std::string& name) {
        void* serverType = QVGetCurrentConnect(6);
        const char* command = serverType ? ExtGetAppServerCommand(serverType, 7) : nullptr;
        if (!command) return -1;
        std::string text = command;
        text.replace(text.find("%s"), 2, name);
        const HRTM table = QVQueryExecuteText(0, 0, text.c_str(), nullptr, 1) & 0xFFFF;
        if (!table) return -1;
        const int column = rtm_col_index(table, "num_sessions");
        long n = -1;
        if (column >= 0 && rtm_get_nrows(table) > 0)
            n = static_cast<long>(rtm_row_val(column, rtm_nth_row(table, 0)));
        rtm_delete(table);
        return n;
    }
};

TEST_P(SessionCountTest, CountsOnlyTheSessionsOfTheNamedRepository) {
    const std::string name = seeded_->repository.name;
    EXPECT_EQ(Count(name), 1);
    EXPECT_EQ(Count("Nowhere"), 0);
    // Another login's session of the repository counts; this program's connections to the
    // master database meanwhile do not.
    UseInOtherSession(IdOf("orders"), QV_OPEN_READONLY);
    EXPECT_EQ(Count(name), 2);
    EXPECT_EQ(Count("Nowhere"), 0);
    EndOtherSessions();
    EXPECT_EQ(Count(name), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionCountTest, ::testing::Values("PostgreSQL"));

} // namespace
} // namespace pickertest
