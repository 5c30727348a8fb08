// The operation lists over the display lists of real scripts: the display chain, the counts,
// which operations are shown, filler lines, finding; and the toggle rules.
#include <algorithm>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/operation_list.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_filter.h"
#include "changemgr/toggle_rules.h"
#include "fixture.h"
#include "objmodel/qvfactory.h"

namespace cmtest {
namespace {

// A window holding one or two operation lists, with settings a test sets.
class CListHost : public CWnd, public CScriptListOwner {
  public:
    // The right list gets a window only when Make is given a second script, so code that touches
    // it asks right.m_hWnd first.
    CScriptOperationList left, right;
    // The lists read these through the overrides below when they are filled. Setting one changes
    // no line by itself; a test calls Fill or Refresh afterwards.
    BOOL details = FALSE, graphical = FALSE, conflictsOnly = FALSE;
    // Borrowed, not owned. A test points it at a filter on its own stack and must set it back to
    // null before that filter goes out of scope, since the lists ask for it through GetFilter.
    CScriptFilter* filter = nullptr;
    CScriptOperationList* activated = nullptr;
    // Counts the requests that reach ToggleMainSelection. The host carries none of them out, so
    // the statuses of the operations change only where a test calls ToggleSelection itself.
    int toggles = 0;

    // Makes the window and its lists, links them, then fills them. The order matters: the lists
    // must be attached to their scripts, and linked to each other, before BuildChain and Refresh
    // run. Both are called on the left list alone, yet the right one is filled as well, with as
    // many lines. A FALSE return leaves the window partly built.
    BOOL Make(QVDISPLAYLIST* first, QVDISPLAYLIST* second) {
        if (!CreateEx(0, AfxRegisterWndClass(0), "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                      800, 400, nullptr, nullptr))
            return FALSE;
        if (!left.CreateList(this)) return FALSE;
        left.MoveWindow(0, 0, 400, 300);
        left.Attach(first, this);
        if (second) {
            if (!right.CreateList(this)) return FALSE;
            right.MoveWindow(400, 0, 400, 300);
            right.Attach(second, this);
            // Pairing is demanded of the second script alone. This is what makes toggle rule 5
            // apply on the right: an operation there that has no partner cannot be toggled, while
            // one on the left can still pass.
            right.m_bPairingRequired = TRUE;
            // The link is set in both directions, since a change on either side has to reach the
            // other: deleting a line on the right also takes the filler line away on the left.
            left.SetOpposite(&right);
            right.SetOpposite(&left);
        }
        // The chain comes first because Refresh fills the lines from the chained operations.
        left.BuildChain();
        left.Refresh(TRUE);
        return TRUE;
    }
    BOOL ShowsDetails() const override { return details; }
    BOOL ShowsGraphicalChanges() const override { return graphical; }
    BOOL ShowsConflictsOnly() const override { return conflictsOnly; }
    CScriptFilter* GetFilter() const override { return filter; }
    CScriptOperationList* GetMainList() override { return &left; }
    // Lists are told apart by address. With `activated` null, as it is at the start, neither list
    // counts as the activated one.
    BOOL IsActivatedList(const CScriptOperationList* list) const override {
        return list == activated;
    }
    void ListActivated(CScriptOperationList* list) override { activated = list; }
    // Leaves `activated` as it was, so a list that loses the focus still counts as activated until
    // the other one takes over.
    void ListDeactivated(CScriptOperationList*) override {}
    void ToggleMainSelection() override { ++toggles; }
    void ListFilled(CScriptOperationList*) override {}
    // The information window: which line of which list it shows, and that line's operations.
    BOOL infoOpen = FALSE;
    CScriptOperationList* infoList = nullptr;
    int infoLine = -1;
    // Index 0 is the left side and 1 the right. An entry is 0 for a filler line, and on the right
    // also when there is one script.
    HQVITEM infoItems[2] = {0, 0};
    BOOL IsInfoWindowOpen() const override { return infoOpen; }
    // Keeps the operations as well as the line number, because a refill can move an operation to
    // another line. If the list asks during a refill what was shown, the answer has to be the
    // operation, not whatever now stands at the old line.
    void ShowLineInInfoWindow(CScriptOperationList* list, int line) override {
        infoList = list;
        infoLine = line;
        infoItems[0] = left.ItemAt(line);
        infoItems[1] = right.m_hWnd ? right.ItemAt(line) : 0;
    }
    // Answers 0 while the window is closed or before a line has been shown, so a refill then has
    // no operation to select again.
    HQVITEM InfoWindowItem(const CScriptOperationList* list) const override {
        if (!infoOpen || !infoList) return 0;
        return list == &left ? infoItems[0] : list == &right ? infoItems[1] : 0;
    }
};

// The lines of a list as descriptions ("-" for a filler line).
std::vector<std::string> Lines(CScriptOperationList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const HQVITEM item = list.ItemAt(i);
        // Fresh and zeroed for each line, so a description that is not written leaves an empty
        // string rather than the text of the line before.
        char text[512] = {};
        if (item) QVUpdateDisplayGetDescription(item, text, sizeof text);
        // ItemAt gives 0 for a filler line, which has no description to ask for; "-" keeps its
        // place so that indexes in the result are still line numbers.
        out.push_back(item ? text : "-");
    }
    return out;
}

// Runs the lists directly in a CListHost, without the review window. The library's module state is
// current for the whole test, because the lists use the resources and settings held there.
class OperationListTest : public RepositoryTest {
  protected:
    // The base class comes first since it opens repository_, which BeginReview needs. The module
    // state is switched before BeginReview so that the review starts under the library's own
    // state.
    void SetUp() override {
        RepositoryTest::SetUp();
        previous_ = AfxSetModuleState(ScriptEditorModuleState());
        ScriptEditorApp().BeginReview(nullptr, repository_, nullptr);
    }
    // Undoes SetUp in reverse: the program's module state is put back before the base class closes
    // the repository.
    void TearDown() override {
        AfxSetModuleState(previous_);
        RepositoryTest::TearDown();
    }
    AFX_MODULE_STATE* previous_ = nullptr;
};

// Calls ToggleRuleOf on bare facts, without a repository or window. A result of 0 means that the
// operation may be toggled; otherwise the result is the string resource of the message that
// explains the refusal.
TEST(ToggleRules, TheFirstRuleThatAppliesDecides) {
    // The arguments stand in the order of the rows below: referenced, status, top-level,
    // operation, caused, paired. For instance facts(0, 2, 1, 3, 0, 1) is a top-level, paired
    // update whose status is 2, prohibited.
    auto facts = [](BOOL referenced, int status, BOOL top, int operation, BOOL caused,
                    BOOL paired) {
        ToggleFacts f;
        f.referenced = referenced;
        f.status = status;
        f.topLevel = top;
        f.operation = operation;
        f.caused = caused;
        f.paired = paired;
        return f;
    };
    // As the texts of the rows show, operation 1 is a create, 2 a delete, 3 an update and 0 an
    // explanation; status 1 is cancelled and 2 prohibited. Several rows break more than one rule
    // on purpose, to fix the order: the "references before all" row is also prohibited and not
    // top-level, yet the references rule answers.
    const struct {
        ToggleFacts facts;
        BOOL pairing;
        UINT rule;
        const char* what;
    } cases[] = {
        {facts(0, 0, 1, 1, 0, 0), FALSE, 0, "a top-level create"},
        {facts(0, 1, 1, 3, 0, 0), FALSE, 0, "a cancelled update toggles back"},
        {facts(1, 2, 0, 1, 1, 0), FALSE, IDS_CM_RULE_REFERENCES, "references before all"},
        {facts(0, 2, 1, 3, 0, 1), FALSE, IDS_CM_RULE_PROHIBITED, "prohibited, even top-level"},
        {facts(0, 0, 0, 1, 1, 1), FALSE, IDS_CM_RULE_NOT_TOP, "not top-level"},
        {facts(0, 0, 1, 2, 1, 1), FALSE, IDS_CM_RULE_CAUSED_DELETE, "a caused top-level delete"},
        {facts(0, 0, 1, 1, 1, 0), FALSE, 0, "a caused top-level create passes rule 4"},
        {facts(0, 0, 1, 3, 1, 0), FALSE, 0, "a caused top-level update passes rule 4"},
        {facts(0, 0, 1, 3, 0, 0), TRUE, IDS_CM_RULE_NOT_PAIRED, "unpaired where pairs count"},
        {facts(0, 0, 1, 3, 0, 1), TRUE, 0, "paired where pairs count"},
        {facts(0, 0, 1, 0, 0, 0), FALSE, IDS_CM_RULE_EXPLANATION, "an explanation"},
        {facts(0, 0, 1, 0, 0, 0), TRUE, IDS_CM_RULE_NOT_PAIRED, "rule 5 before rule 6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToggleRuleOf(c.facts, c.pairing), c.rule) << c.what;
}

TEST_P(OperationListTest, OneScriptShowsTopLevelOperationsInScriptOrder) {
    // Set by the callback and checked after the diff. Without it the test would pass silently if
    // the library never called the review, since the expectations stand inside the callback.
    bool reviewed = false;
    // The callback captures locals by reference. That holds because QVDiagramDiff calls it before
    // returning, while they are still in scope.
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        CListHost host;
        EXPECT_TRUE(host.Make(first, nullptr));
        CScriptOperationList& list = host.left;
        // The chain is the script order.
        HQVITEM item = list.GetHead();
        for (uint32_t i = 0; i < first->nCount; ++i, item = NextItem(item))
            EXPECT_EQ(item, first->pItems[i]) << i;
        // After nCount steps the chain must be at its end; a further item would mean that the
        // chain holds more than the script does.
        EXPECT_EQ(item, 0u);
        const ScriptCounts& c = list.Counts();
        EXPECT_EQ(c.operations, static_cast<int>(first->nCount));
        EXPECT_EQ(c.deletes, 1);
        // Graphical updates are counted among the updates, not beside them, so these three numbers
        // add up to the whole script.
        EXPECT_EQ(c.creates + c.deletes + c.updates, c.operations);
        // These are the Rect updates of 'Customer' and 'Order' looked up further down, and they
        // are the 2 subtracted from the line count once details are on.
        EXPECT_EQ(c.graphicalUpdates, 2);
        EXPECT_EQ(c.executable, c.operations);
        EXPECT_EQ(c.paired, 0);
        // Details off, graphical changes off: the top-level operations that are not graphical.
        const std::vector<std::string> top = Lines(list);
        EXPECT_EQ(static_cast<int>(top.size()), c.shownLines);
        // This create is caused by the create of its entity, so it is not top-level and has no
        // line while details are off.
        EXPECT_EQ(std::count(top.begin(), top.end(), "{\\bCreate\\} Attribute 'Customer.Id'"), 0);
        EXPECT_EQ(std::count(top.begin(), top.end(), "{\\bCreate\\} Entity 'Customer'"), 1);
        EXPECT_EQ(std::count(top.begin(), top.end(), "{\\bDelete\\} Entity 'Item'"), 1);
        for (const std::string& line : top)
            EXPECT_EQ(line.find("Rectangle"), std::string::npos) << line;
        // Details on: every operation but the graphical ones; then all of them.
        host.details = TRUE;
        list.Refresh(TRUE);
        EXPECT_EQ(list.GetCount(), static_cast<int>(first->nCount) - 2);
        host.graphical = TRUE;
        list.Fill();
        EXPECT_EQ(list.GetCount(), static_cast<int>(first->nCount));
        for (uint32_t i = 0; i < first->nCount; ++i)
            EXPECT_EQ(list.LineOf(first->pItems[i]), static_cast<int>(i));
        // And back: Fill takes lines away without a refill.
        host.details = FALSE;
        host.graphical = FALSE;
        list.Fill();
        // Compares whole descriptions in order, so lines that came back in the wrong place would
        // fail as well as missing ones.
        EXPECT_EQ(Lines(list), top);

        // Finding: after the last match nothing is found once; then the first marked operation
        // from the top; then the criteria again.
        CScriptFilter filter(0, repository_);
        filter.Gather(first, nullptr);
        CFilterChoice creates;
        // Despite the variable's name, the choice takes deletes and graphical changes. Three
        // operations of this script match: the Rect updates of 'Customer' and 'Order', then the
        // delete of 'Item'.
        creates.values = {kKindDelete, kKindGraphical};
        filter.Find<COperationCriterion>()->TakeChoices(creates);
        filter.m_bInForce = TRUE;
        host.filter = &filter;
        const HQVITEM rect = ItemOf(first, "{\\bUpdate\\} Entity 'Customer': {\\uRect");
        const HQVITEM rect2 = ItemOf(first, "{\\bUpdate\\} Entity 'Order': {\\uRect");
        const HQVITEM remove = ItemOf(first, "{\\bDelete\\} Entity 'Item'");
        // The search goes through the script and not through the visible lines. The first call
        // finds the Rect update of 'Customer', which has no line because graphical changes are
        // off, hence line -1 below.
        EXPECT_TRUE(list.FindNext());
        EXPECT_EQ(list.GetLastFound(), rect);
        EXPECT_EQ(list.GetLastFoundLine(), -1) << "a hidden match";
        EXPECT_TRUE(list.FindNext());
        // The second and third calls pass the Rect update of 'Order' and reach the delete of
        // 'Item', which does have a line.
        EXPECT_TRUE(list.FindNext());
        EXPECT_EQ(list.GetLastFound(), remove);
        EXPECT_GE(list.GetLastFoundLine(), 0);
        // The delete was the last match, so this call reports the end once. The next call starts
        // again from the top.
        EXPECT_FALSE(list.FindNext());
        EXPECT_TRUE(list.FindNext());
        EXPECT_EQ(list.GetLastFound(), rect) << "the first marked one";
        EXPECT_TRUE(list.FindNext());
        EXPECT_EQ(list.GetLastFound(), rect2);
        // A hidden match is brought into the list before the next operation that stands there.
        const int line = list.BringIntoList(rect2);
        EXPECT_EQ(list.ItemAt(line), rect2);
        EXPECT_EQ(list.ItemAt(line + 1) != 0, true);
        list.SelectMarked();
        // Three operations carry the mark, but the Rect update of 'Customer' still has no line.
        // The two selected are the Rect update of 'Order', just brought in, and the delete.
        EXPECT_EQ(list.GetSelCount(), 2) << "the marked operations in the list";
        list.RemoveMarks();
        EXPECT_EQ(list.GetSelCount(), 0);
        // The mark is a property of the operation itself, not of its line, so it has to be cleared
        // there as well as in the selection.
        EXPECT_EQ(GetItemProp(remove, kItemFindMark), 0u);
        // Find all: every match marked, one of them hidden.
        BOOL hidden = FALSE;
        EXPECT_TRUE(list.FindAll(&hidden));
        EXPECT_TRUE(hidden);
        EXPECT_NE(GetItemProp(remove, kItemFindMark), 0u);
        // Filtering hides what does not match.
        filter.m_bHideUnmatched = TRUE;
        list.Refresh(TRUE);
        // The three matches, the two Rect updates among them: with unmatched operations hidden, a
        // match is listed even though graphical changes are still off.
        EXPECT_EQ(Lines(list).size(), 3u);
        // The filter is declared after the host and so is destroyed before it. Clearing the
        // pointer keeps the host from holding an address that is no longer valid.
        host.filter = nullptr;
        host.DestroyWindow();
        return 2;
    });
    // The 2 returned by the callback comes back as the result of the diff.
    EXPECT_EQ(QVDiagramDiff(seeded_.ordersId, seeded_.ids["stock"], ReviewThroughFunction, 0, 0, 0,
                            nullptr),
              2);
    EXPECT_TRUE(reviewed);
}

TEST_P(OperationListTest, ARefillKeepsTheInformationWindowsOperationSelected) {
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        CListHost host;
        EXPECT_TRUE(host.Make(first, nullptr));
        CScriptOperationList& list = host.left;
        // Collects the selected operations rather than line numbers, so that selections can be
        // compared across a refill that moves lines.
        const auto selected = [&] {
            std::vector<HQVITEM> items;
            for (int line = 0; line < list.GetCount(); ++line)
                if (list.GetSel(line) > 0) items.push_back(list.ItemAt(line));
            return items;
        };
        // Must be set before the selection below, because the host is told of a selected line only
        // while the window counts as open.
        host.infoOpen = TRUE;
        const HQVITEM remove = ItemOf(first, "{\\bDelete\\} Entity 'Item'");
        const int before = list.LineOf(remove);
        EXPECT_GT(before, 0);
        list.SelectItem(remove, TRUE);
        EXPECT_EQ(host.infoItems[0], remove);
        // Details on: more lines stand before it, and it stays the one selected and shown.
        host.details = TRUE;
        list.Refresh(TRUE);
        EXPECT_GT(list.LineOf(remove), before);
        EXPECT_EQ(selected(), std::vector<HQVITEM>{remove});
        EXPECT_EQ(host.infoList, &list);
        EXPECT_EQ(host.infoLine, list.LineOf(remove));
        EXPECT_EQ(host.infoItems[0], remove);
        // An operation that a refill takes out of the list: line 0 instead.
        const HQVITEM id = ItemOf(first, "{\\bCreate\\} Attribute 'Customer.Id'");
        list.SelectItem(id, TRUE);
        EXPECT_EQ(host.infoItems[0], id);
        host.details = FALSE;
        list.Refresh(TRUE);
        EXPECT_EQ(list.LineOf(id), -1);
        EXPECT_EQ(selected(), std::vector<HQVITEM>{list.ItemAt(0)});
        EXPECT_EQ(host.infoLine, 0);
        EXPECT_EQ(host.infoItems[0], list.ItemAt(0));
        // With the window closed a refill selects nothing.
        host.infoOpen = FALSE;
        list.Refresh(TRUE);
        EXPECT_TRUE(selected().empty());
        host.DestroyWindow();
        return 2;
    });
    EXPECT_EQ(QVDiagramDiff(seeded_.ordersId, seeded_.ids["stock"], ReviewThroughFunction, 0, 0, 0,
                            nullptr),
              2);
    EXPECT_TRUE(reviewed);
}

TEST_P(OperationListTest, ARefusedLineIsReportedOnceAndStopsTheSelection) {
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC toggled) -> KDMURC {
        reviewed = true;
        CListHost host;
        // Set before Make so that the first fill already lists the caused attribute, whose line
        // the selections below need.
        host.details = TRUE;
        EXPECT_TRUE(host.Make(first, nullptr));
        CScriptOperationList& list = host.left;
        const HQVITEM customer = ItemOf(first, "{\\bCreate\\} Entity 'Customer'");
        const HQVITEM id = ItemOf(first, "{\\bCreate\\} Attribute 'Customer.Id'");
        const HQVITEM order = ItemOf(first, "{\\bCreate\\} Entity 'Order'");
        // Replaces the selection. SetSel with -1 addresses all lines, so the first call clears
        // what an earlier step left selected.
        auto select = [&](std::vector<HQVITEM> items) {
            list.SetSel(-1, FALSE);
            // Each operation must have a line. LineOf gives -1 for one that has none, and SetSel
            // would then select the whole list.
            for (HQVITEM item : items)
                list.SetSel(list.LineOf(item), TRUE);
        };
        // A caused line whose top-level cause is selected too goes along with it, silently.
        select({customer, id});
        EXPECT_TRUE(ToggleSelection(list));
        toggled(first, 0, nullptr, 0);
        EXPECT_EQ(ItemStatusOf(customer), kStatusCancelled);
        EXPECT_EQ(ItemStatusOf(id), kStatusCancelled);
        EXPECT_TRUE(desk::MessageBoxes().empty());
        // Alone, it is refused with the rule's message.
        select({id});
        EXPECT_FALSE(ToggleSelection(list));
        // Message boxes add up over the test, as nothing resets the desk in between: none so far,
        // one here, two after the next refusal.
        EXPECT_EQ(desk::MessageBoxes().size(), 1u);
        // The expectation above does not stop the test, and an ASSERT cannot be used in a callback
        // that returns a value. Leaving here keeps the next line from indexing an empty list.
        if (desk::MessageBoxes().empty()) return 2;
        EXPECT_EQ(desk::MessageBoxes()[0].text,
                  "To change the status of this operation you must toggle the top-level operation "
                  "that caused it.");
        EXPECT_EQ(desk::MessageBoxes()[0].type & MB_ICONMASK,
                  static_cast<UINT>(MB_ICONEXCLAMATION));
        // With an operation that is not its cause: refused once, and what follows it is left.
        select({id, order});
        EXPECT_FALSE(ToggleSelection(list));
        EXPECT_EQ(desk::MessageBoxes().size(), 2u);
        // 'Order' is a top-level create that could be toggled alone. It keeps its status because
        // the refused line before it ended the whole run.
        EXPECT_EQ(ItemStatusOf(order), kStatusExecutable);
        host.DestroyWindow();
        return 2;
    });
    EXPECT_EQ(QVDiagramDiff(seeded_.ordersId, seeded_.ids["stock"], ReviewThroughFunction, 0, 0, 0,
                            nullptr),
              2);
    EXPECT_TRUE(reviewed);
}

TEST_P(OperationListTest, TwoScriptsStandLineByLineWithConflictsFirst) {
    // Must come before the diff below, which compares the versions made here.
    AddConflictingVersions();
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT, HQVSCRIPT,
                  QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        CListHost host;
        EXPECT_TRUE(host.Make(first, second));
        // Equal counts are what lets a line number mean the same row on both sides; filler lines
        // make up the difference.
        EXPECT_EQ(host.left.GetCount(), host.right.GetCount());
        const std::vector<std::string> left = Lines(host.left), right = Lines(host.right);
        // The conflict first, its partner beside it; every operation without partner has a
        // filler line beside it; every other operation stands beside its partner.
        EXPECT_EQ(left[0], "{\\bUpdate\\} Entity 'Client': {\\uName\\} 'Customer' -> 'Client'");
        EXPECT_EQ(right[0], "{\\bUpdate\\} Entity 'Buyer': {\\uName\\} 'Customer' -> 'Buyer'");
        for (const std::vector<std::string>* side : {&left, &right}) {
            const std::vector<std::string>& other = side == &left ? right : left;
            const auto extra =
                std::find(side->begin(), side->end(), "{\\bCreate\\} Entity 'Extra'");
            EXPECT_NE(extra, side->end());
            if (extra != side->end()) {
                // The same index on the other side. Each version makes its own 'Extra', and
                // although the two descriptions are equal they are not paired, so each faces a
                // filler.
                EXPECT_EQ(other[extra - side->begin()], "-");
            }
        }
        for (size_t i = 0; i < left.size(); ++i) {
            const HQVITEM l = host.left.ItemAt(static_cast<int>(i));
            const HQVITEM r = host.right.ItemAt(static_cast<int>(i));
            // A filler line gives 0, so just the rows with an operation on both sides are
            // compared.
            if (l && r) {
                EXPECT_EQ(PairedItem(l), r) << i;
            }
        }
        EXPECT_EQ(host.left.Counts().paired, 3) << "the conflict and the two deletes";
        // Deleting a line without partner removes the filler beside it; inserting it brings the
        // filler back.
        const HQVITEM serverExtra = ItemOf(second, "{\\bCreate\\} Entity 'Extra'");
        const int at = host.right.LineOf(serverExtra);
        EXPECT_GT(at, 0);
        host.right.DeleteItemLine(serverExtra, at);
        // One line fewer on the left too: the filler that faced the deleted line went with it.
        EXPECT_EQ(host.left.GetCount(), static_cast<int>(left.size()) - 1);
        EXPECT_EQ(host.right.LineOf(serverExtra), -1);
        host.right.InsertItem(serverExtra, at);
        EXPECT_EQ(Lines(host.left), left);
        EXPECT_EQ(Lines(host.right), right);
        // Conflicts only: paired operations and conflicts stay, the unpaired creates go.
        host.conflictsOnly = TRUE;
        // Refreshing the left list refills both; the right one is checked below without a call of
        // its own.
        host.left.Refresh(TRUE);
        const std::vector<std::string> conflicts = Lines(host.left);
        EXPECT_EQ(std::count(conflicts.begin(), conflicts.end(), "{\\bCreate\\} Entity 'Extra'"),
                  0);
        EXPECT_EQ(conflicts[0], left[0]);
        EXPECT_EQ(Lines(host.right)[0], right[0]);
        // Selecting one line on the right selects its partner on the left.
        host.conflictsOnly = FALSE;
        host.left.Refresh(TRUE);
        // Tells the lists which side the person is working in, as the real window would. It is set
        // before the selection, which has to know the side it starts from.
        host.activated = &host.right;
        EXPECT_TRUE(desk::SelectLine(host.right.m_hWnd, 0));
        EXPECT_EQ(host.left.GetSel(0), 1);
        EXPECT_TRUE(host.left.m_bCanToggle);
        EXPECT_TRUE(host.right.m_bCanToggle);
        // A server operation without partner cannot be toggled (rule 5).
        EXPECT_TRUE(desk::SelectLine(host.right.m_hWnd, host.right.LineOf(serverExtra)));
        // Make set m_bPairingRequired on the right list, and this create has no partner.
        EXPECT_FALSE(host.right.m_bCanToggle);
        // The information window shows it beside its filler line; a refill selects it again
        // where it stands, on its own side.
        host.infoOpen = TRUE;
        // Called directly because the window was still closed when the line was selected above, so
        // the host has not yet been told of any line on this side.
        host.ShowLineInInfoWindow(&host.right, host.right.LineOf(serverExtra));
        host.left.Refresh(TRUE);
        const int extraLine = host.right.LineOf(serverExtra);
        EXPECT_EQ(host.infoLine, extraLine);
        EXPECT_EQ(host.infoItems[1], serverExtra);
        EXPECT_EQ(host.right.GetSelCount(), 1);
        EXPECT_EQ(host.right.GetSel(extraLine), 1);
        EXPECT_EQ(host.left.GetSelCount(), 0) << "a filler line is never selected";
        host.infoOpen = FALSE;
        host.DestroyWindow();
        return 0;
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0, 0, nullptr), 0);
    EXPECT_TRUE(reviewed);
}

// Runs each test once for each kind of server. The parameter doubles as the last part of the
// test's name, which works because both names consist of letters alone.
INSTANTIATE_TEST_SUITE_P(Servers, OperationListTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
