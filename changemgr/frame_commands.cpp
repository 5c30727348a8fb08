// The commands of the review window and when each is enabled, all in one place, with the find
// sheet's run and the opening and closing of the filter text and information windows.
#include "changemgr/filter_sheet.h"
#include "changemgr/filter_text_window.h"
#include "changemgr/module_state.h"
#include "changemgr/object_info_window.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"

// Routes the review window's menu and toolbar commands, with update handlers that derive enabling
// and check marks from the same state the commands change. That state is the filter's flags, the
// view switches and the pointers to the filter text and information windows, where a non-null
// pointer means the window is open. The find command lets the sheet edit the shared filter, then
// searches or refreshes by what the sheet left in it. Unmatched lines count as hidden only for a
// filter in force that is not a find-first one.
BOOL CScriptFrame::FilterHidesUnmatched() const {
    return m_pFilter && m_pFilter->m_bInForce && m_pFilter->m_bHideUnmatched &&
           !m_pFilter->m_bFindFirst;
}

void CScriptFrame::OnContinue() {
    // Continue ends the modal loop with 0 and Cancel with 2, which is how the loop's caller tells
    // them apart; without a running loop both do nothing.
    if (ScriptEditorApp().m_bModalLoopRunning) EndModalLoop(0);
}

void CScriptFrame::OnCancelReview() {
    if (ScriptEditorApp().m_bModalLoopRunning) EndModalLoop(2);
}

void CScriptFrame::OnExit() {
    SendMessage(WM_CLOSE);
}

void CSingleScriptFrame::OnSaveLocal() {
    CScriptEditorApp& app = ScriptEditorApp();
    // Disabled during the callback so that the user cannot start another command in this window
    // before it returns.
    EnableWindow(FALSE);
    if (app.m_pfnSaveLocal) {
        // The callback belongs to the caller, so it runs under the caller's MFC module state; the
        // guard restores ours at the end of this block.
        AFX_MAINTAIN_STATE host(app.m_pCallerState ? app.m_pCallerState : AfxGetModuleState());
        app.m_pfnSaveLocal();
    }
    EnableWindow(TRUE);
}

void CScriptFrame::OnReport() {
    OpenReports();
}

void CScriptFrame::OnUpdateReport(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bReportOpen ? 1 : 0);
}

void CScriptFrame::OnToggle() {
    ToggleMainSelection();
}

void CScriptFrame::OnUpdateToggle(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pActivatedList && m_pActivatedList->m_bCanToggle);
}

void CScriptFrame::OnFind() {
    RunFindSheet();
}

void CScriptFrame::OnFindNext() {
    // Repeats the test of OnUpdateFindNext, so the command has no effect without a filter in force
    // however it arrives.
    if (m_pFilter && m_pFilter->m_bInForce) FindNextMatch();
}

void CScriptFrame::OnUpdateFindNext(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pFilter && m_pFilter->m_bInForce);
}

void CScriptFrame::OnFilterText() {
    ToggleFilterTextWindow();
}

void CScriptFrame::OnUpdateFilterText(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pFilter && m_pFilter->m_bInForce);
    pCmdUI->SetCheck(m_pFilterTextWnd ? 1 : 0);
}

void CScriptFrame::OnInfo() {
    ToggleInformationWindow();
}

void CScriptFrame::OnUpdateInfo(CCmdUI* pCmdUI) {
    // An open window keeps the command enabled even without an activated list, so that it can
    // still be closed.
    pCmdUI->Enable(m_pInfoWnd != nullptr || m_pActivatedList != nullptr);
    pCmdUI->SetCheck(m_pInfoWnd ? 1 : 0);
}

void CScriptFrame::OnDetails() {
    m_bDetails = !m_bDetails;
    Refresh(TRUE);
}

void CScriptFrame::OnUpdateDetails(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!FilterHidesUnmatched());
    pCmdUI->SetCheck(m_bDetails ? 1 : 0);
}

void CScriptFrame::OnGraphical() {
    m_bGraphical = !m_bGraphical;
    Refresh(TRUE);
}

void CScriptFrame::OnUpdateGraphical(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!FilterHidesUnmatched());
    pCmdUI->SetCheck(m_bGraphical ? 1 : 0);
}

void CParallelScriptFrame::OnConflicts() {
    m_bConflictsOnly = !m_bConflictsOnly;
    Refresh(TRUE);
}

void CParallelScriptFrame::OnUpdateConflicts(CCmdUI* pCmdUI) {
    BOOL paired = FALSE;
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view && view->List().Counts().paired > 0) paired = TRUE;
    // One side with paired operations is enough. The command also stays enabled while the mode is
    // on, so it can be switched off after the paired counts fall to zero.
    pCmdUI->Enable(m_bConflictsOnly || paired);
    pCmdUI->SetCheck(m_bConflictsOnly ? 1 : 0);
}

void CScriptFrame::OnHelpContents() {
    if (CurrentReviewWindow() == nullptr || ReviewHelpFile().IsEmpty()) return;
    ::WinHelpA(m_hWnd, ReviewHelpFile(), HELP_CONTENTS, 0);
}

void CScriptFrame::OnAbout() {
    CDialog about(IDD_CM_ABOUT, this);
    about.DoModal();
}

// --- The find sheet
// -------------------------------------------------------------------------------
void CScriptFrame::RunFindSheet() {
    if (!m_pFilter) return;
    // Read before the sheet runs, because the sheet works directly on this filter and may change
    // the flag.
    const BOOL wasInForce = m_pFilter->m_bInForce;
    PushHelpContext(CM_HELP_FIND);
    INT_PTR result;
    {
        CScriptFilterSheet sheet(m_pFilter.get(), ScriptEditorApp().m_hRepository, this);
        result = sheet.DoModal();
    }
    PopHelpContext();
    if (result != IDOK) {
        if (wasInForce) Refresh(FALSE);
        return;
    }
    if (m_pFilterTextWnd) m_pFilterTextWnd->Refill();
    RemoveFindMarks();
    // The sheet was confirmed but left no filter in force: the old marks are already removed and
    // no search is run.
    if (!m_pFilter->m_bInForce) {
        Refresh(wasInForce);
        return;
    }
    const BOOL found = m_pFilter->m_bFindFirst ? FindFirst() : FindAll();
    if (!found) {
        ReviewMessageBox(LoadLibraryString(IDS_CM_NO_MATCHES), MB_OK | MB_ICONEXCLAMATION);
        // A search without matches does not stay in force, so Find Next is disabled again.
        m_pFilter->m_bInForce = FALSE;
        if (wasInForce) Refresh(FALSE);
    }
}

// --- The filter text and information windows
// -----------------------------------------------------------------------
void CScriptFrame::ToggleFilterTextWindow() {
    if (m_pFilterTextWnd) {
        FilterTextWindowClosing();
        return;
    }
    auto* window = new CFilterTextWnd(this);
    // The pointer is stored only after success; on failure the object is already gone.
    if (window->Open()) m_pFilterTextWnd = window;
}

void CScriptFrame::FilterTextWindowClosing() {
    CFilterTextWnd* window = m_pFilterTextWnd;
    // Cleared before Close, so a call that comes back here during destruction finds null and does
    // not close the window twice.
    m_pFilterTextWnd = nullptr;
    if (window) window->Close();
}

void CScriptFrame::ToggleInformationWindow() {
    if (m_pInfoWnd) {
        InfoWindowClosing();
        return;
    }
    auto* window = new CObjectInfoWnd(this);
    if (!window->Open()) return;
    m_pInfoWnd = window;
    CScriptOperationList* list = m_pActivatedList ? m_pActivatedList : MainList();
    // The statistics are the fallback, both when there is no list and when ShowLine reports that
    // it showed nothing.
    if (!list || !window->ShowLine(list, -1)) window->ShowStatistics();
}

void CScriptFrame::InfoWindowClosing() {
    CObjectInfoWnd* window = m_pInfoWnd;
    // Same order as for the filter text window: forget the pointer first, then close.
    m_pInfoWnd = nullptr;
    if (window) window->Close();
}
