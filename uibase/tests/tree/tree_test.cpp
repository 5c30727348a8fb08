// The tree control: building (append, insert, remove and their errors), finding, showing and
// hiding branches, the mouse, and what the lines look like, checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_fixture.h"
#include "uibase/base_app.h"
#include "uibase/ext_dc.h"

namespace {

// The program's application: the host that supplies the tree's bitmaps and cursor.
class CTestApp : public CHNBaseApp {};
CTestApp theApp;

using namespace treetest;

// A tree that records its callbacks and opens its protected geometry.
class CTestTree : public CHNTree {
  public:
    using CHNTree::GetButtonRect;
    using CHNTree::IsClickOnButton;
    using CHNTree::SuspendDisplayUpdate;
    using CHNTree::YToLine;

    void NodeInserted(int line, CHNTreeNode* node) override { Note("inserted", line, node); }
    void NodeAdded(int line, CHNTreeNode* node) override { Note("added", line, node); }
    void NodeDeleted(int line, CHNTreeNode* node) override { Note("deleted", line, node); }
    void NodeSelected(int line, CHNTreeNode* node, int) override { Note("selected", line, node); }
    void Scrolled(int line, CHNTreeNode* node) override { Note("scrolled", line, node); }
    void StartShowBranch(int line, CHNTreeNode* node) override { Note("show", line, node); }
    void EndHideBranch(int line, CHNTreeNode* node) override { Note("hidden", line, node); }

    std::vector<std::string> events;

  private:
    void Note(const char* what, int line, CHNTreeNode* node) {
        events.push_back(std::string(what) + " " + std::to_string(line) + " " +
                         (node ? static_cast<const char*>(node->m_strName) : "-"));
    }
};

class TreeTest : public TreeWindowTest {
  protected:
    void Make(CTestTree& tree) { ASSERT_TRUE(tree.Create(CRect(10, 10, 210, 210), &parent, 100)); }
    // Under the hidden root: A (A1, A2 (A2a)), B.
    void Build(CTestTree& tree) {
        a = tree.Add(1, "A", 1, nullptr, 0);
        a1 = tree.Add(2, "A1", 11, nullptr, 0);
        a2 = tree.Add(2, "A2", 12, nullptr, 0);
        a2a = tree.Add(3, "A2a", 121, nullptr, 0);
        b = tree.Add(1, "B", 2, nullptr, 0);
        ASSERT_TRUE(a && a1 && a2 && a2a && b);
    }
    CHNTreeNode *a = nullptr, *a1 = nullptr, *a2 = nullptr, *a2a = nullptr, *b = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(TreeTest, LevelOneNodesGetAHiddenDummyRootAndAreTheTopLines) {
    CTestTree tree;
    Make(tree);
    EXPECT_STREQ(tree.GetRuntimeClass()->m_lpszClassName, "CHNTree");
    EXPECT_TRUE(tree.IsKindOf(RUNTIME_CLASS(CListBox)));
    Build(tree);
    CHNTreeNode* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_strName, CString("<dummy>"));
    EXPECT_EQ(root->m_bHidden, 1);
    EXPECT_EQ(root->m_bOpen, 1);
    EXPECT_EQ(a->m_pParent, root);
    EXPECT_EQ(tree.m_nNodes, 6);
    EXPECT_EQ(tree.GetCount(), 0); // nothing listed before the first Update
    tree.Update();
    EXPECT_EQ(Lines(tree), (Names{"A", "B"}));
    EXPECT_EQ(root->m_nLine, -1);
    EXPECT_EQ(tree.events, (Names{"added 0 A", "added 1 B"}));
    EXPECT_EQ(tree.m_bLive, 1);
    // The top line has no connector above its middle; the line continues down to B.
    EXPECT_NE(PixelAt(tree, 10, 2), kBlack);
    EXPECT_EQ(PixelAt(tree, 10, 16), kBlack);
}

TEST_F(TreeTest, TwoRootsListFromTheSecondAndBothAreReleased) {
    CTestTree tree;
    Make(tree);
    tree.Add(0, "R1", 0, nullptr, 0);
    tree.Add(1, "x", 0, nullptr, 0);
    CHNTreeNode* r2 = tree.Add(0, "R2", 0, nullptr, 0);
    tree.Add(1, "y", 0, nullptr, 0);
    tree.Update();
    EXPECT_EQ(Lines(tree), (Names{"R2", "y"}));
    EXPECT_EQ(tree.GetRoot()->m_strName, CString("R1"));
    EXPECT_EQ(tree.m_pLastAtLevel[0], r2);
    // R1 and x are released with the tree as well (the leak check sees it).
}

TEST_F(TreeTest, RefusedAddsAndRemovesLeaveTheTreeAsItWas) {
    CTestTree tree;
    Make(tree);
    CHNTreeNode* root = tree.Add(0, "R", 0, nullptr, 0);
    CHNTreeNode* first = tree.Add(1, "A", 0, nullptr, 0);
    tree.Update();
    struct Case {
        const char* what;
        int level;
        const char* name;
        CHNTreeNode* after;
        UINT flags;
        int error;
    };
    const Case cases[] = {
        {"no name", 1, nullptr, nullptr, 0, HN_TREE_NONAME},
        {"level 32", 32, "X", nullptr, 0, HN_TREE_BADLEVEL},
        {"level -1", -1, "X", nullptr, 0, HN_TREE_BADLEVEL},
        {"no parent one level up", 3, "X", nullptr, 0, HN_TREE_BADLEVEL},
        {"name a sibling has", 1, "A", nullptr, HN_TREE_UNIQUE, HN_TREE_DUPLICATE},
        {"root name among the roots", 0, "R", nullptr, HN_TREE_UNIQUE, HN_TREE_DUPLICATE},
        {"sibling after a root", 0, "X", root, 0, HN_TREE_BADLEVEL},
        {"two levels below the after node", 3, "X", first, 0, HN_TREE_BADLEVEL},
        {"inserted name a sibling has", 1, "A", first, HN_TREE_UNIQUE, HN_TREE_DUPLICATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.events.clear();
        EXPECT_EQ(tree.Add(c.level, c.name, 0, c.after, c.flags), nullptr);
        EXPECT_EQ(tree.m_nLastError, c.error);
        EXPECT_EQ(tree.m_nNodes, 2);
        EXPECT_EQ(Lines(tree), (Names{"R", "A"}));
        EXPECT_TRUE(tree.events.empty());
    }
    EXPECT_FALSE(tree.Add(1, static_cast<CHNTreeNode*>(nullptr), nullptr, 0));
    EXPECT_EQ(tree.m_nLastError, HN_TREE_NONAME);
    EXPECT_EQ(tree.Remove(nullptr), 0);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_NONODE);
    // A node of another tree is not this tree's to remove or to insert after.
    CTestTree other;
    CHNTreeNode* foreign = other.Add(0, "F", 0, nullptr, 0);
    tree.Remove(foreign);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_NONODE);
    EXPECT_EQ(foreign->m_pTree, &other);
    EXPECT_EQ(tree.Add(1, "X", 0, foreign, 0), nullptr);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_BADLEVEL);

    // Without the flag the same name is fine; a live tree lists and selects the new node.
    tree.events.clear();
    CHNTreeNode* twin = tree.Add(1, "A", 0, nullptr, 0);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_OK);
    EXPECT_EQ(Lines(tree), (Names{"R", "A", "A"}));
    EXPECT_EQ(tree.GetCurSel(), 2);
    EXPECT_EQ(tree.events.back(), "selected 2 A");
}

TEST_F(TreeTest, InsertedNodesAndLaterAppendsStayUnderTheirParents) {
    CTestTree tree;
    Make(tree);
    CHNTreeNode* root = tree.Add(0, "R", 0, nullptr, 0);
    CHNTreeNode* first = tree.Add(1, "A", 0, nullptr, 0);
    CHNTreeNode* deep = tree.Add(2, "A1", 0, nullptr, 0);
    CHNTreeNode* second = tree.Add(1, "B", 0, nullptr, 0);
    // Insert a first child of B, then a sibling after A, then append under B.
    CHNTreeNode* b1 = tree.Add(2, "B1", 0, second, 0);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(second->m_pFirstChild, b1);
    EXPECT_EQ(second->m_bOpen, 1);
    CHNTreeNode* between = tree.Add(1, "AB", 0, first, 0);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(first->m_pNext, between);
    EXPECT_EQ(between->m_pNext, second);
    EXPECT_EQ(second->m_pPrev, between);
    CHNTreeNode* b2 = tree.Add(2, "B2", 0, nullptr, 0);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->m_pParent, second);
    EXPECT_EQ(b1->m_pNext, b2);
    EXPECT_EQ(b2->m_pPrev, b1);
    EXPECT_EQ(deep->m_pNext, nullptr); // not chained under the wrong parent
    // A first child inserted before existing children.
    CHNTreeNode* b0 = tree.Add(2, "B0", 0, second, 0);
    EXPECT_EQ(second->m_pFirstChild, b0);
    EXPECT_EQ(b0->m_pNext, b1);
    tree.Update();
    EXPECT_EQ(Lines(tree), (Names{"R", "A", "AB", "B", "B0", "B1", "B2"}));
    EXPECT_EQ(root->m_pFirstChild, first);
}

TEST_F(TreeTest, FindByNameCharacterAndData) {
    CTestTree tree;
    CHNTreeNode* alpha = tree.Add(1, "Alpha", 1, nullptr, 0);
    CHNTreeNode* beta = tree.Add(2, "beta", 2, nullptr, 0);
    CHNTreeNode* Beta = tree.Add(1, "Beta", 3, nullptr, 0);
    CHNTreeNode* gamma = tree.Add(2, "Gamma", 4, nullptr, 0);
    CHNTreeNode* eacute = tree.Add(2, "\xe9t\xe9", 5, nullptr, 0);
    struct Case {
        const char* what;
        CHNTreeNode* found;
        CHNTreeNode* expected;
    };
    const Case cases[] = {
        {"name is case-sensitive", tree.Find("Beta", nullptr, TRUE), Beta},
        {"lower case name", tree.Find("beta", nullptr, TRUE), beta},
        {"not recursive: direct children only", tree.Find("Gamma", nullptr, FALSE), nullptr},
        {"not recursive from a start", tree.Find("Gamma", Beta, FALSE), gamma},
        {"recursive includes the start", tree.Find("Beta", Beta, TRUE), Beta},
        {"not recursive excludes the start", tree.Find("Beta", Beta, FALSE), nullptr},
        {"character ignores case, depth first", tree.Find('B', nullptr, nullptr, TRUE), beta},
        {"character skips the excluded node", tree.Find('b', beta, nullptr, TRUE), Beta},
        {"character, 1252 case", tree.Find('\xc9', nullptr, nullptr, TRUE), eacute},
        {"character, not recursive", tree.Find('g', nullptr, Beta, FALSE), gamma},
        {"data", tree.Find(DWORD{4}, nullptr, TRUE), gamma},
        {"data not recursive", tree.Find(DWORD{4}, nullptr, FALSE), nullptr},
        {"missing", tree.Find("Delta", nullptr, TRUE), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
    EXPECT_EQ(tree.Find(static_cast<LPCTSTR>(nullptr), nullptr, TRUE), nullptr);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_NONAME);
    tree.m_nLastError = 0;
    EXPECT_EQ(tree.Find('\0', nullptr, nullptr, TRUE), nullptr);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_NONAME);
    EXPECT_EQ(alpha->m_pNext, Beta);
}

TEST_F(TreeTest, BranchesShowTheirDirectChildrenClosedAndHideFromTheBottomUp) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    tree.events.clear();
    tree.ToggleBranch(0); // A
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B"}));
    EXPECT_EQ(tree.events, (Names{"show 0 A", "inserted 1 A1", "inserted 2 A2"}));
    EXPECT_EQ(b->m_nLine, 3);
    tree.ToggleBranch(2); // A2
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "A2a", "B"}));
    tree.events.clear();
    tree.ToggleBranch(0);
    EXPECT_EQ(Lines(tree), (Names{"A", "B"}));
    EXPECT_EQ(tree.events, (Names{"deleted 3 A2a", "deleted 2 A2", "deleted 1 A1", "hidden 0 A"}));
    EXPECT_EQ(a2->m_bOpen, 0);
    EXPECT_EQ(a2a->m_nLine, -1);
    // Shown again: only the direct children, closed.
    tree.ToggleBranch(0);
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B"}));
    // A leaf does not toggle; the last line's branch is appended.
    tree.events.clear();
    tree.ToggleBranch(1);
    EXPECT_TRUE(tree.events.empty());
    EXPECT_EQ(a1->m_bOpen, 0);
    CHNTreeNode* b1 = tree.Add(2, "B1", 0, b, 0); // opens B and rebuilds the list
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B", "B1"}));
    tree.ToggleBranch(3);
    tree.events.clear();
    tree.ToggleBranch(3);
    EXPECT_EQ(tree.events, (Names{"show 3 B", "added 4 B1"}));
    // Showing a shown branch does not list it twice.
    tree.ShowBranch(3);
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B", "B1"}));
}

TEST_F(TreeTest, OpenToNodeOpenAllAndSelection) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    tree.OpenToNode(a2a);
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "A2a", "B"}));
    tree.SelectNode(a2a);
    EXPECT_EQ(tree.GetCurSel(), 3);
    EXPECT_EQ(tree.GetNode(HN_TREE_CURSEL), a2a);
    EXPECT_EQ(tree.GetName(HN_TREE_CURSEL), CString("A2a"));
    tree.SelectNode(nullptr);
    EXPECT_EQ(tree.GetCurSel(), LB_ERR);
    tree.SetName(b, "Bee");
    EXPECT_EQ(Lines(tree).back(), "Bee");
    tree.SendMessage(HNM_SELECT, 1, 1);
    EXPECT_EQ(tree.events.back(), "selected 1 A1");
    tree.SelectNode(a1);
    tree.SendMessage(HNM_UNSELECT, 0, 0);
    EXPECT_EQ(tree.GetCurSel(), LB_ERR);
    EXPECT_EQ(tree.GetNode(99), nullptr);
    EXPECT_EQ(tree.GetNode(-1), nullptr);
}

// The pixels of the lines: connector columns, open buttons and folders where they belong.
TEST_F(TreeTest, ConnectorsButtonsAndFoldersAreDrawnInTheirColumns) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF yellow = RGB(255, 255, 0);
    struct Probe {
        const char* what;
        int x, y;
        COLORREF color;
    };
    auto check = [&](const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_EQ(PixelAt(tree, p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;
    };
    // A closed, with children: a plus button centred on x 10 of line 0; B below it.
    check({
        {"A: no line above the top node", 10, 2, window},
        {"A: button frame, top left", 6, 5, shadow},
        {"A: button frame, bottom right", 14, 13, shadow},
        {"A: button inside", 7, 6, window},
        {"A: plus, across", 8, 9, kBlack},
        {"A: plus, down", 10, 7, kBlack},
        {"A: connector below the button", 10, 15, kBlack},
        {"A: horizontal connector", 17, 9, kBlack},
        {"A: folder at the level's indentation", 25, 8, yellow},
        {"A: folder ground is transparent", 20, 0, window},
        {"B: connector from the top", 10, kLine + 2, kBlack},
        {"B: no connector below its middle", 10, kLine + 14, window},
        {"B: horizontal connector", 15, kLine + 9, kBlack},
        {"B: no button for a leaf", 7, kLine + 6, window},
    });
    // Open A (a click inside its button): a minus button; A1 and A2 one column further in.
    ASSERT_TRUE(desk::ClickAt(tree, {10, 9}));
    ASSERT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B"}));
    check({
        {"A: minus, across", 9, 9, kBlack},
        {"A: no bar down", 10, 7, window},
        {"A1: A's column goes on to B", 10, kLine + 2, kBlack},
        {"A1: own connector from the top", 30, kLine + 1, kBlack},
        {"A1: own connector on down to A2", 30, kLine + 16, kBlack},
        {"A1: horizontal connector", 35, kLine + 9, kBlack},
        {"A1: folder", 45, kLine + 8, yellow},
        {"A2: A's column goes on to B", 10, 2 * kLine + 16, kBlack},
        {"A2: plus button frame", 26, 2 * kLine + 5, shadow},
        {"A2: plus, down", 30, 2 * kLine + 7, kBlack},
        {"A2: no connector below the button", 30, 2 * kLine + 16, window},
        {"B: now the fourth line", 10, 3 * kLine + 2, kBlack},
    });
    // Without connectors there are no lines and no buttons, and no columns: every folder is at
    // the left edge.
    tree.SetDrawConnectors(FALSE);
    tree.Invalidate();
    check({
        {"no connector", 10, 15, window},
        {"no horizontal connector", 17, 9, window},
        {"A's folder", 5, 8, yellow},
        {"A1's folder", 5, kLine + 8, yellow},
        {"no folder in A1's old place", 45, kLine + 8, window},
    });
}

TEST_F(TreeTest, OnlyAPressAndReleaseStrictlyInsideTheButtonToggles) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    CRect button;
    ASSERT_TRUE(tree.GetButtonRect(0, &button));
    EXPECT_EQ(button, CRect(6, 5, 15, 14));
    struct Case {
        int x, y;
        bool toggles;
    };
    const Case cases[] = {
        {6, 9, false},  {14, 9, false}, {10, 5, false}, {10, 13, false}, // the frame
        {7, 6, true},   {13, 12, true}, {10, 9, true},                   // inside
        {40, 9, false},                                                  // the label
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const bool wasOpen = a->m_bOpen != 0;
        ASSERT_TRUE(desk::ClickAt(tree, {c.x, c.y}));
        EXPECT_EQ(a->m_bOpen != 0, c.toggles ? !wasOpen : wasOpen);
        EXPECT_EQ(tree.GetCount(), a->m_bOpen ? 4 : 2);
    }
    // Pressed inside, released elsewhere: no toggle.
    const int open = a->m_bOpen;
    ASSERT_TRUE(desk::PressMouse(tree, {10, 9}));
    desk::MoveMouse(tree, {60, 9});
    ASSERT_TRUE(desk::ReleaseMouse(tree, {60, 9}));
    EXPECT_EQ(a->m_bOpen, open);
    // A click below the last line is ignored altogether.
    tree.SetCurSel(0);
    ASSERT_TRUE(desk::ClickAt(tree, {60, 150}));
    EXPECT_EQ(tree.m_nPressedLine, -1);
    EXPECT_EQ(tree.GetCurSel(), 0);
}

TEST_F(TreeTest, DoubleClickTogglesAndLockedOpenTreesIgnoreTheMouse) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    ASSERT_TRUE(desk::DoubleClickAt(tree, OnLabel(0)));
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "B"}));
    ASSERT_TRUE(desk::DoubleClickAt(tree, OnLabel(2)));
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "A2a", "B"}));
    ASSERT_TRUE(desk::DoubleClickAt(tree, OnLabel(0)));
    EXPECT_EQ(Lines(tree), (Names{"A", "B"}));

    tree.OpenAll(TRUE);
    EXPECT_EQ(tree.m_bLockedOpen, 1);
    EXPECT_EQ(tree.m_bShowOpenButtons, 0);
    EXPECT_EQ(Lines(tree), (Names{"A", "A1", "A2", "A2a", "B"}));
    ASSERT_TRUE(desk::ClickAt(tree, {10, 9}));
    ASSERT_TRUE(desk::DoubleClickAt(tree, OnLabel(0)));
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(PixelAt(tree, 6, 5), ::GetSysColor(COLOR_WINDOW)); // no button drawn
    EXPECT_EQ(PixelAt(tree, 10, 15), kBlack);                    // the connector still is
}

TEST_F(TreeTest, ASelectionIsReportedOnceAfterItIsDrawn) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    tree.events.clear();
    ASSERT_TRUE(desk::ClickAt(tree, OnLabel(1)));
    EXPECT_EQ(tree.GetCurSel(), 1);
    EXPECT_EQ(tree.events, (Names{"selected 1 B"}));
}

TEST_F(TreeTest, RemoveHandsTheNodeBackAndReleasesItsBranch) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    CHNTreeNode* removed = a;
    EXPECT_EQ(tree.Remove(removed), 0);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_OK);
    EXPECT_EQ(Lines(tree), (Names{"B"}));
    EXPECT_EQ(removed->m_pTree, nullptr);
    EXPECT_EQ(removed->m_pFirstChild, nullptr);
    EXPECT_EQ(tree.m_nNodes, 5);
    delete removed; // the caller's now
    // The levels under the removed branch have no last node any more: a deep append has no
    // parent, and appends at level 2 go under B.
    EXPECT_EQ(tree.Add(3, "deep", 0, nullptr, 0), nullptr);
    EXPECT_EQ(tree.m_nLastError, HN_TREE_BADLEVEL);
    CHNTreeNode* b1 = tree.Add(2, "B1", 0, nullptr, 0);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->m_pParent, b);
    // Removing the last root leaves the one before it as the last.
    CHNTreeNode* r2 = tree.Add(0, "R2", 0, nullptr, 0);
    EXPECT_EQ(tree.Remove(r2), 0);
    EXPECT_EQ(tree.m_pLastAtLevel[0], tree.GetRoot());
    delete r2;
}

TEST_F(TreeTest, CallersNodesStayTheCallersAndLeaveTheTreeWhenDeleted) {
    CTestTree tree;
    Make(tree);
    CHNTreeNode kept("Kept", 7, FALSE);
    auto* temp = new CHNTreeNode("Temp", 8, FALSE);
    ASSERT_TRUE(tree.Add(1, &kept, nullptr, 0));
    ASSERT_TRUE(tree.Add(1, temp, nullptr, 0));
    EXPECT_EQ(kept.m_pTree, &tree);
    EXPECT_FALSE(tree.Add(1, &kept, nullptr, 0)); // already linked
    tree.Update();
    EXPECT_EQ(Lines(tree), (Names{"Kept", "Temp"}));
    delete temp;
    EXPECT_EQ(Lines(tree), (Names{"Kept"}));
    EXPECT_EQ(tree.Find(DWORD{8}, nullptr, TRUE), nullptr);
    tree.Reset(FALSE);
    EXPECT_EQ(kept.m_pTree, nullptr);
    EXPECT_EQ(kept.m_pParent, nullptr);
}

TEST_F(TreeTest, ResetEmptiesTheListAndSuspendsRedrawingUntilUpdate) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.Update();
    tree.Reset(TRUE);
    // No line keeps a released node.
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.m_bLive, 0);
    EXPECT_EQ(tree.m_bRedrawSuspended, 1);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.m_nNodes, 0);
    desk::Pump();
    tree.Add(1, "New", 0, nullptr, 0);
    EXPECT_EQ(tree.GetCount(), 0); // not live: nothing listed yet
    tree.Update();
    EXPECT_EQ(tree.m_bRedrawSuspended, 0);
    EXPECT_EQ(Lines(tree), (Names{"New"}));
    EXPECT_EQ(PixelAt(tree, 25, 8), RGB(255, 255, 0));
    // While display updates are suspended, adds do not touch the list.
    tree.SuspendDisplayUpdate(TRUE);
    tree.Add(1, "More", 0, nullptr, 0);
    EXPECT_EQ(tree.GetCount(), 1);
    tree.Update();
    EXPECT_EQ(tree.GetCount(), 2);
}

TEST_F(TreeTest, AMissingLevelBitmapIsReportedOncePerLevel) {
    CTestTree tree;
    Make(tree);
    Build(tree);
    tree.RemoveBitmap(1);
    tree.Update();
    desk::Pump();
    tree.Invalidate();
    desk::Pump();
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "Null tree bitmap for level 1");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "CHNTree Class Diagnostic");
    EXPECT_NE(PixelAt(tree, 25, 8), RGB(255, 255, 0)); // no folder
    // A level given a bitmap again draws it; taking it away again is reported again.
    ASSERT_TRUE(tree.InstallBitmap(1, "OtherFolder"));
    EXPECT_FALSE(tree.InstallBitmap(1, "NoSuchBitmap"));
    EXPECT_FALSE(tree.InstallBitmap(32, "ClosedFolder"));
    tree.Invalidate();
    desk::Pump();
    EXPECT_EQ(desk::MessageBoxes().size(), 1u);
    tree.RemoveBitmap(1);
    tree.Invalidate();
    desk::Pump();
    EXPECT_EQ(desk::MessageBoxes().size(), 2u);
}

// A node with a picture of its own, and a tree that records the margins it is given.
class CPictureNode : public CHNTreeNode {
  public:
    CPictureNode() : CHNTreeNode("Pictured", 0, FALSE) { picture.LoadBitmap("CollapsedBranch"); }
    CBitmap* GetBitmap() override { return &picture; }
    CBitmap picture;
};

class CMarginTree : public CTestTree {
  public:
    void DrawMargin(CHNExtDC*, CRect* rect, CHNTreeNode* node, BOOL, BOOL) override {
        margins.push_back(std::string(node->m_strName) + " " + std::to_string(rect->left) + "-" +
                          std::to_string(rect->right));
    }
    std::vector<std::string> margins;
};

TEST_F(TreeTest, NodePicturesReplaceTheLevelBitmapAndMarginsAreHandedOut) {
    CMarginTree tree;
    tree.SetLeftMargin(5);
    ASSERT_TRUE(tree.Create(CRect(10, 10, 210, 210), &parent, 100));
    CPictureNode pictured;
    ASSERT_TRUE(tree.Add(1, &pictured, nullptr, 0));
    tree.Update();
    // The 9 x 9 picture (its grey frame is the transparent colour) where the folder would be:
    // five pixels in for the margin, one column for the connector.
    EXPECT_EQ(PixelAt(tree, 25 + 2, 2), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(tree, 25 + 4, 4), kBlack);
    EXPECT_NE(PixelAt(tree, 25 + 5, 8), RGB(255, 255, 0));
    // With only a left margin, the margin runs from the line's left edge to the label's end.
    ASSERT_FALSE(tree.margins.empty());
    const CString name = pictured.m_strName;
    CClientDC dc(&tree); // the list has no font of its own: the label is in the system font
    const int textWidth = dc.GetTextExtent(name, name.GetLength()).cx;
    EXPECT_EQ(tree.margins.back(), "Pictured 0-" + std::to_string(5 + 20 + 20 + textWidth + 2));
    // With a right margin, DrawMargin gets that much at the right of the client area.
    tree.margins.clear();
    tree.SetRightMargin(30);
    tree.Invalidate();
    desk::Pump();
    CRect client;
    tree.GetClientRect(&client);
    ASSERT_FALSE(tree.margins.empty());
    EXPECT_EQ(tree.margins.back(),
              "Pictured " + std::to_string(client.right - 30) + "-" + std::to_string(client.right));
    tree.Reset(FALSE);
}

TEST_F(TreeTest, ScrollingReportsTheNewTopLineAndTipsStartAtTheLabel) {
    CTestTree tree;
    tree.SetLeftMargin(5);
    Make(tree);
    for (int i = 0; i < 20; ++i)
        tree.Add(1, ("node " + std::to_string(i)).c_str(), 0, nullptr, 0);
    tree.Add(2, "child", 0, nullptr, 0);
    tree.OpenAll(FALSE);
    tree.Update();
    tree.events.clear();
    tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(tree.events, (Names{"scrolled 1 node 1"}));
    // To the child's level-1 ancestor, line 19: as far as the list scrolls (eleven lines show:
    // every line fits across, so the list shows no horizontal scroll bar).
    tree.ScrollToNode(tree.Find("child", nullptr, TRUE), 1);
    EXPECT_EQ(tree.GetTopIndex(), 10);
    tree.ScrollToNode(tree.Find("node 3", nullptr, TRUE), 0);
    EXPECT_EQ(tree.GetTopIndex(), 3);
    EXPECT_EQ(tree.YToLine(kLine * 2 + 1), tree.GetTopIndex() + 2);
    EXPECT_EQ(tree.TTExtraWidth(20), 5 + 2 * 20 + 20);
    CString text;
    tree.TTGetText(20, text);
    EXPECT_EQ(text, CString("child"));
    // The horizontal extent covers the widest line.
    EXPECT_GT(tree.GetHorizontalExtent(), 2 * 20 + 30);
}

} // namespace
