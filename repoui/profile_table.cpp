// The profiles table. Rules: profile_table.h.
#include "repoui/profile_table.h"

#include <stdint.h>

#include "objmodel/qvapi.h"

HRTM BuildProfileTable(HQVOBJ profiles) {
    const HRTM table = rtm_create("Profiles", 10, 2);
    if (!table) return 0;
    rtm_col_add(table, RTM_STRING, "Name");
    rtm_col_add(table, RTM_INT32, "Handle");
    HQVOBJ iterator = 0;
    if (!profiles || QVIteratorCreate(profiles, 1, &iterator) != 0) return table;
    for (HQVOBJ profile = QVIteratorFirst(iterator); profile; profile = QVIteratorNext(iterator)) {
        const HRTMROW row = rtm_row_add(table);
        const char* name = QVObjectName(profile);
        rtm_row_set(table, row, 0, reinterpret_cast<RTM_VAL>(name ? name : ""));
        rtm_row_set(table, row, 1, static_cast<RTM_VAL>(profile));
    }
    QVObjectDrop(iterator);
    return table;
}

bool QVIsDefaultProfile(HQVOBJ profile) {
    int32_t value = 0;
    return profile && QVPropertyGet(profile, "IsDefault", QV_PROP_NUMBER, 4, &value) == 0 &&
           value != 0;
}
