// A model access library lacking two of the exports the wizard looks for
// ("_HN_GetNextDiagram@8" and "_HN_GetNextRelAttrib@16"), loaded by the connection tests.
#include <iterator>

#include "platform/win/module.h"

namespace {

int WINAPI Unused() {
    return 0;
}

#define PARTIAL_EXPORT(name)                                                                       \
    { 0, name, reinterpret_cast<FARPROC>(&Unused) }

const platform::ModuleExport kExports[] = {
    PARTIAL_EXPORT("_HN_Connect@12"),           PARTIAL_EXPORT("_HN_Disconnect@8"),
    PARTIAL_EXPORT("_HN_BuildDiagList@0"),      PARTIAL_EXPORT("_HN_GetFirstDiagram@8"),
    PARTIAL_EXPORT("_HN_GetFirstEntity@12"),    PARTIAL_EXPORT("_HN_GetNextEntity@12"),
    PARTIAL_EXPORT("_HN_GetFirstProperty@28"),  PARTIAL_EXPORT("_HN_GetNextProperty@28"),
    PARTIAL_EXPORT("_HN_GetFirstAttribute@16"), PARTIAL_EXPORT("_HN_GetNextAttribute@16"),
    PARTIAL_EXPORT("_HN_GetFirstRelation@16"),  PARTIAL_EXPORT("_HN_GetNextRelation@16"),
    PARTIAL_EXPORT("_HN_GetFirstRelAttrib@16"),
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
