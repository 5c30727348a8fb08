// The library chooser (and the status while the chosen library opens), the close disposition of a
// repository model (and the user of another session's lock) and the timing note, driven at the
// desk on the seeded repository; the stored rows checked with sqlite3 or psql.
#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/disposition_dialog.h"
#include "repoui/host_entry_points.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_conventions.h"
#include "repoui/use_domains_dialog.h"

namespace pickertest {
namespace {

using repouitest::App;

// Parameterised fixture: each TEST_P on it runs once for each server name in
// INSTANTIATE_TEST_SUITE_P at the end, and GetParam() also goes into the picture names, so they
// tell the servers apart.
class PickerDialogsTest : public PickersTest {};

// ---- Library chooser ----------------------------------------------------------------------------

struct ChooserState {
    // -2 stands for a combo without a window, -1 for a combo with nothing selected, and 0 or more
    // for the selected line.
    int comboLine = -2;
    std::vector<std::string> objectSet; // "<class> <name>" per line
};

// Reads the chooser through its C++ object instead of window messages, so the hidden item data can
// be reached. The window must belong to a living CUseDomainsDlg, because the result of the cast is
// dereferenced at once.
ChooserState StateOf(HWND hwnd) {
    auto& dialog = *dynamic_cast<CUseDomainsDlg*>(CWnd::FromHandlePermanent(hwnd));
    ChooserState state;
    state.comboLine = dialog.m_libraryCombo.m_hWnd ? dialog.m_libraryCombo.GetCurSel() : -2;
    CDomainList& list = dialog.m_domainList;
    // Without a list window the loop body is not entered and the object set stays empty.
    for (int line = 0; list.m_hWnd && line < list.GetCount(); ++line) {
        // The item data of a line is a row handle into the table m_hContents, so class and name
        // come from the row and not from the text drawn on the line.
        const HRTMROW row = static_cast<HRTMROW>(list.GetItemData(line));
        const HRTM table = list.m_hContents;
        const char* className =
            QVDecode(App().GetCurrentRepository(), "Class", static_cast<long>(rtm_row_val(0, row)));
        // A null name becomes an empty text, so an unnamed domain gives "Domain " with the space
        // at the end, which is exactly what the test expects.
        const char* name =
            rtm_is_null(1, row)
                ? ""
                : reinterpret_cast<const char*>(rtm_row_val(rtm_col_index(table, "Name"), row));
        // A class that cannot be decoded shows as "?", since a std::string must not be built from
        // a null pointer.
        state.objectSet.push_back(std::string(className ? className : "?") + " " + name);
    }
    return state;
}

// Finds the combo line by library id, so the tests do not depend on the order in which the
// libraries are listed. Answers -1 when no line has the id.
int LibraryLine(HWND hwnd, uint32_t id) {
    auto& dialog = *dynamic_cast<CUseDomainsDlg*>(CWnd::FromHandlePermanent(hwnd));
    for (int line = 0; line < dialog.m_libraryCombo.GetCount(); ++line)
        if (dialog.m_libraryCombo.GetLibraryId(line) == id) return line;
    return -1;
}

TEST_P(PickerDialogsTest, TheChooserShowsALibrarysObjectSetAndOpensTheChosenLibrary) {
    const uint32_t sales = IdOf("Sales"), quotes = IdOf("Quotes");
    // An object without a name in Sales.
    HQVOBJ library = OpenObject(sales, QV_OPEN_READWRITE), unnamed = 0;
    ASSERT_EQ(QVObjectCreate("", "Domain", library, 0, &unnamed), 0);
    QVObjectUnlock(unnamed, 0, QV_LOCK_EDIT);
    QVReleaseObject(unnamed);
    // The library's handle is the last one in open_, so it is released and taken off the list
    // together; left there, it would be a released handle among the open ones.
    QVReleaseObject(open_.back());
    open_.pop_back();

    ChooserState atStart, withSales, withQuotes;
    std::string caption;
    // The handler is queued before the entry point is called, because the call comes back only
    // after the handler has ended the dialog. It writes its findings into locals that are checked
    // after the return.
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        const HWND hwnd = event.hwnd;
        caption = desk::TextOf(hwnd);
        atStart = StateOf(hwnd);
        const HWND combo = ::GetDlgItem(hwnd, IDC_STD_LIBRARY_LIST);
        // Quotes is picked first and Sales second: OK has to answer the last choice, and the
        // object set has to fill again after having been empty.
        ASSERT_TRUE(desk::SelectLine(combo, LibraryLine(hwnd, quotes)));
        withQuotes = StateOf(hwnd);
        ASSERT_TRUE(desk::SelectLine(combo, LibraryLine(hwnd, sales)));
        withSales = StateOf(hwnd);
        desk::Click(::GetDlgItem(hwnd, IDOK));
    });
    const HQVOBJ chosen = QVCllbckChooseLibrary(nullptr);
    EXPECT_EQ(caption, "Select Quorvant Library");
    // No current library: nothing selected, nothing listed.
    EXPECT_EQ(atStart.comboLine, -1);
    EXPECT_TRUE(atStart.objectSet.empty());
    // A library of diagrams only shows an empty object set.
    EXPECT_TRUE(withQuotes.objectSet.empty());
    std::vector<std::string> expected = {"ZLModel Order Handling", "Domain "};
    // Both sides are sorted, so the test fixes which objects are listed but not their order.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got = withSales.objectSet;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    // OK opens the library; the caller has it.
    ASSERT_NE(chosen, 0u);
    EXPECT_STREQ(QVObjectName(chosen), "Sales");
    EXPECT_EQ(QVObjectIsOpen(chosen), 1);
    EXPECT_EQ(MyAccess(sales), "2");
    // While the library opened the status said which, and was cleared afterwards.
    const std::vector<std::string>& status = App().statusTexts;
    // Finds the first status text with this library; the text directly after it must be the empty
    // one. The two assertions keep the iterator inside the vector before it is read.
    const auto opening = std::find(status.begin(), status.end(), "Opening Library: Sales");
    ASSERT_NE(opening, status.end());
    ASSERT_NE(opening + 1, status.end());
    EXPECT_EQ(*(opening + 1), "");
    App().currentLibrary = chosen;

    // With a current library it is preselected and its object set shown at once; Cancel gives no
    // library even after one was picked.
    int salesLine = -3;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        // Taken before anything is selected, so it shows what the dialog set up by itself from the
        // current library.
        atStart = StateOf(event.hwnd);
        salesLine = LibraryLine(event.hwnd, sales);
        if (!platform::SaveWindowPng(event.hwnd, PngName("chooser", GetParam()).c_str()))
            ADD_FAILURE() << "no picture";
        const HWND combo = ::GetDlgItem(event.hwnd, IDC_STD_LIBRARY_LIST);
        desk::SelectLine(combo, LibraryLine(event.hwnd, quotes));
        desk::Click(::GetDlgItem(event.hwnd, IDCANCEL));
    });
    EXPECT_EQ(QVCllbckChooseLibrary(nullptr), 0u);
    EXPECT_EQ(atStart.comboLine, salesLine);
    EXPECT_EQ(atStart.objectSet.size(), 2u);
    // The current library is cleared before its handle is released, so the application does not go
    // on holding a released handle.
    App().currentLibrary = 0;
    HQVOBJ release = chosen;
    QVReleaseObject(release);
}

// ---- Close disposition of repository models -----------------------------------------------------

struct DispositionRun {
    int result = 0;
    // 99 is none of the values the tests expect (0 to 8), so an output that was not written shows
    // up in the comparison.
    unsigned short disposition = 99, lockDisposition = 99;
    std::string caption, status;
    // Index 0 is saving to the repository, 1 the file choice and 2 closing, in the order of the
    // radios array in RunDisposition.
    bool enabled[3] = {}, checked[3] = {};
    bool keepLockEnabled = false, snapshotEnabled = false;
    // Stays false when the entry point answers without a dialog; caption, status and the flags
    // then keep their initial values and say nothing.
    bool opened = false;
};

// Runs the disposition dialog once and ends it with OK. The action, if given, plays the person's
// clicks first, so the recorded texts and flags describe the dialog after the clicks, while
// disposition and lockDisposition are what the entry point handed out after OK.
DispositionRun RunDisposition(HQVOBJ object, int modified,
                              std::function<void(HWND)> action = nullptr,
                              const std::string& png = "") {
    DispositionRun run;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        const HWND hwnd = event.hwnd;
        run.opened = true;
        if (action) action(hwnd);
        run.caption = desk::TextOf(hwnd);
        run.status = desk::TextOf(::GetDlgItem(hwnd, IDC_QVDISP_STATUS));
        const int radios[] = {IDC_QVDISP_SAVE, IDC_QVDISP_FILE, IDC_QVDISP_CLOSE};
        for (int i = 0; i < 3; ++i) {
            run.enabled[i] = ::IsWindowEnabled(::GetDlgItem(hwnd, radios[i])) != 0;
            run.checked[i] = ::IsDlgButtonChecked(hwnd, radios[i]) == BST_CHECKED;
        }
        run.keepLockEnabled = ::IsWindowEnabled(::GetDlgItem(hwnd, IDC_QVDISP_KEEP_LOCK)) != 0;
        run.snapshotEnabled = ::IsWindowEnabled(::GetDlgItem(hwnd, IDC_QVDISP_SNAPSHOT)) != 0;
        // The picture and all the readings have to come before the click on OK, which ends the
        // dialog.
        if (!png.empty() && !platform::SaveWindowPng(hwnd, png.c_str())) ADD_FAILURE();
        desk::Click(::GetDlgItem(hwnd, IDOK));
    });
    run.result = QVCllbckDoDisposition(&run.disposition, &run.lockDisposition, ".KD1", object,
                                       "/home/ann/models/orders.kd1", 1, modified, nullptr);
    return run;
}

HWND Item(HWND dialog, int id) {
    return ::GetDlgItem(dialog, id);
}

// The codes met here are 1 for saving back, 4 for the file, 5 for the file with a snapshot, 6 for
// closing, 8 for closing with the lock kept and 0 when nothing was offered. The lock code is 3 for
// a kept lock, 2 for one not kept or not held, and 1 for a read-only model.
TEST_P(PickerDialogsTest, DispositionOfARepositoryModelWalksEveryChoice) {
    const uint32_t orders = IdOf("orders");
    const HQVOBJ locked = OpenObject(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE);
    ASSERT_NE(locked, 0u);
    // Mode 3 is the locked state that the following runs start from; an unlocked read-write open
    // gives 2, as the next test asserts.
    ASSERT_EQ(QVObjectAccessMode(locked), 3);

    // Unchanged and locked: file (4) or close (6), close checked; keeping the lock makes it 8.
    DispositionRun run = RunDisposition(locked, 0);
    // The caption has only the file name, although RunDisposition passes the whole path.
    EXPECT_EQ(run.caption, "Close Quorvant Diagram orders.kd1");
    EXPECT_EQ(run.status, "Opened from server.\nCurrently locked.\nUp to date.");
    EXPECT_FALSE(run.enabled[0]);
    EXPECT_TRUE(run.enabled[1]);
    EXPECT_TRUE(run.enabled[2]);
    EXPECT_TRUE(run.checked[2]);
    EXPECT_TRUE(run.keepLockEnabled);
    EXPECT_FALSE(run.snapshotEnabled);
    EXPECT_EQ(run.disposition, 6);
    EXPECT_EQ(run.lockDisposition, 2);
    run = RunDisposition(
        locked, 0, [](HWND hwnd) { ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_KEEP_LOCK))); });
    EXPECT_EQ(run.disposition, 8);
    EXPECT_EQ(run.lockDisposition, 3);
    EXPECT_TRUE(run.checked[2]);
    // Keeping the lock and then not: back to 6.
    run = RunDisposition(locked, 0, [](HWND hwnd) {
        // Each run opens a new dialog with the keep-lock box off. The run before ended with 8, yet
        // two clicks here end at 6; had the box stayed on, they would have left it on and given 8
        // again.
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_KEEP_LOCK)));
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_KEEP_LOCK)));
    });
    EXPECT_EQ(run.disposition, 6);
    EXPECT_EQ(run.lockDisposition, 2);
    // The file choice.
    run = RunDisposition(locked, 0,
                         [](HWND hwnd) { ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_FILE))); });
    EXPECT_EQ(run.disposition, 4);

    // Modified and locked while connected: saving back to the repository comes first (1); the
    // file choice opens the snapshot option, which makes it 5; closing closes the option again.
    run = RunDisposition(locked, 1);
    EXPECT_EQ(run.status, "Opened from server.\nCurrently locked.\nThere are unsaved changes.");
    EXPECT_TRUE(run.enabled[0] && run.enabled[1] && run.enabled[2]);
    EXPECT_TRUE(run.checked[0]);
    EXPECT_EQ(run.disposition, 1);
    run = RunDisposition(
        locked, 1,
        [](HWND hwnd) {
            // Saving back is checked at the start of a modified model, so the snapshot box is
            // still disabled and opens only with the file choice. A failed ASSERT leaves just this
            // lambda; RunDisposition still goes on to read the dialog and press OK.
            ASSERT_FALSE(::IsWindowEnabled(Item(hwnd, IDC_QVDISP_SNAPSHOT)));
            ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_FILE)));
            ASSERT_TRUE(::IsWindowEnabled(Item(hwnd, IDC_QVDISP_SNAPSHOT)));
            ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_SNAPSHOT)));
        },
        PngName("disposition", GetParam()));
    EXPECT_EQ(run.disposition, 5);
    EXPECT_TRUE(run.checked[1]);
    EXPECT_TRUE(run.snapshotEnabled);
    run = RunDisposition(locked, 1, [](HWND hwnd) {
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_FILE)));
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_SNAPSHOT)));
        // The snapshot was chosen before closing, but the answer is plain 6: the option counts
        // only together with the file choice.
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_CLOSE)));
    });
    EXPECT_EQ(run.disposition, 6);
    EXPECT_FALSE(run.snapshotEnabled);
    run = RunDisposition(locked, 1, [](HWND hwnd) {
        // The lock is kept while saving back is still checked, and closing is chosen afterwards.
        // The answer 8 shows that the box keeps its state across the change of choice.
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_KEEP_LOCK)));
        ASSERT_TRUE(desk::Click(Item(hwnd, IDC_QVDISP_CLOSE)));
    });
    EXPECT_EQ(run.disposition, 8);
    EXPECT_EQ(run.lockDisposition, 3);

    // Modified while no repository is connected: no saving back; the file choice comes first.
    const HQVOBJ current = App().m_hCurrentRepository;
    // The current repository is taken away for this one call and put back before anything is
    // checked, so the release below and the later opens run connected again.
    App().m_hCurrentRepository = 0;
    run = RunDisposition(locked, 1);
    App().m_hCurrentRepository = current;
    EXPECT_FALSE(run.enabled[0]);
    EXPECT_TRUE(run.checked[1]);
    EXPECT_EQ(run.disposition, 4);
    // The locked handle is given up before the same model is opened again without a lock;
    // otherwise this session would still hold the lock.
    QVReleaseObject(open_.back());
    open_.pop_back();

    // Opened without a lock: the same choices, no lock to keep.
    const HQVOBJ unlocked = OpenObject(orders, QV_OPEN_READWRITE);
    run = RunDisposition(unlocked, 0);
    EXPECT_EQ(run.status, "Opened from server.\nCurrently unlocked.\nUp to date.");
    EXPECT_FALSE(run.keepLockEnabled);
    EXPECT_EQ(run.disposition, 6);
    EXPECT_EQ(run.lockDisposition, 2);
    QVReleaseObject(open_.back());
    open_.pop_back();

    // Read-only: unchanged there is nothing to offer; changed it can go to a file.
    const HQVOBJ readOnly = OpenObject(orders, QV_OPEN_READONLY);
    run = RunDisposition(readOnly, 0);
    // No dialog opened, so only the result and the two codes can be checked.
    EXPECT_FALSE(run.opened);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.disposition, 0);
    EXPECT_EQ(run.lockDisposition, 1);
    // The run above opened no dialog, so its handler was not used up, and that handler refers to
    // locals of a call that has returned. The desk is reset before the next run queues its own.
    desk::Reset();
    desk::SetQuiet(true);
    run = RunDisposition(readOnly, 1);
    EXPECT_EQ(run.status, "Opened from server.\nCurrently read-only.\nThere are unsaved changes.");
    EXPECT_FALSE(run.enabled[0]);
    EXPECT_TRUE(run.checked[1]);
    EXPECT_EQ(run.disposition, 4);
    EXPECT_EQ(run.lockDisposition, 1);
}

TEST_P(PickerDialogsTest, DispositionNamesTheUserOfAnotherSessionsLock) {
    const uint32_t orders = IdOf("orders");
    UseInOtherSession(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE);
    const HQVOBJ unlocked = OpenObject(orders, QV_OPEN_READWRITE);
    ASSERT_NE(unlocked, 0u);
    // The other session's lock does not stop a read-write open without a lock; the handle gets
    // mode 2.
    ASSERT_EQ(QVObjectAccessMode(unlocked), 2);
    DispositionRun run =
        RunDisposition(unlocked, 1, nullptr, PngName("disposition_locked", GetParam()));
    // The line about the lock is added to the usual three after "\r\n", while those are parted by
    // "\n" alone, so the comparison depends on both.
    EXPECT_EQ(run.status, "Opened from server.\nCurrently unlocked.\nThere are unsaved changes."
                          "\r\nLocked by User Bob.");
    // The choices stay those of a model opened without a lock.
    EXPECT_TRUE(run.checked[0]);
    EXPECT_EQ(run.disposition, 1);
    EXPECT_FALSE(run.keepLockEnabled);
    // Once the other session is gone nobody is named.
    EndOtherSessions();
    // The same handle is used as before the other session ended, so the name is not something
    // fixed when the model was opened. The model counts as unchanged this time, hence the
    // different third line.
    run = RunDisposition(unlocked, 0);
    EXPECT_EQ(run.status, "Opened from server.\nCurrently unlocked.\nUp to date.");
}

// ---- Timing note --------------------------------------------------------------------------------

TEST_P(PickerDialogsTest, TimingNoteGoesToTheTrace) {
    std::string state;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        state = desk::TextOf(Item(event.hwnd, IDC_QVTIMING_STATE));
        ASSERT_TRUE(desk::Type(Item(event.hwnd, IDC_QVTIMING_NOTE), "Open dialog checked"));
        desk::Click(Item(event.hwnd, IDOK));
    });
    QVCllbckDoTiming(nullptr);
    EXPECT_EQ(state, "RQX timing started");
    EXPECT_EQ(
        Rows("SELECT timing_on FROM qv_session WHERE session_id = " + Id(QVSessionId(repository_))),
        "1");
    EXPECT_EQ(Rows("SELECT operation || '|' || detail FROM qv_trace WHERE detail = 'Open dialog "
                   "checked'"),
              "Note|Open dialog checked");
    // Switched off again; an empty note writes nothing.
    const std::string before = Rows("SELECT COUNT(*) FROM qv_trace");
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        state = desk::TextOf(Item(event.hwnd, IDC_QVTIMING_STATE));
        desk::Click(Item(event.hwnd, IDOK));
    });
    QVCllbckDoTiming(nullptr);
    EXPECT_EQ(state, "RQX timing stopped");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_trace"), before);
}

INSTANTIATE_TEST_SUITE_P(Servers, PickerDialogsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
