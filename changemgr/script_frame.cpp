// The review window: creation, settings, the two kinds of frame, what the lists report, help and
// closing. The command handlers are in frame_commands.cpp.
#include "changemgr/script_frame.h"

#include <cstdio>

#include "changemgr/display_item.h"
#include "changemgr/filter_text_window.h"
#include "changemgr/module_state.h"
#include "changemgr/object_info_window.h"
#include "changemgr/resource_ids.h"
#include "changemgr/toggle_rules.h"
#include "changemgr/utilities.h"
#include "objmodel/qvapi.h"
#include "outside/browselib/browselib.h"

// Builds the review window around one or two operation lists and carries out what the lists, the
// finds, help and the timers ask of it. CreateReviewWindow reads the settings, which place the
// window and the splitter while MFC creates the views, then makes the filter and fills the lists.
// The base frame works on MainList or on whichever of the left and right views exist; the derived
// frames supply the views and override what must reach both lists. CloseReview and OnDestroy shut
// the side windows, and PostNcDestroy ends with the object deleted.
BEGIN_MESSAGE_MAP(CScriptFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_COMMANDHELP, OnReviewCommandHelp)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_CM_CONTINUE, OnContinue)
ON_COMMAND(ID_CM_CANCEL, OnCancelReview)
ON_COMMAND(ID_CM_EXIT, OnExit)
ON_COMMAND(ID_CM_REPORT, OnReport)
ON_UPDATE_COMMAND_UI(ID_CM_REPORT, OnUpdateReport)
ON_COMMAND(ID_CM_TOGGLE, OnToggle)
ON_UPDATE_COMMAND_UI(ID_CM_TOGGLE, OnUpdateToggle)
ON_COMMAND(ID_CM_FIND, OnFind)
ON_COMMAND(ID_CM_FIND_NEXT, OnFindNext)
ON_UPDATE_COMMAND_UI(ID_CM_FIND_NEXT, OnUpdateFindNext)
ON_COMMAND(ID_CM_FILTER_TEXT, OnFilterText)
ON_UPDATE_COMMAND_UI(ID_CM_FILTER_TEXT, OnUpdateFilterText)
ON_COMMAND(ID_CM_INFO, OnInfo)
ON_UPDATE_COMMAND_UI(ID_CM_INFO, OnUpdateInfo)
ON_COMMAND(ID_CM_DETAILS, OnDetails)
ON_UPDATE_COMMAND_UI(ID_CM_DETAILS, OnUpdateDetails)
ON_COMMAND(ID_CM_GRAPHICAL, OnGraphical)
ON_UPDATE_COMMAND_UI(ID_CM_GRAPHICAL, OnUpdateGraphical)
ON_COMMAND(ID_CM_HELP_CONTENTS, OnHelpContents)
ON_COMMAND(ID_CM_ABOUT, OnAbout)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSingleScriptFrame, CScriptFrame)
ON_COMMAND(ID_CM_SAVE_LOCAL, OnSaveLocal)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CParallelScriptFrame, CScriptFrame)
ON_COMMAND(ID_CM_CONFLICTS, OnConflicts)
ON_UPDATE_COMMAND_UI(ID_CM_CONFLICTS, OnUpdateConflicts)
END_MESSAGE_MAP()

namespace {

// The toolbar's buttons, in the order of the images of its bitmap.
const UINT kToolbarButtons[] = {
    ID_CM_CONTINUE, ID_CM_CANCEL,    ID_SEPARATOR,      ID_CM_SAVE_LOCAL,
    ID_CM_REPORT,   ID_SEPARATOR,    ID_CM_TOGGLE,      ID_SEPARATOR,
    ID_CM_FIND,     ID_CM_FIND_NEXT, ID_CM_FILTER_TEXT, ID_SEPARATOR,
    ID_CM_INFO,     ID_CM_DETAILS,   ID_CM_GRAPHICAL,   ID_CM_CONFLICTS,
};

// Commands that share a help topic repeat its number, as Find and Find Next do. A command without
// an entry yields 0, which ShowHelp ignores and OnReviewCommandHelp replaces by another context.
const struct {
    UINT command;
    DWORD context;
} kHelpContexts[] = {
    {ID_CM_INFO, 32200},        {ID_CM_TOGGLE, 32210},        {ID_CM_CONTINUE, 32206},
    {ID_CM_SAVE_LOCAL, 32208},  {ID_CM_FIND, 32198},          {ID_CM_FIND_NEXT, 32198},
    {ID_CM_DETAILS, 32211},     {ID_CM_CONFLICTS, 32211},     {ID_CM_GRAPHICAL, 32211},
    {ID_CM_REPORT, 32209},      {ID_CM_EXIT, 32207},          {ID_CM_CANCEL, 32207},
    {ID_CM_FILTER_TEXT, 32199}, {ID_CM_HELP_CONTENTS, 32197},
};

// An absent or empty setting leaves *value alone, so the member keeps its default; the return
// value tells the two cases apart. Any first number but 0 counts as TRUE.
BOOL ReadDecimal(CWinApp* app, const char* key, BOOL* value) {
    const CString text = app->GetProfileString(CM_SETTINGS_SECTION, key, "");
    if (text.IsEmpty()) return FALSE;
    *value = ParseNumberList(text)[0] != 0;
    return TRUE;
}

} // namespace

DWORD HelpContextOfCommand(UINT command, BOOL contextMode) {
    if (contextMode &&
        (command == ID_CM_INFO || command == ID_CM_EXIT || command == ID_CM_HELP_CONTENTS))
        return 0;
    for (const auto& entry : kHelpContexts)
        if (entry.command == command) return entry.context;
    return 0;
}

// --- Making and closing
// ---------------------------------------------------------------------------
CScriptFrame::CScriptFrame(HQVOBJ sourceObject, HQVOBJ object, const char* localFile,
                           HQVSCRIPT updateScript, HQVSCRIPT opposingUpdateScript,
                           QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript,
                           const char* title, QVTOGGLEPROC onScriptToggled)
    : m_hSourceObject(sourceObject), m_hObject(object), m_strLocalFile(localFile ? localFile : ""),
      m_hUpdateScript(updateScript), m_hOpposingScript(opposingUpdateScript),
      m_pFirstScript(firstScript), m_pSecondScript(secondScript), m_strTitle(title ? title : ""),
      m_pfnScriptToggled(onScriptToggled) {}

CScriptFrame::~CScriptFrame() = default;

void CScriptFrame::ReadSettings() {
    CWinApp* app = AfxGetApp();
    const CString position = app->GetProfileString(CM_SETTINGS_SECTION, CM_KEY_POSITION, "");
    // The text holds left, top, right, bottom, maximized and splitter position, in the order
    // WriteSettings prints them. "10,20,810,620,1,300" gives the rectangle (10,20)-(810,620),
    // maximized, with the splitter at 300; with just the first four numbers the last two members
    // keep their defaults.
    const std::vector<long> numbers = ParseNumberList(position);
    CRect rect(0, 0, 0, 0);
    if (!position.IsEmpty() && numbers.size() > 3)
        rect = CRect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                     static_cast<int>(numbers[2]), static_cast<int>(numbers[3]));
    if (!position.IsEmpty() && numbers.size() > 4) m_bMaximized = numbers[4] != 0;
    if (!position.IsEmpty() && numbers.size() > 5) m_nSplitterPos = static_cast<int>(numbers[5]);
    // The empty rectangle set above also stands for a missing or short setting, and a stored one
    // is tested here before use. With an icon width of 32 and a full-screen area of 1920 by 1020
    // the fallback is (32,32)-(992,712).
    if (!IsValidPlacement(rect)) {
        const int offset = ::GetSystemMetrics(SM_CXICON);
        rect = CRect(offset, offset, offset + ::GetSystemMetrics(SM_CXFULLSCREEN) / 2,
                     offset + 2 * ::GetSystemMetrics(SM_CYFULLSCREEN) / 3);
    }
    m_rectPlacement = rect;
    ReadDecimal(app, CM_KEY_DETAILS, &m_bDetails);
    ReadDecimal(app, CM_KEY_GRAPHICAL, &m_bGraphical);
    if (m_hOpposingScript) ReadDecimal(app, CM_KEY_CONFLICTS, &m_bConflictsOnly);
}

// Needs the window to exist still, since it asks Windows for the placement; CloseReview therefore
// calls it before DestroyWindow.
void CScriptFrame::WriteSettings() {
    CWinApp* app = AfxGetApp();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) {
        // The normal position is the restored rectangle even while the window is maximized, so the
        // maximized state is stored as a number of its own and the restored size is not lost.
        const RECT& r = placement.rcNormalPosition;
        char text[128];
        std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%d,%d", static_cast<long>(r.left),
                      static_cast<long>(r.top), static_cast<long>(r.right),
                      static_cast<long>(r.bottom), IsZoomed() ? 1 : 0, m_nSplitterPos);
        app->WriteProfileString(CM_SETTINGS_SECTION, CM_KEY_POSITION, text);
    }
    const struct {
        const char* key;
        BOOL value;
    } flags[] = {{CM_KEY_DETAILS, m_bDetails},
                 {CM_KEY_CONFLICTS, m_bConflictsOnly},
                 {CM_KEY_GRAPHICAL, m_bGraphical}};
    for (const auto& f : flags) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", f.value ? 1 : 0);
        app->WriteProfileString(CM_SETTINGS_SECTION, f.key, text);
    }
}

BOOL CScriptFrame::CreateReviewWindow(HWND host) {
    // Must precede Create, which uses m_rectPlacement and, through OnCreateClient and MakeViews,
    // m_nSplitterPos.
    ReadSettings();
    const HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_CM_FRAME));
    const CString className =
        AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    const CString title =
        m_strTitle.IsEmpty() ? LoadLibraryString(IDS_CM_DEFAULT_TITLE) : m_strTitle;
    CCreateContext context;
    // The one-script frame creates its view from this class; the two-script frame names its own
    // view classes for the splitter panes.
    context.m_pNewViewClass = RUNTIME_CLASS(CScriptView);
    context.m_pCurrentFrame = this;
    // A frame whose window cannot be made deletes itself.
    if (!Create(className, title, WS_OVERLAPPEDWINDOW, m_rectPlacement, CWnd::FromHandle(host),
                MAKEINTRESOURCEA(IDR_CM_MENU), 0, &context))
        return FALSE;
    // Until here GetFilter returns null, also while Create makes the views. The filter is made and
    // gathered before FillViews, so it is there when the lists are filled.
    m_pFilter = std::make_unique<CScriptFilter>(m_hObject, ScriptEditorApp().m_hRepository);
    m_pFilter->Gather(m_pFirstScript, m_pSecondScript);
    FillViews();
    ShowWindow(m_bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow();
    SetWindowText(title);
    return TRUE;
}

int CScriptFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base class calls OnCreateClient from here, so the views exist before the toolbar is
    // made. Returning -1 at either step makes Create fail, and the frame then deletes itself.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.Create(this, 0x50002810, 0xE800) ||
        !m_wndToolBar.LoadBitmap(IDB_CM_TOOLBAR) ||
        !m_wndToolBar.SetButtons(kToolbarButtons,
                                 static_cast<int>(sizeof kToolbarButtons / sizeof(UINT))))
        return -1;
    // The views were sized before the toolbar existed; this gives the toolbar its strip and the
    // views the rest.
    RecalcLayout();
    return 0;
}

BOOL CScriptFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    return MakeViews(pContext, CRect(0, 0, lpcs->cx, lpcs->cy));
}

// The order matters: browsing and the side windows end while the frame is whole, the settings are
// written while the window exists, and DestroyWindow comes last because it deletes the object. The
// caller must not use the frame afterwards.
void CScriptFrame::CloseReview() {
    if (m_bReportOpen) EndBrowsing();
    CloseSideWindows();
    m_pFilter.reset();
    WriteSettings();
    DestroyWindow();
}

void CScriptFrame::OnClose() {
    // During the modal loop the close box just ends the loop with 2. RunScriptReview then enables
    // the host and calls CloseReview; destroying the window here would skip writing the settings.
    if (ScriptEditorApp().m_bModalLoopRunning) {
        EndModalLoop(2);
        return;
    }
    CFrameWnd::OnClose();
}

// Reached from CloseReview and again from OnDestroy; a null pointer means that window is not open.
void CScriptFrame::CloseSideWindows() {
    if (m_pInfoWnd) InfoWindowClosing();
    if (m_pFilterTextWnd) FilterTextWindowClosing();
}

// Also covers a window destroyed without CloseReview. Clearing CurrentReviewWindow tells
// RunScriptReview that the frame is gone.
void CScriptFrame::OnDestroy() {
    if (m_bReportOpen) EndBrowsing();
    CloseSideWindows();
    if (CurrentReviewWindow() == this) CurrentReviewWindow() = nullptr;
    CFrameWnd::OnDestroy();
}

void CScriptFrame::PostNcDestroy() {
    if (CurrentReviewWindow() == this) CurrentReviewWindow() = nullptr;
    // The base class deletes the object in this call, so no member may be touched after it.
    CFrameWnd::PostNcDestroy();
}

void CScriptFrame::OnTimer(UINT nIDEvent) {
    // The host's idle processing does not run while the review's loop runs: the timer keeps
    // the toolbar's and menu's states current.
    if (nIDEvent == 867 && ScriptEditorApp().m_bModalLoopRunning) {
        // The first TRUE makes the toolbar disable a button that finds no handler. Both frames
        // share one set of buttons, while the message maps here handle Save Local in the
        // one-script frame and Conflicts in the two-script frame.
        SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return;
    }
    // While the report browser is open its idle work runs on this window's timer.
    if (nIDEvent == CM_REPORT_TIMER) {
        HnBrowseProcessIdle();
        return;
    }
    CFrameWnd::OnTimer(nIDEvent);
}

// --- What the lists report
// ------------------------------------------------------------------------
BOOL CScriptFrame::IsActivatedList(const CScriptOperationList* list) const {
    // m_pActivatedList stays set after the list loses activation, so the heading's highlight is
    // checked as well to tell whether the list is active now.
    if (list != m_pActivatedList || !list) return FALSE;
    const CScriptView* view = static_cast<const CScriptView*>(list->GetParent());
    return view && const_cast<CScriptView*>(view)->Heading().IsHighlighted();
}

// Highlights the heading of this list's view and clears the other, so at most one heading is
// highlighted.
void CScriptFrame::ListActivated(CScriptOperationList* list) {
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view) view->Heading().SetHighlight(&view->List() == list);
    m_pActivatedList = list;
}

// Clears both views whichever list reports, but keeps m_pActivatedList, so that FindFirst still
// searches the list used last.
void CScriptFrame::ListDeactivated(CScriptOperationList*) {
    for (CScriptView* view : {GetLeftView(), GetRightView()}) {
        if (!view) continue;
        view->Heading().SetHighlight(FALSE);
        view->List().HideTip();
    }
}

void CScriptFrame::ListFilled(CScriptOperationList* list) {
    if (CScriptView* view = static_cast<CScriptView*>(list->GetParent())) view->LayOut();
}

void CScriptFrame::ShowLineInInfoWindow(CScriptOperationList* list, int line) {
    if (m_pInfoWnd) m_pInfoWnd->ShowLine(list, line);
}

HQVITEM CScriptFrame::InfoWindowItem(const CScriptOperationList* list) const {
    return m_pInfoWnd ? m_pInfoWnd->ShownItemOf(list) : 0;
}

void CScriptFrame::ToggleMainSelection() {
    CScriptOperationList* main = MainList();
    if (!main) return;
    // Counted before the toggle. One selected line brings the window up to date only if it was
    // toggled; several do so whatever ToggleSelection returns; none does nothing.
    const int selected = main->GetSelCount();
    const BOOL done = ToggleSelection(*main);
    if ((selected == 1 && done) || selected > 1) BringUpToDate();
}

void CScriptFrame::BringUpToDate() {
    // Without a toggle function the statuses are not recounted and the list is only refreshed.
    if (m_pfnScriptToggled) {
        {
            // The host's function runs under the host's module state.
            CScriptEditorApp& app = ScriptEditorApp();
            // The inner block ends the host's module state before RecountStatuses and Refresh run
            // in the library's own. With no caller state recorded, the current state simply stays
            // in force.
            AFX_MAINTAIN_STATE host(app.m_pCallerState ? app.m_pCallerState : AfxGetModuleState());
            m_pfnScriptToggled(m_pFirstScript, m_hUpdateScript,
                               HasTwoLists() ? m_pSecondScript : nullptr,
                               HasTwoLists() ? m_hOpposingScript : 0);
        }
        RecountStatuses();
    }
    Refresh(FALSE);
}

// --- The operations of the two frames
// -------------------------------------------------------------
void CScriptFrame::RemoveFindMarks() {
    if (CScriptOperationList* list = MainList()) list->RemoveMarks();
}

BOOL CScriptFrame::FindFirst() {
    // With two lists the search runs in the one activated last; with one list, or before any
    // activation, in the main list.
    CScriptOperationList* list = HasTwoLists() && m_pActivatedList ? m_pActivatedList : MainList();
    if (!list || !list->FindNext()) return FALSE;
    const HQVITEM found = list->GetLastFound();
    // A match can have no line in the list at the moment, for which LineOf gives a negative
    // number; it is brought in first so that there is a line to select.
    if (list->LineOf(found) < 0) list->BringIntoList(found);
    list->SelectItem(found, TRUE);
    list->CheckToggle();
    return TRUE;
}

BOOL CScriptFrame::FindAll() {
    std::vector<CScriptOperationList*> lists;
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view) lists.push_back(&view->List());
    BOOL any = FALSE;
    for (CScriptOperationList* list : lists) {
        BOOL hidden = FALSE;
        // Each list is searched even after another has matched, since both need their marks.
        if (list->FindAll(&hidden)) any = TRUE;
    }
    if (!any) return FALSE;
    // The lists are emptied so that the refill below starts afresh. Selecting the marked lines has
    // to wait until after that refill, because emptying a list drops its selection.
    if (m_pFilter->m_bHideUnmatched)
        for (CScriptOperationList* list : lists)
            list->Empty();
    Refresh(TRUE);
    if (m_pFilter->m_bSelectMatched) SelectMarked();
    // The first match of each list, and of both the earlier line.
    int first = -1;
    CScriptOperationList* firstList = nullptr;
    for (CScriptOperationList* list : lists)
        for (int line = 0; line < list->GetCount(); ++line) {
            const HQVITEM item = list->ItemAt(line);
            if (!item || !GetItemProp(item, kItemFindMark)) continue;
            // Lines are compared across the lists: first matches at 7 on the left and 4 on the
            // right give first = 4 and the right list. On equal lines the left list stays, as the
            // test is strict.
            if (first < 0 || line < first) {
                first = line;
                firstList = list;
            }
            break;
        }
    // A single list selects its first match. With two lists nothing is selected here; the right
    // list is scrolled to the line found, whichever list it came from.
    if (firstList && !HasTwoLists()) {
        firstList->SelectItem(firstList->ItemAt(first), FALSE);
        firstList->CheckToggle();
    } else if (firstList) {
        if (CScriptView* right = GetRightView()) right->List().ScrollTo(first);
    }
    for (CScriptOperationList* list : lists)
        list->Invalidate();
    return TRUE;
}

// Works as a repeat of FindFirst because the list itself holds the place from which its FindNext
// goes on.
void CScriptFrame::FindNextMatch() {
    FindFirst();
}

void CScriptFrame::SelectMarked() {
    if (CScriptOperationList* list = MainList()) list->SelectMarked();
}

void CScriptFrame::RecountStatuses() {
    if (CScriptOperationList* list = MainList()) list->RecountStatuses();
}

// Only the left view is told to refresh, in the two-script window too, where this method is not
// overridden.
void CScriptFrame::Refresh(BOOL refill) {
    if (CScriptView* view = GetLeftView()) view->RefreshList(refill);
}

void CScriptFrame::ShowStatistics() {
    if (m_pInfoWnd) m_pInfoWnd->ShowStatistics();
}

// With a single view there is no splitter to follow, so m_nSplitterPos is left as it was read and
// WriteSettings can store it again.
void CScriptFrame::ViewResized(CScriptView*, int) {}

// --- Help
// -----------------------------------------------------------------------------------------
void CScriptFrame::PopHelpContext() {
    if (!m_helpContexts.empty()) m_helpContexts.pop_back();
}

void CScriptFrame::ShowHelp(DWORD context) {
    // Does nothing once the review window is gone, when the review has no help file, or for
    // context 0.
    if (CurrentReviewWindow() == nullptr || ReviewHelpFile().IsEmpty() || context == 0) return;
    ::WinHelpA(m_hWnd, ReviewHelpFile(), HELP_CONTEXT, context);
}

LRESULT CScriptFrame::OnReviewCommandHelp(WPARAM, LPARAM) {
    // Three sources in turn: the menu command being tracked, the top of the context stack, then
    // the default. Tracking Find gives 32198; tracking About, which has no entry, falls through to
    // the stack, and an empty stack gives 5021.
    DWORD context = IsTracking() ? HelpContextOfCommand(m_nIDTracking, FALSE) : 0;
    if (context == 0) context = m_helpContexts.empty() ? CM_HELP_DEFAULT : m_helpContexts.back();
    ShowHelp(context);
    // A nonzero result tells MFC that the help request has been handled, so it looks no further.
    return TRUE;
}

// --- The one-script window
// ------------------------------------------------------------------------
CSingleScriptFrame::CSingleScriptFrame(HQVOBJ sourceObject, HQVOBJ object, const char* localFile,
                                       HQVSCRIPT updateScript, QVDISPLAYLIST* firstScript,
                                       const char* title, QVTOGGLEPROC onScriptToggled)
    : CScriptFrame(sourceObject, object, localFile, updateScript, 0, firstScript, nullptr, title,
                   onScriptToggled) {}

CScriptOperationList* CSingleScriptFrame::MainList() {
    return m_pView ? &m_pView->List() : nullptr;
}

// FALSE from here makes the creation of the whole frame fail, so FillViews can use m_pView without
// a test.
BOOL CSingleScriptFrame::MakeViews(CCreateContext* context, const CRect&) {
    m_pView = static_cast<CScriptView*>(CreateView(context, AFX_IDW_PANE_FIRST));
    return m_pView != nullptr;
}

void CSingleScriptFrame::FillViews() {
    // The list needs its items and its owner before the chain is built and the lines are filled.
    m_pView->AttachList(m_pFirstScript, this);
    m_pView->List().BuildChain();
    m_pView->RefreshList(TRUE);
    SetActiveView(m_pView);
    ListActivated(&m_pView->List());
}

// --- The two-script window
// ------------------------------------------------------------------------
CParallelScriptFrame::CParallelScriptFrame(HQVOBJ sourceObject, HQVOBJ object,
                                           const char* localFile, HQVSCRIPT updateScript,
                                           HQVSCRIPT opposingUpdateScript,
                                           QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript,
                                           const char* title, QVTOGGLEPROC onScriptToggled)
    : CScriptFrame(sourceObject, object, localFile, updateScript, opposingUpdateScript, firstScript,
                   secondScript, title, onScriptToggled) {}

// Null until the splitter window exists. Callers in the base frame test for it, because a list may
// report before both panes are made.
CScriptView* CParallelScriptFrame::GetLeftView() {
    return m_wndSplitter.m_hWnd ? static_cast<CScriptView*>(m_wndSplitter.GetPane(0, 0)) : nullptr;
}

CScriptView* CParallelScriptFrame::GetRightView() {
    return m_wndSplitter.m_hWnd ? static_cast<CScriptView*>(m_wndSplitter.GetPane(0, 1)) : nullptr;
}

CScriptOperationList* CParallelScriptFrame::MainList() {
    CScriptView* left = GetLeftView();
    return left ? &left->List() : nullptr;
}

BOOL CParallelScriptFrame::MakeViews(CCreateContext* context, const CRect& client) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, 0x50800000, 0xE900)) return FALSE;
    // The default -1 means that no position is stored: a frame 1000 wide then starts with a left
    // pane of 500. The right pane is created with width 0 because the splitter gives its last
    // column whatever is left.
    const int left = m_nSplitterPos > 0 ? m_nSplitterPos : client.Width() / 2;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CPassiveScriptView), CSize(left, 0),
                                  context) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CActiveScriptView), CSize(0, 0), context))
        return FALSE;
    return TRUE;
}

void CParallelScriptFrame::FillViews() {
    CScriptView* left = GetLeftView();
    CScriptView* right = GetRightView();
    left->AttachList(m_pFirstScript, this);
    right->AttachList(m_pSecondScript, this);
    // Both lists are attached and know each other before the left one builds the chain and
    // refills, so that work can reach the opposite list.
    left->List().SetOpposite(&right->List());
    right->List().SetOpposite(&left->List());
    left->List().BuildChain();
    left->RefreshList(TRUE);
    SetActiveView(left);
    ListActivated(&left->List());
}

// Marks are set in both lists by FindAll, so they have to be removed from both; the base version
// reaches only the main list.
void CParallelScriptFrame::RemoveFindMarks() {
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view) view->List().RemoveMarks();
}

void CParallelScriptFrame::SelectMarked() {
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view) view->List().SelectMarked();
}

void CParallelScriptFrame::RecountStatuses() {
    for (CScriptView* view : {GetLeftView(), GetRightView()})
        if (view) view->List().RecountStatuses();
}

void CParallelScriptFrame::ViewResized(CScriptView* view, int width) {
    // Only the left pane's width is kept. WriteSettings stores it as the sixth number of the
    // position, and MakeViews uses it when the next window opens.
    if (view == GetLeftView()) m_nSplitterPos = width;
}
