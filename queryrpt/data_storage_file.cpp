// CDataStorageFile: work files, and the saved dataset file.
#include "queryrpt/data_storage_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/mfc/file_exception.h"
#include "platform/ole/olestreamfile.h"
#include "platform/win/file_replace.h"
#include "platform/win/fileops.h"
#include "queryrpt/temp_files.h"
#include "queryrpt/work_memory.h"

IMPLEMENT_DYNAMIC(CDataStorageFile, CObject)

namespace {

constexpr DWORD kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

std::u16string Wide(const char* text) {
    std::u16string wide;
    for (const char* p = text; p && *p; ++p)
        wide += char16_t(static_cast<unsigned char>(*p));
    return wide;
}

// Releases an interface pointer and empties it.
template <typename T> void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Copies the file `from` into the open descriptor `out`. False with errno set.
bool CopyInto(const char* from, int out) {
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const bool ok = platform::CopyBytes(in, out);
    const int error = errno;
    ::close(in);
    errno = error;
    return ok;
}

// An object stream written through an archive; false when anything failed.
template <typename Write>
bool WriteObjectStream(IStorage* data, const char* name, bool create, Write write) {
    COleStreamFile stream;
    const bool opened =
        create ? stream.CreateStream(
                     data, name, CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate)
               : stream.OpenStream(data, name, CFile::modeReadWrite | CFile::shareExclusive);
    if (!opened) return false;
    try {
        CArchive ar(&stream, CArchive::store);
        write(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

template <typename Read> bool ReadObjectStream(IStorage* data, const char* name, Read read) {
    COleStreamFile stream;
    if (!stream.OpenStream(data, name, CFile::modeRead | CFile::shareExclusive)) return false;
    try {
        CArchive ar(&stream, CArchive::load);
        read(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// A work file copied whole into a new stream, in pieces.
bool CopyFileToStream(CBufferedFile* file, IStorage* data, const char* name) {
    COleStreamFile stream;
    if (!stream.CreateStream(data, name)) return false;
    try {
        std::vector<BYTE> piece(CDataStorageFile::kCopyPiece);
        file->Seek(0, CFile::begin);
        for (;;) {
            const UINT n = file->Read(piece.data(), CDataStorageFile::kCopyPiece);
            if (n == 0) break;
            stream.Write(piece.data(), n);
        }
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CopyStreamToFile(IStorage* data, const char* name, CBufferedFile* file) {
    COleStreamFile stream;
    if (!stream.OpenStream(data, name, CFile::modeRead | CFile::shareExclusive)) return false;
    try {
        std::vector<BYTE> piece(CDataStorageFile::kCopyPiece);
        const DWORD length = stream.GetLength();
        if (length > uint32_t(INT32_MAX)) return false;
        file->Seek(0, CFile::begin);
        for (DWORD done = 0; done < length;) {
            const UINT n = stream.Read(piece.data(), CDataStorageFile::kCopyPiece);
            if (n == 0) return false;
            file->Write(piece.data(), n);
            done += n;
        }
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Every record offset of an index must start a record inside the row file.
bool OffsetsInside(const CRowIdx& index, DWORD rowBytes, uint16_t columns) {
    const uint64_t tableSize = uint64_t(columns) * 2;
    for (int32_t i = 0; i < index.GetCount(); ++i) {
        const int32_t offset = index.GetAt(i);
        if (offset < 0 || uint64_t(offset) + tableSize > rowBytes) return false;
    }
    return true;
}

// Column keys name columns that exist.
bool KeysInside(const CSortFilterInfo& info, uint16_t columns) {
    for (int k = 0; k < info.GetKeyCount(); ++k) {
        const SORTKEY* key = info.Key(k);
        if (!key->isFormula && key->column >= columns) return false;
    }
    return true;
}

} // namespace

bool HasSortOrFilter(const CSortFilterInfo* info) {
    return info && info->IsValid() && (info->GetKeyCount() > 0 || info->HasFilter());
}

CDataStorageFile::~CDataStorageFile() {
    Release(m_data);
    Release(m_root);
    CloseWorkFiles();
}

bool CDataStorageFile::CreateWorkFiles(bool hasBlob, UINT headSize) {
    CloseWorkFiles();
    m_rowFile = new CBufferedFile;
    m_rowFile->SetBufferSize(headSize);
    m_rowFile->SetGrowLimit(WorkBufferLimit());
    if (!m_rowFile->OpenTemp()) {
        CloseWorkFiles();
        return false;
    }
    if (hasBlob) {
        m_blobFile = new CBufferedFile;
        m_blobFile->SetBufferSize(0);
        if (!m_blobFile->OpenTemp()) {
            CloseWorkFiles();
            return false;
        }
    }
    m_header.m_hasBlob = hasBlob ? 1 : 0;
    return true;
}

void CDataStorageFile::CloseWorkFiles() {
    for (CBufferedFile** file : {&m_rowFile, &m_blobFile}) {
        if (!*file) continue;
        try {
            (*file)->Close();
        } catch (CException* e) {
            e->Delete();
            (*file)->Abort();
        }
        delete *file;
        *file = nullptr;
    }
}

// ---- Saving -------------------------------------------------------------------------------

bool CDataStorageFile::WriteStreams(IStorage* data, const DATASET_PARTS& parts) {
    m_header.m_hasOrigSort = parts.arrivalOrder && parts.arrivalOrder->IsValid() &&
                             parts.arrivalOrder->GetKeyCount() > 0;
    m_header.m_hasSort = parts.currentIndex && HasSortOrFilter(parts.currentSort);
    m_header.m_hasBlob = m_blobFile && parts.columns->HasBlobColumns() ? 1 : 0;
    if (!WriteObjectStream(data, "header", true, [&](CArchive& ar) { m_header.Serialize(ar); }))
        return false;
    if (!CopyFileToStream(m_rowFile, data, "rowdata")) return false;
    if (m_header.m_hasBlob && !CopyFileToStream(m_blobFile, data, "blobdata")) return false;
    if (!WriteObjectStream(data, "columninfo", true,
                           [&](CArchive& ar) { parts.columns->Serialize(ar); }) ||
        !WriteObjectStream(data, "orig_rowidx", true,
                           [&](CArchive& ar) { parts.originalIndex->Serialize(ar); }))
        return false;
    if (m_header.m_hasOrigSort &&
        !WriteObjectStream(data, "orig_sortinfo", true,
                           [&](CArchive& ar) { parts.arrivalOrder->Serialize(ar); }))
        return false;
    if (m_header.m_hasSort && (!WriteObjectStream(data, "sortinfo", true, [&](CArchive& ar) {
            parts.currentSort->Serialize(ar);
        }) || !WriteObjectStream(data, "rowidx", true, [&](CArchive& ar) {
            parts.currentIndex->Serialize(ar);
        })))
        return false;
    return true;
}

bool CDataStorageFile::SaveFile(const char* fileName, const DATASET_PARTS& parts) {
    if (!fileName || !*fileName || !m_rowFile || !parts.columns || !parts.originalIndex)
        return false;
    // The file is built among the work files and then replaces the target whole (a link written
    // through, its mode and ACL kept): a reader, or a kill, finds the old file or the new one.
    CString temporary;
    if (!MakeEngineTempFile(temporary)) return false;
    bool ok = SUCCEEDED(StgCreateDocfile(Wide(temporary).c_str(), STGM_CREATE | kWriteMode, 0,
                                         &m_root)) &&
              SUCCEEDED(m_root->CreateStorage(u"DATA", kWriteMode, 0, 0, &m_data)) &&
              WriteStreams(m_data, parts);
    Release(m_data);
    if (ok) ok = SUCCEEDED(m_root->Commit(0));
    Release(m_root);
    if (ok)
        ok = platform::ReplaceFileWith(fileName, [&](int fd) { return CopyInto(temporary, fd); });
    DeleteFileA(temporary);
    if (!ok) return false;
    m_fileName = fileName;
    m_fileBacked = true;
    return true;
}

// ---- Loading ------------------------------------------------------------------------------

bool CDataStorageFile::ReadStreams(IStorage* data, const DATASET_PARTS& parts) {
    if (!ReadObjectStream(data, "header", [&](CArchive& ar) { m_header.Serialize(ar); }))
        return false;
    if (!ReadObjectStream(data, "columninfo", [&](CArchive& ar) { parts.columns->Serialize(ar); }))
        return false;
    const bool hasBlob = m_header.m_hasBlob || parts.columns->HasBlobColumns();
    if (!CreateWorkFiles(hasBlob, 131072)) return false;
    if (!CopyStreamToFile(data, "rowdata", m_rowFile)) return false;
    if (m_header.m_hasBlob && !CopyStreamToFile(data, "blobdata", m_blobFile)) return false;
    if (!ReadObjectStream(data, "orig_rowidx",
                          [&](CArchive& ar) { parts.originalIndex->Serialize(ar); }))
        return false;
    parts.arrivalOrder->FreeKeys();
    if (m_header.m_hasOrigSort && !ReadObjectStream(data, "orig_sortinfo", [&](CArchive& ar) {
            parts.arrivalOrder->Serialize(ar);
        }))
        return false;
    parts.currentSort->FreeKeys();
    parts.currentIndex->FreeIndex();
    if (m_header.m_hasSort && (!ReadObjectStream(data, "sortinfo", [&](CArchive& ar) {
            parts.currentSort->Serialize(ar);
        }) || !ReadObjectStream(data, "rowidx", [&](CArchive& ar) {
            parts.currentIndex->Serialize(ar);
        })))
        return false;
    // What the streams say must fit together: keys name columns, offsets start records.
    const uint16_t columns = parts.columns->GetCount();
    const DWORD rowBytes = m_rowFile->GetLength();
    return KeysInside(*parts.arrivalOrder, columns) && KeysInside(*parts.currentSort, columns) &&
           OffsetsInside(*parts.originalIndex, rowBytes, columns) &&
           OffsetsInside(*parts.currentIndex, rowBytes, columns);
}

bool CDataStorageFile::LoadFile(const char* fileName, const DATASET_PARTS& parts) {
    if (!fileName || !parts.columns || !parts.originalIndex || !parts.arrivalOrder ||
        !parts.currentIndex || !parts.currentSort)
        return false;
    m_fileName = fileName;
    // Read only, and no writer meanwhile.
    bool ok = SUCCEEDED(StgOpenStorage(Wide(fileName).c_str(), nullptr,
                                       STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &m_root)) &&
              SUCCEEDED(m_root->OpenStorage(u"DATA", nullptr, kReadMode, nullptr, 0, &m_data)) &&
              ReadStreams(m_data, parts);
    Release(m_data);
    Release(m_root);
    if (!ok) {
        CloseWorkFiles();
        return false;
    }
    m_fileBacked = true;
    return true;
}

// ---- Rewriting the sort streams -----------------------------------------------------------

bool CDataStorageFile::SaveSortStreams(CSortFilterInfo* currentSort, CRowIdx* currentIndex) {
    if (m_fileName.IsEmpty()) return false;
    CString temporary;
    if (!MakeEngineTempFile(temporary)) return false;
    // Under the file's lock, a copy of it among the work files takes the new streams and then
    // replaces it whole, so that a kill while re-saving leaves the old streams or the new ones.
    const bool ok = platform::ReplaceFileWith(static_cast<const char*>(m_fileName), [&](int fd) {
        if (!CopyFileA(m_fileName, temporary, FALSE) ||
            !RewriteSortStreams(temporary, currentSort, currentIndex))
            return false;
        return CopyInto(temporary, fd);
    });
    DeleteFileA(temporary);
    return ok;
}

bool CDataStorageFile::RewriteSortStreams(const char* fileName, CSortFilterInfo* currentSort,
                                          CRowIdx* currentIndex) {
    bool ok = SUCCEEDED(StgOpenStorage(Wide(fileName).c_str(), nullptr, kWriteMode, nullptr, 0,
                                       &m_root)) &&
              SUCCEEDED(m_root->OpenStorage(u"DATA", nullptr, kWriteMode, nullptr, 0, &m_data)) &&
              ReadObjectStream(m_data, "header", [&](CArchive& ar) { m_header.Serialize(ar); });
    if (ok) {
        const bool hadSort = m_header.m_hasSort != 0;
        if (!currentIndex || !HasSortOrFilter(currentSort)) {
            if (hadSort) {
                ok = SUCCEEDED(m_data->DestroyElement(u"sortinfo")) &&
                     SUCCEEDED(m_data->DestroyElement(u"rowidx"));
                m_header.m_hasSort = 0;
                ok = ok && WriteObjectStream(m_data, "header", false,
                                             [&](CArchive& ar) { m_header.Serialize(ar); });
            }
        } else {
            // Existing streams are overwritten from their start; readers read only the content.
            ok = WriteObjectStream(m_data, "sortinfo", !hadSort,
                                   [&](CArchive& ar) { currentSort->Serialize(ar); }) &&
                 WriteObjectStream(m_data, "rowidx", !hadSort,
                                   [&](CArchive& ar) { currentIndex->Serialize(ar); });
            if (ok && !hadSort) {
                m_header.m_hasSort = 1;
                ok = WriteObjectStream(m_data, "header", false,
                                       [&](CArchive& ar) { m_header.Serialize(ar); });
            }
        }
    }
    Release(m_data);
    if (ok && m_root) ok = SUCCEEDED(m_root->Commit(0));
    Release(m_root);
    if (!ok) errno = EIO;
    return ok;
}
