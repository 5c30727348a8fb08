// One review: early messages, the window, the modal loop.
#include "changemgr/review_session.h"

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"
#include "platform/win/nls.h"

namespace {

// Runs one review from its arguments to a result of 0 or 2. RunScriptReview first shows the early
// messages, which can settle the result without a window; otherwise it picks a one-list or
// two-list frame, disables the host and runs the frame's modal loop. While the frame lives, the
// current review window and the application's main window point at it. Class names in the messages
// go through an optional label function that stays set between reviews.
CString Format2(UINT id, const char* first, const char* second) {
    CString text;
    AfxFormatString2(text, id, first ? first : "", second ? second : "");
    return text;
}

// The static in this function is where the label function is kept; returning a reference lets
// QV_SetClassLabels assign through it. It is null until set.
QVCLASSLABELPROC& ClassLabels() {
    static QVCLASSLABELPROC labels = nullptr;
    return labels;
}

// The class as the host's person knows it (QV_SetClassLabels), else its own name.
const char* ClassLabel(const char* className) {
    const QVCLASSLABELPROC labels = ClassLabels();
    const char* label = labels ? labels(className) : nullptr;
    return label && *label ? label : className;
}

} // namespace

void QV_SetClassLabels(QVCLASSLABELPROC labels) {
    ClassLabels() = labels;
}

KDMURC RunScriptReview(const ReviewArguments& a) {
    CScriptEditorApp& app = ScriptEditorApp();
    app.BeginReview(a.hwndHost, a.repository, a.onSaveLocal);
    bool firstEmpty = IsEmptyList(a.firstScript);
    bool secondEmpty = IsEmptyList(a.secondScript);
    const char* className = a.object ? QVObjectClass(a.object) : nullptr;
    const char* name = a.object ? QVObjectName(a.object) : nullptr;
    if (!className) className = "";
    if (!name) name = "";
    ReviewHelpFile() = a.helpFile ? a.helpFile : "";

    KDMURC result = 0;
    // Just the low 16 bits count as security: 0x10001 gives 1, 0x10000 gives 0.
    const unsigned security = static_cast<unsigned>(a.cancelFlags & 0xFFFF);
    const char* classLabel = ClassLabel(className);
    if (lstrcmpiA(className, "Library") == 0 && (security & 1)) {
        ReviewMessageBox(Format2(IDS_CM_LIBRARY_CANCELLED, classLabel, name),
                         MB_OK | MB_ICONEXCLAMATION);
        result = 2;
        // Marking both scripts empty sends this case out through the early return below, with
        // result 2.
        firstEmpty = secondEmpty = true;
    } else {
        // Each reason counts once, whatever its value: security 4 with dependent objects and no
        // names gives 1 + 1 + 0 = 2, hence the combined message. These messages leave result at 0
        // and the review goes on.
        const int reasons = (security != 0) + (a.dependentObjectsExist != 0) + (a.namesExist != 0);
        UINT message = 0;
        if (reasons >= 2)
            message = IDS_CM_CANCELLED_SEVERAL;
        else if (security)
            message = IDS_CM_CANCELLED_SECURITY;
        else if (a.dependentObjectsExist)
            message = IDS_CM_CANCELLED_DEPENDENTS;
        else if (a.namesExist)
            message = IDS_CM_CANCELLED_NAMES;
        if (message)
            ReviewMessageBox(Format2(message, classLabel, name), MB_OK | MB_ICONINFORMATION);
    }
    if (firstEmpty && secondEmpty) {
        if (QVAbbreviateDisplay(a.updateScript))
            ReviewMessageBox(LoadLibraryString(IDS_CM_NO_CONFLICTS), MB_OK | MB_ICONEXCLAMATION);
        return result;
    }

    CScriptFrame* frame;
    // An empty first script with a filled second one still opens the two-list window.
    if (secondEmpty)
        frame = new CSingleScriptFrame(a.sourceObject, a.object, a.localFile, a.updateScript,
                                       a.firstScript, a.title, a.onScriptToggled);
    else
        frame = new CParallelScriptFrame(a.sourceObject, a.object, a.localFile, a.updateScript,
                                         a.opposingUpdateScript, a.firstScript, a.secondScript,
                                         a.title, a.onScriptToggled);
    CurrentReviewWindow() = frame;
    app.m_pMainWnd = frame;
    // A frame whose window cannot be made has deleted itself. Nothing may then be applied
    // unreviewed: the user hears of it and the update is cancelled.
    if (!frame->CreateReviewWindow(a.hwndHost)) {
        CurrentReviewWindow() = nullptr;
        app.m_pMainWnd = nullptr;
        ReviewMessageBox(Format2(IDS_CM_WINDOW_FAILED, classLabel, name), MB_OK | MB_ICONSTOP);
        return 2;
    }

    frame->SetTimer(CM_IDLE_TIMER, CM_IDLE_PERIOD, nullptr);
    if (a.hwndHost) ::EnableWindow(a.hwndHost, FALSE);
    app.m_bModalLoopRunning = TRUE;
    const int ended = frame->RunModalLoop();
    app.m_bModalLoopRunning = FALSE;
    // The host is enabled before the frame it owns is destroyed; a disabled host could not take
    // the activation, and another application's window might come to the front.
    if (a.hwndHost) ::EnableWindow(a.hwndHost, TRUE);
    // The loop ends only with 0 (Continue) or 2; a window that went away inside it cancels.
    result = ended == 0 ? 0 : 2;
    // This comparison must come first: a frame destroyed inside the loop has cleared
    // CurrentReviewWindow and deleted itself, so its m_hWnd can no longer be read.
    if (CurrentReviewWindow() == frame && ::IsWindow(frame->m_hWnd)) {
        frame->KillTimer(CM_IDLE_TIMER);
        frame->CloseReview();
    }
    CurrentReviewWindow() = nullptr;
    app.m_pMainWnd = nullptr;
    return result;
}
