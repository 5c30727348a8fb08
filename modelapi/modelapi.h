// The model access library's calls: host registration and the diagram list (API_*, used by the
// data modeller host), the client walks over diagrams, entities, attributes, relationships and
// entries (HN_*), the shared block through which a client in another process reads one item's
// property set, and the OLE string helpers.
//
// Every call runs on the host's thread; nothing is locked. Results of the HN_* walks are the
// HN_* codes below. Handles and texts handed out stay the library's own until the next
// HN_BuildDiagList, HN_FreeDiagList, HN_Disconnect or API_UnregisterKadmo (an attribute's list
// until the next HN_GetAttribute of it).
#pragma once

#include "modelapi/model_items.h"
#include "modelapi/property_list.h"
#include "platform/win/types.h"

// Messages the library sends to the host's main window.
#define WM_KADMO_SENDDIAGLIST 2024 // the host answers with API_SendDiagList before returning
#define WM_KADMO_CONNECT 2025      // wParam: low 16 bits of the connection number
#define WM_KADMO_DISCONNECT 2026   // wParam: low 16 bits of the connection number

// Results of the HN_* calls.
#define HN_OK 0
#define HN_NO_HOST 1
#define HN_NO_MORE_ITEMS 2
#define HN_BAD_DIAGRAM 3
#define HN_BAD_ENTITY 5
#define HN_BAD_ATTRIBUTE 6
#define HN_BAD_RELATION 7
#define HN_BAD_RELATTRIB_CURSOR 8
#define HN_NO_PROPERTY_SET 9
#define HN_NULL_ARGUMENT 10
#define HN_NO_SHARED_BLOCK 11
#define HN_SET_TOO_LARGE 12 // the property set does not fit the shared block

// Failures of HN_WriteMorbitModel.
#define HN_WRITE_NO_ENGINE 12
#define HN_WRITE_NO_MODEL 13
#define HN_WRITE_NO_TABLE 14
#define HN_WRITE_NO_ENTITY_NAME 15
#define HN_WRITE_MISSING_ATTRIBUTE_ENTRY 16
#define HN_WRITE_NO_COLUMN 17
#define HN_WRITE_NO_OLE_STRING 18
#define HN_WRITE_NO_RELATION 19
#define HN_WRITE_NO_DATABASE_NAME 20
#define HN_WRITE_MISSING_RELATION_ENTRY 21

// The shared block: its name and size.
#define HN_SHARED_BLOCK_NAME "Kdm_SharedMem"
#define HN_SHARED_BLOCK_SIZE 64000

// The host functions of legacyapi, bound by their decorated names. Their results are ignored.
typedef int(WINAPI* HN_BUILDRELATIONLIST)(CHNDiagramItem* diagram, CHNObjectArray* relations);
typedef int(WINAPI* HN_BUILDENTITYLIST)(CHNDiagramItem* diagram, CHNObjectArray* entities);
typedef int(WINAPI* HN_FREEENTITYLIST)(CHNObjectArray* entities, CHNObjectArray* relations);
typedef int(WINAPI* HN_BUILDATTRIBUTELIST)(DWORD diagramId, CHNEntityItem* entity,
                                           CHNObjectArray* attributes);
typedef int(WINAPI* HN_ADDATTRIBUTEPROPS)(DWORD diagramId, CHNEntityItem* entity,
                                          CHNAttributeItem* attribute);
typedef int(WINAPI* HN_BUILDATTRIBUTEPROPLIST)(CHNEntityItem* entity, CHNAttributeItem* attribute,
                                               int direct);

extern "C" {
// Host registration. The host registers its main window and the path of its legacyapi library,
// whose six functions are then bound; a library that does not load or lacks one is reported in
// a message box and left unloaded (client calls that need it then answer HN_NO_HOST).
SUITE_EXPORT void WINAPI API_RegisterKadmo(HWND hostWindow, const char* legacyApiPath);
SUITE_EXPORT void WINAPI API_UnregisterKadmo();
SUITE_EXPORT void WINAPI API_SendDiagList(CHNObjectArray* hostDiagrams);
// Copies one host diagram into the first empty slot of the copied list; the slot, -1 for null.
SUITE_EXPORT int WINAPI API_SendDiagramAddition(CHNDiagramItem* hostDiagram);
SUITE_EXPORT void WINAPI API_SendDiagramDeletion(hn_string* name);
SUITE_EXPORT int WINAPI HN_BuildDiagList();
SUITE_EXPORT void WINAPI HN_FreeDiagList();

// Walks over the copied diagram list.
SUITE_EXPORT int WINAPI HN_GetFirstDiagram(int* index, CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetNextDiagram(int* index, CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetDiagram(int index, CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetFirstEntity(int diagram, int* index, CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetNextEntity(int diagram, int* index, CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetFirstAttribute(int diagram, int entity, int* index,
                                             CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetNextAttribute(int diagram, int entity, int* index,
                                            CHNPropertyList** list);
SUITE_EXPORT int WINAPI HN_GetAttribute(int diagram, int entity, int attribute,
                                        CHNPropertyList** list);
// `entity`: in, an entity id; out, the match (1 parent, 2 child, 3 both) for clients of version
// 100 or more, else the parent's id.
SUITE_EXPORT int WINAPI HN_GetFirstRelation(int diagram, int* index, CHNPropertyList** list,
                                            int* entity);
SUITE_EXPORT int WINAPI HN_GetNextRelation(int diagram, int* index, CHNPropertyList** list,
                                           int* entity);
SUITE_EXPORT int WINAPI HN_GetFirstRelAttrib(int diagram, int relation, int* cursor,
                                             int* attributeId);
SUITE_EXPORT int WINAPI HN_GetNextRelAttrib(int diagram, int relation, int* cursor,
                                            int* attributeId);
SUITE_EXPORT int WINAPI HN_GetFirstProperty(CHNPropertyList* list, int* cursor, char** group,
                                            char** name, char* letter, int* value, char** text);
SUITE_EXPORT int WINAPI HN_GetNextProperty(CHNPropertyList* list, int* cursor, char** group,
                                           char** name, char* letter, int* value, char** text);

// Clients and the shared block. The block is mapped while at least one client is registered.
SUITE_EXPORT int WINAPI HN_GetPropertySet(CHNPropertyList* list);
SUITE_EXPORT int WINAPI HN_ClientsConnected();
SUITE_EXPORT int WINAPI HN_Connect(int clientVersion, int clientId, int connection);
SUITE_EXPORT int WINAPI HN_Disconnect(int clientId, int connection);

// Writes the diagram to the Morbit engine (an in-process server): 0 when written, 1 without a
// host, 3 for an index outside the list, 2 for an empty slot, else one of the HN_WRITE_* codes,
// with the failure's text as the thread's error information. Every engine object made is
// released before it returns.
SUITE_EXPORT int WINAPI HN_WriteMorbitModel(int diagram, const char* text);
}

// Exported under names decorated with their full signatures.
SUITE_EXPORT void WINAPI API_SendDiagramReplacement(hn_string& name);
// A new OLE string of the 8-bit text; null for a null text.
SUITE_EXPORT char* WINAPI AllocateOleString(const char* text);
// A new 8-bit text of the OLE string (free it with ReleaseAPIString); null for null.
SUITE_EXPORT char* WINAPI GetOleString(char* oleString);
SUITE_EXPORT void WINAPI ReleaseAPIString(char* text);
