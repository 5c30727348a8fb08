// The header stream.
#include "queryrpt/dataset_file_header.h"

#include "platform/mfc/cstring.h"
#include "queryrpt/archive_text.h"

IMPLEMENT_DYNAMIC(CDataSetFileHeader, CObject)

void CDataSetFileHeader::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteShortText(ar, CString(kSignature));
        ar << static_cast<BYTE>(m_major) << m_minor << m_reserved;
        ar << static_cast<BYTE>(m_hasOrigSort ? 1 : 0) << static_cast<BYTE>(m_hasSort ? 1 : 0)
           << static_cast<BYTE>(m_hasBlob ? 1 : 0);
        WriteZeros(ar, 256);
        return;
    }
    // The signature and the version are read and not checked: any well-formed header opens.
    CString signature;
    ReadShortText(ar, signature);
    BYTE major, minor, hasOrigSort, hasSort, hasBlob;
    ar >> major >> minor;
    SkipBytes(ar, 1);
    ar >> hasOrigSort >> hasSort >> hasBlob;
    m_major = major;
    m_minor = minor;
    m_hasOrigSort = hasOrigSort ? 1 : 0;
    m_hasSort = hasSort ? 1 : 0;
    m_hasBlob = hasBlob ? 1 : 0;
}
