// C API of the update engine: update-display items and their properties, the questions a review
// asks about updates and scripts, the review's toggle function, and the two runs started from
// the C API: QVObjectUpdate (two lists) and QVDiagramDiff (two stored models, shown only).
//
// Item, update and script handles are lent and die with their script; a stale or wrong-kind
// handle gives 40 (or 0 from the readers). Reading property 11 walks the item's script once.
#include <algorithm>
#include <cstring>

#include "model/unit_loader.h"
#include "store/objects.h"
#include "update/engine.h"

using namespace objmodel;

namespace {

// Reads and edits the items of a review's display lists through lent handles, and starts the two
// runs that produce such lists. Handles are resolved anew on each call, and one that does not
// resolve ends the call or is skipped. Status, links and edited text come from the item's Owner(),
// while its object, operation and description come from the item's own update. A toggle through
// property 7 is followed by QVScriptToggled, which brings both scripts up to date. QVObjectUpdate
// and QVDiagramDiff each fill a RunRequest and hand it to Run.
void CopyOut(char* buffer, int size, const std::string& text) {
    if (!buffer || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The items in the item's list of the updates that caused it / that it caused.
std::vector<QVDisplayItem*> Related(QVDisplayItem* item, bool causes) {
    std::vector<QVDisplayItem*> out;
    const QVUpdateLinks* l = item->Owner()->Links();
    // The result follows the order of the links, not the display order. The break takes one item
    // per linked update even if it owns several lines, and an update with no item in this script's
    // list is left out. The list is built afresh on each call, by scanning the items once per
    // link.
    for (CQVUpdate* u : causes ? l->causes : l->caused)
        for (QVDisplayItem* other : item->script->State()->items)
            if (other->Owner() == u) {
                out.push_back(other);
                break;
            }
    return out;
}

// Prefers a partner item that has no dispatched update. When all of them have one, the first is
// used; null means no partner, or a partner without items.
QVDisplayItem* PairedItem(QVDisplayItem* item) {
    CQVUpdate* partner = item->Owner()->Links()->partner;
    if (!partner) return nullptr;
    for (QVDisplayItem* other : partner->Links()->items)
        if (!other->dispatched) return other;
    return partner->Links()->items.empty() ? nullptr : partner->Links()->items.front();
}

// The category is tested first, so an explanation gives 0 whatever its kind. A kind that is
// neither create nor delete counts as a change.
int Operation(CQVUpdate* u) {
    if (u->GetCategory() == QV_CATEGORY_EXPLANATION) return 0;
    if (u->m_nKind == CQVRepository::m_nDoCreate) return 1;
    if (u->m_nKind == CQVRepository::m_nDoDelete) return 2;
    return 3;
}

// Null both when there is no current repository and when it is of another type; the two runs
// answer either case with QV_NO_REPOSITORY.
CQVPluginRepository* PluginRepository() {
    return dynamic_cast<CQVPluginRepository*>(CurrentRepository());
}

// The ids of a unit and of the units it was taken from (parent chain), nearest first.
std::vector<uint32_t> Ancestry(uint32_t id) {
    std::vector<uint32_t> chain;
    // The limit of 64 steps ends the walk even if parent links form a loop. The starting id is
    // part of the chain: with parents 30 -> 20 -> 10 -> 0, all units of kind 3, the result is {30,
    // 20, 10}.
    for (int guard = 0; id && guard < 64; ++guard) {
        HRTM t = 0;
        if (Objects::ClassAndParent(RepoDb(), id, &t) != 0 || !t) break;
        const HRTMROW row = rtm_nth_row(t, 0);
        const unsigned short classId = static_cast<unsigned short>(CellInt(t, 0, row));
        const uint32_t parent = static_cast<uint32_t>(CellInt(t, 1, row));
        // Both cells have been read into plain numbers by now, so the table can be released before
        // either way out of the loop body.
        rtm_delete(t);
        // An id of another kind is not added and ends the chain, even if it has a parent itself.
        if (ClassKind(classId) != 3) break;
        chain.push_back(id);
        id = parent;
    }
    return chain;
}

} // namespace

// --- Items --------------------------------------------------------------------------------------
QVAPI uintptr_t QVUpdateDisplayGetProp(HQVITEM handle, int property) {
    QVDisplayItem* item = ItemOf(handle);
    // Counts, handles and a text pointer share one return type, so 0 can mean a bad handle, an
    // unknown property or simply the value 0.
    if (!item) return 0;
    CQVUpdate* owner = item->Owner();
    switch (property) {
    case 0:
        return item->update->m_pObject ? LentHandle(item->update->m_pObject) : 0;
    case 1:
        return static_cast<uintptr_t>(Operation(item->update));
    case 2:
        return item->update->GetHandle();
    case 3:
        return Related(item, true).size();
    case 4:
        return Related(item, false).size();
    case 5:
        return static_cast<uintptr_t>(owner->IsTopLevel());
    case 6:
        // Prohibited wins when several bits are set. An update that is off only because of its
        // cause reads 1 here but 0 through property 7, which looks at the cancelled bit alone.
        return (owner->m_wStatus & QV_UPDATE_PROHIBITED)                          ? 2
               : (owner->m_wStatus & (QV_UPDATE_CANCELLED | QV_UPDATE_CAUSE_OFF)) ? 1
                                                                                  : 0;
    case 7:
        return (owner->m_wStatus & QV_UPDATE_CANCELLED) ? 1 : 0;
    case 8: {
        QVDisplayItem* paired = PairedItem(item);
        return paired ? paired->handle : 0;
    }
    case 9:
        return item->next;
    case 10:
        return item->dispatched ? item->dispatched->GetHandle() : 0;
    case 11:
        return IsReferencedCreate(owner) ? 1 : 0;
    case 12:
        return item->findMark;
    case 13: {
        const QVUpdateLinks* l = owner->Links();
        // hasEdited separates an edit to an empty text, which gives a valid pointer to "", from no
        // edit, which gives 0. The pointer leads into the update's own text, so it must not be
        // used after property 13 is written again.
        return l->hasEdited ? reinterpret_cast<uintptr_t>(l->edited.c_str()) : 0;
    }
    default:
        return 0;
    }
}

QVAPI KDMRC QVUpdateDisplaySetProp(HQVITEM handle, int property, uintptr_t value) {
    QVDisplayItem* item = ItemOf(handle);
    if (!item) return QV_BAD_HANDLE;
    CQVUpdate* owner = item->Owner();
    switch (property) {
    case 7:
        // Values other than 1 are accepted and change nothing. Only this update is passed on here;
        // dependent states and conflicts are recomputed in QVScriptToggled.
        if (value == 1) ToggleUpdate(owner);
        return 0;
    case 9:
        item->next = value;
        return 0;
    case 12:
        item->findMark = value;
        return 0;
    // The text, hasEdited and the QV_UPDATE_EDITED bit change together, so that readers of either
    // mark agree. A nonzero value is read as a pointer to a terminated string.
    case 13: {
        QVUpdateLinks* l = owner->Links();
        if (value) {
            l->edited = reinterpret_cast<const char*>(value);
            l->hasEdited = true;
            owner->m_wStatus |= QV_UPDATE_EDITED;
        } else {
            l->edited.clear();
            l->hasEdited = false;
            owner->m_wStatus &= static_cast<unsigned short>(~QV_UPDATE_EDITED);
        }
        return 0;
    }
    default:
        return QV_BAD_HANDLE;
    }
}

QVAPI HQVITEM QVUpdateDisplayGetParent(QVDISPLAYLIST*, HQVITEM handle, int index) {
    QVDisplayItem* item = ItemOf(handle);
    if (!item || index < 0) return 0;
    // Indexes follow the order of Related, so the valid ones run from 0 to property 3 minus 1. The
    // list argument is not used, since the item leads to its own script.
    const std::vector<QVDisplayItem*> related = Related(item, true);
    return static_cast<size_t>(index) < related.size() ? related[static_cast<size_t>(index)]->handle
                                                       : 0;
}

QVAPI HQVITEM QVUpdateDisplayGetChild(QVDISPLAYLIST*, HQVITEM handle, int index) {
    QVDisplayItem* item = ItemOf(handle);
    if (!item || index < 0) return 0;
    // Same lookup for the updates this one caused; property 4 gives the number of valid indexes.
    const std::vector<QVDisplayItem*> related = Related(item, false);
    return static_cast<size_t>(index) < related.size() ? related[static_cast<size_t>(index)]->handle
                                                       : 0;
}

QVAPI KDMRC QVUpdateDisplayGetDescription(HQVITEM handle, char* buffer, int size) {
    QVDisplayItem* item = ItemOf(handle);
    if (!item || !buffer || size <= 0) return QV_BAD_HANDLE;
    CString text;
    item->update->Describe(text);
    CopyOut(buffer, size, static_cast<const char*>(text));
    return 0;
}

QVAPI int QVUpdateDisplayGetObjectProperty(HQVITEM handle, char* buffer, int size) {
    QVDisplayItem* item = ItemOf(handle);
    const std::string name = item ? PropertyName(item->update) : std::string();
    CopyOut(buffer, size, name);
    // This is the full length, even if the text was cut: a 12-character name with size 8 writes 7
    // characters and a terminator and returns 12. A null buffer asks for the length only.
    return static_cast<int>(name.size());
}

QVAPI HRTM QVUpdateDisplayGetPopupInfo(HQVITEM handle) {
    QVDisplayItem* item = ItemOf(handle);
    return item ? PopupInfo(item) : 0;
}

// --- Updates and scripts ------------------------------------------------------------------------
QVAPI int QVUpdateIsInternal(HQVUPDATE handle) {
    CQVUpdate* u = UpdateOf(handle);
    return u && u->m_nKind == CQVRepository::m_nDoSetFeature ? 1 : 0;
}

QVAPI int QVUpdateIsInConflict(HQVUPDATE handle) {
    CQVUpdate* u = UpdateOf(handle);
    return u && (u->m_wStatus & QV_UPDATE_CONFLICT) ? 1 : 0;
}

QVAPI int QVUpdateIsHighestLevelConverse(HQVUPDATE handle) {
    CQVUpdate* u = UpdateOf(handle);
    if (!u || !u->Links()->partner) return 0;
    // Only direct causes are examined. One paired cause is enough for 0, while a paired update
    // further up, behind an unpaired cause, does not count.
    for (CQVUpdate* cause : u->Links()->causes)
        if (cause->Links()->partner) return 0;
    return 1;
}

QVAPI int QVUpdateIsToSubjectArea(HQVUPDATE handle, HQVOBJ subjectArea) {
    CQVUpdate* u = UpdateOf(handle);
    CQVObject* area = HandleObject(subjectArea);
    if (!u || !area || !u->m_pObject) return 0;
    // The area and the update's object on either side of the pairing.
    const CQVObject* areas[] = {area, area->GetTwin()};
    // Either twin may be null and is skipped, so up to four pairs of area and object are compared.
    CQVObject* objects[] = {u->m_pObject, u->m_pObject->GetTwin()};
    for (const CQVObject* a : areas) {
        if (!a) continue;
        // Null when the handle names some other kind of object; then only the identity and
        // container tests below apply.
        CQVSubjectArea* sa = dynamic_cast<CQVSubjectArea*>(const_cast<CQVObject*>(a));
        for (CQVObject* o : objects) {
            if (!o) continue;
            if (o == a || o->GetContext() == a) return 1; // the area, or one of its displays
            if (sa && (sa->HasMember(o) || (o->GetContext() && sa->HasMember(o->GetContext()))))
                return 1; // a member, or a member's attribute
        }
    }
    return 0;
}

QVAPI int QVUpdateScriptIs2WayConflicts(HQVSCRIPT handle) {
    CQVUpdateScript* script = ScriptOf(handle);
    return script && script->State()->parallel ? 1 : 0;
}

QVAPI int QVAbbreviateDisplay(HQVSCRIPT handle) {
    CQVUpdateScript* script = ScriptOf(handle);
    return script && (script->State()->options & QV_UPDATE_CONFLICTS_ONLY) ? 1 : 0;
}

QVAPI void QVScriptToggled(QVDISPLAYLIST*, HQVSCRIPT script, QVDISPLAYLIST*, HQVSCRIPT opposing) {
    // Both scripts finish this pass before either starts on conflicts, so no conflict pass meets
    // the other side's outdated cause-off states. A handle that does not resolve, such as 0 for a
    // one-script review, is skipped.
    for (HQVSCRIPT h : {script, opposing})
        if (CQVUpdateScript* s = ScriptOf(h)) RecomputeCauseOff(s);
    for (HQVSCRIPT h : {script, opposing})
        if (CQVUpdateScript* s = ScriptOf(h)) RecomputeConflicts(s);
}

// --- Runs ---------------------------------------------------------------------------------------
QVAPI KDMRC QVObjectUpdate(HQVOBJ, HQVOBJ work, HQVOBJ original, QVUPDATECALLBACK callback, int,
                           int, int, int) {
    CQVObject* w = HandleObject(work);
    CQVObject* o = HandleObject(original);
    // Work and original must be two different list objects; the same handle passed twice is
    // refused.
    if (!w || !o || w == o || !w->Data()->isList || !o->Data()->isList) return QV_BAD_HANDLE;
    if (!S().connected || !S().sessionId) return QV_NOT_CONNECTED;
    CQVPluginRepository* repository = PluginRepository();
    if (!repository) return QV_NO_REPOSITORY;
    RunRequest r;
    r.repository = repository;
    // The original is the target and the working list the source, so the run describes what turns
    // the original into the working list.
    r.target = o;
    r.source = w;
    r.callback = callback;
    r.adminOnly = true;
    r.title = std::string("Update ") + o->GetName();
    const KDMRC rc = Run(r);
    // A cancelled review is translated before LogFailure, so declining is not logged as a failure.
    if (rc == QV_CANCELLED_REVIEW) return QV_DECLINED;
    return LogFailure(rc, "Update", o->GetName());
}

QVAPI KDMRC QVDiagramDiff(uint32_t id1, uint32_t id2, QVUPDATECALLBACK callback, long compare,
                          long flags, long, HWND) {
    if (!S().connected || !S().sessionId) return QV_NOT_CONNECTED;
    CQVPluginRepository* repository = PluginRepository();
    if (!repository) return QV_NO_REPOSITORY;
    if (!id1 || !id2 || id1 == id2) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(repository);
    if (rc != 0) return LogFailure(rc, "Diff");
    // Every side is a read-only copy of its own, dropped at the end.
    std::vector<CQVObject*> loaded;
    auto load = [&](uint32_t id) -> CQVObject* {
        CQVObject* unit = nullptr;
        // rc is shared with the enclosing function: after one failure, later calls load nothing
        // and return null, so a single check before Run covers all loads. A unit handed back along
        // with a failure is still recorded and dropped.
        if (rc == 0) rc = LoadUnitCopy(id, &unit);
        if (unit) loaded.push_back(unit);
        return unit;
    };
    RunRequest r;
    r.repository = repository;
    r.source = load(id1);
    r.target = load(id2);
    // Of the caller's flags only the conflicts-only bit gets through; review-only is set whatever
    // the caller passes.
    r.options = QV_UPDATE_REVIEW_ONLY | (flags & QV_UPDATE_CONFLICTS_ONLY);
    r.callback = callback;
    r.showOnly = true;
    if (rc == 0 && compare == 1) {
        // Both against their nearest common ancestor, loaded once per side.
        const std::vector<uint32_t> first = Ancestry(id1), second = Ancestry(id2);
        uint32_t base = 0;
        // Keeps the first match, the one nearest to id1. Chains {30, 20, 10} and {40, 20, 10} give
        // 20; if id2 is itself 20, the base is 20 as well, because a chain includes its own start.
        for (uint32_t a : first)
            if (!base && std::find(second.begin(), second.end(), a) != second.end()) base = a;
        // Must come before the two loads: with rc set they do nothing, so id 0 is never loaded.
        if (!base) rc = QV_NOT_FOUND;
        r.leftBase = load(base);
        r.rightBase = load(base);
        r.kind = 2;
    }
    // The names are read only when rc is 0, since a failed load leaves source or target null.
    if (rc == 0) {
        r.title = std::string("Differences between ") + r.source->GetName() + " and " +
                  r.target->GetName();
        rc = Run(r);
    }
    // Runs on failure too, and only after Run has returned, because the request holds plain
    // pointers to these copies. They are dropped in reverse order of loading.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        (*it)->Drop();
    // Unlike QVObjectUpdate, a cancelled review is returned under its own code, again without
    // passing through LogFailure.
    return rc == QV_CANCELLED_REVIEW ? rc : LogFailure(rc, "Diff");
}
