// CSYClassFactory: the factory the synchronizer installs in the object-model library, so that
// every repository, unit, script and model object of a synchronization is one of the
// synchronizer's classes. Class names are compared byte for byte.
#pragma once

#include "objmodel/qvfactory.h"
#include "platform/mfc/list.h"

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

    CStringList m_dataModelClasses;
    CStringList m_processModelClasses;

  private:
    // The class's name when it is one of the lists' (null otherwise); the text lives until the
    // next class-name look-up.
    const char* PluginClassName(unsigned short classId) const;
};
