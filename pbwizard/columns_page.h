// The wizard's second page: the table (given, or picked in a sorted combo box) and its columns,
// moved between the Available and Selected lists with the arrow buttons or a double-click. Back
// remembers the chosen columns by name, and they are chosen again when the page shows the same
// table. Finish writes the DataWindow of the selected columns, in their order, in the style of
// the first page and compiles it into the library, after asking before it replaces an entry;
// the DataWindow is updatable when every primary-key column is chosen. The page ends with IDOK
// when the DataWindow was created, 7 when not, DW_PAGE_BACK or IDCANCEL.
#pragma once

#include "pbwizard/arrow_buttons.h"
#include "pbwizard/dw_wizard.h"
#include "platform/mfc/mfc.h"

class CDWForm;
class CDWEntity;

class SUITE_EXPORT CDWColumnsPage : public CDialog {
  public:
    CDWColumnsPage(CDWWizard* wizard, CDWForm* model, WORD release, int tableId, CWnd* parent);
    ~CDWColumnsPage() override;

    BOOL OnInitDialog() override;
    // True when Selected is not empty and holds every primary-key column of the table.
    BOOL HasAllKeyColumns() const;

    CDWPageLink m_link;
    CStatic m_columnName;
    CStatic m_tableLabel;
    CComboBox m_tableCombo;
    CButton m_finish;
    CAddAllButton m_addAll;
    CAddButton m_add;
    CRemoveAllButton m_removeAll;
    CRemoveButton m_remove;
    CListBox m_selected;
    CListBox m_available;
    CString m_tableName;
    int m_nTableId;
    CDWForm* m_pModel;
    CPtrList m_keyIds{10};
    CStringList m_savedNames{10};
    WORD m_nRelease;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBack();
    afx_msg void OnTableChange();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnAddAll();
    afx_msg void OnRemoveAll();
    afx_msg void OnAvailableSelChange();
    afx_msg void OnSelectedSelChange();
    DECLARE_MESSAGE_MAP()

  private:
    // The table the page works on: the given one, or the combo box's selected one.
    CDWEntity* CurrentTable() const;
    // Lists the table's columns in Available and its key ids, then moves the remembered names
    // to Selected and forgets them.
    void FillAvailable(CDWEntity* table);
    void EmptyKeyIds();
    void UpdateButtons();
};
