// The persistence-unit forms at the desk, on the seeded process model (a unit of the plug-in's
// class): the snapshot dialog names and numbers the unit's snapshots and saves through the unit;
// the version manager saves a unit's version through the unit's version dialog, compares a unit
// with its snapshot in the review and opens a unit for the host.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvrepo.h"
#include "platform/win/windows.h"
#include "repoui/picker_ids.h"
#include "repoui/punit_dialogs.h"
#include "repoui/save_ids.h"
#include "repoui/version_manager.h"

namespace pickertest {
namespace {

using repouitest::App;

constexpr const char kPunitVersions[] = "Repository Map To Punit Versions";

class PunitDialogsTest : public PickersTest {
  protected:
    void TearDown() override {
        if (unit_) {
            unit_->GetUnitObject()->Close(0);
            unit_->GetUnitObject()->Drop();
        }
        if (library_) QVReleaseObject(library_);
        PickersTest::TearDown();
    }
    uint32_t UnitId() {
        const std::string id = Rows("SELECT id FROM qv_object WHERE name = 'Order Handling'");
        return id.empty() ? 0 : static_cast<uint32_t>(std::stoul(id));
    }
    // The process model opened as a plug-in host opens it.
    CQVPersistenceUnit* OpenUnit() {
        auto* plugin =
            dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repository_, QVDEREF_ANY_CLASS));
        if (!plugin || QVObjectAllocateClosed(IdOf("Sales"), repository_, &library_) != 0)
            return nullptr;
        CQVFactoryContext context(0, "", UnitId());
        plugin->OpenPersistenceUnit(CQVObject::Deref(library_, QVDEREF_ANY_CLASS), &context,
                                    QV_OPEN_READWRITE, unit_);
        return unit_;
    }
    // Runs the snapshot dialog on the unit: its proposal, then OK.
    std::string SnapshotOf(CQVPersistenceUnit* unit, uint32_t* saved) {
        std::string proposal;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            proposal = desk::TextOf(::GetDlgItem(e.hwnd, IDC_QVSNAPSHOT_NAME));
            desk::Click(::GetDlgItem(e.hwnd, IDOK));
        });
        CQVPunitSnapshotDlg dialog(nullptr, unit);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        *saved = dialog.m_snapshotResult;
        return proposal;
    }
    void RunManager(const std::function<void(HWND, CQVSelectDiffDlg&)>& act) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            auto& dialog = *dynamic_cast<CQVSelectDiffDlg*>(CWnd::FromHandlePermanent(e.hwnd));
            dialog.m_tree.OpenAll(1);
            dialog.m_tree.Update();
            act(e.hwnd, dialog);
            if (::IsWindow(e.hwnd)) desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
        });
        QVCllbckDoDiffDialog(nullptr, nullptr, kPunitVersions);
    }
    static void Select(CQVSelectDiffDlg& dialog, const std::vector<std::string>& names) {
        CStdObjectTree& tree = dialog.m_tree;
        tree.SendMessage(LB_SETSEL, FALSE, -1);
        for (const std::string& name : names) {
            int line = -1;
            for (int l = 0; l < tree.GetCount() && line < 0; ++l)
                if (tree.GetName(l) == name.c_str()) line = l;
            ASSERT_GE(line, 0) << name;
            tree.SendMessage(LB_SETSEL, TRUE, line);
            tree.SendMessage(LB_SETCARETINDEX, line, 0);
        }
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STD_OBJECT_TREE, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(tree.m_hWnd));
    }

    HQVOBJ library_ = 0;
    CQVPersistenceUnit* unit_ = nullptr;
};

TEST_P(PunitDialogsTest, SnapshotsOfAUnitAreNamedNumberedAndSavedThroughIt) {
    CQVPersistenceUnit* unit = OpenUnit();
    ASSERT_NE(unit, nullptr);
    uint32_t first = 0, second = 0;
    const std::string one = SnapshotOf(unit, &first);
    const std::string two = SnapshotOf(unit, &second);
    EXPECT_EQ(one.rfind("[Alice on ", 0), 0u) << one;
    EXPECT_EQ(two.rfind("[02: Alice on ", 0), 0u) << two;
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + Id(second)), two);
    EXPECT_EQ(Rows("SELECT parent_id FROM qv_object WHERE id = " + Id(first)), Id(UnitId()));
}

TEST_P(PunitDialogsTest, TheVersionManagerSavesComparesAndOpensUnits) {
    const uint32_t unitId = UnitId();
    // A snapshot, then an entity of the unit renamed.
    HQVOBJ h = 0;
    ASSERT_EQ(QVObjectAllocateClosed(unitId, repository_, &h), 0);
    ASSERT_EQ(QVObjectOpen(h, QV_OPEN_READWRITE), 0);
    const uint32_t snapshot = QVDiagramSnapshot(h, "Before renaming", "");
    ASSERT_NE(snapshot, 0u);
    QVReleaseObject(h);
    Rows("UPDATE qv_object SET name = 'Client' WHERE name = 'Customer' AND unit_id = " +
         Id(unitId));
    std::string proposal, caption, comparedAccess = "?";
    std::vector<std::string> review;
    RunManager([&](HWND hwnd, CQVSelectDiffDlg& dialog) {
        Select(dialog, {"Order Handling"});
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, IDC_STD_VERSION)));
        desk::QueueDialogHandler([&](const desk::DialogEvent& v) {
            EXPECT_NE(dynamic_cast<CSavePunitVersionDlg*>(CWnd::FromHandlePermanent(v.hwnd)),
                      nullptr);
            proposal = desk::TextOf(::GetDlgItem(v.hwnd, IDC_STD_NAME));
            desk::Click(::GetDlgItem(v.hwnd, IDOK));
        });
        desk::Click(::GetDlgItem(hwnd, IDC_STD_VERSION));
        dialog.m_tree.OpenAll(1);
        dialog.m_tree.Update();
        // The unit and its snapshot compared in the review.
        Select(dialog, {"Order Handling", "Before renaming"});
        desk::QueueDialogHandler([&](const desk::DialogEvent& r) {
            caption = r.caption;
            review = ReadReviewAndContinue(r.hwnd);
        });
        desk::Click(::GetDlgItem(hwnd, IDC_STD_DIFF));
        // What was opened for the comparison is closed again.
        comparedAccess = MyAccess(snapshot) + MyAccess(unitId);
        // Opened for the host: the dialog ends.
        Select(dialog, {"Order Handling"});
        desk::Click(::GetDlgItem(hwnd, IDC_STD_OPEN));
    });
    // The review showed the rename of the unit's entity since the snapshot, and only that.
    EXPECT_NE(caption.find("Differences between"), std::string::npos) << caption;
    ASSERT_EQ(review.size(), 1u);
    EXPECT_NE(review[0].find("{\\uName\\}"), std::string::npos) << review[0];
    EXPECT_NE(review[0].find("'Customer'"), std::string::npos) << review[0];
    EXPECT_NE(review[0].find("'Client'"), std::string::npos) << review[0];
    EXPECT_EQ(proposal, "V1: Order Handling");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'V1: Order Handling' AND "
                   "parent_id = " +
                   Id(unitId)),
              "1");
    EXPECT_EQ(comparedAccess, "");
    // The unit stays open for the host, and only that.
    EXPECT_NE(MyAccess(unitId), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, PunitDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
