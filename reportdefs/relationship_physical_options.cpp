// The physical relationship family: BuildRelationshipPhysicalOptions (a relationship as a foreign
// key: its name, kind, comment, the statement that adds it, its tables, migrated columns, logical
// side and user-defined properties) and BuildViewRelationshipOptions (a view's relationship to a
// table or view it selects from), their options and what each shows or walks.
#include <memory>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE Rel(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hRelationship);
}

const char* FkName(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelGetPhysNameCopy(Rel(c), static_cast<int>(c->nDBMS), 0);
}
const char* Comment(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelGetComment(Rel(c), static_cast<int>(c->nDBMS), 1);
}
const char* PhysicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(RelGetFlag(Rel(c), KDM_ENT_FLAG_PHYSICAL_ONLY));
}
const char* Alias(REPORTCONTEXT* c, int*) {
    return RelGetAlias(Rel(c));
}
// The DDL that adds the foreign key to the relationship's child table.
const char* AlterStatement(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreateRelation(&list, c->hWindow, RelGetChild(Rel(c)), Rel(c));
    char* text = SchemaCommands2String(&list);
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}

// The relationship's parent or child as a table, once, when it has a table.
COptionIterator* TablePass(REPORTCONTEXT* c, bool parent) {
    KDMHANDLE table = 0;
    if (c->hRelationship) table = parent ? kdmGetRelParent(Rel(c)) : RelGetChild(Rel(c));
    return MakeFieldPass(&REPORTCONTEXT::hTable, table && TableIsPhysical(table) ? table : 0);
}
COptionIterator* ParentTableWalk(REPORTCONTEXT* c, COption*) {
    return TablePass(c, true);
}
COptionIterator* ChildTableWalk(REPORTCONTEXT* c, COption*) {
    return TablePass(c, false);
}

// The migrated columns, as columns of the child table.
COptionIterator* MigratedWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hColumn;
    s.canStart = [](REPORTCONTEXT* c) { return c->hRelationship != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(RelGetMigratedAtts(Rel(c), 1));
    };
    s.ownerField = &REPORTCONTEXT::hTable;
    s.owner = [](REPORTCONTEXT* c) -> uintptr_t { return RelGetChild(Rel(c)); };
    return new CHandleListIterator(s);
}

COptionIterator* OncePerRelationship(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hRelationship);
}

COptionIterator* LogicalWalk(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        return c->hRelationship && RelIsLogical(Rel(c)) ? c->hRelationship : 0;
    });
}

const OptionRecord kByParent{
    "Parent Table Name", 228, ROK_CHOICE, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kByChild{"Child Table Name", 229, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kByName{"Physical Name", 230, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kFkName{"FK Name", 207, ROK_COLUMN, ROCT_PLAIN, FkName};
const OptionRecord kComment{"Comment", 206, ROK_COLUMN, ROCT_PLAIN, Comment};
const OptionRecord kPhysicalOnly{"Physical Only", 209, ROK_COLUMN, ROCT_PLAIN, PhysicalOnly};
const OptionRecord kAlterStatement{"Alter Statement", 263, ROK_COLUMN, ROCT_PLAIN, AlterStatement};
const OptionRecord kAlias{"Alias", 215, ROK_COLUMN, ROCT_PLAIN, Alias};
const OptionRecord kReferentialIntegrity{
    "Referential Integrity", 83, ROK_SUBREPORT, ROCT_NONE, nullptr, OncePerRelationship};
const OptionRecord kParentTable{"Parent Table", 210,     ROK_GROUP,
                                ROCT_TABLE,     nullptr, ParentTableWalk};
const OptionRecord kChildTable{"Child Table", 211, ROK_GROUP, ROCT_TABLE, nullptr, ChildTableWalk};
const OptionRecord kMigratedColumn{"Migrated Column", 214,     ROK_SUBREPORT,
                                   ROCT_COLUMN,       nullptr, MigratedWalk};
const OptionRecord kLogicalProperty{
    "Logical Property", 255, ROK_SUBREPORT, ROCT_RELATIONSHIP, nullptr, LogicalWalk, 0, {}, 0};

} // namespace

void BuildRelationshipPhysicalOptions(COption* parent, COption* option, int dbms, int client,
                                      int brief) {
    if (!AttachUnlessNested(parent, option, ROCT_RELATIONSHIP_PHYSICAL)) return;
    if (!parent) {
        COption* sort = MakeOption(kSortByGroup);
        option->AddChild(sort);
        for (const OptionRecord* record : {&kByParent, &kByChild, &kByName})
            sort->AddChild(MakeOption(*record));
    }
    option->AddChild(MakeOption(kFkName));
    if (!brief) {
        for (const OptionRecord* record :
             {&kRelationshipType, &kRelationshipNullOption, &kRelationshipCardinality, &kComment,
              &kPhysicalOnly, &kAlterStatement})
            option->AddChild(MakeOption(*record));
        BuildRITriggerOptions(option, MakeOption(kReferentialIntegrity), dbms, client);
    }
    if (GetOptionDepth(option) > 4) return;
    BuildTableOptions(option, MakeOption(kParentTable), dbms, client, 1, brief);
    BuildTableOptions(option, MakeOption(kChildTable), dbms, client, 1, brief);
    if (brief) return;
    BuildColumnOptions(option, MakeOption(kMigratedColumn), dbms, client, 0, 0, 0);
    BuildRelationshipOptions(option, MakeOption(kLogicalProperty), dbms, client, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 12);
}

void BuildViewRelationshipOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_RELATIONSHIP_PHYSICAL)) return;
    option->AddChild(MakeOption(kAlias));
    option->AddChild(MakeOption(kComment));
    BuildViewOptions(option, MakeOption(kParentTable), dbms, client, 1);
    BuildTableOptions(option, MakeOption(kChildTable), dbms, client, 1, 0);
    BuildColumnOptions(option, MakeOption(kMigratedColumn), dbms, client, 0, 0, 0);
}
