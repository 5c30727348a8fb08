// The resource pack's loaders: the data modeller and its plug-ins load the pack's strings,
// dialogs, menus, accelerators, bitmaps, cursors, icons and data blocks through these exports,
// from the loaders' module.
//
// The loaders' module is the pack itself once it is loaded into a process, and again for every
// thread that starts calling the loaders afterwards (as a library is attached to a new thread);
// kadmorc_set_hInstance points the loaders at another module with the same resources until then.
// The first arguments marked "ignored" are accepted for the caller's convenience and not used.
//
// Conventions of the small libraries that take their texts and dialogs from the pack: each
// stores the pack's handle through its set-handle export, and every *_Version export answers
// KADMORC_VERSION. All loaders are cheap: a look-up in the module's resource index, plus the
// work of the Win32 loader they call.
#pragma once

#include "platform/win/commdlg.h"
#include "platform/win/resource.h"
#include "platform/win/winuser.h"

#define KADMORC_VERSION 241
// The size of the buffer that kadmorc_PvcsErrorString fills (terminating zero included).
#define KADMORC_PVCS_TEXT_SIZE 400

extern "C" {
SUITE_EXPORT DWORD kadmorc_Version(void);
// Points the loaders at `module`; returns it.
SUITE_EXPORT HINSTANCE WINAPI kadmorc_set_hInstance(HINSTANCE module);
SUITE_EXPORT HINSTANCE kadmorc_get_hInstance(void);
SUITE_EXPORT HINSTANCE WINAPI kadmorc_WhichResource(HINSTANCE ignored, LPCSTR ignoredName);

// The Win32 loaders on the loaders' module.
SUITE_EXPORT HICON WINAPI kadmorc_LoadIcon(HINSTANCE ignored, LPCSTR name);
SUITE_EXPORT HCURSOR WINAPI kadmorc_LoadCursor(HINSTANCE ignored, LPCSTR name);
SUITE_EXPORT HBITMAP WINAPI kadmorc_LoadBitmap(HINSTANCE ignored, LPCSTR name);
SUITE_EXPORT HMENU WINAPI kadmorc_LoadMenu(HINSTANCE ignored, LPCSTR name);
SUITE_EXPORT HACCEL WINAPI kadmorc_LoadAccelerators(HINSTANCE ignored, LPCSTR name);
// LoadString of string `id` (its low 16 bits) into a buffer of `size` bytes.
SUITE_EXPORT int WINAPI kadmorc_LoadString(HINSTANCE ignored, UINT id, LPSTR buffer, int size);
SUITE_EXPORT HRSRC WINAPI kadmorc_FindResource(HINSTANCE ignored, LPCSTR name, LPCSTR type);
SUITE_EXPORT HGLOBAL WINAPI kadmorc_LoadResource(HINSTANCE ignored, HRSRC resource);
// The loaded resource; nullptr when the module has none of that name and type.
SUITE_EXPORT HGLOBAL WINAPI kadmorc_FindAndLoadResource(HINSTANCE ignored, LPCSTR name,
                                                        LPCSTR type);

// Dialogs from the loaders' templates, created for the caller's instance. The modeless ones
// give nullptr and the modal ones -1 when the template does not exist.
SUITE_EXPORT HWND WINAPI kadmorc_CreateDialogParam(HINSTANCE caller, LPCSTR name, HWND owner,
                                                   DLGPROC proc, LPARAM param);
SUITE_EXPORT HWND WINAPI kadmorc_CreateDialog(HINSTANCE caller, LPCSTR name, HWND owner,
                                              DLGPROC proc);
SUITE_EXPORT INT_PTR WINAPI kadmorc_DialogBoxParam(HINSTANCE caller, LPCSTR name, HWND owner,
                                                   DLGPROC proc, LPARAM param);
SUITE_EXPORT INT_PTR WINAPI kadmorc_DialogBox(HINSTANCE caller, LPCSTR name, HWND owner,
                                              DLGPROC proc);

// The common dialogs with the record's instance set to the loaders' module, so that the
// record's custom template is one of the pack's.
SUITE_EXPORT BOOL WINAPI kadmorc_GetSaveFileName(LPOPENFILENAMEA record);
SUITE_EXPORT BOOL WINAPI kadmorc_ChooseFont(LPCHOOSEFONTA record);
SUITE_EXPORT BOOL WINAPI kadmorc_ChooseColor(LPCHOOSECOLORA record);

// The text of a version-control error: string 4900 + code into `buffer`, which holds
// KADMORC_PVCS_TEXT_SIZE bytes; for a code without a text, string 5010 with the code in place of
// its %d. Always 1.
SUITE_EXPORT int WINAPI kadmorc_PvcsErrorString(int code, LPSTR buffer);
// Removes the about box's build lines (controls 335 and 336): the result of destroying 336, 0
// when the dialog has no control 336.
SUITE_EXPORT BOOL WINAPI kadmorc_Build_About(HWND dialog, LPARAM ignored);
SUITE_EXPORT void WINAPI kadmorc_Draw_Build_About(HWND ignored);

// The language the host runs in: 1033 on a system without double-byte character support;
// otherwise the language id in data block 12345 of the loaders' module (1033 when there is none),
// with 1033 given as 1041.
SUITE_EXPORT WORD kdmGetWindowsLanguage(void);
}
