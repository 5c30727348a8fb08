// What must be atomic: a create or delete that fails at any of its writes leaves every row as it
// was and no lock behind; the repository connection stays put under an open transaction; two
// processes writing at once never draw the same id (on PostgreSQL without waiting for each other).
#include <set>
#include <sstream>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"

namespace omtest {
namespace {

class AtomicTest : public RepoTest {
  protected:
    // Every table a create or delete writes, as an independent client sees it.
    std::string Snapshot() {
        return RowsOfEach({"SELECT * FROM qv_counter ORDER BY name",
                           "SELECT * FROM qv_object ORDER BY id",
                           "SELECT * FROM qv_unit ORDER BY unit_id",
                           "SELECT * FROM qv_lock ORDER BY object_id, kind",
                           "SELECT * FROM qv_access ORDER BY object_id, session_id",
                           "SELECT * FROM qv_member ORDER BY sa_id, member_id",
                           "SELECT * FROM qv_feature ORDER BY object_id, feature_id",
                           "SELECT * FROM qv_physprop ORDER BY object_id, prop_id",
                           "SELECT * FROM qv_textprop ORDER BY object_id, prop_id",
                           "SELECT * FROM qv_deletion ORDER BY object_id",
                           "SELECT * FROM qv_assignment ORDER BY object_id, user_id"});
    }

    // Runs call with the n-th write failing, n = 1, 2, ... until it succeeds; after each failure
    // the rows are as before. Returns the number of writes the call needed.
    template <typename Call> long FailEachWrite(Call call) {
        const std::string before = Snapshot();
        for (long n = 1; n < 200; ++n) {
            QVTestFailAfterWrites(n);
            const KDMRC rc = call();
            QVTestFailAfterWrites(0);
            if (rc == 0) return n;
            EXPECT_EQ(Snapshot(), before) << "failing write " << n;
            if (::testing::Test::HasFailure()) return n;
        }
        ADD_FAILURE() << "the call never succeeded";
        return 0;
    }

    // Writer helpers started together; returns their outputs (exit status on the last line).
    std::vector<std::string> Together(const std::vector<std::string>& modes) {
        const std::string start = (directory.empty() ? std::string("/tmp") : directory) +
                                  "/start." + std::to_string(getpid());
        std::remove(start.c_str());
        std::vector<FILE*> pipes;
        for (const std::string& m : modes) {
            const std::string command = "OMTEST_PW=" + Quote(kAlicePassword) + " " +
                                        std::string(OBJMODEL_BIN_DIR) + "/objmodel_writer_helper " +
                                        Quote(typeName) + " " + Quote(server) + " " +
                                        Quote(master.empty() ? "-" : master) + " alice OMTEST_PW " +
                                        Quote(start) + " " + m + " 2>&1; echo \"rc=$?\"";
            pipes.push_back(popen(command.c_str(), "r"));
        }
        std::ofstream(start) << "go";
        std::vector<std::string> out;
        for (FILE* p : pipes) {
            std::string text;
            char buffer[4096];
            size_t n;
            while (p && (n = fread(buffer, 1, sizeof buffer, p)) > 0)
                text.append(buffer, n);
            if (p) pclose(p);
            out.push_back(text);
        }
        std::remove(start.c_str());
        return out;
    }
};

TEST_P(AtomicTest, CreateAndDeleteFailingAtAnyWriteLeaveTheRowsAsTheyWere) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ lib = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &lib), 0);
    HQVOBJ created = 0;
    const long createWrites = FailEachWrite([&] {
        created = 0;
        return QVObjectCreate("Fresh", "Diagram", lib, 0, &created);
    });
    EXPECT_GT(createWrites, 3);
    ASSERT_NE(created, 0u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'Fresh'"), "1");
    EXPECT_EQ(QVObjectClose(created), 0);
    QVObjectDrop(created);

    // A diagram with entities, members, features, links into it and versions, locked by us.
    HQVOBJ orders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &orders), 0);
    ASSERT_EQ(QVObjectOpen(orders, 0x142), 0);
    const long deleteWrites = FailEachWrite([&] { return QVObjectDelete(orders); });
    EXPECT_GT(deleteWrites, 10);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + std::to_string(ids["orders"]) +
                   " OR unit_id = " + std::to_string(ids["orders"])),
              "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock"), "0");
    QVObjectDrop(orders);
    QVObjectDrop(lib);
}

// A factory whose diagrams try to move the repository connection while their delete runs.
class Probe : public CQVDefaultUnit {
  public:
    Probe(unsigned short classId, CQVFactoryContext* c, CQVObject* owner)
        : CQVDefaultUnit(classId, c, owner) {}
    KDMRC ServerDelete() override {
        moved = QVUseRepositoryDB(other);
        return CQVDefaultUnit::ServerDelete();
    }
    static HQVOBJ other;
    static KDMRC moved;
};
HQVOBJ Probe::other = 0;
KDMRC Probe::moved = 0;

class ProbeFactory : public CQVClassFactory {
  public:
    CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                              CQVObject* owner) override {
        if (classId == QV_CLASS_DIAGRAM && context) return new Probe(classId, context, owner);
        return CQVClassFactory::CreatePersistenceUnit(classId, context, owner);
    }
};

TEST_P(AtomicTest, TheRepositoryConnectionStaysPutUnderAnOpenTransaction) {
    if (kind == Kind::kSqliteFile) GTEST_SKIP() << "a single file holds one repository";
    SeedSales();
    HQVOBJ second = 0;
    QVSetInstalling(1);
    ASSERT_EQ(QVObjectCreate("Second", "Quorvant", 0, 0, &second), 0);
    QVSetInstalling(0);
    QVObjectDrop(second);
    QVShutdown();
    ProbeFactory factory;
    QVInstallClassFactory(&factory);
    const HQVOBJ repo = Session("alice", kAlicePassword);
    Probe::other = QVObjectSelect(list, 1);
    ASSERT_STREQ(QVObjectName(Probe::other), "Second");
    HQVOBJ stock = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repo, &stock), 0);
    EXPECT_EQ(QVObjectDelete(stock), 0);
    EXPECT_EQ(Probe::moved, 37) << "refused while the delete's transaction is open";
    EXPECT_EQ(
        Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + std::to_string(ids["stock"])), "0")
        << "the delete reached the repository it started in";
    // With no transaction open, the connection moves.
    EXPECT_EQ(QVUseRepositoryDB(Probe::other), 0);
    EXPECT_EQ(QVUseRepositoryDB(repo), 0);
    QVObjectDrop(stock);
    QVShutdown();
    QVInstallClassFactory(nullptr);
}

TEST_P(AtomicTest, TwoProcessesNeverDrawTheSameId) {
    SeedSales();
    QVShutdown();
    const int n = 25;
    const std::vector<std::string> out = Together(
        {"libraries " + std::to_string(n) + " A", "libraries " + std::to_string(n) + " B"});
    std::set<uint32_t> drawn;
    for (const std::string& o : out) {
        ASSERT_NE(o.find("rc=0"), std::string::npos) << o;
        std::istringstream lines(o);
        std::string line;
        int count = 0;
        while (std::getline(lines, line))
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
                drawn.insert(static_cast<uint32_t>(std::stoul(line)));
                ++count;
            }
        EXPECT_EQ(count, n);
    }
    EXPECT_EQ(drawn.size(), static_cast<size_t>(2 * n));
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT id) FROM qv_object WHERE name LIKE 'A-%' OR name LIKE "
                   "'B-%'"),
              std::to_string(2 * n));
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT session_id) FROM qv_session"), "0")
        << "both sessions ended";
    // Every id lies below the next value of the counter row that handed it out: the row of its
    // range ("object", and on PostgreSQL "object.1" to "object.7" from k * 2^28 on, which a
    // writer takes while another holds "object").
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object o WHERE NOT EXISTS (SELECT 1 FROM qv_counter c "
                   "WHERE (c.name = 'object' OR c.name LIKE 'object.%') AND o.id < c.next_value "
                   "AND o.id >= CASE WHEN c.name = 'object' THEN 0 ELSE CAST(SUBSTR(c.name, 8) AS "
                   "INTEGER) * 268435456 END)"),
              "0");
}

// On PostgreSQL two creations at once also re-install the server procedures at once, which the
// server refuses ("tuple concurrently updated"); the ids are drawn by the same counter there.
TEST_P(AtomicTest, TwoProcessesCreatingRepositoriesDrawDifferentIds) {
    if (kind != Kind::kSqliteDirectory) GTEST_SKIP() << "one repository per file; see above";
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate("Main", "Quorvant", 0, 0, &repo), 0);
    QVObjectDrop(repo);
    QVShutdown();
    QVSetInstalling(0);
    const std::vector<std::string> out = Together({"repository Left", "repository Right"});
    for (const std::string& o : out)
        EXPECT_NE(o.find("rc=0"), std::string::npos) << o;
    EXPECT_EQ(MasterRows("SELECT COUNT(DISTINCT repo_id) || '|' || COUNT(DISTINCT location) FROM "
                         "qvm_repository"),
              "3|3");
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
