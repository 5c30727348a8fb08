// CSYClassFactory: the factory the synchronizer installs in the object-model library, so that
// every repository, unit, script and model object of a synchronization is one of the
// synchronizer's classes. Class names are compared byte for byte.
#pragma once

#include "objmodel/qvfactory.h"
#include "platform/mfc/list.h"

#include <vector>

class SUITE_EXPORT CSYClassFactory : public CQVClassFactory {
  public:
    CSYClassFactory();
    ~CSYClassFactory() override;

    CQVPluginRepository* CreateRepository(const char* name, CQVObject* owner) override;
    CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id) override;
    CQVAttribute* CreateAttribute(const char* name, CQVObject* owner, uint32_t id) override;
    CQVAttribute* CreateAttribute(const char* name, CQVEntity* owner, uint32_t id) override;
    CQVSubjectArea* CreateSubjectArea(const char* name, CQVObject* owner, uint32_t id) override;
    CQVStoredDisplay* CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                          uint32_t id) override;
    CQVSingleScript* CreateSingleScript(CQVObject* owner) override;
    // The object of a process class (a CQVObject: mirrors are entities and attributes).
    CQVObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                  CQVFactoryContext* context) override;
    // 1 for the data-model and process-model class names below.
    int IsPluginClass(unsigned short classId) override;
    // "ZLModel" makes a process-model unit, "Diagram" a data-model unit; null otherwise.
    CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId, CQVFactoryContext* context,
                                              CQVObject* owner) override;
    CQVPersistenceUnitObjectCallback*
    CreatePersistenceUnitObjectCallback(CQVPersistenceUnit* unit) override;

    // The class names the factory makes objects of. A change of the lists is seen at the next
    // look-up when it changes their lengths (names added or removed).
    CStringList m_dataModelClasses;
    CStringList m_processModelClasses;

  private:
    // What a class is to the factory: not in the lists, or in them and made as which class.
    enum class ClassRole : unsigned char {
        kUnknown, // not looked up yet
        kNotListed,
        kListed, // in a list, with no object class of its own here (the units' classes)
        kZLKadmoAttribute,
        kZLKadmoEntity,
        kEntity,
        kAttribute,
        kSubjectArea,
        kLibrary,
        kStoredDisplay,
        kZLActivity,
        kZLAssociation,
        kZLDiagram,
        kZLBox,
        kZLCrud,       // "ZLCRUD" and "ZLIRUN"
        kZLNotActivity // "ZLDatastore", "ZLExternal", "ZLJunctionBox"
    };
    // The class's role by its id: every create asks (twice for a plug-in object), so each id's
    // name is looked up and compared with the lists once, until the catalogue in use or the
    // lists' lengths change.
    ClassRole RoleOf(unsigned short classId);

    std::vector<ClassRole> m_roles; // by class id
    unsigned long m_rolesStamp = 0; // the catalogue stamp the roles were learned under
    int m_rolesDataModel = -1;      // the lists' lengths then
    int m_rolesProcessModel = -1;
};
