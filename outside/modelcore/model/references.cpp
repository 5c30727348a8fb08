// The users of rules, defaults and formats (see references.h).
#include "outside/modelcore/model/references.h"

namespace modelcore::model {

// Goes through a window's columns or domains, asks kdmColDomHandleValue what each one's property
// resolves to, and keeps those that resolve to the given row. Logical-only columns, and columns of
// logical-only tables, are skipped. A bad window, a zero row or a failed list gives 0, while an
// object without users gives an empty list.
HUDS ColumnsReferring(HWND window, KDMROW row, int code) {
    Store& s = Store::Get();
    const Window* w = s.WindowOf(window);
    if (!w || !row) return 0;
    const HUDS list = s.NewList(2, false);
    RowList* l = s.List(list);
    if (!l) return 0;
    for (const Entity* e : w->entities)
        for (const Attribute* a : e->physicalOrder)
            if (!a->logicalOnly && !e->logicalOnly &&
                kdmColDomHandleValue(a->coldom->handle, code) == row)
                l->values.insert(l->values.end(), {a->handle, e->handle});
    return list;
}

HUDS DomainsReferring(HWND window, KDMROW row, int code) {
    Store& s = Store::Get();
    const Window* w = s.WindowOf(window);
    if (!w || !row) return 0;
    const HUDS list = s.NewList(1, false);
    RowList* l = s.List(list);
    if (!l) return 0;
    // Built-in domains are left out even if their property resolves to the row.
    for (const Domain* d : w->domains)
        if (!d->builtin && kdmColDomHandleValue(d->handle, code) == row)
            l->values.push_back(d->handle);
    return list;
}

} // namespace modelcore::model
