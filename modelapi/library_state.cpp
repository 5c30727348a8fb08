// The library's module state (see library_state.h).
#include "modelapi/library_state.h"

#include "platform/win/filemapping.h"

namespace modelapi {

LibraryState::~LibraryState() {
    // The library is being unloaded: records of clients still registered go with it.
    clients.DeleteAll();
    ReleaseSharedBlock();
    // The host may be gone already: its items are deleted here rather than handed back.
    for (int i = 0; i < diagrams.GetSize(); ++i) {
        auto* d = static_cast<CHNDiagramItem*>(diagrams.Item(i));
        if (!d) continue;
        d->m_entities.DeleteAll();
        d->m_relations.DeleteAll();
        delete d;
    }
    diagrams.RemoveAll();
}

LibraryState& State() {
    static LibraryState state;
    return state;
}

bool IsHostRegistered() {
    return State().hostWindow != nullptr;
}

bool IsHostLibraryBound() {
    return State().hostLibrary != nullptr;
}

void FreeDiagram(CHNDiagramItem* diagram) {
    if (!diagram) return;
    LibraryState& s = State();
    if (s.host.freeEntityList) s.host.freeEntityList(&diagram->m_entities, &diagram->m_relations);
    delete diagram;
}

void FreeDiagramList() {
    LibraryState& s = State();
    for (int i = 0; i < s.diagrams.GetSize(); ++i)
        FreeDiagram(static_cast<CHNDiagramItem*>(s.diagrams.Item(i)));
    s.diagrams.RemoveAll();
}

void ReleaseSharedBlock() {
    LibraryState& s = State();
    if (s.view) UnmapViewOfFile(s.view);
    if (s.mapping) CloseHandle(s.mapping);
    s.view = nullptr;
    s.mapping = nullptr;
}

} // namespace modelapi
