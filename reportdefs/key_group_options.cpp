// The key group report family: BuildKeyGroupOptions (a logical key of an entity: its entity,
// logical name, type, definition, note, logical-only flag, member attributes, its index and
// user-defined properties). A key group is the same core object as its index.
#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// Builds the option tree for key group reports, the logical counterpart of the index family.
// Column callbacks read hKeyGroup, and the entity and member walks also use hEntity, so both
// fields must belong together. BuildKeyGroupOptions adds the entity and name first, returns there
// for the short form, and otherwise adds details, member attributes, index and user-defined
// properties. The entity and index builders can lead back here, so nesting tests in the builders
// keep the tree finite.
KDMHANDLE Key(REPORTCONTEXT* c) {
    return static_cast<KDMHANDLE>(c->hKeyGroup);
}

// Serves both the Logical Only column and IndexWalk, so a group that shows as logical only also
// yields no index.
bool LogicalOnlyGroup(KDMHANDLE keyGroup) {
    return long_get_bit(KeyGroupGetFlags(keyGroup), KDM_KEY_BIT_LOGICAL_ONLY) != 0;
}

const char* Name(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return IndexGetLogicalName(Key(c), 1);
}
const char* Type(REPORTCONTEXT* c, int*) {
    return KeyGroupGetTypeText(Key(c));
}
const char* Definition(REPORTCONTEXT* c, int*) {
    return KeyGroupGetDef(Key(c));
}
const char* Note(REPORTCONTEXT* c, int*) {
    return KeyGroupGetNote(Key(c));
}
const char* LogicalOnly(REPORTCONTEXT* c, int*) {
    return YesNo(LogicalOnlyGroup(Key(c)));
}

// Takes the entity already in the context; its handle is read when the walk is created.
COptionIterator* EntityWalk(REPORTCONTEXT* c, COption*) {
    return MakeFieldPass(&REPORTCONTEXT::hEntity, c->hEntity);
}

COptionIterator* MemberWalk(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hAttribute;
    s.canStart = [](REPORTCONTEXT* c) { return c->hKeyGroup != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        // Members come back as attribute handles and go straight into hAttribute. Index members,
        // in contrast, need a second step, MemberColumnWalk, to reach their column.
        return reinterpret_cast<uintptr_t>(
            IndexGetIndexMembers(Key(c), static_cast<KDMHANDLE>(c->hEntity), 1));
    };
    return new CHandleListIterator(s);
}

// The key group as the index of the entity's table, unless it is logical only.
COptionIterator* IndexWalk(REPORTCONTEXT*, COption*) {
    // The test reads hKeyGroup, so it has to run while the key group is still the current object.
    return MakeSeenAsPass({&REPORTCONTEXT::hIndex, &REPORTCONTEXT::hTable,
                           &REPORTCONTEXT::hKeyGroup, &REPORTCONTEXT::hEntity,
                           [](REPORTCONTEXT* c) { return !LogicalOnlyGroup(Key(c)); }});
}

const OptionRecord kEntity{"Entity", 312, ROK_GROUP, ROCT_ENTITY, nullptr, EntityWalk};
const OptionRecord kName{"Name", 7, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kType{"Type", 8, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kDefinition{"Definition", 9, ROK_COLUMN, ROCT_PLAIN, Definition};
const OptionRecord kNote{"Note", 10, ROK_COLUMN, ROCT_PLAIN, Note};
const OptionRecord kLogicalOnly{"Logical Only", 11, ROK_COLUMN, ROCT_PLAIN, LogicalOnly};
const OptionRecord kMember{"Member", 87, ROK_SUBREPORT, ROCT_ATTRIBUTE, nullptr, MemberWalk};
const OptionRecord kIndex{"Index", 86, ROK_GROUP, ROCT_INDEX, nullptr, IndexWalk};

} // namespace

void BuildKeyGroupOptions(COption* parent, COption* option, int dbms, int client, int withFilter,
                          int nameOnly) {
    if (!AttachUnlessNested(parent, option, ROCT_KEY_GROUP)) return;
    if (withFilter) {
        COption* filter = MakeOption(kFilterGroup);
        option->AddChild(filter);
        // Chooses the key group wording. The ids are the same as for indexes, which is why the
        // entity's KeyGroupWalk can read them as 237 to 240.
        AddIncludeFlags(filter, true);
    }
    // With keepWhenNested 0 the Entity option is dropped when this key group already stands below
    // an entity. A key group report of its own keeps it.
    BuildEntityOptions(option, MakeOption(kEntity), dbms, client, 0, nameOnly);
    option->AddChild(MakeOption(kName));
    if (nameOnly) return;
    for (const OptionRecord* record : {&kType, &kDefinition, &kNote, &kLogicalOnly})
        option->AddChild(MakeOption(*record));
    BuildAttributeOptions(option, MakeOption(kMember), dbms, client, 0, 0, 0);
    // The index builder adds a Key Group option in turn, which comes back to this function and
    // meets the nesting test at its top.
    BuildIndexOptions(option, MakeOption(kIndex), dbms, client, 0, 0);
    BuildUdpOptions(option, MakeOption(kUdpSubReport), dbms, client, 7);
}
