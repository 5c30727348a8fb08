// The trace archive file's header and entries (see archive_file.h).
#include "trace/archive_file.h"

#include <cstring>

namespace objmodel {
namespace ArchiveFile {

const char kMagic[5] = {'r', 'q', 'x', '*', '\0'};

namespace {

constexpr size_t kEntryFixed = 4 + 4 + 4 + 2 + 4; // after the length field, before the texts

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutText(std::string& out, const std::string& text) {
    const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    Put16(out, static_cast<uint16_t>(n));
    out.append(text, 0, n);
}

uint32_t Get32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t Get16(const std::string& in, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) |
                                 (static_cast<unsigned char>(in[at + 1]) << 8));
}

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

} // namespace

std::string EncodeHeader(const Header& h) {
    std::string out(kMagic, sizeof kMagic);
    Put32(out, static_cast<uint32_t>(h.created));
    std::string name = h.repository.substr(0, kNameSize - 1);
    name.resize(kNameSize, '\0');
    out += name;
    Put32(out, static_cast<uint32_t>(h.entries));
    Put32(out, h.size);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(h.firstTime));
    Put32(out, static_cast<uint32_t>(h.lastTime));
    return out;
}

std::string EncodeEntry(const Entry& e) {
    std::string body;
    Put32(body, e.time);
    Put32(body, e.session);
    Put32(body, e.objectId);
    Put16(body, e.classId);
    Put32(body, static_cast<uint32_t>(e.rc));
    PutText(body, e.operation);
    PutText(body, e.userName);
    PutText(body, e.detail);
    std::string out;
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

bool DecodeHeader(const std::string& bytes, Header* h, std::string* error) {
    if (bytes.size() < kHeaderSize)
        return Fail(error, "the file holds " + std::to_string(bytes.size()) +
                               " bytes, fewer than an archive header's " +
                               std::to_string(kHeaderSize));
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Fail(error, "the file does not start like a trace archive");
    Header out;
    out.created = static_cast<int32_t>(Get32(bytes, 5));
    // The name ends at its first zero byte, or after its 256 bytes when it has none.
    const char* name = bytes.data() + 9;
    out.repository.assign(name, strnlen(name, kNameSize));
    out.entries = static_cast<int32_t>(Get32(bytes, 265));
    out.size = Get32(bytes, 269);
    out.firstTime = static_cast<int32_t>(Get32(bytes, 281));
    out.lastTime = static_cast<int32_t>(Get32(bytes, 285));
    if (out.entries < 0) return Fail(error, "the header names a negative number of entries");
    *h = out;
    return true;
}

bool ReadArchive(const std::string& bytes, Header* h, std::vector<Entry>* entries,
                 std::string* error) {
    Header header;
    if (!DecodeHeader(bytes, &header, error)) return false;
    std::vector<Entry> read;
    size_t at = kHeaderSize;
    while (at < bytes.size()) {
        const std::string where = "entry " + std::to_string(read.size() + 1);
        if (bytes.size() - at < 4) return Fail(error, where + " is cut short");
        const uint32_t length = Get32(bytes, at);
        at += 4;
        if (length > bytes.size() - at)
            return Fail(error, where + " runs past the end of the file");
        if (length < kEntryFixed + 6) return Fail(error, where + " is too short for an entry");
        const size_t end = at + length;
        Entry e;
        e.time = Get32(bytes, at);
        e.session = Get32(bytes, at + 4);
        e.objectId = Get32(bytes, at + 8);
        e.classId = Get16(bytes, at + 12);
        e.rc = static_cast<int32_t>(Get32(bytes, at + 14));
        at += kEntryFixed;
        for (std::string* text : {&e.operation, &e.userName, &e.detail}) {
            if (end - at < 2) return Fail(error, where + " has a text running past its end");
            const uint16_t n = Get16(bytes, at);
            at += 2;
            if (n > end - at) return Fail(error, where + " has a text running past its end");
            text->assign(bytes, at, n);
            at += n;
        }
        if (at != end) return Fail(error, where + " holds bytes after its texts");
        read.push_back(std::move(e));
    }
    if (static_cast<size_t>(header.entries) != read.size())
        return Fail(error, "the header names " + std::to_string(header.entries) +
                               " entries, the file holds " + std::to_string(read.size()));
    // A new file's header gives no size until its first entries are archived.
    const bool fresh = header.size == 0 && read.empty();
    if (!fresh && header.size != bytes.size())
        return Fail(error, "the header gives a size of " + std::to_string(header.size) +
                               " bytes, the file has " + std::to_string(bytes.size()));
    if (h) *h = header;
    if (entries) *entries = std::move(read);
    return true;
}

} // namespace ArchiveFile
} // namespace objmodel
