// Stored models found by name, and the merge information of a model file taken from the
// repository: the unit, its library and the base the user chooses among the unit's snapshots;
// a unit that cannot be looked up is a failure, not the user's refusal.
#include <string>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/windows.h"
#include "repoui/merge_ids.h"

namespace pickertest {
namespace {

using repouitest::App;

class PunitTest : public PickersTest {
  protected:
    // The seeded process model, a persistence unit of the plug-in's class.
    uint32_t UnitId() {
        const std::string id = Rows("SELECT id FROM qv_object WHERE name = 'Order Handling'");
        return id.empty() ? 0 : static_cast<uint32_t>(std::stoul(id));
    }
    uint32_t Snapshot(const char* name) {
        HQVOBJ h = 0;
        if (QVObjectAllocateClosed(UnitId(), repository_, &h) != 0) return 0;
        uint32_t id = 0;
        if (QVObjectOpen(h, QV_OPEN_READWRITE) == 0) id = QVDiagramSnapshot(h, name, "");
        QVReleaseObject(h);
        return id;
    }
    // Runs the merge information with the user's answer (and chosen snapshot, "" none).
    KDMRC MergeInfo(uint32_t unitId, uint32_t versionId, int answer, std::string snapshot) {
        shown_.clear();
        desk::QueueDialogHandler([=, this](const desk::DialogEvent& e) {
            const HWND combo = ::GetDlgItem(e.hwnd, IDC_QVMERGE_SNAPSHOT);
            const auto current = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
            char text[256] = "";
            if (current >= 0)
                ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(current),
                               reinterpret_cast<LPARAM>(text));
            shown_ = text;
            if (!snapshot.empty()) {
                const auto line = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(snapshot.c_str()));
                EXPECT_GE(line, 0) << snapshot;
                desk::SelectLine(combo, static_cast<int>(line));
            }
            desk::Click(::GetDlgItem(e.hwnd, answer));
        });
        unit_.Clear();
        version_.Clear();
        library_.Clear();
        return App().GetQVPunitMergeInfo(nullptr, "c:\\work\\orders.qvm", unitId, versionId, &unit_,
                                         &version_, &library_);
    }
    CQVFactoryContext unit_, version_, library_;
    std::string shown_; // the snapshot the question showed selected
};

TEST_P(PunitTest, FindsAUnitByItsNameInItsLibrary) {
    struct Case {
        const char* unit;
        const char* library;
        int found;
    };
    // The seeded process model is a unit; a diagram of the modeller is none.
    for (const Case& c : {Case{"Order Handling", "Sales", 1}, Case{"Order Handling", "Quotes", 0},
                          Case{"Orders", "Sales", 0}, Case{"Order Handling", "Nowhere", 0}}) {
        CQVFactoryContext unit, library;
        EXPECT_EQ(App().FindPunitByName(c.unit, c.library, &unit, &library), c.found)
            << c.unit << " in " << c.library;
        if (c.found) {
            EXPECT_EQ(unit.m_nId, UnitId());
            EXPECT_EQ(library.m_nId, IdOf("Sales"));
            EXPECT_EQ(std::string(library.m_strName), "Sales");
        }
    }
}

TEST_P(PunitTest, MergeInfoGivesTheUnitItsLibraryAndTheChosenBase) {
    const uint32_t orders = UnitId();
    const uint32_t first = Snapshot("[alice on Monday]");
    const uint32_t second = Snapshot("[02: alice on Tuesday]");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);

    // Yes with a snapshot chosen: it is the base, whatever version was given.
    EXPECT_EQ(MergeInfo(orders, second, IDYES, "[alice on Monday]"), KDMRC_OK);
    EXPECT_EQ(unit_.m_nId, orders);
    EXPECT_EQ(library_.m_nId, IdOf("Sales"));
    EXPECT_EQ(version_.m_nId, first);
    // Yes as shown: the file's own snapshot is shown, though not the first line, and is the
    // base.
    EXPECT_EQ(MergeInfo(orders, first, IDYES, ""), KDMRC_OK);
    EXPECT_EQ(shown_, "[alice on Monday]");
    EXPECT_EQ(version_.m_nId, first);
    // A version of no unit of this one, or none, names no snapshot: the first line (the map
    // lists by name) is shown, and is the base the user agreed to.
    for (uint32_t given : {IdOf("Sales"), 0u}) {
        EXPECT_EQ(MergeInfo(orders, given, IDYES, ""), KDMRC_OK);
        EXPECT_EQ(shown_, "[02: alice on Tuesday]");
        EXPECT_EQ(version_.m_nId, second) << given;
    }
    // No rules the unit out, Cancel declines; neither fills anything.
    EXPECT_EQ(MergeInfo(orders, first, IDNO, ""), KDMRC_NOT_USABLE);
    EXPECT_EQ(MergeInfo(orders, first, IDCANCEL, ""), KDMRC_DECLINED);
    EXPECT_EQ(unit_.m_nId, 0u);
    // No unit: declined; a library is no unit: not usable, without a question.
    desk::Reset();
    desk::SetQuiet(true);
    EXPECT_EQ(App().GetQVPunitMergeInfo(nullptr, "x", 0, 0, &unit_, &version_, &library_),
              KDMRC_DECLINED);
    EXPECT_EQ(
        App().GetQVPunitMergeInfo(nullptr, "x", IdOf("Sales"), 0, &unit_, &version_, &library_),
        KDMRC_NOT_USABLE);
    EXPECT_TRUE(desk::Dialogs().empty());
}

TEST_P(PunitTest, AUnitThatCannotBeLookedUpIsAFailureNotARefusal) {
    const uint32_t orders = UnitId();
    repouitest::Disconnect();
    EXPECT_EQ(App().GetQVPunitMergeInfo(nullptr, "x", orders, 0, &unit_, &version_, &library_),
              KDMRC_NOT_USABLE);
    CQVFactoryContext unit, library;
    EXPECT_EQ(App().FindPunitByName("Order Handling", "Sales", &unit, &library), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, PunitTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
