// CQVClassFactory: the one place the library makes objects. A host installs its own factory
// (CQVObject::m_pClassFactory) deriving from this one; the library never makes an object of these
// classes with new. A null creation ends the operation with 36.
//
// The library picks the creation by class: repositories, libraries, subject areas, entities,
// attributes (the entity form when the owner is an entity) and stored displays by their typed
// creation, units (classes of kind 3) by CreatePersistenceUnit and its unit object, objects of
// plug-in classes (IsPluginClass) by CreatePluginObject, everything else by CreateObject. The
// default creations make the classes of qvmodel.h; a unit is a CQVDefaultUnit.
#pragma once

#include "objmodel/qvmodel.h"
#include "objmodel/qvrepo.h"

class CQVPersistenceUnitObjectCallback;

class SUITE_EXPORT CQVClassFactory {
  public:
    CQVClassFactory();
    virtual ~CQVClassFactory();
    virtual void* CreateClientObject(CQVPersistenceUnit* unit);
    virtual CQVPluginRepository* CreateRepository(const char* name, CQVObject* owner);
    virtual CQVLibrary* CreateLibrary(const char* name, CQVObject* owner, uint32_t id);
    virtual CQVPersistenceUnit* CreateDiffDiagramArchive(CQVPersistenceUnit* unit,
                                                         uint32_t versionId);
    virtual CQVEntity* CreateEntity(const char* name, CQVObject* owner, uint32_t id);
    virtual CQVObject* CreateSubtypeRelationship(CQVEntity* first, CQVEntity* second);
    virtual CQVAttribute* CreateAttribute(const char* name, CQVObject* owner, uint32_t id);
    virtual CQVAttribute* CreateAttribute(const char* name, CQVEntity* owner, uint32_t id);
    virtual CQVObject* CreateReport(const char* name, CQVObject* owner);
    virtual CQVSubjectArea* CreateSubjectArea(const char* name, CQVObject* owner, uint32_t id);
    virtual CQVSubjectArea* CreateEditSubjectArea(CQVSubjectArea* subjectArea);
    virtual CQVStoredDisplay* CreateStoredDisplay(const char* name, CQVSubjectArea* owner,
                                                  uint32_t id);
    virtual CQVParallelScript* CreateParallelScript(CQVObject* owner);
    virtual CQVSingleScript* CreateSingleScript(CQVObject* owner);
    // Users, profiles, lists and other built-ins.
    virtual CQVObject* CreateObject(unsigned short classId, CQVFactoryContext* context,
                                    CQVObject* owner);
    virtual CQVObject* CreatePluginObject(unsigned short classId, CQVObject* owner,
                                                CQVFactoryContext* context);
    virtual int IsPluginClass(unsigned short classId);
    virtual CQVPersistenceUnit* CreatePersistenceUnit(unsigned short classId,
                                                      CQVFactoryContext* context, CQVObject* owner);
    virtual CQVPersistenceUnitObjectCallback*
    CreatePersistenceUnitObjectCallback(CQVPersistenceUnit* unit);

    // Non-virtual.
    CQVUpdate* CreateDoDelete(CQVObject* object);
    // The host's word for a model ("Diagram" by default).
    const char* GetPersistenceUnitName() const;
    void SetPersistenceUnitName(const char* name);

    // The review callback; null = apply without review.
    QVUPDATECALLBACK m_pfnUpdateCallback;

  private:
    CString m_strUnitName;
};

// The library's default factory, installed while a host installs none; InstallClassFactory puts
// a host's factory in place (null: the default again). The library does not own a host factory.
SUITE_EXPORT CQVClassFactory* QVDefaultClassFactory();
SUITE_EXPORT void QVInstallClassFactory(CQVClassFactory* factory);
