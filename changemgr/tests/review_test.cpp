// One review as the entry point runs it, on the program's own copy of the library: the early
// messages, the choice of window, the modal loop and its result, the window's settings, commands,
// toolbar and help.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "changemgr/display_item.h"
#include "changemgr/filter_criteria.h"
#include "changemgr/module_state.h"
#include "changemgr/object_info_window.h"
#include "changemgr/script_reports.h"
#include "changemgr/resource_ids.h"
#include "changemgr/review_session.h"
#include "changemgr/script_frame.h"
#include "fixture.h"
#include "platform/screen/screen.h"
#include "platform/win/profile.h"
#include "platform/win/window.h"
#include "window_picture.h"
#include "x_server.h"

// The message bus client that the display library loads keeps a block for the life of the
// process; it is not the platform's to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name, hence the C linkage and default visibility. A
    // "leak:" line suppresses the reports whose stack passes through a matching module, so leaks
    // elsewhere are still reported.
    return "leak:libdbus-1.so\n";
}

namespace cmtest {
namespace {

// At namespace scope because the onSaveLocal callback is a lambda without captures, which could
// not reach a local counter. It outlives a test, so the test that uses it sets it to 0 first.
int savedLocally_ = 0;

// Runs whole reviews through RunScriptReview, with the simulated desk playing the person. Tests
// queue a dialog handler first and then start the review, because the call does not return until
// the window has closed.
class ReviewTest : public RepositoryTest {
  protected:
    void SetUp() override {
        RepositoryTest::SetUp();
        previous_ = AfxSetModuleState(ScriptEditorModuleState());
        // Every review here is given this window as its host, so a test without it cannot go on.
        ASSERT_TRUE(host_.Make());
    }
    // Googletest calls this even when SetUp stopped at a failed assertion, hence the check for a
    // window. The window goes while the library's module state is still current; then the steps of
    // SetUp are undone in reverse.
    void TearDown() override {
        if (host_.m_hWnd) host_.DestroyWindow();
        AfxSetModuleState(previous_);
        RepositoryTest::TearDown();
    }

    // Fills in what the tests share. The cancel flags, the dependents and names indications and
    // the save callback keep their defaults, and a test sets those it needs. The display lists are
    // borrowed from the library, so the result is for use within the review callback.
    ReviewArguments Arguments(HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second,
                              HQVSCRIPT script, HQVSCRIPT opposing, QVTOGGLEPROC toggled) {
        ReviewArguments a;
        a.hwndHost = host_.m_hWnd;
        a.repository = repository_;
        a.object = object;
        a.helpFile = "review.hlp";
        a.firstScript = first;
        a.secondScript = second;
        a.updateScript = script;
        a.opposingUpdateScript = opposing;
        a.title = "Review of the test";
        a.onScriptToggled = toggled;
        return a;
    }
    // Reads a stored value as text. A missing key comes back as an empty string, the default
    // passed here, so the result cannot tell a key that is missing from one stored empty.
    std::string Setting(const char* key) {
        char buffer[256] = {};
        GetPrivateProfileStringA(CM_SETTINGS_SECTION, key, "", buffer, sizeof buffer, "kadmo.ini");
        return buffer;
    }
    // Writes to the section and file that Setting reads. A review picks such values up when its
    // window opens, so store them before calling RunScriptReview.
    void Store(const char* key, const char* value) {
        WritePrivateProfileStringA(CM_SETTINGS_SECTION, key, value, "kadmo.ini");
    }
    // Runs a one-way diff of "Orders" against "Stock" and reviews it with `review`.
    void
    OneWay(const std::function<void(QVDISPLAYLIST*, HQVSCRIPT, QVTOGGLEPROC, HQVOBJ)>& review) {
        // The part handed in returns nothing, which is why the tests can use ASSERT inside it; the
        // wrapper supplies the 2 that the library wants back. An ASSERT that fails there leaves
        // that part alone, and the wrapper still finishes the diff.
        bool reviewed = false;
        SetReview([&](HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST*, HQVSCRIPT script,
                      HQVSCRIPT, QVTOGGLEPROC toggled) -> KDMURC {
            reviewed = true;
            review(first, script, toggled, object);
            return 2;
        });
        EXPECT_EQ(QVDiagramDiff(seeded_.ordersId, seeded_.ids["stock"], ReviewThroughFunction, 0, 0,
                                0, nullptr),
                  2);
        EXPECT_TRUE(reviewed);
    }

    CHostWindow host_;
    AFX_MODULE_STATE* previous_ = nullptr;
};

TEST_P(ReviewTest, EarlyMessagesDecideBeforeAnyWindowOpens) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        // One reason alone gets its own sentence. As soon as two apply, the message lists the same
        // three reasons whichever two they are: flags with dependents, and dependents with names,
        // give the same text.
        const struct {
            unsigned long flags;
            int dependents, names;
            const char* text; // "" for none
        } cases[] = {
            {0, 0, 0, ""},
            {0x10000, 0, 0, ""}, // bits above the low 16 are not read
            {0x2, 0, 0, "Changes to Diagram 'Stock' have been cancelled for security reasons."},
            {0, 1, 0,
             "Changes to Diagram 'Stock' have been cancelled because dependent objects exist."},
            {0, 0, 1,
             "Changes to Diagram 'Stock' have been cancelled because object names already exist "
             "in Quorvant."},
            {0x1, 1, 0,
             "Changes to Diagram 'Stock' have been cancelled for one or more of:\n\t1) security "
             "reasons\n\t2) dependent objects exist\n\t3) duplicate names."},
            {0, 1, 1,
             "Changes to Diagram 'Stock' have been cancelled for one or more of:\n\t1) "
             "security reasons\n\t2) dependent objects exist\n\t3) duplicate names."},
        };
        for (const auto& c : cases) {
            // Clears the boxes and dialogs recorded in the round before, so the counts below
            // belong to this case alone.
            desk::Reset();
            desk::SetQuiet(true);
            ReviewArguments a = Arguments(object, first, nullptr, script, 0, nullptr);
            a.cancelFlags = c.flags;
            a.dependentObjectsExist = c.dependents;
            a.namesExist = c.names;
            // The review then opens; nobody drives it, so it is closed (cancelled).
            EXPECT_EQ(RunScriptReview(a), 2);
            const auto& boxes = desk::MessageBoxes();
            if (*c.text) {
                ASSERT_EQ(boxes.size(), 1u) << c.text;
                EXPECT_EQ(boxes[0].text, c.text);
                EXPECT_EQ(boxes[0].caption, "Quorvant Update Script Editor");
                EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
            } else {
                EXPECT_TRUE(boxes.empty()) << c.flags;
            }
            // One dialog and no more, and it is the review window itself: the early message does
            // not keep the review from opening.
            ASSERT_EQ(desk::Dialogs().size(), 1u);
            EXPECT_TRUE(desk::Dialogs()[0].event.frame);
        }
        // A class the host's person knows by another word is named by it; a class the host
        // gives none keeps its own name.
        for (const bool labelled : {true, false}) {
            desk::Reset();
            desk::SetQuiet(true);
            // The labels are set for the library as a whole, not for one review. They stay until
            // they are replaced, so they are taken away again right after the review.
            QV_SetClassLabels([](const char* className) -> const char* {
                return std::string(className) == "Diagram" ? "Kadmo Diagram" : nullptr;
            });
            if (!labelled) QV_SetClassLabels([](const char*) -> const char* { return ""; });
            ReviewArguments a = Arguments(object, first, nullptr, script, 0, nullptr);
            a.cancelFlags = 0x4;
            EXPECT_EQ(RunScriptReview(a), 2);
            QV_SetClassLabels(nullptr);
            ASSERT_EQ(desk::MessageBoxes().size(), 1u);
            EXPECT_EQ(desk::MessageBoxes()[0].text,
                      std::string("Changes to ") + (labelled ? "Kadmo Diagram" : "Diagram") +
                          " 'Stock' have been cancelled for security reasons.");
        }
        // Both lists empty: no window, no message, the update goes ahead.
        desk::Reset();
        desk::SetQuiet(true);
        // Null lists and lists with a count of zero are treated alike. The result is 0, the same
        // as when a person chooses Continue.
        EXPECT_EQ(RunScriptReview(Arguments(object, nullptr, nullptr, script, 0, nullptr)), 0);
        QVDISPLAYLIST none{0, nullptr};
        EXPECT_EQ(RunScriptReview(Arguments(object, &none, &none, script, 0, nullptr)), 0);
        EXPECT_TRUE(desk::Dialogs().empty());
        EXPECT_TRUE(desk::MessageBoxes().empty());
    });
}

TEST_P(ReviewTest, ALibraryWhoseNewObjectsWereCancelledIsNotReviewed) {
    // The reviewed object is the library "Sales".
    HQVOBJ sales = 0;
    // Allocated first and opened after; at the end of the test the object is closed and then
    // dropped, in that order.
    ASSERT_EQ(QVObjectAllocateClosed(seeded_.salesId, repository_, &sales), 0);
    ASSERT_EQ(QVObjectOpen(sales, QV_OPEN_READONLY), 0);
    ASSERT_STREQ(QVObjectClass(sales), "Library");
    // A conflicts-only diff with nothing in conflict: an abbreviated display.
    bool reviewed = false;
    SetReview([&](HQVOBJ, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT script,
                  HQVSCRIPT opposing, QVTOGGLEPROC) -> KDMURC {
        reviewed = true;
        // Makes sure that the case under test is really there: the second message below is shown
        // for an abbreviated display.
        EXPECT_NE(QVAbbreviateDisplay(script), 0);
        ReviewArguments a = Arguments(sales, first, second, script, opposing, nullptr);
        a.cancelFlags = 0x1;
        // Even with operations to show: the new library objects were cancelled.
        QVDISPLAYLIST one{1, first && first->nCount ? first->pItems : nullptr};
        // The shortened list borrows the library's items. If the diff gave none, null is passed
        // instead, so that the count of 1 never stands over a missing array.
        a.firstScript = first && first->nCount ? &one : nullptr;
        // The result is 2, as for a cancelled review, although no window opened and nobody chose
        // anything.
        EXPECT_EQ(RunScriptReview(a), 2);
        EXPECT_TRUE(desk::Dialogs().empty());
        const auto& boxes = desk::MessageBoxes();
        EXPECT_EQ(boxes.size(), 2u);
        // The callback returns a value, so ASSERT is not available; this check keeps the indexing
        // below within bounds when the count is wrong.
        if (boxes.size() == 2) {
            EXPECT_EQ(boxes[0].text,
                      "New library objects have been cancelled for security reasons.\n\nQuorvant "
                      "library updates will not be processed since other changes depend on these "
                      "cancelled objects.");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
            EXPECT_EQ(boxes[1].text, "There are no changes to display because you have chosen "
                                     "Conflicts Only but none are in conflict.");
        }
        return 0;
    });
    // The versions have to be stored before the diff that follows. The callback was set earlier,
    // but it does not run until that diff.
    AddConflictingVersions();
    // Conflicts only: the renames conflict, so only those are listed, and the display is
    // abbreviated.
    QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0x04, 0, nullptr);
    // The result of the diff is not checked here; what matters is that the callback ran, as the
    // expectations stand inside it.
    EXPECT_TRUE(reviewed);
    QVObjectClose(sales);
    QVObjectDrop(sales);
}

TEST_P(ReviewTest, TheLoopEndsWithContinueOrCancelAndTheHostIsDisabledMeanwhile) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC toggled, HQVOBJ object) {
        // The three ways out and their results: Continue gives 0, Cancel and Exit both give 2.
        for (const auto& [command, result] :
             {std::make_pair(ID_CM_CONTINUE, 0), std::make_pair(ID_CM_CANCEL, 2),
              std::make_pair(ID_CM_EXIT, 2)}) {
            // Queued before the review starts, since RunScriptReview then runs its modal loop and
            // the handler is called from within it. `command` is copied by name because a
            // structured binding cannot be captured implicitly before C++20.
            desk::QueueDialogHandler([&, command = command](const desk::DialogEvent& e) {
                EXPECT_TRUE(e.frame);
                EXPECT_EQ(e.caption, "Review of the test");
                // The host's main window must not take input while the review is up; it is enabled
                // again once the review has returned.
                EXPECT_FALSE(host_.IsWindowEnabled());
                EXPECT_TRUE(ScriptEditorApp().m_bModalLoopRunning);
                EXPECT_EQ(CurrentReviewWindow()->m_hWnd, e.hwnd);
                EXPECT_EQ(AfxGetMainWnd(), CurrentReviewWindow());
                // The button is tried first and the menu only if that fails, so a command found in
                // just one of the two places still ends the review.
                EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, command) ||
                            desk::ChooseMenuCommand(e.hwnd, command));
            });
            EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, toggled)),
                      result);
            EXPECT_TRUE(host_.IsWindowEnabled());
            // The current window is gone when the call returns, so code that runs after a review
            // must not count on CurrentReviewWindow.
            EXPECT_EQ(CurrentReviewWindow(), nullptr);
            EXPECT_FALSE(ScriptEditorApp().m_bModalLoopRunning);
        }
        // Continue while no loop runs does nothing: the window stays until closed.
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            // Pretends that no loop is running while the command is sent. The flag is put back
            // before the window is closed, so that the close finds the state of a normal review.
            ScriptEditorApp().m_bModalLoopRunning = FALSE;
            ::SendMessageA(e.hwnd, WM_COMMAND, ID_CM_CONTINUE, 0);
            // ContinueModal stays true until the modal loop has been told to end, so this shows
            // that the command did not end it.
            EXPECT_TRUE(CurrentReviewWindow()->ContinueModal());
            ScriptEditorApp().m_bModalLoopRunning = TRUE;
            EXPECT_TRUE(desk::Close(e.hwnd));
        });
        // Closing the window counts as cancelling, hence 2.
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, toggled)), 2);
        // The second review made no new fonts and took the new host window.
        EXPECT_EQ(ScriptEditorApp().m_nResourceSetUps, 1);
        EXPECT_EQ(ScriptEditorApp().m_hwndHost, host_.m_hWnd);
    });
}

TEST_P(ReviewTest, TheWindowKeepsItsSettingsInTheProfile) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        // The default placement starts one icon width in from the corner and takes half the
        // full-screen width and two thirds of its height. With an icon of 32 and a full-screen
        // area of 1024 by 768 that gives 32, 32, 544, 544.
        const int offset = ::GetSystemMetrics(SM_CXICON);
        const int w = ::GetSystemMetrics(SM_CXFULLSCREEN), h = ::GetSystemMetrics(SM_CYFULLSCREEN);
        // No stored placement; a stored "conflicts only" is not read by a one-script review.
        Store(CM_KEY_CONFLICTS, "1");
        Store(CM_KEY_DETAILS, "1");
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CRect r;
            ::GetWindowRect(e.hwnd, &r);
            EXPECT_EQ(r, CRect(offset, offset, offset + w / 2, offset + 2 * h / 3));
            CScriptFrame* frame = CurrentReviewWindow();
            EXPECT_TRUE(frame->m_bDetails);
            EXPECT_FALSE(frame->m_bConflictsOnly);
            EXPECT_FALSE(frame->HasTwoLists());
            // Details on: the caused operations are listed too.
            EXPECT_EQ(frame->MainList()->GetCount(), static_cast<int>(first->nCount) - 2);
            ::MoveWindow(e.hwnd, 30, 40, 500, 400, TRUE);
            // Switching graphical changes on adds the two operations that were missing from the
            // count above, so the list then holds the whole script.
            EXPECT_TRUE(desk::ChooseMenuCommand(e.hwnd, ID_CM_GRAPHICAL));
            EXPECT_EQ(frame->MainList()->GetCount(), static_cast<int>(first->nCount));
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
        // The position is stored as edges, not as a size: moved to 30, 40 with a size of 500 by
        // 400, the right edge is 530 and the bottom 440.
        EXPECT_EQ(Setting(CM_KEY_POSITION), "30,40,530,440,0,-1");
        EXPECT_EQ(Setting(CM_KEY_DETAILS), "1");
        EXPECT_EQ(Setting(CM_KEY_GRAPHICAL), "1");
        // The window had conflicts only switched off, and closing it writes that state back over
        // the "1" stored before the review.
        EXPECT_EQ(Setting(CM_KEY_CONFLICTS), "0");
        // The stored placement is used next time; one more than 100 wider than the screen is not.
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CRect r;
            ::GetWindowRect(e.hwnd, &r);
            EXPECT_EQ(r, CRect(30, 40, 530, 440));
            desk::Close(e.hwnd);
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
        // The stored left edge is 0, so the width is w + 101, one more than is accepted.
        Store(CM_KEY_POSITION, ("0,0," + std::to_string(w + 101) + ",300,0,-1").c_str());
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CRect r;
            ::GetWindowRect(e.hwnd, &r);
            // The left edge alone tells which placement was used: the stored one starts at 0, the
            // default one at the icon width.
            EXPECT_EQ(r.left, offset);
            desk::Close(e.hwnd);
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
    });
}

TEST_P(ReviewTest, ToolTipsHelpAndTheCommandsEachFrameHas) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_EQ(desk::HoverToolbarButton(e.hwnd, ID_CM_CONTINUE), "Continue");
            EXPECT_EQ(desk::HoverToolbarButton(e.hwnd, ID_CM_SAVE_LOCAL),
                      "Save updated model in KD1 file");
            EXPECT_EQ(desk::HoverToolbarButton(e.hwnd, ID_CM_INFO), "Quorvant change information");
            // Idle updates come from the review's timer.
            desk::AdvanceClock(CM_IDLE_PERIOD + 10);
            // One script: Conflicts only has no handler and is disabled; Save local runs.
            const HWND toolbar = desk::FindToolbarButton(e.hwnd, ID_CM_CONFLICTS);
            EXPECT_NE(toolbar, nullptr);
            EXPECT_FALSE(desk::ClickToolbarButton(e.hwnd, ID_CM_CONFLICTS));
            // The button needs a find in force, and no criteria have been set in this review.
            EXPECT_FALSE(desk::ClickToolbarButton(e.hwnd, ID_CM_FIND_NEXT)) << "no find in force";
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_SAVE_LOCAL));
            // F1 on a menu item gives its help; without one, the default context.
            EXPECT_TRUE(desk::PressKeyOnMenuItem(e.hwnd, ID_CM_TOGGLE, VK_F1));
            ::SendMessageA(e.hwnd, WM_COMMAND, ID_HELP, 0);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CONTINUE));
        });
        // The test runs once for each server in the same process, so the count of the run before
        // has to be cleared.
        savedLocally_ = 0;
        ReviewArguments a = Arguments(object, first, nullptr, script, 0, nullptr);
        // Save local is available because a callback is given; the two-script test passes none and
        // finds the button disabled.
        a.onSaveLocal = [] { ++savedLocally_; };
        EXPECT_EQ(RunScriptReview(a), 0);
        EXPECT_EQ(savedLocally_, 1);
        const auto& help = desk::HelpRequests();
        // Two requests: the first from F1 on the Toggle menu item, the second from the help
        // command, which has no menu item to go by and so asks for the default context.
        ASSERT_EQ(help.size(), 2u);
        EXPECT_EQ(help[0].file, "review.hlp");
        EXPECT_EQ(help[0].data, 32210u);
        EXPECT_EQ(help[1].data, static_cast<ULONG_PTR>(CM_HELP_DEFAULT));
        // Without a help file no help is asked for.
        desk::Reset();
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            ::SendMessageA(e.hwnd, WM_COMMAND, ID_HELP, 0);
            desk::Close(e.hwnd);
        });
        a.helpFile = "";
        EXPECT_EQ(RunScriptReview(a), 2);
        EXPECT_TRUE(desk::HelpRequests().empty());
        // The same command can have a help context with one value of the second argument and 0
        // with the other.
        EXPECT_EQ(HelpContextOfCommand(ID_CM_INFO, TRUE), 0u);
        EXPECT_EQ(HelpContextOfCommand(ID_CM_INFO, FALSE), 32200u);
    });
}

TEST_P(ReviewTest, FindNextBringsAHiddenMatchIntoTheListAndSelectsIt) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CScriptFrame* frame = CurrentReviewWindow();
            CScriptOperationList* list = frame->MainList();
            // Taken before the search, so that the growth by one line can be put down to the
            // hidden match alone.
            const int before = list->GetCount();
            // The criteria as the find sheet leaves them: graphical changes, found one by one.
            CFilterChoice graphical;
            graphical.values = {kKindGraphical};
            // Sets the criteria straight on the filter, without the sheet. m_bInForce has to be
            // set as well, because Find Next is disabled while no find is in force.
            frame->GetFilter()->Find<COperationCriterion>()->TakeChoices(graphical);
            frame->GetFilter()->m_bInForce = TRUE;
            frame->GetFilter()->m_bFindFirst = TRUE;
            // Lets the review's timer run once, so that the idle update notices the new find and
            // enables the button before it is clicked.
            desk::AdvanceClock(CM_IDLE_PERIOD + 10);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_FIND_NEXT));
            const HQVITEM rect = ItemOf(first, "{\\bUpdate\\} Entity 'Customer': {\\uRect");
            EXPECT_EQ(list->GetCount(), before + 1) << "the hidden match came into the list";
            EXPECT_EQ(list->GetSelCount(), 1);
            EXPECT_EQ(list->GetSel(list->LineOf(rect)), 1);
            EXPECT_NE(GetItemProp(rect, kItemFindMark), 0u);
            // The second search goes through the menu, to show that both ways lead to the same
            // command and carry on from the last match.
            EXPECT_TRUE(desk::ChooseMenuCommand(e.hwnd, ID_CM_FIND_NEXT));
            const HQVITEM rect2 = ItemOf(first, "{\\bUpdate\\} Entity 'Order': {\\uRect");
            EXPECT_EQ(list->GetSel(list->LineOf(rect2)), 1);
            // The selection moved rather than grew: the first match stays in the list but is no
            // longer selected.
            EXPECT_EQ(list->GetSelCount(), 1);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
    });
}

// ---- The find sheet used by a person at an X screen with the mouse alone ----------------------

// The person's part, played by xdotool once the sheet is up: a click on "Delete" in the Type
// list, on "Find non-matches" and on "Hide unmatched"; then, once the program has compared the
// screen with the sheet painted afresh, a click on "Find All".
struct MouseFind {
    std::string display;
    // The script creates `ready` after its three clicks and waits for `go`; the timer creates `go`
    // once the screen has been compared. Neither file exists at the start, so their presence alone
    // is the signal.
    std::string ready, go; // files through which the script and the program take turns
    pid_t input = -1;
    // Stays -1 while the script has not been collected. After that it is the exit code, or 128
    // when a signal ended the script, so 0 means that the script ran to its end.
    int inputStatus = -1;
    // The id of the timer that runs MouseFindTurn, or 0 when there is none to stop.
    UINT_PTR turnTimer = 0;
    // A script that hangs is ended at this time: past the screen watch's own limit, so that a
    // picture that never came is told by the watch, not by this guard.
    std::chrono::steady_clock::time_point deadline;
    std::string ended; // why the guard ended the script, for the failure's message
    // Says that the waiting for the screen is over, not that the picture was right. Whether the
    // sheet was seen at all is asked of `watch`.
    bool compared = false;
    std::unique_ptr<xtest::ScreenWatch> watch;
    std::string shown;             // what the wait for the screen saw
    xtest::PictureComparison seen; // the screen against the sheet painted afresh
};
// A timer procedure has no argument for data of one's own, so the two callbacks find the run here.
// It points at a local of the test and must be null again before that local goes.
MouseFind* g_mouseFind = nullptr;
constexpr std::chrono::seconds kMouseFindLimit{150};

HWND FindSheetWindow() {
    // Found by its caption, so the result is null both before the sheet is up and after it has
    // closed. The script looks for the same caption.
    return ::FindWindowA(nullptr, "Quorvant Find in Script");
}

// The middle of a control of the sheet, or of a list's line, on the screen.
std::string PointOf(const char* name, HWND control, int line = -1) {
    RECT r;
    // A list line's rectangle comes in the list's client coordinates and has to be mapped to the
    // screen; GetWindowRect gives screen coordinates already.
    if (line >= 0) {
        ::SendMessageA(control, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
        ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        ::GetWindowRect(control, &r);
        // Without this the middle could fall on the text or on the empty space after it. With a
        // left edge of 100 the click lands at 106.
        r.right = r.left + 12; // a check box is clicked on its box
    }
    // The result is a line of shell assignments. For the name "L" and a middle of 106, 58 it reads
    // "LX=106 LY=58", which the script then uses as $LX and $LY.
    return std::string(name) + "X=" + std::to_string((r.left + r.right) / 2) + " " + name +
           "Y=" + std::to_string((r.top + r.bottom) / 2) + "\n";
}

void CALLBACK MouseFindTurn(HWND, UINT, UINT_PTR id, DWORD) {
    // Called every 100 ms, also while the sheet's own modal loop runs, since timer messages are
    // dispatched there too. Each call does what can be done now and returns; nothing here may
    // wait, or the sheet would stop painting and taking clicks.
    MouseFind* run = g_mouseFind;
    if (!run) return;
    // The check for an empty `ended` makes the guard act once, so the explanation is not written
    // anew and the signal is not sent again while the script is still going down.
    if (run->inputStatus < 0 && run->ended.empty() &&
        std::chrono::steady_clock::now() > run->deadline) {
        run->ended = std::string("the person's script had not ended after ") +
                     std::to_string(kMouseFindLimit.count()) + " s; it had " +
                     (std::filesystem::exists(run->ready) ? "" : "not ") +
                     "made its three clicks, and the screen had " + (run->compared ? "" : "not ") +
                     "been compared";
        // The script is not collected here by force; the waitpid below picks it up, in this call
        // or a later one, and records 128 since a signal ended it.
        kill(run->input, SIGTERM);
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 at once while the script is still running, so the callback
    // does not block. The status is stored because a process can be collected just once.
    if (run->inputStatus < 0 && waitpid(run->input, &status, WNOHANG) == run->input) {
        run->inputStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        ::KillTimer(nullptr, id);
        // Tells the end of the test that the timer is already stopped.
        run->turnTimer = 0;
        // The script ended early: the sheet is ended for it.
        if (const HWND sheet = FindSheetWindow())
            ::PostMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDC_CM_SHEET_CANCEL, BN_CLICKED), 0);
        // When the script ended normally, its last click has usually closed the sheet, so there is
        // no window to send the cancel to.
        return;
    }
    // Nothing to do until the three clicks are made, or once the comparison is over.
    if (run->compared || !std::filesystem::exists(run->ready)) return;
    const HWND sheet = FindSheetWindow();
    if (!sheet) return;
    // The X screen shows the sheet as the program painted it, and that is what the program
    // paints afresh.
    if (!run->watch) run->watch = std::make_unique<xtest::ScreenWatch>(run->display, sheet);
    // A false result means that the watch has not finished, so the next turn looks again.
    if (!run->watch->Look()) return;
    run->shown = run->watch->Told();
    if (run->watch->Seen()) run->seen = xtest::CompareWithFreshPaint(*run->watch, sheet);
    // Set even if the watch gave up without seeing the sheet. The script is then released all the
    // same, and the test reports the failure from `shown` instead of hanging.
    run->compared = true;
    // The existence of this file ends the script's waiting loop, after which it clicks "Find All".
    std::ofstream(run->go) << "go\n";
}

// The sheet is up: the person starts, aimed at its controls where they are.
void CALLBACK MouseFindStart(HWND, UINT, UINT_PTR id, DWORD) {
    // Runs from a timer that was set before the sheet was opened, and tries again every 200 ms
    // until the sheet is found. It then stops that timer, so the script is started once.
    const HWND sheet = FindSheetWindow();
    if (!sheet) return; // not yet
    ::KillTimer(nullptr, id);
    MouseFind* run = g_mouseFind;
    // Works out the points from the controls as they stand now, so the script does not depend on a
    // fixed layout. List lines count from 0, so 4 is the fifth line.
    const std::string where =
        PointOf("L", desk::FindControl(sheet, IDC_CM_LIST_TYPE), 4) + // Delete
        PointOf("N", desk::FindControl(sheet, IDC_CM_NEGATE)) +
        PointOf("H", desk::FindControl(sheet, IDC_CM_HIDE_UNMATCHED)) +
        PointOf("A", desk::FindControl(sheet, IDC_CM_FIND_ALL));
    // The assignments come first, then a wait until the X server shows the sheet. The pauses after
    // the clicks give the program time to handle each one before the next arrives.
    const std::string script =
        where +
        "xdotool search --sync --onlyvisible --name '^Quorvant Find in Script$' >/dev/null\n"
        "xdotool mousemove $LX $LY click 1\nsleep 0.3\n"
        "xdotool mousemove $NX $NY click 1\nsleep 0.3\n"
        "xdotool mousemove $HX $HY click 1\nsleep 0.5\n"
        "touch " +
        run->ready +
        "\n"
        "while [ ! -e " +
        run->go +
        " ]; do sleep 0.1; done\n"
        "xdotool mousemove $AX $AY click 1\n";
    run->input = xtest::StartInputScript(run->display, script);
    // The limit counts from the start of the script, so the time spent on opening the review does
    // not use it up.
    run->deadline = std::chrono::steady_clock::now() + kMouseFindLimit;
    run->turnTimer = ::SetTimer(nullptr, 0, 100, MouseFindTurn);
}

TEST_P(ReviewTest, APersonUsesTheFindSheetWithTheMouseAlone) {
    // Lives until the end of the test, past the last use of the display by the script and the
    // watch.
    xtest::XServer x;
    ASSERT_TRUE(x.ok()) << x.error();
    // The environment has to be set before the screen is opened, because the display library reads
    // it then. WAYLAND_DISPLAY is removed so that the library does not pick a session other than
    // this X server.
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string reason;
    ASSERT_TRUE(platform::screen::Open(&reason)) << reason;
    // The process id keeps test programs that run at the same time out of each other's folders.
    const std::string turns =
        std::filesystem::temp_directory_path() / ("cm_mouse_find_" + std::to_string(getpid()));
    std::filesystem::create_directories(turns);
    MouseFind run;
    run.display = x.display();
    run.ready = turns + "/ready";
    run.go = turns + "/go";
    // Set before the first timer can fire, since both callbacks read it.
    g_mouseFind = &run;
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CScriptFrame* frame = CurrentReviewWindow();
            ::SetTimer(nullptr, 0, 200, MouseFindStart);
            // The click returns only after the sheet has closed, which is why the timer that
            // starts the person is set on the line before. What follows sees the result of the
            // clicks.
            ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_FIND));
            // The desk ends the review (and answers what that asks) without the person.
            platform::screen::Close();
            // What the clicks chose is in force: deletes, negated, the others hidden.
            CScriptFilter* filter = frame->GetFilter();
            const CFilterChoice& kinds = filter->Find<COperationCriterion>()->GetChoice();
            EXPECT_EQ(kinds.values, std::vector<uintptr_t>{static_cast<uintptr_t>(kKindDelete)});
            // The second click, on "Find non-matches", negates the choice: the find takes the
            // operations that are not deletes.
            EXPECT_TRUE(kinds.negate);
            EXPECT_TRUE(filter->m_bHideUnmatched);
            EXPECT_TRUE(filter->m_bInForce);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
    });
    // Needed when the sheet closed before the timer had collected the script. It comes before
    // g_mouseFind is cleared and `run` goes out of scope.
    if (run.turnTimer) ::KillTimer(nullptr, run.turnTimer);
    // A script the timer has already collected must not be waited for again, so this is done only
    // while the status is still -1.
    if (run.inputStatus < 0) run.inputStatus = xtest::FinishInput(run.input);
    g_mouseFind = nullptr;
    platform::screen::Close();
    unsetenv("DISPLAY");
    std::filesystem::remove_all(turns);
    EXPECT_EQ(run.inputStatus, 0) << run.ended;
    // The page stayed on the screen as the program paints it.
    ASSERT_TRUE(run.compared);
    ASSERT_TRUE(run.watch && run.watch->Seen()) << run.shown;
    // Without this a comparison that looked at nothing would pass, as it would have no differences
    // either.
    EXPECT_GT(run.seen.compared, 0);
    EXPECT_EQ(run.seen.different, 0) << run.seen.first;
}

TEST_P(ReviewTest, TheInformationWindowsOwnLabelsStandClearOfTheirColumnsEdge) {
    // A null value deletes the entry, so the information window opens at its default size and the
    // column has its default width.
    AfxGetApp()->WriteProfileString(CM_SETTINGS_SECTION, CM_KEY_INFO_POSITION, nullptr);
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CScriptFrame* frame = CurrentReviewWindow();
            ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_INFO));
            CObjectInfoWnd* info = frame->GetInfoWindow();
            ASSERT_TRUE(info);
            // A label is drawn from 2 pixels into the property column; the column's separator
            // is its last pixel. Half a character's gap lies between them.
            const int column = info->GetColumnWidth(0);
            const int gap = ScriptEditorApp().m_nHalfCharWidth;
            CClientDC dc(info);
            // The texts are measured in the font named here, since a width taken in the context's
            // default font would say nothing about this one. The old font goes back before the
            // context is destroyed.
            CFont* old = dc.SelectObject(&ScriptEditorApp().m_fontNormal);
            for (UINT label :
                 {IDS_CM_INFO_OBJECT, IDS_CM_INFO_ID, IDS_CM_INFO_CREATED, IDS_CM_INFO_UPDATED,
                  IDS_CM_INFO_DESCRIPTION, IDS_CM_INFO_PARENTS, IDS_CM_INFO_CHILDREN,
                  IDS_CM_INFO_OPERATIONS, IDS_CM_INFO_TOP_LEVEL, IDS_CM_INFO_VISIBLE,
                  IDS_CM_INFO_CREATES, IDS_CM_INFO_DELETES, IDS_CM_INFO_UPDATES,
                  IDS_CM_INFO_GRAPHICAL, IDS_CM_INFO_CANCELLED, IDS_CM_INFO_CONFLICTS}) {
                const CString text = LoadLibraryString(label);
                // With a column of 100 and a gap of 4, for example, a label may be at most 93
                // wide: 2 + 93 + 4 is 99, the last place before the separator's pixel.
                EXPECT_LE(2 + dc.GetTextExtent(text).cx + gap, column - 1)
                    << static_cast<const char*>(text);
            }
            dc.SelectObject(old);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
    });
}

TEST_P(ReviewTest, TheInformationWindowKeepsItsOperationThroughARefill) {
    OneWay([&](QVDISPLAYLIST* first, HQVSCRIPT script, QVTOGGLEPROC, HQVOBJ object) {
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CScriptFrame* frame = CurrentReviewWindow();
            CScriptOperationList* list = frame->MainList();
            const HQVITEM remove = ItemOf(first, "{\\bDelete\\} Entity 'Item'");
            const int before = list->LineOf(remove);
            ASSERT_GT(before, 0);
            ASSERT_TRUE(desk::SelectLine(list->m_hWnd, before));
            // Gives the idle update a turn after the selection, before the toolbar is used.
            desk::AdvanceClock(CM_IDLE_PERIOD + 10);
            ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_INFO));
            CObjectInfoWnd* info = frame->GetInfoWindow();
            ASSERT_TRUE(info);
            EXPECT_EQ(info->GetShownItem(0), remove);
            // Show details: the lists are filled again, and the operation moves down.
            EXPECT_TRUE(desk::ChooseMenuCommand(e.hwnd, ID_CM_DETAILS));
            EXPECT_GT(list->LineOf(remove), before);
            EXPECT_EQ(list->GetSelCount(), 1);
            EXPECT_EQ(list->GetSel(list->LineOf(remove)), 1);
            EXPECT_EQ(info->GetShownItem(0), remove);
            // The first line shown, then taken out of the list by a find that hides what does
            // not match: the window shows what stands on the first line now.
            const HQVITEM top = list->ItemAt(0);
            // If the two were the same, the filter set below would keep the first line instead of
            // taking it out.
            ASSERT_NE(top, remove);
            ASSERT_TRUE(desk::SelectLine(list->m_hWnd, 0));
            EXPECT_EQ(info->GetShownItem(0), top);
            CFilterChoice deletes;
            deletes.values = {kKindDelete};
            frame->GetFilter()->Find<COperationCriterion>()->TakeChoices(deletes);
            frame->GetFilter()->m_bInForce = TRUE;
            frame->GetFilter()->m_bHideUnmatched = TRUE;
            // The criteria were set straight on the filter and not through the sheet, so the frame
            // has to be told to fill its lists again.
            frame->Refresh(TRUE);
            EXPECT_EQ(list->LineOf(top), -1);
            EXPECT_EQ(list->ItemAt(0), remove);
            EXPECT_EQ(list->GetSel(0), 1);
            EXPECT_EQ(info->GetShownItem(0), remove);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, nullptr, script, 0, nullptr)), 2);
    });
}

TEST_P(ReviewTest, TwoScriptsOpenTheParallelWindowEvenWithAnEmptyLeftList) {
    AddConflictingVersions();
    bool reviewed = false;
    SetReview([&](HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT script,
                  HQVSCRIPT opposing, QVTOGGLEPROC toggled) -> KDMURC {
        reviewed = true;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            // The window is the one the running review opened; it is valid inside this handler and
            // gone once RunScriptReview returns.
            CScriptFrame* frame = CurrentReviewWindow();
            EXPECT_TRUE(frame->HasTwoLists());
            EXPECT_EQ(frame->MainList()->GetCount(), frame->GetRightView()->List().GetCount());
            EXPECT_EQ(frame->GetLeftView()->Heading().GetTitle(),
                      CString("Client Changes to Quorvant Diagram V Buyer"));
            EXPECT_EQ(frame->GetRightView()->Heading().GetTitle(),
                      CString("Conflicting Properties of matching Objects in Target Diagram V "
                              "Buyer"));
            // The idle update has to run before the buttons are tried, because it is what disables
            // a command that has no handler.
            desk::AdvanceClock(CM_IDLE_PERIOD + 10);
            EXPECT_FALSE(desk::ClickToolbarButton(e.hwnd, ID_CM_SAVE_LOCAL)) << "no handler";
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CONFLICTS));
            EXPECT_TRUE(frame->m_bConflictsOnly);
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CONTINUE));
        });
        EXPECT_EQ(RunScriptReview(Arguments(object, first, second, script, opposing, toggled)), 0);
        // In a two-script review the setting belongs to the window and is stored on closing,
        // unlike in a one-script review, which ignores what was stored.
        EXPECT_EQ(Setting(CM_KEY_CONFLICTS), "1");
        // An empty left list still opens the two-script window. The items come as the library
        // hands them out, unlinked.
        for (QVDISPLAYLIST* list : {first, second})
            for (uint32_t i = 0; i < list->nCount; ++i)
                QVUpdateDisplaySetProp(list->pItems[i], kItemNext, 0);
        // The review above stored "1" here. Left like that, the next window would open with
        // conflicts only on, and the right list would not show the script as a whole.
        Store(CM_KEY_CONFLICTS, "0");
        QVDISPLAYLIST none{0, nullptr};
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            EXPECT_TRUE(CurrentReviewWindow()->HasTwoLists());
            // The right side is filled although the left script has no operations to pair with or
            // to lead the chain.
            EXPECT_GT(CurrentReviewWindow()->GetRightView()->List().GetCount(), 0);
            desk::Close(e.hwnd);
        });
        // The same lists serve a second review inside one callback, which is why the links of the
        // first were cleared above. Closing the window gives 2, but the callback itself still
        // returns 0.
        EXPECT_EQ(RunScriptReview(Arguments(object, &none, second, script, opposing, toggled)), 2);
        return 0;
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0, 0, nullptr), 0);
    EXPECT_TRUE(reviewed);
}

// The rows of an infobox table as "label=value" ("#" before numbers, "+" for an editable value).
std::vector<std::string> InfoRows(HRTM table) {
    // Turns a table into plain strings that outlive it, so that rows can still be compared after
    // the window has filled its tables anew. An editable name reads "Name+=Client", a read-only
    // one "Name=Buyer", and a count of twelve "Operations=#12".
    std::vector<std::string> out;
    // Columns are looked up by name, so the order in which the table holds them does not matter
    // here.
    const int label = rtm_col_index(table, "property"), type = rtm_col_index(table, "type");
    const int flags = rtm_col_index(table, "flags"), number = rtm_col_index(table, "int value");
    const int text = rtm_col_index(table, "string value");
    for (HRTMROW row = rtm_nth_row(table, 0); row; row = rtm_row_next(table, row)) {
        std::string line = reinterpret_cast<const char*>(rtm_row_val(label, row));
        line += (rtm_row_val(flags, row) & kInfoEditable) ? "+=" : "=";
        // Type 2 means that the value is text, held as a pointer in the string column; the other
        // types are read from the number column.
        if (rtm_row_val(type, row) == 2)
            line += reinterpret_cast<const char*>(rtm_row_val(text, row));
        else
            line += "#" + std::to_string(static_cast<long>(rtm_row_val(number, row)));
        out.push_back(line);
    }
    return out;
}

TEST_P(ReviewTest, TwoScriptsSideBySideInTheInformationWindowAndTheirReports) {
    AddConflictingVersions();
    bool reviewed = false;
    SetReview([&](HQVOBJ object, QVDISPLAYLIST* first, QVDISPLAYLIST* second, HQVSCRIPT script,
                  HQVSCRIPT opposing, QVTOGGLEPROC toggled) -> KDMURC {
        reviewed = true;
        desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
            CScriptFrame* frame = CurrentReviewWindow();
            CScriptOperationList& left = frame->GetLeftView()->List();
            // The first line holds the conflict, the two renames of 'Customer', so the information
            // window has an operation to show on both sides.
            ASSERT_TRUE(desk::SelectLine(left.m_hWnd, 0));
            desk::AdvanceClock(CM_IDLE_PERIOD + 10);
            ASSERT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_INFO));
            CObjectInfoWnd* info = frame->GetInfoWindow();
            ASSERT_TRUE(info);
            const std::vector<std::string> leftRows = InfoRows(info->GetTable(0));
            const std::vector<std::string> rightRows = InfoRows(info->GetTable(1));
            // Guards the indexing that follows; the handler returns nothing, so ASSERT can be used
            // here.
            ASSERT_GE(leftRows.size(), 2u);
            // Looking for the text at position 0 alone makes this a test for a prefix; the rest of
            // the object's designation is left open.
            EXPECT_EQ(leftRows[0].rfind("Object=Entity '", 0), 0u) << leftRows[0];
            EXPECT_NE(std::find(leftRows.begin(), leftRows.end(), "Name+=Client"), leftRows.end())
                << ::testing::PrintToString(leftRows);
            // Only the left side may be edited.
            EXPECT_NE(std::find(rightRows.begin(), rightRows.end(), "Name=Buyer"), rightRows.end())
                << ::testing::PrintToString(rightRows);
            // "Name" of both sides stands on one display line.
            const HRTM map = info->GetMap();
            bool paired = false;
            for (HRTMROW row = rtm_nth_row(map, 0); row; row = rtm_row_next(map, row)) {
                const long l = static_cast<long>(rtm_row_val(0, row));
                const long r = static_cast<long>(rtm_row_val(1, row));
                // The map counts from 1 and the vectors from 0, hence the minus 1: a map row of 3
                // and 4 compares leftRows[2] with rightRows[3].
                if (l > 0 && r > 0 && leftRows[static_cast<size_t>(l - 1)] == "Name+=Client" &&
                    rightRows[static_cast<size_t>(r - 1)] == "Name=Buyer")
                    paired = true;
            }
            EXPECT_TRUE(paired);
            // The statistics of both lists.
            frame->ShowStatistics();
            // Read again because the same tables now hold the statistics; leftRows and rightRows
            // keep the copies made earlier.
            const std::vector<std::string> counts = InfoRows(info->GetTable(0));
            ASSERT_FALSE(counts.empty());
            EXPECT_EQ(counts[0], "Operations=#" + std::to_string(left.Counts().operations));
            // The row labelled "Conflicts" shows the number of paired operations, so deletes that
            // both scripts make count here along with the real conflict.
            EXPECT_EQ(counts.back(), "Conflicts=#" + std::to_string(left.Counts().paired));
            EXPECT_EQ(InfoRows(info->GetTable(1)).size(), counts.size());
            EXPECT_TRUE(platform::SaveWindowPng(info->m_hWnd,
                                                PngName("information_two", GetParam()).c_str()));
            // The reports the two-script window offers, and its conflicts report.
            const HRTM reports = frame->ListReports();
            std::vector<std::string> names;
            for (HRTMROW row = rtm_nth_row(reports, 0); row; row = rtm_row_next(reports, row))
                names.push_back(reinterpret_cast<const char*>(rtm_row_val(0, row)));
            // The caller owns the table that ListReports returns. The names were copied into
            // strings first, so they stay valid after this.
            rtm_delete(reports);
            EXPECT_EQ(names, (std::vector<std::string>{"File Changes with Details", "File changes",
                                                       "Server Changes with Details",
                                                       "Server changes", "Conflicts", "Matches"}));
            HRTM matches = 0;
            // The report is handed back through the last argument and belongs to the caller, who
            // deletes it after use.
            EXPECT_EQ(frame->RunReport("Matches", ReportProgress(), &matches), 0);
            ASSERT_TRUE(matches);
            EXPECT_GT(rtm_get_nrows(matches), 0u);
            EXPECT_EQ(rtm_get_ncols(matches), 18);
            rtm_delete(matches);
            HRTM conflicts = 0;
            EXPECT_EQ(frame->RunReport("Conflicts", ReportProgress(), &conflicts), 0);
            ASSERT_TRUE(conflicts);
            bool nameConflict = false;
            const int property = rtm_col_index(conflicts, "Property");
            // Other rows may have no property, so each value is checked for null before it is read
            // as text.
            for (HRTMROW row = rtm_nth_row(conflicts, 0); row; row = rtm_row_next(conflicts, row))
                if (!rtm_is_null(property, row) && std::string(reinterpret_cast<const char*>(
                                                       rtm_row_val(property, row))) == "Name") {
                    nameConflict = true;
                    EXPECT_STREQ(reinterpret_cast<const char*>(
                                     rtm_row_val(rtm_col_index(conflicts, "+File Value"), row)),
                                 "Client");
                    EXPECT_STREQ(reinterpret_cast<const char*>(
                                     rtm_row_val(rtm_col_index(conflicts, "+Server Value"), row)),
                                 "Buyer");
                }
            EXPECT_TRUE(nameConflict);
            rtm_delete(conflicts);
            HRTM none = 0;
            // A name this window does not offer gives 3 rather than an empty report. Nothing is
            // deleted afterwards, as no table is expected.
            EXPECT_EQ(frame->RunReport("Script", ReportProgress(), &none), 3)
                << "a report of the one-script window";
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CM_CANCEL));
        });
        // The information window is still open when Cancel is chosen, so this also covers a review
        // that ends with its second window up.
        EXPECT_EQ(RunScriptReview(Arguments(object, first, second, script, opposing, toggled)), 2);
        EXPECT_EQ(CurrentReviewWindow(), nullptr);
        return 0;
    });
    EXPECT_EQ(QVDiagramDiff(90000, 90002, ReviewThroughFunction, 1, 0, 0, nullptr), 0);
    EXPECT_TRUE(reviewed);
    // The position is written when the information window closes. Nothing in this test closes it
    // directly, so a stored value shows that the end of the review did.
    EXPECT_NE(Setting(CM_KEY_INFO_POSITION), "") << "closing the review closes the window";
}

// Repeats each review test for both kinds of server, so state that lasts for the whole process,
// such as savedLocally_ or the class labels, is met again by the second run.
INSTANTIATE_TEST_SUITE_P(Servers, ReviewTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace cmtest
