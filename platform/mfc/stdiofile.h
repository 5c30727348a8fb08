// CStdioFile: a buffered file over the C run-time's streams, for lines of text. In text mode
// (typeText, the default) WriteString writes each "\n" as "\r\n" and ReadString drops the "\r"
// before a "\n", as the original run-time's text streams did; in binary mode nothing is changed.
#pragma once

#include <cstdio>

#include "platform/mfc/file.h"

class SUITE_EXPORT CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
  public:
    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void WriteString(LPCTSTR lpsz);
    // The next line without its end; FALSE at the end of the file when nothing was read.
    BOOL ReadString(CString& rString);
    // Up to nMax - 1 characters of the next line, with its "\n" kept; nullptr at the end.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    DWORD GetPosition() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream;

  private:
    BOOL m_bText = TRUE;
};
