// CSYKadmoPersistenceUnit: load, preparation, identity switch and trimming of a data-model diagram.
#include "syncbridge/data_unit.h"

#include <string.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <unordered_set>
#include <typeinfo>
#include <utility>
#include <vector>

#include "objmodel/qvcallbacks.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvmessage.h"
#include "rowtable/rowtable.h"
#include "syncbridge/cast_memo.h"
#include "syncbridge/data_callbacks.h"
#include "syncbridge/data_objects.h"
#include "syncbridge/resource_ids.h"
#include "syncbridge/sync_driver.h"

namespace {

// The key of an object id in a load's id map.
void* IdKey(uint32_t id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

// An integer column of the diagram's property row (0 when it is not there or null).
size_t PropertyCount(HRTM properties, const char* column) {
    const int index = properties ? rtm_col_index(properties, column) : -1;
    if (index < 0 || rtm_get_nrows(properties) == 0) return 0;
    const HRTMROW row = rtm_nth_row(properties, 0);
    if (rtm_is_null(index, row)) return 0;
    const long long value = static_cast<long long>(rtm_row_val(index, row));
    return value > 0 ? static_cast<size_t>(value) : 0;
}

// Gives an empty id map a bucket for every eight of the objects it will hold. The map hashes an
// id by id / 16, so ids drawn one after another share a bucket sixteen at a time; with the map's
// default of 17 buckets every look-up of a large diagram walked thousands of elements.
void SizeIdMap(CMapPtrToPtr& map, size_t objects) {
    if (!map.IsEmpty()) return;
    const size_t buckets = std::min<size_t>(std::max<size_t>(17, objects / 8), 1u << 24) | 1;
    if (buckets != map.GetHashTableSize()) map.InitHashTable(static_cast<UINT>(buckets));
}

// FNV-1a of a name's characters.
uint64_t NameHash(std::string_view name) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash;
}

} // namespace

CSYKadmoPersistenceUnit::CSYKadmoPersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                                 CQVObject* owner)
    : CSYGenericPersistenceUnit(classId, context, owner) {}

CSYKadmoPersistenceUnit::~CSYKadmoPersistenceUnit() = default;

KDMRC CSYKadmoPersistenceUnit::RetrieveFromServer(int mode) {
    if ((mode & (QV_OPEN_LOCK | QV_OPEN_HEADER)) && !(mode & QV_OPEN_CONTENTS))
        return CQVObject::ServerOpen(mode);
    // The maps and the timer live for this load only.
    CMapPtrToPtr ids(500);
    CMapPtrToPtr second(500);
    CQVTimer timer(1, 10);
    const KDMRC rc = LoadDiagram((mode & QV_OPEN_MODIFIED) ? 1 : 0, ids, second, timer);
    if (rc != 0) Close(0);
    return rc;
}

KDMRC CSYKadmoPersistenceUnit::LoadDiagram(int modifiedOnly, CMapPtrToPtr& ids,
                                           CMapPtrToPtr& second, CQVTimer& timer) {
    CQVObject* library = GetLibrary();
    KDMRC rc = LoadPermissions();
    if (rc != 0) return rc;
    HRTM properties = 0;
    rc = CQVObject::ServerExecuteQuery("Diagram Get Properties", nullptr, &properties, 1, this,
                                       nullptr, nullptr, nullptr, nullptr);
    if (rc == 0) rc = CheckDiagramProperties(properties);
    const size_t entityCount = PropertyCount(properties, "Entity_Count");
    const size_t attributeCount = PropertyCount(properties, "Attribute_Count");
    if (properties) rtm_delete(properties);
    if (rc != 0) return rc;

    // Every object of the diagram's library and the unit itself are found by id by the row
    // callbacks; a load of modified objects also finds the objects the unit holds. The maps are
    // sized for those and the diagram's entities and attributes before the first goes in.
    std::vector<CQVObject*> known;
    if (library) {
        CQVIterator* it = library->GetIterator(QV_ITER_CONTENTS, -1);
        for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext())
            known.push_back(o);
        delete it;
    }
    known.push_back(this);
    if (modifiedOnly) {
        const std::vector<CQVObject*> contents = Contents();
        known.insert(known.end(), contents.begin(), contents.end());
    }
    SizeIdMap(ids, known.size() + entityCount + attributeCount);
    SizeIdMap(second, attributeCount);
    for (CQVObject* o : known)
        ids.SetAt(IdKey(o->GetId()), o);
    ShowTiming(timer, "Open Diagram");

    OBJECT_OPEN_WORKAREA work;
    auto zeroed = [&](CMapPtrToPtr* secondMap) -> OBJECT_OPEN_WORKAREA* {
        work = OBJECT_OPEN_WORKAREA{};
        work.pUnit = this;
        work.pIdMap = &ids;
        work.bModifiedOnly = modifiedOnly;
        work.pSecondMap = secondMap;
        return &work;
    };
    CQVEntityCallback entities;
    rc = CQVObject::ServerExecuteQuery("Diagram Get Entities", nullptr, nullptr, 0, this,
                                       m_pCurrentRepository, nullptr, &entities, zeroed(nullptr));
    if (rc != 0) return rc;
    CSYAttributeCallback attributes;
    rc = attributes.RunQuery(&attributes, this, zeroed(&second));
    if (rc != 0) return rc;
    if (m_pClassFactory && m_pClassFactory->IsPluginClass(CQVObject::GetClassId("Subject Area"))) {
        ShowTiming(timer, "Load indexes");
        CSYSubjectAreaCallback areas;
        rc = areas.RunQuery(&areas, this, zeroed(nullptr));
        if (rc != 0) return rc;
    }
    CQVStoredDisplayCallback displays;
    rc = CQVObject::ServerExecuteQuery("Diagram Get Stored Displays", nullptr, nullptr, 0, this,
                                       m_pCurrentRepository, nullptr, &displays, zeroed(nullptr));
    if (rc != 0) return rc;
    ShowTiming(timer, "Load reports");
    return LoadTextProps(&ids, modifiedOnly);
}

KDMRC CSYKadmoPersistenceUnit::CheckDiagramProperties(HRTM properties) {
    static const char* const kColumns[] = {"DBMS_Id",         "Client_Id",
                                           "Entity_Count",    "Relationship_Count",
                                           "Attribute_Count", "Physical_Property_Count",
                                           "Feature_Count"};
    // A diagram without its property row is as unreadable as a row without a column.
    bool readable = properties != 0 && rtm_get_nrows(properties) > 0;
    for (const char* column : kColumns)
        if (readable && rtm_col_index(properties, column) < 0) readable = false;
    if (readable) return 0;
    CString format;
    format.LoadString(IDS_SY_DIAGRAM_PROPERTIES);
    CMessage message(format, QV_UNREADABLE, QV_MESSAGE_ERROR, GetName());
    message.Log();
    message.Display(nullptr, 1);
    return QV_UNREADABLE;
}

void CSYKadmoPersistenceUnit::ShowTiming(CQVTimer& timer, const char* step) {
    if (m_pCurrentRepository) m_pCurrentRepository->ShowTiming(&timer, this, step);
}

void CSYKadmoPersistenceUnit::ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity) {
    CQVEntity* e = SYCast<CQVEntity>(entity);
    if (e && row && rtm_row_val(column, row) != 0) e->SetVisible(0);
}

// As the source the diagram drops its hidden objects and then copies the definitions of what is
// left; as the target it copies the definitions of all and then drops. Either is one walk.
void CSYKadmoPersistenceUnit::PrepareAsSource(CSYGenericPersistenceUnit* target) {
    CSYGenericPersistenceUnit::PrepareAsSource(target);
    PrepareObjects(kDrop | kCopyDefinitions, 0);
}

void CSYKadmoPersistenceUnit::PrepareAsTarget(CSYGenericPersistenceUnit* source) {
    CSYGenericPersistenceUnit::PrepareAsTarget(source);
    PrepareObjects(kDrop | kCopyDefinitions | kCopyBeforeDrop, 1);
}

void CSYKadmoPersistenceUnit::DropHiddenObjects(int keepSubjectAreas) {
    PrepareObjects(kDrop, keepSubjectAreas);
}

void CSYKadmoPersistenceUnit::CopyDefinitions() {
    PrepareObjects(kCopyDefinitions, 0);
}

void CSYKadmoPersistenceUnit::PrepareObjects(int steps, int keepSubjectAreas) {
    const bool dropping = (steps & kDrop) != 0;
    CQVTextPropHandler* handler = (steps & kCopyDefinitions) ? GetTextPropHandler() : nullptr;
    const long definition = handler ? CQVObject::GetPropertyId("Definition") : 0;
    // What goes, in the order a model walk finds it; with the copy after the drop, also as a set:
    // what lies below an object that goes is released with it and gets no definition. The
    // object itself may take its definition first: freed, it is gone with it; kept alive by
    // another use, it stays in the tree, where the copy after the drop would reach it too.
    CPtrList drop;
    std::unordered_set<CQVObject*> going;
    const bool copyAfterDrop = dropping && !(steps & kCopyBeforeDrop);
    auto goes = [&](CQVObject* o) {
        drop.AddTail(o);
        if (copyAfterDrop) going.insert(o);
    };
    auto below = [&](CQVObject* o) {
        for (CQVObject* c = o->GetContext(); c && !going.empty(); c = c->GetContext())
            if (going.count(c)) return true;
        return false;
    };
    // Attribute names of one entity, each with a hash of its text, so that most comparisons of
    // a name with the earlier ones are one of two numbers.
    std::vector<std::pair<uint64_t, std::string_view>> seen;
    // Marks what goes of a model object: a subject area (unless kept), a hidden or derived
    // entity, and the second and later attributes of a name within a visible entity.
    auto decide = [&](CQVObject* o) {
        if (SYCast<CSYSubjectArea>(o)) {
            if (keepSubjectAreas == 0) goes(o);
            return;
        }
        CSYEntity* entity = SYCast<CSYEntity>(o);
        if (!entity) return;
        if (entity->IsDerived() || !entity->IsVisible()) {
            goes(o);
            return;
        }
        // The names stay as they are until the walk ends (nothing is renamed or dropped before).
        seen.clear();
        CQVIterator* attributes = entity->GetIterator(QV_ITER_MODEL, -1);
        for (CQVObject* a = attributes ? attributes->GetFirst(CQVRepository::m_nAttributeClass)
                                       : nullptr;
             a; a = attributes->GetNext()) {
            if (!SYCast<CSYAttribute>(a)) continue;
            const std::string_view name = a->GetName();
            const uint64_t hash = NameHash(name);
            bool repeated = false;
            for (const auto& [earlierHash, earlier] : seen)
                if (earlierHash == hash && earlier == name) {
                    repeated = true;
                    break;
                }
            if (repeated)
                goes(a);
            else
                seen.emplace_back(hash, name);
        }
        delete attributes;
    };
    // An entity's or attribute's definition text becomes its mirror's definition property.
    auto copy = [&](CQVObject* o) {
        CSYBase_Mixin* part =
            SYCast<CSYAttribute>(o) || SYCast<CSYEntity>(o) ? SyncPartOf(o) : nullptr;
        if (!part || below(o) || !handler->HasTextProp(o, definition)) return;
        char* text = nullptr;
        if (handler->GetTextProp(o, definition, QV_PROP_TEXTPTR, 0, &text) == 0 && text)
            part->SetPhysicalText("ZLDefinitionString", text, 0);
    };
    // The contents as a walk lists them; the model walk of the drop lists the model objects
    // among them, in the same order. What goes of an object and of what lies below it is known
    // when the object is reached (a container comes before its contents).
    CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext()) {
        if (dropping && SYIsModelObject(o)) decide(o);
        if (handler) copy(o);
    }
    delete it;
    DropObjects(drop);
}

void CSYKadmoPersistenceUnit::BeforeScript(CQVUpdateScript* script) {
    // The diagram's objects pose as their mirrors (class and id) for the writes of the script's
    // updates; a script without updates writes through none of them (what the target writes
    // after it, the orphan marks and links, goes through the mirrors' own ids and classes).
    if (script && script->GetUpdateList().IsEmpty()) return;
    CQVIterator* it = GetContentsIterator(QV_ITER_MODEL);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext()) {
        CSYBase_Mixin* part = AsSyncObject(o);
        if (!part) continue;
        part->SwitchClass(0);
        if (CSYBase_Mixin* twin = SyncPartOf(o->GetTwin())) o->SetId(twin->m_nInitialId);
    }
    delete it;
}

KDMRC CSYKadmoPersistenceUnit::AfterScript(CQVUpdateScript*, int) {
    return 0;
}

void CSYKadmoPersistenceUnit::AfterBuildFirst(CQVUpdateScript* script) {
    TrimScript(script, 1);
}

void CSYKadmoPersistenceUnit::AfterBuildSecond(CQVUpdateScript* script) {
    TrimScript(script, 0);
}

int CSYKadmoPersistenceUnit::TakesPropertyChange(CQVUpdateScript* script, CQVObject* object,
                                                 int kind, const char* name, unsigned short id) {
    // The build makes these changes in category 3, which TrimScript with 1 drops whole; it runs
    // on the first unit of a synchronization script's Build, which is the script's target.
    // The build asks for every property of every pair: the script's own type is tried before
    // the cast that also accepts types derived from it.
    const bool trimmed =
        kind == CQVRepository::m_nDoSetProperty || kind == CQVRepository::m_nDoSetPhysicalProp;
    if (trimmed && script && script->GetTarget() == this &&
        (typeid(*script) == typeid(CSYSingleScript) || SYCast<CSYSingleScript>(script)))
        return 0;
    return CSYGenericPersistenceUnit::TakesPropertyChange(script, object, kind, name, id);
}

void CSYKadmoPersistenceUnit::TrimScript(CQVUpdateScript* script, int dropAllProperties) {
    const unsigned short rectangle =
        m_pCurrentRepository
            ? static_cast<unsigned short>(m_pCurrentRepository->GetFeatureId("Rectangle"))
            : 0;
    const unsigned short name =
        m_pCurrentRepository
            ? static_cast<unsigned short>(m_pCurrentRepository->GetFeatureId("Name"))
            : 0;
    auto drop = [&](CQVUpdate* u) {
        if (u->GetCategory() != QV_CATEGORY_CHANGE) return false;
        if (u->m_nKind == CQVRepository::m_nDoSetFeature) {
            const unsigned short feature = static_cast<CQVDoSetFeature*>(u)->m_nFeatureId;
            return (rectangle && feature == rectangle) || (name && feature == name);
        }
        if (u->m_nKind == CQVRepository::m_nDoRemoveMember) return true;
        if (u->m_nKind == CQVRepository::m_nDoSetProperty) {
            const bool isName = strcmp(static_cast<CQVDoSetProperty*>(u)->m_strName, "Name") == 0;
            return !isName || dropAllProperties == 1;
        }
        return dropAllProperties == 1 && u->m_nKind == CQVRepository::m_nDoSetPhysicalProp;
    };
    // One pass: the next position is taken before an update goes.
    CPtrList& list = script->GetUpdateList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CQVUpdate* update = static_cast<CQVUpdate*>(list.GetNext(pos));
        if (drop(update)) RemoveUpdate(script, update);
    }
}
