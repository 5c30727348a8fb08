// The library manager (CQVLibraryMgrDlg, template 20006): the current repository as an object
// tree in which the user creates, renames, describes and deletes libraries (and renames,
// describes or deletes what is below them), switches a library's automatic archiving and UD
// support, sees the sessions that use the selected object and opens the library report.
//
// The fields show the item selected last (the shown item); what the user types there is pending
// until Create or Update is pressed, another item is selected or the dialog is closed, each of
// which asks before writing. Typed on the repository's line the edits make a new library;
// elsewhere they update the shown object, which is opened and locked for the write and given
// back afterwards. When the object cannot be opened or locked, or a write fails, the edits stay
// pending and the dialog does not count the update as a change. The archive and UD boxes of a
// library are written at once.
//
// The dialog ends with IDOK when it created, updated or deleted anything, IDCANCEL otherwise;
// m_nCreatedObject holds the id of the library created last. QVCllbckDoLibraryManager runs it.
// Costs: one map query on opening and one per write (the tree's SyncWithServer).
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/object_tree.h"
#include "repoui/qv_dialog.h"
#include "repoui/std_controls.h"
#include "uibase/dialogs.h"

class SUITE_EXPORT CQVLibraryMgrDlg : public CHNDualModeDialog,
                                      public CObjectTreeContainer,
                                      public CQVReportHandler {
  public:
    explicit CQVLibraryMgrDlg(CWnd* pParentWnd);
    ~CQVLibraryMgrDlg() override;

    BOOL OnInitDialog() override;
    // The tree's selection changed: the pending edits of the shown item are written (after the
    // question), then the new item is shown.
    virtual void OnSelectObject();
    void ObjectTreeItemSelected() override { OnSelectObject(); }

    CWnd* GetReportCaller() override { return this; }
    void GetFolderPathString(CString& text) override;
    void GetReportString(CString& text) override;
    void GetDefString(CString& text) override;
    void GetQueryString(CString& text) override;
    static CString GetReportClassString();

    CStdObjectTree m_tree;
    uint32_t m_nCreatedObject = 0;
    CStdNameEdit m_nameEdit;
    CStdDetailsStatic m_details;
    CStdSessionList m_sessions;
    CStdCreateButton m_createButton;
    CStdUpdateButton m_updateButton;
    CStdDeleteButton m_deleteButton;
    CStdDescriptionEdit m_descriptionEdit;
    int m_bNameChanged = 0;
    int m_bDescriptionChanged = 0;
    int m_bArchiveChanged = 0;
    int m_bUdChanged = 0;
    int m_bChanged = 0;
    int m_nShownItem = 0;
    CString m_strName;
    CString m_strDescription;
    int m_nArchive = 0;
    int m_nUdEnabled = 0;
    int m_nArchiveAtSelection = 0;

  protected:
    // What became of the pending edits when the shown item was left.
    enum class Pending { kDone, kKept, kGone };

    void RefreshControls(int fromTree);
    // Makes the line the tree's selected and current item (no notification).
    void SelectItem(int item);
    // The line showing the object; -1 when none does.
    int LineOf(uint32_t id);
    void InitStatusFlags();
    bool AnyChange() const {
        return m_bNameChanged || m_bDescriptionChanged || m_bArchiveChanged || m_bUdChanged;
    }
    // Writes the pending edits of the shown item before the next item is shown (-1: the dialog
    // closes); kGone when the shown item is gone from the tree (nothing is written), kKept when
    // some edit could not be stored. The line to show next is left in m_nNextItem.
    Pending WritePendingEdits(int nextItem);
    // A new library from the edits made on the repository's line.
    void CreateLibraryObject(int item);
    // The edits of a library or an object below one.
    void UpdateLibraryObject(int item);
    // Writes the flagged edits of the open and locked object; whether any took effect.
    bool WriteEdits(int item);

    afx_msg void OnNameChange();
    afx_msg void OnDescriptionChange();
    afx_msg void OnCreate();
    afx_msg void OnUpdate();
    afx_msg void OnDelete();
    afx_msg void OnReport();
    afx_msg void OnAutoArchive();
    afx_msg void OnUdEnabled();
    void OnCancel() override;

    // Set while the dialog itself puts a text into the name or description edit.
    int m_bShowingName = 0;
    // Set while a selection is handled.
    int m_bSelecting = 0;
    int m_nNextItem = -1;

    DECLARE_MESSAGE_MAP()
};

// Runs the library manager with the parent window.
extern "C" SUITE_EXPORT void QVCllbckDoLibraryManager(CWnd* parent);
