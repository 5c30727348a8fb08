// Calls on entities, their tables and the diagram's lists of them.
#include <algorithm>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

Entity* E(KDMHANDLE h) {
    return S().Find<Entity>(h, Kind::Entity);
}

Window* W(HWND hwnd) {
    return S().WindowOf(hwnd);
}

HUDS Rows(int columns, const std::vector<std::vector<KDMVAL>>& rows) {
    const HUDS list = S().NewList(columns, false);
    RowList* l = S().List(list);
    if (!l) return 0;
    for (const auto& row : rows)
        l->values.insert(l->values.end(), row.begin(), row.end());
    return list;
}

bool IsForeignKey(const Attribute* a) {
    return !a->owned;
}

bool NameLess(const Attribute* a, const Attribute* b) {
    return lstrcmpiA(a->name.c_str(), b->name.c_str()) < 0;
}

// The entity's attributes that pass the include flags, in the order asked for: logical, the
// table's column order (columns only) or alphabetical.
std::vector<Attribute*> ReportAttributes(const Entity* e, int logical, int a, int b, int c,
                                         int order) {
    std::vector<Attribute*> out;
    const bool physicalOrder = !logical && order == 1;
    for (Attribute* att : physicalOrder ? e->physicalOrder : e->attributes) {
        if (logical) {
            if (att->physicalOnly || e->physicalOnly) continue;
            const bool take = att->owned ? a != 0 : att->roleName.empty() ? b != 0 : c != 0;
            if (take) out.push_back(att);
        } else {
            if (att->logicalOnly || e->logicalOnly) continue;
            if (IsForeignKey(att) ? b != 0 : a != 0) out.push_back(att);
        }
    }
    if (order == 2) std::stable_sort(out.begin(), out.end(), NameLess);
    return out;
}

// Logical walks leave out the relationships of the physical model only (view relationships
// among them).
bool RelationPasses(const Relationship* r, int logical, int subcatOnly) {
    if (logical && r->physicalOnly) return false;
    return !subcatOnly || r->type == KDM_REL_SUBCATEGORY;
}

} // namespace

HUDS DiagramGetAttributes(HWND window, int logical, int a, int b, int c) {
    const Window* w = W(window);
    if (!w) return 0;
    std::vector<Entity*> entities;
    for (Entity* e : w->entities)
        if (!e->subcategory && (logical ? !e->physicalOnly : !e->logicalOnly))
            entities.push_back(e);
    std::stable_sort(entities.begin(), entities.end(), [](const Entity* x, const Entity* y) {
        return lstrcmpiA(x->name.c_str(), y->name.c_str()) < 0;
    });
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : entities)
        for (const Attribute* att : ReportAttributes(e, logical, a, b, c, 0))
            rows.push_back({att->handle, e->handle});
    return Rows(2, rows);
}

HUDS DiagramGetSubcats(HWND window, int) {
    const Window* w = W(window);
    if (!w) return 0;
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : w->entities)
        if (e->subcategory) rows.push_back({e->handle});
    return Rows(1, rows);
}

KDMHANDLE find_entity_by_id(HWND window, uint32_t id, int, int, int) {
    const Window* w = W(window);
    if (!w) return 0;
    for (const auto* list : {&w->entities, &w->views}) // a view is a table too
        for (const Entity* e : *list)
            if (e->id == id) return e->handle;
    return 0;
}

uint32_t EntGetId(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e ? e->id : 0;
}

const char* EntGetName(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e ? e->name.c_str() : nullptr;
}

const char* EntGetDef(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e ? e->definition.c_str() : nullptr;
}

const char* EntGetNote(KDMHANDLE entity, int number) {
    const Entity* e = E(entity);
    if (!e || number < 1 || number > 3) return nullptr;
    return e->notes[number - 1].c_str();
}

char* EntTypeStrCopy(KDMHANDLE entity) {
    const Entity* e = E(entity);
    if (!e) return nullptr;
    return CopyText(e->subcategory ? "Subcategory" : e->dependent ? "Dependent" : "Independent");
}

KDMROW EntGetIconRow(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e ? e->iconRow : 0;
}

int EntGetFlag(KDMHANDLE entity, int flag) {
    const Entity* e = E(entity);
    if (!e) return 0;
    int flags = 0;
    if (e->physicalOnly) flags |= KDM_ENT_FLAG_PHYSICAL_ONLY;
    if (e->logicalOnly) flags |= KDM_ENT_FLAG_LOGICAL_ONLY;
    if (!e->generate) flags |= KDM_ENT_FLAG_NO_GENERATE;
    if (e->changed) flags |= KDM_ENT_FLAG_CHANGED;
    return flags & flag;
}

int EntityIsLogical(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e && !e->subcategory && !e->physicalOnly ? 1 : 0;
}

int EntityIsSubcategory(KDMHANDLE entity) {
    const Entity* e = E(entity);
    return e && e->subcategory ? 1 : 0;
}

int SubcatGetType(KDMHANDLE subcategory) {
    const Entity* e = E(subcategory);
    return e && e->subcategory ? e->subcatType : 0;
}

HUDS EntityGetReportAtts(KDMHANDLE entity, int logical, int owned, int migrated, int rolenamed,
                         int order) {
    const Entity* e = E(entity);
    if (!e) return 0;
    std::vector<std::vector<KDMVAL>> rows;
    for (const Attribute* a : ReportAttributes(e, logical, owned, migrated, rolenamed, order))
        rows.push_back({a->handle, e->handle});
    return Rows(2, rows);
}

void* EntityGetPKAttributes(KDMHANDLE entity, int physical) {
    const Entity* e = E(entity);
    if (!e || (physical && e->logicalOnly)) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Attribute* a : e->attributes)
        if (a->key && !(physical ? a->logicalOnly : a->physicalOnly)) handles.push_back(a->handle);
    return MakeHandleList(handles);
}

void* TableCreateIndexList(KDMHANDLE entity, int logical, int pk, int ak, int ie, int fk) {
    const Entity* e = E(entity);
    if (!e) return nullptr;
    const int wanted[4] = {pk, ak, ie, fk};
    std::vector<KDMHANDLE> handles;
    for (const KeyGroup* g : e->keyGroups)
        if (wanted[g->type] && !(logical ? g->physicalOnly : g->logicalOnly))
            handles.push_back(g->handle);
    return MakeHandleList(handles);
}

void* EntityGetParentRels(KDMHANDLE entity, int logical, int subcatOnly) {
    const Entity* e = E(entity);
    if (!e) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Relationship* r : e->asChild)
        if (RelationPasses(r, logical, subcatOnly)) handles.push_back(r->handle);
    return MakeHandleList(handles);
}

void* EntityGetChildRels(KDMHANDLE entity, int logical, int subcatOnly) {
    const Entity* e = E(entity);
    if (!e) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Relationship* r : e->asParent)
        if (RelationPasses(r, logical, subcatOnly)) handles.push_back(r->handle);
    return MakeHandleList(handles);
}

const char* TableGetName(KDMHANDLE table) {
    const Entity* e = E(table);
    return e ? e->tableName.For(e->window->dbms).c_str() : nullptr;
}

const char* TableGetComment(KDMHANDLE table) {
    const Entity* e = E(table);
    return e ? e->comment.For(e->window->dbms).c_str() : nullptr;
}

int EntSetName(KDMHANDLE entity, char* name) {
    Entity* e = E(entity);
    std::string text = TakeText(name);
    if (!e || text.empty()) return 1;
    e->name = text;
    return 0;
}

int EntSetDef(KDMHANDLE entity, char* definition) {
    Entity* e = E(entity);
    std::string text = TakeText(definition);
    if (!e) return 1;
    e->definition = text;
    return 0;
}

int TableSetName(KDMHANDLE table, char* name) {
    Entity* e = E(table);
    std::string text = TakeText(name);
    if (!e || text.empty()) return 1;
    e->tableName.Set(e->window->dbms, text);
    return 0;
}

int TableSetComment(KDMHANDLE table, char* comment) {
    Entity* e = E(table);
    std::string text = TakeText(comment);
    if (!e) return 1;
    e->comment.Set(e->window->dbms, text);
    return 0;
}

// --- Key groups, domains, subject areas ----------------------------------------------------------

const char* KeyGroupGetName(KDMHANDLE keyGroup) {
    const KeyGroup* g = S().Find<KeyGroup>(keyGroup, Kind::KeyGroup);
    return g ? g->name.c_str() : nullptr;
}

int KeyGroupGetType(KDMHANDLE keyGroup) {
    const KeyGroup* g = S().Find<KeyGroup>(keyGroup, Kind::KeyGroup);
    return g ? g->type : -1;
}

void* KeyGroupGetMembers(KDMHANDLE keyGroup) {
    const KeyGroup* g = S().Find<KeyGroup>(keyGroup, Kind::KeyGroup);
    if (!g) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Attribute* a : g->members)
        handles.push_back(a->handle);
    return MakeHandleList(handles);
}

const char* DomainGetName(KDMHANDLE domain) {
    const Domain* d = S().Find<Domain>(domain, Kind::Domain);
    return d ? d->name.c_str() : nullptr;
}

const char* DomainGetDef(KDMHANDLE domain) {
    const Domain* d = S().Find<Domain>(domain, Kind::Domain);
    return d ? d->definition.c_str() : nullptr;
}

KDMHANDLE DomainGetParent(KDMHANDLE domain) {
    const Domain* d = S().Find<Domain>(domain, Kind::Domain);
    return d && d->parent ? d->parent->handle : 0;
}

const char* DomainGetDatatype(KDMHANDLE domain) {
    const Domain* d = S().Find<Domain>(domain, Kind::Domain);
    return d ? d->datatype.c_str() : nullptr;
}

void* DiagramGetDomains(HWND window) {
    const Window* w = W(window);
    if (!w) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const Domain* d : w->domains)
        handles.push_back(d->handle);
    return MakeHandleList(handles);
}
