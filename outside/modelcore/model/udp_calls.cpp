// User-defined properties: key lists per class and property values per object.
#include <cstdlib>
#include <cstring>

#include "outside/modelcore/model/store.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

UdpKeyList* KL(KDMHANDLE h) {
    return S().Find<UdpKeyList>(h, Kind::UdpKeyList);
}

// Takes the record's own slot by reference, so a set made here is stored straight into the entity,
// attribute or relationship and the next call finds it. A set is made only when the slot is empty,
// create is nonzero and there is an owner window to make it in. With no owner, an existing set
// still gives its handle, and an empty slot gives 0.
KDMHANDLE ValuesOf(UdpValues*& slot, Window* owner, int create) {
    if (!slot && create && owner) {
        slot = owner->Make<UdpValues>();
        // The set is registered before its handle goes out, because the value calls reach a set
        // only by looking its handle up in the store.
        S().Register(slot);
    }
    return slot ? slot->handle : 0;
}

// The whole text has to be consumed: strtol stops at the first character it cannot use, so "42"
// ends on the terminator and passes, while "42x" stops at the x and fails.
bool IsInteger(const char* text) {
    char* end = nullptr;
    // Empty text needs its own test, since strtol would leave end at the terminator and the last
    // line would accept it.
    if (!*text) return false;
    std::strtol(text, &end, 10);
    return *end == '\0';
}

bool IsReal(const char* text) {
    char* end = nullptr;
    if (!*text) return false;
    std::strtod(text, &end);
    return *end == '\0';
}

// Accepts a year, month and day that exist in the calendar, written in ten characters such as
// "2024-02-29".
bool IsDate(const char* text) {
    int y, m, d;
    char tail;
    // The length test refuses short forms such as "2024-1-5". The trailing %c catches text left
    // over after the day: "2024-1-015" is ten long, but the day takes "01", the tail takes "5",
    // and the count is 4 instead of 3.
    if (std::strlen(text) != 10 || std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    // February has 29 here so that the table lets a leap day through; the last line then decides
    // whether the year has one. The month is checked before it indexes the table.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    // Only 29 February gets as far as the year test: 2024 passes (divisible by 4, not by 100),
    // 1900 fails (by 100 but not by 400), and 2000 passes (by 400).
    return m != 2 || d < 29 || (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
}

} // namespace

// A class without a key list gives 0, just as a window that is not open does; looking it up does
// not create a list.
KDMHANDLE GetUdpKeyList(HWND window, int udpClass) {
    const Window* w = S().WindowOf(window);
    if (!w) return 0;
    auto it = w->udpKeyLists.find(udpClass);
    return it == w->udpKeyLists.end() ? 0 : it->second->handle;
}

unsigned UdpKeyListCount(KDMHANDLE keyList) {
    const UdpKeyList* kl = KL(keyList);
    return kl ? static_cast<unsigned>(kl->keys.size()) : 0;
}

// Gives 0 when the index is past the end. 0 can stand for "no key" because
// SetUdpListValWithTypeValidation refuses keys that are not positive.
int UdpKeyListGetID(KDMHANDLE keyList, unsigned index) {
    const UdpKeyList* kl = KL(keyList);
    return kl && index < kl->keys.size() ? kl->keys[index].id : 0;
}

// Compares names exactly, case included, and returns the first match in list order. The null test
// has to come before the loop, as comparing a std::string with a null pointer is undefined.
int UdpKeyListLookupID(KDMHANDLE keyList, const char* name) {
    const UdpKeyList* kl = KL(keyList);
    if (!kl || !name) return 0;
    for (const UdpKey& key : kl->keys)
        if (key.name == name) return key.id;
    return 0;
}

// The pointer leads into the key's own string, so it is good only while that key and its name stay
// unchanged. An unknown list or key gives null, which tells it apart from an empty name.
const char* UdpKeyGetName(KDMHANDLE keyList, int key) {
    const UdpKeyList* kl = KL(keyList);
    const UdpKey* k = kl ? kl->Find(key) : nullptr;
    return k ? k->name.c_str() : nullptr;
}

int GetUdpKeyType(KDMHANDLE keyList, int key) {
    const UdpKeyList* kl = KL(keyList);
    const UdpKey* k = kl ? kl->Find(key) : nullptr;
    return k ? k->type : 0;
}

const char* GetUdpKeyDefault(KDMHANDLE keyList, int key) {
    const UdpKeyList* kl = KL(keyList);
    const UdpKey* k = kl ? kl->Find(key) : nullptr;
    return k ? k->defaultValue.c_str() : nullptr;
}

// The window argument only has to be an open one; a new set is made in the entity's own window,
// not in the one passed. If the argument is not open, nothing is created, but the handle of a set
// that already exists is still returned. The four calls below follow the same rule.
KDMHANDLE kdmEntityGetUdpHandle(KDMHANDLE entity, HWND window, int create) {
    Entity* e = S().Find<Entity>(entity, Kind::Entity);
    return e ? ValuesOf(e->udp, S().WindowOf(window) ? e->window : nullptr, create) : 0;
}

// A table is looked up as the same Entity record as its logical side, but its values sit in a slot
// of their own, so setting a table's property leaves the entity's alone.
KDMHANDLE kdmTableGetUdpHandle(KDMHANDLE table, HWND window, int create) {
    Entity* e = S().Find<Entity>(table, Kind::Entity);
    return e ? ValuesOf(e->tableUdp, S().WindowOf(window) ? e->window : nullptr, create) : 0;
}

KDMHANDLE kdmAttributeGetUdpHandle(KDMHANDLE attribute, HWND window, int create) {
    Attribute* a = S().Find<Attribute>(attribute, Kind::Attribute);
    return a ? ValuesOf(a->udp, S().WindowOf(window) ? a->window : nullptr, create) : 0;
}

// As with tables, the column shares the Attribute record and differs only in the slot used.
KDMHANDLE kdmColumnGetUdpHandle(KDMHANDLE column, HWND window, int create) {
    Attribute* a = S().Find<Attribute>(column, Kind::Attribute);
    return a ? ValuesOf(a->columnUdp, S().WindowOf(window) ? a->window : nullptr, create) : 0;
}

KDMHANDLE kdmRelationshipGetUdpHandle(KDMHANDLE relationship, HWND window, int create) {
    Relationship* r = S().Find<Relationship>(relationship, Kind::Relationship);
    return r ? ValuesOf(r->udp, S().WindowOf(window) ? r->window : nullptr, create) : 0;
}

// Null means that no value is stored under the key; the key's default is not consulted here and
// comes from GetUdpKeyDefault. The pointer leads into the stored string, so setting the same key
// again can invalidate it.
const char* GetUdpListVal(KDMHANDLE values, int key) {
    const UdpValues* v = S().Find<UdpValues>(values, Kind::UdpValues);
    if (!v) return nullptr;
    auto it = v->values.find(key);
    return it == v->values.end() ? nullptr : it->second.c_str();
}

// Returns 0 when the value was stored and 1 when it was refused, in which case the old value
// stays. The type is the caller's word: it is not compared with the type recorded for the key. A
// type without a case below is stored unchecked, so empty text is accepted there but not for an
// integer, real or date.
int SetUdpListValWithTypeValidation(KDMHANDLE values, int key, const char* text, int type) {
    UdpValues* v = S().Find<UdpValues>(values, Kind::UdpValues);
    if (!v || key <= 0 || !text) return 1;
    bool ok = true;
    switch (type) {
    case KDM_UDP_INTEGER:
        ok = IsInteger(text);
        break;
    case KDM_UDP_REAL:
        ok = IsReal(text);
        break;
    case KDM_UDP_DATE:
        ok = IsDate(text);
        break;
    // The value set does not record which class it belongs to, so the key is searched for in all
    // the key lists of its window. The text must equal one of the choices exactly; a key that is
    // found in no list, or has no choices, leaves ok false and the value is refused.
    case KDM_UDP_LIST: {
        ok = false;
        for (const auto& [cls, list] : v->window->udpKeyLists)
            if (const UdpKey* k = list->Find(key))
                for (const std::string& c : k->choices)
                    ok = ok || c == text;
        break;
    }
    default:
        break;
    }
    if (!ok) return 1;
    v->values[key] = text;
    return 0;
}
