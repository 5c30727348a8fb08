// File and archive exceptions: causes from operating-system error numbers, and their texts.
#include "platform/mfc/file_exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

BOOL CopyText(const CString& text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

CString Subject(const CString& name) {
    return name.IsEmpty() ? CString("An unnamed file") : "'" + name + "'";
}

} // namespace

int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    const CString who = Subject(m_strFileName);
    CString text;
    switch (m_cause) {
    case none:
        text = "No error occurred.";
        break;
    case fileNotFound:
        text = who + " was not found.";
        break;
    case badPath:
        text = who + " contains an invalid path.";
        break;
    case tooManyOpenFiles:
        text = who + " could not be opened because there are too many open files.";
        break;
    case accessDenied:
        text = "Access to " + who + " was denied.";
        break;
    case invalidFile:
        text = "An invalid file handle was associated with " + who + ".";
        break;
    case badSeek:
        text = "A seek error occurred while accessing " + who + ".";
        break;
    case hardIO:
        text = "A hardware I/O error was reported while accessing " + who + ".";
        break;
    case sharingViolation:
        text = "A sharing violation occurred while accessing " + who + ".";
        break;
    case lockViolation:
        text = "A locking violation occurred while accessing " + who + ".";
        break;
    case diskFull:
        text = "There is not enough space on the disk for " + who + ".";
        break;
    case endOfFile:
        text = "An attempt was made to access " + who + " past its end.";
        break;
    default:
        text = "An unexpected error occurred while accessing " + who + ".";
        break;
    }
    return CopyText(text, lpszError, nMaxError, pnHelpContext);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    const CString who = Subject(m_strFileName);
    CString text;
    switch (m_cause) {
    case none:
        text = "No error occurred.";
        break;
    case readOnly:
        text = "An attempt was made to write to the reading " + who + ".";
        break;
    case endOfFile:
        text = "An attempt was made to access " + who + " past its end.";
        break;
    case writeOnly:
        text = "An attempt was made to read from the writing " + who + ".";
        break;
    case badIndex:
    case badClass:
    case badSchema:
        text = who + " has a bad format.";
        break;
    default:
        text = "An unexpected error occurred while accessing " + who + ".";
        break;
    }
    return CopyText(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}
