// JsonSeed: reads a JSON seed (the same tree as Builder) into a builder. Strings are UTF-8 in the
// file and code page 1252 in the repository.
#include <nlohmann/json.hpp>

#include "platform/win/codepage.h"
#include "seed/builder.h"

namespace objmodel::seed {
namespace {

using nlohmann::json;

// UTF-8 to code page 1252 ('?' for characters the code page lacks).
std::string Ansi(const std::string& utf8) {
    std::u16string wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = '?';
        size_t n = 1;
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
        }
        wide.push_back(cp <= 0xFFFF ? static_cast<char16_t>(cp) : u'?');
        i += n;
    }
    return platform::WideToAnsi(wide);
}

std::string Str(const json& j, const char* key, const std::string& fallback = "") {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return fallback;
    return Ansi(it->get<std::string>());
}

bool Bool(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<long>() != 0;
    return false;
}

long Int(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<long>() : 0;
}

const json& Array(const json& j, const char* key) {
    static const json empty = json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

void Keyed(Node& n, const json& j) {
    const std::string key = Str(j, "key");
    if (!key.empty()) n.Key(key);
}

void ReadDiagram(Node& lib, const json& d) {
    Node& diagram = lib.Diagram(Str(d, "name"));
    Keyed(diagram, d);
    diagram.Type(Str(d, "type", "Independent"));
    diagram.Units(static_cast<int>(Int(d, "dbms")), static_cast<int>(Int(d, "client")));
    diagram.Template(Bool(d, "template"));
    for (const json& e : Array(d, "entities")) {
        Node& entity = diagram.Entity(Str(e, "name"));
        Keyed(entity, e);
        const std::string definition = Str(e, "definition");
        if (!definition.empty()) entity.Text("Definition", definition);
        entity.Hidden(Bool(e, "hidden")).Derived(Bool(e, "derived"));
        for (const json& a : Array(e, "attributes")) {
            Node& attribute = entity.Attribute(Str(a, "name"));
            Keyed(attribute, a);
        }
    }
    for (const json& s : Array(d, "subject_areas")) {
        Node& sa = diagram.SubjectArea(Str(s, "name"));
        Keyed(sa, s);
        auto members = s.find("members");
        if (members != s.end() && members->is_string())
            sa.Member(Ansi(members->get<std::string>()));
        else if (members != s.end() && members->is_array())
            for (const json& m : *members)
                if (m.is_string()) sa.Member(Ansi(m.get<std::string>()));
        for (const json& disp : Array(s, "displays")) {
            Node& display = sa.Display(Str(disp, "name"));
            auto rect = disp.find("rect");
            if (rect != disp.end() && rect->is_object())
                for (auto it = rect->begin(); it != rect->end(); ++it) {
                    const json& r = it.value();
                    if (!r.is_array() || r.size() != 4) continue;
                    display.Rect(Ansi(it.key()), r[0].get<int>(), r[1].get<int>(), r[2].get<int>(),
                                 r[3].get<int>());
                }
        }
    }
    for (const json& v : Array(d, "versions"))
        diagram.Version(Str(v, "name"), Bool(v, "archive"));
}

void ReadProcessModel(Node& lib, const json& p) {
    Node& model = lib.ProcessModel(Str(p, "name"));
    Keyed(model, p);
    model.Flag("ZLSyncedFlag", Bool(p, "synced") ? 1 : 0);
    for (const json& a : Array(p, "activities")) {
        Node& activity = model.Activity(Str(a, "name"));
        Keyed(activity, a);
    }
    for (const json& m : Array(p, "mirror_entities")) {
        Node& mirror = model.MirrorEntity(Str(m, "name"));
        Keyed(mirror, m);
        mirror.Link(Str(m, "link"));
        mirror.Flag("ZLGeneratedFlag", Int(m, "generated"));
        for (const json& a : Array(m, "attributes")) {
            Node& attribute = mirror.Attribute(Str(a, "name"));
            Keyed(attribute, a);
            attribute.Link(Str(a, "link"));
        }
    }
    for (const json& a : Array(p, "associations")) {
        Node& association = model.Association(Str(a, "entity"));
        Keyed(association, a);
    }
    for (const json& c : Array(p, "cruds")) {
        Node& crud = model.Crud(Str(c, "activity"), Str(c, "association"));
        auto flags = c.find("flags");
        static const std::pair<const char*, const char*> kFlags[] = {{"create", "ZLCreateFlag"},
                                                                     {"read", "ZLReadFlag"},
                                                                     {"update", "ZLUpdateFlag"},
                                                                     {"delete", "ZLDeleteFlag"}};
        if (flags != c.end() && flags->is_object())
            for (const auto& [name, prop] : kFlags)
                if (flags->contains(name)) crud.Flag(prop, Int(*flags, name));
    }
    for (const json& d : Array(p, "diagrams")) {
        Node& diagram = model.Diagram(Str(d, "name"));
        diagram.Represents(Str(d, "represents"));
        diagram.Flag("ZLFeoFlag", Int(d, "feo"));
        for (const json& b : Array(d, "boxes"))
            if (b.is_string()) diagram.Box(Ansi(b.get<std::string>()));
    }
    for (const json& o : Array(p, "others")) {
        Node& other = model.Other(Str(o, "class"), Str(o, "name"));
        Keyed(other, o);
    }
}

} // namespace

bool ReadJsonSeed(const std::string& text, Builder* builder, std::string* repository,
                  std::string* owner, std::string* error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const std::exception& e) {
        if (error) *error = std::string("not a JSON seed: ") + e.what();
        return false;
    }
    try {
        if (!root.is_object()) {
            if (error) *error = "a seed is a JSON object";
            return false;
        }
        if (repository) *repository = Str(root, "repository");
        if (owner) *owner = Str(root, "owner");
        for (const json& u : Array(root, "users"))
            builder->User(Str(u, "name"), Str(u, "login"), Bool(u, "admin"));
        for (const json& p : Array(root, "profiles")) {
            std::vector<std::pair<std::string, std::string>> grants;
            auto grant = p.find("grant");
            if (grant != p.end() && grant->is_object())
                for (auto it = grant->begin(); it != grant->end(); ++it)
                    if (it.value().is_array())
                        for (const json& type : it.value())
                            if (type.is_string())
                                grants.push_back({Ansi(it.key()), Ansi(type.get<std::string>())});
            builder->Profile(Str(p, "name"), grants);
        }
        for (const json& l : Array(root, "libraries")) {
            Node& lib = builder->Library(Str(l, "name"));
            lib.Text("Auto-Archive", Bool(l, "auto_archive") ? "Y" : "N");
            lib.Text("UD Enabled", Bool(l, "ud_enabled") ? "Y" : "N");
            for (const json& a : Array(l, "assign"))
                lib.Assign(Str(a, "user"), Str(a, "profile"));
            for (const json& d : Array(l, "diagrams"))
                ReadDiagram(lib, d);
            for (const json& p : Array(l, "process_models"))
                ReadProcessModel(lib, p);
        }
    } catch (const std::exception& e) {
        if (error) *error = std::string("bad seed value: ") + e.what();
        return false;
    }
    return true;
}

} // namespace objmodel::seed
