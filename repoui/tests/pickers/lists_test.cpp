// The library and diagram lists over the seeded repository's map: which rows they list, what
// they select, their lookups and answers, lock pictures, the session manager's filtered list and
// the diagram types; and a picture of them.
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/diagram_lists.h"
#include "repoui/library_lists.h"
#include "repoui/picker_ids.h"
#include "repoui/repository_map.h"
#include "test_ids.h"

namespace pickertest {
namespace {

using repouitest::App;

const char kWithSubjects[] = "Repository Map For Open Dialog with Subjects";

class ListsTest : public PickersTest {};

std::vector<std::string> LinesOf(CLibraryList& list) {
    std::vector<std::string> lines;
    for (int line = 0; line < list.GetCount(); ++line) {
        CString text;
        list.GetLineText(line, text);
        lines.emplace_back(text);
    }
    return lines;
}

TEST_P(ListsTest, LibraryListShowsTheMapsLibrariesAndSelectsOne) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_LISTS));
    CRepositoryMap map;
    map.SetQuery(kWithSubjects);
    ASSERT_EQ(map.Attach(repository_), 1);
    CLibraryList list;
    // Without a library to select none is selected.
    EXPECT_EQ(list.Init(&dialog, &map, 0), 0);
    EXPECT_EQ(list.m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_STD_LIBRARY_LIST));
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Archive", "Quotes", "Sales"}));
    EXPECT_EQ(list.GetCurLine(), -1);
    EXPECT_EQ(list.GetLibraryId(-1), 0u);
    EXPECT_EQ(list.GetLibraryId(0), IdOf("Archive"));
    EXPECT_EQ(list.GetLibraryId(2), IdOf("Sales"));
    EXPECT_EQ(list.GetLibraryId(7), 0u);
    // A library's line; an unknown library selects line 0.
    EXPECT_EQ(list.Load(IdOf("Sales")), 2);
    EXPECT_EQ(list.GetLibraryId(-1), IdOf("Sales"));
    EXPECT_EQ(list.Load(0x7FFFFFF0u), 0);
    EXPECT_EQ(list.GetCurLine(), 0);
    // Names are cut to the caller's buffer.
    char small[4] = "xyz";
    list.GetLibraryName(small, sizeof small, -1);
    EXPECT_STREQ(small, "Arc");
    char name[64];
    list.GetLibraryName(name, sizeof name, 2);
    EXPECT_STREQ(name, "Sales");
    list.GetLibraryName(name, sizeof name, 9);
    EXPECT_STREQ(name, "");
    list.GetLibraryName(nullptr, 10, 0);
    // A library without a name is not listed.
    map.SetName("", map.Find(IdOf("Quotes")));
    list.Load(0);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Archive", "Sales"}));
    // The combo's field with nothing chosen says so.
    CLibraryCombo combo;
    CString text = "x";
    combo.FixText(-1, text);
    EXPECT_EQ(std::string(text), "<none>");
    text = "Sales";
    combo.FixText(0, text);
    EXPECT_EQ(std::string(text), "Sales");
    dialog.DestroyWindow();
}

TEST_P(ListsTest, DiagramListsShowOneLibrarysModelsAndTheirLocks) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_LISTS));
    CRepositoryMap map;
    map.SetQuery(kWithSubjects);
    CDiagramCombo combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_STD_DIAGRAM_LIST, &dialog));
    combo.SetMap(&map);
    combo.SetSize();
    // A detached map is attached to the application's repository.
    combo.Load(IdOf("Sales"));
    EXPECT_EQ(map.IsAttached(), 1);
    EXPECT_EQ(combo.IsLoaded(), 1);
    std::vector<std::string> lines;
    for (int line = 0; line < combo.DLMGetCount(); ++line) {
        CString text;
        combo.DLMGetText(line, text);
        lines.emplace_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Order Handling", "Orders", "<Main Subject Area>",
                                               "Billing", "Stock", "<Main Subject Area>"}));
    EXPECT_EQ(combo.FindDiagramName(-1, "Billing"), 3);
    EXPECT_EQ(combo.FindDiagramName(3, "Billing"), -1);
    EXPECT_EQ(combo.FindDiagramName(-1, "billing"), -1);
    EXPECT_EQ(combo.FindDiagramName(4, "Stock"), -1);
    EXPECT_EQ(combo.FindDiagramName(-1, "<Main Subject Area>"), 2);
    EXPECT_EQ(combo.FindDiagramName(2, "<Main Subject Area>"), 5);
    EXPECT_EQ(combo.FindDiagramName(5, "<Main Subject Area>"), -1); // after the last line
    // A combo always hands out one line.
    int* selection = nullptr;
    EXPECT_EQ(combo.DLMGetSelections(&selection), 1);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection[0], -1);
    EXPECT_EQ(combo.DLMGetSelCount(), 0);
    EXPECT_STREQ(combo.SelectType(), "");
    combo.DLMSetCurSel(1);
    EXPECT_EQ(combo.DLMIsSelected(1), 1);
    EXPECT_EQ(combo.DLMGetSelCount(), 1);
    EXPECT_STREQ(combo.SelectType(), "Independent");
    combo.DLMSetCurSel(4);
    EXPECT_STREQ(combo.SelectType(), "Physical");
    combo.DLMClearAllSelections();
    EXPECT_EQ(combo.DLMGetCurSel(), -1);
    // Nobody locks anything: no lock column.
    EXPECT_EQ(combo.IsLoaded(), 1);
    // A locked row turns the lock column on, for every row, until the owner turns it off.
    ASSERT_NE(OpenObject(IdOf("stock"), QV_OPEN_LOCK | QV_OPEN_READWRITE), 0u);
    ASSERT_EQ(map.RebuildRepository(), 1);
    combo.Load(IdOf("Sales"));
    EXPECT_EQ(map.LockIcon(map.Find(IdOf("stock"))), &App().m_bmpLockedBySession);
    ASSERT_TRUE(platform::SaveWindowPng(dialog.m_hWnd, PngName("lists", GetParam()).c_str()));
    // An unknown library leaves the control empty and unloaded.
    combo.Load(0x7FFFFFF0u);
    EXPECT_EQ(combo.IsLoaded(), 0);
    EXPECT_EQ(combo.DLMGetCount(), 0);
    dialog.DestroyWindow();
}

TEST_P(ListsTest, SessionDiagramListShowsWhatAUserHasInUse) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_LISTS));
    CRepositoryMap map;
    CDiagramList list;
    EXPECT_EQ(list.Load(0), 0); // no map
    ASSERT_TRUE(list.SubclassDlgItem(IDC_TEST_SESSION_DIAGRAMS, &dialog));
    list.m_pMap = &map;
    list.m_hRepository = repository_;
    ASSERT_EQ(list.Load(0), 1);
    // Every library with its subtree: every row but the repository's.
    EXPECT_EQ(list.GetCount(), static_cast<int>(map.GetCount()) - 1);
    // With a selection: only what is selected and the libraries holding it.
    const HRTM selection = rtm_create("Selected", 4, 1);
    const int column = rtm_col_add(selection, RTM_INT32, "Id");
    rtm_row_set(selection, rtm_row_add(selection), column, static_cast<RTM_VAL>(IdOf("stock")));
    ASSERT_EQ(list.Load(selection), 1);
    std::vector<std::string> names;
    for (int line = 0; line < list.GetCount(); ++line)
        names.emplace_back(map.Name(static_cast<HRTMROW>(list.GetItemData(line))));
    EXPECT_EQ(names, (std::vector<std::string>{"Sales", "Stock"}));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    dialog.DestroyWindow();
}

TEST_P(ListsTest, DiagramTypeComboNamesTheSixTypes) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(IDD_TEST_LISTS));
    CDiagramTypeCombo types;
    ASSERT_TRUE(types.SubclassDlgItem(IDC_TEST_TYPE_COMBO, &dialog));
    types.Load();
    ASSERT_EQ(types.GetCount(), 6);
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(types.GetItemData(line), static_cast<DWORD_PTR>(line));
    CString type = "x";
    types.GetType(type);
    EXPECT_EQ(std::string(type), "");
    const char* names[] = {"Independent", "Active",   "Query",
                           "Layout",      "Physical", "Stored Display"};
    for (int line = 0; line < 6; ++line) {
        types.SetCurSel(line);
        types.GetType(type);
        EXPECT_EQ(std::string(type), names[line]);
    }
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Servers, ListsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
