// The window of a bulk run: a status line with the DataWindow being made, a log of the
// DataWindows created and ignored, the summary at the end, and Cancel, which stops the run
// after the table in hand (the log says so); OK closes the window once the run is over. The
// run starts once the window has been painted the first time.
#pragma once

#include "platform/mfc/mfc.h"

class CDWBulkDialog;

class SUITE_EXPORT CDWProgressDialog : public CDialog {
  public:
    explicit CDWProgressDialog(CDWBulkDialog* owner);

    BOOL OnInitDialog() override;
    void ShowCurrent(const CString& name);
    void ReportCreated(const CString& name);
    void ReportIgnored(const CString& name);
    // A composed name that no library entry can have.
    void ReportNameTooLong(const CString& name);
    void ShowCompleted();
    // Appends the text after the log's last character.
    void AppendToLog(const CString& text);

    CButton m_cancel;
    CButton m_ok;
    CEdit m_log;
    CStatic m_status;
    short m_nCreated = 0;
    short m_nIgnored = 0;
    CDWBulkDialog* m_pOwner;
    int m_bFirstPaint = 1;
    int m_bCompleted = 0;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnGo();
    DECLARE_MESSAGE_MAP()
};
