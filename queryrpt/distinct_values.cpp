// ExtractDistinctValues: a subset of all rows sorted on the column, then one row per value.
//
// Over a text column the rows are first narrowed to the first row of each spelling (and the
// first NULL): rows whose stored bytes are the same hold the same value, so the rows left out
// would only have been passed over after the sort. The sort then makes keys for, and orders,
// one row per spelling instead of every row, and the pass after it compares only those.
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "queryrpt/dataset.h"
#include "queryrpt/sub_dataset.h"

namespace {

// The spellings met so far: their bytes one after another in a store, found through an
// open-addressing table of their hashes.
class CSpellings {
  public:
    // True when the bytes were not met before (they are then kept).
    bool Add(const char* data, uint32_t length) {
        if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
        const std::string_view text(data, length);
        const size_t hash = std::hash<std::string_view>{}(text);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = m_slots[i];
            if (slot == 0) {
                m_slots[i] = uint32_t(m_entries.size() + 1);
                m_entries.push_back({hash, m_store.size(), length});
                m_store.append(data, length);
                return true;
            }
            const Entry& e = m_entries[slot - 1];
            if (e.hash == hash && e.length == length &&
                std::memcmp(m_store.data() + e.at, data, length) == 0)
                return false;
        }
    }

  private:
    struct Entry {
        size_t hash;
        size_t at;
        uint32_t length;
    };

    void Grow() {
        std::vector<uint32_t> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
        const size_t mask = slots.size() - 1;
        for (size_t n = 0; n < m_entries.size(); ++n) {
            size_t i = m_entries[n].hash & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = uint32_t(n + 1);
        }
        m_slots.swap(slots);
    }

    std::vector<uint32_t> m_slots; // entry number + 1, 0 for a free slot
    std::vector<Entry> m_entries;
    std::string m_store;
};

// Narrows the subset (in its arrival order) to the first row of each spelling of the text column
// and its first NULL. Leaves it whole when a row's bytes cannot be had; false when memory fails.
bool KeepFirstSpellings(CSubDataSet& subset, uint16_t column) {
    try {
        CSpellings spellings;
        std::vector<int32_t> kept;
        bool nullKept = false;
        const int32_t rows = subset.GetRecordCount();
        for (int32_t i = 0; i < rows; ++i) {
            if (!subset.MoveToRow(i)) return true;
            const char* data = nullptr;
            uint32_t length = 0;
            if (subset.GetCurrentTextBytes(column, &data, &length)) {
                if (spellings.Add(data, length)) kept.push_back(i);
            } else if (subset.GetValue(column)->GetType() == DATUM_NULL) {
                if (!nullKept) kept.push_back(i);
                nullKept = true;
            } else {
                return true; // a value whose bytes are not handed out: every row is sorted
            }
        }
        if (int32_t(kept.size()) == rows) return true;
        return subset.KeepRows(kept.data(), int32_t(kept.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

CDataSet* ExtractDistinctValues(CAbstractDataSet* dataset, uint16_t column) {
    if (!dataset || column >= dataset->GetColumnCount()) return nullptr;
    const int32_t rows = dataset->GetRecordCount();
    if (rows <= 0) return nullptr;
    CSubDataSet subset;
    if (!subset.InitSubset(dataset, 0, rows - 1)) return nullptr;
    const bool text = dataset->GetColumnDatumType(column) == DATUM_STRING;
    if (text && !KeepFirstSpellings(subset, column)) return nullptr;
    CSortFilterInfo order;
    if (!order.SetKeyCount(1)) return nullptr;
    SORTKEY* key = order.Key(0);
    key->column = column;
    key->ascending = 1;
    key->caseSensitive = 1;
    key->textKey = text ? 1 : 0;
    CString errorText;
    if (!subset.ApplySortFilter(&order, errorText, AlwaysContinue, 0)) return nullptr;

    CColumnInfo columns;
    if (!columns.SetColumnCount(1)) return nullptr;
    columns.CopyColumn(0, *dataset->GetColumnInfo(), column);
    auto result = std::make_unique<CDataSet>();
    if (!result->InitNew(&columns, nullptr, -1)) return nullptr;
    CDatum last;
    for (int32_t i = 0; i < subset.GetRecordCount(); ++i) {
        const CDatum* value = subset.GetRowValue(i, column);
        if (i > 0 && DatumIsEqual(*value, last, 1)) continue;
        if (!result->SetValue(0, value) || !result->AddRow()) return nullptr;
        last = *value;
    }
    result->EndRows();
    return result.release();
}
