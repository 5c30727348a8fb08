// The merge entry point at the desk on the seeded repository: the merge manager picks the target
// and the host opens it locked; a host that cannot open it leaves nothing open; Cancel opens
// nothing.
#include <string>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/merge_entry_point.h"
#include "repoui/open_dialogs.h"
#include "repoui/picker_ids.h"

namespace pickertest {
namespace {

using repouitest::App;

class MergeEntryTest : public PickersTest {};

CQVOpenDlg& DialogOf(HWND hwnd) {
    return *dynamic_cast<CQVOpenDlg*>(CWnd::FromHandlePermanent(hwnd));
}

// Picks the library's line, then the model's line.
void ChooseTarget(HWND hwnd, uint32_t libraryId, const char* model) {
    CQVOpenDlg& dialog = DialogOf(hwnd);
    int libraryLine = -1;
    for (int line = 0; line < dialog.m_libraryList.GetCount(); ++line)
        if (dialog.m_libraryList.GetLibraryId(line) == libraryId) libraryLine = line;
    ASSERT_GE(libraryLine, 0);
    ASSERT_TRUE(desk::SelectLine(dialog.m_libraryList.m_hWnd, libraryLine));
    const int line = dialog.m_pDiagramList->FindDiagramName(-1, model);
    ASSERT_GE(line, 0) << model;
    ASSERT_TRUE(desk::SelectLine(::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST), line));
}

TEST_P(MergeEntryTest, TheTargetIsOpenedLocked) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders");
    std::string caption;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        caption = desk::TextOf(e.hwnd);
        ChooseTarget(e.hwnd, sales, "Orders");
        if (!platform::SaveWindowPng(e.hwnd, PngName("merge_manager", GetParam()).c_str()))
            ADD_FAILURE();
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    HQVOBJ library = 0;
    DWORD_PTR diagram = 0;
    EXPECT_EQ(QVCllbckDoMergeServerDgm(repository_, &library, &diagram, nullptr), 1);
    EXPECT_EQ(caption, "Quorvant Merge Manager");
    ASSERT_FALSE(App().openCalls.empty());
    EXPECT_EQ(App().openCalls.back().diagramId, orders);
    EXPECT_EQ(App().openCalls.back().accessMode, 3);
    EXPECT_NE(diagram, 0u);
    EXPECT_NE(library, 0u);
    EXPECT_EQ(QVObjectId(library), sales);
    EXPECT_EQ(LockHolder(orders), Id(QVSessionId(repository_)));
    App().CloseDiagrams();
    QVReleaseObject(library);
}

TEST_P(MergeEntryTest, AFailedOpenOrCancelLeavesNothingOpen) {
    const uint32_t sales = IdOf("Sales");
    App().failOpenDiagram = 1;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        ChooseTarget(e.hwnd, sales, "Orders");
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    HQVOBJ library = 99;
    DWORD_PTR diagram = 99;
    EXPECT_EQ(QVCllbckDoMergeServerDgm(repository_, &library, &diagram, nullptr), 2);
    EXPECT_EQ(library, 0u);
    EXPECT_EQ(diagram, 0u);
    EXPECT_EQ(MyAccess(sales), "");
    App().failOpenDiagram = 0;

    const size_t calls = App().openCalls.size();
    desk::QueueDialogHandler(
        [&](const desk::DialogEvent& e) { desk::Click(::GetDlgItem(e.hwnd, IDCANCEL)); });
    EXPECT_EQ(QVCllbckDoMergeServerDgm(repository_, &library, &diagram, nullptr), IDCANCEL);
    EXPECT_EQ(App().openCalls.size(), calls);
    EXPECT_EQ(library, 0u);
}

INSTANTIATE_TEST_SUITE_P(Servers, MergeEntryTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
