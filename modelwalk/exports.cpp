// The library's export table: each call under the name a 32-bit caller binds it by (stdcall
// names decorated with their argument bytes).
#include <iterator>

#include "modelwalk/modelwalk.h"
#include "platform/win/module.h"

namespace {

#define FW_EXPORT(name, bytes)                                                                     \
    { 0, "_" #name "@" #bytes, reinterpret_cast<FARPROC>(&name) }

const platform::ModuleExport kExports[] = {
    FW_EXPORT(FW_Start, 8),
    FW_EXPORT(FW_Done, 0),
    FW_EXPORT(FW_GetFirstEntity, 8),
    FW_EXPORT(FW_GetNextEntity, 8),
    FW_EXPORT(FW_GetFirstAttribute, 12),
    FW_EXPORT(FW_GetNextAttribute, 12),
    FW_EXPORT(FW_GetFirstLink, 8),
    FW_EXPORT(FW_GetNextLink, 8),
    FW_EXPORT(FW_GetFirstLinkAttrib, 12),
    FW_EXPORT(FW_GetNextLinkAttrib, 12),
    FW_EXPORT(FW_GetFirstProperty, 28),
    FW_EXPORT(FW_GetNextProperty, 28),
    FW_EXPORT(GetOleString, 4),
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
