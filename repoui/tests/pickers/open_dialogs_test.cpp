// The open and select dialogs through the host entry points, driven at the desk on the seeded
// repository: one model under each row of the lock matrix (the host opens it as asked, the
// access and lock rows checked with sqlite3 or psql), several subject areas of one model, the
// selection discipline, a model this process has open already, and the chosen server path read
// back by ParseServerPath.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "objmodel/qvapi.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "repoui/host_entry_points.h"
#include "repoui/open_dialogs.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_conventions.h"
#include "repoui/server_path.h"

namespace pickertest {
namespace {

using repouitest::App;

const char kWithSubjects[] = "Repository Map For Open Dialog with Subjects";
const char kToVersions[] = "Repository Map To Versions";
// The order matters: Case::enabled, Case::checked and the arrays in OpenRun are all indexed by
// position here, so 0 is the read-only radio, 1 the unlocked one and 2 the locked one.
const int kRadios[] = {IDC_QVOPEN_READONLY, IDC_QVOPEN_UNLOCKED, IDC_QVOPEN_LOCKED};

// The start values are ones no test expects from a run that finished, so a field still at -1 or 99
// means the entry point did not write it. The cancel check further down relies on access staying
// at 99.
struct OpenRun {
    bool shown = false;
    int result = -1;
    HQVOBJ repository = 0, library = 0;
    DWORD_PTR diagram = 0;
    unsigned short access = 99, flags = 99;
    bool enabled[3] = {}, checked[3] = {};
    bool okEnabled = false;
    std::string info;
};

// The window must be a live dialog of the CQVOpenDlg family. FromHandlePermanent finds a C++
// object only while it is attached to the handle, and the result is dereferenced at once, so call
// this from a dialog handler and not after the dialog has closed.
CQVOpenDlg& DialogOf(HWND hwnd) {
    return *dynamic_cast<CQVOpenDlg*>(CWnd::FromHandlePermanent(hwnd));
}

// Clicks the library's line in the library list.
void ChooseLibrary(HWND hwnd, uint32_t libraryId) {
    // Lines are matched by library id and not by text, which keeps this working when a test
    // renames the library.
    CQVOpenDlg& dialog = DialogOf(hwnd);
    const int count = dialog.m_libraryList.GetCount();
    for (int line = 0; line < count; ++line)
        if (dialog.m_libraryList.GetLibraryId(line) == libraryId) {
            ASSERT_TRUE(desk::SelectLine(dialog.m_libraryList.m_hWnd, line));
            return;
        }
    // FAIL and the ASSERT macros return from the helper alone. The caller's lambda goes on to its
    // next step, with the failure recorded.
    FAIL() << "no library line " << libraryId;
}

// Clicks the line of the name in the diagram control.
void ChooseModel(HWND hwnd, const char* name) {
    CQVOpenDlg& dialog = DialogOf(hwnd);
    // The name must match a line of the diagram control; a negative index means there is none.
    // Subject areas have lines of their own, so "Billing" is found in the same way as "Orders".
    const int line = dialog.m_pDiagramList->FindDiagramName(-1, name);
    ASSERT_GE(line, 0) << name;
    ASSERT_TRUE(desk::SelectLine(::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST), line));
}

// Runs the open entry point; `choose` acts on the dialog, then the state is recorded, a picture
// taken when asked, and OK pressed (Cancel when OK is disabled).
OpenRun RunOpen(const char* query, const std::function<void(HWND)>& choose,
                const std::string& png = "", bool finish = true) {
    OpenRun run;
    // The handler has to be queued before the entry point is called, because that call returns
    // only after the dialog is done. Capturing locals by reference works for the same reason: run
    // and choose outlive the dialog.
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        run.shown = true;
        const HWND hwnd = event.hwnd;
        choose(hwnd);
        for (int i = 0; i < 3; ++i) {
            const HWND radio = ::GetDlgItem(hwnd, kRadios[i]);
            // A radio that cannot be found counts as neither enabled nor checked.
            run.enabled[i] = radio && ::IsWindowEnabled(radio);
            run.checked[i] = radio && ::IsDlgButtonChecked(hwnd, kRadios[i]) == BST_CHECKED;
        }
        // The text and the button state are copied here because the controls are gone once the
        // dialog closes.
        run.info = desk::TextOf(::GetDlgItem(hwnd, IDC_QVOPEN_INFO));
        run.okEnabled = ::IsWindowEnabled(::GetDlgItem(hwnd, IDOK)) != 0;
        if (!png.empty()) {
            EXPECT_TRUE(platform::SaveWindowPng(hwnd, png.c_str()));
        }
        // A click on a disabled OK would do nothing and leave the entry point waiting, hence
        // Cancel in that case. With finish false, choose must close the dialog itself.
        if (finish) desk::Click(::GetDlgItem(hwnd, run.okEnabled ? IDOK : IDCANCEL));
    });
    run.result = QVCllbckDoOpenDiagram(&run.repository, &run.library, &run.diagram, &run.access,
                                       &run.flags, query, nullptr);
    return run;
}

class OpenDialogTest : public PickersTest {
  protected:
    // The subject area "Billing" of Orders.
    uint32_t BillingArea() {
        // std::stoul throws when the text holds no number, so a missing seed row fails the test
        // instead of passing on id 0.
        return static_cast<uint32_t>(
            std::stoul(Rows("SELECT id FROM qv_object WHERE name = 'Billing' AND class_id = 4")));
    }
    // What a run left: the host's diagrams closed, the library given back.
    void Release(OpenRun& run) {
        // A run that opened something needs one call of this. Afterwards the session should hold
        // no access row for the model, which the lock matrix checks after each row.
        App().CloseDiagrams();
        QVReleaseObject(run.library);
    }
};

TEST_P(OpenDialogTest, OpensOneModelUnderEachRowOfTheLockMatrix) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders");
    // The session id is kept as text because LockHolder returns text, and the two are compared
    // directly.
    const std::string me = Id(QVSessionId(repository_));
    const uint32_t v1 = static_cast<uint32_t>(
        std::stoul(Rows("SELECT id FROM qv_object WHERE name = 'V1: Orders'")));
    HQVOBJ ownLock = 0;

    // One row gives the state before the dialog, the clicks to make and what must come out. access
    // and flags are what the entry point hands back; storedAccess is what the repository then
    // holds for the model. The two can differ: in the first row no radio is checked and the host
    // gets 0, yet "2" is stored. Where access is 3 the flags are 130; in the other rows both
    // numbers are the same.
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* query;
        const char* model;
        uint32_t modelId;
        bool clickLock;
        unsigned short access, flags;
        bool enabled[3];
        int checked; // the radio expected checked, -1 none
        std::string storedAccess;
        bool lockedByMe;
    };
    // The row with the other session must stay last. Nothing in the loop takes back that session's
    // lock on Orders, so a later row using Orders would start from a locked model.
    const Case cases[] = {
        {"nobody locks, no default",
         [] {},
         kWithSubjects,
         "Orders",
         orders,
         false,
         0,
         0,
         {true, true, true},
         -1,
         "2",
         false},
        {"nobody locks, default unlocked",
         [] { App().m_nDefaultAccessMode = 2; },
         kWithSubjects,
         "Orders",
         orders,
         false,
         2,
         2,
         {true, true, true},
         1,
         "2",
         false},
        {"the user locks",
         [] {},
         kWithSubjects,
         "Orders",
         orders,
         true,
         3,
         130,
         {true, true, true},
         2,
         "3",
         true},
        {"read-only application",
         [] { App().readOnlyApp = 1; },
         kWithSubjects,
         "Orders",
         orders,
         false,
         1,
         1,
         {true, false, false},
         0,
         "1",
         false},
        {"read-only repository",
         [] { App().readOnlyRepository = 1; },
         kWithSubjects,
         "Orders",
         orders,
         false,
         1,
         1,
         {true, false, false},
         0,
         "1",
         false},
        {"snapshot",
         [] {},
         kToVersions,
         "V1: Orders",
         v1,
         false,
         1,
         1,
         {true, false, false},
         0,
         "1",
         false},
        {"locked by this session",
         [&] {
             ASSERT_EQ(QVObjectAllocateClosed(orders, repository_, &ownLock), 0);
             ASSERT_EQ(QVObjectLock(ownLock, 0, QV_LOCK_EDIT), 0);
         },
         kWithSubjects,
         "Orders",
         orders,
         false,
         3,
         130,
         {false, false, true},
         2,
         "3",
         true},
        {"locked by another session",
         [&] { UseInOtherSession(orders, QV_OPEN_LOCK | QV_OPEN_READWRITE); },
         kWithSubjects,
         "Orders",
         orders,
         false,
         2,
         2,
         {true, true, false},
         1,
         "2",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row may change these application settings, so they go back to 0 before its setup runs.
        // Without this, the default mode 2 of the second row would still be set in the third,
        // where the lock is meant to come from the click.
        App().m_nDefaultAccessMode = 0;
        App().readOnlyApp = App().readOnlyRepository = 0;
        c.setup();
        // A failed ASSERT inside setup leaves only the lambda. This check ends the test, since the
        // dialog would otherwise be judged against a state that was never set up.
        if (::testing::Test::HasFatalFailure()) return;
        // The row is recognised by its name, so renaming it in the table means changing this text
        // too. It decides whether a picture is taken and which lock checks apply.
        const bool lastRow = std::string(c.name) == "locked by another session";
        OpenRun run = RunOpen(
            c.query,
            [&](HWND hwnd) {
                ChooseLibrary(hwnd, sales);
                ChooseModel(hwnd, c.model);
                if (c.clickLock) {
                    ASSERT_TRUE(desk::Click(::GetDlgItem(hwnd, IDC_QVOPEN_LOCKED)));
                }
            },
            lastRow ? PngName("open_dialog", GetParam()) : "");
        // If the dialog never appeared, the values below would be mere start values, so the test
        // stops here.
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(run.result, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(run.enabled[i], c.enabled[i]) << "radio " << i;
            // With checked at -1 the comparison is false for 0, 1 and 2, so all three radios are
            // expected to be clear.
            EXPECT_EQ(run.checked[i], c.checked == i) << "radio " << i;
        }
        EXPECT_EQ(run.access, c.access);
        EXPECT_EQ(run.flags, c.flags);
        EXPECT_EQ(run.repository, repository_);
        EXPECT_TRUE(run.okEnabled);
        // The information text names the chosen row.
        EXPECT_EQ(run.info.rfind(c.model, 0), 0u) << run.info;
        // The host was asked to open the model, with the library the dialog opened.
        ASSERT_FALSE(App().openCalls.empty());
        // The recorded calls pile up over the rows of the loop, so the call of this row is the
        // last one.
        const repouitest::OpenDiagramCall& call = App().openCalls.back();
        EXPECT_EQ(call.diagramId, c.modelId);
        // Choosing the diagram line itself gives no area ids and flag 0. Choosing subject areas
        // gives their ids and flag 1, as the next test shows.
        EXPECT_TRUE(call.subjectAreaIds.empty());
        EXPECT_EQ(call.flag, 0);
        EXPECT_EQ(call.accessMode, c.access);
        EXPECT_EQ(call.library, run.library);
        ASSERT_NE(run.library, 0u);
        EXPECT_STREQ(QVObjectName(run.library), "Sales");
        // The library is held with access "2" in every row, also in those where the model is
        // opened read-only with "1".
        EXPECT_EQ(MyAccess(sales), "2");
        EXPECT_NE(run.diagram, 0u);
        // What the repository holds for the model now.
        EXPECT_EQ(MyAccess(c.modelId), c.storedAccess);
        const std::string holder = LockHolder(c.modelId);
        if (c.lockedByMe) {
            EXPECT_EQ(holder, me);
        } else if (lastRow) {
            EXPECT_NE(holder, me);
        } else {
            EXPECT_EQ(holder, "");
        }
        // The handles must be given back before the checks that follow, which expect the model's
        // access row to be gone.
        Release(run);
        if (ownLock) {
            EXPECT_EQ(QVObjectUnlock(ownLock, 0, QV_LOCK_EDIT), 0);
            QVReleaseObject(ownLock);
        }
        EXPECT_EQ(MyAccess(c.modelId), "");
        // The other session's lock outlives this session's release, so the last row cannot expect
        // an empty holder.
        if (!lastRow) {
            EXPECT_EQ(LockHolder(c.modelId), "");
        }
    }
}

TEST_P(OpenDialogTest, OpensSeveralSubjectAreasOfOneModel) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders"), billing = BillingArea();
    // The lookup is narrowed by container because the name alone does not say which model the area
    // belongs to.
    const uint32_t main = static_cast<uint32_t>(std::stoul(
        Rows("SELECT id FROM qv_object WHERE name = '<Main Subject Area>' AND container_id = " +
             Id(orders))));
    // With a default mode set, the unlocked radio is already checked and the run hands over access
    // 2 without a click on a radio.
    App().m_nDefaultAccessMode = 2;
    OpenRun run = RunOpen(kWithSubjects, [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "<Main Subject Area>");
        // Billing is the line right after the main area, so Shift+Down extends the selection from
        // one to the other. Both belong to Orders, and so both stay selected.
        desk::PressKey(VK_DOWN, desk::kShift);
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.info, "Cannot display detail because of multiple selections.");
    ASSERT_EQ(App().openCalls.size(), 1u);
    EXPECT_EQ(App().openCalls[0].diagramId, orders);
    // The ids come in the order of the lines, while diagramId names the model that contains them.
    EXPECT_EQ(App().openCalls[0].subjectAreaIds, (std::vector<uint32_t>{main, billing}));
    EXPECT_EQ(App().openCalls[0].flag, 1);
    EXPECT_EQ(App().openCalls[0].accessMode, 2);
    EXPECT_EQ(MyAccess(orders), "2");
    Release(run);

    // The diagram line with two of its subject areas (one range): the model of the second line
    // and three ids, the model's own first.
    run = RunOpen(kWithSubjects, [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        CQVOpenDlg& dialog = DialogOf(hwnd);
        const int first = dialog.m_pDiagramList->FindDiagramName(-1, "Orders");
        const int last = dialog.m_pDiagramList->FindDiagramName(-1, "Billing");
        // The range is set by messages because the keyboard cannot produce it: extending from the
        // diagram line to an area drops the diagram line. A list box sends its parent no selection
        // change for LB_SETSEL or LB_SELITEMRANGE, so the dialog does not get to trim the range.
        // The index -1 clears all lines first, and the range includes both ends.
        const HWND list = ::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST);
        ::SendMessageA(list, LB_SETSEL, FALSE, -1);
        ::SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(first, last));
    });
    EXPECT_EQ(run.result, 1);
    // The record still holds the call of the first run, so this run's call is at index 1.
    ASSERT_EQ(App().openCalls.size(), 2u);
    EXPECT_EQ(App().openCalls[1].diagramId, orders);
    EXPECT_EQ(App().openCalls[1].subjectAreaIds, (std::vector<uint32_t>{orders, main, billing}));
    Release(run);
}

TEST_P(OpenDialogTest, ASelectionHoldsRowsOfOneModelOnly) {
    const uint32_t sales = IdOf("Sales");
    // Filled inside the handler, because the list can no longer be asked once the dialog is gone.
    // It also shows that the handler ran to its end.
    std::vector<int> selected;
    RunOpen(
        kWithSubjects,
        [&](HWND hwnd) {
            ChooseLibrary(hwnd, sales);
            CQVOpenDlg& dialog = DialogOf(hwnd);
            CDiagramList_Mixin& list = *dialog.m_pDiagramList;
            const int orders = list.FindDiagramName(-1, "Orders");
            const int main = list.FindDiagramName(-1, "<Main Subject Area>");
            const int billing = list.FindDiagramName(-1, "Billing");
            // A count of zero or less gives an empty vector, so a null pointer is never read.
            const auto selection = [&] {
                int* lines = nullptr;
                const int n = list.DLMGetSelections(&lines);
                return std::vector<int>(lines, lines + (n > 0 ? n : 0));
            };
            // The diagram line, then one of its subject areas: only the subject area.
            ChooseModel(hwnd, "Orders");
            EXPECT_EQ(selection(), std::vector<int>{orders});
            // The key extends the selection to Orders and its main area together. The rule then
            // drops the line that was there first and keeps the one that joined.
            desk::PressKey(VK_DOWN, desk::kShift);
            EXPECT_EQ(selection(), std::vector<int>{main});
            // Two subject areas of one diagram stay together ...
            ChooseModel(hwnd, "Billing");
            desk::PressKey(VK_UP, desk::kShift);
            EXPECT_EQ(selection(), (std::vector<int>{main, billing}));
            // ... until the diagram line joins: then only it.
            desk::PressKey(VK_UP, desk::kShift);
            EXPECT_EQ(selection(), std::vector<int>{orders});
            // A unit of another kind and another diagram start afresh.
            ChooseModel(hwnd, "Stock");
            EXPECT_EQ(selection(), std::vector<int>{list.FindDiagramName(-1, "Stock")});
            selected = selection();
            // The lambda closes the dialog itself, so RunOpen is called with finish false and no
            // model is opened.
            desk::Click(::GetDlgItem(hwnd, IDCANCEL));
        },
        "", false);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_TRUE(App().openCalls.empty());
}

TEST_P(OpenDialogTest, AModelThisProcessHasOpenIsBroughtForward) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders"), billing = BillingArea();
    // This puts the model in the state under test: open in this very session with read and write
    // access, before the dialog is shown.
    ASSERT_NE(OpenObject(orders, QV_OPEN_READWRITE), 0u);
    OpenRun run = RunOpen(kWithSubjects, [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Orders");
    });
    // The host gets the result of a cancelled dialog although a model was chosen: the model is
    // brought forward and no new diagram is handed out.
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(desk::BeepCount(), 1);
    ASSERT_EQ(App().activated.size(), 1u);
    EXPECT_EQ(App().activated[0].objectId, orders);
    // The diagram line is reported with area id 0 and flag 0; the second run reports the area's id
    // and flag 1.
    EXPECT_EQ(App().activated[0].subjectAreaId, 0u);
    EXPECT_EQ(App().activated[0].flag, 0);
    EXPECT_TRUE(App().openCalls.empty());
    EXPECT_EQ(run.library, 0u); // nothing was opened
    // One of its subject areas: the model with that area.
    run = RunOpen(kWithSubjects, [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Billing");
    });
    EXPECT_EQ(run.result, IDCANCEL);
    // The beep count runs on over both runs, one beep for each.
    EXPECT_EQ(desk::BeepCount(), 2);
    ASSERT_EQ(App().activated.size(), 2u);
    EXPECT_EQ(App().activated[1].objectId, orders);
    EXPECT_EQ(App().activated[1].subjectAreaId, billing);
    EXPECT_EQ(App().activated[1].flag, 1);
    // The model stays open as this process had it.
    EXPECT_EQ(MyAccess(orders), "2");
}

TEST_P(OpenDialogTest, TheHostFailingToOpenLeavesNoLibraryOpen) {
    const uint32_t sales = IdOf("Sales");
    // The setting stays on for the rest of the test. The two later runs are cancelled before the
    // host is asked to open anything, so it does not affect them.
    App().failOpenDiagram = 1;
    OpenRun run = RunOpen(kWithSubjects, [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Stock");
    });
    // The value 2 equals IDCANCEL, so a host cannot tell a failed open from a cancelled dialog by
    // the result alone.
    EXPECT_EQ(run.result, 2);
    EXPECT_EQ(run.library, 0u);
    EXPECT_EQ(run.diagram, 0u);
    // The dialog had opened the library to list its models. An empty access row shows that it was
    // given back without a Release from here.
    EXPECT_EQ(MyAccess(sales), "");
    // Cancelled: nothing is written back.
    run = RunOpen(
        kWithSubjects, [](HWND hwnd) { desk::Click(::GetDlgItem(hwnd, IDCANCEL)); }, "", false);
    EXPECT_EQ(run.result, IDCANCEL);
    // Still the start value of OpenRun, which proves that the output was left alone.
    EXPECT_EQ(run.access, 99);
    // The templates-only variant runs the single-choice dialog without lock options.
    bool single = false, hidden = false;
    run = RunOpen(
        "Repository Map For Open Dialog - Templates Only",
        [&](HWND hwnd) {
            // Title, type and visibility are read before Cancel is clicked, while the window still
            // exists. Both flags start false, so the test also fails if no dialog comes up.
            single = desk::TextOf(hwnd) == "Open Quorvant Diagram" &&
                     dynamic_cast<CQVOpenMultiDlg*>(&DialogOf(hwnd)) == nullptr;
            hidden = !::IsWindowVisible(::GetDlgItem(hwnd, IDC_QVOPEN_LOCKED)) &&
                     !::IsWindowVisible(::GetDlgItem(hwnd, IDC_QVOPEN_LOCK_GROUP));
            desk::Click(::GetDlgItem(hwnd, IDCANCEL));
        },
        "", false);
    EXPECT_TRUE(single);
    EXPECT_TRUE(hidden);
}

// ---- The select dialog and server paths
// ----------------------------------------------------------

struct SelectRun {
    int result = -1;
    std::string path;
    bool overrun = false; // something was written past the buffer
};

// Runs the select entry point as a host calls it: a buffer of QV_SERVER_PATH_MAX + 1 characters
// and the parent window.
SelectRun RunSelect(const std::function<void(HWND)>& choose) {
    SelectRun run;
    desk::QueueDialogHandler([&](const desk::DialogEvent& event) {
        choose(event.hwnd);
        // choose may have closed the dialog already, as the run with an unmatched name does, so OK
        // is clicked only if the window still exists.
        if (::IsWindow(event.hwnd)) desk::Click(::GetDlgItem(event.hwnd, IDOK));
    });
    // The guard characters lie directly behind the part the host promises. If any of them is no
    // longer 'x' after the call, the entry point wrote too far.
    constexpr size_t kSize = QV_SERVER_PATH_MAX + 1, kGuard = 16;
    std::vector<char> buffer(kSize + kGuard, 'x');
    run.result = QVCllbckDoSelectSvrDiagForSync(buffer.data(), nullptr);
    // The length is capped at kSize, so a missing terminator cannot make the read run into the
    // guard. An untouched buffer would show up as a path full of 'x', not as an empty one.
    run.path = std::string(buffer.data(), strnlen(buffer.data(), kSize));
    run.overrun = std::string(buffer.data() + kSize, kGuard) != std::string(kGuard, 'x');
    return run;
}

// Finds the combo box's inner text field, which takes the typed text. The result is null when the
// window has no such child.
HWND EditOf(HWND combo) {
    return ::FindWindowExA(combo, nullptr, "Edit", nullptr);
}

TEST_P(OpenDialogTest, TheChosenModelRoundTripsAsAServerPath) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders"), billing = BillingArea();
    std::string shown;
    SelectRun run = RunSelect([&](HWND hwnd) {
        EXPECT_EQ(desk::TextOf(hwnd), "Select Quorvant Diagram");
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Orders");
        desk::Pump();
        shown = desk::TextOf(::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST));
    });
    EXPECT_EQ(shown, "Orders"); // the combo's field shows the chosen line
    ASSERT_EQ(run.result, 1);
    // The shown name comes first, then the repository, the library id and the model id, each field
    // closed by '^'. With ids 5 and 9 this is "Sales..Orders^Main^5^9^".
    EXPECT_EQ(run.path, "Sales..Orders^Main^" + Id(sales) + "^" + Id(orders) + "^");
    CString display, repository, library, diagram, area;
    unsigned long libraryId = 0, diagramId = 0;
    unsigned long* ids = nullptr;
    // Starting at -1 makes the later check for 0 prove that the parser set the count.
    int count = -1;
    ASSERT_EQ(ParseServerPath(run.path.c_str(), display, repository, library, diagram, area,
                              libraryId, diagramId, ids, count),
              1);
    EXPECT_EQ(std::string(repository), "Main");
    EXPECT_EQ(std::string(library), "Sales");
    EXPECT_EQ(std::string(diagram), "Orders");
    EXPECT_EQ(std::string(area), "");
    EXPECT_EQ(libraryId, sales);
    EXPECT_EQ(diagramId, orders);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, nullptr);

    // A subject area.
    run = RunSelect([&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Billing");
    });
    ASSERT_EQ(run.result, 1);
    // A subject area adds its name to the shown part and its id as one more field at the end. The
    // model id stays that of Orders.
    EXPECT_EQ(run.path, "Sales..Orders..Billing^Main^" + Id(sales) + "^" + Id(orders) + "^" +
                            Id(billing) + "^");
    ASSERT_EQ(ParseServerPath(run.path.c_str(), display, repository, library, diagram, area,
                              libraryId, diagramId, ids, count),
              1);
    EXPECT_EQ(std::string(area), "Billing");
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], billing);
    // The parser hands over an array when there are area ids, and the caller frees it with
    // delete[]. For a path without areas the pointer is null.
    delete[] ids;

    // A name with quotes round-trips too.
    run = RunSelect([&](HWND hwnd) {
        ChooseLibrary(hwnd, IdOf("Quotes"));
        ChooseModel(hwnd, "Bill's 'Q' Model");
    });
    ASSERT_EQ(run.result, 1);
    // The quotes stand in the path as they are in the name, neither doubled nor escaped. The id
    // "billing" used here is that of the quoted model, not of the Billing area.
    EXPECT_EQ(run.path, "Quotes..Bill's 'Q' Model^Main^" + Id(IdOf("Quotes")) + "^" +
                            Id(IdOf("billing")) + "^");
}

// A path fills at most QV_SERVER_PATH_MAX characters of the host's buffer; a longer one (a name
// stored by other means than the repository's dialogs) is not cut: nothing is handed out.
TEST_P(OpenDialogTest, APathLongerThanTheMaximumIsNotHandedOut) {
    const uint32_t sales = IdOf("Sales"), orders = IdOf("orders");
    // All that follows the library name. Its length depends on the digits of the ids, so it is
    // measured at run time.
    const std::string fields = "..Orders^Main^" + Id(sales) + "^" + Id(orders) + "^";
    // The name goes into the statement as it is, so it must not contain a single quote.
    const auto renameSales = [&](const std::string& name) {
        Rows("UPDATE qv_object SET name = '" + name + "' WHERE id = " + Id(sales));
    };
    const auto choose = [&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        ChooseModel(hwnd, "Orders");
    };
    // Pads the library name until the whole path has exactly the maximum length. With ids 5 and 9
    // the fields take 18 characters, which leaves QV_SERVER_PATH_MAX - 18 for the name.
    const std::string longest(QV_SERVER_PATH_MAX - fields.size(), 'L');
    renameSales(longest);
    SelectRun run = RunSelect(choose);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.path, longest + fields);
    EXPECT_EQ(run.path.size(), static_cast<size_t>(QV_SERVER_PATH_MAX));
    EXPECT_FALSE(run.overrun);

    // One character more than fits. The result is 0 and the buffer holds an empty string, not a
    // shortened path.
    renameSales(longest + "L");
    run = RunSelect(choose);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.path, "");
    EXPECT_FALSE(run.overrun);
    // Puts the seeded name back. The checks above are EXPECTs, which do not end the test, so a
    // failed one does not skip this line.
    renameSales("Sales");
}

TEST_P(OpenDialogTest, ATypedNameChoosesItsLine) {
    const uint32_t sales = IdOf("Sales"), stock = IdOf("stock");
    // Cleared text: no line, OK disabled; the exact name of a line chooses it.
    bool clearedOk = true;
    std::string clearedInfo;
    SelectRun run = RunSelect([&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        const HWND edit = EditOf(::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(desk::SetText(edit, ""));
        clearedOk = ::IsWindowEnabled(::GetDlgItem(hwnd, IDOK)) != 0;
        clearedInfo = desk::TextOf(::GetDlgItem(hwnd, IDC_QVOPEN_INFO));
        EXPECT_EQ(DialogOf(hwnd).m_pDiagramList->DLMGetCurSel(), -1);
        ASSERT_TRUE(desk::Type(edit, "Stock"));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd, IDOK)));
    });
    EXPECT_FALSE(clearedOk);
    EXPECT_EQ(clearedInfo, "Cannot display because nothing is selected.");
    ASSERT_EQ(run.result, 1);
    // The id in the path shows that the typed text selected the real line and was not merely
    // copied.
    EXPECT_EQ(run.path, "Sales..Stock^Main^" + Id(sales) + "^" + Id(stock) + "^");

    // A name that matches no line: OK stays disabled, and pressing it anyway only beeps.
    bool stillOpen = false;
    run = RunSelect([&](HWND hwnd) {
        ChooseLibrary(hwnd, sales);
        const HWND edit = EditOf(::GetDlgItem(hwnd, IDC_STD_DIAGRAM_LIST));
        ASSERT_TRUE(desk::SetText(edit, ""));
        ASSERT_TRUE(desk::Type(edit, "orders")); // case matters
        // The disabled button would ignore a click, so the IDOK command is sent straight to the
        // dialog next. That tests the dialog's own check, not just the state of the button.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hwnd, IDOK)));
        ::SendMessageA(hwnd, WM_COMMAND, IDOK, 0);
        desk::Pump();
        // Must be read before Cancel, since it is meant to show that the OK command did not close
        // the dialog.
        stillOpen = ::IsWindow(hwnd) && ::IsWindowVisible(hwnd);
        desk::Click(::GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(desk::BeepCount(), 1);
    // Cancelling gives 0 here, the same result as a path that is too long.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.path, "");
}

// Runs each test once per server. GetParam() supplies the name, which also goes into the picture's
// file name in the lock matrix.
INSTANTIATE_TEST_SUITE_P(Servers, OpenDialogTest, ::testing::Values("SQLite", "PostgreSQL"));

} // namespace
} // namespace pickertest
