// The update engine's private parts and the steps of a run: pairing two units (or two lists),
// building the list, permissions, the display dry run and its items, toggles, and the run of an
// update from build to apply (Update, Diff, QVObjectUpdate, QVDiagramDiff all go through Run).
//
// Order of a run: Pair → BuildUpdates → ApplyPermissions → MakeDisplay (dry run) → review →
// apply (one transaction) → ClearTwins and delete the script. Items exist only after MakeDisplay;
// a display list handed out is rebuilt (and every item's "next" reset to 0) before each review.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/internal.h"
#include "objmodel/qvupdate.h"

struct QVDisplayItem;

// What the engine keeps per update.
struct QVUpdateLinks {
    std::vector<CQVUpdate*> causes, caused;
    bool topLevel = true;
    CQVUpdateScript* script = nullptr; // the script whose list (or display) owns it
    HQVUPDATE handle = 0;
    std::vector<QVDisplayItem*> items; // items of which it is the own update
    // Order keys of the build: group, rank within creates, load index, sequence of making.
    int group = 0, rank = 0;
    size_t order = 0, seq = 0;
    // A value edited in the review (QV_UPDATE_EDITED).
    std::string edited;
    bool hasEdited = false;
    // Two-way scripts: the paired update of the other side, and whether their values differ.
    CQVUpdate* partner = nullptr;
    bool differs = false;
};

// A line of a display list.
struct QVDisplayItem {
    CQVUpdate* update = nullptr;     // its own update (property 2)
    CQVUpdate* dispatched = nullptr; // the update dispatched when an override added it (10)
    CQVUpdateScript* script = nullptr;
    HQVITEM handle = 0;
    uintptr_t next = 0;     // property 9, the caller's
    uintptr_t findMark = 0; // property 12, the caller's
    // The update whose place in the cause tree and whose status the item shows.
    CQVUpdate* Owner() const { return dispatched ? dispatched : update; }
};

// What the engine keeps per script.
struct QVScriptState {
    CQVObject* owner = nullptr;
    CQVObject* target = nullptr;
    CQVObject* source = nullptr;
    int kind = 1, options = 0;
    HQVSCRIPT handle = 0;
    CQVParallelScript* parallel = nullptr; // the two-way script this is a side of
    std::vector<QVDisplayItem*> items;     // display order (the cause tree)
    std::vector<uint32_t> handles;         // the display list handed out
    QVDISPLAYLIST list{0, nullptr};
    std::vector<CQVUpdate*> extras;      // updates overrides added to the display (owned)
    std::vector<CQVObject*> standIns;    // stand-ins for absent partners (one use each)
    std::vector<CQVObject*> pairedUnits; // the units (or lists) whose twins the script set
    // What the review is told.
    unsigned short cancelFlags = 0; // bit 0 a create, bit 1 a delete, bit 2 a change prohibited
    int dependentsExist = 0;
    int namesExist = 0;
};

namespace objmodel {

// --- Pairing (update/pairing.cpp) -------------------------------------------------------------
// A container pair whose children the build compares.
struct PairedLevel {
    CQVObject* target;
    CQVObject* source;
};
struct Pairing {
    CQVObject* targetUnit = nullptr;
    CQVObject* sourceUnit = nullptr;
    bool lists = false;              // two lists of objects: elements paired by id
    std::vector<PairedLevel> levels; // top down, the unit pair first; pairs with contents only
    std::set<CQVObject*> absent;     // objects whose twin is a stand-in, and the stand-ins
};
// Classes compared between two units: every class when both units are of one class, otherwise
// the built-in model classes.
bool IsComparedClass(const Pairing& pairing, unsigned short classId);
bool HasStandIn(const Pairing& pairing, CQVObject* object);
// Pairs target with source (twins, ids adopted by the source, stand-ins for absent partners
// owned by script). 0, or the failure of a look-up.
KDMRC Pair(CQVUpdateScript* script, CQVObject* target, CQVObject* source, Pairing* out);
// Clears the twins of a unit (or list) and everything below it.
void ClearTwins(CQVObject* unit);
// Objects below a unit in load order (containers first); a list: its elements.
std::vector<CQVObject*> LoadOrder(CQVObject* unit);
// Appends the children whose current class id `keep` accepts to out, in their order. Each class
// id waits on memory for its object, so the children a few places ahead are asked for early.
template <typename Keep>
void ChildrenOfClass(const std::vector<CQVObject*>& children, std::vector<CQVObject*>& out,
                     Keep keep) {
    constexpr size_t kAhead = 8;
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(children[i + kAhead]);
        if (keep(children[i]->GetClassId())) out.push_back(children[i]);
    }
}

// --- Building (update/build.cpp) --------------------------------------------------------------
// Lists the updates that make the target like the source, in execution order.
KDMRC BuildUpdates(CQVUpdateScript* script, const Pairing& pairing);
// Pairs the updates of the two sides of a two-way script and marks their conflicts.
void PairSides(CQVUpdateScript* left, CQVUpdateScript* right);

// --- Permissions (update/permissions.cpp) -----------------------------------------------------
// Marks the updates the session's user may not make in the target (0x04) and what they cause
// (0x10); adminOnly: everything is prohibited unless the user owns the repository or is an
// administrator. Returns the number of prohibited updates.
int ApplyPermissions(CQVUpdateScript* script, CQVObject* target, bool adminOnly);

// --- Display (update/display.cpp) -------------------------------------------------------------
// The dry run: dispatches every update with m_pDisplayUpdateScript set and orders the items as
// the cause tree. Items of an earlier display are deleted first.
void MakeDisplay(CQVUpdateScript* script);
// The display list as handed to a review: rebuilt from the items, every "next" reset to 0.
// Conflicts-only scripts list the items in conflict only.
QVDISPLAYLIST* DisplayList(CQVUpdateScript* script);
// Deletes an item (its handle dies with it).
void DeleteItem(QVDisplayItem* item);
void DeleteDisplay(CQVUpdateScript* script);
// The item of an item handle; nullptr for a stale or wrong-kind handle.
QVDisplayItem* ItemOf(HQVITEM handle);
CQVUpdate* UpdateOf(HQVUPDATE handle);
CQVUpdateScript* ScriptOf(HQVSCRIPT handle);
// Texts of the review.
std::string QualifiedName(CQVObject* object);
std::string Designation(CQVObject* object);  // <Class> '<qualified name>'
std::string PropertyName(CQVUpdate* update); // "" for creates and deletes
HRTM PopupInfo(QVDisplayItem* item);
// Pushes the values edited in the review into their updates (before the apply).
void TakeEditedValues(CQVUpdateScript* script);

// --- Toggles (update/toggle.cpp) --------------------------------------------------------------
// An executable update becomes cancelled, a cancelled one executable; prohibited ones stay.
void ToggleUpdate(CQVUpdate* update);
// Sets 0x10 on every update with a cause that is off (cancelled, prohibited or off itself).
void RecomputeCauseOff(CQVUpdateScript* script);
// Conflict bits of paired updates: set while both are runnable and their values differ.
void RecomputeConflicts(CQVUpdateScript* script);
// Property 11: a create whose object runnable updates not caused by it reference.
bool IsReferencedCreate(CQVUpdate* update);

// --- Runs (update/apply.cpp) ------------------------------------------------------------------
struct RunRequest {
    CQVPluginRepository* repository = nullptr;
    CQVObject* target = nullptr; // a unit or a list
    CQVObject* source = nullptr;
    int kind = 1;
    int options = 0;
    CQVAbstractAppCallback* app = nullptr;
    QVUPDATECALLBACK callback = nullptr;
    std::string title;
    bool adminOnly = false; // QVObjectUpdate: only the owner or an administrator
    bool showOnly = false;  // a diff: shown, never applied
    // Two-way against a common base, loaded once per side (a diff of two versions).
    CQVObject* leftBase = nullptr;
    CQVObject* rightBase = nullptr;
    // Called with the script after its build, before permissions and the display (a merge
    // cancels there what the client did not change).
    std::function<void(CQVUpdateScript*)> afterBuild;
};
// Builds, checks permissions, shows, reviews and applies. 0 applied (or shown), 2 cancelled in
// review, 38 prohibited (adminOnly), else the failure.
KDMRC Run(const RunRequest& request);

} // namespace objmodel
