// CMemFile: a file held in one block of the C run-time heap (crt_malloc), which grows in steps
// of nGrowBytes: a write past the block makes the block the smallest size of the form
// (current size + k * nGrowBytes) that holds the new end. A memory file made over a caller's
// buffer with nGrowBytes 0 cannot grow (a write past its end throws CMemoryException).
//
// Detach hands the block out (the caller frees it with crt_free) and leaves the file empty.
// Costs: reads and writes copy; growth reallocates.
#pragma once

#include "platform/mfc/file.h"

class SUITE_EXPORT CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
  public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Reads and writes the caller's buffer; the file's length is the buffer's size when it
    // cannot grow, else 0. The buffer stays the caller's.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    DWORD GetPosition() const override { return m_nPosition; }
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetLength() const override { return m_nFileSize; }
    void SetLength(DWORD dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    // The size of the block now held (not the file's length).
    UINT GetBufferSize() const { return m_nBufferSize; }

  protected:
    void GrowFile(DWORD dwNewLen);

    UINT m_nGrowBytes;
    DWORD m_nPosition;
    DWORD m_nBufferSize;
    DWORD m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};
