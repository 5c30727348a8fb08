// The host's legacyapi library (see legacyapi.h): the loaded model, the host's diagram items and
// the six item-making functions with their export table.
#include "outside/kadmo/legacyapi.h"

#include <iterator>
#include <map>
#include <memory>

#include "platform/win/module.h"

namespace kadmo {

namespace {

// Keeps the one loaded model together with the item objects built from it, and answers requests
// for entity, attribute and relationship items. OpenModel fills the state and CloseModel empties
// it; in between, the API functions look up model data by diagram id and slot and wrap it in new
// items. Entity and attribute items carry their address in m_host, which lets later calls find the
// same data again. All of this goes through the single state that State() returns.
struct HostState {
    ~HostState() { Clear(); }
    // Leaves calls alone, so the counts run on across models until ResetHostCalls.
    void Clear() {
        diagrams.DeleteAll();
        for (auto& [name, entries] : valueLists)
            entries->DeleteAll();
        valueLists.clear();
        model = Model{};
    }

    Model model;
    CHNObjectArray diagrams;
    // Entries of each list of valid values, owned here and shared by the attributes using it.
    std::map<std::string, std::unique_ptr<CHNObjectArray>> valueLists;
    std::map<std::string, int> calls;
};

// Built on first use, so it is ready whichever code asks first, static initialisers included.
HostState& State() {
    static HostState state;
    return state;
}

void Count(const char* function) {
    ++State().calls[function];
}

void AddEntries(CHNPropertyList& list, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.isText)
            list.AddTextEntry(e.group.c_str(), e.name.c_str(), e.text.c_str());
        else
            list.AddNumberEntry(e.group.c_str(), e.name.c_str(), e.number);
    }
}

// The slot is an index into the diagram's entity list, not an entity id. An unknown diagram, a
// slot past the end and an empty slot all give null.
const Entity* FindEntity(DWORD diagramId, DWORD slot) {
    const Diagram* d = State().model.FindDiagram(diagramId);
    if (!d || slot >= d->entities.size() || !d->entities[slot]) return nullptr;
    return &*d->entities[slot];
}

// Relies on the three numbers API_BuildAttributeList stored in the item: diagram id, entity slot
// and attribute index, so {7, 2, 0} means the first attribute of the entity in slot 2 of diagram
// 7.
const Attribute* FindAttribute(const CHNAttributeItem* item) {
    const Entity* e = FindEntity(item->m_host[0], item->m_host[1]);
    if (!e || item->m_host[2] >= e->attributes.size()) return nullptr;
    return &e->attributes[item->m_host[2]];
}

} // namespace

bool OpenModel(const std::string& path, std::string* error) {
    Model model;
    // Loading goes into a local model, so a refused file returns before Clear touches the open
    // one.
    if (!LoadModel(path, &model, error)) return false;
    HostState& s = State();
    s.Clear();
    s.model = std::move(model);
    for (const auto& [name, entries] : s.model.valueLists) {
        auto array = std::make_unique<CHNObjectArray>();
        for (const Entry& e : entries)
            array->Append(
                e.isText ? new CHNPropertyEntry(e.group.c_str(), e.name.c_str(), e.text.c_str())
                         : new CHNPropertyEntry(e.group.c_str(), e.name.c_str(), e.number));
        s.valueLists[name] = std::move(array);
    }
    for (const auto& d : s.model.diagrams) {
        // An empty slot is appended as null to keep the indexes equal: diagrams A, null, B put B
        // at index 2 in both lists.
        if (!d) {
            s.diagrams.Append(nullptr);
            continue;
        }
        auto* item = new CHNDiagramItem();
        item->m_diagramId = d->id;
        item->m_name.Assign(d->name.c_str());
        AddEntries(item->m_properties, d->entries);
        item->m_properties.BuildPropertySet();
        s.diagrams.Append(item);
    }
    return true;
}

void CloseModel() {
    State().Clear();
}

const Model& LoadedModel() {
    return State().model;
}

CHNObjectArray* HostDiagrams() {
    return &State().diagrams;
}

int HostCalls(const std::string& function) {
    auto it = State().calls.find(function);
    return it == State().calls.end() ? 0 : it->second;
}

void ResetHostCalls() {
    State().calls.clear();
}

} // namespace kadmo

using kadmo::State;

extern "C" {

int WINAPI API_BuildEntityList(CHNDiagramItem* diagram, CHNObjectArray* entities) {
    // Counted before the arguments are checked, so refused calls are counted too.
    kadmo::Count("_API_BuildEntityList@8");
    const kadmo::Diagram* d = diagram ? State().model.FindDiagram(diagram->m_diagramId) : nullptr;
    if (!d || !entities) return 0;
    for (size_t i = 0; i < d->entities.size(); ++i) {
        const auto& e = d->entities[i];
        if (!e) {
            entities->Append(nullptr);
            continue;
        }
        auto* item = new CHNEntityItem();
        item->m_host[0] = d->id;
        item->m_host[1] = static_cast<DWORD>(i);
        item->m_entityId = e->id;
        kadmo::AddEntries(item->m_properties, e->entries);
        item->m_properties.BuildPropertySet();
        entities->Append(item);
    }
    return 1;
}

// The new items hold only their address; their entries come later, from API_AddAttributeProps and
// API_BuildAttributePropList.
int WINAPI API_BuildAttributeList(DWORD diagramId, CHNEntityItem* entity,
                                  CHNObjectArray* attributes) {
    kadmo::Count("_API_BuildAttributeList@12");
    const kadmo::Entity* e = entity ? kadmo::FindEntity(diagramId, entity->m_host[1]) : nullptr;
    if (!e || !attributes) return 0;
    for (size_t i = 0; i < e->attributes.size(); ++i) {
        auto* item = new CHNAttributeItem();
        item->m_host[0] = diagramId;
        item->m_host[1] = entity->m_host[1];
        item->m_host[2] = static_cast<DWORD>(i);
        attributes->Append(item);
    }
    return 1;
}

// Appends the entries without setting m_hostMarker, so each call adds them again, and leaves
// rebuilding the property set to API_BuildAttributePropList.
int WINAPI API_AddAttributeProps(DWORD, CHNEntityItem*, CHNAttributeItem* attribute) {
    kadmo::Count("_API_AddAttributeProps@12");
    const kadmo::Attribute* a = attribute ? kadmo::FindAttribute(attribute) : nullptr;
    if (!a) return 0;
    kadmo::AddEntries(attribute->m_properties, a->more);
    return 1;
}

int WINAPI API_BuildAttributePropList(CHNEntityItem*, CHNAttributeItem* attribute, int) {
    kadmo::Count("_API_BuildAttributePropList@12");
    const kadmo::Attribute* a = attribute ? kadmo::FindAttribute(attribute) : nullptr;
    if (!a) return 0;
    // The marker says whether the attribute's own entries are in its list already.
    if (attribute->m_hostMarker == 0) {
        kadmo::AddEntries(attribute->m_properties, a->entries);
        // The lookup with at() cannot miss: LoadModel refuses unknown list names and OpenModel
        // makes an array for each known one.
        if (!a->valueList.empty())
            attribute->m_properties.AddSharedEntries(*State().valueLists.at(a->valueList));
        attribute->m_hostMarker = 1;
    }
    // Runs on every call, even when the marker skipped the step above, because
    // API_AddAttributeProps may have appended entries in between without rebuilding anything.
    attribute->m_properties.RebuildCombined();
    attribute->m_properties.BuildPropertySet();
    return 1;
}

int WINAPI API_BuildRelationList(CHNDiagramItem* diagram, CHNObjectArray* relations) {
    kadmo::Count("_API_BuildRelationList@8");
    const kadmo::Diagram* d = diagram ? State().model.FindDiagram(diagram->m_diagramId) : nullptr;
    if (!d || !relations) return 0;
    for (size_t i = 0; i < d->relationships.size(); ++i) {
        const auto& r = d->relationships[i];
        if (!r) {
            relations->Append(nullptr);
            continue;
        }
        auto* item = new CHNRelationItem();
        item->m_host[0] = d->id;
        item->m_host[1] = static_cast<DWORD>(i);
        kadmo::AddEntries(item->m_properties, r->entries);
        item->m_properties.BuildPropertySet();
        const size_t n = r->attributes.size();
        item->m_count = static_cast<int>(n);
        // The three arrays run in parallel: index k describes the same pair in each. With no
        // attributes they are not allocated and m_count is 0.
        if (n) {
            item->m_childNames = new hn_string[n];
            item->m_parentNames = new hn_string[n];
            item->m_attributeIds = new DWORD[n];
            for (size_t k = 0; k < n; ++k) {
                item->m_childNames[k].Assign(r->attributes[k].childName.c_str());
                item->m_parentNames[k].Assign(r->attributes[k].parentName.c_str());
                item->m_attributeIds[k] = r->attributes[k].id;
            }
        }
        relations->Append(item);
    }
    return 1;
}

int WINAPI API_FreeEntityList(CHNObjectArray* entities, CHNObjectArray* relations) {
    kadmo::Count("_API_FreeEntityList@8");
    if (entities) entities->DeleteAll();
    if (relations) relations->DeleteAll();
    return 1;
}
}

namespace {

// The suffix is the stdcall argument size in bytes on 32-bit Windows: three 4-byte arguments give
// 12, so API_BuildAttributeList becomes "_API_BuildAttributeList@12", the same text its Count call
// uses.
#define LEGACY_EXPORT(name, bytes)                                                                 \
    { 0, "_" #name "@" #bytes, reinterpret_cast<FARPROC>(&name) }

const platform::ModuleExport kExports[] = {
    LEGACY_EXPORT(API_BuildRelationList, 8),  LEGACY_EXPORT(API_BuildEntityList, 8),
    LEGACY_EXPORT(API_FreeEntityList, 8),     LEGACY_EXPORT(API_BuildAttributeList, 12),
    LEGACY_EXPORT(API_AddAttributeProps, 12), LEGACY_EXPORT(API_BuildAttributePropList, 12),
};

// The comma expression runs the registration while statics are initialised, then yields true
// whatever the call returned.
const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
