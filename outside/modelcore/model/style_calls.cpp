// Edit styles: their names, their types in the words of a client, the columns and domains that
// use them, and the style a column or domain refers to (its own, else its domain's, else the
// domain's ancestors'). Getters are constant time; the reference lists are linear in the model.
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

const char* const kPowerBuilderTypes[] = {"Edit", "DropDownListBox", "CheckBox", "RadioButtons",
                                          "EditMask"};
const char* const kVisualBasicTypes[] = {"TextBox", "ComboBox", "CheckBox", "OptionButton",
                                         "MaskedEdit"};

KDMROW StyleOf(const PhysicalModel& m, const void* record, int code) {
    const auto& map = code == KDM_PROP_EDIT_STYLE ? m.editStyles : m.migratedEditStyles;
    auto it = map.find(record);
    return it == map.end() ? 0 : it->second;
}

} // namespace

namespace modelcore::model {

// The style of a column's record or of a domain, inherited from the domain chain.
KDMROW EditStyleOf(KDMHANDLE coldom, int code) {
    const Domain* domain = nullptr;
    if (const ColDom* c = Store::Get().Find<ColDom>(coldom, Kind::ColDom)) {
        if (KDMROW own = StyleOf(c->window->physical, c, code)) return own;
        domain = c->logicalDomain;
    } else {
        domain = Store::Get().Find<Domain>(coldom, Kind::Domain);
    }
    for (; domain; domain = domain->parent)
        if (KDMROW style = StyleOf(domain->window->physical, domain, code)) return style;
    return 0;
}

} // namespace modelcore::model

HUDS PBStylesGet(HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    return w ? w->physical.styles : 0;
}

const char* StyleRowGetStyleName(KDMROW style) {
    return WindowOfRow(style) ? RowText(kStyleName, style) : nullptr;
}

const char* StyleGetTypeName(KDMROW style, int client) {
    if (!WindowOfRow(style)) return nullptr;
    const long type = RowNumber(kStyleType, style);
    if (type < 0 || type > 4) return "";
    return client == 3 ? kVisualBasicTypes[type] : kPowerBuilderTypes[type];
}

HUDS StyleGetColumnReferences(KDMROW style, HWND window, int) {
    const Window* w = Store::Get().WindowOf(window);
    if (!w || !style) return 0;
    std::vector<std::vector<KDMVAL>> rows;
    for (const Entity* e : w->entities) {
        if (e->logicalOnly || e->subcategory) continue;
        for (const Attribute* a : e->physicalOrder)
            if (!a->logicalOnly &&
                (EditStyleOf(a->coldom->handle, KDM_PROP_EDIT_STYLE) == style ||
                 EditStyleOf(a->coldom->handle, KDM_PROP_MIGRATED_EDIT_STYLE) == style))
                rows.push_back({a->handle, e->handle});
    }
    return MakeRows(2, rows);
}

HUDS StyleGetDomainReferences(KDMROW style, HWND window, int) {
    const Window* w = Store::Get().WindowOf(window);
    if (!w || !style) return 0;
    std::vector<std::vector<KDMVAL>> rows;
    for (const Domain* d : w->domains)
        if (StyleOf(w->physical, d, KDM_PROP_EDIT_STYLE) == style ||
            StyleOf(w->physical, d, KDM_PROP_MIGRATED_EDIT_STYLE) == style)
            rows.push_back({d->handle});
    return MakeRows(1, rows);
}
