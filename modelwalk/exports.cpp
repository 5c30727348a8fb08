// The library's export table: each call under the name a 32-bit caller binds it by (stdcall
// names decorated with their argument bytes).
#include <iterator>

#include "modelwalk/modelwalk.h"
#include "platform/win/module.h"

namespace {

#define FW_EXPORT(name, bytes)                                                                     \
    { 0, "_" #name "@" #bytes, reinterpret_cast<FARPROC>(&name) }

const platform::ModuleExport kExports[] = {
    FW_EXPORT(GetOleString, 4),
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
