#include "rowtable/table.h"

namespace rtm::registry {

// The slots live as long as the library is loaded (zero pages until a table is registered). Tables
// still registered when it is unloaded are not destroyed: their owners may be gone already.
RtmTable* g_slots[0x10000];

namespace {
constexpr int kMaxIndex = 32767; // handles are signed 16-bit indexes
// Slots handed out so far, empty ones included: 1 past the highest index ever used.
int g_slotCount = 0;
} // namespace

HRTM Create(const char* name, uint32_t rowsInCache, int initialColumns) {
    if (g_slotCount == 0) g_slotCount = 1; // slot 0 stays empty for ever
    int index = 1;
    while (index < g_slotCount && g_slots[index])
        ++index;
    if (index > kMaxIndex) return 0;
    g_slots[index] = new RtmTable(static_cast<uint16_t>(index), name, rowsInCache, initialColumns);
    if (index == g_slotCount) ++g_slotCount;
    return static_cast<HRTM>(index);
}

void Delete(uint32_t handle) {
    const uint16_t index = TableIndex(handle);
    RtmTable* table = g_slots[index];
    if (!table) return;
    // Empty the slot first: the nested tables deleted with this one may look the registry up.
    g_slots[index] = nullptr;
    delete table;
}

int SlotCount() {
    return g_slotCount;
}

} // namespace rtm::registry
