// The notebook keyboard hook: hands keystrokes to callbacks that host threads register, so that a
// notebook-style window can react to keys before the window that has the focus. The hook is a
// keyboard hook for all threads, installed with this library as its module, while at least one
// callback is registered.
//
// Exports, by their decorated names: "_InitNotebookHook@4", "_ExitNotebookHook@0",
// "_NotebookKeyHookProc@12" and the entry point "_DllMain@12" (which only answers TRUE).
//
// The table of callbacks is per process and holds at most 64 entries, each with the thread that
// registered it. A key taken from the input of a thread goes to the first callback that thread
// registered (unless the focus window is minimised); a nonzero answer swallows the key.
#pragma once

#include "platform/win/windows.h"

#define MENUHOOK2_API extern "C" SUITE_EXPORT

// (focus window, virtual-key code, key flags); nonzero: the key has been handled.
typedef LONG(CALLBACK* NOTEBOOKKEYPROC)(HWND focus, WPARAM key, LPARAM flags);

constexpr int kNotebookHookEntries = 64;

// Appends (callback, calling thread) when the table has room (a null callback is not taken); the
// first entry installs the hook.
MENUHOOK2_API void WINAPI InitNotebookHook(NOTEBOOKKEYPROC callback);
// Removes the calling thread's entries; the hook goes with the last entry.
MENUHOOK2_API void WINAPI ExitNotebookHook(void);
MENUHOOK2_API LRESULT CALLBACK NotebookKeyHookProc(int code, WPARAM key, LPARAM flags);
MENUHOOK2_API BOOL WINAPI NotebookHookDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
