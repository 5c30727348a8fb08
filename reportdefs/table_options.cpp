// The table report family: BuildTableOptions, its options and what each shows or walks. A
// table's value columns come first (owner, name, comment, flags, create statement, row-count
// properties, its data-warehouse role); then the sub-reports over what belongs to the table,
// as far as the DBMS, the client and the notation have them and no table option above keeps
// the nested tree short. The sub-reports of a table's relationships serve views too.
#include <initializer_list>
#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE Tbl(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hTable);
}

bool In(int dbms, std::initializer_list<int> codes) {
    for (int code : codes)
        if (code == dbms) return true;
    return false;
}

bool HasPhysicalProperties(int dbms) {
    return In(dbms, {170, 172, 173, 174, 178, 179, 185, 186, 188, 190, 191, 192});
}

bool HasSynonyms(int dbms) {
    return In(dbms, {170, 174, 176, 179, 191, 192});
}

bool Dimensional() {
    return GetNotationPreference(kdmGetCurrentWindow(), 1) == 2;
}

const char* Owner(REPORTCONTEXT* c, int*) {
    return TableGetOwner(Tbl(c));
}
const char* Name(REPORTCONTEXT* c, int*) {
    return TableGetNameWithSA(Tbl(c), static_cast<KDMHANDLE>(c->hSubjectArea),
                              static_cast<int>(c->nDBMS));
}
const char* Comment(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return TableCommentStrCopy(Tbl(c), static_cast<int>(c->nDBMS));
}
const char* PhysicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(EntGetFlag(Tbl(c), KDM_ENT_FLAG_PHYSICAL_ONLY));
}
const char* Generate(REPORTCONTEXT* c, int*) {
    return EntGetFlag(Tbl(c), KDM_ENT_FLAG_NO_GENERATE) ? "No" : "Yes";
}
const char* CreateStatement(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreateTable(&list, c->hWindow, Tbl(c));
    char* text = SchemaCommands2String(&list);
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}

int Role(KDMHANDLE table) {
    return IsDWXAutomatic(table) ? EntComputeDWXRole(table) : GetTblDWXRole(table);
}
const char* RoleType(REPORTCONTEXT* c, int*) {
    switch (Role(Tbl(c))) {
    case 0:
        return "Fact";
    case 1:
        return "Dimension";
    case 2:
        return "Outrigger";
    default:
        return "Unknown";
    }
}
const char* DimensionType(REPORTCONTEXT* c, int*) {
    const int type = TableGetDWXTableType(Tbl(c));
    if (Role(Tbl(c)) == 0) return "";
    switch (type) {
    case 0:
        return "Fixed";
    case 1:
        return "Type 1";
    case 2:
        return "Type 2";
    case 3:
        return "Type 3";
    default:
        return "Unknown";
    }
}

// A table user-defined property found by its key name when the option is made; it shows the
// table's value, or the key's default when the table has none.
class CNamedTableUdpColumn : public COptionLeaf {
  public:
    CNamedTableUdpColumn(const char* label, const char* keyName) : m_label(label) {
        m_keyList = GetUdpKeyList(kdmGetCurrentWindow(), 2);
        m_key = UdpKeyListLookupID(m_keyList, keyName);
    }
    int GetId() override { return 279; }
    REPORT_OPTION_KIND GetKind() override { return ROK_UDP_COLUMN; }
    const char* GetLabel() override { return m_label; }
    const char** GetValue(const char** out, REPORTCONTEXT* c, int*) override {
        const HWND window = kdmGetCurrentWindow();
        const char* value = GetUdpListVal(kdmTableGetUdpHandle(Tbl(c), window, 0), m_key);
        *out = value ? value : GetUdpKeyDefault(m_keyList, m_key);
        return out;
    }

  private:
    const char* m_label;
    KDMHANDLE m_keyList = 0;
    int m_key = 0;
};

int FilterFlag(COption* option, int flag) {
    return option->IsFlagSet(OPTION_ID_FILTER, flag);
}

// The table's columns as the sub-report's "Filter" and "Sort By" ask.
COptionIterator* ColumnWalk(REPORTCONTEXT*, COption* option) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [option](REPORTCONTEXT* c) -> uintptr_t {
        const int choice = option->GetChoice(OPTION_ID_SORT_BY);
        const int order = choice == 232 ? 0 : choice == 234 ? 2 : 1;
        return EntityGetReportAtts(Tbl(c), 0, FilterFlag(option, 236), FilterFlag(option, 235), 1,
                                   order);
    };
    return new CUdsRowIterator(s);
}

COptionIterator* IndexWalk(REPORTCONTEXT*, COption* option) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hIndex;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [option](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(
            TableCreateIndexList(Tbl(c), 0, FilterFlag(option, 237), FilterFlag(option, 238),
                                 FilterFlag(option, 239), FilterFlag(option, 240)));
    };
    return new CHandleListIterator(s);
}

// The table as an entity, unless it is a table only.
COptionIterator* EntityWalk(REPORTCONTEXT* c, COption*) {
    const bool entity = c->hTable && !EntGetFlag(Tbl(c), KDM_ENT_FLAG_PHYSICAL_ONLY);
    return MakeFieldPass(&REPORTCONTEXT::hEntity, entity ? c->hTable : 0);
}

// The table's own checks: column 0 of each row is a rule; the list is the table's.
COptionIterator* ValidationWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hValidationRule;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return TableGetValidationRules(Tbl(c)); };
    return new CUdsRowIterator(s);
}

COptionIterator* SubjectAreaWalk(REPORTCONTEXT*, COption*) {
    return IsInSubjectAreaWalk(&REPORTCONTEXT::hTable);
}

COptionIterator* OncePerTable(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hTable);
}

COptionIterator* OncePerTableRun(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT*) -> uintptr_t { return 1; });
}

// The rows of a list the table keeps (not released): the row itself (triggers) or its column 0
// into the field.
template <HUDS (*List)(KDMHANDLE), ContextField Field, bool Row>
COptionIterator* TableListWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = Field;
    s.storeRow = Row;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return List(Tbl(c)); };
    return new CUdsRowIterator(s);
}
const auto TriggerWalk = TableListWalk<TableGetTriggers, &REPORTCONTEXT::hTrigger, true>;
const auto StoredProcedureWalk =
    TableListWalk<TableGetStoredProcedures, &REPORTCONTEXT::hStoredProcTemplate, false>;
const auto ScriptWalk = TableListWalk<TableGetScripts, &REPORTCONTEXT::hScriptTemplate, false>;

HUDS Synonyms(KDMHANDLE table) {
    return TableGetSynonyms(table, 0);
}
const auto SynonymWalk = TableListWalk<Synonyms, &REPORTCONTEXT::hSynonym, true>;

const OptionRecord kCurrentSubjectAreaOnly{"Current Subject Area Only", 275, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kCurrentlySelectedOnly{"Currently Selected Only", 276, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kOwner{"Owner", 138, ROK_COLUMN, ROCT_PLAIN, Owner};
const OptionRecord kName{"Name", 12,      ROK_COLUMN, ROCT_PLAIN,
                         Name,   nullptr, 2,          {REPEDIT_TABLE_NAME, REPEDIT_TABLE}};
const OptionRecord kComment{"Comment", 139,     ROK_COLUMN, ROCT_PLAIN,
                            Comment,   nullptr, 2,          {REPEDIT_TABLE_COMMENT, REPEDIT_TABLE}};
const OptionRecord kPhysicalOnly{"Physical Only", 140, ROK_COLUMN, ROCT_PLAIN, PhysicalOnly};
const OptionRecord kGenerate{"Generate", 141, ROK_COLUMN, ROCT_PLAIN, Generate};
const OptionRecord kCreateStatement{"Create Statement", 261, ROK_COLUMN, ROCT_PLAIN,
                                    CreateStatement};
const OptionRecord kRoleType{"Role Type", 290, ROK_COLUMN, ROCT_PLAIN, RoleType};
const OptionRecord kDimensionType{"Dimension Type", 308, ROK_COLUMN, ROCT_PLAIN, DimensionType};
const OptionRecord kPhysicalProperty{
    "Physical Property", 142, ROK_SUBREPORT, ROCT_NONE, nullptr, OncePerTable, 0, {}, 0};
const OptionRecord kColumn{"Column", 106, ROK_SUBREPORT, ROCT_COLUMN, nullptr, ColumnWalk};
const OptionRecord kPrimaryKeyColumn{"Primary Key Column", 225,     ROK_SUBREPORT,
                                     ROCT_COLUMN,          nullptr, PhysicalKeyWalk};
const OptionRecord kIndex{"Index", 107, ROK_SUBREPORT, ROCT_INDEX, nullptr, IndexWalk};
const OptionRecord kTrigger{"Trigger", 143, ROK_SUBREPORT, ROCT_TRIGGER, nullptr, TriggerWalk};
const OptionRecord kValidation{"Validation",    144,     ROK_SUBREPORT,
                               ROCT_VALIDATION, nullptr, ValidationWalk};
const OptionRecord kStoredProcedure{"Stored Procedure",          221,     ROK_SUBREPORT,
                                    ROCT_TABLE_STORED_PROCEDURE, nullptr, StoredProcedureWalk};
const OptionRecord kScript{"Script", 222, ROK_SUBREPORT, ROCT_TABLE_SCRIPT, nullptr, ScriptWalk};
const OptionRecord kSynonym{"Synonym", 248, ROK_SUBREPORT, ROCT_SYNONYM, nullptr, SynonymWalk};
const OptionRecord kEntity{"Entity", 114, ROK_GROUP, ROCT_ENTITY, nullptr, EntityWalk};
const OptionRecord kClientProperty{"Client", 226, ROK_SUBREPORT, ROCT_NONE, nullptr, OncePerTable};
const OptionRecord kIsInSubjectArea{"Is In Subject Area", 96,      ROK_SUBREPORT,
                                    ROCT_SUBJECT_AREA,    nullptr, SubjectAreaWalk};
const OptionRecord kDataWarehouseRule{"Data Warehouse Rule", 286,     ROK_SUBREPORT,
                                      ROCT_DW_RULE,          nullptr, OncePerTableRun};

} // namespace

void BuildTableOptions(COption* parent, COption* option, int dbms, int client, int keepWhenNested,
                       int nameOnly) {
    bool nested = false;
    if (parent && HasAncestorOfClass(parent, ROCT_TABLE)) {
        if (!keepWhenNested) {
            delete option;
            return;
        }
        nested = true;
    }
    if (parent) {
        parent->AddChild(option);
    } else {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kCurrentSubjectAreaOnly));
        filter->AddChild(MakeOption(kCurrentlySelectedOnly));
    }
    option->AddChild(MakeOption(kOwner));
    option->AddChild(MakeOption(kName));
    if (nameOnly) return;
    for (const OptionRecord* record : {&kComment, &kPhysicalOnly, &kGenerate, &kCreateStatement})
        option->AddChild(MakeOption(*record));
    option->AddChild(new CNamedTableUdpColumn("Row Count", "RowCount"));
    option->AddChild(new CNamedTableUdpColumn("Max Rows", "MaxRowCount"));
    option->AddChild(new CNamedTableUdpColumn("Grow By", "RowCountInc"));
    const bool dimensional = Dimensional();
    if (dimensional) {
        option->AddChild(MakeOption(kRoleType));
        option->AddChild(MakeOption(kDimensionType));
    }
    if (nested || GetOptionDepth(option) > 4) return;

    if (HasPhysicalProperties(dbms))
        BuildTablePhysicalPropertyOptions(option, MakeOption(kPhysicalProperty), dbms, client);
    BuildColumnOptions(option, MakeOption(kColumn), dbms, client, 1, 1, 0);
    BuildColumnOptions(option, MakeOption(kPrimaryKeyColumn), dbms, client, 0, 0, 0);
    BuildIndexOptions(option, MakeOption(kIndex), dbms, client, 1, 0);
    BuildTriggerOptions(option, MakeOption(kTrigger), dbms, client);
    BuildRelationshipPhysicalOptions(option, MakeOption(kTableChildRelationship), dbms, client, 0);
    BuildRelationshipPhysicalOptions(option, MakeOption(kTableParentRelationship), dbms, client, 0);
    BuildValidationOptions(option, MakeOption(kValidation), dbms, 0, 0, 0);
    BuildStoredProcedureOptions(option, MakeOption(kStoredProcedure), dbms, 0, 1);
    BuildScriptOptions(option, MakeOption(kScript), dbms, 0, 1);
    if (HasSynonyms(dbms))
        BuildSynonymOptions(
            option,
            new CComputedLabelTree(kSynonym, [dbms] { return dbms_synonym_name(dbms, 1, 0, 0); }),
            dbms, 0);
    BuildEntityOptions(option, MakeOption(kEntity), dbms, client, 0, 0);
    if (client == 1)
        BuildTablePhysicalPropertyOptions(
            option,
            new CComputedLabelTree(kClientProperty,
                                   [] {
                                       const HWND window = kdmGetCurrentWindow();
                                       return ClientGetName(KadmoGetClient(window), 0);
                                   }),
            0, client);
    BuildSubjectAreaOptions(option, MakeOption(kIsInSubjectArea), dbms, client, 1);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 2);
    if (dimensional)
        BuildTableDataRuleOptions(option, MakeOption(kDataWarehouseRule), dbms, client);
}

namespace reportdefs {

namespace {

COptionIterator* TableRelationshipWalk(bool asChild) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hRelationship;
    s.canStart = [](REPORTCONTEXT* c) { return c->hTable != 0; };
    s.makeList = [asChild](REPORTCONTEXT* c) -> uintptr_t {
        const auto table = static_cast<KDMHANDLE>(c->hTable);
        return reinterpret_cast<uintptr_t>(asChild ? EntityGetParentRels(table, 0, 0)
                                                   : EntityGetChildRels(table, 0, 0));
    };
    return new CHandleListIterator(s);
}

COptionIterator* ChildRelationshipWalk(REPORTCONTEXT*, COption*) {
    return TableRelationshipWalk(true);
}
COptionIterator* ParentRelationshipWalk(REPORTCONTEXT*, COption*) {
    return TableRelationshipWalk(false);
}

} // namespace

const OptionRecord kTableChildRelationship{
    "Child Relationship",       101,     ROK_SUBREPORT,
    ROCT_RELATIONSHIP_PHYSICAL, nullptr, ChildRelationshipWalk};
const OptionRecord kTableParentRelationship{
    "Parent Relationship",      102,     ROK_SUBREPORT,
    ROCT_RELATIONSHIP_PHYSICAL, nullptr, ParentRelationshipWalk};

} // namespace reportdefs
