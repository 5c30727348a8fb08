// CCmdTarget and CWinThread.
#include "platform/mfc/winthread.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    return ExitInstance();
}

BOOL CWinThread::OnIdle(LONG /*lCount*/) {
    return FALSE;
}

int CWinThread::ExitInstance() {
    return 0;
}
