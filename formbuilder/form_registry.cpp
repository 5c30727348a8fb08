// Registration of client adapters and of the form objects of existing forms.
#include <new>

#include "formbuilder/builder_app.h"
#include "formbuilder/client_desc.h"
#include "formbuilder/data_reader.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/form_object.h"
#include "formbuilder/formbuilder.h"

// Keeps three pointer maps in the application object: clients by process, form descriptors by form
// window, and a record for each registered form object. Registering a client gives it a data
// reader and a visualizer factory; registering an object files its record and enters it in the
// descriptor of its window, which the window's first object creates. That descriptor takes its
// client from the map at that moment, so a client has to be registered before its objects.
// Unregistering the last object of a window deletes the descriptor again.
CClntDesc* FindClientOfProcess(HANDLE process) {
    void* client = nullptr;
    if (!FormBuilderApp().m_clients.Lookup(process, client)) return nullptr;
    return static_cast<CClntDesc*>(client);
}

// Null stands both for a null window, which is not looked up at all, and for a window with no
// registered object.
CFormDesc* FindFormOfWindow(HWND formWindow) {
    void* form = nullptr;
    if (!formWindow || !FormBuilderApp().m_forms.Lookup(formWindow, form)) return nullptr;
    return static_cast<CFormDesc*>(form);
}

namespace {

// Files a version-4 client under its process (keeping a client already filed there); false when
// the client is refused or memory fails. *filedNow tells whether this call filed it.
bool FileClient(CClntDesc* client, bool* filedNow) {
    *filedNow = false;
    if (client->GetVersion() < 4) return false;
    CMapPtrToPtr& clients = FormBuilderApp().m_clients;
    void* filed = nullptr;
    // Another client of the same process counts as success without replacing the filed one;
    // *filedNow stays false, so the caller knows it has no entry to take back.
    if (clients.Lookup(client->GetProcess(), filed)) return true;
    try {
        clients.SetAt(client->GetProcess(), client);
    } catch (const std::bad_alloc&) {
        // Removing an absent key does nothing, so this holds whether or not the failed insertion
        // left an entry behind.
        clients.RemoveKey(client->GetProcess());
        return false;
    }
    *filedNow = true;
    return true;
}

// Enters a registered object in its form's descriptor, making the descriptor for the first
// object of a form window; false when the object cannot be attached.
bool AttachToForm(void* object, HWND formWindow, HANDLE process, unsigned short version,
                  FORMMGROBJDESC* record) {
    if (!object || !formWindow) return false;
    // A window that already has a descriptor only gains an object; its client and version stay as
    // the first object set them.
    if (CFormDesc* form = FindFormOfWindow(formWindow))
        return form->AddFormMgrObj(object, record) == 0;
    auto* form = new (std::nothrow) CFormDesc;
    if (!form) return false;
    // The descriptor enters the map only once Init has succeeded, so FindFormOfWindow cannot
    // return a half-made one. The client passed here is null when the process has none registered.
    if (form->Init(formWindow, object, record, FindClientOfProcess(process), version) != 0) {
        delete form;
        return false;
    }
    try {
        FormBuilderApp().m_forms.SetAt(formWindow, form);
    } catch (const std::bad_alloc&) {
        delete form;
        return false;
    }
    return true;
}

} // namespace

extern "C" {

int WINAPI RegisterClient(CClntDesc* client) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    if (!client) return 0;
    const WORD version = client->GetVersion();
    // The filed client registering again gets a fresh reader; the one it had goes once the new
    // one holds.
    const bool filedBefore = FindClientOfProcess(client->GetProcess()) == client;
    // Only a client that is itself filed has an old reader to replace; for any other, a failure
    // below sets the reader back to null.
    CDataReader* previous = filedBefore ? client->GetDataReader() : nullptr;
    auto* reader = new (std::nothrow) CDataReader;
    if (!reader) return 0;
    // The new reader is attached before filing and Init, so both failure cases end in the one
    // rollback below.
    client->SetDataReader(reader);
    bool registered = false;
    if (version == 3 || version == 4) {
        client->SetVisualizerFactory(version == 3 ? &AllocateVB3Visualizer
                                                  : &AllocateVB4Visualizer);
        bool filedNow = false;
        registered = FileClient(client, &filedNow);
        if (registered && !reader->Init(version)) {
            // A client filed by this call does not stay filed without its reader.
            if (filedNow) FormBuilderApp().m_clients.RemoveKey(client->GetProcess());
            registered = false;
        }
    }
    // Takes back the attachment: the client has its previous reader again before the new one is
    // deleted, so it never points at a freed reader.
    if (!registered) {
        client->SetDataReader(previous);
        delete reader;
        return 0;
    }
    delete previous;
    return 1;
}

int WINAPI UnRegisterClient(HANDLE process) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CClntDesc* client = FindClientOfProcess(process);
    if (!client) return 0;
    // The reader was made by RegisterClient and is deleted here; the client object itself is only
    // taken out of the map.
    delete client->GetDataReader();
    client->SetDataReader(nullptr);
    FormBuilderApp().m_clients.RemoveKey(process);
    return 1;
}

int WINAPI RegisterObj(void* formObject, HWND formWindow, HANDLE process, unsigned short version,
                       DWORD callerValue) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CMapPtrToPtr& objects = FormBuilderApp().m_registeredObjects;
    void* existing = nullptr;
    // An object can be registered once; a second call returns 0 and leaves the first record as it
    // is.
    if (objects.Lookup(formObject, existing)) return 0;
    auto* record = new (std::nothrow) FORMMGROBJDESC;
    if (!record) return 0;
    record->formWindow = formWindow;
    record->version = version;
    record->callerValue = callerValue;
    try {
        objects.SetAt(formObject, record);
    } catch (const std::bad_alloc&) {
        delete record;
        return 0;
    }
    // AttachToForm also turns down a null object or window, so the entry just filed is removed and
    // its record freed.
    if (!AttachToForm(formObject, formWindow, process, version, record)) {
        objects.RemoveKey(formObject);
        delete record;
        return 0;
    }
    return version == 3 || version == 4 ? 1 : 0;
}

int WINAPI UnRegisterObj(void* formObject) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CFormBuilderApp& app = FormBuilderApp();
    void* value = nullptr;
    if (!app.m_registeredObjects.Lookup(formObject, value)) return 0;
    auto* record = static_cast<FORMMGROBJDESC*>(value);
    // The window is copied out because the record is deleted before the descriptor is looked up.
    const HWND formWindow = record->formWindow;
    app.m_registeredObjects.RemoveKey(formObject);
    delete record;
    if (CFormDesc* form = FindFormOfWindow(formWindow)) {
        // A result of 0 ends the descriptor. Its key goes first, so that no lookup can reach a
        // deleted form.
        if (form->RemoveFormMgrObj(formObject) == 0) {
            app.m_forms.RemoveKey(formWindow);
            delete form;
        }
    }
    return 1;
}

int WINAPI IsObjRegistered(void* formObject) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    void* record = nullptr;
    return FormBuilderApp().m_registeredObjects.Lookup(formObject, record) ? 1 : 0;
}

// An unknown or null window counts 0, so callers need no check of their own.
unsigned short WINAPI GetFormRefCount(HWND formWindow) {
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CFormDesc* form = FindFormOfWindow(formWindow);
    return form ? form->GetRefCount() : 0;
}

} // extern "C"
