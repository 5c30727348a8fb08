// CBinaryFileRowCache: row records.
#include "queryrpt/binary_row_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ole/oleauto.h"

IMPLEMENT_DYNAMIC(CBinaryFileRowCache, CObject)

namespace {
uint16_t Get16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
void Put32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}
} // namespace

CBinaryFileRowCache::~CBinaryFileRowCache() {
    DetachRowCache();
}

bool CBinaryFileRowCache::Reserve(std::vector<BYTE>& buffer, size_t size) {
    try {
        if (buffer.size() < size) buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CBinaryFileRowCache::AttachRowCache(const CColumnInfo* columns, CBufferedFile* rowFile,
                                         CBufferedFile* blobFile) {
    if (m_attached) DetachRowCache();
    if (!columns || !rowFile) return false;
    m_columnCount = columns->GetCount();
    try {
        m_slots.assign(m_columnCount, Slot{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < m_columnCount; ++i) {
        Slot& s = m_slots[size_t(i)];
        const int sqlType = columns->Column(i)->sourceType;
        s.mode = StorageModeOf(sqlType);
        s.fixedSize = s.mode == STORAGE_TEXT ? 0 : FixedSizeOf(sqlType);
        if (s.fixedSize) {
            s.buffer = static_cast<BYTE*>(std::calloc(1, s.fixedSize));
            if (!s.buffer) {
                DetachRowCache();
                return false;
            }
            s.bufferSize = s.fixedSize;
        }
    }
    m_rowFile = rowFile;
    m_blobFile = blobFile;
    m_attached = true;
    return true;
}

void CBinaryFileRowCache::DetachRowCache() {
    for (Slot& s : m_slots)
        std::free(s.buffer);
    m_slots.clear();
    m_record.clear();
    m_record.shrink_to_fit();
    m_view = nullptr;
    m_rowFile = m_blobFile = nullptr;
    m_columnCount = 0;
    m_attached = false;
}

void CBinaryFileRowCache::ResetSetFlags() {
    for (Slot& s : m_slots)
        s.set = 0;
}

bool CBinaryFileRowCache::SetColumnValue(int column, const void* data, uint32_t length) {
    if (!m_attached || column < 0 || column >= m_columnCount) return false;
    Slot& s = m_slots[size_t(column)];
    if (s.set) return false;
    if (length == 0 || !data) {
        s.length = 0;
        s.set = 1;
        return true;
    }
    if (length > kMaxStoredValueLength && s.mode != STORAGE_BLOB) return false;
    switch (s.mode) {
    case STORAGE_BLOB: {
        if (!m_blobFile) return false;
        try {
            const DWORD offset = static_cast<DWORD>(m_blobFile->Seek(0, CFile::end));
            m_blobFile->Write(data, length);
            Put32(s.buffer, offset);
            Put32(s.buffer + 4, length);
        } catch (CException* e) {
            e->Delete();
            return false;
        }
        s.length = 8;
        break;
    }
    case STORAGE_TEXT:
        if (s.bufferSize < length) {
            auto* grown = static_cast<BYTE*>(std::realloc(s.buffer, length));
            if (!grown) return false;
            s.buffer = grown;
            s.bufferSize = length;
        }
        std::memcpy(s.buffer, data, length);
        s.length = static_cast<uint16_t>(length);
        break;
    default:
        // A fixed value is never longer than its type.
        if (length > s.fixedSize) return false;
        std::memset(s.buffer, 0, s.fixedSize);
        std::memcpy(s.buffer, data, length);
        s.length = static_cast<uint16_t>(s.fixedSize);
        break;
    }
    s.set = 1;
    return true;
}

bool CBinaryFileRowCache::WriteRowRecord() {
    if (!m_attached) return false;
    size_t total = size_t(m_columnCount) * 2;
    for (Slot& s : m_slots) {
        if (!s.set) s.length = 0;
        total += s.length;
    }
    if (!Reserve(m_record, total)) return false;
    m_view = m_record.data(); // the buffer may have moved
    BYTE* p = m_record.data();
    for (const Slot& s : m_slots) {
        Put16(p, s.length);
        p += 2;
    }
    for (const Slot& s : m_slots) {
        if (s.length == 0) continue;
        std::memcpy(p, s.buffer, s.length);
        p += s.length;
    }
    ResetSetFlags();
    try {
        m_rowFile->Write(m_record.data(), static_cast<UINT>(total));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

void CBinaryFileRowCache::FreeTextBuffers() {
    for (Slot& s : m_slots) {
        if (s.mode != STORAGE_TEXT) continue;
        std::free(s.buffer);
        s.buffer = nullptr;
        s.bufferSize = 0;
    }
}

uint64_t CBinaryFileRowCache::TakeLengths(const BYTE* table) {
    uint64_t at = uint64_t(m_columnCount) * 2;
    for (int i = 0; i < m_columnCount; ++i) {
        Slot& s = m_slots[size_t(i)];
        s.length = Get16(table + 2 * i);
        s.offset = static_cast<uint32_t>(at);
        s.set = 0;
        at += s.length;
    }
    return at;
}

bool CBinaryFileRowCache::LoadRecord(DWORD start, bool sealed) {
    m_view = m_record.data();
    if (m_columnCount == 0) return true; // a row of no columns is an empty record
    const DWORD tableSize = DWORD(m_columnCount) * 2;
    if (const BYTE* table = m_rowFile->Contiguous(start, tableSize)) {
        const uint64_t total = TakeLengths(table);
        if (const BYTE* whole = m_rowFile->Contiguous(start, static_cast<DWORD>(total))) {
            // A sealed row file's memory holds the record for as long as this cache reads it.
            if (sealed) {
                m_view = whole;
                return true;
            }
            // The record in one copy, straight from memory; the file's position is not needed.
            if (m_record.size() < total && !Reserve(m_record, size_t(total))) return false;
            std::memcpy(m_record.data(), whole, size_t(total));
            m_view = m_record.data();
            return true;
        }
    }
    m_rowFile->Seek(static_cast<LONG>(start), CFile::begin);
    if (!Reserve(m_record, tableSize)) return false;
    m_view = m_record.data();
    if (m_rowFile->Read(m_record.data(), tableSize) != tableSize) return false;
    const uint64_t total = TakeLengths(m_record.data());
    // Lengths that run past the row file are damage: nothing is allocated for them.
    if (start + total > m_rowFile->GetLength()) return false;
    if (!Reserve(m_record, size_t(total))) return false;
    m_view = m_record.data();
    const UINT rest = static_cast<UINT>(total - tableSize);
    return m_rowFile->Read(m_record.data() + tableSize, rest) == rest;
}

bool CBinaryFileRowCache::PeekRecord(DWORD offset, const uint16_t* columns, int count,
                                     const BYTE** data, uint32_t* lengths) const {
    if (!m_attached || !m_rowFile) return false;
    const DWORD tableSize = DWORD(m_columnCount) * 2;
    const BYTE* table = m_rowFile->Contiguous(offset, tableSize);
    if (!table) return false;
    uint64_t end = tableSize;
    for (int i = 0; i < count; ++i) {
        const uint16_t column = columns[i];
        if (column >= m_columnCount) return false;
        // A value lies after the values of the columns before it.
        uint64_t at = tableSize;
        for (uint16_t before = 0; before < column; ++before)
            at += Get16(table + 2 * before);
        lengths[i] = Get16(table + 2 * column);
        end = std::max(end, at + lengths[i]);
        data[i] = table + at;
    }
    return end <= UINT32_MAX && m_rowFile->Contiguous(offset, static_cast<DWORD>(end));
}

bool CBinaryFileRowCache::ReadRowAt(DWORD offset, bool sealed) {
    if (!m_attached) return false;
    bool loaded = false;
    try {
        loaded = LoadRecord(offset, sealed);
    } catch (CException* e) {
        e->Delete();
    }
    if (!loaded) {
        for (Slot& s : m_slots)
            s.length = 0; // a record that cannot be read leaves every value NULL
        return false;
    }
    return true;
}

bool CBinaryFileRowCache::ReadRowHeader() {
    return m_attached && ReadRowAt(m_rowFile->GetPosition());
}

const BYTE* CBinaryFileRowCache::GetFixedValue(int column) {
    if (IsNull(column)) return nullptr;
    Slot& s = m_slots[size_t(column)];
    if (!s.buffer || s.length > s.fixedSize) return nullptr;
    if (!s.set) {
        std::memset(s.buffer, 0, s.fixedSize);
        std::memcpy(s.buffer, m_view + s.offset, s.length);
        s.set = 1; // loaded
    }
    return s.buffer;
}

char* CBinaryFileRowCache::GetTextValue(int column, int* length) {
    const BYTE* data;
    uint32_t n;
    if (!GetValueBytes(column, &data, &n)) return nullptr;
    char* text = DuplicateText(reinterpret_cast<const char*>(data), static_cast<int>(n));
    if (text && length) *length = static_cast<int>(n);
    return text;
}

BSTR CBinaryFileRowCache::GetTextAsBstr(int column, int* length) {
    const BYTE* data;
    uint32_t n;
    if (!GetValueBytes(column, &data, &n)) return nullptr;
    const int wide = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data),
                                         static_cast<int>(n), nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (!b) return nullptr;
    MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(n), b,
                        wide);
    if (length) *length = wide;
    return b;
}

CDatumBlobRecord* CBinaryFileRowCache::GetBlobValue(int column, uint32_t* length) {
    const BYTE* reference;
    uint32_t n;
    if (!m_blobFile || !GetValueBytes(column, &reference, &n) || n != 8) return nullptr;
    const uint32_t offset = Get32(reference);
    const uint32_t size = Get32(reference + 4);
    // A reference outside the blob file is damage, not a reason to allocate.
    if (size == 0 || uint64_t(offset) + size > m_blobFile->GetLength()) return nullptr;
    auto* record = static_cast<CDatumBlobRecord*>(std::malloc(sizeof(CDatumBlobRecord)));
    BYTE* bytes = static_cast<BYTE*>(std::malloc(size));
    if (!record || !bytes) {
        std::free(record);
        std::free(bytes);
        return nullptr;
    }
    try {
        m_blobFile->Seek(static_cast<LONG>(offset), CFile::begin);
        if (m_blobFile->Read(bytes, size) != size) AfxThrowFileException(CFileException::endOfFile);
    } catch (CException* e) {
        e->Delete();
        std::free(record);
        std::free(bytes);
        return nullptr;
    }
    record->size = size;
    record->data = bytes;
    if (length) *length = size;
    return record;
}
