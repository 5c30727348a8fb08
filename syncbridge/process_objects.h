// The process-model objects of a synchronization: activities (CSYZLActivity, subject areas in the
// library's eyes), the mirrors of data-model entities and attributes (CSYZLEntity,
// CSYZLAttribute), CRUD links (CSYZlCrud), stored displays (CSYZLStoredDisplay) and the plain
// plug-in objects (associations, process diagrams, boxes, data stores and the like).
//
// Written into a data model, an activity becomes a subject area with a first stored display,
// a mirror a real entity or attribute, and its definition the partner's "Definition". After a
// script each mirror records the partner it now has (PostScriptUpdate, the link refresh).
#pragma once

#include "platform/mfc/list.h"
#include "syncbridge/data_objects.h"

class SUITE_EXPORT CSYZLActivity : public CQVSubjectArea, public CSYBase_Mixin {
  public:
    CSYZLActivity(const char* name, CQVObject* context, uint32_t id);
    ~CSYZLActivity() override;

    CQVPhysPropIter* GetPropertyIterator() override;
    using CQVSubjectArea::ServerCreate;
    // The subject area, then its first stored display "Display1".
    KDMRC ServerCreate() override;
    KDMRC ServerAddMember(CQVObject* member) override;
    int ForceFullAddOnServerAddMember() override;

    KDMRC PostScriptUpdate() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;
    const char* PropertyClassName() override;

    // Members flow from the leaves of the decomposition up into the top activity.
    void PropagateMembersUp();
    // Gives the entity a zero "Rectangle" in every stored display of the partner subject area
    // that does not show it yet.
    KDMRC AddRectangleFeatures(CQVObject* entity);
    // Adds a child activity once.
    void AddChild(CSYZLActivity* child);

    CSYZLActivity* m_pParent;
    CPtrList m_children; // CSYZLActivity*
};

class SUITE_EXPORT CSYZLEntity : public CSYEntity {
  public:
    CSYZLEntity(const char* name, CQVObject* context, uint32_t id);
    ~CSYZLEntity() override;
    KDMRC ServerCreate() override;
    // The partner has gone: the link is cleared and the mirror stays. A mirror that was linked
    // becomes Zelmo-only, as the orphan marking after the script would have made it.
    KDMRC ServerDelete() override;
    KDMRC ServerSetProperty(const char* name) override;
    using CQVObject::ServerSetPhysicalProp;
    KDMRC ServerSetPhysicalProp(CQVProperty* property) override;
    KDMRC PostScriptUpdate() override;
};

class SUITE_EXPORT CSYZLAttribute : public CSYAttribute {
  public:
    CSYZLAttribute(const char* name, CQVObject* owner, uint32_t id);
    ~CSYZLAttribute() override;
    KDMRC ServerCreate() override;
    KDMRC ServerDelete() override;
    KDMRC ServerSetProperty(const char* name) override;
    using CQVObject::ServerSetPhysicalProp;
    KDMRC ServerSetPhysicalProp(CQVProperty* property) override;
    KDMRC PostScriptUpdate() override;
};

class SUITE_EXPORT CSYZlCrud : public CQVBaseObject, public CSYBase_Mixin {
  public:
    CSYZlCrud(unsigned short classId, const char* name, CQVObject* context, uint32_t id);
    ~CSYZlCrud() override;
    KDMRC PostScriptUpdate() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;

    // The sum of the six CRUD flags (absent ones count 0).
    virtual uint32_t GetCrudFlagSum();
    // Makes the entity the link names (directly or through an attribute) a member of the link's
    // activity.
    void AddCrudMembers();
};

class SUITE_EXPORT CSYZLStoredDisplay : public CQVStoredDisplay, public CSYBase_Mixin {
  public:
    CSYZLStoredDisplay(const char* name, CQVSubjectArea* owner, uint32_t id);
    ~CSYZLStoredDisplay() override;
    KDMRC PostScriptUpdate() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;
};

// Plain plug-in objects; their class tells what they are. Associations, diagrams and the other
// plain objects are final: the preparation knows them by their exact type.
class SUITE_EXPORT CSYZLAssociation final : public CSYBaseObject {
  public:
    using CSYBaseObject::CSYBaseObject;
    ~CSYZLAssociation() override;
};
class SUITE_EXPORT CSYZLDiagram final : public CSYBaseObject {
  public:
    using CSYBaseObject::CSYBaseObject;
    ~CSYZLDiagram() override;
};
class SUITE_EXPORT CSYZLBox : public CSYBaseObject {
  public:
    using CSYBaseObject::CSYBaseObject;
    ~CSYZLBox() override;
};
class SUITE_EXPORT CSYZLNotActivity final : public CSYBaseObject {
  public:
    using CSYBaseObject::CSYBaseObject;
    ~CSYZLNotActivity() override;
};
