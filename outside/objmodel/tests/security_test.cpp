// Security on a seeded repository: users bound to server logins, permission profiles and their
// grants written through the review in one step, the users brought in step with the logins, the
// permission types, and names that reach the server as identifiers (PostgreSQL's tablespaces
// and roles) creating nothing else there.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "objmodel/qvfactory.h"
#include "objmodel/qvsecurity.h"
#include "objmodel/qvupdate.h"
#include "units_fixture.h"

namespace omtest {
namespace {

std::function<KDMURC(QVDISPLAYLIST*)> g_securityReview;

KDMURC SecurityReview(HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT, void*,
                      const char*, int, unsigned short, int, int, QVTOGGLEPROC) {
    return g_securityReview ? g_securityReview(first) : 0;
}

std::vector<std::string> Lines(const QVDISPLAYLIST* list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; list && i < list->nCount; ++i) {
        char buffer[512];
        EXPECT_EQ(QVUpdateDisplayGetDescription(list->pItems[i], buffer, sizeof buffer), 0);
        out.push_back(buffer);
    }
    return out;
}

HQVOBJ Element(HQVOBJ list, const std::string& name) {
    for (uint32_t i = 0; i < QVObjectSize(list); ++i)
        if (const HQVOBJ h = QVObjectSelect(list, i); h && name == QVObjectName(h)) return h;
    return 0;
}

// A list as read (opened with its elements) and a working copy with their properties.
struct ListPair {
    HQVOBJ read = 0, work = 0;
    ListPair(const char* element, const char* list) {
        EXPECT_EQ(QVListObjectAllocate(element, list, &read), 0);
        EXPECT_EQ(QVObjectOpen(read, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
        EXPECT_EQ(QVObjectCopy(read, &work, 1), 0);
    }
    ~ListPair() {
        QVObjectDrop(work);
        QVObjectClose(read);
        QVObjectDrop(read);
    }
};

class SecurityTest : public UnitsTest {
  protected:
    void TearDown() override {
        g_securityReview = nullptr;
        UnitsTest::TearDown();
    }
};

// The profile each user has on a permission object, by user name: "Alice=Designer,Bob=Reader".
std::string AssignmentsOf(HQVOBJ object) {
    const HRTM t = QVProfAssignmentsGet(object);
    if (!t) return "none";
    std::vector<std::string> lines;
    const int profile = rtm_col_index(t, "ProfileHandle"), user = rtm_col_index(t, "UserHandle");
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const HQVOBJ u = static_cast<HQVOBJ>(rtm_row_val(user, row));
        const HQVOBJ p = static_cast<HQVOBJ>(rtm_row_val(profile, row));
        lines.push_back(std::string(u ? QVObjectName(u) : "?") + "=" + (p ? QVObjectName(p) : "?"));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : ",") + line;
    return out;
}

// Points every permission object of a list at the elements of the given lists.
void Repoint(HQVOBJ permissionObjects, HQVOBJ profiles, HQVOBJ users) {
    for (uint32_t i = 0; i < QVObjectSize(permissionObjects); ++i)
        EXPECT_EQ(
            QVProfAssignmentUpdateHandles(QVObjectSelect(permissionObjects, i), profiles, users),
            0);
}

// Users and profiles change in working copies; one update writes every difference after the
// review, and a declined review writes nothing.
TEST_P(SecurityTest, UsersProfilesAndGrantsWriteThroughTheReviewInOneStep) {
    SeedSales();
    QVShutdown();
    Session("alice", kAlicePassword);
    ListPair users("User", "Users"), profiles("Permission Profile", "Permission Profiles");
    const HQVOBJ bob = Element(users.work, "Bob");
    ASSERT_NE(bob, 0u);
    int32_t bobLogin = 0;
    ASSERT_EQ(QVPropertyGet(bob, "Server Id", QV_PROP_NUMBER, 4, &bobLogin), 0);
    EXPECT_GT(bobLogin, 0);
    char login[64] = {};
    ASSERT_EQ(QVPropertyGet(bob, "Server Name", QV_PROP_TEXT, sizeof login, login), 0);
    EXPECT_STREQ(login, "bob");

    // Bob's login gets another user; a profile is new and the default; Designer may delete.
    ASSERT_EQ(QVObjectDelete(bob), 0);
    HQVOBJ robert = 0;
    ASSERT_EQ(QVObjectAllocate("Robert", "User", users.work, &robert), 0);
    ASSERT_EQ(QVPropertySet(robert, "Server Id", QV_PROP_NUMBER, 4, &bobLogin), 0);
    ASSERT_EQ(QVPropertySet(robert, "Server Name", QV_PROP_TEXT, 3, "bob"), 0);
    const HQVOBJ designer = Element(profiles.work, "Designer");
    ASSERT_NE(designer, 0u);
    EXPECT_EQ(QVObjectGetPermission(designer, "Update"), 1);
    EXPECT_EQ(QVObjectGetPermission(designer, "Delete"), 0);
    const int32_t on = 1;
    ASSERT_EQ(QVPropertySet(designer, "Delete", QV_PROP_NUMBER, 4, &on), 0);
    HQVOBJ auditor = 0;
    ASSERT_EQ(
        QVObjectAllocate("Auditor's \"view\"; --", "Permission Profile", profiles.work, &auditor),
        0);
    ASSERT_EQ(QVPropertySet(auditor, "Read", QV_PROP_NUMBER, 4, &on), 0);
    ASSERT_EQ(QVPropertySet(auditor, "IsDefault", QV_PROP_NUMBER, 4, &on), 0);
    EXPECT_EQ(QVObjectGetPermission(auditor, "Read"), 1);
    // One default: the former one gives it up.
    const int32_t off = 0;
    for (uint32_t i = 0; i < QVObjectSize(profiles.work); ++i)
        if (const HQVOBJ p = QVObjectSelect(profiles.work, i); QVObjectId(p) != 0) {
            ASSERT_EQ(QVPropertySet(p, "IsDefault", QV_PROP_NUMBER, 4, &off), 0);
        }
    // Both kinds in one list per side, as the security manager hands them over.
    ASSERT_EQ(QVListAppend(profiles.work, users.work), 0);
    ASSERT_EQ(QVListAppend(profiles.read, users.read), 0);

    const std::string before = Rows("SELECT COUNT(*) FROM qv_object") + "/" +
                               Rows("SELECT COUNT(*) FROM qv_profile_perm WHERE granted <> 0");
    std::vector<std::string> shown;
    g_securityReview = [&](QVDISPLAYLIST* first) -> KDMURC {
        shown = Lines(first);
        return 2;
    };
    EXPECT_EQ(QVObjectUpdate(0, profiles.work, profiles.read, SecurityReview, 0, 0, 0, 0), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object") + "/" +
                  Rows("SELECT COUNT(*) FROM qv_profile_perm WHERE granted <> 0"),
              before)
        << "declined: nothing written";
    auto has = [&](const std::string& prefix) {
        for (const std::string& line : shown)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("{\\bCreate\\} User 'Robert'"));
    EXPECT_TRUE(has("{\\bDelete\\} User 'Bob'"));
    EXPECT_TRUE(has("{\\bCreate\\} Permission Profile 'Auditor's \"view\"; --'"));
    EXPECT_TRUE(has("{\\bUpdate\\} Permission Profile 'Designer': {\\uDelete"));

    g_securityReview = nullptr;
    ASSERT_EQ(QVObjectUpdate(0, profiles.work, profiles.read, SecurityReview, 0, 0, 0, 0), 0);
    EXPECT_EQ(Rows("SELECT o.name || '|' || u.login_id || '|' || u.login_name || '|' || "
                   "u.is_admin FROM qv_user u JOIN qv_object o ON o.id = u.user_id "
                   "ORDER BY o.name"),
              "Alice|" + Rows("SELECT login_id FROM qv_user WHERE login_name = 'alice'") +
                  "|alice|1\nRobert|" + std::to_string(bobLogin) + "|bob|0");
    EXPECT_EQ(Rows("SELECT o.name || '|' || p.is_default FROM qv_profile p JOIN qv_object o ON "
                   "o.id = p.profile_id ORDER BY o.name"),
              "Auditor's \"view\"; --|1\nDefault|0\nDesigner|0\nReader|0");
    EXPECT_EQ(
        Rows(
            "SELECT DISTINCT o.name || ':' || t.name FROM qv_profile_perm g JOIN qv_perm_type t ON "
            "t.perm_type_id = g.perm_type_id JOIN qv_object o ON o.id = g.profile_id "
            "WHERE g.granted <> 0 AND o.name IN ('Designer', 'Auditor''s \"view\"; --') "
            "ORDER BY 1"),
        "Auditor's \"view\"; --:Read\nDesigner:Create\nDesigner:Delete\nDesigner:Lock\n"
        "Designer:Read\nDesigner:Update");

    // Read again, the lists show what was written; a second update finds nothing to do.
    ListPair again("Permission Profile", "Permission Profiles");
    const HQVOBJ stored = Element(again.read, "Auditor's \"view\"; --");
    ASSERT_NE(stored, 0u);
    int32_t isDefault = 0;
    ASSERT_EQ(QVPropertyGet(stored, "IsDefault", QV_PROP_NUMBER, 4, &isDefault), 0);
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(QVObjectGetPermission(stored, "Read"), 1);
    EXPECT_EQ(QVObjectGetPermission(stored, "Update"), 0);
    g_securityReview = [&](QVDISPLAYLIST* first) -> KDMURC {
        EXPECT_EQ(Lines(first), std::vector<std::string>{}) << "nothing to review";
        return 0;
    };
    ASSERT_EQ(QVObjectUpdate(0, again.work, again.read, SecurityReview, 0, 0, 0, 0), 0);
}

// Users follow the server's logins by id: a renamed login's name is taken over, a user whose
// login is gone keeps its row with "Server Id" -1.
TEST_P(SecurityTest, UsersFollowTheServersLogins) {
    SeedSales();
    Rows("UPDATE qv_user SET login_name = 'robert' WHERE login_name = 'bob'");
    Rows("INSERT INTO qv_object (id, class_id, name, origin_id, created_at, change_seq) "
         "VALUES (900001, 10, 'Ghost', 900001, 0, 0)");
    Rows("INSERT INTO qv_user (user_id, login_id, login_name, is_admin, is_group) "
         "VALUES (900001, 987654, 'ghost', 0, 0)");
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = 900001"), "1");
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    ASSERT_EQ(QVSyncUsers(repo), 0);
    EXPECT_EQ(Rows("SELECT o.name || '|' || u.login_name || '|' || CASE WHEN u.login_id = -1 THEN "
                   "1 ELSE 0 END FROM "
                   "qv_user u JOIN qv_object o ON o.id = u.user_id ORDER BY o.name"),
              "Alice|alice|0\nBob|bob|0\nGhost|ghost|1");
    ListPair users("User", "Users");
    int32_t serverId = 0;
    ASSERT_EQ(
        QVPropertyGet(Element(users.read, "Ghost"), "Server Id", QV_PROP_NUMBER, 4, &serverId), 0);
    EXPECT_EQ(serverId, -1);
    EXPECT_EQ(QVSyncUsers(0x7777), 40) << "a bad handle";
}

// The permission types per context class, and the table handed out last is the library's.
TEST_P(SecurityTest, PermissionTypesOfTheRepository) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    HRTM types = QVRepositoryGetPermTypes(repo);
    ASSERT_NE(types, 0u);
    const int context = rtm_col_index(types, "ContextClassName");
    const int name = rtm_col_index(types, "PermissionTypeName");
    const int kindColumn = rtm_col_index(types, "ContextClassId");
    ASSERT_GE(rtm_col_index(types, "TargetClassId"), 0);
    std::string library;
    for (UINT r = 0; r < rtm_get_nrows(types); ++r) {
        const HRTMROW row = rtm_nth_row(types, r);
        const std::string c = reinterpret_cast<const char*>(rtm_row_val(context, row));
        const std::string n = reinterpret_cast<const char*>(rtm_row_val(name, row));
        if (c == "Library") {
            EXPECT_EQ(static_cast<int>(rtm_row_val(kindColumn, row)), 1);
            library += n + ",";
        }
        if (c == "Quorvant") {
            EXPECT_EQ(static_cast<int>(rtm_row_val(kindColumn, row)), 0);
        }
    }
    EXPECT_EQ(library, "Read,Update,Create,Delete,Lock,");
    EXPECT_NE(QVRepositoryGetPermTypes(repo), 0u) << "the earlier table is freed, not leaked";
    EXPECT_EQ(QVRepositoryGetPermTypes(0x7777), 0u);
}

// PostgreSQL: repository, tablespace and role names reach the server as quoted identifiers or
// bound values; names with quotes and semicolons make nothing else on the server, and a
// creation the server refuses leaves nothing behind.
TEST_P(SecurityTest, HostileRepositoryTablespaceAndRoleNamesCreateNothingElse) {
    if (kind != Kind::kPostgres) GTEST_SKIP() << "tablespaces and roles are PostgreSQL's";
    QVSetInstalling(1);
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    auto serverObjects = [&] {
        return Rows("SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace WHERE "
                    "nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'") +
               "/" + Rows("SELECT COUNT(*) FROM pg_roles") + "/" +
               Rows("SELECT COUNT(*) FROM pg_tablespace");
    };
    const std::string before = serverObjects();
    const char* const refused[] = {
        "ts\"; CREATE SCHEMA hostile_a; --;pg_default;bob",
        "pg_default;ix'; CREATE SCHEMA hostile_b; --;bob",
        "pg_default;pg_default;bob\"; CREATE SCHEMA hostile_c; --",
        "pg_default;pg_default;x'); CREATE ROLE hostile_d; --",
        "pg_default;pg_default;bob; CREATE SCHEMA hostile_f",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        HQVOBJ repo = 0;
        EXPECT_NE(QVObjectCreate(name, "Quorvant", 0, 0, &repo), 0);
        if (repo) QVObjectDrop(repo);
        EXPECT_EQ(serverObjects(), before);
        EXPECT_EQ(MasterRows("SELECT COUNT(*) FROM qvm_repository"), "0");
    }
    // A name without semicolons names no tablespace: it is a bound value, stored as it is.
    const std::string hostile = "Main\" ) DROP SCHEMA qv_master CASCADE --'";
    HQVOBJ repo = 0;
    ASSERT_EQ(QVObjectCreate(hostile.c_str(), "Quorvant", 0, 0, &repo), 0);
    EXPECT_EQ(MasterRows("SELECT name || '|' || location FROM qvm_repository"), hostile + "|qvr_1");
    // A role that names no role is refused by the server, and grants nothing else.
    const std::string grants = Rows("SELECT COUNT(*) FROM information_schema.role_usage_grants") +
                               Rows("SELECT COUNT(*) FROM pg_namespace");
    EXPECT_NE(SetQuorvantRoleName(repo, "bob\"; CREATE SCHEMA hostile_e; --"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.role_usage_grants") +
                  Rows("SELECT COUNT(*) FROM pg_namespace"),
              grants);
    EXPECT_EQ(Rows("SELECT has_schema_privilege('bob', 'qvr_1', 'USAGE')"), "f");
    QVObjectDrop(repo);
}

// Assignments change in working permission objects (the repository and a library) and are
// written with new users and profiles in one update; the rights they give are then enforced: a
// user without "Delete" on the library sees the deletes of an update and of a merge
// prohibited and nothing goes.
TEST_P(SecurityTest, AssignmentsAreWrittenAndTheRightsTheyGiveEnforced) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    ListPair users("User", "Users"), profiles("Permission Profile", "Permission Profiles");
    HQVOBJ objects = 0, objectsWork = 0;
    ASSERT_EQ(QVListObjectAllocate("Permission Object", "Permission Objects", &objects), 0);
    ASSERT_EQ(QVListObjectAllocate("Permission Object", "Permission Objects", &objectsWork), 0);
    // The repository itself and the library "Sales", read and worked on.
    HQVOBJ whole = 0, wholeWork = 0, sales = 0, salesWork = 0;
    ASSERT_EQ(QVObjectAllocate(QVObjectName(repo), "Quorvant", objects, &whole), 0);
    ASSERT_EQ(QVObjectAllocate(QVObjectName(repo), "Quorvant", objectsWork, &wholeWork), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], objects, &sales), 0);
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], objectsWork, &salesWork), 0);
    EXPECT_EQ(QVObjectSize(objects), 2u) << "both joined the list";
    for (HQVOBJ o : {whole, wholeWork, sales, salesWork})
        ASSERT_EQ(QVProfAssignmentsRetrieve(o), 0);
    Repoint(objects, profiles.read, users.read);
    Repoint(objectsWork, profiles.work, users.work);
    EXPECT_EQ(AssignmentsOf(sales), "Alice=Designer,Bob=Reader");
    EXPECT_EQ(AssignmentsOf(salesWork), "Alice=Designer,Bob=Reader");
    EXPECT_EQ(AssignmentsOf(whole), "");

    // Bob may read and write but not delete in Sales; Alice has no profile there any more; a
    // new user has a new profile on the repository.
    HQVOBJ writer = 0, robert = 0;
    ASSERT_EQ(QVObjectAllocate("Writer", "Permission Profile", profiles.work, &writer), 0);
    const int32_t on = 1;
    for (const char* right : {"Read", "Update", "Create", "Lock"})
        ASSERT_EQ(QVPropertySet(writer, right, QV_PROP_NUMBER, 4, &on), 0);
    ASSERT_EQ(QVObjectAllocate("Robert", "User", users.work, &robert), 0);
    int32_t bobLogin = 0;
    ASSERT_EQ(QVPropertyGet(Element(users.work, "Bob"), "Server Id", QV_PROP_NUMBER, 4, &bobLogin),
              0);
    ASSERT_EQ(QVPropertySet(robert, "Server Id", QV_PROP_NUMBER, 4, &bobLogin), 0);
    ASSERT_EQ(QVPropertySet(robert, "Server Name", QV_PROP_TEXT, 3, "bob"), 0);
    EXPECT_NE(QVProfAssignmentSet(salesWork, Element(users.work, "Bob"), writer), 0);
    EXPECT_NE(QVProfAssignmentSet(salesWork, Element(users.work, "Alice"), 0), 0);
    EXPECT_NE(QVProfAssignmentSet(wholeWork, robert, writer), 0);
    EXPECT_EQ(QVProfAssignmentSet(salesWork, 0, writer), 0) << "no user";
    EXPECT_EQ(AssignmentsOf(salesWork), "Bob=Writer");
    EXPECT_EQ(AssignmentsOf(sales), "Alice=Designer,Bob=Reader") << "the side as read is kept";
    // Removing a user takes it out of every permission object of the list.
    HQVOBJ ghost = 0;
    ASSERT_EQ(QVObjectAllocate("Ghost", "User", users.work, &ghost), 0);
    EXPECT_NE(QVProfAssignmentSet(salesWork, ghost, writer), 0);
    EXPECT_NE(QVProfAssignmentSet(wholeWork, ghost, writer), 0);
    ASSERT_EQ(QVRemoveUserFromProfileAssignments(objectsWork, ghost), 0);
    EXPECT_EQ(AssignmentsOf(salesWork), "Bob=Writer");
    EXPECT_EQ(AssignmentsOf(wholeWork), "Robert=Writer");
    ASSERT_EQ(QVObjectDelete(ghost), 0);

    // One list per side, every assignment pointing into it, written in one step.
    for (HQVOBJ side : {objects, objectsWork}) {
        const bool work = side == objectsWork;
        ASSERT_EQ(QVListAppend(side, work ? profiles.work : profiles.read), 0);
        ASSERT_EQ(QVListAppend(side, work ? users.work : users.read), 0);
        Repoint(side, side, side);
    }
    std::vector<std::string> shown;
    g_securityReview = [&](QVDISPLAYLIST* first) -> KDMURC {
        shown = Lines(first);
        return 0;
    };
    ASSERT_EQ(QVObjectUpdate(0, objectsWork, objects, SecurityReview, 0, 0, 0, 0), 0);
    auto has = [&](const std::string& line) {
        return std::find(shown.begin(), shown.end(), line) != shown.end();
    };
    EXPECT_TRUE(has("{\\bUpdate\\} Library 'Sales': {\\uProfile of Bob\\} 'Reader' -> 'Writer'"))
        << ::testing::PrintToString(shown);
    EXPECT_TRUE(has("{\\bUpdate\\} Library 'Sales': {\\uProfile of Alice\\} 'Designer' -> ''"));
    const std::string profileOf =
        "SELECT o.name || '=' || p.name FROM qv_assignment a JOIN qv_object o ON o.id = a.user_id "
        "JOIN qv_object p ON p.id = a.profile_id WHERE a.object_id = ";
    EXPECT_EQ(Rows(profileOf + std::to_string(ids["Sales"]) + " ORDER BY 1"), "Bob=Writer");
    EXPECT_EQ(Rows(profileOf + "0 ORDER BY 1"), "Robert=Writer");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'Ghost'"), "0");
    for (HQVOBJ o : {objects, objectsWork}) {
        QVObjectClose(o);
        QVObjectDrop(o);
    }
    for (HQVOBJ o : {whole, wholeWork, sales, salesWork})
        QVObjectDrop(o);
    QVShutdown();

    // Bob makes Stock like Orders: its creates are allowed, its deletes prohibited.
    Begin("bob", kBobPassword);
    CQVObject *orders = nullptr, *stock = nullptr;
    ASSERT_TRUE(OpenOrdersIntoStock(&orders, &stock));
    std::vector<uint32_t> kept;
    QVDefaultClassFactory()->m_pfnUpdateCallback = SecurityReview;
    g_securityReview = [&](QVDISPLAYLIST* first) -> KDMURC {
        for (uint32_t i = 0; first && i < first->nCount; ++i) {
            const HQVITEM item = first->pItems[i];
            if (QVUpdateDisplayGetProp(item, 1) == 2) {
                EXPECT_EQ(QVUpdateDisplayGetProp(item, 6), 2u) << "the delete is prohibited";
                kept.push_back(QVObjectId(static_cast<HQVOBJ>(QVUpdateDisplayGetProp(item, 0))));
            }
            if (QVUpdateDisplayGetProp(item, 1) == 1) {
                EXPECT_NE(QVUpdateDisplayGetProp(item, 6), 2u) << "creates are granted";
            }
        }
        return 0;
    };
    // The same rights hold for an update and for a merge.
    EXPECT_EQ(repository->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    ASSERT_FALSE(kept.empty()) << "Stock holds what Orders lacks";
    const size_t updated = kept.size();
    QVSetMerging(1);
    for (unsigned short classId : {QV_CLASS_ENTITY, QV_CLASS_ATTRIBUTE})
        QVSetCurrentMergeOption(classId, 1); // take the source
    EXPECT_EQ(repository->Merge(stock, orders, nullptr, nullptr, nullptr), 0);
    for (unsigned short classId : {QV_CLASS_ENTITY, QV_CLASS_ATTRIBUTE})
        QVSetCurrentMergeOption(classId, 0);
    QVSetMerging(0);
    EXPECT_GT(kept.size(), updated) << "the merge's deletes were shown prohibited";
    for (uint32_t id : kept)
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + std::to_string(id)), "1");
}

INSTANTIATE_TEST_SUITE_P(Servers, SecurityTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
