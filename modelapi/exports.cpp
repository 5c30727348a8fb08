// The library's export table: each call under the name a 32-bit caller binds it by (stdcall
// names decorated with their argument bytes, and the four exported under their full C++
// signatures).
#include <iterator>

#include "modelapi/modelapi.h"
#include "platform/win/module.h"

namespace {

// Pairs each exported name with its function's address and registers the table for this module
// while the file's statics are initialised, so no other code has to call anything here. The macro
// builds the decorated name from its two arguments: HN_EXPORT(HN_Connect, 12) gives
// "_HN_Connect@12".
#define HN_EXPORT(name, bytes)                                                                     \
    { 0, "_" #name "@" #bytes, reinterpret_cast<FARPROC>(&name) }

// The byte counts are typed by hand and must follow the signatures: HN_GetFirstProperty takes
// seven 4-byte arguments, hence 28. Changing a parameter list changes the name that callers bind.
const platform::ModuleExport kExports[] = {
    HN_EXPORT(API_RegisterKadmo, 8),
    HN_EXPORT(API_UnregisterKadmo, 0),
    HN_EXPORT(API_SendDiagList, 4),
    HN_EXPORT(API_SendDiagramAddition, 4),
    HN_EXPORT(API_SendDiagramDeletion, 4),
    HN_EXPORT(HN_BuildDiagList, 0),
    HN_EXPORT(HN_FreeDiagList, 0),
    HN_EXPORT(HN_GetFirstDiagram, 8),
    HN_EXPORT(HN_GetNextDiagram, 8),
    HN_EXPORT(HN_GetDiagram, 8),
    HN_EXPORT(HN_GetFirstEntity, 12),
    HN_EXPORT(HN_GetNextEntity, 12),
    HN_EXPORT(HN_GetFirstAttribute, 16),
    HN_EXPORT(HN_GetNextAttribute, 16),
    HN_EXPORT(HN_GetAttribute, 16),
    HN_EXPORT(HN_GetFirstRelation, 16),
    HN_EXPORT(HN_GetNextRelation, 16),
    HN_EXPORT(HN_GetFirstRelAttrib, 16),
    HN_EXPORT(HN_GetNextRelAttrib, 16),
    HN_EXPORT(HN_GetFirstProperty, 28),
    HN_EXPORT(HN_GetNextProperty, 28),
    HN_EXPORT(HN_GetPropertySet, 4),
    HN_EXPORT(HN_ClientsConnected, 0),
    HN_EXPORT(HN_Connect, 12),
    HN_EXPORT(HN_Disconnect, 8),
    HN_EXPORT(HN_WriteMorbitModel, 8),
    {0, "?API_SendDiagramReplacement@@YGXAAVhn_string@@@Z",
     reinterpret_cast<FARPROC>(&API_SendDiagramReplacement)},
    {0, "?AllocateOleString@@YGPADPBD@Z", reinterpret_cast<FARPROC>(&AllocateOleString)},
    {0, "?GetOleString@@YGPADPAD@Z", reinterpret_cast<FARPROC>(&GetOleString)},
    {0, "?ReleaseAPIString@@YGXPAD@Z", reinterpret_cast<FARPROC>(&ReleaseAPIString)},
};

// The comma operator discards the call's outcome, so this is true whatever happened. It must stay
// below kExports, because statics in one file are initialised in order.
const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
