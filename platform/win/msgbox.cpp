// Message boxes and beeps go to the desk, which answers them or shows them to the person at the
// screen.
#include "platform/win/msgbox.h"

#include "platform/desk/desk.h"
#include "platform/win/window_internal.h"

extern "C" {

// A box asked for a window that a modal dialog disabled goes over that dialog, modal over it:
// owned by the disabled window, it would leave the dialog taking clicks and keys behind it.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return desk::ShowMessageBox(text, caption, type, platform::win::ModalBoxOwner(owner));
}

BOOL MessageBeep(UINT /*type*/) {
    desk::Beep();
    return TRUE;
}
}
