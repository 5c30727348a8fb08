// The write path on stored rows: the base Server* operations (where a create lands, what an
// unknown or zero id gives, origin ids), change numbers on every write with deletions visible
// to loads of modified objects, and deletes that leave no dangling reference.
#include <functional>
#include <set>

#include "fixture.h"
#include "objmodel/qvmodel.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvprop.h"

namespace omtest {
namespace {

CQVObject* Object(HQVOBJ h) {
    return CQVObject::Deref(h, QV_CLASS_ANY);
}

std::string Id(uint32_t id) {
    return std::to_string(id);
}

class WritesTest : public RepoTest {
  protected:
    // Everything a write could touch, as an independent client sees it.
    std::string Snapshot() {
        return RowsOfEach({"SELECT * FROM qv_counter ORDER BY name",
                           "SELECT * FROM qv_object ORDER BY id",
                           "SELECT * FROM qv_member ORDER BY sa_id, member_id",
                           "SELECT * FROM qv_textprop ORDER BY object_id, prop_id",
                           "SELECT * FROM qv_physprop ORDER BY object_id, prop_id"});
    }
};

// The snapshot the fault loops compare, read by one client, holds each query's rows as a client
// of its own reads them: rows of many lines, an empty result, and a row with an empty text first.
TEST_P(WritesTest, ASnapshotInOneClientHoldsEachQuerysRows) {
    SeedSales();
    const std::vector<std::string> queries = {"SELECT * FROM qv_object ORDER BY id",
                                              "SELECT * FROM qv_object WHERE id < 0",
                                              "SELECT '' UNION ALL SELECT 'after an empty line'",
                                              "SELECT * FROM qv_counter ORDER BY name"};
    std::string oneByOne;
    for (const std::string& sql : queries)
        oneByOne += sql + "\n" + Rows(sql) + "\n";
    EXPECT_EQ(RowsOfEach(queries), oneByOne);
    EXPECT_NE(Rows(queries[0]), "");
}

TEST_P(WritesTest, BaseCreateLandsInTheUnitOfItsContextAndKeepsTheOrigin) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ hOrders = 0, hCust = 0, hModel = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["cust"], repo, &hCust), 0);
    const uint32_t model = static_cast<uint32_t>(
        std::stoul(Rows("SELECT id FROM qv_object WHERE name = 'Order Handling'")));
    ASSERT_EQ(QVObjectAllocateClosed(model, repo, &hModel), 0);
    CQVObject* orders = Object(hOrders);
    CQVObject* cust = Object(hCust);
    CQVObject* process = Object(hModel);

    // A unit as context: the entity lands in it, joins its main subject area, is its own origin.
    CQVObject* supplier = new CQVObject(QV_CLASS_ENTITY, "Supplier", orders, 0);
    ASSERT_EQ(supplier->ServerCreate(), 0);
    const std::string s = Id(supplier->GetId());
    EXPECT_NE(supplier->GetId(), 0u);
    EXPECT_TRUE(supplier->GetStateWord() & QV_STATE_CREATED);
    EXPECT_EQ(Rows("SELECT container_id || '|' || unit_id || '|' || library_id || '|' || depth || "
                   "'|' || origin_id FROM qv_object WHERE id = " +
                   s),
              Id(ids["orders"]) + "|" + Id(ids["orders"]) + "|" + Id(ids["Sales"]) + "|1|" + s);
    EXPECT_EQ(Rows("SELECT s.name FROM qv_member m JOIN qv_object s ON s.id = m.sa_id WHERE "
                   "m.member_id = " +
                   s),
              "<Main Subject Area>");
    // Another object as context: its container, one level deeper, in the same unit.
    CQVObject* code = new CQVObject(QV_CLASS_ATTRIBUTE, "Code", supplier, 0);
    ASSERT_EQ(code->ServerCreate(), 0);
    EXPECT_EQ(Rows("SELECT container_id || '|' || unit_id || '|' || depth FROM qv_object "
                   "WHERE id = " +
                   Id(code->GetId())),
              s + "|" + Id(ids["orders"]) + "|2");
    // A context moved into another unit in memory takes its creations there.
    cust->SetContext(process);
    CQVObject* mirror = new CQVObject(QV_CLASS_ATTRIBUTE, "Mirror", cust, 0);
    ASSERT_EQ(mirror->ServerCreate(), 0);
    EXPECT_EQ(Rows("SELECT container_id || '|' || unit_id FROM qv_object WHERE id = " +
                   Id(mirror->GetId())),
              Id(ids["cust"]) + "|" + Id(model));
    cust->SetContext(nullptr);
    // A copy keeps the first object of its chain.
    CQVObject* copy = new CQVObject(QV_CLASS_ENTITY, "Customer Copy", orders, 0);
    copy->SetOriginId(ids["cust"]);
    ASSERT_EQ(copy->ServerCreate(), 0);
    EXPECT_EQ(copy->GetOriginId(), ids["cust"]);
    EXPECT_EQ(Rows("SELECT origin_id FROM qv_object WHERE id = " + Id(copy->GetId())),
              Id(ids["cust"]));

    // Nothing to create in, or nothing stored to write to: 36 and not a row or id drawn.
    const std::string before = Snapshot();
    CQVObject* orphan = new CQVObject(QV_CLASS_ENTITY, "Orphan", nullptr, 0);
    EXPECT_EQ(orphan->ServerCreate(), 36) << "no context";
    CQVObject* unsaved = new CQVObject(QV_CLASS_ENTITY, "Unsaved", orders, 0);
    CQVObject* inUnsaved = new CQVObject(QV_CLASS_ATTRIBUTE, "A", unsaved, 0);
    EXPECT_EQ(inUnsaved->ServerCreate(), 36) << "a context without an id";
    CQVObject* ghost = new CQVObject(QV_CLASS_ENTITY, "Ghost", orders, 987654);
    CQVObject* inGhost = new CQVObject(QV_CLASS_ATTRIBUTE, "A", ghost, 0);
    EXPECT_EQ(inGhost->ServerCreate(), 36) << "a context whose row is gone";
    EXPECT_EQ(ghost->ServerSetProperty("Name"), 36);
    EXPECT_EQ(ghost->ServerSetProperty("Description"), 36);
    EXPECT_EQ(ghost->ServerDelete(), 36);
    EXPECT_EQ(unsaved->ServerSetProperty("Name"), 36);
    EXPECT_EQ(unsaved->ServerDelete(), 36);
    EXPECT_EQ(ghost->ServerAddMember(supplier), 36);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(inGhost->GetId(), 0u);
    orphan->Drop();

    QVObjectDrop(hOrders); // frees the objects made in it
    QVObjectDrop(hCust);
    QVObjectDrop(hModel);
}

// The base physical-property and feature writes: each kind of value upserts its row, an empty
// entry removes it, a physical "Name" renames, a reference to an unstored object or a feature the
// object does not hold gives 36 and writes nothing.
TEST_P(WritesTest, BasePhysicalPropertyAndFeatureWritesUpsertTheirRows) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HQVOBJ hOrders = 0, hCust = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["cust"], repo, &hCust), 0);
    const uint32_t displayId =
        static_cast<uint32_t>(std::stoul(Rows("SELECT id FROM qv_object WHERE name = 'Display1'")));
    HQVOBJ hDisplay = 0;
    ASSERT_EQ(QVObjectAllocateClosed(displayId, repo, &hDisplay), 0);

    CQVEntity* carrier = new CQVEntity("Carrier", Object(hOrders), 0);
    carrier->DFLTSetPhysicalProp(120, "by sea", 1, 1);
    carrier->DFLTSetPhysicalProp(121, Object(hCust), 1, 1);
    carrier->DFLTSetPhysicalProp(122, 7ul, 1, 1);
    ASSERT_EQ(carrier->ServerCreate(), 0);
    const std::string c = Id(carrier->GetId());
    EXPECT_EQ(Rows("SELECT prop_id || '|' || COALESCE(CAST(num_value AS TEXT), '') || '|' || "
                   "COALESCE(text_value, '') || '|' || COALESCE(CAST(ref_id AS TEXT), '') FROM "
                   "qv_physprop "
                   "WHERE object_id = " +
                   c + " ORDER BY prop_id"),
              "120||by sea|\n121|||" + Id(ids["cust"]) + "\n122|7||");

    // A changed value replaces the row; an emptied entry removes it.
    carrier->DFLTSetPhysicalProp(122, 8ul, 1, 0);
    EXPECT_EQ(carrier->ServerSetPhysicalProp(static_cast<unsigned short>(122)), 0);
    CQVProperty emptied(120, "");
    emptied.m_nKind = QV_PHYSPROP_EMPTY;
    EXPECT_EQ(carrier->ServerSetPhysicalProp(&emptied), 0);
    EXPECT_EQ(
        Rows(
            "SELECT prop_id || '|' || COALESCE(CAST(num_value AS TEXT), '') FROM qv_physprop WHERE "
            "object_id = " +
            c + " ORDER BY prop_id"),
        "121|\n122|8");

    // A physical "Name" renames the row.
    CQVProperty name(1, "Name");
    name.m_nKind = QV_PHYSPROP_TEXT;
    name.m_strText = "Shipper";
    EXPECT_EQ(carrier->ServerSetPhysicalProp(&name), 0);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + c), "Shipper");

    // Refusals write nothing.
    const std::string before = Snapshot();
    CQVObject* unstored = new CQVObject(QV_CLASS_ENTITY, "Unstored", Object(hOrders), 0);
    CQVProperty reference(121, "");
    reference.m_nKind = QV_PHYSPROP_OBJECT;
    reference.m_pObject = unstored;
    EXPECT_EQ(carrier->ServerSetPhysicalProp(&reference), 36);
    EXPECT_EQ(carrier->ServerSetPhysicalProp(static_cast<CQVProperty*>(nullptr)), 36);
    EXPECT_EQ(carrier->ServerSetFeature(1, 0, Object(hDisplay)), 36) << "no feature held";
    EXPECT_EQ(Snapshot(), before);
    unstored->SetContext(nullptr);
    unstored->Drop();

    // A feature held in memory lands under the display's id; setting it again replaces it.
    const RECT first{10, 20, 110, 70}, moved{15, 25, 115, 75};
    ASSERT_GE(carrier->SetFeature("Rectangle", "", Object(hDisplay), first, 0), 0);
    EXPECT_EQ(carrier->ServerSetFeature(1, 0, Object(hDisplay)), 0);
    carrier->SetFeature("Rectangle", "", Object(hDisplay), moved, 0);
    EXPECT_EQ(carrier->ServerSetFeature(1, 0, Object(hDisplay)), 0);
    EXPECT_EQ(Rows("SELECT display_id || '|' || x1 || '|' || y1 || '|' || x2 || '|' || y2 FROM "
                   "qv_feature WHERE object_id = " +
                   c),
              Id(displayId) + "|15|25|115|75");

    carrier->SetContext(nullptr);
    carrier->Drop();
    QVObjectDrop(hDisplay);
    QVObjectDrop(hCust);
    QVObjectDrop(hOrders);
}

TEST_P(WritesTest, EveryWriteChangesTheChangeNumberAndDeletionsAreLogged) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    auto changeOf = [&](uint32_t id) {
        return std::stoll(Rows("SELECT change_seq FROM qv_object WHERE id = " + Id(id)));
    };
    auto latest = [&] { return std::stoll(Rows("SELECT MAX(change_seq) FROM qv_object")); };

    // The "UD Enabled" procedure marks every unit of the library it sets.
    int64_t mark = latest();
    ASSERT_EQ(QVServerCall(repo, "qv_udenable_lib", ids["Sales"]), 0);
    for (const char* unit : {"orders", "stock"})
        EXPECT_GT(changeOf(ids[unit]), mark) << unit;

    // Members: the subject area changes when one is added or removed.
    HQVOBJ hBilling = 0, hLine = 0, hOrders = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["billing"], repo, &hBilling), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["line"], repo, &hLine), 0);
    mark = latest();
    ASSERT_EQ(Object(hBilling)->ServerAddMember(Object(hLine)), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member WHERE sa_id = " + Id(ids["billing"]) +
                   " AND member_id = " + Id(ids["line"])),
              "1");
    EXPECT_GT(changeOf(ids["billing"]), mark);
    mark = latest();
    ASSERT_EQ(Object(hBilling)->ServerRemoveMember(Object(hLine)), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member WHERE sa_id = " + Id(ids["billing"]) +
                   " AND member_id = " + Id(ids["line"])),
              "0");
    EXPECT_GT(changeOf(ids["billing"]), mark);

    // A deletion: the unit's modified-objects query lists what went after the version the unit
    // was loaded at, the subject areas it was a member of change, a later version sees nothing.
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repo, &hOrders), 0);
    const int64_t loaded = Object(hOrders)->GetVersion();
    HQVOBJ hOrder = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["order"], repo, &hOrder), 0);
    mark = latest();
    ASSERT_EQ(QVObjectDelete(hOrder), 0);
    EXPECT_GT(changeOf(ids["billing"]), mark) << "lost a member";
    HRTM gone = QVQueryExecute(repo, "Unit Get Deleted", hOrders, nullptr, 10);
    ASSERT_NE(gone, 0u);
    std::set<uint32_t> goneIds;
    for (UINT r = 0; r < rtm_get_nrows(gone); ++r)
        goneIds.insert(
            static_cast<uint32_t>(rtm_row_val(rtm_col_index(gone, "Id"), rtm_nth_row(gone, r))));
    rtm_delete(gone);
    EXPECT_EQ(goneIds, (std::set<uint32_t>{ids["order"], ids["order.no"], ids["order.date"]}));
    EXPECT_GT(std::stoll(Rows("SELECT MIN(change_seq) FROM qv_deletion")), loaded);
    // The same unit loaded now: nothing went since.
    Object(hOrders)->SetVersion(latest());
    gone = QVQueryExecute(repo, "Unit Get Deleted", hOrders, nullptr, 10);
    ASSERT_NE(gone, 0u);
    EXPECT_EQ(rtm_get_nrows(gone), 0u);
    rtm_delete(gone);
    // Deleting the unit itself leaves no log rows of it behind.
    QVObjectDrop(hOrder);
    ASSERT_EQ(QVObjectDelete(hOrders), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_deletion"), "0");
    QVObjectDrop(hOrders);
    QVObjectDrop(hBilling);
    QVObjectDrop(hLine);
}

// A write of an object of a unit, each in a transaction of its own, records on the unit's own row
// the time of the write and the login that made it, in a diagram and in a process model alike,
// and leaves the unit's change number as it was (the unit's own state did not change).
TEST_P(WritesTest, AWriteOfAUnitsObjectRecordsTheUnitsLastUpdate) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("bob", kBobPassword);
    const uint32_t model = static_cast<uint32_t>(
        std::stoul(Rows("SELECT id FROM qv_object WHERE name = 'Order Handling'")));
    // The write on the stored object of that id, through a handle of its own.
    auto on = [&](uint32_t id, const std::function<KDMRC(HQVOBJ)>& write) {
        HQVOBJ h = 0;
        KDMRC rc = QVObjectAllocateClosed(id, repo, &h);
        if (rc == 0) rc = write(h);
        QVObjectDrop(h);
        return rc;
    };
    auto describe = [](HQVOBJ h) {
        KDMRC rc = QVObjectOpen(h, QV_OPEN_READWRITE);
        if (rc == 0) rc = QVPropertySet(h, "Description", 2, 6, "mirror");
        if (rc == 0) rc = QVPropertyUpdate(h, "Description");
        QVObjectClose(h);
        return rc;
    };
    struct Case {
        const char* what;
        uint32_t unit;
        std::function<KDMRC()> write;
    } cases[] = {
        {"an entity created in a diagram", ids["orders"],
         [&] {
             return on(ids["orders"], [](HQVOBJ h) {
                 return (new CQVObject(QV_CLASS_ENTITY, "Supplier", Object(h), 0))->ServerCreate();
             });
         }},
        {"an attribute renamed", ids["orders"],
         [&] {
             return on(ids["cust.id"], [](HQVOBJ h) {
                 Object(h)->SetName("Key");
                 return Object(h)->ServerSetProperty("Name");
             });
         }},
        {"a member added to a subject area", ids["orders"],
         [&] {
             return on(ids["line"], [&](HQVOBJ line) {
                 return on(ids["billing"], [&](HQVOBJ area) {
                     return Object(area)->ServerAddMember(Object(line));
                 });
             });
         }},
        {"an entity deleted", ids["orders"],
         [&] { return on(ids["order"], [](HQVOBJ h) { return QVObjectDelete(h); }); }},
        {"a mirror described", model, [&] { return on(ids["m.cust"], describe); }},
        {"a mirror deleted", model,
         [&] { return on(ids["m.cust"], [](HQVOBJ h) { return QVObjectDelete(h); }); }},
    };
    int64_t instant = 2'000'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string unit = Id(c.unit);
        const std::string change = Rows("SELECT change_seq FROM qv_object WHERE id = " + unit);
        const std::string latest = Rows("SELECT MAX(change_seq) FROM qv_object");
        instant += 1000;
        {
            const PinnedClock clock(instant * 1000);
            ASSERT_EQ(c.write(), 0);
        }
        EXPECT_EQ(Rows("SELECT updated_by || '|' || updated_at || '|' || change_seq FROM "
                       "qv_object WHERE id = " +
                       unit),
                  "bob|" + std::to_string(instant) + "|" + change);
        EXPECT_GT(std::stoll(Rows("SELECT MAX(change_seq) FROM qv_object")), std::stoll(latest))
            << "the write drew a change number";
    }
}

// Every reference column points at a stored object (or session, user, profile).
const char* const kDangling =
    "SELECT (SELECT COUNT(*) FROM qv_assignment a WHERE NOT EXISTS (SELECT 1 FROM qv_user u "
    "WHERE u.user_id = a.user_id) OR NOT EXISTS (SELECT 1 FROM qv_profile p WHERE p.profile_id "
    "= a.profile_id) OR (a.object_id <> 0 AND NOT EXISTS (SELECT 1 FROM qv_object o WHERE o.id "
    "= a.object_id))) + (SELECT COUNT(*) FROM qv_physprop p WHERE p.ref_id IS NOT NULL AND NOT "
    "EXISTS (SELECT 1 FROM qv_object o WHERE o.id = p.ref_id)) + (SELECT COUNT(*) FROM "
    "qv_session s WHERE NOT EXISTS (SELECT 1 FROM qv_user u WHERE u.user_id = s.user_id)) + "
    "(SELECT COUNT(*) FROM qv_object v WHERE v.parent_rel = 1 AND NOT EXISTS (SELECT 1 FROM "
    "qv_object o WHERE o.id = v.parent_id)) + (SELECT COUNT(*) FROM qv_member m WHERE NOT EXISTS "
    "(SELECT 1 FROM qv_object o WHERE o.id = m.sa_id) OR NOT EXISTS (SELECT 1 FROM qv_object o "
    "WHERE o.id = m.member_id)) + (SELECT COUNT(*) FROM qv_feature f WHERE NOT EXISTS (SELECT 1 "
    "FROM qv_object o WHERE o.id = f.object_id) OR NOT EXISTS (SELECT 1 FROM qv_object o WHERE "
    "o.id = f.display_id)) + (SELECT COUNT(*) FROM qv_lock k WHERE NOT EXISTS (SELECT 1 FROM "
    "qv_session s WHERE s.session_id = k.session_id) OR NOT EXISTS (SELECT 1 FROM qv_object o "
    "WHERE o.id = k.object_id)) + (SELECT COUNT(*) FROM qv_access a WHERE NOT EXISTS (SELECT 1 "
    "FROM qv_session s WHERE s.session_id = a.session_id)) + (SELECT COUNT(*) FROM qv_object o "
    "WHERE o.container_id <> 0 AND NOT EXISTS (SELECT 1 FROM qv_object c WHERE c.id = "
    "o.container_id))";

TEST_P(WritesTest, DeletesLeaveNoDanglingReferences) {
    SeedSales();
    QVShutdown();
    // Bob works in the repository: his session locks a diagram.
    uint32_t bobs = 0;
    ASSERT_EQ(Helper("bob", "lock " + Id(ids["stock"]), &bobs), 0);
    const HQVOBJ repo = Session("alice", kAlicePassword);
    ASSERT_EQ(Rows(kDangling), "0");
    auto remove = [&](uint32_t id) {
        HQVOBJ h = 0;
        EXPECT_EQ(QVObjectAllocateClosed(id, repo, &h), 0);
        const KDMRC rc = QVObjectDelete(h);
        QVObjectDrop(h);
        return rc;
    };

    // A user: assignments and sessions (with their locks) go with it.
    ASSERT_EQ(remove(ids["Bob"]), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_session WHERE session_id = " + Id(bobs)), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock"), "0");
    EXPECT_EQ(Rows("SELECT lock_session FROM qv_object WHERE id = " + Id(ids["stock"])), "");
    EXPECT_EQ(Rows(kDangling), "0");
    // The session's own user stays.
    EXPECT_EQ(remove(ids["Alice"]), 37);
    // A profile: its assignments go.
    ASSERT_EQ(remove(ids["Designer"]), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_assignment"), "0");
    EXPECT_EQ(Rows(kDangling), "0");
    // A data-model entity a mirror links to: the link is a number and keeps the partner's id.
    ASSERT_EQ(remove(ids["cust"]), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_physprop p JOIN qv_property d ON d.prop_id = "
                   "p.prop_id WHERE d.name = 'ZLKDEntityId' AND p.num_value = " +
                   Id(ids["cust"]) + " AND p.object_id = " + Id(ids["m.cust"])),
              "1");
    // An object another refers to: the reference reads 0 and its owner changes.
    const std::string association =
        Rows("SELECT p.object_id FROM qv_physprop p WHERE p.ref_id = " + Id(ids["m.cust"]));
    ASSERT_FALSE(association.empty());
    const int64_t mark = std::stoll(Rows("SELECT MAX(change_seq) FROM qv_object"));
    ASSERT_EQ(remove(ids["m.cust"]), 0);
    EXPECT_EQ(Rows("SELECT COALESCE(p.num_value, -1) || '|' || COALESCE(p.ref_id, -1) FROM "
                   "qv_physprop p JOIN qv_property d ON d.prop_id = p.prop_id WHERE d.name = "
                   "'ZLEntityRef' AND p.object_id = " +
                   association),
              "0|-1");
    EXPECT_GT(std::stoll(Rows("SELECT change_seq FROM qv_object WHERE id = " + association)), mark);
    EXPECT_EQ(Rows(kDangling), "0");
    // A unit: its versions go with it.
    ASSERT_EQ(remove(ids["orders"]), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name LIKE 'V_: Orders'"), "0");
    EXPECT_EQ(Rows(kDangling), "0");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WritesTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
