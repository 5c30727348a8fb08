// CSaveVersionDlg (template 20305): saves the stored state of an opened diagram as a named
// version. It shows the diagram's branch of the repository with the versions that exist and
// proposes "V<n>: <name>", n one above the highest number of the diagram's versions named that
// way; a name a version already has is refused (the dialog stays open), and OK is enabled only
// with a name. DoModal answers IDOK when a version was saved. Built on the caller's stack and run
// once; opening it costs one repository-map query.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/object_tree.h"
#include "repoui/qv_dialog.h"
#include "repoui/std_controls.h"

// The proposed version name of a model from the names of the rows below it: "V<n + 1>: base",
// n the highest number of a name "<letter><n>: base" (0 when none).
SUITE_EXPORT std::string QVNextVersionName(const std::string& base,
                                           const std::vector<std::string>& names);

class SUITE_EXPORT CSaveVersionDlg : public CQVDialog, public CObjectTreeContainer {
  public:
    CSaveVersionDlg(CWnd* pParentWnd, HQVOBJ object, uint32_t diagramId);
    ~CSaveVersionDlg() override;

    BOOL OnInitDialog() override;
    void ObjectTreeItemSelected() override;

    // Saves the version; 1 when saved.
    virtual int SaveVersion();

    HQVOBJ m_hObject;
    CString m_strVersionName;
    CString m_strDescription;
    uint32_t m_diagramId;
    CString m_strQuery = "Repository Map To Versions";
    CStdNameEdit m_nameEdit;
    CStdDescriptionEdit m_descriptionEdit;
    CStdObjectTree m_tree;
    CStdDetailsStatic m_details;
    CStdOkButton m_okButton;
    uint32_t m_savedVersionId = 0; // the version saved last; 0 before

  protected:
    std::string NextVersionName();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;
    afx_msg void OnEditChange();

    DECLARE_MESSAGE_MAP()
};
