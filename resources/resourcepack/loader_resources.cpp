// The resource loaders: each calls the Win32 loader of its kind on the loaders' module.
#include "platform/win/gdi.h"
#include "platform/win/winuser.h"
#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"

using resourcepack::LoaderModule;

extern "C" {

HICON WINAPI kadmorc_LoadIcon(HINSTANCE, LPCSTR name) {
    return LoadIconA(LoaderModule(), name);
}

HCURSOR WINAPI kadmorc_LoadCursor(HINSTANCE, LPCSTR name) {
    return LoadCursorA(LoaderModule(), name);
}

HBITMAP WINAPI kadmorc_LoadBitmap(HINSTANCE, LPCSTR name) {
    return LoadBitmapA(LoaderModule(), name);
}

HMENU WINAPI kadmorc_LoadMenu(HINSTANCE, LPCSTR name) {
    return LoadMenuA(LoaderModule(), name);
}

HACCEL WINAPI kadmorc_LoadAccelerators(HINSTANCE, LPCSTR name) {
    return LoadAcceleratorsA(LoaderModule(), name);
}

int WINAPI kadmorc_LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    return LoadStringA(LoaderModule(), id & 0xFFFFu, buffer, size);
}

HRSRC WINAPI kadmorc_FindResource(HINSTANCE, LPCSTR name, LPCSTR type) {
    return FindResourceA(LoaderModule(), name, type);
}

HGLOBAL WINAPI kadmorc_LoadResource(HINSTANCE, HRSRC resource) {
    return LoadResource(LoaderModule(), resource);
}

HGLOBAL WINAPI kadmorc_FindAndLoadResource(HINSTANCE, LPCSTR name, LPCSTR type) {
    const HINSTANCE module = LoaderModule();
    const HRSRC found = FindResourceA(module, name, type);
    return found ? LoadResource(module, found) : nullptr;
}
}
