// Table triggers: the trigger list of a table and the texts of a trigger in the words of a DBMS,
// up to its CREATE TRIGGER statement. Texts are copies; the list calls are constant time, the
// statement linear in the trigger's update columns.
#include <string>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

Entity* T(KDMHANDLE h) {
    return Store::Get().Find<Entity>(h, Kind::Entity);
}

bool Microsoft(int dbms) {
    return dbms == 172 || dbms == 173;
}

std::string Events(KDMROW trigger, int dbms) {
    const long events = RowNumber(kTrigEvents, trigger);
    std::string text;
    for (const auto& [bit, word] :
         {std::pair{1L, "INSERT"}, std::pair{2L, "UPDATE"}, std::pair{4L, "DELETE"}}) {
        if (!(events & bit)) continue;
        if (!text.empty()) text += Microsoft(dbms) ? ", " : " OR ";
        text += word;
    }
    return text;
}

std::string Fire(KDMROW trigger) {
    switch (RowNumber(kTrigFire, trigger)) {
    case 0:
        return "BEFORE";
    case 2:
        return "INSTEAD OF";
    default:
        return "AFTER";
    }
}

std::string Scope(KDMROW trigger) {
    return RowNumber(kTrigScope, trigger) == 1 ? "FOR EACH STATEMENT" : "FOR EACH ROW";
}

} // namespace

HUDS TableGetTriggers(KDMHANDLE table) {
    const Entity* e = T(table);
    if (!e) return 0;
    auto it = e->window->physical.triggers.find(e);
    return it == e->window->physical.triggers.end() ? 0 : it->second;
}

char* TriggerTypeStr(KDMROW trigger, KDMHANDLE, int dbms) {
    return WindowOfRow(trigger) ? CopyText(Events(trigger, dbms)) : nullptr;
}

char* TriggerFireStr(KDMROW trigger, int) {
    return WindowOfRow(trigger) ? CopyText(Fire(trigger)) : nullptr;
}

char* TriggerScopeStr(KDMROW trigger, int) {
    return WindowOfRow(trigger) ? CopyText(Scope(trigger)) : nullptr;
}

char* trigger_append(int, KDMHANDLE table, KDMROW trigger, int dbms, int) {
    const Entity* e = T(table);
    if (!e || !WindowOfRow(trigger)) return nullptr;
    const std::string name =
        e->owner.empty() ? e->tableName.For(dbms) : e->owner + "." + e->tableName.For(dbms);
    std::string text = std::string("CREATE TRIGGER ") + RowText(kTrigName, trigger);
    if (Microsoft(dbms)) {
        text += " ON " + name + " FOR " + Events(trigger, dbms) + " AS\r\n";
    } else {
        text.append(" ").append(Fire(trigger)).append(" ").append(Events(trigger, dbms));
        const auto columns = RowsOf(static_cast<HUDS>(RowNumber(kTrigUpdateColumns, trigger)));
        for (size_t i = 0; i < columns.size(); ++i)
            text += std::string(i ? ", " : " OF ") + RowText(2, columns[i]);
        text += " ON " + name;
        const std::string oldName = RowText(kTrigOld, trigger);
        const std::string newName = RowText(kTrigNew, trigger);
        if (!oldName.empty() || !newName.empty()) {
            text += " REFERENCING";
            if (!oldName.empty()) text += " OLD AS " + oldName;
            if (!newName.empty()) text += " NEW AS " + newName;
        }
        text.append(" ").append(Scope(trigger)).append("\r\n");
    }
    return CopyText(text + RowText(kTrigBody, trigger));
}

KDMHANDLE EntHasNamedAtt(KDMHANDLE table, const char* name, int, int, int, int) {
    const Entity* e = T(table);
    if (!e || !name) return 0;
    for (const Attribute* a : e->physicalOrder) {
        if (a->logicalOnly) continue;
        auto it = a->coldom->properties.find(KDM_PROP_COLUMN_NAME);
        if (it != a->coldom->properties.end() && lstrcmpiA(it->second.c_str(), name) == 0)
            return a->handle;
    }
    return 0;
}
