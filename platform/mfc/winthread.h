// CWinThread: the user-interface thread of a program. The suite runs everything on one thread,
// the one the application object (CWinApp, which derives from this class) stands for.
//
// Run is the message loop: while nothing waits it calls OnIdle with a growing count until OnIdle
// asks for no more, then takes and dispatches messages (PumpMessage) until the queue is empty
// again. It ends on WM_QUIT, and also when the platform reports that nothing could ever arrive
// (no window, no timer, nothing the desk would do), and returns ExitInstance's result. Before a
// message is dispatched, PreTranslateMessage gives the windows from the target up to its
// top-level window (and the main window) the chance to take it, as a modeless dialog does with
// its keyboard navigation. The loops the platform runs by itself (the desk's actions, a dialog's
// modal loop) call PreTranslateMessage of the current thread object too, once per message.
#pragma once

#include "platform/mfc/cmdtarget.h"

class CWnd;
class CException;

class SUITE_EXPORT CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
  public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    // The message being processed by the loop (the WM_QUIT that ended it, once it ended).
    MSG m_msgCur{};

    // Start-up of the thread; FALSE ends it at once (ExitInstance runs, Run does not).
    virtual BOOL InitInstance();
    // The message loop; returns ExitInstance's result.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Takes and dispatches one message; FALSE on WM_QUIT (or when nothing can arrive).
    virtual BOOL PumpMessage();
    // Idle-time processing with the count of idle calls since the last message; TRUE asks for
    // more idle calls. Deletes the temporary objects of the handle maps (FromHandle) that are
    // not in use by a message being processed, and asks for no more.
    virtual BOOL OnIdle(LONG lCount);
    // Whether a message counts as activity that starts a new round of idle calls (mouse moves
    // to the same point and the caret's timer do not).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Clean-up at the end of the thread; returns the exit code (the WM_QUIT's code).
    virtual int ExitInstance();
    // A class library exception that a message handler did not catch: reported in a message
    // box; the message's result is -1 for WM_CREATE (the window is not made), 0 otherwise (a
    // WM_PAINT's window counts as painted).
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);

    CWnd* GetMainWnd();
};

// The thread's object: the application object of the current module state (a library that
// keeps a module state of its own answers its own application while that state is current).
SUITE_EXPORT CWinThread* AfxGetThread();
// The main window of the program's thread, or nullptr.
SUITE_EXPORT CWnd* AfxGetMainWnd();
// Ends the message loop: posts WM_QUIT with the code.
SUITE_EXPORT void AfxPostQuitMessage(int nExitCode);
