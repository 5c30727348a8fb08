// Feeds arbitrary files to the trace archive reader of the object-model library (ReadArchive)
// and checks what it promises whatever the bytes: a refused file comes with a reason; an
// accepted one has as many entries as its header names, its header reads the same alone, and
// its entries encode back to exactly the bytes after the header.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "outside/objmodel/trace/archive_file.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_trace_archive", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace objmodel::ArchiveFile;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Header header;
    std::vector<Entry> entries;
    std::string error;
    if (!ReadArchive(bytes, &header, &entries, &error)) {
        Check(!error.empty(), "a refused file came without a reason");
        return 0;
    }
    Check(error.empty(), "an accepted file came with a reason");
    Check(static_cast<size_t>(header.entries) == entries.size(), "entries differ from the header");
    Check(header.repository.size() <= kNameSize, "the repository name is longer than its field");
    Header alone;
    Check(DecodeHeader(bytes, &alone, &error), "the header alone was refused");
    Check(alone.repository == header.repository && alone.entries == header.entries &&
              alone.size == header.size && alone.firstTime == header.firstTime &&
              alone.lastTime == header.lastTime,
          "the header alone reads otherwise");
    std::string encoded;
    for (const Entry& e : entries)
        encoded += EncodeEntry(e);
    Check(encoded == bytes.substr(kHeaderSize), "the entries do not encode back to their bytes");
    return 0;
}
