// The snapshot dialog and the confirmation before a save, at the desk on the seeded repository:
// the snapshot names proposed one after the other (numbering rules) and saved, an emptied name
// refused, the archive box mirroring a library's "Auto-Archive" and the review choice kept in
// the profile.
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/confirm_save_dialog.h"
#include "repoui/save_ids.h"
#include "repoui/snapshot_dialog.h"
#include "uibase/utility.h"

namespace pickertest {
namespace {

// The two naming functions are pure, so this case runs once, without a repository or a dialog. The
// number to propose comes from the names already present, and 0 stands for a proposal without a
// number.
TEST(SnapshotNumbering, FollowsTheExistingNames) {
    struct Case {
        std::vector<std::string> names;
        int next;
    };
    // Names that are not in brackets do not count, so "Before the change" still gives 0. A
    // bracketed name without a number counts as 1, which makes the next one 2. Otherwise the
    // highest number decides, not the count or the order: 12 and 2 give 13, and one 03 among three
    // names gives 4.
    for (const Case& c : {Case{{}, 0}, Case{{"Before the change"}, 0},
                          Case{{"[alice on Monday]"}, 2}, Case{{"[05: alice on Monday]"}, 6},
                          Case{{"[alice on Monday]", "[03: bob on Friday]", "[x]"}, 4},
                          Case{{"[12: alice]", "[02: alice]"}, 13}})
        EXPECT_EQ(QVNextSnapshotNumber(c.names), c.next) << c.names.size();
    EXPECT_EQ(QVSnapshotName(0, "alice", "Monday"), "[alice on Monday]");
    EXPECT_EQ(QVSnapshotName(2, "alice", "Monday"), "[02: alice on Monday]");
    // The 200-character user alone would exceed the limit, so the finished name has to come back
    // cut to 128 characters.
    EXPECT_EQ(QVSnapshotName(2, std::string(200, 'u'), "Monday").size(), 128u);
}

class SaveDialogsTest : public PickersTest {
  protected:
    // The zone is set before the base fixture starts, so the pinned instant reads as 1 January
    // whatever zone the machine is in.
    void SetUp() override {
        platform::clock::SetTimeZone("UTC0");
        PickersTest::SetUp();
    }
    // The clock is released before the base fixture closes down, and the zone is restored last.
    // Unpinning also runs after the test that never pins.
    void TearDown() override {
        platform::clock::Unpin();
        PickersTest::TearDown();
        platform::clock::SetTimeZone(nullptr);
    }
};

TEST_P(SaveDialogsTest, SnapshotsAreProposedNumberedAndSaved) {
    // The clock takes milliseconds since 1970: 915148800 seconds are 10592 whole days.
    platform::clock::Pin(915148800000); // 1 January 1999, 00:00 UTC
    struct tm pinned {};
    // tm_year counts from 1900 and tm_mon stays 0 for January; weekday 5 is the Friday this date
    // fell on.
    pinned.tm_year = 99;
    pinned.tm_mday = 1;
    pinned.tm_wday = 5;
    CString date;
    // The expected date goes through the same kind of formatting instead of a literal, so the test
    // does not fix the date format itself.
    HNPrintTime(&date, nullptr, &pinned, 0);
    const std::string user = QVObjectName(QVSessionUser(repository_));
    const std::string on = " on " + std::string(static_cast<LPCTSTR>(date)) + "]";
    HQVOBJ orders = OpenObject(IdOf("orders"), QV_OPEN_READWRITE);
    ASSERT_NE(orders, 0u);

    // Twice as proposed, then a name emptied (OK disabled) and Cancel.
    std::vector<std::string> proposals, questions;
    std::vector<uint32_t> saved;
    // The second run has to find the snapshot the first one stored, which is what turns "[" into
    // "[02: ".
    for (int run = 0; run < 2; ++run) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(desk::TextOf(e.hwnd), "Quorvant Snapshot");
            proposals.push_back(desk::TextOf(::GetDlgItem(e.hwnd, IDC_QVSNAPSHOT_NAME)));
            questions.push_back(desk::TextOf(::GetDlgItem(e.hwnd, IDC_QVSNAPSHOT_QUESTION)));
            desk::Click(::GetDlgItem(e.hwnd, IDOK));
        });
        // The dialog gets its repository and object through members, which must be set before
        // DoModal.
        CSnapshotDlg dialog(nullptr);
        dialog.m_hRepository = repository_;
        dialog.m_hObject = orders;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        saved.push_back(dialog.m_snapshotResult);
    }
    // Guards the indexing below: a handler that never ran would leave the vectors short.
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0], "[" + user + on);
    EXPECT_EQ(proposals[1], "[02: " + user + on);
    EXPECT_EQ(questions[0], "Save snapshot of Orders for later merge as...");
    for (size_t i = 0; i < saved.size(); ++i) {
        ASSERT_NE(saved[i], 0u);
        EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + Id(saved[i])), proposals[i]);
    }

    // Starts as true, so the check for a disabled OK also fails if the handler never runs.
    bool okEnabled = true;
    std::string third;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        const HWND name = ::GetDlgItem(e.hwnd, IDC_QVSNAPSHOT_NAME);
        // The proposal has to be read before the field is emptied on the next line.
        third = desk::TextOf(name);
        desk::SetText(name, "");
        okEnabled = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    CSnapshotDlg dialog(nullptr);
    dialog.m_hRepository = repository_;
    dialog.m_hObject = orders;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Two snapshots are stored, the higher numbered 2, so 3 is proposed even though this run is
    // cancelled.
    EXPECT_EQ(third, "[03: " + user + on);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(dialog.m_snapshotResult, 0u);
}

TEST_P(SaveDialogsTest, TheConfirmationMirrorsAutoArchiveAndKeepsTheReviewChoice) {
    CQVBaseApp& app = repouitest::App();
    // A null value deletes the key, so the first case really starts without a stored choice.
    WritePrivateProfileString("rqx", "confirm_changes", nullptr, QVGetIniFileName());
    struct Case {
        const char* library;
        bool archive;
        bool clickReview;
        bool reviewBefore;
        int result;
    };
    // The review box starts from the profile: unchecked without the key, then as last stored.
    for (const Case& c : {Case{"Sales", false, true, false, IDOK},
                          Case{"Archive", true, true, true, IDC_QVSAVE_ARCHIVE}}) {
        // The last two start opposite to what the first case expects, so a handler that did not
        // run shows up as a failure.
        bool archive = false, archiveEnabled = true, review = true;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(desk::TextOf(e.hwnd), "Save Diagram to Quorvant");
            const HWND box = ::GetDlgItem(e.hwnd, IDC_QVSAVE_ARCHIVE);
            archive = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            archiveEnabled = ::IsWindowEnabled(box);
            const HWND reviewBox = ::GetDlgItem(e.hwnd, IDC_QVSAVE_REVIEW);
            review = ::SendMessageA(reviewBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (c.clickReview) desk::Click(reviewBox);
            desk::Click(::GetDlgItem(e.hwnd, IDOK));
        });
        HQVOBJ library = 0;
        ASSERT_EQ(QVObjectAllocateClosed(IdOf(c.library), repository_, &library), 0);
        CQVConfirmServerSaveDlg dialog(library, nullptr);
        // With the archive box checked, OK ends the dialog with that box's id instead of IDOK,
        // which is how the caller learns of archiving.
        EXPECT_EQ(dialog.DoModal(), c.result) << c.library;
        QVObjectDrop(library);
        EXPECT_EQ(archive, c.archive) << c.library;
        EXPECT_FALSE(archiveEnabled);
        EXPECT_EQ(review, c.reviewBefore) << c.library;
        // A click flips the box: Sales goes from unchecked to checked and stores 1, Archive starts
        // from that 1 and stores 0.
        const bool reviewAfter = c.reviewBefore != c.clickReview;
        EXPECT_EQ(app.m_bReviewChanges, reviewAfter ? 1 : 0) << c.library;
        // The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(GetPrivateProfileInt("rqx", "confirm_changes", -1, QVGetIniFileName()),
                  reviewAfter ? 1u : 0u)
            << c.library;
    }
    // Cancel stores nothing.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        // The Archive case left 0 in the profile; this click would turn it into 1 if Cancel stored
        // it.
        desk::Click(::GetDlgItem(e.hwnd, IDC_QVSAVE_REVIEW));
        desk::Click(::GetDlgItem(e.hwnd, IDCANCEL));
    });
    HQVOBJ library = 0;
    ASSERT_EQ(QVObjectAllocateClosed(IdOf("Sales"), repository_, &library), 0);
    CQVConfirmServerSaveDlg dialog(library, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    QVObjectDrop(library);
    EXPECT_EQ(GetPrivateProfileInt("rqx", "confirm_changes", -1, QVGetIniFileName()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Servers, SaveDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
