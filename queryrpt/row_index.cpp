// CRowIdx: the array, its file form and its stream.
#include "queryrpt/row_index.h"

#include <cstdlib>
#include <cstring>

#include "platform/mfc/file_exception.h"
#include "platform/win/fileops.h"
#include "queryrpt/temp_files.h"
#include "queryrpt/work_memory.h"

IMPLEMENT_DYNAMIC(CRowIdx, CObject)

namespace {
constexpr UINT kSpillPiece = 32768;

void PutOffset(BYTE* p, uint32_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}
uint32_t GetOffset(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

CRowIdx::~CRowIdx() {
    FreeIndex();
}

void CRowIdx::FreeIndex() {
    std::free(m_array);
    m_array = nullptr;
    if (m_file) {
        try {
            m_file->Close();
        } catch (CException* e) {
            e->Delete();
        }
        delete m_file;
        m_file = nullptr;
        DeleteFileA(m_fileName);
        m_fileName.Empty();
    }
    m_allocated = false;
    m_inMemory = true;
    m_count = 0;
    m_capacity = 0;
}

bool CRowIdx::OpenFile() {
    if (!MakeEngineTempFile(m_fileName)) return false;
    auto* file = new CStdioFile;
    if (!file->Open(m_fileName, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
        delete file;
        DeleteFileA(m_fileName);
        m_fileName.Empty();
        return false;
    }
    m_file = file;
    m_inMemory = false;
    return true;
}

bool CRowIdx::ReserveInMemory(int32_t capacity) {
    if (capacity <= m_capacity && m_array) return true;
    if (!WorkBufferAllows(size_t(capacity), sizeof(uint32_t))) return false;
    auto* grown = static_cast<uint32_t*>(
        std::realloc(m_array, size_t(capacity > 0 ? capacity : 1) * sizeof(uint32_t)));
    if (!grown) return false;
    m_array = grown;
    m_capacity = capacity;
    return true;
}

bool CRowIdx::SetSize(int32_t n, bool inMemory) {
    FreeIndex();
    if (n < 0) n = 0;
    bool ok = false;
    if (inMemory && ReserveInMemory(n)) {
        if (n > 0) std::memset(m_array, 0, size_t(n) * sizeof(uint32_t));
        m_inMemory = true;
        ok = true;
    } else if (OpenFile()) {
        ok = true;
        try {
            BYTE zeros[4] = {};
            for (int32_t i = 0; i < n; ++i)
                m_file->Write(zeros, 4);
        } catch (CException* e) {
            e->Delete();
            ok = false;
        }
    }
    if (!ok) {
        FreeIndex();
        return false;
    }
    m_count = m_capacity = n;
    m_allocated = true;
    return true;
}

bool CRowIdx::SpillToFile() {
    if (!m_allocated || !m_inMemory) return true;
    uint32_t* array = m_array;
    int32_t count = m_count;
    m_array = nullptr;
    if (!OpenFile()) {
        m_array = array;
        return false;
    }
    try {
        BYTE piece[kSpillPiece];
        UINT used = 0;
        for (int32_t i = 0; i < count; ++i) {
            PutOffset(piece + used, array[i]);
            used += 4;
            if (used == kSpillPiece) {
                m_file->Write(piece, used);
                used = 0;
            }
        }
        if (used) m_file->Write(piece, used);
    } catch (CException* e) {
        e->Delete();
        // Back to the array: nothing was lost.
        m_file->Abort();
        delete m_file;
        m_file = nullptr;
        DeleteFileA(m_fileName);
        m_fileName.Empty();
        m_array = array;
        m_inMemory = true;
        return false;
    }
    std::free(array);
    m_capacity = count;
    return true;
}

int32_t CRowIdx::GetAtSlowly(int32_t i) const {
    if (i < 0 || i >= m_count) return -1;
    if (m_inMemory) return static_cast<int32_t>(m_array[i]);
    try {
        BYTE p[4];
        m_file->Seek(LONG(i) * 4, CFile::begin);
        if (m_file->Read(p, 4) != 4) return -1;
        return static_cast<int32_t>(GetOffset(p));
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
}

void CRowIdx::SetAt(int32_t i, uint32_t offset) {
    if (i < 0 || i >= m_capacity || !m_allocated) return;
    if (m_inMemory) {
        m_array[i] = offset;
        return;
    }
    try {
        BYTE p[4];
        PutOffset(p, offset);
        m_file->Seek(LONG(i) * 4, CFile::begin);
        m_file->Write(p, 4);
    } catch (CException* e) {
        e->Delete();
    }
}

bool CRowIdx::SetAtGrow(int32_t i, uint32_t offset) {
    if (i < 0) return false;
    if (!m_allocated && !SetSize(0, true)) return false;
    if (m_inMemory && i >= m_capacity) {
        // Grows by half again (at least 128 entries), so appending row after row stays linear.
        int64_t wanted = int64_t(m_capacity) + m_capacity / 2;
        if (wanted < int64_t(i) + 128) wanted = int64_t(i) + 128;
        if (wanted > INT32_MAX) wanted = INT32_MAX;
        if (!ReserveInMemory(int32_t(wanted)) && !ReserveInMemory(i + 1) && !SpillToFile())
            return false;
    }
    if (!m_inMemory && i >= m_capacity) m_capacity = i + 1;
    SetAt(i, offset);
    if (m_count <= i) m_count = i + 1;
    return true;
}

bool CRowIdx::CopyIndex(const CRowIdx& other) {
    if (&other == this) return true;
    if (!(m_allocated && m_inMemory && m_capacity >= other.m_count)) {
        if (!SetSize(other.m_count, true)) return false;
    }
    m_count = other.m_count;
    if (other.m_inMemory && m_inMemory) {
        if (m_count > 0) std::memcpy(m_array, other.m_array, size_t(m_count) * sizeof(uint32_t));
        return true;
    }
    for (int32_t i = 0; i < m_count; ++i)
        SetAt(i, static_cast<uint32_t>(other.GetAt(i)));
    return true;
}

bool CRowIdx::SetFromArray(const uint32_t* offsets, int32_t n) {
    if (n < 0) n = 0;
    if (!(m_allocated && m_inMemory && m_capacity >= n)) {
        if (!SetSize(n, true)) return false;
    }
    m_count = n;
    if (m_inMemory) {
        if (n > 0) std::memcpy(m_array, offsets, size_t(n) * sizeof(uint32_t));
        return true;
    }
    for (int32_t i = 0; i < n; ++i)
        SetAt(i, offsets[i]);
    return true;
}

uint32_t* CRowIdx::ToArray() const {
    const int32_t n = m_count > 0 ? m_count : 0;
    if (!WorkBufferAllows(size_t(n), sizeof(uint32_t))) return nullptr;
    auto* array = static_cast<uint32_t*>(std::malloc(size_t(n ? n : 1) * sizeof(uint32_t)));
    if (!array) return nullptr;
    if (m_inMemory) {
        if (n > 0) std::memcpy(array, m_array, size_t(n) * sizeof(uint32_t));
        return array;
    }
    for (int32_t i = 0; i < n; ++i)
        array[i] = static_cast<uint32_t>(GetAt(i));
    return array;
}

void CRowIdx::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (!m_allocated) return;
        ar << static_cast<LONG>(m_count);
        BYTE piece[4096];
        UINT used = 0;
        for (int32_t i = 0; i < m_count; ++i) {
            PutOffset(piece + used, static_cast<uint32_t>(GetAt(i)));
            used += 4;
            if (used == sizeof piece) {
                ar.Write(piece, used);
                used = 0;
            }
        }
        if (used) ar.Write(piece, used);
        return;
    }
    LONG count = 0;
    ar >> count;
    // Four bytes per entry must follow: a count the stream cannot hold is damage.
    if (count < 0 || uint64_t(count) * 4 > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (!SetSize(count, true)) AfxThrowMemoryException();
    BYTE piece[4096];
    for (int32_t i = 0; i < count;) {
        const int32_t n =
            count - i < int32_t(sizeof piece / 4) ? count - i : int32_t(sizeof piece / 4);
        if (ar.Read(piece, UINT(n) * 4) != UINT(n) * 4)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        for (int32_t k = 0; k < n; ++k)
            SetAt(i + k, GetOffset(piece + 4 * k));
        i += n;
    }
}
