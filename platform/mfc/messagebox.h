// AfxMessageBox: a message box titled with the application's name.
//
// The box goes through the application's DoMessageBox (MessageBoxA on the platform, so the desk
// answers it), owned by the main window (by the window that is modal over it, when there is
// one). A type without an icon gets the icon the framework adds: an exclamation mark for MB_OK
// and MB_OKCANCEL, a question mark for MB_YESNO and MB_YESNOCANCEL, none for the others.
// Without an application the caption is left to MessageBoxA (which titles it "Error").
#pragma once

#include "platform/win/msgbox.h"
#include "platform/win/types.h"

SUITE_EXPORT int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt, loaded through the resource chain; the help id defaults to it.
SUITE_EXPORT int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK,
                               UINT nIDHelp = static_cast<UINT>(-1));
