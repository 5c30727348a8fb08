// The form descriptor's registration and naming.
#include "formbuilder/form_desc.h"

#include <cstring>
#include <new>

CFormDesc::~CFormDesc() {
    delete m_pFormObjects;
    delete[] m_pszFormName;
}

int CFormDesc::Init(void* formWindow, void* formObject, FORMMGROBJDESC* record, CClntDesc* client,
                    unsigned short version) {
    if (const int status = CForm::Init(); status != 0) return status;
    m_pClient = client;
    if (!m_pFormObjects) {
        m_pFormObjects = new (std::nothrow) CMapPtrToPtr(10);
        if (!m_pFormObjects) return 1;
    }
    m_nVersion = version;
    try {
        m_pFormObjects->SetAt(formObject, record);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    m_nRefCount = 1;
    m_pFormWindow = formWindow;
    return 0;
}

int CFormDesc::AddFormMgrObj(void* formObject, FORMMGROBJDESC* record) {
    if (!m_pFormObjects) return 4;
    try {
        m_pFormObjects->SetAt(formObject, record);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    ++m_nRefCount;
    return 0;
}

unsigned short CFormDesc::RemoveFormMgrObj(void* formObject) {
    if (m_pFormObjects && m_pFormObjects->RemoveKey(formObject) && m_nRefCount > 0) --m_nRefCount;
    return m_nRefCount;
}

void* CFormDesc::GetFormMgrObj() const {
    if (!m_pFormObjects) return nullptr;
    for (POSITION pos = m_pFormObjects->GetStartPosition(); pos;) {
        void* object = nullptr;
        void* record = nullptr;
        m_pFormObjects->GetNextAssoc(pos, object, record);
        if (object) return object;
    }
    return nullptr;
}

FORMMGROBJDESC* CFormDesc::GetFormMgrDesc() const {
    void* object = GetFormMgrObj();
    void* record = nullptr;
    if (!object || !m_pFormObjects->Lookup(object, record)) return nullptr;
    return static_cast<FORMMGROBJDESC*>(record);
}

int CFormDesc::SetFormName(const char* name) {
    if (!name) return 4;
    const size_t length = std::strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return 1;
    std::memcpy(copy, name, length + 1);
    delete[] m_pszFormName;
    m_pszFormName = copy;
    return 0;
}
