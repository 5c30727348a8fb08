// Message boxes and beeps go to the desk, which answers them or shows them to the person at the
// screen.
#include "platform/win/msgbox.h"

#include "platform/desk/desk.h"

extern "C" {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return desk::ShowMessageBox(text, caption, type, owner);
}

BOOL MessageBeep(UINT /*type*/) {
    desk::Beep();
    return TRUE;
}
}
