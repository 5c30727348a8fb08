// The profile manager (CProfilesDlg, template 20005): the administrator creates, renames and
// deletes permission profiles, chooses the default one and switches each permission of a profile
// on or off, class by class ("Quorvant", "Library"). It edits a profiles list that its owner
// copied for it and writes nothing to the repository: the owner adopts the list after IDOK and
// writes it with its own update.
//
// CProfileList shows the profiles sorted by name (the default one with " *"); CObjectClassTree
// the two context classes, always open; CPermissionList the permission types of the chosen class
// as check boxes (a line is checked when it is selected), read from the repository's permission
// types and the profile's values. Names compare ignoring case: a second profile of the same name
// is refused with a message. Reloading a list costs one pass over the profiles or the permission
// types.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"
#include "uibase/bitmap_list.h"
#include "uibase/check_list.h"
#include "uibase/tree.h"

class CProfilesDlg;

class SUITE_EXPORT CProfileList : public CHNBitmapList {
  public:
    CProfileList();

    // Refills the lines from m_pProfiles, sorted by name; each line's data is the profile.
    void Load();

    void GetPictureRect(CRect& rect) override;
    void GetLabelRect(CRect& rect) override;
    // The default profile's line shows " *" after its name.
    void FixText(int line, CString& text) override;

    HQVOBJ m_pProfiles = 0; // not owned
};

// A context class of the permission types.
class SUITE_EXPORT CObjectClassTreeNode : public CHNTreeNode {
  public:
    explicit CObjectClassTreeNode(LPCTSTR className);

    // The application's folder picture of the class.
    CBitmap* GetBitmap() override;

    CString m_strClassName;
};

class SUITE_EXPORT CObjectClassTree : public CHNTree {
  public:
    explicit CObjectClassTree(CProfilesDlg* pDialog) : m_pDialog(pDialog) {}

    // "Quorvant" with its only child "Library", open and locked open.
    void Load();
    void NodeSelected(int nLine, CHNTreeNode* pNode, int nFlag) override;

    CProfilesDlg* m_pDialog;
};

class SUITE_EXPORT CPermissionList : public CHNCheckList {
  public:
    // Shows the profile's permissions of the class (null: the class shown already); the class
    // name is copied, so the caller's text may go.
    void Load(HQVOBJ profile, const char* className);

    HQVOBJ m_pProfile = 0;
    CString m_strClassName;
    bool m_bHasClass = false;
};

class SUITE_EXPORT CProfilesDlg : public CQVDialog {
  public:
    explicit CProfilesDlg(CWnd* pParentWnd);
    ~CProfilesDlg() override;

    BOOL OnInitDialog() override;
    // The class tree's selection: the permission list shows that class.
    virtual void ObjectClassSelected(const char* className);

    HQVOBJ m_pProfiles = 0; // set by the owner; not owned
    HQVOBJ m_pCurrentProfile = 0;
    int m_bCurrentIsDefault = 0;
    CObjectClassTree m_classTree;
    CProfileList m_profileList;
    CPermissionList m_permissionList;
    CEdit m_editName;
    CButton m_btnOk, m_btnNew, m_btnUpdate, m_btnDelete, m_btnDefault;
    int m_bChanged = 0;

  protected:
    void UpdateControls();
    // The first line whose text equals the name ignoring case; -1 when none.
    int FindLineNoCase(const CString& name);
    // Reloads the profile list and selects the profile of that exact name.
    void ReloadAndSelect(const CString& name);
    void ShowExists(const CString& name);

    afx_msg void OnProfileSelChange();
    afx_msg void OnPermissionSelChange();
    afx_msg void OnNameChange();
    afx_msg void OnNew();
    afx_msg void OnUpdate();
    afx_msg void OnDelete();
    afx_msg void OnMakeDefault();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
