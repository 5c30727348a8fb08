// A data control's record source, by index.
#include "formbuilder/data_source.h"

#include <cstring>
#include <new>

namespace {

// Files copies of field names and source tables in two maps under a shared index, so that
// GetIndexedItems can pair them. StoreText and FreeTexts serve both maps, which own their texts.
// The pointers handed out still belong to the maps and die when the index is stored again or the
// object is destroyed.
void FreeTexts(CMapWordToPtr& map) {
    for (POSITION pos = map.GetStartPosition(); pos;) {
        WORD index = 0;
        void* text = nullptr;
        map.GetNextAssoc(pos, index, text);
        delete[] static_cast<char*>(text);
    }
    map.RemoveAll();
}

int StoreText(CMapWordToPtr& map, const char* text, unsigned short index) {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return 0;
    std::memcpy(copy, text, length + 1);
    void* old = nullptr;
    try {
        if (map.Lookup(index, old)) delete[] static_cast<char*>(old);
        map.SetAt(index, copy);
    } catch (const std::bad_alloc&) {
        // The old text may already be freed here, so its key must go too.
        map.RemoveKey(index);
        delete[] copy;
        return 0;
    }
    return 1;
}

} // namespace

CDataSource::~CDataSource() {
    delete[] m_pszRecordSource;
    FreeTexts(m_fieldNames);
    FreeTexts(m_sourceTables);
}

int CDataSource::Init(const char* recordSource) {
    const size_t length = recordSource ? std::strlen(recordSource) : 0;
    // The trailing () zeroes the buffer, so a source of 10 characters gives 11 zero bytes and a
    // null one gives a single terminator.
    char* buffer = new (std::nothrow) char[length + 1]();
    if (!buffer) return 0;
    delete[] m_pszRecordSource;
    m_pszRecordSource = buffer;
    return 1;
}

int CDataSource::AddFieldName(const char* text, unsigned short index) {
    return StoreText(m_fieldNames, text, index);
}

int CDataSource::AddSourceTable(const char* text, unsigned short index) {
    return StoreText(m_sourceTables, text, index);
}

int CDataSource::GetIndexedItems(unsigned short index, char** field, char** table) const {
    void* fieldText = nullptr;
    void* tableText = nullptr;
    // Neither output is written unless both lookups succeed.
    if (!m_fieldNames.Lookup(index, fieldText) || !m_sourceTables.Lookup(index, tableText))
        return 0;
    if (field) *field = static_cast<char*>(fieldText);
    if (table) *table = static_cast<char*>(tableText);
    return 1;
}

unsigned short CDataSource::GetCount() const {
    return static_cast<unsigned short>(m_fieldNames.GetCount());
}
