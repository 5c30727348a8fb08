// CStdioFile over C run-time streams.
#include "platform/mfc/stdiofile.h"

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() {
    if (m_pStream && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_bText = (nOpenFlags & typeBinary) == 0;
    if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
    const char* mode = (nOpenFlags & 3) == modeRead    ? "rb"
                       : (nOpenFlags & 3) == modeWrite ? "wb"
                                                       : "r+b";
    m_pStream = ::fdopen(static_cast<int>(m_hFile), mode);
    if (!m_pStream) {
        const int err = errno;
        CFile::Abort();
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_strFileName = lpszFileName;
    return TRUE;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    for (const char* p = lpsz; *p; ++p) {
        if (*p == '\n' && m_bText && std::fputc('\r', m_pStream) == EOF)
            CFileException::ThrowOsError(errno, m_strFileName);
        if (std::fputc(*p, m_pStream) == EOF) CFileException::ThrowOsError(errno, m_strFileName);
    }
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    bool any = false;
    for (;;) {
        const int c = std::fgetc(m_pStream);
        if (c == EOF) {
            if (std::ferror(m_pStream)) CFileException::ThrowOsError(errno, m_strFileName);
            break;
        }
        any = true;
        if (c == '\n') break;
        rString += static_cast<char>(c);
    }
    if (m_bText && !rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r')
        rString = rString.Left(rString.GetLength() - 1);
    return any ? TRUE : FALSE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!std::fgets(lpsz, static_cast<int>(nMax), m_pStream)) {
        if (std::ferror(m_pStream)) CFileException::ThrowOsError(errno, m_strFileName);
        return nullptr;
    }
    const size_t n = std::strlen(lpsz);
    if (m_bText && n >= 2 && lpsz[n - 2] == '\r' && lpsz[n - 1] == '\n') {
        lpsz[n - 2] = '\n';
        lpsz[n - 1] = '\0';
    }
    return lpsz;
}

DWORD CStdioFile::GetPosition() const {
    const long pos = std::ftell(m_pStream);
    if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(pos);
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom) {
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    if (std::fseek(m_pStream, lOff, whence) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<LONG>(GetPosition());
}

DWORD CStdioFile::GetLength() const {
    std::fflush(m_pStream);
    return CFile::GetLength();
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    const size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    if (n < nCount && std::ferror(m_pStream)) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        CFileException::ThrowOsError(errno ? errno : ENOSPC, m_strFileName);
}

void CStdioFile::Flush() {
    if (m_pStream && std::fflush(m_pStream) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CStdioFile::Close() {
    int err = 0;
    if (m_pStream && std::fclose(m_pStream) != 0) err = errno ? errno : EIO;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    const CString name = m_strFileName;
    m_strFileName.Empty();
    if (err) CFileException::ThrowOsError(err, name);
}

void CStdioFile::Abort() {
    if (m_pStream) std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}
