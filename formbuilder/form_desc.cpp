// The form descriptor: registration, names, properties, events, procedures and declarations.
#include "formbuilder/form_desc.h"

#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/client_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/model_support.h"
#include "formbuilder/timer_ctrl.h"
#include "platform/win/globalmem.h"

using formbuilder::CopyText;

// Holds the state of one form: its registered objects, names, properties, events, procedures,
// declarations and global strings. The five-argument Init creates the containers that the other
// methods work on, and several of them answer with a status, null or -1 while their container is
// absent. Events and procedures share the local helpers that file, find and destroy records by
// name. Texts are copied, and the name and caption are also entered in the property set. The
// destructor releases what the form owns, while the records of registered objects and the client
// are left alone.
const char CFormDesc::m_szForbiddenChars[] = " /-+=()*&^%$#@!~`{}[]:;\"'|\\<,>.?/";

namespace {

void DeleteEvents(CMapStringToPtr*& map) {
    if (!map) return;
    for (POSITION pos = map->GetStartPosition(); pos;) {
        CString name;
        // GetNextAssoc moves pos on before the record is deleted, and the map itself is deleted
        // only after the walk. The reference parameter lets the caller's pointer become null as
        // well.
        void* event = nullptr;
        map->GetNextAssoc(pos, name, event);
        delete static_cast<CEventDesc*>(event);
    }
    delete map;
    map = nullptr;
}

void DeleteControls(CPtrList*& list) {
    if (!list) return;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        delete static_cast<CCtrlDesc*>(list->GetNext(pos));
    delete list;
    list = nullptr;
}

// Files the record under its name, destroying another of that name: 0, 1 when out of memory
// (the record then stays the caller's).
int FileEvent(CMapStringToPtr* map, CEventDesc* event) {
    if (!map || !event || !event->GetEventName()) return 0;
    void* old = nullptr;
    if (map->Lookup(event->GetEventName(), old)) {
        // Filing the same record again must not destroy it, so the old one is deleted only when it
        // is a different object.
        if (old != event) delete static_cast<CEventDesc*>(old);
        // The key already exists, so this only overwrites the stored value and needs no new node;
        // hence no handler for failed memory here.
        map->SetAt(event->GetEventName(), event);
        return 0;
    }
    try {
        map->SetAt(event->GetEventName(), event);
    } catch (const std::bad_alloc&) {
        // Takes out an entry that an interrupted SetAt may have left, so the map never keeps a
        // name for a record the caller still owns.
        map->RemoveKey(event->GetEventName());
        return 1;
    }
    return 0;
}

CEventDesc* FindOrMakeEvent(CMapStringToPtr* map, const char* name, const char* objectKind) {
    if (!map || !name) return nullptr;
    void* found = nullptr;
    // A record already filed is returned as it is; objectKind matters only when a new one is made.
    if (map->Lookup(name, found)) return static_cast<CEventDesc*>(found);
    auto event = std::unique_ptr<CEventDesc>(new (std::nothrow) CEventDesc);
    if (!event || event->Init(name, nullptr, objectKind) != 0) return nullptr;
    if (FileEvent(map, event.get()) != 0) return nullptr;
    // Ownership passes to the map only after filing succeeded; on the earlier returns the
    // unique_ptr destroys the record.
    return event.release();
}

// A held text replaced, with this class's statuses for a null text and for failed memory.
int ReplaceText(char*& target, const char* text) {
    return static_cast<int>(formbuilder::ReplaceText(target, text, 4, 1));
}

} // namespace

CFormDesc::~CFormDesc() {
    // The timer is one of these controls and is destroyed with them, so m_pTimer gets no delete of
    // its own.
    DeleteControls(m_pCtrls);
    DeleteControls(m_pDataCtrls);
    // Only the map goes; the FORMMGROBJDESC records in it belong to others.
    delete m_pFormObjects;
    // Must come before the delete[] of m_pszFormName below: when the name is the block's own text,
    // this sets the pointer to null, and delete[] then has nothing to free.
    ReleaseNameBlock();
    DeleteEvents(m_pEvents);
    DeleteEvents(m_pProcedures);
    if (m_pGlobalStrings) {
        for (POSITION pos = m_pGlobalStrings->GetStartPosition(); pos;) {
            CString key;
            void* record = nullptr;
            m_pGlobalStrings->GetNextAssoc(pos, key, record);
            delete static_cast<GLOBALSTRINGDESC*>(record);
        }
        delete m_pGlobalStrings;
    }
    delete m_pProperties;
    delete m_pGlobals;
    delete[] m_pszConnect;
    delete[] m_pszDatabase;
    delete[] m_pszCaption;
    delete[] m_pszFilespec;
    delete[] m_pszFormName;
    delete m_pLayoutRoot;
}

int CFormDesc::Init(void* formWindow, void* formObject, FORMMGROBJDESC* record, CClntDesc* client,
                    unsigned short version) {
    if (const int status = CForm::Init(); status != 0) return status;
    m_pClient = client;
    // Each part is made only if it is still missing, so a further call keeps what exists. After a
    // failure the parts already made stay in their members, where the destructor finds them.
    m_pCtrls = m_pCtrls ? m_pCtrls : new (std::nothrow) CPtrList(10);
    m_pDataCtrls = m_pDataCtrls ? m_pDataCtrls : new (std::nothrow) CPtrList(10);
    m_pFormObjects = m_pFormObjects ? m_pFormObjects : new (std::nothrow) CMapPtrToPtr(10);
    if (!m_pCtrls || !m_pDataCtrls || !m_pFormObjects) return 1;
    if (!m_pProperties) {
        m_pProperties = new (std::nothrow) CHNPropertySet(FMTID_CONTROL);
        if (!m_pProperties || !m_pProperties->AddSection(FMTID_CONTROL)) return 1;
    }
    m_pEvents = m_pEvents ? m_pEvents : new (std::nothrow) CMapStringToPtr(10);
    m_pProcedures = m_pProcedures ? m_pProcedures : new (std::nothrow) CMapStringToPtr(10);
    m_pGlobalStrings = m_pGlobalStrings ? m_pGlobalStrings : new (std::nothrow) CMapStringToPtr(10);
    m_pGlobals = m_pGlobals ? m_pGlobals : new (std::nothrow) CEventDesc;
    if (!m_pEvents || !m_pProcedures || !m_pGlobalStrings || !m_pGlobals) return 1;
    if (!m_pLayoutRoot) {
        // The root reaches the member only once its own Init succeeded; otherwise the unique_ptr
        // destroys it.
        auto root = std::unique_ptr<CCtrlGroup>(new (std::nothrow) CCtrlGroup);
        if (!root || root->Init(2, 0, 0) != 0) return 1;
        m_pLayoutRoot = root.release();
    }
    m_nVersion = version;
    try {
        m_pFormObjects->SetAt(formObject, record);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // The count starts at 1 even when formObject is null, as in forward engineering. A real object
    // added later by AddFormMgrObj brings it to 2.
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
    // The count falls only if the key was present, and the test against 0 keeps the unsigned value
    // from wrapping to 65535.
    if (m_pFormObjects && m_pFormObjects->RemoveKey(formObject) && m_nRefCount > 0) --m_nRefCount;
    return m_nRefCount;
}

void* CFormDesc::GetFormMgrObj() const {
    if (!m_pFormObjects) return nullptr;
    for (POSITION pos = m_pFormObjects->GetStartPosition(); pos;) {
        void* object = nullptr;
        void* record = nullptr;
        m_pFormObjects->GetNextAssoc(pos, object, record);
        // Skips the null key that Init enters when there is no form object yet. Which of several
        // objects is met first depends on the map's hashing, not on the order of registration.
        if (object) return object;
    }
    return nullptr;
}

FORMMGROBJDESC* CFormDesc::GetFormMgrDesc() const {
    void* object = GetFormMgrObj();
    void* record = nullptr;
    // A non-null object can only have come from the map, so m_pFormObjects needs no test of its
    // own here.
    if (!object || !m_pFormObjects->Lookup(object, record)) return nullptr;
    return static_cast<FORMMGROBJDESC*>(record);
}

void CFormDesc::ReleaseNameBlock() {
    if (!m_hNameBlock) return;
    GlobalUnlock(m_hNameBlock);
    GlobalFree(m_hNameBlock);
    m_hNameBlock = nullptr;
    if (m_bNameInBlock) m_pszFormName = nullptr; // it was the block's own text
    m_bNameInBlock = false;
}

int CFormDesc::SetFormName(const char* name) {
    if (!name) return 4;
    // Copying comes before any release, so name may be the form's current name, and failed memory
    // leaves the old name untouched.
    char* copy = CopyText(name);
    if (!copy) return 1;
    ReleaseNameBlock();
    delete[] m_pszFormName;
    m_pszFormName = copy;
    VARIANT text{};
    text.vt = VT_BSTR;
    text.byref = copy;
    return AddProperty(text, "Name");
}

int CFormDesc::SetDefaultConnectString(const char* text) {
    return ReplaceText(m_pszConnect, text);
}

int CFormDesc::SetDefaultDatabaseString(const char* text) {
    return ReplaceText(m_pszDatabase, text);
}

int CFormDesc::SetFilespec(const char* text) {
    return ReplaceText(m_pszFilespec, text);
}

int CFormDesc::SetFormCaptionString(const char* text) {
    // The property below takes its text from the new m_pszCaption, so the replacement has to
    // succeed first.
    if (const int status = ReplaceText(m_pszCaption, text); status != 0) return status;
    VARIANT caption{};
    caption.vt = VT_BSTR;
    caption.byref = m_pszCaption;
    return AddProperty(caption, "Caption");
}

int CFormDesc::AddProperty(VARIANT value, const char* name) {
    return formbuilder::SetOrAddControlProperty(m_pProperties, &m_nNextPropertyId, value, name, 0);
}

VARIANT* CFormDesc::GetProperty(const char* name) const {
    return formbuilder::GetNamedProperty(m_pProperties, FMTID_CONTROL, name);
}

int CFormDesc::AddEvent(CEventDesc* event) {
    return FileEvent(m_pEvents, event);
}

CEventDesc* CFormDesc::GetEvent(const char* name) {
    return FindOrMakeEvent(m_pEvents, name, "Form");
}

int CFormDesc::AddProcedure(CEventDesc* procedure) {
    return FileEvent(m_pProcedures, procedure);
}

CEventDesc* CFormDesc::GetProcedure(const char* name) {
    return FindOrMakeEvent(m_pProcedures, name, nullptr);
}

int CFormDesc::RemoveProcedure(const char* name) {
    void* found = nullptr;
    if (!m_pProcedures || !name || !m_pProcedures->Lookup(name, found)) return 0;
    // The key is removed before the record is destroyed, because name may point to text inside
    // that record.
    m_pProcedures->RemoveKey(name);
    delete static_cast<CEventDesc*>(found);
    return 0;
}

int CFormDesc::RemoveProcedure(CEventDesc* procedure) {
    if (!procedure || !procedure->GetEventName()) return 0;
    // The record may be the one filed under its name, so its name is copied before it goes.
    const CString name(procedure->GetEventName());
    // The lookup goes by name alone, so the record removed is the one filed under it, which need
    // not be the object passed in.
    return RemoveProcedure(static_cast<const char*>(name));
}

int CFormDesc::ReadActiveForm() {
    return 0;
}

int CFormDesc::GenFormFile(char*) {
    return 0;
}

int CFormDesc::ReadFormFile() {
    return 0;
}

int CFormDesc::AddGlobalDeclaration(const char* text) {
    if (!m_pGlobals) return 1;
    return m_pGlobals->AddDeclarations(text);
}

int CFormDesc::GetGlobalStringIndex(const char* key, const char* value) {
    if (!m_pGlobalStrings || !key) return -1;
    void* found = nullptr;
    // For a known key the value argument is ignored and the first index stands.
    if (m_pGlobalStrings->Lookup(key, found)) return static_cast<GLOBALSTRINGDESC*>(found)->index;
    if (!value) return -1;
    // The record keeps the two pointers as given, so both texts must outlive it; only the map
    // makes its own copy of the key.
    auto* record = new (std::nothrow) GLOBALSTRINGDESC{key, value, m_nNextGlobalString};
    if (!record) return -1;
    try {
        m_pGlobalStrings->SetAt(key, record);
    } catch (const std::bad_alloc&) {
        m_pGlobalStrings->RemoveKey(key);
        delete record;
        return -1;
    }
    // The counter moves on only after the record is filed, so a failed attempt uses up no index:
    // the first new key gets 0, the next 1.
    return m_nNextGlobalString++;
}

void CFormDesc::ValidateString(char* text) {
    if (!text) return;
    // Works in place and keeps the length: "Order-Item #2" becomes "Order_Item__2". Different
    // names can end up equal, as "A-B" and "A B" both give "A_B". The loop must stop at the
    // terminator, which strchr would also report as found.
    for (char* c = text; *c; ++c)
        if (std::strchr(m_szForbiddenChars, *c)) *c = '_';
}

CEntity* CFormDesc::AllocateEntity() {
    return new (std::nothrow) CEntityDesc;
}

int CFormDesc::AllocateVisualizer(int kind, void* object) {
    // The factory is fetched from the client at each call and nothing is stored here; its result
    // is passed on unchanged.
    VISUALIZERFACTORY factory = m_pClient ? m_pClient->GetVisualizerFactory() : nullptr;
    if (!factory) return 4;
    return static_cast<int>(factory(kind, object));
}

CTimerCtrl* CFormDesc::CreateTimer() {
    if (m_pTimer) return m_pTimer;
    // Until the list has accepted the timer the unique_ptr owns it, so a failure in any step below
    // destroys it and leaves m_pTimer null.
    auto timer = std::unique_ptr<CTimerCtrl>(new (std::nothrow) CTimerCtrl);
    if (!timer || timer->Init(m_nVersion, this) != 0) return nullptr;
    timer->SetCtrlName("kdmTimer");
    if (timer->AddProperty(formbuilder::TextValue("kdmTimer"), "Name", CTRLPROP_FRONT) != 0 ||
        timer->AddProperty(formbuilder::ShortValue(100), "Interval", CTRLPROP_FRONT) != 0 ||
        timer->AddProperty(formbuilder::ShortValue(0), "Enabled", CTRLPROP_FRONT) != 0)
        return nullptr;
    // The handle must be set before SetCtrl, which sorts by it and refuses duplicates. With the
    // counter at 12 the timer gets 12, the next control 13, and the timer goes in front of handles
    // 0 to 11.
    timer->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(GetCurrCtrlHandle())));
    timer->SetDrawFlag(1);
    if (SetCtrl(timer.get()) != 0) return nullptr;
    // From here the control list owns the timer, and m_pTimer is only a shortcut to it.
    m_pTimer = timer.release();
    return m_pTimer;
}
