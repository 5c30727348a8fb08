// Property records, their lists and the conversion of a published property set.
#include "modelwalk/wizard_property.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "modelapi/property_set.h"
#include "modelwalk/property_values.h"

// Keeps typed records of group, name and value in an array that owns them. AddText and AddNumber
// build a record and pass it to Append, the one place where the array grows; AddFromPropertySet
// walks a published set and feeds its properties through those two. Readers get plain pointers
// into the list, by index or by group and name, which stay good until RemoveAll or the destructor.
IMPLEMENT_DYNAMIC(CWizardProperty, CObject)
IMPLEMENT_DYNAMIC(CWizardPropertyList, CObject)

CWizardProperty::CWizardProperty(const char* group, const char* name, char type, LONG value,
                                 const char* text)
    : m_group(group ? group : ""), m_name(name ? name : ""), m_type{type, '\0'}, m_value(value),
      m_text(text ? text : "") {}

CWizardPropertyList::~CWizardPropertyList() {
    RemoveAll();
}

// Takes the record over from the call on: it is stored or deleted, so callers pass the result of a
// non-throwing new unchecked and free nothing.
BOOL CWizardPropertyList::Append(CWizardProperty* record) {
    if (!record) return FALSE;
    try {
        m_records.Add(record);
    } catch (CException* e) {
        e->Delete();
        delete record;
        return FALSE;
    }
    return TRUE;
}

BOOL CWizardPropertyList::AddText(const char* group, const char* name, const char* text) {
    return Append(new (std::nothrow) CWizardProperty(group, name, CWizardProperty::kText, 0, text));
}

BOOL CWizardPropertyList::AddNumber(const char* group, const char* name, LONG value) {
    return Append(new (std::nothrow)
                      CWizardProperty(group, name, CWizardProperty::kNumber, value, ""));
}

void CWizardPropertyList::AddFromPropertySet(const CHNPropertySet* set) {
    if (!set) return;
    int unknownGroups = 0; // numbers the sections of no known group within this conversion
    HNPOSITION sectionAt = set->Sections().GetHeadPosition();
    while (sectionAt) {
        auto* section = static_cast<CHNPropertySection*>(set->Sections().GetNext(sectionAt));
        std::string group;
        if (const char* known = modelwalk::GroupName(section->GetFormatId())) {
            group = known;
        } else {
            char numbered[32];
            // The counter rises before use: a known section followed by two unknown ones gives the
            // known name, KdmPropGroup1 and KdmPropGroup2.
            std::snprintf(numbered, sizeof numbered, "KdmPropGroup%d", ++unknownGroups);
            group = numbered;
        }
        // A section lists its properties newest first; the records follow the order in which
        // the modeller gave them (the block's order), so that lists such as valid values keep
        // their order.
        HNPOSITION propertyAt = section->Properties().GetTailPosition();
        while (propertyAt) {
            auto* property = static_cast<CHNProperty*>(section->Properties().GetPrev(propertyAt));
            const char* name = property->GetName() ? property->GetName() : "";
            // The record copies group, name and text into its own strings, so it does not depend
            // on these locals afterwards.
            const BOOL added =
                modelwalk::IsTextProperty(property)
                    ? AddText(group.c_str(), name, modelwalk::PropertyText(property).c_str())
                    : AddNumber(group.c_str(), name, modelwalk::PropertyNumber(property));
            if (!added) return;
        }
    }
}

CWizardProperty* CWizardPropertyList::GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return static_cast<CWizardProperty*>(m_records.GetAt(index));
}

int CWizardPropertyList::IndexOf(const CWizardProperty* record) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_records.GetAt(i) == record) return i;
    return -1;
}

// Compares case-sensitively from the front, so of two records with equal group and name the later
// is reached only by index. Both arguments must be non-null, as strcmp reads them.
CWizardProperty* CWizardPropertyList::Find(const char* group, const char* name) const {
    for (int i = 0; i < GetSize(); ++i) {
        CWizardProperty* record = GetAt(i);
        if (std::strcmp(record->Group(), group) == 0 && std::strcmp(record->Name(), name) == 0)
            return record;
    }
    return nullptr;
}

// The array holds bare pointers, so the records are deleted before it is emptied; the list can
// then be filled again.
void CWizardPropertyList::RemoveAll() {
    for (int i = 0; i < GetSize(); ++i)
        delete m_records.GetAt(i);
    m_records.RemoveAll();
}
