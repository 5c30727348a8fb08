// Security on a seeded repository: users bound to server logins, permission profiles and their
// grants written through the review in one step, the users brought in step with the logins, the
// permission types, and names that reach the server as identifiers (PostgreSQL's tablespaces
// and roles) creating nothing else there.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvsecurity.h"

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

class SecurityTest : public RepoTest {
  protected:
    void TearDown() override {
        g_securityReview = nullptr;
        RepoTest::TearDown();
    }
};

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

INSTANTIATE_TEST_SUITE_P(Servers, SecurityTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
