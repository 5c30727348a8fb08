// Stored-procedure and script templates: their names, types and code, where they are attached
// (the model, tables) and the code with its macros expanded. Getters are constant time; an
// expansion is linear in the code and the table's columns; the membership tests are linear in
// the attachment.
#include <algorithm>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Window* W(HWND hwnd) {
    return Store::Get().WindowOf(hwnd);
}

Entity* T(KDMHANDLE h) {
    return Store::Get().Find<Entity>(h, Kind::Entity);
}

bool Holds(HUDS attachment, KDMROW row) {
    if (!row) return false;
    const std::vector<KDMROW> rows = RowsOf(attachment);
    return std::any_of(rows.begin(), rows.end(), [row](KDMROW r) {
        return static_cast<KDMROW>(Store::Get().Value(0, r)) == row;
    });
}

std::string ColumnList(const Entity* e, bool keyOnly) {
    std::string text;
    for (const Attribute* a : e->physicalOrder) {
        if (a->logicalOnly || (keyOnly && !a->key)) continue;
        auto it = a->coldom->properties.find(KDM_PROP_COLUMN_NAME);
        if (!text.empty()) text += ", ";
        text += it == a->coldom->properties.end() ? a->name : it->second;
    }
    return text;
}

// The code with its macros replaced; the longest macro name that matches wins.
char* Expand(KDMROW row, KDMHANDLE table) {
    const Window* w = WindowOfRow(row);
    if (!w) return nullptr;
    const Entity* e = T(table);
    if (e && e->window != w) e = nullptr;
    const std::string code = RowText(kTmplCode, row);
    const std::pair<const char*, std::string> macros[] = {
        {"%DiagramName", w->diagramName},
        {"%DBMS", KadmoGetDBMSName(w->dbms)},
        {"%TableName", e ? e->tableName.For(w->dbms) : ""},
        {"%Owner", e ? e->owner : ""},
        {"%PKColumns", e ? ColumnList(e, true) : ""},
        {"%Columns", e ? ColumnList(e, false) : ""},
    };
    std::string out;
    for (size_t i = 0; i < code.size();) {
        bool replaced = false;
        if (code[i] == '%') {
            for (const auto& [name, value] : macros) {
                const std::string n = name;
                if (code.compare(i, n.size(), n) == 0) {
                    out += value;
                    i += n.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += code[i++];
    }
    return CopyText(out);
}

} // namespace

HUDS TPPGet(int, int) {
    const Window* w = W(Store::Get().current);
    return w ? w->physical.scripts : 0;
}

const char* SPTmplsGetName(KDMROW storedProcedure) {
    return WindowOfRow(storedProcedure) ? RowText(kTmplName, storedProcedure) : nullptr;
}

const char* TPPGetName(KDMROW script) {
    return WindowOfRow(script) ? RowText(kTmplName, script) : nullptr;
}

char* tppGetType(KDMROW script) {
    if (!WindowOfRow(script)) return nullptr;
    return CopyText(RowNumber(kTmplType, script) == 0 ? "Pre-Script" : "Post-Script");
}

HUDS SPTmplSchemaAttGet(HWND window, int) {
    const Window* w = W(window);
    return w ? w->physical.schemaProcedures : 0;
}

HUDS TPPSchemaAttGet(HWND window, int) {
    const Window* w = W(window);
    return w ? w->physical.schemaScripts : 0;
}

int sptmplIsRowInInstance(KDMROW storedProcedure, HUDS attachment) {
    return Holds(attachment, storedProcedure) ? 1 : 0;
}

int tppIsTmpltInAtt(KDMROW script, HUDS attachment) {
    return Holds(attachment, script) ? 1 : 0;
}

HUDS TableGetStoredProcedures(KDMHANDLE table) {
    const Entity* e = T(table);
    if (!e) return 0;
    auto it = e->window->physical.tableProcedures.find(e);
    return it == e->window->physical.tableProcedures.end() ? 0 : it->second;
}

HUDS TableGetScripts(KDMHANDLE table) {
    const Entity* e = T(table);
    if (!e) return 0;
    auto it = e->window->physical.tableScripts.find(e);
    return it == e->window->physical.tableScripts.end() ? 0 : it->second;
}

char* sptmplGetTemplateExpansion(int, KDMROW storedProcedure, KDMHANDLE table, int) {
    return Expand(storedProcedure, table);
}

char* TPPGetTemplateExpansion(int, KDMROW script, KDMHANDLE table) {
    return Expand(script, table);
}
