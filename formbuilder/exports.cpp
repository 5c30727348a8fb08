// The library's export table: each entry point under the name a 32-bit caller binds it by
// (stdcall names decorated with their argument bytes; AllocateVB3Visualizer, of the C calling
// convention, by its plain name).
#include <iterator>

#include "formbuilder/form_info_dialog.h"
#include "formbuilder/formbuilder.h"
#include "formbuilder/reverse_engineering_dialog.h"
#include "platform/win/module.h"

namespace {

#define FB_EXPORT(name, bytes)                                                                     \
    { 0, "_" #name "@" #bytes, reinterpret_cast<FARPROC>(&name) }

const platform::ModuleExport kExports[] = {
    FB_EXPORT(RegisterClient, 4),
    FB_EXPORT(UnRegisterClient, 4),
    FB_EXPORT(RegisterObj, 20),
    FB_EXPORT(UnRegisterObj, 4),
    FB_EXPORT(IsObjRegistered, 4),
    FB_EXPORT(GetFormRefCount, 4),
    FB_EXPORT(AddDataControl, 20),
    FB_EXPORT(AddControl, 24),
    FB_EXPORT(AddProperty, 24),
    FB_EXPORT(SetControlName, 8),
    FB_EXPORT(SetControlHandle, 8),
    {0, "AllocateVB3Visualizer", reinterpret_cast<FARPROC>(&AllocateVB3Visualizer)},
    FB_EXPORT(AllocateVB4Visualizer, 8),
    FB_EXPORT(SpecifyFormInfoDlgProc, 16),
    FB_EXPORT(KadmoDlgProc, 16),
    FB_EXPORT(DoReverseEngineering, 4),
    FB_EXPORT(DoForwardEngineering, 8),
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
