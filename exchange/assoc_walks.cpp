// The two walks over the association list and the names of its entries.
#include "exchange/assoc_list.h"
#include "exchange/library_state.h"
#include "exchange/proc2data.h"

namespace exchange {
namespace {

const IstEntry* EntryAt(const zlx_model* m, int entry) {
    if (!m || entry < 0 || static_cast<size_t>(entry) >= m->runtime.list.size()) return nullptr;
    return &m->runtime.list[static_cast<size_t>(entry)];
}

const char* AttributeText(zlx_model* m, int entry, size_t text) {
    State().current = m;
    const IstEntry* e = EntryAt(m, entry);
    if (!e) return nullptr;
    const int attribute = AttributeOf(*m, *e);
    return attribute < 0 ? nullptr
                         : CStr(m->attributes[static_cast<size_t>(attribute)].texts[text]);
}

// The walk shared by both calls: steps the list cursor to the next entry that `wanted` accepts
// and whose (entity id, attribute id) pair differs from the last one delivered, has an entity id
// that is not negative and an attribute id that is not negative or -1 (no attribute). False at
// the end, with the cursor back at -1.
template <class Wanted>
bool Step(zlx_model& m, DeliveredPair& last, Wanted wanted, int32_t* entityId, int32_t* attributeId,
          int* entry) {
    ZlxRuntime& rt = m.runtime;
    if (rt.listCursor == -1) last = DeliveredPair{};
    for (size_t i = static_cast<size_t>(rt.listCursor + 1); i < rt.list.size(); ++i) {
        const IstEntry& e = rt.list[i];
        if (!wanted(e)) continue;
        const int32_t ent = EntityIdOf(m, e), att = AttributeIdOf(m, e);
        if (last.any && last.entityId == ent && last.attributeId == att) continue;
        if (ent < 0 || (att < 0 && att != -1)) continue;
        last = DeliveredPair{true, ent, att};
        rt.listCursor = static_cast<int32_t>(i);
        if (entityId) *entityId = ent;
        if (attributeId) *attributeId = att;
        if (entry) *entry = static_cast<int>(i);
        return true;
    }
    rt.listCursor = -1;
    return false;
}

bool ActivityMarked(const zlx_model& m, int activity) {
    return activity >= 0 &&
           (m.activities[static_cast<size_t>(activity)].raw[ZlxActivity::kPresent] & kMarkBit);
}

} // namespace
} // namespace exchange

using namespace exchange;

const char* get_istidx_entname(zlx_model* m, int entry) {
    State().current = m;
    const IstEntry* e = EntryAt(m, entry);
    if (!e) return nullptr;
    const int entity = EntityOf(*m, *e);
    return entity < 0 ? nullptr : CStr(m->entities[static_cast<size_t>(entity)].texts[0]);
}

const char* get_istidx_attrole(zlx_model* m, int entry) {
    return AttributeText(m, entry, 0);
}

const char* get_istidx_attbase(zlx_model* m, int entry) {
    return AttributeText(m, entry, 1);
}

short next_arr_assoc(zlx_model* m, short arrow, int32_t* entityId, int32_t* attributeId,
                     int* entry) {
    if (!m) return 0;
    State().current = m;
    return Step(
               *m, State().arrowWalk, [&](const IstEntry& e) { return ArrowOf(*m, e) == arrow; },
               entityId, attributeId, entry)
               ? 1
               : 0;
}

short next_act_arr_assoc(zlx_model* m, short* activity, short* arrow, int32_t* entityId,
                         int32_t* attributeId, unsigned char* entityUsage,
                         unsigned char* attributeUsage, char* roleLetter, int* entry) {
    if (!m) return 0;
    State().current = m;
    auto wanted = [&](const IstEntry& e) {
        return (e.kind == kIstSecond || e.kind == kIstThird) &&
               ActivityMarked(*m, ActivityOf(*m, e));
    };
    int position = -1;
    if (!Step(*m, State().activityWalk, wanted, entityId, attributeId, &position)) {
        for (ZlxActivity& a : m->activities)
            a.raw[ZlxActivity::kPresent] &= static_cast<uint8_t>(~kMarkBit);
        return 0;
    }
    const IstEntry& e = m->runtime.list[static_cast<size_t>(position)];
    const uint8_t usage = e.kind == kIstSecond
                              ? m->secondAssoc[static_cast<size_t>(e.record)].Usage()
                              : m->thirdAssoc[static_cast<size_t>(e.record)].Usage();
    if (activity) *activity = static_cast<short>(ActivityOf(*m, e));
    if (arrow) *arrow = static_cast<short>(ArrowOf(*m, e));
    if (entityUsage) *entityUsage = e.kind == kIstSecond ? (usage & 0x0F) : (usage >> 4);
    if (attributeUsage) *attributeUsage = e.kind == kIstSecond ? 0 : (usage & 0x0F);
    if (roleLetter) *roleLetter = RoleOf(*m, e);
    if (entry) *entry = position;
    return 1;
}
