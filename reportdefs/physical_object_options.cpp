// The physical-object family and its neighbours: the Physical Object report (one sub-report per
// physical object type of the DBMS), the physical-property columns and reference groups that
// BuildPhysicalPropertyOptions hangs under tables, indexes, views, synonyms and physical objects
// (from the DBMS's definitions or the PowerBuilder client's), the data-warehouse rules of a table
// and the table's synonyms. Building is linear in the definitions; a value is found by a search
// of the owner's value list.
#include <initializer_list>
#include <string>

#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

// Builder functions here assemble option trees from the definition tables, and the options in
// those trees read the report context later, when a report runs. Walks put the current object,
// rule, table or index into a context field, and the columns below them read that same field, so a
// column depends on the walk above it. The builders call one another: a property that refers to a
// physical object becomes a group, which is filled in turn as a physical object. The check on the
// parent chain ends that recursion.
KDMROW Dpo(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hPhysicalObject);
}

// The value list of an owner kind: 0 and 3 table, 1 index, 2 synonym, 4 physical object.
HUDS OwnerValues(REPORTCONTEXT* c, int ownerKind) {
    // Kinds 0 and 3 read the same table values; they differ only in which definitions
    // PropertyAppliesTo lets through. A missing owner gives 0, which callers test before they
    // search the list.
    switch (ownerKind) {
    case 0:
    case 3:
        return c->hTable ? TableGetEpps(static_cast<KDMHANDLE>(c->hTable), 0) : 0;
    case 1:
        return c->hIndex ? IndexGetEpps(static_cast<KDMHANDLE>(c->hIndex)) : 0;
    case 2:
        return c->hSynonym ? SynonymGetEpps(static_cast<KDMROW>(c->hSynonym), 0) : 0;
    // A physical object carries its value list in column 5 of its own row.
    case 4:
        return c->hPhysicalObject ? static_cast<HUDS>(uds_row_val(5, Dpo(c))) : 0;
    default:
        return 0;
    }
}

// One physical property of the owner; its instance id is the property id.
class CPhysicalPropertyColumn : public COptionLeaf {
  public:
    // The definition is kept by pointer and must outlive the option. The label is copied into
    // m_label, because the builder passes the characters of a temporary string.
    CPhysicalPropertyColumn(const KDMEPPDEF* definition, const char* label, int ownerKind,
                            bool fromClient)
        : m_definition(definition), m_label(label),
          m_id(static_cast<short>(definition->propertyId)), m_ownerKind(ownerKind),
          m_fromClient(fromClient) {}
    int GetId() override { return 168; }
    int GetInstanceId() override { return m_id; }
    const char* GetLabel() override { return m_label.c_str(); }
    const char** GetValue(const char** out, REPORTCONTEXT* c, int* mustFree) override {
        *out = nullptr;
        // A property counts as yes/no when its value type is 0 and its list of allowed values
        // starts with -1.
        const bool yesNo = m_definition->valueType == 0 && m_definition->allowedValues &&
                           m_definition->allowedValues[0] == -1;
        const HUDS values = OwnerValues(c, m_ownerKind);
        // The values of one owner are keyed by DBMS or by client code, so the key has to come from
        // the same source as the definition.
        const int key = static_cast<int>(m_fromClient ? c->nClient : c->nDBMS);
        const KDMROW value = values ? epp_find_prop(values, key, m_id) : 0;
        // Only this branch hands out text that the caller must free. The other branches return
        // stored text or literals and leave mustFree alone.
        if (value && m_fromClient && c->nClient == 1) {
            *mustFree = 1;
            *out = PowerBuilderEppStr(m_definition, value);
        } else if (value) {
            *out = reinterpret_cast<const char*>(uds_row_val(2, value));
            // For a yes/no property the row itself is the answer: a row with text shows that text,
            // a row with empty text shows "Yes", and no row shows "No". Any other property without
            // a row stays null.
            if (yesNo && (!*out || !**out)) *out = "Yes";
        } else if (yesNo) {
            *out = "No";
        }
        return out;
    }

  private:
    const KDMEPPDEF* m_definition;
    std::string m_label;
    short m_id;
    int m_ownerKind;
    bool m_fromClient;
};

// The physical object that one reference property of the owner names; runs at most once.
class CPhysicalObjectGroup : public COptionTree {
  public:
    // The referenced type is copied from the definition, so unlike the column above this group
    // does not keep the definition pointer.
    CPhysicalObjectGroup(const KDMEPPDEF* definition, const char* label, int ownerKind)
        : m_label(label), m_id(static_cast<short>(definition->propertyId)), m_ownerKind(ownerKind),
          m_type(definition->referencedType) {}
    REPORT_OPTION_KIND GetKind() override { return ROK_GROUP; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_PHYSICAL_OBJECT; }
    int GetId() override { return m_type == 0 ? 272 : m_type == 1 ? 273 : 274; }
    int GetInstanceId() override { return m_id; }
    const char* GetLabel() override { return m_label.c_str(); }
    // The lookup takes two steps and is done when the iterator is created, so the owner must
    // already be in the context. The property's row is found first, then its columns 8 and 2 are
    // used to find the object itself. With no value list or no row, the pass receives 0. The key
    // is the DBMS code alone, as these groups are not built for client definitions.
    COptionIterator* CreateIterator(REPORTCONTEXT* c) override {
        uintptr_t object = 0;
        const HUDS values = OwnerValues(c, m_ownerKind);
        const int dbms = static_cast<int>(c->nDBMS);
        if (const KDMROW value = values ? epp_find_prop(values, dbms, m_id) : 0)
            object = epp_dpo_find(kdmGetDpoUds(c->hWindow), dbms,
                                  static_cast<int>(uds_row_val(8, value)),
                                  reinterpret_cast<const char*>(uds_row_val(2, value)));
        return MakeFieldPass(&REPORTCONTEXT::hPhysicalObject, object);
    }

  private:
    std::string m_label;
    short m_id;
    int m_ownerKind;
    int m_type;
};

// The physical objects of the DBMS of one type.
class CPhysicalObjectTypeReport : public COptionTree {
  public:
    explicit CPhysicalObjectTypeReport(const KDMEPPTYPE* type) : m_type(type) {}
    // The option id follows the type: 0 gives 201, 1 gives 270 and the rest share 271. The
    // reference groups use a separate set, 272 to 274.
    int GetId() override { return m_type->typeId == 0 ? 201 : m_type->typeId == 1 ? 270 : 271; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_PHYSICAL_OBJECT; }
    const char* GetLabel() override { return m_type->name; }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        CListIterator::Setup s;
        s.field = &REPORTCONTEXT::hPhysicalObject;
        s.storeRow = true;
        // The list belongs to the window and is also searched by CPhysicalObjectGroup, so it must
        // survive the end of this walk.
        s.releaseList = false;
        s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
        s.makeList = [](REPORTCONTEXT* c) -> uintptr_t { return kdmGetDpoUds(c->hWindow); };
        const int type = m_type->typeId;
        return new CTypedObjectWalk(s, type);
    }
    const KDMEPPTYPE* Type() const { return m_type; }

  private:
    // Rows of the DBMS and type only.
    class CTypedObjectWalk : public CUdsRowIterator {
      public:
        CTypedObjectWalk(Setup setup, int type) : CUdsRowIterator(std::move(setup)), m_type(type) {}
        // Moves m_nIndex past rows of another DBMS or type, then lets the base class deliver the
        // row it stands on. With types 0, 0, 1 for the current DBMS and m_type 1, the index goes
        // from 0 to 2 before the base is called. A missing row also goes to the base, which
        // handles the end of the list.
        int Next(REPORTCONTEXT* c) override {
            for (;;) {
                const int at = m_nIndex;
                const KDMROW row =
                    m_list ? kdmUdsNthRow(static_cast<HUDS>(m_list), static_cast<unsigned>(at)) : 0;
                if (!row || (uds_row_val(0, row) == static_cast<KDMVAL>(c->nDBMS) &&
                             uds_row_val(1, row) == m_type))
                    return CUdsRowIterator::Next(c);
                ++m_nIndex;
            }
        }

      private:
        int m_type;
    };
    const KDMEPPTYPE* m_type;
};

const char* ObjectName(REPORTCONTEXT* c, int*) {
    return c->hPhysicalObject ? reinterpret_cast<const char*>(uds_row_val(3, Dpo(c))) : nullptr;
}
// The statement is gathered in a command list and joined into one string. That string must be made
// before the list is deleted, and the caller frees it.
const char* ObjectCreate(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreatePhyObj(&list, Dpo(c));
    char* text = SchemaCommands2String(&list);
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}

// The lambdas capture nothing and take the object from the context they are given, so the walk
// follows whichever object is current when it starts.
COptionIterator* UsedByTable(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hPhysicalObject != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return DPOGetTableReferences(Dpo(c), c->hWindow);
    };
    return new CUdsRowIterator(s);
}
COptionIterator* UsedByIndex(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hIndex;
    // An index belongs to a table, so hTable is named as the owner field beside hIndex.
    s.ownerField = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hPhysicalObject != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return DPOGetIndexReferences(Dpo(c), c->hWindow);
    };
    return new CUdsRowIterator(s);
}

// The fields are label, option id, kind, class, value function and walk function. Columns give a
// value function; sub-reports pass nullptr there and give a walk.
const OptionRecord kObjectName{"Name", 200, ROK_COLUMN, ROCT_PLAIN, ObjectName};
const OptionRecord kObjectCreate{"Create Statement", 268, ROK_COLUMN, ROCT_PLAIN, ObjectCreate};
const OptionRecord kUsedByTable{"Used by Table", 203,     ROK_SUBREPORT,
                                ROCT_TABLE,      nullptr, UsedByTable};
const OptionRecord kUsedByIndex{"Used by Index", 204,     ROK_SUBREPORT,
                                ROCT_INDEX,      nullptr, UsedByIndex};

// Data-warehouse rules.
KDMROW Rule(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hDWRule);
}
const char* RuleName(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(0, Rule(c)));
}
const char* RuleDefinition(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(2, Rule(c)));
}
// The order is fixed by the rule type codes: the name of code n stands at n - 1. RuleType and
// BuildTableDataRuleOptions both rely on this.
const char* const kRuleTypes[] = {"Refresh", "Append", "Backup", "Recovery", "Archive", "Purge"};
const char* RuleType(REPORTCONTEXT* c, int*) {
    const KDMVAL type = uds_row_val(1, Rule(c));
    // Code 1 gives "Refresh" and 6 gives "Purge"; a code outside 1 to 6, such as 0 or 7, gives an
    // empty text instead of reading past the array.
    return type >= 1 && type <= 6 ? kRuleTypes[type - 1] : "";
}
// Goes from a rule to the tables that use it, the opposite direction to CRuleTypeReport, which
// goes from a table to its rule.
COptionIterator* RuleTables(REPORTCONTEXT*, COption*) {
    CListIterator::Setup s;
    s.field = &REPORTCONTEXT::hTable;
    s.canStart = [](REPORTCONTEXT* c) { return c->hDWRule != 0; };
    s.makeList = [](REPORTCONTEXT* c) -> uintptr_t {
        return DataRuleGetTableReferences(Rule(c), c->hWindow);
    };
    return new CUdsRowIterator(s);
}

// A table's rule of one type; the context field is left as set.
class CRuleTypeReport : public COptionTree {
  public:
    CRuleTypeReport(const char* label, int type) : m_label(label), m_type(type) {}
    int GetId() override { return 286; }
    // The six reports under one table share option id 286, so the rule type serves to tell them
    // apart.
    int GetInstanceId() override { return m_type; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_DW_TABLE_RULE; }
    const char* GetLabel() override { return m_label.c_str(); }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        // The lambda copies the type instead of capturing this, so the iterator does not depend on
        // the option object.
        const int type = m_type;
        return new CSinglePassIterator([type](REPORTCONTEXT* c) -> uintptr_t {
            if (!c->hTable) return 0;
            // The single pass is given no context field to fill, so the function stores the rule
            // itself. RuleName, RuleDefinition and RuleType read it from there. Without a table
            // the field is not touched.
            c->hDWRule = TableGetDataRule(static_cast<KDMHANDLE>(c->hTable), type);
            return c->hDWRule;
        });
    }

  private:
    std::string m_label;
    int m_type;
};

const OptionRecord kRuleName{"Name", 287, ROK_COLUMN, ROCT_PLAIN, RuleName};
const OptionRecord kRuleDefinition{"Definition", 288, ROK_COLUMN, ROCT_PLAIN, RuleDefinition};
const OptionRecord kRuleType{"Type", 289, ROK_COLUMN, ROCT_PLAIN, RuleType};
const OptionRecord kRuleUsedByTable{"Used by Table",    286,     ROK_SUBREPORT,
                                    ROCT_DW_TABLE_RULE, nullptr, RuleTables};

// Synonyms.
const char* SynonymName(REPORTCONTEXT* c, int*) {
    return SynonymGetName(static_cast<KDMROW>(c->hSynonym));
}
// Needs both hTable and hSynonym in the context, since the statement is made from the pair. As in
// ObjectCreate, the text is taken before the list is deleted and the caller frees it.
const char* SynonymCreate(REPORTCONTEXT* c, int* mustFree) {
    SchemaCommands list;
    SchemaCommandsInit(&list);
    KDM_AppendCreateSynonym(&list, static_cast<KDMHANDLE>(c->hTable),
                            static_cast<KDMROW>(c->hSynonym));
    char* text = SchemaCommands2String(&list);
    SchemaCommandsDelete(&list);
    *mustFree = 1;
    return text;
}
const OptionRecord kSynonymName{"Name", 249, ROK_COLUMN, ROCT_PLAIN, SynonymName};
const OptionRecord kSynonymCreate{"Create Statement", 266, ROK_COLUMN, ROCT_PLAIN, SynonymCreate};

bool In(int dbms, std::initializer_list<int> codes) {
    for (int code : codes)
        if (code == dbms) return true;
    return false;
}

} // namespace

// The first four entries of appliesTo stand for owner kinds 0 to 3, and the next four for object
// types 0 to 3 of kind 4. Kind 4 with type 2 reads entry 6, while type 4 gives 0. The object type
// is ignored for the other kinds.
int PropertyAppliesTo(const KDMEPPDEF* definition, int ownerKind, int objectType) {
    if (!definition || ownerKind < 0 || ownerKind > 4) return 0;
    if (ownerKind < 4) return definition->appliesTo[ownerKind];
    return objectType >= 0 && objectType <= 3 ? definition->appliesTo[4 + objectType] : 0;
}

void BuildPhysicalPropertyOptions(COption* option, int dbms, int client, int ownerKind,
                                  int objectType) {
    const bool fromClient = dbms == 0;
    // The DBMS takes precedence, and the client counts only when dbms is 0. If both are 0 there is
    // no block, and the option stays in the tree without property children.
    const KDMEPPBLOCK* block = dbms ? dbms_epps(dbms) : client ? ClientGetEpps(client) : nullptr;
    if (!block) return;
    // Returns a std::string because the client name may be written into the local buffer, which is
    // gone after the return. Other definitions use their own name or, when that is empty, the
    // block's name table indexed by property id.
    auto label = [&](const KDMEPPDEF* d) -> std::string {
        char buffer[64];
        if (fromClient && client == 1) return PowerBuilderEppNameStr(d, buffer);
        return d->name[0] ? d->name : block->nameTable[d->propertyId];
    };
    // Definitions end at property id -1. Two passes over them put the plain columns before the
    // reference groups, whatever their order in the table.
    for (const KDMEPPDEF* d = block->definitions; d->propertyId != -1; ++d)
        if (PropertyAppliesTo(d, ownerKind, objectType) && d->valueType != 5)
            option->AddChild(
                new CPhysicalPropertyColumn(d, label(d).c_str(), ownerKind, fromClient));
    if (fromClient) return;
    // Each reference is built as a physical object with the ancestor check on. Under an option
    // that already reports on physical objects the new group is deleted, which keeps objects that
    // refer to each other from nesting without end. The null record leaves out the "Used by"
    // sub-reports.
    for (const KDMEPPDEF* d = block->definitions; d->propertyId != -1; ++d)
        if (PropertyAppliesTo(d, ownerKind, objectType) && d->valueType == 5)
            BuildPhysicalObjectOptions(option,
                                       new CPhysicalObjectGroup(d, label(d).c_str(), ownerKind),
                                       dbms, client, d->referencedType, nullptr, 1);
}

// Takes over the option: it is either attached or deleted, so the caller must not use it after a
// refusal. Without a parent the option is filled as the root of its own tree.
void BuildPhysicalObjectOptions(COption* parent, COption* option, int dbms, int client, int type,
                                const KDMEPPTYPE* record, int checkAncestors) {
    if (parent) {
        if (checkAncestors && HasAncestorOfClass(parent, ROCT_PHYSICAL_OBJECT)) {
            delete option;
            return;
        }
        parent->AddChild(option);
    }
    option->AddChild(MakeOption(kObjectName));
    BuildPhysicalPropertyOptions(option, dbms, client, 4, type);
    option->AddChild(MakeOption(kObjectCreate));
    // Only a type record can ask for these sub-reports, so they appear under the per-type reports
    // and not under reference groups.
    if (record && record->usesTables)
        BuildTableOptions(option, MakeOption(kUsedByTable), dbms, client, 0, 0);
    if (record && record->usesIndexes)
        BuildIndexOptions(option, MakeOption(kUsedByIndex), dbms, client, 0, 0);
}

void BuildPhysicalObjectTypeOptions(int checkAncestors, COption* root, int dbms, int client) {
    // For DBMS 179 the version decides: 6 qualifies and 5 does not. The version is asked for only
    // in that case.
    const bool hasObjects = In(dbms, {170, 172, 173, 174, 185, 190, 191, 192}) ||
                            (dbms == 179 && KadmoGetDBMSVersion(kdmGetCurrentWindow()) > 5);
    const KDMEPPBLOCK* block = hasObjects ? dbms_epps(dbms) : nullptr;
    // A null block skips the loop, and a negative type id ends the table. The type record stays
    // referenced by the option, and its typeId also selects the properties that apply.
    for (const KDMEPPTYPE* t = block ? block->types : nullptr; t && t->typeId >= 0; ++t)
        BuildPhysicalObjectOptions(root, new CPhysicalObjectTypeReport(t), dbms, client, t->typeId,
                                   t, checkAncestors);
}

void BuildTablePhysicalPropertyOptions(COption* parent, COption* option, int dbms, int client) {
    if (parent) parent->AddChild(option);
    BuildPhysicalPropertyOptions(option, dbms, client, 0, 0);
}

void BuildDataRuleOptions(COption* parent, COption* option, int dbms, int client) {
    // A refused option must not be filled, hence the return before any child is made.
    if (!AttachUnlessNested(parent, option, ROCT_DW_TABLE_RULE)) return;
    option->AddChild(MakeOption(kRuleName));
    option->AddChild(MakeOption(kRuleDefinition));
    option->AddChild(MakeOption(kRuleType));
    BuildTableOptions(option, MakeOption(kRuleUsedByTable), dbms, client, 1, 0);
}

void BuildTableDataRuleOptions(COption* parent, COption* option, int dbms, int client) {
    if (!parent) {
        delete option;
        return;
    }
    parent->AddChild(option);
    // Type codes start at 1 and the names at 0. Each report passes through the nesting guard in
    // BuildDataRuleOptions, so under another rule report this option stays without them.
    for (int type = 1; type <= 6; ++type)
        BuildDataRuleOptions(option, new CRuleTypeReport(kRuleTypes[type - 1], type), dbms, client);
}

void BuildSynonymOptions(COption* parent, COption* option, int dbms, int client) {
    if (!AttachUnlessNested(parent, option, ROCT_SYNONYM)) return;
    option->AddChild(MakeOption(kSynonymName));
    option->AddChild(MakeOption(kSynonymCreate));
    // Owner kind 2 makes the columns read the synonym's own values; the object type 0 plays no
    // part for that kind.
    BuildPhysicalPropertyOptions(option, dbms, client, 2, 0);
}
