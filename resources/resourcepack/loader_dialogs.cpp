// Dialogs from the pack's templates, created for the caller's instance, and the about box's
// build lines.
#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"
#include "resources/resourcepack/resourcepack_ids.h"

namespace {

// The template `name` of the loaders' module, locked; nullptr when it does not exist.
const DLGTEMPLATE* Template(LPCSTR name, HGLOBAL* loaded) {
    const HINSTANCE module = resourcepack::LoaderModule();
    const HRSRC found = FindResourceA(module, name, RT_DIALOG);
    *loaded = found ? LoadResource(module, found) : nullptr;
    return *loaded ? static_cast<const DLGTEMPLATE*>(LockResource(*loaded)) : nullptr;
}

} // namespace

extern "C" {

HWND WINAPI kadmorc_CreateDialogParam(HINSTANCE caller, LPCSTR name, HWND owner, DLGPROC proc,
                                      LPARAM param) {
    HGLOBAL loaded = nullptr;
    const DLGTEMPLATE* dialogTemplate = Template(name, &loaded);
    if (!dialogTemplate) return nullptr;
    return CreateDialogIndirectParamA(caller, dialogTemplate, owner, proc, param);
}

HWND WINAPI kadmorc_CreateDialog(HINSTANCE caller, LPCSTR name, HWND owner, DLGPROC proc) {
    return kadmorc_CreateDialogParam(caller, name, owner, proc, 0);
}

INT_PTR WINAPI kadmorc_DialogBoxParam(HINSTANCE caller, LPCSTR name, HWND owner, DLGPROC proc,
                                      LPARAM param) {
    HGLOBAL loaded = nullptr;
    const DLGTEMPLATE* dialogTemplate = Template(name, &loaded);
    if (!dialogTemplate) return -1;
    const INT_PTR result = DialogBoxIndirectParamA(caller, dialogTemplate, owner, proc, param);
    FreeResource(loaded);
    return result;
}

INT_PTR WINAPI kadmorc_DialogBox(HINSTANCE caller, LPCSTR name, HWND owner, DLGPROC proc) {
    return kadmorc_DialogBoxParam(caller, name, owner, proc, 0);
}

BOOL WINAPI kadmorc_Build_About(HWND dialog, LPARAM) {
    if (const HWND build = GetDlgItem(dialog, IDC_ABOUT_BUILD)) DestroyWindow(build);
    const HWND date = GetDlgItem(dialog, IDC_ABOUT_BUILD_DATE);
    return date ? DestroyWindow(date) : FALSE;
}

void WINAPI kadmorc_Draw_Build_About(HWND) {}
}
