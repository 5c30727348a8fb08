// The two domain report families: BuildDomainOptions (the logical domain: its names, parent,
// definition and note, the attributes that use it, its physical side) and
// BuildDomainPhysicalOptions (the physical domain: its physical names for the DBMS, comment,
// the column properties it defines, its create statement, the columns that use it, its logical
// side and user-defined properties); and the domain list that the roots of both report classes
// walk.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMHANDLE Dom(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hDomain);
}

int Dbms(REPORTCONTEXT* c) {
    return static_cast<int>(c->nDBMS);
}

// mustFree is left untouched in the logical texts, unlike in the physical name and comment below,
// whose results the caller must release.
const char* LogicalName(REPORTCONTEXT* c, int*) {
    return ColDomGetStringValue(Dom(c), KDM_PROP_DOMAIN_NAME);
}
const char* LogicalParent(REPORTCONTEXT* c, int*) {
    // The domain is tested before the core is asked for its parent. A missing domain and a domain
    // without a parent both end as a null value.
    const KDMHANDLE parent = c->hDomain ? ColDomGetLogicalDomain(Dom(c)) : 0;
    return parent ? ColDomGetStringValue(parent, KDM_PROP_DOMAIN_NAME) : nullptr;
}
const char* Definition(REPORTCONTEXT* c, int*) {
    return ColDomGetStringValue(Dom(c), KDM_PROP_DOMAIN_DEFINITION);
}
// The domain's own note (not its definition a second time).
const char* Note(REPORTCONTEXT* c, int*) {
    return ColDomGetStringValue(Dom(c), KDM_PROP_DOMAIN_NOTE);
}
const char* PhysicalName(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    // The name depends on the DBMS in the context, so one domain can show different physical names
    // for different targets.
    return ColDomGetDomainPhysicalName(Dom(c), Dbms(c), 0, 0);
}
const char* PhysicalParent(REPORTCONTEXT* c, int* mustFree) {
    const KDMHANDLE parent = c->hDomain ? DomainGetParent(Dom(c)) : 0;
    // Leaves before mustFree is set, since there is no text to release.
    if (!parent) return nullptr;
    *mustFree = 1;
    return ColDomGetDomainPhysicalName(parent, Dbms(c), 0, 0);
}
const char* Comment(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return ColDomGetDomainComment(Dom(c), Dbms(c));
}
const char* PhysicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(ColDomGetBool(Dom(c), KDM_PROP_PHYSICAL_ONLY, 0));
}
const char* CreateStatement(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreateUdd(&list, c->hWindow, Dom(c));
    // The text must be taken before the list is deleted, as the list holds the commands it is made
    // from. It outlives the list and goes to the caller to free.
    char* text = SchemaCommands2String(&list);
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}

// The attributes (logical) or columns that use the domain, with their entities or tables.
COptionIterator* UsersWalk(bool logical) {
    CListIterator::Setup s;
    // Field, owner field and the flag to the core must all follow the same choice; mixing them
    // would put columns where the nested options expect attributes.
    s.field = logical ? &REPORTCONTEXT::hAttribute : &REPORTCONTEXT::hColumn;
    s.ownerField = logical ? &REPORTCONTEXT::hEntity : &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hDomain != 0; };
    s.makeList = [logical](REPORTCONTEXT* c) -> uintptr_t {
        return DomainGetAttributeReferences(Dom(c), c->hWindow, logical ? 1 : 0);
    };
    return new CUdsRowIterator(s);
}
COptionIterator* AttributeUsersWalk(REPORTCONTEXT*, COption*) {
    return UsersWalk(true);
}
COptionIterator* ColumnUsersWalk(REPORTCONTEXT*, COption*) {
    return UsersWalk(false);
}

// For groups that show another side of the same domain: they need one pass over the current
// object, not a list.
COptionIterator* OncePerDomain(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hDomain);
}

COptionIterator* LogicalDomainWalk(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        // A domain marked physical only has no logical side, so the pass yields 0 and the group is
        // left out for it.
        return c->hDomain && !ColDomGetBool(Dom(c), KDM_PROP_PHYSICAL_ONLY, 0) ? c->hDomain : 0;
    });
}

bool HasCreateStatement(int dbms) {
    switch (dbms) {
    case 172:
    case 173:
    case 183:
    case 192:
    case 193:
        return true;
    case 185:
        // This one target also depends on the version of the current window: 4 gives false, 5
        // gives true.
        return KadmoGetDBMSVersion(kdmGetCurrentWindow()) > 4;
    default:
        return false;
    }
}

// DomainListWalk finds this setting by its id, 244.
const OptionRecord kIncludeBuiltin{
    "Include Builtin Domains", 244, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kInheritance{
    "Inheritence Hierarchy", 245, ROK_CHOICE, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
// Of the two sort choices, this id is the one DomainListWalk tests for; the other is simply the
// case where it does not match.
const OptionRecord kAlphabetical{"Alphabetical", 246, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kLogicalName{"Name", 28, ROK_COLUMN, ROCT_PLAIN, LogicalName};
const OptionRecord kLogicalParent{"Inherits From", 29, ROK_COLUMN, ROCT_PLAIN, LogicalParent};
const OptionRecord kDefinition{"Definition", 30, ROK_COLUMN, ROCT_PLAIN, Definition};
const OptionRecord kNote{"Note", 31, ROK_COLUMN, ROCT_PLAIN, Note};
const OptionRecord kUsedByAttribute{"Used by Attribute", 88,      ROK_SUBREPORT,
                                    ROCT_ATTRIBUTE,      nullptr, AttributeUsersWalk};
const OptionRecord kPhysicalDomain{"Physical Domain",    243,     ROK_GROUP,
                                   ROCT_DOMAIN_PHYSICAL, nullptr, OncePerDomain};
const OptionRecord kPhysicalName{"Name", 24, ROK_COLUMN, ROCT_PLAIN, PhysicalName};
const OptionRecord kPhysicalParent{"Inherits From", 25, ROK_COLUMN, ROCT_PLAIN, PhysicalParent};
const OptionRecord kComment{"Comment", 26, ROK_COLUMN, ROCT_PLAIN, Comment};
const OptionRecord kPhysicalOnly{"Physical Only", 27, ROK_COLUMN, ROCT_PLAIN, PhysicalOnly};
const OptionRecord kDefinesColumnProperty{
    "Defines Column Property", 117, ROK_GROUP, ROCT_NONE, nullptr, OncePerDomain};
const OptionRecord kClient{"Client", 180, ROK_GROUP, ROCT_NONE, nullptr, OncePerDomain};
const OptionRecord kCreateStatement{"Create Statement", 269, ROK_COLUMN, ROCT_PLAIN,
                                    CreateStatement};
const OptionRecord kUsedByColumn{"Used by Column", 89,      ROK_SUBREPORT,
                                 ROCT_COLUMN,      nullptr, ColumnUsersWalk};
const OptionRecord kLogicalDomain{"Logical Domain", 242,     ROK_GROUP,
                                  ROCT_DOMAIN,      nullptr, LogicalDomainWalk};

// The settings must hang on the option that is walked, because DomainListWalk looks them up there.
// Builders call this first, so the groups come ahead of the columns.
void AddSettings(COption* option, int withFilter, int withSort) {
    if (withFilter) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kIncludeBuiltin));
    }
    if (withSort) {
        COption* sort = MakeOption(kSortByGroup);
        option->AddChild(sort);
        sort->AddChild(MakeOption(kInheritance));
        sort->AddChild(MakeOption(kAlphabetical));
    }
}

} // namespace

namespace reportdefs {

// Shared by the report roots and the diagram's domain branch. The lambda holds a bare pointer to
// the option, which must outlive the iterator, and reads the settings only when the list is made.
COptionIterator* DomainListWalk(COption* option, bool logical) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hDomain;
    s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
    s.makeList = [option, logical](REPORTCONTEXT* c) -> uintptr_t {
        const int builtin = option->IsFlagSet(OPTION_ID_FILTER, 244);
        // Choice 246 gives 1; 245, or any other result, gives 0 and so the inheritance order.
        const int alphabetical = option->GetChoice(OPTION_ID_SORT_BY) == 246 ? 1 : 0;
        return DiagramGetDomainList(c->hWindow, logical ? 1 : 0, builtin, alphabetical);
    };
    return new CUdsRowIterator(s);
}

} // namespace reportdefs

void BuildDomainOptions(COption* parent, COption* option, int dbms, int client, int withFilter,
                        int withSort, int nameOnly) {
    // This builder and BuildDomainPhysicalOptions call each other, so the check is part of what
    // ends the recursion; on false nothing more is built.
    if (!AttachUnlessNested(parent, option, ROCT_DOMAIN)) return;
    AddSettings(option, withFilter, withSort);
    option->AddChild(MakeOption(kLogicalName));
    if (nameOnly) return;
    for (const OptionRecord* record : {&kLogicalParent, &kDefinition, &kNote})
        option->AddChild(MakeOption(*record));
    BuildAttributeOptions(option, MakeOption(kUsedByAttribute), dbms, client, 0, 0, 0);
    // Nested in a domain there is no list to filter or sort, hence the zeros; the physical group
    // shows the same domain once.
    BuildDomainPhysicalOptions(option, MakeOption(kPhysicalDomain), dbms, client, 0, 0, 0);
}

void BuildDomainPhysicalOptions(COption* parent, COption* option, int dbms, int client,
                                int withFilter, int withSort, int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_DOMAIN_PHYSICAL)) return;
    AddSettings(option, withFilter, withSort);
    option->AddChild(MakeOption(kPhysicalName));
    if (nameOnly) return;
    for (const OptionRecord* record : {&kPhysicalParent, &kComment, &kPhysicalOnly})
        option->AddChild(MakeOption(*record));
    // Bounds the size of the tree: at depth 4 the option still gets its branches, at depth 5 it
    // keeps just the four plain columns above.
    if (GetOptionDepth(option) > 4) return;
    COption* defines = MakeOption(kDefinesColumnProperty);
    option->AddChild(defines);
    // The server properties are added in two calls that differ in the last two flags, and both
    // fill the same group. With dbms 0 neither runs and the group gets nothing from them.
    if (dbms) BuildDatatypePropertyOptions(1, defines, dbms, 0, 1, 0);
    // The client group is given option as its parent, not defines, so it stands beside the server
    // properties and the second call below still adds to defines.
    if (client) AddClientPropertyGroup(option, kClient, client, true);
    if (dbms) BuildDatatypePropertyOptions(1, defines, dbms, 0, 0, 1);
    // Decided by the dbms the tree is built for, so targets without such a statement do not offer
    // the column at all.
    if (HasCreateStatement(dbms)) option->AddChild(MakeOption(kCreateStatement));
    BuildColumnOptions(option, MakeOption(kUsedByColumn), dbms, client, 0, 0, 0);
    // Leads back to the logical side; kLogicalDomain's walk skips it for physical-only domains.
    BuildDomainOptions(option, MakeOption(kLogicalDomain), dbms, client, 0, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 8);
    BuildDomainColumnUdpOptions(option, MakeOption(kColumnUdpSubReport), dbms, client);
}
