// Reading the modeller's published property sets: groups and property values.
#include "modelwalk/property_values.h"

#include <cstring>

#include "modelapi/property_list.h"
#include "modelapi/property_set.h"

namespace modelwalk {

// Finds properties in a published set by group and property name and copies their values into
// caller fields. The group name is matched case-sensitively against g_HNGroups, whose scan ends at
// the entry with id -1, and the format id found there picks the section to search. If the set,
// group or property is missing, nothing is written, so a default placed in the field beforehand
// survives.
const GUID* GroupFormatId(const char* group) {
    for (const GROUPDESC* g = g_HNGroups; g->id != -1; ++g)
        if (std::strcmp(g->name, group) == 0) return g->formatId;
    return nullptr;
}

const char* GroupName(const GUID& formatId) {
    for (const GROUPDESC* g = g_HNGroups; g->id != -1; ++g)
        if (IsEqualGUID(*g->formatId, formatId)) return g->name;
    return nullptr;
}

bool IsTextProperty(const CHNProperty* property) {
    return property->GetType() == VT_BSTR;
}

LONG PropertyNumber(const CHNProperty* property) {
    int size = 0;
    const void* value = property->GetValueAndSize(&size);
    // Counted values (texts, blobs) hold four bytes fewer than their size says.
    if (property->GetType() == VT_BSTR || property->GetType() == HN_VT_BLOB) size -= 4;
    if (!value || size <= 0) return 0;
    uint32_t bits = 0;
    // Copied into a zeroed word because the value may be shorter than four bytes. A two-byte -1
    // therefore reads as 65535, not -1.
    std::memcpy(&bits, value, size < 4 ? static_cast<size_t>(size) : 4u);
    return static_cast<LONG>(bits);
}

std::string PropertyText(CHNProperty* property) {
    const char* text = property->GetValueText();
    // Building a std::string from a null pointer is undefined, hence the test.
    return text ? text : "";
}

namespace {
CHNProperty* Find(const CHNPropertySet* set, const char* group, const char* name) {
    // The group is looked up before the set is tested, so its name must not be null even when the
    // set is.
    const GUID* formatId = GroupFormatId(group);
    if (!set || !formatId) return nullptr;
    return set->GetPropertyByName(*formatId, name);
}
} // namespace

void ReadNumber(const CHNPropertySet* set, const char* group, const char* name, LONG* field) {
    if (const CHNProperty* property = Find(set, group, name)) *field = PropertyNumber(property);
}

void ReadText(const CHNPropertySet* set, const char* group, const char* name, std::string* field) {
    if (CHNProperty* property = Find(set, group, name)) *field = PropertyText(property);
}

} // namespace modelwalk
