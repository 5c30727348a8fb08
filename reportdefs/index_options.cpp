// The index report family: BuildIndexOptions (an index: the physical side of a key group, with
// its name for the DBMS, type, uniqueness, comment, physical-only flag, create statement,
// members, physical properties, key group and user-defined properties), the member sub-report
// with its column group, and the four include flags that index and key-group filters share.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// Builds the option tree for index reports and supplies its column and walk callbacks. Callbacks
// read the index from hIndex, and those for the name, create statement and members also need
// hTable, so an outer walk must have set both. BuildIndexOptions adds table and name first, then
// the details, and returns early for the short form or in a deep tree. The key group option
// switches the context from index and table to key group and entity, since both pairs describe the
// same objects.
KDMHANDLE Idx(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hIndex);
}

// Used by the Physical Only column and by KeyGroupWalk, so an index reported as physical only is
// also one that shows no key group.
bool PhysicalOnlyIndex(KDMHANDLE index) {
    return long_get_bit(KeyGroupGetFlags(index), KDM_KEY_BIT_PHYSICAL_ONLY) != 0;
}

// The name is expanded for the current table, subject area and DBMS, so one index can show
// different names in different contexts. The caller has to release the text.
const char* Name(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return IndexGetExpandedName(Idx(c), 1, static_cast<KDMHANDLE>(c->hTable),
                                static_cast<KDMHANDLE>(c->hSubjectArea), static_cast<int>(c->nDBMS),
                                0, 0, 0);
}
const char* Type(REPORTCONTEXT* c, int*) {
    return KeyGroupGetTypeText(Idx(c));
}
const char* Unique(REPORTCONTEXT* c, int*) {
    return YesNo(IndexIsUnique(Idx(c)));
}
const char* Comment(REPORTCONTEXT* c, int*) {
    return IndexGetComment(Idx(c), 1);
}
const char* PhysicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(PhysicalOnlyIndex(Idx(c)));
}
const char* CreateStatement(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreateIndex(&list, c->hWindow, static_cast<KDMHANDLE>(c->hTable), Idx(c));
    char* text = SchemaCommands2String(&list);
    // The text has to be made before the list is deleted, and it is returned afterwards, so it is
    // a string of its own that the caller frees through mustFree.
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}

COptionIterator* TableWalk(REPORTCONTEXT* c, COption*) {
    return MakeFieldPass(&REPORTCONTEXT::hTable, c->hTable);
}

// The last argument 0 with hTable asks for the table's side. The key group's member walk makes the
// same call with hEntity and 1.
COptionIterator* MemberWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hIndexMember;
    s.canStart = [](REPORTCONTEXT* c) { return c->hIndex != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(
            IndexGetIndexMembers(Idx(c), static_cast<KDMHANDLE>(c->hTable), 0));
    };
    return new CHandleListIterator(s);
}

// The column is looked up when the walk is created, from the member current at that moment, so one
// iterator stands for one member only.
COptionIterator* MemberColumnWalk(REPORTCONTEXT* c, COption*) {
    return MakeFieldPass(&REPORTCONTEXT::hColumn,
                         IndexMemberGetColumn(static_cast<KDMHANDLE>(c->hIndexMember)));
}

COptionIterator* OncePerIndex(REPORTCONTEXT*, COption*) {
    return CurrentObjectPass(&REPORTCONTEXT::hIndex);
}

// The index as a key group of the table's entity, unless it is an index only.
COptionIterator* KeyGroupWalk(REPORTCONTEXT*, COption*) {
    // The pair of fields to fill comes first and the pair they come from second; IndexWalk for key
    // groups lists them the other way round. The test reads hIndex, so it needs the index still in
    // the context.
    return MakeSeenAsPass({&REPORTCONTEXT::hKeyGroup, &REPORTCONTEXT::hEntity,
                           &REPORTCONTEXT::hIndex, &REPORTCONTEXT::hTable,
                           [](REPORTCONTEXT* c) { return !PhysicalOnlyIndex(Idx(c)); }});
}

// Decides whether an index gets a Physical Property group. Code 185 also depends on the version of
// the current window's DBMS: version 4 gives false, version 5 gives true.
bool HasPhysicalProperties(int dbms) {
    switch (dbms) {
    case 170:
    case 172:
    case 173:
    case 174:
    case 178:
    case 179:
    case 186:
    case 188:
    case 190:
    case 191:
        return true;
    case 185:
        return KadmoGetDBMSVersion(kdmGetCurrentWindow()) > 4;
    default:
        return false;
    }
}

// The ids match those of kKeyGroupFlags one for one. Walks and checks look the flags up by id, so
// both tables must keep the same ids, whatever their wording.
const OptionRecord kIndexFlags[4] = {
    {"Include Primary (PK) Indexes", 237, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
    {"Include Unique (AK) Indexes", 238, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
    {"Include non-Unique (IE) Indexes", 239, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
    {"Include Foriegn (FK) Indexes", 240, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
};
const OptionRecord kKeyGroupFlags[4] = {
    {"Include Primary Key (PK) Groups", 237, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
    {"Include Alternate Key (AK) Groups", 238, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
    {"Include Inversion Entry (IE) Groups",
     239,
     ROK_FLAG,
     ROCT_PLAIN,
     nullptr,
     nullptr,
     0,
     {},
     1,
     1},
    {"Include Foreign Key (FK) Groups", 240, ROK_FLAG, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1},
};
const OptionRecord kTable{"Table", 205, ROK_GROUP, ROCT_TABLE, nullptr, TableWalk};
const OptionRecord kName{"Name", 17, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kType{"Type", 18, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kUnique{"Unique", 19, ROK_COLUMN, ROCT_PLAIN, Unique};
const OptionRecord kComment{"Comment", 20, ROK_COLUMN, ROCT_PLAIN, Comment};
const OptionRecord kPhysicalOnly{
    "Physical Only",         21, ROK_COLUMN, ROCT_PLAIN, PhysicalOnly, nullptr, 0, {}, 1, 0,
    "Index Is Physical Only"};
const OptionRecord kCreateStatement{"Create Statement", 265, ROK_COLUMN, ROCT_PLAIN,
                                    CreateStatement};
const OptionRecord kMember{"Member", 90, ROK_SUBREPORT, ROCT_KEY_GROUP_MEMBER, nullptr, MemberWalk};
const OptionRecord kMemberColumn{"Column", 110, ROK_GROUP, ROCT_COLUMN, nullptr, MemberColumnWalk};
const OptionRecord kPhysicalProperty{
    "Physical Property", 202, ROK_SUBREPORT, ROCT_NONE, nullptr, OncePerIndex, 0, {}, 0};
const OptionRecord kKeyGroup{"Key Group", 91, ROK_GROUP, ROCT_KEY_GROUP, nullptr, KeyGroupWalk};

} // namespace

namespace reportdefs {

void AddIncludeFlags(COption* filter, bool keyGroupWording) {
    // Both arrays have the same type and length, which lets the conditional yield an array that
    // the loop can walk. With different lengths it would not compile.
    for (const OptionRecord& record : keyGroupWording ? kKeyGroupFlags : kIndexFlags)
        filter->AddChild(MakeOption(record));
}

} // namespace reportdefs

// Owns memberOption and deletes it below a key group member or a column, so that a member list
// does not open again inside its own columns.
void BuildIndexMemberColumnOptions(COption* parent, COption* memberOption, int dbms, int) {
    if (parent && (HasAncestorOfClass(parent, ROCT_KEY_GROUP_MEMBER) ||
                   HasAncestorOfClass(parent, ROCT_COLUMN))) {
        delete memberOption;
        return;
    }
    if (parent) parent->AddChild(memberOption);
    BuildColumnOptions(memberOption, MakeOption(kMemberColumn), dbms, 0, 0, 0, 0);
}

// Parent must not be null here, unlike in the other builders of this family, which also accept a
// root option.
void BuildIndexPhysicalPropertyOptions(COption* parent, COption* option, int dbms, int client) {
    parent->AddChild(option);
    BuildPhysicalPropertyOptions(option, dbms, client, 1, 0);
}

void BuildIndexOptions(COption* parent, COption* option, int dbms, int client, int withFilter,
                       int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_INDEX)) return;
    if (withFilter) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        AddIncludeFlags(filter, false);
    }
    // The table gets nameOnly too, so the short form of an index stays at the table's short form
    // and the index name.
    BuildTableOptions(option, MakeOption(kTable), dbms, client, 0, nameOnly);
    option->AddChild(MakeOption(kName));
    if (nameOnly) return;
    for (const OptionRecord* record :
         {&kType, &kUnique, &kComment, &kPhysicalOnly, &kCreateStatement})
        option->AddChild(MakeOption(*record));
    BuildIndexMemberColumnOptions(option, MakeOption(kMember), dbms, client);
    // Limits growth with depth. An index at depth 4 still gets the groups below; at depth 5 it
    // keeps only its columns and members.
    if (GetOptionDepth(option) > 4) return;
    if (HasPhysicalProperties(dbms))
        BuildIndexPhysicalPropertyOptions(option, MakeOption(kPhysicalProperty), dbms, client);
    // The key group builder calls BuildIndexOptions again for its own Index option; the nesting
    // test at the top ends that cycle.
    BuildKeyGroupOptions(option, MakeOption(kKeyGroup), dbms, client, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 6);
}
