// Reads a model file (JSON) into the records of a window, then derives what the model implies:
// the attributes that migrate through relationships (a parent's primary key, role-named where
// the relationship says so), which entities are dependent, the key group members.
//
// Every name a record refers to must exist: an unknown entity, attribute, domain or user-defined
// property, an identifying cycle, or a value of the wrong type is refused with a message naming
// it, and nothing is loaded.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "outside/modelcore/model/store.h"

namespace modelcore::model {

namespace {

using nlohmann::json;

// Derives from std::runtime_error so that LoadModel's single catch handles it together with the
// errors the JSON library throws.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fallback stands in for a missing key only. A key that is present with an empty text gives
// "", and one that holds null or a number is refused.
std::string Text(const json& object, const char* key, const std::string& fallback = "") {
    if (!object.contains(key)) return fallback;
    const json& value = object.at(key);
    if (!value.is_string()) throw LoadError(std::string("\"") + key + "\" must be a text.");
    return value.get<std::string>();
}

// A number written with a fraction, such as 3.0, is not an integer to the JSON library and is
// refused too.
int Int(const json& object, const char* key, int fallback) {
    if (!object.contains(key)) return fallback;
    const json& value = object.at(key);
    if (!value.is_number_integer())
        throw LoadError(std::string("\"") + key + "\" must be a whole number.");
    return value.get<int>();
}

// A missing key is false. Where the default is true, as for "generate", the caller has to test for
// the key itself.
bool Bool(const json& object, const char* key) {
    if (!object.contains(key)) return false;
    const json& value = object.at(key);
    if (!value.is_boolean()) throw LoadError(std::string("\"") + key + "\" must be true or false.");
    return value.get<bool>();
}

// Returns a reference, either into object or to one shared empty list, so object must outlive the
// loop that runs over the result.
const json& Array(const json& object, const char* key) {
    static const json empty = json::array();
    if (!object.contains(key)) return empty;
    const json& value = object.at(key);
    if (!value.is_array()) throw LoadError(std::string("\"") + key + "\" must be a list.");
    return value;
}

// Matches the whole text, case included, and returns the code paired with it. what appears only in
// the message for a text that is not among the choices.
int Choice(const std::string& text, std::initializer_list<std::pair<const char*, int>> choices,
           const char* what) {
    for (const auto& [name, code] : choices)
        if (text == name) return code;
    throw LoadError(std::string("Unknown ") + what + " \"" + text + "\".");
}

// Fills one window from one document. The name maps hold plain pointers to records made through
// the window and serve to resolve references while loading. An error is thrown from wherever it is
// found and leaves the window half filled, so the caller has to discard it.
class Loader {
  public:
    Loader(Window& w) : w_(w) {}

    // The order of the steps matters: a record can refer only to what an earlier step has
    // registered, and the derived parts (migrated attributes, column order, key groups) need the
    // relationships complete.
    void Load(const json& root) {
        if (!root.is_object()) throw LoadError("A model file holds one object.");
        w_.diagramName = Text(root, "diagram", "Untitled");
        w_.dbms = Int(root, "dbms", 0);
        w_.dbmsVersion = Int(root, "dbmsVersion", 0);
        w_.client = Int(root, "client", 0);
        w_.notation = Text(root, "notation", "IE");
        // The logical notation is the default here, so without "physicalNotation" the value of
        // "notation" must itself be one of these three names.
        w_.physicalNotation = Choice(Text(root, "physicalNotation", w_.notation),
                                     {{"IE", 0}, {"IDEF1X", 1}, {"DM", 2}}, "physical notation");
        // Property definitions come first because LoadUdp refuses a value whose name is not
        // defined yet.
        for (const json& u : Array(root, "udps"))
            LoadUdpKey(u);
        // Rules, defaults and formats must be known before domains and attributes refer to them,
        // and the data-warehouse sources before attributes name their columns.
        LoadSharedObjects(root);
        for (const json& d : Array(root, "domains"))
            LoadDomain(d);
        // Parents are linked in a second pass, so a domain may name a parent that stands later in
        // the list.
        for (const json& d : Array(root, "domains"))
            if (d.contains("parent"))
                domains_.at(Text(d, "name"))->parent = DomainNamed(Text(d, "parent"));
        for (const json& e : Array(root, "entities"))
            LoadEntity(e);
        // Needs all entities, since a subcategory names its parent and its children.
        for (const json& s : Array(root, "subcategories"))
            LoadSubcategory(s);
        for (const json& r : Array(root, "relationships"))
            LoadRelationship(r);
        // Runs once every relationship is linked: a key is complete only when all identifying
        // links into its entity are known.
        Migrate();
        // After the migration, because "columnOrder" and the members of key groups may name
        // migrated attributes.
        for (const json& e : Array(root, "entities"))
            OrderColumns(e);
        for (const json& e : Array(root, "entities"))
            LoadKeyGroups(e);
        for (const json& v : Array(root, "views"))
            LoadView(v);
        for (const json& r : Array(root, "viewRelationships"))
            LoadViewRelationship(r);
        // View columns wait for the view relationships, whose aliases go into the select text. A
        // view that takes columns from another view must stand after it in the list, since that
        // view's columns have to exist already.
        for (const json& v : Array(root, "views"))
            LoadViewColumns(v);
        for (const json& e : Array(root, "entities"))
            LoadChecks(e);
        // After the views, because a subject area may contain views as well as entities.
        for (const json& s : Array(root, "subjectAreas"))
            LoadSubjectArea(s);
        if (root.contains("currentSubjectArea")) {
            const std::string name = Text(root, "currentSubjectArea");
            // The loop does not stop at a match, so among areas of one name the last becomes
            // current.
            for (SubjectArea* sa : w_.subjectAreas)
                if (sa->name == name) w_.currentSubjectArea = sa;
            if (!w_.currentSubjectArea) throw LoadError("Unknown subject area \"" + name + "\".");
        }
        // The selection is resolved among the entities only; the name of a view is refused here.
        for (const json& s : Array(root, "selection"))
            w_.selection.push_back(EntityNamed(s.get<std::string>()));
        LoadPhysicalModel(&root, w_);
    }

  private:
    void LoadUdpKey(const json& u) {
        // The fallback 0 lies outside the range, so a missing class is refused in the same way as
        // a wrong one.
        const int cls = Int(u, "class", 0);
        if (cls < 1 || cls > 13)
            throw LoadError("A user-defined property needs a class from 1 to 13.");
        // A reference to the map's slot: a class seen for the first time gets a null pointer
        // there, which is replaced at once. The count below reads every slot and would fail on a
        // null one.
        UdpKeyList*& list = w_.udpKeyLists[cls];
        if (!list) {
            list = w_.Make<UdpKeyList>();
            list->udpClass = cls;
        }
        UdpKey key;
        // Key ids are unique in the model, whatever the class.
        int total = 0;
        for (const auto& [c, l] : w_.udpKeyLists)
            total += static_cast<int>(l->keys.size());
        // Counts the keys of all classes and adds one, so ids run 1, 2, 3 in file order: after two
        // keys of class 1, the first key of class 3 gets id 3.
        key.id = total + 1;
        key.name = Text(u, "name");
        if (key.name.empty()) throw LoadError("A user-defined property needs a name.");
        key.type = Choice(Text(u, "type", "text"),
                          {{"text", KDM_UDP_TEXT},
                           {"integer", KDM_UDP_INTEGER},
                           {"real", KDM_UDP_REAL},
                           {"date", KDM_UDP_DATE},
                           {"list", KDM_UDP_LIST}},
                          "property type");
        key.defaultValue = Text(u, "default");
        key.definition = Text(u, "definition");
        key.hidden = Bool(u, "hidden");
        for (const json& c : Array(u, "choices"))
            key.choices.push_back(c.get<std::string>());
        list->keys.push_back(key);
    }

    // cls selects the list of definitions to search: 1 entity, 2 table, 3 attribute, 4 column, 5
    // diagram, 9 relationship, 10 stored display, 11 subject area. Without a "udp" key the result
    // is null, while an empty "udp" gives an empty record.
    UdpValues* LoadUdp(const json& object, int cls) {
        if (!object.contains("udp")) return nullptr;
        const json& values = object.at("udp");
        if (!values.is_object()) throw LoadError("\"udp\" must map property names to values.");
        // A class without definitions leaves it at the end of the map, and then any name under
        // "udp" is refused as unknown.
        auto it = w_.udpKeyLists.find(cls);
        auto* set = w_.Make<UdpValues>();
        for (const auto& [name, value] : values.items()) {
            const UdpKey* key = nullptr;
            if (it != w_.udpKeyLists.end())
                for (const UdpKey& k : it->second->keys)
                    if (k.name == name) key = &k;
            if (!key) throw LoadError("Unknown user-defined property \"" + name + "\".");
            // Values are stored as text under the key's id. A value that is not a string keeps its
            // JSON spelling: 5 becomes "5" and true becomes "true".
            set->values[key->id] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        return set;
    }

    // A text with its variants per DBMS: key holds the text, keys + "s" maps DBMS codes to theirs.
    PerDbmsText LoadPerDbms(const json& object, const char* key, const std::string& fallback) {
        // For the key "comment" the plain text is read from "comment" and the variants from
        // "comments". fallback fills only the plain text.
        PerDbmsText text;
        text.text = Text(object, key, fallback);
        const std::string many = std::string(key) + "s";
        if (!object.contains(many)) return text;
        const json& map = object.at(many);
        if (!map.is_object()) throw LoadError("\"" + many + "\" must map DBMS codes to texts.");
        for (const auto& [code, value] : map.items()) {
            char* end = nullptr;
            // strtol must consume the whole code: "12x" stops at the x and is refused. The empty
            // code needs its own test, because there end already points at the terminator.
            const long dbms = std::strtol(code.c_str(), &end, 10);
            if (code.empty() || *end || !value.is_string())
                throw LoadError("\"" + many + "\" must map DBMS codes to texts.");
            text.byDbms[static_cast<int>(dbms)] = value.get<std::string>();
        }
        return text;
    }

    // Datatype properties given by code: only codes a model may set (text, long text, integer
    // and yes/no values; not the domain's own texts, not the computed physical order).
    void LoadProperties(const json& object, std::map<int, std::string>& properties) {
        // Entries overwrite what the map already holds, so a caller sets its own defaults first
        // and calls this afterwards.
        if (!object.contains("properties")) return;
        const json& map = object.at("properties");
        if (!map.is_object()) throw LoadError("\"properties\" must map codes to values.");
        for (const auto& [code, value] : map.items()) {
            // Converting back and comparing keeps one spelling per code: "012" reads as 12, which
            // prints as "12" and is refused, as is "12x".
            const int c = std::atoi(code.c_str());
            const int type = ColDomTypeUdsType(c);
            const bool settable = (type == 0 || type == 1 || type == 4 || type == 5) &&
                                  c != KDM_PROP_PHYSICAL_ORDER && c != KDM_PROP_PHYSICAL_ONLY &&
                                  (c < KDM_PROP_DOMAIN_NAME || c > KDM_PROP_DOMAIN_NOTE);
            if (!settable || std::to_string(c) != code)
                throw LoadError("Unknown column property " + code + ".");
            std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            // Yes/no values are stored as "1" or "0". A JSON true has become "true" on the line
            // before and so gives "1"; anything but "true" and "1" gives "0".
            if (type == 4) text = text == "true" || text == "1" ? "1" : "0";
            properties[c] = text;
        }
    }

    // Registers a domain under its name. "parent" is not read here, as the parent may not be
    // loaded yet.
    void LoadDomain(const json& d) {
        auto* domain = w_.Make<Domain>();
        domain->name = Text(d, "name");
        domain->definition = Text(d, "definition");
        domain->note = Text(d, "note");
        domain->datatype = Text(d, "datatype");
        domain->builtin = Bool(d, "builtin");
        domain->physicalOnly = Bool(d, "physicalOnly");
        domain->physicalName = LoadPerDbms(d, "physicalName", ColumnNameOf(domain->name));
        domain->comment = LoadPerDbms(d, "comment", "");
        LoadProperties(d, domain->properties);
        LoadReferences(d, domain->references);
        // A domain keeps its type in datatype. Dropping the property leaves that field as the one
        // place for it, even when "properties" named the code.
        domain->properties.erase(KDM_PROP_DATATYPE);
        if (!domains_.emplace(domain->name, domain).second)
            throw LoadError("Two domains are named \"" + domain->name + "\".");
        w_.domains.push_back(domain);
    }

    Domain* DomainNamed(const std::string& name) {
        auto it = domains_.find(name);
        if (it == domains_.end()) throw LoadError("Unknown domain \"" + name + "\".");
        return it->second;
    }

    // Finds entities and also subcategory records, which share the map, so a relationship may name
    // a discriminator as its parent. Views are kept in a map of their own.
    Entity* EntityNamed(const std::string& name) {
        auto it = entities_.find(name);
        if (it == entities_.end()) throw LoadError("Unknown entity \"" + name + "\".");
        return it->second;
    }

    // Entities and subcategory discriminators both pass through here and therefore share one set
    // of names. The record already stands in w_.entities on return, which the default ids count
    // on.
    Entity* AddEntity(const std::string& name) {
        auto* e = w_.Make<Entity>();
        e->name = name;
        if (name.empty()) throw LoadError("An entity needs a name.");
        if (!entities_.emplace(name, e).second)
            throw LoadError("Two entities are named \"" + name + "\".");
        w_.entities.push_back(e);
        return e;
    }

    // Builds the default physical name: spaces become underscores and a to z become capitals, so
    // "Order date" gives "ORDER_DATE". Other characters are kept.
    static std::string ColumnNameOf(const std::string& name) {
        std::string out;
        for (char c : name)
            out += c == ' ' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return out;
    }

    void LoadEntity(const json& j) {
        Entity* e = AddEntity(Text(j, "name"));
        // AddEntity has already appended this entity, so the first one without an "id" gets 1001.
        e->id = static_cast<uint32_t>(Int(j, "id", 1000 + static_cast<int>(w_.entities.size())));
        // Views enter their ids into the same set, so an entity and a view cannot share one.
        if (!ids_.insert(e->id).second)
            throw LoadError("Two entities have the id " + std::to_string(e->id) + ".");
        e->definition = Text(j, "definition");
        // Only the first three notes are kept; further ones are ignored without an error.
        const json& notes = Array(j, "notes");
        for (size_t i = 0; i < notes.size() && i < 3; ++i)
            e->notes[i] = notes[i].get<std::string>();
        e->logicalOnly = Bool(j, "logicalOnly");
        e->physicalOnly = Bool(j, "physicalOnly");
        if (e->logicalOnly && e->physicalOnly)
            throw LoadError("Entity \"" + e->name + "\" cannot be logical and physical only.");
        // A missing "generate" means true, which Bool alone would report as false.
        e->generate = !j.contains("generate") || Bool(j, "generate");
        e->owner = Text(j, "owner");
        e->tableName = LoadPerDbms(j, "table", ColumnNameOf(e->name));
        e->comment = LoadPerDbms(j, "comment", "");
        if (j.contains("dwRole"))
            e->dwRole = Choice(Text(j, "dwRole"),
                               {{"automatic", -1}, {"fact", 0}, {"dimension", 1}, {"outrigger", 2}},
                               "data-warehouse role");
        e->dimensionType = Int(j, "dimensionType", 0);
        e->udp = LoadUdp(j, 1);
        if (j.contains("tableUdp")) {
            // LoadUdp looks for the key "udp", so the table's values are wrapped in an object that
            // has it and read with the class for tables.
            json wrapped = {{"udp", j.at("tableUdp")}};
            e->tableUdp = LoadUdp(wrapped, 2);
        }
        e->icon = Text(j, "icon");
        // Names must differ within the entity's own list, case included. Migrated attributes are
        // added later and do not pass this test.
        std::set<std::string> names;
        for (const json& a : Array(j, "attributes")) {
            auto* att = w_.Make<Attribute>();
            att->owner = e;
            att->name = Text(a, "name");
            if (att->name.empty() || !names.insert(att->name).second)
                throw LoadError("Entity \"" + e->name +
                                "\" has an attribute without a name or two of one name.");
            att->definition = Text(a, "definition");
            att->note = Text(a, "note");
            att->key = Bool(a, "key");
            // A key attribute is required whatever "required" says.
            att->required = att->key || Bool(a, "required");
            att->logicalOnly = Bool(a, "logicalOnly");
            // Attributes of a physical-only entity are physical only too, so one marked logical
            // only there is refused by the next test.
            att->physicalOnly = Bool(a, "physicalOnly") || e->physicalOnly;
            if (att->logicalOnly && att->physicalOnly)
                throw LoadError("Attribute \"" + att->name +
                                "\" cannot be logical and physical only.");
            att->coldom = w_.Make<ColDom>();
            if (a.contains("domain")) att->coldom->logicalDomain = DomainNamed(Text(a, "domain"));
            std::string datatype = Text(a, "datatype");
            // Without a type of its own the attribute takes the first one found going up the
            // domain chain: if "Code" has no type and its parent "String" has VARCHAR(20), the
            // attribute gets VARCHAR(20). This needs the parent links set earlier.
            for (const Domain* d = att->coldom->logicalDomain; datatype.empty() && d; d = d->parent)
                datatype = d->datatype;
            att->coldom->properties[KDM_PROP_DATATYPE] = datatype.empty() ? "CHAR(18)" : datatype;
            att->coldom->properties[KDM_PROP_COLUMN_NAME] =
                Text(a, "column", ColumnNameOf(att->name));
            att->coldom->properties[KDM_PROP_NOT_NULL] = att->required ? "1" : "0";
            // Comes after the three defaults above, so a property given by code replaces the
            // derived value.
            LoadProperties(a, att->coldom->properties);
            LoadReferences(a, att->coldom->references);
            LoadSources(a, att);
            att->udp = LoadUdp(a, 3);
            if (a.contains("columnUdp")) {
                json wrapped = {{"udp", a.at("columnUdp")}};
                att->columnUdp = LoadUdp(wrapped, 4);
            }
            e->attributes.push_back(att);
        }
    }

    // Turns one subcategory into a record between the supertype and its subtypes: a link from the
    // parent to the record, then one from the record to each child. The record is an entity in the
    // lists but never gets attributes of its own.
    void LoadSubcategory(const json& s) {
        Entity* parent = EntityNamed(Text(s, "parent"));
        Entity* sub = AddEntity(Text(s, "discriminator"));
        sub->subcategory = true;
        sub->subcatType = Int(s, "type", 3);
        sub->id = static_cast<uint32_t>(Int(s, "id", 5000 + static_cast<int>(w_.entities.size())));
        // Keeps the record out of the physical model; the physical relationship checks skip links
        // with a logical-only end.
        sub->logicalOnly = true;
        auto* up = w_.Make<Relationship>();
        // This link must be the record's first incoming one: KeyOf takes the first entry of
        // asChild as the way to the supertype.
        Link(up, parent, sub, KDM_REL_SUBCATEGORY);
        for (const json& c : Array(s, "children")) {
            auto* down = w_.Make<Relationship>();
            Link(down, sub, EntityNamed(c.get<std::string>()), KDM_REL_SUBCATEGORY);
            // Subtypes inherit the supertype's key, which cannot be null.
            down->noNulls = true;
        }
    }

    // Enters the relationship at both ends and in the window, so all three lists agree. The two
    // phrase records are made here, and callers can fill them without a null test.
    void Link(Relationship* r, Entity* parent, Entity* child, int type) {
        r->parent = parent;
        r->child = child;
        r->type = type;
        r->phrase = w_.Make<TextParam>();
        r->inverse = w_.Make<TextParam>();
        parent->asParent.push_back(r);
        child->asChild.push_back(r);
        w_.relationships.push_back(r);
    }

    void LoadRelationship(const json& j) {
        auto* r = w_.Make<Relationship>();
        const int type = Choice(Text(j, "type", "non-identifying"),
                                {{"identifying", KDM_REL_IDENTIFYING},
                                 {"non-identifying", KDM_REL_NON_IDENTIFYING},
                                 {"many-to-many", KDM_REL_MANY_TO_MANY}},
                                "relationship type");
        Link(r, EntityNamed(Text(j, "parent")), EntityNamed(Text(j, "child")), type);
        r->phrase->text = Text(j, "phrase");
        r->inverse->text = Text(j, "inverse");
        r->definition = Text(j, "definition");
        r->parentRule = Text(j, "parentRule");
        r->childRule = Text(j, "childRule");
        // A many-to-many relationship has no foreign key, so it stays out of the physical model
        // whatever the file says. Migrate passes it over as well.
        r->logicalOnly = Bool(j, "logicalOnly") || type == KDM_REL_MANY_TO_MANY;
        // For an identifying relationship the test ends here and "nullOption" is not read: the
        // migrated attributes are part of the child's key.
        r->noNulls = type == KDM_REL_IDENTIFYING ||
                     Choice(Text(j, "nullOption", "nulls allowed"),
                            {{"nulls allowed", 0}, {"no nulls", 1}}, "null option") == 1;
        const std::string cardinality = Text(j, "cardinality", "zero, one or more");
        // Reads the number after the 8 characters of "exactly ": "exactly 3" gives cardinality 3
        // with cardinalityN 3, and "exactly x" reads as 0 and is refused. The first 3 is the code
        // for this form, not the number.
        if (cardinality.rfind("exactly ", 0) == 0) {
            r->cardinality = 3;
            r->cardinalityN = std::atoi(cardinality.c_str() + 8);
            if (r->cardinalityN < 1) throw LoadError("Bad cardinality \"" + cardinality + "\".");
        } else {
            r->cardinality = Choice(
                cardinality, {{"zero, one or more", 0}, {"one or more", 1}, {"zero or one", 2}},
                "cardinality");
        }
        if (j.contains("ri")) {
            const json& ri = j.at("ri");
            // The position of a name in this list is its index in r->ri, so the order must match
            // the defaults below.
            static const char* kTriggers[6] = {"parentInsert", "parentUpdate", "parentDelete",
                                               "childInsert",  "childUpdate",  "childDelete"};
            for (int i = 0; i < 6; ++i) {
                // A trigger left out of "ri" keeps the record's initial value. The defaults below
                // apply only when "ri" is missing altogether.
                if (!ri.contains(kTriggers[i])) continue;
                r->ri[i] = static_cast<short>(Choice(ri.at(kTriggers[i]).get<std::string>(),
                                                     {{"none", KDM_RI_NONE},
                                                      {"restrict", KDM_RI_RESTRICT},
                                                      {"cascade", KDM_RI_CASCADE},
                                                      {"set null", KDM_RI_SET_NULL},
                                                      {"set default", KDM_RI_SET_DEFAULT},
                                                      {"no action", KDM_RI_NO_ACTION}},
                                                     "referential-integrity action"));
            }
        } else {
            r->ri = {KDM_RI_NONE,     KDM_RI_RESTRICT, KDM_RI_RESTRICT,
                     KDM_RI_RESTRICT, KDM_RI_RESTRICT, KDM_RI_NONE};
        }
        if (j.contains("rolenames"))
            for (const auto& [from, to] : j.at("rolenames").items())
                r->roleNames[from] = to.get<std::string>();
        r->udp = LoadUdp(j, 9);
        // Must follow the setting of logicalOnly, which it checks against physicalOnly.
        LoadPhysicalSide(j, r);
    }

    // The attributes that migrate into the children: a parent's key, which for a subcategory
    // record is the key of its generic parent. Keys are complete before they migrate, so
    // identifying chains are followed parents first; a cycle of them cannot be resolved.
    std::vector<Attribute*> KeyOf(Entity* e) {
        // Returns a copy of the pointers, not a view of e->attributes. Migrate appends to the
        // child's attributes while it walks this result, and for a relationship of an entity with
        // itself that is the same list.
        std::vector<Attribute*> key;
        if (e->subcategory) {
            // Returns in the first round: the first incoming link leads to the supertype, whose
            // key stands for the record's. The call repeats if that parent is a subcategory record
            // too.
            for (Relationship* r : e->asChild)
                return KeyOf(r->parent);
            return key;
        }
        // Completes the parent before its key is read. KeyOf, Complete and Migrate call one
        // another in this way up the identifying chain.
        Complete(e);
        for (Attribute* a : e->attributes)
            if (a->key) key.push_back(a);
        return key;
    }

    // Gives the entity its migrated key attributes, once. complete_ stops a second migration when
    // several children ask for the same parent's key.
    void Complete(Entity* e) {
        if (complete_.count(e)) return;
        // An entity met again while still being completed lies on a cycle: if A identifies B and B
        // identifies A, completing A asks for B's key, which asks for A's again.
        if (!visiting_.insert(e).second)
            throw LoadError("Identifying relationships run in a cycle through \"" + e->name +
                            "\".");
        std::vector<Attribute*> migratedKeys;
        for (Relationship* r : e->asChild) {
            // Non-identifying relationships add nothing to the key and are left for the end, which
            // is also why cycles among them are allowed.
            if (r->type != KDM_REL_IDENTIFYING && r->type != KDM_REL_SUBCATEGORY) continue;
            for (Attribute* a : Migrate(r, true))
                migratedKeys.push_back(a);
            // Set for subtypes as well as for children of identifying relationships, even if no
            // attribute migrated.
            e->dependent = true;
        }
        // Migrated key attributes stand before the entity's own.
        std::vector<Attribute*> ordered = migratedKeys;
        for (Attribute* a : e->attributes)
            if (std::find(migratedKeys.begin(), migratedKeys.end(), a) == migratedKeys.end())
                ordered.push_back(a);
        e->attributes = ordered;
        visiting_.erase(e);
        complete_.insert(e);
    }

    // Copies the parent's key attributes into the child of one relationship and returns the
    // copies. asKey makes them part of the child's key. Each call adds new attributes, so a
    // relationship must pass through here only once.
    std::vector<Attribute*> Migrate(Relationship* r, bool asKey) {
        std::vector<Attribute*> made;
        if (r->child->subcategory) return made; // the subcategory record holds no attributes
        for (Attribute* from : KeyOf(r->parent)) {
            auto* a = w_.Make<Attribute>();
            a->owner = r->child;
            a->owned = false;
            // The source is the parent's attribute, which may itself be migrated; a longer chain
            // is followed one step at a time.
            a->source = from;
            a->via = r;
            a->key = asKey;
            a->physicalOnly = r->physicalOnly;
            a->required = asKey || r->noNulls;
            auto role = r->roleNames.find(from->name);
            if (role != r->roleNames.end()) a->roleName = role->second;
            // With a role name "CustId" to "BuyerId" the child's attribute is called BuyerId;
            // without one it keeps the parent's name.
            a->name = a->roleName.empty() ? from->name : a->roleName;
            a->definition = from->definition;
            // The child gets its own column record with copied properties, so a later change to
            // one side does not reach the other. The referenced rules, defaults and formats remain
            // shared.
            a->coldom = w_.Make<ColDom>();
            a->coldom->logicalDomain = from->coldom->logicalDomain;
            a->coldom->properties = from->coldom->properties;
            a->coldom->references = from->coldom->references;
            // Overwrites the value copied from the parent. A key attribute is normally "1" there,
            // but a relationship that allows nulls needs "0" in the child.
            a->coldom->properties[KDM_PROP_NOT_NULL] = a->required ? "1" : "0";
            // Only a role name changes the column name; otherwise the parent's column name, copied
            // above, stands.
            if (!a->roleName.empty())
                a->coldom->properties[KDM_PROP_COLUMN_NAME] = ColumnNameOf(a->roleName);
            r->migrated.push_back(a);
            r->child->attributes.push_back(a); // keys are put first by Complete
            made.push_back(a);
        }
        return made;
    }

    // All keys are settled first. The attributes of non-identifying relationships are not keys, so
    // adding them afterwards cannot change what any other relationship migrates.
    void Migrate() {
        for (Entity* e : w_.entities)
            if (!e->subcategory) Complete(e);
        for (Relationship* r : w_.relationships)
            if (r->type == KDM_REL_NON_IDENTIFYING) Migrate(r, false);
    }

    // Returns the first match in list order, with migrated keys standing before the entity's own
    // attributes.
    Attribute* AttributeNamed(Entity* e, const std::string& name) {
        for (Attribute* a : e->attributes)
            if (a->name == name) return a;
        throw LoadError("Entity \"" + e->name + "\" has no attribute \"" + name + "\".");
    }

    // The table's column order: the columns the model lists first, then the rest in logical
    // order.
    void OrderColumns(const json& j) {
        // With attributes Id, Name, Date and a "columnOrder" of Date the result is Date, Id, Name.
        // Logical-only attributes are placed as well; readers of the physical side filter them
        // out.
        Entity* e = EntityNamed(Text(j, "name"));
        for (const json& c : Array(j, "columnOrder")) {
            Attribute* a = AttributeNamed(e, c.get<std::string>());
            if (std::find(e->physicalOrder.begin(), e->physicalOrder.end(), a) !=
                e->physicalOrder.end())
                throw LoadError("Entity \"" + e->name + "\" orders \"" + a->name + "\" twice.");
            e->physicalOrder.push_back(a);
        }
        for (Attribute* a : e->attributes)
            if (std::find(e->physicalOrder.begin(), e->physicalOrder.end(), a) ==
                e->physicalOrder.end())
                e->physicalOrder.push_back(a);
    }

    // A key group of the entity; its type text and default index name number it among the
    // groups of its type.
    KeyGroup* AddKeyGroup(Entity* e, int type, const json& k, const std::string& name,
                          const std::string& indexName) {
        // Indexed by the key type code, so the order of the prefixes must follow the codes.
        static const char* kPrefix[4] = {"PK", "AK", "IE", "IF"};
        auto* g = w_.Make<KeyGroup>();
        g->owner = e;
        g->type = type;
        // Counts the groups of this type already present, so it must run before the new one is
        // appended. The primary key starts at 0 and the others at 1: the second AK group gets
        // number 2 and the text "AK2", while the primary key is plain "PK".
        for (const KeyGroup* other : e->keyGroups)
            if (other->type == type) ++g->number;
        if (type != KDM_KEY_PK) ++g->number;
        g->typeText = kPrefix[type] + (g->number ? std::to_string(g->number) : "");
        g->name = Text(k, "name", name);
        // Without a default for the index, the group's name serves. A default such as
        // "XPK%TableName" is stored as it stands; it is not expanded here.
        g->indexName = Text(k, "index", indexName.empty() ? g->name : indexName);
        g->definition = Text(k, "definition");
        g->note = Text(k, "note");
        g->comment = Text(k, "comment");
        // A group takes over its entity's restriction, so a group marked the other way is refused
        // below.
        g->logicalOnly = Bool(k, "logicalOnly") || e->logicalOnly;
        g->physicalOnly = Bool(k, "physicalOnly") || e->physicalOnly;
        if (g->logicalOnly && g->physicalOnly)
            throw LoadError("Key group \"" + g->name + "\" cannot be logical and physical only.");
        e->keyGroups.push_back(g);
        return g;
    }

    // Builds the groups in a fixed order: the primary key, the listed AK and IE groups, then the
    // foreign keys. The index members are derived last, from the finished groups.
    void LoadKeyGroups(const json& j) {
        Entity* e = EntityNamed(Text(j, "name"));
        static const json kNone = json::object();
        // The primary key and one foreign key per relationship are implied by the model; the
        // model may describe the primary key ("primaryKey").
        const json& key = j.contains("primaryKey") ? j.at("primaryKey") : kNone;
        if (!key.is_object()) throw LoadError("\"primaryKey\" must be an object.");
        // Made even when the entity has no key attribute; the group is then empty.
        KeyGroup* pk = AddKeyGroup(e, KDM_KEY_PK, key, "XPK" + e->name, "XPK%TableName");
        // Follows the attribute order, so migrated key attributes lead.
        for (Attribute* a : e->attributes)
            if (a->key) pk->members.push_back(a);
        for (const json& k : Array(j, "keyGroups")) {
            // Only AK and IE can be listed in the file; PK and FK groups come from the model
            // alone.
            const int type = Choice(Text(k, "type", "AK"), {{"AK", KDM_KEY_AK}, {"IE", KDM_KEY_IE}},
                                    "key group type");
            if (Text(k, "name").empty()) throw LoadError("A key group needs a name.");
            KeyGroup* g = AddKeyGroup(e, type, k, "", "");
            for (const json& m : Array(k, "members"))
                g->members.push_back(AttributeNamed(e, m.get<std::string>()));
        }
        for (Relationship* r : e->asChild) {
            // Nothing migrates through a many-to-many relationship or from a parent without a key,
            // and an empty foreign key would be meaningless.
            if (r->migrated.empty()) continue;
            // Counted before the group is added: the first foreign key of entity Order is named
            // "XIF1Order", with the index name "XIF1%TableName".
            const int n = 1 + static_cast<int>(std::count_if(
                                  e->keyGroups.begin(), e->keyGroups.end(),
                                  [](const KeyGroup* g) { return g->type == KDM_KEY_FK; }));
            KeyGroup* g = AddKeyGroup(e, KDM_KEY_FK, kNone, "XIF" + std::to_string(n) + e->name,
                                      "XIF" + std::to_string(n) + "%TableName");
            g->members = r->migrated;
        }
        // members serves the logical side and indexMembers the table's index, so logical-only
        // attributes stay in the first and are left out of the second.
        for (KeyGroup* g : e->keyGroups) {
            for (Attribute* a : g->members) {
                if (a->logicalOnly) continue;
                auto* m = w_.Make<KeyGroupMember>();
                m->group = g;
                m->column = a;
                g->indexMembers.push_back(m);
            }
        }
    }

    // Reads one subject area with its members and stored displays. Members are found by name among
    // views and entities.
    void LoadSubjectArea(const json& j) {
        auto* sa = w_.Make<SubjectArea>();
        sa->name = Text(j, "name");
        sa->definition = Text(j, "definition");
        sa->author = Text(j, "author");
        sa->created = Text(j, "created");
        // An area without a "modified" text counts as last changed when it was created.
        sa->modified = Text(j, "modified", sa->created);
        for (const json& e : Array(j, "entities"))
            sa->entities.push_back(TableOrViewNamed(e.get<std::string>()));
        for (const json& d : Array(j, "storedDisplays")) {
            auto* sd = w_.Make<StoredDisplay>();
            // A display is either a bare name or an object with details; the short form leaves the
            // other fields as the record starts them.
            if (d.is_string()) {
                sd->name = d.get<std::string>();
            } else {
                sd->name = Text(d, "name");
                sd->definition = Text(d, "definition");
                sd->author = Text(d, "author");
                sd->udp = LoadUdp(d, 10);
            }
            sa->displays.push_back(sd);
        }
        sa->udp = LoadUdp(j, 11);
        w_.subjectAreas.push_back(sa);
    }

    // --- Rules, defaults, formats, data-warehouse sources, views and the physical side of
    // relationships.

    void LoadSharedObjects(const json& root) {
        if (root.contains("diagramUdp")) {
            json wrapped = {{"udp", root.at("diagramUdp")}};
            w_.diagramUdp = LoadUdp(wrapped, 5);
        }
        for (const json& r : Array(root, "validationRules"))
            LoadRule(r);
        for (const json& d : Array(root, "defaults")) {
            auto* value = w_.Make<DefaultValue>();
            value->name = Named(d, "default");
            // Records whether the key was present, since an empty default and no default would
            // otherwise both read as "".
            value->hasServer = d.contains("server");
            value->server = Text(d, "server");
            value->hasClient = d.contains("client");
            value->client = Text(d, "client");
            Unique(defaults_, value->name, value, "default");
            w_.defaults.push_back(value);
        }
        for (const json& f : Array(root, "formats")) {
            auto* format = w_.Make<DisplayFormat>();
            format->name = Named(f, "format");
            format->server = Text(f, "server");
            format->client = Text(f, "client");
            format->clientType =
                Choice(Text(f, "clientType", "text"),
                       {{"number", 0}, {"text", 1}, {"date", 2}, {"time", 3}, {"datetime", 4}},
                       "format type");
            // The record points into the strings of format itself, so they are filled before this
            // and must not be changed afterwards while the record is in use.
            format->record.name = format->name.c_str();
            // Null marks a format that is missing from the file, as opposed to one given as an
            // empty text.
            format->record.clientFormat = f.contains("client") ? format->client.c_str() : nullptr;
            format->record.clientType = format->clientType;
            format->record.serverFormat = f.contains("server") ? format->server.c_str() : nullptr;
            Unique(formats_, format->name, format, "format");
            w_.formats.push_back(format);
        }
        for (const json& d : Array(root, "dwSources"))
            LoadSource(d);
    }

    // For records that others refer to by name: a missing name and an empty one are both refused,
    // with what naming the kind of record.
    static std::string Named(const json& object, const char* what) {
        std::string name = Text(object, "name");
        if (name.empty()) throw LoadError(std::string("A ") + what + " needs a name.");
        return name;
    }

    // Registers a name once; emplace leaves the first entry in place when the name is taken. what
    // is used in the plural, so "default" reads "Two defaults are named".
    template <typename T>
    static void Unique(std::map<std::string, T*>& names, const std::string& name, T* object,
                       const char* what) {
        if (!names.emplace(name, object).second)
            throw LoadError(std::string("Two ") + what + "s are named \"" + name + "\".");
    }

    // The counterpart of Unique: finds a registered record by its exact name or refuses the file.
    template <typename T>
    static T* Lookup(const std::map<std::string, T*>& names, const std::string& name,
                     const char* what) {
        auto it = names.find(name);
        if (it == names.end())
            throw LoadError(std::string("Unknown ") + what + " \"" + name + "\".");
        return it->second;
    }

    void LoadRule(const json& j) {
        auto* rule = w_.Make<ValidationRule>();
        rule->name = Named(j, "validation rule");
        // kind is the index into both tables of texts below, so their order must match these
        // codes.
        const int kind = Choice(Text(j, "kind", "expression"),
                                {{"range", 0}, {"list", 1}, {"expression", 2}}, "rule kind");
        static const char* kKinds[3] = {"Min/Max", "Valid Values", "User-Defined"};
        rule->kind = kKinds[kind];
        rule->min = Text(j, "min");
        rule->max = Text(j, "max");
        rule->serverRule = Text(j, "serverRule");
        rule->clientRule = Text(j, "clientRule");
        rule->serverMessage = Text(j, "message");
        rule->clientMessage = Text(j, "warning");
        static const char* kClientKinds[3] = {"Range", "Code Table", "Match"};
        // The client type follows the kind unless the file names one: a "list" rule gets "Code
        // Table".
        rule->clientType = Text(j, "clientType", kClientKinds[kind]);
        const std::pair<const char*, int> flags[] = {
            {"serverOnly", KDM_RULE_NO_CLIENT},
            {"clientOnly", KDM_RULE_NO_SERVER},
            {"check", KDM_RULE_NOT_BINDRULE},
            {"not", KDM_RULE_NOT},
            {"notForReplication", KDM_RULE_NOT_REPLICATION},
            {"quote", KDM_RULE_QUOTE}};
        // Each key that is true sets its own bit, so the options combine freely.
        for (const auto& [key, bit] : flags)
            if (Bool(j, key)) rule->flags |= bit;
        for (const json& v : Array(j, "values"))
            rule->values.push_back({Text(v, "data"), Text(v, "definition"), Text(v, "display")});
        // A list rule without values would allow nothing. Other kinds may carry values but need
        // none.
        if (kind == 1 && rule->values.empty())
            throw LoadError("Validation rule \"" + rule->name + "\" lists no valid values.");
        Unique(rules_, rule->name, rule, "validation rule");
        w_.rules.push_back(rule);
    }

    void LoadSource(const json& j) {
        auto* source = w_.Make<DwSource>();
        source->name = Named(j, "data-warehouse source");
        source->system = Text(j, "system");
        source->host = Text(j, "host");
        source->dbms = Text(j, "dbms");
        for (const json& t : Array(j, "tables")) {
            DwSource::Table table;
            table.name = Text(t, "name");
            for (const json& c : Array(t, "columns")) {
                DwSourceColumn column{Text(c, "name"), Text(c, "datatype"), Text(c, "comment"), ""};
                // The full path, such as "Crm.CUSTOMER.NAME", is stored with the column because
                // LoadSources searches by it.
                column.expandedName = source->name + "." + table.name + "." + column.name;
                table.columns.push_back(column);
            }
            source->tables.push_back(table);
        }
        Unique(sources_, source->name, source, "data-warehouse source");
        w_.dwSources.push_back(source);
    }

    // The source columns an attribute loads from, named "source.table.column".
    void LoadSources(const json& a, Attribute* att) {
        // Keeps pointers to columns inside the sources' vectors. They stay valid because the
        // sources are fully loaded before the first attribute and not extended afterwards.
        for (const json& s : Array(a, "sources")) {
            // An entry that is not a text becomes "", which matches no path since every path
            // contains dots, and is refused below.
            const std::string path = s.is_string() ? s.get<std::string>() : "";
            const DwSourceColumn* found = nullptr;
            for (const DwSource* source : w_.dwSources)
                for (const DwSource::Table& t : source->tables)
                    for (const DwSourceColumn& c : t.columns)
                        if (c.expandedName == path) found = &c;
            if (!found) throw LoadError("Unknown data-warehouse source column \"" + path + "\".");
            att->sources.push_back(found);
        }
    }

    // The rules, defaults and formats a column or domain refers to.
    void LoadReferences(const json& object, std::map<int, Record*>& references) {
        const std::pair<const char*, int> rules[] = {
            {"validation", KDM_PROP_SERVER_VALIDATION},
            {"clientValidation", KDM_PROP_CLIENT_VALIDATION}};
        for (const auto& [key, code] : rules)
            if (object.contains(key))
                references[code] = Lookup(rules_, Text(object, key), "validation rule");
        const std::pair<const char*, int> defaults[] = {{"default", KDM_PROP_SERVER_DEFAULT},
                                                        {"initialValue", KDM_PROP_INITIAL_VALUE}};
        for (const auto& [key, code] : defaults)
            if (object.contains(key))
                references[code] = Lookup(defaults_, Text(object, key), "default");
        const std::pair<const char*, int> formats[] = {{"format", KDM_PROP_SERVER_FORMAT},
                                                       {"clientFormat", KDM_PROP_CLIENT_FORMAT}};
        for (const auto& [key, code] : formats)
            if (object.contains(key))
                references[code] = Lookup(formats_, Text(object, key), "format");
    }

    // Attaches validation rules to the table itself, by name and in the order of the file.
    void LoadChecks(const json& j) {
        Entity* e = EntityNamed(Text(j, "name"));
        for (const json& c : Array(j, "checks"))
            e->checks.push_back(Lookup(rules_, c.get<std::string>(), "validation rule"));
    }

    // Reads the physical texts and flag of a relationship. One marked logical only, which includes
    // every many-to-many, cannot be physical only as well.
    void LoadPhysicalSide(const json& j, Relationship* r) {
        r->fkName = LoadPerDbms(j, "fkName", "");
        r->physicalComment = LoadPerDbms(j, "physicalComment", "");
        r->physicalOnly = Bool(j, "physicalOnly");
        if (r->physicalOnly && r->logicalOnly)
            throw LoadError("A relationship cannot be logical and physical only.");
    }

    // Looks among the views first. LoadView keeps the two sets of names apart, so the order does
    // not change the result, and an unknown name gets EntityNamed's message.
    Entity* TableOrViewNamed(const std::string& name) {
        auto it = views_.find(name);
        return it != views_.end() ? it->second : EntityNamed(name);
    }

    // A view is an Entity record with isView set, kept in w_.views and not in w_.entities, so
    // loops over the entities do not meet it. Its columns are added later by LoadViewColumns.
    void LoadView(const json& j) {
        auto* v = w_.Make<Entity>();
        v->isView = true;
        v->name = Named(j, "view");
        if (entities_.count(v->name) || !views_.emplace(v->name, v).second)
            throw LoadError("Two tables or views are named \"" + v->name + "\".");
        // The view is not in the list yet, so the first one without an "id" gets 8000.
        v->id = static_cast<uint32_t>(Int(j, "id", 8000 + static_cast<int>(w_.views.size())));
        if (!ids_.insert(v->id).second)
            throw LoadError("Two tables or views have the id " + std::to_string(v->id) + ".");
        v->owner = Text(j, "owner");
        v->tableName = LoadPerDbms(j, "table", ColumnNameOf(v->name));
        v->comment = LoadPerDbms(j, "comment", "");
        v->definition = Text(j, "definition");
        v->generate = !j.contains("generate") || Bool(j, "generate");
        v->where = Text(j, "where");
        v->groupBy = Text(j, "groupBy");
        v->staticSql = Text(j, "staticSql");
        v->checkOption = static_cast<short>(
            Choice(Text(j, "checkOption", "none"),
                   {{"none", 0}, {"check", 1}, {"cascaded", 2}, {"local", 3}}, "check option"));
        v->tableUdp =
            j.contains("tableUdp") ? LoadUdp(json{{"udp", j.at("tableUdp")}}, 2) : nullptr;
        w_.views.push_back(v);
    }

    // A view's columns: a column of a table or view it selects from, or an expression.
    void LoadViewColumns(const json& j) {
        // The lookup cannot fail: LoadView has registered each view of the same list before.
        Entity* v = views_.at(Text(j, "name"));
        std::set<std::string> names;
        for (const json& c : Array(j, "columns")) {
            auto* att = w_.Make<Attribute>();
            att->owner = v;
            att->coldom = w_.Make<ColDom>();
            std::string datatype = Text(c, "datatype");
            bool notNull = false;
            if (c.contains("column")) {
                Entity* from = TableOrViewNamed(Text(c, "table"));
                // 1 marks a column taken from a table or view, 2 an expression. Only the first
                // kind has tableRef and columnRef.
                att->viewColumnType = 1;
                att->tableRef = from;
                att->columnRef = AttributeNamed(from, Text(c, "column"));
                const auto& props = att->columnRef->coldom->properties;
                // The three properties read with at are set on every attribute the loader makes,
                // for tables, migrated columns and views alike.
                const std::string& columnName = props.at(KDM_PROP_COLUMN_NAME);
                att->select = from->tableName.text + "." + columnName;
                // An alias replaces the table name in the select text: CUSTOMER.NAME becomes
                // C.NAME when the view links to CUSTOMER under the alias C. If several links to
                // one table have aliases, the last one is used.
                for (const Relationship* r : v->asChild)
                    if (r->parent == from && !r->alias.empty())
                        att->select = r->alias + "." + columnName;
                att->name = Text(c, "name", columnName);
                // A type stated for the view column wins over that of the column it selects.
                // Nullability is always the source column's; an expression counts as nullable.
                if (datatype.empty()) datatype = props.at(KDM_PROP_DATATYPE);
                notNull = props.at(KDM_PROP_NOT_NULL) == "1";
            } else {
                att->viewColumnType = 2;
                att->select = Text(c, "expression");
                att->name = Text(c, "name");
                if (att->select.empty())
                    throw LoadError("View \"" + v->name + "\" has a column that selects nothing.");
            }
            if (att->name.empty() || !names.insert(att->name).second)
                throw LoadError("View \"" + v->name +
                                "\" has a column without a name or two of one name.");
            att->viewComment = Text(c, "comment");
            att->coldom->properties[KDM_PROP_COLUMN_NAME] = att->name;
            att->coldom->properties[KDM_PROP_DATATYPE] = datatype.empty() ? "CHAR(18)" : datatype;
            att->coldom->properties[KDM_PROP_NOT_NULL] = notNull ? "1" : "0";
            att->coldom->properties[KDM_PROP_VIEW_SELECT] = att->select;
            v->attributes.push_back(att);
            // Views take no "columnOrder", so the physical order is the order of the list.
            v->physicalOrder.push_back(att);
        }
    }

    // A view relationship: a table or view (the parent) that a view (the child) selects from.
    void LoadViewRelationship(const json& j) {
        Entity* child = TableOrViewNamed(Text(j, "child"));
        if (!child->isView) throw LoadError("A view relationship needs a view as its child.");
        // Not built with Link, because that would enter the view's link among the relationships of
        // the tables.
        auto* r = w_.Make<Relationship>();
        r->viewLink = true;
        r->parent = TableOrViewNamed(Text(j, "parent"));
        r->child = child;
        r->phrase = w_.Make<TextParam>();
        r->inverse = w_.Make<TextParam>();
        r->alias = Text(j, "alias");
        r->physicalComment = LoadPerDbms(j, "comment", "");
        r->physicalOnly = true;
        // A table's relationship lists hold the relationships among tables only.
        if (r->parent->isView) r->parent->asParent.push_back(r);
        // LoadViewColumns finds the alias through this list.
        child->asChild.push_back(r);
        w_.viewRelationships.push_back(r);
    }

    std::map<std::string, ValidationRule*> rules_;
    std::map<std::string, DefaultValue*> defaults_;
    std::map<std::string, DisplayFormat*> formats_;
    std::map<std::string, DwSource*> sources_;
    // Views by name, kept apart from entities_; LoadView refuses a name that either map holds.
    std::map<std::string, Entity*> views_;
    Window& w_;
    std::map<std::string, Domain*> domains_;
    std::map<std::string, Entity*> entities_;
    // Ids taken by entities and views together.
    std::set<uint32_t> ids_;
    // Entities whose key is settled, and those being settled in the current chain of calls. An
    // entity moves from the second set to the first when Complete ends.
    std::set<Entity*> complete_, visiting_;
};

} // namespace

// Returns the finished window, or null with the reason in *error. On success *error is not
// touched; the pointer must be valid in case of failure.
std::unique_ptr<Window> LoadModel(const std::string& text, const std::string& fileName,
                                  std::string* error) {
    // The model goes into a new window that nobody else sees yet, so a failed load is undone by
    // simply dropping it.
    auto window = std::make_unique<Window>();
    window->fileName = fileName;
    Loader loader(*window);
    try {
        loader.Load(json::parse(text));
    } catch (const std::exception& e) {
        *error = std::string("The model cannot be loaded: ") + e.what();
        return nullptr;
    }
    return window;
}

} // namespace modelcore::model
