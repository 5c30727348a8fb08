// The model validation family: the logical and physical Model Validation reports. Under the
// root, object groups (run once) hold one check each per quality rule of the model core; a check
// walks the objects the core finds failing (with their owners for attributes, columns and
// indexes) and shows each in the short form of its own report class. The index-limit checks
// exist only for a DBMS with such a limit and pass the check's own four index flags. Building
// is linear in the checks; a run costs what the core's checks cost.
#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

using Query = uintptr_t (*)(REPORTCONTEXT* c, COption* check);

// Drives both validation reports from tables of checks, each row giving a label, an option id, an
// object class and a core query. AddGroup creates a group option, and AddCheck wraps each row in a
// CCheck and passes it to the builder of the row's class. At run time the CCheck runs its query
// and walks the result through the context fields that fit the class. The class therefore selects
// both builder and iterator, and must agree with what the query returns.
struct Check {
    const char* label;
    int id;
    REPORT_OPTION_CLASS_TYPE classType;
    Query query;
};

// A group of checks: runs its children once without touching the context.
class CCheckGroup : public COptionTree {
  public:
    // Stores the label pointer without copying the text, so the label must outlive the group; the
    // callers pass string literals.
    CCheckGroup(const char* label, int id) : m_label(label), m_id(id) {}
    int GetId() override { return m_id; }
    // With no class of its own, the group is passed over when a builder searches the ancestors for
    // an object class.
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return ROCT_NONE; }
    const char* GetLabel() override { return m_label; }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        // The 1 is no handle, just a nonzero value that makes the single pass happen; 0 would mean
        // there is nothing to run.
        return new CSinglePassIterator([](REPORTCONTEXT*) -> uintptr_t { return 1; });
    }

  private:
    const char* m_label;
    int m_id;
};

// The diagram check moves hWindow itself.
class CDiagramListWalk : public CHandleListIterator {
  public:
    using CHandleListIterator::CHandleListIterator;

  protected:
    // The field hWindow is a pointer, so it cannot be named in Setup::field like the handle
    // fields. The cast relies on a pointer and uintptr_t having the same size.
    uintptr_t* GetContextSlot(REPORTCONTEXT* c) override {
        return reinterpret_cast<uintptr_t*>(&c->hWindow);
    }
};

class CCheck : public COptionTree {
  public:
    // Keeps a reference, not a copy, so the row must outlive the option. The tables below are
    // constants with static storage; a temporary Check would leave the reference dangling.
    explicit CCheck(const Check& check) : m_check(check) {}
    int GetId() override { return m_check.id; }
    REPORT_OPTION_CLASS_TYPE GetClassType() override { return m_check.classType; }
    const char* GetLabel() override { return m_check.label; }
    COptionIterator* CreateIterator(REPORTCONTEXT*) override {
        CListIterator::Setup s;
        const Query query = m_check.query;
        // The option is handed to the query because the two index-limit checks read their include
        // flags from it. It must therefore outlive the iterator.
        COption* self = this;
        s.makeList = [query, self](REPORTCONTEXT* c) { return query(c, self); };
        // Returns before canStart is set, because the diagram query takes no window: this walk is
        // what supplies hWindow. The field stays unset too, since CDiagramListWalk names its own
        // slot.
        if (m_check.classType == ROCT_DIAGRAM) return new CDiagramListWalk(s);
        s.canStart = [](REPORTCONTEXT* c) { return c->hWindow != nullptr; };
        // For attributes, columns and indexes the owner field is named as well, so that options
        // reading hEntity or hTable see the owner of the current row. Entities, tables,
        // relationships and domains need just the one field.
        switch (m_check.classType) {
        case ROCT_ENTITY:
            s.field = &REPORTCONTEXT::hEntity;
            break;
        case ROCT_ATTRIBUTE:
            s.field = &REPORTCONTEXT::hAttribute;
            s.ownerField = &REPORTCONTEXT::hEntity;
            break;
        case ROCT_TABLE:
            s.field = &REPORTCONTEXT::hTable;
            break;
        case ROCT_COLUMN:
            s.field = &REPORTCONTEXT::hColumn;
            s.ownerField = &REPORTCONTEXT::hTable;
            break;
        case ROCT_INDEX:
            s.field = &REPORTCONTEXT::hIndex;
            s.ownerField = &REPORTCONTEXT::hTable;
            break;
        case ROCT_RELATIONSHIP:
        case ROCT_RELATIONSHIP_PHYSICAL:
            s.field = &REPORTCONTEXT::hRelationship;
            break;
        // Covers ROCT_DOMAIN and ROCT_DOMAIN_PHYSICAL. A new class without a case of its own would
        // end up in hDomain as well.
        default:
            s.field = &REPORTCONTEXT::hDomain;
            break;
        }
        return new CUdsRowIterator(s);
    }

  private:
    const Check& m_check;
};

int Dbms(REPORTCONTEXT* c) {
    return static_cast<int>(c->nDBMS);
}
// Reads from the check's own filter group, so two checks in one report can have different
// settings.
int Flag(COption* check, int flag) {
    return check->IsFlagSet(OPTION_ID_FILTER, flag);
}

// Wraps a core call in a lambda without captures, which converts to the plain function pointer
// Query. The call can use c but not the check, so queries that need the check's flags are written
// out.
#define ROWS(call) [](REPORTCONTEXT* c, COption*) -> uintptr_t { return call; }

// The only query that returns a handle list and not rows, which is why its class gets an iterator
// of its own in CreateIterator.
const Check kDiagramChecks[] = {
    {"with no definition", 313, ROCT_DIAGRAM, [](REPORTCONTEXT*, COption*) -> uintptr_t {
         return reinterpret_cast<uintptr_t>(KadmoGetDiagramsWithoutDefinitions());
     }}};
// Four of these five queries also appear in kTableChecks; the argument after the window picks the
// side. GetEntitiesWithNoPK with 1 checks entities, with 0 tables.
const Check kEntityChecks[] = {
    {"with no definition", 314, ROCT_ENTITY,
     ROWS(DiagramGetEntitiesWithoutDefinition(c->hWindow, 1, 0))},
    {"with no attributes", 297, ROCT_ENTITY, ROWS(GetEntitiesWithNoAttributes(c->hWindow, 1))},
    {"with no Primary Key", 299, ROCT_ENTITY, ROWS(GetEntitiesWithNoPK(c->hWindow, 1))},
    {"with duplicate name", 304, ROCT_ENTITY, ROWS(GetEntitiesWithDuplicateNames(c->hWindow, 1))},
    {"supertype with only one subtype", 326, ROCT_ENTITY,
     ROWS(DiagramGetSupertypesWithOnlyOneSubtype(c->hWindow))}};
const Check kAttributeChecks[] = {{"with no definition", 315, ROCT_ATTRIBUTE,
                                   ROWS(DiagramGetAttributesWithoutDefinition(c->hWindow, 1, 0))},
                                  {"with duplicate name in entity", 310, ROCT_ATTRIBUTE,
                                   ROWS(DiagramGetAttsWithSameNameInEntity(c->hWindow, 1, 0))},
                                  {"with different definition", 307, ROCT_ATTRIBUTE,
                                   ROWS(GetAttsWithConflictingDefs(c->hWindow, 1, Dbms(c)))},
                                  {"attached to builtin Domain", 320, ROCT_ATTRIBUTE,
                                   ROWS(DiagramGetAttsAttachedToBuiltinDomain(c->hWindow, 1, 0))}};
const Check kRelationshipChecks[] = {{"with no definition", 316, ROCT_RELATIONSHIP,
                                      ROWS(DiagramGetRelsWithoutDefinition(c->hWindow, 1, 0))}};
const Check kDomainChecks[] = {
    {"with no definition", 322, ROCT_DOMAIN,
     ROWS(DiagramGetDomainsWithoutDefinitions(c->hWindow, 1, 0))},
    {"that is not used", 324, ROCT_DOMAIN, ROWS(DiagramGetUnusedDomains(c->hWindow, 1, 0))}};

const Check kTableChecks[] = {
    {"with no comment", 317, ROCT_TABLE,
     ROWS(DiagramGetEntitiesWithoutDefinition(c->hWindow, 0, Dbms(c)))},
    {"with no columns", 298, ROCT_TABLE, ROWS(GetEntitiesWithNoAttributes(c->hWindow, 0))},
    {"with no Primary Key", 300, ROCT_TABLE, ROWS(GetEntitiesWithNoPK(c->hWindow, 0))},
    {"with duplicate name", 104, ROCT_TABLE, ROWS(GetEntitiesWithDuplicateNames(c->hWindow, 0))}};
// Each query gets the DBMS from the context of the run through Dbms, not the dbms value with which
// the tree was built.
const Check kColumnChecks[] = {
    {"with no comment", 318, ROCT_COLUMN,
     ROWS(DiagramGetAttributesWithoutDefinition(c->hWindow, 0, Dbms(c)))},
    {"using default datatype", 108, ROCT_COLUMN,
     ROWS(GetColsWithDefaultDataType(c->hWindow, 0, Dbms(c)))},
    {"with duplicate name in table", 311, ROCT_COLUMN,
     ROWS(DiagramGetAttsWithSameNameInEntity(c->hWindow, 0, Dbms(c)))},
    {"with different FK datatype", 305, ROCT_COLUMN,
     ROWS(GetMigratedColsWithDiffDataType(c->hWindow, 0, Dbms(c)))},
    {"PK and no-null FK columns that allow NULL", 327, ROCT_COLUMN,
     ROWS(DiagramGetPKColumnsThatAllowNULL(c->hWindow, 0, Dbms(c)))}};
// Holds just the checks that do not depend on a DBMS limit. The two that do are single records
// below, so that each can be added or left out separately.
const Check kIndexChecks[] = {
    {"with no columns", 328, ROCT_INDEX, ROWS(GetIndicesWithNoCols(c->hWindow, 0, Dbms(c)))},
    {"that is redundant", 303, ROCT_INDEX, ROWS(GetRedundantIndices(c->hWindow, 0, Dbms(c)))}};
// Written without ROWS because it needs the check for its flags. They are passed in the order 237,
// 238, 239, 240; with 240 switched off, for example, the last argument is 0.
const Check kTooManyColumns{
    "with too many columns", 329, ROCT_INDEX, [](REPORTCONTEXT* c, COption* check) -> uintptr_t {
        return DiagramGetIndexesWithTooManyCols(c->hWindow, Dbms(c), Flag(check, 237),
                                                Flag(check, 238), Flag(check, 239),
                                                Flag(check, 240));
    }};
// Takes the same four flags as the check above, but from its own option, so changing one check's
// filter leaves the other's alone.
const Check kTooLong{"that exceeds the maximum length", 330, ROCT_INDEX,
                     [](REPORTCONTEXT* c, COption* check) -> uintptr_t {
                         return DiagramGetIndexesThatExceedMaxLength(
                             c->hWindow, Dbms(c), Flag(check, 237), Flag(check, 238),
                             Flag(check, 239), Flag(check, 240));
                     }};
const Check kPhysicalRelationshipChecks[] = {
    {"with no comment", 319, ROCT_RELATIONSHIP_PHYSICAL,
     ROWS(DiagramGetRelsWithoutDefinition(c->hWindow, 0, Dbms(c)))},
    {"with duplicate name", 306, ROCT_RELATIONSHIP_PHYSICAL,
     ROWS(DiagramGetDuplicateFKNameList(c->hWindow, 0, 1, 0, 0))},
    {"with different number of PK and FK Columns", 331, ROCT_RELATIONSHIP_PHYSICAL,
     ROWS(DiagramGetRelsWithDifferentNumberOfFKs(c->hWindow, 0, Dbms(c)))}};
const Check kPhysicalDomainChecks[] = {
    {"with no comment", 323, ROCT_DOMAIN_PHYSICAL,
     ROWS(DiagramGetDomainsWithoutDefinitions(c->hWindow, 0, Dbms(c)))},
    {"that is not used", 325, ROCT_DOMAIN_PHYSICAL,
     ROWS(DiagramGetUnusedDomains(c->hWindow, 0, Dbms(c)))}};

#undef ROWS

// Hands the check to the builder of its object class in short form.
void AddCheck(COption* group, const Check& check, int dbms, int client) {
    // Ownership goes to the builder chosen below, which may attach the option or, as
    // BuildEntityOptions can, delete it. It must not be used after the switch.
    COption* option = new CCheck(check);
    switch (check.classType) {
    case ROCT_DIAGRAM:
        BuildDiagramOptions(group, option, dbms, client, 1);
        break;
    case ROCT_ENTITY:
        // The last two arguments are keepWhenNested 0 and nameOnly 1, so each failing entity shows
        // only its name.
        BuildEntityOptions(group, option, dbms, client, 0, 1);
        break;
    case ROCT_ATTRIBUTE:
        BuildAttributeOptions(group, option, dbms, client, 0, 0, 1);
        break;
    case ROCT_RELATIONSHIP:
        BuildRelationshipOptions(group, option, dbms, client, 0, 1);
        break;
    case ROCT_DOMAIN:
        BuildDomainOptions(group, option, dbms, client, 0, 0, 1);
        break;
    case ROCT_TABLE:
        BuildTableOptions(group, option, dbms, client, 0, 1);
        break;
    case ROCT_COLUMN:
        BuildColumnOptions(group, option, dbms, client, 0, 0, 1);
        break;
    case ROCT_INDEX:
        // Here withFilter is 1, which gives the check the include flags that kTooManyColumns and
        // kTooLong read back through Flag. The final 1 asks for the short form.
        BuildIndexOptions(group, option, dbms, client, 1, 1);
        break;
    case ROCT_RELATIONSHIP_PHYSICAL:
        BuildRelationshipPhysicalOptions(group, option, dbms, client, 1);
        break;
    // Reached for ROCT_DOMAIN_PHYSICAL. Any class added to the tables needs its own case, or it
    // would be built as a physical domain.
    default:
        BuildDomainPhysicalOptions(group, option, dbms, client, 0, 0, 1);
        break;
    }
}

// N comes from the array itself, so a row added to a table is picked up without a count to
// maintain.
template <size_t N>
void AddGroup(COption* root, const char* label, int id, const Check (&checks)[N], int dbms,
              int client) {
    COption* group = new CCheckGroup(label, id);
    // The group joins the root before its checks are added, so builders that search upward from
    // the group see the whole path.
    root->AddChild(group);
    for (const Check& check : checks)
        AddCheck(group, check, dbms, client);
}

} // namespace

void BuildModelValidationLogicalOptions(COption* parent, COption* root, int dbms, int client) {
    if (!AttachUnlessNested(parent, root, ROCT_MODEL_VALIDATION_LOGICAL)) return;
    AddGroup(root, "Diagram", 342, kDiagramChecks, dbms, client);
    AddGroup(root, "Entity", 332, kEntityChecks, dbms, client);
    AddGroup(root, "Attribute", 333, kAttributeChecks, dbms, client);
    AddGroup(root, "Relationship", 335, kRelationshipChecks, dbms, client);
    AddGroup(root, "Domain", 336, kDomainChecks, dbms, client);
}

void BuildModelValidationPhysicalOptions(COption* parent, COption* root, int dbms, int client) {
    if (!AttachUnlessNested(parent, root, ROCT_MODEL_VALIDATION_PHYSICAL)) return;
    AddGroup(root, "Table", 337, kTableChecks, dbms, client);
    AddGroup(root, "Column", 338, kColumnChecks, dbms, client);
    AddGroup(root, "Index", 339, kIndexChecks, dbms, client);
    // AddGroup does not return its group, so it is found again by id. The 339 here must match the
    // id passed just above; otherwise the loop ends with null and AddCheck would get no group.
    COption* indexGroup = root->GetFirstChild();
    while (indexGroup && indexGroup->GetId() != 339)
        indexGroup = indexGroup->GetNext();
    // A limit of 0 counts as none and leaves the check out. The dbms of the build decides this,
    // while the query later uses nDBMS from the context, so both should name the same DBMS.
    if (dbms_get_max_index_cols(dbms)) AddCheck(indexGroup, kTooManyColumns, dbms, client);
    if (dbms_get_max_index_col_length(dbms)) AddCheck(indexGroup, kTooLong, dbms, client);
    AddGroup(root, "Relationship", 340, kPhysicalRelationshipChecks, dbms, client);
    AddGroup(root, "Domain", 341, kPhysicalDomainChecks, dbms, client);
}
