// Data-warehouse rules: the model's rules, the rule of each type that a table follows and the
// tables that follow a rule. Constant time but for the reference list (linear in the tables).
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

HUDS KadmoGetDataRules(HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    return w ? w->physical.rules : 0;
}

KDMROW TableGetDataRule(KDMHANDLE table, int type) {
    const Entity* e = Store::Get().Find<Entity>(table, Kind::Entity);
    if (!e || type < 1 || type > 6) return 0;
    auto it = e->window->physical.tableRules.find(e);
    return it == e->window->physical.tableRules.end() ? 0 : it->second[type];
}

HUDS DataRuleGetTableReferences(KDMROW rule, HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    if (!w || !rule || WindowOfRow(rule) != w) return 0;
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : w->entities) {
        auto it = w->physical.tableRules.find(e);
        if (it == w->physical.tableRules.end()) continue;
        for (KDMROW r : it->second)
            if (r == rule) {
                rows.push_back({e->handle});
                break;
            }
    }
    return MakeRows(1, rows);
}
