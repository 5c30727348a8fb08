// The menu mouse hook: closes a popup window of the host (a drop-down or menu-like window) when
// the user clicks elsewhere. The hook is a mouse hook for all threads, installed with this
// library as its module.
//
// Exports, by their decorated names: "_SetMenuMouseHook@12", "_ResetMenuMouseHook@0" and the
// entry point "_DllMain@12" (which only answers TRUE).
//
// While installed, for each mouse message taken from the input (not for a look that leaves it
// there): a left-button press (client or non-client) on any window but the allowed one posts
// WM_CLOSE to the popup; a left-button release outside the stored rectangle notes whether it lay
// inside the popup, passes the message on and posts WM_CLOSE to the popup. Every message goes on
// to the next hook.
#pragma once

#include "platform/win/windows.h"

#define MENUHOOK_API extern "C" SUITE_EXPORT

// Installs the hook unless it is installed, then stores the popup, the window whose clicks do
// not close it, and a rectangle in screen coordinates (a copy; null gives an empty rectangle).
MENUHOOK_API void WINAPI SetMenuMouseHook(HWND popup, HWND allowed, const RECT* screenRect);
// 0 when no hook is installed. Otherwise removes it, forgets the popup and the allowed window,
// and returns whether the release that closed the popup lay inside it (and forgets that too).
MENUHOOK_API BOOL WINAPI ResetMenuMouseHook(void);
MENUHOOK_API BOOL WINAPI MenuHookDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
