// CFile: an unbuffered binary file over the operating system's file descriptor.
//
// Open reports failure through its result (and the CFileException it is given); every other
// operation throws a CFileException* on failure (Read at the end of the file is no failure: it
// returns the bytes there were). The share flags are accepted and not enforced: the platform has
// no mandatory locks. A CFile that is destroyed while open closes its file and ignores errors.
//
// Costs: every Read, Write and Seek is one system call; the class buffers nothing (CArchive and
// CStdioFile do).
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/file_exception.h"
#include "platform/mfc/object.h"

class SUITE_EXPORT CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
  public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static const UINT hFileNull;

    CFile();
    // Wraps an open descriptor; the CFile does not close it.
    explicit CFile(int hFile);
    // Opens or throws the CFileException of the failure.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // TRUE when open; else FALSE, and pError (when given) is filled with the cause.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual DWORD GetPosition() const;
    virtual LONG Seek(LONG lOff, UINT nFrom);
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    void SeekToBegin() { Seek(0, begin); }
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD dwNewLen);
    // Bytes read: fewer than asked only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all bytes or throws (diskFull when the device is full).
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    UINT m_hFile;
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
