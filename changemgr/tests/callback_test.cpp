// Reviews of real update scripts through the host's update callback, which reaches the library:
// what the callback hands on, applying and cancelling, the six toggle rules at the desk, and a
// review window that cannot be made.
#include <algorithm>

#include "fixture.h"
#include "outside/browselib/browselib.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvupdate.h"
#include "platform/win/window.h"
#include "repoui/update_callback.h"

namespace cmtest {
namespace {

// Drives the change review as a user at the desk would. A test opens the units, queues a handler
// for the next dialog and then starts the update or the diff; the handler runs while that call
// waits and ends the review with a button. A handler for a nested dialog is queued inside the
// outer handler, just before the click that opens it. Helpers read the list boxes and row tables
// into strings, and text dumps of the database taken before and after tell whether the review
// wrote anything.
constexpr int kListId = 3160;
// The same ids serve the toolbar and the menus: kToggle is clicked as a toolbar button and is also
// the id expected on the item of the context menu.
constexpr UINT kToggle = 8034, kContinue = 8035, kCancel = 8109, kDetails = 8042;
constexpr UINT kFind = 8039, kFindNext = 8040, kFilterText = 8110, kInfo = 8009, kReport = 8044;

// The operations of a list window of the review, as descriptions ("-" for a filler line).
std::vector<std::string> LinesOf(HWND list) {
    // The result has one entry for each list line, fillers included, so an index into it is also
    // the line number to pass to ItemAtLine or to a list box message.
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The list keeps the display item's handle as item data; a line whose data is 0 has no
        // operation behind it, and asking for its description would have no item to work on.
        const HQVITEM item = static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, i, 0));
        char text[512] = {};
        if (item) QVUpdateDisplayGetDescription(item, text, sizeof text);
        out.push_back(item ? text : "-");
    }
    return out;
}

// A line out of range makes the list box answer LB_ERR, which is -1 and so does not look like the
// 0 of a filler line. Check the result of LineOf before passing it on.
HQVITEM ItemAtLine(HWND list, int line) {
    return static_cast<HQVITEM>(::SendMessageA(list, LB_GETITEMDATA, line, 0));
}

// The line of the first operation whose description starts with the text, -1 for none.
int LineOf(HWND list, const std::string& prefix) {
    // The list is read afresh on each call, so the answer holds for what is displayed now; a
    // number kept from before the list was refilled may point at another line. Prefixes should
    // include the closing quote of a name: "Entity 'Order'" does not match "Entity 'Order Line'",
    // while "Entity 'Order" would match both.
    const std::vector<std::string> lines = LinesOf(list);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// The review window's list; in the two-script window the left one first.
std::vector<HWND> Lists(HWND frame) {
    std::vector<HWND> lists;
    // Looks for the list below each direct child of the frame first, then once more below each
    // pane of that child.
    for (HWND child = ::GetWindow(frame, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const HWND list = desk::FindControl(child, kListId);
        if (list) lists.push_back(list);
        // One lookup by id yields one window, so two lists with the same id under a common child
        // would come out as one. Searching pane by pane finds the second; a pane that is itself a
        // list is passed over, and a list already collected is not added twice.
        for (HWND pane = ::GetWindow(child, GW_CHILD); pane; pane = ::GetWindow(pane, GW_HWNDNEXT))
            if (::GetDlgCtrlID(pane) != kListId)
                if (const HWND inner = desk::FindControl(pane, kListId))
                    if (std::find(lists.begin(), lists.end(), inner) == lists.end())
                        lists.push_back(inner);
    }
    // Sibling windows are walked in z-order, which says nothing about their place on the screen,
    // so the left-to-right order has to be made here. TwoScriptsWithConflictsAtTheDesk takes entry
    // 0 as the left side because of it.
    std::sort(lists.begin(), lists.end(), [](HWND a, HWND b) {
        // Window rectangles are in screen coordinates, which makes the left edges comparable even
        // though the lists may have different parents.
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return lists;
}

// Whether the Toggle button can be pressed now (the toolbar's state brought up to date first).
bool ToggleEnabled(HWND frame) {
    // Asking has a side effect: it moves the desk's clock, and whatever waits on that clock may
    // run before the state is read.
    desk::AdvanceClock(310);
    const HWND toolbar = desk::FindToolbarButton(frame, kToggle);
    const LRESULT state = ::SendMessageA(toolbar, TB_GETSTATE, kToggle, 0);
    // TB_GETSTATE answers -1 for a button the toolbar does not have. That value has all its bits
    // set and would pass the mask as enabled, so it is ruled out first.
    return state != -1 && (state & TBSTATE_ENABLED);
}

// Plays the host application for the tests: a main window for the review to belong to and the
// update callback on the default class factory. The test parameter is the name of the server the
// repository lives on.
class CallbackTest : public RepositoryTest {
  protected:
    // The base comes first. If the main window cannot be made, the assertion leaves here with the
    // application's pointer unset; the test body is then skipped but TearDown still runs.
    void SetUp() override {
        RepositoryTest::SetUp();
        ASSERT_TRUE(main_.Make());
        repouitest::App().m_pMainWnd = &main_;
        // The callback is set on the default factory only. A test that installs a factory of its
        // own must set the pointer on that one too, as the one-script test does.
        QVDefaultClassFactory()->m_pfnUpdateCallback = QVCllbckUpdateCallback;
    }
    // The application lets go of the main window before it is destroyed, so the pointer never
    // names a dead window. The handle is checked because TearDown also runs after a SetUp in which
    // Make failed.
    void TearDown() override {
        repouitest::App().m_pMainWnd = nullptr;
        if (main_.m_hWnd) main_.DestroyWindow();
        RepositoryTest::TearDown();
    }
    // Every row an apply could write, as sqlite3 or psql shows them.
    std::string Snapshot() {
        // Each query is ordered so that two snapshots of equal data are equal strings, whatever
        // order the server would return the rows in. Of qv_object five columns are compared, of
        // the other three tables all of them.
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
        // The count comes back as text, so callers compare with "1" or "0". It is limited to the
        // Stock unit because Orders holds objects of the same names. The name goes into the
        // statement as it stands and must not contain an apostrophe.
        return Rows("SELECT COUNT(*) FROM qv_object WHERE unit_id = " + Id("stock") +
                    " AND name = '" + name + "'");
    }

    // Expected to own the review window, to be disabled while the review is open and to be enabled
    // again once the update returns.
    CHostWindow main_;
};

// A window that cannot be made: the frame's creation is refused.
HHOOK g_refuse = nullptr;
// A CBT hook that returns nonzero for HCBT_CREATEWND makes Windows give up creating that window.
// Only the exact title of the review is refused, so the message box that reports the failure can
// still appear.
LRESULT CALLBACK RefuseReviewWindow(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        // A window may be created without a title; the name is then null and must be tested before
        // a std::string is built from it.
        const auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        if (cbt->lpcs->lpszName && std::string(cbt->lpcs->lpszName) == "Update Stock from Orders")
            return 1;
    }
    return CallNextHookEx(g_refuse, code, wParam, lParam);
}

// No dialog handler is queued, because no review is supposed to open. The update has to come back
// with 2, the same result as when the user cancels.
TEST_P(CallbackTest, AReviewThatCannotOpenChangesNothing) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    g_refuse = SetWindowsHookExA(WH_CBT, RefuseReviewWindow, nullptr, 0);
    ASSERT_NE(g_refuse, nullptr);
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    // The hook goes before the next assertion, which may leave the test early; left in place it
    // would keep refusing review windows in later tests.
    UnhookWindowsHookEx(g_refuse);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "The changes to Diagram 'Stock' cannot be shown for review because the review "
              "window could not be opened.\n\nThe update has been cancelled; nothing was "
              "changed.");
    EXPECT_EQ(desk::MessageBoxes()[0].caption, "Quorvant Update Script Editor");
    EXPECT_TRUE(desk::Dialogs().empty());
    EXPECT_EQ(Snapshot(), before);
    // A modal review disables its owner, so a review that failed to open must not leave the main
    // window locked.
    EXPECT_TRUE(main_.IsWindowEnabled());
}

TEST_P(CallbackTest, TheCallbackHandsTheApplicationsWindowHelpAndSaveOn) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    // The lambda captures by reference, which works because it runs inside the Update call below,
    // while the locals of the test still exist.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(e.frame);
        EXPECT_EQ(e.caption, "Update Stock from Orders");
        // Owner and disabled state together show that the callback passed the application's main
        // window on and that the review is modal to it.
        EXPECT_EQ(::GetWindow(e.hwnd, GW_OWNER), main_.m_hWnd);
        EXPECT_FALSE(main_.IsWindowEnabled());
        // The effect of this button is checked after the update returns, through the application's
        // savedLocally count, as the F1 key's is through the recorded help request.
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, 8036));
        EXPECT_TRUE(desk::PressKeyOnMenuItem(e.hwnd, kToggle, VK_F1));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(main_.IsWindowEnabled());
    // The save is counted once, yet the snapshot below is unchanged: saving from the review does
    // not write to the compared tables.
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
    // m_pDisplayUpdateScript is set while the script is run for display. The line then adds itself
    // to the displayed script; in the applying run it does nothing and reports success, so the
    // rest of the script goes on.
    KDMRC Execute() override {
        if (CQVObject::m_pDisplayUpdateScript) m_pObject->AddToScript(this);
        return 0;
    }
};
class CTakenAlongDelete : public CQVDoDelete {
  public:
    using CQVDoDelete::CQVDoDelete;
    // While displaying, the base class shows the delete as an ordinary line. When applying, it is
    // skipped with success, since the delete of "Item" has already covered the attribute.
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
// Returns the first object of that name in the parent's contents, or null. The iterator belongs to
// the caller and is deleted here once the search ends.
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
        // The comparison runs first because the lines added below hang on its result: the delete
        // of "Item" must already be in the list. A failed comparison is passed on without
        // additions.
        const KDMRC rc = CQVSingleScript::Build(first, second, kind, options, reserved);
        if (rc != 0) return rc;
        CQVUpdate* deleteItem = nullptr;
        CPtrList& list = GetUpdateList();
        // GetNext returns the current element and moves the position on, which is why the loop has
        // no step of its own.
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* u = static_cast<CQVUpdate*>(list.GetNext(p));
            // An update need not have an object, so the pointer is tested before its name is read.
            if (u->m_nKind == CQVRepository::m_nDoDelete && u->m_pObject &&
                std::string(u->m_pObject->GetName()) == "Item")
                deleteItem = u;
        }
        // Without a delete of "Item" none of the extra lines is added, and the script stays as the
        // comparison built it.
        if (!deleteItem) return rc;
        CQVObject* sku = nullptr;
        CQVIterator* it = deleteItem->m_pObject->GetIterator(QV_ITER_CONTENTS, -1);
        for (CQVObject* o = it->GetFirst(0); o && !sku; o = it->GetNext())
            if (std::string(o->GetName()) == "Sku") sku = o;
        delete it;
        if (sku) {
            auto* taken = new CTakenAlongDelete(sku);
            // The cause and the top-level mark are both needed: a caused operation that is not
            // top-level would be refused under rule 3 already, and rule 4 would never be reached.
            taken->AddCause(deleteItem);
            taken->SetTopLevel(1);
            AddUpdate(taken);
        }
        AddUpdate(new CExplanation(first));
        // A member add of its own names "Order Line", whose create it does not come from: the
        // create is referenced.
        CQVObject* billing = ChildNamed(second, "Billing");
        CQVObject* line = ChildNamed(second, "Order Line");
        // Both objects must be found, since the member add is built from the two of them; if
        // either is missing the line is left out.
        if (billing && line)
            AddUpdate(new CShownMemberAdd(billing, nullptr, line, QV_CATEGORY_CHANGE));
        return rc;
    }
};
class CHostFactory : public CQVClassFactory {
  public:
    // This is how the additions get into a review: while this factory is installed, the library
    // asks it for the script and gets a CHostScript. The new object is handed to the caller.
    CQVSingleScript* CreateSingleScript(CQVObject* owner) override {
        return new CHostScript(owner);
    }
};

// Selects the lines (and only them) as a shift- or control-click would, and tells the list.
void SelectLines(HWND list, const std::vector<int>& lines) {
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    // A list box sends no LBN_SELCHANGE when its selection is changed by message, so the
    // notification is sent by hand after the last line; without it the review would not learn of
    // the new selection.
    for (int line : lines)
        ::SendMessageA(list, LB_SETSEL, TRUE, line);
    ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(kListId, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
}

// Tries rules 1, 3, 4 and 6 on one script. Rule 2 needs a login that may not create, and rule 5
// needs a second script, so these two have tests of their own.
TEST_P(CallbackTest, OneScriptAtTheDeskTogglesUnderTheRulesAndApplies) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    CHostFactory factory;
    // The factory installed below replaces the default one that SetUp prepared, so it needs the
    // callback itself.
    factory.m_pfnUpdateCallback = QVCllbckUpdateCallback;
    // An ASSERT in the handler only leaves the lambda, and a handler that is never called fails
    // nothing. The flag, checked after the update, proves that the review was opened and driven.
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        const std::vector<HWND> lists = Lists(e.hwnd);
        ASSERT_EQ(lists.size(), 1u);
        const HWND list = lists[0];
        // Details are chosen before any line number is taken, because the command may change which
        // lines are displayed and the numbers would no longer fit.
        ASSERT_TRUE(desk::ChooseMenuCommand(e.hwnd, kDetails));
        const std::vector<std::string> lines = LinesOf(list);
        // Rule 1: a create whose object other operations refer to.
        int referenced = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (QVUpdateDisplayGetProp(ItemAtLine(list, static_cast<int>(i)), 11))
                referenced = static_cast<int>(i);
        // The loop keeps the last line with the property set. If it is still -1 the script has no
        // referenced create and rule 1 cannot be tried.
        ASSERT_GE(referenced, 0);
        ASSERT_TRUE(desk::SelectLine(list, referenced));
        EXPECT_FALSE(ToggleEnabled(e.hwnd)) << lines[referenced];
        // The count runs on through the whole test, so only the difference across the double click
        // counts.
        const int beeps = desk::BeepCount();
        RECT line{};
        ::SendMessageA(list, LB_GETITEMRECT, referenced, reinterpret_cast<LPARAM>(&line));
        // The point lies a little in from the left edge at half the height of the line: for a line
        // from 32 to 48 the click goes to y = 40.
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
        // Customer alone can be toggled, as the next selection shows, so it is the attribute that
        // blocks the pair: one refused line is enough to refuse the whole selection.
        SelectLines(list, {customer, id});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        SelectLines(list, {customer});
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        // Rule 4: a top-level delete caused by another.
        const int sku = LineOf(list, "{\\bDelete\\} Attribute 'Item.Sku'");
        ASSERT_GE(sku, 0);
        // The line has to be top-level here, as SetTopLevel(1) made it in the host's script;
        // otherwise the refusal below could be put down to rule 3.
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, sku), 5), 1u);
        SelectLines(list, {sku});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // Rule 6: an explanation line.
        int explanation = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (QVUpdateDisplayGetProp(ItemAtLine(list, static_cast<int>(i)), 1) == 0)
                explanation = static_cast<int>(i);
        // The host's script adds this line itself, so not finding it means that CHostScript was
        // not used or its line was not displayed.
        ASSERT_GE(explanation, 0);
        SelectLines(list, {explanation});
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // A top-level create toggles, and what it caused goes with it.
        const int order = LineOf(list, "{\\bCreate\\} Entity 'Order'");
        ASSERT_TRUE(desk::SelectLine(list, order));
        EXPECT_TRUE(ToggleEnabled(e.hwnd));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kToggle));
        // Property 6 is the state of the operation: 0 when it will run, 1 once toggled off, and 2
        // for the prohibited create in the test below. Only the entity was selected, yet the
        // attribute it caused must read 1 as well.
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, order), 6), 1u);
        const int number = LineOf(list, "{\\bCreate\\} Attribute 'Order.Number'");
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, number), 6), 1u);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        EXPECT_TRUE(platform::SaveWindowPng(e.hwnd, PngName("one_script", GetParam()).c_str()));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kContinue));
    });
    // The factory lives on the stack of this test. It is installed only around the update and
    // taken out before the checks, so the library is not left with a pointer to it after the test
    // ends.
    QVInstallClassFactory(&factory);
    const KDMRC rc = Repository()->Update(stock, orders, 1, 0, nullptr, nullptr);
    QVInstallClassFactory(nullptr);
    EXPECT_TRUE(driven);
    EXPECT_EQ(rc, 0);
    // Applied: Customer is created, the cancelled Order is not, Item is gone.
    EXPECT_EQ(ObjectsOfStock("Customer"), "1");
    EXPECT_EQ(ObjectsOfStock("Id"), "1");
    // "0" for Order and for its attribute Number shows that a cancelled create leaves no row, nor
    // do the operations it caused. Item is gone although the extra delete of Sku wrote nothing.
    EXPECT_EQ(ObjectsOfStock("Order"), "0");
    EXPECT_EQ(ObjectsOfStock("Number"), "0");
    EXPECT_EQ(ObjectsOfStock("Item"), "0");
}

TEST_P(CallbackTest, AProhibitedCreateIsReportedAndCannotBeToggled) {
    // Bob may update and delete in "Sales" but not create.
    for (const char* type : {"4", "6"})
        Rows("INSERT INTO qv_profile_perm (profile_id, perm_type_id, granted) VALUES (" +
             Id("Reader") + ", " + type + ", 1)");
    // The permissions were added over the first connection. Connecting again under the other login
    // starts a session that is subject to them, and the repository pointer must be fetched anew
    // because the old connection is closed.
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
        // State 2, not 1: the create was cancelled by the permissions and not by the user, so
        // Toggle cannot bring it back.
        EXPECT_EQ(QVUpdateDisplayGetProp(ItemAtLine(list, customer), 6), 2u);
        ASSERT_TRUE(desk::SelectLine(list, customer));
        EXPECT_FALSE(ToggleEnabled(e.hwnd));
        // The allowed delete is toggled off, and the update cancelled.
        const int item = LineOf(list, "{\\bDelete\\} Entity 'Item'");
        // A prohibition concerns single operations and not the script: in the same review the
        // delete of Item is still open to the user and goes from 0 to 1.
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
        // Lists sorts by position, so the first entry is the left window. The right one shows the
        // server's operations.
        const HWND left = lists[0], right = lists[1];
        // Filler lines keep both lists equally long, so line n on one side stands beside line n on
        // the other. The checks below use one index for both lists.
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
        // The handles are taken before the toggle and read again after it, so the checks follow
        // the same two operations.
        const HQVITEM client = ItemAtLine(left, 0), buyer = ItemAtLine(right, 0);
        // Property 2 gives the update behind a displayed item, and the conflict is asked of that
        // update. It is nonzero here and must be 0 after the toggle, though only the left
        // operation changes state.
        EXPECT_NE(QVUpdateIsInConflict(static_cast<HQVUPDATE>(QVUpdateDisplayGetProp(buyer, 2))),
                  0);
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kToggle));
        EXPECT_EQ(QVUpdateDisplayGetProp(client, 6), 1u);
        EXPECT_EQ(QVUpdateDisplayGetProp(buyer, 6), 0u) << "the server's side is not toggled";
        EXPECT_EQ(QVUpdateIsInConflict(static_cast<HQVUPDATE>(QVUpdateDisplayGetProp(buyer, 2))), 0)
            << "the toggle function ended the conflict";
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kContinue));
    });
    // Here the callback and the owner window are passed directly instead of coming from the
    // factory and the application. Continue gives 0 as in an update, but no row may change.
    EXPECT_EQ(QVDiagramDiff(90000, 90002, QVCllbckUpdateCallback, 1, 0, 0, main_.m_hWnd), 0);
    EXPECT_TRUE(driven);
    EXPECT_EQ(Snapshot(), before) << "a diff only shows";
}

// --- The find sheet, the filter text window, the information window and the reports ----------

// The labels of a property sheet's tabs.
std::vector<std::string> TabLabels(HWND sheet) {
    std::vector<std::string> labels;
    HWND tabs = nullptr;
    // The tab control is found by what it answers, not by id: the first direct child that reports
    // at least one tab. If there is none, the count below becomes 0 and the result is empty.
    for (HWND child = ::GetWindow(sheet, GW_CHILD); child && !tabs;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (::SendMessageA(child, TCM_GETITEMCOUNT, 0, 0) > 0) tabs = child;
    const int count = tabs ? static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEMA item{};
        // The control fills only the fields named in the mask, and it copies the label into the
        // caller's buffer, cutting it at the given size.
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        labels.push_back(text);
    }
    return labels;
}

// A control that cannot be found counts as not enabled. IsWindowEnabled looks at the control's own
// state and not at that of its parents.
bool Enabled(HWND dialog, int id) {
    const HWND control = desk::FindControl(dialog, id);
    return control && ::IsWindowEnabled(control);
}

// Selects the lines of a multiple-selection list of a page and tells the page.
void ChooseLines(HWND list, const std::vector<int>& lines) {
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    // Works as SelectLines does, but takes the id for the notification from the list itself, so it
    // serves the list of any page. The notification is needed here too, since LB_SETSEL sends
    // none.
    for (int line : lines)
        ::SendMessageA(list, LB_SETSEL, TRUE, line);
    ::SendMessageA(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
}

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so a line must be shorter than 512 characters.
        char text[512] = {};
        ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

std::vector<int> SelectedLines(HWND list) {
    std::vector<int> out;
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    // LB_GETSEL is positive for a selected line, 0 for an unselected one and -1 on error, hence
    // the comparison with zero.
    for (int i = 0; i < count; ++i)
        if (::SendMessageA(list, LB_GETSEL, i, 0) > 0) out.push_back(i);
    return out;
}

// The rows of a row table as "a|b|c" lines, NULL cells as "~".
std::vector<std::string> TableRows(HRTM table) {
    std::vector<std::string> out;
    const int columns = rtm_get_ncols(table);
    // Rows are linked, so the walk goes from row 0 from one to the next until null; an empty table
    // gives an empty result.
    for (HRTMROW row = rtm_nth_row(table, 0); row; row = rtm_row_next(table, row)) {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            if (c) line += "|";
            // NULL is tested before the type, as a NULL cell has no value to read. A string cell
            // holds a pointer to its characters and the other types hold the number itself, so a
            // create reads like "Create|5|Entity|...|~|~|0|0".
            if (rtm_is_null(c, row))
                line += "~";
            else if (rtm_col_type(table, c) == RTM_STRING)
                line += reinterpret_cast<const char*>(rtm_row_val(c, row));
            else
                line += std::to_string(static_cast<long>(rtm_row_val(c, row)));
        }
        out.push_back(line);
    }
    return out;
}

// The names come back as the table has them, with leading marks such as "~", "~#" or "+", so
// expected names must carry these marks too.
std::vector<std::string> ColumnNames(HRTM table) {
    std::vector<std::string> out;
    for (int c = 0; c < rtm_get_ncols(table); ++c)
        out.push_back(rtm_col_name(table, c));
    return out;
}

// Goes through the filter's states in order: nothing chosen, a match on two criteria, then a find
// without a match. The later steps rely on the earlier ones, for instance Find next on the marks
// set by Find All.
TEST_P(CallbackTest, FindSheetFilterTextAndFindNextAtTheDesk) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    const std::string before = Snapshot();
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        const HWND list = Lists(e.hwnd)[0];
        ASSERT_TRUE(desk::ChooseMenuCommand(e.hwnd, kDetails));
        // Nothing in force yet: Find next and Filter text are disabled.
        desk::AdvanceClock(310);
        EXPECT_FALSE(
            ::SendMessageA(desk::FindToolbarButton(e.hwnd, kFindNext), TB_GETSTATE, kFindNext, 0) &
            TBSTATE_ENABLED);
        // The click that opens the sheet returns only after the sheet has closed, so the inner
        // handler has finished and the flag can be checked right after the click.
        bool sheetDriven = false;
        desk::QueueDialogHandler([&](const desk::DialogEvent& s) {
            sheetDriven = true;
            EXPECT_EQ(s.caption, "Quorvant Find in Script");
            // Nothing of the sheet or its page is cut or overlaps.
            const HWND firstPage = ::GetParent(desk::FindControl(s.hwnd, 9000));
            EXPECT_EQ(desk::LayoutFaults(s.hwnd), std::vector<std::string>{});
            EXPECT_EQ(desk::LayoutFaults(firstPage), std::vector<std::string>{});
            // The reviewed unit has subject areas: five pages.
            EXPECT_EQ(TabLabels(s.hwnd), (std::vector<std::string>{"Type", "Class", "Subject Area",
                                                                   "Object", "Property"}));
            // No choice: only the third button, which reads "&Close".
            EXPECT_FALSE(Enabled(s.hwnd, 3273));
            // 3273 is Find First and 3274 is Find All. 3275 reads Close or Clear All depending on
            // whether any choice is made, 3110 clears a choice, and 3277 is the Hide unmatched
            // box.
            EXPECT_FALSE(Enabled(s.hwnd, 3274));
            EXPECT_TRUE(Enabled(s.hwnd, 3275));
            EXPECT_EQ(desk::TextOf(desk::FindControl(s.hwnd, 3275)), "&Close");
            EXPECT_FALSE(Enabled(s.hwnd, 3110)) << "Clear waits for a choice";
            const HWND kinds = desk::FindControl(s.hwnd, 9000);
            ASSERT_TRUE(kinds);
            EXPECT_EQ(
                ListTexts(kinds),
                (std::vector<std::string>{"[executable]", "[cancelled]", "Create", "Update",
                                          "Delete", "[graphical]", "[prohibited]", "[modified]"}));
            ChooseLines(kinds, {2}); // Create
            // The asterisk marks a page that has a choice on it.
            EXPECT_EQ(TabLabels(s.hwnd)[0], "Type*");
            EXPECT_TRUE(Enabled(s.hwnd, 3273));
            EXPECT_TRUE(Enabled(s.hwnd, 3110));
            EXPECT_EQ(desk::TextOf(desk::FindControl(s.hwnd, 3275)), "&Clear All");
            // Hide unmatched rules out Find First.
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3277)));
            EXPECT_FALSE(Enabled(s.hwnd, 3273));
            EXPECT_TRUE(Enabled(s.hwnd, 3274));
            // The second click unticks the box again, so that Find All below marks lines instead
            // of hiding the others.
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3277)));
            EXPECT_TRUE(Enabled(s.hwnd, 3273));
            // A class choice narrows the objects offered: only entities are left.
            ASSERT_TRUE(desk::SelectTab(s.hwnd, 1));
            const HWND classes = desk::FindControl(s.hwnd, 3003);
            const std::vector<std::string> classNames = ListTexts(classes);
            // The place of "Entity" depends on which classes are offered, so it is looked up. The
            // assertion after it keeps the end iterator from being turned into a line number.
            const auto entity = std::find(classNames.begin(), classNames.end(), "Entity");
            ASSERT_NE(entity, classNames.end());
            ChooseLines(classes, {static_cast<int>(entity - classNames.begin())});
            ASSERT_TRUE(desk::SelectTab(s.hwnd, 3));
            const std::vector<std::string> objects = ListTexts(desk::FindControl(s.hwnd, 3002));
            // The loop below would pass without checking anything on an empty list.
            ASSERT_FALSE(objects.empty());
            for (const std::string& object : objects)
                EXPECT_EQ(object.rfind("Entity '", 0), 0u) << object;
            ASSERT_TRUE(desk::SelectTab(s.hwnd, 0));
            EXPECT_TRUE(
                platform::SaveWindowPng(s.hwnd, PngName("filter_sheet", GetParam()).c_str()));
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3274))); // Find All
        });
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kFind));
        EXPECT_TRUE(sheetDriven);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        // Every created entity is marked, and nothing else.
        const std::vector<std::string> lines = LinesOf(list);
        int marked = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const HQVITEM item = ItemAtLine(list, static_cast<int>(i));
            const bool createdEntity = lines[i].rfind("{\\bCreate\\} Entity", 0) == 0;
            // Compared both ways: a created entity without the mark fails, and so does any other
            // line with it. The item is tested first because a filler line has none to ask.
            EXPECT_EQ(item && QVUpdateDisplayGetProp(item, 12) != 0, createdEntity) << lines[i];
            marked += createdEntity;
        }
        // More than one match shows that the find went on past its first hit.
        EXPECT_GT(marked, 1);
        // The filter text shows the criteria in force.
        desk::AdvanceClock(310);
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kFilterText));
        // The filter text is a separate top-level window that stays open beside the review, so it
        // is found by its title and needs no queued handler.
        const HWND filterText = ::FindWindowA(nullptr, "Filter");
        ASSERT_TRUE(filterText);
        EXPECT_EQ(ListTexts(desk::FindControl(filterText, 9008)),
                  (std::vector<std::string>{"{\\bOperation\\} = Create", "{\\bClass\\} = Entity"}));
        // Find next walks the created entities.
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kFindNext));
        // Find next moves the selection to a single line; the description then tells whether it
        // stopped on a match.
        const std::vector<int> selected = SelectedLines(list);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(lines[static_cast<size_t>(selected[0])].rfind("{\\bCreate\\} Entity", 0), 0u);
        // A find that matches nothing says so and leaves the filter out of force.
        desk::QueueDialogHandler([&](const desk::DialogEvent& s) {
            // The choices of the previous find are cleared first. Otherwise "Create" and "Entity"
            // could still narrow the new search, and its empty result would say nothing about
            // "[modified]".
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3275))); // Clear All
            EXPECT_EQ(TabLabels(s.hwnd)[0], "Type");
            const HWND kinds = desk::FindControl(s.hwnd, 9000);
            ChooseLines(kinds, {7}); // [modified]: nothing is edited yet
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3273)));
        });
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kFind));
        // Message boxes add up over the test, and the list was still empty after the first find,
        // so this one comes from the second.
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        EXPECT_EQ(desk::MessageBoxes()[0].text, "No matches found");
        EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK,
                  static_cast<UINT>(MB_ICONEXCLAMATION));
        desk::AdvanceClock(310);
        EXPECT_FALSE(::SendMessageA(desk::FindToolbarButton(e.hwnd, kFilterText), TB_GETSTATE,
                                    kFilterText, 0) &
                     TBSTATE_ENABLED);
        // Closing the review closes the filter text window with it.
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(driven);
    EXPECT_FALSE(::FindWindowA(nullptr, "Filter"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(CallbackTest, InformationWindowEditsAPropertyThatIsApplied) {
    // Stock gets its own copy of Customer under another name: the update renames it back.
    Rows("INSERT INTO qv_object (id, class_id, name, container_id, unit_id, library_id, depth, "
         "parent_id, origin_id, created_at, change_seq) VALUES (91001, 5, 'Client', " +
         Id("stock") + ", " + Id("stock") + ", " + Id("Sales") + ", 1, " + Id("stock") + ", " +
         Id("cust") + ", 0, 1)");
    // The units are opened after the insert so that they are read with the new row. Its origin_id
    // is the Customer of Orders, and this is why the comparison sees a rename and not a create.
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        const HWND list = Lists(e.hwnd)[0];
        // The line already names the entity by the name it is to get, "Customer", although the row
        // is still called "Client".
        const int rename = LineOf(list, "{\\bUpdate\\} Entity 'Customer': {\\uName\\}");
        ASSERT_GE(rename, 0) << ::testing::PrintToString(LinesOf(list));
        ASSERT_TRUE(desk::SelectLine(list, rename));
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kInfo));
        const HWND info = ::FindWindowA(nullptr, "Quorvant Change Information");
        ASSERT_TRUE(info);
        const HWND map = desk::FindControl(info, 3057);
        ASSERT_TRUE(map);
        // The line of the "Name" value, which may be edited.
        const int lines = static_cast<int>(::SendMessageA(map, LB_GETCOUNT, 0, 0));
        ASSERT_GT(lines, 2);
        EXPECT_TRUE(platform::SaveWindowPng(info, PngName("information", GetParam()).c_str()));
        bool edited = false;
        // Queued once for the whole click loop below: it waits until one of the clicks opens the
        // editor, and the flag it sets ends the loop.
        desk::QueueDialogHandler([&](const desk::DialogEvent& d) {
            edited = true;
            EXPECT_EQ(d.caption, "Name");
            const HWND text = desk::FindControl(d.hwnd, 1059);
            EXPECT_EQ(desk::TextOf(text), "Customer");
            EXPECT_FALSE(Enabled(d.hwnd, IDOK)) << "OK waits for a change";
            EXPECT_TRUE(desk::SetText(text, "Patron"));
            EXPECT_TRUE(Enabled(d.hwnd, IDOK));
            EXPECT_TRUE(desk::Click(desk::FindControl(d.hwnd, IDOK)));
        });
        // Click each value line of the value column until the editor opens on the name.
        RECT client{};
        ::GetClientRect(map, &client);
        // The loop stops as soon as the editor has been driven, because another click could open
        // it again with no handler queued.
        for (int line = 0; line < lines && !edited; ++line) {
            RECT r{};
            ::SendMessageA(map, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
            // Three quarters of the width falls in the value column: in a list 400 wide the click
            // goes to x = 300, two pixels below the top of the line.
            desk::ClickAt(map, POINT{(client.right * 3) / 4, r.top + 2});
        }
        ASSERT_TRUE(edited);
        const HQVITEM item = ItemAtLine(list, rename);
        // Property 13 holds a pointer to the edited text as a number, so zero must be ruled out
        // before it is read as a string.
        ASSERT_NE(QVUpdateDisplayGetProp(item, 13), 0u);
        EXPECT_STREQ(reinterpret_cast<const char*>(QVUpdateDisplayGetProp(item, 13)), "Patron");
        // The kind "[modified]" now finds it.
        desk::QueueDialogHandler([&](const desk::DialogEvent& s) {
            ChooseLines(desk::FindControl(s.hwnd, 9000), {7});
            EXPECT_TRUE(desk::Click(desk::FindControl(s.hwnd, 3274)));
        });
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kFind));
        EXPECT_TRUE(desk::MessageBoxes().empty());
        EXPECT_NE(QVUpdateDisplayGetProp(item, 12), 0u);
        // A click on the view's heading shows the statistics.
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kInfo));
        // The information button works as a switch: its first click opened the window and this one
        // closes it.
        EXPECT_FALSE(::FindWindowA(nullptr, "Quorvant Change Information"));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kContinue));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(driven);
    // The edited text wins over the compared one: the row goes from "Client" to "Patron" and not
    // to the "Customer" the script proposed.
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = 91001"), "Patron");
}

TEST_P(CallbackTest, ScriptReportsThroughTheReportBrowser) {
    CQVObject* orders = OpenUnit("orders", false);
    CQVObject* stock = OpenUnit("stock", true);
    ASSERT_TRUE(orders && stock);
    bool driven = false;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        driven = true;
        ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, kReport));
        ASSERT_TRUE(HnBrowseWindow());
        EXPECT_FALSE(::IsWindowEnabled(e.hwnd)) << "the review waits while the browser is open";
        const std::vector<std::string> reports =
            ListTexts(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_REPORTS));
        EXPECT_NE(std::find(reports.begin(), reports.end(), "Script with Details"), reports.end());
        EXPECT_NE(std::find(reports.begin(), reports.end(), "Script"), reports.end());
        // Both reports go through the same checks; the flag adds the one that holds only for the
        // report of top-level operations.
        const struct {
            const char* name;
            bool topLevelOnly;
        } runs[] = {{"Script with Details", false}, {"Script", true}};
        for (const auto& run : runs) {
            ASSERT_TRUE(HnBrowseSelectReport(run.name));
            // The table is read only after the clock has moved on, which gives the browser time to
            // bring the selected report up.
            desk::AdvanceClock(250);
            const HRTM table = HnBrowseCurrentTable();
            ASSERT_TRUE(table) << run.name;
            EXPECT_EQ(ColumnNames(table),
                      (std::vector<std::string>{"Operation", "~Class Id", "Class", "~#Object Id",
                                                "~#Object Name", "Object", "Property", "+Value",
                                                "Cancelled", "Prohibited"}));
            const std::vector<std::string> rows = TableRows(table);
            // An update of members names the property and the value it gets.
            EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                                   [](const std::string& r) {
                                       // The row is matched in two parts so that the object id
                                       // between them may be anything.
                                       return r.rfind("Update|4|Subject Area|", 0) == 0 &&
                                              r.find("|<Main Subject Area>|Subject Area '<Main "
                                                     "Subject Area>' [Orders]|Members|add Entity "
                                                     "'Customer'|0|0") != std::string::npos;
                                   }),
                      rows.end())
                << run.name << ::testing::PrintToString(rows);
            for (const std::string& expected :
                 {"Create|5|Entity|" + Id("cust") + "|Customer|Entity 'Customer' [Orders]|~|~|0|0",
                  "Delete|5|Entity|" + Id("item") + "|Item|Entity 'Item' [Stock]|~|~|0|0"})
                EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end())
                    << run.name << ": " << expected << "\n"
                    << ::testing::PrintToString(rows);
            // Updates name their property; creates and deletes leave it NULL.
            for (const std::string& row : rows) {
                // Property and Value are neighbouring columns, so for a row that is not an update
                // the two NULL cells show up side by side as "|~|~|".
                if (row.rfind("Update|", 0) != 0) {
                    EXPECT_NE(row.find("|~|~|"), std::string::npos) << row;
                }
            }
            if (run.topLevelOnly) {
                EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                        [](const std::string& r) {
                                            return r.find("Attribute 'Customer.Id'") !=
                                                   std::string::npos;
                                        }),
                          0)
                    << "a caused create is not top-level";
            }
        }
        // Closing the browser gives the review window back.
        EXPECT_TRUE(desk::Click(desk::FindControl(HnBrowseWindow(), IDC_HNBROWSE_CLOSE)));
        // Time has to pass after the click before the browser window is gone and the review is
        // enabled again.
        desk::AdvanceClock(250);
        EXPECT_FALSE(HnBrowseWindow());
        EXPECT_TRUE(::IsWindowEnabled(e.hwnd));
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancel));
    });
    EXPECT_EQ(Repository()->Update(stock, orders, 1, 0, nullptr, nullptr), 2);
    EXPECT_TRUE(driven);
}

// Runs each test of the suite once per server. The parameter also becomes the suffix of the test
// name, which googletest allows because both names consist of letters only.
INSTANTIATE_TEST_SUITE_P(Servers, CallbackTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
