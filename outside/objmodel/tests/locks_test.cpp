// Locks and accesses: refused across sessions, balanced over the dialogs' sequences, and the
// four readers of lock state agree.
#include "fixture.h"
#include "objmodel/qvquery.h"

namespace omtest {
namespace {

using LocksTest = RepoTest;

// The map row of an object id in the default map.
struct MapRow {
    uint32_t lockedBy = 0;
    int accesses = 0;
};
MapRow MapRowOf(HQVOBJ repo, uint32_t id) {
    MapRow out;
    HRTM map =
        QVQueryExecute(repo, QVQ_LIBRARY_TREES, reinterpret_cast<uintptr_t>(""), nullptr, 20);
    if (!map) return out;
    const HRTMROW row = rtm_find_row(map, rtm_col_index(map, "Id"), static_cast<RTM_VAL>(id));
    if (row) {
        out.lockedBy = static_cast<uint32_t>(rtm_row_val(rtm_col_index(map, "Locked By"), row));
        out.accesses = static_cast<int>(rtm_row_val(rtm_col_index(map, "Accesses"), row));
    }
    rtm_delete(map);
    return out;
}

// "Object Get Active Sessions": session → access mode.
std::map<uint32_t, int> ActiveSessions(HQVOBJ repo, uint32_t id) {
    std::map<uint32_t, int> out;
    HRTM t = QVQueryExecute(repo, "Object Get Active Sessions", id, nullptr, 10);
    if (!t) return out;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        out[static_cast<uint32_t>(rtm_row_val(rtm_col_index(t, "Id"), row))] =
            static_cast<int>(rtm_row_val(rtm_col_index(t, "Access_Mode"), row));
    }
    rtm_delete(t);
    return out;
}

TEST_P(LocksTest, AnotherSessionIsRefusedForAnyKindUntilItEnds) {
    SeedSales();
    QVShutdown();
    const uint32_t orders = ids["orders"];
    uint32_t bobs = 0;
    ASSERT_EQ(Helper("bob", "lock " + std::to_string(orders), &bobs), 0);
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(orders, repo, &h), 0);
    EXPECT_EQ(QVObjectLock(h, 0, "Edit"), 37);
    EXPECT_EQ(QVObjectLock(h, 0, "Review"), 37);
    EXPECT_EQ(QVObjectOpen(h, 0x102), 37);
    EXPECT_EQ(QVObjectOpen(h, 0x42), 0) << "reading is not refused";
    EXPECT_EQ(QVObjectClose(h), 0);
    HQVOBJ other = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &other), 0);
    EXPECT_EQ(QVObjectDelete(other), 37) << "a library whose diagram another session uses";

    // The four readers agree on bob's lock.
    char name[64] = {};
    EXPECT_EQ(QVObjectLockedBy(orders, name), bobs);
    EXPECT_STREQ(name, "Bob");
    EXPECT_EQ(MapRowOf(repo, orders).lockedBy, bobs);
    EXPECT_EQ(QVObjectAccessMode(h), 0);
    EXPECT_EQ(ActiveSessions(repo, orders), (std::map<uint32_t, int>{{bobs, 3}}));

    // An administrator ends bob's sessions; the lock is then granted.
    int64_t bobUser = ids["Bob"];
    EXPECT_EQ(QVEndAllSessions(repo, static_cast<uint32_t>(bobUser)), 0);
    EXPECT_EQ(QVObjectLock(h, 0, "Edit"), 0);
    EXPECT_EQ(QVObjectLock(h, 0, "Review"), 0) << "kinds of one session do not refuse each other";
    EXPECT_EQ(Rows("SELECT kind || ':' || uses FROM qv_lock ORDER BY kind"), "Edit:1\nReview:1");
    QVObjectDrop(h);
    QVObjectDrop(other);
}

TEST_P(LocksTest, UsesBalanceOverTheDialogSequences) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const uint32_t me = QVSessionId(repo);
    const std::string self = std::to_string(me);
    struct Step {
        const char* op; // create, open, lock, unlock, close
        unsigned mode;
        const char* uses; // "Edit" uses after the step ("" = no row)
        int access;       // QVObjectAccessMode after the step
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"create, close", {{"create", 0, "1", 3}, {"close", 0, "", 0}}},
        {"open locked, close", {{"open", 0x142, "1", 3}, {"close", 0, "", 0}}},
        {"open, lock, unlock, close",
         {{"open", 0x42, "", 2}, {"lock", 0, "1", 3}, {"unlock", 0, "", 2}, {"close", 0, "", 0}}},
        {"open locked, lock twice, unlock twice, close",
         {{"open", 0x102, "1", 3},
          {"lock", 0, "2", 3},
          {"lock", 0, "3", 3},
          {"unlock", 0, "2", 3},
          {"unlock", 0, "1", 3},
          {"close", 0, "", 0}}},
        {"read-only open, close", {{"open", 0x41, "", 1}, {"close", 0, "", 0}}},
    };
    int created = 0;
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        HQVOBJ h = 0;
        uint32_t id = 0;
        for (const Step& step : s.steps) {
            SCOPED_TRACE(step.op);
            const std::string op = step.op;
            if (op == "create") {
                HQVOBJ lib = 0;
                ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repo, &lib), 0);
                ASSERT_EQ(QVObjectCreate(("New " + std::to_string(++created)).c_str(), "Diagram",
                                         lib, 0, &h),
                          0);
                QVObjectDrop(lib);
            } else if (op == "open") {
                if (!h) {
                    ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repo, &h), 0);
                }
                ASSERT_EQ(QVObjectOpen(h, step.mode), 0);
            } else if (op == "lock") {
                ASSERT_EQ(QVObjectLock(h, 0, "Edit"), 0);
            } else if (op == "unlock") {
                ASSERT_EQ(QVObjectUnlock(h, 0, "Edit"), 0);
            } else {
                ASSERT_EQ(QVObjectClose(h), 0);
            }
            id = QVObjectId(h);
            EXPECT_EQ(Rows("SELECT uses FROM qv_lock WHERE kind = 'Edit' AND object_id = " +
                           std::to_string(id)),
                      step.uses);
            EXPECT_EQ(QVObjectAccessMode(h), step.access);
            // The map and the lock holder read the same rows.
            const bool locked = *step.uses != '\0';
            char name[64];
            EXPECT_EQ(QVObjectLockedBy(id, name), locked ? me : 0u);
            EXPECT_EQ(MapRowOf(repo, id).lockedBy, locked ? me : 0u);
            EXPECT_EQ(MapRowOf(repo, id).accesses, step.access ? 1 : 0);
            const std::map<uint32_t, int> active = ActiveSessions(repo, id);
            if (step.access) {
                EXPECT_EQ(active, (std::map<uint32_t, int>{{me, step.access}}));
            } else {
                EXPECT_TRUE(active.empty());
            }
        }
        EXPECT_EQ(QVObjectUnlock(h, 0, "Edit"), 36) << "no use left to give back";
        QVObjectDrop(h);
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_access"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE lock_session = " + self), "0");
}

TEST_P(LocksTest, VersionsOpenReadOnly) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HRTM snaps = QVQueryExecute(repo, "Diagram Get Snapshots", ids["orders"], nullptr, 10);
    ASSERT_NE(snaps, 0u);
    EXPECT_EQ(rtm_get_nrows(snaps), 2u);
    rtm_delete(snaps);
    const std::string versionId =
        Rows("SELECT id FROM qv_object WHERE parent_rel = 1 ORDER BY name LIMIT 1");
    HQVOBJ v = 0;
    ASSERT_EQ(QVObjectAllocateClosed(std::stoul(versionId), repo, &v), 0);
    EXPECT_EQ(QVObjectOpen(v, 0x102), 44);
    EXPECT_EQ(QVObjectOpen(v, 0x02), 0);
    EXPECT_EQ(QVObjectAccessMode(v), 1);
    EXPECT_EQ(QVObjectRename(v, "Other"), 44);
    QVObjectClose(v);
    QVObjectDrop(v);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LocksTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
