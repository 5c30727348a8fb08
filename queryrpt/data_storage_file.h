// CDataStorageFile: a dataset's work files and its saved file. It creates and owns the two
// temporary work files (the row file, whose head stays in memory, and the blob file, which has
// none), and writes and reads the saved dataset file: a compound file whose storage "DATA" holds
// the streams "header", "rowdata", "blobdata", "columninfo", "orig_rowidx", "orig_sortinfo",
// "sortinfo" and "rowidx".
//
// The compound file is open only during SaveFile, LoadFile and SaveSortStreams; between them the
// dataset works on its work files alone.
#pragma once

#include <cstdint>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "queryrpt/buffered_file.h"

class SUITE_EXPORT CDataStorageFile : public CObject {
    DECLARE_DYNAMIC(CDataStorageFile)
  public:
    CDataStorageFile() = default;
    ~CDataStorageFile() override;

    // The row file with the given head size (allowed to grow while it fits in memory) and, when
    // the dataset has blob columns, the blob file.
    bool CreateWorkFiles(bool hasBlob, UINT headSize);
    void CloseWorkFiles();
    CBufferedFile* RowFile() const { return m_rowFile; }
    CBufferedFile* BlobFile() const { return m_blobFile; }
    bool HasBlob() const { return m_hasBlob; }

  private:
    CBufferedFile* m_rowFile = nullptr;
    CBufferedFile* m_blobFile = nullptr;
    bool m_hasBlob = false;
};
