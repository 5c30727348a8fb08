// Feeds arbitrary files to the data modeller host's model reader (kadmo::OpenModel) and, when a
// file is taken, has the host make every item of it through its six functions, as the model
// access library asks for them. What the host promises whatever the file holds:
// - a refused file comes with a message, and the model that was open stays open as it was;
// - a taken one gives one diagram item a diagram slot (empty slots kept), one entity item an
//   entity slot and one relationship item a relationship slot, each with its property set built;
//   every attribute gets its items and property lists (twice over, as a client refreshes them);
// - every item the host makes is freed by API_FreeEntityList or with its owner, without a leak.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "outside/kadmo/legacyapi.h"
#include "platform/desk/desk.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_kadmo_model", what);
}

// What the open model is: its diagram slots' ids and their entity and relationship slot counts.
std::vector<size_t> Shape(const kadmo::Model& model) {
    std::vector<size_t> shape{model.diagrams.size(), model.valueLists.size()};
    for (const auto& d : model.diagrams)
        if (d) {
            shape.push_back(d->id);
            shape.push_back(d->entities.size());
            shape.push_back(d->relationships.size());
        }
    return shape;
}

void MakeItems(const kadmo::Diagram& diagram, CHNDiagramItem* item) {
    Check(item->m_diagramId == diagram.id, "a diagram item has another id");
    Check(item->m_properties.GetPropertySet() != nullptr, "a diagram item has no property set");
    // The host answers for the first diagram of an id; later ones of the same id are its twins.
    const kadmo::Diagram* first = nullptr;
    for (const auto& d : kadmo::LoadedModel().diagrams)
        if (d && d->id == diagram.id && !first) first = &*d;
    const kadmo::Diagram& answered = *first;
    CHNObjectArray entities, relations;
    Check(API_BuildEntityList(item, &entities) == 1, "an entity list was refused");
    Check(size_t(entities.GetSize()) == answered.entities.size(),
          "the entity items are not the entity slots");
    for (int i = 0; i < entities.GetSize(); ++i) {
        auto* entity = static_cast<CHNEntityItem*>(entities.Item(i));
        const auto& slot = answered.entities[size_t(i)];
        Check((entity != nullptr) == slot.has_value(), "an entity item differs from its slot");
        if (!entity) continue;
        Check(entity->m_entityId == slot->id, "an entity item has another id");
        Check(entity->m_properties.GetPropertySet() != nullptr,
              "an entity item has no property set");
        Check(API_BuildAttributeList(diagram.id, entity, &entity->m_attributes) == 1,
              "an attribute list was refused");
        Check(size_t(entity->m_attributes.GetSize()) == slot->attributes.size(),
              "the attribute items are not the attributes");
        for (int k = 0; k < entity->m_attributes.GetSize(); ++k) {
            auto* attribute = static_cast<CHNAttributeItem*>(entity->m_attributes.Item(k));
            for (int again = 0; again < 2; ++again)
                Check(API_BuildAttributePropList(entity, attribute, 1) == 1,
                      "an attribute's property list was refused");
            Check(attribute->m_properties.GetPropertySet() != nullptr,
                  "an attribute has no property set");
            Check(API_AddAttributeProps(diagram.id, entity, attribute) == 1,
                  "an attribute's further properties were refused");
        }
    }
    Check(API_BuildRelationList(item, &relations) == 1, "a relationship list was refused");
    Check(size_t(relations.GetSize()) == answered.relationships.size(),
          "the relationship items are not the relationship slots");
    for (int i = 0; i < relations.GetSize(); ++i) {
        auto* relation = static_cast<CHNRelationItem*>(relations.Item(i));
        const auto& slot = answered.relationships[size_t(i)];
        Check((relation != nullptr) == slot.has_value(),
              "a relationship item differs from its slot");
        if (relation)
            Check(size_t(relation->m_count) == slot->attributes.size(),
                  "a relationship item names other attributes");
    }
    Check(API_FreeEntityList(&entities, &relations) == 1, "the items were not taken back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (256u << 10)) return 0;
    desk::SetQuiet(true);
    const std::string path = fuzz::ScratchFolder("fuzz_kadmo_model.") + "model.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::vector<size_t> before = Shape(kadmo::LoadedModel());
    std::string error;
    if (!kadmo::OpenModel(path, &error)) {
        Check(!error.empty(), "a refused file came without a message");
        Check(Shape(kadmo::LoadedModel()) == before, "a refused file changed the open model");
        return 0;
    }
    const kadmo::Model& model = kadmo::LoadedModel();
    CHNObjectArray* diagrams = kadmo::HostDiagrams();
    Check(size_t(diagrams->GetSize()) == model.diagrams.size(),
          "the diagram items are not the diagram slots");
    for (size_t i = 0; i < model.diagrams.size(); ++i) {
        auto* item = static_cast<CHNDiagramItem*>(diagrams->Item(int(i)));
        Check((item != nullptr) == model.diagrams[i].has_value(),
              "a diagram item differs from its slot");
        if (item) MakeItems(*model.diagrams[i], item);
    }
    return 0;
}
