// CLogDlg (template 20306): the repository's trace log. It shows whether this session and all
// sessions are logged, how many entries the trace holds and over which period, and the log
// archive file (its size, entries and period from its 289-byte header); it archives the trace
// into that file (creating it with a new header when asked), purges the trace, and remembers the
// file's path in the profile ("object manager", "log archive file") on OK.
// CEventLogDlg (template 30138): the outcome of a repository operation and the object-model
// library's messages numbered first to last; resizable, its rectangle remembered in the profile
// ("object manager", "event log position") on OK.
// Each is built on the caller's stack and run once; the entry points below do that.
#pragma once

#include <stdint.h>

#include <string>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

// The size of the archive file as the status shows it: bytes below 10000, then KB, then MB.
SUITE_EXPORT std::string QVArchiveSizeText(unsigned long size);

class SUITE_EXPORT CLogDlg : public CQVDialog {
  public:
    explicit CLogDlg(CWnd* pParentWnd);
    ~CLogDlg() override;

    BOOL OnInitDialog() override;

    unsigned char m_header[289] = {};
    CString m_strArchiveFile;
    int m_bArchiveAccepted = 0;
    unsigned long m_entryCount = 0;
    short m_logThisSession = -1;
    short m_logAllSessions = -1;

    void ShowTraceStatus();
    void ShowArchiveStatus();
    void UpdateArchiveButton();
    int ValidateArchiveFile();

  protected:
    afx_msg void OnArchiveFileEdit();
    afx_msg void OnArchive();
    afx_msg void OnPurge();
    afx_msg void OnLogThisSession();
    afx_msg void OnLogAllSessions();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CEventLogDlg : public CQVDialog {
  public:
    CEventLogDlg(unsigned long firstMessage, unsigned long lastMessage, const char* operation,
                 CWnd* pParentWnd, KDMRC result);
    ~CEventLogDlg() override;

    BOOL OnInitDialog() override;

    unsigned long m_firstMessage;
    unsigned long m_lastMessage;
    const char* m_operation;
    CEdit m_messages;
    CStatic m_heading;
    int m_leftMargin = 0, m_topOffset = 0, m_verticalSpace = 0, m_bottomMargin = 0;
    KDMRC m_result;

  protected:
    void Reposition();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnOK() override;

    DECLARE_MESSAGE_MAP()
};

// Runs the log dialog.
extern "C" SUITE_EXPORT void QVCllbckLogDlg(CWnd* parent);
// Runs the event log for messages first to last of an operation and its result.
extern "C" SUITE_EXPORT void QVCllbckDoEventLog(unsigned long firstMessage,
                                                unsigned long lastMessage, const char* operation,
                                                CWnd* parent, KDMRC result);
