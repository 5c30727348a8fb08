// CDispositionDlg (template 20002): what happens to a model the user closes. It looks at where
// the model came from (the repository, a local file, nowhere yet), whether it has unsaved
// changes, whether its file may be written, whether a repository is connected and how the model
// is locked, and offers only the choices that make sense: save to the repository, save as a file
// (optionally keeping a repository snapshot for a later merge), or close without saving
// (optionally keeping the lock). When another session holds the model's lock the status names its
// user. With nothing to offer it closes at once with IDOK and
// disposition 0.
//
// The caller sets m_hObject, m_strFileName, m_strFileExt, m_bModified and m_bFileWritable before
// DoModal and reads m_disposition and m_lockDisposition afterwards. Every click recomputes the
// choices from those inputs and the check states.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

// Disposition codes.
#define QVDISP_NONE 0
#define QVDISP_SAVE_SERVER 1   // the repository model back to the repository
#define QVDISP_SAVE_NEW 2      // a new or local model into the repository
#define QVDISP_SAVE_LOCAL 3    // to the model's own writable file
#define QVDISP_SAVE_FILE 4     // as a file
#define QVDISP_SAVE_SNAPSHOT 5 // as a file, keeping a repository snapshot for a later merge
#define QVDISP_CLOSE 6         // without saving
#define QVDISP_CLOSE_KEEP 8    // without saving, keeping the repository lock

// Lock dispositions besides a plain access mode.
#define QVLOCKDISP_RELEASE 2
#define QVLOCKDISP_KEEP 3

class SUITE_EXPORT CDispositionDlg : public CQVDialog {
  public:
    explicit CDispositionDlg(CWnd* pParentWnd);
    ~CDispositionDlg() override;

    BOOL OnInitDialog() override;
    // Recomputes the codes, the status text and the checked choice.
    void UpdateDisposition();

    HQVOBJ m_hObject = 0;
    unsigned short m_disposition = 0;
    unsigned short m_codeSave = 0;
    unsigned short m_codeFile = 0;
    unsigned short m_codeClose = 0;
    CString m_strFileName;
    CString m_strFileExt;
    int m_bModified = 0;
    int m_bFileWritable = 0;
    unsigned short m_lockDisposition = 0;
    CStatic m_status;
    CButton m_okButton;
    CButton m_saveRadio;
    CButton m_fileRadio;
    CButton m_snapshotCheck;
    CButton m_closeRadio;
    CButton m_keepLockCheck;
    unsigned short m_accessMode = 0;
    // The user whose session (another than this client's) holds the model's lock, read at start;
    // the status then names them. Empty when nobody else holds it.
    CString m_strLockedBy;

  protected:
    afx_msg void OnChoice();
    afx_msg void OnKeepLock();
    afx_msg void OnOk();
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

// The file name of a path: the part after its last separator ('\' or '/'); "" when the path ends
// with one.
SUITE_EXPORT CString QVFileTitleOf(const CString& path);
