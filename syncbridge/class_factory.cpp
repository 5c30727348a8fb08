// CSYClassFactory: which class name yields which synchronizer class.
#include "syncbridge/class_factory.h"

#include <string.h>

#include "syncbridge/data_unit.h"
#include "syncbridge/process_unit.h"
#include "syncbridge/sync_driver.h"

namespace {

bool Is(const char* a, const char* b) {
    return a && b && strcmp(a, b) == 0;
}

bool InList(const CStringList& list, const char* name) {
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (Is(list.GetNext(pos), name)) return true;
    return false;
}

} // namespace

CSYClassFactory::CSYClassFactory() : m_dataModelClasses(10), m_processModelClasses(10) {
    for (const char* name :
         {"Attribute", "Diagram", "Entity", "Library", "Subject Area", "Stored Display"})
        m_dataModelClasses.AddTail(name);
    for (const char* name :
         {"ZLModel", "ZLKadmoAttribute", "ZLKadmoEntity", "ZLActivity", "ZLCRUD", "ZLIRUN",
          "ZLAssociation", "ZLDiagram", "ZLBox", "ZLDatastore", "ZLExternal", "ZLJunctionBox"})
        m_processModelClasses.AddTail(name);
}

CSYClassFactory::~CSYClassFactory() {
    m_dataModelClasses.RemoveAll();
    m_processModelClasses.RemoveAll();
}

CQVPluginRepository* CSYClassFactory::CreateRepository(const char* name, CQVObject* owner) {
    return new CSYPluginRepository(name, owner);
}
CQVEntity* CSYClassFactory::CreateEntity(const char* name, CQVObject* owner, uint32_t id) {
    return new CSYEntity(name, owner, id);
}
CQVAttribute* CSYClassFactory::CreateAttribute(const char* name, CQVObject* owner, uint32_t id) {
    return new CSYAttribute(name, owner, id);
}
CQVAttribute* CSYClassFactory::CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) {
    return new CSYAttribute(name, owner, id);
}
CQVSubjectArea* CSYClassFactory::CreateSubjectArea(const char* name, CQVObject* owner,
                                                   uint32_t id) {
    return new CSYSubjectArea(name, owner, id);
}
CQVStoredDisplay* CSYClassFactory::CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                                       uint32_t id) {
    return new CSYZLStoredDisplay(name, owner, id);
}
CQVSingleScript* CSYClassFactory::CreateSingleScript(CQVObject* owner) {
    return new CSYSingleScript(owner);
}

int CSYClassFactory::IsPluginClass(unsigned short classId) {
    return PluginClassName(classId) ? 1 : 0;
}

const char* CSYClassFactory::PluginClassName(unsigned short classId) const {
    const char* name = CQVObject::GetClassNameByID(classId);
    return InList(m_dataModelClasses, name) || InList(m_processModelClasses, name) ? name : nullptr;
}

CQVObject* CSYClassFactory::CreatePluginObject(unsigned short classId, CQVObject* owner,
                                               CQVFactoryContext* context) {
    // The class name is read once and compared before anything is made (making an object may
    // ask for another class name, which reuses the text the name points at).
    const char* className = PluginClassName(classId);
    if (!className) return nullptr;
    const char* name = context ? static_cast<const char*>(context->m_strName) : "";
    const uint32_t id = context ? context->m_nId : 0;
    if (Is(className, "ZLKadmoAttribute")) return new CSYZLAttribute(name, owner, id);
    if (Is(className, "ZLKadmoEntity")) return new CSYZLEntity(name, owner, id);
    if (Is(className, "Entity")) return CreateEntity(name, owner, id);
    if (Is(className, "Attribute")) return CreateAttribute(name, owner, id);
    if (Is(className, "Subject Area")) return CreateSubjectArea(name, owner, id);
    if (Is(className, "Library")) return CreateLibrary(name, owner, id);
    if (Is(className, "Stored Display"))
        return CreateStoredDisplay(name, dynamic_cast<CQVSubjectArea*>(owner), id);
    if (Is(className, "ZLActivity")) return new CSYZLActivity(name, owner, id);
    if (Is(className, "ZLAssociation"))
        return new CSYZLAssociation(classId, context, name, owner, id);
    if (Is(className, "ZLDiagram")) return new CSYZLDiagram(classId, context, name, owner, id);
    if (Is(className, "ZLBox")) return new CSYZLBox(classId, context, name, owner, id);
    if (Is(className, "ZLCRUD") || Is(className, "ZLIRUN"))
        return new CSYZlCrud(classId, name, owner, id);
    if (Is(className, "ZLDatastore") || Is(className, "ZLExternal") ||
        Is(className, "ZLJunctionBox"))
        return new CSYZLNotActivity(classId, context, name, owner, id);
    return nullptr; // "Diagram" and "ZLModel" are units: CreatePersistenceUnit makes them
}

CQVPersistenceUnit* CSYClassFactory::CreatePersistenceUnit(unsigned short classId,
                                                           CQVFactoryContext* context,
                                                           CQVObject* owner) {
    const char* className = CQVObject::GetClassNameByID(classId);
    if (Is(className, "ZLModel")) return new CSYZelmoPersistenceUnit(classId, context, owner);
    if (Is(className, "Diagram")) return new CSYKadmoPersistenceUnit(classId, context, owner);
    return nullptr;
}

CQVPersistenceUnitObjectCallback*
CSYClassFactory::CreatePersistenceUnitObjectCallback(CQVPersistenceUnit* unit) {
    return new CSYPersistenceUnitObjectCallback(unit);
}
