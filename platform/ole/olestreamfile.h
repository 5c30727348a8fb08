// COleStreamFile: a CFile over a stream of a compound file (IStream). It opens or creates a named
// stream in a storage (the file's open flags map to the storage modes: read, write or both,
// share-exclusive, create), or attaches to a stream it is given; reads, writes and seeks go to the
// stream. Failures throw CFileException (Open... return FALSE and fill the exception they are
// given). Part of the class library (mfc), though it lives with the storage it works on.
#pragma once

#include "platform/mfc/file.h"
#include "platform/ole/storage.h"

class SUITE_EXPORT COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
  public:
    // Takes over the stream's reference (when one is given).
    explicit COleStreamFile(IStream* stream = nullptr);
    ~COleStreamFile() override;

    void Attach(IStream* stream);
    // Hands the stream (and its reference) back; the file is closed.
    IStream* Detach();
    IStream* GetStream() const { return m_lpStream; }

    BOOL OpenStream(IStorage* storage, LPCTSTR name,
                    DWORD openFlags = modeReadWrite | shareExclusive,
                    CFileException* error = nullptr);
    BOOL CreateStream(IStorage* storage, LPCTSTR name,
                      DWORD openFlags = modeReadWrite | shareExclusive | modeCreate,
                      CFileException* error = nullptr);

    DWORD GetPosition() const override;
    LONG Seek(LONG offset, UINT from) override;
    DWORD GetLength() const override;
    void SetLength(DWORD newLength) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

  protected:
    IStream* m_lpStream;
};

// The file exception cause of a storage error code.
SUITE_EXPORT int FileCauseOfStorageError(HRESULT hr);
