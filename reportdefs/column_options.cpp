// The column report family: BuildColumnOptions, its options and what each shows or walks. A
// column shows its table, its datatype properties (the name always; the DBMS's others, the
// client's in a group of the client's name, and groups for the objects the properties refer
// to), its key membership, its clause of the create statement, its domain, the indexes that
// hold it, itself as an attribute, its user-defined properties and its data-warehouse sources.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE Col(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hColumn);
}
KDMHANDLE Tbl(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hTable);
}

// "Is PK" and "Is FK" in their column variant.
const char* IsPK(REPORTCONTEXT* c, int*) {
    return YesNo(AttGetIsPK(Col(c), Tbl(c)));
}
const char* IsFK(REPORTCONTEXT* c, int*) {
    return owned_att(Col(c)) ? "No" : "Yes";
}
const char* CreateStatement(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return KDM_GetColumnClause(Tbl(c), Col(c));
}

COptionIterator* TableWalk(REPORTCONTEXT* c, COption*) {
    return MakeFieldPass(&REPORTCONTEXT::hTable, c->hTable);
}

COptionIterator* OncePerColumn(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hColumn);
}

COptionIterator* DomainWalk(REPORTCONTEXT* c, COption*) {
    return MakeFieldPass(&REPORTCONTEXT::hDomain, c->hColumn ? kdmAttGetNonLocalColDom(Col(c)) : 0);
}

COptionIterator* IndexWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hIndex;
    s.canStart = [](REPORTCONTEXT* c) { return c->hColumn != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(AttGetKeyGroups(Col(c), Tbl(c), 1));
    };
    return new CHandleListIterator(s);
}

// The column as an attribute of the table's entity, when it belongs to the logical model.
COptionIterator* AttributeWalk(REPORTCONTEXT*, COption*) {
    return MakeSeenAsPass({&REPORTCONTEXT::hAttribute, &REPORTCONTEXT::hEntity,
                           &REPORTCONTEXT::hColumn, &REPORTCONTEXT::hTable, [](REPORTCONTEXT* c) {
                               return AttributeIsLogical(Col(c), Tbl(c)) != 0;
                           }});
}

// The column's data-warehouse sources: the core keeps the list.
COptionIterator* SourceWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hDWSourceColumn;
    s.releaseList = false;
    s.canStart = [](REPORTCONTEXT* c) { return c->hColumn != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return ColDomGetHandle(AttGetColDom(Col(c)), KDM_PROP_DW_SOURCES, 0, 0, 0);
    };
    return new CUdsRowIterator(s);
}

const OptionRecord kIncludeOwned{
    "Include Owned (Non-FK) Columns", 236, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kIncludeForeignKeys{
    "Include FK Columns", 235, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kPhysicalOrderChoice{"Physical Order", 233, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kTable{"Table", 111, ROK_GROUP, ROCT_TABLE, nullptr, TableWalk};
const OptionRecord kIsPK{"Is PK", 223, ROK_COLUMN, ROCT_PLAIN, IsPK};
const OptionRecord kIsFK{"Is FK", 224, ROK_COLUMN, ROCT_PLAIN, IsFK};
const OptionRecord kCreateStatement{"Create Statement", 267, ROK_COLUMN, ROCT_PLAIN,
                                    CreateStatement};
const OptionRecord kClient{"Client", 179, ROK_GROUP, ROCT_NONE, nullptr, OncePerColumn};
const OptionRecord kDomain{"Domain", 116, ROK_GROUP, ROCT_DOMAIN_PHYSICAL, nullptr, DomainWalk};
const OptionRecord kIsInIndex{"Is In Index", 220, ROK_GROUP, ROCT_INDEX, nullptr, IndexWalk};
const OptionRecord kAttribute{"Attribute", 118, ROK_GROUP, ROCT_ATTRIBUTE, nullptr, AttributeWalk};
const OptionRecord kDataWarehouseSource{"Data Warehouse Source", 291,     ROK_SUBREPORT,
                                        ROCT_DW_SOURCE,          nullptr, SourceWalk};

} // namespace

void BuildColumnOptions(COption* parent, COption* option, int dbms, int client, int withFilter,
                        int withSort, int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_COLUMN)) return;
    if (withFilter) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kIncludeOwned));
        filter->AddChild(MakeOption(kIncludeForeignKeys));
    }
    if (withSort) {
        COption* sort = MakeOption(kSortByGroup);
        option->AddChild(sort);
        sort->AddChild(MakeOption(kLogicalOrderChoice));
        sort->AddChild(MakeOption(kPhysicalOrderChoice));
        sort->AddChild(MakeOption(kAlphabeticalChoice));
    }
    BuildTableOptions(option, MakeOption(kTable), dbms, client, 0, nameOnly);
    option->AddChild(MakeDatatypePropertyColumn(KDM_PROP_COLUMN_NAME, false));
    if (nameOnly || GetOptionDepth(option) > 4) return;
    if (dbms) BuildDatatypePropertyOptions(0, option, dbms, 0, 1, 0);
    for (const OptionRecord* record : {&kIsPK, &kIsFK, &kCreateStatement})
        option->AddChild(MakeOption(*record));
    if (client) AddClientPropertyGroup(option, kClient, client, false);
    BuildDomainPhysicalOptions(option, MakeOption(kDomain), dbms, client, 0, 0, 0);
    if (dbms) BuildDatatypePropertyOptions(0, option, dbms, 0, 0, 1);
    BuildIndexOptions(option, MakeOption(kIsInIndex), dbms, client, 0, 0);
    BuildAttributeOptions(option, MakeOption(kAttribute), dbms, client, 0, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 4);
    if (GetNotationPreference(kdmGetCurrentWindow(), 1) == 2)
        BuildSourceColumnOptions(option, MakeOption(kDataWarehouseSource), dbms, client, 1);
}
