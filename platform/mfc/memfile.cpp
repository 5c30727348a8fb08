// CMemFile: a growable block of the C run-time heap.
#include "platform/mfc/memfile.h"

#include <algorithm>
#include <cstring>

#include "platform/win/crtheap.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(nullptr), m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer) Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    BYTE* block = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return block;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
    // A memory file has no name to open.
    if (pError) {
        pError->m_cause = CFileException::generic;
        pError->m_lOsError = -1;
    }
    return FALSE;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
    LONG base = 0;
    if (nFrom == current) base = static_cast<LONG>(m_nPosition);
    if (nFrom == end) base = static_cast<LONG>(m_nFileSize);
    const long long target = static_cast<long long>(base) + lOff;
    if (target < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<DWORD>(target);
    return static_cast<LONG>(m_nPosition);
}

void CMemFile::SetLength(DWORD dwNewLen) {
    if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
    if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    const UINT n = std::min<UINT>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    const unsigned long long end = static_cast<unsigned long long>(m_nPosition) + nCount;
    if (end > 0xFFFFFFFFull) AfxThrowFileException(CFileException::diskFull);
    if (end > m_nBufferSize) GrowFile(static_cast<DWORD>(end));
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = static_cast<DWORD>(end);
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete) crt_free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

void CMemFile::GrowFile(DWORD dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    unsigned long long size = m_nBufferSize;
    while (size < dwNewLen)
        size += m_nGrowBytes;
    if (size > 0xFFFFFFFFull) AfxThrowMemoryException();
    auto* block = static_cast<BYTE*>(m_lpBuffer ? crt_realloc(m_lpBuffer, size) : crt_malloc(size));
    if (!block) AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = static_cast<DWORD>(size);
}
