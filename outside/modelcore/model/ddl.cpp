// Generated DDL: CREATE TABLE and CREATE INDEX commands for a table in the dialect of the
// window's DBMS. The datatypes of the model are written in a neutral form (INTEGER, CHAR(n),
// VARCHAR(n), DECIMAL(p,s), DATE, TIMESTAMP, TEXT) and mapped to each DBMS's own names here.
#include <algorithm>
#include <cstring>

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

// The DBMS's name for a neutral datatype.
std::string MapType(const std::string& neutral, int dbms) {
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

const std::string& Prop(const Attribute* a, int code) {
    static const std::string empty;
    auto it = a->coldom->properties.find(code);
    return it == a->coldom->properties.end() ? empty : it->second;
}

} // namespace

void SchemaCommandsInit(SchemaCommands* commands) {
    if (commands) commands->commands = nullptr;
}

int KDM_AppendCreateTable(SchemaCommands* commands, HWND window, KDMHANDLE table) {
    const Window* w = Store::Get().WindowOf(window);
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!commands || !w || !e || e->logicalOnly || e->subcategory) return 1;
    std::string text = "CREATE TABLE " + e->tableName + " (";
    std::vector<std::string> key;
    bool first = true;
    for (const Attribute* a : e->attributes) {
        if (a->logicalOnly) continue;
        text += first ? "\n       " : ",\n       ";
        first = false;
        text += Prop(a, KDM_PROP_COLUMN_NAME) + " " + MapType(Prop(a, KDM_PROP_DATATYPE), w->dbms);
        if (!Prop(a, KDM_PROP_DEFAULT).empty()) text += " DEFAULT " + Prop(a, KDM_PROP_DEFAULT);
        text += Prop(a, KDM_PROP_NOT_NULL) == "1" ? " NOT NULL" : " NULL";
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
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!commands || !w || !e || e->logicalOnly || e->subcategory) return 1;
    for (const KeyGroup* g : e->keyGroups) {
        if (g->type != KDM_KEY_AK && g->type != KDM_KEY_IE) continue;
        std::string text = std::string("CREATE ") + (g->type == KDM_KEY_AK ? "UNIQUE " : "") +
                           "INDEX " + g->name + " ON " + e->tableName + " (";
        for (size_t i = 0; i < g->members.size(); ++i)
            text += (i ? ", " : "") + Prop(g->members[i], KDM_PROP_COLUMN_NAME);
        Ensure(commands).push_back(text + ")");
    }
    return 0;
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
