// The template library's two exports and its export table.
#include <iterator>

#include "resources/triggertpl/triggertpl.h"

TRIGGERTPL_API DWORD WINAPI kdmtmpl_Version(void) {
    return 241;
}

TRIGGERTPL_API HGLOBAL WINAPI kdmtmpl_LoadTemplate(DWORD id) {
    const HMODULE self = platform::ThisModule();
    const HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(LOWORD(id)), RT_RCDATA);
    return found ? LoadResource(self, found) : nullptr;
}

namespace {

const platform::ModuleExport kExports[] = {
    {0, "kdmtmpl_Version", reinterpret_cast<FARPROC>(&kdmtmpl_Version)},
    {0, "kdmtmpl_LoadTemplate", reinterpret_cast<FARPROC>(&kdmtmpl_LoadTemplate)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
