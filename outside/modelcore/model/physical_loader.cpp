// Reads the parts of a model file that lie beside its entities and relationships: templates,
// edit styles, triggers, physical objects and physical-property values, synonyms,
// data-warehouse rules, the diagram's definition, the user-defined property values of the
// classes without a field of their own, and datatypes that migrated columns set for themselves.
// Every name must exist (entities, attributes, domains, key groups, styles, physical objects,
// properties of the DBMS that apply to the owner); otherwise the load is refused with a message
// naming it. Update-column names of triggers are kept as written: a name that matches no column
// is the model's to keep.
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

namespace modelcore::model {

// The returned value is a raw pointer into the string just stored. It stays good while that
// element exists unchanged, because appending to a deque leaves its existing elements where they
// are; a vector would break the pointers already written into rows.
KDMVAL KeepText(PhysicalModel& model, const std::string& text) {
    model.texts.push_back(text);
    return reinterpret_cast<KDMVAL>(model.texts.back().c_str());
}

namespace {

using nlohmann::json;

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fallback stands in for an absent key only. A key that is present with an empty text yields
// that empty text, and one holding null or a number is refused.
std::string Text(const json& o, const char* key, const std::string& fallback = "") {
    if (!o.contains(key)) return fallback;
    if (!o.at(key).is_string()) throw Error(std::string("\"") + key + "\" must be a text.");
    return o.at(key).get<std::string>();
}

bool Bool(const json& o, const char* key) {
    if (!o.contains(key)) return false;
    if (!o.at(key).is_boolean()) throw Error(std::string("\"") + key + "\" must be true or false.");
    return o.at(key).get<bool>();
}

// An absent key yields a shared empty array, so callers can loop over the result without a test.
// The reference otherwise points into the parsed document, which must outlive its use.
const json& Array(const json& o, const char* key) {
    static const json empty = json::array();
    if (!o.contains(key)) return empty;
    if (!o.at(key).is_array()) throw Error(std::string("\"") + key + "\" must be a list.");
    return o.at(key);
}

const json& Object(const json& o, const char* key) {
    static const json empty = json::object();
    if (!o.contains(key)) return empty;
    if (!o.at(key).is_object()) throw Error(std::string("\"") + key + "\" must be an object.");
    return o.at(key);
}

// Matches exactly, including case, and returns the code paired with the text: "post" gives 1 for a
// script type, while "Post" is refused. `what` serves only the error message.
int Choice(const std::string& text, std::initializer_list<std::pair<const char*, int>> choices,
           const char* what) {
    for (const auto& [name, code] : choices)
        if (text == name) return code;
    throw Error(std::string("Unknown ") + what + " \"" + text + "\".");
}

// Compares without regard to case. It serves physical-property names and physical object types;
// the names of entities, domains, key groups and styles are compared exactly.
bool SameName(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

// Works for the length of one load: it fills the window's physical model in place and keeps the
// style names, which the rows are looked up by, just until the load ends.
class PhysicalLoader {
  public:
    explicit PhysicalLoader(Window& w) : w_(w), m_(w.physical) {}

    // The order of the steps matters. Styles must be rows before domains and attributes name them,
    // and physical objects before the properties of entities refer to them. The main lists are
    // made even when the file has no such section, so their handles are set after a successful
    // load.
    void Load(const json& root) {
        m_.definition = Text(root, "definition");
        m_.storedProcedures = Kept(kTmplColumns);
        m_.scripts = Kept(kTmplColumns);
        m_.schemaProcedures = Kept(1);
        m_.schemaScripts = Kept(1);
        for (const json& t : Array(root, "storedProcedures"))
            LoadTemplate(t, false);
        for (const json& t : Array(root, "scripts"))
            LoadTemplate(t, true);
        m_.styles = Kept(kStyleColumns);
        for (const json& s : Array(root, "editStyles")) {
            const std::string name = Text(s, "name");
            if (name.empty() || styles_.count(name))
                throw Error("Edit style \"" + name + "\" is unnamed or named twice.");
            const int type =
                Choice(Text(s, "type", "edit"),
                       {{"edit", 0}, {"dropdown", 1}, {"checkbox", 2}, {"radio", 3}, {"mask", 4}},
                       "edit style type");
            styles_[name] = AddRow(m_.styles, {KeepText(m_, name), type});
        }
        m_.physicalObjects = Kept(kDpoColumns);
        for (const json& o : Array(root, "physicalObjects"))
            LoadPhysicalObject(o);
        m_.rules = Kept(kRuleColumns);
        for (const json& r : Array(root, "dataRules"))
            LoadRule(r);
        for (const json& d : Array(root, "domains"))
            LoadDomain(d);
        for (const json& e : Array(root, "entities"))
            LoadEntity(e);
        // Relationships are paired by position, not by name: the third one in the file belongs to
        // the third in the window that is not a subcategory link. Filtering those links out keeps
        // the two sequences in step, and at() throws if the file lists more than the window holds.
        size_t index = 0;
        std::vector<Relationship*> relationships;
        for (Relationship* r : w_.relationships)
            if (r->type != KDM_REL_SUBCATEGORY) relationships.push_back(r);
        for (const json& r : Array(root, "relationships"))
            LoadRelationship(r, relationships.at(index++));
    }

  private:
    // Each list made for the model must come from here. Recording the handle in `keptLists` is
    // what lets a failed load release it and lets WindowOfRow trace a row back to its window.
    HUDS Kept(int columns) {
        const HUDS list = Store::Get().NewList(columns, true);
        if (!list) throw Error("The core has no room for another list.");
        m_.keptLists.push_back(list);
        return list;
    }

    // Appends one row to the list's flat value array and returns its handle. The row is brought to
    // exactly the list's column count, since a shorter or longer one would shift the columns of
    // the rows after it.
    KDMROW AddRow(HUDS list, std::initializer_list<KDMVAL> values) {
        RowList* l = Store::Get().List(list);
        std::vector<KDMVAL> row(values);
        row.resize(static_cast<size_t>(l->columns), 0);
        l->values.insert(l->values.end(), row.begin(), row.end());
        return Store::Get().Row(list, l->Rows() - 1);
    }

    // Builds the value set of one object, checking names against the keys the window defines for
    // that class; a class without a key list refuses any name. An empty object still gives an
    // empty set. Values that are not texts are stored as their JSON form, so 5 becomes "5".
    UdpValues* Udp(const json& values, int cls) {
        auto* set = w_.Make<UdpValues>();
        if (!values.is_object()) throw Error("User-defined property values must be an object.");
        auto it = w_.udpKeyLists.find(cls);
        for (const auto& [name, value] : values.items()) {
            const UdpKey* key = nullptr;
            if (it != w_.udpKeyLists.end())
                for (const UdpKey& k : it->second->keys)
                    if (k.name == name) key = &k;
            if (!key) throw Error("Unknown user-defined property \"" + name + "\".");
            set->values[key->id] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        return set;
    }

    // Searches the window's entities but not its views, and passes over subcategory entries so
    // that one sharing the name is not taken for the table.
    Entity* EntityNamed(const std::string& name) {
        for (Entity* e : w_.entities)
            if (e->name == name && !e->subcategory) return e;
        throw Error("Unknown entity \"" + name + "\".");
    }

    Domain* DomainNamed(const std::string& name) {
        for (Domain* d : w_.domains)
            if (d->name == name) return d;
        throw Error("Unknown domain \"" + name + "\".");
    }

    KDMROW StyleNamed(const std::string& name) {
        auto it = styles_.find(name);
        if (it == styles_.end()) throw Error("Unknown edit style \"" + name + "\".");
        return it->second;
    }

    // Stores the template once, then attaches it by adding its row handle to the schema's list, to
    // the lists of the named tables, or to both. A stored procedure gets type 0 without its "type"
    // being read.
    void LoadTemplate(const json& t, bool script) {
        const std::string name = Text(t, "name");
        if (name.empty()) throw Error("A template needs a name.");
        const int type =
            script ? Choice(Text(t, "type", "pre"), {{"pre", 0}, {"post", 1}}, "script type") : 0;
        const KDMROW row = AddRow(script ? m_.scripts : m_.storedProcedures,
                                  {KeepText(m_, name), KeepText(m_, Text(t, "code")), type});
        if (Bool(t, "attached")) AddRow(script ? m_.schemaScripts : m_.schemaProcedures, {row});
        for (const json& table : Array(t, "tables")) {
            const Entity* e = EntityNamed(table.get<std::string>());
            // The map creates a zero handle on first use, so the table's list is made when its
            // first template arrives and reused for later ones. References into a std::map survive
            // further insertions.
            HUDS& list = (script ? m_.tableScripts : m_.tableProcedures)[e];
            if (!list) list = Kept(1);
            AddRow(list, {row});
        }
    }

    // The values of properties given by name, for the DBMS's (or the client's) definitions
    // that apply to the owner kind (and physical object type).
    HUDS Properties(const json& values, const KDMEPPBLOCK* block, int key, int ownerKind,
                    int objectType, const std::string& owner, HUDS list = 0) {
        // An empty object returns the list passed in, which is 0 unless the caller supplied one. A
        // given list is appended to, which lets a table's DBMS and client values share one list,
        // told apart by the key in the first column.
        if (!values.is_object()) throw Error("Physical properties must be an object.");
        if (values.empty()) return list;
        if (!block) throw Error(owner + " has physical properties its DBMS does not know.");
        if (!list) list = Kept(kEppColumns);
        for (const auto& [name, value] : values.items()) {
            const KDMEPPDEF* def = nullptr;
            // The definitions end at a property id of -1. A definition without its own name takes
            // its label from the block's name table, indexed by property id. For the PowerBuilder
            // client block, the name built by PowerBuilderEppNameStr is accepted as well. With
            // several matches the last one wins.
            for (const KDMEPPDEF* d = block->definitions; d->propertyId != -1; ++d) {
                const char* label = d->name[0] ? d->name : block->nameTable[d->propertyId];
                char buffer[64];
                if (SameName(name, label) || (block == ClientGetEpps(1) &&
                                              SameName(name, PowerBuilderEppNameStr(d, buffer))))
                    def = d;
            }
            // Picks the slot of `appliesTo`: tables use 0, indexes 1 and synonyms 2, while
            // physical objects start at 4 plus their type. Type 2 thus reads slot 6, and a type
            // above 3 would pass the last slot, 7, so it is refused before the array is read.
            const int flag = ownerKind < 4 ? ownerKind : 4 + objectType;
            if (!def || flag > 7 || !def->appliesTo[flag])
                throw Error("Unknown physical property \"" + name + "\" of " + owner + ".");
            // A property set to true keeps an empty text; the presence of its row is what marks it
            // as set. One set to false gets no row, though its name has already been checked by
            // then.
            std::string text;
            if (value.is_boolean()) {
                if (!value.get<bool>()) continue; // an unset yes/no property reads "No"
            } else {
                text = value.is_string() ? value.get<std::string>() : value.dump();
            }
            // A property of value type 5 holds the name of another physical object, which must
            // already be in the list with the referenced type. That type is stored in the row's
            // last column; other properties have 0 there.
            if (def->valueType == 5 &&
                !epp_dpo_find(m_.physicalObjects, w_.dbms, def->referencedType, text.c_str()))
                throw Error("Unknown physical object \"" + text + "\".");
            AddRow(list, {key, def->propertyId, KeepText(m_, text), 0, 0, 0, 0, 0,
                          def->valueType == 5 ? def->referencedType : 0});
        }
        return list;
    }

    void LoadPhysicalObject(const json& o) {
        const KDMEPPBLOCK* block = dbms_epps(w_.dbms);
        const std::string typeName = Text(o, "type");
        const std::string name = Text(o, "name");
        const KDMEPPTYPE* type = nullptr;
        // The type table ends at a negative type id. Without a block for the DBMS the loop does
        // not run, and the type is reported as unknown.
        for (const KDMEPPTYPE* t = block ? block->types : nullptr; t && t->typeId >= 0; ++t)
            if (SameName(typeName, t->name)) type = t;
        if (!type) throw Error("Unknown physical object type \"" + typeName + "\".");
        if (name.empty()) throw Error("A physical object needs a name.");
        if (epp_dpo_find(m_.physicalObjects, w_.dbms, type->typeId, name.c_str()))
            throw Error("Two physical objects are named \"" + name + "\".");
        // The values may refer to objects listed before this one.
        const HUDS values = Properties(Object(o, "properties"), block, w_.dbms, 4, type->typeId,
                                       "physical object \"" + name + "\"");
        // The row is added after its properties are resolved, so an object cannot refer to itself
        // or to one listed later.
        AddRow(m_.physicalObjects,
               {w_.dbms, type->typeId, 0, KeepText(m_, name), 0, static_cast<KDMVAL>(values)});
    }

    void LoadRule(const json& r) {
        const std::string name = Text(r, "name");
        if (name.empty()) throw Error("A data-warehouse rule needs a name.");
        const int type = Choice(Text(r, "type"),
                                {{"refresh", 1},
                                 {"append", 2},
                                 {"backup", 3},
                                 {"recovery", 4},
                                 {"archive", 5},
                                 {"purge", 6}},
                                "data-warehouse rule type");
        const KDMROW row =
            AddRow(m_.rules, {KeepText(m_, name), type, KeepText(m_, Text(r, "definition"))});
        for (const json& t : Array(r, "tables")) {
            // A table new to the map starts with seven zero slots. The rule type is the index, so
            // a purge rule goes to slot 6 and slot 0 stays unused. A filled slot means a second
            // rule of that type, or the same rule naming the table twice; both are refused.
            auto& slots = m_.tableRules[EntityNamed(t.get<std::string>())];
            if (slots[type]) throw Error("A table has two " + Text(r, "type") + " rules.");
            slots[type] = row;
        }
    }

    // Keeps three separate sets for a domain: its own values under class 8, and those meant for
    // attributes and columns, whose names are checked against the keys of classes 3 and 4 but
    // which are filed under kinds 2 and 3.
    void LoadDomain(const json& d) {
        Domain* domain = DomainNamed(Text(d, "name"));
        if (d.contains("editStyle")) m_.editStyles[domain] = StyleNamed(Text(d, "editStyle"));
        m_.udp[8][domain] = Udp(Object(d, "udp"), 8);
        m_.domainUdp[2][domain] = Udp(Object(d, "attributeUdp"), 3);
        m_.domainUdp[3][domain] = Udp(Object(d, "columnUdp"), 4);
    }

    KeyGroup* GroupNamed(Entity* e, const std::string& name) {
        for (KeyGroup* g : e->keyGroups)
            if (g->name == name) return g;
        throw Error("Entity \"" + e->name + "\" has no key group \"" + name + "\".");
    }

    // Files two sets for the same key group, class 7 and class 6, then the index's physical
    // properties. A group without such properties gets no entry in `indexEpps`.
    void LoadKeyGroup(const json& k, KeyGroup* g) {
        m_.udp[7][g] = Udp(Object(k, "udp"), 7);
        m_.udp[6][g] = Udp(Object(k, "indexUdp"), 6);
        const HUDS values = Properties(Object(k, "physicalProperties"), dbms_epps(w_.dbms), w_.dbms,
                                       1, 0, "index \"" + g->name + "\"");
        if (values) m_.indexEpps[g] = values;
    }

    void LoadEntity(const json& j) {
        Entity* e = EntityNamed(Text(j, "name"));
        for (const json& a : Array(j, "attributes")) {
            Attribute* att = nullptr;
            // Only an attribute the entity owns is matched; a migrated one of the same name is
            // passed over. The styles below are then filed under the attribute's column record,
            // not the attribute itself.
            for (Attribute* x : e->attributes)
                if (x->name == Text(a, "name") && x->owned) att = x;
            if (!att) continue; // the main loader has refused what is wrong
            if (a.contains("editStyle"))
                m_.editStyles[att->coldom] = StyleNamed(Text(a, "editStyle"));
            if (a.contains("migratedEditStyle"))
                m_.migratedEditStyles[att->coldom] = StyleNamed(Text(a, "migratedEditStyle"));
        }
        // The primary key is taken to be the first key group, so it needs no name here; the other
        // groups are found by name.
        if (j.contains("primaryKey")) LoadKeyGroup(j.at("primaryKey"), e->keyGroups.front());
        for (const json& k : Array(j, "keyGroups"))
            LoadKeyGroup(k, GroupNamed(e, Text(k, "name")));
        HUDS epps = Properties(Object(j, "physicalProperties"), dbms_epps(w_.dbms), w_.dbms, 0, 0,
                               "table \"" + e->name + "\"");
        // The client's values are appended to the list of DBMS values from the step before, or
        // start a new list if that step made none.
        epps = Properties(Object(j, "clientProperties"), ClientGetEpps(w_.client), w_.client, 0, 0,
                          "table \"" + e->name + "\"", epps);
        if (epps) m_.tableEpps[e] = epps;
        for (const json& t : Array(j, "triggers"))
            LoadTrigger(t, e);
        for (const json& s : Array(j, "synonyms")) {
            const std::string name = Text(s, "name");
            if (name.empty()) throw Error("A synonym needs a name.");
            HUDS& list = m_.synonyms[e];
            if (!list) list = Kept(kSynColumns);
            const HUDS values = Properties(Object(s, "physicalProperties"), dbms_epps(w_.dbms),
                                           w_.dbms, 2, 0, "synonym \"" + name + "\"");
            // The synonym's table column stays 0; the table is known from the map key the list is
            // filed under. The properties value is 0 when the synonym has none.
            AddRow(list, {KeepText(m_, name), KeepText(m_, Text(s, "owner")),
                          Bool(s, "public") ? 1 : 0, values, 0});
        }
    }

    void LoadTrigger(const json& t, Entity* e) {
        const std::string name = Text(t, "name");
        if (name.empty()) throw Error("A trigger of \"" + e->name + "\" needs a name.");
        // Events combine as bits, so "insert" and "delete" together give 1 + 4 = 5, and repeating
        // an event changes nothing.
        int events = 0;
        for (const json& ev : Array(t, "events"))
            events |= Choice(ev.get<std::string>(), {{"insert", 1}, {"update", 2}, {"delete", 4}},
                             "trigger event");
        if (!events) throw Error("Trigger \"" + name + "\" fires on no event.");
        const int fire = Choice(Text(t, "fire", "after"),
                                {{"before", 0}, {"after", 1}, {"instead of", 2}}, "trigger firing");
        const int scope =
            Choice(Text(t, "scope", "row"), {{"row", 0}, {"statement", 1}}, "trigger scope");
        // A missing "updateColumns" leaves the handle 0, while an empty one gives a list without
        // rows, so the two cases remain distinct. The names go into column 2, with the first two
        // columns left 0.
        HUDS columns = 0;
        if (t.contains("updateColumns")) {
            columns = Kept(3);
            for (const json& c : Array(t, "updateColumns"))
                AddRow(columns, {0, 0, KeepText(m_, c.get<std::string>())});
        }
        HUDS& list = m_.triggers[e];
        if (!list) list = Kept(kTrigColumns);
        AddRow(list, {KeepText(m_, name), events, fire, scope, KeepText(m_, Text(t, "body")),
                      KeepText(m_, Text(t, "old")), KeepText(m_, Text(t, "new")), 0, 0, columns});
    }

    void LoadRelationship(const json& j, Relationship* r) {
        m_.udp[12][r] = Udp(Object(j, "physicalUdp"), 12);
        // Each key names the source attribute of a migrated column, and its value replaces the
        // datatype on the migrated column's own record, leaving the source as it is. All the
        // columns this relationship migrates from that name are set; a name without one is
        // refused.
        for (const auto& [from, type] : Object(j, "datatypes").items()) {
            bool found = false;
            for (Attribute* a : r->migrated)
                if (a->source && a->source->name == from) {
                    a->coldom->properties[KDM_PROP_DATATYPE] = type.get<std::string>();
                    found = true;
                }
            if (!found) throw Error("No column migrates from \"" + from + "\".");
        }
    }

    Window& w_;
    PhysicalModel& m_;
    std::map<std::string, KDMROW> styles_;
};

} // namespace

// `jsonRoot` must point to an nlohmann::json, as it is cast back without a check. On any exception
// the lists made so far are dropped and their handles cleared, so that closing the window does not
// release them again; the exception then goes on to the caller.
void LoadPhysicalModel(const void* jsonRoot, Window& window) {
    try {
        PhysicalLoader(window).Load(*static_cast<const json*>(jsonRoot));
    } catch (...) {
        for (HUDS list : window.physical.keptLists)
            Store::Get().DropKeptList(list);
        window.physical.keptLists.clear();
        throw;
    }
}

} // namespace modelcore::model

namespace modelcore::model {

// A row handle carries its list's handle above the low 20 bits: row (5 << 20) + 3 belongs to list
// 5. The search covers just the lists recorded in the physical models, and the window returned
// still belongs to the store.
Window* WindowOfRow(KDMROW row) {
    const HUDS list = row >> 20;
    for (const auto& w : Store::Get().Windows())
        for (HUDS kept : w->physical.keptLists)
            if (kept == list) return w.get();
    return nullptr;
}

// The column must be one that holds a text pointer or 0; a number stored there would be read as an
// address. The text is not copied, so it lasts no longer than its owner.
const char* RowText(int column, KDMROW row) {
    const char* text = reinterpret_cast<const char*>(Store::Get().Value(column, row));
    return text ? text : "";
}

long RowNumber(int column, KDMROW row) {
    return static_cast<long>(Store::Get().Value(column, row));
}

// Collects handles until the store returns 0 for an index, which marks the end of the list.
std::vector<KDMROW> RowsOf(HUDS list) {
    std::vector<KDMROW> rows;
    for (unsigned i = 0; KDMROW row = Store::Get().Row(list, i); ++i)
        rows.push_back(row);
    return rows;
}

// No rows means no list: the result is 0, as it is when the list cannot be made. Rows are fitted
// to the column count, so with three columns {a} is stored as {a, 0, 0} and a fourth value is
// dropped. The list is not recorded in `keptLists`, so closing a window does not release it.
HUDS MakeRows(int columns, const std::vector<std::vector<KDMVAL>>& rows) {
    if (rows.empty()) return 0;
    const HUDS list = Store::Get().NewList(columns, false);
    RowList* l = Store::Get().List(list);
    if (!l) return 0;
    for (const auto& row : rows)
        for (int c = 0; c < columns; ++c)
            l->values.push_back(c < static_cast<int>(row.size()) ? row[c] : 0);
    return list;
}

} // namespace modelcore::model
