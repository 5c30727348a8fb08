// The logical relationship report family: BuildRelationshipOptions, BuildRITriggerOptions,
// their options and what each shows or walks.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// Builds the relationship part of a report tree and supplies the texts and walks that its options
// use when the report runs. The value functions read hRelationship from the context, so a walk
// above them must have set it. The walk functions lead from that relationship to its entities, its
// migrated attributes or its physical side. A report built without a parent also gets sorting and
// filtering choices, and the brief flag and the tree depth limit how much is hung below.
KDMHANDLE Rel(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hRelationship);
}

// Direction 0 is the parent to child phrase and 1, used by InversePhrase, the reverse. Neither
// sets mustFree, so the caller does not free the text.
const char* Phrase(REPORTCONTEXT* c, int*) {
    return GetTextParamsStringHandle(RelGetPhraseHandle(Rel(c), 0));
}
const char* InversePhrase(REPORTCONTEXT* c, int*) {
    return GetTextParamsStringHandle(RelGetPhraseHandle(Rel(c), 1));
}
// The functions here that end in StrCopy return a fresh string, so each column using one sets
// mustFree to pass ownership to the caller.
const char* Type(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelTypeStrCopy(Rel(c));
}
const char* NullOption(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelGetNullOptionStrCopy(Rel(c));
}
const char* Cardinality(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelCardinalityStrCopy(Rel(c));
}
const char* Definition(REPORTCONTEXT* c, int*) {
    return RelGetDef(Rel(c));
}
const char* LogicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(RelGetFlag(Rel(c), KDM_ENT_FLAG_LOGICAL_ONLY));
}
const char* ParentRule(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelBusinessRuleStrCopy(Rel(c));
}
const char* ChildRule(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return RelChildBusinessRuleStrCopy(Rel(c));
}
// The trigger is a template argument, so each instance has the plain signature that an
// OptionRecord expects and one body serves all six columns. The wording of the action depends on
// the DBMS in the context.
template <int Trigger> const char* Action(REPORTCONTEXT* c, int*) {
    return refinteg_button_to_string(RelGetRIAction(Rel(c), Trigger), static_cast<int>(c->nDBMS),
                                     0);
}

// Yields the current relationship once, so the integrity columns appear as one block beneath it.
COptionIterator* OncePerRelationship(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t { return c->hRelationship; });
}

// An entity that is not logical is replaced by 0, just like a missing one, so that it is not shown
// in this logical report. The null test comes first, so EntityIsLogical is not asked about 0.
COptionIterator* EntityPass(KDMHANDLE entity) {
    return MakeFieldPass(&REPORTCONTEXT::hEntity, entity && EntityIsLogical(entity) ? entity : 0);
}
// The parent is looked up while the iterator is being created, not when it starts, so
// hRelationship must be set by then. ChildEntityWalk works the same way.
COptionIterator* ParentEntityWalk(REPORTCONTEXT* c, COption*) {
    return EntityPass(c->hRelationship ? kdmGetRelParent(Rel(c)) : 0);
}
COptionIterator* ChildEntityWalk(REPORTCONTEXT* c, COption*) {
    return EntityPass(c->hRelationship ? RelGetChild(Rel(c)) : 0);
}

// Walks a list of attribute handles, hence CHandleListIterator. The list pointer is cast because
// makeList returns an integer type for all kinds of list.
COptionIterator* MigratedWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hAttribute;
    s.canStart = [](REPORTCONTEXT* c) { return c->hRelationship != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return reinterpret_cast<uintptr_t>(RelGetMigratedAtts(Rel(c), 0));
    };
    // Migrated attributes belong to the child entity.
    s.ownerField = &REPORTCONTEXT::hEntity;
    // The owner is taken from the relationship, so an attribute column that needs its entity finds
    // the child there and not the parent.
    s.owner = [](REPORTCONTEXT* c) -> uintptr_t { return RelGetChild(Rel(c)); };
    return new CHandleListIterator(s);
}

// Passes on the same relationship, but only if it is also physical; otherwise the function returns
// 0. The physical options below can therefore keep reading hRelationship.
COptionIterator* PhysicalWalk(REPORTCONTEXT*, COption*) {
    return new CSinglePassIterator([](REPORTCONTEXT* c) -> uintptr_t {
        return c->hRelationship && RelIsPhysical(Rel(c)) ? c->hRelationship : 0;
    });
}

const OptionRecord kIncludeSubcat{"Include Subcat Relation", 58, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kSubcatOnly{"Subcat Relations Only", 277, ROK_FLAG, ROCT_PLAIN};
const OptionRecord kByParent{
    "Parent Entity Name", 56, ROK_CHOICE, ROCT_PLAIN, nullptr, nullptr, 0, {}, 1, 1};
const OptionRecord kByChild{"Child Entity Name", 57, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kByPhrase{"Verb Phrase", 52, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kByInverse{"Child to Parent Verb Phrase", 53, ROK_CHOICE, ROCT_PLAIN};
const OptionRecord kPhrase{"Parent to Child Phrase", 32, ROK_COLUMN, ROCT_PLAIN, Phrase};
const OptionRecord kInverse{"Child to Parent Phrase", 33, ROK_COLUMN, ROCT_PLAIN, InversePhrase};
const OptionRecord kDefinition{"Definition", 37, ROK_COLUMN, ROCT_PLAIN, Definition};
const OptionRecord kLogicalOnly{"Logical Only", 208, ROK_COLUMN, ROCT_PLAIN, LogicalOnly};
const OptionRecord kParentRule{"Parent to Child Rule", 66, ROK_COLUMN, ROCT_PLAIN, ParentRule};
const OptionRecord kChildRule{"Child to Parent Rule", 65, ROK_COLUMN, ROCT_PLAIN, ChildRule};
const OptionRecord kReferentialIntegrity{
    "Referential Integrity", 83, ROK_SUBREPORT, ROCT_NONE, nullptr, OncePerRelationship};
const OptionRecord kParentInsert{"Parent Insert", 59, ROK_COLUMN, ROCT_PLAIN,
                                 Action<KDM_RI_PARENT_INSERT>};
const OptionRecord kParentUpdate{"Parent Update", 60, ROK_COLUMN, ROCT_PLAIN,
                                 Action<KDM_RI_PARENT_UPDATE>};
const OptionRecord kParentDelete{"Parent Delete", 61, ROK_COLUMN, ROCT_PLAIN,
                                 Action<KDM_RI_PARENT_DELETE>};
const OptionRecord kChildInsert{"Child Insert", 62, ROK_COLUMN, ROCT_PLAIN,
                                Action<KDM_RI_CHILD_INSERT>};
const OptionRecord kChildUpdate{"Child Update", 63, ROK_COLUMN, ROCT_PLAIN,
                                Action<KDM_RI_CHILD_UPDATE>};
const OptionRecord kChildDelete{"Child Delete", 64, ROK_COLUMN, ROCT_PLAIN,
                                Action<KDM_RI_CHILD_DELETE>};
const OptionRecord kParentEntity{"Parent Entity", 84,      ROK_GROUP,
                                 ROCT_ENTITY,     nullptr, ParentEntityWalk};
const OptionRecord kChildEntity{"Child Entity", 85,      ROK_GROUP,
                                ROCT_ENTITY,    nullptr, ChildEntityWalk};
const OptionRecord kMigratedAttribute{"Migrated Attribute", 82,      ROK_SUBREPORT,
                                      ROCT_ATTRIBUTE,       nullptr, MigratedWalk};
const OptionRecord kPhysicalProperty{"Physical Property",
                                     256,
                                     ROK_SUBREPORT,
                                     ROCT_RELATIONSHIP_PHYSICAL,
                                     nullptr,
                                     PhysicalWalk,
                                     0,
                                     {},
                                     0};

} // namespace

namespace reportdefs {

// These three stand outside the unnamed namespace so that other files can use them. A const object
// has internal linkage by default, so sharing them also takes an extern declaration.
const OptionRecord kRelationshipType{"Type", 34, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kRelationshipNullOption{"Null Option", 35, ROK_COLUMN, ROCT_PLAIN, NullOption};
const OptionRecord kRelationshipCardinality{"Cardinality", 36, ROK_COLUMN, ROCT_PLAIN, Cardinality};

} // namespace reportdefs

// The relationship option must not be null, as it takes ownership of riOption at once. The columns
// follow the order of the list, parent actions before child actions.
void BuildRITriggerOptions(COption* relationshipOption, COption* riOption, int, int) {
    relationshipOption->AddChild(riOption);
    for (const OptionRecord* record : {&kParentInsert, &kParentUpdate, &kParentDelete,
                                       &kChildInsert, &kChildUpdate, &kChildDelete})
        riOption->AddChild(MakeOption(*record));
}

void BuildRelationshipOptions(COption* parent, COption* option, int dbms, int client,
                              int withSubcatFilter, int brief) {
    // On refusal nothing more may be added, since the option did not become part of the tree.
    if (!AttachUnlessNested(parent, option, ROCT_RELATIONSHIP)) return;
    // Both filter flags share one group, created by whichever step needs it first. Without a
    // parent and with withSubcatFilter set, it holds both flags; with a parent it holds only
    // kSubcatOnly, or is not made at all when withSubcatFilter is 0.
    COption* filter = nullptr;
    if (!parent) {
        filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        filter->AddChild(MakeOption(kIncludeSubcat));
    }
    if (withSubcatFilter) {
        if (!filter) {
            filter = MakeOption(kFilterGroup);
            option->AddChild(filter);
        }
        filter->AddChild(MakeOption(kSubcatOnly));
    }
    // Sorting is offered only at the top level; a nested report gets no sort group.
    if (!parent) {
        COption* sort = MakeOption(kSortByGroup);
        option->AddChild(sort);
        for (const OptionRecord* record : {&kByParent, &kByChild, &kByPhrase, &kByInverse})
            sort->AddChild(MakeOption(*record));
    }
    option->AddChild(MakeOption(kPhrase));
    option->AddChild(MakeOption(kInverse));
    // A brief report keeps just the two phrases as columns and leaves out the remaining columns
    // and the integrity block.
    if (!brief) {
        for (const OptionRecord* record :
             {&kRelationshipType, &kRelationshipNullOption, &kRelationshipCardinality, &kDefinition,
              &kLogicalOnly, &kParentRule, &kChildRule})
            option->AddChild(MakeOption(*record));
        BuildRITriggerOptions(option, MakeOption(kReferentialIntegrity), dbms, client);
    }
    // Stops the builders from nesting ever deeper. At depth 4 the entities and the rest are still
    // added; at depth 5 the report ends with its own columns.
    if (GetOptionDepth(option) > 4) return;
    // The brief flag is handed on, so the entities below a brief relationship are built with it
    // too.
    BuildEntityOptions(option, MakeOption(kParentEntity), dbms, client, 1, brief);
    BuildEntityOptions(option, MakeOption(kChildEntity), dbms, client, 1, brief);
    // A brief report ends with its two entities, without migrated attributes, physical properties
    // or user-defined properties.
    if (brief) return;
    BuildAttributeOptions(option, MakeOption(kMigratedAttribute), dbms, client, 0, 0, 0);
    BuildRelationshipPhysicalOptions(option, MakeOption(kPhysicalProperty), dbms, client, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 9);
}
