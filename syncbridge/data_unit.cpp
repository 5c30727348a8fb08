// CSYKadmoPersistenceUnit: load, preparation, identity switch and trimming of a data-model diagram.
#include "syncbridge/data_unit.h"

#include <string.h>

#include <string>
#include <vector>

#include "platform/mfc/messagebox.h"
#include "rowtable/rowtable.h"
#include "syncbridge/data_objects.h"
#include "syncbridge/resource_ids.h"

CSYKadmoPersistenceUnit::CSYKadmoPersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                                 CQVObject* owner)
    : CSYGenericPersistenceUnit(classId, context, owner) {}

CSYKadmoPersistenceUnit::~CSYKadmoPersistenceUnit() = default;

KDMRC CSYKadmoPersistenceUnit::RetrieveFromServer(int mode) {
    if ((mode & (QV_OPEN_LOCK | QV_OPEN_HEADER)) && !(mode & QV_OPEN_CONTENTS))
        return CQVObject::ServerOpen(mode);
    // The diagram's property row must be readable before anything is loaded.
    HRTM properties = 0;
    KDMRC rc = CQVObject::ServerExecuteQuery("Diagram Get Properties", nullptr, &properties, 1,
                                             this, nullptr, nullptr, nullptr, nullptr);
    if (rc == 0) {
        static const char* const kColumns[] = {"DBMS_Id",         "Client_Id",
                                               "Entity_Count",    "Relationship_Count",
                                               "Attribute_Count", "Physical_Property_Count",
                                               "Feature_Count"};
        for (const char* column : kColumns)
            if (!properties || rtm_col_index(properties, column) < 0) rc = 34;
        if (rc == 34) {
            CString format, text;
            format.LoadString(IDS_SY_DIAGRAM_PROPERTIES);
            text.Format(format, GetName());
            AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        }
    }
    if (properties) rtm_delete(properties);
    // The objects come through the factory, so the synchronizer's classes are made.
    if (rc == 0) rc = CQVPersistenceUnit::RetrieveFromServer(mode);
    if (rc != 0) Close(0);
    return rc;
}

void CSYKadmoPersistenceUnit::ProcessHiddenFlag(int column, HRTMROW row, CQVObject* entity) {
    CQVEntity* e = dynamic_cast<CQVEntity*>(entity);
    if (e && row && rtm_row_val(column, row) != 0) e->SetVisible(0);
}

void CSYKadmoPersistenceUnit::PrepareAsSource(CSYGenericPersistenceUnit* target) {
    CSYGenericPersistenceUnit::PrepareAsSource(target);
    DropHiddenObjects(0);
    CopyDefinitions();
}

void CSYKadmoPersistenceUnit::PrepareAsTarget(CSYGenericPersistenceUnit* source) {
    CSYGenericPersistenceUnit::PrepareAsTarget(source);
    CopyDefinitions();
    DropHiddenObjects(1);
}

void CSYKadmoPersistenceUnit::DropHiddenObjects(int keepSubjectAreas) {
    CPtrList drop;
    CQVIterator* it = GetContentsIterator(QV_ITER_MODEL);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext()) {
        if (dynamic_cast<CSYSubjectArea*>(o)) {
            if (keepSubjectAreas == 0) drop.AddTail(o);
            continue;
        }
        CSYEntity* entity = dynamic_cast<CSYEntity*>(o);
        if (!entity) continue;
        if (entity->IsDerived() || !entity->IsVisible()) {
            drop.AddTail(o);
            continue;
        }
        std::vector<std::string> seen;
        CQVIterator* attributes = entity->GetIterator(QV_ITER_MODEL, -1);
        for (CQVObject* a = attributes ? attributes->GetFirst(CQVRepository::m_nAttributeClass)
                                       : nullptr;
             a; a = attributes->GetNext()) {
            if (!dynamic_cast<CSYAttribute*>(a)) continue;
            bool repeated = false;
            for (const std::string& name : seen)
                repeated = repeated || name == a->GetName();
            if (repeated)
                drop.AddTail(a);
            else
                seen.emplace_back(a->GetName());
        }
        delete attributes;
    }
    delete it;
    DropObjects(drop);
}

void CSYKadmoPersistenceUnit::CopyDefinitions() {
    CQVTextPropHandler* handler = GetTextPropHandler();
    const long definition = CQVObject::GetPropertyId("Definition");
    CQVIterator* it = GetContentsIterator(QV_ITER_CONTENTS);
    for (CQVObject* o = it ? it->GetFirst(0) : nullptr; o; o = it->GetNext()) {
        CSYBase_Mixin* part = dynamic_cast<CSYAttribute*>(o) ? SyncPartOf(o)
                              : dynamic_cast<CSYEntity*>(o)  ? SyncPartOf(o)
                                                             : nullptr;
        if (!part || !handler || !handler->HasTextProp(o, definition)) continue;
        char* text = nullptr;
        if (handler->GetTextProp(o, definition, QV_PROP_TEXTPTR, 0, &text) == 0 && text)
            part->SetPhysicalText("ZLDefinitionString", text, 0);
    }
    delete it;
}

void CSYKadmoPersistenceUnit::BeforeScript(CQVUpdateScript*) {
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
