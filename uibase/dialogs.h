// The dialog bases of the library's users.
//
// CHNParentDialog: help on commands ID_HELP and 20004, system commands through a virtual
// OnSysCommand, and SetDlgItemFocus. CHNDialog: optional centring on the screen and the window
// property "_KDMDLGID" holding the template id. CHNDualModeDialog: a dialog with a novice
// (reduced) and an advanced (full) size, switched by buttons 20003 (advanced) and 20005 (novice);
// the static line 20001 marks where the advanced part starts.
#pragma once

#include "platform/mfc/mfc.h"

// Control ids the dialog bases key on.
#define IDC_HN_ADVANCED_LINE 20001
#define IDC_HN_ADVANCED 20003
#define IDC_HN_HELP 20004
#define IDC_HN_NOVICE 20005

// CHNDialog's option bit: centre the dialog on the screen when it is initialised.
#define HNDLG_CENTER 0x01

class SUITE_EXPORT CHNParentDialog : public CDialog {
    DECLARE_DYNAMIC(CHNParentDialog)
  public:
    CHNParentDialog(UINT nIDTemplate, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    // Moves the focus to the control, or when it is disabled or a static control to the next
    // sibling that is neither (wrapping to the first child; the control itself when there is
    // none). Returns the window that had the focus before; null for a null or dead handle.
    virtual HWND SetDlgItemFocus(HWND hwndControl);
    // The system-command message; the default is the window's default processing.
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();

  protected:
    CHNParentDialog();
    void OnOK() override;
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CHNDialog : public CHNParentDialog {
    DECLARE_DYNAMIC(CHNDialog)
  public:
    CHNDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions);

    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;

    UINT m_nTemplateId = 0;
    BYTE m_nOptions = 0;

  protected:
    CHNDialog();
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CHNDualModeDialog : public CHNDialog {
  public:
    CHNDualModeDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions, BOOL bSharePlace);

    // Opens in novice mode.
    BOOL OnInitDialog() override;

    CButton m_btnAdvanced;
    CButton m_btnNovice;
    int m_bHasAdvanced = 0;
    int m_bHasNovice = 0;
    int m_bSharePlace = 0;
    int m_bAdvancedMode = 1;
    RECT m_rectNovice{};
    RECT m_rectFull{};
    RECT m_rectAdvancedArea{};
    CDWordArray m_advancedWnds;
    CWordArray m_advancedEnabled;

  protected:
    afx_msg void OnAdvanced();
    afx_msg void OnNovice();
    void ToggleMode();
    // Records the children whose top-left corner lies in the advanced area, and whether each is
    // enabled.
    void GetAdvancedControls();

    DECLARE_MESSAGE_MAP()
};
