// One model attribute chosen for a form: its plain properties (found by name), the data
// modeller's property groups it came with (one section per group), and the values lifted into
// fields: the attribute id, the display, base and role names, the relationships it takes part in,
// its edit style and two flags. Made by its entity (CEntity::AllocateAttribute), filled by the
// entity's reader and read only afterwards; deleted with its entity.
#pragma once

#include "modelapi/property_list.h"
#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

class CEntity;

class SUITE_EXPORT CAttribute {
  public:
    CAttribute() = default;
    virtual ~CAttribute();
    CAttribute(const CAttribute&) = delete;
    CAttribute& operator=(const CAttribute&) = delete;

    // Makes the property sets and the relation-id list and binds the attribute to its entity: 0;
    // 4 for a null entity; 1 when out of memory (nothing is left made).
    virtual unsigned Init(CEntity* entity);
    // Lifts the ATTRIB_INFO properties and CD_TYP into the plain properties and hands the
    // attribute's valid-value lists to its form: 0; 1 out of memory; 2 no ATTRIB_INFO group; 3
    // that group has no properties; 4 no COL_PROP group; 5 no CD_TYP in it.
    virtual unsigned SetAttribProps();

    // Adds or replaces a plain property (the VARIANT's type and first value word; a text is
    // copied): 0, 1 when it cannot be made.
    unsigned AddProperty(VARIANT value, const char* name);
    // New VARIANTs (the caller deletes them) of a plain or a group property; null when absent.
    VARIANT* GetProperty(const char* name) const;
    VARIANT* GetKdmProperty(GUID formatId, const char* name) const;
    // Whether the attribute holds a plain property of that name (GetProperty also answers null
    // for one that cannot be read for want of memory).
    bool HasProperty(const char* name) const;
    CHNPropertySet* GetKdmProps() const { return m_pGroups; }

    // The row of a group id or the id of a group name in the group table (an unknown name gives
    // 0, COL_PROP, so that groups the table lacks are filed there).
    static const GROUPDESC* FindKdmPropGroup(int id);
    static int CheckKdmPropGroup(const char* name);
    // The group's section in the group properties, made when absent; null when out of memory or
    // the id is not in the table.
    CHNPropertySection* AddKdmGroup(int id);

    // Reads REL_COUNT and REL0_ID... into the relation ids: 0; 2 when one is missing (reported).
    unsigned BuildRelationIDList();
    unsigned short GetRelationID(int index) const;
    int IsPartOfRelation(unsigned short relationId) const;
    int GetRelationCount() const;

    // 0; 2 for a null text; 3 when the copy cannot be made (the old text stays).
    unsigned SetDisplayName(const char* text);
    unsigned SetBaseName(const char* text);
    unsigned SetRoleName(const char* text);
    const char* GetDisplayName() const { return m_pszDisplayName; }
    const char* GetBaseName() const { return m_pszBaseName; }
    const char* GetRoleName() const { return m_pszRoleName; }

    void SetAttribID(unsigned short id) { m_nAttribId = id; }
    unsigned short GetAttribID() const { return m_nAttribId; }
    CEntity* GetEntity() const { return m_pEntity; }
    int IsRequired() const { return m_bRequired; }
    void IsRequired(int flag) { m_bRequired = flag; }
    int GetIsForeignKey() const { return m_bForeignKey; }
    // The member table's spelling, which callers of the exported class link to; the readable name
    // stays beside it.
    void SetIsForiegnKey(int flag);
    void SetIsForeignKey(int flag) { SetIsForiegnKey(flag); }
    int GetEditStyle() const { return m_nEditStyle; }
    void SetEditStyle(int style) { m_nEditStyle = style; }

    // The data modeller's property groups, ended by the id -1.
    static const GROUPDESC m_group_lookup[];

  protected:
    // Hands the group section of a validation rule's values to the form as the valid-value list
    // named by the rule (or drops it when the form has that list already).
    unsigned TakeValidValueList(const FMTID& ruleGroup, const FMTID& valueGroup,
                                const char* ruleProperty, const char* listProperty);

    DWORD m_nNextPropertyId = 3;
    CHNPropertySet* m_pProperties = nullptr; // plain properties, one ATTRIB_INFO section
    CHNPropertySet* m_pGroups = nullptr;     // one section per property group
    CEntity* m_pEntity = nullptr;
    int m_bRequired = 0;
    int m_bForeignKey = 0;
    unsigned short m_nAttribId = 0;
    CWordArray* m_pRelationIds = nullptr;
    char* m_pszDisplayName = nullptr;
    char* m_pszBaseName = nullptr;
    char* m_pszRoleName = nullptr;
    int m_nEditStyle = 0;
};
