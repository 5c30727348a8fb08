// CWizardProperty: one property record of the wizard's result (group, name, type 'S' or 'N',
// number, text). CWizardPropertyList: the ordered records of one entity instance, chosen attribute
// or link; it owns them, appends and never reorders. Records and their texts live until the list
// is deleted (with the result, at FW_Done or the next FW_Start), so the walks hand out pointers
// into them. Appending is amortised constant; converting a property set is linear in its size.
#pragma once

#include <string>

#include "platform/mfc/mfc.h"

class CHNPropertySet;

class SUITE_EXPORT CWizardProperty : public CObject {
    DECLARE_DYNAMIC(CWizardProperty)
  public:
    static constexpr char kText = 'S';
    static constexpr char kNumber = 'N';

    CWizardProperty(const char* group, const char* name, char type, LONG value, const char* text);

    // The record's own texts and type character; valid while the record lives.
    char* Group() { return m_group.data(); }
    char* Name() { return m_name.data(); }
    char* Text() { return m_text.data(); }
    char* TypePointer() { return &m_type[0]; }
    char Type() const { return m_type[0]; }
    LONG Value() const { return m_value; }

  private:
    std::string m_group;
    std::string m_name;
    char m_type[2];
    LONG m_value;
    std::string m_text; // empty in an 'N' record
};

class SUITE_EXPORT CWizardPropertyList : public CObject {
    DECLARE_DYNAMIC(CWizardPropertyList)
  public:
    CWizardPropertyList() = default;
    ~CWizardPropertyList() override;

    // Appends an 'S' record; FALSE when it could not be made.
    BOOL AddText(const char* group, const char* name, const char* text);
    // Appends an 'N' record; FALSE when it could not be made.
    BOOL AddNumber(const char* group, const char* name, LONG value);
    // Appends one record per property of the set, section by section, each section's properties
    // in the order the modeller gave them (oldest first): the group is the name of
    // the section's modeller group, or "KdmPropGroup" with a running number for a section of no
    // known group; text properties give 'S' records, all others 'N' records with the first 32
    // bits of the value. Stops at the first record that cannot be made, keeping those made.
    void AddFromPropertySet(const CHNPropertySet* set);

    int GetSize() const { return static_cast<int>(m_records.GetSize()); }
    CWizardProperty* GetAt(int index) const;
    // The record's index, -1 when it is not one of this list's.
    int IndexOf(const CWizardProperty* record) const;
    // The first record of that group and name, or nullptr.
    CWizardProperty* Find(const char* group, const char* name) const;
    void RemoveAll();

  private:
    BOOL Append(CWizardProperty* record);

    CObArray m_records; // CWizardProperty, owned
};
