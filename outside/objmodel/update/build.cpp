// Building a script's list from a pairing, and pairing the two sides of a two-way script.
//
// For each container pair and each compared class the source container holds at least once: a
// source object without twin is created (with its contents, its features and, when its subject
// area asks for it, its members, as updates caused by the create); a target object without twin
// is deleted with its contents, memberships and features (no updates of their own); a pair whose
// source says it is modified gets the changes taken from the source, never removing what the
// source lacks; subject-area pairs compare their members. A class the source container does not
// hold is left alone on the target side. Before a property or physical property of a pair is
// compared, the destination unit is asked whether it takes such a change in this script
// (CQVPersistenceUnit::TakesPropertyChange): what it would take out again is never made.
//
// Execution order: creates (subject areas, entities, stored displays, attributes, other objects;
// containers first), property and physical-property changes, member adds, features, member
// removals, deletes; within a group, load order. Cost: one walk of the pairing with a property
// look-up per changed object; sorting the list. The units' load orders are walked and mapped
// only when the first update needs its place, so a build that makes nothing walks neither.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <typeinfo>

#include "model/accounts.h"
#include "update/address_map.h"
#include "update/engine.h"
#include "model/kind_cache.h"

namespace objmodel {
namespace {

enum Group { kCreates, kChanges, kMemberAdds, kFeatures, kMemberRemovals, kDeletes };

int CreateRankOfType(CQVObject* o) {
    if (dynamic_cast<CQVSubjectArea*>(o)) return 0;
    if (dynamic_cast<CQVEntity*>(o)) return 1;
    if (dynamic_cast<CQVStoredDisplay*>(o)) return 2;
    if (dynamic_cast<CQVAttribute*>(o)) return 3;
    return 4;
}

// The rank depends on the object's type alone, so each type is tried against the model classes
// once per build (a script creates tens of thousands of objects of a handful of types).
class CreateRanks {
  public:
    int Of(CQVObject* o) { return m_ranks.Of(o, CreateRankOfType); }

  private:
    TypeMemo<int> m_ranks;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Builder {
  public:
    Builder(CQVUpdateScript* script, const Pairing& pairing)
        : m_script(script), m_pairing(pairing),
          m_destination(dynamic_cast<CQVPersistenceUnit*>(pairing.targetUnit)) {}

    KDMRC Run() {
        for (const PairedLevel& level : m_pairing.levels)
            Level(level.target, level.source);
        CompleteCreates();
        // Whether a source differs from its twin waits on memory for both objects and their
        // private parts: the pairs a few places ahead are asked for early, the objects first and
        // their private parts once the objects are near. Subject-area pairs are noted while the
        // objects are at hand, so that no second pass over all pairs reads them again.
        constexpr size_t kAhead = 16;
        const size_t pairs = m_pairs.size();
        std::vector<std::pair<CQVSubjectArea*, CQVSubjectArea*>> areas;
        for (size_t i = 0; i < pairs; ++i) {
            if (i + kAhead < pairs) {
                __builtin_prefetch(m_pairs[i + kAhead].first);
                __builtin_prefetch(m_pairs[i + kAhead].second);
            }
            if (i + kAhead / 2 < pairs) {
                __builtin_prefetch(m_pairs[i + kAhead / 2].first->Data());
                __builtin_prefetch(m_pairs[i + kAhead / 2].second->Data());
            }
            auto& [t, s] = m_pairs[i];
            if (s->IsModified()) Changes(t, s);
            CQVSubjectArea* ta = m_areas.As(t);
            CQVSubjectArea* sa = ta ? m_areas.As(s) : nullptr;
            if (ta && sa) areas.emplace_back(ta, sa);
        }
        for (auto& [ta, sa] : areas)
            Members(ta, sa);
        Order();
        return 0;
    }

  private:
    // The compared children of a container, into out (a list may be handed back to fill again).
    void Children(CQVObject* container, std::vector<CQVObject*>& out) const {
        out.clear();
        if (m_pairing.lists) {
            out = container->Data()->Elements();
            return;
        }
        ChildrenOfClass(container->Data()->children, out, [this](unsigned short classId) {
            return IsComparedClass(m_pairing, classId);
        });
    }
    std::vector<CQVObject*> Children(CQVObject* container) const {
        std::vector<CQVObject*> out;
        Children(container, out);
        return out;
    }

    // The load orders of the two units are walked and mapped only once the first update needs
    // its place: a build that finds nothing to do never walks them.
    const std::vector<CQVObject*>& SourceObjects() {
        if (!m_sourceWalked) {
            m_sourceObjects = LoadOrder(m_pairing.sourceUnit);
            m_sourceWalked = true;
        }
        return m_sourceObjects;
    }
    static void MapOrder(const std::vector<CQVObject*>& objects, AddressMap<size_t>& map) {
        map.Reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            map[objects[i]] = i;
    }
    const AddressMap<size_t>& SourceOrder() {
        if (!m_sourceMapped) {
            MapOrder(SourceObjects(), m_sourceOrder);
            m_sourceMapped = true;
        }
        return m_sourceOrder;
    }
    const AddressMap<size_t>& TargetOrder() {
        if (!m_targetMapped) {
            MapOrder(LoadOrder(m_pairing.targetUnit), m_targetOrder);
            m_targetMapped = true;
        }
        return m_targetOrder;
    }
    static size_t OrderIn(const AddressMap<size_t>& map, CQVObject* o) {
        const size_t* found = map.Find(o);
        return found ? *found : map.size();
    }
    size_t SourceOrderOf(CQVObject* o) { return OrderIn(SourceOrder(), o); }
    size_t TargetOrderOf(CQVObject* o) { return OrderIn(TargetOrder(), o); }

    // Records an update in making order; the list is ordered at the end.
    CQVUpdate* Add(CQVUpdate* u, Group group, size_t order, CQVUpdate* cause, bool topLevel) {
        QVUpdateLinks* l = u->Links();
        l->group = group;
        l->order = order;
        l->seq = m_made.size();
        l->script = m_script;
        if (cause) u->AddCause(cause);
        u->SetTopLevel(topLevel ? 1 : 0);
        m_made.push_back(u);
        return u;
    }

    void Level(CQVObject* target, CQVObject* source) {
        // The lists are the builder's, filled again for each level (a create's own walk below
        // uses lists of its own).
        std::vector<CQVObject*>& targets = m_levelTargets;
        std::vector<CQVObject*>& sources = m_levelSources;
        std::vector<unsigned short>& held = m_levelClasses;
        Children(target, targets);
        Children(source, sources);
        held.clear();
        for (CQVObject* s : sources)
            held.push_back(s->GetClassId());
        for (CQVObject* s : sources) {
            if (HasStandIn(m_pairing, s)) continue;
            if (CQVObject* twin = s->GetTwin()) {
                m_pairs.push_back({twin, s});
                continue;
            }
            // A create meeting an unpaired object of its class and name on the target side.
            for (CQVObject* t : targets)
                if (!t->GetTwin() && t->GetClassId() == s->GetClassId() &&
                    std::strcmp(t->GetName(), s->GetName()) == 0)
                    m_script->State()->namesExist = 1;
            Create(s, nullptr);
        }
        for (CQVObject* t : targets)
            if (!t->GetTwin() && !HasStandIn(m_pairing, t) &&
                (m_pairing.lists ||
                 std::find(held.begin(), held.end(), t->GetClassId()) != held.end()))
                Delete(t);
    }

    void Create(CQVObject* object, CQVUpdate* cause) {
        CQVUpdate* u =
            Add(new CQVDoCreate(object), kCreates, SourceOrderOf(object), cause, cause == nullptr);
        u->Links()->rank = m_ranks.Of(object);
        m_creates[object] = u;
        m_created.push_back(object);
        if (m_pairing.lists) return;
        for (CQVObject* child : Children(object))
            Create(child, u);
    }

    void Delete(CQVObject* object) {
        Add(new CQVDoDelete(object), kDeletes, TargetOrderOf(object), nullptr, true);
        m_going.insert(object);
        for (CQVObject* o : LoadOrder(object))
            m_going.insert(o);
    }

    CQVUpdate* CreateOf(CQVObject* object) const {
        CQVUpdate* const* found = m_creates.Find(object);
        return found ? *found : nullptr;
    }

    std::vector<CQVObject*> SortedMembers(CQVSubjectArea* area, const AddressMap<size_t>& order) {
        std::vector<CQVObject*> members;
        POSITION p = nullptr;
        for (CQVObject* m = area->GetFirstMember(p); m; m = area->GetNextMember(p))
            members.push_back(m);
        std::stable_sort(members.begin(), members.end(), [&](CQVObject* a, CQVObject* b) {
            return OrderIn(order, a) < OrderIn(order, b);
        });
        return members;
    }

    // Features and members that complete the created objects, and the features other objects
    // have on created displays.
    void CompleteCreates() {
        const std::vector<CQVObject*> created = m_created;
        for (CQVObject* o : created) {
            CQVUpdate* u = m_creates[o];
            if (CQVBaseObject* holder = m_baseObjects.As(o))
                for (int i = 0; i < holder->GetFeatureCount(); ++i) {
                    const QVFEATURE* f = holder->GetFeature(i);
                    if (!f->pDisplay || !f->pDisplay->GetTwin() || CreateOf(f->pDisplay)) continue;
                    Add(new CQVDoSetFeature(o, nullptr, f->nFeatureId, f->pDisplay,
                                            QV_CATEGORY_COMPLETION),
                        kFeatures, SourceOrderOf(o), u, false);
                }
            if (CQVSubjectArea* area = m_areas.As(o)) {
                // The create writes the members itself unless the area asks for updates; those
                // created by this script are added once they exist.
                const bool force = area->ForceFullAddOnServerAddMember() != 0;
                for (CQVObject* m : SortedMembers(area, SourceOrder())) {
                    CQVUpdate* memberCreate = CreateOf(m);
                    if (!force && !memberCreate) continue;
                    CQVUpdate* add =
                        Add(new CQVDoAddMember(area, nullptr, m, QV_CATEGORY_COMPLETION),
                            kMemberAdds, SourceOrderOf(area), u, false);
                    if (memberCreate) add->AddCause(memberCreate);
                }
            }
        }
        // Features on displays this script creates (none when it creates nothing).
        if (m_created.empty()) return;
        for (CQVObject* o : SourceObjects()) {
            CQVBaseObject* holder = m_baseObjects.As(o);
            if (!holder || HasStandIn(m_pairing, o)) continue;
            for (int i = 0; i < holder->GetFeatureCount(); ++i) {
                const QVFEATURE* f = holder->GetFeature(i);
                CQVUpdate* displayCreate = f->pDisplay ? CreateOf(f->pDisplay) : nullptr;
                if (!displayCreate) continue;
                CQVUpdate* objectCreate = CreateOf(o);
                if (!objectCreate && !o->GetTwin()) continue; // not in the target at all
                CQVUpdate* fu = Add(new CQVDoSetFeature(o, o->GetTwin(), f->nFeatureId, f->pDisplay,
                                                        QV_CATEGORY_COMPLETION),
                                    kFeatures, SourceOrderOf(o), displayCreate, false);
                if (objectCreate) fu->AddCause(objectCreate);
            }
        }
    }

    bool IsTextProperty(const std::string& name) {
        if (name == "Name" || name == "Description") return false;
        auto it = m_isText.find(name);
        if (it != m_isText.end()) return it->second;
        const bool text = CQVObject::GetPropertyId(name.c_str()) > 0;
        m_isText[name] = text;
        return text;
    }

    // The destination unit's word on a change of a property of target (a list takes every one).
    bool Takes(CQVObject* target, int kind, const char* name, unsigned short id) {
        return !m_destination ||
               m_destination->TakesPropertyChange(m_script, target, kind, name, id) != 0;
    }

    void Changes(CQVObject* target, CQVObject* source) {
        const int setProperty = CQVRepository::m_nDoSetProperty;
        auto property = [&](const char* name) {
            Add(new CQVDoSetProperty(source, target, name), kChanges, SourceOrderOf(source),
                nullptr, true);
        };
        if (Takes(target, setProperty, "Name", 0) &&
            std::strcmp(source->GetName(), target->GetName()) != 0)
            property("Name");
        if (Takes(target, setProperty, "Description", 0) &&
            source->Data()->description != target->Data()->description)
            property("Description");
        for (const auto& [name, value] : source->Data()->props) {
            if (IsSecurityProperty(source, name)) {
                // Logins, flags and grants of users and profiles.
                if (!Takes(target, setProperty, name.c_str(), 0)) continue;
                auto theirs = target->Data()->props.find(name);
                if (theirs == target->Data()->props.end() ||
                    theirs->second.isText != value.isText ||
                    theirs->second.number != value.number || theirs->second.text != value.text)
                    property(name.c_str());
                continue;
            }
            if (!value.isText || !IsTextProperty(name)) continue;
            if (!Takes(target, setProperty, name.c_str(), 0)) continue;
            auto theirs = target->Data()->props.find(name);
            if (theirs == target->Data()->props.end() || !theirs->second.isText ||
                theirs->second.text != value.text)
                property(name.c_str());
        }
        // Who has which profile on a permission object.
        for (const std::string& name : ChangedAssignments(target, source))
            if (Takes(target, setProperty, name.c_str(), 0)) property(name.c_str());
        // Physical properties from the source's store: added or replaced, never removed.
        if (CQVDefaultPhysPropHandler* store = m_stores.As(source))
            for (int i = 0; const CQVProperty* mine = store->GetStoredAt(i); ++i) {
                if (mine->m_nKind == QV_PHYSPROP_EMPTY ||
                    !Takes(target, CQVRepository::m_nDoSetPhysicalProp, nullptr, mine->m_nId))
                    continue;
                CQVProperty* theirs = target->FindProperty(mine->m_nId);
                const bool same = theirs && mine->SameValue(*theirs);
                delete theirs;
                if (!same)
                    Add(new CQVDoSetPhysicalProp(source, target, *mine), kChanges,
                        SourceOrderOf(source), nullptr, true);
            }
        // Features on displays both sides have (the target is looked at only for a source with
        // features).
        CQVBaseObject* mine = m_baseObjects.As(source);
        if (!mine || mine->GetFeatureCount() == 0) return;
        CQVBaseObject* theirs = m_baseObjects.As(target);
        for (int i = 0; i < mine->GetFeatureCount(); ++i) {
            const QVFEATURE* f = mine->GetFeature(i);
            if (!f->pDisplay || CreateOf(f->pDisplay)) continue;
            CQVObject* display = f->pDisplay->GetTwin();
            if (!display) continue;
            int instance = 0;
            for (int k = 0; k < i; ++k) {
                const QVFEATURE* e = mine->GetFeature(k);
                instance += e->nFeatureId == f->nFeatureId && e->pDisplay == f->pDisplay ? 1 : 0;
            }
            const QVFEATURE* t =
                theirs ? theirs->GetFeature(theirs->FindFeature(f->nFeatureId, instance, display))
                       : nullptr;
            if (t && std::strcmp(t->strTexts, f->strTexts) == 0 && SameRect(t->rect, f->rect))
                continue;
            Add(new CQVDoSetFeature(source, target, f->nFeatureId, f->pDisplay, QV_CATEGORY_CHANGE),
                kFeatures, SourceOrderOf(source), nullptr, true);
        }
    }

    // The members of a subject-area pair: a member of the source whose image the target lacks
    // is added, a member of the target that no source member's image is, is removed (in load
    // order). Whether anything is added or removed is found on the members as they come; only
    // then are they put in load order, so a pair whose members agree walks no load order.
    void Members(CQVSubjectArea* target, CQVSubjectArea* source) {
        if (HasStandIn(m_pairing, source) || HasStandIn(m_pairing, target)) return;
        CQVObject* targetUnit = m_pairing.targetUnit;
        // (member, image), in the source's member order.
        std::vector<std::pair<CQVObject*, CQVObject*>> mine;
        std::vector<CQVObject*> images;
        bool adds = false;
        POSITION p = nullptr;
        for (CQVObject* m = source->GetFirstMember(p); m; m = source->GetNextMember(p)) {
            // An absent partner's membership stays as it is.
            CQVObject* image = HasStandIn(m_pairing, m) ? m->GetTwin() : m->TransformTo(targetUnit);
            mine.emplace_back(m, image);
            images.push_back(image);
            if (!adds && !HasStandIn(m_pairing, m)) adds = MemberAdded(target, m, image);
        }
        std::sort(images.begin(), images.end());
        // Memberships of deleted objects go with the delete.
        auto removed = [&](CQVObject* m) {
            return !HasStandIn(m_pairing, m) && !m_going.count(m) &&
                   !std::binary_search(images.begin(), images.end(), m);
        };
        bool removals = false;
        for (CQVObject* m = target->GetFirstMember(p); m && !removals; m = target->GetNextMember(p))
            removals = removed(m);
        if (!adds && !removals) return;
        if (adds) {
            const AddressMap<size_t>& order = SourceOrder();
            std::stable_sort(mine.begin(), mine.end(), [&](const auto& a, const auto& b) {
                return OrderIn(order, a.first) < OrderIn(order, b.first);
            });
            for (const auto& [m, image] : mine) {
                if (HasStandIn(m_pairing, m) || !MemberAdded(target, m, image)) continue;
                CQVUpdate* add = Add(new CQVDoAddMember(source, target, m, QV_CATEGORY_CHANGE),
                                     kMemberAdds, SourceOrderOf(source), nullptr, true);
                if (CQVUpdate* memberCreate = CreateOf(m)) add->AddCause(memberCreate);
            }
        }
        if (removals)
            for (CQVObject* m : SortedMembers(target, TargetOrder()))
                if (removed(m))
                    Add(new CQVDoRemoveMember(source, target, m), kMemberRemovals,
                        SourceOrderOf(source), nullptr, true);
    }

    // Whether a source member with this image in the target makes an add: it will exist in the
    // target (paired or created) and the target area does not hold it yet.
    bool MemberAdded(CQVSubjectArea* target, CQVObject* member, CQVObject* image) const {
        if (image == member) return CreateOf(member) != nullptr; // not paired: only if created
        return !target->HasMember(image);
    }

    // Sorts what was made into execution order and hands it to the script.
    void Order() {
        std::vector<CQVUpdate*> sorted = m_made;
        std::stable_sort(sorted.begin(), sorted.end(), [](CQVUpdate* a, CQVUpdate* b) {
            const QVUpdateLinks* x = a->Links();
            const QVUpdateLinks* y = b->Links();
            if (x->group != y->group) return x->group < y->group;
            if (x->group == kCreates && x->rank != y->rank) return x->rank < y->rank;
            if (x->order != y->order) return x->order < y->order;
            return x->seq < y->seq;
        });
        // Containers are created before their contents whatever their rank: a create not yet
        // placed goes after its containers' creates not yet placed, outermost first. Whether an
        // update is placed is kept by its making number.
        std::vector<char> emitted(m_made.size(), 0);
        std::vector<CQVUpdate*> out, chain;
        for (CQVUpdate* u : sorted) {
            if (u->Links()->group != kCreates) continue;
            chain.clear();
            for (CQVUpdate* c = u; c && !emitted[c->Links()->seq];) {
                emitted[c->Links()->seq] = 1;
                chain.push_back(c);
                CQVObject* context = c->m_pObject ? c->m_pObject->GetContext() : nullptr;
                c = context ? CreateOf(context) : nullptr;
            }
            out.insert(out.end(), chain.rbegin(), chain.rend());
        }
        for (CQVUpdate* u : sorted)
            if (u->Links()->group != kCreates) out.push_back(u);
        for (CQVUpdate* u : out)
            m_script->AddUpdate(u);
    }

    CQVUpdateScript* m_script;
    const Pairing& m_pairing;
    CQVPersistenceUnit* m_destination;       // the target unit, asked before each property change
    std::vector<CQVObject*> m_sourceObjects; // below the source unit, in load order (when walked)
    bool m_sourceWalked = false, m_sourceMapped = false, m_targetMapped = false;
    std::vector<CQVObject*> m_levelTargets, m_levelSources; // the level being compared
    std::vector<unsigned short> m_levelClasses;
    AddressMap<size_t> m_sourceOrder, m_targetOrder;
    std::vector<CQVUpdate*> m_made;
    AddressMap<CQVUpdate*> m_creates;
    std::vector<CQVObject*> m_created;
    std::set<CQVObject*> m_going;
    std::vector<std::pair<CQVObject*, CQVObject*>> m_pairs; // (target, source) below the units
    std::map<std::string, bool> m_isText;
    CreateRanks m_ranks;
    KindCache<CQVSubjectArea> m_areas;
    KindCache<CQVBaseObject> m_baseObjects;
    KindCache<CQVDefaultPhysPropHandler> m_stores;
};

// --- Two sides ----------------------------------------------------------------------------------
bool IsExistence(CQVUpdate* u) {
    return u->m_nKind == CQVRepository::m_nDoCreate || u->m_nKind == CQVRepository::m_nDoDelete;
}

// What an update touches besides its object.
std::string AspectOf(CQVUpdate* u) {
    if (IsExistence(u)) return "exists";
    if (auto* p = dynamic_cast<CQVDoSetProperty*>(u))
        return "property " + std::string(static_cast<const char*>(p->m_strName));
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(u))
        return "physical " + std::to_string(p->m_Property.m_nId);
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(u))
        return "feature " + std::to_string(f->m_nFeatureId) + " " +
               std::to_string(f->m_pDisplay ? f->m_pDisplay->GetId() : 0);
    if (auto* m = dynamic_cast<CQVDoAddMember*>(u))
        return "member " + std::to_string(m->m_pMember ? m->m_pMember->GetId() : 0);
    if (auto* m = dynamic_cast<CQVDoRemoveMember*>(u))
        return "member " + std::to_string(m->m_pMember ? m->m_pMember->GetId() : 0);
    return "other";
}

// The value an update gives what it touches.
std::string ValueOf(CQVUpdate* u) {
    if (u->Links()->hasEdited) return u->Links()->edited;
    if (u->m_nKind == CQVRepository::m_nDoCreate) return "created";
    if (u->m_nKind == CQVRepository::m_nDoDelete) return "deleted";
    if (auto* p = dynamic_cast<CQVDoSetProperty*>(u)) {
        const std::string name = static_cast<const char*>(p->m_strName);
        if (name == "Name") return u->m_pObject->GetName();
        if (name == "Description") return u->m_pObject->Data()->description;
        auto it = u->m_pObject->Data()->props.find(name);
        return it == u->m_pObject->Data()->props.end() ? "" : it->second.text;
    }
    if (auto* p = dynamic_cast<CQVDoSetPhysicalProp*>(u))
        return std::to_string(p->m_Property.m_nKind) + ":" + p->m_Property.GetText();
    if (auto* f = dynamic_cast<CQVDoSetFeature*>(u)) {
        CQVBaseObject* holder = dynamic_cast<CQVBaseObject*>(u->m_pObject);
        const QVFEATURE* feature =
            holder ? holder->GetFeature(holder->FindFeature(f->m_nFeatureId, 0, f->m_pDisplay))
                   : nullptr;
        if (!feature) return "";
        const RECT& r = feature->rect;
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + " " +
               static_cast<const char*>(feature->strTexts);
    }
    if (dynamic_cast<CQVDoAddMember*>(u)) return "added";
    if (dynamic_cast<CQVDoRemoveMember*>(u)) return "removed";
    return "";
}

// Who an update is about: the object's current id (source objects carry their twin's), or the
// object itself while it has none.
std::pair<uint32_t, const void*> Identity(CQVUpdate* u) {
    if (!u->m_pObject) return {0, nullptr};
    if (u->m_pObject->GetId()) return {u->m_pObject->GetId(), nullptr};
    return {0, u->m_pObject};
}

std::vector<CQVUpdate*> Updates(CQVUpdateScript* script) {
    std::vector<CQVUpdate*> out;
    CPtrList& list = script->GetUpdateList();
    for (POSITION p = list.GetHeadPosition(); p;)
        out.push_back(static_cast<CQVUpdate*>(list.GetNext(p)));
    return out;
}

void Partner(CQVUpdate* a, CQVUpdate* b, bool differs) {
    a->Links()->partner = b;
    b->Links()->partner = a;
    a->Links()->differs = a->Links()->differs || differs;
    b->Links()->differs = b->Links()->differs || differs;
}

} // namespace

KDMRC BuildUpdates(CQVUpdateScript* script, const Pairing& pairing) {
    Builder builder(script, pairing);
    return builder.Run();
}

void PairSides(CQVUpdateScript* left, CQVUpdateScript* right) {
    const std::vector<CQVUpdate*> lefts = Updates(left), rights = Updates(right);
    // Same object and same aspect.
    std::map<std::pair<std::pair<uint32_t, const void*>, std::string>, std::vector<CQVUpdate*>>
        byKey;
    for (CQVUpdate* r : rights)
        if (r->m_pObject) byKey[{Identity(r), AspectOf(r)}].push_back(r);
    for (CQVUpdate* l : lefts) {
        if (!l->m_pObject) continue;
        auto it = byKey.find({Identity(l), AspectOf(l)});
        if (it == byKey.end()) continue;
        for (CQVUpdate* r : it->second)
            if (!r->Links()->partner) {
                Partner(l, r, ValueOf(l) != ValueOf(r));
                break;
            }
    }
    // A delete against a change of the same object.
    for (const auto& [deletes, changes] :
         {std::make_pair(&lefts, &rights), std::make_pair(&rights, &lefts)})
        for (CQVUpdate* d : *deletes) {
            if (d->m_nKind != CQVRepository::m_nDoDelete || !d->m_pObject) continue;
            for (CQVUpdate* c : *changes) {
                if (IsExistence(c) || !c->m_pObject || Identity(c) != Identity(d)) continue;
                if (!d->Links()->partner && !c->Links()->partner) Partner(d, c, true);
                d->Links()->differs = true;
                c->Links()->differs = true;
            }
        }
    RecomputeConflicts(left);
    RecomputeConflicts(right);
}

} // namespace objmodel

// By default a unit takes every property change its scripts find.
int CQVPersistenceUnit::TakesPropertyChange(CQVUpdateScript*, CQVObject*, int, const char*,
                                            unsigned short) {
    return 1;
}
