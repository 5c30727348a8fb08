// The library's write path (object rows, text and physical properties, members, features,
// deletes and the deletion log), header loading and the catalogue look-ups of the repository in
// use. This file decides where a row lands, what a delete takes and who is marked; the
// statements are the store's (store/objects.h, store/rows.h, store/deletes.h,
// store/catalogue.h). Operations and their rules: model/writes.h.
#include <cstring>
#include <set>

#include "model/writes.h"

#include "model/accounts.h"

#include "store/catalogue.h"
#include "store/deletes.h"
#include "store/objects.h"
#include "store/security.h"

#include "objmodel/qvmodel.h"
#include "objmodel/qvprop.h"

namespace objmodel {

// --- Catalogue ----------------------------------------------------------------------------------
namespace {

// Fills the class cache from the catalogue of the repository in use. It is called at the head of
// each class look-up below and returns at once when the cache is filled or no repository is in
// use. A failed or empty read leaves the cache empty, so the next look-up reads again, and until
// then the built-in tables answer.
void LoadClasses() {
    if (!S().classes.empty() || !S().repoInUse) return;
    HRTM t = 0;
    if (Catalogue::Classes(RepoDb(), &t) != 0 || !t) return;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        State::ClassInfo info;
        info.kind = static_cast<int>(CellInt(t, 1, row));
        info.name = CellText(t, 2, row);
        info.isPlugin = static_cast<int>(CellInt(t, 3, row));
        // The cells are read by position, so the order here must match the columns of the
        // catalogue statement. A second row with the same id would replace the first.
        S().classes[static_cast<unsigned short>(CellInt(t, 0, row))] = info;
    }
    rtm_delete(t);
    // The name index is built from the finished map. try_emplace keeps the id met first when two
    // classes share a name, so a later one doesn't take the name over.
    for (const auto& [id, info] : S().classes)
        S().classIdsByName.try_emplace(info.name, id);
    // Only a read that brought classes moves the stamp. Names taken from the built-in tables
    // before it can be told apart from catalogue names by comparing stamps.
    if (!S().classes.empty()) ++S().classesStamp;
}

} // namespace

unsigned long ClassCatalogueStamp() {
    LoadClasses(); // a catalogue read now changes the names from here on
    return S().classesStamp;
}

// The catalogue's names come first. CQVObject::GetClassId answers for names the catalogue lacks,
// and for all names while no repository is in use. A null name gives 0.
unsigned short ClassIdByName(const char* name) {
    if (!name) return 0;
    LoadClasses();
    const auto found = S().classIdsByName.find(std::string_view(name));
    if (found != S().classIdsByName.end()) return found->second;
    return CQVObject::GetClassId(name);
}

// The pointer for a catalogue class points into the cached entry and lasts only as long as that
// entry; ClassNameById gives a copy to keep. An id found nowhere gives an empty string, not null.
const char* ClassName(unsigned short id) {
    LoadClasses();
    auto it = S().classes.find(id);
    if (it != S().classes.end()) return it->second.name.c_str();
    static const char* const kNames[] = {
        "",       "Quorvant",           "Library",          "Diagram",      "Subject Area",
        "Entity", "Attribute",          "Stored Display",   "Relationship", "Domain",
        "User",   "Permission Profile", "Permission Object"};
    // The index is the id itself, so the bound must stay equal to the number of names in the
    // table: id 5 gives "Entity", and 12, the last, gives "Permission Object".
    if (id < 13) return kNames[id];
    static const char* const kLists[] = {"Repositories", "Users", "Permission Profiles",
                                         "Permission Objects", "Libraries"};
    // The list classes start at id 20, so 22 reads entry 2, "Permission Profiles". The range must
    // grow with the table.
    if (id >= 20 && id <= 24) return kLists[id - 20];
    return "";
}

std::string ClassNameById(unsigned short id) {
    return ClassName(id);
}

// The kind decides where InsertObject may put an object: 1 and 5 go to the top, 2 is a library, 3
// is a unit. The catalogue's value wins over the built-in ids. An id known to neither counts as 4,
// which as an ordinary model object needs a container.
int ClassKind(unsigned short id) {
    LoadClasses();
    auto it = S().classes.find(id);
    if (it != S().classes.end()) return it->second.kind;
    if (id == 1) return 1;
    if (id == 2) return 2;
    if (id == 3) return 3;
    if (id >= 10 && id <= 12) return 5;
    if (id >= 20 && id <= 24) return 6;
    return 4;
}

// Asks the catalogue on each call and keeps nothing. An id of 0 stands for no such property, which
// WriteObjectProperty answers with QV_NOT_FOUND.
long TextPropId(const char* name) {
    if (!name || !S().repoInUse) return 0;
    int64_t id = 0;
    Catalogue::TextPropId(RepoDb(), name, &id);
    return static_cast<long>(id);
}

long PhysicalPropId(const char* name, long classFilter) {
    if (!name || !S().repoInUse) return 0;
    // Any negative filter means any class. Folding them to -1 lets -1 and -5 share one cache
    // entry.
    const long filter = classFilter < 0 ? -1L : classFilter;
    // The repository is part of the key, because the same name may have another id in another
    // repository. Switching repositories therefore needs no clearing of this cache.
    if (const auto known = S().physPropIds.find(
            std::tuple<uint32_t, long, std::string_view>(S().repoInUse, filter, name));
        known != S().physPropIds.end())
        return known->second;
    int64_t id = 0;
    if (classFilter < 0)
        Catalogue::PhysPropIdAnyClass(RepoDb(), name, &id);
    else
        Catalogue::PhysPropIdForClass(RepoDb(), name, classFilter, &id);
    // Only found ids are kept, so a property added to the catalogue after a miss is found by a
    // later call. The name is copied into the key, as the caller's pointer may not outlast the
    // call.
    if (id != 0)
        S().physPropIds.emplace(std::make_tuple(S().repoInUse, filter, std::string(name)),
                                static_cast<long>(id));
    return static_cast<long>(id);
}

// --- Destination --------------------------------------------------------------------------------
namespace {
CQVObject* g_destination = nullptr; // the target unit of the apply that runs (null: none)
} // namespace

// The previous target is kept and put back by the destructor, so scopes can nest: an inner apply
// redirects CreateObjectRow to its own unit and the outer target returns afterwards. Scopes must
// end in the reverse order of their start.
DestinationScope::DestinationScope(CQVObject* targetUnit) : m_previous(g_destination) {
    g_destination = targetUnit;
}

DestinationScope::~DestinationScope() {
    g_destination = m_previous;
}

CQVObject* CurrentDestination() {
    return g_destination;
}

// --- Writes -------------------------------------------------------------------------------------
namespace {

bool Exists(int64_t id) {
    return Rows::Exists(RepoDb(), id);
}

// Either test is enough. The class id covers objects whose catalogue kind is a unit, and the cast
// covers a unit object whose class id says otherwise.
bool IsUnit(CQVObject* object) {
    return ClassKind(object->GetClassId()) == 3 || dynamic_cast<CQVPersistenceUnit*>(object);
}

// The current id of the unit that holds an object in memory (0: none on its context chain).
uint32_t UnitHolding(CQVObject* object) {
    // The walk starts with the object itself, so a unit gives its own id. A null object gives 0,
    // which CreateObjectRow relies on when there is no context.
    for (CQVObject* o = object; o; o = o->GetContext())
        if (IsUnit(o)) return o->GetId();
    return 0;
}

} // namespace

KDMRC InsertObject(const NewObject& entry, uint32_t* id) {
    return InsertObject(entry, id, nullptr);
}

// Works out the container, unit, library, depth and parent of the new row, then writes it in one
// transaction. *id and *place are set only after the commit, so on a failure the caller's
// variables keep their values.
KDMRC InsertObject(const NewObject& entry, uint32_t* id, StoredPlace* place) {
    Db& db = RepoDb();
    const int kind = ClassKind(entry.classId);
    int64_t unitId = 0, libraryId = 0, depth = 0, parentId = entry.parentId;
    int64_t containerId = entry.containerId;
    // Where the writers that add rows below the container take turns: the container's unit, or
    // the container itself where it lies in none (a library).
    int64_t addingScope = 0;
    // Repositories, libraries, users and profiles live at the top.
    const bool topLevel = entry.classId == QV_CLASS_LIBRARY || kind == 1 || kind == 5;
    // A container named for a top-level object is dropped without an error, and the row gets
    // neither unit nor library. A parent id the caller gave is still stored.
    if (topLevel) containerId = 0;
    // Everything is checked before the first write.
    if (containerId) {
        ObjectPlace container;
        bool found = false;
        KDMRC rc = Objects::PlaceOf(db, containerId, &container, &found);
        if (rc != 0) return rc;
        if (!found) return QV_NOT_FOUND;
        const int containerKind = ClassKind(static_cast<unsigned short>(container.classId));
        const int64_t containerUnit = container.unitId;
        const int64_t containerLibrary = container.libraryId;
        const int64_t containerDepth = container.depth;
        // This follows the container even when entry.unitId sends the row to another unit, since
        // the sequence number taken below is a place among the container's rows.
        addingScope = containerUnit ? containerUnit : containerId;
        if (kind == 3) {
            // A unit (or a version of one) lives in a library.
            if (containerKind != 2) return QV_BAD_HANDLE;
            // The unit's own id isn't known yet, so unitId stays 0 here and is filled in once the
            // counter has given it. A caller's parentId is kept; otherwise the library is the
            // parent.
            libraryId = containerId;
            if (!parentId) parentId = containerId;
        } else if (entry.unitId && entry.unitId == containerId) {
            // The caller named the container as the unit as well, so the object lies directly in
            // it at depth 1.
            unitId = containerId;
            libraryId = containerLibrary;
            depth = 1;
        } else if (entry.unitId) {
            // The destination unit of an apply, which may differ from the container's own.
            rc = Objects::LibraryOf(db, entry.unitId, &libraryId);
            if (rc != 0) return rc;
            // The destination needs an object row of its own, or the new row would name a unit
            // that isn't there.
            if (!Exists(entry.unitId)) return QV_NOT_FOUND;
            unitId = entry.unitId;
            // Depth follows the container, not the destination unit: below an entity at depth 1
            // the new row gets 2, whichever unit it goes to.
            depth = containerDepth + 1;
        } else if (containerKind == 2) {
            // An object other than a unit, placed straight in a library, belongs to no unit:
            // unitId and depth stay 0.
            libraryId = containerId;
            depth = 0;
        } else if (containerKind == 3) {
            unitId = containerId;
            libraryId = containerLibrary;
            depth = 1;
        } else {
            // Anything deeper inherits unit and library from its container and lies one level
            // below it. In an entity of unit 7 at depth 1, an attribute gets unit 7 and depth 2.
            unitId = containerUnit;
            libraryId = containerLibrary;
            depth = containerDepth + 1;
        }
        if (!parentId) parentId = containerId;
    } else if (kind == 3) {
        return QV_BAD_HANDLE; // a unit needs its library
    } else if (!topLevel) {
        return QV_NOT_FOUND; // a model object needs its container
    }
    Tx tx(db);
    KDMRC rc = tx.Status();
    int64_t newId = 0, change = 0;
    if (rc == 0) rc = Counters::Next(db, "object", &newId);
    if (rc == 0) rc = Counters::Change(db, &change);
    if (rc != 0) return rc;
    // A unit is its own unit. DeleteObjectTree recognises units by this equality, so it must be
    // set before the row is filled.
    if (kind == 3) unitId = newId;
    ObjectRow row;
    rc = Objects::NextSeq(db, containerId, addingScope, &row.seq);
    if (rc != 0) return rc;
    row.id = newId;
    row.classId = entry.classId;
    row.name = entry.name;
    row.containerId = containerId;
    row.unitId = unitId;
    row.libraryId = libraryId;
    row.depth = depth;
    row.parentId = parentId;
    row.parentRel = entry.parentRel;
    // The first object of a copy chain is its own origin: a new object 40 stores 40, and a copy of
    // it passes 40 on and keeps it.
    row.originId = entry.originId ? entry.originId : newId;
    row.typeCode = entry.typeCode;
    row.isTemplate = entry.isTemplate;
    row.isArchive = entry.isArchive;
    row.isHidden = entry.isHidden;
    row.isDerived = entry.isDerived;
    row.hasDescription = entry.hasDescription;
    row.description = entry.description;
    row.createdAt = NowSeconds();
    row.createdBy = S().login;
    row.changeSeq = change;
    rc = Objects::Insert(db, row);
    if (rc == 0 && kind == 3) rc = Objects::InsertUnit(db, newId);
    // An entity created in a diagram joins the diagram's "<Main Subject Area>".
    if (rc == 0 && entry.classId == QV_CLASS_ENTITY && containerId && unitId == containerId) {
        int64_t main = 0;
        // An area id of 0 means the diagram has no such area. The entity is then stored without a
        // membership, and the insert still succeeds.
        rc = Objects::MainSubjectArea(db, containerId, &main);
        if (rc == 0 && main)
            rc = AddMember(static_cast<uint32_t>(main), static_cast<uint32_t>(newId));
    }
    if (rc == 0) rc = tx.Commit();
    if (rc != 0) return rc;
    *id = static_cast<uint32_t>(newId);
    if (place) {
        place->containerId = static_cast<uint32_t>(containerId);
        place->unitId = static_cast<uint32_t>(unitId);
        place->libraryId = static_cast<uint32_t>(libraryId);
    }
    return 0;
}

// Like the writers below, it works on the repository in use and hands the session's login to the
// store as the one who writes.
KDMRC TouchObject(uint32_t objectId) {
    return Rows::Touch(RepoDb(), S().login, objectId);
}

KDMRC SetTextProp(uint32_t objectId, long propId, const std::string& value) {
    return Rows::SetTextProp(RepoDb(), S().login, objectId, propId, value);
}

KDMRC SetPhysProp(uint32_t objectId, long propId, const PhysValue& value) {
    return Rows::SetPhysProp(RepoDb(), S().login, objectId, propId, value);
}

KDMRC AddMember(uint32_t areaId, uint32_t memberId) {
    return Rows::AddMember(RepoDb(), S().login, areaId, memberId);
}

KDMRC SetFeature(uint32_t objectId, long featureId, uint32_t displayId, const FeatureValue& value) {
    return Rows::SetFeature(RepoDb(), S().login, objectId, featureId, displayId, value);
}

// Gathers and checks the whole tree first and opens the transaction only then, so the refusals for
// a missing object or the caller's own user come before anything is written.
KDMRC DeleteObjectTree(uint32_t objectId) {
    Db& db = RepoDb();
    if (!objectId || !Exists(objectId)) return QV_NOT_FOUND;
    // The tree: contents by container and unit, and the versions taken of a unit.
    std::vector<int64_t> ids;
    KDMRC rc = Deletes::Tree(db, objectId, &ids);
    if (rc != 0) return rc;
    const std::set<int64_t> inTree(ids.begin(), ids.end());
    // What each object is: the units going with the tree, the model objects whose unit stays
    // (they go to the deletion log) and the users whose sessions end.
    std::vector<TreeObject> objects;
    rc = Deletes::Identify(db, ids, &objects);
    if (rc != 0) return rc;
    std::vector<int64_t> units, logged, users;
    for (const TreeObject& o : objects) {
        if (o.unitId == o.id) units.push_back(o.id);
        // Deleting entity 12 of diagram 7 logs 12, because 7 stays. Deleting diagram 7 itself logs
        // none of its contents, because their unit is in the tree. An object without a unit isn't
        // logged either.
        if (o.unitId && o.unitId != o.id && !inTree.count(o.unitId)) logged.push_back(o.id);
        if (o.classId == QV_CLASS_USER) users.push_back(o.id);
    }
    // The caller's own user stays while its session (in this repository) runs.
    const bool sessionHere = S().sessionId && CurrentRepository() &&
                             CurrentRepository()->Data()->RepoId() == S().repoInUse;
    for (int64_t u : users)
        if (sessionHere && u == S().userId) return QV_LOCKED;

    Tx tx(db);
    rc = tx.Status();
    int64_t change = 0;
    if (rc == 0) rc = Counters::Change(db, &change);
    // Marking, logging and ending sessions come before RemoveTree, while the rows they concern
    // still exist. A failure in one step skips the rest, the commit included.
    if (rc == 0) rc = Deletes::MarkTree(db, change, ids, logged, units, S().login);
    // A deleted user's sessions end with their locks and accesses.
    if (rc == 0) rc = EndSessionsOfUsers(users);
    if (rc == 0) rc = Deletes::RemoveTree(db, ids);
    if (rc == 0) rc = tx.Commit();
    return rc;
}

// --- The base Server* operations ----------------------------------------------------------------
KDMRC CreateObjectRow(CQVObject* object) {
    CQVObjectData* d = object->Data();
    CQVObject* context = object->GetContext();
    // A unit, library or list only names its container.
    const uint32_t contextId = context ? context->GetId() : d->containerId;
    // Users and profiles (elements of the repository's lists) live at the top as well.
    const bool atTop =
        (context && dynamic_cast<CQVRepository*>(context)) || ClassKind(object->GetClassId()) == 5;
    // A context that isn't stored yet has id 0, so containers must be created before their
    // contents.
    if (!atTop && !contextId) return QV_NOT_FOUND;
    CQVObject* destination = CurrentDestination();
    // An apply into a unit that has no id yet stops here, before any write.
    if (destination && !destination->GetId()) return QV_NOT_FOUND;
    NewObject entry;
    entry.classId = object->GetClassId();
    entry.name = object->GetName();
    if (atTop) {
        entry.containerId = 0;
    } else if (context && IsUnit(context)) {
        // A unit as context stands for the destination.
        entry.containerId = destination ? destination->GetId() : contextId;
        // Naming the container as the unit too makes InsertObject take its direct branch, with
        // depth 1.
        entry.unitId = entry.containerId;
    } else {
        entry.containerId = contextId;
        // With an entity 30 of unit 7 as context and 9 as destination, the row gets container 30
        // and unit 9. Without a context or a destination this is 0, and InsertObject takes the
        // unit from the container.
        entry.unitId = destination ? destination->GetId() : UnitHolding(context);
    }
    entry.originId = object->GetOriginId(); // a copy keeps the first object of its chain
    entry.description = d->description;
    entry.hasDescription = !d->description.empty();
    entry.isHidden = d->isHidden;
    entry.isDerived = d->isDerived;
    entry.isTemplate = d->isTemplate;
    uint32_t id = 0;
    StoredPlace place;
    // A user's or profile's own rows go with its object row.
    Tx tx(RepoDb());
    // InsertObject opens a Tx of its own inside this one, so the outer commit below has to succeed
    // too before the object counts as stored.
    KDMRC rc = tx.Status();
    if (rc == 0) rc = InsertObject(entry, &id, &place);
    if (rc != 0) return rc;
    // CreateSecurityRows receives only the object, so the id must be on it first. If that step or
    // the commit fails, the id goes back to 0 and the object can be created again.
    object->SetId(id);
    rc = CreateSecurityRows(object);
    if (rc == 0) rc = tx.Commit();
    if (rc != 0) {
        object->SetId(0);
        return rc;
    }
    // InsertObject stored the new id as origin when none was given; this brings the object in
    // memory into line with its row.
    if (!object->GetOriginId()) object->SetOriginId(id);
    object->SetStateWord(object->GetStateWord() | QV_STATE_CREATED);
    d->stored = true;
    // The place comes from InsertObject, which may have chosen another container or unit than the
    // object named, for instance under a destination.
    d->containerId = place.containerId;
    d->unitId = place.unitId;
    d->libraryId = place.libraryId;
    return 0;
}

KDMRC DeleteObjectRow(CQVObject* object) {
    if (!object->GetId()) return QV_NOT_FOUND;
    const KDMRC rc = DeleteObjectTree(object->GetId());
    // The object in memory keeps its id and is only flagged as deleted, and only when the delete
    // went through.
    if (rc == 0) object->SetStateWord(object->GetStateWord() | QV_STATE_DELETED);
    return rc;
}

// The value written is the one the object holds in memory, so a caller sets it there first and
// then passes the name.
KDMRC WriteObjectProperty(CQVObject* object, const char* name) {
    // Logins, flags, grants and assignments (the repository's assignments have no object row).
    if (name && IsSecurityProperty(object, name)) {
        KDMRC rc = WriteSecurityProperty(object, name);
        if (rc == 0 && object->GetId() && object->GetClassId() != QV_CLASS_REPOSITORY)
            rc = TouchObject(object->GetId());
        return rc;
    }
    if (!name || !object->GetId()) return QV_NOT_FOUND;
    const CQVObjectData* d = object->Data();
    const bool isName = std::strcmp(name, "Name") == 0;
    const bool isDescription = std::strcmp(name, "Description") == 0;
    long propId = 0;
    std::string value;
    if (!isName && !isDescription) {
        // Other properties need both a catalogue id and a value in memory; if either is missing,
        // nothing is written. Numbers are stored as text, so 5 becomes "5".
        propId = TextPropId(name);
        auto it = d->props.find(name);
        if (propId <= 0 || it == d->props.end()) return QV_NOT_FOUND;
        value = it->second.isText ? it->second.text : std::to_string(it->second.number);
    }
    if (isName) return Rows::SetName(RepoDb(), S().login, object->GetId(), object->GetName());
    if (isDescription)
        return Rows::SetDescription(RepoDb(), S().login, object->GetId(), d->description);
    return Rows::SetTextProp(RepoDb(), S().login, object->GetId(), propId, value);
}

KDMRC WritePhysicalProperty(CQVObject* object, const CQVProperty& property) {
    if (!object || !object->GetId() || !property.m_nId) return QV_NOT_FOUND;
    const uint32_t id = object->GetId();
    // A physical property called "Name" is the object's own name, so it goes to the object row
    // rather than to a property row. The property still needs an id to get this far.
    if (property.m_nKind == QV_PHYSPROP_TEXT &&
        std::strcmp(static_cast<const char*>(property.m_strName), "Name") == 0)
        return Rows::SetName(RepoDb(), S().login, id, static_cast<const char*>(property.m_strText));
    // An empty value is stored as no row at all, so setting a property to empty removes what was
    // there.
    if (property.m_nKind == QV_PHYSPROP_EMPTY)
        return Rows::DeletePhysProp(RepoDb(), S().login, id, property.m_nId);
    // Exactly one of number, text or reference is filled according to the kind. The flags tell a
    // stored 0 or an empty text from a value that isn't set.
    PhysValue value;
    switch (property.m_nKind) {
    case QV_PHYSPROP_NUMBER:
        value.hasNumber = true;
        value.number = static_cast<int64_t>(property.m_nNumber);
        break;
    case QV_PHYSPROP_TEXT:
        value.hasText = true;
        value.text = static_cast<const char*>(property.m_strText);
        break;
    case QV_PHYSPROP_OBJECT:
        value.refId = property.GetObjectId();
        if (!value.refId) return QV_NOT_FOUND; // a reference to an object not stored yet
        break;
    default:
        return QV_NOT_FOUND;
    }
    return SetPhysProp(id, property.m_nId, value);
}

KDMRC WriteFeature(CQVObject* object, unsigned short featureId, int instance, CQVObject* display) {
    CQVBaseObject* holder = dynamic_cast<CQVBaseObject*>(object);
    if (!holder || !object->GetId() || !display || !display->GetId()) return QV_NOT_FOUND;
    // The feature is looked up in the holder's memory by id, instance and display, so it must have
    // been set there before it can be stored. A negative index means there is none.
    const int index = holder->FindFeature(featureId, instance, display);
    const QVFEATURE* feature = index < 0 ? nullptr : holder->GetFeature(index);
    if (!feature) return QV_NOT_FOUND;
    FeatureValue value;
    value.x1 = feature->rect.left;
    value.y1 = feature->rect.top;
    value.x2 = feature->rect.right;
    value.y2 = feature->rect.bottom;
    // The flag keeps a feature without texts distinct from one that has some.
    value.hasTexts = !feature->strTexts.IsEmpty();
    value.texts = static_cast<const char*>(feature->strTexts);
    return SetFeature(object->GetId(), featureId, display->GetId(), value);
}

KDMRC WriteMember(CQVObject* area, CQVObject* member, bool add) {
    // Both ends must already be stored, for removing as well as for adding, because the row is
    // named by their two ids.
    if (!area || !member || !area->GetId() || !member->GetId()) return QV_NOT_FOUND;
    if (add) return AddMember(area->GetId(), member->GetId());
    return Rows::RemoveMember(RepoDb(), S().login, area->GetId(), member->GetId());
}

// --- Loading ------------------------------------------------------------------------------------
KDMRC LoadHeader(CQVObject* object) {
    if (!object->GetId()) return QV_NOT_FOUND;
    HRTM t = 0;
    KDMRC rc = Objects::Header(RepoDb(), object->GetId(), &t);
    if (rc != 0) return rc;
    if (!t) return QV_NOT_FOUND;
    // The cells below are read by position and must follow the column order of Objects::Header.
    // The row belongs to the result, so everything is taken from it before rtm_delete.
    const HRTMROW row = rtm_nth_row(t, 0);
    CQVObjectData* d = object->Data();
    if (!object->GetClassId()) // a class a caller switched to is kept
        object->SetClassId(static_cast<unsigned short>(CellInt(t, 0, row)));
    object->SetName(CellText(t, 1, row).c_str());
    d->containerId = static_cast<uint32_t>(CellInt(t, 2, row));
    d->unitId = static_cast<uint32_t>(CellInt(t, 3, row));
    d->libraryId = static_cast<uint32_t>(CellInt(t, 4, row));
    object->SetParentId(static_cast<uint32_t>(CellInt(t, 5, row)));
    object->SetParentRel(static_cast<unsigned short>(CellInt(t, 6, row)));
    object->SetOriginId(static_cast<uint32_t>(CellInt(t, 7, row)));
    d->typeCode = static_cast<int>(CellInt(t, 8, row));
    d->isTemplate = static_cast<int>(CellInt(t, 9, row));
    d->isArchive = static_cast<int>(CellInt(t, 10, row));
    d->isHidden = static_cast<int>(CellInt(t, 11, row));
    d->isDerived = static_cast<int>(CellInt(t, 12, row));
    d->description = CellText(t, 13, row);
    object->SetVersion(CellInt(t, 14, row));
    d->stored = true;
    rtm_delete(t);
    // The header row holds only the parent's id, so the class takes a second query. An object
    // without a parent skips it and keeps its parent class as it was.
    if (object->GetParentId()) {
        int64_t parentClass = 0;
        Objects::ClassOf(RepoDb(), object->GetParentId(), &parentClass);
        object->SetParentClass(static_cast<unsigned short>(parentClass));
    }
    return 0;
}

KDMRC LoadTextProps(CQVObject* object) {
    // An object not stored yet has nothing to load, which counts as success here, whereas
    // LoadHeader answers QV_NOT_FOUND.
    if (!object->GetId()) return 0;
    CQVObjectData* d = object->Data();
    HRTM t = 0;
    KDMRC rc = Objects::TextProps(RepoDb(), object->GetId(), &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        // A stored value replaces the one in memory or adds it. Values in memory that have no
        // stored row stay as they are.
        CQVObjectData::Value& v = d->props[CellText(t, 0, row)];
        v.isText = true;
        v.text = CellText(t, 1, row);
    }
    if (t) rtm_delete(t);
    if (object->GetClassId() == QV_CLASS_USER) {
        // A user's account data isn't among the text rows. It is read from the security store and
        // put into the same property map under fixed names.
        rc = Security::User(RepoDb(), object->GetId(), &t);
        if (rc == 0 && t) {
            const HRTMROW row = rtm_nth_row(t, 0);
            // The braces give isText, number and text in that order, so a numeric property has
            // false first and its text empty.
            d->props["Server Id"] = {false, static_cast<long>(CellInt(t, 0, row)), {}};
            d->props["Server Name"] = {true, 0, CellText(t, 1, row)};
            d->props["Is Administrator"] = {false, static_cast<long>(CellInt(t, 2, row)), {}};
            d->props["Is Group"] = {false, static_cast<long>(CellInt(t, 3, row)), {}};
            CQVRepository* repo = d->repository;
            // This property isn't read but worked out: it is 1 when the user's server name equals
            // the owner login of the object's repository, and 0 when they differ or the object has
            // no repository.
            const bool dbo = repo && CellText(t, 1, row) == repo->GetOwnerLogin();
            d->props["Is DBO"] = {false, dbo ? 1L : 0L, {}};
            rtm_delete(t);
        }
    }
    // The security properties come last and only if the reads before them succeeded. After a
    // failure the text values already loaded stay in the object.
    if (rc == 0) rc = LoadSecurityProps(object);
    return rc;
}

} // namespace objmodel
