// Feeds arbitrary files to the library interface stand-in's library reader (orca::ParseLibrary).
// What the reader promises whatever the file holds:
// - a refused file comes with a reason;
// - a taken one has entries with valid names of known types, each findable by its name (in any
//   letter case) and type, and writes back to exactly the bytes it was read from.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "outside/orca/library_file.h"
#include "platform/win/codepage.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_orca_library", what);
}

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const std::optional<orca::Library> library = orca::ParseLibrary(bytes, &reason);
    if (!library) {
        Check(!reason.empty(), "a refused file has no reason");
        return 0;
    }
    Check(library->comment.size() <= orca::kMaxComment, "a library comment is too long");
    for (const orca::LibraryEntry& e : library->entries) {
        Check(orca::IsValidEntryName(e.name), "an entry has an invalid name");
        Check(orca::IsKnownEntryType(e.type), "an entry has an unknown type");
        Check(e.comment.size() <= orca::kMaxComment, "an entry comment is too long");
        Check(library->Find(Upper(e.name), e.type) == &e, "an entry is not found by its name");
    }
    Check(orca::SerializeLibrary(*library) == bytes, "a library does not write back to its bytes");
    return 0;
}
