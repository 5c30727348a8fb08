// CHNPropertySet: property sections keyed by 16-byte format ids, and the whole set's form as one
// flat block of bytes (the block that crosses to other processes through the shared block).
//
// Block layout (little-endian, no padding): u16 byte-order mark 0xFFFE, u16 format 0, u32 OS
// version, 16-byte class id, u32 section count n, n locators {16-byte format id, u32 offset from
// the block start}, then the sections in locator order (see property_section.h).
// The set's header is kept as those 28 bytes say; its section count always equals the number of
// sections. A new set's OS version is the low 16 bits of the platform's version word.
// New sections go to the front. Lookups walk the sections (linear); writing and reading are
// linear in the block size.
#pragma once

#include <cstddef>

#include "modelapi/pointer_list.h"
#include "modelapi/property_section.h"

struct HNPropertySetHeader {
    WORD byteOrder;
    WORD format;
    DWORD osVersion;
    CLSID classId;
    DWORD sectionCount;
};

class SUITE_EXPORT CHNPropertySet {
  public:
    CHNPropertySet();
    explicit CHNPropertySet(const CLSID& classId);
    ~CHNPropertySet();
    CHNPropertySet(const CHNPropertySet&) = delete;
    CHNPropertySet& operator=(const CHNPropertySet&) = delete;

    // 1 when the section and property exist and the value was stored, else 0.
    BOOL SetProperty(const FMTID& formatId, DWORD id, LONG_PTR value, DWORD type, const char* name);
    // The same, keeping the property's type.
    BOOL SetPropertyValue(const FMTID& formatId, DWORD id, LONG_PTR value, const char* name);
    // The stored bytes; null when absent or of type 0.
    void* GetPropertyValue(const FMTID& formatId, DWORD id) const;
    void* GetPropertyValueAndSize(const FMTID& formatId, DWORD id, int* size) const;
    // Removes the first property of the id and every dictionary entry of the id.
    void RemoveProperty(const FMTID& formatId, DWORD id);
    // Removes the property the name's first entry gives and every entry of that text.
    void RemovePropertyByName(const FMTID& formatId, const char* name);
    // Unlinks the first section of the id, deleting it when `deleteIt` is nonzero.
    void RemoveSection(const FMTID& formatId, BOOL deleteIt);
    void RemoveAllSections();
    CHNPropertySection* GetSection(const FMTID& formatId) const;
    // The existing section of the id, else a new one at the front; null when none can be made.
    CHNPropertySection* AddSection(const FMTID& formatId);
    // Puts the section at the front, taking ownership.
    void AttachSection(CHNPropertySection* section);
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    CHNProperty* GetProperty(const FMTID& formatId, DWORD id) const;
    CHNProperty* GetPropertyByName(const FMTID& formatId, const char* name) const;
    // Links the property into the section (0 front, 1 back), taking ownership, and registers its
    // name; nothing when the section is absent (the property is then not taken). A property the
    // section cannot link for want of memory is deleted.
    void AddProperty(const FMTID& formatId, CHNProperty* property, int position);

    // Writes GetBlockSize() bytes at `destination`; 1.
    BOOL WriteToBlock(void* destination) const;
    // Adds the sections of the `size`-byte block at the front, which reverses their order.
    // 1 when read. 0 for a block that is not a whole property-set block (an offset, count or
    // text beyond its end, a section that cannot be read) and when memory runs out: the set is
    // then left exactly as it was.
    BOOL ReadFromBlock(const void* block, size_t size);
    DWORD GetBlockSize() const;

    const HNPropertySetHeader& Header() const { return m_header; }
    const CHNPointerList& Sections() const { return m_sections; }

  private:
    char* m_name = nullptr;
    HNPropertySetHeader m_header;
    CHNPointerList m_sections;
};
