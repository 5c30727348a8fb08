// Calls on attributes and their columns (their datatype properties: coldom_calls.cpp).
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

void* AttGetKeyGroups(KDMHANDLE attribute, KDMHANDLE, int physical) {
    const Attribute* a = A(attribute);
    if (!a) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const KeyGroup* g : a->owner->keyGroups) {
        if (physical ? g->logicalOnly : g->physicalOnly) continue;
        for (const Attribute* m : g->members)
            if (m == a) handles.push_back(g->handle);
    }
    return MakeHandleList(handles);
}

int AttributeIsLogical(KDMHANDLE attribute, KDMHANDLE) {
    const Attribute* a = A(attribute);
    return a && !a->physicalOnly && !a->owner->physicalOnly ? 1 : 0;
}

KDMHANDLE kdmAttGetNonLocalColDom(KDMHANDLE attribute) {
    const Attribute* a = A(attribute);
    return a && a->coldom->logicalDomain ? a->coldom->logicalDomain->handle : 0;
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
