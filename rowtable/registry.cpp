#include <vector>

#include "rowtable/table.h"

namespace rtm::registry {

namespace {
constexpr int kMaxIndex = 32767; // handles are signed 16-bit indexes

// The slot array lives as long as the library is loaded. Tables still registered when it is
// unloaded are not destroyed: their owners may be gone already.
std::vector<RtmTable*>& Slots() {
    static std::vector<RtmTable*> slots;
    return slots;
}
} // namespace

RtmTable* Lookup(uint32_t handle) {
    const uint16_t index = TableIndex(handle);
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return nullptr;
    return slots[index];
}

HRTM Create(const char* name, uint32_t rowsInCache, int initialColumns) {
    auto& slots = Slots();
    if (slots.empty()) slots.emplace_back(); // slot 0 stays empty for ever
    size_t index = 1;
    while (index < slots.size() && slots[index])
        ++index;
    if (index > kMaxIndex) return 0;
    auto* table = new RtmTable(static_cast<uint16_t>(index), name, rowsInCache, initialColumns);
    if (index == slots.size())
        slots.push_back(table);
    else
        slots[index] = table;
    return static_cast<HRTM>(index);
}

void Delete(uint32_t handle) {
    const uint16_t index = TableIndex(handle);
    auto& slots = Slots();
    if (index == 0 || index >= slots.size() || !slots[index]) return;
    // Empty the slot first: the nested tables deleted with this one may look the registry up.
    RtmTable* table = slots[index];
    slots[index] = nullptr;
    delete table;
}

int SlotCount() {
    return static_cast<int>(Slots().size());
}

} // namespace rtm::registry
