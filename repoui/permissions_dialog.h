// The security manager (CPermissionsDlg, template 20009): who may do what in the repository. It
// shows the repository's objects in a tree, the users in a list and, for the selected object,
// the profiles with the users assigned to each (CProfileTree). The administrator assigns users
// by dragging (or "&>>" and "&<<"), edits users through the users dialog and profiles through the
// profile manager, and opens the security report.
//
// Every edit goes to working copies of the lists read at the start (users, profiles, and the
// permission objects fetched as objects are selected, each once). OK merges each side into one
// list and hands both to QVObjectUpdate, which shows the differences for review through the
// hosts' callback and writes them in one transaction: 0 ends the dialog with IDOK, 1 (declined
// in review) keeps it open as it is, anything else ends it with IDCANCEL. The merge is done once,
// however often OK is pressed.
//
// A user is renamed only while no other session holds its object: the check takes the user's
// "Edit" lock and gives it back at once. QVCllbckDoPermissions runs the dialog.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/object_tree.h"
#include "repoui/profile_tree.h"
#include "repoui/qv_dialog.h"

class SUITE_EXPORT CPermissionsDlg : public CQVDialog,
                                     public CProfileTreeContainer,
                                     public CObjectTreeContainer,
                                     public CQVReportHandler {
  public:
    // A null query variant means "Repository Map To Persistence Units".
    CPermissionsDlg(CWnd* pParentWnd, const char* mapQuery);
    ~CPermissionsDlg() override;
    CPermissionsDlg(const CPermissionsDlg&) = delete;
    CPermissionsDlg& operator=(const CPermissionsDlg&) = delete;

    BOOL OnInitDialog() override;

    CWnd* GetReportCaller() override { return this; }
    void GetFolderPathString(CString& text) override;
    void GetReportString(CString& text) override;
    void GetDefString(CString& text) override;
    void GetQueryString(CString& text) override;

    void ProfileAssignmentsChanged() override;
    void ProfileTreeSelChanged(HQVOBJ object) override;
    // Shows the assignments of the selected object (fetched the first time it is selected).
    void ObjectTreeItemSelected() override;

    int m_bModified = 0;
    HQVOBJ m_pUsers = 0;
    HQVOBJ m_pUsersWork = 0;
    HQVOBJ m_pPermObjects = 0;
    HQVOBJ m_pPermObjectsWork = 0;
    HQVOBJ m_pProfiles = 0;
    HQVOBJ m_pProfilesWork = 0;
    CDragUserList m_userList;
    CProfileTree m_profileTree;
    CStdObjectTree m_objectTree;
    CButton m_btnOk;
    CButton m_btnAssign;
    CButton m_btnUnassign;
    // Set once OK merged the users and profiles into the permission-object lists.
    int m_bMerged = 0;

  protected:
    void UpdateButtons();
    // Points the assignments of every permission object of the list at the two lists.
    void UpdateAssignmentHandles(HQVOBJ list, HQVOBJ profiles, HQVOBJ users);
    // The working permission object of the id (0: the repository), fetched now; 0 on failure.
    HQVOBJ GetPermissionObject(uint32_t objectId);
    // The server's logins with their users: "Users" ("LoginName", "LoginId", "UserName",
    // "UserId", "SessionId"); the caller deletes it. 0 without a repository or logins.
    HRTM BuildLoginTable();
    // Whether no other session uses the user (as read) now.
    BOOL CanModifyUser(uint32_t userId);
    // Applies the users dialog's table (after) against the one it was given (before).
    void ApplyLoginChanges(HRTM before, HRTM after);

    afx_msg void OnUsers();
    afx_msg void OnProfiles();
    afx_msg void OnReport();
    afx_msg void OnAssign();
    afx_msg void OnUnassign();
    afx_msg void OnProfileTreeSelChange();
    afx_msg void OnOK() override;

    DECLARE_MESSAGE_MAP()
};

// Runs the security manager with the parent window and the object tree's query variant.
extern "C" SUITE_EXPORT void QVCllbckDoPermissions(CWnd* parent, const char* query);
