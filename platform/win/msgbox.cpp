// Message boxes and beeps go to the desk, which stands for the person at the screen.
#include "platform/win/msgbox.h"

#include "platform/desk/desk.h"

extern "C" {

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
    return desk::ShowMessageBox(text, caption, type);
}

BOOL MessageBeep(UINT /*type*/) {
    desk::Beep();
    return TRUE;
}
}
