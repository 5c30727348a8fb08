// Reads the host's JSON model file (see kadmo_model.h). Every field is checked for its kind; a
// file with a fault is refused whole with a message naming it.
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "outside/kadmo/kadmo_model.h"

namespace kadmo {

namespace {

using nlohmann::json;

// Parses a JSON file into a Model, stopping at the first fault. The small readers Field, Text,
// Number and List check one value each and throw LoadError; the Read functions build on them, from
// the attribute up to the diagram. LoadModel drives them, checks the references to shared lists
// last, and turns a std::exception into a false result with a message. It fills a local model and
// moves it to the caller only at the end.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Field(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        throw LoadError(std::string("missing \"") + key + "\"");
    return object.at(key);
}

std::string Text(const json& object, const char* key) {
    const json& v = Field(object, key);
    if (!v.is_string()) throw LoadError(std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
}

// Only JSON integers pass: 3 is accepted, while 3.0 and "3" are refused.
int Number(const json& object, const char* key) {
    const json& v = Field(object, key);
    if (!v.is_number_integer()) throw LoadError(std::string("\"") + key + "\" must be a number");
    return v.get<int>();
}

const json& List(const json& object, const char* key) {
    // Static so that a reference to it can be returned for an absent key. A key that is present
    // but null is refused, since null is not an array.
    static const json empty = json::array();
    if (!object.contains(key)) return empty;
    const json& v = object.at(key);
    if (!v.is_array()) throw LoadError(std::string("\"") + key + "\" must be a list");
    return v;
}

std::vector<Entry> Entries(const json& object, const char* key) {
    std::vector<Entry> out;
    for (const json& e : List(object, key)) {
        Entry entry;
        entry.group = Text(e, "group");
        entry.name = Text(e, "name");
        // The key decides the kind: an entry with both number and text becomes a number and its
        // text is not read. With neither, the error names the missing text.
        if (e.contains("number")) {
            entry.isText = false;
            entry.number = Number(e, "number");
        } else {
            entry.text = Text(e, "text");
        }
        out.push_back(entry);
    }
    return out;
}

Attribute ReadAttribute(const json& a) {
    Attribute out;
    out.entries = Entries(a, "entries");
    out.more = Entries(a, "more");
    if (a.contains("valueList")) out.valueList = Text(a, "valueList");
    return out;
}

Entity ReadEntity(const json& e) {
    Entity out;
    out.id = static_cast<DWORD>(Number(e, "id"));
    out.name = Text(e, "name");
    out.entries = Entries(e, "entries");
    for (const json& a : List(e, "attributes"))
        out.attributes.push_back(ReadAttribute(a));
    return out;
}

Relationship ReadRelationship(const json& r) {
    Relationship out;
    out.entries = Entries(r, "entries");
    for (const json& a : List(r, "attributes"))
        out.attributes.push_back(
            {static_cast<DWORD>(Number(a, "id")), Text(a, "parent"), Text(a, "child")});
    return out;
}

Diagram ReadDiagram(const json& d) {
    Diagram out;
    out.id = static_cast<DWORD>(Number(d, "id"));
    out.name = Text(d, "name");
    out.entries = Entries(d, "entries");
    for (const json& e : List(d, "entities")) {
        // A null keeps its place as an empty optional, so in [E1, null, E2] E2 stays at slot 2,
        // the number later kept in m_host[1].
        if (e.is_null())
            out.entities.emplace_back();
        else
            out.entities.emplace_back(ReadEntity(e));
    }
    for (const json& r : List(d, "relationships")) {
        if (r.is_null())
            out.relationships.emplace_back();
        else
            out.relationships.emplace_back(ReadRelationship(r));
    }
    return out;
}

} // namespace

// With duplicate ids the first diagram wins. The pointer goes into the diagrams vector, so it ends
// when the model is cleared or replaced.
const Diagram* Model::FindDiagram(DWORD id) const {
    for (const auto& d : diagrams)
        if (d && d->id == id) return &*d;
    return nullptr;
}

bool LoadModel(const std::string& path, Model* model, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "Cannot open the model file " + path;
        return false;
    }
    try {
        // Malformed JSON makes parse throw, which the catch below reports like any other fault.
        const json root = json::parse(in);
        Model loaded;
        if (root.contains("valueLists")) {
            const json& lists = Field(root, "valueLists");
            if (!lists.is_object()) throw LoadError("\"valueLists\" must be an object");
            for (const auto& [name, list] : lists.items()) {
                // Entries reads a list by key, so the bare list is wrapped in an object; a value
                // that is not a list is therefore reported under the name "entries".
                json holder = json::object();
                holder["entries"] = list;
                loaded.valueLists[name] = Entries(holder, "entries");
            }
        }
        for (const json& d : List(root, "diagrams")) {
            if (d.is_null())
                loaded.diagrams.emplace_back();
            else
                loaded.diagrams.emplace_back(ReadDiagram(d));
        }
        // Runs after everything is read, so API_BuildAttributePropList can later look lists up
        // without a miss.
        for (const auto& d : loaded.diagrams) {
            if (!d) continue;
            for (const auto& e : d->entities) {
                if (!e) continue;
                for (const Attribute& a : e->attributes)
                    if (!a.valueList.empty() && !loaded.valueLists.count(a.valueList))
                        throw LoadError("unknown list of valid values \"" + a.valueList + "\"");
            }
        }
        *model = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return false;
    }
}

} // namespace kadmo
