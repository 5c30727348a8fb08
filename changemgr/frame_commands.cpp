// The commands of the review window and when each is enabled, all in one place. The report,
// find-sheet, filter-text and information commands call the handlers those windows provide.
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "changemgr/script_frame.h"

BOOL CScriptFrame::FilterHidesUnmatched() const {
    return m_pFilter && m_pFilter->m_bInForce && m_pFilter->m_bHideUnmatched &&
           !m_pFilter->m_bFindFirst;
}

void CScriptFrame::OnContinue() {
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
    EnableWindow(FALSE);
    if (app.m_pfnSaveLocal) {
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

// --- The handlers of the windows that come with the report browser, the find sheet, the filter
// text window and the information window. Until those windows exist the commands do nothing.
void CScriptFrame::OpenReports() {}
void CScriptFrame::RunFindSheet() {}
void CScriptFrame::ToggleFilterTextWindow() {}
void CScriptFrame::ToggleInformationWindow() {}
