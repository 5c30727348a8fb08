// CWaitCursor: shows the wait cursor (IDC_WAIT) for the life of the object.
//
// Wait cursors nest: the cursor that was shown before the first one comes back when the last
// one ends. The count belongs to the application (CWinApp::DoWaitCursor), or to the class
// library when there is no application.
#pragma once

#include "platform/mfc/cmdtarget.h"

class SUITE_EXPORT CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again after something (a message box) changed the cursor.
    void Restore();
};
