// Resources of a module, read from the resource image embedded in it. A resource handle (HRSRC)
// is the address of an entry of the module's resource index and is checked against that index
// before use; a loaded resource (HGLOBAL) is the address of its data in the image.
#include "platform/win/resource.h"

#include <algorithm>

#include "platform/res/resimage.h"
#include "platform/win/codepage.h"

namespace {

using platform::res::ResEntry;
using platform::res::ResName;

// The entry a resource handle names in the module's index, or nullptr.
const ResEntry* EntryOf(HMODULE module, HRSRC resource) {
    if (!resource) return nullptr;
    const auto* index = platform::ModuleResourceIndex(module);
    const auto* entry = reinterpret_cast<const ResEntry*>(resource);
    return index && index->Owns(entry) ? entry : nullptr;
}

constexpr unsigned kStringsPerBlock = 16;

} // namespace

extern "C" {

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    const auto* index = platform::ModuleResourceIndex(module);
    if (!index) return nullptr;
    const ResEntry* entry = index->Find(ResName::FromLookup(type), ResName::FromLookup(name));
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const ResEntry* entry = EntryOf(module, resource);
    return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResEntry* entry = EntryOf(module, resource);
    return entry ? entry->size : 0;
}

LPVOID LockResource(HGLOBAL loaded) {
    return loaded;
}

// Resources stay in the module's image: there is nothing to free.
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    // Strings are stored in blocks of 16: block (id / 16) + 1 holds string id % 16, each string
    // a WORD count of UTF-16 units followed by the units.
    if (id > 0xFFFFu) return 0;
    const auto* index = platform::ModuleResourceIndex(module);
    if (!index) return 0;
    const WORD block = static_cast<WORD>((id >> 4) + 1);
    const ResEntry* entry = index->Find(ResName::FromId(6), ResName::FromId(block));
    if (!entry) return 0;
    const BYTE* p = entry->data;
    const size_t total = entry->size;
    size_t pos = 0;
    size_t length = 0;
    for (unsigned i = 0; i <= id % kStringsPerBlock; ++i) {
        if (total - pos < 2) return 0;
        length = static_cast<size_t>(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        if (i == id % kStringsPerBlock) break;
        if (length > (total - pos) / 2) return 0;
        pos += 2 * length;
    }
    if (length > (total - pos) / 2) return 0;
    const size_t count = std::min(length, static_cast<size_t>(size) - 1);
    for (size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<WCHAR>(p[pos + 2 * i] | (p[pos + 2 * i + 1] << 8));
        buffer[i] = static_cast<char>(platform::Utf16ToCp1252(unit));
    }
    buffer[count] = '\0';
    return static_cast<int>(count);
}
}
