// CQVServerProc against real servers: login and the password, copies sharing one connection,
// every result code, commands from templates with hostile names, procedures, transactions.
#include <cstring>

#include "proc_fixture.h"

namespace dbtest {
namespace {

const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

TEST_P(ProcTest, LoginKeepsThePasswordOnlyUntilItSucceeds) {
    CQVServerProc p(type);
    ASSERT_EQ(p.Init(OnError, mctest::OnMessage), 0);
    EXPECT_EQ(p.Connect(mctest::kLogin, "wrong-password", server.c_str()), KDMRC_CANNOT_CONNECT);
    EXPECT_FALSE(p.IsConnected());
    // Stored texts stand in for NULL arguments.
    ASSERT_EQ(p.Connect(nullptr, mctest::kPassword, nullptr), 0);
    EXPECT_TRUE(p.IsConnected());
    EXPECT_STREQ(p.GetUserNameA(), mctest::kLogin);
    EXPECT_STREQ(p.GetServerName(), server.c_str());
    EXPECT_STREQ(p.GetPassword(), "");
    CQVServerProc copy(p);
    EXPECT_STREQ(copy.GetPassword(), "");
    for (const mctest::Report& r : mctest::Errors())
        EXPECT_EQ(r.text.find("wrong-password"), std::string::npos) << r.text;

    EXPECT_EQ(p.GetDbmsType(), GetAppServerDBMS(type));
    EXPECT_EQ(p.GetDbmsFrmt(), GetAppServerFormat(type));
    EXPECT_EQ(p.GetDbmsSql(), type);
    EXPECT_STREQ(p.GetBatExt(), ".sql");
    EXPECT_STREQ(p.PackageName("proc"), "proc");
    EXPECT_STREQ(p.GetOdbcDefaultDB(), GetAppOdbcDefaultDB(p.GetConnection()));
    EXPECT_STREQ(proc->GetDatabase(), AppServerGetDatabase(conn));
    EXPECT_STREQ(p.ObjectFullName("own", "a\"b"), "\"own\".\"a\"\"b\"");
    p.Close();
}

TEST_P(ProcTest, CopiesShareOneConnectionAndCloseItOnce) {
    CQVServerProc copy(*proc);
    CQVServerProc assigned(type);
    assigned = *proc;
    EXPECT_EQ(copy.GetConnection(), proc->GetConnection());
    ASSERT_EQ(copy.ExecuteCommand("SELECT 1", 0), 0);
    ASSERT_EQ(proc->FetchRow(), 0); // the same connection's result

    copy.Close();
    EXPECT_FALSE(proc->IsConnected());
    EXPECT_EQ(assigned.GetConnection(), 0u);
    // A new connection may take the old handle number: the copies' Close must not reach it.
    std::unique_ptr<CQVServerProc> other = MakeProc();
    ASSERT_TRUE(other);
    proc->Close();
    assigned.Close();
    EXPECT_TRUE(other->IsConnected());
    EXPECT_EQ(proc->ExecuteCommand("SELECT 1", 0), KDMRC_NO_SERVER_COMMAND);
    other->Close();

    // The last copy to go closes a connection that nobody closed.
    HAPPCONN handle = 0;
    {
        std::unique_ptr<CQVServerProc> lost = MakeProc();
        ASSERT_TRUE(lost);
        handle = lost->GetConnection();
        CQVServerProc survivor(*lost);
        lost.reset();
        EXPECT_NE(AppServerGetInfo(handle), nullptr);
    }
    EXPECT_EQ(AppServerGetInfo(handle), nullptr);
}

TEST_P(ProcTest, ASiblingConnectsBesideALiveLoginWithoutItsPassword) {
    const unsigned long before = AppServerPasswordChecks();
    CQVServerProc sibling(type);
    ASSERT_EQ(sibling.Init(OnError, mctest::OnMessage), 0);
    ASSERT_EQ(sibling.ConnectSibling(*proc), 0);
    EXPECT_EQ(AppServerPasswordChecks(), before);
    EXPECT_TRUE(sibling.IsConnected());
    EXPECT_NE(sibling.GetConnection(), proc->GetConnection()); // a connection of its own
    EXPECT_STREQ(sibling.GetUserNameA(), mctest::kLogin);
    EXPECT_STREQ(sibling.GetServerName(), server.c_str());
    EXPECT_STREQ(sibling.GetPassword(), "");
    EXPECT_STREQ(sibling.GetOdbcDefaultDB(), proc->GetOdbcDefaultDB());
    EXPECT_EQ(sibling.OpenDatabase(proc->GetDatabase()), 0);
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE beside (x INTEGER)", 0), 0);
    EXPECT_EQ(sibling.ExecuteCommand("INSERT INTO beside VALUES (1)", 0), 0);
    EXPECT_EQ(Check("SELECT count(*) FROM beside"), "1");
    sibling.Close();
    EXPECT_TRUE(proc->IsConnected());

    // Beside a connection that is not (or no longer) there, it fails as a connect fails.
    CQVServerProc notConnected(type);
    ASSERT_EQ(notConnected.Init(OnError, mctest::OnMessage), 0);
    CQVServerProc copy(*proc); // shares proc's connection, closed below
    proc->Close();
    for (const CQVServerProc* live : {&notConnected, &copy, proc.get()}) {
        CQVServerProc refused(type);
        ASSERT_EQ(refused.Init(OnError, mctest::OnMessage), 0);
        EXPECT_EQ(refused.ConnectSibling(*live), KDMRC_CANNOT_CONNECT);
        EXPECT_FALSE(refused.IsConnected());
    }
    notConnected.Close();
}

TEST_P(ProcTest, EveryResultCodeComesFromItsCause) {
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE t (id INTEGER, name TEXT)", 0), 0);
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (1, 'one')", 0), 0);

    // 69: the server refused the command and reported why.
    EXPECT_EQ(proc->ExecuteCommand("SELECT * FROM no_such_table", 0), KDMRC_SERVER_CALL_FAILED);
    // A stale error fails neither a later command that succeeds nor a later fetch.
    ASSERT_NE(CQVServerProc::m_nLastServerError, 0);
    ASSERT_EQ(proc->ExecuteCommand("SELECT id, name FROM t", 0), 0);
    CQVServerProc::m_nLastServerError = 12345;
    int32_t id = 0;
    ASSERT_EQ(proc->BindDigit(1, &id, sizeof id), 0);
    EXPECT_EQ(proc->FetchRow(), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(proc->FetchRow(), KDMRC_NO_MORE); // 71
    EXPECT_EQ(proc->GetResults(), KDMRC_NO_MORE);
    // 69 from a bind of a column that does not exist.
    EXPECT_EQ(proc->BindString(9, reinterpret_cast<char*>(&id), 4), KDMRC_SERVER_CALL_FAILED);
    EXPECT_NE(CQVServerProc::m_lLastRet, 0);

    // 20: a server error during a fetch (a text that cannot fill a number buffer).
    ASSERT_EQ(proc->ExecuteCommand("SELECT name FROM t", 0), 0);
    ASSERT_EQ(proc->BindDigit(1, &id, sizeof id), 0);
    EXPECT_EQ(proc->FetchRow(), KDMRC_FETCH_ERROR);

    // 7: no database of that name, or no name.
    EXPECT_EQ(proc->OpenDatabase(nullptr), KDMRC_DATABASE_NOT_OPENED);
    if (kind == Kind::kSqliteDirectory) {
        EXPECT_EQ(proc->OpenDatabase("no_such_db"), KDMRC_DATABASE_NOT_OPENED);
    }

    // 74: refused with no server error recorded since the last reset, and nothing ran.
    CQVServerProc::ResetError();
    CQVServerProc quiet(type);
    ASSERT_EQ(quiet.Init(nullptr, nullptr), 0);
    ASSERT_EQ(quiet.Connect(mctest::kLogin, mctest::kPassword, server.c_str()), 0);
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(quiet.OpenDatabase("work"), 0);
    }
    EXPECT_EQ(quiet.ExecuteCommand("SELECT * FROM no_such_table", 0), KDMRC_COMMAND_FAILED);
    quiet.Close();
    EXPECT_EQ(proc->ExecuteCommand(999), KDMRC_COMMAND_FAILED); // no template of that number

    // 78 and 72: the core has no usable connection (not logged in, or closed).
    CQVServerProc unconnected(type);
    ASSERT_EQ(unconnected.Init(OnError, nullptr), 0);
    EXPECT_EQ(unconnected.ExecuteCommand("SELECT 1", 0), KDMRC_NO_SERVER_COMMAND);
    EXPECT_EQ(unconnected.GetResults(), KDMRC_NO_SERVER_RESULT);
    EXPECT_EQ(unconnected.BeginTransaction(), KDMRC_SERVER_CALL_FAILED);
    unconnected.Close();
    EXPECT_EQ(unconnected.ExecuteCommand("SELECT 1", 0), KDMRC_NO_SERVER_COMMAND);
    EXPECT_EQ(unconnected.GetResults(), KDMRC_NO_SERVER_RESULT);
    EXPECT_EQ(unconnected.OpenDatabase("work"), KDMRC_DATABASE_NOT_OPENED);
}

// A command does not clear the recorded server error: its failure reports 69 while any error
// recorded since the last ResetError stands, an earlier call's too, and 74 once it is reset.
TEST_P(ProcTest, AFailedCommandReportsAnEarlierServerErrorUntilItIsReset) {
    // Handlers that record nothing: this object's failures bring no error of their own.
    CQVServerProc quiet(type);
    ASSERT_EQ(quiet.Init(nullptr, nullptr), 0);
    ASSERT_EQ(quiet.Connect(mctest::kLogin, mctest::kPassword, server.c_str()), 0);
    if (kind == Kind::kSqliteDirectory) {
        ASSERT_EQ(quiet.OpenDatabase("work"), 0);
    }
    const char* const failing = "SELECT * FROM no_such_table";
    EXPECT_EQ(quiet.ExecuteCommand(failing, 0), KDMRC_COMMAND_FAILED);

    EXPECT_EQ(proc->ExecuteCommand(failing, 0), KDMRC_SERVER_CALL_FAILED);
    const long recorded = CQVServerProc::m_nLastServerError;
    ASSERT_NE(recorded, 0);
    // Commands that succeed keep it, and every later failure reports it.
    ASSERT_EQ(proc->ExecuteCommand("SELECT 1", 0), 0);
    ASSERT_EQ(quiet.ExecuteCommand("SELECT 2", 0), 0);
    EXPECT_EQ(CQVServerProc::m_nLastServerError, recorded);
    EXPECT_EQ(quiet.ExecuteCommand(failing, 0), KDMRC_SERVER_CALL_FAILED);
    EXPECT_EQ(quiet.ExecuteCommand(failing, 0), KDMRC_SERVER_CALL_FAILED);
    EXPECT_EQ(CQVServerProc::m_nLastServerError, recorded);

    CQVServerProc::ResetError();
    EXPECT_EQ(quiet.ExecuteCommand(failing, 0), KDMRC_COMMAND_FAILED);
    quiet.Close();
}

TEST_P(ProcTest, TemplateCommandsCarryHostileNamesAsData) {
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE t (id INTEGER)", 0), 0);
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (1)", 0), 0);
    const char* hostile[] = {
        "x)}; DROP TABLE t; --",    "x'); DROP TABLE t; --", "\"; DROP TABLE t; --", "%s%s%s%n",
        "{call modelcore_roles()}",
    };
    for (const char* name : hostile) {
        ASSERT_EQ(proc->ExecuteCommand(7, name), 0) << name;
        int32_t sessions = -1;
        ASSERT_EQ(proc->BindDigit(1, &sessions, sizeof sessions), 0);
        ASSERT_EQ(proc->FetchRow(), 0) << name;
        EXPECT_GE(sessions, 0) << name;
        EXPECT_EQ(Check("SELECT count(*) FROM t"), "1") << name;
    }
    ASSERT_EQ(proc->ExecuteCommand(7, database.c_str()), 0);
    int32_t sessions = 0;
    ASSERT_EQ(proc->BindDigit(1, &sessions, sizeof sessions), 0);
    ASSERT_EQ(proc->FetchRow(), 0);
    EXPECT_GE(sessions, kind == Kind::kSqliteFile ? 0 : 1);

    // A name that would make the command longer than its 1023 characters is refused whole: the
    // pending result of the last command is still there.
    ASSERT_EQ(proc->ExecuteCommand("SELECT id FROM t", 0), 0);
    const std::string longName(900, 'n');
    EXPECT_EQ(proc->ExecuteCommand(7, longName.c_str()), 0);
    proc->FlushResults();
    ASSERT_EQ(proc->ExecuteCommand("SELECT id FROM t", 0), 0);
    const std::string tooLong(1024, 'n');
    EXPECT_EQ(proc->ExecuteCommand(7, tooLong.c_str()), KDMRC_COMMAND_FAILED);
    int32_t id = 0;
    ASSERT_EQ(proc->BindDigit(1, &id, sizeof id), 0);
    EXPECT_EQ(proc->FetchRow(), 0);
    EXPECT_EQ(id, 1);
}

TEST_P(ProcTest, ProcedureOutputParametersAreReadOnlyForOutputTypes) {
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE t (id INTEGER)", 0), 0);
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)", 0), 0);
    ASSERT_EQ(proc->CallInit("modelcore_table_count"), 0);
    ASSERT_EQ(proc->CallSetParam(1, APPSERVER_TEXT, "t", -1), 0);
    ASSERT_EQ(proc->CallSetParam(2, 0x8001, nullptr, 4), 0);
    ASSERT_EQ(proc->CallExecute(), 0);
    int32_t count = -1;
    EXPECT_EQ(proc->CallRetrieveValue(2, 0x8001, &count, sizeof count), 0);
    EXPECT_EQ(count, 2);
    int32_t untouched = -7;
    EXPECT_EQ(proc->CallRetrieveValue(2, 5, &untouched, sizeof untouched), 0);
    EXPECT_EQ(untouched, -7);
    EXPECT_EQ(proc->CallRetrieveValue(9, 0x8001, &count, sizeof count), KDMRC_SERVER_CALL_FAILED);
    proc->CallEnd();
    proc->ResetColmCount();

    ASSERT_EQ(proc->CallInit("no_such_procedure"), 0);
    EXPECT_EQ(proc->CallExecute(), KDMRC_SERVER_CALL_FAILED);
    proc->CallEnd();
}

TEST_P(ProcTest, TransactionFlagFollowsStartCommitAndRollback) {
    ASSERT_EQ(proc->ExecuteCommand("CREATE TABLE t (id INTEGER)", 0), 0);
    ASSERT_EQ(proc->StartTransaction(), 0);
    EXPECT_TRUE(proc->isTransaction());
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (1)", 0), 0);
    ASSERT_EQ(proc->Rollback(), 0);
    EXPECT_FALSE(proc->isTransaction());
    ASSERT_EQ(proc->BeginTransaction(), 0);
    EXPECT_FALSE(proc->isTransaction());
    ASSERT_EQ(proc->ExecuteCommand("INSERT INTO t VALUES (2)", 0), 0);
    ASSERT_EQ(proc->Commit(), 0);
    EXPECT_EQ(Check("SELECT sum(id) FROM t"), "2");
}

INSTANTIATE_TEST_SUITE_P(Servers, ProcTest, kAllKinds, mctest::ParamName);

} // namespace
} // namespace dbtest
