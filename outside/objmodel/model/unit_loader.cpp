// Loading units: CQVPluginRepository::OpenPersistenceUnit (library, unit through the factory,
// header, access and lock per mode, contents, the repository's hooks), the generic
// CQVPersistenceUnit::RetrieveFromServer, and read-only copies for diffs.
//
// A load runs five queries on the repository connection (a page of rows at a time, see
// kPageRows), each over the unit's rows: objects (containers first: depth, sequence, id; each row
// through the factory's unit object callback), physical properties, text properties, members and
// features (and the catalogue's property kinds, a few rows). Objects are found by id in a map
// of this load, never in the registry, so a unit loaded twice (a diff against a common base)
// builds two independent trees. Modified-only loads (0x08) load everything.
#include "model/unit_loader.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "model/writes.h"
#include "objmodel/qvquery.h"
#include "store/unit_rows.h"

namespace objmodel {
namespace {

bool IsUnitClass(unsigned short classId) {
    return ClassKind(classId) == 3;
}

// The kind of each property of the catalogue by id.
std::unordered_map<int64_t, int> PropertyKinds() {
    std::unordered_map<int64_t, int> kinds;
    HRTM t = 0;
    if (UnitRows::PropertyKinds(RepoDb(), &t) != 0 || !t) return kinds;
    for (UINT r = 0; r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        kinds[CellInt(t, 0, row)] = static_cast<int>(CellInt(t, 1, row));
    }
    rtm_delete(t);
    return kinds;
}

// Applies one physical-property row of a property of that kind to its owner's store (as
// loaded: neither new nor changed).
void SetLoadedProperty(CQVObject* owner, HRTM t, HRTMROW row, int kind, const LoadedLookup& find) {
    CQVDefaultPhysPropHandler* store = dynamic_cast<CQVDefaultPhysPropHandler*>(owner);
    if (!store) return; // a class without a property store keeps none
    const unsigned short id = static_cast<unsigned short>(CellInt(t, 1, row));
    if (kind == 3 || !CellNull(t, 4, row)) {
        const uint32_t ref =
            static_cast<uint32_t>(!CellNull(t, 4, row) ? CellInt(t, 4, row) : CellInt(t, 2, row));
        store->DFLTSetPhysicalProp(id, ref ? find(ref) : nullptr, 0, 0);
        // A reference to an object this load did not make keeps its id.
        if (CQVProperty* p = store->GetStoredProperty(id); p && !p->m_pObject) p->m_nObjectId = ref;
    } else if (kind == 1 || (!CellNull(t, 2, row) && CellNull(t, 3, row))) {
        store->DFLTSetPhysicalProp(id, static_cast<unsigned long>(CellInt(t, 2, row)), 0, 0);
    } else {
        store->DFLTSetPhysicalProp(id, CellText(t, 3, row).c_str(), 0, 0);
    }
}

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

UnitScope::UnitScope(CQVObject* unit, CMapPtrToPtr* map)
    : unit_(unit), map_(map), unitId_(StoredUnitId(unit)) {
    // The span of the unit's objects; the unit's own row lies in the unit it heads.
    int64_t first = INT64_MAX, last = INT64_MIN;
    POSITION pos = map ? map->GetStartPosition() : nullptr;
    while (pos) {
        void* key = nullptr;
        void* value = nullptr;
        map->GetNextAssoc(pos, key, value);
        CQVObject* o = static_cast<CQVObject*>(value);
        const int64_t id = static_cast<int64_t>(reinterpret_cast<uintptr_t>(key));
        if (o && o != unit && o->Data()->stored && o->Data()->unitId == unitId_) {
            first = std::min(first, id);
            last = std::max(last, id);
        }
    }
    const int64_t own = unitId_;
    if (first > last || (own >= first - 1 && own <= last + 1)) {
        spans_.push_back({std::min(first, own), std::max(last, own)});
    } else if (own < first) {
        spans_.push_back({own, own});
        spans_.push_back({first, last});
    } else {
        spans_.push_back({first, last});
        spans_.push_back({own, own});
    }
}

CQVObject* UnitScope::Own(uint32_t id) const {
    CQVObject* o = InMap(map_, id);
    if (!o) return nullptr;
    if (o == unit_) return o;
    const CQVObjectData* d = o->Data();
    return d->stored && d->unitId == unitId_ ? o : nullptr;
}

KDMRC LoadUnitPhysProps(const UnitScope& scope) {
    // A row of a property the catalogue lacks is left out, as a join would leave it.
    const std::unordered_map<int64_t, int> kinds = PropertyKinds();
    const LoadedLookup find = [&scope](uint32_t id) { return scope.Find(id); };
    return ForEachRowInScope(
        scope,
        [](int64_t first, int64_t last, const PageKey& after, HRTM* t) {
            return UnitRows::PhysProps(RepoDb(), first, last, after, t);
        },
        UnitRows::PhysPropKey,
        [&](HRTM t, HRTMROW row) {
            CQVObject* owner = scope.Own(static_cast<uint32_t>(CellInt(t, 0, row)));
            if (!owner) return KDMRC(0);
            const auto kind = kinds.find(CellInt(t, 1, row));
            if (kind != kinds.end()) SetLoadedProperty(owner, t, row, kind->second, find);
            return KDMRC(0);
        });
}

KDMRC LoadUnitFeatures(const UnitScope& scope) {
    return ForEachRowInScope(
        scope,
        [](int64_t first, int64_t last, const PageKey& after, HRTM* t) {
            return UnitRows::Features(RepoDb(), first, last, after, t);
        },
        UnitRows::FeatureKey,
        [&scope](HRTM t, HRTMROW row) {
            CQVBaseObject* holder =
                dynamic_cast<CQVBaseObject*>(scope.Own(static_cast<uint32_t>(CellInt(t, 0, row))));
            CQVObject* display = scope.Find(static_cast<uint32_t>(CellInt(t, 2, row)));
            if (!holder || !display) return KDMRC(0);
            const RECT rect{
                static_cast<LONG>(CellInt(t, 3, row)), static_cast<LONG>(CellInt(t, 4, row)),
                static_cast<LONG>(CellInt(t, 5, row)), static_cast<LONG>(CellInt(t, 6, row))};
            holder->SetFeature(CellText(t, 1, row).c_str(), CellText(t, 7, row).c_str(), display,
                               rect, 0);
            return KDMRC(0);
        });
}

KDMRC LoadUnitContents(CQVObject* unit) {
    if (!unit) return QV_NOT_FOUND;
    const uint32_t unitId = StoredUnitId(unit);
    if (!unitId) return QV_NOT_FOUND;
    Db& db = RepoDb();
    // The first page of objects sizes the id map. The map hashes an id by id / 16, so
    // consecutive ids share a bucket sixteen at a time; a bucket for every eight rows keeps the
    // chains short however large the unit (its default of 17 buckets made each lookup of a large
    // unit walk thousands of elements).
    HRTM page = 0;
    KDMRC rc = UnitRows::Objects(db, unitId, UnitRows::ObjectKey{}, &page);
    CMapPtrToPtr idMap(500);
    idMap.InitHashTable(IdMapBuckets(page ? rtm_get_nrows(page) : 0));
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
        UnitRows::ObjectKey after;
        if (rows > 0) {
            const HRTMROW last = rtm_nth_row(page, rows - 1);
            after = {false, CellInt(page, 15, last), CellInt(page, 16, last),
                     CellInt(page, 0, last)};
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
    CQVTextPropHandler* handler = unit->GetTextPropHandler();
    rc = ForEachRowInScope(
        scope,
        [&db](int64_t first, int64_t last, const PageKey& after, HRTM* t) {
            return UnitRows::TextProps(db, first, last, after, t);
        },
        UnitRows::TextKey,
        [&scope, handler](HRTM t, HRTMROW row) {
            CQVObject* owner = scope.Own(static_cast<uint32_t>(CellInt(t, 0, row)));
            if (!owner) return KDMRC(0);
            const std::string value = CellText(t, 3, row);
            CQVObjectData::Value& v = owner->Data()->props[CellText(t, 2, row)];
            v.isText = true;
            v.text = value;
            if (handler)
                handler->SetTextProp(owner, static_cast<long>(CellInt(t, 1, row)), value.c_str());
            return KDMRC(0);
        });
    if (rc != 0) return rc;

    rc = ForEachRowInScope(
        scope,
        [&db](int64_t first, int64_t last, const PageKey& after, HRTM* t) {
            return UnitRows::Members(db, first, last, after, t);
        },
        UnitRows::MemberKey,
        [&scope](HRTM t, HRTMROW row) {
            CQVSubjectArea* sa =
                dynamic_cast<CQVSubjectArea*>(scope.Own(static_cast<uint32_t>(CellInt(t, 0, row))));
            CQVObject* member = scope.Find(static_cast<uint32_t>(CellInt(t, 1, row)));
            if (sa && member) sa->AddMember(member);
            return KDMRC(0);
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
    const HRTMROW r = static_cast<HRTMROW>(row);
    const HRTM t = rtm_get_hrtm(r);
    const uint32_t id = static_cast<uint32_t>(CellInt(t, 0, r));
    if (!id || InMap(w->pIdMap, id)) return 1;
    const uint32_t containerId = static_cast<uint32_t>(CellInt(t, 3, r));
    CQVObject* container = InMap(w->pIdMap, containerId);
    if (!container) container = unit;
    CQVObject* o = MakeObject(static_cast<unsigned short>(CellInt(t, 1, r)),
                              CellText(t, 2, r).c_str(), id, container);
    if (!o) {
        SetFailure(QV_NOT_FOUND); // a null creation ends the load
        return 1;
    }
    AdoptLoaded(o, unit, container, containerId);
    CQVObjectData* d = o->Data();
    d->libraryId = static_cast<uint32_t>(CellInt(t, 4, r));
    o->SetParentId(static_cast<uint32_t>(CellInt(t, 5, r)));
    o->SetParentRel(static_cast<unsigned short>(CellInt(t, 6, r)));
    o->SetOriginId(static_cast<uint32_t>(CellInt(t, 7, r)));
    d->typeCode = static_cast<int>(CellInt(t, 8, r));
    d->isTemplate = static_cast<int>(CellInt(t, 9, r));
    d->isArchive = static_cast<int>(CellInt(t, 10, r));
    d->isHidden = static_cast<int>(CellInt(t, 11, r));
    d->isDerived = static_cast<int>(CellInt(t, 12, r));
    d->description = CellText(t, 13, r);
    o->SetVersion(CellInt(t, 14, r));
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
