// CFile over POSIX descriptors.
#include "platform/mfc/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

IMPLEMENT_DYNAMIC(CFile, CObject)

const UINT CFile::hFileNull = static_cast<UINT>(-1);

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(int hFile) : m_hFile(static_cast<UINT>(hFile)), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_strFileName = lpszFileName;
    int flags = 0;
    switch (nOpenFlags & 3) {
    case modeRead:
        flags = O_RDONLY;
        break;
    case modeWrite:
        flags = O_WRONLY;
        break;
    default:
        flags = O_RDWR;
        break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    if (nOpenFlags & modeNoInherit) flags |= O_CLOEXEC;
    const int fd = ::open(lpszFileName ? lpszFileName : "", flags, 0666);
    if (fd < 0) {
        const int err = errno;
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (pError) {
            pError->m_cause = CFileException::accessDenied;
            pError->m_lOsError = EISDIR;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

DWORD CFile::GetPosition() const {
    const off_t pos = ::lseek(static_cast<int>(m_hFile), 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(pos);
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(static_cast<int>(m_hFile), lOff, whence);
    if (pos < 0) CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<LONG>(pos);
}

DWORD CFile::GetLength() const {
    struct stat st {};
    if (::fstat(static_cast<int>(m_hFile), &st) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD dwNewLen) {
    if (::ftruncate(static_cast<int>(m_hFile), static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n =
            ::read(static_cast<int>(m_hFile), static_cast<char*>(lpBuf) + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::write(static_cast<int>(m_hFile), static_cast<const char*>(lpBuf) + done,
                                  nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (::fsync(static_cast<int>(m_hFile)) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close() {
    int err = 0;
    if (m_hFile != hFileNull && ::close(static_cast<int>(m_hFile)) != 0) err = errno;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (err) CFileException::ThrowOsError(err);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) ::close(static_cast<int>(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const {
    const int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (::rename(lpszOldName, lpszNewName) != 0) CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
    if (::unlink(lpszFileName) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}
