// Calls on domains: the diagram's domain list in inheritance or alphabetical order, the
// attributes and columns that use a domain, and a domain's physical name and comment per DBMS.
// (A domain's datatype properties are read through the ColDom calls, coldom_calls.cpp.)
//
// Costs: the inheritance order visits each domain once per level of the hierarchy; the users of
// a domain are found by walking every attribute of the window.
#include <algorithm>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

Domain* D(KDMHANDLE h) {
    return S().Find<Domain>(h, Kind::Domain);
}

// The domains below parent (nullptr: the roots), each followed by its own descendants.
void InheritanceOrder(const std::vector<Domain*>& all, const Domain* parent,
                      std::vector<Domain*>& out) {
    for (Domain* d : all) {
        if (d->parent != parent) continue;
        out.push_back(d);
        InheritanceOrder(all, d, out);
    }
}

HUDS Rows(int columns, const std::vector<KDMVAL>& values) {
    const HUDS list = S().NewList(columns, false);
    if (RowList* l = S().List(list)) l->values = values;
    return list;
}

} // namespace

HUDS DiagramGetDomainList(HWND window, int logical, int includeBuiltin, int alphabetical) {
    const Window* w = S().WindowOf(window);
    if (!w) return 0;
    std::vector<Domain*> ordered;
    InheritanceOrder(w->domains, nullptr, ordered);
    if (alphabetical)
        std::stable_sort(ordered.begin(), ordered.end(), [](const Domain* a, const Domain* b) {
            return lstrcmpiA(a->name.c_str(), b->name.c_str()) < 0;
        });
    std::vector<KDMVAL> values;
    for (const Domain* d : ordered)
        if ((includeBuiltin || !d->builtin) && !(logical && d->physicalOnly))
            values.push_back(d->handle);
    return Rows(1, values);
}

HUDS DomainGetAttributeReferences(KDMHANDLE domain, HWND window, int logical) {
    const Domain* d = D(domain);
    const Window* w = S().WindowOf(window);
    if (!d || !w) return 0;
    std::vector<KDMVAL> values;
    for (const Entity* e : w->entities) {
        if (e->subcategory || (logical ? e->physicalOnly : e->logicalOnly)) continue;
        for (const Attribute* a : e->attributes) {
            if (a->coldom->logicalDomain != d) continue;
            if (logical ? a->physicalOnly : a->logicalOnly) continue;
            values.push_back(a->handle);
            values.push_back(e->handle);
        }
    }
    return Rows(2, values);
}

char* ColDomGetDomainPhysicalName(KDMHANDLE domain, int dbms, int, int) {
    const Domain* d = D(domain);
    return d ? CopyText(d->physicalName.For(dbms)) : nullptr;
}

char* ColDomGetDomainComment(KDMHANDLE domain, int dbms) {
    const Domain* d = D(domain);
    return d ? CopyText(d->comment.For(dbms)) : nullptr;
}
