// Property entries and property lists of model items, and the table of property groups.
//
// CHNPropertyEntry: one typed entry of an item: group (a GROUPDESC name such as ENT_PROP), name,
// type letter ('N' number, 'S' text), integer value and text.
// CHNPropertyList: an item's entries: its own entries (owned), shared entries (owned elsewhere)
// and the combined entries (own, then shared, no empty slot) in which entries are delivered and
// numbered, plus the property set built from them (one section per group; property id = place
// in the combined entries + 3). The combined entries hold until the own or shared entries change
// and RebuildCombined runs; the set from BuildPropertySet until RemoveAllEntries.
// FindEntry walks the own entries (linear); BuildPropertySet is linear in the entries.
#pragma once

#include "modelapi/hn_string.h"
#include "modelapi/model_item.h"
#include "modelapi/object_array.h"
#include "modelapi/property_set.h"

struct GROUPDESC {
    int id;
    const char* name;
    const FMTID* formatId;
};

// The 13 groups of model entries, ending with the row of id -1.
extern SUITE_EXPORT const GROUPDESC g_HNGroups[];

// The row of the id; null when none.
SUITE_EXPORT const GROUPDESC* FindGroupById(int id);

class SUITE_EXPORT CHNPropertyEntry : public CHNModelItem {
  public:
    CHNPropertyEntry() = default;
    // A number entry ('N', empty text) and a text entry ('S', value 0).
    CHNPropertyEntry(const char* group, const char* name, int value);
    CHNPropertyEntry(const char* group, const char* name, const char* text);

    // Hands out the addresses of group, name and text and copies letter and value.
    void Read(hn_string** group, hn_string** name, char* letter, int* value, hn_string** text);
    void CopyFrom(const CHNPropertyEntry& other);

    hn_string m_group;
    hn_string m_name;
    char m_letter = 0;
    int m_value = 0;
    hn_string m_text;
};

class SUITE_EXPORT CHNPropertyList {
  public:
    CHNPropertyList() = default;
    ~CHNPropertyList();
    CHNPropertyList(const CHNPropertyList&) = delete;
    CHNPropertyList& operator=(const CHNPropertyList&) = delete;

    // Empties combined and shared entries, deletes the own entries and the set; the list stays
    // usable.
    void RemoveAllEntries();
    void AddNumberEntry(const char* group, const char* name, int value);
    void AddTextEntry(const char* group, const char* name, const char* text);
    // Adds every present entry of the array to the shared entries (not to the combined ones).
    void AddSharedEntries(const CHNObjectArray& entries);
    void RebuildCombined();
    // Copies the other list's own entries, shares its shared ones, rebuilds the combined entries
    // and the set.
    void CopyFrom(const CHNPropertyList& other);
    // The first own entry of that group and name (byte for byte); null when none.
    CHNPropertyEntry* FindEntry(const char* group, const char* name) const;
    // Builds the set afresh from the combined entries; entries of unknown groups are left out.
    void BuildPropertySet();
    CHNPropertySet* GetPropertySet() const { return m_set; }
    // The id of the group of exactly that name; -1 for a name no group has.
    static int GroupIdByName(const char* name);
    CHNPropertySection* AddGroupSection(int groupId);

    const CHNObjectArray& Combined() const { return m_combined; }
    const CHNObjectArray& OwnEntries() const { return m_own; }
    const CHNObjectArray& SharedEntries() const { return m_shared; }

  private:
    void AddOwn(CHNPropertyEntry* entry);

    CHNObjectArray m_combined;
    CHNObjectArray m_own;
    CHNObjectArray m_shared;
    CHNPropertySet* m_set = nullptr;
};
