// CWizardDialog: the form wizard's modal dialog, five steps in one template (201):
//   0 Select Entities: a diagram of the open model and the entities to put on the form (an
//     entity may be added more than once);
//   1 Declare Relationships: child instances for each parent instance;
//   2 Select Relationship: the relationship of each parent/child pair that has more than one;
//   3 Select Attributes: the attributes of each instance;
//   4 Configure Entities: each instance's display style and whether its data control shows.
// Every step shows its own controls, placed by layout items; Next and Back skip step 1 when no
// relationship joins two chosen entities and step 2 when no pair is ambiguous. OK (steps 3 and
// 4) builds the result and closes the connection to the modeller; Cancel closes it without one,
// asking first when changes were made. Changing the diagram or the "Show physical names" setting
// discards the choice (after a question when changes were made). The setting lives in "kadmo.ini"
// (section "VB Client", key "Physical", default 1) and is written at OK and Cancel.
//
// The dialog makes the run's CWizardResult when it is made (and makes it the module's current
// result) and deletes it when it is deleted, so the result outlives the dialog window until
// FW_Done or the next FW_Start deletes the dialog object. Reading the model costs one reader walk
// per list (diagrams at initialisation, a diagram's entities when it is chosen, an entity's
// attributes on first need, the chosen entities' relationships when they changed).
#pragma once

#include "modelwalk/bitmap_button.h"
#include "modelwalk/model_readers.h"
#include "modelwalk/wizard_item.h"
#include "platform/mfc/mfc.h"

class CWizardResult;
class CWizardStep;
class CWizardEntity;
class CWizardLink;

class SUITE_EXPORT CWizardDialog : public CDialog {
  public:
    enum {
        kSelectEntities,
        kDeclareRelationships,
        kSelectRelationship,
        kSelectAttributes,
        kConfigureEntities,
        kStepCount
    };

    // clientFlag: the FW_Start flag (0 version-3 client, 1 version-4 client).
    CWizardDialog(int clientFlag, CWnd* pParent);
    ~CWizardDialog() override;
    CWizardDialog(const CWizardDialog&) = delete;
    CWizardDialog& operator=(const CWizardDialog&) = delete;

    CWizardResult* GetResult() const { return m_pResult; }
    int GetClientFlag() const { return m_nClientFlag; }
    int CurrentStep() const { return m_nStep; }

    BOOL OnInitDialog() override;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnBack();
    afx_msg void OnNext();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnAddAll();
    afx_msg void OnRemoveAll();
    afx_msg void OnListSelChange();
    afx_msg void OnTopListSelChange();
    afx_msg void OnTopListSetFocus();
    afx_msg void OnDiagramSelChange();
    afx_msg void OnRelationshipSelChange();
    afx_msg void OnStyleSelChange();
    afx_msg void OnPhysicalNames();
    DECLARE_MESSAGE_MAP()

  private:
    void ReadDiagrams();
    void MakeLayout();
    void ShowStep(int step);
    void FillStepLists(int step);
    void SaveStep();
    void UpdateButtons();
    // The diagram box's selection as a diagram choice.
    void ChooseDiagram();
    // After the result was cleared: the loaded diagram's entities, sorted, into the left list.
    void LoadEntities(LONG diagram);
    void ShowInstanceStyle(CWizardEntity* instance);
    void WriteSetting();
    // The object of the top list's selection, or nullptr.
    CObject* TopSelection() const;
    // Yes/No question with the dialog's caption, No the default; TRUE for Yes.
    BOOL AskToDiscard(UINT nIDPrompt);

    int m_nClientFlag;
    CWizardResult* m_pResult;
    int m_nStep = kSelectEntities;

    CObArray m_items; // CWizardLayoutItem, owned
    CWizardStep* m_steps[kStepCount] = {};
    CObArray m_diagrams; // CWizardDiagram, owned
    CDiagramReader m_diagramReader;
    CWizardItemList m_entityItems; // the current diagram's entities, sorted by name
    CString m_currentDiagramName;
    LONG m_nCurrentDiagram = -1;
    CString m_loadedDiagramName;
    LONG m_nLoadedDiagram = -1;
    int m_nSelectedDiagram = -1;
    int m_nAcceptedDiagram = -1;
    BOOL m_bChangesMade = FALSE;
    BOOL m_bSelectionChanged = FALSE;
    BOOL m_bWaitCursor = FALSE;

    // Dialog data.
    CString m_strDescription;
    CString m_strDiagram;
    CString m_strRelationship;
    CString m_strTitle;
    CString m_strStyle;
    int m_nVisible = 1;
    int m_nPhysical = 1;

    CListBox m_available;
    CListBox m_selected;
    CListBox m_topList;
    CComboBox m_diagramBox;
    CComboBox m_relationshipBox;
    CComboBox m_styleBox;
    CWizardBitmapButton m_add;
    CWizardBitmapButton m_remove;
    CWizardBitmapButton m_addAll;
    CWizardBitmapButton m_removeAll;
    CButton m_frame;
    CStatic m_title;
    CStatic m_description;
    CStatic m_diagramLabel;
    CStatic m_topLabel;
    CStatic m_leftLabel;
    CStatic m_rightLabel;
    CButton m_visibleBox;
    CButton m_physicalBox;
    CButton m_ok;
    CButton m_cancel;
    CButton m_back;
    CButton m_next;
};
