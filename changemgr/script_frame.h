// The review window: a top-level frame with a menu, a toolbar and one script view
// (CSingleScriptFrame) or two script views side by side in a splitter (CParallelScriptFrame).
// CScriptFrame owns the commands, help, the find criteria, the settings and the end of the modal
// loop; it is the owner the operation lists report to.
//
// Life: made hidden by the review, created (CreateReviewWindow: settings read, window, views,
// lists filled, find criteria gathered, shown), run modally by the review, closed (CloseReview:
// settings written, window destroyed). Continue ends the loop with 0; Cancel, Exit and closing the
// window with 2; all three do nothing once the loop has ended.
//
// The frame also opens the report browser (serving the script reports while browsing is open;
// the window is disabled then), runs the find sheet and the finds, and opens and closes the
// filter text window and the information window, which close with it.
#pragma once

#include <memory>
#include <vector>

#include "changemgr/script_filter.h"
#include "changemgr/script_list_owner.h"
#include "changemgr/script_view.h"
#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

class CFilterTextWnd;
class CObjectInfoWnd;
struct ReportProgress;

// The settings of the review window in section "object manager" of the library's profile.
#define CM_SETTINGS_SECTION "object manager"
#define CM_KEY_POSITION "update script position"
#define CM_KEY_DETAILS "update details"
#define CM_KEY_GRAPHICAL "graphical changes"
#define CM_KEY_CONFLICTS "conflicts only"
// The help context when no menu item and no window of the review asks for another.
#define CM_HELP_DEFAULT 5021
#define CM_HELP_FIND 32198
// The timer that drives the report browser's idle work while it is open.
#define CM_REPORT_TIMER 1

// The help context of a command; 0 for none. In context mode (a click on a toolbar button) the
// information, exit and contents commands give none.
DWORD HelpContextOfCommand(UINT command, BOOL contextMode);

class CScriptFrame : public CFrameWnd, public CScriptListOwner {
  public:
    CScriptFrame(HQVOBJ sourceObject, HQVOBJ object, const char* localFile, HQVSCRIPT updateScript,
                 HQVSCRIPT opposingUpdateScript, QVDISPLAYLIST* firstScript,
                 QVDISPLAYLIST* secondScript, const char* title, QVTOGGLEPROC onScriptToggled);
    ~CScriptFrame() override;

    // Reads the settings, creates the window owned by the host with its menu, toolbar and views,
    // fills the lists, gathers the find criteria and shows the window. FALSE when the window
    // could not be made (the object is gone then).
    BOOL CreateReviewWindow(HWND host);
    // Writes the settings and destroys the window (and with it the object).
    void CloseReview();

    // --- The operations the two frames do each their way ---------------------------------------
    virtual CScriptOperationList* MainList() = 0;
    virtual void RemoveFindMarks();
    // Find First: the next match in the list activated last, selected alone. FALSE when none.
    virtual BOOL FindFirst();
    // Find All: marks every match (hiding the others when asked), selects the marked lines when
    // asked and brings the first match into view. FALSE when nothing matches.
    virtual BOOL FindAll();
    virtual void FindNextMatch();
    virtual void SelectMarked();
    virtual void RecountStatuses();
    virtual void Refresh(BOOL refill);
    virtual void ShowStatistics();
    virtual BOOL HasTwoLists() const = 0;

    // --- The script reports (while the report browser is open) ----------------------------------
    // The list of reports this window offers (a new table).
    HRTM ListReports();
    // Runs the report of that name into *table: 0 done, 3 not a report of this window, 4 stopped.
    int RunReport(const char* name, const ReportProgress& progress, HRTM* table);
    // Ends browsing: the window is enabled and brought up, the server unregistered.
    void EndBrowsing();
    BOOL IsBrowsing() const { return m_bReportOpen; }

    // --- The filter text and information windows ------------------------------------------------
    CFilterTextWnd* GetFilterTextWindow() const { return m_pFilterTextWnd; }
    CObjectInfoWnd* GetInfoWindow() const { return m_pInfoWnd; }
    // The windows' close boxes.
    void FilterTextWindowClosing();
    void InfoWindowClosing();

    virtual CScriptView* GetLeftView() = 0;
    virtual CScriptView* GetRightView() = 0;
    // A view's new width (the left pane's becomes the splitter position).
    virtual void ViewResized(CScriptView* view, int width);

    // --- CScriptListOwner ------------------------------------------------------------------------
    BOOL ShowsDetails() const override { return m_bDetails; }
    BOOL ShowsGraphicalChanges() const override { return m_bGraphical; }
    BOOL ShowsConflictsOnly() const override { return m_bConflictsOnly; }
    CScriptFilter* GetFilter() const override { return m_pFilter.get(); }
    CScriptOperationList* GetMainList() override { return MainList(); }
    BOOL IsActivatedList(const CScriptOperationList* list) const override;
    void ListActivated(CScriptOperationList* list) override;
    void ListDeactivated(CScriptOperationList* list) override;
    void ToggleMainSelection() override;
    void ListFilled(CScriptOperationList* list) override;
    BOOL IsInfoWindowOpen() const override { return m_pInfoWnd != nullptr; }
    void ShowLineInInfoWindow(CScriptOperationList* list, int line) override;
    HQVITEM InfoWindowItem(const CScriptOperationList* list) const override;

    // Calls the toggle function, recounts and repaints: the window after toggles.
    void BringUpToDate();
    CScriptOperationList* GetActivatedList() const { return m_pActivatedList; }

    // Help: the context on top of the stack is used when no menu item is under the pointer.
    void PushHelpContext(DWORD context) { m_helpContexts.push_back(context); }
    void PopHelpContext();
    // Shows help on a context from the review's help file.
    void ShowHelp(DWORD context);

    HQVOBJ m_hSourceObject;
    HQVOBJ m_hObject;
    CString m_strLocalFile;
    HQVSCRIPT m_hUpdateScript;
    HQVSCRIPT m_hOpposingScript;
    QVDISPLAYLIST* m_pFirstScript;
    QVDISPLAYLIST* m_pSecondScript;
    CString m_strTitle;
    QVTOGGLEPROC m_pfnScriptToggled;

    BOOL m_bDetails = FALSE;
    BOOL m_bGraphical = FALSE;
    BOOL m_bConflictsOnly = FALSE;
    int m_nSplitterPos = -1;
    CToolBar m_wndToolBar;

  protected:
    // Makes the views and fills the lists.
    virtual BOOL MakeViews(CCreateContext* context, const CRect& client) = 0;
    virtual void FillViews() = 0;

    // The report browser, the find sheet, the filter text window and the information window.
    virtual void OpenReports();
    virtual void RunFindSheet();
    virtual void ToggleFilterTextWindow();
    virtual void ToggleInformationWindow();

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg LRESULT OnReviewCommandHelp(WPARAM wParam, LPARAM lParam);
    // The commands, all in frame_commands.cpp.
    afx_msg void OnContinue();
    afx_msg void OnCancelReview();
    afx_msg void OnExit();
    afx_msg void OnReport();
    afx_msg void OnUpdateReport(CCmdUI* pCmdUI);
    afx_msg void OnToggle();
    afx_msg void OnUpdateToggle(CCmdUI* pCmdUI);
    afx_msg void OnFind();
    afx_msg void OnFindNext();
    afx_msg void OnUpdateFindNext(CCmdUI* pCmdUI);
    afx_msg void OnFilterText();
    afx_msg void OnUpdateFilterText(CCmdUI* pCmdUI);
    afx_msg void OnInfo();
    afx_msg void OnUpdateInfo(CCmdUI* pCmdUI);
    afx_msg void OnDetails();
    afx_msg void OnUpdateDetails(CCmdUI* pCmdUI);
    afx_msg void OnGraphical();
    afx_msg void OnUpdateGraphical(CCmdUI* pCmdUI);
    afx_msg void OnHelpContents();
    afx_msg void OnAbout();
    DECLARE_MESSAGE_MAP()

    // Whether a find in force hides unmatched operations after a Find All (the display settings
    // cannot change then).
    BOOL FilterHidesUnmatched() const;
    // Closes the filter text and information windows when they are open.
    void CloseSideWindows();
    void ReadSettings();
    void WriteSettings();

    CScriptOperationList* m_pActivatedList = nullptr;
    CObjectInfoWnd* m_pInfoWnd = nullptr;
    CFilterTextWnd* m_pFilterTextWnd = nullptr;
    BOOL m_bReportOpen = FALSE;
    UINT_PTR m_nReportTimer = 0;
    std::vector<DWORD> m_helpContexts;
    std::unique_ptr<CScriptFilter> m_pFilter;
    CRect m_rectPlacement;
    BOOL m_bMaximized = FALSE;
};

class CSingleScriptFrame : public CScriptFrame {
  public:
    CSingleScriptFrame(HQVOBJ sourceObject, HQVOBJ object, const char* localFile,
                       HQVSCRIPT updateScript, QVDISPLAYLIST* firstScript, const char* title,
                       QVTOGGLEPROC onScriptToggled);
    CScriptOperationList* MainList() override;
    BOOL HasTwoLists() const override { return FALSE; }
    CScriptView* GetLeftView() override { return m_pView; }
    CScriptView* GetRightView() override { return nullptr; }

  protected:
    BOOL MakeViews(CCreateContext* context, const CRect& client) override;
    void FillViews() override;
    afx_msg void OnSaveLocal();
    DECLARE_MESSAGE_MAP()

  private:
    CScriptView* m_pView = nullptr;
};

class CParallelScriptFrame : public CScriptFrame {
  public:
    CParallelScriptFrame(HQVOBJ sourceObject, HQVOBJ object, const char* localFile,
                         HQVSCRIPT updateScript, HQVSCRIPT opposingUpdateScript,
                         QVDISPLAYLIST* firstScript, QVDISPLAYLIST* secondScript, const char* title,
                         QVTOGGLEPROC onScriptToggled);
    CScriptOperationList* MainList() override;
    BOOL HasTwoLists() const override { return TRUE; }
    CScriptView* GetLeftView() override;
    CScriptView* GetRightView() override;
    void RemoveFindMarks() override;
    void SelectMarked() override;
    void RecountStatuses() override;
    void ViewResized(CScriptView* view, int width) override;
    CSplitterWnd& Splitter() { return m_wndSplitter; }

  protected:
    BOOL MakeViews(CCreateContext* context, const CRect& client) override;
    void FillViews() override;
    afx_msg void OnConflicts();
    afx_msg void OnUpdateConflicts(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

  private:
    CSplitterWnd m_wndSplitter;
};
