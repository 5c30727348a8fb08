// CAbstractDataSet's run-time class.
#include "queryrpt/abstract_dataset.h"

// Gives the optional fast paths their defaults: offsets are gathered row by row through
// GetRecordOffset, and the stored-byte calls return false so that callers read values instead.
IMPLEMENT_DYNAMIC(CAbstractDataSet, CObject)

bool CAbstractDataSet::GetRecordOffsets(int32_t first, int32_t count, uint32_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = GetRecordOffset(first + i);
        // Entries already written to out stay there on failure.
        if (offset < 0) return false;
        out[i] = static_cast<uint32_t>(offset);
    }
    return true;
}

bool CAbstractDataSet::GetCurrentTextBytes(uint16_t, const char**, uint32_t*) {
    return false;
}

bool CAbstractDataSet::PeekRow(int32_t, const uint16_t*, int, StoredValue*) {
    return false;
}

bool CAbstractDataSet::ConvertStored(uint16_t, const StoredValue&, CDatum&) {
    return false;
}
