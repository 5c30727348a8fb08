// Calls on diagram windows and on the core's lists.
#include <algorithm>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/copies.h"
#include "outside/modelcore/model/store.h"
#include "platform/win/nls.h"
#include "platform/win/winuser.h"

using namespace modelcore::model;

namespace {

Store& S() {
    return Store::Get();
}

Window* W(HWND hwnd) {
    return Store::Get().WindowOf(hwnd);
}

// With no current subject area everything counts as inside, so a caller that asks for the subject
// area only gets the whole model.
bool InSubjectArea(const Window& w, const Entity* e) {
    if (!w.currentSubjectArea) return true;
    const auto& list = w.currentSubjectArea->entities;
    return std::find(list.begin(), list.end(), e) != list.end();
}

// Copies the handles into a new list, one value per entity in the order given, so later changes to
// the vector or the model's order do not show in it. EntListGetEnt reads them back from column 0.
HUDS EntityRows(const std::vector<Entity*>& entities) {
    const HUDS list = S().NewList(1, false);
    RowList* l = S().List(list);
    if (!l) return 0;
    for (const Entity* e : entities)
        l->values.push_back(e->handle);
    return list;
}

// Compares names without regard to case. The sort is stable, so entities whose names compare equal
// keep the order in which they were gathered; in EntListCreate that puts a table ahead of a view
// of the same name.
void SortByName(std::vector<Entity*>& entities) {
    std::stable_sort(entities.begin(), entities.end(), [](const Entity* a, const Entity* b) {
        return lstrcmpiA(a->name.c_str(), b->name.c_str()) < 0;
    });
}

} // namespace

void kdmCloseWindow(HWND window) {
    S().CloseWindow(window);
}

// Asks for the window list afresh on each round, because closing a window changes it and would
// upset an iterator. The loop ends only because CloseWindow takes the window out of the list.
void kdmCloseAllWindows(void) {
    while (!S().Windows().empty())
        S().CloseWindow(S().Windows().back()->hwnd);
}

// A handle that is not an open window is ignored and the current window stays as it was.
void kdmSetCurrentWindow(HWND window) {
    if (W(window)) S().current = window;
}

// Counts the redraws asked for through kdmUpdateDiagram, not the paintings that Windows carries
// out.
int kdmGetRedrawCount(HWND window) {
    const Window* w = W(window);
    return w ? w->redraws : 0;
}

// The copy counters are taken in one call, so the three figures come from the same snapshot; the
// count of live lists is read separately from the store.
void kdmModelStats(KDMMODELSTATS* stats) {
    if (!stats) return;
    const modelcore::CopyCounts counts = modelcore::GetCopyCounts();
    stats->copiesMade = counts.made;
    stats->copiesReleased = counts.released;
    stats->refusedReleases = counts.refused;
    stats->liveRowLists = S().LiveCreatedLists();
}

// The handle is returned as stored, without checking that it still names an open window; calls
// here that act on the current window look it up first.
HWND kdmGetCurrentWindow(void) {
    return S().current;
}

int KadmoGetDBMS(HWND window) {
    const Window* w = W(window);
    return w ? w->dbms : 0;
}

int KadmoGetDBMSVersion(HWND window) {
    const Window* w = W(window);
    return w ? w->dbmsVersion : 0;
}

int KadmoGetClient(HWND window) {
    const Window* w = W(window);
    return w ? w->client : 0;
}

// An unknown window gives an empty string, not null, so the result can be compared or printed
// without a test. The diagram and file name calls do the same.
const char* KadmoGetNotation(HWND window) {
    const Window* w = W(window);
    return w ? w->notation.c_str() : "";
}

// The conditional groups from the right: which 1 returns the physical notation's number as stored,
// and any other value returns 1 if the logical notation is IDEF1X and 0 if it is not.
int GetNotationPreference(HWND window, int which) {
    const Window* w = W(window);
    if (!w) return 0;
    return which == 1 ? w->physicalNotation : w->notation == "IDEF1X" ? 1 : 0;
}

const char* ClientGetName(int client, int) {
    switch (client) {
    case 1:
        return "PowerBuilder";
    case 3:
        return "Visual Basic";
    default:
        return "";
    }
}

const char* dbms_synonym_name(int dbms, int, int, int) {
    return dbms == 170 ? "Alias" : "Synonym";
}

const char* KadmoGetDiagramName(HWND window) {
    const Window* w = W(window);
    return w ? w->diagramName.c_str() : "";
}

const char* kdmGetFileName(HWND window) {
    const Window* w = W(window);
    return w ? w->fileName.c_str() : "";
}

// Builds a new handle list with one entry per open window. Each window handle goes through
// uintptr_t because a pointer cannot be cast directly to an integer type narrower than itself.
void* KadmoGetDiagrams(void) {
    std::vector<KDMHANDLE> windows;
    for (const auto& w : S().Windows())
        windows.push_back(static_cast<KDMHANDLE>(reinterpret_cast<uintptr_t>(w->hwnd)));
    return MakeHandleList(windows);
}

// These are lists that the window itself holds, so the caller shares them with the model, whereas
// EntListCreate builds a new list on each call. A property without a case gives 0.
HUDS GetWindowProp(HWND window, int property) {
    const Window* w = W(window);
    if (!w) return 0;
    switch (property) {
    case 12:
        return w->entityRows;
    case 24:
        return w->physical.storedProcedures;
    case 89:
        return w->dwSourceRows;
    case 122:
        return w->ruleRows;
    case 124:
        return w->defaultRows;
    default:
        return 0;
    }
}

HUDS KadmoGetWindowProp(HWND window, int property) {
    return GetWindowProp(window, property);
}

KDMHANDLE KadmoGetCurrentSubjectArea(HWND window) {
    const Window* w = W(window);
    return w && w->currentSubjectArea ? w->currentSubjectArea->handle : 0;
}

// Works on the current window and ignores its argument. InvalidateRect with a null rectangle marks
// the whole client area, to be erased as well, and the painting follows when the window handles
// its paint message.
void kdmUpdateDiagram(int) {
    Window* w = W(S().current);
    if (!w) return;
    ++w->redraws;
    InvalidateRect(w->hwnd, nullptr, TRUE);
}

void* KadmoGetEntityHandles(HWND window) {
    Window* w = W(window);
    return w ? KeptHandleList(w->entityHandles) : nullptr;
}

void* EntGetAttributeHandles(KDMHANDLE entity) {
    Entity* e = S().Find<Entity>(entity, Kind::Entity);
    return e ? KeptHandleList(e->attributeHandles) : nullptr;
}

// --- Lists ---------------------------------------------------------------------------------------

unsigned kdmUdsGetNRows(HUDS list) {
    const RowList* l = S().List(list);
    return l ? l->Rows() : 0;
}

KDMROW kdmUdsRowByIndex(HUDS list, unsigned index) {
    return S().Row(list, index);
}

// Does the same as kdmUdsRowByIndex, with the same index base, so the two can be used
// interchangeably.
KDMROW kdmUdsNthRow(HUDS list, unsigned index) {
    return S().Row(list, index);
}

KDMVAL uds_row_val(int column, KDMROW row) {
    return S().Value(column, row);
}

void uds_delete(HUDS list) {
    S().DeleteList(list);
}

// The block holds its count in the first word and the handles after it, hence the index + 1. For
// the words 2, 40, 41, index 1 gives 41 and index 2 gives 0. The block carries no type mark, so
// the pointer must be a handle list or null.
KDMHANDLE HandleListGetHandle(void* list, unsigned index) {
    if (!list) return 0;
    const auto* words = static_cast<const uint32_t*>(list);
    return index < words[0] ? words[index + 1] : 0;
}

void HandleListDelete(void* list) {
    // The handles name records the core keeps; only the block is the caller's, and it is
    // released with kdmFreeMem afterwards.
    (void)list;
}

// Lists the current window's entities, then its views, as a new list. A side of 1 leaves out
// entities that are logical only, 2 those that are physical only, and any other value keeps both.
// The side and subcategory tests apply to entities and not to views. Without a current window the
// result is 0, not an empty list.
HUDS EntListCreate(int subjectAreaOnly, int includeViews, int viewsOnly, int, int, int sorted,
                   int side, int) {
    const Window* w = W(S().current);
    if (!w) return 0;
    std::vector<Entity*> entities;
    // Entities are skipped only when both flags are set; viewsOnly without includeViews still
    // lists the entities.
    if (!(viewsOnly && includeViews)) {
        for (Entity* e : w->entities) {
            if (e->subcategory) continue;
            if (side == 1 && e->logicalOnly) continue;
            if (side == 2 && e->physicalOnly) continue;
            if (subjectAreaOnly && !InSubjectArea(*w, e)) continue;
            entities.push_back(e);
        }
    }
    if (includeViews)
        for (Entity* v : w->views)
            if (!subjectAreaOnly || InSubjectArea(*w, v)) entities.push_back(v);
    // Sorting comes after both groups are gathered, so tables and views are mixed by name;
    // unsorted, the views all follow the entities.
    if (sorted) SortByName(entities);
    return EntityRows(entities);
}

// Keeps the order of the selection. A nonzero logical drops the entities that are physical only,
// and zero drops those that are logical only; an entity that is neither appears in both lists.
HUDS EntListCreateFromSelections(HWND window, int logical) {
    const Window* w = W(window);
    if (!w) return 0;
    std::vector<Entity*> entities;
    for (Entity* e : w->selection)
        if (logical ? !e->physicalOnly : !e->logicalOnly) entities.push_back(e);
    return EntityRows(entities);
}

unsigned EntListNumEnts(HUDS list) {
    return kdmUdsGetNRows(list);
}

KDMHANDLE EntListGetEnt(HUDS list, unsigned index) {
    return static_cast<KDMHANDLE>(uds_row_val(0, kdmUdsRowByIndex(list, index)));
}

// Null is copied as empty text, because CopyText is handed a string here and building one from a
// null pointer is undefined.
char* kdmstr_copy(const char* text) {
    return CopyText(text ? text : "");
}
