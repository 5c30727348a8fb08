// Reviews of real update scripts through the host's update callback, which reaches the library:
// what the callback hands on, applying and cancelling, the six toggle rules at the desk, and a
// review window that cannot be made.
#include <algorithm>

#include "fixture.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvupdate.h"
#include "platform/win/window.h"
#include "repoui/update_callback.h"

namespace cmtest {
namespace {

constexpr int kListId = 3160;
constexpr UINT kToggle = 8034, kContinue = 8035, kCancel = 8109, kDetails = 8042;

// The operations of a list window of the review, as descriptions ("-" for a filler line).
std::vector<std::string> LinesOf(HWND list) {
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const HQVITEM item = static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, i, 0));
        char text[512] = {};
        if (item) QVUpdateDisplayGetDescription(item, text, sizeof text);
        out.push_back(item ? text : "-");
    }
    return out;
}

HQVITEM ItemAtLine(HWND list, int line) {
    return static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, line, 0));
}

// The line of the first operation whose description starts with the text, -1 for none.
int LineOf(HWND list, const std::string& prefix) {
    const std::vector<std::string> lines = LinesOf(list);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// The review window's list; in the two-script window the left one first.
std::vector<HWND> Lists(HWND frame) {
    std::vector<HWND> lists;
    for (HWND child = ::GetWindow(frame, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const HWND list = desk::FindControl(child, kListId);
        if (list) lists.push_back(list);
        for (HWND pane = ::GetWindow(child, GW_CHILD); pane; pane = ::GetWindow(pane, GW_HWNDNEXT))
            if (::GetDlgCtrlID(pane) != kListId)
                if (const HWND inner = desk::FindControl(pane, kListId))
                    if (std::find(lists.begin(), lists.end(), inner) == lists.end())
                        lists.push_back(inner);
    }
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return lists;
}

// Whether the Toggle button can be pressed now (the toolbar's state brought up to date first).
bool ToggleEnabled(HWND frame) {
    desk::AdvanceClock(310);
    const HWND toolbar = desk::FindToolbarButton(frame, kToggle);
    const LRESULT state = ::SendMessageA(toolbar, TB_GETSTATE, kToggle, 0);
    return state != -1 && (state & TBSTATE_ENABLED);
}

class CallbackTest : public RepositoryTest {
  protected:
    void SetUp() override {
        RepositoryTest::SetUp();
        ASSERT_TRUE(main_.Make());
        repouitest::App().m_pMainWnd = &main_;
        QVDefaultClassFactory()->m_pfnUpdateCallback = QVCllbckUpdateCallback;
    }
    void TearDown() override {
        repouitest::App().m_pMainWnd = nullptr;
        if (main_.m_hWnd) main_.DestroyWindow();
        RepositoryTest::TearDown();
    }
    // Every row an apply could write, as sqlite3 or psql shows them.
    std::string Snapshot() {
        std::string out;
        for (const char* sql :
             {"SELECT id, class_id, name, container_id, unit_id FROM qv_object ORDER BY id",
              "SELECT * FROM qv_member ORDER BY sa_id, member_id",
              "SELECT * FROM qv_feature ORDER BY object_id, feature_id, display_id",
              "SELECT * FROM qv_physprop ORDER BY object_id, prop_id"})
            out += Rows(sql) + "\n";
        return out;
    }
    std::string ObjectsOfStock(const std::string& name) {
        return Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + Id("stock") +
                    " AND name = '" + name + "'");
    }

    CHostWindow main_;
};

// A window that cannot be made: the frame's creation is refused.
HHOOK g_refuse = nullptr;
LRESULT CALLBACK RefuseReviewWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        if (cbt->lpcs->lpszName && std::string(cbt->lpcs->lpszName) == "Update Stock from Orders")
            return 1;
    }
    return CallNextHookEx(g_refuse, code, wParam, lParam);
}

TEST_P(CallbackTest, AReviewThatCannotOpenChangesNothing) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    g_refuse = SetWindowsHookExA(WH_CBT, RefuseReviewWindow, nullptr, 0);
    ASSERT_NE(g_refuse, nullptr);
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    UnhookWindowsHookEx(g_refuse);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The changes to Diagram 'Stock' cannot be shown for review because the review "
              "window could not be opened.\n\nThe update has been cancelled; nothing was "
              "changed.");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Quorvant Update Script Editor");
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(main_.IsWindowEnabled());
}

TEST_P(CallbackTest, TheCallbackHandsTheApplicationsWindowHelpAndSaveOn) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(e.frame);
        EXPECT_EQ(e.caption, "Update Stock from Orders");
        EXPECT_EQ(::GetWindow(e.hwnd, GW_OWNER), main_.m_hWnd);
        EXPECT_FALSE(main_.IsWindowEnabled());
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, 8036));
        EXPECT_TRUE(desk::PressKeyOnMenuItem(e.hwnd, kToggle, VK_F1));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(main_.IsWindowEnabled());
    EXPECT_EQ(repouitest::App().savedLocally, 1);
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].file, repouitest::App().m_pszHelpFilePath);
    EXPECT_EQ(desk::HelpRequests()[0].data, 32210u);
    EXPECT_EQ(Snapshot(), before) << "cancelled";
}

// A host's script that adds, after the comparison, an explanation line, a delete caused by the
// delete of "Item" (of its attribute "Sku", which that delete takes along anyway, so it writes
// nothing of its own) and a member add that refers to a created object.
class CExplanation : public CQVUpdate {
  public:
    explicit CExplanation(CQVObject* object)
        : CQVUpdate(CQVRepository::m_nDoSetProperty, object, nullptr, QV_CATEGORY_EXPLANATION) {}
    KDMRC Execute() override {
        if (CQVObject::m_pDisplayUpdateScript) m_pObject->AddToScript(this);
        return 0;
    }
};
class CTakenAlongDelete : public CQVDoDelete {
  public:
    using CQVDoDelete::CQVDoDelete;
    KDMRC Execute() override {
        return CQVObject::m_pDisplayUpdateScript ? CQVDoDelete::Execute() : 0;
    }
};
// A member add the apply leaves out, so that it only names its member in the review.
class CShownMemberAdd : public CQVDoAddMember {
  public:
    using CQVDoAddMember::CQVDoAddMember;
    KDMRC Execute() override {
        return CQVObject::m_pDisplayUpdateScript ? CQVDoAddMember::Execute() : 0;
    }
};
CQVObject* ChildNamed(CQVObject* parent, const char* name) {
    CQVObject* found = nullptr;
    CQVIterator* it = parent->GetIterator(QV_ITER_CONTENTS, -1);
    for (CQVObject* o = it->GetFirst(0); o && !found; o = it->GetNext())
        if (std::string(o->GetName()) == name) found = o;
    delete it;
    return found;
}

class CHostScript : public CQVSingleScript {
  public:
    using CQVSingleScript::CQVSingleScript;
    KDMRC Build(CQVObject* first, CQVObject* second, int kind, int options, int reserved) override {
        const KDMRC rc = CQVSingleScript::Build(first, second, kind, options, reserved);
        if (rc != 0) return rc;
        CQVUpdate* deleteItem = nullptr;
        CPtrList& list = GetUpdateList();
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* u = static_cast<CQVUpdate*>(list.GetNext(p));
            if (u->m_nKind == CQVRepository::m_nDoDelete && u->m_pObject &&
                std::string(u->m_pObject->GetName()) == "Item")
                deleteItem = u;
        }
        if (!deleteItem) return rc;
        CQVObject* sku = nullptr;
        CQVIterator* it = deleteItem->m_pObject->GetIterator(QV_ITER_CONTENTS, -1);
        for (CQVObject* o = it->GetFirst(0); o && !sku; o = it->GetNext())
            if (std::string(o->GetName()) == "Sku") sku = o;
        delete it;
        if (sku) {
            auto* taken = new CTakenAlongDelete(sku);
            taken->AddCause(deleteItem);
            taken->SetTopLevel(1);
            AddUpdate(taken);
        }
        AddUpdate(new CExplanation(first));
        // A member add of its own names "Order Line", whose create it does not come from: the
        // create is referenced.
        CQVObject* billing = ChildNamed(second, "Billing");
        CQVObject* line = ChildNamed(second, "Order Line");
        if (billing && line)
            AddUpdate(new CShownMemberAdd(billing, nullptr, line, QV_CATEGORY_CHANGE));
        return rc;
    }
};
class CHostFactory : public CQVClassFactory {
  public:
    CQVSingleScript* CreateSingleScript(CQVObject* owner) override {
        return new CHostScript(owner);
    }
};

// Selects the lines (and only them) as a shift- or control-click would, and tells the list.
void SelectLines(HWND list, const std::vector<int>& lines) {
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int line : lines)
        ::SendMessageA(list, LB_SETSEL, TRUE, line);
    ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(kListId, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
}

TEST_P(CallbackTest, OneScriptAtTheDeskTogglesUnderTheRulesAndApplies) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    CHostFactory factory;
    factory.m_pfnUpdateCallback = QVCllbckUpdateCallback;
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        const std::vector<HWND> lists = Lists(e.hwnd);
        ASSERT_EQ(lists.size(), 1u);
        const HWND list = lists[0];
        ASSERT_TRUE(desk::ChooseMenuCommand(e.hwnd, kDetails));
        const std::vector<std::string> lines = LinesOf(list);
        // Rule 1: a create whose object other operations refer to.
        int referenced = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (QVUpdateDisplayGetProp(ItemAtLine(list, static_cast<int>(i)), 11))
                referenced = static_cast<int>(i);
        ASSERT_GE(referenced, 0);
        ASSERT_TRUE(desk::SelectLine(list, referenced));
        EXPECT_FALSE(ToggleEnabled(e.hwnd)) << lines[referenced];
        const int beeps = desk::BeepCount();
        RECT line{};
        ::SendMessageA(list, LB_GETITEMRECT, referenced, reinterpret_cast<LPARAM>(&line));
        EXPECT_TRUE(desk::DoubleClickAt(list, POINT{line.left + 40, (line.top + line.bottom) / 2}));
        EXPECT_GT(desk::BeepCount(), beeps) << "a refused double click beeps";
        // The line's context menu offers Toggle grayed, and the information window.
        desk::QueueMenuChoices({0});
        EXPECT_TRUE(desk::ClickAt(list, POINT{line.left + 40, (line.top + line.bottom) / 2}, true));
        ASSERT_FALSE(desk::PopupMenus().empty());
        const desk::PopupMenuEvent& menu = desk::PopupMenus().back();
        ASSERT_EQ(menu.items.size(), 2u);
        EXPECT_EQ(menu.items[0].id, kToggle);
        EXPECT_EQ(menu.items[0].text, "&Toggle");
        EXPECT_TRUE(menu.items[0].grayed);
        EXPECT_EQ(menu.items[1].text, "&More information...");
        EXPECT_FALSE(menu.items[1].checked);
        // Rule 3: an operation that is not top-level, alone or with its top-level cause.
        const int id = LineOf(list, "{\\bCreate\\} Attribute 'Customer.Id'");
        const int customer = LineOf(list, "{\\bCreate\\} Entity 'Customer'");
        ASSERT_GE(id, 0);
        ASSERT_TRUE(desk::SelectLine(list, id));
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        SelectLines(list, {customer, id});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        SelectLines(list, {customer});
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        // Rule 4: a top-level delete caused by another.
        const int sku = LineOf(list, "{\\bDelete\\} Attribute 'Item.Sku'");
        ASSERT_GE(sku, 0);
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, sku), 5), 1u);
        SelectLines(list, {sku});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // Rule 6: an explanation line.
        int explanation = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (QVUpdateDisplayGetProp(ItemAtLine(list, static_cast<int>(i)), 1) == 0)
                explanation = static_cast<int>(i);
        ASSERT_GE(explanation, 0);
        SelectLines(list, {explanation});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // A top-level create toggles, and what it caused goes with it.
        const int order = LineOf(list, "{\\bCreate\\} Entity 'Order'");
        ASSERT_TRUE(desk::SelectLine(list, order));
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kToggle));
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, order), 6), 1u);
        const int number = LineOf(list, "{\\bCreate\\} Attribute 'Order.Number'");
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, number), 6), 1u);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, PngName("one_script", GetParam()).c_str()));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kContinue));
    });
    QVInstallClassFactory(&factory);
    const KDMRC rc = Repository()->Update(stock, orders, 1, 0, nullptr, nullptr);
    QVInstallClassFactory(nullptr);
    EXPECT_TRUE(driven);
    EXPECT_EQ(rc, 0);
    // Applied: Customer is created, the cancelled Order is not, Item is gone.
    EXPECT_EQ(ObjectsOfStock("Customer"), "1");
    EXPECT_EQ(ObjectsOfStock("Id"), "1");
    EXPECT_EQ(ObjectsOfStock("Order"), "0");
    EXPECT_EQ(ObjectsOfStock("Number"), "0");
    EXPECT_EQ(ObjectsOfStock("Item"), "0");
}

TEST_P(CallbackTest, AProhibitedCreateIsReportedAndCannotBeToggled) {
    // Bob may update and delete in "Sales" but not create.
    for (const char* type : {"4", "6"})
        Rows("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) VALUES (" +
             Id("Reader") + ", " + type + ", 1)");
    repouitest::Disconnect();
    ASSERT_EQ(repouitest::Connect(server_, server_.otherLogin, server_.otherPassword), 0);
    repository_ = repouitest::App().GetCurrentRepository();
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        // Before the window opened the user heard why changes were cancelled.
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        EXPECT_EQ(desk::MessageBoxes()[0].text,
                  "Changes to Diagram 'Stock' have been cancelled for security reasons.");
        const HWND list = Lists(e.hwnd)[0];
        // Rule 2: prohibited, even top-level.
        const int customer = LineOf(list, "{\\bCreate\\} Entity 'Customer'");
        ASSERT_GE(customer, 0);
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, customer), 6), 2u);
        ASSERT_TRUE(desk::SelectLine(list, customer));
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // The allowed delete is toggled off, and the update cancelled.
        const int item = LineOf(list, "{\\bDelete\\} Entity 'Item'");
        ASSERT_TRUE(desk::SelectLine(list, item));
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kToggle));
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, item), 6), 1u);
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(driven);
    EXPECT_EQ(Snapshot(), before) << "cancelled: nothing changed";
}

TEST_P(CallbackTest, TwoScriptsWithConflictsAtTheDesk) {
    AddConflictingVersions();
    const std::string before = Snapshot();
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        const std::vector<HWND> lists = Lists(e.hwnd);
        ASSERT_EQ(lists.size(), 2u);
        const HWND left = lists[0], right = lists[1];
        EXPECT_EQ(LinesOf(left).size(), LinesOf(right).size());
        EXPECT_EQ(LinesOf(left)[0],
                  "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client'");
        EXPECT_EQ(LinesOf(right)[0],
                  "{\\bUpdate\\} Entity 'Buyer': {\\uName\\} 'Customer' -> 'Buyer'");
        // Rule 5: a server operation without partner.
        const int extra = LineOf(right, "{\\bCreate\\} Entity 'Extra'");
        ASSERT_GE(extra, 0);
        EXPECT_EQ(ItemAtLine(left, extra), 0u) << "a filler line beside it";
        ASSERT_TRUE(desk::SelectLine(right, extra));
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, PngName("two_scripts", GetParam()).c_str()));
        // One paired line on the right selects its partner on the left, which Toggle toggles.
        ASSERT_TRUE(desk::SelectLine(right, 0));
        EXPECT_EQ(::SendMessageA(left, LB_GETSEL, 0, 0), 1);
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        const HQVITEM client = ItemAtLine(left, 0), buyer = ItemAtLine(right, 0);
        EXPECT_NE(QVUpdateIsInConflict(static_cast<HQVUPDATE>(QVUpdateDisplayGetProp(buyer, 2))),
                  0);
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kToggle));
        EXPECT_EQ(QVUpdateDisplayGetProp(client, 6), 1u);
        EXPECT_EQ(QVUpdateDisplayGetProp(buyer, 6), 0u) << "the server's side is not toggled";
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(QVUpdateDisplayGetProp(buyer, 2))), 0)
            << "the toggle function ended the conflict";
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kContinue));
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, QVCllbckUpdateCallback, 1, 0, 0, main_.m_hWnd), 0);
    EXPECT_TRUE(driven);
    EXPECT_EQ(Snapshot(), before) << "a diff only shows";
}

INSTANTIATE_TEST_SUITE_P(Servers, CallbackTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
