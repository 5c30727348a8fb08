// The per-client reader of run-time data descriptions.
#include "formbuilder/data_reader.h"

#include <cstring>
#include <new>

#include "formbuilder/client_desc.h"
#include "formbuilder/data_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/formbuilder.h"
#include "platform/win/globalmem.h"
#include "platform/win/sysinfo.h"

// Holds one run-time description per form name and owns them all. Init binds the client of the
// current process and makes the map that AddForm needs. The finders and GetDataObjs hand out
// pointers that stay valid only until the description is replaced, removed or destroyed with the
// reader. A description appears in GetDataObjs only once its received flag is set.
CDataReader::~CDataReader() {
    if (!m_pForms) return;
    for (POSITION pos = m_pForms->GetStartPosition(); pos;) {
        CString name;
        void* desc = nullptr;
        m_pForms->GetNextAssoc(pos, name, desc);
        delete static_cast<CDataDesc*>(desc);
    }
    delete m_pForms;
}

int CDataReader::Init(unsigned short version) {
    CClntDesc* client = FindClientOfProcess(GetCurrentProcess());
    if (!client) return 0;
    // A repeated Init keeps the map and its descriptions and only rebinds the client and version.
    if (!m_pForms) {
        m_pForms = new (std::nothrow) CMapStringToPtr(10);
        if (!m_pForms) return 0;
    }
    m_pClient = client;
    m_nVersion = version;
    return 1;
}

int CDataReader::AddForm(CFormDesc* form) {
    if (!m_pForms || !form || !form->GetFormName()) return 0;
    const char* name = form->GetFormName();
    auto* desc = new (std::nothrow) CDataDesc;
    if (!desc || !desc->Init(name)) {
        delete desc;
        return 0;
    }
    try {
        void* old = nullptr;
        if (m_pForms->Lookup(name, old)) {
            // The key goes before the old description is deleted, so a SetAt that throws leaves no
            // entry pointing at freed memory.
            m_pForms->RemoveKey(name);
            delete static_cast<CDataDesc*>(old);
        }
        m_pForms->SetAt(name, desc);
    } catch (const std::bad_alloc&) {
        delete desc;
        return 0;
    }
    return 1;
}

int CDataReader::RemoveForm(CDataDesc* desc) {
    if (!m_pForms || !desc || !desc->formName) return 1;
    void* filed = nullptr;
    const CString name(desc->formName);
    if (m_pForms->Lookup(name, filed)) {
        m_pForms->RemoveKey(name);
        // The filed description is destroyed, not necessarily the one passed in; when they are the
        // same, the caller's pointer is dead afterwards.
        delete static_cast<CDataDesc*>(filed);
    }
    return 1;
}

CDataDesc* CDataReader::FindForm(const char* formName) const {
    void* desc = nullptr;
    if (!m_pForms || !formName || !m_pForms->Lookup(formName, desc)) return nullptr;
    return static_cast<CDataDesc*>(desc);
}

CDataDesc* CDataReader::FindFormById(DWORD formId) const {
    if (!m_pForms) return nullptr;
    for (POSITION pos = m_pForms->GetStartPosition(); pos;) {
        CString name;
        void* desc = nullptr;
        m_pForms->GetNextAssoc(pos, name, desc);
        // Ids start at 0, so a search for 0 matches the first description without an id.
        if (static_cast<CDataDesc*>(desc)->formId == formId) return static_cast<CDataDesc*>(desc);
    }
    return nullptr;
}

int CDataReader::GetDataObjs(HGLOBAL* block, int* count, int skipConsumed) const {
    if (block) *block = nullptr;
    if (count) *count = 0;
    if (!block || !count) return 0;
    const int records = m_pForms ? m_pForms->GetCount() : 0;
    // Room for at least one pointer, so that an empty answer is still a block to free.
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                    sizeof(CDataDesc*) * static_cast<size_t>(records > 0 ? records : 1));
    if (!memory) return 0;
    auto* slots = static_cast<CDataDesc**>(GlobalLock(memory));
    int stored = 0;
    if (m_pForms) {
        for (POSITION pos = m_pForms->GetStartPosition(); pos;) {
            CString name;
            void* value = nullptr;
            m_pForms->GetNextAssoc(pos, name, value);
            auto* desc = static_cast<CDataDesc*>(value);
            if (!desc->received || (skipConsumed && desc->consumed)) continue;
            // Kept entries are packed from the front: of three descriptions with one not received,
            // two slots are filled, the count is 2 and the third slot stays null.
            slots[stored++] = desc;
        }
    }
    GlobalUnlock(memory);
    *block = memory;
    *count = stored;
    return 1;
}

// The result is 1 even when no client is bound and nothing runs.
int CDataReader::RunProject() {
    if (m_pClient) m_pClient->RunProj();
    return 1;
}
