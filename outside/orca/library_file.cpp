// Reading and writing the library file, field by field, little-endian.
#include "outside/orca/library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_set>

#include "platform/win/codepage.h"
#include "platform/win/file_replace.h"

namespace orca {
namespace {

// After these four bytes, which have no terminator, come version, flags (U16 each), the library's
// comment (U16 length, then bytes) and a U32 entry count. An entry is type and name length (one
// byte each), name, U32 created, a comment with U16 length, then source and object with U32
// lengths. ParseLibrary and SerializeLibrary must agree on this order.
constexpr char kMagic[4] = {'K', 'D', 'L', 'B'};
// Compared for equality on reading, so a new value here makes files written with the old one
// unreadable.
constexpr uint16_t kVersion = 1;

// Lets a parsing step fail in one statement; OpenLibrary calls it just to store the text. A null
// reason is allowed.
std::optional<Library> Refuse(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return std::nullopt;
}

// Folds one byte at a time through code page 1252, the same folding as EntryKey, so a scan with it
// and a lookup by key agree on letter case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (platform::ToLower1252(static_cast<unsigned char>(a[i])) !=
            platform::ToLower1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A cursor over bytes it does not own, which must outlive it. Each read checks what is left before
// it touches anything, so a failed read moves neither the position nor the output, and pos_ never
// passes the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool U8(uint8_t* v) {
        if (Left() < 1) return false;
        *v = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U16(uint16_t* v) {
        if (Left() < 2) return false;
        *v = static_cast<uint16_t>(Byte(0) | Byte(1) << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (Left() < 4) return false;
        *v = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | static_cast<uint32_t>(Byte(3)) << 24;
        pos_ += 4;
        return true;
    }
    bool Text(size_t length, std::string* out) {
        // Compares with what is left rather than adding length to pos_, a sum that a huge length
        // could wrap around.
        if (Left() < length) return false;
        out->assign(bytes_.substr(pos_, length));
        pos_ += length;
        return true;
    }
    size_t Left() const { return bytes_.size() - pos_; }

  private:
    // The unsigned char step keeps a byte such as 0x80 from being sign-extended and spilling ones
    // into the higher bytes of U16 and U32.
    uint32_t Byte(size_t i) const { return static_cast<unsigned char>(bytes_[pos_ + i]); }

    std::string_view bytes_;
    size_t pos_ = 0;
};

void PutU8(std::string* out, uint8_t v) {
    out->push_back(static_cast<char>(v));
}
// Low byte first, as Reader expects: 0x1234 goes out as 34 12. PutU32 builds on this, low half
// first.
void PutU16(std::string* out, uint16_t v) {
    PutU8(out, static_cast<uint8_t>(v));
    PutU8(out, static_cast<uint8_t>(v >> 8));
}
void PutU32(std::string* out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

// Scans in order and returns the first match. The pointer leads into entries, so adding or
// removing entries can invalidate it.
LibraryEntry* Library::Find(std::string_view name, int type) {
    for (LibraryEntry& e : entries)
        if (e.type == type && SameName(e.name, name)) return &e;
    return nullptr;
}

const LibraryEntry* Library::Find(std::string_view name, int type) const {
    // Shares the one search; the non-const Find changes nothing, and the result becomes const
    // again on return.
    return const_cast<Library*>(this)->Find(name, type);
}

// The type is the first byte, so one name may exist once under each type: "Ab" with type 1 gives
// the bytes 01 61 62, with type 0 it gives 00 61 62. Known types fit that byte.
std::string EntryKey(std::string_view name, int type) {
    std::string key(1, static_cast<char>(type));
    key.reserve(name.size() + 1);
    for (char c : name)
        key.push_back(static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(c))));
    return key;
}

// Refuses control bytes, the space and 0x7f. The cast matters where char is signed: bytes from
// 0x80 up would otherwise be negative and count as below the space, yet they are accepted.
bool IsValidEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEntryName) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

// ParseLibrary refuses the whole file over one entry of another type, so a new type must be
// admitted here before such files can be read.
bool IsKnownEntryType(int type) {
    return type == 0 || type == 1;
}

// All or nothing: the first bad field ends the parse with a reason, and no partial library is
// returned. On success the reason is left as it was.
std::optional<Library> ParseLibrary(std::string_view bytes, std::string* reason) {
    if (bytes.size() > kMaxFile) return Refuse(reason, "the file is larger than a library can be");
    Reader in(bytes);
    std::string magic;
    uint16_t version = 0, flags = 0, commentLength = 0;
    if (!in.Text(4, &magic) || magic != std::string_view(kMagic, 4))
        return Refuse(reason, "not a library file");
    if (!in.U16(&version) || !in.U16(&flags)) return Refuse(reason, "the header is cut short");
    if (version != kVersion) return Refuse(reason, "an unknown version of the library format");
    if (flags != 0) return Refuse(reason, "unknown flags in the header");
    Library library;
    if (!in.U16(&commentLength) || commentLength > kMaxComment ||
        !in.Text(commentLength, &library.comment))
        return Refuse(reason, "the library's comment is damaged");
    uint32_t count = 0;
    if (!in.U32(&count) || count > kMaxEntries) return Refuse(reason, "the entry count is damaged");
    std::unordered_set<std::string> keys; // of the entries read so far, for the duplicate check
    // Room for the entries the count promises, as far as the bytes left could hold them (an
    // entry takes at least 16 bytes), so a damaged count cannot reserve much.
    const size_t room = std::min<size_t>(count, in.Left() / 16);
    keys.reserve(room);
    library.entries.reserve(room);
    for (uint32_t i = 0; i < count; ++i) {
        LibraryEntry e;
        uint8_t type = 0, nameLength = 0;
        uint16_t entryCommentLength = 0;
        uint32_t sourceLength = 0, objectLength = 0;
        if (!in.U8(&type) || !in.U8(&nameLength) || !in.Text(nameLength, &e.name))
            return Refuse(reason, "an entry's name is cut short");
        e.type = type;
        if (!IsKnownEntryType(e.type)) return Refuse(reason, "an entry of an unknown type");
        if (!IsValidEntryName(e.name)) return Refuse(reason, "an entry has an invalid name");
        // The insert fails when the key is already there, so names differing only in letter case
        // are duplicates within a type.
        if (!keys.insert(EntryKey(e.name, e.type)).second)
            return Refuse(reason, "two entries have one name");
        if (!in.U32(&e.created) || !in.U16(&entryCommentLength) ||
            entryCommentLength > kMaxComment || !in.Text(entryCommentLength, &e.comment))
            return Refuse(reason, "an entry's comment is damaged");
        if (!in.U32(&sourceLength) || sourceLength > kMaxText || sourceLength > in.Left() ||
            !in.Text(sourceLength, &e.source))
            return Refuse(reason, "an entry's source is damaged");
        if (!in.U32(&objectLength) || objectLength > kMaxText || objectLength > in.Left() ||
            !in.Text(objectLength, &e.object))
            return Refuse(reason, "an entry's object is damaged");
        library.entries.push_back(std::move(e));
    }
    // A count that is too small shows up here, as leftover bytes; one that is too large fails
    // earlier, when the next entry cannot be read.
    if (in.Left() != 0) return Refuse(reason, "bytes follow the last entry");
    return library;
}

// Comments are cut to kMaxComment, the limit ParseLibrary enforces. Names, sources and objects are
// written as they are, so the caller must keep them within the parser's limits; a name's length
// has one byte.
std::string SerializeLibrary(const Library& library) {
    std::string out(kMagic, 4);
    PutU16(&out, kVersion);
    PutU16(&out, 0);
    const std::string_view comment = std::string_view(library.comment).substr(0, kMaxComment);
    PutU16(&out, static_cast<uint16_t>(comment.size()));
    out += comment;
    PutU32(&out, static_cast<uint32_t>(library.entries.size()));
    for (const LibraryEntry& e : library.entries) {
        PutU8(&out, static_cast<uint8_t>(e.type));
        PutU8(&out, static_cast<uint8_t>(e.name.size()));
        out += e.name;
        PutU32(&out, e.created);
        const std::string_view entryComment = std::string_view(e.comment).substr(0, kMaxComment);
        PutU16(&out, static_cast<uint16_t>(entryComment.size()));
        out += entryComment;
        PutU32(&out, static_cast<uint32_t>(e.source.size()));
        out += e.source;
        PutU32(&out, static_cast<uint32_t>(e.object.size()));
        out += e.object;
    }
    return out;
}

// Opens a library file for reading without waiting and checks, on the open descriptor, that it
// is a file of a size a library can have: a pipe or device in its place is refused at once
// instead of waiting for a writer. -1 with the reason (and `missing`) when it is not.
int OpenLibrary(const std::string& path, struct stat* st, std::string* reason, bool* missing) {
    if (missing) *missing = false;
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Read errno before any other call can change it. ENOTDIR counts as missing too: part of
        // the path is not a folder, so nothing can exist below it.
        if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
        Refuse(reason, "the library cannot be opened");
        return -1;
    }
    const char* why = nullptr;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
        why = "the library is not a file";
    else if (static_cast<uint64_t>(st->st_size) > kMaxFile)
        why = "the file is larger than a library can be";
    // From here the caller owns the descriptor and must close it; the failure paths below leave
    // none open.
    if (!why) return fd;
    ::close(fd);
    Refuse(reason, why);
    return -1;
}

// Reads from the descriptor's current position, so it expects a freshly opened one, and leaves
// closing it to the caller.
std::optional<Library> ReadOpenLibrary(int fd, const struct stat& st, std::string* reason) {
    // One byte more than the file's length, so that its end is seen without growing the bytes
    // unless the file grew meanwhile.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        // A full buffer must grow before the next read, since a read of zero bytes returns 0 and
        // would pass for the end. A file of 100 bytes gets 101, so the last read finds the end; if
        // it grew and filled them, the buffer doubles to 202. Growth stops at kMaxFile + 1, and
        // filling that means the file is too large.
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxFile)
                return Refuse(reason, "the file is larger than a library can be");
            bytes.resize(std::min(bytes.size() * 2, kMaxFile + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(reason, "the library cannot be read");
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    // Drops the unfilled tail, which ParseLibrary would refuse as bytes after the last entry.
    bytes.resize(filled);
    return ParseLibrary(bytes, reason);
}

std::optional<Library> ReadLibraryFile(const std::string& path, std::string* reason,
                                       bool* missing) {
    struct stat st {};
    const int fd = OpenLibrary(path, &st, reason, missing);
    if (fd < 0) return std::nullopt;
    std::optional<Library> library = ReadOpenLibrary(fd, st, reason);
    ::close(fd);
    return library;
}

bool WriteLibraryFile(const std::string& path, const Library& library) {
    return platform::ReplaceFileContents(path, {SerializeLibrary(library)});
}

// Writes only where nothing exists yet. The check is made inside the update's callback, on the
// state handed to it, not by a separate look beforehand.
LibraryCreation CreateLibraryFile(const std::string& path, const Library& library) {
    bool exists = false;
    const bool written = platform::UpdateFileContents(
        path,
        [&](const platform::CurrentFile& current, std::string* contents) {
            if (current.exists) {
                exists = true;
                return platform::FileChange::Refuse;
            }
            *contents = SerializeLibrary(library);
            return platform::FileChange::Write;
        },
        0);
    // The flag covers a file the callback saw; the errno test below covers failures where it saw
    // none. Nothing may come between the update and that test that could change errno.
    if (written) return LibraryCreation::Written;
    // A file too large to read, or no file in the library's place (a folder, pipe or device),
    // is there all the same.
    if (exists || errno == EFBIG || errno == EEXIST || errno == EISDIR)
        return LibraryCreation::Exists;
    return LibraryCreation::NotWritten;
}

// Parses the current contents, lets change edit them in memory and writes the result, all within
// one update. A missing or damaged file is refused before change runs.
LibraryUpdate UpdateLibraryFile(const std::string& path,
                                const std::function<void(Library& library)>& change,
                                std::string* reason) {
    // Stays NotWritten unless the callback finds a more exact cause, which the errno test further
    // down then leaves alone.
    LibraryUpdate refused = LibraryUpdate::NotWritten;
    const bool written = platform::UpdateFileContents(
        path,
        [&](const platform::CurrentFile& current, std::string* contents) {
            if (!current.exists) {
                refused = LibraryUpdate::Missing;
                Refuse(reason, "the library cannot be opened");
                return platform::FileChange::Refuse;
            }
            std::optional<Library> library = ParseLibrary(current.contents, reason);
            if (!library) {
                refused = LibraryUpdate::Damaged;
                return platform::FileChange::Refuse;
            }
            // The result is not checked again: change must keep names valid and unique within a
            // type, or ParseLibrary will refuse the file next time.
            change(*library);
            *contents = SerializeLibrary(*library);
            return platform::FileChange::Write;
        },
        kMaxFile);
    if (written) return LibraryUpdate::Written;
    if (refused == LibraryUpdate::NotWritten &&
        (errno == EFBIG || errno == EEXIST || errno == EISDIR)) {
        // Too large, or no file in the library's place (a folder, pipe or device).
        refused = LibraryUpdate::Damaged;
        Refuse(reason, errno == EFBIG ? "the file is larger than a library can be"
                                      : "the library is not a file");
    }
    // A plain NotWritten comes without a text in reason, so the caller needs its own wording for
    // it.
    return refused;
}

} // namespace orca
