// The stand-in's library file: a header, the library's comment and its entries (name, type,
// time, comment, source, compiled object), all lengths checked when read. The layout is in
// README.md. Reading never trusts the file: a damaged one is refused with a reason.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orca {

struct LibraryEntry {
    std::string name;
    int type = 0;
    uint32_t created = 0; // seconds since 1970
    std::string comment;
    std::string source;
    std::string object;
};

struct Library {
    std::string comment;
    std::vector<LibraryEntry> entries; // in the order they were first stored

    // The entry of that name (letter case ignored) and type, or nullptr.
    LibraryEntry* Find(std::string_view name, int type);
    const LibraryEntry* Find(std::string_view name, int type) const;
};

// Limits of the format.
inline constexpr size_t kMaxEntryName = 63;
inline constexpr size_t kMaxComment = 255;
inline constexpr size_t kMaxText = 16u << 20; // a source or an object
inline constexpr size_t kMaxEntries = 65535;
inline constexpr size_t kMaxFile = 64u << 20;

// A name an entry may have: 1 to 63 characters, none of them a control character or a blank.
bool IsValidEntryName(std::string_view name);
bool IsKnownEntryType(int type);
// What makes an entry unique in a library: its type and its name with letter case folded.
std::string EntryKey(std::string_view name, int type);

// The library in these bytes, or nullopt with the reason.
std::optional<Library> ParseLibrary(std::string_view bytes, std::string* reason);
std::string SerializeLibrary(const Library& library);

// Reads a library file; nullopt with the reason when it is missing (missing set), unreadable or
// damaged.
std::optional<Library> ReadLibraryFile(const std::string& path, std::string* reason,
                                       bool* missing = nullptr);
// Opens a library file for reading, without waiting on a pipe or device in its place, and checks
// on the open descriptor that it is a file of a size a library can have: the descriptor, its
// status in `st`, or -1 with the reason (`missing` set when there is no such file).
int OpenLibrary(const std::string& path, struct stat* st, std::string* reason,
                bool* missing = nullptr);
// Reads and parses the library open on `fd` (from OpenLibrary, whose status is `st`).
std::optional<Library> ReadOpenLibrary(int fd, const struct stat& st, std::string* reason);
// Writes it through a temporary file beside it that replaces the old file in one step, keeping
// the old file's mode (platform/win/file_replace.h). A library that is a symbolic link is written
// through the link.
bool WriteLibraryFile(const std::string& path, const Library& library);

// Creates the library at `path` under the lock of the file's writers, so that of two processes
// creating one library at once only one succeeds and the other finds it there: Written, Exists
// (the file was there, left as it was) or NotWritten.
enum class LibraryCreation { Written, Exists, NotWritten };
LibraryCreation CreateLibraryFile(const std::string& path, const Library& library);

enum class LibraryUpdate { Written, Missing, Damaged, NotWritten };
// Reads the library, lets `change` change it and writes it back, all under the lock of the
// file's writers (platform/win/file_replace.h): an entry that another process stores meanwhile
// is kept, not overwritten by a copy read before it. Missing, Damaged (with the reason) or
// NotWritten leave the file as it was.
LibraryUpdate UpdateLibraryFile(const std::string& path,
                                const std::function<void(Library& library)>& change,
                                std::string* reason = nullptr);

} // namespace orca
