// The library's export table: the host's four functions under their stdcall names decorated with
// their argument bytes, the two session functions under their type-encoded names.
#include <iterator>

#include "pbwizard/pbwizard.h"
#include "platform/win/module.h"

namespace {

const platform::ModuleExport kExports[] = {
    {0, "_CreateNewDataWindow@32", reinterpret_cast<FARPROC>(&CreateNewDataWindow)},
    {0, "_CreateSeveralDataWindows@20", reinterpret_cast<FARPROC>(&CreateSeveralDataWindows)},
    {0, "_ListDataWindowsInPBL@16", reinterpret_cast<FARPROC>(&ListDataWindowsInPBL)},
    {0, "_ListColumnsInDataWindow@20", reinterpret_cast<FARPROC>(&ListColumnsInDataWindow)},
    {0, "?CompileDWSyntax@@YGHPBD000JPAVCOrcaSession@@@Z",
     reinterpret_cast<FARPROC>(&CompileDWSyntax)},
    {0, "?GetDataWindowSize@@YGHPBD0PAJPAVCOrcaSession@@@Z",
     reinterpret_cast<FARPROC>(&GetDataWindowSize)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
