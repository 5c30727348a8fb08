// Calls on relationships as the database sees them: the foreign key's name and comment per DBMS,
// a view relationship's alias, the logical and physical sides, and the ALTER TABLE statement
// that adds the foreign key. Getters are constant time; the statement is linear in the key.
#include <algorithm>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

const Relationship* R(KDMHANDLE h) {
    return Store::Get().Find<Relationship>(h, Kind::Relationship);
}

std::string ColumnName(const Attribute* a) {
    auto it = a->coldom->properties.find(KDM_PROP_COLUMN_NAME);
    return it == a->coldom->properties.end() ? a->name : it->second;
}

std::string Qualified(const Entity* e, int dbms) {
    const std::string& name = e->tableName.For(dbms);
    return e->owner.empty() ? name : e->owner + "." + name;
}

// The name the model gives the foreign key, else one numbered after its place in the model.
std::string FkName(const Relationship* r, int dbms) {
    const std::string& given = r->fkName.For(dbms);
    if (!given.empty()) return given;
    if (r->viewLink) return r->alias;
    const auto& all = r->window->relationships;
    return "R_" + std::to_string(std::find(all.begin(), all.end(), r) - all.begin() + 1);
}

// The delete action the DBMS declares with the key ("" when it declares none).
std::string OnDelete(const Relationship* r, int dbms) {
    switch (r->ri[KDM_RI_PARENT_DELETE]) {
    case KDM_RI_CASCADE:
        return dbms == 170 || dbms == 174 ? " ON DELETE CASCADE" : "";
    case KDM_RI_SET_NULL:
        return dbms == 170 || dbms == 174 ? " ON DELETE SET NULL" : "";
    case KDM_RI_RESTRICT:
        return dbms == 170 ? " ON DELETE RESTRICT" : "";
    default:
        return "";
    }
}

} // namespace

char* RelGetPhysNameCopy(KDMHANDLE relationship, int dbms, int) {
    const Relationship* r = R(relationship);
    return r ? CopyText(FkName(r, dbms)) : nullptr;
}

char* RelGetComment(KDMHANDLE relationship, int dbms, int) {
    const Relationship* r = R(relationship);
    return r ? CopyText(r->physicalComment.For(dbms)) : nullptr;
}

const char* RelGetAlias(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r ? r->alias.c_str() : nullptr;
}

int RelIsLogical(KDMHANDLE relationship) {
    const Relationship* r = R(relationship);
    return r && !r->physicalOnly ? 1 : 0;
}

int TableIsPhysical(KDMHANDLE table) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    return e && !e->logicalOnly && !e->subcategory ? 1 : 0;
}

int KDM_AppendCreateRelation(SchemaCommands* commands, HWND window, KDMHANDLE child,
                             KDMHANDLE relationship) {
    const Window* w = Store::Get().WindowOf(window);
    const Relationship* r = R(relationship);
    if (!commands || !w || !r || r->viewLink || r->logicalOnly || r->child->handle != child ||
        !TableIsPhysical(r->parent->handle) || !TableIsPhysical(child))
        return 1;
    std::vector<const Attribute*> columns;
    for (const Attribute* a : r->migrated)
        if (!a->logicalOnly) columns.push_back(a);
    if (columns.empty()) return 1;
    std::string foreign, referenced;
    for (size_t i = 0; i < columns.size(); ++i) {
        foreign.append(i ? ", " : "").append(ColumnName(columns[i]));
        referenced.append(i ? ", " : "").append(ColumnName(columns[i]->source));
    }
    std::string text = "ALTER TABLE " + Qualified(r->child, w->dbms) + "\n       ADD CONSTRAINT " +
                       FkName(r, w->dbms) + " FOREIGN KEY (" + foreign + ")\n       REFERENCES " +
                       Qualified(r->parent, w->dbms) + " (" + referenced + ")" +
                       OnDelete(r, w->dbms);
    if (!commands->commands) commands->commands = new std::vector<std::string>;
    static_cast<std::vector<std::string>*>(commands->commands)->push_back(text);
    return 0;
}
