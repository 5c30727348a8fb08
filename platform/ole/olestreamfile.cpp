// COleStreamFile over IStream.
#include "platform/ole/olestreamfile.h"

#include <string>

#include "platform/mfc/file_exception.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

std::u16string Wide(LPCTSTR name) {
    std::u16string text;
    for (const char* p = name ? name : ""; *p; ++p)
        text += char16_t(static_cast<unsigned char>(*p));
    return text;
}

// The storage mode of a file's open flags: the two share the values of the access, share and
// create bits.
DWORD StorageMode(DWORD openFlags) {
    DWORD mode = openFlags & (CFile::modeWrite | CFile::modeReadWrite);
    const DWORD share = openFlags & 0x70;
    mode |= share ? share : STGM_SHARE_EXCLUSIVE;
    if (openFlags & CFile::modeCreate) mode |= STGM_CREATE;
    return mode;
}

[[noreturn]] void ThrowStorageError(HRESULT hr, const CString& name) {
    AfxThrowFileException(FileCauseOfStorageError(hr), hr, name);
}

} // namespace

int FileCauseOfStorageError(HRESULT hr) {
    switch (hr) {
    case STG_E_FILENOTFOUND:
        return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES:
        return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
        return CFileException::accessDenied;
    case STG_E_SHAREVIOLATION:
        return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION:
        return CFileException::lockViolation;
    case STG_E_MEDIUMFULL:
        return CFileException::diskFull;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT:
        return CFileException::hardIO;
    case STG_E_INVALIDFUNCTION:
        return CFileException::badSeek;
    default:
        return CFileException::generic;
    }
}

COleStreamFile::COleStreamFile(IStream* stream) : m_lpStream(stream) {}

COleStreamFile::~COleStreamFile() {
    Abort();
}

void COleStreamFile::Attach(IStream* stream) {
    Abort();
    m_lpStream = stream;
}

IStream* COleStreamFile::Detach() {
    IStream* stream = m_lpStream;
    m_lpStream = nullptr;
    m_strFileName.Empty();
    return stream;
}

BOOL COleStreamFile::OpenStream(IStorage* storage, LPCTSTR name, DWORD openFlags,
                                CFileException* error) {
    Abort();
    const std::u16string wide = Wide(name);
    IStream* stream = nullptr;
    const HRESULT hr = storage
                           ? storage->OpenStream(wide.c_str(), nullptr,
                                                 StorageMode(openFlags) & ~STGM_CREATE, 0, &stream)
                           : STG_E_INVALIDPOINTER;
    if (FAILED(hr)) {
        if (error) {
            error->m_cause = FileCauseOfStorageError(hr);
            error->m_lOsError = hr;
            error->m_strFileName = name;
        }
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = name;
    return TRUE;
}

BOOL COleStreamFile::CreateStream(IStorage* storage, LPCTSTR name, DWORD openFlags,
                                  CFileException* error) {
    Abort();
    const std::u16string wide = Wide(name);
    IStream* stream = nullptr;
    const HRESULT hr =
        storage ? storage->CreateStream(wide.c_str(), StorageMode(openFlags), 0, 0, &stream)
                : STG_E_INVALIDPOINTER;
    if (FAILED(hr)) {
        if (error) {
            error->m_cause = FileCauseOfStorageError(hr);
            error->m_lOsError = hr;
            error->m_strFileName = name;
        }
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = name;
    return TRUE;
}

DWORD COleStreamFile::GetPosition() const {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    const HRESULT hr = m_lpStream->Seek(zero, STREAM_SEEK_CUR, &position);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
    return static_cast<DWORD>(position.QuadPart);
}

LONG COleStreamFile::Seek(LONG offset, UINT from) {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    const DWORD origin = from == begin     ? STREAM_SEEK_SET
                         : from == current ? STREAM_SEEK_CUR
                                           : STREAM_SEEK_END;
    const HRESULT hr = m_lpStream->Seek(move, origin, &position);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
    return static_cast<LONG>(position.QuadPart);
}

DWORD COleStreamFile::GetLength() const {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    STATSTG stat;
    const HRESULT hr = m_lpStream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
    return static_cast<DWORD>(stat.cbSize.QuadPart);
}

void COleStreamFile::SetLength(DWORD newLength) {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    ULARGE_INTEGER size{};
    size.QuadPart = newLength;
    const HRESULT hr = m_lpStream->SetSize(size);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
}

UINT COleStreamFile::Read(void* buffer, UINT count) {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    ULONG read = 0;
    const HRESULT hr = m_lpStream->Read(buffer, count, &read);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
    return read;
}

void COleStreamFile::Write(const void* buffer, UINT count) {
    if (!m_lpStream) AfxThrowFileException(CFileException::generic);
    ULONG written = 0;
    const HRESULT hr = m_lpStream->Write(buffer, count, &written);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
    if (written != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void COleStreamFile::Flush() {
    if (!m_lpStream) return;
    const HRESULT hr = m_lpStream->Commit(0);
    if (FAILED(hr)) ThrowStorageError(hr, m_strFileName);
}

void COleStreamFile::Close() {
    if (m_lpStream) m_lpStream->Release();
    m_lpStream = nullptr;
    m_strFileName.Empty();
}

void COleStreamFile::Abort() {
    Close();
}
