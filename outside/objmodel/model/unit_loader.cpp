// Loading units: CQVPluginRepository::OpenPersistenceUnit (library, unit through the factory,
// header, access and lock per mode, contents, the repository's hooks), the generic
// CQVPersistenceUnit::RetrieveFromServer, and read-only copies for diffs.
//
// A load runs five queries on the repository connection, each over the unit's rows: objects
// (containers first: depth, container, sequence, id; a page of rows at a time, see kPageRows,
// each row through the factory's unit object callback), then, streamed row by row without a row
// table, physical properties, text properties, members and features (and the catalogue's
// property kinds, a few rows). Objects are found by id in a map of this load, never in the
// registry, so a unit loaded twice (a diff against a common base) builds two independent trees.
// Modified-only loads (0x08) load everything.
#include "model/unit_loader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>

#include "model/kind_cache.h"
#include "model/writes.h"
#include "objmodel/qvquery.h"
#include "store/unit_rows.h"

namespace objmodel {
namespace {

bool IsUnitClass(unsigned short classId) {
    return ClassKind(classId) == 3;
}

// The kind of each property of the catalogue by id: a flat table of the ids a property store
// takes (below 65,536), a map of any others. Loading it also gives the repository's cache of
// property names the names of those ids, which a store looks up as it takes a property: the
// look-up must not query while the properties' rows are being read.
class PropertyKinds {
  public:
    KDMRC Load() {
        return UnitRows::EachPropertyKind(RepoDb(), [this](const RowView& row) {
            const int64_t id = row.Int(0);
            const int kind = static_cast<int>(row.Int(1));
            if (id >= 0 && id < 65536) {
                if (static_cast<size_t>(id) >= flat_.size())
                    flat_.resize(static_cast<size_t>(id) + 1, kNone);
                flat_[static_cast<size_t>(id)] = kind;
                if (id > 0 && S().repoInUse)
                    S().physPropNames.try_emplace({S().repoInUse, static_cast<unsigned short>(id)},
                                                  row.Text(2));
            } else {
                other_[id] = kind;
            }
            return KDMRC(0);
        });
    }
    // The property's kind; kNone when the catalogue lacks it.
    int Of(int64_t id) const {
        if (id >= 0 && static_cast<uint64_t>(id) < flat_.size())
            return flat_[static_cast<size_t>(id)];
        const auto it = other_.find(id);
        return it != other_.end() ? it->second : kNone;
    }
    static constexpr int kNone = INT_MIN;

  private:
    std::vector<int> flat_;
    std::unordered_map<int64_t, int> other_;
};

// Applies one physical-property row (object_id, prop_id, num_value, text_value, ref_id) of a
// property of that kind to its owner's store (as loaded: neither new nor changed).
void SetLoadedProperty(CQVDefaultPhysPropHandler* store, const RowView& row, int kind,
                       const UnitScope& scope) {
    const unsigned short id = static_cast<unsigned short>(row.Int(1));
    if (kind == 3 || !row.Null(4)) {
        const uint32_t ref = static_cast<uint32_t>(!row.Null(4) ? row.Int(4) : row.Int(2));
        store->DFLTSetPhysicalProp(id, ref ? scope.Find(ref) : nullptr, 0, 0);
        // A reference to an object this load did not make keeps its id.
        if (CQVProperty* p = store->GetStoredProperty(id); p && !p->m_pObject) p->m_nObjectId = ref;
    } else if (kind == 1 || (!row.Null(2) && row.Null(3))) {
        store->DFLTSetPhysicalProp(id, static_cast<unsigned long>(row.Int(2)), 0, 0);
    } else {
        store->DFLTSetPhysicalProp(id, row.Text(3), 0, 0);
    }
}

// The object of the rows' owner column, found once for each run of rows of one owner (the rows
// come ordered by it): as T (null: not loaded in the unit, or not a T).
template <class T> class OwnerRun {
  public:
    explicit OwnerRun(const UnitScope& scope) : scope_(scope) {}
    T* Of(int64_t id) {
        if (id != id_) {
            id_ = id;
            CQVObject* owner = scope_.Own(static_cast<uint32_t>(id), &cursor_);
            owner_ = AsKind<T>(owner);
        }
        return owner_;
    }

  private:
    const UnitScope& scope_;
    size_t cursor_ = 0;
    int64_t id_ = INT64_MIN;
    T* owner_ = nullptr;
};

// An odd bucket count of about one for every eight rows, at least the map's default.
UINT IdMapBuckets(UINT rows) {
    return std::max<UINT>(17, rows / 8) | 1;
}

} // namespace

CQVObject* InMap(CMapPtrToPtr* map, uint32_t id) {
    void* value = nullptr;
    return map && id && map->Lookup(IdKey(id), value) ? static_cast<CQVObject*>(value) : nullptr;
}

uint32_t StoredUnitId(CQVObject* unit) {
    if (!unit) return 0;
    const CQVObjectData* d = unit->Data();
    return d->stored && d->unitId ? d->unitId : unit->GetId();
}

void AdoptLoaded(CQVObject* o, CQVObject* unit, CQVObject* container, uint32_t containerId) {
    if (!o->GetContext() && container) o->SetContext(container);
    CQVObjectData* d = o->Data();
    d->repository = unit->Data()->repository;
    d->stored = true;
    d->containerId = containerId;
    d->unitId = StoredUnitId(unit);
    d->libraryId = unit->Data()->libraryId;
    o->SetVersion(unit->GetVersion());
    o->SetStateWord(static_cast<unsigned short>(o->GetStateWord() | QV_STATE_LOADED |
                                                (unit->GetStateWord() & QV_STATE_READONLY)));
    MakePrimary(o);
}

namespace {

// Sorts (id, object) entries of distinct ids by id. The entries come from an id map's buckets in
// no useful order and a load makes several scopes of tens of thousands of objects: the ids are
// put in order eleven bits at a time (a pass whose digit all ids share is left out), in a few
// passes over the entries instead of the comparisons of a general sort.
void SortById(std::vector<std::pair<uint32_t, CQVObject*>>& entries) {
    const size_t n = entries.size();
    if (n < 256) {
        std::sort(entries.begin(), entries.end());
        return;
    }
    constexpr int kBits = 11;
    constexpr size_t kDigits = size_t{1} << kBits;
    std::vector<std::pair<uint32_t, CQVObject*>> scratch(n);
    std::vector<size_t> count(kDigits);
    for (int shift = 0; shift < 32; shift += kBits) {
        std::fill(count.begin(), count.end(), 0);
        for (const auto& e : entries)
            ++count[(e.first >> shift) & (kDigits - 1)];
        if (count[(entries[0].first >> shift) & (kDigits - 1)] == n) continue;
        size_t at = 0;
        for (size_t& c : count) {
            const size_t here = c;
            c = at;
            at += here;
        }
        for (const auto& e : entries)
            scratch[count[(e.first >> shift) & (kDigits - 1)]++] = e;
        entries.swap(scratch);
    }
}

} // namespace

UnitScope::UnitScope(CQVObject* unit, CMapPtrToPtr* map)
    : unit_(unit), map_(map), unitId_(StoredUnitId(unit)) {
    // The map's entries first, then each object's test: the test reads the object and its
    // private part, two waits on memory for every object of a loaded model, so the objects a few
    // entries ahead are asked for early and those waits overlap.
    POSITION pos = map ? map->GetStartPosition() : nullptr;
    own_.reserve(map ? static_cast<size_t>(map->GetCount()) : 0);
    while (pos) {
        void* key = nullptr;
        void* value = nullptr;
        map->GetNextAssoc(pos, key, value);
        const uintptr_t id = reinterpret_cast<uintptr_t>(key);
        if (value && id != 0)
            own_.emplace_back(static_cast<uint32_t>(id), static_cast<CQVObject*>(value));
    }
    constexpr size_t kAhead = 16;
    const size_t n = own_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(own_[i + kAhead].second);
        if (i + kAhead / 2 < n) __builtin_prefetch(&own_[i + kAhead / 2].second->Data()->stored);
        CQVObject* o = own_[i].second;
        if (o == unit || (o->Data()->stored && o->Data()->unitId == unitId_))
            own_[kept++] = own_[i];
    }
    own_.resize(kept);
    SortById(own_);
    // The ids to cover: the unit's own row lies in the unit it heads.
    std::vector<int64_t> ids;
    ids.reserve(own_.size() + 1);
    for (const auto& entry : own_)
        ids.push_back(entry.first);
    if (!std::binary_search(ids.begin(), ids.end(), int64_t{unitId_}))
        ids.insert(std::lower_bound(ids.begin(), ids.end(), int64_t{unitId_}), unitId_);
    // A span ends where the next id lies more than kSpanGap ids on: the rows of the other units'
    // objects in a wider gap would be read only to be dropped (a unit made before other units
    // and filled after them, a diagram's seeded main area below the objects a synchronization
    // made for it). At the widest kMaxSpans - 1 gaps at most, so that a unit whose objects
    // interleave with others' costs a bounded number of queries.
    constexpr int64_t kSpanGap = 256;
    constexpr size_t kMaxSpans = 64;
    std::vector<size_t> cuts; // a span starts at ids[cut]
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i] - ids[i - 1] > kSpanGap) cuts.push_back(i);
    if (cuts.size() > kMaxSpans - 1) {
        const auto wider = [&ids](size_t a, size_t b) {
            return ids[a] - ids[a - 1] > ids[b] - ids[b - 1];
        };
        std::nth_element(cuts.begin(), cuts.begin() + (kMaxSpans - 2), cuts.end(), wider);
        cuts.resize(kMaxSpans - 1);
        std::sort(cuts.begin(), cuts.end());
    }
    size_t start = 0;
    for (const size_t cut : cuts) {
        spans_.push_back({ids[start], ids[cut - 1]});
        start = cut;
    }
    spans_.push_back({ids[start], ids.back()});
}

CQVObject* UnitScope::Own(uint32_t id, size_t* cursor) const {
    size_t at = *cursor < own_.size() && own_[*cursor].first <= id ? *cursor : 0;
    // The next owner of ordered rows is mostly the next object or one a few on.
    for (int step = 0; step < 4 && at < own_.size() && own_[at].first < id; ++step)
        ++at;
    if (at < own_.size() && own_[at].first < id)
        at = static_cast<size_t>(std::lower_bound(own_.begin() + static_cast<ptrdiff_t>(at),
                                                  own_.end(),
                                                  std::pair<uint32_t, CQVObject*>(id, nullptr)) -
                                 own_.begin());
    *cursor = at;
    if (at + 1 < own_.size()) {
        // The rows' next owner is mostly the next object: its first lines (the vtable, and the
        // parts a row sets) are fetched while this owner's rows are taken, instead of stalling
        // the first row of the next one on a miss (a unit's objects far exceed the caches).
        const char* next = reinterpret_cast<const char*>(own_[at + 1].second);
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
    }
    return at < own_.size() && own_[at].first == id ? own_[at].second : nullptr;
}

CQVObject* UnitScope::Own(uint32_t id) const {
    CQVObject* o = InMap(map_, id);
    if (!o) return nullptr;
    if (o == unit_) return o;
    const CQVObjectData* d = o->Data();
    return d->stored && d->unitId == unitId_ ? o : nullptr;
}

KDMRC LoadUnitPhysProps(const UnitScope& scope) {
    // A row of a property the catalogue lacks is left out, as a join would leave it; so is a row
    // of an object without a property store.
    PropertyKinds kinds;
    if (const KDMRC rc = kinds.Load(); rc != 0) return rc;
    OwnerRun<CQVDefaultPhysPropHandler> owner(scope);
    return ForEachSpan(scope, [&](int64_t first, int64_t last) {
        return UnitRows::EachPhysProp(RepoDb(), first, last, [&](const RowView& row) {
            CQVDefaultPhysPropHandler* store = owner.Of(row.Int(0));
            if (!store) return KDMRC(0);
            const int kind = kinds.Of(row.Int(1));
            if (kind != PropertyKinds::kNone) SetLoadedProperty(store, row, kind, scope);
            return KDMRC(0);
        });
    });
}

KDMRC LoadUnitFeatures(const UnitScope& scope) {
    // A holder finds the feature's id by its name in the catalogue as it takes it: the features
    // are taken once their rows are read.
    struct Taken {
        CQVBaseObject* holder;
        CQVObject* display;
        std::string name, texts;
        RECT rect;
    };
    std::vector<Taken> taken;
    OwnerRun<CQVBaseObject> holder(scope);
    const KDMRC rc = ForEachSpan(scope, [&](int64_t first, int64_t last) {
        return UnitRows::EachFeature(RepoDb(), first, last, [&](const RowView& row) {
            CQVBaseObject* h = holder.Of(row.Int(0));
            CQVObject* display = h ? scope.Find(static_cast<uint32_t>(row.Int(2))) : nullptr;
            if (!display) return KDMRC(0);
            const RECT rect{static_cast<LONG>(row.Int(3)), static_cast<LONG>(row.Int(4)),
                            static_cast<LONG>(row.Int(5)), static_cast<LONG>(row.Int(6))};
            taken.push_back({h, display, row.String(1), row.String(7), rect});
            return KDMRC(0);
        });
    });
    if (rc != 0) return rc;
    for (const Taken& t : taken)
        t.holder->SetFeature(t.name.c_str(), t.texts.c_str(), t.display, t.rect, 0);
    return 0;
}

KDMRC LoadUnitTextProps(const UnitScope& scope, CQVTextPropHandler* handler) {
    struct Taken {
        CQVObject* owner;
        long propId;
        std::string value;
    };
    std::vector<Taken> taken;
    OwnerRun<CQVObject> owner(scope);
    const KDMRC rc = ForEachSpan(scope, [&](int64_t first, int64_t last) {
        return UnitRows::EachTextProp(RepoDb(), first, last, [&](const RowView& row) {
            CQVObject* o = owner.Of(row.Int(0));
            if (!o) return KDMRC(0);
            CQVObjectData::Value& v = o->Data()->props[row.String(2)];
            v.isText = true;
            v.text = row.Text(3);
            if (handler) taken.push_back({o, static_cast<long>(row.Int(1)), v.text});
            return KDMRC(0);
        });
    });
    if (rc != 0) return rc;
    for (const Taken& t : taken)
        handler->SetTextProp(t.owner, t.propId, t.value.c_str());
    return 0;
}

KDMRC LoadUnitContents(CQVObject* unit) {
    if (!unit) return QV_NOT_FOUND;
    const uint32_t unitId = StoredUnitId(unit);
    if (!unitId) return QV_NOT_FOUND;
    Db& db = RepoDb();
    // The unit's objects size the id map: the rows of the first page, or where more pages
    // follow, the unit's count. The map hashes an id by id / 16, so consecutive ids share a
    // bucket sixteen at a time; a bucket for every eight rows keeps the chains short however
    // large the unit (its default of 17 buckets made each lookup of a large unit walk thousands
    // of elements, and buckets for only the first page's 60,000 rows made a unit of 168,000
    // objects walk chains three times as long, each step a miss of the processor's caches).
    HRTM page = 0;
    KDMRC rc = UnitRows::Objects(db, unitId, PageKey{}, &page);
    int64_t objects = page ? rtm_get_nrows(page) : 0;
    if (rc == 0 && objects == kPageRows) rc = UnitRows::CountObjects(db, unitId, &objects);
    CMapPtrToPtr idMap(500);
    idMap.InitHashTable(IdMapBuckets(static_cast<UINT>(std::min<int64_t>(objects, UINT_MAX))));
    idMap.SetAt(IdKey(unitId), unit);

    // Objects, one per row through the factory's callback (the library's own when it makes
    // none), a page after another by their place.
    CQVPersistenceUnit* pu = dynamic_cast<CQVPersistenceUnit*>(unit);
    CQVPersistenceUnitObjectCallback* made =
        pu ? Factory()->CreatePersistenceUnitObjectCallback(pu) : nullptr;
    CQVPersistenceUnitObjectCallback fallback(pu);
    CQVPersistenceUnitObjectCallback* cb = made ? made : &fallback;
    OBJECT_OPEN_WORKAREA work{};
    work.pUnit = pu;
    work.pIdMap = &idMap;
    while (rc == 0) {
        const UINT rows = page ? rtm_get_nrows(page) : 0;
        for (UINT r = 0; rc == 0 && r < rows; ++r) {
            cb->Filter(rtm_nth_row(page, r), &work);
            rc = cb->GetFailure();
        }
        PageKey after;
        if (rows > 0) {
            // depth, container, seq and id of the page's last row
            const HRTMROW last = rtm_nth_row(page, rows - 1);
            after = {false,
                     {CellInt(page, 15, last), CellInt(page, 3, last), CellInt(page, 16, last),
                      CellInt(page, 0, last)}};
        }
        if (page) rtm_delete(page);
        page = 0;
        if (rc != 0 || rows < kPageRows) break;
        rc = UnitRows::Objects(db, unitId, after, &page);
    }
    if (page) rtm_delete(page);
    if (rc == 0) {
        cb->Filter(0, &work);
        rc = cb->GetFailure();
    }
    delete made;
    if (rc != 0) return rc;

    const UnitScope scope(unit, &idMap);
    rc = LoadUnitPhysProps(scope);
    if (rc != 0) return rc;

    // Text properties: the objects' in-memory values and the unit's handler.
    rc = LoadUnitTextProps(scope, unit->GetTextPropHandler());
    if (rc != 0) return rc;

    OwnerRun<CQVSubjectArea> area(scope);
    rc = ForEachSpan(scope, [&](int64_t first, int64_t last) {
        return UnitRows::EachMember(db, first, last, [&](const RowView& row) {
            CQVSubjectArea* sa = area.Of(row.Int(0));
            CQVObject* member = sa ? scope.Find(static_cast<uint32_t>(row.Int(1))) : nullptr;
            if (member) sa->AddMember(member);
            return KDMRC(0);
        });
    });
    if (rc != 0) return rc;

    return LoadUnitFeatures(scope);
}

KDMRC LoadUnitCopy(uint32_t id, CQVObject** unit) {
    *unit = nullptr;
    HRTM t = 0;
    KDMRC rc = UnitRows::ClassAndName(RepoDb(), id, &t);
    if (rc != 0) return rc;
    if (!t) return QV_NOT_FOUND;
    const unsigned short classId = static_cast<unsigned short>(CellInt(t, 0, rtm_nth_row(t, 0)));
    const std::string name = CellText(t, 1, rtm_nth_row(t, 0));
    rtm_delete(t);
    if (!IsUnitClass(classId)) return QV_NOT_FOUND;
    CQVFactoryContext context(classId, name.c_str(), id);
    CQVPersistenceUnit* pu = Factory()->CreatePersistenceUnit(classId, &context, nullptr);
    CQVObject* o = pu ? pu->GetUnitObject() : nullptr;
    if (!o) {
        delete pu;
        return QV_NOT_FOUND;
    }
    o->Data()->repository = CurrentRepository();
    rc = LoadHeader(o);
    if (rc == 0) rc = LoadTextProps(o);
    o->SetStateWord(
        static_cast<unsigned short>(o->GetStateWord() | QV_STATE_LOADED | QV_STATE_READONLY));
    if (rc == 0) rc = LoadUnitContents(o);
    if (rc != 0) {
        o->Drop();
        return rc;
    }
    *unit = o;
    return 0;
}

} // namespace objmodel

using namespace objmodel;

int CQVPersistenceUnitObjectCallback::Filter(unsigned long row, void* work) {
    OBJECT_OPEN_WORKAREA* w = static_cast<OBJECT_OPEN_WORKAREA*>(work);
    if (!row || !w) return 1;
    CQVPersistenceUnit* pu = w->pUnit ? w->pUnit : m_pUnit;
    CQVObject* unit = pu ? pu->GetUnitObject() : nullptr;
    if (!unit || !w->pIdMap) {
        SetFailure(QV_BAD_HANDLE);
        return 1;
    }
    // The row's cells are read once, in one call: the columns of UnitRows::Objects up to
    // change_seq (depth and seq, which only order the rows, are not taken).
    const RowCells cells(static_cast<HRTMROW>(row), 15);
    const uint32_t id = static_cast<uint32_t>(cells.Int(0));
    if (!id || InMap(w->pIdMap, id)) return 1;
    const uint32_t containerId = static_cast<uint32_t>(cells.Int(3));
    CQVObject* container = InMap(w->pIdMap, containerId);
    if (!container) container = unit;
    std::string printed;
    CQVObject* o = MakeObject(static_cast<unsigned short>(cells.Int(1)), cells.Chars(2, printed),
                              id, container);
    if (!o) {
        SetFailure(QV_NOT_FOUND); // a null creation ends the load
        return 1;
    }
    AdoptLoaded(o, unit, container, containerId);
    CQVObjectData* d = o->Data();
    d->libraryId = static_cast<uint32_t>(cells.Int(4));
    o->SetParentId(static_cast<uint32_t>(cells.Int(5)));
    o->SetParentRel(static_cast<unsigned short>(cells.Int(6)));
    o->SetOriginId(static_cast<uint32_t>(cells.Int(7)));
    d->typeCode = static_cast<int>(cells.Int(8));
    d->isTemplate = static_cast<int>(cells.Int(9));
    d->isArchive = static_cast<int>(cells.Int(10));
    d->isHidden = static_cast<int>(cells.Int(11));
    d->isDerived = static_cast<int>(cells.Int(12));
    d->description = cells.Chars(13, printed);
    o->SetVersion(cells.Int(14));
    w->pIdMap->SetAt(IdKey(id), o);
    if (w->pSecondMap) w->pSecondMap->SetAt(IdKey(id), o);
    w->pLastObject = o;
    ++w->nRows;
    return 0;
}

KDMRC CQVPersistenceUnit::RetrieveFromServer(int mode) {
    CQVObject* unit = GetUnitObject();
    if (!unit) return QV_NOT_FOUND;
    // Header-only modes stop at the header the open loaded.
    if (((mode & QV_OPEN_LOCK) || (mode & QV_OPEN_HEADER)) && !(mode & QV_OPEN_CONTENTS)) return 0;
    const KDMRC rc = LoadUnitContents(unit);
    return rc != 0 ? rc : LoadPermissions();
}

namespace {
// The writes above its load's change number that the last load of a unit could show.
struct LoadedWrites {
    int64_t version = -1;
    std::string digest;
};

LoadedWrites& LoadedWritesOf(const CQVRepository* repository, uint32_t unitId) {
    static std::map<std::pair<const CQVRepository*, uint32_t>, LoadedWrites> loaded;
    return loaded[{repository, unitId}];
}
} // namespace

KDMRC CQVPluginRepository::StoredUnitChangedSince(CQVObject* unit, int64_t version, int* changed) {
    if (changed) *changed = 0;
    if (!unit || !changed) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return rc;
    Db& db = RepoDb();
    bool written = false;
    const uint32_t id = StoredUnitId(unit);
    const LoadedWrites& seen = LoadedWritesOf(this, id);
    rc = UnitRows::ChangedSince(db, id, version, db.TxChange(), &written,
                                seen.version == version ? &seen.digest : nullptr);
    if (rc == 0) *changed = written ? 1 : 0;
    return rc;
}

KDMRC CQVPluginRepository::OpenPersistenceUnit(CQVFactoryContext* libraryContext,
                                               CQVFactoryContext* unitContext, int mode,
                                               CQVPersistenceUnit*& unit) {
    unit = nullptr;
    if (!libraryContext || !unitContext) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return rc;
    uint32_t libraryId = libraryContext->m_nId;
    if (!libraryId) {
        int64_t id = 0;
        rc = UnitRows::IdByClassAndName(RepoDb(), QV_CLASS_LIBRARY,
                                        static_cast<const char*>(libraryContext->m_strName), &id);
        if (rc != 0) return rc;
        libraryId = static_cast<uint32_t>(id);
    }
    if (!libraryId) return QV_NOT_FOUND;
    // The library is the caller's: its creation use is theirs to release after the unit.
    CQVObject* library =
        MakeObject(QV_CLASS_LIBRARY, libraryContext->m_strName, libraryId, nullptr);
    if (!library) return QV_NOT_FOUND;
    library->Data()->repository = this;
    rc = LoadHeader(library);
    if (rc != 0) {
        library->Drop();
        return rc;
    }
    MakePrimary(library);
    return OpenPersistenceUnit(library, unitContext, mode, unit);
}

KDMRC CQVPluginRepository::OpenPersistenceUnit(CQVObject* library, CQVFactoryContext* unitContext,
                                               int mode, CQVPersistenceUnit*& unit) {
    unit = nullptr;
    if (!library || !unitContext) return QV_BAD_HANDLE;
    KDMRC rc = UseRepository(this);
    if (rc != 0) return rc;
    // The unit by id, else by name (and class, when given) in the library.
    HRTM t = 0;
    if (unitContext->m_nId)
        rc = UnitRows::UnitById(RepoDb(), unitContext->m_nId, library->GetId(), &t);
    else
        rc = UnitRows::UnitsByName(RepoDb(), library->GetId(),
                                   static_cast<const char*>(unitContext->m_strName),
                                   unitContext->m_nClassId, &t);
    if (rc != 0) return rc;
    if (!t) return QV_NOT_FOUND;
    const HRTMROW row = rtm_nth_row(t, 0);
    CQVFactoryContext context(static_cast<unsigned short>(CellInt(t, 1, row)),
                              CellText(t, 2, row).c_str(),
                              static_cast<uint32_t>(CellInt(t, 0, row)));
    rtm_delete(t);
    context.m_bArchive = unitContext->m_bArchive;
    if (!IsUnitClass(context.m_nClassId)) return QV_NOT_FOUND;
    if (IsPersistenceUnitAlreadyOpen(&context)) return QV_NOT_FOUND;
    unit = Factory()->CreatePersistenceUnit(context.m_nClassId, &context, library);
    CQVObject* object = unit ? unit->GetUnitObject() : nullptr;
    if (!object) {
        delete unit;
        unit = nullptr;
        return QV_NOT_FOUND;
    }
    object->Data()->repository = this;
    SetupPersistenceUnitsProperties(unit);
    // From here on a failure still hands the unit back: the caller closes and drops it.
    rc = object->ServerOpen(mode);
    // The contents load from scratch (version 0: every row of the unit queries); then the unit
    // carries the change number reached before the load, so that a later load of modified
    // objects finds every write committed since.
    int64_t version = 0;
    if (rc == 0) rc = UnitRows::CommittedChange(RepoDb(), &version);
    // What the load can show above that number (a number below it still held by a writer of
    // another unit keeps it low): a later check counts only writes beyond these. Taken before the
    // load, so that a write committed in between counts as not seen.
    if (rc == 0) {
        LoadedWrites& seen = LoadedWritesOf(this, StoredUnitId(object));
        seen.version = version;
        rc = UnitRows::WritesAbove(RepoDb(), StoredUnitId(object), version, 0, &seen.digest);
    }
    if (rc == 0) {
        object->SetVersion(0);
        rc = unit->RetrieveFromServer(mode | QV_OPEN_CONTENTS);
    }
    if (rc == 0) {
        object->SetVersion(version);
        OnUnitOpened(unit);
    }
    return rc;
}
