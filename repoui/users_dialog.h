// The users dialog: which server logins are repository users, and under which names. CUsersDlg
// (template 20013) edits a login table in memory (CUserList's m_hTable: "LoginName", "LoginId",
// "UserName", "UserId", "SessionId", one row per login) and writes nothing to the repository;
// its owner compares the table with its own copy afterwards. Rows are never added or removed,
// only their user name and user id change.
//
// CUserList draws one line per row of the table (owner-drawn, sorted by login or user name
// ignoring case), a padlock for a user who is logged in (green: through this client's session,
// red: elsewhere). Filling costs one line per row; the current row is the one last drawn as
// selected, so it follows the visible selection.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/heading_bar.h"
#include "repoui/qv_dialog.h"

class SUITE_EXPORT CUserList : public CListBox {
    DECLARE_DYNAMIC(CUserList)
  public:
    CUserList();
    ~CUserList() override;

    // Refills the lines from the table, sized to whole lines.
    void Fill();
    // The current row's login name; null without a current row.
    const char* GetCurLoginName();
    // The current row's user name; null without a current row or when it has no user.
    const char* GetCurUserName();
    // Whether the current row's user is logged in (known once its line was drawn selected).
    int IsCurUserActive();
    // Stores the user name of the current row (null: no user, and the user id goes to 0).
    void SetCurUserName(const char* name);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

    int m_bLoginColumn = 0;  // login name left and user name right, sorted by login
    int m_bSessionGlyph = 0; // padlocks for logged-in users
    HRTM m_hTable = 0;       // owned
    RECT m_rectCurrent{};
    HRTMROW m_hCurrentRow = 0;
    int m_bCurrentActive = 0;
    uint32_t m_nOwnSession = 0;
};

class SUITE_EXPORT CUsersDlg : public CQVDialog {
  public:
    explicit CUsersDlg(CWnd* pParentWnd);
    ~CUsersDlg() override;

    BOOL OnInitDialog() override;

    CHeadingBar m_headingBar;
    CUserList m_loginList;
    int m_bRemoveMode = 0;

  protected:
    afx_msg void OnLoginSelChange();
    afx_msg void OnAddRemove();
    afx_msg void OnNameChange();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
