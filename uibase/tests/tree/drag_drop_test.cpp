// Drag and drop between trees, driven through the desk as the user drags: the start distance,
// the cursor over sources, targets and other windows, drops that are refused or performed, the
// window property that finds containers, and a picture of a drag under way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/window.h"
#include "tree_fixture.h"
#include "uibase/drag_drop.h"

namespace {

using namespace treetest;
using Names = std::vector<std::string>;

std::string NameOf(CHNDragDropObject* object) {
    auto* node = dynamic_cast<CHNDragDropNode*>(object);
    return node && node->GetNode() ? static_cast<const char*>(node->GetNode()->m_strName) : "-";
}

// Node objects of the test trees. Nodes named "Fixed..." cannot be dragged; nodes named
// "No..." refuse drops. A performed drop moves the dragged node under the target node.
class CTestNodeObject : public CHNDragDropNode {
  public:
    CTestNodeObject(CHNDragDropTree* tree, Names* log) : CHNDragDropNode(tree, 7), log_(log) {}

    BOOL Drag() override { return m_pNode && m_pNode->m_strName.Find("Fixed") != 0; }
    BOOL Drop(CHNDragDropObject* dragged, BOOL testOnly) override {
        auto* source = dynamic_cast<CHNDragDropNode*>(dragged);
        CHNTreeNode* moving = source ? source->GetNode() : nullptr;
        log_->push_back(std::string(testOnly ? "test " : "drop ") + NameOf(dragged) + "->" +
                        NameOf(this));
        if (!m_pNode || !moving || moving == m_pNode || m_pNode->m_strName.Find("No") == 0)
            return FALSE;
        if (testOnly) return TRUE;
        source->m_pDDTree->Remove(moving);
        return m_pDDTree->Add(m_pNode->m_nLevel + 1, moving, m_pNode, 0);
    }
    void DragComplete(CHNDragDropObject* target, BOOL success) override {
        log_->push_back("complete " + NameOf(target) + (success ? " yes" : " no"));
    }

  private:
    Names* log_;
};

class CTestDDTree : public CHNDragDropTree {
  public:
    explicit CTestDDTree(Names* log) : drag_(this, log), drop_(this, log) {}
    CHNDragDropNode* GetDragNode() override { return &drag_; }
    CHNDragDropNode* GetDropNode() override { return &drop_; }

  private:
    CTestNodeObject drag_;
    CTestNodeObject drop_;
};

class DragDropTest : public TreeWindowTest {
  protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        ASSERT_TRUE(left.Create(CRect(10, 10, 210, 210), &parent, 101));
        ASSERT_TRUE(right.Create(CRect(230, 10, 430, 210), &parent, 102));
        ASSERT_TRUE(plain.CreateEx(0, "STATIC", "plain", WS_CHILD | WS_VISIBLE, 10, 220, 200, 30,
                                   parent.m_hWnd, nullptr));
        // Left: users under two groups; right: profiles.
        left.Add(1, "Users", 0, nullptr, 0);
        left.Add(2, "Alice", 1, nullptr, 0);
        left.Add(2, "Bob", 2, nullptr, 0);
        left.Add(2, "Fixed Carol", 3, nullptr, 0);
        left.Add(1, "NoDrop", 0, nullptr, 0);
        left.OpenAll(FALSE);
        left.Update();
        right.Add(1, "Profiles", 0, nullptr, 0);
        right.Add(2, "Admins", 0, nullptr, 0);
        right.Add(2, "NoGuests", 0, nullptr, 0);
        right.Add(2, "Readers", 0, nullptr, 0);
        right.OpenAll(FALSE);
        right.Update();
        ASSERT_EQ(Lines(left), (Names{"Users", "Alice", "Bob", "Fixed Carol", "NoDrop"}));
        ASSERT_EQ(Lines(right), (Names{"Profiles", "Admins", "NoGuests", "Readers"}));
        left.Start(); // the source is attached at once; the right tree only when a drag passes
    }

    Names log;
    CTestDDTree left{&log};
    CTestDDTree right{&log};
    CWnd plain;
};

TEST_F(DragDropTest, ADragStartsAtFivePixelsFromThePressWithTheRightCursor) {
    struct Case {
        int dx, dy;
        bool starts;
    };
    const Case cases[] = {{4, 0, false}, {0, 4, false}, {3, 3, false},
                          {3, 4, true},  {4, 3, true},  {0, -5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const CPoint press = OnLabel(1, 80);
        ASSERT_TRUE(desk::PressMouse(left, press));
        desk::MoveMouse(left, press + CPoint(c.dx, c.dy));
        EXPECT_EQ(left.m_pDragObject != nullptr, c.starts);
        if (c.starts) {
            EXPECT_EQ(NameOf(left.m_pDragObject), "Alice");
            EXPECT_EQ(::GetCapture(), left.m_hWnd);
            ASSERT_NE(left.m_hDefaultCursor, nullptr);
            EXPECT_EQ(::GetCursor(), left.m_hDefaultCursor);
        }
        ASSERT_TRUE(desk::ReleaseMouse(left, press + CPoint(c.dx, c.dy)));
        EXPECT_EQ(left.m_pDragObject, nullptr);
        EXPECT_EQ(left.m_bButtonDown, 0);
    }
    // Released where it started: its own node refuses, and nothing completes.
    EXPECT_EQ(log, (Names{"drop Alice->Alice", "drop Alice->Alice", "drop Alice->Alice"}));
    EXPECT_EQ(::GetCapture(), nullptr);

    // A node that refuses to be dragged never starts a drag; a level cursor replaces the default.
    ASSERT_TRUE(desk::PressMouse(left, OnLabel(3, 80)));
    desk::MoveMouse(left, OnLabel(3, 100));
    EXPECT_EQ(left.m_pDragObject, nullptr);
    ASSERT_TRUE(desk::ReleaseMouse(left, OnLabel(3, 100)));
    const HCURSOR cross = ::LoadCursorA(nullptr, IDC_CROSS);
    left.InstallCursor(2, cross);
    left.SetMinDragDistance(10);
    ASSERT_TRUE(desk::PressMouse(left, OnLabel(2, 80)));
    desk::MoveMouse(left, OnLabel(2, 89));
    EXPECT_EQ(left.m_pDragObject, nullptr);
    desk::MoveMouse(left, OnLabel(2, 90));
    ASSERT_NE(left.m_pDragObject, nullptr);
    EXPECT_EQ(::GetCursor(), cross);
    ASSERT_TRUE(desk::ReleaseMouse(left, OnLabel(2, 90)));
}

TEST_F(DragDropTest, CursorFeedbackAsksEachTargetOnceAndDropMovesTheNode) {
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(right), nullptr); // not yet
    ASSERT_TRUE(desk::PressMouse(left, OnLabel(1, 80)));
    desk::MoveMouse(left, OnLabel(1, 90));
    ASSERT_NE(left.m_pDragObject, nullptr);
    const HCURSOR drag = left.m_hDefaultCursor;
    const HCURSOR blocked = CHNDragDropContainer::BlockedCursor;
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(blocked, drag);

    // Over a refusing node of the source, before the pointer left it: the drag cursor, and
    // nobody is asked.
    desk::MoveMouse(left, OnLabel(4, 80));
    EXPECT_EQ(::GetCursor(), drag);
    EXPECT_TRUE(log.empty());

    // Into the right tree, which attaches itself, over a node that accepts: asked once,
    // highlighted, the drag cursor.
    desk::MoveMouse(right, OnLabel(1, 60));
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(right),
              static_cast<CHNDragDropContainer*>(&right));
    EXPECT_EQ(log, (Names{"test Alice->Admins"}));
    EXPECT_EQ(right.GetCurSel(), 1);
    EXPECT_EQ(::GetCursor(), drag);
    desk::MoveMouse(right, OnLabel(1, 70));
    EXPECT_EQ(log.size(), 1u);

    // Over a refusing node: the blocked cursor; staying on it does not ask again.
    desk::MoveMouse(right, OnLabel(2, 60));
    EXPECT_EQ(::GetCursor(), blocked);
    desk::MoveMouse(right, OnLabel(2, 70));
    EXPECT_EQ(log, (Names{"test Alice->Admins", "test Alice->NoGuests"}));
    EXPECT_EQ(right.GetCurSel(), 1); // the highlight stays on the last accepting node

    // A window without a container: blocked; the desktop: the drag cursor. Coming back to
    // the refusing node asks it again.
    desk::MoveMouse(plain, {20, 10});
    EXPECT_EQ(::GetCursor(), blocked);
    desk::MoveMouse(parent, {435, 100}); // the parent itself has no container either
    EXPECT_EQ(::GetCursor(), blocked);
    CPoint offScreen(600, 600);
    left.ScreenToClient(&offScreen);
    desk::MoveMouse(left, offScreen);
    EXPECT_EQ(::GetCursor(), drag);
    desk::MoveMouse(right, OnLabel(2, 60));
    EXPECT_EQ(log.back(), "test Alice->NoGuests");
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(::GetCursor(), blocked);

    // Released over an accepting node: the drop is performed and the drag completes.
    log.clear();
    desk::MoveMouse(right, OnLabel(3, 60));
    ASSERT_TRUE(desk::ReleaseMouse(right, OnLabel(3, 60)));
    EXPECT_EQ(log, (Names{"test Alice->Readers", "drop Alice->Readers", "complete Readers yes"}));
    EXPECT_EQ(Lines(left), (Names{"Users", "Bob", "Fixed Carol", "NoDrop"}));
    EXPECT_EQ(Lines(right), (Names{"Profiles", "Admins", "NoGuests", "Readers", "Alice"}));
    EXPECT_EQ(right.Find("Alice", nullptr, TRUE)->m_pParent, right.Find("Readers", nullptr, TRUE));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(left.m_pDragObject, nullptr);
}

TEST_F(DragDropTest, RefusedDropsEndQuietlyAndDropsOutsideCompleteUnsuccessfully) {
    struct Case {
        const char* what;
        HWND window;
        CPoint at;
        Names expected;
    };
    const Case cases[] = {
        {"a refusing node", right, OnLabel(2, 60), {"test Bob->NoGuests", "drop Bob->NoGuests"}},
        {"a window without a container", plain, CPoint(20, 10), {"complete - no"}},
        {"below the last line", right, CPoint(60, 150), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        ASSERT_TRUE(desk::PressMouse(left, OnLabel(2, 80)));
        desk::MoveMouse(left, OnLabel(2, 90));
        ASSERT_NE(left.m_pDragObject, nullptr);
        desk::MoveMouse(c.window, c.at);
        ASSERT_TRUE(desk::ReleaseMouse(c.window, c.at));
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(Lines(left), (Names{"Users", "Alice", "Bob", "Fixed Carol", "NoDrop"}));
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(DragDropTest, ANodeDraggedOntoAnotherOfTheSameTreeMovesUnderIt) {
    ASSERT_TRUE(desk::PressMouse(left, OnLabel(2, 80)));
    desk::MoveMouse(left, OnLabel(3, 80));
    desk::MoveMouse(left, OnLabel(4, 80));
    EXPECT_TRUE(log.empty()); // the pointer never left the source: nobody is asked
    desk::MoveMouse(left, OnLabel(1, 80));
    ASSERT_TRUE(desk::ReleaseMouse(left, OnLabel(1, 80)));
    EXPECT_EQ(log, (Names{"drop Bob->Alice", "complete Alice yes"}));
    EXPECT_EQ(Lines(left), (Names{"Users", "Alice", "Bob", "Fixed Carol", "NoDrop"}));
    EXPECT_EQ(left.Find("Bob", nullptr, TRUE)->m_pParent, left.Find("Alice", nullptr, TRUE));
    EXPECT_EQ(left.Find("Bob", nullptr, TRUE)->m_nLevel, 3);
}

// A source that handles the target side itself: it is told where the pointer is in the
// target window and where the button went up, and shows its own cursor; nobody is asked to drop.
class CSelfTargetTree : public CTestDDTree {
  public:
    explicit CSelfTargetTree(Names* log) : CTestDDTree(log), log_(log) {}
    BOOL IsDrgDrpTarget() override { return TRUE; }
    HCURSOR GetDragCursor() override { return ::LoadCursorA(nullptr, IDC_CROSS); }
    void DragToTarget(CPoint point) override { log_->push_back("to " + Where(point)); }
    void DropAtTarget(CPoint point) override { log_->push_back("at " + Where(point)); }

  private:
    static std::string Where(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    Names* log_;
};

TEST_F(DragDropTest, ASourceThatIsItsOwnTargetHandlesTheTargetSide) {
    CSelfTargetTree source(&log);
    left.ShowWindow(SW_HIDE); // the source takes its place
    ASSERT_TRUE(source.Create(CRect(10, 10, 210, 210), &parent, 104));
    source.Add(1, "Item", 0, nullptr, 0);
    source.Update();
    ASSERT_TRUE(desk::PressMouse(source, OnLabel(0, 80)));
    desk::MoveMouse(source, OnLabel(0, 90));
    ASSERT_NE(source.m_pDragObject, nullptr);
    desk::MoveMouse(right, {60, 30});
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_CROSS));
    ASSERT_TRUE(desk::ReleaseMouse(right, {61, 30}));
    EXPECT_EQ(log, (Names{"to 60,30", "at 61,30"}));
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DragDropTest, ThePropertyNamesARegisteredContainerNotAnAddress) {
    const HANDLE value = ::GetPropA(left, CHNDragDropContainer::DropPropName);
    ASSERT_NE(value, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(value), 0xFFFFFFFFu);
    EXPECT_NE(value, static_cast<HANDLE>(static_cast<CHNDragDropContainer*>(&left)));
    EXPECT_STREQ(CHNDragDropContainer::DropPropName, "DragDropProp");
    EXPECT_EQ(CHNDragDropContainer::InitMsgId, ::RegisterWindowMessageA("DRAGDROP_INIT_MSG"));
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(nullptr), nullptr);
    // The same value on another window, or a value left behind by a container that is gone,
    // names no container.
    ASSERT_TRUE(::SetPropA(plain, CHNDragDropContainer::DropPropName, value));
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(plain), nullptr);
    HANDLE stale = nullptr;
    {
        CTestDDTree gone(&log);
        ASSERT_TRUE(gone.Create(CRect(0, 0, 50, 50), &parent, 103));
        ::SendMessageA(gone, CHNDragDropContainer::InitMsgId, 0, 0);
        stale = ::GetPropA(gone, CHNDragDropContainer::DropPropName);
        ASSERT_NE(stale, nullptr);
        EXPECT_EQ(gone.m_bStarted, 1);
    }
    ASSERT_TRUE(::SetPropA(plain, CHNDragDropContainer::DropPropName, stale));
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(plain), nullptr);
    EXPECT_EQ(CHNDragDropContainer::GetWindowDragDropContainer(left),
              static_cast<CHNDragDropContainer*>(&left));
}

TEST_F(DragDropTest, PictureOfADragOverAnotherTree) {
    right.Add(3, "Editors", 0, right.Find("Admins", nullptr, TRUE), 0);
    right.OpenAll(FALSE);
    ASSERT_TRUE(desk::PressMouse(left, OnLabel(1, 80)));
    desk::MoveMouse(left, OnLabel(1, 90));
    desk::MoveMouse(right, OnLabel(3, 60)); // NoGuests: refused, not highlighted
    desk::MoveMouse(right, OnLabel(4, 60)); // Readers: highlighted
    EXPECT_EQ(right.GetCurSel(), 4);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(PixelAt(right, 62, 4 * kLine + 2), highlight);
    EXPECT_EQ(PixelAt(right, 45, 4 * kLine + 8), RGB(255, 255, 0)); // Readers' folder
    ASSERT_TRUE(platform::SaveWindowPng(parent, "tree_drag_over.png"));
    ASSERT_TRUE(desk::ReleaseMouse(right, OnLabel(4, 60)));
    EXPECT_EQ(log.back(), "complete Readers yes");
}

} // namespace
