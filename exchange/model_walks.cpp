// Walks over the records of a model, and recording the ids the data modeller assigned.
#include "exchange/proc2data.h"
#include "exchange/zlx_model.h"

namespace exchange {
namespace {

// Steps `cursor` to the next present record that `wanted` accepts; false at the end, with the
// cursor back at -1.
template <class R, class Wanted>
bool NextRecord(const std::vector<R>& records, int32_t& cursor, Wanted wanted) {
    for (size_t i = static_cast<size_t>(cursor + 1); i < records.size(); ++i) {
        if (IsPresent(records[i]) && wanted(records[i])) {
            cursor = static_cast<int32_t>(i);
            return true;
        }
    }
    cursor = -1;
    return false;
}

bool Known(int32_t id) {
    return (id & (kNewBit | kExcludedBit)) == 0;
}

bool New(int32_t id) {
    return (id & kNewBit) && !(id & kExcludedBit);
}

const ZlxEntity* OwnerOf(const zlx_model& m, const ZlxEntAttr& a) {
    return a.Owner() < 0 ? nullptr : &m.entities[static_cast<size_t>(a.Owner())];
}

template <class T> void Put(T* out, T value) {
    if (out) *out = value;
}

template <class R> R* RecordAt(std::vector<R>& records, short index) {
    return index >= 0 && static_cast<size_t>(index) < records.size()
               ? &records[static_cast<size_t>(index)]
               : nullptr;
}

} // namespace
} // namespace exchange

using namespace exchange;

short next_actid(zlx_model* m, short* index) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.activityCursor;
    if (!NextRecord(m->activities, cursor, [](const ZlxActivity&) { return true; })) return 0;
    Put(index, static_cast<short>(cursor));
    return 1;
}

short next_arrid(zlx_model* m, short* index) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.arrowCursor;
    if (!NextRecord(m->arrows, cursor, [](const ZlxArrow&) { return true; })) return 0;
    Put(index, static_cast<short>(cursor));
    return 1;
}

short verify_KDent(zlx_model* m, int32_t* id, const char** name) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.entityCursor;
    if (!NextRecord(m->entities, cursor, [](const ZlxEntity& e) { return Known(e.Id()); }))
        return 0;
    const ZlxEntity& e = m->entities[static_cast<size_t>(cursor)];
    Put(id, e.Id());
    Put(name, CStr(e.texts[0]));
    return 1;
}

short verify_KDea(zlx_model* m, int32_t* ownerId, int32_t* id, const char** roleName,
                  const char** baseName) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.attributeCursor;
    auto wanted = [&](const ZlxEntAttr& a) {
        const ZlxEntity* owner = OwnerOf(*m, a);
        return Known(a.Id()) && owner && Known(owner->Id());
    };
    if (!NextRecord(m->attributes, cursor, wanted)) return 0;
    const ZlxEntAttr& a = m->attributes[static_cast<size_t>(cursor)];
    Put(ownerId, OwnerOf(*m, a)->Id());
    Put(id, a.Id());
    Put(roleName, CStr(a.texts[0]));
    Put(baseName, CStr(a.texts[1]));
    return 1;
}

short new_KDent(zlx_model* m, short* index, const char** name, const char** secondText) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.entityCursor;
    if (!NextRecord(m->entities, cursor, [](const ZlxEntity& e) { return New(e.Id()); })) return 0;
    const ZlxEntity& e = m->entities[static_cast<size_t>(cursor)];
    Put(index, static_cast<short>(cursor));
    Put(name, CStr(e.texts[0]));
    Put(secondText, CStr(e.texts[1]));
    return 1;
}

short new_KDea(zlx_model* m, short* index, int32_t* ownerId, const char** roleName,
               const char** baseName, const char** thirdText) {
    if (!m) return 0;
    int32_t& cursor = m->runtime.attributeCursor;
    auto wanted = [&](const ZlxEntAttr& a) {
        const ZlxEntity* owner = OwnerOf(*m, a);
        return New(a.Id()) && owner && !(owner->Id() & kExcludedBit);
    };
    if (!NextRecord(m->attributes, cursor, wanted)) return 0;
    const ZlxEntAttr& a = m->attributes[static_cast<size_t>(cursor)];
    const ZlxEntity* owner = OwnerOf(*m, a);
    Put(index, static_cast<short>(cursor));
    Put(ownerId, EffectiveId(owner->Id(), owner->AltId()));
    Put(roleName, CStr(a.texts[0]));
    Put(baseName, CStr(a.texts[1]));
    Put(thirdText, CStr(a.texts[2]));
    return 1;
}

void new_KDent_id(zlx_model* m, short index, int32_t altId, short value1, short value2) {
    if (!m) return;
    if (ZlxEntity* e = RecordAt(m->entities, index)) {
        e->SetI32(12, altId);
        e->SetI16(16, value1);
        e->SetI16(18, value2);
    }
}

void new_KDea_id(zlx_model* m, short index, int32_t value, int32_t altId, short value16) {
    if (!m) return;
    if (ZlxEntAttr* a = RecordAt(m->attributes, index)) {
        a->SetI32(24, value);
        a->SetI32(28, altId);
        a->SetI16(34, value16);
    }
}
