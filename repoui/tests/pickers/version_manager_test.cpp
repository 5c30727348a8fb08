// The version manager and the version dialog at the desk on the seeded repository: at most two
// comparable lines stay selected, the buttons follow the selection, Diff opens the review with
// the difference of two versions, Open asks the host with the right access, a pending description
// is stored on selection change, and kept (the user told) when the object cannot be locked; the
// version dialog proposes the next number and refuses an existing name.
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvupdate.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/picker_ids.h"
#include "repoui/version_dialog.h"
#include "repoui/version_ids.h"
#include "repoui/version_manager.h"

namespace pickertest {
namespace {

using repouitest::App;

constexpr const char kVersions[] = "Repository Map To Versions";

TEST(VersionNaming, ProposesOneAboveTheModelsHighestNumber) {
    struct Case {
        std::vector<std::string> names;
        const char* proposal;
    };
    for (const Case& c :
         {Case{{}, "V1: Orders"}, Case{{"V2: Orders", "V10: Orders"}, "V11: Orders"},
          Case{{"V1: Orders", "V3: Orders", "V7: Other"}, "V4: Orders"},
          Case{{"V5:Orders", "Snapshot of Orders", "[alice on Monday]"}, "V1: Orders"}})
        EXPECT_EQ(QVNextVersionName("Orders", c.names), c.proposal) << c.names.size();
}

CQVSelectDiffDlg& ManagerOf(HWND hwnd) {
    return *dynamic_cast<CQVSelectDiffDlg*>(CWnd::FromHandlePermanent(hwnd));
}

int LineOf(CStdObjectTree& tree, const std::string& name) {
    for (int line = 0; line < tree.GetCount(); ++line)
        if (tree.GetName(line) == name.c_str()) return line;
    return -1;
}

std::set<std::string> SelectedNames(CStdObjectTree& tree) {
    std::set<std::string> names;
    for (int line = 0; line < tree.GetCount(); ++line)
        if (tree.SendMessage(LB_GETSEL, line, 0) > 0)
            names.insert(static_cast<LPCTSTR>(tree.GetName(line)));
    return names;
}

// Adds the lines to the selection as control-clicks do (the last one gets the caret), or
// selects only them, and tells the dialog.
void Select(CQVSelectDiffDlg& dialog, const std::vector<std::string>& names, bool add = false) {
    CStdObjectTree& tree = dialog.m_tree;
    if (!add) tree.SendMessage(LB_SETSEL, FALSE, -1);
    for (const std::string& name : names) {
        const int line = LineOf(tree, name);
        ASSERT_GE(line, 0) << name;
        tree.SendMessage(LB_SETSEL, TRUE, line);
        tree.SendMessage(LB_SETCARETINDEX, line, 0);
    }
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STD_OBJECT_TREE, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(tree.m_hWnd));
}

bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0;
}

class VersionManagerTest : public PickersTest {
  protected:
    // Two more versions of Orders (beside the seeded V0 and V1) with a renamed entity between.
    void SaveTwoVersions() {
        HQVOBJ h = 0;
        ASSERT_EQ(QVObjectAllocateClosed(IdOf("orders"), repository_, &h), 0);
        ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
        v1_ = QVDiagramSnapshot(h, "First cut", "");
        Rows("UPDATE qv_object SET name = 'Client' WHERE id = " + Id(IdOf("cust")));
        v2_ = QVDiagramSnapshot(h, "Second cut", "");
        Rows("UPDATE qv_object SET name = 'Customer' WHERE id = " + Id(IdOf("cust")));
        QVObjectClose(h);
        QVObjectDrop(h);
        ASSERT_NE(v1_, 0u);
        ASSERT_NE(v2_, 0u);
    }
    // Runs the manager; `act` works in it with every branch of the tree open.
    void RunManager(const std::function<void(HWND, CQVSelectDiffDlg&)>& act) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CQVSelectDiffDlg& dialog = ManagerOf(e.hwnd);
            dialog.m_tree.OpenAll(1);
            dialog.m_tree.Update();
            act(e.hwnd, dialog);
            if (::IsWindow(e.hwnd)) desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
        });
        QVCllbckDoDiffDialog(nullptr, nullptr, kVersions);
    }
    std::string DescriptionOf(uint32_t id) {
        return Rows("SELECT description FROM qv_object WHERE id = " + Id(id));
    }
    uint32_t v1_ = 0, v2_ = 0;
};

TEST_P(VersionManagerTest, TwoComparableLinesStaySelectedAndDiffShowsTheirDifference) {
    SaveTwoVersions();
    std::string caption;
    std::vector<std::string> review;
    RunManager([&](HWND hwnd, CQVSelectDiffDlg& dialog) {
        EXPECT_EQ(desk::TextOf(hwnd), "Quorvant Version Manager");
        // Two versions of one model: Diff only.
        Select(dialog, {"First cut", "Second cut"});
        EXPECT_EQ(SelectedNames(dialog.m_tree), (std::set<std::string>{"First cut", "Second cut"}));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_DIFF));
        for (int id :
             {IDC_STD_OPEN, IDC_STD_VERSION, IDC_STD_DELETE, IDC_STD_UPDATE, IDC_STD_DESCRIPTION})
            EXPECT_FALSE(Enabled(hwnd, id)) << id;
        if (!platform::SaveWindowPng(hwnd, PngName("version_manager", GetParam()).c_str()))
            ADD_FAILURE();
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            caption = r.caption;
            review = ReadReviewAndContinue(r.hwnd);
        });
        desk::Click(::GetDlgItem(hwnd, IDC_STD_DIFF));

        // A third line: the new caret and one earlier line stay.
        Select(dialog, {"Orders"}, true);
        EXPECT_EQ(SelectedNames(dialog.m_tree), (std::set<std::string>{"Orders", "First cut"}));
        // Another model's line cannot join a version of Orders: the new click is undone.
        Select(dialog, {"First cut"});
        Select(dialog, {"Stock"}, true);
        EXPECT_EQ(SelectedNames(dialog.m_tree), (std::set<std::string>{"First cut"}));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_DIFF));
        // The repository's own line is never selected.
        Select(dialog, {"Main"});
        EXPECT_TRUE(SelectedNames(dialog.m_tree).empty());

        // One model: Open and Version; a snapshot: Open only; a library: its description.
        Select(dialog, {"Orders"});
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_OPEN));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_VERSION));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_DELETE));
        Select(dialog, {"First cut"});
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_OPEN));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_VERSION));
        Select(dialog, {"Sales"});
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_OPEN));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_DESCRIPTION));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_UPDATE));

        // Opening a snapshot asks the host for a read-only model.
        Select(dialog, {"First cut"});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_OPEN));
    });
    EXPECT_EQ(caption, "Differences between First cut and Second cut");
    ASSERT_EQ(review.size(), 1u);
    EXPECT_NE(review[0].find("'Client'"), std::string::npos) << review[0];
    ASSERT_FALSE(App().openCalls.empty());
    EXPECT_EQ(App().openCalls.back().diagramId, v1_);
    EXPECT_EQ(App().openCalls.back().accessMode, 1);
}

TEST_P(VersionManagerTest, APendingDescriptionIsStoredOrKept) {
    const uint32_t orders = IdOf("orders"), sales = IdOf("Sales");
    const std::string before = DescriptionOf(sales);
    // Stored on the change of selection, after the question.
    RunManager([&](HWND hwnd, CQVSelectDiffDlg& dialog) {
        Select(dialog, {"Sales"});
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), "Sold goods"));
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_UPDATE));
        desk::QueueAnswers({IDYES});
        Select(dialog, {"Orders"});
        // Emptying the text is no change.
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), ""));
        EXPECT_FALSE(Enabled(hwnd, IDC_STD_UPDATE));
    });
    ASSERT_FALSE(desk::MessageBoxes().empty());
    EXPECT_EQ(desk::MessageBoxes()[0].text, "OK to update Library 'Sales'?");
    EXPECT_EQ(DescriptionOf(sales), "Sold goods");
    EXPECT_EQ(MyAccess(sales), "");

    // Locked by another login: the user is told, the text and the line stay, nothing is left
    // open; closing asks again and leaves on No.
    const std::string ordersBefore = DescriptionOf(orders);
    UseInOtherSession(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE);
    desk::Reset();
    desk::SetQuiet(true);
    std::string kept;
    std::set<std::string> selected;
    RunManager([&](HWND hwnd, CQVSelectDiffDlg& dialog) {
        Select(dialog, {"Orders"});
        ASSERT_TRUE(desk::SetText(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION), "Typed with care"));
        desk::QueueAnswers({IDYES, IDOK, IDYES, IDOK, IDNO});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_UPDATE));
        Select(dialog, {"Sales"});
        kept = desk::TextOf(::GetDlgItem(hwnd, IDC_STD_DESCRIPTION));
        selected = SelectedNames(dialog.m_tree);
        EXPECT_TRUE(Enabled(hwnd, IDC_STD_UPDATE));
    });
    EXPECT_EQ(kept, "Typed with care");
    EXPECT_EQ(selected, (std::set<std::string>{"Orders"}));
    EXPECT_EQ(DescriptionOf(orders), ordersBefore);
    EXPECT_EQ(MyAccess(orders), "");
    const auto& boxes = desk::MessageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_NE(boxes[1].text.find("was not stored"), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("Your text is kept"), std::string::npos);
    EXPECT_EQ(boxes[4].text, "OK to update Diagram 'Orders'?");
}

TEST_P(VersionManagerTest, VersionProposesTheNextNumberAndRefusesAnExistingName) {
    std::string proposal, refused;
    std::vector<std::string> lines;
    RunManager([&](HWND hwnd, CQVSelectDiffDlg& dialog) {
        Select(dialog, {"Orders"});
        desk::QueueDialogHandler([&](const desk::DialogEvent& v) {
            EXPECT_EQ(desk::TextOf(v.hwnd), "Save Quorvant Version");
            const HWND name = ::GetDlgItem(v.hwnd, IDC_STD_NAME);
            auto& version = *dynamic_cast<CSaveVersionDlg*>(CWnd::FromHandlePermanent(v.hwnd));
            for (int line = 0; line < version.m_tree.GetCount(); ++line)
                lines.push_back(static_cast<LPCTSTR>(version.m_tree.GetName(line)));
            proposal = desk::TextOf(name);
            desk::SetText(name, "V1: Orders");
            desk::Click(::GetDlgItem(v.hwnd, IDOK));
            if (!desk::MessageBoxes().empty()) refused = desk::MessageBoxes().back().text;
            desk::SetText(name, "");
            EXPECT_FALSE(Enabled(v.hwnd, IDOK));
            desk::SetText(name, proposal);
            desk::SetText(::GetDlgItem(v.hwnd, IDC_STD_DESCRIPTION), "Third");
            desk::Click(::GetDlgItem(v.hwnd, IDOK));
        });
        desk::Click(::GetDlgItem(hwnd, IDC_STD_VERSION));
        // The dialog released what the host opened for it.
        App().openDiagrams.clear();
        EXPECT_GE(LineOf(dialog.m_tree, "V2: Orders"), 0);
    });
    EXPECT_EQ(proposal, "V2: Orders");
    EXPECT_EQ(lines, (std::vector<std::string>{"Orders", "V0: Orders", "V1: Orders"}));
    EXPECT_EQ(refused, "Unable to overwrite existing version");
    EXPECT_EQ(Rows("SELECT description FROM qv_object WHERE name = 'V2: Orders' AND parent_id = " +
                   Id(IdOf("orders"))),
              "Third");
    EXPECT_EQ(MyAccess(IdOf("orders")), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, VersionManagerTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
