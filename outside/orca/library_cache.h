// The libraries the interface has read, kept parsed for as long as each file stays the same: the
// same file (device and inode) of the same size, last changed at the same moment (its change and
// modification times to the nanosecond). Every call of the interface needs its library; one
// whose file is unchanged since an earlier call is not read and parsed again, so listing a large
// library and reading each of its entries costs one parse, not one a call. A file changed so
// recently that a second change within the same tick of the file system's clock could leave
// every one of those the same is read afresh each time until it is older.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "outside/orca/library_file.h"

namespace orca {

struct LoadedLibrary {
    Library library;
    std::unordered_map<std::string, size_t> index; // EntryKey -> position in library.entries

    // The entry of that name (letter case ignored) and type, or nullptr.
    const LibraryEntry* Find(std::string_view name, int type) const;
};

// The library in the file, or nullptr with the reason (`missing` set when there is no such
// file), as ReadLibraryFile gives it; `parsed` tells whether this call read and parsed the file.
std::shared_ptr<const LoadedLibrary> ReadLibraryCached(const std::string& path, std::string* reason,
                                                       bool* missing, bool* parsed);

} // namespace orca
