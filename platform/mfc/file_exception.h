// The exceptions of files and archives, thrown as pointers like every class-library exception
// (see exception.h): CFileException carries a cause, the operating system's error number and
// the file's path; CArchiveException a cause and the archive's file path.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/exception.h"

class SUITE_EXPORT CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
  public:
    enum {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

    // The cause that an operating-system error number (errno) stands for.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);

    // "<file> ..." texts naming the file (or "An unnamed file") and the cause.
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class SUITE_EXPORT CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
  public:
    enum {
        none = 0,
        generic = 1,
        readOnly = 2, // a store on an archive that loads
        endOfFile = 3,
        writeOnly = 4, // a load from an archive that stores
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName) {}

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] SUITE_EXPORT void AfxThrowFileException(int cause, LONG lOsError = -1,
                                                     LPCTSTR lpszFileName = nullptr);
[[noreturn]] SUITE_EXPORT void AfxThrowArchiveException(int cause,
                                                        LPCTSTR lpszArchiveName = nullptr);
