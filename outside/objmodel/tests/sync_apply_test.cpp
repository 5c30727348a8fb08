// An apply with a host's work around it, as a synchronizer runs one: the repository's
// ApplyUpdateScript override does its before-script work in memory, runs the script, then writes
// links on what the script created and a flag on the target unit, ignoring the results of those
// writes as such a host does. All of it is one transaction: failing any one write (the 1st, the
// 2nd, ... until the update goes through) or killing the process at a write leaves both units as
// they were, and the update never reports success for a failed host write.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvmodel.h"
#include "objmodel/qvupdate.h"

namespace omtest {
namespace {

struct HookLog {
    bool before = false;  // the before-script work ran
    bool after = false;   // the script succeeded and the after-script writes ran
    int linksWritten = 0; // after-script link writes that succeeded
    bool flagWritten = false;
    KDMRC strayAnswer = -1; // the write on an object outside the units (g_strayId)
};
HookLog g_hook;
// Then the target unit and each object the script created get their properties kRewrittenFirst..
// written three times over, prop_id, then prop_id + 1000, then prop_id + 2000: on a row the
// transaction did not insert (the unit: upserts, each key three times) and on rows it inserted
// (inserts, then upserts of the same keys twice), each object's rows more than one statement of
// the queue takes.
bool g_rewriteEveryObject = false;
constexpr unsigned short kRewrittenFirst = 200, kRewrittenCount = 10;
// Then a property is written on the object of that id (0: none), which is in neither unit, and
// g_afterStrayWrite runs.
uint32_t g_strayId = 0;
std::function<void()> g_afterStrayWrite;
// In a child: the kill seam is armed at the n-th write after the script (0 = not).
long g_killInHostWrites = 0;
// The fault seam is armed at the n-th write after the script (0 = not).
long g_failInHostWrites = 0;
// Runs in the apply's transaction before the script, before anything is written (null: nothing).
std::function<void()> g_beforeScript;
// Runs right after the script, in the apply's transaction, before the host's own writes (null:
// nothing).
std::function<void()> g_afterScript;
// The queries the script's apply ran (from the before-script work to the script's end).
long g_scriptReads = 0;

// The host's repository: links each object the script created to the source object it came
// from ("ZLKDEntityId" = the source's id as loaded), then flags the target unit
// ("ZLQuorvantIdFlag" = 1). Results of those writes are not looked at.
class HookRepository : public CQVPluginRepository {
  public:
    using CQVPluginRepository::CQVPluginRepository;
    KDMRC ApplyUpdateScript(CQVUpdateScript* script, CQVObject* target, CQVObject* source,
                            int options, int reserved, KDMRC& result) override {
        g_hook.before = true;
        if (g_beforeScript) g_beforeScript();
        // Remember where each created object came from before its create gives it a new id.
        std::vector<std::pair<CQVUpdate*, uint32_t>> creates;
        CPtrList& list = script->GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            CQVUpdate* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if (u->m_nKind == m_nDoCreate && u->m_pObject)
                creates.push_back({u, u->m_pObject->GetId()});
        }
        const long reads = QVTestReadsSent();
        const KDMRC rc = CQVPluginRepository::ApplyUpdateScript(script, target, source, options,
                                                                reserved, result);
        g_scriptReads = QVTestReadsSent() - reads;
        if (rc != 0) return rc;
        if (g_afterScript) g_afterScript();
        g_hook.after = true;
        if (g_killInHostWrites) QVTestExitAfterWrites(g_killInHostWrites);
        if (g_failInHostWrites) QVTestFailAfterWrites(g_failInHostWrites);
        const long link = GetPhysicalPropId("ZLKDEntityId", -1);
        const long flag = GetPhysicalPropId("ZLQuorvantIdFlag", -1);
        for (auto& [u, origin] : creates) {
            CQVBaseObject* created = dynamic_cast<CQVBaseObject*>(u->m_pObject);
            if (!created || !(u->m_wStatus & QV_UPDATE_EXECUTED) ||
                created->GetClassId() != QV_CLASS_ENTITY)
                continue;
            created->DFLTSetPhysicalProp(static_cast<unsigned short>(link),
                                         static_cast<unsigned long>(origin), 1, 1);
            if (created->ServerSetPhysicalProp(static_cast<unsigned short>(link)) == 0)
                ++g_hook.linksWritten;
        }
        if (CQVBaseObject* unit = dynamic_cast<CQVBaseObject*>(target)) {
            unit->DFLTSetPhysicalProp(static_cast<unsigned short>(flag), 1ul, 1, 1);
            g_hook.flagWritten =
                unit->ServerSetPhysicalProp(static_cast<unsigned short>(flag)) == 0;
        }
        if (g_rewriteEveryObject) RewriteEveryObject(target, creates);
        if (g_strayId) {
            CQVEntity* stray = new CQVEntity("Stray", target, g_strayId);
            stray->DFLTSetPhysicalProp(kRewrittenFirst, 1ul, 1, 1);
            g_hook.strayAnswer = stray->ServerSetPhysicalProp(kRewrittenFirst);
            stray->SetContext(nullptr);
            stray->Drop();
            if (g_afterStrayWrite) g_afterStrayWrite();
        }
        return 0; // what the host's own writes answered is not its concern
    }

  private:
    static void RewriteEveryObject(CQVObject* unit,
                                   const std::vector<std::pair<CQVUpdate*, uint32_t>>& creates) {
        std::vector<CQVBaseObject*> objects = {dynamic_cast<CQVBaseObject*>(unit)};
        for (const auto& [u, origin] : creates)
            if (CQVBaseObject* b = dynamic_cast<CQVBaseObject*>(u->m_pObject);
                b && (u->m_wStatus & QV_UPDATE_EXECUTED))
                objects.push_back(b);
        for (CQVBaseObject* o : objects)
            for (unsigned long pass : {0ul, 1000ul, 2000ul})
                for (unsigned short p = kRewrittenFirst; p < kRewrittenFirst + kRewrittenCount;
                     ++p) {
                    o->DFLTSetPhysicalProp(p, p + pass, 1, o->GetStoredProperty(p) ? 0 : 1);
                    o->ServerSetPhysicalProp(p);
                }
    }
};

class HookFactory : public CQVClassFactory {
  public:
    CQVPluginRepository* CreateRepository(const char* name, CQVObject* owner) override {
        return new HookRepository(name, owner);
    }
};

class SyncApplyTest : public RepoTest {
  protected:
    void SetUp() override {
        RepoTest::SetUp();
        SeedSales();
        QVShutdown();
        QVInstallClassFactory(&factory);
        g_hook = HookLog{};
        g_killInHostWrites = 0;
        g_failInHostWrites = 0;
        g_rewriteEveryObject = false;
        g_strayId = 0;
        g_afterStrayWrite = nullptr;
        g_afterScript = nullptr;
        g_beforeScript = nullptr;
    }
    void TearDown() override {
        g_afterScript = nullptr;
        g_beforeScript = nullptr;
        CloseAll();
        QVShutdown();
        QVInstallClassFactory(nullptr);
        RepoTest::TearDown();
    }

    bool Begin() {
        repoHandle = Session("alice", kAlicePassword);
        repository = dynamic_cast<HookRepository*>(CQVObject::Deref(repoHandle, QV_CLASS_ANY));
        return repository && QVObjectAllocateClosed(ids["Sales"], repoHandle, &library) == 0;
    }

    // Orders (the source) and Stock or another unit (the target, locked by this session).
    bool OpenUnits(const char* target = "stock") {
        for (const char* key : {"orders", target}) {
            CQVFactoryContext context(0, "", ids[key]);
            CQVPersistenceUnit* unit = nullptr;
            repository->OpenPersistenceUnit(CQVObject::Deref(library, QV_CLASS_ANY), &context,
                                            QV_OPEN_READWRITE, unit);
            CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
            if (!object) return false;
            opened.push_back(object);
        }
        return opened[1]->Lock(nullptr, "Design") == 0;
    }
    KDMRC Apply() {
        return repository->Update(opened[1], opened[0], 1, QV_UPDATE_NO_REVIEW, nullptr, nullptr);
    }
    void CloseAll() {
        for (size_t i = opened.size(); i-- > 0;) {
            if (i == 1) opened[i]->Unlock(nullptr, "Design");
            opened[i]->Close(0);
            opened[i]->Drop();
        }
        opened.clear();
        if (library) QVObjectDrop(library);
        library = 0;
    }

    // Applies with the n-th write after the script failing, for n = 1, 2, ... until the apply goes
    // through; `failed` checks what a failed try left (the units are opened again after it). The
    // n that went through, or 0 when a try went wrong or none went through within `limit`.
    long ApplyFailingEachHostWrite(long limit, const std::function<void(long)>& failed) {
        for (long n = 1; n < limit; ++n) {
            if (!OpenUnits()) {
                ADD_FAILURE() << "the units did not open before host write " << n;
                return 0;
            }
            g_hook = HookLog{};
            g_failInHostWrites = n;
            const KDMRC rc = Apply();
            QVTestFailAfterWrites(0);
            if (rc == 0) return n;
            if (!g_hook.after) {
                ADD_FAILURE() << "the script itself failed at host write " << n;
                return 0;
            }
            failed(n);
            CloseAll();
            EXPECT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
            if (HasFailure()) return 0;
        }
        ADD_FAILURE() << "the apply never got through";
        return 0;
    }

    // Every row the apply could write, as an independent client sees it.
    std::string Snapshot() {
        return ApplySnapshot(
            "SELECT id, class_id, name, container_id, unit_id, description, change_seq FROM "
            "qv_object ORDER BY id");
    }

    // A child's run: its own connection and session, the kill seam at the n-th write from the
    // update on. Exit 0 when the update went through.
    int ApplyInChild(long n) {
        if (!Begin() || QVEndAllSessions(repoHandle, 0) != 0 || !OpenUnits()) return 3;
        if (n) QVTestExitAfterWrites(n);
        return Apply() == 0 ? 0 : 6;
    }
    int Child(long n) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) _exit(ApplyInChild(n));
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    HookFactory factory;
    HQVOBJ repoHandle = 0, library = 0;
    HookRepository* repository = nullptr;
    std::vector<CQVObject*> opened;
};

TEST_P(SyncApplyTest, TheHostsWritesAfterTheScriptCommitWithIt) {
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(OpenUnits());
    ASSERT_EQ(Apply(), 0);
    EXPECT_TRUE(g_hook.before && g_hook.after && g_hook.flagWritten);
    EXPECT_EQ(g_hook.linksWritten, 3) << "Customer, Order, Order Line";
    const std::string stock = std::to_string(ids["stock"]);
    EXPECT_EQ(Rows("SELECT o.name || '=' || p.num_value FROM qv_physprop p JOIN qv_object o ON "
                   "o.id = p.object_id JOIN qv_property d ON d.prop_id = p.prop_id WHERE "
                   "d.name = 'ZLKDEntityId' AND o.unit_id = " +
                   stock + " ORDER BY o.name"),
              "Customer=" + std::to_string(ids["cust"]) + "\nOrder=" +
                  std::to_string(ids["order"]) + "\nOrder Line=" + std::to_string(ids["line"]));
    EXPECT_EQ(Rows("SELECT p.num_value FROM qv_physprop p JOIN qv_property d ON d.prop_id = "
                   "p.prop_id WHERE d.name = 'ZLQuorvantIdFlag' AND p.object_id = " +
                   stock),
              "1");
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE unit_id = " + stock +
                   " AND class_id = 5 ORDER BY name"),
              "Customer\nOrder\nOrder Line");
}

// Fails the 1st, 2nd, ... write until the update goes through: each failure, the script's or
// the host's, rolls everything back and is reported.
TEST_P(SyncApplyTest, EveryFailedWriteRollsTheWholeApplyBack) {
    ASSERT_TRUE(Begin());
    const std::string before = Snapshot();
    int hostWritesFailed = 0;
    long n = 1;
    for (;; ++n) {
        ASSERT_TRUE(OpenUnits());
        g_hook = HookLog{};
        QVTestFailAfterWrites(n);
        const KDMRC rc = Apply();
        QVTestFailAfterWrites(0);
        if (rc == 0) break;
        if (g_hook.after) ++hostWritesFailed; // the script went through; a host write failed
        EXPECT_EQ(Snapshot(), before) << "failing write " << n;
        EXPECT_NE(opened[0]->GetStateWord() & QV_STATE_STALE, 0);
        EXPECT_NE(opened[1]->GetStateWord() & QV_STATE_STALE, 0);
        CloseAll();
        ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
        if (HasFailure()) return;
    }
    // Each of the host's four writes (three links and the flag) failed at least once; a write
    // may take more than one step of the server.
    EXPECT_GE(hostWritesFailed, 4);
    EXPECT_TRUE(g_hook.flagWritten);
    EXPECT_NE(Snapshot(), before);
}

// Kills the process at each of the host's writes after the script, then at writes spread over
// the whole apply until one goes through: until the commit the database stays as it was.
TEST_P(SyncApplyTest, AKillAtAnyWriteLeavesBothUnitsAsTheyWere) {
    const std::string before = Snapshot();
    // The host writes four times after the script (three links and the flag), each a write of
    // the server at least: the 1st to 4th write after the script are the host's.
    for (long k = 1; k <= 4; ++k) {
        g_killInHostWrites = k;
        ASSERT_EQ(Child(0), 99) << "host write " << k;
        EXPECT_EQ(Snapshot(), before) << "killed at host write " << k;
    }
    g_killInHostWrites = 0;
    bool killed = false;
    for (long n = 1;; n = n * 2 + 1) {
        const int code = Child(n);
        ASSERT_TRUE(code == 0 || code == 99) << "write " << n << ": " << code;
        if (code == 0) break; // the update went through before its n-th write
        killed = true;
        ASSERT_EQ(Snapshot(), before) << "killed at write " << n;
    }
    EXPECT_TRUE(killed);
    EXPECT_NE(Snapshot(), before) << "the last child applied";
}

// The host's writes after the script, in the apply's transaction, ask the server only what it
// does not know already: a link on an object the script created is its one property row (the
// object is new and already carries the change number), while the flag on the target unit, which
// the script did not write, touches the unit and replaces its row; the commit then records the
// target unit's last update once for all the objects the script and the host wrote, and writes
// the counter the apply drew from. The fewest write points at which the apply goes through (the
// fault seam failing the n-th write after the script) count them.
TEST_P(SyncApplyTest, TheHostsWritesOnCreatedObjectsAreOneRowEach) {
    ASSERT_TRUE(Begin());
    const long n = ApplyFailingEachHostWrite(100, [](long) {});
    ASSERT_NE(n, 0);
    EXPECT_EQ(g_hook.linksWritten, 3);
    EXPECT_EQ(n - 1, 2 + 2 + 1 + 1)
        << "the three links of the created rows in INSERTs of many rows (two rows, then one); "
           "the flag: touch, then its row replaced in place; the unit's last update; the counter";
}

// Rows the host writes again and again in the apply's transaction, rows that exist and rows the
// script created, go together with the other rows the transaction sends: each keeps the value
// written last, and a failure at any write after the script, one in the middle of those rows too,
// fails the apply with nothing of it stored.
TEST_P(SyncApplyTest, RowsWrittenAgainKeepTheLastValueAndAFailedOneRollsAllBack) {
    ASSERT_TRUE(Begin());
    g_rewriteEveryObject = true;
    const std::string before = Snapshot();
    const std::string rewritten = "SELECT COUNT(*) || '|' || COALESCE(SUM(CASE WHEN num_value = "
                                  "prop_id + 2000 THEN 1 ELSE 0 END), 0) FROM qv_physprop WHERE "
                                  "prop_id BETWEEN 200 AND 209";
    const long n = ApplyFailingEachHostWrite(
        200, [&](long at) { EXPECT_EQ(Snapshot(), before) << "failing host write " << at; });
    ASSERT_NE(n, 0);
    EXPECT_GT(n, 4) << "the rewrites took writes of their own";
    // The unit and the ten objects the script created, ten properties each.
    EXPECT_EQ(Rows(rewritten), "110|110") << "every row once, with the value written last";
}

// A write on an object whose row does not exist answers 36 inside the apply's transaction as
// outside it, and the apply then fails with nothing of it stored.
TEST_P(SyncApplyTest, AWriteOnAMissingRowIsReportedAndRollsTheApplyBack) {
    ASSERT_TRUE(Begin());
    g_strayId = 987654;
    const std::string before = Snapshot();
    ASSERT_TRUE(OpenUnits());
    EXPECT_NE(Apply(), 0);
    EXPECT_TRUE(g_hook.after);
    EXPECT_EQ(g_hook.strayAnswer, 36);
    EXPECT_EQ(Snapshot(), before);
}

// On PostgreSQL a row the transaction found but has not locked yet may be removed by another
// transaction before the write that counts on it reaches the server: the apply then fails with
// nothing of it stored. (On SQLite the apply's writer holds the whole database.)
TEST_P(SyncApplyTest, ARowRemovedBeforeItsWriteReachesTheServerFailsTheApply) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "no second writer while the apply runs";
    ASSERT_TRUE(Begin());
    const std::string old = std::to_string(ids["old"]);
    g_strayId = ids["old"];
    std::string removed;
    g_afterStrayWrite = [&] { removed = Rows("DELETE FROM qv_object WHERE id = " + old); };
    const std::string stock = std::to_string(ids["stock"]);
    const std::string created = "SELECT COUNT(*) FROM qv_object WHERE unit_id = " + stock;
    const std::string createdBefore = Rows(created);
    ASSERT_TRUE(OpenUnits());
    EXPECT_NE(Apply(), 0);
    EXPECT_EQ(g_hook.strayAnswer, 0) << "the row existed when it was written";
    EXPECT_EQ(removed, "") << "the other transaction waited for nothing and failed nothing";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + old), "0");
    EXPECT_EQ(Rows(created), createdBefore);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_physprop WHERE object_id = " + old), "0");
}

// While the apply's transaction runs, another client can neither remove the unit the script
// created objects in, nor draw an object id from the counter row the apply drew from, nor (on
// PostgreSQL) take the unit's adding lock as a writer that adds rows in it does: the
// transaction keeps what it read of the unit and the next sequence numbers below the containers
// it wrote without asking again.
TEST_P(SyncApplyTest, NoOtherWriterChangesWhatTheApplyKeepsUntilItEnds) {
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(OpenUnits());
    const std::string stock = std::to_string(ids["stock"]);
    // Each attempt gives up at once on SQLite ("database is locked") and after a short wait for
    // the row's lock on PostgreSQL.
    const std::string wait =
        kind == Kind::kPostgres ? "SET lock_timeout = '200ms'; " : "PRAGMA busy_timeout = 0; ";
    struct Attempt {
        const char* what;
        std::string sql;
        std::string answer;
    };
    std::vector<Attempt> attempts = {
        {"remove the target unit", "DELETE FROM qv_object WHERE id = " + stock, ""},
        {"draw an object id",
         "UPDATE qv_counter SET next_value = next_value + 1 WHERE name = "
         "'object'",
         ""},
    };
    if (kind == Kind::kPostgres)
        attempts.push_back({"take the unit's adding lock",
                            "SELECT pg_advisory_lock(CAST(CAST(CAST(CAST('qv_object' AS "
                            "regclass) AS oid) AS BIGINT) % 2147483647 AS INTEGER), CAST(" +
                                stock + " % 2147483647 AS INTEGER))",
                            ""});
    g_afterScript = [&] {
        for (Attempt& a : attempts)
            a.answer = Rows(wait + a.sql);
    };
    EXPECT_EQ(Apply(), 0);
    for (const Attempt& a : attempts)
        EXPECT_TRUE(a.answer.find(kind == Kind::kPostgres ? "lock timeout" : "locked") !=
                    std::string::npos)
            << a.what << ": " << a.answer;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + stock), "1");
}

// A unit removed by another client after the apply's transaction began but before the script
// wrote anything: on PostgreSQL nothing holds the unit yet, so the removal goes through and the
// creates, which read the unit only now, find it gone: the apply fails and stores nothing. On
// SQLite the transaction holds the database from its start, so the removal is refused and the
// apply goes through.
TEST_P(SyncApplyTest, AUnitRemovedBeforeTheScriptWritesIsNotWrittenInto) {
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(OpenUnits());
    const std::string stock = std::to_string(ids["stock"]);
    std::string answer;
    g_beforeScript = [&] {
        answer = Rows((kind == Kind::kPostgres ? "SET lock_timeout = '200ms'; "
                                               : "PRAGMA busy_timeout = 0; ") +
                      std::string("DELETE FROM qv_object WHERE id = ") + stock);
    };
    const KDMRC rc = Apply();
    const std::string created = Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + stock +
                                     " AND name IN ('Customer', 'Order', 'Order Line')");
    if (kind == Kind::kPostgres) {
        EXPECT_EQ(answer, "");
        EXPECT_NE(rc, 0);
        EXPECT_EQ(created, "0");
    } else {
        EXPECT_NE(answer.find("locked"), std::string::npos) << answer;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(created, "3");
    }
}

// The script's reads do not grow with the objects it creates: the place of the target unit, the
// next sequence number below each container and the diagram's main subject area are read once,
// and a new object's rows need no read at all. An apply into an empty diagram of a model with
// four more entities (twelve more objects) reads as often as the apply of the model as seeded.
TEST_P(SyncApplyTest, TheScriptsReadsDoNotGrowWithTheObjectsItCreates) {
    ASSERT_TRUE(Begin());
    HQVOBJ depot = 0;
    ASSERT_EQ(QVObjectCreate("Depot", "Diagram", library, 0, &depot), 0);
    ids["depot"] = QVObjectId(depot);
    QVObjectDrop(depot);
    ASSERT_TRUE(OpenUnits("depot"));
    ASSERT_EQ(Apply(), 0);
    const long seeded = g_scriptReads;
    CloseAll();
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);

    HQVOBJ orders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repoHandle, &orders), 0);
    for (const char* name : {"Invoice", "Payment", "Refund", "Supplier"}) {
        HQVOBJ entity = 0, attribute = 0;
        ASSERT_EQ(QVObjectCreate(name, "Entity", orders, 0, &entity), 0);
        for (const char* column : {"Code", "Amount"})
            ASSERT_EQ(QVObjectCreate(column, "Attribute", entity, 0, &attribute), 0);
    }
    HQVOBJ shop = 0;
    ASSERT_EQ(QVObjectCreate("Shop", "Diagram", library, 0, &shop), 0);
    ids["shop"] = QVObjectId(shop);
    QVObjectDrop(shop);
    ASSERT_TRUE(OpenUnits("shop"));
    ASSERT_EQ(Apply(), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + std::to_string(ids["shop"]) +
                   " AND class_id = 5"),
              "7");
    EXPECT_EQ(g_scriptReads, seeded)
        << "the larger apply read " << g_scriptReads - seeded << " times more";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SyncApplyTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
