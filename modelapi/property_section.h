// CHNPropertySection: the properties of one format id with their name dictionary, and the
// section's form inside a property-set block.
//
// The section keeps its block header in step with its contents: byte size = 20 + each name's
// length + 8 + each property's value size + 12; property count = number of properties. New
// names go to the front of the dictionary; lookups take the first entry in list order, so the
// most recent registration wins. Lookups and removals walk the lists (linear); writing and
// reading are linear in the section's size.
#pragma once

#include "modelapi/pointer_list.h"
#include "modelapi/property.h"
#include "platform/ole/unknwn.h"

typedef GUID FMTID;

// The name of a section's own dictionary entry (property id 0).
extern SUITE_EXPORT const char* const kHNSectionName; // "VB Control Standard Property Set"

class SUITE_EXPORT CHNPropertySection {
  public:
    CHNPropertySection();
    explicit CHNPropertySection(const FMTID& formatId);
    ~CHNPropertySection();
    CHNPropertySection(const CHNPropertySection&) = delete;
    CHNPropertySection& operator=(const CHNPropertySection&) = delete;

    // Store a value into the existing property of the id (0 when absent) and register the name
    // when one is given; 1 when the value was stored.
    BOOL SetProperty(DWORD id, LONG_PTR value, DWORD type, const char* name);
    BOOL SetPropertyValue(DWORD id, LONG_PTR value, const char* name);
    void* GetPropertyValue(DWORD id) const;
    void* GetPropertyValueAndSize(DWORD id, int* size) const;
    // Removes the first property of the id.
    void RemoveProperty(DWORD id);
    // Removes the property that the name's first dictionary entry gives; the entries stay.
    void RemovePropertyByName(const char* name);
    void RemoveAllProperties();
    CHNProperty* GetProperty(DWORD id) const;
    CHNProperty* GetPropertyByName(const char* name) const;
    // Links the property at the front (0) or the back (1), taking ownership: a property that
    // cannot be linked for want of memory is deleted. Any other position links nothing (the
    // property stays the caller's).
    void AddProperty(CHNProperty* property, int position);
    void SetPropertyName(DWORD id, const char* name);
    void RemoveName(DWORD id);
    void RemoveNameByText(const char* name);
    // Removes the entries of the name but those of the property id.
    void RemoveNameByTextExcept(const char* name, DWORD keptId);
    CHNPropertyName* FindName(DWORD id) const;
    CHNPropertyName* FindNameByText(const char* name) const;

    // Writes GetByteSize() bytes; 1.
    BOOL WriteToBlock(void* destination) const;
    // Reads the section at the front of `block` (which runs to the end of the whole block).
    // 1 when read; 0 for a section whose first pair is not the dictionary (left empty), for one
    // that does not lie inside the block (left as read so far) and when memory runs out.
    BOOL ReadFromBlock(const modelapi::BlockView& block);

    FMTID GetFormatId() const { return m_formatId; }
    DWORD GetByteSize() const { return m_byteSize; }
    DWORD GetPropertyCount() const { return m_propertyCount; }
    DWORD GetNameCount() const { return m_nameCount; }
    const CHNPointerList& Properties() const { return m_properties; }
    const CHNPointerList& Names() const { return m_names; }

  private:
    void AddName(DWORD id, const char* name);
    // Unlinks and deletes every dictionary entry that `match` selects.
    template <typename Match> void RemoveNames(Match match);

    DWORD m_byteSize = 20;
    DWORD m_propertyCount = 0;
    CHNPointerList m_names;
    CHNPointerList m_properties;
    FMTID m_formatId{};
    DWORD m_nameCount = 0;
    DWORD m_namesByteSize = 4;
};
