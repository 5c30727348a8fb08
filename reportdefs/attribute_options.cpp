// The attribute report family: BuildAttributeOptions, its options and what each shows or walks.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE Att(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hAttribute);
}
KDMHANDLE Ent(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hEntity);
}

const char* Name(REPORTCONTEXT* c, int*) {
    return AttGetName(Att(c), 0);
}
const char* BaseName(REPORTCONTEXT* c, int* mustFree) {
    return AttGetBaseName(Att(c), mustFree);
}
const char* RoleName(REPORTCONTEXT* c, int* mustFree) {
    return AttGetRoleName(Att(c), mustFree);
}
const char* Definition(REPORTCONTEXT* c, int*) {
    return AttGetDef(Att(c), 0);
}
const char* Note(REPORTCONTEXT* c, int*) {
    return AttGetNote(Att(c), 0);
}
const char* Required(REPORTCONTEXT* c, int*) {
    return YesNo(AttGetIsRequired(Att(c), Ent(c)));
}
const char* LogicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(AttGetLogicalOnly(Att(c)));
}
// "Is PK" and "Is FK" in their attribute variant.
const char* IsPK(REPORTCONTEXT* c, int*) {
    return YesNo(AttGetIsPK(Att(c), Ent(c)));
}
const char* IsFK(REPORTCONTEXT* c, int*) {
    return owned_att(Att(c)) ? "No" : "Yes";
}

COptionIterator* EntityWalk(REPORTCONTEXT* c, COption*) {
    // The current entity is already the attribute's: the pass only keeps it and puts it back.
    return MakeFieldPass(&REPORTCONTEXT::hEntity, c->hEntity);
}

COptionIterator* DomainWalk(REPORTCONTEXT* c, COption*) {
    const uintptr_t domain = c->hAttribute ? ColDomGetLogicalDomain(AttGetColDom(Att(c))) : 0;
    return MakeFieldPass(&REPORTCONTEXT::hDomain, domain);
}

COptionIterator* KeyGroupWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hKeyGroup;
    s.canStart = [](REPORTCONTEXT* c) { return c->hAttribute != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(AttGetKeyGroups(Att(c), Ent(c), 0));
    };
    return new CHandleListIterator(s);
}

// The attribute as a column of the entity's table, when it is physical.
COptionIterator* ColumnWalk(REPORTCONTEXT*, COption*) {
    return MakeSeenAsPass({&REPORTCONTEXT::hColumn, &REPORTCONTEXT::hTable,
                           &REPORTCONTEXT::hAttribute, &REPORTCONTEXT::hEntity,
                           [](REPORTCONTEXT* c) { return ColumnIsPhysical(Att(c), Ent(c)) != 0; }});
}

const OptionRecord kIncludeOwned{"Include Owned (Not Migrated) Attributes",
                                 5,
                                 ROK_FLAG,
                                 ROCT_PLAIN,
                                 nullptr,
                                 nullptr,
                                 0,
                                 {},
                                 1,
                                 1};
const OptionRecord kIncludeMigrated{
    "Include Migrated Attributes", 6, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kIncludeRolenamed{
    "Include Rolenamed Attributes", 231, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kEntity{"Entity", 112, ROK_GROUP, ROCT_ENTITY, nullptr, EntityWalk};
const OptionRecord kName{"Name", 3, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kBasename{"Basename", 216, ROK_COLUMN, ROCT_PLAIN, BaseName};
const OptionRecord kRolename{"Rolename", 217, ROK_COLUMN, ROCT_PLAIN, RoleName};
const OptionRecord kDefinition{
    "Definition", 4,       ROK_COLUMN, ROCT_PLAIN,
    Definition,   nullptr, 2,          {REPEDIT_ATTRIBUTE_DEFINITION, REPEDIT_ATTRIBUTE}};
const OptionRecord kNote{"Note", 67, ROK_COLUMN, ROCT_PLAIN, Note};
const OptionRecord kRequired{"Required", 68, ROK_COLUMN, ROCT_PLAIN, Required};
const OptionRecord kLogicalOnly{"Logical Only", 69, ROK_COLUMN, ROCT_PLAIN, LogicalOnly};
const OptionRecord kIsPK{"Is PK", 223, ROK_COLUMN, ROCT_PLAIN, IsPK};
const OptionRecord kIsFK{"Is FK", 224, ROK_COLUMN, ROCT_PLAIN, IsFK};
const OptionRecord kDomain{"Domain", 218, ROK_GROUP, ROCT_DOMAIN, nullptr, DomainWalk};
const OptionRecord kIsInKeyGroup{"Is In Key Group", 219,     ROK_GROUP,
                                 ROCT_KEY_GROUP,    nullptr, KeyGroupWalk};
const OptionRecord kColumn{"Column", 115, ROK_GROUP, ROCT_COLUMN, nullptr, ColumnWalk};

} // namespace

void BuildAttributeOptions(COption* parent, COption* option, int dbms, int client, int withFilter,
                           int withSort, int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_ATTRIBUTE)) return;
    if (withFilter) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        for (const OptionRecord* record : {&kIncludeOwned, &kIncludeMigrated, &kIncludeRolenamed})
            filter->AddChild(MakeOption(*record));
    }
    if (withSort) {
        COption* sort = MakeOption(kSortByGroup);
        option->AddChild(sort);
        sort->AddChild(MakeOption(kLogicalOrderChoice));
        sort->AddChild(MakeOption(kAlphabeticalChoice));
    }
    BuildEntityOptions(option, MakeOption(kEntity), dbms, client, 0, nameOnly);
    option->AddChild(MakeOption(kName));
    if (nameOnly) return;
    for (const OptionRecord* record :
         {&kBasename, &kRolename, &kDefinition, &kNote, &kRequired, &kLogicalOnly, &kIsPK, &kIsFK})
        option->AddChild(MakeOption(*record));
    BuildDomainOptions(option, MakeOption(kDomain), dbms, client, 0, 0, 0);
    BuildKeyGroupOptions(option, MakeOption(kIsInKeyGroup), dbms, client, 0, 0);
    BuildColumnOptions(option, MakeOption(kColumn), dbms, client, 0, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 3);
}
