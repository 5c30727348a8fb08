// The merge options and the save-using-snapshot question at the desk on the seeded repository:
// one label and option combo per class, each lower than the one before, the saved choice or the
// class's default selected, OK storing every choice in the library and in the profile section
// "RQX Merge Options", Cancel storing nothing and switching merging off; the question's texts
// with and without a snapshot and the snapshot chosen.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/merge_dialogs.h"
#include "repoui/merge_ids.h"

namespace pickertest {
namespace {

class MergeDialogsTest : public PickersTest {};

struct OptionRow {
    std::string label;
    std::string selected;
    int top = 0;
};

std::vector<OptionRow> OptionRows(HWND hwnd) {
    auto& dialog = *dynamic_cast<CMergeOptionsDlg*>(CWnd::FromHandlePermanent(hwnd));
    std::vector<OptionRow> rows;
    POSITION label = dialog.m_labels.GetHeadPosition();
    for (POSITION p = dialog.m_combos.GetHeadPosition(); p && label;) {
        auto* combo = static_cast<CComboBox*>(dialog.m_combos.GetNext(p));
        auto* text = static_cast<CStatic*>(dialog.m_labels.GetNext(label));
        OptionRow row;
        row.label = desk::TextOf(text->m_hWnd);
        CString line;
        if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), line);
        row.selected = static_cast<const char*>(line);
        CRect rect;
        combo->GetWindowRect(&rect);
        row.top = rect.top;
        rows.push_back(row);
    }
    return rows;
}

TEST_P(MergeDialogsTest, OptionsAreShownPerClassAndStored) {
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    // Entities were set to Keep Target before; attributes carry an option the table lacks.
    app->WriteProfileInt(QV_MERGE_SECTION, "5", 2);
    app->WriteProfileInt(QV_MERGE_SECTION, "6", 9);
    app->WriteProfileInt(QV_MERGE_SECTION, "4", 0);
    app->WriteProfileInt(QV_MERGE_SECTION, "7", 0);
    app->WriteProfileInt(QV_MERGE_SECTION, QV_MERGE_PHYSICAL_KEY, 0);
    app->WriteProfileInt(QV_MERGE_SECTION, QV_MERGE_TARGET_KEY, 1);
    QVInitMergeOptions(app);
    std::vector<OptionRow> rows;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        rows = OptionRows(event.hwnd);
        const HWND attributes = ::GetDlgItem(event.hwnd, IDC_QVMERGE_OPTION_COMBO + 6);
        ASSERT_NE(attributes, nullptr);
        ASSERT_TRUE(desk::SelectLine(attributes, 2));
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVMERGE_PHYSICAL_NAME));
        desk::Click(::GetDlgItem(event.hwnd, IDC_QVMERGE_NEW_DIAGRAM));
        if (!platform::SaveWindowPng(event.hwnd, PngName("merge_options", GetParam()).c_str()))
            ADD_FAILURE();
        desk::Click(::GetDlgItem(event.hwnd, IDOK));
    });
    CMergeOptionsDlg dialog(IDD_QV_MERGE_OPTIONS, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Subject Area", "Take Source"},
        {"Entity", "Keep Target"},
        {"Attribute", ""}, // the saved option is not among the class's
        {"Stored Display", "Take Source"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].first) << i;
        EXPECT_EQ(rows[i].selected, expected[i].second) << i;
        if (i) {
            EXPECT_GT(rows[i].top, rows[i - 1].top) << i;
            EXPECT_EQ(rows[i].top - rows[i - 1].top, rows[1].top - rows[0].top) << i;
        }
    }
    EXPECT_EQ(app->GetProfileInt(QV_MERGE_SECTION, "6", 0), 3u);
    EXPECT_EQ(app->GetProfileInt(QV_MERGE_SECTION, "5", 0), 2u);
    EXPECT_EQ(app->GetProfileInt(QV_MERGE_SECTION, QV_MERGE_PHYSICAL_KEY, -1), 1u);
    EXPECT_EQ(app->GetProfileInt(QV_MERGE_SECTION, QV_MERGE_TARGET_KEY, -1), 0u);
    EXPECT_EQ(QVGetCurrentMergeOption(6), 3);
    EXPECT_EQ(QVUsePhysicalNameCompare(), 1);
    EXPECT_EQ(QVGetMergeResultDestination(), 0);
    EXPECT_EQ(QVIsMerging(), 1);

    // Cancel after a change stores nothing and switches merging off.
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        desk::SelectLine(::GetDlgItem(event.hwnd, IDC_QVMERGE_OPTION_COMBO + 5), 0);
        desk::Click(::GetDlgItem(event.hwnd, IDCANCEL));
    });
    CMergeOptionsDlg cancelled(IDD_QV_MERGE_OPTIONS, nullptr);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(app->GetProfileInt(QV_MERGE_SECTION, "5", 0), 2u);
    EXPECT_EQ(QVGetCurrentMergeOption(5), 2);
    EXPECT_EQ(QVIsMerging(), 0);
}

TEST_P(MergeDialogsTest, SnapshotQuestionNamesTheBaseAndTakesTheChoice) {
    struct Case {
        const char* snapshot;
        uint32_t preset;
        const char* question;
    };
    for (const Case& c :
         {Case{"", 77,
               "Apply Changes to \nSales..Orders?\nNo snapshot of the Diagram was taken when it "
               "was saved in file C:\\work\\orders.dgm, so changes made by other users since you "
               "saved it may be wiped out.\n"},
          Case{"[alice on Monday]", 12,
               "Using Snapshot:\n[alice on Monday]\nApply Changes to Quorvant Diagram:\n"
               "Sales..Orders?\n"}}) {
        CMergeDlg dialog(nullptr);
        dialog.m_strFileName = "C:\\work\\orders.dgm";
        dialog.m_strLibraryName = "Sales";
        dialog.m_strDiagramName = "Orders";
        dialog.m_strClassName = "Diagram";
        dialog.m_strSnapshotName = c.snapshot;
        dialog.m_snapshotNames.Add("[alice on Sunday]");
        dialog.m_snapshotIds.Add(11);
        dialog.m_snapshotNames.Add("[alice on Monday]");
        dialog.m_snapshotIds.Add(12);
        dialog.m_selectedSnapshotId = c.preset;
        std::string createdFrom, question;
        int line = -1;
        uint32_t before = 0;
        desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
            createdFrom = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVMERGE_CREATED_FROM));
            question = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVMERGE_QUESTION));
            const HWND combo = ::GetDlgItem(event.hwnd, IDC_QVMERGE_SNAPSHOT);
            line = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
            before = dialog.m_selectedSnapshotId;
            if (*c.snapshot &&
                !platform::SaveWindowPng(event.hwnd, PngName("merge_snapshot", GetParam()).c_str()))
                ADD_FAILURE();
            desk::SelectLine(combo, line == 0 ? 1 : 0);
            desk::Click(::GetDlgItem(event.hwnd, IDYES));
        });
        EXPECT_EQ(dialog.DoModal(), IDYES);
        EXPECT_EQ(createdFrom, "orders.dgm Created from Quorvant Diagram");
        EXPECT_EQ(question, c.question);
        // A preset that is not listed shows the first line and keeps the preset until a pick.
        EXPECT_EQ(line, c.preset == 12 ? 1 : 0);
        EXPECT_EQ(before, c.preset);
        EXPECT_EQ(dialog.m_selectedSnapshotId, line == 0 ? 12u : 11u);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, MergeDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
