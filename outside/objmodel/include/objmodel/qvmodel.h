// The model object classes the factory makes: CQVPluginObject (objects of plug-in classes),
// CQVBaseObject (a model object with a physical-property store and a feature cache) and its
// built-in kinds CQVEntity, CQVAttribute, CQVSubjectArea and CQVStoredDisplay, and
// CQVDefaultUnit, the unit the library's own factory makes for a persistence-unit class.
//
// Each class records the class it was built as (CQVObject::GetBuiltClassId), whatever current
// class id a caller switches it to later. Model objects built with a context are children of
// that context; a unit only names its library. The Server* overrides here order the writes of
// their class and leave each row write to the CQVObject base operations.
#pragma once

#include "objmodel/qvobject.h"
#include "objmodel/qvprop.h"
#include "objmodel/qvrepo.h"
#include "platform/mfc/map.h"

// An object of a plug-in class, made by the factory's CreatePluginObject.
class SUITE_EXPORT CQVPluginObject : public CQVObject {
  public:
    // context (optional) names the object; name and id are taken from the arguments; owner is
    // its container (it joins the owner's children).
    CQVPluginObject(unsigned short classId, CQVFactoryContext* context, const char* name,
                    CQVObject* owner, uint32_t id);
    ~CQVPluginObject() override;
    // Moves the object to another container in memory (null: none).
    virtual void SwitchContext(CQVObject* newContext);
    // The name the review shows (by default the object's name).
    virtual const char* GetDesignationName();
    // Non-zero without a twin, when changed in memory, or when its name, description, a text
    // property or (with a property store mixed in) a stored physical property differs from the
    // twin's: a pair of plug-in objects compares its values, as model objects do.
    int IsModified() override;
};

// A feature of a model object held in memory: its id and name, the display it belongs to, its
// texts, rectangle and flags.
struct QVFEATURE {
    unsigned short nFeatureId;
    CString strName;
    CString strTexts;
    CQVObject* pDisplay; // the stored display (null: none); it must outlive the feature
    uint32_t nDisplayId; // the display's id when the feature was set
    RECT rect;
    int nFlags;
};

// A model object with its own physical-property store and a feature cache.
class SUITE_EXPORT CQVBaseObject : public CQVObject, public CQVDefaultPhysPropHandler {
  public:
    CQVBaseObject(unsigned short classId, const char* name, CQVObject* context, uint32_t id);
    ~CQVBaseObject() override;

    using CQVObject::ServerCreate;
    // Physical properties go to the store; names resolve through the repository's catalogue
    // (0 when the name is unknown). "Name" is the object's name.
    int SetPhysicalProp(const char* name, CQVObject* value) override;
    int SetPhysicalProp(const char* name, const char* text) override;
    int SetPhysicalProp(const char* name, unsigned long number) override;
    int GetPhysicalPropCount() override;
    CQVProperty* FindProperty(const char* name) override;
    CQVProperty* FindProperty(unsigned short id) override;
    void ClearPhysicalProps() override;
    CQVPhysPropIter* GetPropertyIterator() override;
    CQVObject* GetPhysPropOwner() override;
    // Non-zero without a twin, or when the name, the description, an in-memory text property,
    // a stored physical property or a feature (whose display has a twin) differs from the twin's.
    int IsModified() override;
    // The twin, else the object itself (it is to be created).
    CQVObject* TransformTo(CQVObject* targetUnit) override;
    // The plain create, then the text properties and each property the iterator lists (through
    // the virtual ServerSetPhysicalProp), in one transaction.
    KDMRC ServerCreate() override;

    // Adds the feature, or replaces the one of the same feature and display; returns its index
    // (-1 when the feature name is unknown).
    virtual int SetFeature(const char* name, const char* texts, CQVObject* display,
                           const RECT& rect, int flags);
    // Index of the instance-th (from 0) feature of that id and display; -1 when absent.
    virtual int FindFeature(unsigned short featureId, int instance, CQVObject* display);
    virtual int GetFeatureCount();
    // The feature at an index (null when out of range).
    const QVFEATURE* GetFeature(int index) const;

  protected:
    // Writes the text properties and the listed physical properties after the plain create.
    KDMRC ServerCreateProperties();

  private:
    struct Features;
    Features* m_pFeatures;
};

// An entity of a diagram.
class SUITE_EXPORT CQVEntity : public CQVBaseObject {
  public:
    CQVEntity(const char* name, CQVObject* context, uint32_t id);
    ~CQVEntity() override;
    virtual void SetVisible(int visible);
    virtual int IsVisible();
    virtual int IsDerived();
    CQVObject* TransformTo(CQVObject* targetUnit) override;
    using CQVBaseObject::ServerCreate;
    KDMRC ServerCreate() override;
    KDMRC ServerSetProperty(const char* name) override;
    // Deletes the entity; its attributes go with it and are marked deleted in memory.
    KDMRC ServerDelete() override;
};

// An attribute of an entity (or of another owner).
class SUITE_EXPORT CQVAttribute : public CQVBaseObject {
  public:
    CQVAttribute(const char* name, CQVEntity* owner, uint32_t id);
    CQVAttribute(const char* name, CQVObject* owner, uint32_t id);
    ~CQVAttribute() override;
    CQVObject* GetOwner() const { return GetContext(); }
    // Also non-zero when its owner's image is not its twin's owner.
    int IsModified() override;
    // The twin, else the attribute of the same name under the owner's image, else itself.
    CQVObject* TransformTo(CQVObject* targetUnit) override;
    using CQVBaseObject::ServerCreate;
    KDMRC ServerCreate() override;
    KDMRC ServerSetProperty(const char* name) override;
};

// A subject area: a set of member objects of its unit.
class SUITE_EXPORT CQVSubjectArea : public CQVBaseObject {
  public:
    CQVSubjectArea(const char* name, CQVObject* context, uint32_t id);
    ~CQVSubjectArea() override;
    // 1 when added (0: null or a member already). A member that is freed leaves the set.
    virtual int AddMember(CQVObject* member);
    virtual int HasMember(CQVObject* member);
    // 1 when removed.
    virtual int RemoveMember(CQVObject* member);
    int GetMemberCount() const;
    // The members in set order: GetFirstMember starts, GetNextMember continues; null at the end.
    CQVObject* GetFirstMember(POSITION& position) const;
    CQVObject* GetNextMember(POSITION& position) const;
    // Non-zero: the script adds each member with its own update instead of the create writing
    // them.
    virtual int ForceFullAddOnServerAddMember();
    using CQVBaseObject::ServerCreate;
    // The typed create, then each member (through the virtual ServerAddMember) unless
    // ForceFullAddOnServerAddMember.
    KDMRC ServerCreate() override;
    KDMRC ServerAddMember(CQVObject* member) override;
    KDMRC ServerRemoveMember(CQVObject* member) override;
    KDMRC ServerDelete() override;

    // The library's bookkeeping when a member is freed.
    void ForgetMember(CQVObject* member);

  protected:
    CMapPtrToPtr m_mapMembers; // member → member
};

// A stored display of a subject area (a child of its owner).
class SUITE_EXPORT CQVStoredDisplay : public CQVBaseObject {
  public:
    CQVStoredDisplay(const char* name, CQVSubjectArea* owner, uint32_t id);
    ~CQVStoredDisplay() override;
    using CQVBaseObject::ServerCreate;
    KDMRC ServerCreate() override;
};

// The unit the library's own factory makes for a persistence-unit class: the unit object, its
// property store and its text properties in one. Its owner (a library) is only named.
class SUITE_EXPORT CQVDefaultUnit : public CQVBaseObject, public CQVPersistenceUnit {
  public:
    CQVDefaultUnit(unsigned short classId, CQVFactoryContext* context, CQVObject* owner);
    ~CQVDefaultUnit() override;
    CQVObject* GetUnitObject() override;
    CQVTextPropHandler* GetTextPropHandler() override;
    using CQVObject::GetName;
    const char* GetName() override;
};
