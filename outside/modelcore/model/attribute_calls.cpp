// Calls on attributes, their columns and the columns' datatype properties.
#include <cstdlib>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

Attribute* A(KDMHANDLE h) {
    return S().Find<Attribute>(h, Kind::Attribute);
}

ColDom* CD(KDMHANDLE h) {
    return S().Find<ColDom>(h, Kind::ColDom);
}

const char* PropertyText(const Attribute* a, int property) {
    auto it = a->coldom->properties.find(property);
    return it == a->coldom->properties.end() ? "" : it->second.c_str();
}

} // namespace

KDMHANDLE AttGetEntity(KDMHANDLE attribute) {
    const Attribute* a = A(attribute);
    return a ? a->owner->handle : 0;
}

const char* AttGetName(KDMHANDLE attribute, int physical) {
    const Attribute* a = A(attribute);
    if (!a) return nullptr;
    return physical ? PropertyText(a, KDM_PROP_COLUMN_NAME) : a->name.c_str();
}

const char* AttGetBaseName(KDMHANDLE attribute, int* mustFree) {
    const Attribute* a = A(attribute);
    if (!a) return nullptr;
    // The base name is the owned attribute's name followed through the migration: a copy, as
    // the owned attribute may be renamed while the text is held.
    if (mustFree) *mustFree = 1;
    return CopyText(a->Base()->name);
}

const char* AttGetRoleName(KDMHANDLE attribute, int* mustFree) {
    const Attribute* a = A(attribute);
    if (!a) return nullptr;
    if (mustFree) *mustFree = 0;
    return a->roleName.c_str();
}

const char* AttGetDef(KDMHANDLE attribute, int) {
    const Attribute* a = A(attribute);
    return a ? a->definition.c_str() : nullptr;
}

const char* AttGetNote(KDMHANDLE attribute, int) {
    const Attribute* a = A(attribute);
    return a ? a->note.c_str() : nullptr;
}

int AttGetIsRequired(KDMHANDLE attribute, KDMHANDLE) {
    const Attribute* a = A(attribute);
    return a && a->required ? 1 : 0;
}

int AttGetLogicalOnly(KDMHANDLE attribute) {
    const Attribute* a = A(attribute);
    return a && a->logicalOnly ? 1 : 0;
}

int AttGetIsPK(KDMHANDLE attribute, KDMHANDLE) {
    const Attribute* a = A(attribute);
    return a && a->key ? 1 : 0;
}

int owned_att(KDMHANDLE attribute) {
    const Attribute* a = A(attribute);
    return a && a->owned ? 1 : 0;
}

int ColumnIsPhysical(KDMHANDLE attribute, KDMHANDLE) {
    const Attribute* a = A(attribute);
    return a && !a->logicalOnly && !a->owner->logicalOnly ? 1 : 0;
}

void* AttGetKeyGroups(KDMHANDLE attribute, KDMHANDLE, int) {
    const Attribute* a = A(attribute);
    if (!a) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const KeyGroup* g : a->owner->keyGroups)
        for (const Attribute* m : g->members)
            if (m == a) handles.push_back(g->handle);
    return MakeHandleList(handles);
}

int kdmAttSetDef(KDMHANDLE attribute, char* definition) {
    Attribute* a = A(attribute);
    std::string text = TakeText(definition);
    if (!a) return 1;
    a->definition = text;
    return 0;
}

void ColumnMarkTableChanged(KDMHANDLE column) {
    Attribute* a = A(column);
    if (a) a->owner->changed = true;
}

KDMHANDLE AttGetColDom(KDMHANDLE attribute) {
    const Attribute* a = A(attribute);
    return a ? a->coldom->handle : 0;
}

KDMHANDLE ColDomGetLogicalDomain(KDMHANDLE coldom) {
    const ColDom* c = CD(coldom);
    return c && c->logicalDomain ? c->logicalDomain->handle : 0;
}

int ColDomTypeUdsType(int property) {
    switch (property) {
    case KDM_PROP_NOT_NULL:
    case KDM_PROP_WIDTH:
        return 0;
    case KDM_PROP_COMMENT:
        return 5;
    case KDM_PROP_DATATYPE:
    case KDM_PROP_COLUMN_NAME:
    case KDM_PROP_DEFAULT:
    case KDM_PROP_HEADER:
    case KDM_PROP_LABEL:
        return 1;
    default:
        return -1;
    }
}

const char* ColDomGetStringValue(KDMHANDLE coldom, int property) {
    const ColDom* c = CD(coldom);
    if (!c) return nullptr;
    auto it = c->properties.find(property);
    return it == c->properties.end() ? "" : it->second.c_str();
}

long ColDomGetIntValue(KDMHANDLE coldom, int property) {
    return std::atol(ColDomGetStringValue(coldom, property) ? ColDomGetStringValue(coldom, property)
                                                            : "0");
}

int ColDomSetStringValue(KDMHANDLE coldom, char* text, int property, int, int, int) {
    ColDom* c = CD(coldom);
    std::string value = TakeText(text);
    const int type = ColDomTypeUdsType(property);
    if (!c || (type != 1 && type != 5)) return 1;
    if (property == KDM_PROP_COLUMN_NAME && value.empty()) return 1;
    c->properties[property] = value;
    return 0;
}

int ColDomSetIntValue(KDMHANDLE coldom, int property, long value, int) {
    ColDom* c = CD(coldom);
    if (!c || ColDomTypeUdsType(property) != 0) return 1;
    c->properties[property] = std::to_string(value);
    return 0;
}
