// The synchronizer's dialogs: the main dialog CZLSyncKDDlg (connect, choose the direction and the
// two models, Sync Now), the options dialog CSYOptionsDlg (match by name or by id) and the about
// box CAboutDlg.
//
// The main dialog's state follows RefreshState: not connected (Browse and Sync Now disabled),
// connected without a direction, connected with a direction (Browse enabled), and all four
// selections set (Sync Now enabled). A disconnection or a change of direction throws the chosen
// models away.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

class SUITE_EXPORT CSYOptionsDlg : public CDialog {
  public:
    explicit CSYOptionsDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

  protected:
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CAboutDlg : public CDialog {
  public:
    CAboutDlg();
    BOOL OnInitDialog() override;
    CString m_strBuild;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CZLSyncKDDlg : public CDialog {
  public:
    explicit CZLSyncKDDlg(CWnd* pParent = nullptr);
    ~CZLSyncKDDlg() override;

    BOOL OnInitDialog() override;
    void RefreshState();
    void UpdateSyncButton();

    // 0 none chosen, 2 process model into data-model diagram, 1 the other way.
    int m_nDirection = 0;
    CString m_strFrom;
    CString m_strTo;
    CQVFactoryContext m_FromLibrary;
    CQVFactoryContext m_FromModel;
    CQVFactoryContext m_ToLibrary;
    CQVFactoryContext m_ToModel;
    int m_bConnected = 0;
    CSYOptionsDlg m_OptionsDlg;
    HICON m_hIcon = nullptr;
    // The result of the last synchronization (-1 before the first).
    KDMRC m_nLastResult = -1;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnConnect();
    afx_msg void OnDirection();
    afx_msg void OnBrowseFrom();
    afx_msg void OnBrowseTo();
    afx_msg void OnOptions();
    afx_msg void OnSyncNow();
    afx_msg void OnAbout();
    DECLARE_MESSAGE_MAP()

  private:
    // Runs the model chooser for one side; true when a model was chosen.
    bool Browse(CQVFactoryContext& library, CQVFactoryContext& model, CString& text,
                const char* query);
};
