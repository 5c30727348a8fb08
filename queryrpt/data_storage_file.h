// CDataStorageFile: a dataset's work files and its saved file. It creates and owns the two
// temporary work files (the row file, whose head stays in memory while it fits, and the blob
// file, which has none), and writes and reads the saved dataset file: a compound file whose
// storage "DATA" holds the streams "header", "rowdata" (the row file), "blobdata" (the blob file,
// when there are blob columns), "columninfo", "orig_rowidx", and, when the header says so,
// "orig_sortinfo" (the arrival order), "sortinfo" and "rowidx" (the current sort and filter).
//
// The compound file is open only during SaveFile, LoadFile and SaveSortStreams; between them the
// dataset works on its work files alone, so a saved file is not locked while a dataset opened
// from it is in use.
//   SaveFile builds the new file among the work files and then replaces the target whole through
//   the platform's file writer, so a save that fails or is killed leaves the old file as it was.
//   LoadFile opens the file for reading only and checks what it reads: counts and lengths against
//   the streams, key columns against the columns, every record offset against the rows.
//   SaveSortStreams rewrites only the two sort streams (and the header when the has-sort flag
//   changes) of the file the dataset was loaded from or saved to: in a copy of the file, which
//   then replaces it whole, under the writer's lock.
#pragma once

#include <cstdint>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"
#include "queryrpt/buffered_file.h"
#include "queryrpt/column_info.h"
#include "queryrpt/dataset_file_header.h"
#include "queryrpt/row_index.h"
#include "queryrpt/sort_filter_info.h"

struct IStorage;

// The parts of a dataset that a saved file holds. currentIndex is null when no sort or filter is
// in force (the file then has no "sortinfo" and "rowidx").
struct DATASET_PARTS {
    CColumnInfo* columns;
    CRowIdx* originalIndex;
    CSortFilterInfo* arrivalOrder;
    CRowIdx* currentIndex;
    CSortFilterInfo* currentSort;
};

class CDataStorageFile : public CObject {
    DECLARE_DYNAMIC(CDataStorageFile)
  public:
    static constexpr UINT kCopyPiece = 32768;

    CDataStorageFile() = default;
    ~CDataStorageFile() override;

    // The row file with the given head size (allowed to grow while it fits in memory) and, when
    // the dataset has blob columns, the blob file.
    bool CreateWorkFiles(bool hasBlob, UINT headSize);
    void CloseWorkFiles();
    CBufferedFile* RowFile() const { return m_rowFile; }
    CBufferedFile* BlobFile() const { return m_blobFile; }

    bool SaveFile(const char* fileName, const DATASET_PARTS& parts);
    // Fills the parts (currentIndex must be given) and the work files.
    bool LoadFile(const char* fileName, const DATASET_PARTS& parts);
    bool SaveSortStreams(CSortFilterInfo* currentSort, CRowIdx* currentIndex);

    const CString& FileName() const { return m_fileName; }
    bool IsFileBacked() const { return m_fileBacked; }
    const CDataSetFileHeader& Header() const { return m_header; }

  private:
    bool WriteStreams(IStorage* data, const DATASET_PARTS& parts);
    bool ReadStreams(IStorage* data, const DATASET_PARTS& parts);
    // Rewrites the sort streams of the compound file `fileName` in place.
    bool RewriteSortStreams(const char* fileName, CSortFilterInfo* currentSort,
                            CRowIdx* currentIndex);

    CDataSetFileHeader m_header;
    CString m_fileName;
    CBufferedFile* m_rowFile = nullptr;
    CBufferedFile* m_blobFile = nullptr;
    IStorage* m_root = nullptr;
    IStorage* m_data = nullptr;
    bool m_fileBacked = false;
};

// Whether a sort info puts an order or a filter in force.
bool HasSortOrFilter(const CSortFilterInfo* info);
