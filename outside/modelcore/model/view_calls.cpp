// Calls on views and their columns: the clauses a view keeps, its check option in the DBMS's
// words, its CREATE VIEW statement, and what each of its columns selects. The table calls serve
// a view's name, owner, comment and flags. Getters are constant time; the statement is linear in
// the view's columns and relationships.
#include <set>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

const Entity* V(KDMHANDLE h) {
    const Entity* e = Store::Get().Find<Entity>(h, Kind::Entity);
    return e && e->isView ? e : nullptr;
}

const Attribute* VC(KDMHANDLE h) {
    const Attribute* a = Store::Get().Find<Attribute>(h, Kind::Attribute);
    return a && a->owner->isView ? a : nullptr;
}

std::string Qualified(const Entity* e, int dbms) {
    const std::string& name = e->tableName.For(dbms);
    return e->owner.empty() ? name : e->owner + "." + name;
}

// The tables and views the view selects from: the parents of its view relationships with their
// aliases, else the tables its columns name.
std::string FromList(const Entity* v, int dbms) {
    std::string text;
    std::set<const Entity*> named;
    for (const Relationship* r : v->asChild) {
        text += (text.empty() ? "" : ", ") + Qualified(r->parent, dbms);
        if (!r->alias.empty()) text += " " + r->alias;
        named.insert(r->parent);
    }
    for (const Attribute* a : v->attributes)
        if (a->tableRef && named.insert(a->tableRef).second)
            text += (text.empty() ? "" : ", ") + Qualified(a->tableRef, dbms);
    return text;
}

} // namespace

const char* ViewGetWhereClause(KDMHANDLE view) {
    const Entity* v = V(view);
    return v ? v->where.c_str() : nullptr;
}

const char* ViewGetGroupByClause(KDMHANDLE view) {
    const Entity* v = V(view);
    return v ? v->groupBy.c_str() : nullptr;
}

const char* ViewGetStaticSql(KDMHANDLE view) {
    const Entity* v = V(view);
    return v ? v->staticSql.c_str() : nullptr;
}

short ViewGetCheckOption(KDMHANDLE view) {
    const Entity* v = V(view);
    return v ? v->checkOption : 0;
}

const char* ViewCheckGetStr(short code, int dbms) {
    // Only DB2 and INFORMIX tell cascaded from local checks; the others check one way.
    const bool levels = dbms == 170 || dbms == 179;
    switch (code) {
    case 1:
        return "WITH CHECK OPTION";
    case 2:
        return levels ? "WITH CASCADED CHECK OPTION" : "WITH CHECK OPTION";
    case 3:
        return levels ? "WITH LOCAL CHECK OPTION" : "WITH CHECK OPTION";
    default:
        return "";
    }
}

char* ViewGetCreateViewStr(KDMHANDLE view, int dbms, int) {
    const Entity* v = V(view);
    if (!v) return nullptr;
    std::string text = "CREATE VIEW " + Qualified(v, dbms) + " (";
    for (size_t i = 0; i < v->attributes.size(); ++i)
        text += (i ? ", " : "") + v->attributes[i]->name;
    text += ") AS\n";
    if (!v->staticSql.empty()) return CopyText(text + v->staticSql);
    text += "SELECT ";
    for (size_t i = 0; i < v->attributes.size(); ++i)
        text += (i ? ", " : "") + v->attributes[i]->select;
    text += "\nFROM " + FromList(v, dbms);
    if (!v->where.empty()) text += "\nWHERE " + v->where;
    if (!v->groupBy.empty()) text += "\nGROUP BY " + v->groupBy;
    if (v->checkOption) text += std::string("\n") + ViewCheckGetStr(v->checkOption, dbms);
    return CopyText(text);
}

int ViewColGetType(KDMHANDLE viewColumn) {
    const Attribute* a = VC(viewColumn);
    return a ? a->viewColumnType : 0;
}

KDMHANDLE kdmViewColGetColRef(KDMHANDLE viewColumn) {
    const Attribute* a = VC(viewColumn);
    return a && a->columnRef ? a->columnRef->handle : 0;
}

KDMHANDLE kdmViewColGetTableRef(KDMHANDLE viewColumn) {
    const Attribute* a = VC(viewColumn);
    return a && a->tableRef ? a->tableRef->handle : 0;
}
