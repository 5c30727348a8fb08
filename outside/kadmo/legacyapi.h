// The host's legacyapi library: the model the data modeller holds, the host's own diagram items
// made from it, and the six functions through which the model access library has the host make
// entity, attribute and relationship items (exported under their stdcall-decorated names).
//
// The model and the items live until CloseModel or the next OpenModel. The host counts each call
// of the six functions, so a test can tell whether the host was asked.
#pragma once

#include <string>

#include "modelapi/model_items.h"
#include "outside/kadmo/kadmo_model.h"

namespace kadmo {

// Loads the model file and makes the host's diagram items; false with a message when the file is
// refused (whatever was open stays open).
SUITE_EXPORT bool OpenModel(const std::string& path, std::string* error);
SUITE_EXPORT void CloseModel();
SUITE_EXPORT const Model& LoadedModel();
// The host's diagram items, one slot per diagram slot of the model (empty slots kept).
SUITE_EXPORT CHNObjectArray* HostDiagrams();
// How often the function of that decorated name was called since the last reset.
SUITE_EXPORT int HostCalls(const std::string& function);
SUITE_EXPORT void ResetHostCalls();

} // namespace kadmo

extern "C" {
SUITE_EXPORT int WINAPI API_BuildRelationList(CHNDiagramItem* diagram, CHNObjectArray* relations);
SUITE_EXPORT int WINAPI API_BuildEntityList(CHNDiagramItem* diagram, CHNObjectArray* entities);
SUITE_EXPORT int WINAPI API_FreeEntityList(CHNObjectArray* entities, CHNObjectArray* relations);
SUITE_EXPORT int WINAPI API_BuildAttributeList(DWORD diagramId, CHNEntityItem* entity,
                                               CHNObjectArray* attributes);
SUITE_EXPORT int WINAPI API_AddAttributeProps(DWORD diagramId, CHNEntityItem* entity,
                                              CHNAttributeItem* attribute);
SUITE_EXPORT int WINAPI API_BuildAttributePropList(CHNEntityItem* entity,
                                                   CHNAttributeItem* attribute, int direct);
}
