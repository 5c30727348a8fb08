// Diagnostics: the list of live tables and their memory estimate.
#include "rowtable/table.h"

using namespace rtm;

RTM_API HRTM rtm_rtm_list(void) {
    // Only the slots that exist now are listed: the list itself shows up only when it takes a
    // slot freed earlier.
    const int slots = registry::SlotCount();
    const HRTM list = rtm_create("RTM List", static_cast<UINT>(slots), 4);
    rtm_col_add(list, RTM_INT32, "Handle");
    rtm_col_add(list, RTM_STRING, "Name");
    rtm_col_add(list, RTM_INT32, "Rows");
    rtm_col_add(list, RTM_INT32, "Rows In Cache");
    rtm_col_add(list, RTM_INT32, "Size");
    for (int i = 0; i < slots; ++i) {
        RtmTable* t = registry::Lookup(static_cast<uint32_t>(i));
        if (!t) continue;
        const HRTMROW row = rtm_row_add(list);
        // Adding the row may lay out the list's cache; read the figures afterwards.
        const std::string name = t->Name().empty() ? "[unnamed]" : t->Name();
        rtm_row_set(list, row, 0, i);
        rtm_row_set(list, row, 1, reinterpret_cast<RTM_VAL>(name.c_str()));
        rtm_row_set(list, row, 2, static_cast<RTM_VAL>(t->RowCount()));
        rtm_row_set(list, row, 3, static_cast<RTM_VAL>(std::min(t->RowsKept(), t->RowCount())));
        rtm_row_set(list, row, 4, t->MemoryUsed());
    }
    return list;
}

RTM_API int rtm_memory_used(void) {
    int total = 0;
    for (int i = 1; i < registry::SlotCount(); ++i)
        if (RtmTable* t = registry::Lookup(static_cast<uint32_t>(i))) total += t->MemoryUsed();
    return total;
}

RTM_API void rtm_memory_dump(void) {}
