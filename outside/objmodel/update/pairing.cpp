// Pairing two units (or two lists): each object of the source finds its twin in the target.
//
// Top down by container, class by class: first the objects of one non-zero current id pair when
// the source's CompareIdentity says "same" (3), then each remaining target takes the first
// remaining source it is the same as. After each class, paired source objects take their twin's
// id (units excluded), so what the script writes through them addresses the target's objects.
// Objects left over whose id names a stored object of the other unit that is not loaded (hidden,
// derived, dropped by the host) get a stand-in made by the factory as twin, and neither they nor
// their contents become creates, deletes or changes. Lists pair their elements by id only.
//
// Cost: the id pass pairs sides that list the same increasing ids place by place, otherwise it
// sorts each class's sources of a container by id and looks each target up in
// them; the identity pass compares each remaining target with the remaining sources of its class
// in its container. The lists of a level are reused from one container to the next, so pairing
// allocates per level, not per object. Absent partners take one walk of the other unit and one
// query per 400 candidates and side.
#include <algorithm>
#include <map>
#include <set>

#include "model/unit_loader.h"
#include "update/engine.h"
#include "store/objects.h"

namespace objmodel {
namespace {

bool IsModelClass(unsigned short classId) {
    return classId == QV_CLASS_SUBJECT_AREA || classId == QV_CLASS_ENTITY ||
           classId == QV_CLASS_ATTRIBUTE || classId == QV_CLASS_STORED_DISPLAY;
}

bool IsUnitObject(CQVObject* object) {
    return ClassKind(object->GetClassId()) == 3 || dynamic_cast<CQVPersistenceUnit*>(object);
}

// Subject areas, entities, stored displays and attributes first (in that order), then the
// other classes as they come.
int ClassRank(unsigned short classId) {
    switch (classId) {
    case QV_CLASS_SUBJECT_AREA:
        return 0;
    case QV_CLASS_ENTITY:
        return 1;
    case QV_CLASS_STORED_DISPLAY:
        return 2;
    case QV_CLASS_ATTRIBUTE:
        return 3;
    default:
        return 4;
    }
}

void Link(CQVObject* target, CQVObject* source) {
    target->SetTwin(source);
    source->SetTwin(target);
}

// Scratch lists of one level of the walk, kept from one container pair to the next at the same
// depth, so that pairing allocates per level of the tree rather than per object.
struct LevelScratch {
    std::vector<CQVObject*> targets, sources, t, s;
    std::vector<unsigned short> classes;
};

struct Pairer {
    Pairing* out;
    bool sameClass = true;
    std::vector<CQVObject*> leftSource, leftTarget; // unpaired, at levels the build compares
    std::vector<LevelScratch> depths;               // by depth below the unit pair
    std::vector<std::pair<uint32_t, size_t>> byId;  // (id, place) of one class's sources

    void Children(CQVObject* container, std::vector<CQVObject*>& out) const {
        out.clear();
        const std::vector<CQVObject*>& children = container->Data()->children;
        if (sameClass) {
            out.assign(children.begin(), children.end());
            return;
        }
        ChildrenOfClass(children, out, IsModelClass);
    }

    // True when both sides list the same ids, none 0, in the same place and in increasing order:
    // as two loads of one model do once its objects carry their twins' ids. Each id is then
    // held by one source only, the one in the target's place, and the id pass needs no sort.
    static bool InStep(const std::vector<CQVObject*>& targets,
                       const std::vector<CQVObject*>& sources) {
        if (targets.size() != sources.size()) return false;
        uint32_t last = 0;
        for (size_t i = 0; i < targets.size(); ++i) {
            const uint32_t id = targets[i]->GetId();
            if (id <= last || sources[i]->GetId() != id) return false;
            last = id;
        }
        return true;
    }

    // The objects of one class of a container pair.
    void PairClass(const std::vector<CQVObject*>& targets, const std::vector<CQVObject*>& sources,
                   bool byIdOnly) {
        if (InStep(targets, sources)) {
            // Each target's only source of its id is the one in its place.
            for (size_t i = 0; i < targets.size(); ++i) {
                CQVObject* s = sources[i];
                if (!s->GetTwin() && (byIdOnly || s->CompareIdentity(targets[i]) == 3))
                    Link(targets[i], s);
            }
        } else {
            // Sources with an id, by id and then in their order: each target tries those of its
            // id first to last.
            byId.clear();
            for (size_t i = 0; i < sources.size(); ++i)
                if (const uint32_t id = sources[i]->GetId()) byId.emplace_back(id, i);
            std::sort(byId.begin(), byId.end());
            for (CQVObject* t : targets) {
                const uint32_t id = t->GetId();
                if (!id) continue;
                auto it = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, size_t{0}));
                for (; it != byId.end() && it->first == id; ++it) {
                    CQVObject* s = sources[it->second];
                    if (!s->GetTwin() && (byIdOnly || s->CompareIdentity(t) == 3)) {
                        Link(t, s);
                        break;
                    }
                }
            }
        }
        if (!byIdOnly)
            for (CQVObject* t : targets) {
                if (t->GetTwin()) continue;
                for (CQVObject* s : sources)
                    if (!s->GetTwin() && s->CompareIdentity(t) == 3) {
                        Link(t, s);
                        break;
                    }
            }
        for (CQVObject* s : sources) {
            CQVObject* twin = s->GetTwin();
            if (twin && twin->GetId() && s->GetId() != twin->GetId() && !IsUnitObject(s))
                s->SetId(twin->GetId());
            if (!twin) leftSource.push_back(s);
        }
        for (CQVObject* t : targets)
            if (!t->GetTwin()) leftTarget.push_back(t);
    }

    void Level(CQVObject* target, CQVObject* source, size_t depth = 0) {
        out->levels.push_back({target, source});
        if (depths.size() <= depth) depths.resize(depth + 1);
        // The levels below use scratch of their own.
        LevelScratch& scratch = depths[depth];
        Children(target, scratch.targets);
        Children(source, scratch.sources);
        // Classes of either side, ranked, in order of first appearance.
        std::vector<unsigned short>& classes = scratch.classes;
        classes.clear();
        for (const auto* side : {&scratch.targets, &scratch.sources})
            for (CQVObject* o : *side)
                if (std::find(classes.begin(), classes.end(), o->GetClassId()) == classes.end())
                    classes.push_back(o->GetClassId());
        std::stable_sort(classes.begin(), classes.end(), [](unsigned short a, unsigned short b) {
            return ClassRank(a) < ClassRank(b);
        });
        for (unsigned short c : classes) {
            scratch.t.clear();
            scratch.s.clear();
            for (CQVObject* o : scratch.targets)
                if (o->GetClassId() == c) scratch.t.push_back(o);
            for (CQVObject* o : scratch.sources)
                if (o->GetClassId() == c) scratch.s.push_back(o);
            PairClass(scratch.t, scratch.s, false);
        }
        // Each pair with contents is a level below; a pair of two leaves would compare nothing.
        // The list is read by place: the levels below may grow `depths` and move this scratch.
        // Each pair's children wait on memory for both private parts: those of the pairs a few
        // places ahead are asked for early.
        constexpr size_t kAhead = 4;
        for (size_t i = 0; i < depths[depth].targets.size(); ++i) {
            const std::vector<CQVObject*>& targets = depths[depth].targets;
            if (i + kAhead < targets.size()) {
                CQVObject* ahead = targets[i + kAhead];
                __builtin_prefetch(ahead->Data());
                if (CQVObject* aheadTwin = ahead->GetTwin()) __builtin_prefetch(aheadTwin->Data());
            }
            CQVObject* t = targets[i];
            CQVObject* twin = t->GetTwin();
            if (twin && (t->GetChildCount() > 0 || twin->GetChildCount() > 0))
                Level(t, twin, depth + 1);
        }
    }
};

// Gives each candidate whose id names a stored object of otherUnit that is not loaded there a
// stand-in of that object as twin.
KDMRC StandIns(CQVUpdateScript* script, const std::vector<CQVObject*>& candidates,
               CQVObject* otherUnit, Pairing* out) {
    const uint32_t unitId = StoredUnitId(otherUnit);
    if (!unitId || candidates.empty() || !S().repoInUse) return 0;
    // The last candidate of each id, then the ids loaded in the other unit (as they are in memory
    // now) taken out: one look-up per loaded object in the few candidates' ids.
    std::map<uint32_t, CQVObject*> wanted;
    for (CQVObject* o : candidates)
        if (o->GetId() && !o->GetTwin()) wanted[o->GetId()] = o;
    if (wanted.empty()) return 0;
    for (CQVObject* o : LoadOrder(otherUnit))
        if (o->GetId()) wanted.erase(o->GetId());
    std::vector<uint32_t> ids;
    for (auto& [id, o] : wanted)
        ids.push_back(id);
    std::vector<ObjectName> stored;
    const KDMRC rc = Objects::InUnit(RepoDb(), unitId, ids, &stored);
    if (rc != 0) return rc;
    for (const ObjectName& row : stored) {
        const uint32_t id = static_cast<uint32_t>(row.id);
        CQVObject* standIn =
            MakeObject(static_cast<unsigned short>(row.classId), row.name.c_str(), id, nullptr);
        if (!standIn) return QV_NOT_FOUND;
        CQVObjectData* d = standIn->Data();
        d->stored = true;
        d->unitId = unitId;
        standIn->SetStateWord(
            static_cast<unsigned short>(standIn->GetStateWord() | QV_STATE_READONLY));
        script->State()->standIns.push_back(standIn);
        Link(standIn, wanted[id]);
        out->absent.insert(wanted[id]);
        out->absent.insert(standIn);
    }
    return 0;
}

} // namespace

std::vector<CQVObject*> LoadOrder(CQVObject* unit) {
    std::vector<CQVObject*> out;
    if (!unit) return out;
    if (unit->Data()->isList) return unit->Data()->Elements();
    // A level at a time: the list itself is the queue, each object's children going in after
    // everything found before them. Reaching an object's children waits on memory for the object
    // and its private part; those a few places ahead are asked for early so that the waits of a
    // loaded model's tens of thousands of objects overlap.
    constexpr size_t kAhead = 8;
    const std::vector<CQVObject*>& top = unit->Data()->children;
    out.assign(top.begin(), top.end());
    for (size_t i = 0; i < out.size(); ++i) {
        if (i + kAhead < out.size()) __builtin_prefetch(out[i + kAhead]);
        if (i + kAhead / 2 < out.size()) __builtin_prefetch(out[i + kAhead / 2]->Data());
        if (i + kAhead / 4 < out.size())
            __builtin_prefetch(out[i + kAhead / 4]->Data()->children.data());
        const std::vector<CQVObject*>& children = out[i]->Data()->children;
        out.insert(out.end(), children.begin(), children.end());
    }
    return out;
}

namespace {

// Clears the twins of everything below a container, depth first: the order does not matter, so
// no list of the unit's objects is made. The children a few places ahead are asked for early.
void ClearTwinsBelow(CQVObject* container) {
    constexpr size_t kAhead = 4;
    const std::vector<CQVObject*>& children = container->Data()->children;
    const size_t n = children.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(children[i + 2 * kAhead]);
        if (i + kAhead < n) __builtin_prefetch(children[i + kAhead]->Data());
        CQVObject* child = children[i];
        // A twin already clear is not written: the object's memory stays clean.
        if (child->GetTwin()) child->SetTwin(nullptr);
        if (!child->Data()->children.empty()) ClearTwinsBelow(child);
    }
}

} // namespace

void ClearTwins(CQVObject* unit) {
    if (!unit) return;
    unit->SetTwin(nullptr);
    if (unit->Data()->isList) {
        for (CQVObject* o : unit->Data()->Elements())
            o->SetTwin(nullptr);
        return;
    }
    ClearTwinsBelow(unit);
}

bool IsComparedClass(const Pairing& pairing, unsigned short classId) {
    return pairing.lists || IsModelClass(classId) || !pairing.targetUnit || !pairing.sourceUnit ||
           pairing.targetUnit->GetClassId() == pairing.sourceUnit->GetClassId();
}

bool HasStandIn(const Pairing& pairing, CQVObject* object) {
    return object && pairing.absent.count(object) > 0;
}

KDMRC Pair(CQVUpdateScript* script, CQVObject* target, CQVObject* source, Pairing* out) {
    out->targetUnit = target;
    out->sourceUnit = source;
    out->lists = target->Data()->isList && source->Data()->isList;
    // Twins of an earlier run are forgotten first.
    ClearTwins(target);
    ClearTwins(source);
    script->State()->pairedUnits.push_back(target);
    script->State()->pairedUnits.push_back(source);
    Link(target, source);
    Pairer pairer;
    pairer.out = out;
    if (out->lists) {
        out->levels.push_back({target, source});
        // The repository as a permission object has no object id: its sides pair by class.
        for (CQVObject* t : target->Data()->Elements()) {
            if (t->GetClassId() != QV_CLASS_REPOSITORY || t->GetTwin()) continue;
            for (CQVObject* s : source->Data()->Elements())
                if (s->GetClassId() == QV_CLASS_REPOSITORY && !s->GetTwin()) {
                    Link(t, s);
                    break;
                }
        }
        pairer.PairClass(target->Data()->Elements(), source->Data()->Elements(), true);
        return 0;
    }
    pairer.sameClass = target->GetClassId() == source->GetClassId();
    pairer.Level(target, source);
    KDMRC rc = StandIns(script, pairer.leftSource, target, out);
    if (rc == 0) rc = StandIns(script, pairer.leftTarget, source, out);
    return rc;
}

} // namespace objmodel
