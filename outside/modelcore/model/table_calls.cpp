// Calls on tables: their names and comments per DBMS, their owner, and their roles in a
// data-warehouse model. Getters are constant time; a computed role looks at the table's
// relationships and their children.
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Entity* T(KDMHANDLE h) {
    return Store::Get().Find<Entity>(h, Kind::Entity);
}

bool IsFact(const Entity* e) {
    return e->asParent.empty() && !e->asChild.empty();
}

} // namespace

const char* TableGetNameWithSA(KDMHANDLE table, KDMHANDLE, int dbms) {
    const Entity* e = T(table);
    return e ? e->tableName.For(dbms).c_str() : nullptr;
}

char* TableCommentStrCopy(KDMHANDLE table, int dbms) {
    const Entity* e = T(table);
    return e ? CopyText(e->comment.For(dbms)) : nullptr;
}

const char* TableGetOwner(KDMHANDLE table) {
    const Entity* e = T(table);
    return e ? e->owner.c_str() : nullptr;
}

int IsDWXAutomatic(KDMHANDLE table) {
    const Entity* e = T(table);
    return e && e->dwRole < 0 ? 1 : 0;
}

int EntComputeDWXRole(KDMHANDLE table) {
    const Entity* e = T(table);
    if (!e) return 3;
    if (IsFact(e)) return 0;
    for (const Relationship* r : e->asParent)
        if (IsFact(r->child)) return 1;
    return e->asParent.empty() ? 3 : 2;
}

int GetTblDWXRole(KDMHANDLE table) {
    const Entity* e = T(table);
    return e && e->dwRole >= 0 ? e->dwRole : 3;
}

int TableGetDWXTableType(KDMHANDLE table) {
    const Entity* e = T(table);
    return e ? e->dimensionType : 0;
}
