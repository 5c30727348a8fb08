// The library manager at the desk on the seeded repository: a library is created from the
// repository's line (by Create, or on leaving the line after the question; a name that differs
// from an existing one only in letter case is refused), a library's edits are written when
// another line is selected or the dialog closes, a deletion asks first, and an update that
// cannot be stored (the object locked by another login) keeps the edits, tells the user and does
// not count as a change.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/library_ids.h"
#include "repoui/library_manager.h"
#include "repoui/picker_ids.h"

namespace pickertest {
namespace {

CQVLibraryMgrDlg& ManagerOf(HWND hwnd) {
    return *dynamic_cast<CQVLibraryMgrDlg*>(CWnd::FromHandlePermanent(hwnd));
}

int LineOf(CStdObjectTree& tree, const std::string& name) {
    for (int line = 0; line < tree.GetCount(); ++line)
        if (tree.GetName(line) == name.c_str()) return line;
    return -1;
}

bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0;
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& box : desk::MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

class LibraryManagerTest : public PickersTest {
  protected:
    // Runs the manager; `act` works in it and closes it. The dialog's result.
    INT_PTR Run(const std::function<void(HWND, CQVLibraryMgrDlg&)>& act) {
        INT_PTR result = -1;
        desk::QueueDialogHandler(
            [&](const desk::DialogEvent& e) { act(e.hwnd, ManagerOf(e.hwnd)); });
        CQVLibraryMgrDlg dialog(nullptr);
        result = dialog.DoModal();
        return result;
    }
    void Select(HWND hwnd, CQVLibraryMgrDlg& dialog, const std::string& name) {
        const int line = LineOf(dialog.m_tree, name);
        ASSERT_GE(line, 0) << name;
        ASSERT_TRUE(desk::SelectLine(dialog.m_tree.m_hWnd, line));
        (void)hwnd;
    }
    void Close(HWND hwnd) {
        if (::IsWindow(hwnd)) desk::Click(::GetDlgItem(hwnd, IDCANCEL));
    }
    std::string Library(const std::string& name) {
        return Rows("SELECT COUNT(*) FROM qv_object o JOIN qv_class c ON c.class_id = o.class_id "
                    "WHERE c.name = 'Library' AND o.name = '" +
                    name + "'");
    }
};

TEST_P(LibraryManagerTest, CreatesLibrariesFromTheRepositoryLine) {
    const INT_PTR result = Run([&](HWND hwnd, CQVLibraryMgrDlg& dialog) {
        EXPECT_EQ(desk::TextOf(hwnd), "Quorvant Library Manager");
        EXPECT_EQ(dialog.m_tree.GetCurSel(), 0);
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_CREATE));
        // A name that differs from an existing library's only in letter case is refused.
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "sALES"));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_CREATE));
        desk::QueueAnswers({IDOK});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_CREATE));
        // Create asks, writes and selects the new library.
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "Archive 'Old'"));
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), "Kept for audits"));
        desk::QueueAnswers({IDYES});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_CREATE));
        EXPECT_EQ(std::string(dialog.m_tree.GetName(dialog.m_tree.GetCurSel())), "Archive 'Old'");
        EXPECT_NE(dialog.m_nCreatedObject, 0u);
        EXPECT_EQ(desk::TextOf(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION)), "Kept for audits");
        if (!platform::SaveWindowPng(hwnd, PngName("library_manager", GetParam()).c_str()))
            ADD_FAILURE();
        // Typed on the repository's line and left: the question first; No drops the name, Yes
        // creates the library and the clicked line is still the one shown.
        Select(hwnd, dialog, "Main");
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "Dropped"));
        desk::QueueAnswers({IDNO});
        Select(hwnd, dialog, "Sales");
        Select(hwnd, dialog, "Main");
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "Zeta"));
        desk::QueueAnswers({IDYES});
        Select(hwnd, dialog, "Sales");
        EXPECT_EQ(std::string(dialog.m_tree.GetName(dialog.m_tree.GetCurSel())), "Sales");
        EXPECT_EQ(desk::TextOf(::GetDlgItem(hwnd, IDC_STD_NAME)), "Sales");
        EXPECT_GE(LineOf(dialog.m_tree, "Zeta"), 0);
        Close(hwnd);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Library sALES already exists. Select another name.",
                           "OK to create library 'Archive 'Old''?",
                           "OK to create library 'Dropped'?", "OK to create library 'Zeta'?"}));
    EXPECT_EQ(Library("sALES"), "0");
    EXPECT_EQ(Library("Dropped"), "0");
    EXPECT_EQ(Library("Zeta"), "1");
    EXPECT_EQ(Rows("SELECT description FROM qv_object WHERE name = 'Archive ''Old'''"),
              "Kept for audits");
}

TEST_P(LibraryManagerTest, PendingEditsAreWrittenOnSelectAndCloseAndDeleteAsks) {
    const uint32_t quotes = IdOf("Quotes"), sales = IdOf("Sales");
    const INT_PTR result = Run([&](HWND hwnd, CQVLibraryMgrDlg& dialog) {
        Select(hwnd, dialog, "Quotes");
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_CREATE));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_UPDATE));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_DELETE));
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "Offers"));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_UPDATE));
        // Written when another line is selected.
        desk::QueueAnswers({IDYES});
        Select(hwnd, dialog, "Sales");
        EXPECT_GE(LineOf(dialog.m_tree, "Offers"), 0);
        // Written when the dialog closes.
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), "What we sold"));
        desk::QueueAnswers({IDYES});
        Close(hwnd);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"OK to update Library 'Quotes'?",
                                                 "OK to update Library 'Sales'?"}));
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + Id(quotes)), "Offers");
    EXPECT_EQ(Rows("SELECT description FROM qv_object WHERE id = " + Id(sales)), "What we sold");
    EXPECT_EQ(MyAccess(quotes), "");
    EXPECT_EQ(LockHolder(sales), "");

    // Delete asks; No keeps the library, Yes deletes it.
    desk::Reset();
    desk::SetQuiet(true);
    const INT_PTR second = Run([&](HWND hwnd, CQVLibraryMgrDlg& dialog) {
        Select(hwnd, dialog, "Offers");
        desk::QueueAnswers({IDNO});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_DELETE));
        EXPECT_GE(LineOf(dialog.m_tree, "Offers"), 0);
        desk::QueueAnswers({IDYES});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_DELETE));
        EXPECT_LT(LineOf(dialog.m_tree, "Offers"), 0);
        Close(hwnd);
    });
    EXPECT_EQ(second, IDOK);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE id = " + Id(quotes)), "0");
}

TEST_P(LibraryManagerTest, AnUpdateThatCannotBeStoredKeepsTheEditsAndIsNoChange) {
    const uint32_t orders = IdOf("orders");
    const std::string before = Rows("SELECT name FROM qv_object WHERE id = " + Id(orders));
    UseInOtherSession(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE);
    desk::Reset();
    desk::SetQuiet(true);
    std::string kept, shown;
    // A modeller's tree: libraries and their diagrams.
    repouitest::App().m_bPluginApp = 0;
    const INT_PTR result = Run([&](HWND hwnd, CQVLibraryMgrDlg& dialog) {
        dialog.m_tree.OpenAll(1);
        dialog.m_tree.Update();
        Select(hwnd, dialog, "Orders");
        // Locked by another login: read-only fields, no Update or Delete.
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_DELETE));
        EXPECT_NE(::GetWindowLongA(::GetDlgItem(hwnd, IDC_STD_NAME), GWL_STYLE) & ES_READONLY, 0);
        // Typed all the same (the edits are made writable here): the write fails on the lock.
        ::SendMessageA(::GetDlgItem(hwnd, IDC_STD_NAME), EM_SETREADONLY, FALSE, 0);
        ::SendMessageA(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), EM_SETREADONLY, FALSE, 0);
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_NAME), "Orders 2"));
        desk::QueueAnswers({IDYES, IDOK, IDYES, IDOK, IDNO});
        Select(hwnd, dialog, "Sales");
        kept = desk::TextOf(::GetDlgItem(hwnd, IDC_STD_NAME));
        shown = static_cast<LPCTSTR>(dialog.m_tree.GetName(dialog.m_tree.GetCurSel()));
        // Closing asks again; the refusal drops the edits and the dialog ends.
        Close(hwnd);
        if (::IsWindow(hwnd)) Close(hwnd);
    });
    EXPECT_EQ(kept, "Orders 2");
    EXPECT_EQ(shown, "Orders");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + Id(orders)), before);
    EXPECT_EQ(MyAccess(orders), "");
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "OK to update Diagram 'Orders'?");
    EXPECT_NE(texts[1].find("were not stored"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("Your changes are kept"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, LibraryManagerTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
