// The save-as dialog (CQVSaveAsDlg, template 20011): where a model is to be saved in the
// repository, a library and a name, optionally as a template. The library's models are listed
// (in grey) so that one can be picked to overwrite, or a new name typed; overwriting a model
// that is locked or in use is refused. The library manager can be opened on the way to create a
// library. The dialog writes nothing: on OK it fills the caller's two factory contexts (the
// library: name, class id and id; the model: its name) and m_bSaveAsTemplate.
// QVCllbckDoSaveServerDgmAs runs it. Costs one map query at opening and one per library
// manager run.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/diagram_lists.h"
#include "repoui/library_lists.h"
#include "repoui/qv_dialog.h"
#include "repoui/repository_map.h"

// The longest model name the dialog takes.
#define QV_SAVE_AS_NAME_MAX 128

class SUITE_EXPORT CQVSaveAsDlg : public CQVDialog {
  public:
    explicit CQVSaveAsDlg(CWnd* pParentWnd);
    ~CQVSaveAsDlg() override;

    void SetQuery(const char* variant) { m_strQuery = variant; }
    BOOL OnInitDialog() override;

    CRepositoryMap m_map;
    HQVOBJ m_hRepository = 0;
    CString m_strQuery = "Repository Map For Close Dialog";
    int m_bSaveAsTemplate = 0;
    int m_bShowTemplateOption = 1;
    CQVFactoryContext* m_pLibraryContext = nullptr;
    CQVFactoryContext* m_pUnitContext = nullptr;
    CDiagramCombo m_diagramCombo;
    CLibraryList m_libraryList;
    char m_szDiagramName[QV_SAVE_AS_NAME_MAX + 1] = {};

  protected:
    // OK is enabled exactly with a name and a selected library.
    void IsOk();
    void SetName(const char* name);

    afx_msg void OnLibrarySelect();
    afx_msg void OnDiagramEditChange();
    afx_msg void OnDiagramSelect();
    afx_msg void OnOk();
    afx_msg void OnLibraryManage();
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

// The save-as dialog with the repository and library preset: the four out-arguments receive the
// dialog's repository, the chosen library id, the model name and the template flag, whatever it
// ended with; the dialog's result. The name buffer holds QV_SAVE_AS_NAME_MAX + 1 characters, as
// many as the dialog takes; a longer name is never cut: the buffer holds "" and the result is 0.
extern "C" SUITE_EXPORT int QVCllbckDoSaveServerDgmAs(CWnd* parent, HQVOBJ* repository,
                                                      uint32_t* libraryId, char* diagramName,
                                                      int* saveAsTemplate);
