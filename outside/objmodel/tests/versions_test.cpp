// Versions, merge and trace on seeded repositories of every kind: a snapshot holds the unit's
// objects as they were (rows checked by an independent client), a merge against a base snapshot
// keeps the target's own changes and follows the merge options, and the trace is written,
// archived into a file checked byte for byte, refused when the file is short or damaged, and
// purged; messages join the log and the trace.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "objmodel/qvmessage.h"
#include "objmodel/qvupdate.h"
#include "platform/win/msgbox.h"
#include "trace/archive_file.h"
#include "units_fixture.h"

namespace omtest {
namespace {

std::vector<std::string> g_descriptions;

KDMURC Collect(HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT, void*,
               const char*, int, unsigned short, int, int, QVTOGGLEPROC) {
    g_descriptions.clear();
    for (uint32_t i = 0; first && i < first->nCount; ++i) {
        char buffer[512];
        QVUpdateDisplayGetDescription(first->pItems[i], buffer, sizeof buffer);
        const bool cancelled = QVUpdateDisplayGetProp(first->pItems[i], 6) != 0;
        g_descriptions.push_back(std::string(cancelled ? "(off) " : "") + buffer);
    }
    return 0;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

class VersionsTest : public UnitsTest {
  protected:
    // A snapshot of a seeded unit through the C API.
    uint32_t Snapshot(uint32_t unitId, const char* name) {
        HQVOBJ h = 0;
        EXPECT_EQ(QVObjectAllocateClosed(unitId, repoHandle, &h), 0);
        EXPECT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
        const uint32_t id = QVDiagramSnapshot(h, name, "saved by the test");
        QVObjectClose(h);
        QVObjectDrop(h);
        return id;
    }

    std::string Names(uint32_t unit, int classId) {
        return Rows("SELECT name FROM qv_object WHERE unit_id = " + std::to_string(unit) +
                    " AND class_id = " + std::to_string(classId) + " ORDER BY name");
    }
};

TEST_P(VersionsTest, SnapshotHoldsTheObjectsAsTheyWere) {
    BeginSeeded();
    const std::string orders = std::to_string(ids["orders"]);
    const uint32_t snap = Snapshot(ids["orders"], "V2: Orders");
    ASSERT_NE(snap, 0u);
    const std::string s = std::to_string(snap);
    EXPECT_EQ(Rows("SELECT name, parent_id, parent_rel, type_code, is_archive, container_id FROM "
                   "qv_object WHERE id = " +
                   s),
              "V2: Orders|" + orders + "|1|6|0|" + std::to_string(ids["Sales"]));
    // Every object, property, member and feature of the unit has its copy in the version.
    for (const char* table : {"qv_object", "qv_physprop", "qv_textprop", "qv_feature"}) {
        const std::string key = std::string(table) == "qv_object" ? "id" : "object_id";
        const std::string count = "SELECT COUNT(*) FROM " + std::string(table) +
                                  " t JOIN qv_object o ON o.id = t." + key + " WHERE o.unit_id = ";
        EXPECT_EQ(Rows(count + s), Rows(count + orders)) << table;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member m JOIN qv_object a ON a.id = m.sa_id WHERE "
                   "a.unit_id = " +
                   s),
              Rows("SELECT COUNT(*) FROM qv_member m JOIN qv_object a ON a.id = m.sa_id WHERE "
                   "a.unit_id = " +
                   orders));
    // Members and features name the copies, never the original's objects.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_member m JOIN qv_object a ON a.id = m.sa_id JOIN "
                   "qv_object b ON b.id = m.member_id WHERE a.unit_id = " +
                   s + " AND b.unit_id <> " + s),
              "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_feature f JOIN qv_object a ON a.id = f.object_id "
                   "JOIN qv_object d ON d.id = f.display_id WHERE a.unit_id = " +
                   s + " AND d.unit_id <> " + s),
              "0");
    // Copies keep their origins: the version's Customer is a version of the original.
    EXPECT_EQ(Rows("SELECT origin_id FROM qv_object WHERE unit_id = " + s +
                   " AND name = "
                   "'Customer'"),
              std::to_string(ids["cust"]));

    // The original changes; the snapshot opened later still holds what was saved.
    Rows("UPDATE qv_object SET name = 'Client' WHERE id = " + std::to_string(ids["cust"]));
    EXPECT_EQ(Names(snap, 5), "Customer\nOrder\nOrder Line");
    CQVObject* version = Open(snap, false);
    ASSERT_NE(version, nullptr);
    EXPECT_NE(version->GetStateWord() & QV_STATE_READONLY, 0);
    std::vector<std::string> entities;
    CQVIterator* it = version->GetIterator(QV_ITER_CONTENTS, -1);
    for (CQVObject* o = it->GetFirst(QV_CLASS_ENTITY); o; o = it->GetNext())
        if (o->GetClassId() == QV_CLASS_ENTITY) entities.push_back(o->GetName());
    delete it;
    std::sort(entities.begin(), entities.end());
    EXPECT_EQ(entities, (std::vector<std::string>{"Customer", "Order", "Order Line"}));
    // A version cannot be locked, and a snapshot of a missing object or without a name is none.
    EXPECT_NE(version->Lock(nullptr, "Edit"), 0);
    EXPECT_EQ(QVDiagramSnapshot(0, "X", ""), 0u);
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repoHandle, &h), 0);
    EXPECT_EQ(QVDiagramSnapshot(h, "", ""), 0u);
    QVObjectDrop(h);

    // Comparing the unit with the snapshot shows what turns the snapshot into the unit.
    g_descriptions.clear();
    EXPECT_EQ(QVDiagramDiff(ids["orders"], snap, Collect, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(g_descriptions,
              (std::vector<std::string>{"{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> "
                                        "'Client'"}));
}

class StoredPluginFactory : public CQVClassFactory {
  public:
    CQVPluginObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                        CQVFactoryContext* context) override {
        return new StoredPluginObject(classId, context, context->m_strName, owner, context->m_nId);
    }
};

TEST_P(VersionsTest, AProcessModelDiffersFromItsSnapshotByWhatChangedSince) {
    BeginSeeded();
    const uint32_t model = static_cast<uint32_t>(std::stoul(
        Rows("SELECT id FROM qv_object WHERE name = 'Order Handling' AND class_id >= 256")));
    const uint32_t snap = Snapshot(model, "[alice on Monday]");
    ASSERT_NE(snap, 0u);
    // After the snapshot: a mirror entity renamed, a data store added, another removed, a CRUD
    // flag cleared.
    auto objectOf = [&](const char* name) {
        HQVOBJ h = 0;
        const std::string id =
            Rows("SELECT id FROM qv_object WHERE unit_id = " + std::to_string(model) +
                 " AND name = '" + name + "'");
        EXPECT_FALSE(id.empty()) << name;
        if (!id.empty()) {
            EXPECT_EQ(QVObjectAllocateClosed(static_cast<uint32_t>(std::stoul(id)), repoHandle, &h),
                      0);
        }
        return h;
    };
    HQVOBJ customer = objectOf("Customer");
    ASSERT_EQ(QVObjectRename(customer, "Client"), 0);
    QVObjectDrop(customer);
    HQVOBJ gone = objectOf("Orders DB");
    ASSERT_EQ(QVObjectDelete(gone), 0);
    QVObjectDrop(gone);
    HQVOBJ unit = objectOf("Order Handling");
    HQVOBJ added = 0;
    ASSERT_EQ(QVObjectCreate("Invoices DB", "ZLDatastore", unit, 0, &added), 0);
    QVObjectUnlock(added, 0, "Edit");
    QVObjectClose(added);
    QVObjectDrop(added);
    QVObjectDrop(unit);
    Rows("UPDATE qv_physprop SET num_value = 0 WHERE prop_id IN (SELECT prop_id FROM "
         "qv_property WHERE name = 'ZLCreateFlag') AND object_id IN (SELECT id FROM qv_object "
         "WHERE unit_id = " +
         std::to_string(model) + ")");

    // The snapshot still pairs every object it kept with the unit's, so what it shows is what
    // changed since; a store of physical properties shows the flag too.
    const std::vector<std::string> changed = {
        "{\\bCreate\\} ZLDatastore 'Invoices DB'",
        "{\\bUpdate\\} ZLKadmoEntity 'Client': {\\uName\\} 'Customer' -> 'Client'",
        "{\\bDelete\\} ZLDatastore 'Orders DB'"};
    StoredPluginFactory stored;
    FactoryScope scope(this, nullptr);
    for (CQVClassFactory* factory :
         {QVDefaultClassFactory(), static_cast<CQVClassFactory*>(&stored)}) {
        QVInstallClassFactory(factory);
        std::vector<std::string> expected = changed;
        if (factory == &stored)
            expected.insert(
                expected.begin() + 2,
                "{\\bUpdate\\} ZLCRUD 'Association.CRUD': {\\uZLCreateFlag\\} '1' -> '0'");
        g_descriptions.clear();
        EXPECT_EQ(QVDiagramDiff(model, snap, Collect, 0, 0, 0, nullptr), 0);
        EXPECT_EQ(g_descriptions, expected);
        // The plug-in Diff of the two units opened read-only shows the same.
        g_descriptions.clear();
        factory->m_pfnUpdateCallback = Collect;
        CQVObject* first = Open(model, false);
        CQVObject* second = Open(snap, false);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(repository->Diff(first, second, 0, nullptr), 0);
        EXPECT_EQ(g_descriptions, expected);
        factory->m_pfnUpdateCallback = nullptr;
        CloseAll();
        ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
    }
}

TEST_P(VersionsTest, MergeKeepsTheTargetsChangesAndFollowsTheOptions) {
    BeginSeeded();
    const uint32_t base = Snapshot(ids["orders"], "[alice on base]");
    const uint32_t client = Snapshot(ids["orders"], "client");
    ASSERT_NE(base, 0u);
    ASSERT_NE(client, 0u);
    // The client renames Customer; the target renamed Order since the base.
    Rows("UPDATE qv_object SET name = 'Client' WHERE unit_id = " + std::to_string(client) +
         " AND name = 'Customer'");
    Rows("UPDATE qv_object SET name = 'Purchase' WHERE id = " + std::to_string(ids["order"]));
    QVDefaultClassFactory()->m_pfnUpdateCallback = Collect;
    QVInitMergeOptions(nullptr);

    struct Case {
        const char* what;
        int entityOption;
        bool withBase;
        const char* customer; // the name Customer has afterwards
        const char* order;    // the name Order has afterwards
    };
    for (const Case& c : {Case{"keep target", 2, true, "Customer", "Purchase"},
                          Case{"take source without a base", 1, false, "Client", "Order"},
                          Case{"take source", 1, true, "Client", "Order"}}) {
        Rows("UPDATE qv_object SET name = 'Customer' WHERE id = " + std::to_string(ids["cust"]));
        Rows("UPDATE qv_object SET name = 'Purchase' WHERE id = " + std::to_string(ids["order"]));
        CloseAll();
        ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
        CQVObject* target = Open(ids["orders"], true);
        CQVObject* changed = Open(client, false);
        CQVObject* baseUnit = c.withBase ? Open(base, false) : nullptr;
        ASSERT_TRUE(target && changed);
        QVSetCurrentMergeOption(QV_CLASS_ENTITY, c.entityOption);
        EXPECT_EQ(repository->Merge(target, changed, baseUnit, nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + std::to_string(ids["cust"])),
                  c.customer)
            << c.what;
        if (c.withBase) {
            // The target's own rename survives; the review shows it switched off.
            EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + std::to_string(ids["order"])),
                      "Purchase")
                << c.what;
            EXPECT_NE(std::find(g_descriptions.begin(), g_descriptions.end(),
                                "(off) {\\bUpdate\\} Entity 'Order': {\\uName\\} 'Purchase' -> "
                                "'Order'"),
                      g_descriptions.end())
                << c.what;
        } else {
            EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + std::to_string(ids["order"])),
                      c.order)
                << c.what;
        }
    }
    // Merging switched off declines; the option table lists the model classes.
    QVSetMerging(0);
    CloseAll();
    ASSERT_EQ(QVObjectAllocateClosed(ids["Sales"], repoHandle, &library), 0);
    CQVObject* target = Open(ids["orders"], true);
    CQVObject* changed = Open(client, false);
    EXPECT_EQ(repository->Merge(target, changed, nullptr, nullptr, nullptr), QV_DECLINED);
    HRTM info = QVGetMergeOptionInfo();
    ASSERT_NE(info, 0u);
    EXPECT_EQ(rtm_get_nrows(info), 12u);
    const HRTMROW first = rtm_nth_row(info, 0);
    EXPECT_EQ(rtm_row_val(rtm_col_index(info, "Class_Id"), first), 4u);
    EXPECT_STREQ(
        reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(info, "Merge_Option_Name"), first)),
        "Take Source");
    EXPECT_EQ(rtm_row_val(rtm_col_index(info, "Is_Default"), first), 1u);
    rtm_delete(info);
    QVSetCurrentMergeOption(QV_CLASS_ENTITY, 0);
    EXPECT_EQ(QVGetCurrentMergeOption(QV_CLASS_ENTITY), 1) << "the class's default";
}

TEST_P(VersionsTest, TraceIsWrittenArchivedAndPurged) {
    BeginSeeded();
    unsigned long count = 0;
    struct tm first {
    }, last{};
    short mine = -1, all = -1;
    ASSERT_EQ(QVTraceStatus(repoHandle, &count, &first, &last, &mine, &all), 0);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(all, 0);
    // Nothing is traced while both flags are off.
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repoHandle, &h), 0);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectClose(h), 0);
    const std::string stock = std::to_string(ids["stock"]);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace WHERE object_id = " + stock), "0");

    mine = 1;
    ASSERT_EQ(QVTraceStatus(repoHandle, &count, &first, &last, &mine, &all), 0);
    EXPECT_EQ(mine, 1);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectLock(h, 0, "Edit"), 0);
    ASSERT_EQ(QVObjectUnlock(h, 0, "Edit"), 0);
    ASSERT_EQ(QVObjectClose(h), 0);
    QVObjectDrop(h);
    EXPECT_EQ(
        Rows("SELECT operation FROM qv_trace WHERE object_id = " + stock + " ORDER BY trace_id"),
        "Open\nLock\nUnlock\nClose");
    ASSERT_EQ(QVTraceStatus(repoHandle, &count, &first, &last, &mine, &all), 0);
    EXPECT_GE(count, 4u);
    EXPECT_NE(first.tm_mday, 0);
    const std::string rowsBefore = Rows("SELECT COUNT(*) FROM qv_trace");
    const std::string session = Rows("SELECT session_id FROM qv_trace WHERE object_id = " + stock +
                                     " AND operation = 'Open'");

    // Archive into a new file: header and first entry byte for byte, rows gone.
    const std::string dir = directory.empty() ? "/tmp" : directory;
    const std::string path = dir + "/trace_" + std::to_string(getpid()) + ".qva";
    std::remove(path.c_str());
    EXPECT_EQ(QVArchiveStatus(repoHandle, path.c_str(), nullptr), QV_FILE_MISSING);
    ASSERT_EQ(QVTraceArchive(repoHandle, path.c_str()), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace"), "0");
    std::string bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 289u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("rqx*\0", 5));
    std::string name(256, '\0');
    name.replace(0, 4, "Main");
    EXPECT_EQ(bytes.substr(9, 256), name);
    EXPECT_EQ(std::to_string(Le32(bytes, 265)), rowsBefore);
    EXPECT_EQ(Le32(bytes, 269), bytes.size());
    EXPECT_EQ(Le32(bytes, 273), 0u);
    EXPECT_EQ(Le32(bytes, 277), 0u);
    EXPECT_NE(Le32(bytes, 281), 0u);
    EXPECT_GE(Le32(bytes, 285), Le32(bytes, 281));
    // The entry of the stock's open: length, time, session, object, class, result and texts.
    const std::string open = std::string("\x04\x00", 2) + "Open" + std::string("\x05\x00", 2) +
                             "alice" + std::string("\x00\x00", 2);
    const size_t at = bytes.find(open);
    ASSERT_NE(at, std::string::npos);
    const size_t entry = at - 18 - 4;
    EXPECT_EQ(Le32(bytes, entry), 18u + open.size());
    EXPECT_EQ(std::to_string(Le32(bytes, entry + 8)), session);
    EXPECT_EQ(Le32(bytes, entry + 12), ids["stock"]);
    EXPECT_EQ(static_cast<unsigned char>(bytes[entry + 16]), QV_CLASS_DIAGRAM);
    EXPECT_EQ(Le32(bytes, entry + 18), 0u);
    char header[289];
    ASSERT_EQ(QVArchiveStatus(repoHandle, path.c_str(), header), 0);
    EXPECT_EQ(std::string(header, 289), bytes.substr(0, 289));

    // A second archive appends and keeps the first entry's time, and the mode the file was given.
    ASSERT_EQ(QVNote(repoHandle, "second"), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(QVTraceArchive(repoHandle, path.c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const std::string more = FileBytes(path);
    EXPECT_EQ(more.compare(289, bytes.size() - 289, bytes, 289, bytes.size() - 289), 0);
    EXPECT_EQ(Le32(more, 265), Le32(bytes, 265) + 1);
    EXPECT_EQ(Le32(more, 269), more.size());
    EXPECT_EQ(Le32(more, 281), Le32(bytes, 281));

    // Short, damaged, foreign and unterminated files are refused with a reason, and an
    // archive into them changes nothing.
    struct Bad {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    objmodel::ArchiveFile::Header foreign;
    foreign.repository = "Other";
    std::string unterminated = more;
    for (size_t i = 9; i < 265; ++i)
        unterminated[i] = 'M';
    for (const Bad& bad : {Bad{"short", more.substr(0, 288), "fewer than"},
                           Bad{"cut entry", more.substr(0, more.size() - 1), "past the end"},
                           Bad{"foreign", objmodel::ArchiveFile::EncodeHeader(foreign), "Other"},
                           Bad{"unterminated name", unterminated, "archives the repository"},
                           Bad{"not an archive", std::string(400, 'x'), "does not start"}}) {
        const std::string file = dir + "/bad_" + std::to_string(getpid()) + ".qva";
        std::ofstream(file, std::ios::binary) << bad.bytes;
        const int messages = QVGetMessageCount();
        EXPECT_EQ(QVArchiveStatus(repoHandle, file.c_str(), header), QV_NOT_FOUND) << bad.what;
        ASSERT_GT(QVGetMessageCount(), messages) << bad.what;
        EXPECT_NE(std::string(QVGetMessageText(QVGetMessageCount())).find(bad.reason),
                  std::string::npos)
            << bad.what << ": " << QVGetMessageText(QVGetMessageCount());
        EXPECT_EQ(QVTraceArchive(repoHandle, file.c_str()), QV_NOT_FOUND) << bad.what;
        EXPECT_EQ(FileBytes(file), bad.bytes) << bad.what;
        std::remove(file.c_str());
    }
    std::remove(path.c_str());

    // The purge keeps the rows of objects in use.
    ASSERT_EQ(QVObjectAllocateClosed(ids["orders"], repoHandle, &h), 0);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
    HQVOBJ other = 0;
    ASSERT_EQ(QVObjectAllocateClosed(ids["stock"], repoHandle, &other), 0);
    ASSERT_EQ(QVObjectOpen(other, QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectClose(other), 0);
    QVObjectDrop(other);
    ASSERT_EQ(QVTracePurge(repoHandle), 0);
    EXPECT_EQ(Rows("SELECT DISTINCT object_id FROM qv_trace"), std::to_string(ids["orders"]));
    QVObjectClose(h);
    QVObjectDrop(h);

    // The flag for all sessions is stored for every session.
    mine = 0;
    all = 1;
    ASSERT_EQ(QVTraceStatus(repoHandle, &count, &first, &last, &mine, &all), 0);
    EXPECT_EQ(Rows("SELECT value FROM qv_meta WHERE key = 'trace_all'"), "1");
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(all, 1);
}

// A message takes its name in place of its "%s" (and nothing else as a format), joins the
// message log, joins the trace while the session traces, and shows in a box with its kind's icon
// only when asked to.
TEST_P(VersionsTest, MessagesAreLoggedTracedAndShown) {
    BeginSeeded();
    desk::Reset();
    desk::SetQuiet(true);
    CMessage quiet("Error retrieving properties of diagram %s", QV_UNREADABLE, QV_MESSAGE_ERROR,
                   "100% Orders %s");
    EXPECT_STREQ(quiet.GetText(), "Error retrieving properties of diagram 100% Orders %s");
    const int logged = QVGetMessageCount();
    EXPECT_EQ(quiet.Log(), logged + 1);
    EXPECT_EQ(std::string(QVGetMessageText(logged + 1)), quiet.GetText());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace"), "0") << "the trace is off";
    EXPECT_EQ(quiet.Display(nullptr, 0), 0);
    EXPECT_TRUE(desk::MessageBoxes().empty());

    unsigned long count = 0;
    struct tm first {
    }, last{};
    short mine = 1, all = -1;
    ASSERT_EQ(QVTraceStatus(repoHandle, &count, &first, &last, &mine, &all), 0);
    CMessage traced("Stock %s is locked", QV_LOCKED, QV_MESSAGE_WARNING, "by bob");
    EXPECT_EQ(traced.Log(), logged + 2);
    EXPECT_EQ(Rows("SELECT operation || '|' || rc || '|' || detail FROM qv_trace"),
              "Message|37|Stock by bob is locked");
    EXPECT_EQ(traced.Display(nullptr, 1), IDOK);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Stock by bob is locked");
    EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    desk::Reset();
}

INSTANTIATE_TEST_SUITE_P(Kinds, VersionsTest, AllKinds(), KindName);

} // namespace
} // namespace omtest
