// The form-information dialog: before a form is generated the user names the database and the
// connect string the generated form opens, the form's name and caption and, when the form is
// written as form text, its file (typed, or picked in the save dialog with "Browse..."). OK fills
// the form descriptor and remembers the connect and database strings in "KADMO.INI", section
// "Visual Basic", which fill the fields the next time.
//
// When the form's client builds forms itself no file is needed: the file row and "Browse..." are
// hidden and the dialog is smaller.
//
// The same template serves the exported plain dialog procedure SpecifyFormInfoDlgProc, which
// keeps the form descriptor of the one dialog it runs at a time and checks only that a form name
// was given.
#pragma once

#include "platform/mfc/mfc.h"

class CFormDesc;

class SUITE_EXPORT CSpecifyFormInfoDlg : public CDialog {
  public:
    CSpecifyFormInfoDlg();

    // Runs the dialog from the library's own resources: IDOK when the form descriptor was
    // filled, IDCANCEL otherwise -- a dialog that could not be shown or ended in any other way is
    // a cancel, so that nothing is generated without a form name.
    int DoModal() override;

    void SetFormDesc(CFormDesc* form) { m_pFormDesc = form; }

    CString m_strConnect;
    CString m_strDatabase;
    CString m_strFilespec;
    CString m_strCaption;
    CString m_strFormName;
    CFormDesc* m_pFormDesc = nullptr; // the form to fill, set before the dialog runs
    int m_bFileMode = 1;              // 0 when the client builds the form itself

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBrowse();

    DECLARE_MESSAGE_MAP()

  private:
    void HideFileRow();
    void CentreOnScreen();
};

extern "C" {
// The dialog procedure of the form-information template: WM_INITDIALOG's lParam is the form
// descriptor to fill. Ends the dialog with 1 after OK (a file and a form name given), 0 after
// Cancel. (A BOOL in the 32-bit interface; as wide as a dialog procedure's result here.)
SUITE_EXPORT INT_PTR WINAPI SpecifyFormInfoDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
}
