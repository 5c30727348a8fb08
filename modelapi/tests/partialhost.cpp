// A host library that lacks one of the six host functions (_API_AddAttributeProps@12), for the
// registration that must refuse it.
#include <iterator>

#include "platform/win/module.h"

namespace {

int WINAPI Stub2(void*, void*) {
    return 0;
}
int WINAPI Stub3(DWORD, void*, void*) {
    return 0;
}
int WINAPI StubFlag(void*, void*, int) {
    return 0;
}

const platform::ModuleExport kExports[] = {
    {0, "_API_BuildRelationList@8", reinterpret_cast<FARPROC>(&Stub2)},
    {0, "_API_BuildEntityList@8", reinterpret_cast<FARPROC>(&Stub2)},
    {0, "_API_FreeEntityList@8", reinterpret_cast<FARPROC>(&Stub2)},
    {0, "_API_BuildAttributeList@12", reinterpret_cast<FARPROC>(&Stub3)},
    {0, "_API_BuildAttributePropList@12", reinterpret_cast<FARPROC>(&StubFlag)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
