// Identity of stored objects: a class switch survives opens, objects are found by id once
// opened or given a new id, each repository has its own ids, and two objects of one id close
// leaving the session's access and lock rows in agreement.
#include <string>

#include "fixture.h"
#include "objmodel/qvfactory.h"

namespace omtest {
namespace {

using IdentityTest = RepoTest;

CQVObject* Of(HQVOBJ handle) {
    return CQVObject::Deref(handle, QV_CLASS_ANY);
}

TEST_P(IdentityTest, ClassSwitchSurvivesOpenResumeAndHeaderReads) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const auto twinClass = static_cast<unsigned short>(QVEncode(repo, "Class", "ZLKadmoEntity"));
    ASSERT_GT(twinClass, QV_FIRST_PLUGIN_CLASS - 1);
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["cust"], repo, &h), 0);
    Of(h)->SetClassId(twinClass);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READONLY), 0);
    EXPECT_EQ(QVObjectClassId(h), twinClass);
    ASSERT_EQ(QVObjectClose(h), 0);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_RESUME | QV_OPEN_READWRITE), 0);
    EXPECT_EQ(QVObjectClassId(h), twinClass);
    EXPECT_STREQ(QVObjectRetrieveDescription(h), "");
    EXPECT_EQ(QVObjectClassId(h), twinClass);
    EXPECT_EQ(Rows("SELECT class_id FROM qv_object WHERE id = " + std::to_string(ids["cust"])), "5")
        << "a switch is not stored";
    QVObjectClose(h);
    QVObjectDrop(h);
}

TEST_P(IdentityTest, ObjectsAreFoundOnceOpenedAndByTheirNewId) {
    SeedSales();
    QVShutdown();
    Session("alice", kAlicePassword);
    const uint32_t cust = ids["cust"], order = ids["order"];
    // Made by the installed factory outside the library's own paths.
    CQVFactoryContext context(QV_CLASS_ENTITY, "Customer", cust);
    CQVObject* o = CQVObject::m_pClassFactory->CreateObject(QV_CLASS_ENTITY, &context, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(CQVObject::Deref(cust, QV_CLASS_ANY), nullptr) << "not opened yet";
    ASSERT_EQ(o->ServerOpen(QV_OPEN_READONLY), 0);
    EXPECT_EQ(CQVObject::Deref(cust, QV_CLASS_ENTITY), o);
    ASSERT_EQ(o->Close(0), 0);
    o->SetId(order);
    EXPECT_EQ(CQVObject::Deref(order, QV_CLASS_ANY), o);
    EXPECT_EQ(CQVObject::Deref(cust, QV_CLASS_ANY), nullptr);
    EXPECT_EQ(o->Drop(), 0);
    EXPECT_EQ(CQVObject::Deref(order, QV_CLASS_ANY), nullptr);
}

TEST_P(IdentityTest, EachRepositoryHasItsOwnIds) {
    if (kind == Kind::kSqliteFile) GTEST_SKIP() << "a single file holds one repository";
    SeedSales();
    QVSetInstalling(1);
    HQVOBJ created = 0;
    ASSERT_EQ(QVObjectCreate("Second", "Quorvant", 0, 0, &created), 0);
    ASSERT_EQ(QVUseRepositoryDB(created), 0);
    QVObjectDrop(created);
    QVSetInstalling(0);
    QVShutdown();
    ASSERT_EQ(Start("alice", kAlicePassword), 0);
    const HQVOBJ main = Repo();
    const HQVOBJ second = QVObjectSelect(list, 1);
    ASSERT_STREQ(QVObjectName(second), "Second");
    auto begin = [](HQVOBJ repository) {
        ASSERT_EQ(QVUseRepositoryDB(repository), 0);
        ASSERT_NE(QVApplicationSessionStart(repository, 0, 0, nullptr), 0);
    };

    begin(second);
    HQVOBJ only = 0;
    ASSERT_EQ(QVObjectCreate("Only", "Library", second, 0, &only), 0);
    const uint32_t id = QVObjectId(only);
    EXPECT_EQ(CQVObject::Deref(id, QV_CLASS_ANY), Of(only));
    // Ids start at the same number in every repository: "Main" has an object of this id.
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + std::to_string(id)), "1");

    begin(main);
    EXPECT_EQ(CQVObject::Deref(id, QV_CLASS_ANY), nullptr) << "an object of the other repository";
    HQVOBJ same = 0;
    ASSERT_EQ(QVObjectAllocateClosed(id, main, &same), 0);
    EXPECT_EQ(CQVObject::Deref(id, QV_CLASS_ANY), Of(same));

    begin(second);
    EXPECT_EQ(CQVObject::Deref(id, QV_CLASS_ANY), Of(only));
    QVObjectDrop(only);
    QVObjectDrop(same);
}

TEST_P(IdentityTest, TwoObjectsOfOneIdCloseInAgreement) {
    SeedSales();
    QVShutdown();
    const HQVOBJ repo = Session("alice", kAlicePassword);
    const std::string stock = std::to_string(ids["stock"]);
    // The session's access and lock rows of the object.
    auto rows = [&] {
        return Rows("SELECT 'access ' || access_mode FROM qv_access WHERE object_id = " + stock) +
               ";" + Rows("SELECT 'lock ' || uses FROM qv_lock WHERE object_id = " + stock);
    };
    struct Case {
        const char* name;
        unsigned first, second;
        const char* bothOpen;
        const char* firstClosed;
        int accessLeft; // QVObjectAccessMode of the second after the first closes
    } cases[] = {
        {"locked, then read-write", 0x142, 0x42, "access 3;lock 1", "access 2;", 2},
        {"locked, then read-only", 0x142, 0x41, "access 3;lock 1", "access 1;", 1},
        {"read-write, then locked", 0x42, 0x142, "access 3;lock 1", "access 3;lock 1", 3},
        {"both locked", 0x142, 0x142, "access 3;lock 2", "access 3;lock 1", 3},
        {"both read-write", 0x42, 0x42, "access 2;", "access 2;", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HQVOBJ first = 0, second = 0;
        ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repo, &first), 0);
        ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repo, &second), 0);
        ASSERT_EQ(QVObjectOpen(first, c.first), 0);
        ASSERT_EQ(QVObjectOpen(second, c.second), 0);
        EXPECT_EQ(rows(), c.bothOpen);
        EXPECT_EQ(QVObjectClose(first), 0);
        EXPECT_EQ(rows(), c.firstClosed);
        EXPECT_EQ(QVObjectAccessMode(second), c.accessLeft);
        EXPECT_EQ(QVObjectClose(second), 0);
        EXPECT_EQ(rows(), ";");
        QVObjectDrop(first);
        QVObjectDrop(second);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IdentityTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
