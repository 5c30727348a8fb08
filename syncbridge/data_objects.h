// The data-model objects of a synchronization: CSYEntity, CSYAttribute and CSYSubjectArea. The
// class factory makes them while a data-model diagram loads; written into a process model, an
// entity becomes a "ZLKadmoEntity" mirror, an attribute a "ZLKadmoAttribute" mirror, each with
// the link properties that name its partner. The process-side mirrors (process_objects.h) derive
// from the entity and attribute classes and keep what they do not override.
//
// Objects are paired by CompareIdentity: entities by equal id or byte-for-byte equal name,
// attributes only under owners that are paired themselves.
#pragma once

#include "syncbridge/sync_object.h"

class SUITE_EXPORT CSYEntity : public CQVEntity, public CSYBase_Mixin {
  public:
    CSYEntity(const char* name, CQVObject* context, uint32_t id);
    ~CSYEntity() override;

    CQVObject* TransformTo(CQVObject* targetUnit) override;
    using CQVEntity::CompareIdentity;
    int CompareIdentity(CQVObject* other) override;
    int IsModified() override;
    CQVPhysPropIter* GetPropertyIterator() override;
    using CQVEntity::ServerCreate;
    // Creates the mirror in the process model, then its link properties.
    KDMRC ServerCreate() override;
    // Only "Name" is written (as the mirror's "Name" property); any other property is refused.
    KDMRC ServerSetProperty(const char* name) override;

    KDMRC PostScriptUpdate() override;
    // The link's name is this class's constant, given without making a CString while the
    // object's GetLinkPropName is this class's own; a class derived further is asked.
    void SetIdFromLink(int useInitial) override;
    void SwitchClass(int toDataModel) override;
    const char* PropertyClassName() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;
};

class SUITE_EXPORT CSYAttribute : public CQVAttribute, public CSYBase_Mixin {
  public:
    CSYAttribute(const char* name, CQVEntity* owner, uint32_t id);
    CSYAttribute(const char* name, CQVObject* owner, uint32_t id);
    ~CSYAttribute() override;

    CQVObject* TransformTo(CQVObject* targetUnit) override;
    using CQVAttribute::CompareIdentity;
    int CompareIdentity(CQVObject* other) override;
    int IsModified() override;
    CQVPhysPropIter* GetPropertyIterator() override;
    using CQVAttribute::ServerCreate;
    KDMRC ServerCreate() override;
    KDMRC ServerSetProperty(const char* name) override;

    KDMRC PostScriptUpdate() override;
    // The link's name is this class's constant, given without making a CString while the
    // object's GetLinkPropName is this class's own; a class derived further is asked.
    void SetIdFromLink(int useInitial) override;
    void SwitchClass(int toDataModel) override;
    const char* PropertyClassName() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;

    // The relationship the attribute comes from, written as the mirror's "ZLKDRelationId".
    uint32_t m_nRelationshipValue;
};

class SUITE_EXPORT CSYSubjectArea : public CQVSubjectArea, public CSYBase_Mixin {
  public:
    CSYSubjectArea(const char* name, CQVObject* context, uint32_t id);
    ~CSYSubjectArea() override;

    CQVObject* TransformTo(CQVObject* targetUnit) override;
    CQVPhysPropIter* GetPropertyIterator() override;
    // A data-model subject area is never deleted by a synchronization.
    KDMRC ServerDelete() override;

    KDMRC PostScriptUpdate() override;
    void SwitchClass(int toDataModel) override;
    const char* PropertyClassName() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;
};

// Sets the class id of an object to that of a data-model class (toDataModel 1) or of the current
// repository's process class (0).
SUITE_EXPORT void SYSwitchClass(CQVObject* object, int toDataModel, const char* dataModelClass,
                                const char* processClass);
