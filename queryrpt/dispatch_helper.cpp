// The automation objects' common base.
#include "queryrpt/dispatch_helper.h"

IMPLEMENT_DYNAMIC(CDispatchHelper, CCmdTarget)

CDispatchHelper::CDispatchHelper() = default;

CDispatchHelper::~CDispatchHelper() = default;

ULONG CDispatchHelper::InternalAddRef() {
    return ++m_refs;
}

ULONG CDispatchHelper::InternalRelease() {
    const ULONG left = --m_refs;
    if (left == 0) OnFinalRelease();
    return left;
}

void CDispatchHelper::OnFinalRelease() {
    delete this;
}

HRESULT CDispatchHelper::InterfaceSupportsErrorInfo(const GUID& iid) const {
    return SameGuid(iid, *m_interfaceId) ? S_OK : S_FALSE;
}

void CDispatchHelper::SetDispatchIds(const GUID& interfaceId) {
    m_interfaceId = &interfaceId;
    m_libraryId = &LIBID_QEngine;
    m_major = kQEngineMajorVersion;
    m_minor = kQEngineMinorVersion;
}
