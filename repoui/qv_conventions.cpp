// Giving handles and tables back in the order the object-model library expects.
#include "repoui/qv_conventions.h"

#include "objmodel/qvapi.h"

void QVReleaseObject(HQVOBJ& handle) {
    if (handle == 0) return;
    QVObjectClose(handle);
    QVObjectDrop(handle);
    handle = 0;
}

void QVReleaseIterator(HQVOBJ& iterator) {
    if (iterator == 0) return;
    QVObjectDrop(iterator);
    iterator = 0;
}

void QVReleaseTable(HRTM& table) {
    if ((table & 0xFFFF) != 0) rtm_delete(table & 0xFFFF);
    table = 0;
}

// The values the dialogs pass to the object-model library are fixed by its interface.
static_assert(QVOPEN_CONTENTS == 0x42 && QVOPEN_CONTENTS_LOCKED == 0x142 &&
              QVOPEN_LOCKED == 0x102 && QVOPEN_HEADER_LOCKED == 0x120 && QVOPEN_PLAIN == 2);
static_assert(QVACCESS_READONLY == QV_ACCESS_READONLY && QVACCESS_UNLOCKED == QV_ACCESS_READWRITE &&
              QVACCESS_LOCKED == QV_ACCESS_LOCKED);
// Handles and table handles travel in 32-bit cells and record words.
static_assert(sizeof(HQVOBJ) == 4 && sizeof(HRTM) == 4);
