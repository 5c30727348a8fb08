// Reader of compiled resource images (.res files, 32-bit format) as the resource compiler writes
// them and as they are embedded in each module.
//
// The image is a sequence of entries, each a header followed by its data, both padded to 4 bytes:
//   DWORD DataSize, DWORD HeaderSize, TYPE, NAME, (pad to 4), DWORD DataVersion,
//   WORD MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics, data, (pad to 4)
// where TYPE and NAME are each 0xFFFF followed by a WORD id, or a NUL-terminated UTF-16 string.
// The first entry of a file is an empty one. The image comes from outside the program's control,
// so every length is checked: a damaged image gives an index of the entries that could be read.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <map>

#include "platform/win/types.h"

namespace platform::res {

// A resource type or name: an integer id or a string. Strings are kept in code page 1252 and in
// upper case, so that names compare without regard to case.
struct SUITE_EXPORT ResName {
    bool isId = true;
    WORD id = 0;
    std::string text;

    static ResName FromId(WORD id);
    // Any text, folded to upper case (1252 case mapping).
    static ResName FromString(std::string_view text);
    // A name as the resource functions take it: MAKEINTRESOURCE(id), "#123" (the id 123), or a
    // string. nullptr gives the id 0.
    static ResName FromLookup(LPCSTR name);

    friend bool operator==(const ResName& a, const ResName& b) {
        return a.isId == b.isId && (a.isId ? a.id == b.id : a.text == b.text);
    }
    friend bool operator<(const ResName& a, const ResName& b) {
        if (a.isId != b.isId) return a.isId;
        return a.isId ? a.id < b.id : a.text < b.text;
    }
};

struct ResEntry {
    ResName type;
    ResName name;
    WORD language = 0;
    const BYTE* data = nullptr; // inside the image
    DWORD size = 0;
};

class SUITE_EXPORT ResourceIndex {
  public:
    ResourceIndex() = default;
    // Reads the image; it must stay in place as long as the index is used.
    ResourceIndex(const BYTE* image, size_t size);
    ResourceIndex(const ResourceIndex&) = delete;
    ResourceIndex& operator=(const ResourceIndex&) = delete;

    // The first entry with this type and name (the image's order decides between languages).
    const ResEntry* Find(const ResName& type, const ResName& name) const;
    // Whether the pointer is one of this index's entries.
    bool Owns(const ResEntry* entry) const;
    const std::vector<ResEntry>& Entries() const { return entries_; }
    // Entries the reader had to skip or could not reach because the image was damaged.
    bool Damaged() const { return damaged_; }

  private:
    std::vector<ResEntry> entries_;
    std::map<std::pair<ResName, ResName>, size_t> byKey_;
    bool damaged_ = false;
};

} // namespace platform::res

namespace platform {
// The index of a registered module's resource image, built on first use and kept for as long as
// the module stays registered; nullptr for an unknown handle (defined by the module registry).
__attribute__((visibility("hidden"))) const res::ResourceIndex* ModuleResourceIndex(HMODULE module);
} // namespace platform
