// Builder: writes a seed tree through the library's write path in one transaction.
#include <set>
#include "seed/builder.h"

#include <cstring>

#include "dbserver/servertypes.h"
#include "model/internal.h"
#include "model/writes.h"
#include "session/repositories.h"
#include "store/catalogue.h"
#include "store/objects.h"
#include "store/security.h"

namespace objmodel::seed {

// --- Node ---------------------------------------------------------------------------------------
Node::Node(std::string k, std::string n) : kind(std::move(k)), name(std::move(n)) {}
Node::~Node() = default;

// Each child is held by its own pointer, so the returned reference stays good when later siblings
// make the vector grow. It names the new child, not this node, so a chained call goes on
// describing the child.
Node& Node::Add(const std::string& k, const std::string& n) {
    children.push_back(std::make_unique<Node>(k, n));
    return *children.back();
}

// The same call gives two kinds: under a process model the child is written by
// Writer::ProcessModel as a "ZLDiagram", elsewhere it is a unit that Commit looks for directly
// beneath a library.
Node& Node::Diagram(const std::string& n) {
    return Add(kind == "process_model" ? "pdiagram" : "diagram", n);
}
Node& Node::ProcessModel(const std::string& n) {
    return Add("process_model", n);
}
Node& Node::Entity(const std::string& n) {
    return Add("entity", n);
}
// The kind follows the parent, but the writer does not test it: whatever hangs below an entity is
// written as an attribute, and whatever hangs below a mirror entity as a "ZLKadmoAttribute".
Node& Node::Attribute(const std::string& n) {
    return Add(kind == "mirror_entity" ? "mirror_attribute" : "attribute", n);
}
Node& Node::Relationship(const std::string& n) {
    return Add("relationship", n);
}
Node& Node::SubjectArea(const std::string& n) {
    return Add("subject_area", n);
}
Node& Node::Display(const std::string& n) {
    return Add("display", n);
}
Node& Node::Activity(const std::string& n) {
    return Add("activity", n);
}
Node& Node::MirrorEntity(const std::string& n) {
    return Add("mirror_entity", n);
}
// The mirror's key is looked up in Writer::Finish, so the mirror may be declared after the
// association. An empty key writes no link.
Node& Node::Association(const std::string& mirrorKey) {
    Node& a = Add("association", "");
    a.first = mirrorKey;
    return a;
}
// The two keys are resolved at different times. The association is the container of the new object
// and must be written before it; the activity is a link looked up in Finish, and an empty or
// unknown activity key fails the whole seed.
Node& Node::Crud(const std::string& activityKey, const std::string& associationKey) {
    Node& c = Add("crud", "");
    c.first = activityKey;
    c.second = associationKey;
    return c;
}
Node& Node::Version(const std::string& n, bool isArchive) {
    Node& v = Add("version", n);
    v.archive = isArchive;
    return v;
}
// The class is looked up by name when the node is written, and a name the catalogue lacks fails
// with QV_BAD_HANDLE. Only a process model's direct children of this kind are written.
Node& Node::Other(const std::string& cls, const std::string& n) {
    Node& o = Add("other", n);
    o.className = cls;
    return o;
}
// From here on the setters return this node, not a child, so they can be chained in any order.
// Keys share one map for the whole seed, across libraries: if two nodes carry the same key, the
// one written later takes it over.
Node& Node::Key(const std::string& k) {
    key = k;
    return *this;
}
// Takes an entity's key, or "*" for the entities of the enclosing diagram. A key that begins with
// '#' is read by Finish as an object id, so an entity meant to be a member needs a key without it.
Node& Node::Member(const std::string& k) {
    members.push_back(k);
    return *this;
}
Node& Node::Rect(const std::string& k, int x1, int y1, int x2, int y2) {
    rects.push_back({k, x1, y1, x2, y2});
    return *this;
}
Node& Node::Link(const std::string& k) {
    link = k;
    return *this;
}
// Unlike the other links this one is resolved while the attribute is inserted, because it becomes
// the parent in the new row. The relationship must therefore be written already, which
// Writer::Diagram sees to within a diagram.
Node& Node::Through(const std::string& k) {
    relationship = k;
    return *this;
}
// Besides the link to the activity, this key supplies the name of a process diagram that was
// declared without one.
Node& Node::Represents(const std::string& k) {
    represents = k;
    return *this;
}
Node& Node::Box(const std::string& k) {
    boxes.push_back(k);
    return *this;
}
// The name must be a physical property the catalogue knows for the node's class or for any class;
// otherwise the write stops with QV_NOT_FOUND.
Node& Node::Flag(const std::string& n, long value) {
    flags.push_back({n, value});
    return *this;
}
Node& Node::Text(const std::string& property, const std::string& value) {
    texts.push_back({property, value});
    return *this;
}
// Read for data-model diagrams only, where it must match one of the six names in Writer::Diagram
// exactly, case included.
Node& Node::Type(const std::string& t) {
    typeName = t;
    return *this;
}
Node& Node::Units(int d, int c) {
    dbms = d;
    client = c;
    return *this;
}
Node& Node::Hidden(bool h) {
    hidden = h;
    return *this;
}
Node& Node::Derived(bool d) {
    derived = d;
    return *this;
}
Node& Node::Template(bool t) {
    isTemplate = t;
    return *this;
}
// These are names, not keys, and both must have been given to the same Builder through User and
// Profile. Users and profiles already in the repository are not searched.
Node& Node::Assign(const std::string& user, const std::string& profile) {
    assignments.push_back({user, profile});
    return *this;
}

// --- Plug-in classes ----------------------------------------------------------------------------
namespace {

// A class of kind 3 is a model and is registered with its own id as its model; the classes of kind
// 4 are registered under the model's id.
struct PluginClass {
    const char* name;
    int kind;
    // Physical properties: name and kind (1 number, 2 text, 3 object reference).
    std::vector<std::pair<const char*, int>> props;
};

// The model class has to stay first: registration takes its id while walking the list and hands it
// to the rows that follow. A class placed before it would be registered with model id 0.
const std::vector<PluginClass>& ProcessModelClasses() {
    // The links to the data model ("ZLKDEntityId", "ZLKDAttributeId") are numbers, not
    // references: a link keeps its partner's id when the partner is deleted, which is how the
    // synchronizer tells a mirror whose partner is gone.
    static const std::vector<PluginClass> classes = {
        {"ZLModel", 3, {{"ZLSyncedFlag", 1}, {"ZLKDDiagramId", 3}, {"ZLQuorvantIdFlag", 1}}},
        {"ZLKadmoAttribute",
         4,
         {{"ZLKDAttributeId", 1},
          {"ZLKDRelationId", 1},
          {"ZLZelmoOnlyFlag", 1},
          {"ZLZelmoGeneratedFlag", 1},
          {"ZLDefinitionString", 2}}},
        {"ZLKadmoEntity",
         4,
         {{"ZLKDEntityId", 1},
          {"ZLKDEntityType", 1},
          {"ZLKDDiagramId", 1},
          {"ZLZelmoOnlyFlag", 1},
          {"ZLZelmoGeneratedFlag", 1},
          {"ZLDefinitionString", 2}}},
        {"ZLActivity", 4, {{"ZLKDSubjectAreaId", 3}, {"ZLZelmoOnlyFlag", 1}, {"ZLActivity", 1}}},
        {"ZLCRUD",
         4,
         {{"ZLActivityRef", 3},
          {"ZLCreateFlag", 1},
          {"ZLReadFlag", 1},
          {"ZLUpdateFlag", 1},
          {"ZLDeleteFlag", 1},
          {"ZLNullFlag", 1},
          {"ZLInsertFlag", 1}}},
        {"ZLIRUN", 4, {{"ZLActivityRef", 3}}},
        {"ZLAssociation", 4, {{"ZLAttributeRef", 3}, {"ZLEntityRef", 3}}},
        {"ZLDiagram", 4, {{"ZLRepresentedActivityRef", 3}, {"ZLFEOFlag", 1}}},
        {"ZLBox", 4, {{"ZLActivityRef", 3}}},
        {"ZLDatastore", 4, {}},
        {"ZLExternal", 4, {}},
        {"ZLJunctionBox", 4, {}},
    };
    return classes;
}

} // namespace

// Safe to call again: "ZLModel" stands for the whole set, and when it exists the call returns 0
// and writes nothing. A class added to the list later therefore does not reach a repository that
// already has the set.
KDMRC RegisterProcessModelClasses() {
    if (!S().repoInUse) return QV_NO_REPOSITORY;
    Db& db = RepoDb();
    bool existing = false;
    KDMRC rc = Catalogue::ClassExists(db, "ZLModel", &existing);
    if (rc != 0 || existing) return rc;
    // Commit calls this with a Tx of its own open on the same database, so the classes last only
    // if that outer one commits too.
    Tx tx(db);
    rc = tx.Status();
    int64_t modelId = 0;
    std::set<std::string> registered;
    for (const PluginClass& c : ProcessModelClasses()) {
        int64_t id = 0;
        if (rc == 0) rc = Counters::Next(db, "class", &id);
        if (c.kind == 3) modelId = id;
        if (rc == 0)
            rc = Catalogue::InsertPluginClass(db, id, c.name, c.kind, c.kind == 3 ? id : modelId);
        // One id per name, whatever class carries it: the properties are registered for any
        // class, so a mirror and the data-model object it is compared with name them alike.
        for (const auto& [prop, kind] : c.props) {
            // The first class that lists a name sets its kind. "ZLActivityRef", for example, is
            // listed by four classes: "ZLCRUD" registers it with kind 3, and "ZLIRUN", "ZLDiagram"
            // and "ZLBox" skip it.
            if (!registered.insert(prop).second) continue;
            int64_t propId = 0;
            if (rc == 0) rc = Counters::Next(db, "property", &propId);
            if (rc == 0) rc = Catalogue::InsertProperty(db, propId, prop, 0, kind);
        }
        // Only the model class gets permission types, one for each of the two names and each with
        // an id of its own.
        if (c.kind == 3) {
            int64_t permId = 0;
            for (const char* perm : {"Read", "Update"}) {
                if (rc == 0) rc = Counters::Next(db, "perm_type", &permId);
                if (rc == 0) rc = Catalogue::InsertPluginPermType(db, permId, perm, c.name, id);
            }
        }
    }
    if (rc == 0) rc = tx.Commit();
    // Done after a failure as well as a success, so that later lookups by name, such as
    // Writer::ClassOf, do not answer from what was remembered before the registration.
    S().ForgetCatalogue();
    return rc;
}

// --- Builder ------------------------------------------------------------------------------------
Builder::Builder() = default;
Builder::~Builder() = default;

// The reference stays good while the Builder lives, however many libraries follow. Nothing touches
// the database until Commit, which writes the libraries in the order they were added.
Node& Builder::Library(const std::string& name) {
    m_libraries.push_back(std::make_unique<Node>("library", name));
    return *m_libraries.back();
}

// The login is matched by name with the server's logins at Commit; one the server does not list is
// still written, with login id -1.
void Builder::User(const std::string& name, const std::string& login, bool admin) {
    m_users.push_back({name, login, admin});
}

void Builder::Profile(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& grants) {
    m_profiles.push_back({name, grants});
}

namespace {

// The parent relation of an attribute to the relationship it migrated through (1 is a
// version's to its unit); "Diagram Get Attributes" gives that parent as Relationship_Id.
constexpr int kThroughRelationship = 2;

// Works in two steps. Diagram and ProcessModel insert the objects, note the id behind each key and
// queue what points at other objects; Finish then resolves the queues, so links may point forward
// or into another library. It holds references to the caller's map and error text, which must
// outlive it, and it needs a repository in use when it is made.
struct Writer {
    Db& db = RepoDb();
    std::map<std::string, uint32_t>& ids;
    std::string& error;
    // Links to write once every object exists: (object, class, property, key).
    struct Ref {
        uint32_t object;
        unsigned short classId;
        std::string prop, key;
        bool number = false; // a link by id (a number), else an object reference
    };
    std::vector<Ref> refs;
    struct Feature {
        std::string key;
        uint32_t display;
        int x1, y1, x2, y2;
    };
    std::vector<Feature> features;
    // A key here is either one the seed gave or '#' and an object id, which lets entities without
    // a key be members.
    std::vector<std::pair<uint32_t, std::string>> memberKeys; // (subject area, key)
    // The entity ids by diagram id, in the order they were written; this is what "*" expands to.
    std::map<uint32_t, std::vector<uint32_t>> diagramEntities;
    std::map<std::string, uint32_t> keyIds;

    Writer(std::map<std::string, uint32_t>& i, std::string& e) : ids(i), error(e) {}

    // Keeps the first message only, so the innermost and most exact one survives when callers wrap
    // the same failure again. It passes rc through and does nothing for 0, so a call can be
    // wrapped whether or not it succeeds.
    KDMRC Fail(KDMRC rc, const std::string& what) {
        if (rc != 0 && error.empty()) error = what + " failed (" + std::to_string(rc) + ")";
        return rc;
    }

    // Plug-in classes get their ids at registration, so they must be registered before this is
    // asked; Commit does that before it writes any object.
    unsigned short ClassOf(const char* name) {
        const unsigned short id = ClassIdByName(name);
        return id;
    }

    // The common path for new objects. Texts and flags hang on the object's id, so they come after
    // InsertObject; if one of them fails, the object is already inserted and it is the caller's
    // rollback that removes it. A null node means no options, key, texts or flags, as for users,
    // profiles, boxes and the implied main subject area.
    KDMRC Insert(unsigned short classId, const std::string& name, uint32_t container,
                 const Node* node, uint32_t* id, int typeCode = 0) {
        NewObject entry;
        entry.classId = classId;
        entry.name = name;
        entry.containerId = container;
        entry.typeCode = typeCode;
        if (node) {
            entry.isHidden = node->hidden;
            entry.isDerived = node->derived;
            entry.isTemplate = node->isTemplate;
        }
        // An attribute that migrated through a relationship derives from it.
        if (node && !node->relationship.empty()) {
            auto relationship = keyIds.find(node->relationship);
            if (relationship == keyIds.end())
                return Fail(QV_NOT_FOUND, "Relationship '" + node->relationship + "'");
            entry.parentId = relationship->second;
            entry.parentRel = kThroughRelationship;
        }
        KDMRC rc = InsertObject(entry, id);
        if (rc != 0) return Fail(rc, "Creating '" + name + "'");
        // Recorded only once the insert has succeeded, so a key in the map has an id behind it. An
        // empty key is not recorded, so looking up an empty key fails.
        if (node && !node->key.empty()) keyIds[node->key] = *id;
        if (node)
            for (const auto& [prop, value] : node->texts) {
                const long propId = TextPropId(prop.c_str());
                if (propId <= 0) return Fail(QV_NOT_FOUND, "Text property '" + prop + "'");
                rc = SetTextProp(*id, propId, value);
                if (rc != 0) return Fail(rc, "Text property '" + prop + "'");
            }
        if (node)
            for (const auto& [flag, value] : node->flags) {
                rc = PhysNumber(*id, classId, flag, value);
                if (rc != 0) return rc;
            }
        return 0;
    }

    // Gives 0 when nothing is found; callers test for that value, as the result of the lookup
    // itself is not passed on.
    int64_t PropId(unsigned short classId, const std::string& name) {
        int64_t id = 0;
        Catalogue::PropIdForClass(db, name, classId, &id); // its class's, else any class's
        return id;
    }

    KDMRC PhysNumber(uint32_t object, unsigned short classId, const std::string& name, long v) {
        const int64_t prop = PropId(classId, name);
        if (!prop) return Fail(QV_NOT_FOUND, "Physical property '" + name + "'");
        PhysValue value;
        value.hasNumber = true;
        value.number = v;
        return Fail(SetPhysProp(object, static_cast<long>(prop), value),
                    "Physical property '" + name + "'");
    }

    // The order of the passes matters. Relationships go first because an attribute looks up the
    // one it migrated through while it is inserted; entities go before subject areas because "*"
    // is expanded from the entities written so far.
    KDMRC Diagram(const Node& d, uint32_t library) {
        uint32_t id = 0;
        // A diagram without a type name gets 0, the same code as "Independent".
        long typeCode = 0;
        if (!d.typeName.empty()) {
            static const char* const kTypes[] = {"Independent", "Active",   "Query",
                                                 "Layout",      "Physical", "Stored Display"};
            // The code is the position in the list: "Query" gives 2 and "Stored Display" gives 5.
            // The -1 tells an unknown name from "Independent", whose code is 0.
            typeCode = -1;
            for (long i = 0; i < 6; ++i)
                if (d.typeName == kTypes[i]) typeCode = i;
            if (typeCode < 0) return Fail(QV_BAD_HANDLE, "Diagram type '" + d.typeName + "'");
        }
        KDMRC rc = Insert(QV_CLASS_DIAGRAM, d.name, library, &d, &id, static_cast<int>(typeCode));
        if (rc == 0) rc = Objects::SetUnitIds(db, id, d.dbms, d.client);
        if (rc != 0) return Fail(rc, "Diagram '" + d.name + "'");
        bool hasMain = false;
        for (const auto& child : d.children)
            hasMain =
                hasMain || (child->kind == "subject_area" && child->name == "<Main Subject Area>");
        // Relationships, entities and their attributes first, then subject areas, then
        // versions.
        for (const auto& r : d.children) {
            if (r->kind != "relationship") continue;
            uint32_t rid = 0;
            rc = Insert(QV_CLASS_RELATIONSHIP, r->name, id, r.get(), &rid);
            if (rc != 0) return rc;
        }
        for (const auto& e : d.children) {
            if (e->kind != "entity") continue;
            uint32_t eid = 0;
            rc = Insert(QV_CLASS_ENTITY, e->name, id, e.get(), &eid);
            if (rc != 0) return rc;
            diagramEntities[id].push_back(eid);
            for (const auto& a : e->children) {
                uint32_t aid = 0;
                rc = Insert(QV_CLASS_ATTRIBUTE, a->name, eid, a.get(), &aid);
                if (rc != 0) return rc;
            }
        }
        // A diagram that has entities but declares no main subject area gets one holding them all:
        // entities 12 and 15 are queued as "#12" and "#15". Without entities none is made.
        if (!hasMain && !diagramEntities[id].empty()) {
            uint32_t sa = 0;
            rc = Insert(QV_CLASS_SUBJECT_AREA, "<Main Subject Area>", id, nullptr, &sa);
            if (rc != 0) return rc;
            for (uint32_t e : diagramEntities[id])
                memberKeys.push_back({sa, "#" + std::to_string(e)});
        }
        for (const auto& s : d.children) {
            if (s->kind != "subject_area") continue;
            uint32_t sa = 0;
            rc = Insert(QV_CLASS_SUBJECT_AREA, s->name, id, s.get(), &sa);
            if (rc != 0) return rc;
            std::vector<std::string> members = s->members;
            // Members listed for the main subject area are replaced, so it holds the diagram's
            // entities whatever the seed says.
            if (s->name == "<Main Subject Area>") members = {"*"};
            for (const std::string& m : members) {
                if (m == "*") {
                    for (uint32_t e : diagramEntities[id])
                        memberKeys.push_back({sa, "#" + std::to_string(e)});
                } else {
                    memberKeys.push_back({sa, m});
                }
            }
            // Children of a subject area are written as stored displays without a look at their
            // kind. Their rectangles are queued with the display's id, since the display itself
            // may have no key.
            for (const auto& disp : s->children) {
                uint32_t did = 0;
                rc = Insert(QV_CLASS_STORED_DISPLAY, disp->name, sa, disp.get(), &did);
                if (rc != 0) return rc;
                for (const Node::RectSpec& r : disp->rects)
                    features.push_back({r.key, did, r.x1, r.y1, r.x2, r.y2});
            }
        }
        for (const auto& v : d.children) {
            if (v->kind != "version") continue;
            // Built here instead of through Insert, so of the version node only the name, the
            // archive flag and the key are used; its texts, flags and children are not written.
            // The version sits in the library beside its diagram and points back to it as parent
            // and origin. Its type code, 6, lies just past the six named types.
            NewObject entry;
            entry.classId = QV_CLASS_DIAGRAM;
            entry.name = v->name;
            entry.containerId = library;
            entry.parentId = id;
            entry.parentRel = 1;
            entry.originId = id;
            entry.typeCode = 6;
            entry.isArchive = v->archive ? 1 : 0;
            uint32_t vid = 0;
            rc = InsertObject(entry, &vid);
            if (rc != 0) return Fail(rc, "Version '" + v->name + "'");
            if (!v->key.empty()) keyIds[v->key] = vid;
        }
        return 0;
    }

    // Two passes over the children: the first writes activities, mirrors and associations, the
    // second what may need them. A CRUD node can then be declared before its association, whose id
    // it needs as container.
    KDMRC ProcessModel(const Node& p, uint32_t library) {
        uint32_t id = 0;
        const unsigned short modelClass = ClassOf("ZLModel");
        KDMRC rc = Insert(modelClass, p.name, library, &p, &id);
        if (rc != 0) return rc;
        for (const auto& c : p.children) {
            uint32_t cid = 0;
            if (c->kind == "activity") {
                rc = Insert(ClassOf("ZLActivity"), c->name, id, c.get(), &cid);
            } else if (c->kind == "mirror_entity") {
                const unsigned short cls = ClassOf("ZLKadmoEntity");
                rc = Insert(cls, c->name, id, c.get(), &cid);
                // Queued as a number, not a reference, so the mirror holds its partner's id as a
                // plain value. A mirror without a link gets no such property.
                if (rc == 0 && !c->link.empty())
                    refs.push_back({cid, cls, "ZLKDEntityId", c->link, true});
                for (const auto& a : c->children) {
                    if (rc != 0) break;
                    uint32_t aid = 0;
                    const unsigned short acls = ClassOf("ZLKadmoAttribute");
                    rc = Insert(acls, a->name, cid, a.get(), &aid);
                    if (rc == 0 && !a->link.empty())
                        refs.push_back({aid, acls, "ZLKDAttributeId", a->link, true});
                }
            } else if (c->kind == "association") {
                const unsigned short cls = ClassOf("ZLAssociation");
                rc = Insert(cls, c->name.empty() ? "Association" : c->name, id, c.get(), &cid);
                if (rc == 0 && !c->first.empty())
                    refs.push_back({cid, cls, "ZLEntityRef", c->first});
            }
            if (rc != 0) return rc;
        }
        // CRUD links live in their association; process diagrams hold their boxes.
        for (const auto& c : p.children) {
            if (c->kind == "crud") {
                auto assoc = keyIds.find(c->second);
                if (assoc == keyIds.end())
                    return Fail(QV_NOT_FOUND, "Association '" + c->second + "'");
                const unsigned short cls = ClassOf("ZLCRUD");
                uint32_t cid = 0;
                rc = Insert(cls, c->name.empty() ? "CRUD" : c->name, assoc->second, c.get(), &cid);
                if (rc == 0) refs.push_back({cid, cls, "ZLActivityRef", c->first});
            } else if (c->kind == "pdiagram") {
                const unsigned short cls = ClassOf("ZLDiagram");
                std::string name = c->name;
                // An unnamed process diagram borrows the name of the sibling whose key it
                // represents: with an activity keyed "a1" and named "Ship", representing "a1"
                // gives "Ship". If the scan yields no name, "Diagram" is used.
                if (name.empty()) {
                    for (const auto& a : p.children)
                        if (a->key == c->represents) name = a->name;
                    if (name.empty()) name = "Diagram";
                }
                uint32_t did = 0;
                rc = Insert(cls, name, id, c.get(), &did);
                if (rc == 0 && !c->represents.empty())
                    refs.push_back({did, cls, "ZLRepresentedActivityRef", c->represents});
                // Each box is an object of its own inside the process diagram, tied to its
                // activity only by the queued link. Listing an activity twice makes two boxes.
                for (const std::string& box : c->boxes) {
                    if (rc != 0) break;
                    const unsigned short bcls = ClassOf("ZLBox");
                    uint32_t bid = 0;
                    rc = Insert(bcls, "Box", did, nullptr, &bid);
                    if (rc == 0) refs.push_back({bid, bcls, "ZLActivityRef", box});
                }
            } else if (c->kind == "other") {
                const unsigned short cls = ClassOf(c->className.c_str());
                if (!cls) return Fail(QV_BAD_HANDLE, "Class '" + c->className + "'");
                uint32_t oid = 0;
                rc = Insert(cls, c->name, id, c.get(), &oid);
            }
            if (rc != 0) return rc;
        }
        return 0;
    }

    // To be called once, after all libraries are written, since any key may be defined by the last
    // of them. It stops at the first key it cannot find, which fails the seed.
    KDMRC Finish() {
        for (const Ref& r : refs) {
            auto it = keyIds.find(r.key);
            if (it == keyIds.end()) return Fail(QV_NOT_FOUND, "Link to '" + r.key + "'");
            const int64_t prop = PropId(r.classId, r.prop);
            if (!prop) return Fail(QV_NOT_FOUND, "Physical property '" + r.prop + "'");
            PhysValue value;
            value.hasNumber = true;
            value.number = it->second;
            // The number is set in both cases and the reference only for a true object link. A
            // mirror linked to entity 40 stores the number 40 alone; a box linked to activity 57
            // stores 57 as number and as reference.
            if (!r.number) value.refId = it->second;
            KDMRC rc = SetPhysProp(r.object, static_cast<long>(prop), value);
            if (rc != 0) return Fail(rc, "Link of '" + r.key + "'");
        }
        for (const auto& [sa, key] : memberKeys) {
            uint32_t member = 0;
            // "#12" is taken as object id 12 without a lookup; any other text must be a key of the
            // seed.
            if (!key.empty() && key[0] == '#') {
                member = static_cast<uint32_t>(std::strtoul(key.c_str() + 1, nullptr, 10));
            } else {
                auto it = keyIds.find(key);
                if (it == keyIds.end()) return Fail(QV_NOT_FOUND, "Member '" + key + "'");
                member = it->second;
            }
            KDMRC rc = AddMember(sa, member);
            if (rc != 0) return Fail(rc, "Member '" + key + "'");
        }
        for (const Feature& f : features) {
            auto it = keyIds.find(f.key);
            if (it == keyIds.end()) return Fail(QV_NOT_FOUND, "Rectangle of '" + f.key + "'");
            FeatureValue value;
            value.x1 = f.x1;
            value.y1 = f.y1;
            value.x2 = f.x2;
            value.y2 = f.y2;
            KDMRC rc = SetFeature(it->second, 1, f.display, value);
            if (rc != 0) return Fail(rc, "Rectangle of '" + f.key + "'");
        }
        // Reached only when all links are written. A key that equals the name of a user, profile
        // or library replaces that entry, since Commit put those in the same map earlier.
        for (const auto& [key, id] : keyIds)
            ids[key] = id;
        return 0;
    }
};

// The server's login ids by name (command 20).
std::map<std::string, int64_t> ServerLogins() {
    std::map<std::string, int64_t> out;
    const char* command = ExtGetAppServerCommand(S().serverType, 20);
    HRTM t = 0;
    if (!command || S().master.Command(command, &t) != 0 || !t) return out;
    const int idCol = rtm_col_index(t, "LoginId"), nameCol = rtm_col_index(t, "LoginName");
    for (UINT r = 0; r < rtm_get_nrows(t) && idCol >= 0 && nameCol >= 0; ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        out[CellText(t, nameCol, row)] = CellInt(t, idCol, row);
    }
    rtm_delete(t);
    return out;
}

} // namespace

// Writes the seed in one transaction, in an order the parts depend on: classes, users, profiles
// with their grants, libraries, then the queued links. Once rc is not 0, the later steps are
// skipped and the transaction is not committed. The map is filled along the way and not emptied on
// failure, so its ids count only when 0 is returned.
KDMRC Builder::Commit(std::map<std::string, uint32_t>* ids) {
    m_error.clear();
    std::map<std::string, uint32_t> local;
    std::map<std::string, uint32_t>& out = ids ? *ids : local;
    // Checked before RepoDb and the Writer, which both work on the repository in use.
    if (!S().repoInUse) {
        m_error = "no repository in use";
        return QV_NO_REPOSITORY;
    }
    const std::map<std::string, int64_t> logins = ServerLogins();
    Db& db = RepoDb();
    // The plug-in classes are part of the seed: registered in its transaction, gone with it.
    Tx tx(db);
    KDMRC rc = tx.Status();
    if (rc == 0 && (rc = RegisterProcessModelClasses()) != 0)
        m_error = "registering the process-model classes failed (" + std::to_string(rc) + ")";
    Writer w(out, m_error);
    std::map<std::string, uint32_t> users, profiles;
    for (const UserSpec& u : m_users) {
        if (rc != 0) break;
        uint32_t id = 0;
        rc = w.Insert(QV_CLASS_USER, u.name, 0, nullptr, &id);
        auto login = logins.find(u.login);
        if (rc == 0)
            rc = w.Fail(Security::InsertUser(db, id, login == logins.end() ? -1 : login->second,
                                             u.login, u.admin),
                        "User '" + u.name + "'");
        users[u.name] = id;
        out[u.name] = id;
    }
    for (const ProfileSpec& p : m_profiles) {
        if (rc != 0) break;
        uint32_t id = 0;
        rc = w.Insert(QV_CLASS_PROFILE, p.name, 0, nullptr, &id);
        if (rc == 0) rc = Security::InsertProfile(db, id);
        for (const auto& [context, type] : p.grants) {
            if (rc != 0) break;
            int64_t perm = 0;
            bool found = false;
            // Permission types are looked up by context and type in the catalogue. The classes
            // were registered above, so a grant can name the types that came with them.
            rc = Catalogue::PermTypeId(db, context, type, &perm, &found);
            if (rc == 0 && !found)
                rc = w.Fail(QV_NOT_FOUND, "Permission '" + context + "/" + type + "'");
            if (rc == 0) rc = Security::InsertGrant(db, id, perm);
        }
        profiles[p.name] = id;
        out[p.name] = id;
    }
    for (const auto& lib : m_libraries) {
        if (rc != 0) break;
        uint32_t id = 0;
        rc = w.Insert(QV_CLASS_LIBRARY, lib->name, 0, lib.get(), &id);
        out[lib->name] = id;
        for (const auto& [user, profile] : lib->assignments) {
            if (rc != 0) break;
            // The test comes before the lookups below because operator[] would add a missing name
            // with id 0 and write an assignment to no one.
            if (!users.count(user) || !profiles.count(profile)) {
                rc = w.Fail(QV_NOT_FOUND, "Assignment of '" + user + "'");
                break;
            }
            rc = Security::InsertAssignment(db, id, users[user], profiles[profile]);
        }
        // Only diagrams and process models are written at this level; a child of another kind is
        // passed over without an error.
        for (const auto& child : lib->children) {
            if (rc != 0) break;
            if (child->kind == "diagram")
                rc = w.Diagram(*child, id);
            else if (child->kind == "process_model")
                rc = w.ProcessModel(*child, id);
        }
    }
    if (rc == 0) rc = w.Finish();
    if (rc == 0) rc = tx.Commit();
    if (rc != 0) S().ForgetCatalogue(); // classes registered by the rolled-back transaction
    // Covers the calls not wrapped in Fail, such as InsertProfile or the final commit, so that a
    // failure does not leave the message empty.
    if (rc != 0 && m_error.empty())
        m_error = "writing the seed failed (" + std::to_string(rc) + ")";
    return rc;
}

// Commit is handed over as the step that fills the repository. It refuses to run without a
// repository in use, so BuildRepository has to select the new one before calling it. The step
// captures ids by reference and is meant for use during this call only.
KDMRC Builder::CreateRepository(const std::string& name, bool replace,
                                std::map<std::string, uint32_t>* ids) {
    m_error.clear();
    std::string why;
    CQVRepository* repo = nullptr;
    const KDMRC rc = BuildRepository(
        name.c_str(), replace, [&] { return Commit(ids); }, &repo, &why);
    // A message left by Commit wins, as it names the object that failed; next comes the reason
    // given by BuildRepository, and last the bare code.
    if (rc != 0 && m_error.empty())
        m_error = why.empty() ? "creating the repository failed (" + std::to_string(rc) + ")" : why;
    return rc;
}

} // namespace objmodel::seed

namespace objmodel::seed {
KDMRC DropRepository(const std::string& name) {
    // The qualification is needed: an unqualified name would find this same function first and
    // call it without end.
    return objmodel::DropRepository(name);
}
} // namespace objmodel::seed
