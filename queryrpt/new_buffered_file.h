// CNewBufferedFile: a file read and written through one window of 8192 bytes. Reading forward,
// or moving back less than 1024 bytes, stays inside the window: when the position passes the
// window's end the window slides forward and keeps its last 1024 bytes. A changed window is
// written back before the window moves and when the file closes.
//
// Operations: Open (create or existing), Read, Write, Seek, GetPosition, GetDataLength, Close.
// Disk errors reach the caller as CFileException, like the base class's.
// Costs: one disk read or write per 8192 bytes crossed; seeks inside the window are free.
#pragma once

#include <cstdint>

#include "platform/mfc/stdiofile.h"

class CNewBufferedFile : public CStdioFile {
    DECLARE_DYNAMIC(CNewBufferedFile)
  public:
    static constexpr UINT kWindowSize = 8192;
    static constexpr UINT kOverlap = 1024;

    CNewBufferedFile() = default;
    ~CNewBufferedFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    DWORD GetPosition() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    // The length of the data (the class's own notion; the disk file may lag behind the window).
    DWORD GetLength() const override { return m_dataLength; }
    void SetLength(DWORD) override {}
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;

    bool IsOpen() const { return m_open; }
    DWORD GetDataLength() const { return m_dataLength; }

  protected:
    // The window's own position (GetPosition may be overridden by a derived class).
    DWORD WindowPosition() const { return m_windowStart + m_windowPos; }
    void FillWindow(DWORD position);
    void WriteBack();

    bool m_open = false;
    CString m_name;
    DWORD m_dataLength = 0;
    BYTE* m_window = nullptr;
    UINT m_openFlags = 0;
    DWORD m_windowStart = 0;
    UINT m_windowPos = 0;
    UINT m_windowValid = 0;
    bool m_eof = false;
    bool m_changed = false;
};
