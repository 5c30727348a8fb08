// CBufferedFile: a file whose head lives in memory. Positions below the head buffer's size are
// served from the buffer; everything from there on lives in a disk file at the same position.
// A temporary buffered file (OpenTemp) creates its disk file ("TQB" name) only when data passes
// the head, and deletes it on Close; so small row files and key files never touch the disk.
//
// A head may be allowed to grow (SetGrowLimit): until anything has gone to disk, a write past
// the head first enlarges the buffer, up to the limit, and spills to disk only beyond it.
//
// Operations: SetBufferSize and SetGrowLimit before opening; OpenTemp or Open; Read, Write,
// Seek, GetPosition; Contiguous (a pointer to bytes that lie in memory); FitBuffer (shrink the
// head to the data, or pull a spilled file wholly into memory); Close.
// Disk errors reach the caller as CFileException.
// Costs: memory reads and writes are copies; disk ranges go through the base class's window.
#pragma once

#include <cstdint>

#include "queryrpt/new_buffered_file.h"

class CBufferedFile : public CNewBufferedFile {
    DECLARE_DYNAMIC(CBufferedFile)
  public:
    static constexpr UINT kDefaultHeadSize = 65023;

    CBufferedFile() = default;
    ~CBufferedFile() override;

    void SetBufferSize(UINT bytes) { m_headSize = bytes; }
    // The head may grow up to this many bytes while nothing has spilled (0: it never grows).
    void SetGrowLimit(size_t bytes) { m_growLimit = bytes; }
    void SetDeleteOnClose(bool flag) { m_deleteOnClose = flag; }

    bool OpenTemp();
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    DWORD GetPosition() const override { return m_position; }
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetLength() const override { return m_dataLength; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Close() override;
    void Abort() override;

    // The bytes [position, position + count) when all of them are in memory, else null. The
    // pointer is good until the next write, FitBuffer or Close.
    const BYTE* Contiguous(DWORD position, DWORD count) const {
        const uint64_t end = uint64_t(position) + count;
        if (!m_head || end > m_headSize || end > m_dataLength) return nullptr;
        return m_head + position;
    }
    bool FitBuffer(bool grow, bool shrink);

    bool IsOpenBuffered() const { return m_openBuffered; }
    bool HasDiskFile() const { return m_diskFile; }
    UINT HeadSize() const { return m_headSize; }
    const CString& DiskFileName() const { return m_fileName; }

  private:
    bool CreateSpillFile();
    bool GrowHead(uint64_t needed);
    void DiskSeek(DWORD position);

    bool m_deleteOnClose = false;
    bool m_openBuffered = false;
    bool m_diskFile = false;
    bool m_bufferChanged = false;
    UINT m_headSize = kDefaultHeadSize;
    DWORD m_position = 0;
    DWORD m_diskPosition = 0;
    DWORD m_dataLength = 0;
    BYTE* m_head = nullptr;
    CString m_fileName;
    size_t m_growLimit = 0;
};
