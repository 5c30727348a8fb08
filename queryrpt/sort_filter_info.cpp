// CSortFilterInfo: keys, comparisons of orders and the sort info streams.
#include "queryrpt/sort_filter_info.h"

#include <new>

#include "platform/mfc/file_exception.h"
#include "queryrpt/archive_text.h"

IMPLEMENT_DYNAMIC(CSortFilterInfo, CObject)

bool CSortFilterInfo::SetKeyCount(uint16_t count) {
    try {
        m_keys.assign(count, SORTKEY{});
    } catch (const std::bad_alloc&) {
        FreeKeys();
        return false;
    }
    m_keyCount = count;
    m_valid = true;
    return true;
}

void CSortFilterInfo::FreeKeys() {
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_keyCount = 0;
    m_valid = false;
}

SORTKEY* CSortFilterInfo::Key(int index) {
    return index >= 0 && index < m_keyCount ? &m_keys[size_t(index)] : nullptr;
}

const SORTKEY* CSortFilterInfo::Key(int index) const {
    return index >= 0 && index < m_keyCount ? &m_keys[size_t(index)] : nullptr;
}

bool CSortFilterInfo::IsKeyFormula(int index) const {
    const SORTKEY* k = Key(index);
    return k && k->isFormula;
}

uint16_t CSortFilterInfo::KeyColumn(int index) const {
    const SORTKEY* k = Key(index);
    return k ? k->column : 0;
}

const char* CSortFilterInfo::KeyFormula(int index) const {
    const SORTKEY* k = Key(index);
    return k ? static_cast<const char*>(k->formula) : nullptr;
}

int CSortFilterInfo::KeyOrder(int index) const {
    const SORTKEY* k = Key(index);
    return !k || k->ascending ? 1 : 2;
}

int CSortFilterInfo::KeyCaseSensitive(int index) const {
    const SORTKEY* k = Key(index);
    return k ? (k->caseSensitive ? 1 : 0) : 1;
}

bool CSortFilterInfo::CopyKeysFrom(const CSortFilterInfo& other) {
    if (&other == this) return true;
    if (other.m_keyCount != m_keyCount || !m_valid) {
        if (!SetKeyCount(other.m_keyCount)) return false;
    }
    m_caseSwitch = other.m_caseSwitch;
    for (int i = 0; i < m_keyCount; ++i) {
        const SORTKEY& from = other.m_keys[size_t(i)];
        SORTKEY& to = m_keys[size_t(i)];
        to.isFormula = from.isFormula;
        if (from.isFormula) {
            to.formula = from.formula;
            to.compiled = from.compiled;
            to.column = 0xFFFF;
            to.textKey = 0;
        } else {
            to.formula.Empty();
            to.compiled = nullptr;
            to.column = from.column;
            to.textKey = from.textKey;
        }
        to.ascending = from.ascending ? 1 : 0;
        to.caseSensitive = from.caseSensitive;
    }
    return true;
}

void CSortFilterInfo::CopyFilterFrom(const CSortFilterInfo& other) {
    m_filterOut = other.m_filterOut;
    m_filter = other.m_filter;
    m_filterCaseSensitive = other.m_filterCaseSensitive;
}

bool CSortFilterInfo::SameSortAs(const CSortFilterInfo& other) const {
    if (m_keyCount < other.m_keyCount) return false;
    for (int i = 0; i < other.m_keyCount; ++i) {
        const SORTKEY& mine = m_keys[size_t(i)];
        const SORTKEY& theirs = other.m_keys[size_t(i)];
        if ((mine.isFormula != 0) != (theirs.isFormula != 0)) return false;
        if (theirs.isFormula) {
            if (mine.formula.Compare(theirs.formula) != 0) return false;
            if (other.m_caseSwitch && (mine.caseSensitive != 0) != (theirs.caseSensitive != 0))
                return false;
        } else {
            if (mine.column != theirs.column) return false;
            if (other.m_caseSwitch && mine.textKey &&
                (mine.caseSensitive != 0) != (theirs.caseSensitive != 0))
                return false;
        }
        if ((mine.ascending != 0) != (theirs.ascending != 0)) return false;
    }
    return true;
}

bool CSortFilterInfo::SameColumnOrder(const CSortFilterInfo& other) const {
    if (m_keyCount < other.m_keyCount) return false;
    for (int i = 0; i < other.m_keyCount; ++i) {
        const SORTKEY& mine = m_keys[size_t(i)];
        const SORTKEY& theirs = other.m_keys[size_t(i)];
        if (theirs.isFormula || mine.isFormula) return false;
        if (mine.column != theirs.column) return false;
        if ((mine.ascending != 0) != (theirs.ascending != 0)) return false;
        if (mine.textKey) return false;
    }
    return true;
}

namespace {
// Per key: 1 + 2 + 1 + 1 + 1 + 16 bytes and a text of at least its 2-byte length.
constexpr UINT kKeyRecordMinimum = 24;
} // namespace

void CSortFilterInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(m_keyCount);
        for (const SORTKEY& k : m_keys) {
            ar << static_cast<BYTE>(k.isFormula ? 1 : 0);
            ar << static_cast<WORD>(k.isFormula ? 0xFFFF : k.column);
            ar << k.caseSensitive << static_cast<BYTE>(k.ascending ? 1 : 0) << k.textKey;
            WriteZeros(ar, 16);
            WriteShortText(ar, k.isFormula ? k.formula : CString());
        }
        ar << static_cast<BYTE>(m_filterOut ? 1 : 0) << static_cast<BYTE>(m_filterCaseSensitive);
        WriteZeros(ar, 7);
        WriteShortText(ar, m_filter);
        return;
    }
    WORD count = 0;
    ar >> count;
    if (uint64_t(count) * kKeyRecordMinimum > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    FreeKeys();
    if (!SetKeyCount(count)) AfxThrowMemoryException();
    for (SORTKEY& k : m_keys) {
        BYTE isFormula, caseSensitive, ascending, textKey;
        WORD column;
        ar >> isFormula >> column >> caseSensitive >> ascending >> textKey;
        SkipBytes(ar, 16);
        CString formula;
        ReadShortText(ar, formula);
        k.isFormula = isFormula ? 1 : 0;
        k.column = column;
        k.caseSensitive = caseSensitive;
        k.ascending = ascending ? 1 : 0;
        k.textKey = textKey ? 1 : 0;
        if (k.isFormula) k.formula = formula;
    }
    BYTE filterOut, filterCase;
    ar >> filterOut >> filterCase;
    SkipBytes(ar, 7);
    ReadShortText(ar, m_filter);
    m_filterOut = filterOut;
    m_filterCaseSensitive = filterCase;
    m_caseSwitch = 1;
}
