// The entity and subcategory report families: BuildEntityOptions, BuildSubcategoryOptions,
// their options and what each shows or walks.
#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"
#include "reportdefs/resource_ids.h"

using namespace reportdefs;

namespace {

// Builds the option trees for entity and subcategory reports and supplies the callbacks that those
// options run. The two builders turn constant option records into children of an option and hand
// sub-reports on other classes to the builders of those classes. While a report runs, column
// callbacks read the current object from hEntity, and walk callbacks return an iterator that moves
// a context field such as hAttribute or hRelationship. A subcategory also sits in hEntity, so
// entity callbacks can serve it too. Filter and sort settings are read from the option when a list
// is made, not when the tree is built.
KDMHANDLE Ent(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hEntity);
}

const char* Name(REPORTCONTEXT* c, int*) {
    return EntGetName(Ent(c));
}
// Sets mustFree to hand the returned text to the caller for release; the other column callbacks
// here leave the flag as it was.
const char* Type(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return EntTypeStrCopy(Ent(c));
}
const char* Definition(REPORTCONTEXT* c, int*) {
    return EntGetDef(Ent(c));
}
const char* Note1(REPORTCONTEXT* c, int*) {
    return EntGetNote(Ent(c), 1);
}
const char* Note2(REPORTCONTEXT* c, int*) {
    return EntGetNote(Ent(c), 2);
}
const char* Note3(REPORTCONTEXT* c, int*) {
    return EntGetNote(Ent(c), 3);
}
const char* IconFile(REPORTCONTEXT* c, int*) {
    const KDMROW row = EntGetIconRow(Ent(c));
    // Value 0 of the icon row is the text shown. An entity without an icon row gives an empty
    // string, not null.
    return row ? reinterpret_cast<const char*>(uds_row_val(0, row)) : "";
}
const char* LogicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(EntGetFlag(Ent(c), KDM_ENT_FLAG_LOGICAL_ONLY));
}

// The subcategory's type as a text of the library's string table, loaded once per code.
const char* SubcatType(REPORTCONTEXT* c, int*) {
    // Any code other than the four cases below keeps this id, so an unexpected type still gets a
    // text.
    UINT id = IDS_SUBCAT_UNKNOWN;
    switch (SubcatGetType(Ent(c))) {
    case 3:
        id = IDS_SUBCAT_COMPLETE;
        break;
    case 8:
        id = IDS_SUBCAT_INCOMPLETE;
        break;
    case 18:
        id = IDS_SUBCAT_INCLUSIVE;
        break;
    case 19:
        id = IDS_SUBCAT_INCLUSIVE_INCOMPLETE;
        break;
    default:
        break;
    }
    // The string id itself is the index, so the size holds only while IDS_SUBCAT_UNKNOWN is the
    // highest id used here; a new id above it needs a larger array. Static storage keeps the
    // returned pointer usable after the call.
    static std::string texts[IDS_SUBCAT_UNKNOWN + 1];
    std::string& text = texts[id];
    // Empty means not loaded yet. If the load yields nothing, the entry stays empty and the next
    // call tries again.
    if (text.empty()) {
        // LoadStringA cuts and terminates the text to fit, so at most 63 characters are kept.
        char buffer[64] = {};
        LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
        text = buffer;
    }
    return text.c_str();
}

int FilterFlag(COption* option, int flag) {
    return option->IsFlagSet(OPTION_ID_FILTER, flag);
}

COptionIterator* AttributeWalk(REPORTCONTEXT*, COption* option) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hAttribute;
    s.canStart = [](REPORTCONTEXT* c) { return c->hEntity != 0; };
    // The lambda holds the option by pointer, so the option must outlive the iterator. Flags 5, 6
    // and 231 are looked up when the list is made.
    s.makeList = [option](REPORTCONTEXT* c) -> uintptr_t {
        // Sort choice 234 gives order 2; any other choice, including none, gives order 0.
        const int order = option->GetChoice(OPTION_ID_SORT_BY) == 234 ? 2 : 0;
        return EntityGetReportAtts(Ent(c), 1, FilterFlag(option, 5), FilterFlag(option, 6),
                                   FilterFlag(option, 231), order);
    };
    return new CUdsRowIterator(s);
}

// Serves both sides of the model. With physical set it reads the owner from hTable and moves
// hColumn; otherwise it reads hEntity and moves hAttribute. The core call gets the same choice as
// 1 or 0.
COptionIterator* PrimaryKeyWalk(REPORTCONTEXT*, COption* option, bool physical) {
    (void)option;
    CListIterator::Setup s;
    s.field = physical ? &REPORTCONTEXT::hColumn : &REPORTCONTEXT::hAttribute;
    // This must test the same owner field that makeList reads, or the core could be asked for the
    // key of handle 0.
    s.canStart = [physical](REPORTCONTEXT* c) { return (physical ? c->hTable : c->hEntity) != 0; };
    s.makeList = [physical](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(EntityGetPKAttributes(
            static_cast<KDMHANDLE>(physical ? c->hTable : c->hEntity), physical ? 1 : 0));
    };
    return new CHandleListIterator(s);
}

COptionIterator* LogicalKeyWalk(REPORTCONTEXT* c, COption* o) {
    return PrimaryKeyWalk(c, o, false);
}

// Passes flags 237 to 240 in the order in which AddIncludeFlags adds them: primary, alternate,
// inversion entry, foreign key.
COptionIterator* KeyGroupWalk(REPORTCONTEXT*, COption* option) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hKeyGroup;
    s.canStart = [](REPORTCONTEXT* c) { return c->hEntity != 0; };
    s.makeList = [option](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(
            TableCreateIndexList(Ent(c), 1, FilterFlag(option, 237), FilterFlag(option, 238),
                                 FilterFlag(option, 239), FilterFlag(option, 240)));
    };
    return new CHandleListIterator(s);
}

// The flag asChild gives the role of the current entity. As the child it asks the core for the
// relationships to its parents, otherwise for those to its children, so the Child Relationship
// option leads to EntityGetParentRels.
COptionIterator* RelationshipWalk(COption* option, bool asChild) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hRelationship;
    s.canStart = [](REPORTCONTEXT* c) { return c->hEntity != 0; };
    s.makeList = [option, asChild](REPORTCONTEXT* c) -> uintptr_t {
        const int subcatOnly = FilterFlag(option, 277);
        return reinterpret_cast<uintptr_t>(asChild ? EntityGetParentRels(Ent(c), 1, subcatOnly)
                                                   : EntityGetChildRels(Ent(c), 1, subcatOnly));
    };
    return new CHandleListIterator(s);
}

COptionIterator* ChildRelationshipWalk(REPORTCONTEXT*, COption* option) {
    return RelationshipWalk(option, true);
}

COptionIterator* ParentRelationshipWalk(REPORTCONTEXT*, COption* option) {
    return RelationshipWalk(option, false);
}

COptionIterator* TableWalk(REPORTCONTEXT* c, COption*) {
    // The handle is tested first so that the flag is not read for handle 0. The entity's own
    // handle then goes into hTable unchanged, because entity and table share it; a logical-only
    // entity has no table and passes 0.
    const bool table = c->hEntity && !EntGetFlag(Ent(c), KDM_ENT_FLAG_LOGICAL_ONLY);
    return MakeFieldPass(&REPORTCONTEXT::hTable, table ? c->hEntity : 0);
}

COptionIterator* SubjectAreaWalk(REPORTCONTEXT*, COption*) {
    return IsInSubjectAreaWalk(&REPORTCONTEXT::hEntity);
}

// Takes the parent from the first relationship in which the subcategory is the child and ignores
// any further ones. Without a list or a first handle, parent stays 0. The pass is over hEntity
// itself, so the options below it read the parent and not the subcategory.
COptionIterator* SubcatParentWalk(REPORTCONTEXT* c, COption*) {
    uintptr_t parent = 0;
    if (void* list = EntityGetParentRels(Ent(c), 1, 0)) {
        if (const KDMHANDLE first = HandleListGetHandle(list, 0)) parent = kdmGetRelParent(first);
        // Ending the list takes both calls in this order, since HandleListDelete still works on
        // the block that kdmFreeMem releases. The relationship's parent has been read by then.
        HandleListDelete(list);
        kdmFreeMem(list);
    }
    return MakeFieldPass(&REPORTCONTEXT::hEntity, parent);
}

const OptionRecord kCurrentSubjectAreaOnly{"Current Subject Area Only", 275, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kCurrentlySelectedOnly{"Currently Selected Only", 276, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kName{"Name", 1,       ROK_COLUMN, ROCT_PLAIN,
                         Name,   nullptr, 2,          {REPEDIT_ENTITY_NAME, REPEDIT_ENTITY}};
const OptionRecord kType{"Type", 38, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kDefinition{
    "Definition", 2,       ROK_COLUMN, ROCT_PLAIN,
    Definition,   nullptr, 2,          {REPEDIT_ENTITY_DEFINITION, REPEDIT_ENTITY}};
const OptionRecord kNote{"Note", 39, ROK_COLUMN, ROCT_PLAIN, Note1};
const OptionRecord kNote2{"Note 2", 40, ROK_COLUMN, ROCT_PLAIN, Note2};
const OptionRecord kNote3{"Note 3", 41, ROK_COLUMN, ROCT_PLAIN, Note3};
const OptionRecord kIconFile{"Icon File", 48, ROK_COLUMN, ROCT_PLAIN, IconFile};
const OptionRecord kLogicalOnly{"Logical Only", 42, ROK_COLUMN, ROCT_PLAIN, LogicalOnly};
const OptionRecord kAttribute{"Attribute",    95,      ROK_SUBREPORT,
                              ROCT_ATTRIBUTE, nullptr, AttributeWalk};
const OptionRecord kPrimaryKeyAttribute{"Primary Key Attribute", 225,     ROK_SUBREPORT,
                                        ROCT_ATTRIBUTE,          nullptr, LogicalKeyWalk};
const OptionRecord kKeyGroup{"Key Group",    103,     ROK_SUBREPORT,
                             ROCT_KEY_GROUP, nullptr, KeyGroupWalk};
const OptionRecord kChildRelationship{"Child Relationship", 99,      ROK_SUBREPORT,
                                      ROCT_RELATIONSHIP,    nullptr, ChildRelationshipWalk};
const OptionRecord kParentRelationship{"Parent Relationship", 100,     ROK_SUBREPORT,
                                       ROCT_RELATIONSHIP,     nullptr, ParentRelationshipWalk};
const OptionRecord kTable{"Table", 113, ROK_GROUP, ROCT_TABLE, nullptr, TableWalk};
const OptionRecord kIsInSubjectArea{"Is In Subject Area", 96,      ROK_SUBREPORT,
                                    ROCT_SUBJECT_AREA,    nullptr, SubjectAreaWalk};
const OptionRecord kSubcatType{"Type", 258, ROK_COLUMN, ROCT_PLAIN, SubcatType};
// Uses the entity callback Name, so the text shown is the name of the subcategory's own handle in
// hEntity.
const OptionRecord kDiscriminator{"Discriminator", 259, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kSubcatParentEntity{"Parent Entity", 260,     ROK_SUBREPORT,
                                       ROCT_ENTITY,     nullptr, SubcatParentWalk};

} // namespace

namespace reportdefs {
// Stands outside the unnamed namespace so that other report families can link to it for the
// columns of a table's primary key.
COptionIterator* PhysicalKeyWalk(REPORTCONTEXT* c, COption* o) {
    return PrimaryKeyWalk(c, o, true);
}
} // namespace reportdefs

// Takes ownership of option: it is attached to parent, left as the root when parent is null, or
// deleted. Below another entity, keepWhenNested 0 deletes it, while 1 keeps its plain columns
// without sub-reports.
void BuildEntityOptions(COption* parent, COption* option, int dbms, int client, int keepWhenNested,
                        int nameOnly) {
    bool withSubReports = true;
    // Ends the cycle in which an entity holds key groups and a key group holds an entity again.
    // The test runs before attaching, so a dropped option was never in the tree.
    if (parent && HasAncestorOfClass(parent, ROCT_ENTITY)) {
        if (!keepWhenNested) {
            delete option;
            return;
        }
        withSubReports = false;
    }
    if (parent) parent->AddChild(option);
    // Only a root report gets these filter flags; an entity list inside another report has no
    // filter group from here.
    if (!parent) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kCurrentSubjectAreaOnly));
        filter->AddChild(MakeOption(kCurrentlySelectedOnly));
    }
    option->AddChild(MakeOption(kName));
    // Name is added before this return, so the short form still has one column to show.
    if (nameOnly) return;
    for (const OptionRecord* record :
         {&kType, &kDefinition, &kNote, &kNote2, &kNote3, &kIconFile, &kLogicalOnly})
        option->AddChild(MakeOption(*record));
    // The builders below can lead back to this function, so a nested entity stops here to keep the
    // tree finite.
    if (!withSubReports) return;
    BuildAttributeOptions(option, MakeOption(kAttribute), dbms, client, 1, 1, 0);
    BuildAttributeOptions(option, MakeOption(kPrimaryKeyAttribute), dbms, client, 0, 0, 0);
    BuildKeyGroupOptions(option, MakeOption(kKeyGroup), dbms, client, 1, 0);
    BuildRelationshipOptions(option, MakeOption(kChildRelationship), dbms, client, 1, 0);
    BuildRelationshipOptions(option, MakeOption(kParentRelationship), dbms, client, 1, 0);
    BuildTableOptions(option, MakeOption(kTable), dbms, client, 0, 0);
    BuildSubjectAreaOptions(option, MakeOption(kIsInSubjectArea), dbms, client, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 1);
}

void BuildSubcategoryOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_SUBCATEGORY)) return;
    option->AddChild(MakeOption(kSubcatType));
    option->AddChild(MakeOption(kDiscriminator));
    // keepWhenNested is 0, so Parent Entity is dropped when the subcategory already stands below
    // an entity. In a report of its own the option stays and gets the full entity options.
    BuildEntityOptions(option, MakeOption(kSubcatParentEntity), dbms, client, 0, 0);
    BuildRelationshipOptions(option, MakeOption(kChildRelationship), dbms, client, 0, 0);
}
