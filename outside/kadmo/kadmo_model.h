// The data modeller host's model: diagrams with their entities, attributes and relationships,
// each with typed property entries, and named lists of valid values that attributes share. It is
// loaded from a JSON model file (samples/kadmo/kadmo_orders.json shows the form) and lives in
// the host's legacyapi library, whose six functions make model items from it.
//
// Slots matter: a null in the file's diagram, entity or relationship list is an empty slot, so
// the item arrays handed to the model access library keep the file's indexes.
// Loading is linear in the file; the lookups walk the lists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

class CHNObjectArray;

namespace kadmo {

struct Entry {
    std::string group;
    std::string name;
    bool isText = true;
    std::string text;
    int number = 0;
};

struct Attribute {
    std::vector<Entry> entries; // its own entries
    std::vector<Entry> more;    // added when the attribute is fetched on its own
    std::string valueList;      // the name of a shared list of valid values, or ""
};

struct Entity {
    DWORD id = 0;
    std::string name;
    std::vector<Entry> entries;
    std::vector<Attribute> attributes;
};

struct RelationAttribute {
    DWORD id = 0;
    std::string parentName;
    std::string childName;
};

struct Relationship {
    std::vector<Entry> entries;
    std::vector<RelationAttribute> attributes;
};

struct Diagram {
    DWORD id = 0;
    std::string name;
    std::vector<Entry> entries;
    std::vector<std::optional<Entity>> entities;
    std::vector<std::optional<Relationship>> relationships;
};

struct Model {
    std::map<std::string, std::vector<Entry>> valueLists;
    std::vector<std::optional<Diagram>> diagrams;

    const Diagram* FindDiagram(DWORD id) const;
};

// Reads a model file; false with a message naming the fault (the model is then unchanged).
bool LoadModel(const std::string& path, Model* model, std::string* error);

} // namespace kadmo
