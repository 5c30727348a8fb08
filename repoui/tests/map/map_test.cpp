// The repository map over a seeded repository on a SQLite server and on a PostgreSQL server:
// navigation, lookups, readers, the information text, icons (lock icons of this session and of
// another login's session), copies, the selection and local changes; and a picture of the map.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "objmodel/qvapi.h"
#include "outside/modelcore/tests/pg_cluster.h"
#include "platform/desk/desk.h"
#include "platform/win/gdi.h"
#include "platform/win/module.h"
#include "platform/win/window.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_map.h"
#include "repoui/tests/host/host.h"
#include "uibase/utility.h"

namespace fs = std::filesystem;
using repouitest::App;
using repouitest::TestServer;

namespace {

const char kWithSubjects[] = "Repository Map For Open Dialog with Subjects";
const char kToVersions[] = "Repository Map To Versions";

// ---- The seeded repository
// -----------------------------------------------------------------------
//
// The sample repository "Main" (owner alice, second user bob):
//   Archive  library (auto-archive, user-defined)     Legacy (layout diagram)
//   Quotes   library                                   Bill's 'Q' Model
//   Sales    library                                   Orders: subject areas <Main Subject Area>
//                                                        and Billing, versions V1 and V0 (archive);
//                                                      Stock (physical diagram); a process model

// The program's PostgreSQL cluster starts before the servers are made and stops after they are
// gone.
const auto* const kCluster = ::testing::AddGlobalTestEnvironment(new pgtest::ClusterEnvironment);

class ServersEnvironment : public ::testing::Environment {
  public:
    // The program's start-up: the application loads its pictures.
    void SetUp() override { App().QVInitInstance(); }
    void TearDown() override {
        repouitest::Disconnect();
        repouitest::DestroySeededServers();
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServersEnvironment);

// Opens the object with the mode in the application's session; the handle stays open.
HQVOBJ OpenObject(uint32_t id, unsigned mode) {
    HQVOBJ handle = 0;
    if (QVObjectAllocateClosed(id, App().GetCurrentRepository(), &handle) != 0) return 0;
    if (QVObjectOpen(handle, mode) != 0) {
        QVObjectDrop(handle);
        return 0;
    }
    return handle;
}

std::string Text(LPCTSTR text) {
    return text ? text : "<null>";
}

// ---- The fixture -------------------------------------------------------------------------------

class MapTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        repouitest::SeededServer& s = repouitest::SeededServerOf(GetParam());
        ASSERT_TRUE(s.ready) << s.error;
        seeded_ = &s;
        repouitest::Disconnect();
        App().Reset();
        desk::Reset();
        desk::SetQuiet(true);
        ASSERT_EQ(ConnectAs(s.server.login, s.server.password), 0);
    }
    void TearDown() override {
        for (HQVOBJ& h : open_)
            QVReleaseObject(h);
        repouitest::Disconnect();
        desk::Reset();
    }

    // Connects the application as the program does (ConnectToQV).
    KDMRC ConnectAs(const std::string& login, const std::string& password) {
        const TestServer& server = seeded_->server;
        char text[64] = {};
        std::snprintf(text, sizeof text, "%s", server.server.c_str());
        char master[QV_MASTER_BUFFER] = {};
        std::snprintf(master, sizeof master, "%s", server.master.c_str());
        const KDMRC rc =
            App().ConnectToQV(text, login.c_str(), password.c_str(), master, server.type);
        repository_ = App().GetCurrentRepository();
        return rc;
    }

    // A map of the variant, attached; the row of each object by name.
    void Attach(CRepositoryMap& map, const char* variant) {
        map.SetQuery(variant);
        ASSERT_EQ(map.Attach(repository_), 1);
        rows_.clear();
        // The first row of a name: "<Main Subject Area>" is in every diagram with entities.
        for (HRTMROW row = map.Start(); row; row = map.Next())
            rows_.emplace(Text(map.Name(row)), row);
    }
    HRTMROW RowOf(const std::string& name) {
        const auto it = rows_.find(name);
        return it == rows_.end() ? 0 : it->second;
    }
    uint32_t IdOf(const char* key) { return seeded_->repository.ids[key]; }

    repouitest::SeededServer* seeded_ = nullptr;
    HQVOBJ repository_ = 0;
    std::map<std::string, HRTMROW> rows_;
    std::vector<HQVOBJ> open_;
};

TEST_P(MapTest, AttachesOneRowPerObjectInDepthFirstOrder) {
    CRepositoryMap map;
    EXPECT_STREQ(map.GetQuery(), "Repository Map To Diagrams");
    EXPECT_EQ(map.IsAttached(), 0);
    EXPECT_EQ(map.Start(), 0u);
    // Attaching to no repository leaves the map detached and succeeds.
    EXPECT_EQ(map.Attach(0), 1);
    EXPECT_EQ(map.IsAttached(), 0);

    Attach(map, kWithSubjects);
    EXPECT_EQ(map.IsAttached(), 1);
    EXPECT_EQ(map.GetRepositoryHandle(), repository_);
    EXPECT_EQ(map.GetSessionId(), QVSessionId(repository_));
    EXPECT_EQ(map.GetCount(), rtm_get_nrows(map.GetLibraryTreesHandle()));

    // Row 0 is the repository; every other row follows its parent one level deeper.
    const HRTMROW root = map.Start();
    EXPECT_STREQ(map.Class(root), "Quorvant");
    EXPECT_STREQ(map.Name(root), "Main");
    EXPECT_EQ(map.Level(root), 0);
    std::vector<std::string> walk;
    for (HRTMROW row = map.Start(); row; row = map.Next()) {
        walk.push_back(std::string(map.Level(row), ' ') + Text(map.Name(row)));
        if (row == root) continue;
        const HRTMROW parent = map.Up(row);
        ASSERT_NE(parent, 0u) << walk.back();
        EXPECT_LT(rtm_get_nrow(parent), rtm_get_nrow(row));
        EXPECT_EQ(map.Level(parent) + 1, map.Level(row));
    }
    // Libraries by name, their models by name, a model's subject areas below it.
    const auto at = [&](const std::string& line) {
        return std::find(walk.begin(), walk.end(), line) - walk.begin();
    };
    const std::vector<std::string> order = {" Archive",
                                            "  Legacy",
                                            " Quotes",
                                            "  Bill's 'Q' Model",
                                            " Sales",
                                            "  Orders",
                                            "   <Main Subject Area>",
                                            "   Billing",
                                            "  Stock"};
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_LT(at(order[i]), static_cast<long>(walk.size())) << order[i];
        if (i > 0) {
            EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
        }
    }

    // Ids, classes and containers.
    EXPECT_EQ(map.Id(RowOf("Sales")), IdOf("Sales"));
    EXPECT_EQ(map.Id(RowOf("Orders")), IdOf("orders"));
    EXPECT_STREQ(map.Class(RowOf("Sales")), "Library");
    EXPECT_STREQ(map.Class(RowOf("Orders")), "Diagram");
    EXPECT_STREQ(map.Class(RowOf("Billing")), "Subject Area");
    EXPECT_EQ(map.Container(RowOf("Orders")), IdOf("Sales"));
    EXPECT_EQ(map.Container(RowOf("Billing")), IdOf("orders"));
    EXPECT_EQ(map.ClassId(RowOf("Orders")), 3u);
    EXPECT_EQ(map.ClassId(RowOf("Billing")), 4u);
    EXPECT_STREQ(map.Type(RowOf("Stock")), "Physical");
    EXPECT_STREQ(map.Type(RowOf("Sales")), ""); // NULL reads as empty

    // An unknown variant gives no table: the map stays detached.
    CRepositoryMap unknown;
    unknown.SetQuery("No Such Variant");
    EXPECT_EQ(unknown.Attach(repository_), 0);
    EXPECT_EQ(unknown.IsAttached(), 0);
    EXPECT_EQ(unknown.GetLibraryTreesHandle(), 0u);
    EXPECT_EQ(unknown.Start(), 0u);
    EXPECT_EQ(unknown.Name(), nullptr);

    map.Detach();
    EXPECT_EQ(map.IsAttached(), 0);
    EXPECT_EQ(map.CurrentPos(), 0u);
    EXPECT_EQ(map.Id(), 0u);
}

TEST_P(MapTest, NavigatesByTreeRelation) {
    CRepositoryMap map;
    Attach(map, kWithSubjects);
    const HRTMROW root = map.Start();
    struct Case {
        const char* op;
        std::string from;
        std::string to; // "" = none
    };
    const Case cases[] = {
        {"Over", "Orders", "Stock"},
        {"Over", "Stock", ""},
        {"Over", "Archive", "Quotes"},
        {"Over", "Sales", ""},
        {"Over", "<Main Subject Area>", "Billing"},
        {"Back", "Quotes", "Archive"},
        {"Back", "Stock", "Orders"},
        {"Back", "Billing", "<Main Subject Area>"},
        {"Back", "Archive", ""},
        {"Back", "Bill's 'Q' Model", ""},
        {"Down", "Archive", "Legacy"},
        {"Down", "Orders", "<Main Subject Area>"},
        {"Down", "Billing", ""},
        {"Down", "Legacy", ""},
        {"Up", "Billing", "Orders"},
        {"Up", "Orders", "Sales"},
        {"Up", "Sales", "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.from);
        const HRTMROW from = RowOf(c.from);
        ASSERT_NE(from, 0u);
        const std::string op = c.op;
        const HRTMROW got = op == "Over"   ? map.Over(from)
                            : op == "Back" ? map.Back(from)
                            : op == "Down" ? map.Down(from)
                                           : map.Up(from);
        EXPECT_EQ(Text(got ? map.Name(got) : nullptr), c.to.empty() ? "<null>" : c.to);
        // The Go form moves the cursor, to a row only.
        map.Goto(from);
        const HRTMROW moved = op == "Over"   ? map.GoOver()
                              : op == "Back" ? map.GoBack()
                              : op == "Down" ? map.GoDown()
                                             : map.GoUp();
        EXPECT_EQ(moved, got);
        EXPECT_EQ(map.CurrentPos(), got ? got : from);
    }
    // The repository row has neither siblings nor a parent.
    EXPECT_EQ(map.Over(root), 0u);
    EXPECT_EQ(map.Back(root), 0u);
    EXPECT_EQ(map.Up(root), 0u);
    EXPECT_EQ(map.Down(root), RowOf("Archive"));
    // pos 0 means the cursor; without a cursor the neutral result.
    map.Goto(RowOf("Orders"));
    EXPECT_EQ(map.Down(), RowOf("<Main Subject Area>"));
    map.Goto(0);
    EXPECT_EQ(map.Down(), 0u);
    EXPECT_EQ(map.Next(), 0u);
    EXPECT_EQ(map.Name(), nullptr);
    // Next ends at the last row; a row of another table is no position of the map.
    map.Goto(rtm_nth_row(map.GetLibraryTreesHandle(), map.GetCount() - 1));
    EXPECT_EQ(map.Next(), 0u);
    CRepositoryMap other;
    other.SetQuery(kWithSubjects);
    ASSERT_EQ(other.Attach(repository_), 1);
    EXPECT_EQ(map.Name(other.Start()), nullptr);
}

TEST_P(MapTest, FindsByIdAndByName) {
    CRepositoryMap map;
    Attach(map, kWithSubjects);
    const uint32_t sales = IdOf("Sales"), quotes = IdOf("Quotes");
    struct Case {
        const char* name;
        uint32_t parent;
        int level;
        std::string found; // "" = nothing
    };
    const Case cases[] = {
        {"orders", 0, 2, "Orders"},        // at a level: case ignored
        {"orders", 0, -1, ""},             // the whole table: exact
        {"Orders", 0, -1, "Orders"},       //
        {"orders", 0, 1, ""},              // not at that level
        {"Billing", sales, -1, "Billing"}, // anywhere below the parent
        {"Billing", sales, 2, ""},         // below the parent, not at that level
        {"Billing", sales, 3, "Billing"},
        {"Stock", quotes, -1, ""},       // not below that parent
        {"stock", sales, -1, ""},        // below a parent: exact
        {"Legacy", 0x7FFFFFF0u, -1, ""}, // a parent that is not in the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.parent) + " " +
                     std::to_string(c.level));
        map.Goto(RowOf("Quotes"));
        const HRTMROW row = map.Find(c.name, c.parent, c.level);
        if (c.found.empty()) {
            EXPECT_EQ(row, 0u);
            EXPECT_EQ(map.CurrentPos(), RowOf("Quotes")); // the cursor stays
        } else {
            EXPECT_EQ(row, RowOf(c.found));
            EXPECT_EQ(map.CurrentPos(), row); // a found row becomes the cursor
        }
    }
    EXPECT_EQ(map.Find(IdOf("stock")), RowOf("Stock"));
    EXPECT_EQ(map.CurrentPos(), RowOf("Stock"));
    EXPECT_EQ(map.Find(0x7FFFFFF0u), 0u);
    EXPECT_EQ(map.CurrentPos(), RowOf("Stock"));
}

TEST_P(MapTest, LibraryFlagsAndArchives) {
    CRepositoryMap map;
    Attach(map, kToVersions);
    for (const char* version : {"V0: Orders", "V1: Orders"}) {
        ASSERT_NE(RowOf(version), 0u) << version;
        EXPECT_STREQ(map.Class(RowOf(version)), "Diagram");
        EXPECT_STREQ(map.Type(RowOf(version)), "Snapshot");
        EXPECT_EQ(map.Up(RowOf(version)), RowOf("Orders"));
    }
    EXPECT_EQ(map.IsArchive(RowOf("V0: Orders")), 1);
    EXPECT_EQ(map.IsArchive(RowOf("V1: Orders")), 0);
    const uint32_t sales = IdOf("Sales"), archive = IdOf("Archive");
    struct Case {
        std::string row;
        uint32_t library;
        int autoArchive, udEnabled, archives;
    };
    const Case cases[] = {
        {"Main", 0, 0, 0, 1},      {"Archive", archive, 1, 1, 0}, {"Legacy", archive, 1, 1, 0},
        {"Sales", sales, 0, 0, 1}, {"Orders", sales, 0, 0, 1},    {"V1: Orders", sales, 0, 0, 0},
        {"Stock", sales, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const HRTMROW row = RowOf(c.row);
        ASSERT_NE(row, 0u);
        map.Goto(RowOf("Quotes"));
        EXPECT_EQ(map.Library(row), c.library);
        EXPECT_EQ(map.IsAutoArchive(row), c.autoArchive);
        EXPECT_EQ(map.IsUdEnabled(row), c.udEnabled);
        EXPECT_EQ(map.ContainsArchives(row), c.archives);
        EXPECT_EQ(map.CurrentPos(), row); // ContainsArchives leaves the cursor on its row
    }
}

TEST_P(MapTest, InfoStringDescribesTheRow) {
    CRepositoryMap map;
    Attach(map, kWithSubjects);
    const HRTMROW orders = RowOf("Orders");
    ASSERT_NE(map.CreateTime(orders), nullptr);
    const auto timeText = [](const RTMDATETIME* when) {
        struct tm t {};
        t.tm_sec = when->second, t.tm_min = when->minute, t.tm_hour = when->hour;
        t.tm_mday = when->day, t.tm_mon = when->month, t.tm_year = when->year;
        t.tm_wday = when->weekday, t.tm_yday = when->yearday;
        char text[160];
        HNPrintTime(text, &t, 0);
        return std::string(text);
    };
    const std::string created = timeText(map.CreateTime(orders));
    CString info;
    ASSERT_EQ(map.InfoString(info, 1, orders), 1);
    std::string expected = "Orders";
    if (map.CreatedBy(orders))
        expected +=
            "\r\nCreated by User " + std::string(map.CreatedBy(orders)) + " on " + created + ".";
    else
        expected += "\r\nCreated on " + created + ".";
    EXPECT_EQ(std::string(info).rfind(expected, 0), 0u) << info;
    // Orders holds three entities.
    EXPECT_NE(std::string(info).find("\r\nEntities: 3"), std::string::npos) << info;

    // A row with a creation time, no creator and no update data: name, creation, never updated.
    const HRTM table = map.GetLibraryTreesHandle();
    for (const char* column :
         {"Created By", "Updated", "Updated By", "Entity Count", "Object Count", "Description"})
        rtm_set_null(table, orders, rtm_col_index(table, column));
    ASSERT_EQ(map.InfoString(info, 1, orders), 1);
    const std::string bare = "Orders\r\nCreated on " + created + ".\r\nNever Updated";
    EXPECT_EQ(std::string(info), bare);
    // A description comes last, quoted, when asked for.
    rtm_row_set(table, orders, rtm_col_index(table, "Description"),
                reinterpret_cast<RTM_VAL>("The order model"));
    ASSERT_EQ(map.InfoString(info, 1, orders), 1);
    EXPECT_EQ(std::string(info), bare + "\r\n\"The order model\"");
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info), bare);
    // Counts: entities alone, both, objects alone; zero counts leave the line out.
    const int entities = rtm_col_index(table, "Entity Count");
    const int objects = rtm_col_index(table, "Object Count");
    rtm_row_set(table, orders, entities, 3);
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info), bare + "\r\nEntities: 3");
    rtm_row_set(table, orders, objects, 12);
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info), bare + "\r\nEntities: 3  Objects: 12");
    rtm_set_null(table, orders, entities);
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info), bare + "\r\nObjects: 12");
    rtm_row_set(table, orders, entities, 0);
    rtm_row_set(table, orders, objects, 0);
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info), bare);
    // An update by a user without a time, and the time without a user.
    rtm_row_set(table, orders, rtm_col_index(table, "Updated By"),
                reinterpret_cast<RTM_VAL>("bob"));
    ASSERT_EQ(map.InfoString(info, 0, orders), 1);
    EXPECT_EQ(std::string(info),
              "Orders\r\nCreated on " + created + ".\r\nLast Updated by User bob.");

    // No row: empty and 0.
    map.Goto(0);
    EXPECT_EQ(map.InfoString(info, 1), 0);
    EXPECT_TRUE(info.IsEmpty());
}

TEST_P(MapTest, LockIconsAndOpenStateOfOwnAndOtherSessions) {
    // Bob's program locks Legacy and is killed: its session keeps the lock.
    const TestServer& server = seeded_->server;
    const uint32_t orders = IdOf("orders"), stock = IdOf("stock"), legacy = IdOf("old");
    ASSERT_NE(legacy, 0u);
    repouitest::Disconnect();
    ASSERT_TRUE(repouitest::InKilledProcess([&] {
        if (repouitest::Connect(server, server.otherLogin, server.otherPassword) != 0) return false;
        return OpenObject(legacy, QV_OPEN_LOCK | QV_OPEN_READWRITE) != 0;
    }));
    ASSERT_EQ(ConnectAs(server.login, server.password), 0);
    // Bob's session is another login's: connecting asks nothing about it.
    EXPECT_TRUE(desk::MessageBoxes().empty());
    // This session locks Orders and uses Stock without a lock.
    open_.push_back(OpenObject(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE));
    open_.push_back(OpenObject(stock, QV_OPEN_READWRITE));
    ASSERT_NE(open_[0], 0u);
    ASSERT_NE(open_[1], 0u);

    CRepositoryMap map;
    Attach(map, kWithSubjects);
    const uint32_t mine = QVSessionId(repository_);
    EXPECT_EQ(map.LockedBy(RowOf("Orders")), mine);
    EXPECT_NE(map.LockedBy(RowOf("Legacy")), 0u);
    EXPECT_NE(map.LockedBy(RowOf("Legacy")), mine);
    EXPECT_EQ(map.LockIcon(RowOf("Orders")), &App().m_bmpLockedBySession);
    EXPECT_EQ(map.LockIcon(RowOf("Legacy")), &App().m_bmpLockedByOther);
    EXPECT_EQ(map.LockIcon(RowOf("Stock")), &App().m_bmpOpenedWithoutLock);
    EXPECT_EQ(map.LockIcon(RowOf("Bill's 'Q' Model")), nullptr);

    // The information text: this process has Orders open; Legacy is locked by Bob.
    CString info;
    map.InfoString(info, 0, RowOf("Orders"));
    EXPECT_NE(std::string(info).find("\r\nAlready Open."), std::string::npos) << info;
    EXPECT_EQ(std::string(info).find("Locked by"), std::string::npos) << info;
    char holder[64] = {};
    ASSERT_NE(QVObjectLockedBy(legacy, holder), 0u);
    ASSERT_NE(holder[0], '\0');
    map.InfoString(info, 0, RowOf("Legacy"));
    EXPECT_NE(std::string(info).find("\r\nLocked by User " + std::string(holder) + "."),
              std::string::npos)
        << info;
    EXPECT_EQ(std::string(info).find("Already Open."), std::string::npos) << info;

    // SetLockedBy marks a row as locked by the map's session, in the map only.
    map.SetLockedBy(RowOf("Bill's 'Q' Model"));
    EXPECT_EQ(map.LockIcon(RowOf("Bill's 'Q' Model")), &App().m_bmpLockedBySession);
}

TEST_P(MapTest, IconsComeFromTheApplication) {
    CRepositoryMap map;
    Attach(map, kToVersions);
    struct Case {
        std::string row;
        CBitmap* icon;
        CBitmap* folder;
    };
    const Case cases[] = {
        {"Main", &App().m_bmpOtherMapRow, &App().m_bmpFolderRepository},
        {"Sales", &App().m_bmpLibrary, &App().m_bmpFolderLibrary},
        {"Orders", &App().m_bmpDiagram, &App().m_bmpFolderDiagram},
        {"Legacy", &App().m_bmpLayoutDiagram, &App().m_bmpFolderOther},
        {"Stock", &App().m_bmpPhysicalDiagram, &App().m_bmpFolderOther},
        {"V1: Orders", &App().m_bmpSnapshot, &App().m_bmpFolderSnapshot},
        {"V0: Orders", &App().m_bmpArchivedSnapshot, &App().m_bmpFolderArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const HRTMROW row = RowOf(c.row);
        ASSERT_NE(row, 0u);
        EXPECT_EQ(map.Icon(row), c.icon);
        EXPECT_EQ(map.FolderIcon(row), c.folder);
        BITMAP icon{}, folder{};
        ASSERT_TRUE(c.icon->GetBitmap(&icon));
        ASSERT_TRUE(c.folder->GetBitmap(&folder));
        EXPECT_EQ(map.IconWidth(row), icon.bmWidth);
        EXPECT_EQ(map.IconHeight(row), icon.bmHeight);
        EXPECT_EQ(map.FolderIconWidth(row), folder.bmWidth);
        EXPECT_EQ(map.FolderIconHeight(row), folder.bmHeight);
    }
    // A map without a row has no icons.
    map.Goto(0);
    EXPECT_EQ(map.Icon(), nullptr);
    EXPECT_EQ(map.LockIcon(), nullptr);
    EXPECT_EQ(map.IconWidth(), 0);
}

TEST_P(MapTest, CopiesOwnTheirTables) {
    CRepositoryMap source;
    Attach(source, kWithSubjects);
    source.Goto(RowOf("Stock"));
    HRTM selection = rtm_create("Selected", 4, 1);
    const int idColumn = rtm_col_add(selection, RTM_INT32, "Id");
    rtm_row_set(selection, rtm_row_add(selection), idColumn, static_cast<RTM_VAL>(IdOf("orders")));
    source.Select(selection);

    CRepositoryMap copy(source);
    EXPECT_STREQ(copy.GetQuery(), kWithSubjects);
    EXPECT_NE(copy.GetLibraryTreesHandle(), source.GetLibraryTreesHandle());
    EXPECT_EQ(copy.GetCount(), source.GetCount());
    EXPECT_EQ(rtm_get_nrow(copy.CurrentPos()), rtm_get_nrow(source.CurrentPos()));
    EXPECT_STREQ(copy.Name(), "Stock");
    EXPECT_EQ(copy.GetSessionId(), source.GetSessionId());

    CRepositoryMap assigned;
    assigned.SetQuery(kToVersions);
    assigned = source;
    EXPECT_STREQ(assigned.GetQuery(), kToVersions); // assignment keeps the target's variant
    EXPECT_STREQ(assigned.Name(), "Stock");

    // Changes to one map stay in it; the source can go first.
    copy.SetName("Renamed");
    EXPECT_STREQ(copy.Name(), "Renamed");
    EXPECT_STREQ(source.Name(), "Stock");
    source.Detach();
    EXPECT_EQ(assigned.IsSelected(assigned.Find("Orders", 0, -1)), 1);
    EXPECT_EQ(assigned.IsSelected(assigned.Find("Legacy", 0, -1)), 0);
    EXPECT_EQ(copy.IsSelected(copy.Find("Orders", 0, -1)), 1);
    // A selection table without an "Id" column selects nothing.
    desk::SetQuiet(true);
    HRTM noId = rtm_create("No Id", 1, 1);
    rtm_col_add(noId, RTM_INT32, "Object");
    copy.Select(noId);
    EXPECT_EQ(copy.IsSelected(copy.Find("Orders", 0, -1)), 0);
    copy.Select(0);
    EXPECT_EQ(copy.IsSelected(copy.Find("Orders", 0, -1)), 0);
}

TEST_P(MapTest, MissingColumnWarnsOnceAndReadsNeutral) {
    CRepositoryMap source;
    Attach(source, kWithSubjects);
    const HRTM table = source.GetLibraryTreesHandle();
    rtm_col_rename(table, rtm_col_index(table, "Locked By"), "Lock Holder");
    desk::Reset();
    desk::SetQuiet(true);
    // The copy looks its columns up again: one warning for the missing name.
    CRepositoryMap copy(source);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "RTM");
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Internal error. Invalid RTM column name 'Locked By'");
    // Its readers give neutral results without further warnings; the others still read.
    const HRTMROW orders = copy.Find("Orders", 0, -1);
    copy.SetLockedBy(orders);
    EXPECT_EQ(copy.LockedBy(orders), 0u);
    EXPECT_EQ(copy.LockIcon(orders), nullptr);
    EXPECT_STREQ(copy.Class(orders), "Diagram");
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
}

TEST_P(MapTest, LocalChangesAndRebuild) {
    CRepositoryMap map;
    Attach(map, kWithSubjects);
    const UINT count = map.GetCount();
    const uint32_t orders = IdOf("orders");
    const HRTMROW last = rtm_nth_row(map.GetLibraryTreesHandle(), count - 1);

    // A removed row is no longer found by id and no longer counted; the rows after it stay
    // reachable.
    map.RemoveItem(RowOf("Orders"));
    EXPECT_EQ(map.GetCount(), count - 1);
    EXPECT_EQ(map.Find(orders), 0u);
    EXPECT_EQ(map.Id(RowOf("Orders")), 0u);
    HRTMROW reached = 0;
    for (HRTMROW row = map.Start(); row; row = map.Next())
        reached = row;
    EXPECT_EQ(reached, last);

    // An object added to the map hangs below its container.
    HQVOBJ library = 0;
    ASSERT_EQ(QVObjectAllocateClosed(IdOf("Quotes"), repository_, &library), 0);
    map.AddObjectToRepositoryMap(4711, library, IdOf("Sales"));
    const HRTMROW added = rtm_nth_row(map.GetLibraryTreesHandle(), count);
    EXPECT_EQ(map.GetCount(), count);
    EXPECT_STREQ(map.Name(added), "Quotes");
    EXPECT_STREQ(map.Class(added), "Library");
    EXPECT_EQ(map.Id(added), 0u);
    EXPECT_EQ(map.Level(added), 2);
    EXPECT_EQ(map.Up(added), RowOf("Sales"));
    EXPECT_EQ(map.Container(added), IdOf("Sales"));
    QVObjectDrop(library);

    // Rebuilding asks the server again: the map's own changes are gone and the cursor stays on
    // its object.
    map.Goto(RowOf("Stock"));
    ASSERT_EQ(map.RebuildRepository(), 1);
    EXPECT_EQ(map.GetCount(), count);
    EXPECT_STREQ(map.Name(), "Stock");
    EXPECT_NE(map.Find(orders), 0u);
}

// A picture of the map as a list draws it: indented by level, the folder picture, the lock
// picture and the name.
LRESULT CALLBACK MapWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    auto* map = reinterpret_cast<CRepositoryMap*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const HDC memory = CreateCompatibleDC(dc);
    const auto draw = [&](CBitmap* bitmap, int x, int y) {
        BITMAP info{};
        if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info)) return 0;
        const HGDIOBJ old = SelectObject(memory, bitmap->GetSafeHandle());
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        return info.bmWidth;
    };
    int y = 4;
    const HRTMROW keep = map->CurrentPos();
    for (HRTMROW row = map->Start(); row; row = map->Next(), y += 20) {
        int x = 4 + 18 * map->Level(row);
        x += draw(map->FolderIcon(row), x, y) + 4;
        const int lock = draw(map->LockIcon(row), x, y);
        x += (lock ? lock : 12) + 4;
        std::string line = Text(map->Name(row));
        if (map->Type(row) && *map->Type(row)) line += std::string("  (") + map->Type(row) + ")";
        TextOutA(dc, x, y + 2, line.c_str(), static_cast<int>(line.size()));
    }
    map->Goto(keep);
    DeleteDC(memory);
    EndPaint(hwnd, &paint);
    return 0;
}

TEST_P(MapTest, PictureOfTheMap) {
    // A lock of this session and one used object, so that the lock column shows.
    open_.push_back(OpenObject(IdOf("orders"), QV_OPEN_LOCK | QV_OPEN_READWRITE));
    open_.push_back(OpenObject(IdOf("stock"), QV_OPEN_READWRITE));
    CRepositoryMap map;
    Attach(map, kToVersions);

    WNDCLASSA wc{};
    wc.lpfnWndProc = MapWindowProc;
    wc.lpszClassName = "RepoUiMapPicture";
    wc.hInstance = GetModuleHandleA(nullptr);
    RegisterClassA(&wc);
    const int height = 8 + 20 * static_cast<int>(map.GetCount());
    const HWND hwnd =
        CreateWindowExA(0, "RepoUiMapPicture", "Repository map", WS_POPUP | WS_VISIBLE, 0, 0, 320,
                        height, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&map));
    InvalidateRect(hwnd, nullptr, TRUE);
    const std::string file = "map_" + GetParam() + ".png";
    EXPECT_TRUE(platform::SaveWindowPng(hwnd, file.c_str()));
    EXPECT_GT(fs::file_size(file), 0u);
    DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Servers, MapTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
