// CSortFilterInfo: an order and a filter for a dataset's rows. The order is a list of sort keys,
// each a column or a formula, ascending or descending, case-sensitive or not; the filter is a
// formula text with its case flag and the FilterOut flag (remove the rows for which it is True
// instead of keeping them).
//
// Operations: SetKeyCount allocates keys; CopyKeysFrom and CopyFilterFrom copy the two halves;
// SameSortAs and SameColumnOrder tell whether an order already satisfies a requested one;
// Serialize writes and reads the "sortinfo" and "orig_sortinfo" streams. A key's compiled
// formula exists only while a sort runs and belongs to the sort.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

class CExprNode;

struct SORTKEY {
    CExprNode* compiled = nullptr; // only while a sort runs
    CString formula;
    uint16_t column = 0;
    BYTE isFormula = 0;
    BYTE caseSensitive = 1;
    BYTE ascending = 1;
    BYTE textKey = 0; // a column key over a String column
};

class CSortFilterInfo : public CObject {
    DECLARE_DYNAMIC(CSortFilterInfo)
  public:
    CSortFilterInfo() = default;

    bool SetKeyCount(uint16_t count);
    void FreeKeys();
    bool IsValid() const { return m_valid; }
    uint16_t GetKeyCount() const { return m_keyCount; }
    // The key; null beyond the count.
    SORTKEY* Key(int index);
    const SORTKEY* Key(int index) const;

    // Readers with the defaults of keys beyond the count: column 0, no formula text,
    // ascending (1), case-sensitive (1).
    bool IsKeyFormula(int index) const;
    uint16_t KeyColumn(int index) const;
    const char* KeyFormula(int index) const; // null beyond the count
    int KeyOrder(int index) const;           // 1 ascending, 2 descending
    int KeyCaseSensitive(int index) const;

    bool CopyKeysFrom(const CSortFilterInfo& other);
    void CopyFilterFrom(const CSortFilterInfo& other);
    bool SameSortAs(const CSortFilterInfo& other) const;
    bool SameColumnOrder(const CSortFilterInfo& other) const;

    bool HasFilter() const { return !m_filter.IsEmpty(); }
    void Serialize(CArchive& ar);

    // Compares case flags of formula keys and text keys (SameSortAs) and refuses the arrival
    // order for text keys (SameColumnOrder); set after construction and after a load.
    int32_t m_caseSwitch = 1;
    int32_t m_filterOut = 0;
    CString m_filter;
    int32_t m_filterCaseSensitive = 0;

  private:
    bool m_valid = false;
    uint16_t m_keyCount = 0;
    std::vector<SORTKEY> m_keys;
};
