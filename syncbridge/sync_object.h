// The synchronization part of every model object that takes part in a synchronization
// (CSYBase_Mixin), the plain process-side plug-in object (CSYBaseObject) and the physical-property
// iterators of the synchronized classes.
//
// A synchronization part remembers the id its object was loaded with, whether the object has been
// created on the other side by the current script, and whether it is writing its own link
// properties. Its operations read and write the owner's physical properties by name: the name is
// looked up in the current repository each time (no id is kept here; the repository answers a name
// it has seen from memory, a new one with a catalogue query), then the owner's property store is
// changed and, when asked, the value is written at once. A store operation walks the owner's
// store.
//
// Link properties tie a process-side mirror to its data-model partner: "ZLKDEntityId" and
// "ZLKDAttributeId" hold the partner's id, "ZLZelmoOnlyFlag" and "ZLZelmoGeneratedFlag" mark a
// mirror whose partner is gone.
#pragma once

#include <stdint.h>

#include "objmodel/qvmodel.h"

class SUITE_EXPORT CSYBase_Mixin {
  public:
    explicit CSYBase_Mixin(uint32_t initialId);
    CSYBase_Mixin(const CSYBase_Mixin&) = delete;
    CSYBase_Mixin& operator=(const CSYBase_Mixin&) = delete;
    virtual ~CSYBase_Mixin();

    // --- virtual operations, in table order ---
    // After a script: records the partner the object now has. The first failed write's result
    // (0 when every write went through or nothing was written).
    virtual KDMRC PostScriptUpdate() = 0;
    // useInitial non-zero: the owner takes back its loaded id; 0: the owner takes the id its link
    // property names (0 without one). Nothing happens without a link-property name.
    virtual void SetIdFromLink(int useInitial);
    // 1: the owner carries its data-model class id; 0: its process class id.
    virtual void SwitchClass(int toDataModel);
    virtual CQVObject* GetOwner() = 0;
    virtual CString GetLinkPropName() = 0;

    // Stores the number in the owner's property (adding the property when missing); with write 1
    // also writes it. The write's result; 0 when not written; 36 and nothing stored or written
    // when the repository knows no property of that name.
    KDMRC SetPhysicalNumber(const char* name, uint32_t value, int write);
    // The same for a text property.
    KDMRC SetPhysicalText(const char* name, const char* text, int write);
    // The stored 32-bit value (a reference counts as the id it names); 0 when absent.
    uint32_t GetPhysicalNumber(const char* name);
    // The object a reference property names, as its synchronization part; null when none.
    CSYBase_Mixin* GetPhysicalObject(const char* name);
    // 1 when "ZLZelmoOnlyFlag" is present and not 0.
    int IsZelmoOnly();
    // Writes the property's text as "Definition" of the owner's partner: the object the script
    // just created, else the twin. Nothing is written (result 0) when there is no partner.
    KDMRC ExportDefinition(CQVProperty* property);
    // The id of a physical property of the owner: the id of the owner's entry of that name, else
    // the id the current repository gives the name for the owner's process class, else for any
    // class; 0 when unknown. (The catalogue keeps one id per class and name.)
    unsigned short PropId(const char* name);
    // The process class whose properties the owner carries (null: its current class).
    virtual const char* PropertyClassName();

    uint32_t m_nInitialId;
    int m_bCreated;
    int m_bBusy;

  protected:
    // The owner's property store (null when the owner has none).
    CQVDefaultPhysPropHandler* Store();
    // SetIdFromLink with the link property's name given (what GetLinkPropName answers).
    void SetIdFromLinkNamed(const char* link, int useInitial);

  private:
    // Where the owner's store lies from this part once found, when the owner is the object this
    // part belongs to (the distance between two parts of one object never changes): every
    // property operation asks for the store, and finding it by the object's type each time was
    // a large share of writing a created object's link properties.
    static constexpr int32_t kStoreUnknown = INT32_MIN;
    static constexpr int32_t kNoStore = INT32_MAX;
    int32_t m_nStoreOffset = kStoreUnknown;
};

// The synchronization part of an object, whatever its class (null when it has none).
SUITE_EXPORT CSYBase_Mixin* SyncPartOf(CQVObject* object);
// The synchronization part of an object that takes part in id linking: one whose current class id
// is that of "Subject Area", "Entity" or "Attribute"; null otherwise.
SUITE_EXPORT CSYBase_Mixin* AsSyncObject(CQVObject* object);
// Whether a model walk lists the object: one built as a subject area, entity, attribute or stored
// display, whatever its current class.
SUITE_EXPORT bool SYIsModelObject(const CQVObject* object);
// The id the current repository gives a physical property name for a class (any class when the
// class has none of that name); 0 when unknown.
SUITE_EXPORT unsigned short SYPhysicalPropId(const char* name, unsigned short classId);
// True when the property has that name.
SUITE_EXPORT bool SYIsProperty(const CQVProperty* property, const char* name);

// A process-side plug-in object without a model role of its own (associations, diagrams, boxes,
// data stores): a name, a property store and a synchronization part without a link property.
class SUITE_EXPORT CSYBaseObject : public CQVPluginObject,
                                   public CSYBase_Mixin,
                                   public CQVDefaultPhysPropHandler {
  public:
    CSYBaseObject(unsigned short classId, CQVFactoryContext* context, const char* name,
                  CQVObject* owner, uint32_t id);
    ~CSYBaseObject() override;

    using CQVObject::GetName;
    const char* GetName() const override;
    void SetName(const char* name) override;
    CQVObject* Clone() override;
    int IsClientObjectAttached() override;
    void DestroyClientObject() override;
    int SetPhysicalProp(const char* name, CQVObject* value) override;
    int SetPhysicalProp(const char* name, const char* text) override;
    int SetPhysicalProp(const char* name, unsigned long number) override;
    int GetPhysicalPropCount() override;
    CQVProperty* FindProperty(const char* name) override;
    CQVProperty* FindProperty(unsigned short id) override;
    void ClearPhysicalProps() override;
    CQVPhysPropIter* GetPropertyIterator() override;
    CQVObject* GetPhysPropOwner() override;

    KDMRC PostScriptUpdate() override;
    CQVObject* GetOwner() override;
    CString GetLinkPropName() override;

  private:
    CString m_strOwnName;
};

// Iterators over a synchronized object's properties. The attribute and entity iterators leave
// out "ZLDefinitionString" (the definition travels as "Definition"); the subject-area iterator
// lists every property.
class SUITE_EXPORT CSYEntityPhysPropIter : public CQVPhysPropIter {
  public:
    explicit CSYEntityPhysPropIter(CQVDefaultPhysPropHandler* handler);
    int IncludeCurrent() override;
};
class SUITE_EXPORT CSYAttributePhysPropIter : public CSYEntityPhysPropIter {
  public:
    explicit CSYAttributePhysPropIter(CQVDefaultPhysPropHandler* handler);
};
class SUITE_EXPORT CSYSubjectAreaPhysPropIter : public CQVPhysPropIter {
  public:
    explicit CSYSubjectAreaPhysPropIter(CQVDefaultPhysPropHandler* handler);
};
