// Calls on subject areas and their stored displays: their texts (copies), what a subject area
// holds, the subject areas that hold an object, and the user-defined properties of subject
// areas, stored displays and the diagram itself. Each call is linear in what it lists.
#include <algorithm>

#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

SubjectArea* SA(KDMHANDLE h) {
    return S().Find<SubjectArea>(h, Kind::SubjectArea);
}

StoredDisplay* SD(KDMHANDLE h) {
    return S().Find<StoredDisplay>(h, Kind::StoredDisplay);
}

char* Copy(const SubjectArea* sa, std::string SubjectArea::*field) {
    return sa ? CopyText(sa->*field) : nullptr;
}

char* Copy(const StoredDisplay* sd, std::string StoredDisplay::*field) {
    return sd ? CopyText(sd->*field) : nullptr;
}

KDMHANDLE ValuesOf(UdpValues*& slot, Window* owner, int create) {
    if (!slot && create && owner) {
        slot = owner->Make<UdpValues>();
        S().Register(slot);
    }
    return slot ? slot->handle : 0;
}

} // namespace

void* DiagramGetSubjectAreas(HWND window) {
    return KadmoDiagramGetSubjectAreas(window, 0);
}

void* KadmoDiagramGetSubjectAreas(HWND window, int currentOnly) {
    const Window* w = S().WindowOf(window);
    if (!w) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const SubjectArea* sa : w->subjectAreas)
        if (!currentOnly || sa == w->currentSubjectArea) handles.push_back(sa->handle);
    return MakeHandleList(handles);
}

void* EntityGetSubjectAreas(KDMHANDLE entity, HWND window) {
    const Window* w = S().WindowOf(window);
    const Entity* e = S().Find<Entity>(entity, Kind::Entity);
    if (!w || !e) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const SubjectArea* sa : w->subjectAreas)
        if (std::find(sa->entities.begin(), sa->entities.end(), e) != sa->entities.end())
            handles.push_back(sa->handle);
    return MakeHandleList(handles);
}

char* SubjectAreaGetName(KDMHANDLE subjectArea, HWND) {
    return Copy(SA(subjectArea), &SubjectArea::name);
}

char* SubjectAreaGetDefinition(KDMHANDLE subjectArea, HWND) {
    return Copy(SA(subjectArea), &SubjectArea::definition);
}

char* SubjectAreaGetAuthor(KDMHANDLE subjectArea, HWND) {
    return Copy(SA(subjectArea), &SubjectArea::author);
}

char* SubjectAreaGetDateCreated(KDMHANDLE subjectArea, HWND) {
    return Copy(SA(subjectArea), &SubjectArea::created);
}

char* SubjectAreaGetDateModified(KDMHANDLE subjectArea, HWND) {
    return Copy(SA(subjectArea), &SubjectArea::modified);
}

HUDS SubjectAreaGetEntities(KDMHANDLE subjectArea, HWND, int entities, int tables, int,
                            int sorted) {
    const SubjectArea* sa = SA(subjectArea);
    if (!sa) return 0;
    std::vector<const Entity*> list;
    for (const Entity* e : sa->entities) {
        const bool asEntity = !e->isView && !e->physicalOnly;
        const bool asTable = e->isView || !e->logicalOnly;
        if ((entities && asEntity) || (tables && asTable)) list.push_back(e);
    }
    if (sorted)
        std::stable_sort(list.begin(), list.end(), [](const Entity* a, const Entity* b) {
            return lstrcmpiA(a->name.c_str(), b->name.c_str()) < 0;
        });
    const HUDS handle = S().NewList(1, false);
    RowList* l = S().List(handle);
    if (!l) return 0;
    for (const Entity* e : list)
        l->values.push_back(e->handle);
    return handle;
}

void* SubjectAreaGetStoredDisplays(KDMHANDLE subjectArea, HWND) {
    const SubjectArea* sa = SA(subjectArea);
    if (!sa) return nullptr;
    std::vector<KDMHANDLE> handles;
    for (const StoredDisplay* d : sa->displays)
        handles.push_back(d->handle);
    return MakeHandleList(handles);
}

char* StoredDisplayGetName(KDMHANDLE storedDisplay, HWND) {
    return Copy(SD(storedDisplay), &StoredDisplay::name);
}

char* StoredDisplayGetDefinition(KDMHANDLE storedDisplay, HWND) {
    return Copy(SD(storedDisplay), &StoredDisplay::definition);
}

char* StoredDisplayGetAuthor(KDMHANDLE storedDisplay, HWND) {
    return Copy(SD(storedDisplay), &StoredDisplay::author);
}

KDMHANDLE kdmDiagramGetUdpHandle(HWND window, int create) {
    Window* w = S().WindowOf(window);
    return w ? ValuesOf(w->diagramUdp, w, create) : 0;
}

KDMHANDLE kdmSAGetUdpHandle(KDMHANDLE subjectArea, HWND, int create) {
    SubjectArea* sa = SA(subjectArea);
    return sa ? ValuesOf(sa->udp, sa->window, create) : 0;
}

KDMHANDLE kdmSDGetUdpHandle(KDMHANDLE storedDisplay, HWND, int create) {
    StoredDisplay* sd = SD(storedDisplay);
    return sd ? ValuesOf(sd->udp, sd->window, create) : 0;
}
