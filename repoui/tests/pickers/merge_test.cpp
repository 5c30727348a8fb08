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
    const char* kWithout =
        "Apply Changes to \nSales..Orders?\nNo snapshot of the Diagram was taken when it was saved "
        "in file C:\\work\\orders.dgm, so changes made by other users since you saved it may be "
        "wiped out.\n";
    const char* kUsing = "Using Snapshot:\n[alice on Monday]\nApply Changes to Quorvant Diagram:\n"
                         "Sales..Orders?\n";
    struct Case {
        const char* what;
        const char* snapshot;
        uint32_t preset;
        bool listed; // the two snapshots are offered
        int pick;    // the line the user picks, -1 none
        const char* question;
        int shown;       // the line shown at first
        uint32_t chosen; // the snapshot reported after Yes
    };
    // What is shown is what is chosen, from the first moment: a preset that is not listed shows
    // and chooses the first line.
    for (const Case& c :
         {Case{"unlisted preset, taken as shown", "", 77, true, -1, kWithout, 0, 11},
          Case{"unlisted preset, other line picked", "", 77, true, 1, kWithout, 0, 12},
          Case{"listed preset, taken as shown", "[alice on Monday]", 12, true, -1, kUsing, 1, 12},
          Case{"listed preset, other line picked", "[alice on Monday]", 12, true, 0, kUsing, 1, 11},
          Case{"no snapshots", "", 77, false, -1, kWithout, -1, 0}}) {
        CMergeDlg dialog(nullptr);
        dialog.m_strFileName = "C:\\work\\orders.dgm";
        dialog.m_strLibraryName = "Sales";
        dialog.m_strDiagramName = "Orders";
        dialog.m_strClassName = "Diagram";
        dialog.m_strSnapshotName = c.snapshot;
        if (c.listed) {
            dialog.m_snapshotNames.Add("[alice on Sunday]");
            dialog.m_snapshotIds.Add(11);
            dialog.m_snapshotNames.Add("[alice on Monday]");
            dialog.m_snapshotIds.Add(12);
        }
        dialog.m_selectedSnapshotId = c.preset;
        std::string createdFrom, question;
        int line = -2;
        uint32_t shownId = 0;
        desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
            createdFrom = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVMERGE_CREATED_FROM));
            question = desk::TextOf(::GetDlgItem(event.hwnd, IDC_QVMERGE_QUESTION));
            const HWND combo = ::GetDlgItem(event.hwnd, IDC_QVMERGE_SNAPSHOT);
            line = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
            shownId = dialog.m_selectedSnapshotId;
            if (c.pick < 0 && *c.snapshot &&
                !platform::SaveWindowPng(event.hwnd, PngName("merge_snapshot", GetParam()).c_str()))
                ADD_FAILURE();
            if (c.pick >= 0) desk::SelectLine(combo, c.pick);
            desk::Click(::GetDlgItem(event.hwnd, IDYES));
        });
        EXPECT_EQ(dialog.DoModal(), IDYES) << c.what;
        EXPECT_EQ(createdFrom, "orders.dgm Created from Quorvant Diagram") << c.what;
        EXPECT_EQ(question, c.question) << c.what;
        EXPECT_EQ(line, c.shown) << c.what;
        const uint32_t ids[] = {11, 12};
        EXPECT_EQ(shownId, c.shown >= 0 ? ids[c.shown] : 0u) << c.what;
        EXPECT_EQ(dialog.m_selectedSnapshotId, c.chosen) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, MergeDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
