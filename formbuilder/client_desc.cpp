// The client adapter's members; its operations are the client's.
#include "formbuilder/client_desc.h"

CClntDesc::CClntDesc() : m_pfnVisualizerFactory(nullptr), m_nVersion(0), m_pDataReader(nullptr) {}

// The copy points to the same data reader as the source. The capability flags and the process are
// not taken over: they start at 0 and null from their default initialisers, whereas assignment
// copies them too.
CClntDesc::CClntDesc(const CClntDesc& other)
    : m_pfnVisualizerFactory(other.m_pfnVisualizerFactory), m_nVersion(other.m_nVersion),
      m_pDataReader(other.m_pDataReader) {}

CClntDesc& CClntDesc::operator=(const CClntDesc& other) {
    m_pfnVisualizerFactory = other.m_pfnVisualizerFactory;
    m_nVersion = other.m_nVersion;
    m_pDataReader = other.m_pDataReader;
    m_bCanGenerate = other.m_bCanGenerate;
    m_bCanWriteToFile = other.m_bCanWriteToFile;
    m_bCanWriteToVirtualSpace = other.m_bCanWriteToVirtualSpace;
    m_hProcess = other.m_hProcess;
    return *this;
}

CClntDesc::~CClntDesc() = default;
