// The model's quality checks: each lists the objects of a window's model that fail one rule
// (outside/modelcore/README.md says what each rule counts as a failure). Every check is linear in
// the objects it looks at, but for the name comparisons (n log n) and the redundant indexes
// (quadratic in the indexes of one table).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

using Rows = std::vector<std::vector<KDMVAL>>;

// Each check that takes a window tests this result for null first and then answers 0 (or a null
// pointer), which keeps an unknown window apart from a window that passes.
Window* W(HWND hwnd) {
    return Store::Get().WindowOf(hwnd);
}

// Lowers A to Z alone, by adding 32 ('A' is 65, 'a' is 97). Other bytes stay, so names that differ
// in the case of an accented letter count as different.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// A text that is empty or blank gives "", so a definition of spaces counts as none. In "  ab " the
// first kept position is 2 and the last 3, which makes a length of 2.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos
               ? ""
               : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The entities of the logical model / the tables of the physical model.
std::vector<Entity*> Objects(const Window* w, bool logical) {
    std::vector<Entity*> out;
    // Subcategory records stand in the same list as the entities but belong to neither result.
    for (Entity* e : w->entities)
        if (!e->subcategory && (logical ? !e->physicalOnly : !e->logicalOnly)) out.push_back(e);
    return out;
}

// The attributes of the logical model / the table's columns.
std::vector<Attribute*> Members(const Entity* e, bool logical) {
    std::vector<Attribute*> out;
    // The loader puts every attribute of an entity into physicalOrder, so physical checks report
    // columns in table order.
    for (Attribute* a : logical ? e->attributes : e->physicalOrder)
        if (logical ? !a->physicalOnly : !a->logicalOnly) out.push_back(a);
    return out;
}

// An unset property reads as "", the same as one set to an empty text. Needs a->coldom, which the
// loader makes for each attribute.
std::string Prop(const Attribute* a, int code) {
    auto it = a->coldom->properties.find(code);
    return it == a->coldom->properties.end() ? "" : it->second;
}

std::string ColumnName(const Attribute* a) {
    return Prop(a, KDM_PROP_COLUMN_NAME);
}

// A column's text of a property as the DBMS reads it (its own, else its domain's).
std::string ColumnText(const Attribute* a, int dbms, int code) {
    int copy = 0;
    const char* text = kdmGetColDomStringValue(a->coldom->handle, a->handle, a->owner->handle, dbms,
                                               0, code, &copy);
    std::string out = text ? text : "";
    // copy tells whether the text is the caller's to free. The std::string must hold its own copy
    // before this, since text dangles afterwards.
    if (copy) kdmFreeMem(const_cast<char*>(text));
    return out;
}

// Many-to-many relationships fail this test as well, because the loader marks them logical only.
bool Physical(const Relationship* r) {
    return r->type != KDM_REL_SUBCATEGORY && !r->logicalOnly && !r->child->logicalOnly &&
           !r->parent->logicalOnly;
}

bool Logical(const Relationship* r) {
    return r->type != KDM_REL_SUBCATEGORY && !r->child->physicalOnly && !r->parent->physicalOnly;
}

// The indexes (key groups that are not logical only) of the kinds asked for.
std::vector<KeyGroup*> Indexes(const Window* w, const bool kinds[4]) {
    // kinds is indexed by g->type, so its flags stand in the order of the type codes: PK, AK, IE,
    // FK. The result keeps model order, which GetRedundantIndices relies on.
    std::vector<KeyGroup*> out;
    for (Entity* e : Objects(w, false))
        for (KeyGroup* g : e->keyGroups)
            if (!g->logicalOnly && kinds[g->type]) out.push_back(g);
    return out;
}

// Reads indexMembers, not members: the loader leaves logical-only attributes out of it, so they
// add neither a column nor bytes.
std::vector<Attribute*> IndexColumns(const KeyGroup* g) {
    std::vector<Attribute*> out;
    for (const KeyGroupMember* m : g->indexMembers)
        out.push_back(m->column);
    return out;
}

// Bytes of a key column: CHAR and VARCHAR their length, DECIMAL(p,s) p / 2 + 1, TIMESTAMP 8,
// any other type 4.
int KeyBytes(const Attribute* a) {
    std::string type = Lower(Prop(a, KDM_PROP_DATATYPE));
    const size_t open = type.find('(');
    // Without a parenthesis open is npos and substr returns the whole text, so "timestamp" and
    // "timestamp(6)" have the same head.
    const std::string head = type.substr(0, open);
    // atoi stops at the comma: "decimal(9,2)" gives n = 9, and the size becomes 9 / 2 + 1 = 5.
    const int n = open == std::string::npos ? 0 : std::atoi(type.c_str() + open + 1);
    if (head == "char" || head == "varchar") return n > 0 ? n : 1;
    if (head == "decimal" || head == "numeric") return (n > 0 ? n : 9) / 2 + 1;
    if (head == "timestamp") return 8;
    return 4;
}

// Entities (tables) whose key (for tables: the name for the DBMS and the owner) another also
// has, case ignored; in model order.
template <typename Key> Rows Duplicates(const std::vector<Entity*>& objects, Key key) {
    // One pass counts and a second lists, so the first object of a clash gets a row too: "A", "B",
    // "a" count as a = 2, b = 1 and give rows for "A" and "a".
    std::map<std::string, int> counts;
    for (const Entity* e : objects)
        ++counts[key(e)];
    Rows rows;
    for (const Entity* e : objects)
        if (counts[key(e)] > 1) rows.push_back({e->handle});
    return rows;
}

// The relationship's foreign-key name for the DBMS: "FK_" + child table + "_" + parent table.
std::string ForeignKeyName(const Relationship* r, int dbms) {
    // Lowered for comparing, so case does not matter. Two relationships between the same two
    // tables get the same name.
    return Lower("FK_" + r->child->tableName.For(dbms) + "_" + r->parent->tableName.For(dbms));
}

// columns must equal the number of handles in each row: 1 for a lone object, 2 for a part followed
// by its owner.
HUDS Make(int columns, const Rows& rows) {
    // An empty check is an empty list, not no list: the window was known.
    if (rows.empty()) return Store::Get().NewList(columns, false);
    return MakeRows(columns, rows);
}

// Shared body of the two index limit checks. An index is measured by its number of columns or,
// with length, by the sum of KeyBytes over them.
HUDS IndexLimitCheck(HWND window, int dbms, int pk, int ak, int ie, int fk, bool length) {
    const Window* w = W(window);
    if (!w) return 0;
    const bool kinds[4] = {pk != 0, ak != 0, ie != 0, fk != 0};
    const int limit = length ? dbms_get_max_index_col_length(dbms) : dbms_get_max_index_cols(dbms);
    Rows rows;
    for (const KeyGroup* g : Indexes(w, kinds)) {
        const std::vector<Attribute*> columns = IndexColumns(g);
        int size = static_cast<int>(columns.size());
        if (length) {
            size = 0;
            for (const Attribute* a : columns)
                size += KeyBytes(a);
        }
        // A limit of zero or less switches the check off, and an index exactly at the limit
        // passes. CHAR(18) with DECIMAL(9,2) makes 18 + 5 = 23 bytes: listed under a limit of 22,
        // not under 23.
        if (limit > 0 && size > limit) rows.push_back({g->handle, g->owner->handle});
    }
    return Make(2, rows);
}

} // namespace

// The pointer refers to the window's own string, so it holds only until that definition changes or
// the window goes away. Null means an unknown window, "" an undefined diagram.
const char* KadmoGetDiagramDefinition(HWND window) {
    const Window* w = W(window);
    return w ? w->physical.definition.c_str() : nullptr;
}

void* KadmoGetDiagramsWithoutDefinitions(void) {
    std::vector<KDMHANDLE> handles;
    for (const auto& w : Store::Get().Windows())
        if (Trim(w->physical.definition).empty())
            handles.push_back(static_cast<KDMHANDLE>(reinterpret_cast<uintptr_t>(w->hwnd)));
    return MakeHandleList(handles);
}

// The logical side tests the definition, the physical side the table comment for the DBMS passed
// in, which may differ from the window's.
HUDS DiagramGetEntitiesWithoutDefinition(HWND window, int logical, int dbms) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, logical != 0))
        if (Trim(logical ? e->definition : e->comment.For(dbms)).empty())
            rows.push_back({e->handle});
    return Make(1, rows);
}

HUDS GetEntitiesWithNoAttributes(HWND window, int logical) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    // Emptiness is judged after the filter in Members, so a table whose attributes are all logical
    // only is listed.
    for (const Entity* e : Objects(w, logical != 0))
        if (Members(e, logical != 0).empty()) rows.push_back({e->handle});
    return Make(1, rows);
}

HUDS GetEntitiesWithNoPK(HWND window, int logical) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, logical != 0)) {
        const auto members = Members(e, logical != 0);
        // none_of is true for an empty range, so an entity without attributes is listed here too.
        // Keys migrated from a parent count, as the loader sets key on them.
        if (std::none_of(members.begin(), members.end(), [](const Attribute* a) { return a->key; }))
            rows.push_back({e->handle});
    }
    return Make(1, rows);
}

HUDS GetEntitiesWithDuplicateNames(HWND window, int logical) {
    const Window* w = W(window);
    if (!w) return 0;
    const int dbms = w->dbms;
    if (logical)
        return Make(1,
                    Duplicates(Objects(w, true), [](const Entity* e) { return Lower(e->name); }));
    // Tables clash on owner and name together: "dbo.Orders" and "DBO.ORDERS" both become
    // "dbo.orders", while one name under two owners is no duplicate.
    return Make(1, Duplicates(Objects(w, false), [dbms](const Entity* e) {
                    return Lower(e->owner) + "." + Lower(e->tableName.For(dbms));
                }));
}

HUDS DiagramGetSupertypesWithOnlyOneSubtype(HWND window) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, true)) {
        // Subtypes are two links away: entity to subcategory record, then record to child. The sum
        // runs over all such records of the entity, so two records with one subtype each make 2
        // and are not reported.
        int subtypes = 0;
        bool generic = false;
        for (const Relationship* r : e->asParent) {
            if (r->type != KDM_REL_SUBCATEGORY || !r->child->subcategory) continue;
            generic = true;
            for (const Relationship* down : r->child->asParent)
                subtypes += down->type == KDM_REL_SUBCATEGORY ? 1 : 0;
        }
        if (generic && subtypes == 1) rows.push_back({e->handle});
    }
    return Make(1, rows);
}

HUDS DiagramGetAttributesWithoutDefinition(HWND window, int logical, int dbms) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    // ColumnText falls back to the domain, so a column that only inherits its comment counts as
    // described.
    for (const Entity* e : Objects(w, logical != 0))
        for (const Attribute* a : Members(e, logical != 0))
            if (Trim(logical ? a->definition : ColumnText(a, dbms, KDM_PROP_COMMENT)).empty())
                rows.push_back({a->handle, e->handle});
    return Make(2, rows);
}

HUDS DiagramGetAttsWithSameNameInEntity(HWND window, int logical, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, logical != 0)) {
        const auto members = Members(e, logical != 0);
        // The counts start afresh for each entity, so equal names in two entities do not clash.
        std::map<std::string, int> counts;
        auto name = [logical](const Attribute* a) {
            return Lower(logical ? a->name : ColumnName(a));
        };
        for (const Attribute* a : members)
            ++counts[name(a)];
        for (const Attribute* a : members)
            if (counts[name(a)] > 1) rows.push_back({a->handle, e->handle});
    }
    return Make(2, rows);
}

HUDS GetAttsWithConflictingDefs(HWND window, int logical, int) {
    const Window* w = W(window);
    if (!w) return 0;
    // Attributes of one name (case ignored) in different entities whose definitions differ.
    std::map<std::string, std::set<std::string>> definitions;
    // Gathers the distinct trimmed definitions of each name. Migrated attributes start with a copy
    // of the parent's definition and so agree with it.
    for (const Entity* e : Objects(w, logical != 0))
        for (const Attribute* a : Members(e, logical != 0))
            if (!Trim(a->definition).empty())
                definitions[Lower(a->name)].insert(Trim(a->definition));
    Rows rows;
    // Lists every defined attribute of a name with several definitions. If "Name" has one text in
    // A, another in B and none in C, A and B are listed and C is not.
    for (const Entity* e : Objects(w, logical != 0))
        for (const Attribute* a : Members(e, logical != 0))
            if (!Trim(a->definition).empty() && definitions[Lower(a->name)].size() > 1)
                rows.push_back({a->handle, e->handle});
    return Make(2, rows);
}

HUDS DiagramGetAttsAttachedToBuiltinDomain(HWND window, int logical, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    // Only the domain attached directly is tested, not the parents of that domain.
    for (const Entity* e : Objects(w, logical != 0))
        for (const Attribute* a : Members(e, logical != 0))
            if (a->coldom->logicalDomain && a->coldom->logicalDomain->builtin)
                rows.push_back({a->handle, e->handle});
    return Make(2, rows);
}

HUDS DiagramGetRelsWithoutDefinition(HWND window, int logical, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Relationship* r : w->relationships)
        if ((logical ? Logical(r) : Physical(r)) && Trim(r->definition).empty())
            rows.push_back({r->handle});
    return Make(1, rows);
}

HUDS DiagramGetDomainsWithoutDefinitions(HWND window, int logical, int dbms) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Domain* d : w->domains) {
        if (d->builtin || (logical && d->physicalOnly)) continue;
        if (Trim(logical ? d->definition : d->comment.For(dbms)).empty())
            rows.push_back({d->handle});
    }
    return Make(1, rows);
}

HUDS DiagramGetUnusedDomains(HWND window, int logical, int) {
    const Window* w = W(window);
    if (!w) return 0;
    // A domain is used when an attribute (column) uses it or a domain below it.
    std::set<const Domain*> used;
    // Marks the whole parent chain: if "Code" has the parent "String" and a column uses "Code",
    // neither is listed.
    for (const Entity* e : Objects(w, logical != 0))
        for (const Attribute* a : Members(e, logical != 0))
            for (const Domain* d = a->coldom->logicalDomain; d; d = d->parent)
                used.insert(d);
    Rows rows;
    for (const Domain* d : w->domains)
        if (!d->builtin && !(logical && d->physicalOnly) && !used.count(d))
            rows.push_back({d->handle});
    return Make(1, rows);
}

// The loader sets CHAR(18) when neither the attribute nor its domains name a type. A column given
// that type on purpose looks the same and is listed too.
HUDS GetColsWithDefaultDataType(HWND window, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, false))
        for (const Attribute* a : Members(e, false))
            if (Lower(Prop(a, KDM_PROP_DATATYPE)) == "char(18)")
                rows.push_back({a->handle, e->handle});
    return Make(2, rows);
}

// Compares with a->source, the parent column one step up. Both types are mapped first, so two
// spellings that map to the same DBMS type are no difference.
HUDS GetMigratedColsWithDiffDataType(HWND window, int, int dbms) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, false))
        for (const Attribute* a : Members(e, false))
            if (!a->owned && a->source &&
                Lower(MapDatatype(Prop(a, KDM_PROP_DATATYPE), dbms)) !=
                    Lower(MapDatatype(Prop(a->source, KDM_PROP_DATATYPE), dbms)))
                rows.push_back({a->handle, e->handle});
    return Make(2, rows);
}

HUDS DiagramGetPKColumnsThatAllowNULL(HWND window, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Entity* e : Objects(w, false))
        for (const Attribute* a : Members(e, false)) {
            // Wider than the key: a column migrated through a relationship that forbids nulls must
            // have a value too. An unset property reads as "", not "1", and is listed.
            const bool mustHaveValue = a->key || (a->via && a->via->noNulls);
            if (mustHaveValue && Prop(a, KDM_PROP_NOT_NULL) != "1")
                rows.push_back({a->handle, e->handle});
        }
    return Make(2, rows);
}

HUDS GetIndicesWithNoCols(HWND window, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    const bool all[4] = {true, true, true, true};
    Rows rows;
    // The loader gives every entity a PK group, so a table without key columns appears here with
    // that group.
    for (const KeyGroup* g : Indexes(w, all))
        if (g->indexMembers.empty()) rows.push_back({g->handle, g->owner->handle});
    return Make(2, rows);
}

HUDS GetRedundantIndices(HWND window, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    const bool all[4] = {true, true, true, true};
    const std::vector<KeyGroup*> indexes = Indexes(w, all);
    Rows rows;
    for (const KeyGroup* a : indexes) {
        const auto mine = IndexColumns(a);
        // An empty column list would count as the start of any other index. PK and AK groups stay
        // because they also enforce uniqueness.
        if (mine.empty() || a->type == KDM_KEY_PK || a->type == KDM_KEY_AK) continue;
        for (const KeyGroup* b : indexes) {
            if (a == b || a->owner != b->owner) continue;
            const auto theirs = IndexColumns(b);
            // An index is covered when its columns lead the other's in the same order: (A) by (A,
            // B), not by (B, A). The size test comes first because std::equal reads mine.size()
            // elements of theirs.
            if (theirs.size() < mine.size() ||
                !std::equal(mine.begin(), mine.end(), theirs.begin()))
                continue;
            // Of two non-unique indexes on the same columns only the later one is redundant.
            const bool sameNonUnique =
                theirs.size() == mine.size() && (b->type == KDM_KEY_IE || b->type == KDM_KEY_FK);
            // Two equal non-unique indexes cover each other. Without the position test both would
            // be listed, and dropping both would leave the columns without an index.
            const bool later = std::find(indexes.begin(), indexes.end(), a) >
                               std::find(indexes.begin(), indexes.end(), b);
            if (!sameNonUnique || later) {
                rows.push_back({a->handle, a->owner->handle});
                // One covering index is enough; going on would list the same index again for each
                // further one.
                break;
            }
        }
    }
    return Make(2, rows);
}

HUDS DiagramGetIndexesWithTooManyCols(HWND window, int dbms, int pk, int ak, int ie, int fk) {
    return IndexLimitCheck(window, dbms, pk, ak, ie, fk, false);
}

HUDS DiagramGetIndexesThatExceedMaxLength(HWND window, int dbms, int pk, int ak, int ie, int fk) {
    return IndexLimitCheck(window, dbms, pk, ak, ie, fk, true);
}

HUDS DiagramGetDuplicateFKNameList(HWND window, int, int, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    std::map<std::string, int> counts;
    // Only physical relationships are counted, so a logical-only one between the same tables does
    // not make a single foreign key look like a duplicate.
    for (const Relationship* r : w->relationships)
        if (Physical(r)) ++counts[ForeignKeyName(r, w->dbms)];
    Rows rows;
    for (const Relationship* r : w->relationships)
        if (Physical(r) && counts[ForeignKeyName(r, w->dbms)] > 1) rows.push_back({r->handle});
    return Make(1, rows);
}

HUDS DiagramGetRelsWithDifferentNumberOfFKs(HWND window, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    Rows rows;
    for (const Relationship* r : w->relationships) {
        if (!Physical(r)) continue;
        // Only the two counts are compared, not the columns: a parent with two key columns and one
        // migrated column is listed, while equal counts pass whatever the names are.
        size_t keyColumns = 0, foreign = 0;
        for (const Attribute* a :
             r->parent->subcategory ? std::vector<Attribute*>{} : r->parent->attributes)
            keyColumns += a->key && !a->logicalOnly ? 1 : 0;
        for (const Attribute* a : r->migrated)
            foreign += a->logicalOnly ? 0 : 1;
        if (keyColumns != foreign) rows.push_back({r->handle});
    }
    return Make(1, rows);
}
