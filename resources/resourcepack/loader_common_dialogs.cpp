// The common dialogs with the pack's templates: the record's instance becomes the loaders'
// module before the dialog runs, so that a custom template named in the record is the pack's.
#include "resources/resourcepack/kadmorc.h"
#include "resources/resourcepack/loader_module.h"

extern "C" {

BOOL WINAPI kadmorc_GetSaveFileName(LPOPENFILENAMEA record) {
    if (record) record->hInstance = resourcepack::LoaderModule();
    return GetSaveFileNameA(record);
}

BOOL WINAPI kadmorc_ChooseFont(LPCHOOSEFONTA record) {
    if (record) record->hInstance = resourcepack::LoaderModule();
    return ChooseFontA(record);
}

BOOL WINAPI kadmorc_ChooseColor(LPCHOOSECOLORA record) {
    if (record) record->hInstance = resourcepack::LoaderModule();
    return ChooseColorA(record);
}
}
