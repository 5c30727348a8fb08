// Every host entry point once, at the desk on the seeded repository: each runs its dialog (the
// template it opens is checked), the person at the desk ends it, and the entry point answers
// what its dialog ended with, or its own result (0 or 2 for a cancelled choice, 1 or 2 for the
// save confirmation, the access mode). The repository manager and the install set-up are
// exercised with the repository manager's own tests.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "objmodel/qvupdate.h"
#include "repoui/admin_entry_points.h"
#include "repoui/confirm_save_dialog.h"
#include "repoui/connect_map_ids.h"
#include "repoui/host_entry_points.h"
#include "repoui/inspect_ids.h"
#include "repoui/library_ids.h"
#include "repoui/library_manager.h"
#include "repoui/log_dialogs.h"
#include "repoui/log_ids.h"
#include "repoui/merge_entry_point.h"
#include "repoui/merge_ids.h"
#include "repoui/permissions_dialog.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/save_as_dialog.h"
#include "repoui/save_as_ids.h"
#include "repoui/save_entry_points.h"
#include "repoui/save_ids.h"
#include "repoui/security_ids.h"
#include "repoui/sessions_dialog.h"
#include "repoui/update_callback.h"
#include "repoui/version_ids.h"
#include "repoui/version_manager.h"

namespace pickertest {
namespace {

// Command of the review window's toolbar button that the test presses to cancel the review.
constexpr UINT kCancelReview = 8109;

// Runs on the same desk and seeded repository as the dialog tests, once per server name given at
// the end.
class EntryPointsTest : public PickersTest {};

// How the person at the desk ends the dialog.
enum class End { kCancel, kOk };

// One row of the table in the first test: the call, the template it has to open, how that dialog
// is ended and what must come back. Results are widened to long so that int, handle and void entry
// points fit one signature.
struct Call {
    const char* name;
    WORD dialog; // the template the entry point opens; 0: none
    End end;
    std::function<long()> run; // the entry point's result (0 for those without one)
    // -30056 is a marker and not a real result: the loop replaces it by 30056 or IDOK, depending
    // on the archive box seen in the dialog.
    long expected;
};

// The update callback answers for the review window it opened.
KDMURC g_reviewResult = -1;
// Passes everything on to the real callback and keeps its answer in g_reviewResult. QVObjectUpdate
// answers with a value of its own (1 for the cancelled review, where the callback gives 2), so the
// callback's answer could not be seen otherwise. It is a plain function, hence the result at
// namespace scope.
KDMURC RecordingReview(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT script,
                       HQVSCRIPT opposing, void* unused, const char* title, int reserved,
                       unsigned short cancelFlags, int dependents, int names,
                       QVTOGGLEPROC toggled) {
    g_reviewResult = QVCllbckUpdateCallback(object, first, second, script, opposing, unused, title,
                                            reserved, cancelFlags, dependents, names, toggled);
    return g_reviewResult;
}

// Works in three steps: a table of calls, a loop that runs each under the same checks, and then a
// look at the outputs the rows share. The update callback comes last and apart, because it needs a
// working copy and is reached through QVObjectUpdate.
TEST_P(EntryPointsTest, EachRunsItsDialogAndAnswersItsResult) {
    const uint32_t orders = seeded_->repository.ordersId;
    const uint32_t sales = seeded_->repository.salesId;
    // Several rows lean on this open handle: the version and disposition dialogs take it, and
    // QVGetAccessType answers 2 for the model because it is open read-write. Billing is never
    // opened here and therefore gives -1.
    const HQVOBJ diagram = OpenObject(orders, QV_OPEN_READWRITE);
    ASSERT_NE(diagram, 0u);
    HQVOBJ library = 0;
    ASSERT_EQ(QVObjectAllocateClosed(sales, repository_, &library), 0);
    // The handle does not come from OpenObject, so it is put into open_ by hand to be kept with
    // the other open handles.
    open_.push_back(library);
    int archiveChecked = 0;

    // The outputs start with values that a correct call would not leave behind, such as 7, 0xFFFF
    // or "unchanged", so the checks after the loop can tell a written output from an untouched
    // one.
    HQVOBJ outRepository = 0, outLibrary = 7;
    DWORD_PTR outDiagram = 7;
    unsigned short access = 0, flags = 0, disposition = 0xFFFF, lockDisposition = 0xFFFF;
    char buffer[QV_MASTER_BUFFER] = "unchanged";
    char path[QV_SERVER_PATH_MAX + 1] = "unchanged";
    HQVOBJ savedRepository = 0;
    // Goes in as the preset choice and comes out as the chosen library, so after a cancel it must
    // still be Sales.
    uint32_t savedLibrary = sales;
    char savedName[QV_SAVE_AS_NAME_MAX + 1] = "unchanged";
    int savedTemplate = 7;
    // The lambdas capture the locals above by reference, so the rows share these outputs and must
    // run inside this scope. What is checked after the loop is whatever the last row using a
    // variable left in it.
    const std::vector<Call> calls = {
        {"QVCllbckDoConnect", IDD_QV_SERVER_CONNECT, End::kCancel,
         [] { return QVCllbckDoConnect(nullptr, 0); }, IDCANCEL},
        {"QVCllbckStatusCallback", 0, End::kCancel,
         [] {
             QVCllbckStatusCallback("Counting entry points");
             return 0L;
         },
         0},
        {"QVGetMasterDBCallback", IDD_QV_MASTER_DB, End::kCancel,
         [&] { return QVGetMasterDBCallback(buffer); }, 0},
        {"QVCllbckDoOpenDiagram (templates)", IDD_QV_OPEN, End::kCancel,
         [&] {
             // The title text picks the template: this call and the next differ only in it, yet
             // this one opens IDD_QV_OPEN and the next IDD_QV_OPEN_MULTI.
             return QVCllbckDoOpenDiagram(&outRepository, &outLibrary, &outDiagram, &access, &flags,
                                          "Repository Map For Open Dialog - Templates Only",
                                          nullptr);
         },
         IDCANCEL},
        {"QVCllbckDoOpenDiagram", IDD_QV_OPEN_MULTI, End::kCancel,
         [&] {
             return QVCllbckDoOpenDiagram(&outRepository, &outLibrary, &outDiagram, &access, &flags,
                                          "Repository Map To Diagrams", nullptr);
         },
         IDCANCEL},
        {"QVCllbckDoSaveServerDgmAs", IDD_QV_SAVE_AS, End::kCancel,
         [&] {
             // The repository is handed in as well as out; it is set right before the call, and
             // the check after the loop expects the same one after the cancel.
             savedRepository = repository_;
             return QVCllbckDoSaveServerDgmAs(nullptr, &savedRepository, &savedLibrary, savedName,
                                              &savedTemplate);
         },
         IDCANCEL},
        {"QVCllbckDoSaveVersionDlg", IDD_QV_SAVE_VERSION, End::kCancel,
         [&] { return QVCllbckDoSaveVersionDlg(nullptr, diagram, orders); }, IDCANCEL},
        {"QVCllbckDoConfirmSaveDlg (cancelled)", IDD_QV_CONFIRM_SERVER_SAVE, End::kCancel,
         [&] { return QVCllbckDoConfirmSaveDlg(library, nullptr); }, IDCANCEL},
        {"QVCllbckDoConfirmSaveDlg", IDD_QV_CONFIRM_SERVER_SAVE, End::kOk,
         [&] { return QVCllbckDoConfirmSaveDlg(library, nullptr); }, -30056},
        {"QVCllbckConfirmSaveCallback", IDD_QV_CONFIRM_SERVER_SAVE, End::kOk,
         [&] { return QVCllbckConfirmSaveCallback(orders, nullptr); }, 1},
        {"QVCllbckConfirmSaveCallback (cancelled)", IDD_QV_CONFIRM_SERVER_SAVE, End::kCancel,
         [&] { return QVCllbckConfirmSaveCallback(orders, nullptr); }, 2},
        {"QVCllbckConfirmSaveCallback (no such object)", 0, End::kOk,
         [&] { return QVCllbckConfirmSaveCallback(999999, nullptr); }, 2},
        {"QVCllbckDoLibraryManager", IDD_QV_LIBRARY_MANAGER, End::kCancel,
         [] {
             QVCllbckDoLibraryManager(nullptr);
             return 0L;
         },
         0},
        {"QVGetAccessType", 0, End::kCancel, [&] { return QVGetAccessType(orders); }, 2},
        {"QVGetAccessType (not open)", 0, End::kCancel,
         [&] { return QVGetAccessType(seeded_->repository.billingId); }, -1},
        {"QVCllbckDoSessions", IDD_QV_SESSIONS, End::kCancel,
         [&] {
             QVCllbckDoSessions(nullptr, repository_, nullptr);
             return 0L;
         },
         0},
        {"QVCllbckDoPermissions", IDD_QV_PERMISSIONS, End::kCancel,
         [] {
             QVCllbckDoPermissions(nullptr, nullptr);
             return 0L;
         },
         0},
        {"QVCllbckDoDiffDialog", IDD_QV_SELECT_DIFF, End::kCancel,
         [] {
             QVCllbckDoDiffDialog(nullptr, nullptr, nullptr);
             return 0L;
         },
         0},
        {"QVCllbckDoSelectSvrDiagForSync", IDD_QV_SELECT_DIAGRAM, End::kCancel,
         [&] { return QVCllbckDoSelectSvrDiagForSync(path, nullptr); }, 0},
        {"QVCllbckDoMergeServerDgm", IDD_QV_MERGE_SERVER, End::kCancel,
         [&] { return QVCllbckDoMergeServerDgm(repository_, &outLibrary, &outDiagram, nullptr); },
         IDCANCEL},
        {"QVCllbckDoDisposition", IDD_QV_DISPOSITION, End::kCancel,
         [&] {
             // The second 1 marks the model as modified. With its read-write handle that gives a
             // dialog to cancel; an unchanged read-only model would be answered without one.
             return QVCllbckDoDisposition(&disposition, &lockDisposition, ".KD1", diagram,
                                          "orders.kd1", 1, 1, nullptr);
         },
         IDCANCEL},
        {"QVCllbckDoTiming", IDD_QV_TIMING, End::kCancel,
         [] {
             QVCllbckDoTiming(nullptr);
             return 0L;
         },
         0},
        {"QVCllbckLogDlg", IDD_QV_LOG, End::kCancel,
         [] {
             QVCllbckLogDlg(nullptr);
             return 0L;
         },
         0},
        {"QVCllbckChooseLibrary", IDD_QV_USE_DOMAINS, End::kCancel,
         [] { return static_cast<long>(QVCllbckChooseLibrary(nullptr)); }, 0},
        {"QVCllbckDoEventLog", IDD_QV_EVENT_LOG, End::kCancel,
         [] {
             QVCllbckDoEventLog(1, 2, "Save", nullptr, 0);
             return 0L;
         },
         0},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        // Each row starts from an empty desk, so the dialogs counted below belong to this call
        // alone and a handler left over from a row without a dialog cannot answer the next one.
        desk::Reset();
        desk::SetQuiet(true);
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            // The box has to be read while the dialog is still there; the expected result is
            // worked out from it after the call has returned.
            if (e.templateId == IDD_QV_CONFIRM_SERVER_SAVE)
                archiveChecked = static_cast<int>(
                    ::SendMessageA(::GetDlgItem(e.hwnd, IDC_QVSAVE_ARCHIVE), BM_GETCHECK, 0, 0));
            if (call.end == End::kOk)
                desk::Click(::GetDlgItem(e.hwnd, IDOK));
            else
                desk::PressKey(VK_ESCAPE);
        });
        const long result = call.run();
        // OK on the confirmation answers 30056 when the archive box is checked, else IDOK.
        const long expected =
            call.expected == -30056 ? (archiveChecked ? 30056 : IDOK) : call.expected;
        EXPECT_EQ(result, expected);
        if (call.dialog) {
            // Must hold before front() is used. Being an ASSERT, it also ends the whole test, so
            // the remaining rows do not run after a missing dialog.
            ASSERT_FALSE(desk::Dialogs().empty());
            EXPECT_EQ(desk::Dialogs().front().event.templateId, call.dialog);
            EXPECT_TRUE(desk::Dialogs().front().closed);
        } else {
            // A row with template 0 must not have opened anything; its queued handler simply stays
            // unused.
            EXPECT_TRUE(desk::Dialogs().empty());
        }
    }
    EXPECT_NE(repouitest::App().GetCurrentRepository(), 0u) << "a cancelled connect keeps it";
    EXPECT_EQ(std::string(path), "") << "a cancelled choice leaves no path";
    EXPECT_NE(disposition, 0xFFFF) << "written whatever the dialog ended with";
    EXPECT_EQ(savedRepository, repository_);
    EXPECT_EQ(savedLibrary, sales) << "the preset library stays chosen";
    EXPECT_EQ(std::string(savedName), "");
    EXPECT_EQ(savedTemplate, 0);
    EXPECT_NE(lockDisposition, 0xFFFF);
    // The status texts are kept by the application and not by the desk, so the resets in the loop
    // do not remove them. The whole list is searched, because later rows may have added texts of
    // their own.
    bool statusShown = false;
    for (const std::string& text : repouitest::App().statusTexts)
        statusShown = statusShown || text == "Counting entry points";
    EXPECT_TRUE(statusShown);

    // The update callback: the review of a profile added in a working copy, cancelled there.
    HQVOBJ read = 0, work = 0, added = 0;
    // The list of profiles is read first and copied, and the new profile is put only into the
    // copy. QVObjectUpdate then compares the copy with the list and has one addition to review.
    ASSERT_EQ(QVListObjectAllocate("Permission Profile", "Permission Profiles", &read), 0);
    ASSERT_EQ(QVObjectOpen(read, QV_OPEN_CONTENTS | QV_OPEN_READWRITE), 0);
    ASSERT_EQ(QVObjectCopy(read, &work, 1), 0);
    ASSERT_EQ(QVObjectAllocate("Auditor", "Permission Profile", work, &added), 0);
    desk::Reset();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, kCancelReview));
    });
    // Cancelling gives 1 here and 2 from the callback, and the row count below shows that the
    // added profile was not stored.
    EXPECT_EQ(QVObjectUpdate(0, work, read, RecordingReview, 0, 0, 0, 0), 1);
    EXPECT_EQ(g_reviewResult, 2) << "QVCllbckUpdateCallback: cancelled";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM qv_object WHERE name = 'Auditor'"), "0");
    QVObjectDrop(work);
    // Only the list was opened with QVObjectOpen, so it is closed before it is dropped; the
    // working copy is just dropped.
    QVObjectClose(read);
    QVObjectDrop(read);
}

// The save-as dialog: a name typed before the library changes stays; OK fills the library, the
// name and the template flag; a model this session has open cannot be overwritten.
TEST_P(EntryPointsTest, SaveAsChoosesALibraryAndANameAndRefusesAModelInUse) {
    // The handle itself is not used. What matters is that this session has the model open, which
    // makes the dialog refuse its name.
    ASSERT_NE(OpenObject(seeded_->repository.ordersId, QV_OPEN_READWRITE), 0u);
    HQVOBJ repository = repository_;
    uint32_t library = seeded_->repository.salesId;
    char name[QV_SAVE_AS_NAME_MAX + 1] = {};
    int asTemplate = 0;
    std::string typedAfterChange, firstLibrary;
    // Starts as true, so the false expected below can only come from the handler having read a
    // disabled OK button.
    bool okWithoutName = true;
    // The answer for the refusal's message box, which appears in the middle of the handler when OK
    // is clicked with the name in use.
    desk::QueueAnswers({IDOK});
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.caption, "Save Quorvant Diagram As");
        const HWND libraries = ::GetDlgItem(e.hwnd, IDC_STD_LIBRARY_LIST);
        // The name is typed into the combo's edit, its first child window; if the combo has no
        // child, it takes the text itself.
        const HWND combo = ::GetDlgItem(e.hwnd, IDC_STD_DIAGRAM_LIST);
        okWithoutName = ::IsWindowEnabled(::GetDlgItem(e.hwnd, IDOK));
        // Orders is open in this session: refused.
        const HWND edit = ::GetWindow(combo, GW_CHILD) ? ::GetWindow(combo, GW_CHILD) : combo;
        ASSERT_TRUE(desk::Type(edit, "Orders"));
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
        // The refusal must leave the dialog open, because the rest of the handler goes on working
        // in the same window.
        ASSERT_TRUE(::IsWindow(e.hwnd));
        // A new name, kept across a change of library; the last library chosen, as a template.
        ASSERT_TRUE(desk::SetText(edit, ""));
        ASSERT_TRUE(desk::Type(edit, "Forecast Model"));
        const int count = static_cast<int>(::SendMessageA(libraries, LB_GETCOUNT, 0, 0));
        ASSERT_GE(count, 2);
        ASSERT_TRUE(desk::SelectLine(libraries, 0));
        char first[64] = {};
        ::SendMessageA(libraries, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
        firstLibrary = first;
        // Read after the selection, so it shows whether filling the list of names for another
        // library left the typed text alone.
        typedAfterChange = desk::TextOf(edit);
        ::SendMessageA(::GetDlgItem(e.hwnd, IDC_QVSAVEAS_TEMPLATE), BM_SETCHECK, BST_CHECKED, 0);
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    EXPECT_EQ(QVCllbckDoSaveServerDgmAs(nullptr, &repository, &library, name, &asTemplate), IDOK);
    EXPECT_FALSE(okWithoutName);
    // OK was clicked twice but only one box is allowed: the first click is refused for Orders, the
    // second goes through with the new name.
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text,
              "You can not overwrite this diagram while it is being accessed.");
    EXPECT_EQ(typedAfterChange, "Forecast Model");
    EXPECT_EQ(std::string(name), "Forecast Model");
    EXPECT_EQ(asTemplate, 1);
    // The entry point hands out a library id and the list shows names, so the two are matched
    // through the stored row.
    EXPECT_EQ(Rows("SELECT name FROM qv_object WHERE id = " + Id(library)), firstLibrary);
}

// The name buffer of the save-as entry point holds the longest name the dialog takes, whole.
TEST_P(EntryPointsTest, SaveAsHandsOutTheLongestNameTheDialogTakes) {
    HQVOBJ repository = repository_;
    uint32_t library = seeded_->repository.salesId;
    // The buffer has the agreed size, with one place for the end mark, followed by 16 guard bytes.
    // All of it is filled with 'x', so a write past the agreed size changes the guard.
    constexpr size_t kSize = QV_SAVE_AS_NAME_MAX + 1, kGuard = 16;
    std::vector<char> name(kSize + kGuard, 'x');
    int asTemplate = 7;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        const HWND combo = ::GetDlgItem(e.hwnd, IDC_STD_DIAGRAM_LIST);
        const HWND edit = ::GetWindow(combo, GW_CHILD) ? ::GetWindow(combo, GW_CHILD) : combo;
        ASSERT_TRUE(desk::SetText(edit, ""));
        // Types 20 characters more than allowed; the dialog has to stop at the limit by itself,
        // and OK must still be accepted.
        ASSERT_TRUE(desk::Type(edit, std::string(QV_SAVE_AS_NAME_MAX + 20, 'N')));
        desk::Click(::GetDlgItem(e.hwnd, IDOK));
    });
    EXPECT_EQ(QVCllbckDoSaveServerDgmAs(nullptr, &repository, &library, name.data(), &asTemplate),
              IDOK);
    // Reading stops at the first zero byte, so exactly QV_SAVE_AS_NAME_MAX letters mean that the
    // end mark sits in the last byte of the agreed size.
    EXPECT_EQ(std::string(name.data()), std::string(QV_SAVE_AS_NAME_MAX, 'N'));
    EXPECT_EQ(std::string(name.data() + kSize, kGuard), std::string(kGuard, 'x'));
    EXPECT_EQ(library, seeded_->repository.salesId);
    // It started as 7, so 0 shows that the flag is written for an ordinary model too and not only
    // when the template box is checked.
    EXPECT_EQ(asTemplate, 0);
}

// Hosts bind the two entry points that hand out texts with these argument lists.
static_assert(std::is_same_v<decltype(&QVCllbckDoSelectSvrDiagForSync), int (*)(char*, CWnd*)>);
// Compares return type and parameters exactly, so a changed signature stops the build. The name is
// a bare char pointer without a length, so callers have to provide QV_SAVE_AS_NAME_MAX + 1 bytes
// themselves.
static_assert(std::is_same_v<decltype(&QVCllbckDoSaveServerDgmAs),
                             int (*)(CWnd*, HQVOBJ*, uint32_t*, char*, int*)>);

// Gives the suite its two server names; without this line the TEST_P bodies above would not be
// run.
INSTANTIATE_TEST_SUITE_P(Servers, EntryPointsTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
