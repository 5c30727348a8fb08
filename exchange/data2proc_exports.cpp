// The export table of data2proc: the four eax_* functions, by name (hosts bind them with
// GetProcAddress).
#include <iterator>

#include "exchange/data2proc.h"
#include "platform/win/module.h"

namespace {

const platform::ModuleExport kExports[] = {
    {0, "eax_open", reinterpret_cast<FARPROC>(&eax_open)},
    {0, "eax_ent", reinterpret_cast<FARPROC>(&eax_ent)},
    {0, "eax_ea", reinterpret_cast<FARPROC>(&eax_ea)},
    {0, "eax_close", reinterpret_cast<FARPROC>(&eax_close)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
