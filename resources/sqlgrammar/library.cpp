// The SQL grammar library's state, its small exports and its export table.
#include <iterator>

#include "resources/sqlgrammar/library_state.h"
#include "resources/sqlgrammar/sqlgrammar.h"

namespace sqlgrammar {

LibraryState& State() {
    static LibraryState state; // one per module: the twin keeps its own
    return state;
}

} // namespace sqlgrammar

using namespace sqlgrammar;

SQLGRAMMAR_API DWORD WINAPI sqltab_Version(void) {
    return 241;
}

SQLGRAMMAR_API HMODULE WINAPI hnsql_set_rc_handle(HMODULE resourcePack) {
    State().resourcePack = resourcePack;
    return resourcePack;
}

SQLGRAMMAR_API HRSRC WINAPI sqltab_FindResource(HMODULE, LPCSTR name, LPCSTR type) {
    return FindResourceA(platform::ThisModule(), name, type);
}

SQLGRAMMAR_API HGLOBAL WINAPI sqltab_LoadResource(HMODULE, HRSRC resource) {
    return LoadResource(platform::ThisModule(), resource);
}

namespace {

#define SQLGRAMMAR_EXPORT(name)                                                                    \
    { 0, #name, reinterpret_cast<FARPROC>(&name) }
const platform::ModuleExport kExports[] = {
    SQLGRAMMAR_EXPORT(sqltab_Version),        SQLGRAMMAR_EXPORT(hnsql_set_rc_handle),
    SQLGRAMMAR_EXPORT(sqltab_load_resources), SQLGRAMMAR_EXPORT(sqltab_discard_resources),
    SQLGRAMMAR_EXPORT(sqltab_FindResource),   SQLGRAMMAR_EXPORT(sqltab_LoadResource),
};
#undef SQLGRAMMAR_EXPORT

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
