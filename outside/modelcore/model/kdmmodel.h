// The data modeller's model core: diagram windows holding a model (entities and their tables,
// attributes and their columns, relationships and their foreign keys, key groups, domains,
// subject areas with stored displays, views, validation rules, defaults, formats,
// data-warehouse sources, user-defined properties) loaded from model files, and the calls
// through which the report module and other plug-ins read and change it.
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
    KDM_ENT_FLAG_PHYSICAL_ONLY = 16, // EntGetFlag: a table without an entity; RelGetFlag
    KDM_ENT_FLAG_LOGICAL_ONLY = 32,  // EntGetFlag, RelGetFlag
    KDM_ENT_FLAG_CHANGED = 64,       // EntGetFlag: the table's record was marked changed
    KDM_ENT_FLAG_NO_GENERATE = 128,  // EntGetFlag: the table is left out of generated schemas
};
enum KdmRelType {
    KDM_REL_IDENTIFYING = 1,
    KDM_REL_NON_IDENTIFYING = 2,
    KDM_REL_SUBCATEGORY = 3,
    KDM_REL_MANY_TO_MANY = 4
};
enum KdmKeyGroupType { KDM_KEY_PK = 0, KDM_KEY_AK = 1, KDM_KEY_IE = 2, KDM_KEY_FK = 3 };
// Key group flag bits (KeyGroupGetFlags, read with long_get_bit).
enum { KDM_KEY_BIT_LOGICAL_ONLY = 1, KDM_KEY_BIT_PHYSICAL_ONLY = 2 };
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
// Datatype properties of columns and domains (ColDom*), by code. Value types
// (ColDomTypeUdsType): 0 integer, 1 text, 2 a reference to another model object, 3 a list, 4
// yes/no, 5 long text. The server codes are walked by db_coldom_type_iterator, the client codes
// by pb_coldom_type_iterator (PowerBuilder) and vb_coldom_type_iterator (Visual Basic); the
// domain's own codes (27, 33 to 35) by neither.
enum KdmColumnProperty {
    KDM_PROP_COLUMN_NAME = 1,            // text
    KDM_PROP_DATATYPE = 2,               // text, in the model's neutral form
    KDM_PROP_SERVER_VALIDATION = 3,      // reference: validation rule
    KDM_PROP_SERVER_DEFAULT = 4,         // reference: default
    KDM_PROP_NOT_NULL = 5,               // yes/no
    KDM_PROP_COMMENT = 6,                // long text
    KDM_PROP_SERVER_FORMAT = 7,          // reference: format
    KDM_PROP_DEFAULT = 8,                // text: the default value written into the schema
    KDM_PROP_PHYSICAL_ORDER = 25,        // integer, computed: the column's place in its table
                                         // (a view column answers with its comment)
    KDM_PROP_VIEW_SELECT = 24,           // text, views only: what a view column selects
    KDM_PROP_VIEW_EXPRESSION = 26,       // text, views only
    KDM_PROP_PHYSICAL_ONLY = 27,         // yes/no, domains: a domain of the physical model only
    KDM_PROP_ORIGINAL_NAME = 28,         // text, compare only: the name last read from a database
    KDM_PROP_NAME_TEMPLATE = 29,         // text, domains only: the column name a domain suggests
    KDM_PROP_DOMAIN_NAME = 33,           // text, domains
    KDM_PROP_DOMAIN_DEFINITION = 34,     // long text, domains
    KDM_PROP_DOMAIN_NOTE = 35,           // long text, domains
    KDM_PROP_HEADER = 1001,              // text, PowerBuilder
    KDM_PROP_LABEL = 1002,               // text, PowerBuilder
    KDM_PROP_JUSTIFY = 1003,             // text, PowerBuilder
    KDM_PROP_DISPLAY_HEIGHT = 1004,      // integer, PowerBuilder
    KDM_PROP_CLIENT_FORMAT = 1007,       // reference: display format (clients)
    KDM_PROP_CLIENT_VALIDATION = 1011,   // reference: validation rule (clients)
    KDM_PROP_VALIDATION_MESSAGE = 1012,  // text, PowerBuilder
    KDM_PROP_INITIAL_VALUE = 1013,       // reference: initial value (clients)
    KDM_PROP_EDIT_STYLE = 1015,          // reference: edit style, PowerBuilder
    KDM_PROP_MIGRATED_EDIT_STYLE = 1016, // reference: edit style of migrated columns
    KDM_PROP_CAPTION = 2001,             // text, Visual Basic
    KDM_PROP_CONTROL = 2002,             // text, Visual Basic
    KDM_PROP_TAG = 2003,                 // text, Visual Basic
    KDM_PROP_WIDTH = 3006,               // integer: display width
    KDM_PROP_DECIMALS = 3007,            // integer: decimal places shown
    KDM_PROP_DW_SOURCES = 3008,          // list: the data-warehouse sources of a column
};
// Bits of a validation rule's flag word (row value 4).
enum {
    KDM_RULE_NO_CLIENT = 1,        // the rule is not generated for the client
    KDM_RULE_NO_SERVER = 2,        // the rule is not generated for the server
    KDM_RULE_NOT_BINDRULE = 4,     // generated as a check, not as a bound rule
    KDM_RULE_NOT = 8,              // the values are those the rule refuses
    KDM_RULE_NOT_REPLICATION = 16, // not enforced for replication
    KDM_RULE_QUOTE = 64,           // the values are quoted
};
// The record of a display format (column 0 of a format row).
typedef struct KDMFORMATRECORD {
    const char* name;         // the format's name
    const char* clientFormat; // the client's format text; null when none
    int clientType;           // 0 number, 1 text, 2 date, 3 time, 4 date and time
    const char* serverFormat; // the server's format text; null when none
} KDMFORMATRECORD;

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
// The notation: which 0 the logical one (0 IE, 1 IDEF1X), which 1 the physical one (0 IE, 1
// IDEF1X, 2 dimensional); 0 when no window.
KDMMODEL_API int GetNotationPreference(HWND window, int which);
// The name of a client code (1 PowerBuilder, 3 Visual Basic); "" for any other code.
KDMMODEL_API const char* ClientGetName(int client, int reserved);
// The DBMS's word for a synonym ("Alias" for DB2, else "Synonym").
KDMMODEL_API const char* dbms_synonym_name(int dbms, int reserved1, int reserved2, int reserved3);
KDMMODEL_API const char* KadmoGetDiagramName(HWND window);
KDMMODEL_API const char* kdmGetFileName(HWND window); // "" when none
// Handle list of every open diagram window (the caller releases it).
KDMMODEL_API void* KadmoGetDiagrams(void);
// Row lists the core keeps for the window: 12 the entities (column 0 the entity), 89 the
// data-warehouse sources, 122 the validation rules, 124 the defaults (rows as described below).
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
// includeViews adds the views after them, viewsOnly with it lists the views alone; sorted by name
// when sorted, else in model order; side 1 leaves out logical-only entities (tables), side 2
// physical-only tables (entities). Subcategory records are never listed.
KDMMODEL_API HUDS EntListCreate(int subjectAreaOnly, int includeViews, int viewsOnly, int reserved1,
                                int reserved2, int sorted, int side, int reserved3);
// The entities selected in the window (logical 0: leaving out logical-only ones; 1: leaving out
// physical-only tables).
KDMMODEL_API HUDS EntListCreateFromSelections(HWND window, int logical);
KDMMODEL_API unsigned EntListNumEnts(HUDS list);
KDMMODEL_API KDMHANDLE EntListGetEnt(HUDS list, unsigned index);

// --- Diagram queries (rows: column 0 the object, column 1 its entity where it has one) -----------
// logical 1: attributes, with (owned, migrated, rolenamed) include flags; logical 0: columns of
// tables, with (owned non-FK, FK, reserved) include flags. Entities in name order. Physical-only
// tables and columns are columns only, logical-only entities and attributes attributes only.
KDMMODEL_API HUDS DiagramGetAttributes(HWND window, int logical, int a, int b, int c);
// order: 0 model, 1 verb phrase, 2 inverse phrase, 3 parent name, 4 child name; logical 1 leaves
// out the relationships of the physical model only, logical 0 those of the logical model only.
KDMMODEL_API HUDS DiagramGetRelationshipList(HWND window, int logical, int order, int includeSubcat,
                                             int subcatOnly);
KDMMODEL_API HUDS DiagramGetSubcats(HWND window, int reserved);
// The entity, table or view with the model file's id; 0 when none.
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
// Rows (attribute, entity). order: 0 logical, 1 physical (the table's column order; columns
// only), 2 alphabetical. logical 0 lists columns: (owned non-FK, FK) instead of (owned,
// migrated), rolenamed ignored.
KDMMODEL_API HUDS EntityGetReportAtts(KDMHANDLE entity, int logical, int owned, int migrated,
                                      int rolenamed, int order);
KDMMODEL_API void* EntityGetPKAttributes(KDMHANDLE entity, int physical);
// The key groups of the types asked for: logical 1 leaves out physical-only ones (indexes
// without a key group), 0 logical-only ones (key groups without an index).
KDMMODEL_API void* TableCreateIndexList(KDMHANDLE entity, int logical, int pk, int ak, int ie,
                                        int fk);
// Relationships in which the entity is the child (its parents' relationships) / the parent.
KDMMODEL_API void* EntityGetParentRels(KDMHANDLE entity, int logical, int subcatOnly);
KDMMODEL_API void* EntityGetChildRels(KDMHANDLE entity, int logical, int subcatOnly);
// A table's name and comment are given per DBMS where the model names the DBMS, else for every
// DBMS. TableGetName and TableGetComment read those for the DBMS of the table's window.
KDMMODEL_API const char* TableGetName(KDMHANDLE table);
KDMMODEL_API const char* TableGetComment(KDMHANDLE table);
// The table's name for the DBMS; the subject area does not change it.
KDMMODEL_API const char* TableGetNameWithSA(KDMHANDLE table, KDMHANDLE subjectArea, int dbms);
// The table's comment for the DBMS, as a copy.
KDMMODEL_API char* TableCommentStrCopy(KDMHANDLE table, int dbms);
// The owner (schema) of the table; "" when none.
KDMMODEL_API const char* TableGetOwner(KDMHANDLE table);
// Data-warehouse roles (0 fact, 1 dimension, 2 outrigger, 3 unknown): IsDWXAutomatic says
// whether the role is computed from the relationships (EntComputeDWXRole: a table that is only
// a child is a fact, a parent of a fact a dimension, another parent an outrigger) or set in the
// model (GetTblDWXRole). TableGetDWXTableType: 0 fixed, 1 to 3 the slowly-changing types.
KDMMODEL_API int IsDWXAutomatic(KDMHANDLE table);
KDMMODEL_API int EntComputeDWXRole(KDMHANDLE table);
KDMMODEL_API int GetTblDWXRole(KDMHANDLE table);
KDMMODEL_API int TableGetDWXTableType(KDMHANDLE table);
// Setters take over a text made by kdmstr_copy. 0 done, 1 refused (no such object, empty name).
// The table setters change the text that the DBMS of the table's window reads.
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
// The key groups that hold the attribute: physical 1 those that are indexes (not logical only),
// 0 those of the logical model (not physical only).
KDMMODEL_API void* AttGetKeyGroups(KDMHANDLE attribute, KDMHANDLE entity, int physical);
// 1 when the attribute belongs to the logical model (not a physical-only column).
KDMMODEL_API int AttributeIsLogical(KDMHANDLE attribute, KDMHANDLE entity);
// The domain the column takes its unset properties from; 0 when it uses none.
KDMMODEL_API KDMHANDLE kdmAttGetNonLocalColDom(KDMHANDLE attribute);
KDMMODEL_API int kdmAttSetDef(KDMHANDLE attribute, char* definition);
// Marks the record of the column's table changed (EntGetFlag KDM_ENT_FLAG_CHANGED).
KDMMODEL_API void ColumnMarkTableChanged(KDMHANDLE column);

// --- Datatype properties of columns and domains --------------------------------------------------
// A property record is a column's (AttGetColDom) or a domain (its handle serves).
KDMMODEL_API KDMHANDLE AttGetColDom(KDMHANDLE attribute);
// A column's record: its domain; a domain: its parent.
KDMMODEL_API KDMHANDLE ColDomGetLogicalDomain(KDMHANDLE coldom);
// Value type of a property (KdmColumnProperty); -1 for no such property.
KDMMODEL_API int ColDomTypeUdsType(int property);
// The property codes after previous (0 starts), 0 after the last: the server codes, the
// PowerBuilder codes, the Visual Basic codes.
KDMMODEL_API int db_coldom_type_iterator(int previous);
KDMMODEL_API int pb_coldom_type_iterator(int previous);
KDMMODEL_API int vb_coldom_type_iterator(int previous);
KDMMODEL_API const char* ColDomTypeGetName(int code); // "" for an unknown code
// Whether the DBMS generates or reads the property; whether it belongs to view columns, to the
// model compare or to domains only.
KDMMODEL_API int ColDomTypeIsUsedByDBMS(int code, int dbms);
KDMMODEL_API int ColDomTypeIsForViewsOnly(int code);
KDMMODEL_API int ColDomTypeIsForCompareOnly(int code);
KDMMODEL_API int ColDomTypeIsForDomainsOnly(int code);
// The text of a property as the DBMS shows it: the datatype in the DBMS's words, yes/no as
// "Yes" or "No", the physical order of the column in its table; a value the record does not set
// comes from its domain and the domain's ancestors. column and table may be 0. *mustFree is set
// to 1 for a copy (released with kdmFreeMem), else 0. Null for an unknown record or code.
KDMMODEL_API const char* kdmGetColDomStringValue(KDMHANDLE coldom, KDMHANDLE column,
                                                 KDMHANDLE table, int dbms, KDMHANDLE subjectArea,
                                                 int code, int* mustFree);
// The row a reference property (value type 2) refers to: a validation rule (3, 1011), a default
// (4, 1013) or a format (7, 1007), the record's own or else its domain chain's, or an edit style
// (1015, 1016: rows of PBStylesGet); 0 when none.
KDMMODEL_API KDMHANDLE kdmColDomHandleValue(KDMHANDLE coldom, int code);
// A list property of a column's record: 3008 the kept rows of the column's data-warehouse
// sources (column 0 a source column row); 0 for any other code.
KDMMODEL_API HUDS ColDomGetHandle(KDMHANDLE coldom, int code, int reserved1, int reserved2,
                                  int reserved3);
// A yes/no property (5 not null, 27 physical only) as 0 or 1.
KDMMODEL_API int ColDomGetBool(KDMHANDLE coldom, int code, int reserved);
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
// A key group is also its table's index (unless it is logical only).
KDMMODEL_API const char* KeyGroupGetName(KDMHANDLE keyGroup);
KDMMODEL_API int KeyGroupGetType(KDMHANDLE keyGroup);
KDMMODEL_API void* KeyGroupGetMembers(KDMHANDLE keyGroup);
KDMMODEL_API const char* KeyGroupGetTypeText(KDMHANDLE keyGroup); // "PK", "AK1", "IE2", "IF1"
KDMMODEL_API const char* KeyGroupGetDef(KDMHANDLE keyGroup);
KDMMODEL_API const char* KeyGroupGetNote(KDMHANDLE keyGroup);
// The flag word: bits KDM_KEY_BIT_LOGICAL_ONLY and KDM_KEY_BIT_PHYSICAL_ONLY.
KDMMODEL_API long KeyGroupGetFlags(KDMHANDLE keyGroup);
// Bit number bit (0 the lowest) of value, as 0 or 1.
KDMMODEL_API int long_get_bit(long value, int bit);
// The key group's logical name / the index's name for the DBMS with its table's name filled in:
// copies.
KDMMODEL_API char* IndexGetLogicalName(KDMHANDLE keyGroup, int reserved);
KDMMODEL_API char* IndexGetExpandedName(KDMHANDLE index, int reserved, KDMHANDLE table,
                                        KDMHANDLE subjectArea, int dbms, int reserved1,
                                        int reserved2, int reserved3);
KDMMODEL_API int IndexIsUnique(KDMHANDLE index);
KDMMODEL_API const char* IndexGetComment(KDMHANDLE index, int reserved);
// The members: logical 1 the key group's attributes, 0 the index's members (handles for
// IndexMemberGetColumn), logical-only attributes left out.
KDMMODEL_API void* IndexGetIndexMembers(KDMHANDLE index, KDMHANDLE owner, int logical);
KDMMODEL_API KDMHANDLE IndexMemberGetColumn(KDMHANDLE member);
KDMMODEL_API const char* DomainGetName(KDMHANDLE domain);
KDMMODEL_API const char* DomainGetDef(KDMHANDLE domain);
KDMMODEL_API KDMHANDLE DomainGetParent(KDMHANDLE domain);
KDMMODEL_API const char* DomainGetDatatype(KDMHANDLE domain);
KDMMODEL_API void* DiagramGetDomains(HWND window);
// The domains of the window as rows (column 0 the domain), each after its parent with siblings
// in model order, or alphabetical; logical 1 leaves out physical-only domains; includeBuiltin 0
// leaves out the built-in domains (not the domains that inherit from them).
KDMMODEL_API HUDS DiagramGetDomainList(HWND window, int logical, int includeBuiltin,
                                       int alphabetical);
// Rows (attribute, entity) of the attributes that use the domain (logical 1), or (column,
// table) of the columns (logical 0), in model order.
KDMMODEL_API HUDS DomainGetAttributeReferences(KDMHANDLE domain, HWND window, int logical);
// The domain's physical name and comment for the DBMS: copies.
KDMMODEL_API char* ColDomGetDomainPhysicalName(KDMHANDLE domain, int dbms, int reserved1,
                                               int reserved2);
KDMMODEL_API char* ColDomGetDomainComment(KDMHANDLE domain, int dbms);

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
KDMMODEL_API const char* GetUdpKeyDefault(KDMHANDLE keyList, int key); // null for no such key
// The property values of an object; create 1 makes an empty set when it has none.
KDMMODEL_API KDMHANDLE kdmEntityGetUdpHandle(KDMHANDLE entity, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmTableGetUdpHandle(KDMHANDLE table, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmAttributeGetUdpHandle(KDMHANDLE attribute, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmColumnGetUdpHandle(KDMHANDLE column, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmRelationshipGetUdpHandle(KDMHANDLE relationship, HWND window, int create);
// The value of a key; null when the object does not set it (GetUdpKeyDefault gives the default).
KDMMODEL_API const char* GetUdpListVal(KDMHANDLE values, int key);
// Stores the text when it is a value of the type (an integer, a real, a date yyyy-mm-dd, one of
// the list's choices, any text); 0 stored, 1 refused (the old value stays).
KDMMODEL_API int SetUdpListValWithTypeValidation(KDMHANDLE values, int key, const char* text,
                                                 int type);

// --- Subject areas and stored displays (subject_area_calls.cpp) --------------------------------
KDMMODEL_API void* DiagramGetSubjectAreas(HWND window);
// The subject areas of the window, or only its current one: a handle list the caller releases.
KDMMODEL_API void* KadmoDiagramGetSubjectAreas(HWND window, int currentOnly);
// The subject areas that hold an entity, table or view: a handle list the caller releases.
KDMMODEL_API void* EntityGetSubjectAreas(KDMHANDLE entity, HWND window);
// The subject area's texts: copies ("" when unset; dates as yyyy-mm-dd).
KDMMODEL_API char* SubjectAreaGetName(KDMHANDLE subjectArea, HWND window);
KDMMODEL_API char* SubjectAreaGetDefinition(KDMHANDLE subjectArea, HWND window);
KDMMODEL_API char* SubjectAreaGetAuthor(KDMHANDLE subjectArea, HWND window);
KDMMODEL_API char* SubjectAreaGetDateCreated(KDMHANDLE subjectArea, HWND window);
KDMMODEL_API char* SubjectAreaGetDateModified(KDMHANDLE subjectArea, HWND window);
// Rows (column 0 the object) of what the subject area holds, in model order: entities (not
// physical-only tables) and, with tables, tables (not logical-only entities) and views; sorted
// by name when sorted.
KDMMODEL_API HUDS SubjectAreaGetEntities(KDMHANDLE subjectArea, HWND window, int entities,
                                         int tables, int reserved, int sorted);
// A handle list the caller releases.
KDMMODEL_API void* SubjectAreaGetStoredDisplays(KDMHANDLE subjectArea, HWND window);
KDMMODEL_API char* StoredDisplayGetName(KDMHANDLE storedDisplay, HWND window);
KDMMODEL_API char* StoredDisplayGetDefinition(KDMHANDLE storedDisplay, HWND window);
KDMMODEL_API char* StoredDisplayGetAuthor(KDMHANDLE storedDisplay, HWND window);
// The property values of the window's diagram (class 5), of a subject area (11), of a stored
// display (10); create 1 makes an empty set when there is none.
KDMMODEL_API KDMHANDLE kdmDiagramGetUdpHandle(HWND window, int create);
KDMMODEL_API KDMHANDLE kdmSAGetUdpHandle(KDMHANDLE subjectArea, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmSDGetUdpHandle(KDMHANDLE storedDisplay, HWND window, int create);

// --- Views (view_calls.cpp) ----------------------------------------------------------------------
// A view is a table of its own window: the table calls (name, owner, comment, flags, columns as
// EntityGetReportAtts lists them, relationships, subject areas) take its handle. Views are not
// entities: only EntListCreate with includeViews lists them. A view's relationships are its
// view relationships; a table's lists hold no view relationship.
KDMMODEL_API const char* ViewGetWhereClause(KDMHANDLE view);
KDMMODEL_API const char* ViewGetGroupByClause(KDMHANDLE view);
KDMMODEL_API const char* ViewGetStaticSql(KDMHANDLE view);
KDMMODEL_API short ViewGetCheckOption(KDMHANDLE view);
// The check option's words for the DBMS ("" for none).
KDMMODEL_API const char* ViewCheckGetStr(short code, int dbms);
// CREATE VIEW for the DBMS: a copy when copy is set (always, here).
KDMMODEL_API char* ViewGetCreateViewStr(KDMHANDLE view, int dbms, int copy);
// A view column: 1 it selects a column (kdmViewColGetColRef of kdmViewColGetTableRef), 2 an
// expression; 0 for no view column.
KDMMODEL_API int ViewColGetType(KDMHANDLE viewColumn);
KDMMODEL_API KDMHANDLE kdmViewColGetColRef(KDMHANDLE viewColumn);
KDMMODEL_API KDMHANDLE kdmViewColGetTableRef(KDMHANDLE viewColumn);

// --- Relationships as foreign keys (relationship_physical_calls.cpp) -----------------------------
// The foreign key's name and comment for the DBMS: copies. A view relationship's name is its
// alias.
KDMMODEL_API char* RelGetPhysNameCopy(KDMHANDLE relationship, int dbms, int reserved);
KDMMODEL_API char* RelGetComment(KDMHANDLE relationship, int dbms, int copy);
KDMMODEL_API const char* RelGetAlias(KDMHANDLE relationship); // "" when none
// 1 when the relationship belongs to the logical model (not physical only).
KDMMODEL_API int RelIsLogical(KDMHANDLE relationship);
// 1 when the entity has a table (not logical only, not a subcategory record); views have.
KDMMODEL_API int TableIsPhysical(KDMHANDLE table);

// --- Validation rules (validation_calls.cpp) -----------------------------------------------------
// A rule is a row of the window's rule list (GetWindowProp 122); see KDM_RULE_*. Texts are copies.
// domain_type_str: "Min/Max", "Valid Values" or "User-Defined"; DomainClientTypeStr the client's
// kind of check. The expanded rule and message fill in the column (%ColName) and table
// (%TableName) for the server (1) or the client (0); without a column the server's rule names
// the value the DBMS checks.
KDMMODEL_API char* domain_type_str(KDMROW rule);
KDMMODEL_API char* DomainClientTypeStr(KDMROW rule);
KDMMODEL_API char* DomainGetExpandedRule(KDMROW rule, int server, KDMHANDLE table, KDMHANDLE column,
                                         int dbms, int reserved);
KDMMODEL_API char* DomainGetExpandedErrorMsg(KDMROW rule, int server, KDMHANDLE table,
                                             KDMHANDLE column, int dbms);
// Rows (column, table) of the columns whose server (1) or client (0) rule it is, rows (domain)
// of the domains, rows (table) of the tables that check it; created lists, 0 without a rule.
KDMMODEL_API HUDS ValidationGetColumnReferences(KDMROW rule, HWND window, int server);
KDMMODEL_API HUDS ValidationGetDomainReferences(KDMROW rule, HWND window, int server);
KDMMODEL_API HUDS ValidationGetTableReferences(KDMROW rule, HWND window);
// The table's checks: kept rows, column 0 a rule row; 0 when it has none.
KDMMODEL_API HUDS TableGetValidationRules(KDMHANDLE table);

// --- Defaults and formats (default_calls.cpp, format_calls.cpp) ---------------------------------
// Defaults are rows of GetWindowProp 124; formats rows of PBFormatsGet. References as for rules.
KDMMODEL_API HUDS DefaultGetColumnReferences(KDMROW defaultValue, HWND window, int server);
KDMMODEL_API HUDS DefaultGetDomainReferences(KDMROW defaultValue, HWND window, int server);
KDMMODEL_API HUDS PBFormatsGet(HWND window); // kept
// The client format's type as a word: a copy; null without a record.
KDMMODEL_API char* FormatTypeStr(const KDMFORMATRECORD* format);
KDMMODEL_API HUDS FormatGetColumnReferences(KDMROW format, HWND window, int server);
KDMMODEL_API HUDS FormatGetDomainReferences(KDMROW format, HWND window, int server);

// --- Data-warehouse sources (dw_source_calls.cpp) ------------------------------------------------
// The sources are the kept rows of KadmoGetWindowProp 89 (see DwSource in the store). The
// expanded name of a source column: source, table and column joined by dots, a copy.
KDMMODEL_API char* DwxSrcColGetExpName(KDMROW sourceColumn);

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
// Appends CREATE [UNIQUE] INDEX for one index of the table.
KDMMODEL_API int KDM_AppendCreateIndex(SchemaCommands* commands, HWND window, KDMHANDLE table,
                                       KDMHANDLE index);
// Appends the statement that makes the domain a user-defined datatype of the window's DBMS
// (SQL Server and SYBASE: sp_addtype; Rdb, SQL Anywhere, InterBase and 192: CREATE DOMAIN);
// 1 nothing appended (another DBMS, a built-in domain).
KDMMODEL_API int KDM_AppendCreateUdd(SchemaCommands* commands, HWND window, KDMHANDLE domain);
// Appends ALTER TABLE ... ADD ... FOREIGN KEY for the relationship
// (relationship_physical_calls.cpp) in the window's DBMS; 1 nothing appended (not a foreign key
// between tables of this child).
KDMMODEL_API int KDM_AppendCreateRelation(SchemaCommands* commands, HWND window, KDMHANDLE child,
                                          KDMHANDLE relationship);
// The column's clause of CREATE TABLE in the DBMS of the table's window: a copy.
KDMMODEL_API char* KDM_GetColumnClause(KDMHANDLE table, KDMHANDLE column);
KDMMODEL_API void SchemaCommandsCopy(SchemaCommands* target, const SchemaCommands* source);
KDMMODEL_API unsigned SchemaCommandsCount(const SchemaCommands* commands);
// The commands joined, each ended by ";" and a line end; a copy the caller releases.
KDMMODEL_API char* SchemaCommands2String(const SchemaCommands* commands);
KDMMODEL_API void SchemaCommandsDelete(SchemaCommands* commands);

// --- DBMS codes, templates, styles, triggers, physical objects, rules, more user-defined
// properties and the model's quality checks -----------------------------------------------------
// DBMS codes: 170 DB2, 172 SQL Server, 173 SYBASE, 174 ORACLE, 175 Ingres, 176 SQLBase, 177 dBASE
// IV, 178 NetWare SQL, 179 INFORMIX, 180 dBASE III, 181 FoxPro, 182 Clipper, 183 Rdb, 185
// WATCOM/SQL Anywhere, 186 Access, 187 Paradox, 188 PROGRESS, 189 AS/400, 190 Teradata, 191 Red
// Brick, 192 SQL-92 (the standard, for any server that follows it), 193 InterBase.
KDMMODEL_API const char* KadmoGetDBMSName(int dbms); // "" for no such code
// The most columns an index may have / the most bytes its key may take; 0 when the DBMS sets no
// limit. A key's bytes: CHAR and VARCHAR their length, DECIMAL(p,s) p / 2 + 1, INTEGER and DATE 4,
// TIMESTAMP 8, any other type 4.
KDMMODEL_API int dbms_get_max_index_cols(int dbms);
KDMMODEL_API int dbms_get_max_index_col_length(int dbms);

// Stored-procedure templates: the rows of window property 24 (column 0 the name, column 1 the
// code). Script templates: the rows of TPPGet. Both lists are the core's. A template's code may
// hold macros, which an expansion replaces: %DiagramName, %DBMS, and for a table %TableName,
// %Owner, %Columns (its column names, comma separated) and %PKColumns; without a table the table
// macros expand to nothing.
KDMMODEL_API HUDS TPPGet(int reserved1, int reserved2);
KDMMODEL_API const char* SPTmplsGetName(KDMROW storedProcedure);
KDMMODEL_API const char* TPPGetName(KDMROW script);
KDMMODEL_API char* tppGetType(KDMROW script); // "Pre-Script" or "Post-Script": a copy
// The templates attached to the model (its schema): a row list the core keeps, column 0 the
// template; the membership tests.
KDMMODEL_API HUDS SPTmplSchemaAttGet(HWND window, int reserved);
KDMMODEL_API HUDS TPPSchemaAttGet(HWND window, int reserved);
KDMMODEL_API int sptmplIsRowInInstance(KDMROW storedProcedure, HUDS attachment);
KDMMODEL_API int tppIsTmpltInAtt(KDMROW script, HUDS attachment);
// The templates attached to a table (kept row lists, column 0 the template); 0 for none.
KDMMODEL_API HUDS TableGetStoredProcedures(KDMHANDLE table);
KDMMODEL_API HUDS TableGetScripts(KDMHANDLE table);
// The code expanded for the table (0: for the model): copies.
KDMMODEL_API char* sptmplGetTemplateExpansion(int reserved, KDMROW storedProcedure, KDMHANDLE table,
                                              int reserved2);
KDMMODEL_API char* TPPGetTemplateExpansion(int reserved, KDMROW script, KDMHANDLE table);

// Edit styles: the rows of PBStylesGet (the core's list). A style's type reads in the words of
// the client (1 PowerBuilder, 3 Visual Basic; others in the first).
KDMMODEL_API HUDS PBStylesGet(HWND window);
KDMMODEL_API const char* StyleRowGetStyleName(KDMROW style);
KDMMODEL_API const char* StyleGetTypeName(KDMROW style, int client);
// Rows (column, table) of the columns whose edit style or migrated edit style is the style, and
// rows (domain) of such domains, in model order; 0 when none. The caller releases them.
KDMMODEL_API HUDS StyleGetColumnReferences(KDMROW style, HWND window, int reserved);
KDMMODEL_API HUDS StyleGetDomainReferences(KDMROW style, HWND window, int reserved);

// Triggers: the rows of a table's trigger list (kept; 0 for none): column 0 the name, 5 the
// "old" alias, 6 the "new" alias, 9 the update-column list (kept rows, column 2 a column name;
// 0 when the trigger fires on any update). Texts for the DBMS, copies: the events ("INSERT OR
// UPDATE"), the firing ("BEFORE", "AFTER", "INSTEAD OF"), the scope ("FOR EACH ROW", "FOR EACH
// STATEMENT"), the CREATE TRIGGER statement.
KDMMODEL_API HUDS TableGetTriggers(KDMHANDLE table);
KDMMODEL_API char* TriggerTypeStr(KDMROW trigger, KDMHANDLE table, int dbms);
KDMMODEL_API char* TriggerFireStr(KDMROW trigger, int dbms);
KDMMODEL_API char* TriggerScopeStr(KDMROW trigger, int dbms);
KDMMODEL_API char* trigger_append(int reserved, KDMHANDLE table, KDMROW trigger, int dbms,
                                  int reserved2);
// The table's column whose column name is name (case ignored); 0 when none.
KDMMODEL_API KDMHANDLE EntHasNamedAtt(KDMHANDLE table, const char* name, int r1, int r2, int r3,
                                      int r4);

// Physical properties (extended properties per DBMS, and the PowerBuilder client's extended
// attributes). A definition block lists the physical object types (ended by a negative type id)
// and the property definitions (ended by property id -1); the core keeps both.
typedef struct KDMEPPTYPE {
    int32_t typeId;
    char name[54];
    int32_t usesTables, usesIndexes;
} KDMEPPTYPE;
typedef struct KDMEPPDEF {
    int32_t propertyId;
    int32_t valueType;            // 0 yes/no or number, 1 text, 5 a reference to a physical object
    const int32_t* allowedValues; // yes/no properties: {-1}; others null
    int32_t referencedType;       // value type 5: the physical object type referred to
    char name[40];                // "" for the name table's entry of the property id
    int32_t appliesTo[8];         // table, index, synonym, view, physical object types 0 to 3
} KDMEPPDEF;
typedef struct KDMEPPBLOCK {
    const char* const* nameTable; // by property id
    const KDMEPPDEF* definitions;
    const KDMEPPTYPE* types;
} KDMEPPBLOCK;
KDMMODEL_API const KDMEPPBLOCK* dbms_epps(int dbms);       // null for a DBMS without
KDMMODEL_API const KDMEPPBLOCK* ClientGetEpps(int client); // PowerBuilder (1) only
// The PowerBuilder label of a definition (written into buffer, 64 bytes) and the text of a value
// row for it (a copy).
KDMMODEL_API const char* PowerBuilderEppNameStr(const KDMEPPDEF* definition, char* buffer);
KDMMODEL_API char* PowerBuilderEppStr(const KDMEPPDEF* definition, KDMROW value);
// Value lists (kept row lists): column 0 the DBMS or client code, 1 the property id, 2 the text,
// 8 the type of a referenced physical object. epp_find_prop finds a property's row (0: none).
KDMMODEL_API HUDS TableGetEpps(KDMHANDLE table, int reserved);
KDMMODEL_API HUDS IndexGetEpps(KDMHANDLE index);
KDMMODEL_API KDMROW epp_find_prop(HUDS values, int key, int property);
// Physical objects: the rows of the window's list (kept): column 0 the DBMS, 1 the type id, 3
// the name, 5 the value list. epp_dpo_find finds one by DBMS, type and name (case ignored).
KDMMODEL_API HUDS kdmGetDpoUds(HWND window);
KDMMODEL_API KDMROW epp_dpo_find(HUDS objects, int dbms, int type, const char* name);
// Rows (table) of the tables / (index, table) of the indexes whose properties refer to the
// physical object; 0 when none. The caller releases them.
KDMMODEL_API HUDS DPOGetTableReferences(KDMROW physicalObject, HWND window);
KDMMODEL_API HUDS DPOGetIndexReferences(KDMROW physicalObject, HWND window);
// Appends the statement that creates the physical object in its DBMS; 1 nothing appended.
KDMMODEL_API int KDM_AppendCreatePhyObj(SchemaCommands* commands, KDMROW physicalObject);

// Synonyms of a table (a kept row list, 0 for none): column 0 the name.
KDMMODEL_API HUDS TableGetSynonyms(KDMHANDLE table, int reserved);
KDMMODEL_API const char* SynonymGetName(KDMROW synonym);
KDMMODEL_API HUDS SynonymGetEpps(KDMROW synonym, int reserved);
KDMMODEL_API int KDM_AppendCreateSynonym(SchemaCommands* commands, KDMHANDLE table, KDMROW synonym);

// Data-warehouse rules: the rows of the window's list (kept): column 0 the name, 1 the type (1
// refresh, 2 append, 3 backup, 4 recovery, 5 archive, 6 purge), 2 the definition. A table has at
// most one rule of each type; rows (table) of the tables that use a rule (the caller releases).
KDMMODEL_API HUDS KadmoGetDataRules(HWND window);
KDMMODEL_API KDMROW TableGetDataRule(KDMHANDLE table, int type);
KDMMODEL_API HUDS DataRuleGetTableReferences(KDMROW rule, HWND window);

// More of the user-defined properties. Key walk: GetHeadUdpKey gives the first position (0 for
// an empty list), GetNextUdpKey the key there and the next position (0 after the last).
KDMMODEL_API unsigned GetHeadUdpKey(KDMHANDLE keyList);
KDMMODEL_API int GetNextUdpKey(KDMHANDLE keyList, unsigned* position);
// flag 1: nonzero for a key that is not to be shown.
KDMMODEL_API int GetUdpKeyFlag(KDMHANDLE keyList, int key, int flag);
KDMMODEL_API const char* GetUdpKeyName(KDMHANDLE keyList, int key);
KDMMODEL_API const char* GetUdpKeyDef(KDMHANDLE keyList, int key);
KDMMODEL_API const char* kdmUdpKeysGetTypeText(int type); // "Text", "Integer", ...
// Bit 1: the class belongs to the logical model, bit 2: to the physical model (classes 1 to 13).
KDMMODEL_API int kdmUdpKeysGetLogicalPhysical(int udpClass);
KDMMODEL_API const char* kdmUdpKeysGetClassText(int udpClass, int reserved);
// Value sets of the other classes. A domain keeps three: kind 1 its own values (class 8), kind 2
// the values it gives its attributes (class 3 keys), kind 3 those it gives its columns (class 4
// keys). kdmDomainGetUdpValue reads a kind's value from the domain, else from its ancestors; null
// when none sets it.
KDMMODEL_API KDMHANDLE kdmIndexGetUdpHandle(KDMHANDLE index, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmKeyGroupGetUdpHandle(KDMHANDLE keyGroup, HWND window, int create);
KDMMODEL_API KDMHANDLE kdmDomainGetUdpHandle(KDMHANDLE domain, HWND window, int create, int kind);
KDMMODEL_API KDMHANDLE kdmRelPhysGetUdpHandle(KDMHANDLE relationship, HWND window, int create);
KDMMODEL_API const char* kdmDomainGetUdpValue(KDMHANDLE domain, HWND window, int key, int kind);

// Quality checks of the window's model (logical 1: the logical model; 0: the physical model for
// the DBMS). Each gives a row list (column 0 the offending object; for attributes, columns and
// indexes column 1 its entity or table) that the caller releases, or 0 when the window is
// unknown. What each counts as a failure is written in the core's README.
KDMMODEL_API void* KadmoGetDiagramsWithoutDefinitions(void); // a handle list of windows
KDMMODEL_API const char* KadmoGetDiagramDefinition(HWND window);
KDMMODEL_API HUDS DiagramGetEntitiesWithoutDefinition(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetEntitiesWithNoAttributes(HWND window, int logical);
KDMMODEL_API HUDS GetEntitiesWithNoPK(HWND window, int logical);
KDMMODEL_API HUDS GetEntitiesWithDuplicateNames(HWND window, int logical);
KDMMODEL_API HUDS DiagramGetSupertypesWithOnlyOneSubtype(HWND window);
KDMMODEL_API HUDS DiagramGetAttributesWithoutDefinition(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetAttsWithSameNameInEntity(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetAttsWithConflictingDefs(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetAttsAttachedToBuiltinDomain(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetRelsWithoutDefinition(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetDomainsWithoutDefinitions(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetUnusedDomains(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetColsWithDefaultDataType(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetMigratedColsWithDiffDataType(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetPKColumnsThatAllowNULL(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetIndicesWithNoCols(HWND window, int logical, int dbms);
KDMMODEL_API HUDS GetRedundantIndices(HWND window, int logical, int dbms);
KDMMODEL_API HUDS DiagramGetIndexesWithTooManyCols(HWND window, int dbms, int pk, int ak, int ie,
                                                   int fk);
KDMMODEL_API HUDS DiagramGetIndexesThatExceedMaxLength(HWND window, int dbms, int pk, int ak,
                                                       int ie, int fk);
KDMMODEL_API HUDS DiagramGetDuplicateFKNameList(HWND window, int logical, int r1, int r2, int r3);
KDMMODEL_API HUDS DiagramGetRelsWithDifferentNumberOfFKs(HWND window, int logical, int dbms);
