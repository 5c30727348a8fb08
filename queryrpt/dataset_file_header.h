// CDataSetFileHeader: the "header" stream of a saved dataset file: the signature "<DAT^ENV>",
// the version (1.4 written; any read), and which optional streams the file has (the arrival
// order, the current sort and filter with its index, the blob bytes), then 256 reserved bytes.
#pragma once

#include <cstdint>

#include "platform/mfc/archive.h"
#include "platform/mfc/object.h"

class CDataSetFileHeader : public CObject {
    DECLARE_DYNAMIC(CDataSetFileHeader)
  public:
    static constexpr const char* kSignature = "<DAT^ENV>";
    static constexpr uint32_t kStreamSize = 273; // as written

    CDataSetFileHeader() = default;
    void Serialize(CArchive& ar);

    uint32_t m_major = 1;
    BYTE m_minor = 4;
    BYTE m_reserved = 0;
    uint32_t m_hasOrigSort = 0;
    uint32_t m_hasSort = 0;
    uint32_t m_hasBlob = 0;
};
