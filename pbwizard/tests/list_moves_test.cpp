// The list-box moves of the wizard's dialogs and the page loop: the order of moved items, what
// a list box that refuses an item leaves where, and how the loop follows the pages' ends --
// also a page that cannot be shown at all.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pbwizard/dw_wizard.h"
#include "pbwizard/list_moves.h"
#include "platform/desk/desk.h"

namespace pbwizard_test {
namespace {

// A list box that refuses every item after it holds `limit`.
std::map<HWND, LRESULT>& Limits() {
    static std::map<HWND, LRESULT> limits;
    return limits;
}
WNDPROC g_listProc = nullptr;

LRESULT CALLBACK RefusingListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_ADDSTRING) {
        auto it = Limits().find(window);
        if (it != Limits().end() &&
            CallWindowProcA(g_listProc, window, LB_GETCOUNT, 0, 0) >= it->second)
            return LB_ERRSPACE;
    }
    return CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

class ListMoves : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        source_ = MakeList(LBS_EXTENDEDSEL);
        target_ = MakeList(LBS_EXTENDEDSEL);
    }
    void TearDown() override {
        Limits().clear();
        DestroyWindow(parent_);
    }
    HWND MakeList(DWORD style) {
        return CreateWindowExA(0, "ListBox", "", WS_CHILD | style, 0, 0, 100, 200, parent_, nullptr,
                               nullptr, nullptr);
    }
    static void Fill(HWND list, const std::vector<std::string>& texts, int firstData) {
        for (const std::string& text : texts) {
            const LRESULT at =
                SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), firstData++);
        }
    }
    // "text:data" of every item.
    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> items;
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(
                std::string(text) + ":" +
                std::to_string(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        }
        return items;
    }
    static void Refuse(HWND list, LRESULT after) {
        Limits()[list] = after;
        WNDPROC previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingListProc)));
        if (previous != &RefusingListProc) g_listProc = previous;
    }
    static void Select(HWND list, std::initializer_list<int> items) {
        for (int i : items)
            SendMessageA(list, LB_SETSEL, TRUE, i);
    }

    HWND parent_ = nullptr;
    HWND source_ = nullptr;
    HWND target_ = nullptr;
};

using Strings = std::vector<std::string>;

// Items 1 and 3 selected: item 3 arrives first, with its data; the others keep their order.
TEST_F(ListMoves, SelectedItemsArriveLastFirstWithTheirData) {
    Fill(source_, {"ID", "NAME", "HIRE_DATE", "SALARY", "STATUS"}, 10);
    Fill(target_, {"DEPT_ID"}, 90);
    Select(source_, {1, 3});
    MoveSelectedItems(source_, target_);
    EXPECT_EQ(Items(target_), (Strings{"DEPT_ID:90", "SALARY:13", "NAME:11"}));
    EXPECT_EQ(Items(source_), (Strings{"ID:10", "HIRE_DATE:12", "STATUS:14"}));
    // Nothing selected any more: nothing moves.
    MoveSelectedItems(source_, target_);
    EXPECT_EQ(Items(source_).size(), 3u);
}

// A box without multiple selection answers -1 for its selection count: nothing happens.
TEST_F(ListMoves, ASingleSelectionBoxMovesNothing) {
    const HWND single = MakeList(0);
    Fill(single, {"ID", "NAME"}, 1);
    SendMessageA(single, LB_SETCURSEL, 1, 0);
    ASSERT_EQ(SendMessageA(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
    MoveSelectedItems(single, target_);
    EXPECT_EQ(Items(single), (Strings{"ID:1", "NAME:2"}));
    EXPECT_TRUE(Items(target_).empty());
}

// An item the target refuses stays in the source; those it takes leave it.
TEST_F(ListMoves, AnItemTheTargetRefusesStaysSelectedInTheSource) {
    Fill(source_, {"A", "B", "C", "D"}, 1);
    Refuse(target_, 1);
    Select(source_, {0, 2, 3});
    MoveSelectedItems(source_, target_);
    EXPECT_EQ(Items(target_), (Strings{"D:4"}));
    EXPECT_EQ(Items(source_), (Strings{"A:1", "B:2", "C:3"}));
}

// Moving all appends after the target's items and empties the source; a refusal stops the
// move with the items already moved gone from the source, the refused one and the rest kept.
TEST_F(ListMoves, MovingAllAppendsAndStopsCleanlyAtARefusal) {
    struct Case {
        LRESULT limit; // -1: no limit
        Strings target;
        Strings source;
    };
    const Case cases[] = {
        {-1, {"X:9", "A:1", "B:2", "C:3", "D:4"}, {}},
        {3, {"X:9", "A:1", "B:2"}, {"C:3", "D:4"}},
        {1, {"X:9"}, {"A:1", "B:2", "C:3", "D:4"}},
    };
    for (const Case& c : cases) {
        SendMessageA(source_, LB_RESETCONTENT, 0, 0);
        SendMessageA(target_, LB_RESETCONTENT, 0, 0);
        Limits().clear();
        Fill(source_, {"A", "B", "C", "D"}, 1);
        Fill(target_, {"X"}, 9);
        if (c.limit >= 0) Refuse(target_, c.limit);
        MoveAllItems(target_, source_);
        EXPECT_EQ(Items(target_), c.target) << c.limit;
        EXPECT_EQ(Items(source_), c.source) << c.limit;
    }
    MoveAllItems(nullptr, source_); // a missing box: nothing
}

TEST_F(ListMoves, ItemDataGoToAPointerListInListOrder) {
    CPtrList list;
    list.AddTail(reinterpret_cast<void*>(77));
    EXPECT_EQ(ListItemsToPtrList(source_, &list), 0);
    EXPECT_TRUE(list.IsEmpty());
    Fill(source_, {"A", "B", "C"}, 5);
    EXPECT_EQ(ListItemsToPtrList(source_, &list), 3);
    std::vector<intptr_t> data;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        data.push_back(reinterpret_cast<intptr_t>(list.GetNext(pos)));
    EXPECT_EQ(data, (std::vector<intptr_t>{5, 6, 7}));
}

// A page that plays back a script of ends, counting how often it was shown.
class ScriptedPage : public CDialog {
  public:
    explicit ScriptedPage(std::vector<int> ends) : CDialog(1u), ends_(std::move(ends)) {}
    int DoModal() override {
        ++shown;
        if (shown > static_cast<int>(ends_.size())) return IDCANCEL; // a safety stop
        return ends_[static_cast<size_t>(shown) - 1];
    }
    int shown = 0;

  private:
    std::vector<int> ends_;
};

TEST(PageSequence, TheLoopFollowsBackAndNextAndEndsWhereThePagesSay) {
    struct Case {
        std::vector<int> first, second;
        int result, firstShown, secondShown;
    } cases[] = {
        {{DW_PAGE_BACK}, {}, DW_PAGE_BACK, 1, 0},                   // back off the first page
        {{DW_PAGE_NEXT}, {DW_PAGE_NEXT}, DW_PAGE_NEXT, 1, 1},       // next off the last page
        {{DW_PAGE_NEXT}, {IDOK}, IDOK, 1, 1},                       // Finish
        {{IDCANCEL}, {}, IDCANCEL, 1, 0},                           // Cancel on page 1
        {{DW_PAGE_NEXT}, {IDCANCEL}, IDCANCEL, 1, 1},               // Cancel on page 2
        {{DW_PAGE_NEXT, DW_PAGE_NEXT}, {DW_PAGE_BACK, 7}, 7, 2, 2}, // back and forth
        {{0, DW_PAGE_NEXT}, {IDOK}, IDOK, 2, 1},                    // another end: shown again
        // A page that cannot be shown ends the run as a cancel instead of being shown again.
        {{-1, -1, -1}, {}, IDCANCEL, 1, 0},
        {{DW_PAGE_NEXT}, {-1, -1}, IDCANCEL, 1, 1},
    };
    for (const Case& c : cases) {
        CDWWizard wizard;
        ScriptedPage first(c.first);
        ScriptedPage second(c.second);
        wizard.AddTail(&first);
        wizard.AddTail(&second);
        EXPECT_EQ(wizard.RunPages(wizard.GetHeadPosition()), c.result);
        EXPECT_EQ(first.shown, c.firstShown);
        EXPECT_EQ(second.shown, c.secondShown);
        wizard.RemoveAll();
    }
    CDWWizard empty;
    EXPECT_EQ(empty.RunPages(nullptr), IDCANCEL);
}

TEST(PageSequence, TheWizardStartsEmptyAndAPageMovesToTheStoredCornerKeepingItsSize) {
    CDWWizard wizard;
    const RECT zero = wizard.GetPageRect();
    EXPECT_EQ(zero.left | zero.top | zero.right | zero.bottom, 0);
    EXPECT_EQ(wizard.IsFirstShow(), 1);
    EXPECT_EQ(wizard.GetStyle(), 0);
    EXPECT_TRUE(wizard.GetName().IsEmpty());
    CWnd window;
    ASSERT_TRUE(window.Attach(CreateWindowExA(0, "Static", "", WS_POPUP, 10, 20, 150, 90, nullptr,
                                              nullptr, nullptr, nullptr)));
    CRect own;
    window.GetWindowRect(&own);
    CDWPageLink::MoveToStoredRect(RECT{200, 120, 700, 500}, own, &window);
    CRect moved;
    window.GetWindowRect(&moved);
    EXPECT_EQ(moved, CRect(200, 120, 350, 210));
    window.DestroyWindow();
}

} // namespace
} // namespace pbwizard_test
