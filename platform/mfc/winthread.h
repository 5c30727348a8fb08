// CWinThread: the user-interface thread of a program. The suite runs everything on one thread,
// the one the application object (CWinApp, which derives from this class) stands for.
#pragma once

#include "platform/mfc/cmdtarget.h"

class CWnd;

class SUITE_EXPORT CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
  public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;

    // Start-up of the thread; FALSE ends it at once (ExitInstance runs, Run does not).
    virtual BOOL InitInstance();
    // The thread's work until it ends; returns the exit code. The message loop belongs here:
    // until windows exist, Run only ends the thread through ExitInstance.
    virtual int Run();
    // Idle-time processing with the count of idle calls since the last message; TRUE asks for
    // more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    // Clean-up at the end of the thread; returns the exit code.
    virtual int ExitInstance();
};
