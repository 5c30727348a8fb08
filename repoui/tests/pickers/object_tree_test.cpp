// The repository object tree on the seeded repository: loading and selection, lookups, creating,
// renaming, describing, flagging and deleting libraries (refused while a session uses one),
// bringing the tree in step after writes made elsewhere, a creation whose later step fails, and a
// picture of the tree. The stored rows are checked with sqlite3 or psql.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/object_tree.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_conventions.h"
#include "test_ids.h"

namespace pickertest {
namespace {

using repouitest::App;

class TreeHost : public TestDialog, public CObjectTreeContainer {
  public:
    void ObjectTreeItemSelected() override { ++selections; }
    int selections = 0;
};

class ObjectTreeTest : public PickersTest {
  protected:
    // The visible lines' names, indented by level.
    static std::vector<std::string> Lines(CStdObjectTree& tree) {
        std::vector<std::string> lines;
        for (int line = 0; line < tree.GetCount(); ++line) {
            CHNTreeNode* node = tree.GetNode(line);
            lines.push_back(node ? std::string(node->m_nLevel, ' ') + std::string(node->m_strName)
                                 : "?");
        }
        return lines;
    }
    static int LineOf(CStdObjectTree& tree, const std::string& name) {
        for (int line = 0; line < tree.GetCount(); ++line)
            if (tree.GetName(line) == name.c_str()) return line;
        return -1;
    }
    std::string TextProp(const std::string& id, const char* name) {
        return Rows("SELECT t.value FROM qv_textprop t JOIN qv_property p ON p.prop_id = "
                    "t.prop_id WHERE p.name = '" +
                    std::string(name) + "' AND t.object_id = " + id);
    }
    std::string IdNamed(const std::string& name) {
        return Rows("SELECT id FROM qv_object WHERE name = '" + name + "'");
    }
};

TEST_P(ObjectTreeTest, LoadsTheRepositoryAndAnswersLookups) {
    TreeHost host;
    ASSERT_TRUE(host.Open(IDD_TEST_OBJECT_TREE));
    CStdObjectTree tree(&host, host, QVObjectId(repository_));
    tree.Init(repository_);
    ASSERT_NE(tree.m_hWnd, nullptr);
    EXPECT_EQ(tree.GetLeftMargin(), 20);
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"Main", " Archive", " Quotes", " Sales"}));
    // Line 0 is selected and the host heard of it; the map follows the selection.
    EXPECT_EQ(tree.GetCurrentItem(), 0);
    EXPECT_GE(host.selections, 1);
    EXPECT_EQ(tree.m_map.CurrentPos(), tree.m_map.Find(QVObjectId(repository_)));
    const int sales = LineOf(tree, "Sales");
    ASSERT_TRUE(desk::SelectLine(tree.m_hWnd, sales));
    EXPECT_EQ(tree.GetCurrentItem(), sales);
    EXPECT_EQ(tree.GetCurrentObjectId(), IdOf("Sales"));
    EXPECT_STREQ(tree.m_map.Name(), "Sales");
    tree.m_map.Goto(0);
    tree.SyncRepository();
    EXPECT_STREQ(tree.m_map.Name(), "Sales");

    // Lookups.
    CStdObjectTreeNode* node = nullptr;
    HRTMROW row = 0;
    EXPECT_EQ(tree.FindItem(sales, &node, &row), 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_nObjectId, IdOf("Sales"));
    EXPECT_EQ(row, tree.m_map.Find(IdOf("Sales")));
    EXPECT_EQ(tree.FindItem(-1, &node, &row), 0);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(tree.GetObjectId(sales), IdOf("Sales"));
    EXPECT_EQ(tree.GetObjectId(42), 0u);
    EXPECT_EQ(tree.FindObject(IdOf("orders"), &node, &row), 1); // hidden in a closed branch
    EXPECT_STREQ(node->m_strName, "Orders");
    EXPECT_EQ(tree.FindObject(uint32_t{0}, &node, &row), 1);
    EXPECT_STREQ(node->m_strName, "Main");
    EXPECT_EQ(tree.FindObject(0x7FFFFFF0u, &node, &row), 0);
    EXPECT_EQ(tree.GetTreeItem(QVObjectId(repository_)), 0);
    EXPECT_GT(tree.GetTreeItem(IdOf("orders")), tree.GetTreeItem(IdOf("Sales")));
    EXPECT_EQ(tree.GetTreeItem(0x7FFFFFF0u), -1);
    // Objects: line 0 is the repository; others are allocated once and cached.
    EXPECT_EQ(tree.GetObjectA(0, 0), repository_);
    const HQVOBJ salesObject = tree.GetObjectA(sales, 0);
    ASSERT_NE(salesObject, 0u);
    EXPECT_EQ(QVObjectId(salesObject), IdOf("Sales"));
    EXPECT_EQ(tree.GetObjectA(sales, 0), salesObject);
    EXPECT_EQ(tree.FindObject(salesObject, &node), tree.m_map.Find(IdOf("Sales")));
    EXPECT_EQ(tree.GetObjectA(99, 0), 0u);
    tree.ClearObject(sales);
    EXPECT_EQ(tree.FindObject(salesObject, &node), 0u);
    // A handle this process already has is answered without caching.
    const HQVOBJ quotes = OpenObject(IdOf("Quotes"), QV_OPEN_READWRITE);
    EXPECT_EQ(tree.GetObjectA(LineOf(tree, "Quotes"), 0), quotes);
    EXPECT_EQ(tree.FindObject(quotes, &node), 0u);
    // Another root.
    tree.SetRoot(IdOf("Sales"));
    EXPECT_EQ(Lines(tree)[0], "Sales");
    host.DestroyWindow();
}

TEST_P(ObjectTreeTest, CreatesRenamesDescribesFlagsAndDeletesLibraries) {
    TreeHost host;
    ASSERT_TRUE(host.Open(IDD_TEST_OBJECT_TREE));
    CStdObjectTree tree(&host, host, QVObjectId(repository_));
    tree.Init(repository_);

    // Create: stored with its description and flags, then given back unlocked and closed.
    const uint32_t id = tree.CreateObject("Marketing", "Campaign models", 1, 1, "Library");
    ASSERT_NE(id, 0u);
    const std::string m = Id(id);
    EXPECT_EQ(Rows("SELECT name || '|' || description || '|' || class_id FROM qv_object WHERE "
                   "id = " +
                   m),
              "Marketing|Campaign models|2");
    EXPECT_EQ(TextProp(m, "Auto-Archive"), "Y");
    EXPECT_EQ(TextProp(m, "UD Enabled"), "Y");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock WHERE object_id = " + m), "0");
    EXPECT_EQ(LockHolder(id), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_access WHERE object_id = " + m), "0");
    EXPECT_EQ(QVObjectFind("Library", id, 0), 0u);
    // The tree is unchanged until it is brought in step; then the library takes its place.
    EXPECT_EQ(LineOf(tree, "Marketing"), -1);
    tree.SyncWithServer(-1);
    EXPECT_EQ(Lines(tree),
              (std::vector<std::string>{"Main", " Archive", " Marketing", " Quotes", " Sales"}));
    // A name that is taken is refused.
    EXPECT_EQ(tree.CreateObject("Marketing", "", 0, 0, "Library"), 0u);

    // Update as the library manager does: open and lock, write, unlock, forget the handle.
    int line = LineOf(tree, "Marketing");
    HQVOBJ object = tree.GetObjectA(line, 0);
    ASSERT_EQ(QVObjectOpen(object, QVOPEN_LOCKED), 0);
    ASSERT_EQ(QVObjectLock(object, 0, QV_LOCK_EDIT), 0);
    EXPECT_EQ(tree.RenameObject(line, "Marketing 2"), 1);
    EXPECT_EQ(tree.UpdateObjectDescription(line, "It's the 'new' text"), 1);
    EXPECT_EQ(tree.UpdateObjectArchive(line, 0), 1);
    EXPECT_EQ(tree.UpdateObjectUdEnabled(line, 0), 1);
    EXPECT_EQ(QVObjectUnlock(object, 0, QV_LOCK_EDIT), 0);
    tree.ClearObject(line);
    EXPECT_EQ(Rows("SELECT name || '|' || description FROM qv_object WHERE id = " + m),
              "Marketing 2|It's the 'new' text");
    EXPECT_EQ(TextProp(m, "Auto-Archive"), "N");
    EXPECT_EQ(TextProp(m, "UD Enabled"), "N");
    EXPECT_EQ(LockHolder(id), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_access WHERE object_id = " + m), "0");
    // The tree shows the old name until it is brought in step.
    EXPECT_EQ(std::string(tree.GetName(line)), "Marketing");
    tree.SyncWithServer(line);
    EXPECT_EQ(std::string(tree.GetName(line)), "Marketing 2");
    EXPECT_EQ(tree.GetCurSel(), line);
    // Only the tree and its map: the repository keeps the name.
    tree.RenameObjectLocally(line, "Local name");
    EXPECT_EQ(std::string(tree.GetName(line)), "Local name");
    EXPECT_STREQ(tree.m_map.Name(tree.m_map.Find(id)), "Local name");
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + m), "Marketing 2");
    tree.SyncWithServer(-1);
    EXPECT_EQ(std::string(tree.GetName(line)), "Marketing 2");

    // Setting the user-defined flag of a library also sets it on the library's units.
    const int quotes = LineOf(tree, "Quotes");
    object = tree.GetObjectA(quotes, 0);
    ASSERT_EQ(QVObjectOpen(object, QVOPEN_LOCKED), 0);
    ASSERT_EQ(QVObjectLock(object, 0, QV_LOCK_EDIT), 0);
    EXPECT_EQ(tree.UpdateObjectUdEnabled(quotes, 1), 1);
    QVObjectUnlock(object, 0, QV_LOCK_EDIT);
    tree.ClearObject(quotes);
    EXPECT_EQ(TextProp(Id(IdOf("Quotes")), "UD Enabled"), "Y");
    EXPECT_EQ(TextProp(Id(IdOf("billing")), "UD Enabled"), "Y");
    EXPECT_EQ(rtm_find("SP Parameters"), 0u); // the parameter table is gone again

    // Deleting is refused while a session uses the library ...
    UseInOtherSession(id, QV_OPEN_READWRITE);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    tree.Init(repository_);
    line = LineOf(tree, "Marketing 2");
    ASSERT_GT(line, 0);
    EXPECT_EQ(tree.DeleteObject(line), 0);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "You can not delete the Library Marketing 2 while sessions have it open.");
    EXPECT_NE(desk::MessageBoxes()[0].type & MB_ICONEXCLAMATION, 0u);
    EXPECT_EQ(IdNamed("Marketing 2"), m);
    // ... and done once nobody does.
    EndOtherSessions();
    tree.SyncWithServer(-1);
    line = LineOf(tree, "Marketing 2");
    EXPECT_EQ(tree.DeleteObject(line), 1);
    EXPECT_EQ(IdNamed("Marketing 2"), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_textprop WHERE object_id = " + m), "0");
    EXPECT_EQ(LineOf(tree, "Marketing 2"), -1);
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"Main", " Archive", " Quotes", " Sales"}));
    EXPECT_EQ(tree.DeleteObject(-1), 0);
    host.DestroyWindow();
}

TEST_P(ObjectTreeTest, FollowsWritesMadeElsewhere) {
    TreeHost host;
    ASSERT_TRUE(host.Open(IDD_TEST_OBJECT_TREE));
    CStdObjectTree tree(&host, host, QVObjectId(repository_));
    tree.Init(repository_);

    // A library with a model, made outside the tree; the tree adds both where they belong.
    HQVOBJ library = 0, model = 0;
    ASSERT_EQ(QVObjectCreate("Temp", "Library", repository_, 0, &library), 0);
    ASSERT_EQ(QVObjectCreate("Draft", "Diagram", library, 0, &model), 0);
    QVReleaseObject(model);
    QVObjectUnlock(library, 0, QV_LOCK_EDIT);
    tree.SyncWithServer(-1);
    tree.OpenAll(FALSE);
    const std::vector<std::string> lines = Lines(tree);
    ASSERT_NE(std::find(lines.begin(), lines.end(), " Temp"), lines.end());
    ASSERT_NE(std::find(lines.begin(), lines.end(), "  Draft"), lines.end());
    const int count = tree.GetCount();
    // Deleted elsewhere: the node goes with its children, in one repaint.
    ASSERT_EQ(QVObjectDelete(library), 0);
    QVReleaseObject(library);
    tree.SyncWithServer(-1);
    EXPECT_EQ(tree.GetCount(), count - 2);
    EXPECT_EQ(LineOf(tree, "Temp"), -1);
    EXPECT_EQ(LineOf(tree, "Draft"), -1);

    // Rebuild inserts new rows and keeps the nodes that are there.
    CStdObjectTreeNode* sales = nullptr;
    ASSERT_TRUE(tree.FindObject(IdOf("Sales"), &sales, nullptr));
    HQVOBJ beta = 0;
    ASSERT_EQ(QVObjectCreate("Beta", "Library", repository_, 0, &beta), 0);
    QVObjectUnlock(beta, 0, QV_LOCK_EDIT);
    QVObjectClose(beta);
    tree.Rebuild(beta);
    CStdObjectTreeNode* node = nullptr;
    ASSERT_TRUE(tree.FindObject(QVObjectId(beta), &node, nullptr));
    EXPECT_EQ(node->m_hObject, beta);
    EXPECT_EQ(node->m_pParent, tree.GetRoot());
    EXPECT_EQ(node->m_pPrev ? std::string(node->m_pPrev->m_strName) : "", "Archive");
    CStdObjectTreeNode* stillSales = nullptr;
    ASSERT_TRUE(tree.FindObject(IdOf("Sales"), &stillSales, nullptr));
    EXPECT_EQ(stillSales, sales);
    // A renamed object keeps its node when every row has a line.
    tree.OpenAll(FALSE);
    ASSERT_EQ(tree.GetCount(), static_cast<int>(tree.m_map.GetCount()));
    ASSERT_EQ(QVObjectRename(beta, "Gamma"), 0);
    tree.Rebuild(0);
    CStdObjectTreeNode* renamed = nullptr;
    ASSERT_TRUE(tree.FindObject(QVObjectId(beta), &renamed, nullptr));
    EXPECT_EQ(renamed, node);
    EXPECT_STREQ(renamed->m_strName, "Gamma");

    // Deleting locally: the repository, the node and the map row.
    const int line = LineOf(tree, "Gamma");
    const uint32_t gamma = QVObjectId(beta);
    // The tree closes and drops what it caches, the handle Rebuild was given included.
    tree.ClearObject(line);
    EXPECT_EQ(QVObjectId(beta), 0u);
    EXPECT_EQ(tree.DeleteObjectLocally(line, 0), 1);
    EXPECT_EQ(IdNamed("Gamma"), "");
    EXPECT_EQ(LineOf(tree, "Gamma"), -1);
    EXPECT_EQ(tree.m_map.Find(gamma), 0u);
    host.DestroyWindow();
}

TEST_P(ObjectTreeTest, ACreationWhoseLaterStepFailsGivesBackItsLockOpenAndHandle) {
    TreeHost host;
    ASSERT_TRUE(host.Open(IDD_TEST_OBJECT_TREE));
    CStdObjectTree tree(&host, host, QVObjectId(repository_));
    tree.Init(repository_);
    int laterFailures = 0;
    bool succeeded = false;
    for (long n = 1; n <= 40 && !succeeded; ++n) {
        const std::string name = "Failing " + std::to_string(n);
        QVTestFailAfterWrites(n);
        const uint32_t id = tree.CreateObject(name.c_str(), "d", 1, 1, "Library");
        QVTestFailAfterWrites(0);
        const std::string stored = IdNamed(name);
        if (id != 0) {
            succeeded = true;
            EXPECT_EQ(stored, Id(id));
            continue;
        }
        // Created, then a step before the last flag failed: the creation is not undone, but the
        // lock, the access and the handle are given back.
        if (stored.empty() || !TextProp(stored, "UD Enabled").empty()) continue;
        ++laterFailures;
        SCOPED_TRACE(name);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_lock WHERE object_id = " + stored), "0");
        EXPECT_EQ(Rows("SELECT lock_session FROM qv_object WHERE lock_session IS NOT NULL AND "
                       "id = " +
                       stored),
                  "");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_access WHERE object_id = " + stored), "0");
        EXPECT_EQ(QVObjectFind("Library", static_cast<uint32_t>(std::stoul(stored)), 0), 0u);
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GE(laterFailures, 3); // the description and both flags
    // What the attempts left goes again.
    for (long n = 1; n <= 40; ++n) {
        const std::string stored = IdNamed("Failing " + std::to_string(n));
        HQVOBJ object = 0;
        if (stored.empty() || QVObjectAllocateClosed(static_cast<uint32_t>(std::stoul(stored)),
                                                     repository_, &object) != 0)
            continue;
        EXPECT_EQ(QVObjectDelete(object), 0);
        QVReleaseObject(object);
    }
    host.DestroyWindow();
}

TEST_P(ObjectTreeTest, PictureOfTheTree) {
    // A lock of this session and another session's use, so the margin shows lock pictures.
    UseInOtherSession(IdOf("old"), QV_OPEN_READWRITE);
    ASSERT_NE(OpenObject(IdOf("orders"), QV_OPEN_LOCK | QV_OPEN_READWRITE), 0u);
    TreeHost host;
    ASSERT_TRUE(host.Open(IDD_TEST_OBJECT_TREE));
    CStdObjectTree tree(&host, host, QVObjectId(repository_));
    tree.Init(repository_);
    tree.OpenAll(FALSE);
    ASSERT_TRUE(desk::SelectLine(tree.m_hWnd, LineOf(tree, "Orders")));
    const std::string file = PngName("object_tree", GetParam());
    EXPECT_TRUE(platform::SaveWindowPng(host.m_hWnd, file.c_str()));
    host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, ObjectTreeTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
