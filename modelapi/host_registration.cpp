// Host registration and the copied diagram list: API_RegisterKadmo binds the six functions of
// the host's legacyapi library by name; HN_BuildDiagList asks the host's window for its diagram
// list (message 2024, answered by API_SendDiagList inside the send) and copies each diagram with
// its name, id and property list. Entities, attributes and relationships are not copied: the
// host makes them into the copied diagram's arrays when a client first asks for them.
#include <string>

#include "modelapi/library_state.h"
#include "modelapi/library_texts.h"
#include "modelapi/modelapi.h"
#include "platform/win/module.h"
#include "platform/win/msgbox.h"
#include "platform/win/winuser.h"

namespace {

using modelapi::State;

constexpr const char* kHostCaption = "legacyapi.DLL";

template <typename F> FARPROC& Slot(F& field) {
    return reinterpret_cast<FARPROC&>(field);
}

// Binds every function in table order; the name of the first one missing, or null.
const char* BindHostFunctions(HMODULE library, modelapi::HostFunctions* host) {
    struct Entry {
        const char* name;
        FARPROC* slot;
    };
    const Entry entries[] = {
        {"_API_BuildRelationList@8", &Slot(host->buildRelationList)},
        {"_API_BuildEntityList@8", &Slot(host->buildEntityList)},
        {"_API_FreeEntityList@8", &Slot(host->freeEntityList)},
        {"_API_BuildAttributeList@12", &Slot(host->buildAttributeList)},
        {"_API_AddAttributeProps@12", &Slot(host->addAttributeProps)},
        {"_API_BuildAttributePropList@12", &Slot(host->buildAttributePropList)},
    };
    for (const Entry& e : entries) {
        *e.slot = GetProcAddress(library, e.name);
        if (!*e.slot) return e.name;
    }
    return nullptr;
}

// A copy of the host's diagram: id, name and property list (whose set is built on the way).
CHNDiagramItem* CopyDiagram(const CHNDiagramItem& source) {
    auto* copy = new CHNDiagramItem();
    copy->m_diagramId = source.m_diagramId;
    copy->m_name.Assign(source.m_name);
    copy->m_properties.CopyFrom(source.m_properties);
    return copy;
}

void RemoveDiagramNamed(const hn_string* name) {
    modelapi::LibraryState& s = State();
    for (int i = 0; i < s.diagrams.GetSize(); ++i) {
        auto* d = static_cast<CHNDiagramItem*>(s.diagrams.Item(i));
        if (d && d->m_name.Equals(name ? name->GetText() : nullptr)) {
            s.diagrams.Remove(d);
            // The host's items of the diagram go back to the host, as when the list is freed.
            modelapi::FreeDiagram(d);
            return;
        }
    }
}

} // namespace

extern "C" {

void WINAPI API_RegisterKadmo(HWND hostWindow, const char* legacyApiPath) {
    modelapi::LibraryState& s = State();
    s.hostWindow = hostWindow;
    s.host = {};
    const std::string path = legacyApiPath ? legacyApiPath : "";
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) {
        const std::string text = modelapi::LibraryText(modelapi::kTextCannotLoadLibrary) + path;
        MessageBoxA(nullptr, text.c_str(), kHostCaption, MB_ICONEXCLAMATION);
        s.hostLibrary = nullptr;
        return;
    }
    if (const char* missing = BindHostFunctions(library, &s.host)) {
        const std::string text = modelapi::LibraryText(modelapi::kTextCannotFindFunction) +
                                 missing + modelapi::LibraryText(modelapi::kTextIn) + path;
        MessageBeep(MB_ICONEXCLAMATION);
        MessageBoxA(nullptr, text.c_str(), kHostCaption, MB_ICONEXCLAMATION);
        FreeLibrary(library);
        s.host = {};
        s.hostLibrary = nullptr;
        return;
    }
    s.hostLibrary = library;
}

void WINAPI API_UnregisterKadmo() {
    modelapi::LibraryState& s = State();
    s.hostWindow = nullptr;
    modelapi::FreeDiagramList(); // while the host's functions are still bound
    s.hostDiagrams = nullptr;
    if (s.hostLibrary) FreeLibrary(s.hostLibrary);
    s.hostLibrary = nullptr;
    s.host = {};
}

void WINAPI API_SendDiagList(CHNObjectArray* hostDiagrams) {
    State().hostDiagrams = hostDiagrams;
}

int WINAPI API_SendDiagramAddition(CHNDiagramItem* hostDiagram) {
    if (!hostDiagram) return -1;
    return State().diagrams.Add(CopyDiagram(*hostDiagram));
}

void WINAPI API_SendDiagramDeletion(hn_string* name) {
    RemoveDiagramNamed(name);
}

int WINAPI HN_BuildDiagList() {
    if (!modelapi::IsHostRegistered()) return HN_NO_HOST;
    modelapi::LibraryState& s = State();
    SendMessageA(s.hostWindow, WM_KADMO_SENDDIAGLIST, 0, 0);
    if (s.diagrams.GetSize() > 0) modelapi::FreeDiagramList();
    if (const CHNObjectArray* host = s.hostDiagrams) {
        for (int i = 0; i < host->GetSize(); ++i) {
            auto* d = static_cast<CHNDiagramItem*>(host->Item(i));
            s.diagrams.Append(d ? CopyDiagram(*d) : nullptr);
        }
    }
    return HN_OK;
}

void WINAPI HN_FreeDiagList() {
    modelapi::FreeDiagramList();
}
}

void WINAPI API_SendDiagramReplacement(hn_string& name) {
    RemoveDiagramNamed(&name);
}
