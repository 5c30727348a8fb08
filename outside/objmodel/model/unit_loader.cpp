// Loading units: CQVPluginRepository::OpenPersistenceUnit (library, unit through the factory,
// header, access and lock per mode, contents, the repository's hooks), the generic
// CQVPersistenceUnit::RetrieveFromServer, and read-only copies for diffs.
//
// A load runs five queries on the repository connection, each over the unit's rows: objects
// (containers first: depth, sequence, id), physical properties, text properties, members and
// features. Objects are found by id in a map of this load, never in the registry, so a unit
// loaded twice (a diff against a common base) builds two independent trees. Modified-only loads
// (0x08) load everything.
#include "model/unit_loader.h"

#include <map>

#include "model/writes.h"
#include "store/unit_rows.h"

namespace objmodel {
namespace {

bool IsUnitClass(unsigned short classId) {
    return ClassKind(classId) == 3;
}

// Applies one physical-property row to its owner's store (as loaded: neither new nor changed).
void SetLoadedProperty(CQVObject* owner, HRTM t, HRTMROW row,
                       const std::map<uint32_t, CQVObject*>& loaded) {
    CQVDefaultPhysPropHandler* store = dynamic_cast<CQVDefaultPhysPropHandler*>(owner);
    if (!store) return; // a class without a property store keeps none
    const unsigned short id = static_cast<unsigned short>(CellInt(t, 1, row));
    const int kind = static_cast<int>(CellInt(t, 5, row));
    if (kind == 3 || !CellNull(t, 4, row)) {
        const uint32_t ref =
            static_cast<uint32_t>(!CellNull(t, 4, row) ? CellInt(t, 4, row) : CellInt(t, 2, row));
        auto it = loaded.find(ref);
        store->DFLTSetPhysicalProp(id, it == loaded.end() ? nullptr : it->second, 0, 0);
        // A reference to an object this load did not make keeps its id.
        if (CQVProperty* p = store->GetStoredProperty(id); p && !p->m_pObject) p->m_nObjectId = ref;
    } else if (kind == 1 || (!CellNull(t, 2, row) && CellNull(t, 3, row))) {
        store->DFLTSetPhysicalProp(id, static_cast<unsigned long>(CellInt(t, 2, row)), 0, 0);
    } else {
        store->DFLTSetPhysicalProp(id, CellText(t, 3, row).c_str(), 0, 0);
    }
}

} // namespace

uint32_t StoredUnitId(CQVObject* unit) {
    if (!unit) return 0;
    const CQVObjectData* d = unit->Data();
    return d->stored && d->unitId ? d->unitId : unit->GetId();
}

KDMRC LoadUnitContents(CQVObject* unit) {
    if (!unit) return QV_NOT_FOUND;
    const uint32_t unitId = StoredUnitId(unit);
    if (!unitId) return QV_NOT_FOUND;
    Db& db = RepoDb();
    CQVRepository* repository = unit->Data()->repository;
    std::map<uint32_t, CQVObject*> loaded{{unitId, unit}};

    HRTM t = 0;
    KDMRC rc = UnitRows::Objects(db, unitId, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t) && rc == 0; ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        const uint32_t id = static_cast<uint32_t>(CellInt(t, 0, row));
        const unsigned short classId = static_cast<unsigned short>(CellInt(t, 1, row));
        auto container = loaded.find(static_cast<uint32_t>(CellInt(t, 3, row)));
        CQVObject* context = container == loaded.end() ? unit : container->second;
        CQVObject* o = MakeObject(classId, CellText(t, 2, row).c_str(), id, context);
        if (!o) {
            rc = QV_NOT_FOUND; // a null creation ends the load
            break;
        }
        if (!o->GetContext()) {
            // A class that only names its container still belongs to the unit while loaded.
            o->SetContext(context);
        }
        CQVObjectData* d = o->Data();
        d->repository = repository;
        d->stored = true;
        d->containerId = static_cast<uint32_t>(CellInt(t, 3, row));
        d->unitId = unitId;
        d->libraryId = static_cast<uint32_t>(CellInt(t, 4, row));
        o->SetParentId(static_cast<uint32_t>(CellInt(t, 5, row)));
        o->SetParentRel(static_cast<unsigned short>(CellInt(t, 6, row)));
        o->SetOriginId(static_cast<uint32_t>(CellInt(t, 7, row)));
        d->typeCode = static_cast<int>(CellInt(t, 8, row));
        d->isTemplate = static_cast<int>(CellInt(t, 9, row));
        d->isArchive = static_cast<int>(CellInt(t, 10, row));
        d->isHidden = static_cast<int>(CellInt(t, 11, row));
        d->isDerived = static_cast<int>(CellInt(t, 12, row));
        d->description = CellText(t, 13, row);
        o->SetVersion(CellInt(t, 14, row));
        o->SetStateWord(static_cast<unsigned short>(o->GetStateWord() | QV_STATE_LOADED |
                                                    (unit->GetStateWord() & QV_STATE_READONLY)));
        MakePrimary(o);
        loaded[id] = o;
    }
    if (t) rtm_delete(t);
    if (rc != 0) return rc;

    // Physical properties: the unit's own and its objects'.
    rc = UnitRows::PhysProps(db, unitId, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        auto owner = loaded.find(static_cast<uint32_t>(CellInt(t, 0, row)));
        if (owner != loaded.end()) SetLoadedProperty(owner->second, t, row, loaded);
    }
    if (t) rtm_delete(t);

    // Text properties: the objects' in-memory values and the unit's handler.
    CQVTextPropHandler* handler = unit->GetTextPropHandler();
    rc = UnitRows::TextProps(db, unitId, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        auto owner = loaded.find(static_cast<uint32_t>(CellInt(t, 0, row)));
        if (owner == loaded.end()) continue;
        const std::string value = CellText(t, 3, row);
        CQVObjectData::Value& v = owner->second->Data()->props[CellText(t, 2, row)];
        v.isText = true;
        v.text = value;
        if (handler)
            handler->SetTextProp(owner->second, static_cast<long>(CellInt(t, 1, row)),
                                 value.c_str());
    }
    if (t) rtm_delete(t);

    rc = UnitRows::Members(db, unitId, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        auto area = loaded.find(static_cast<uint32_t>(CellInt(t, 0, row)));
        auto member = loaded.find(static_cast<uint32_t>(CellInt(t, 1, row)));
        CQVSubjectArea* sa =
            area == loaded.end() ? nullptr : dynamic_cast<CQVSubjectArea*>(area->second);
        if (sa && member != loaded.end()) sa->AddMember(member->second);
    }
    if (t) rtm_delete(t);

    rc = UnitRows::Features(db, unitId, &t);
    if (rc != 0) return rc;
    for (UINT r = 0; t && r < rtm_get_nrows(t); ++r) {
        const HRTMROW row = rtm_nth_row(t, r);
        auto owner = loaded.find(static_cast<uint32_t>(CellInt(t, 0, row)));
        auto display = loaded.find(static_cast<uint32_t>(CellInt(t, 2, row)));
        CQVBaseObject* holder =
            owner == loaded.end() ? nullptr : dynamic_cast<CQVBaseObject*>(owner->second);
        if (!holder || display == loaded.end()) continue;
        const RECT rect{
            static_cast<LONG>(CellInt(t, 3, row)), static_cast<LONG>(CellInt(t, 4, row)),
            static_cast<LONG>(CellInt(t, 5, row)), static_cast<LONG>(CellInt(t, 6, row))};
        holder->SetFeature(CellText(t, 1, row).c_str(), CellText(t, 7, row).c_str(),
                           display->second, rect, 0);
    }
    if (t) rtm_delete(t);
    return 0;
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
    if (rc == 0) rc = unit->RetrieveFromServer(mode | QV_OPEN_CONTENTS);
    if (rc == 0) OnUnitOpened(unit);
    return rc;
}
