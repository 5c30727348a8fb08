// Generated DDL: CREATE TABLE, CREATE INDEX and user-defined datatype commands, and a column's
// clause, in the dialect of the window's DBMS. The datatypes of the model are written in a neutral
// form (INTEGER, CHAR(n), VARCHAR(n), DECIMAL(p,s), DATE, TIMESTAMP, TEXT) and mapped to each
// DBMS's own names here.
#include <algorithm>
#include <cstring>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

using Commands = std::vector<std::string>;

Commands* C(const SchemaCommands* commands) {
    return commands ? static_cast<Commands*>(commands->commands) : nullptr;
}

Commands& Ensure(SchemaCommands* commands) {
    if (!commands->commands) commands->commands = new Commands;
    return *static_cast<Commands*>(commands->commands);
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

const std::string& Prop(const Attribute* a, int code) {
    static const std::string empty;
    auto it = a->coldom->properties.find(code);
    return it == a->coldom->properties.end() ? empty : it->second;
}

// The column's clause: name, datatype, default (its own or its domain's) and null option.
std::string ColumnClause(const Attribute* a, int dbms) {
    int copy = 0;
    const char* byDomain =
        kdmGetColDomStringValue(a->coldom->handle, a->handle, 0, dbms, 0, KDM_PROP_DEFAULT, &copy);
    const std::string defaultValue = byDomain ? byDomain : "";
    std::string text =
        Prop(a, KDM_PROP_COLUMN_NAME) + " " + MapDatatype(Prop(a, KDM_PROP_DATATYPE), dbms);
    if (!defaultValue.empty()) text += " DEFAULT " + defaultValue;
    text += Prop(a, KDM_PROP_NOT_NULL) == "1" ? " NOT NULL" : " NULL";
    return text;
}

std::string QualifiedName(const Entity* e, int dbms) {
    const std::string& name = e->tableName.For(dbms);
    return e->owner.empty() ? name : e->owner + "." + name;
}

const Entity* TableOf(const Window* w, KDMHANDLE table) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    return w && e && !e->logicalOnly && !e->subcategory ? e : nullptr;
}

std::string CreateIndex(const KeyGroup* g, int dbms) {
    std::string text = std::string("CREATE ") + (IndexIsUnique(g->handle) ? "UNIQUE " : "") +
                       "INDEX " + IndexNameFor(g, dbms) + " ON " + QualifiedName(g->owner, dbms) +
                       " (";
    for (size_t i = 0; i < g->indexMembers.size(); ++i)
        text += (i ? ", " : "") + Prop(g->indexMembers[i]->column, KDM_PROP_COLUMN_NAME);
    return text + ")";
}

} // namespace

namespace modelcore::model {

std::string MapDatatype(const std::string& neutral, int dbms) {
    const std::string t = Upper(neutral);
    const std::string head = t.substr(0, t.find('('));
    const std::string args = t.find('(') == std::string::npos ? "" : t.substr(t.find('('));
    const bool oracle = dbms == 174;
    const bool microsoft = dbms == 172 || dbms == 173;
    const bool xbase = dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182;
    if (head == "VARCHAR") return oracle ? "VARCHAR2" + args : xbase ? "CHAR" + args : t;
    if (head == "INTEGER")
        return oracle ? "NUMBER(10)" : xbase ? "NUMERIC(10)" : microsoft ? "int" : t;
    if (head == "DECIMAL") return oracle ? "NUMBER" + args : xbase ? "NUMERIC" + args : t;
    if (head == "DATE") return microsoft ? "datetime" : t;
    if (head == "TIMESTAMP") return oracle ? "DATE" : microsoft ? "datetime" : xbase ? "DATE" : t;
    if (head == "TEXT")
        return oracle ? "LONG" : xbase ? "MEMO" : microsoft ? "text" : "LONG VARCHAR";
    return t;
}

} // namespace modelcore::model

void SchemaCommandsInit(SchemaCommands* commands) {
    if (commands) commands->commands = nullptr;
}

int KDM_AppendCreateTable(SchemaCommands* commands, HWND window, KDMHANDLE table) {
    const Window* w = Store::Get().WindowOf(window);
    const Entity* e = TableOf(w, table);
    if (!commands || !e) return 1;
    std::string text = "CREATE TABLE " + QualifiedName(e, w->dbms) + " (";
    std::vector<std::string> key;
    bool first = true;
    for (const Attribute* a : e->physicalOrder) {
        if (a->logicalOnly) continue;
        text += first ? "\n       " : ",\n       ";
        first = false;
        text += ColumnClause(a, w->dbms);
        if (a->key) key.push_back(Prop(a, KDM_PROP_COLUMN_NAME));
    }
    if (!key.empty()) {
        text += ",\n       PRIMARY KEY (";
        for (size_t i = 0; i < key.size(); ++i)
            text += (i ? ", " : "") + key[i];
        text += ")";
    }
    text += "\n)";
    Ensure(commands).push_back(text);
    return 0;
}

int KDM_AppendCreateIndexes(SchemaCommands* commands, HWND window, KDMHANDLE table) {
    const Window* w = Store::Get().WindowOf(window);
    const Entity* e = TableOf(w, table);
    if (!commands || !e) return 1;
    for (const KeyGroup* g : e->keyGroups)
        if ((g->type == KDM_KEY_AK || g->type == KDM_KEY_IE) && !g->logicalOnly)
            Ensure(commands).push_back(CreateIndex(g, w->dbms));
    return 0;
}

int KDM_AppendCreateIndex(SchemaCommands* commands, HWND window, KDMHANDLE table, KDMHANDLE index) {
    const Window* w = Store::Get().WindowOf(window);
    const Entity* e = TableOf(w, table);
    const KeyGroup* g = Store::Get().Find<KeyGroup>(index, Kind::KeyGroup);
    if (!commands || !e || !g || g->owner != e || g->logicalOnly) return 1;
    Ensure(commands).push_back(CreateIndex(g, w->dbms));
    return 0;
}

int KDM_AppendCreateUdd(SchemaCommands* commands, HWND window, KDMHANDLE domain) {
    const Window* w = Store::Get().WindowOf(window);
    const Domain* d = Store::Get().Find<Domain>(domain, Kind::Domain);
    if (!commands || !w || !d || d->builtin) return 1;
    int copy = 0;
    const char* datatype =
        kdmGetColDomStringValue(domain, 0, 0, w->dbms, 0, KDM_PROP_DATATYPE, &copy);
    const std::string type = datatype ? datatype : "";
    if (copy) kdmFreeMem(const_cast<char*>(datatype));
    const char* byDomain =
        kdmGetColDomStringValue(domain, 0, 0, w->dbms, 0, KDM_PROP_DEFAULT, &copy);
    const std::string defaultValue = byDomain ? byDomain : "";
    const bool notNull = ColDomGetBool(domain, KDM_PROP_NOT_NULL, 0) != 0;
    const std::string name = d->physicalName.For(w->dbms);
    switch (w->dbms) {
    case 172:
    case 173:
        Ensure(commands).push_back("EXEC sp_addtype " + name + ", '" + type + "', '" +
                                   (notNull ? "NOT NULL" : "NULL") + "'");
        return 0;
    case 183:
    case 185:
    case 192:
    case 193: {
        std::string text = "CREATE DOMAIN " + name + " AS " + type;
        if (!defaultValue.empty()) text += " DEFAULT " + defaultValue;
        if (notNull) text += " NOT NULL";
        Ensure(commands).push_back(text);
        return 0;
    }
    default:
        return 1;
    }
}

char* KDM_GetColumnClause(KDMHANDLE table, KDMHANDLE column) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    const Attribute* a = Store::Get().Find<Attribute>(column, Kind::Attribute);
    if (!e || !a || a->owner != e) return nullptr;
    return CopyText(ColumnClause(a, e->window->dbms));
}

void SchemaCommandsCopy(SchemaCommands* target, const SchemaCommands* source) {
    if (!target || target == source) return;
    SchemaCommandsDelete(target);
    if (const Commands* s = C(source)) target->commands = new Commands(*s);
}

unsigned SchemaCommandsCount(const SchemaCommands* commands) {
    const Commands* c = C(commands);
    return c ? static_cast<unsigned>(c->size()) : 0;
}

char* SchemaCommands2String(const SchemaCommands* commands) {
    std::string text;
    if (const Commands* c = C(commands))
        for (const std::string& command : *c)
            text += command + ";\r\n";
    return CopyText(text);
}

void SchemaCommandsDelete(SchemaCommands* commands) {
    if (!commands) return;
    delete C(commands);
    commands->commands = nullptr;
}
