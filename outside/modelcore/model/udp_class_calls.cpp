// User-defined properties beyond the four classes with fields of their own: the key walk and
// key texts, the classes' names and models, and the value sets of diagrams, indexes, key
// groups, domains (three kinds, inherited along the domain's ancestors), physical relationships,
// subject areas and stored displays. Constant time but for the domain walk (its ancestors).
#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

UdpKeyList* KL(KDMHANDLE h) {
    return Store::Get().Find<UdpKeyList>(h, Kind::UdpKeyList);
}

// Keeps the sets in a map keyed by the object's address, for objects that have no slot in their
// own record. The address is only a key and is never followed.
KDMHANDLE ValuesOf(Window* w, std::map<const void*, UdpValues*>& map, const void* object,
                   int create) {
    // Indexing the map adds a null entry for an object not seen before, even when create is 0.
    // Code that walks these maps must therefore expect null sets. The reference lets the new set
    // be written into that entry without a second lookup.
    UdpValues*& slot = map[object];
    if (!slot && create) {
        slot = w->Make<UdpValues>();
        Store::Get().Register(slot);
    }
    return slot ? slot->handle : 0;
}

// The value set of an object of the kind, or 0; the window must be one that is open.
template <typename T>
KDMHANDLE Of(KDMHANDLE handle, Kind kind, HWND window, int udpClass, int create) {
    // T and kind have to name the same record type, since the kind picks the record and T is what
    // the caller gets it as.
    T* object = Store::Get().Find<T>(handle, kind);
    // A window that is not open gives 0 even if the object has a set, unlike the entity and
    // attribute calls, which still return an existing one. The window is only tested; the set
    // lives in the object's own window.
    if (!object || !Store::Get().WindowOf(window)) return 0;
    return ValuesOf(object->window, object->window->physical.udp[udpClass], object, create);
}

// Indexed by class number, with an unused entry at 0. The order must match kClassModels and the
// class numbers passed to Of: 12, for example, is "Physical Relationship" here, 2 (physical only)
// there, and the number that kdmRelPhysGetUdpHandle uses. A new class also means raising the bound
// of 13 in the two calls that read these tables.
const char* const kClassNames[] = {"",
                                   "Entity",
                                   "Table",
                                   "Attribute",
                                   "Column",
                                   "Diagram",
                                   "Index",
                                   "Key Group",
                                   "Domain",
                                   "Relationship",
                                   "Stored Display",
                                   "Subject Area",
                                   "Physical Relationship",
                                   "Model"};
// Bit 1 logical, bit 2 physical.
const int kClassModels[] = {0, 1, 2, 1, 2, 3, 2, 1, 3, 1, 3, 3, 2, 3};

} // namespace

// Starts a walk for GetNextUdpKey. Positions count from 1, which leaves 0 free to mean that there
// is nothing to read.
unsigned GetHeadUdpKey(KDMHANDLE keyList) {
    const UdpKeyList* kl = KL(keyList);
    return kl && !kl->keys.empty() ? 1 : 0;
}

// Returns the key at the position and moves the position on, setting it to 0 after the last key.
// With two keys, the walk starts at 1, gives the first key and moves to 2, then gives the second
// and moves to 0. The caller should test the position before each call, since it is already 0 when
// the last key comes back.
int GetNextUdpKey(KDMHANDLE keyList, unsigned* position) {
    const UdpKeyList* kl = KL(keyList);
    // A position past the end is possible if the list has become shorter during the walk; it is
    // reset to 0 so that the caller's loop ends.
    if (!kl || !position || *position == 0 || *position > kl->keys.size()) {
        if (position) *position = 0;
        return 0;
    }
    // The key is read before the position moves, because the position still names it.
    const int key = kl->keys[*position - 1].id;
    *position = *position < kl->keys.size() ? *position + 1 : 0;
    return key;
}

// Flag 1 asks whether the key is hidden; any other flag gives 0, as an unknown key does.
int GetUdpKeyFlag(KDMHANDLE keyList, int key, int flag) {
    const UdpKeyList* kl = KL(keyList);
    const UdpKey* k = kl ? kl->Find(key) : nullptr;
    return k && flag == 1 && k->hidden ? 1 : 0;
}

const char* GetUdpKeyName(KDMHANDLE keyList, int key) {
    return UdpKeyGetName(keyList, key);
}

const char* GetUdpKeyDef(KDMHANDLE keyList, int key) {
    const UdpKeyList* kl = KL(keyList);
    const UdpKey* k = kl ? kl->Find(key) : nullptr;
    return k ? k->definition.c_str() : nullptr;
}

const char* kdmUdpKeysGetTypeText(int type) {
    switch (type) {
    case KDM_UDP_TEXT:
        return "Text";
    case KDM_UDP_INTEGER:
        return "Integer";
    case KDM_UDP_REAL:
        return "Real";
    case KDM_UDP_DATE:
        return "Date";
    case KDM_UDP_LIST:
        return "List";
    default:
        return "";
    }
}

// The result is a bit set, so test it with a mask: 3 means that the class belongs to both models.
// The range test keeps a bad class number from reading outside the table.
int kdmUdpKeysGetLogicalPhysical(int udpClass) {
    return udpClass >= 1 && udpClass <= 13 ? kClassModels[udpClass] : 0;
}

const char* kdmUdpKeysGetClassText(int udpClass, int) {
    return udpClass >= 1 && udpClass <= 13 ? kClassNames[udpClass] : "";
}

// Indexes and key groups are the same KeyGroup records. The class number, 6 here and 7 below,
// keeps their values apart, so one record can have a set for each.
KDMHANDLE kdmIndexGetUdpHandle(KDMHANDLE index, HWND window, int create) {
    return Of<KeyGroup>(index, Kind::KeyGroup, window, 6, create);
}

KDMHANDLE kdmKeyGroupGetUdpHandle(KDMHANDLE keyGroup, HWND window, int create) {
    return Of<KeyGroup>(keyGroup, Kind::KeyGroup, window, 7, create);
}

KDMHANDLE kdmRelPhysGetUdpHandle(KDMHANDLE relationship, HWND window, int create) {
    return Of<Relationship>(relationship, Kind::Relationship, window, 12, create);
}

// One domain can have three separate sets, chosen by kind. Kind 1 uses the ordinary class map for
// domains, and kinds 2 and 3 use maps of their own. The kind is checked before it is used as an
// index.
KDMHANDLE kdmDomainGetUdpHandle(KDMHANDLE domain, HWND window, int create, int kind) {
    Domain* d = Store::Get().Find<Domain>(domain, Kind::Domain);
    if (!d || !Store::Get().WindowOf(window) || kind < 1 || kind > 3) return 0;
    auto& map = kind == 1 ? d->window->physical.udp[8] : d->window->physical.domainUdp[kind];
    return ValuesOf(d->window, map, d, create);
}

// Goes from the domain up through its parents and returns the first value found, so a domain's own
// value hides an inherited one. An empty string is still a value and ends the search. Sets are
// asked for with create 0, so reading does not create one for each ancestor. The parent chain must
// not form a loop, or a key with no value would never end the walk.
const char* kdmDomainGetUdpValue(KDMHANDLE domain, HWND window, int key, int kind) {
    for (const Domain* d = Store::Get().Find<Domain>(domain, Kind::Domain); d; d = d->parent)
        if (const char* value =
                GetUdpListVal(kdmDomainGetUdpHandle(d->handle, window, 0, kind), key))
            return value;
    return nullptr;
}
