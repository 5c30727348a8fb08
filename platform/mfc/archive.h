// CArchive: the class library's binary serialisation over a CFile, with its byte format:
// little-endian fixed-width numbers (BYTE, WORD, LONG, DWORD, float, double; an int is a LONG
// here, a short is written as a WORD, a char as a BYTE) and CString as a length prefix followed by
// the characters without terminator. The prefix is one BYTE for a length below 255; else the
// BYTE 0xFF and a WORD for a length below 0xFFFE; else 0xFF, the WORD 0xFFFF and a DWORD.
//
// An archive either loads or stores (never both) through a buffer of nBufSize bytes. Reading a
// number or a string past the end of the file throws CArchiveException::endOfFile; storing into
// a loading archive throws readOnly, loading from a storing one writeOnly. Read() of a byte
// block returns what there was without throwing. Before a string is allocated its length is
// checked against the bytes the file still holds (when the file can tell its length), so a
// damaged length cannot make the archive allocate more than the file could fill.
//
// Close flushes a storing archive (errors reach the caller); the destructor of an archive that
// was not closed flushes it and swallows errors. The file stays the caller's.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/file.h"

class SUITE_EXPORT CArchive {
  public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read (fewer at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush();
    void Close();
    // Drops the buffer without writing it and detaches the file.
    void Abort();

    // Lines of text ("\r\n" ends a written line; a read line ends at "\n").
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);

    // Bytes that are still to be loaded: those in the buffer and those after the file's
    // position; ~0u when the file cannot tell its length.
    DWORD GetBytesLeft() const;

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(short& w);
    CArchive& operator>>(char& ch);

    // The length prefix of a string; ReadCount checks it against the bytes left.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    // Makes at least nBytesNeeded unread bytes available in the buffer or throws endOfFile.
    void FillBuffer(UINT nBytesNeeded);

  private:
    void NeedStoring();
    void NeedLoading();
    void Put(const void* data, UINT size);
    void Get(void* data, UINT size);

    UINT m_nMode;
    CFile* m_pFile;
    UINT m_nBufSize;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    bool m_bUserBuf;
};

SUITE_EXPORT CArchive& operator<<(CArchive& ar, const CString& string);
SUITE_EXPORT CArchive& operator>>(CArchive& ar, CString& string);
