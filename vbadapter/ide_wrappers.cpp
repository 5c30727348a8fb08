// The wrappers of the environment's application, menus, item collections and menu lines.
#include "vbadapter/ide_wrappers.h"

#include "vbadapter/adapter_app.h"
#include "vbadapter/addin_objects.h"
#include "vbadapter/automation.h"
#include "vbadapter/resource_ids.h"
#include "vbide_objects.h"

// ---- VBIdeObject ---------------------------------------------------------------------------

VBIdeObject::VBIdeObject(VBApplication* root, VBIdeObject* parent, int kind)
    : m_pRoot(root), m_pParent(parent), m_nKind(kind) {}

// The base destructor runs after those of the derived wrappers, so m_pInterface is still valid
// while a menu, line or application tears down what it owns.
VBIdeObject::~VBIdeObject() {
    if (m_pInterface) m_pInterface->Release();
}

void VBIdeObject::SetInterface(IUnknown* object) {
    // The new reference is taken before the old one is dropped, so passing the interface already
    // held cannot destroy it in between.
    if (object) object->AddRef();
    if (m_pInterface) m_pInterface->Release();
    m_pInterface = object;
}

// ---- VBMenu ----------------------------------------------------------------------------------

VBMenu::VBMenu(VBApplication* root, VBIdeObject* parent) : VBIdeObject(root, parent, VBIDE_MENU) {}

// Destroys the collection, and with it the wrappers of the items, before the base class gives up
// the menu itself.
VBMenu::~VBMenu() {
    delete m_pItems;
}

// A plain cast without QueryInterface: it holds only because Attach stores an IVBMenu pointer
// through SetInterface. Null until then.
IVBMenu* VBMenu::Menu() const {
    return static_cast<IVBMenu*>(m_pInterface);
}

// On failure the wrapper may already hold the new interface and state, so the callers in this file
// delete it instead of using it.
BOOL VBMenu::Attach(IVBMenu* menu) {
    if (!menu) return FALSE;
    SetInterface(menu);
    short state = 0;
    if (!Check(menu->get_Enabled(&state))) return FALSE;
    m_nState = state;
    IVBMenuItems* items = nullptr;
    if (!Check(menu->get_MenuItems(&items)) || !items) return FALSE;
    auto* wrapper = new VBMenuItems(m_pRoot, this);
    const BOOL attached = wrapper->Attach(items);
    items->Release(); // the wrapper holds its own reference
    if (!attached) {
        delete wrapper;
        return FALSE;
    }
    // An earlier collection is destroyed only once its replacement is attached. Wrappers obtained
    // from the old one become invalid here.
    delete m_pItems;
    m_pItems = wrapper;
    return TRUE;
}

BOOL VBMenu::SetState(short state) {
    if (!Menu() || !Check(Menu()->put_Enabled(state))) return FALSE;
    // Recorded only after the environment accepted it, so GetState keeps the last accepted value
    // when the call fails.
    m_nState = state;
    return TRUE;
}

// ---- VBMenuLine ------------------------------------------------------------------------------

VBMenuLine::VBMenuLine(VBApplication* root, VBIdeObject* parent)
    : VBIdeObject(root, parent, VBIDE_MENULINE) {}

VBMenuLine::~VBMenuLine() {
    // A successful disconnect releases the sink and nulls m_pSink, so the next line does not
    // release it twice. When the environment refuses, m_pSink is still set and this wrapper's
    // reference is dropped below.
    if (m_lCookie && m_pSink && m_pInterface) DisconnectClick();
    if (m_pSink) m_pSink->Release();
    if (m_pObject) m_pObject->Release();
}

IVBMenuLine* VBMenuLine::Line() const {
    return static_cast<IVBMenuLine*>(m_pInterface);
}

// The caption pointer is kept, not copied, so the text must outlive the wrapper. The connection
// code meets this with a literal for the sub-menu and a static CString for the line.
void VBMenuLine::SetLine(IVBMenuLine* line, const char* caption) {
    SetInterface(line);
    m_pszCaption = caption;
}

BOOL VBMenuLine::SetFlag1(short flag) {
    if (!Line() || !Check(Line()->put_Enabled(flag))) return FALSE;
    m_nFlag1 = flag;
    return TRUE;
}

BOOL VBMenuLine::SetFlag2(short flag) {
    if (!Line() || !Check(Line()->put_Checked(flag))) return FALSE;
    m_nFlag2 = flag;
    return TRUE;
}

BOOL VBMenuLine::SetObject(IDispatch* object) {
    if (!Line() || !Check(Line()->putref_Owner(object))) return FALSE;
    // AddRef comes before the Release of the old object, so setting the same object again is
    // harmless. A null object is passed on and clears the stored one.
    if (object) object->AddRef();
    if (m_pObject) m_pObject->Release();
    m_pObject = object;
    return TRUE;
}

BOOL VBMenuLine::SetText(const char* text) {
    if (!Line() || !text) return FALSE;
    BSTR value = AnsiToBstr(text);
    const bool done = Check(Line()->put_Tag(value));
    SysFreeString(value);
    if (!done) return FALSE;
    m_text = text;
    return TRUE;
}

// Builds the sink in steps: the add-in's own class factory makes the click object, the handler is
// stored in it, and its dispatch interface is handed to the line. Needs SetLine first, for both
// the line and the caption in the messages.
BOOL VBMenuLine::ConnectClick(MENUCLICKHANDLER handler) {
    IClassFactory* factory = nullptr;
    if (!Check(AddInGetClassObject(kClickTestClassId, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)))) {
        ShowVBAdapterMessage(IDS_CLICK_SINK_FAILED, m_pszCaption, IDS_CONNECT_STATUS);
        return FALSE;
    }
    IClickTest* sink = nullptr;
    const bool made = Check(
        factory->CreateInstance(nullptr, kClickSinkInterfaceId, reinterpret_cast<void**>(&sink)));
    factory->Release();
    if (!made) {
        ShowVBAdapterMessage(IDS_CLICK_FACTORY_FAILED, m_pszCaption, IDS_CONNECT_STATUS);
        return FALSE;
    }
    // The handler is set before ConnectEvent, so a click arriving right after the connection
    // already finds it.
    sink->SetClickCallback(handler);
    IDispatch* dispatch = nullptr;
    if (!Check(sink->QueryInterface(kClickSinkDispatchId, reinterpret_cast<void**>(&dispatch)))) {
        sink->Release();
        return FALSE;
    }
    sink->Release(); // the dispatch interface keeps the sink
    LONG cookie = 0;
    if (!Line() || !Check(Line()->ConnectEvent(dispatch, &cookie))) {
        dispatch->Release();
        return FALSE;
    }
    // The cookie is what DisconnectEvent needs later. Zero stands for "not connected" in the
    // destructor and in RemoveItem.
    m_lCookie = cookie;
    m_pSink = dispatch;
    return TRUE;
}

BOOL VBMenuLine::DisconnectClick() {
    if (!Line() || !Check(Line()->DisconnectEvent(m_lCookie))) return FALSE;
    if (m_pSink) m_pSink->Release();
    m_pSink = nullptr;
    m_lCookie = 0;
    return TRUE;
}

// ---- VBMenuItems -----------------------------------------------------------------------------

VBMenuItems::VBMenuItems(VBApplication* root, VBIdeObject* parent)
    : VBIdeObject(root, parent, VBIDE_MENUITEMS) {}

VBMenuItems::~VBMenuItems() {
    // Deletes wrappers only; the items are not removed from the environment's menu. Deleting a
    // line's wrapper also tries to disconnect its click sink.
    for (POSITION pos = m_items.GetStartPosition(); pos;) {
        void* key = nullptr;
        void* wrapper = nullptr;
        m_items.GetNextAssoc(pos, key, wrapper);
        delete static_cast<VBIdeObject*>(wrapper);
    }
    m_items.RemoveAll();
}

BOOL VBMenuItems::Attach(IVBMenuItems* items) {
    if (!items) return FALSE;
    SetInterface(items);
    return TRUE;
}

// COM guarantees one IUnknown pointer per object, while its other interface pointers may differ.
// Keys made here therefore match whether the object came as IVBMenu, IVBMenuLine or the IDispatch
// that Item returns.
void* VBMenuItems::Identity(IUnknown* object) {
    if (!object) return nullptr;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) ||
        !identity)
        return object;
    identity->Release(); // the object stays alive through the reference the caller holds
    return identity;
}

VBMenu* VBMenuItems::AddMenu(const char* caption, short flag) {
    auto* items = static_cast<IVBMenuItems*>(m_pInterface);
    if (!caption || !items) return nullptr;
    BSTR text = AnsiToBstr(caption);
    IVBMenu* menu = nullptr;
    // Success with a null menu also counts as failure; the last result then still reads as a
    // success.
    const bool added = Check(items->AddMenu(text, &menu)) && menu;
    SysFreeString(text);
    if (!added) return nullptr;
    auto* wrapper = new VBMenu(m_pRoot, this);
    if (!wrapper->Attach(menu)) {
        // The environment made the sub-menu, but it cannot be wrapped: take it out again.
        m_hrLast = wrapper->GetLastResult();
        // A successful HRESULT is not enough: -1 in removed also counts as a refusal.
        SHORT removed = 0;
        if (FAILED(items->Remove(menu, &removed)) || removed == -1)
            ShowVBAdapterMessage(IDS_REMOVE_MENU_FAILED, caption, IDS_ADD_LINE_STATUS);
        delete wrapper;
        menu->Release();
        return nullptr;
    }
    // The map stores untyped pointers that are read back as VBIdeObject, so that base must stay at
    // the start of each wrapper class.
    m_items.SetAt(Identity(menu), wrapper);
    menu->Release(); // the wrapper holds its own reference
    wrapper->SetState(flag);
    ++m_nCount;
    return wrapper;
}

VBMenuLine* VBMenuItems::AddMenuLine(const char* caption, MENUCLICKHANDLER handler, short flag2,
                                     short flag1, IDispatch* object, const char* text) {
    auto* items = static_cast<IVBMenuItems*>(m_pInterface);
    if (!caption || !items) return nullptr;
    BSTR captionText = AnsiToBstr(caption);
    IVBMenuLine* line = nullptr;
    const bool added = Check(items->AddMenuLine(captionText, &line)) && line;
    SysFreeString(captionText);
    if (!added) return nullptr;
    auto* wrapper = new VBMenuLine(m_pRoot, this);
    // Must precede ConnectClick, which reads both the line and the caption.
    wrapper->SetLine(line, caption);
    line->Release(); // the wrapper holds its own reference
    if (!wrapper->ConnectClick(handler)) {
        ShowVBAdapterMessage(IDS_CONNECT_EVENT_FAILED, caption, IDS_ADD_LINE_STATUS);
        SHORT removed = 0;
        if (FAILED(items->Remove(wrapper->Line(), &removed)) || removed == -1)
            ShowVBAdapterMessage(IDS_REMOVE_LINE_FAILED, caption, IDS_ADD_LINE_STATUS);
        delete wrapper;
        return nullptr;
    }
    // Filed only once the click is connected, so a line that failed above never reaches the map or
    // the count.
    m_items.SetAt(Identity(wrapper->Line()), wrapper);
    // The parameters come as flag2, then flag1: the connection's call with 0, 1 makes the line
    // unchecked (flag2 = 0) and enabled (flag1 = 1). A refusal of any of these settings is ignored
    // and the line stays.
    wrapper->SetFlag1(flag1);
    wrapper->SetFlag2(flag2);
    wrapper->SetObject(object);
    if (text) wrapper->SetText(text);
    ++m_nCount;
    return wrapper;
}

VBIdeObject* VBMenuItems::FindItem(const char* caption) {
    auto* items = static_cast<IVBMenuItems*>(m_pInterface);
    if (!caption || !items) return nullptr;
    BSTR text = AnsiToBstr(caption);
    IDispatch* item = nullptr;
    const bool found = Check(items->Item(text, &item)) && item;
    SysFreeString(text);
    if (!found) return nullptr;
    // Lookup leaves this null when the item was added by someone else, which makes the result
    // null.
    void* wrapper = nullptr;
    m_items.Lookup(Identity(item), wrapper);
    item->Release();
    return static_cast<VBIdeObject*>(wrapper);
}

BOOL VBMenuItems::RemoveItem(VBIdeObject* item) {
    auto* items = static_cast<IVBMenuItems*>(m_pInterface);
    if (!item || !item->GetInterface() || !items) return FALSE;
    // The click is disconnected while the line still exists in the menu. If that is refused,
    // nothing is removed and the wrapper stays valid.
    if (item->GetKind() == VBIDE_MENULINE) {
        auto* line = static_cast<VBMenuLine*>(item);
        if (line->GetCookie() && !line->DisconnectClick()) return FALSE;
    }
    IDispatch* dispatch = nullptr;
    if (!Check(item->GetInterface()->QueryInterface(IID_IDispatch,
                                                    reinterpret_cast<void**>(&dispatch))))
        return FALSE;
    SHORT removed = 0;
    const bool done = Check(items->Remove(dispatch, &removed)) && removed != -1;
    dispatch->Release();
    if (!done) return FALSE;
    // The key must be computed before the delete below, since it is read through the wrapper's
    // interface. After success the caller's pointer is dangling, as are those to anything the
    // wrapper owned.
    m_items.RemoveKey(Identity(item->GetInterface()));
    --m_nCount;
    delete item;
    return TRUE;
}

// ---- VBApplication ---------------------------------------------------------------------------

VBApplication::VBApplication() : VBIdeObject(this, nullptr, VBIDE_APPLICATION) {}

// Deleting the add-in menu cascades through its items down to the click sinks, all before the base
// class releases the application.
VBApplication::~VBApplication() {
    delete m_pAddInMenu;
    if (m_pActiveProject) m_pActiveProject->Release();
    delete[] m_pszName;
    delete[] m_pszVersion;
}

// Stops at the first failing call and keeps what was read so far; the destructor frees those
// parts.
BOOL VBApplication::AttachApplication(IDispatch* application) {
    if (!application) return FALSE;
    IVBApplication* app = nullptr;
    if (!Check(application->QueryInterface(IID_IVBApplication, reinterpret_cast<void**>(&app))))
        return FALSE;
    SetInterface(app);
    app->Release(); // SetInterface took the wrapper's own reference

    BSTR name = nullptr;
    if (!Check(app->get_Name(&name))) return FALSE;
    delete[] m_pszName;
    m_pszName = BstrToAnsi(name);
    SysFreeString(name);
    BSTR version = nullptr;
    if (!Check(app->get_Version(&version))) return FALSE;
    delete[] m_pszVersion;
    m_pszVersion = BstrToAnsi(version);
    SysFreeString(version);

    IVBMenu* menu = nullptr;
    if (!Check(app->get_AddInMenu(&menu)) || !menu) return FALSE;
    auto* wrapper = new VBMenu(this, this);
    const BOOL attached = wrapper->Attach(menu);
    menu->Release();
    if (!attached) {
        m_hrLast = wrapper->GetLastResult();
        delete wrapper;
        return FALSE;
    }
    delete m_pAddInMenu;
    m_pAddInMenu = wrapper;

    IVBProject* project = nullptr;
    // Success with a null project is accepted, so attaching works with no project open.
    if (!Check(app->get_ActiveProject(&project))) return FALSE;
    if (m_pActiveProject) m_pActiveProject->Release();
    m_pActiveProject = project; // the reference the call handed over
    return TRUE;
}

IVBProject* VBApplication::ActiveProject() {
    auto* app = static_cast<IVBApplication*>(m_pInterface);
    if (!app) return nullptr;
    IVBProject* project = nullptr;
    // A failed call clears the stored project instead of leaving the previous one. GetLastResult
    // tells a failure from no open project.
    if (!Check(app->get_ActiveProject(&project))) project = nullptr;
    if (m_pActiveProject) m_pActiveProject->Release();
    m_pActiveProject = project;
    // No reference is added for the caller, who must not release it; the next call here may end
    // its life.
    return project;
}
