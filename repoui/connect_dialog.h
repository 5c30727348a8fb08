// CQVServerConnectDlg: the connect dialog. The user gives a login and password (and, in the
// advanced part, the host DBMS, the server and the master database, or picks a saved
// connection from the history) and presses Connect, which runs CQVBaseApp::ConnectToQV. The last
// seven successful connections are kept in the application profile, section "rqx", keys "qv1"
// (the most recent) to "qv7", each "type;server;master". The password is never saved.
#pragma once

#include "platform/mfc/mfc.h"
#include "uibase/dialogs.h"

class SUITE_EXPORT CQVServerConnectDlg : public CHNDualModeDialog {
  public:
    // The int is not used.
    CQVServerConnectDlg(CWnd* pParentWnd, int nUnused);
    ~CQVServerConnectDlg() override;

    BOOL OnInitDialog() override;

    enum { kTextSize = 64, kSavedCount = 8 };
    // A connection of the history.
    struct SavedQuorvant {
        CString server;
        CString master;
        CString type; // the server type's name
    };

    char m_szServer[kTextSize] = {};
    char m_szLogin[kTextSize] = {};
    // The typed password; overwritten once the dialog has connected or ends.
    char m_szPassword[kTextSize] = {};
    CString m_strMaster;
    void* m_hServerType = nullptr;
    SavedQuorvant m_saved[kSavedCount];

  protected:
    afx_msg void OnServerChange();
    afx_msg void OnLoginChange();
    afx_msg void OnPasswordChange();
    afx_msg void OnRQXMasterChange();
    afx_msg void OnServerTypeChange();
    afx_msg void OnNoMoreStartupClick();
    afx_msg void OnConnect();
    afx_msg void OnDisconnect();
    void OnCancel() override;
    afx_msg void OnAdvanced();
    afx_msg void OnQuorvantSelect();

    void FillServerTypeCombo();
    // Reads the history from the profile into m_saved.
    void GetSavedQuorvants();
    // Fills the history list from m_saved and applies its first item.
    void LoadSavedQuorvants();
    // Writes the current connection as "qv1" and moves the history one key down.
    void UpdateSavedQuorvants();
    void IsOk();

    DECLARE_MESSAGE_MAP()

  private:
    // The selected server type's name ("" for none).
    CString ServerTypeName() const;
    // Fills the summary with the server and the server type's name.
    void ShowSummary(LPCTSTR server, LPCTSTR typeName);
    // Enables or disables a control of the advanced part; while that part is hidden the state
    // is recorded for when it is shown, and the control stays out of the keyboard's reach.
    void EnableAdvancedControl(int id, BOOL enable);
    void WipePassword();
    void CopyEdit(int id, char* text);
};
