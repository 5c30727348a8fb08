// CBufferedFile: the head buffer, its growth and the spill file.
#include "queryrpt/buffered_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/fileops.h"
#include "queryrpt/temp_files.h"

IMPLEMENT_DYNAMIC(CBufferedFile, CNewBufferedFile)

namespace {
// Below this much unused head, FitBuffer(shrink) keeps the buffer as it is.
constexpr DWORD kShrinkSlack = 15360;
// Positions are 32-bit and record offsets signed: a file stays below 2 GiB.
constexpr uint64_t kMaxLength = INT32_MAX;
} // namespace

CBufferedFile::~CBufferedFile() {
    if (m_openBuffered) Abort();
}

bool CBufferedFile::OpenTemp() {
    if (m_openBuffered) return false;
    m_position = m_diskPosition = m_dataLength = 0;
    m_head = nullptr;
    if (m_headSize > 0) {
        m_head = static_cast<BYTE*>(std::malloc(m_headSize));
        if (!m_head) m_headSize = 0; // every byte goes to disk
    }
    m_openBuffered = true;
    m_deleteOnClose = true;
    m_diskFile = false;
    m_bufferChanged = false;
    m_fileName.Empty();
    return true;
}

BOOL CBufferedFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_openBuffered) return FALSE;
    if (!CNewBufferedFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
    m_fileName = lpszFileName;
    m_diskFile = true;
    m_deleteOnClose = false;
    m_position = m_diskPosition = 0;
    m_dataLength = (nOpenFlags & modeCreate) ? 0 : CNewBufferedFile::GetDataLength();
    if (!(nOpenFlags & modeCreate) && m_dataLength < m_headSize) m_headSize = m_dataLength;
    m_head = m_headSize ? static_cast<BYTE*>(std::malloc(m_headSize)) : nullptr;
    if (!m_head) m_headSize = 0;
    m_openBuffered = true;
    m_bufferChanged = false;
    if (m_headSize > 0 && m_dataLength > 0) {
        try {
            CNewBufferedFile::Seek(0, begin);
            const UINT n = m_dataLength < m_headSize ? m_dataLength : m_headSize;
            if (CNewBufferedFile::Read(m_head, n) != n)
                AfxThrowFileException(CFileException::endOfFile);
            m_diskPosition = n;
        } catch (CException* e) {
            if (pError) pError->m_cause = CFileException::generic;
            e->Delete();
            Abort();
            return FALSE;
        }
    }
    return TRUE;
}

bool CBufferedFile::CreateSpillFile() {
    if (m_diskFile) return true;
    if (!MakeEngineTempFile(m_fileName)) AfxThrowFileException(CFileException::generic);
    if (!CNewBufferedFile::Open(m_fileName, modeCreate | modeReadWrite | typeBinary)) {
        DeleteFileA(m_fileName);
        m_fileName.Empty();
        AfxThrowFileException(CFileException::generic);
    }
    m_diskFile = true;
    m_diskPosition = 0;
    return true;
}

bool CBufferedFile::GrowHead(uint64_t needed) {
    // Only a file that has spilled nothing can still grow its head.
    if (m_diskFile || m_growLimit <= m_headSize || needed > m_growLimit) return false;
    uint64_t size = uint64_t(m_headSize) * 2;
    if (size < needed) size = needed;
    if (size > m_growLimit) size = m_growLimit;
    if (size > kMaxLength) size = kMaxLength;
    if (size < needed) return false;
    auto* grown = static_cast<BYTE*>(std::realloc(m_head, size_t(size)));
    if (!grown) return false;
    m_head = grown;
    m_headSize = static_cast<UINT>(size);
    return true;
}

void CBufferedFile::DiskSeek(DWORD position) {
    if (m_diskPosition != position || WindowPosition() != position)
        CNewBufferedFile::Seek(static_cast<LONG>(position), begin);
    m_diskPosition = position;
}

LONG CBufferedFile::Seek(LONG lOff, UINT nFrom) {
    if (!m_openBuffered) AfxThrowFileException(CFileException::badSeek);
    int64_t target = lOff;
    if (nFrom == current)
        target += m_position;
    else if (nFrom == end)
        target += m_dataLength;
    if (target < 0 || uint64_t(target) > kMaxLength) AfxThrowFileException(CFileException::badSeek);
    m_position = static_cast<DWORD>(target);
    if (m_position >= m_headSize && m_position > m_dataLength && !GrowHead(m_position)) {
        CreateSpillFile();
        DiskSeek(m_position);
    }
    if (m_dataLength < m_position) m_dataLength = m_position;
    return static_cast<LONG>(m_position);
}

UINT CBufferedFile::Read(void* lpBuf, UINT nCount) {
    if (!m_openBuffered || nCount == 0 || m_position >= m_dataLength) return 0;
    if (nCount > m_dataLength - m_position) nCount = m_dataLength - m_position;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT delivered = 0;
    if (m_position < m_headSize) {
        UINT n = m_headSize - m_position;
        if (n > nCount) n = nCount;
        std::memcpy(out, m_head + m_position, n);
        delivered = n;
        m_position += n;
    }
    if (delivered < nCount) {
        if (!m_diskFile) { // nothing was ever written there: zeros
            std::memset(out + delivered, 0, nCount - delivered);
            m_position += nCount - delivered;
            return nCount;
        }
        DiskSeek(m_position);
        const UINT got = CNewBufferedFile::Read(out + delivered, nCount - delivered);
        m_diskPosition += got;
        m_position += got;
        delivered += got;
    }
    return delivered;
}

void CBufferedFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_openBuffered) AfxThrowFileException(CFileException::generic);
    if (nCount == 0) return;
    const uint64_t end = uint64_t(m_position) + nCount;
    if (end > kMaxLength) AfxThrowFileException(CFileException::diskFull);
    if (end > m_headSize) GrowHead(end);
    const auto* in = static_cast<const BYTE*>(lpBuf);
    UINT written = 0;
    if (m_position < m_headSize) {
        UINT n = m_headSize - m_position;
        if (n > nCount) n = nCount;
        std::memcpy(m_head + m_position, in, n);
        m_bufferChanged = true;
        written = n;
        m_position += n;
    }
    if (written < nCount) {
        CreateSpillFile();
        DiskSeek(m_position);
        CNewBufferedFile::Write(in + written, nCount - written);
        m_diskPosition += nCount - written;
        m_position += nCount - written;
    }
    if (m_dataLength < m_position) m_dataLength = m_position;
}

bool CBufferedFile::FitBuffer(bool grow, bool shrink) {
    if (!m_openBuffered) return false;
    if (m_dataLength < m_headSize) {
        if (shrink && m_headSize - m_dataLength > kShrinkSlack) {
            const size_t size = m_dataLength ? m_dataLength : 1;
            auto* smaller = static_cast<BYTE*>(std::realloc(m_head, size));
            if (!smaller) return false;
            m_head = smaller;
            m_headSize = m_dataLength;
        }
        return true;
    }
    if (m_dataLength > m_headSize && grow) {
        const DWORD oldSize = m_headSize;
        auto* larger = static_cast<BYTE*>(std::realloc(m_head, m_dataLength));
        if (!larger) return false;
        m_head = larger;
        try {
            DiskSeek(oldSize);
            const UINT want = m_dataLength - oldSize;
            if (CNewBufferedFile::Read(m_head + oldSize, want) != want)
                AfxThrowFileException(CFileException::endOfFile);
            m_diskPosition += want;
        } catch (CException* e) {
            e->Delete();
            return false; // the head keeps its old size; the disk still holds the rest
        }
        m_headSize = m_dataLength;
    }
    return true;
}

void CBufferedFile::Close() {
    if (!m_openBuffered) return;
    bool failed = false;
    try {
        if (!m_deleteOnClose && m_bufferChanged && m_diskFile && m_head) {
            const UINT n = m_dataLength < m_headSize ? m_dataLength : m_headSize;
            DiskSeek(0);
            CNewBufferedFile::Write(m_head, n);
        }
        if (m_diskFile) CNewBufferedFile::Close();
    } catch (CException* e) {
        e->Delete();
        failed = true;
    }
    if (failed) CNewBufferedFile::Abort();
    std::free(m_head);
    m_head = nullptr;
    if (m_diskFile && m_deleteOnClose && !m_fileName.IsEmpty()) DeleteFileA(m_fileName);
    m_diskFile = false;
    m_openBuffered = false;
    m_bufferChanged = false;
    m_fileName.Empty();
    if (failed) AfxThrowFileException(CFileException::generic);
}

void CBufferedFile::Abort() {
    if (!m_openBuffered) return;
    if (m_diskFile) CNewBufferedFile::Abort();
    std::free(m_head);
    m_head = nullptr;
    if (m_diskFile && m_deleteOnClose && !m_fileName.IsEmpty()) DeleteFileA(m_fileName);
    m_diskFile = false;
    m_openBuffered = false;
    m_fileName.Empty();
}
