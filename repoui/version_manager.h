// The version manager (CQVSelectDiffDlg, template 20304): a tree of the repository's models with
// their versions and snapshots, in which at most two lines stay selected (CDiffTree), and the
// operations on them: Diff compares two versions of one model in the change-control review, Open
// opens one in the host, Update stores an edited description, Version... saves a new version and
// Purge deletes an archived version.
//
// A description typed in the edit stays pending until another line is selected, Update is
// pressed or the dialog is closed; each asks before storing it. When the object cannot be opened
// and locked for the write the user is told, the text stays in the edit and the edited line stays
// selected (closing waits), so nothing typed is lost; an object opened for the write is always
// closed again.
//
// Units of a plug-in class are opened, versioned and compared through the plug-in repository.
// QVCllbckDoDiffDialog runs the dialog; QVCllbckDoSaveVersionDlg the version dialog. The tree is
// loaded once (one map query); Version and Update bring its branch in step again.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/object_tree.h"
#include "repoui/qv_dialog.h"
#include "repoui/std_controls.h"

class CQVAbstractAppCallback;
class CQVPersistenceUnit;

// What the diff tree asks its dialog. Rows are positions in the tree's map.
class SUITE_EXPORT CDiffTreeContainer : public CObjectTreeContainer {
  public:
    virtual int CanSelectObject(HRTMROW row) = 0;
    virtual int CanDiffObjects(HRTMROW row1, HRTMROW row2) = 0;
    virtual void SetDiffObjects(HRTMROW upperRow, HRTMROW lowerRow) = 0;

  protected:
    CDiffTreeContainer() = default;
    ~CDiffTreeContainer() = default;
};

// The object tree in which at most two lines, that the container accepts and can compare, stay
// selected: the line last clicked (the caret) and one other.
class SUITE_EXPORT CDiffTree : public CStdObjectTree {
  public:
    CDiffTree(CWnd* pParentWnd, CDiffTreeContainer& container);
    ~CDiffTree() override;

    // After every change of the selection: keeps the caret and one other line, drops what the
    // container refuses and tells it the two rows, upper first.
    void SelectionChanged();
    HRTMROW RowOf(int line);

    CDiffTreeContainer* m_pDiffContainer;
    int m_nCaretLine = -1;
    int m_nOtherLine = -1;
};

class SUITE_EXPORT CQVSelectDiffDlg : public CQVDialog, public CDiffTreeContainer {
  public:
    CQVSelectDiffDlg(CWnd* pParentWnd, CQVAbstractAppCallback* callback, const CString& query);
    ~CQVSelectDiffDlg() override;

    BOOL OnInitDialog() override;
    int CanSelectObject(HRTMROW row) override;
    int CanDiffObjects(HRTMROW row1, HRTMROW row2) override;
    void SetDiffObjects(HRTMROW upperRow, HRTMROW lowerRow) override;
    // The top of the row's chain of versions for a model; the row itself otherwise.
    HRTMROW GetRootDiagram(HRTMROW row);

    CString m_strQuery;
    CDiffTree m_tree;
    CStdDiffButton m_diffButton;
    CStdOpenButton m_openButton;
    HRTMROW m_firstRow = 0;
    HRTMROW m_secondRow = 0;
    CStdUpdateButton m_updateButton;
    CStdDeleteButton m_purgeButton;
    CStdVersionButton m_versionButton;
    CStdDescriptionEdit m_descriptionEdit;
    int m_bDescriptionChanged = 0;
    int m_editedItem = -1;
    CQVAbstractAppCallback* m_pAppCallback;

  protected:
    // Puts a text into the description edit that is no change of the user's.
    void ShowDescription(const char* text);
    int m_bShowingDescription = 0;

    bool IsModel(HRTMROW row);
    // A persistence unit of a plug-in class (a diagram has paths of its own).
    bool IsUnit(HRTMROW row);
    // The row's unit (or version of one) opened through the plug-in repository; null on failure.
    CQVPersistenceUnit* OpenUnit(HRTMROW row, int mode);
    // Compares two units in the change-control review; what was opened for it is closed.
    void DiffUnits(HRTMROW first, HRTMROW second);
    // Opens the unit for the host, bound to its application callback and shown; ends the dialog.
    void OpenUnitInHost(HRTMROW row, unsigned short access);
    void RefreshControls();
    // Offers to store the edit's text as the line's description; false when the user was told
    // it could not be stored (the text is kept).
    bool UpdateDescription(int line);
    afx_msg void OnDiff();
    afx_msg void OnSelChange();
    afx_msg void OnUpdate();
    afx_msg void OnDescriptionChange();
    afx_msg void OnOpenDiagram();
    afx_msg void OnPurge();
    afx_msg void OnVersion();
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

// Runs the version manager with the host's application callback and the tree's query variant.
extern "C" SUITE_EXPORT void QVCllbckDoDiffDialog(CWnd* parent, CQVAbstractAppCallback* callback,
                                                  const char* query);
// Runs the version dialog for the opened diagram; its result.
extern "C" SUITE_EXPORT int QVCllbckDoSaveVersionDlg(CWnd* parent, HQVOBJ object,
                                                     uint32_t diagramId);
