// The client walks over the copied diagram list: diagrams, entities, attributes, relationships,
// relationship attributes and the entries of a property list. Entity, attribute and
// relationship arrays are filled from the host on first demand.
//
// Checks, in this order, wherever they apply: no host (1), a diagram index outside the list or
// an empty slot (3), an entity index outside the diagram's entities or an empty slot (5). No index
// ever reads outside an array. A call that would need the host's functions answers 1 while the
// host's library is not bound (a registration that failed).
#include "modelapi/library_state.h"
#include "modelapi/modelapi.h"

namespace {

using modelapi::State;

CHNDiagramItem* DiagramAt(int index) {
    return static_cast<CHNDiagramItem*>(State().diagrams.Item(index));
}

// Runs the common checks; 0 with the diagram, or the code to answer.
int CheckDiagram(int diagram, CHNDiagramItem** out) {
    if (!modelapi::IsHostRegistered()) return HN_NO_HOST;
    *out = DiagramAt(diagram);
    return *out ? HN_OK : HN_BAD_DIAGRAM;
}

int CheckEntity(int diagram, int entity, CHNDiagramItem** d, CHNEntityItem** out) {
    if (const int code = CheckDiagram(diagram, d)) return code;
    *out = static_cast<CHNEntityItem*>((*d)->m_entities.Item(entity));
    return *out ? HN_OK : HN_BAD_ENTITY;
}

// The first present slot after `from`; -1 when none.
int NextPresent(const CHNObjectArray& items, int from) {
    for (int i = from + 1; i < items.GetSize(); ++i)
        if (items.Item(i)) return i;
    return -1;
}

int ClientVersion() {
    // The version of the record in slot 0; with no record there, the older clients' answer.
    auto* record = static_cast<CHNClientRecord*>(State().clients.Item(0));
    return record ? record->m_clientVersion : 0;
}

// Delivers relationship R: its slot, its list and, through `entity`, the match of the given
// entity id against its parent and child (clients of version 100 on) or its parent's id.
void DeliverRelation(CHNRelationItem* r, int slot, int* index, CHNPropertyList** list,
                     int* entity) {
    const CHNPropertyEntry* parent = r->m_properties.FindEntry("RELATION", "PARENT_ENTITY");
    const CHNPropertyEntry* child = r->m_properties.FindEntry("RELATION", "CHILD_ENTITY");
    if (index) *index = slot;
    if (list) *list = &r->m_properties;
    if (!entity) return;
    int match = 0;
    if (parent && *entity == parent->m_value) match |= 1;
    if (child && *entity == child->m_value) match |= 2;
    // A relationship without its parent entry delivers 0 as the parent.
    *entity = ClientVersion() >= 100 ? match : (parent ? parent->m_value : 0);
}

void BuildAttributeProps(CHNEntityItem* entity, CHNAttributeItem* attribute, int direct) {
    if (auto f = State().host.buildAttributePropList) f(entity, attribute, direct);
}

// Delivers the first present entry at or after the cursor, or clears every output.
int DeliverEntry(CHNPropertyList* list, int* cursor, char** group, char** name, char* letter,
                 int* value, char** text) {
    const int from = cursor ? *cursor : 0;
    const CHNObjectArray* entries = list ? &list->Combined() : nullptr;
    for (int i = from; entries && i >= 0 && i < entries->GetSize(); ++i) {
        auto* e = static_cast<CHNPropertyEntry*>(entries->Item(i));
        if (!e) continue;
        static char empty[] = "";
        auto textOf = [](const hn_string& s) {
            return s.GetText() ? const_cast<char*>(s.GetText()) : empty;
        };
        if (cursor) *cursor = i;
        if (group) *group = textOf(e->m_group);
        if (name) *name = textOf(e->m_name);
        if (letter) *letter = e->m_letter;
        if (value) *value = e->m_value;
        if (text) *text = textOf(e->m_text);
        return HN_OK;
    }
    if (cursor) *cursor = 0;
    if (group) *group = nullptr;
    if (name) *name = nullptr;
    if (letter) *letter = 0;
    if (value) *value = 0;
    if (text) *text = nullptr;
    return HN_NO_MORE_ITEMS;
}

} // namespace

extern "C" {

int WINAPI HN_GetFirstDiagram(int* index, CHNPropertyList** list) {
    if (!modelapi::IsHostRegistered()) return HN_NO_HOST;
    const int first = NextPresent(State().diagrams, -1);
    if (first < 0) return HN_NO_MORE_ITEMS;
    if (index) *index = first;
    if (list) *list = &DiagramAt(first)->m_properties;
    return HN_OK;
}

int WINAPI HN_GetNextDiagram(int* index, CHNPropertyList** list) {
    if (!modelapi::IsHostRegistered()) return HN_NO_HOST;
    if (!index) return HN_NULL_ARGUMENT;
    const CHNObjectArray& diagrams = State().diagrams;
    if (*index < 0 || *index >= diagrams.GetSize()) return HN_BAD_DIAGRAM;
    const int next = NextPresent(diagrams, *index);
    if (next < 0) return HN_NO_MORE_ITEMS;
    *index = next;
    if (list) *list = &DiagramAt(next)->m_properties;
    return HN_OK;
}

int WINAPI HN_GetDiagram(int index, CHNPropertyList** list) {
    if (list) *list = nullptr;
    if (!modelapi::IsHostRegistered()) return HN_NO_HOST;
    const CHNObjectArray& diagrams = State().diagrams;
    if (index < 0 || index >= diagrams.GetSize()) return HN_BAD_DIAGRAM;
    CHNDiagramItem* d = DiagramAt(index);
    if (!d) return HN_NO_MORE_ITEMS;
    if (list) *list = &d->m_properties;
    return HN_OK;
}

int WINAPI HN_GetFirstEntity(int diagram, int* index, CHNPropertyList** list) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    if (d->m_entities.GetSize() == 0) {
        if (!modelapi::IsHostLibraryBound()) return HN_NO_HOST;
        State().host.buildEntityList(d, &d->m_entities);
    }
    const int first = NextPresent(d->m_entities, -1);
    if (first < 0) return HN_NO_MORE_ITEMS;
    if (index) *index = first;
    if (list) *list = &static_cast<CHNEntityItem*>(d->m_entities.Item(first))->m_properties;
    return HN_OK;
}

int WINAPI HN_GetNextEntity(int diagram, int* index, CHNPropertyList** list) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    if (!index) return HN_NULL_ARGUMENT;
    if (*index < 0 || *index >= d->m_entities.GetSize()) return HN_BAD_ENTITY;
    const int next = NextPresent(d->m_entities, *index);
    if (next < 0) return HN_NO_MORE_ITEMS;
    *index = next;
    if (list) *list = &static_cast<CHNEntityItem*>(d->m_entities.Item(next))->m_properties;
    return HN_OK;
}

int WINAPI HN_GetFirstAttribute(int diagram, int entity, int* index, CHNPropertyList** list) {
    CHNDiagramItem* d;
    CHNEntityItem* e;
    if (const int code = CheckEntity(diagram, entity, &d, &e)) return code;
    if (!modelapi::IsHostLibraryBound()) return HN_NO_HOST;
    if (e->m_attributes.GetSize() == 0)
        State().host.buildAttributeList(d->m_diagramId, e, &e->m_attributes);
    const int first = NextPresent(e->m_attributes, -1);
    if (first < 0) return HN_NO_MORE_ITEMS;
    auto* a = static_cast<CHNAttributeItem*>(e->m_attributes.Item(first));
    BuildAttributeProps(e, a, 0);
    if (index) *index = first;
    if (list) *list = &a->m_properties;
    return HN_OK;
}

int WINAPI HN_GetNextAttribute(int diagram, int entity, int* index, CHNPropertyList** list) {
    CHNDiagramItem* d;
    CHNEntityItem* e;
    if (const int code = CheckEntity(diagram, entity, &d, &e)) return code;
    if (!index) return HN_NULL_ARGUMENT;
    if (*index < 0 || *index >= e->m_attributes.GetSize()) return HN_BAD_ATTRIBUTE;
    const int next = NextPresent(e->m_attributes, *index);
    if (next < 0) return HN_NO_MORE_ITEMS;
    if (!modelapi::IsHostLibraryBound()) return HN_NO_HOST;
    auto* a = static_cast<CHNAttributeItem*>(e->m_attributes.Item(next));
    BuildAttributeProps(e, a, 0);
    *index = next;
    if (list) *list = &a->m_properties;
    return HN_OK;
}

int WINAPI HN_GetAttribute(int diagram, int entity, int attribute, CHNPropertyList** list) {
    CHNDiagramItem* d;
    CHNEntityItem* e;
    if (const int code = CheckEntity(diagram, entity, &d, &e)) return code;
    if (attribute < 0 || attribute >= e->m_attributes.GetSize()) return HN_BAD_ATTRIBUTE;
    auto* a = static_cast<CHNAttributeItem*>(e->m_attributes.Item(attribute));
    if (!a) return HN_NO_MORE_ITEMS;
    if (!modelapi::IsHostLibraryBound()) return HN_NO_HOST;
    a->m_properties.RemoveAllEntries();
    a->m_hostMarker = 0;
    State().host.addAttributeProps(d->m_diagramId, e, a);
    BuildAttributeProps(e, a, 1);
    if (list) *list = &a->m_properties;
    return HN_OK;
}

int WINAPI HN_GetFirstRelation(int diagram, int* index, CHNPropertyList** list, int* entity) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    if (d->m_relations.GetSize() == 0) {
        if (!modelapi::IsHostLibraryBound()) return HN_NO_HOST;
        State().host.buildRelationList(d, &d->m_relations);
    }
    const int first = NextPresent(d->m_relations, -1);
    if (first < 0) return HN_NO_MORE_ITEMS;
    DeliverRelation(static_cast<CHNRelationItem*>(d->m_relations.Item(first)), first, index, list,
                    entity);
    return HN_OK;
}

int WINAPI HN_GetNextRelation(int diagram, int* index, CHNPropertyList** list, int* entity) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    if (!index) return HN_NULL_ARGUMENT;
    if (*index < 0 || *index >= d->m_relations.GetSize()) return HN_BAD_RELATION;
    const int next = NextPresent(d->m_relations, *index);
    if (next < 0) return HN_NO_MORE_ITEMS;
    DeliverRelation(static_cast<CHNRelationItem*>(d->m_relations.Item(next)), next, index, list,
                    entity);
    return HN_OK;
}

int WINAPI HN_GetFirstRelAttrib(int diagram, int relation, int* cursor, int* attributeId) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    auto* r = static_cast<CHNRelationItem*>(d->m_relations.Item(relation));
    if (!r) return HN_BAD_RELATION;
    if (r->m_count <= 0 || !r->m_attributeIds) return HN_NO_MORE_ITEMS;
    if (cursor) *cursor = 0;
    if (attributeId) *attributeId = static_cast<int>(r->m_attributeIds[0]);
    return HN_OK;
}

int WINAPI HN_GetNextRelAttrib(int diagram, int relation, int* cursor, int* attributeId) {
    CHNDiagramItem* d;
    if (const int code = CheckDiagram(diagram, &d)) return code;
    auto* r = static_cast<CHNRelationItem*>(d->m_relations.Item(relation));
    if (!r) return HN_BAD_RELATION;
    if (!cursor) return HN_NULL_ARGUMENT;
    if (*cursor < 0 || *cursor >= r->m_count) return HN_BAD_RELATTRIB_CURSOR;
    if (*cursor == r->m_count - 1) return HN_NO_MORE_ITEMS;
    ++*cursor;
    if (attributeId) *attributeId = static_cast<int>(r->m_attributeIds[*cursor]);
    return HN_OK;
}

int WINAPI HN_GetFirstProperty(CHNPropertyList* list, int* cursor, char** group, char** name,
                               char* letter, int* value, char** text) {
    if (cursor) *cursor = 0;
    return DeliverEntry(list, cursor, group, name, letter, value, text);
}

int WINAPI HN_GetNextProperty(CHNPropertyList* list, int* cursor, char** group, char** name,
                              char* letter, int* value, char** text) {
    if (cursor) ++*cursor;
    return DeliverEntry(list, cursor, group, name, letter, value, text);
}
}
