// The pack's export table, through which a host finds the loaders by name.
#include <iterator>

#include "platform/win/module.h"
#include "resources/resourcepack/kadmorc.h"

namespace {

#define KADMORC_EXPORT(name)                                                                       \
    { 0, #name, reinterpret_cast<FARPROC>(&name) }

const platform::ModuleExport kExports[] = {
    KADMORC_EXPORT(kadmorc_Version),
    KADMORC_EXPORT(kadmorc_set_hInstance),
    KADMORC_EXPORT(kadmorc_get_hInstance),
    KADMORC_EXPORT(kadmorc_WhichResource),
    KADMORC_EXPORT(kadmorc_LoadIcon),
    KADMORC_EXPORT(kadmorc_LoadCursor),
    KADMORC_EXPORT(kadmorc_LoadBitmap),
    KADMORC_EXPORT(kadmorc_LoadMenu),
    KADMORC_EXPORT(kadmorc_LoadAccelerators),
    KADMORC_EXPORT(kadmorc_LoadString),
    KADMORC_EXPORT(kadmorc_FindResource),
    KADMORC_EXPORT(kadmorc_LoadResource),
    KADMORC_EXPORT(kadmorc_FindAndLoadResource),
    KADMORC_EXPORT(kadmorc_CreateDialogParam),
    KADMORC_EXPORT(kadmorc_CreateDialog),
    KADMORC_EXPORT(kadmorc_DialogBoxParam),
    KADMORC_EXPORT(kadmorc_DialogBox),
    KADMORC_EXPORT(kadmorc_GetSaveFileName),
    KADMORC_EXPORT(kadmorc_ChooseFont),
    KADMORC_EXPORT(kadmorc_ChooseColor),
    KADMORC_EXPORT(kadmorc_PvcsErrorString),
    KADMORC_EXPORT(kadmorc_Build_About),
    KADMORC_EXPORT(kadmorc_Draw_Build_About),
    KADMORC_EXPORT(kdmGetWindowsLanguage),
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
