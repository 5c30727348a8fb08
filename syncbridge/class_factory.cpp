// CSYClassFactory: which class name yields which synchronizer class.
#include "syncbridge/class_factory.h"

#include <string.h>

#include "syncbridge/data_unit.h"
#include "syncbridge/process_unit.h"
#include "syncbridge/sync_driver.h"
#include "syncbridge/cast_memo.h"

namespace {

// A null on either side matches nothing, so a class id that yields no name ends up in no list.
bool Is(const char* a, const char* b) {
    return a && b && strcmp(a, b) == 0;
}

bool InList(const CStringList& list, const char* name) {
    // GetNext returns the current element and moves pos on, so the loop has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (Is(list.GetNext(pos), name)) return true;
    return false;
}

} // namespace

// As in MFC, the 10 is the block size by which a list allocates its nodes, not a limit: twelve
// names go into the process list. A name added here also needs an entry in RoleOf's table and a
// case in CreatePluginObject, otherwise it counts as a plug-in class but CreatePluginObject
// returns null for it.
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
// The static type of the owner picks the overload: CreatePluginObject holds its owner as a
// CQVObject, so it comes here even when that object is an entity.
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
    const ClassRole role = RoleOf(classId);
    return role != ClassRole::kNotListed ? 1 : 0;
}

// Answers from m_roles when the id has been seen before; otherwise it finds the name, checks it
// against both lists and then against the table. The result is stored through a reference into the
// vector, so the next call for that id returns early.
CSYClassFactory::ClassRole CSYClassFactory::RoleOf(unsigned short classId) {
    const unsigned long stamp = CQVObject::GetClassCatalogueStamp();
    const int dataModel = m_dataModelClasses.GetCount();
    const int processModel = m_processModelClasses.GetCount();
    // The stored lengths start at -1, which no list can have, so the first call always takes this
    // branch. Later, adding a name to the six data-model names makes the length 7 and discards
    // what was learned for all ids.
    if (stamp != m_rolesStamp || dataModel != m_rolesDataModel ||
        processModel != m_rolesProcessModel) {
        // The vector must be emptied rather than just resized, since resize keeps the existing
        // elements and old roles would survive.
        m_roles.clear();
        m_rolesStamp = stamp;
        m_rolesDataModel = dataModel;
        m_rolesProcessModel = processModel;
    }
    // Id 40 on an empty vector makes 41 entries, all kUnknown. This has to come before the
    // reference below is taken, because growing may move the elements.
    if (classId >= m_roles.size()) m_roles.resize(size_t{classId} + 1, ClassRole::kUnknown);
    ClassRole& role = m_roles[classId];
    if (role != ClassRole::kUnknown) return role;
    const char* name = CQVObject::GetClassNameByID(classId);
    // The table alone does not make a class known: it is consulted only for a name found in a
    // list, so taking "ZLBox" out of its list makes that class kNotListed although it still stands
    // here.
    static const struct {
        const char* name;
        ClassRole role;
    } kMade[] = {{"ZLKadmoAttribute", ClassRole::kZLKadmoAttribute},
                 {"ZLKadmoEntity", ClassRole::kZLKadmoEntity},
                 {"Entity", ClassRole::kEntity},
                 {"Attribute", ClassRole::kAttribute},
                 {"Subject Area", ClassRole::kSubjectArea},
                 {"Library", ClassRole::kLibrary},
                 {"Stored Display", ClassRole::kStoredDisplay},
                 {"ZLActivity", ClassRole::kZLActivity},
                 {"ZLAssociation", ClassRole::kZLAssociation},
                 {"ZLDiagram", ClassRole::kZLDiagram},
                 {"ZLBox", ClassRole::kZLBox},
                 {"ZLCRUD", ClassRole::kZLCrud},
                 {"ZLIRUN", ClassRole::kZLCrud},
                 {"ZLDatastore", ClassRole::kZLNotActivity},
                 {"ZLExternal", ClassRole::kZLNotActivity},
                 {"ZLJunctionBox", ClassRole::kZLNotActivity}};
    // This answer is remembered too, so ids of classes outside the lists are also looked up just
    // once.
    role = ClassRole::kNotListed;
    if (InList(m_dataModelClasses, name) || InList(m_processModelClasses, name)) {
        role = ClassRole::kListed;
        // The names in the table are all different, so at most one entry matches and the loop can
        // run on without a break. With no match, as for "Diagram", the role stays kListed.
        for (const auto& made : kMade)
            if (Is(name, made.name)) role = made.role;
    }
    return role;
}

// The role decides the class of the new object. Some cases go through the virtual Create methods,
// so a derived factory that overrides those changes what is made here as well; the others
// construct the class directly.
CQVObject* CSYClassFactory::CreatePluginObject(unsigned short classId, CQVObject* owner,
                                               CQVFactoryContext* context) {
    const ClassRole role = RoleOf(classId);
    // Without a context the object is made with an empty name and id 0.
    const char* name = context ? static_cast<const char*>(context->m_strName) : "";
    const uint32_t id = context ? context->m_nId : 0;
    switch (role) {
    case ClassRole::kZLKadmoAttribute:
        return new CSYZLAttribute(name, owner, id);
    case ClassRole::kZLKadmoEntity:
        return new CSYZLEntity(name, owner, id);
    case ClassRole::kEntity:
        return CreateEntity(name, owner, id);
    case ClassRole::kAttribute:
        return CreateAttribute(name, owner, id);
    case ClassRole::kSubjectArea:
        return CreateSubjectArea(name, owner, id);
    // This class does not override CreateLibrary, so the inherited method makes the object.
    case ClassRole::kLibrary:
        return CreateLibrary(name, owner, id);
    case ClassRole::kStoredDisplay:
        // The method wants a subject area but the owner comes as a plain CQVObject; the cast gives
        // null when it is something else.
        return CreateStoredDisplay(name, SYCast<CQVSubjectArea>(owner), id);
    case ClassRole::kZLActivity:
        return new CSYZLActivity(name, owner, id);
    case ClassRole::kZLAssociation:
        return new CSYZLAssociation(classId, context, name, owner, id);
    case ClassRole::kZLDiagram:
        return new CSYZLDiagram(classId, context, name, owner, id);
    case ClassRole::kZLBox:
        return new CSYZLBox(classId, context, name, owner, id);
    case ClassRole::kZLCrud:
        // "ZLCRUD" and "ZLIRUN" both arrive here, and the class id passed on is what still tells
        // them apart.
        return new CSYZlCrud(classId, name, owner, id);
    case ClassRole::kZLNotActivity:
        return new CSYZLNotActivity(classId, context, name, owner, id);
    // RoleOf never returns kUnknown; it is named here so that the switch covers every role without
    // a default, which lets a compiler warn about a role added later.
    case ClassRole::kUnknown:
    case ClassRole::kNotListed:
    case ClassRole::kListed:
        break;
    }
    return nullptr; // "Diagram" and "ZLModel" are units: CreatePersistenceUnit makes them
}

CQVPersistenceUnit* CSYClassFactory::CreatePersistenceUnit(unsigned short classId,
                                                           CQVFactoryContext* context,
                                                           CQVObject* owner) {
    // The name is compared directly because both unit classes share the role kListed, which cannot
    // tell them apart.
    const char* className = CQVObject::GetClassNameByID(classId);
    if (Is(className, "ZLModel")) return new CSYZelmoPersistenceUnit(classId, context, owner);
    if (Is(className, "Diagram")) return new CSYKadmoPersistenceUnit(classId, context, owner);
    return nullptr;
}

CQVPersistenceUnitObjectCallback*
CSYClassFactory::CreatePersistenceUnitObjectCallback(CQVPersistenceUnit* unit) {
    return new CSYPersistenceUnitObjectCallback(unit);
}
