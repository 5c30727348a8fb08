// CNewBufferedFile: the sliding window.
#include "queryrpt/new_buffered_file.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CNewBufferedFile, CStdioFile)

CNewBufferedFile::~CNewBufferedFile() {
    if (m_open) Abort();
}

BOOL CNewBufferedFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_open) return FALSE;
    auto* window = static_cast<BYTE*>(std::malloc(kWindowSize));
    if (!window) return FALSE;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags | typeBinary, pError)) {
        std::free(window);
        return FALSE;
    }
    m_window = window;
    m_name = lpszFileName;
    m_openFlags = nOpenFlags;
    m_open = true;
    m_changed = false;
    m_windowStart = 0;
    m_windowPos = 0;
    m_windowValid = 0;
    if (nOpenFlags & modeCreate) {
        m_dataLength = 0;
        m_eof = true;
        return TRUE;
    }
    try {
        m_dataLength = CStdioFile::GetLength();
        FillWindow(0);
    } catch (CException* e) {
        if (pError) pError->m_cause = CFileException::generic;
        e->Delete();
        Abort();
        return FALSE;
    }
    return TRUE;
}

void CNewBufferedFile::WriteBack() {
    if (!m_changed) return;
    CStdioFile::Seek(static_cast<LONG>(m_windowStart), begin);
    CStdioFile::Write(m_window, m_windowValid);
    m_changed = false;
}

void CNewBufferedFile::FillWindow(DWORD position) {
    WriteBack();
    const DWORD validEnd = m_windowStart + m_windowValid;
    if (position == m_windowStart + kWindowSize && m_windowValid == kWindowSize && m_eof &&
        validEnd >= m_dataLength) {
        // At the end of the data: the next window starts empty there.
        m_windowStart = position;
        m_windowPos = 0;
        m_windowValid = 0;
        return;
    }
    if (position >= validEnd && position - validEnd < kOverlap && m_windowValid > kOverlap) {
        // Slide forward, keeping the last bytes for short moves back.
        std::memmove(m_window, m_window + m_windowValid - kOverlap, kOverlap);
        const DWORD newStart = validEnd - kOverlap;
        CStdioFile::Seek(static_cast<LONG>(validEnd), begin);
        const UINT got = CStdioFile::Read(m_window + kOverlap, kWindowSize - kOverlap);
        m_windowStart = newStart;
        m_windowValid = kOverlap + got;
        m_windowPos = position - newStart;
        m_eof = got < kWindowSize - kOverlap;
        return;
    }
    CStdioFile::Seek(static_cast<LONG>(position), begin);
    const UINT got = CStdioFile::Read(m_window, kWindowSize);
    m_windowStart = position;
    m_windowValid = got;
    m_windowPos = 0;
    m_eof = got < kWindowSize;
}

DWORD CNewBufferedFile::GetPosition() const {
    return WindowPosition();
}

LONG CNewBufferedFile::Seek(LONG lOff, UINT nFrom) {
    if (!m_open) AfxThrowFileException(CFileException::badSeek);
    int64_t target = lOff;
    if (nFrom == current)
        target += WindowPosition();
    else if (nFrom == end)
        target += m_dataLength;
    if (target < 0 || target > INT32_MAX) AfxThrowFileException(CFileException::badSeek);
    const DWORD position = static_cast<DWORD>(target);
    if (nFrom == end && lOff == 0 && m_eof && m_windowStart + m_windowValid >= m_dataLength &&
        position - m_windowStart <= kWindowSize) {
        m_windowPos = position - m_windowStart; // the end, inside this window: no disk access
        return static_cast<LONG>(position);
    }
    if (position >= m_windowStart && position <= m_windowStart + m_windowValid) {
        m_windowPos = position - m_windowStart;
        return static_cast<LONG>(position);
    }
    FillWindow(position);
    return static_cast<LONG>(WindowPosition());
}

UINT CNewBufferedFile::Read(void* lpBuf, UINT nCount) {
    if (!m_open) return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT delivered = 0;
    while (delivered < nCount) {
        if (m_windowPos < m_windowValid) {
            UINT n = m_windowValid - m_windowPos;
            if (n > nCount - delivered) n = nCount - delivered;
            std::memcpy(out + delivered, m_window + m_windowPos, n);
            m_windowPos += n;
            delivered += n;
            continue;
        }
        const DWORD position = WindowPosition();
        if (position >= m_dataLength) break;
        FillWindow(position);
        if (m_windowPos >= m_windowValid) break; // nothing more could be read
    }
    return delivered;
}

void CNewBufferedFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_open) AfxThrowFileException(CFileException::generic);
    const auto* in = static_cast<const BYTE*>(lpBuf);
    while (nCount > 0) {
        if (m_windowPos >= kWindowSize) FillWindow(WindowPosition());
        if (m_windowPos > m_windowValid) { // a gap past the data reads as zeros
            std::memset(m_window + m_windowValid, 0, m_windowPos - m_windowValid);
            m_windowValid = m_windowPos;
        }
        UINT n = kWindowSize - m_windowPos;
        if (n > nCount) n = nCount;
        std::memcpy(m_window + m_windowPos, in, n);
        m_windowPos += n;
        if (m_windowValid < m_windowPos) m_windowValid = m_windowPos;
        m_changed = true;
        if (m_dataLength < WindowPosition()) m_dataLength = WindowPosition();
        in += n;
        nCount -= n;
    }
}

void CNewBufferedFile::Close() {
    if (!m_open) return;
    try {
        WriteBack();
    } catch (CException*) {
        Abort();
        throw;
    }
    std::free(m_window);
    m_window = nullptr;
    m_open = false;
    CStdioFile::Close();
}

void CNewBufferedFile::Abort() {
    std::free(m_window);
    m_window = nullptr;
    m_open = false;
    m_changed = false;
    CStdioFile::Abort();
}
