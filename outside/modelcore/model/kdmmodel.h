// The data modeller's model core: diagram windows holding a model (entities and their tables,
// attributes and their columns, relationships, key groups, domains, subject areas with stored
// displays, user-defined properties) loaded from model files, and the calls through which the
// report module and other plug-ins read and change it.
//
// Handles. Every object is a 32-bit handle from the core's handle table (0 = none); a handle
// stays valid while its window is open. An entity handle doubles as the handle of the entity's
// table, an attribute handle as the handle of its column; the attribute handle is also the id an
// edit uses. Entity ids (EntGetId) are the numbers of the model file. Diagram windows are
// platform windows (IsWindow tells a live one).
//
// Lists.
//   Row lists (HUDS): rows of values; uds_row_val(column, row) reads one (a handle, a number or
//     a text the core keeps). Lists that a call creates are released with uds_delete; lists that
//     the core keeps (GetWindowProp, the icon rows) must not be.
//   Handle lists: a kdm memory block whose first 32-bit word is the count, then the handles.
//     Lists that a call creates are released with HandleListDelete, then kdmFreeMem; the lists
//     that the core keeps (KadmoGetEntityHandles, EntGetAttributeHandles) must not be.
//   Entity lists: row lists of entities (EntListNumEnts, EntListGetEnt), released by uds_delete.
//
// Texts. Getters hand out texts the core keeps (valid until the object changes or its window
// closes) unless their name ends in StrCopy or they say so: those hand out a copy in a kdm
// memory block, released with kdmFreeMem. kdmModelStats counts every copy and every release, so
// a caller's balance can be checked: a copy released twice or a core text released counts as
// a refused release.
//
// All calls run on the host's thread. Costs: getters are constant time; list calls are linear
// in what they list (sorting adds n log n).
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

#define KDMMODEL_API extern "C" SUITE_EXPORT

typedef uint32_t KDMHANDLE; // any model object
typedef uint32_t HUDS;      // row list
typedef uint32_t KDMROW;    // row of a row list
typedef intptr_t KDMVAL;    // value in a row

// Codes of the model.
enum {
    KDM_ENT_FLAG_LOGICAL_ONLY = 32, // EntGetFlag, RelGetFlag
    KDM_ENT_FLAG_CHANGED = 64,      // EntGetFlag: the table's record was marked changed
};
enum KdmRelType {
    KDM_REL_IDENTIFYING = 1,
    KDM_REL_NON_IDENTIFYING = 2,
    KDM_REL_SUBCATEGORY = 3,
    KDM_REL_MANY_TO_MANY = 4
};
enum KdmKeyGroupType { KDM_KEY_PK = 0, KDM_KEY_AK = 1, KDM_KEY_IE = 2, KDM_KEY_FK = 3 };
// Referential-integrity action codes (RelGetRIAction) and the six triggers.
enum KdmRIAction {
    KDM_RI_NONE = 0,
    KDM_RI_RESTRICT = 1,
    KDM_RI_CASCADE = 2,
    KDM_RI_SET_NULL = 3,
    KDM_RI_SET_DEFAULT = 4,
    KDM_RI_NO_ACTION = 5
};
enum KdmRITrigger {
    KDM_RI_PARENT_INSERT = 0,
    KDM_RI_PARENT_UPDATE,
    KDM_RI_PARENT_DELETE,
    KDM_RI_CHILD_INSERT,
    KDM_RI_CHILD_UPDATE,
    KDM_RI_CHILD_DELETE
};
// Datatype properties of a column (ColDom*), by code.
enum KdmColumnProperty {
    KDM_PROP_DATATYPE = 1,    // text
    KDM_PROP_COLUMN_NAME = 2, // text
    KDM_PROP_COMMENT = 3,     // long text
    KDM_PROP_NOT_NULL = 4,    // integer 0/1
    KDM_PROP_DEFAULT = 5,     // text
    KDM_PROP_WIDTH = 6,       // integer
    KDM_PROP_HEADER = 7,      // text
    KDM_PROP_LABEL = 8,       // text
};
// User-defined property value types (GetUdpKeyType).
enum KdmUdpType {
    KDM_UDP_TEXT = 1,
    KDM_UDP_INTEGER = 2,
    KDM_UDP_REAL = 3,
    KDM_UDP_DATE = 4,
    KDM_UDP_LIST = 5
};

typedef struct KDMMODELSTATS {
    long copiesMade;      // texts and lists handed out for the caller to release
    long copiesReleased;  // of those, released
    long refusedReleases; // kdmFreeMem of a core text, a double release, uds_delete of a kept list
    long liveRowLists;    // row lists created and not yet released
} KDMMODELSTATS;

// --- Model files and windows (the host's side) ---------------------------------------------------
// Opens a model file (JSON) in a new diagram window, which becomes current. 0 on failure; the
// reason is in kdmGetLastError.
KDMMODEL_API HWND kdmOpenModelFile(const char* path);
// The same from a text; fileName is what kdmGetFileName reports.
KDMMODEL_API HWND kdmOpenModelText(const char* text, const char* fileName);
KDMMODEL_API const char* kdmGetLastError(void);
KDMMODEL_API void kdmCloseWindow(HWND window);
KDMMODEL_API void kdmCloseAllWindows(void);
KDMMODEL_API void kdmSetCurrentWindow(HWND window);
// Times kdmUpdateDiagram redrew the window.
KDMMODEL_API int kdmGetRedrawCount(HWND window);
KDMMODEL_API void kdmModelStats(KDMMODELSTATS* stats);

// --- Window and model ----------------------------------------------------------------------------
KDMMODEL_API HWND kdmGetCurrentWindow(void);
KDMMODEL_API int KadmoGetDBMS(HWND window); // 0 when no window
KDMMODEL_API int KadmoGetDBMSVersion(HWND window);
KDMMODEL_API int KadmoGetClient(HWND window); // 0 when no window
KDMMODEL_API const char* KadmoGetNotation(HWND window);
KDMMODEL_API const char* KadmoGetDiagramName(HWND window);
KDMMODEL_API const char* kdmGetFileName(HWND window); // "" when none
// Handle list of every open diagram window (the caller releases it).
KDMMODEL_API void* KadmoGetDiagrams(void);
// Row lists the core keeps for the window: 12 the entities (column 0 the entity).
KDMMODEL_API HUDS GetWindowProp(HWND window, int property);
KDMMODEL_API HUDS KadmoGetWindowProp(HWND window, int property);
KDMMODEL_API KDMHANDLE KadmoGetCurrentSubjectArea(HWND window);
// Redraws the current window.
KDMMODEL_API void kdmUpdateDiagram(int flag);
// Handle lists the core keeps: the entities of the window, the attributes of an entity.
KDMMODEL_API void* KadmoGetEntityHandles(HWND window);
KDMMODEL_API void* EntGetAttributeHandles(KDMHANDLE entity);

// --- Lists ---------------------------------------------------------------------------------------
KDMMODEL_API unsigned kdmUdsGetNRows(HUDS list);
KDMMODEL_API KDMROW kdmUdsRowByIndex(HUDS list, unsigned index); // 0 past the end
KDMMODEL_API KDMROW kdmUdsNthRow(HUDS list, unsigned index);
KDMMODEL_API KDMVAL uds_row_val(int column, KDMROW row); // 0 for no such row or column
KDMMODEL_API void uds_delete(HUDS list);
KDMMODEL_API KDMHANDLE HandleListGetHandle(void* list, unsigned index); // 0 past the end
KDMMODEL_API void HandleListDelete(void* list);
// Entities of the current window: only those of its current subject area when subjectAreaOnly;
// views are not modelled (includeViews, viewsOnly: a list of views is empty); sorted by name
// when sorted, else in model order; side 1 leaves out logical-only entities (tables), side 2
// takes entities. Subcategory records are never listed.
KDMMODEL_API HUDS EntListCreate(int subjectAreaOnly, int includeViews, int viewsOnly, int reserved1,
                                int reserved2, int sorted, int side, int reserved3);
// The entities selected in the window (logical 0: leaving out logical-only ones).
KDMMODEL_API HUDS EntListCreateFromSelections(HWND window, int logical);
KDMMODEL_API unsigned EntListNumEnts(HUDS list);
KDMMODEL_API KDMHANDLE EntListGetEnt(HUDS list, unsigned index);

// --- Diagram queries (rows: column 0 the object, column 1 its entity where it has one) -----------
// logical 1: attributes, with (owned, migrated, rolenamed) include flags; logical 0: columns of
// tables, with (owned non-FK, FK, reserved) include flags. Entities in name order.
KDMMODEL_API HUDS DiagramGetAttributes(HWND window, int logical, int a, int b, int c);
// order: 0 model, 1 verb phrase, 2 inverse phrase, 3 parent name, 4 child name.
KDMMODEL_API HUDS DiagramGetRelationshipList(HWND window, int logical, int order, int includeSubcat,
                                             int subcatOnly);
KDMMODEL_API HUDS DiagramGetSubcats(HWND window, int reserved);
KDMMODEL_API KDMHANDLE find_entity_by_id(HWND window, uint32_t id, int reserved1, int reserved2,
                                         int reserved3);

// --- Entities and tables -------------------------------------------------------------------------
KDMMODEL_API uint32_t EntGetId(KDMHANDLE entity);
KDMMODEL_API const char* EntGetName(KDMHANDLE entity); // a subcategory: its discriminator
KDMMODEL_API const char* EntGetDef(KDMHANDLE entity);
KDMMODEL_API const char* EntGetNote(KDMHANDLE entity, int number); // 1 to 3
KDMMODEL_API char* EntTypeStrCopy(KDMHANDLE entity);               // "Independent", "Dependent"
KDMMODEL_API KDMROW EntGetIconRow(KDMHANDLE entity);               // column 0 the icon file
KDMMODEL_API int EntGetFlag(KDMHANDLE entity, int flag);
KDMMODEL_API int EntityIsLogical(KDMHANDLE entity);
KDMMODEL_API int EntityIsSubcategory(KDMHANDLE entity);
KDMMODEL_API int SubcatGetType(KDMHANDLE subcategory); // 3, 8, 18, 19
// Rows (attribute, entity). order: 0 logical, 1 physical, 2 alphabetical. logical 0 lists
// columns: (owned non-FK, FK) instead of (owned, migrated), rolenamed ignored.
KDMMODEL_API HUDS EntityGetReportAtts(KDMHANDLE entity, int logical, int owned, int migrated,
                                      int rolenamed, int order);
KDMMODEL_API void* EntityGetPKAttributes(KDMHANDLE entity, int physical);
KDMMODEL_API void* TableCreateIndexList(KDMHANDLE entity, int logical, int pk, int ak, int ie,
                                        int fk);
// Relationships in which the entity is the child (its parents' relationships) / the parent.
KDMMODEL_API void* EntityGetParentRels(KDMHANDLE entity, int logical, int subcatOnly);
KDMMODEL_API void* EntityGetChildRels(KDMHANDLE entity, int logical, int subcatOnly);
KDMMODEL_API const char* TableGetName(KDMHANDLE table);
KDMMODEL_API const char* TableGetComment(KDMHANDLE table);
// Setters take over a text made by kdmstr_copy. 0 done, 1 refused (no such object, empty name).
KDMMODEL_API int EntSetName(KDMHANDLE entity, char* name);
KDMMODEL_API int EntSetDef(KDMHANDLE entity, char* definition);
KDMMODEL_API int TableSetName(KDMHANDLE table, char* name);
KDMMODEL_API int TableSetComment(KDMHANDLE table, char* comment);

// --- Attributes and columns ----------------------------------------------------------------------
KDMMODEL_API KDMHANDLE AttGetEntity(KDMHANDLE attribute);
KDMMODEL_API const char* AttGetName(KDMHANDLE attribute, int physical); // physical: column name
// The name of the owned attribute it migrated from / its role name ("" when none); *mustFree is
// set when the text is a copy.
KDMMODEL_API const char* AttGetBaseName(KDMHANDLE attribute, int* mustFree);
KDMMODEL_API const char* AttGetRoleName(KDMHANDLE attribute, int* mustFree);
KDMMODEL_API const char* AttGetDef(KDMHANDLE attribute, int reserved);
KDMMODEL_API const char* AttGetNote(KDMHANDLE attribute, int reserved);
KDMMODEL_API int AttGetIsRequired(KDMHANDLE attribute, KDMHANDLE entity);
KDMMODEL_API int AttGetLogicalOnly(KDMHANDLE attribute);
KDMMODEL_API int AttGetIsPK(KDMHANDLE attribute, KDMHANDLE entity);
KDMMODEL_API int owned_att(KDMHANDLE attribute);
KDMMODEL_API int ColumnIsPhysical(KDMHANDLE attribute, KDMHANDLE entity);
KDMMODEL_API void* AttGetKeyGroups(KDMHANDLE attribute, KDMHANDLE entity, int reserved);
KDMMODEL_API int kdmAttSetDef(KDMHANDLE attribute, char* definition);
// Marks the record of the column's table changed (EntGetFlag KDM_ENT_FLAG_CHANGED).
KDMMODEL_API void ColumnMarkTableChanged(KDMHANDLE column);

// --- Datatype properties of columns --------------------------------------------------------------
KDMMODEL_API KDMHANDLE AttGetColDom(KDMHANDLE attribute);
KDMMODEL_API KDMHANDLE ColDomGetLogicalDomain(KDMHANDLE coldom);
// Value type of a property: 0 integer, 1 text, 5 long text, -1 no such property.
KDMMODEL_API int ColDomTypeUdsType(int property);
KDMMODEL_API const char* ColDomGetStringValue(KDMHANDLE coldom, int property);
KDMMODEL_API long ColDomGetIntValue(KDMHANDLE coldom, int property);
KDMMODEL_API int ColDomSetStringValue(KDMHANDLE coldom, char* text, int property, int r1, int r2,
                                      int r3);
KDMMODEL_API int ColDomSetIntValue(KDMHANDLE coldom, int property, long value, int reserved);

// --- Relationships -------------------------------------------------------------------------------
KDMMODEL_API KDMHANDLE kdmGetRelParent(KDMHANDLE relationship);
KDMMODEL_API KDMHANDLE RelGetChild(KDMHANDLE relationship);
KDMMODEL_API KDMHANDLE RelGetPhraseHandle(KDMHANDLE relationship, int childToParent);
KDMMODEL_API const char* GetTextParamsStringHandle(KDMHANDLE text);
KDMMODEL_API const char* RelGetDef(KDMHANDLE relationship);
KDMMODEL_API int RelGetType(KDMHANDLE relationship);
KDMMODEL_API char* RelTypeStrCopy(KDMHANDLE relationship);
KDMMODEL_API char* RelGetNullOptionStrCopy(KDMHANDLE relationship);
KDMMODEL_API char* RelCardinalityStrCopy(KDMHANDLE relationship);
KDMMODEL_API char* RelBusinessRuleStrCopy(KDMHANDLE relationship);
KDMMODEL_API char* RelChildBusinessRuleStrCopy(KDMHANDLE relationship);
KDMMODEL_API int RelGetFlag(KDMHANDLE relationship, int flag);
KDMMODEL_API short RelGetRIAction(KDMHANDLE relationship, int trigger);
KDMMODEL_API int RelIsPhysical(KDMHANDLE relationship);
KDMMODEL_API void* RelGetMigratedAtts(KDMHANDLE relationship, int reserved);
// The text of an action for the DBMS (a core text; "<unknown>" for a code it does not know).
KDMMODEL_API const char* refinteg_button_to_string(int code, int dbms, int reserved);

// --- Key groups, domains, subject areas
// ------------------------------------------------------------
KDMMODEL_API const char* KeyGroupGetName(KDMHANDLE keyGroup);
KDMMODEL_API int KeyGroupGetType(KDMHANDLE keyGroup);
KDMMODEL_API void* KeyGroupGetMembers(KDMHANDLE keyGroup);
KDMMODEL_API const char* DomainGetName(KDMHANDLE domain);
KDMMODEL_API const char* DomainGetDef(KDMHANDLE domain);
KDMMODEL_API KDMHANDLE DomainGetParent(KDMHANDLE domain);
KDMMODEL_API const char* DomainGetDatatype(KDMHANDLE domain);
KDMMODEL_API void* DiagramGetDomains(HWND window);
KDMMODEL_API void* DiagramGetSubjectAreas(HWND window);
KDMMODEL_API const char* SubjectAreaGetName(KDMHANDLE subjectArea);
KDMMODEL_API void* SubjectAreaGetEntities(KDMHANDLE subjectArea);
KDMMODEL_API void* SubjectAreaGetStoredDisplays(KDMHANDLE subjectArea);
KDMMODEL_API const char* StoredDisplayGetName(KDMHANDLE storedDisplay);

// --- User-defined properties ---------------------------------------------------------------------
// The key list of a class (1 entity, 2 table, 3 attribute, 4 column, 5 diagram, 6 index, 7 key
// group, 8 domain, 9 relationship, 10 stored display, 11 subject area, 12 physical
// relationship); 0 when the model defines none.
KDMMODEL_API KDMHANDLE GetUdpKeyList(HWND window, int udpClass);
KDMMODEL_API unsigned UdpKeyListCount(KDMHANDLE keyList);
KDMMODEL_API int UdpKeyListGetID(KDMHANDLE keyList, unsigned index);
KDMMODEL_API int UdpKeyListLookupID(KDMHANDLE keyList, const char* name); // 0 when none
KDMMODEL_API const char* UdpKeyGetName(KDMHANDLE keyList, int key);
KDMMODEL_API int GetUdpKeyType(KDMHANDLE keyList, int key);
// The property values of an object; create 1 makes an empty set when it has none.
KDMMODEL_API KDMHANDLE kdmEntityGetUdpHandle(KDMHANDLE entity, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmTableGetUdpHandle(KDMHANDLE table, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmAttributeGetUdpHandle(KDMHANDLE attribute, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmColumnGetUdpHandle(KDMHANDLE column, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmRelationshipGetUdpHandle(KDMHANDLE relationship, HWND window, int create);
// The value of a key ("" when unset: the key's default).
KDMMODEL_API const char* GetUdpListVal(KDMHANDLE values, int key);
// Stores the text when it is a value of the type (an integer, a real, a date yyyy-mm-dd, one of
// the list's choices, any text); 0 stored, 1 refused (the old value stays).
KDMMODEL_API int SetUdpListValWithTypeValidation(KDMHANDLE values, int key, const char* text,
                                                 int type);

// --- Texts and generated DDL ---------------------------------------------------------------------
// A copy of the text in a kdm block ("" for null), released with kdmFreeMem or handed to a setter.
KDMMODEL_API char* kdmstr_copy(const char* text);

// An array of DDL commands, built per DBMS of the window.
typedef struct SchemaCommands {
    void* commands; // the core's array; null when empty
} SchemaCommands;
KDMMODEL_API void SchemaCommandsInit(SchemaCommands* commands);
// Appends CREATE TABLE for the entity's table (primary key included) in the window's DBMS; 0
// done, 1 nothing appended (no table, logical only).
KDMMODEL_API int KDM_AppendCreateTable(SchemaCommands* commands, HWND window, KDMHANDLE table);
// Appends CREATE [UNIQUE] INDEX for each alternate-key and inversion-entry group of the table.
KDMMODEL_API int KDM_AppendCreateIndexes(SchemaCommands* commands, HWND window, KDMHANDLE table);
KDMMODEL_API void SchemaCommandsCopy(SchemaCommands* target, const SchemaCommands* source);
KDMMODEL_API unsigned SchemaCommandsCount(const SchemaCommands* commands);
// The commands joined, each ended by ";" and a line end; a copy the caller releases.
KDMMODEL_API char* SchemaCommands2String(const SchemaCommands* commands);
KDMMODEL_API void SchemaCommandsDelete(SchemaCommands* commands);
