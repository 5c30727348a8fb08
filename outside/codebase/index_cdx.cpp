// FoxPro compound indexes (.cdx): 512-byte nodes. The file starts with the header of the tag of
// tags, a compact index whose keys are the tag names (10 bytes) and whose record numbers are the
// file offsets of the tags' own headers; each tag has a 1024-byte header (root offset, key
// length, option byte, descending field at 502, key and FOR expressions from 512) and a B+ tree
// of compact leaves (entries packed as record number, duplicate count and trailing count, keys
// stored from the node's end without the bytes shared with the previous key and without trailing
// blanks) under interior nodes (key, record number and child offset, both big-endian, the key
// being the last key of the child).
#include <algorithm>
#include <cstring>
#include <set>

#include "outside/codebase/bytes.h"
#include "outside/codebase/index_build.h"

namespace codebase {
namespace {

constexpr size_t kNode = 512;
constexpr size_t kHeader = 1024;
constexpr int kTagNameLength = 10;
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint8_t kCompact = 0x20, kCompound = 0x40, kStructural = 0x80, kUnique = 0x01,
                  kFor = 0x08;
constexpr int kMaxDepth = 32;

int BitWidth(uint64_t value) {
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

struct Child {
    std::string lastKey;
    uint32_t lastRecord;
    uint32_t offset;
};

// Appends a zeroed node to the file image and gives its offset.
uint32_t NewNode(std::string* file) {
    const uint32_t at = static_cast<uint32_t>(file->size());
    file->append(kNode, '\0');
    return at;
}

void LinkSiblings(std::string* file, const std::vector<Child>& level) {
    for (size_t i = 0; i < level.size(); ++i) {
        auto* node = reinterpret_cast<uint8_t*>(file->data()) + level[i].offset;
        bytes::PutLe32(node + 4, i == 0 ? kNone : level[i - 1].offset);
        bytes::PutLe32(node + 8, i + 1 == level.size() ? kNone : level[i + 1].offset);
    }
}

// Writes a compact B+ tree of the entries (in stored order) into the file image; gives the root's
// offset. Keys are padded with blanks, which the leaves drop as trailing bytes.
uint32_t WriteTree(std::string* file, const std::vector<KeyEntry>& entries, int keyLength) {
    uint32_t maxRecord = 1;
    for (const KeyEntry& e : entries)
        maxRecord = std::max(maxRecord, e.record);
    const int countBits = BitWidth(uint64_t(keyLength));
    const int bytesPer = (BitWidth(maxRecord) + 2 * countBits + 7) / 8;
    const int recordBits = bytesPer * 8 - 2 * countBits;
    const uint64_t recordMask = recordBits >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << recordBits) - 1;
    const uint32_t countMask = (1u << countBits) - 1;

    std::vector<Child> level;
    size_t next = 0;
    do { // at least one leaf, also for no keys
        const uint32_t at = NewNode(file);
        auto* node = reinterpret_cast<uint8_t*>(file->data()) + at;
        size_t free = kNode - 24;
        size_t end = kNode;
        uint16_t count = 0;
        const std::string* previous = nullptr;
        while (next < entries.size()) {
            const std::string& key = entries[next].key;
            size_t trail = 0;
            while (trail < key.size() && key[key.size() - 1 - trail] == ' ')
                ++trail;
            size_t dup = 0;
            if (previous)
                while (dup < key.size() - trail && (*previous)[dup] == key[dup])
                    ++dup;
            const size_t stored = key.size() - dup - trail;
            if (free < size_t(bytesPer) + stored) break;
            uint64_t packed = entries[next].record | uint64_t(dup) << recordBits |
                              uint64_t(trail) << (recordBits + countBits);
            for (int b = 0; b < bytesPer; ++b)
                node[24 + count * bytesPer + b] = uint8_t(packed >> (8 * b));
            end -= stored;
            std::memcpy(node + end, key.data() + dup, stored);
            free -= bytesPer + stored;
            previous = &key;
            ++count;
            ++next;
        }
        bytes::PutLe16(node, 2);
        bytes::PutLe16(node + 2, count);
        bytes::PutLe16(node + 12, uint32_t(free));
        bytes::PutLe32(node + 14, uint32_t(recordMask));
        node[18] = uint8_t(countMask);
        node[19] = uint8_t(countMask);
        node[20] = uint8_t(recordBits);
        node[21] = uint8_t(countBits);
        node[22] = uint8_t(countBits);
        node[23] = uint8_t(bytesPer);
        level.push_back({count ? entries[next - 1].key : std::string(size_t(keyLength), ' '),
                         count ? entries[next - 1].record : 0, at});
    } while (next < entries.size());
    LinkSiblings(file, level);

    const size_t perNode = (kNode - 12) / size_t(keyLength + 8);
    while (level.size() > 1) {
        std::vector<Child> upper;
        const size_t groups = (level.size() + perNode - 1) / perNode;
        for (size_t g = 0, first = 0; g < groups; ++g) {
            // Even groups, so that no interior node is left with a single child.
            const size_t take = (level.size() - first) / (groups - g);
            const uint32_t at = NewNode(file);
            auto* node = reinterpret_cast<uint8_t*>(file->data()) + at;
            for (size_t i = 0; i < take; ++i) {
                const Child& c = level[first + i];
                uint8_t* entry = node + 12 + i * size_t(keyLength + 8);
                std::memcpy(entry, c.lastKey.data(), size_t(keyLength));
                bytes::PutBe32(entry + keyLength, c.lastRecord);
                bytes::PutBe32(entry + keyLength + 4, c.offset);
            }
            bytes::PutLe16(node, 0);
            bytes::PutLe16(node + 2, uint32_t(take));
            const Child& last = level[first + take - 1];
            upper.push_back({last.lastKey, last.lastRecord, at});
            first += take;
        }
        LinkSiblings(file, upper);
        level = std::move(upper);
    }
    auto* root = reinterpret_cast<uint8_t*>(file->data()) + level[0].offset;
    bytes::PutLe16(root, bytes::Le16(root) | 1);
    return level[0].offset;
}

void PutHeader(std::string* file, uint32_t at, uint32_t root, int keyLength, uint8_t options,
               bool descending, const std::string& key, const std::string& filter) {
    auto* h = reinterpret_cast<uint8_t*>(file->data()) + at;
    bytes::PutLe32(h, root);
    bytes::PutLe32(h + 4, kNone);
    bytes::PutLe16(h + 12, uint32_t(keyLength));
    h[14] = options;
    h[15] = 1;
    bytes::PutLe16(h + 502, descending ? 1 : 0);
    const size_t keySize = std::min<size_t>(key.size(), 511);
    const size_t filterSize = std::min<size_t>(filter.size(), 510 - keySize);
    std::memcpy(h + 512, key.data(), keySize);
    std::memcpy(h + 512 + keySize + 1, filter.data(), filterSize);
    bytes::PutLe16(h + 504, uint32_t(keySize + 1 + filterSize + 1));
    bytes::PutLe16(h + 506, uint32_t(filterSize + 1));
    bytes::PutLe16(h + 510, uint32_t(keySize + 1));
}

// The reader's walk: collects the leaf entries of a compact tree in order, checking every
// offset, count and length against the file.
class TreeReader {
  public:
    TreeReader(const std::string& file, int keyLength) : file_(file), keyLength_(keyLength) {}

    bool Walk(uint32_t offset, std::vector<KeyEntry>* out, int depth = 0) {
        if (depth > kMaxDepth || offset % kNode != 0 || uint64_t(offset) + kNode > file_.size())
            return false;
        if (!visited_.insert(offset).second) return false;
        const auto* node = reinterpret_cast<const uint8_t*>(file_.data()) + offset;
        const uint16_t count = bytes::Le16(node + 2);
        const size_t k = size_t(keyLength_);
        if (bytes::Le16(node) & 2) return Leaf(node, count, out);
        if (12 + count * (k + 8) > kNode) return false;
        for (uint16_t i = 0; i < count; ++i)
            if (!Walk(bytes::Be32(node + 12 + i * (k + 8) + k + 4), out, depth + 1)) return false;
        return true;
    }

  private:
    bool Leaf(const uint8_t* node, uint16_t count, std::vector<KeyEntry>* out) {
        const uint64_t recordMask = bytes::Le32(node + 14);
        const uint8_t dupMask = node[18], trailMask = node[19];
        const int recordBits = node[20], dupBits = node[21];
        const int bytesPer = node[23];
        if (bytesPer < 1 || bytesPer > 8 || recordBits + dupBits > 64) return false;
        if (24 + size_t(count) * size_t(bytesPer) > kNode) return false;
        size_t end = kNode;
        std::string previous(size_t(keyLength_), ' ');
        for (uint16_t i = 0; i < count; ++i) {
            uint64_t packed = 0;
            for (int b = 0; b < bytesPer; ++b)
                packed |= uint64_t(node[24 + i * bytesPer + b]) << (8 * b);
            const uint32_t record = uint32_t(packed & recordMask);
            const size_t dup = size_t((packed >> recordBits) & dupMask);
            const size_t trail = size_t((packed >> (recordBits + dupBits)) & trailMask);
            if (dup + trail > size_t(keyLength_)) return false;
            const size_t stored = size_t(keyLength_) - dup - trail;
            if (end < 24 + size_t(count) * size_t(bytesPer) + stored) return false;
            end -= stored;
            std::string key = previous.substr(0, dup);
            key.append(reinterpret_cast<const char*>(node) + end, stored);
            key.append(trail, ' ');
            out->push_back({key, record});
            previous = std::move(key);
        }
        return true;
    }

    const std::string& file_;
    int keyLength_;
    std::set<uint32_t> visited_;
};

// A tag's header at an offset of the file image; false when it does not fit.
bool ReadHeader(const std::string& file, uint32_t at, TagInfo* tag, uint32_t* root,
                int* keyLength) {
    if (uint64_t(at) + kHeader > file.size()) return false;
    const auto* h = reinterpret_cast<const uint8_t*>(file.data()) + at;
    *root = bytes::Le32(h);
    *keyLength = bytes::Le16(h + 12);
    tag->typeByte = h[14];
    tag->descending = static_cast<int16_t>(bytes::Le16(h + 502));
    tag->unique = 0;
    tag->key = bytes::FixedText(h + 512, 512);
    const size_t after = tag->key.size() + 1;
    tag->filter = after < 512 ? bytes::FixedText(h + 512 + after, 512 - after) : std::string();
    tag->hasFilter = (tag->typeByte & kFor) != 0 || !tag->filter.empty();
    return *keyLength >= 1 && *keyLength <= 240;
}

} // namespace

int WriteCdx(Engine& engine, const std::string& path, const std::vector<CollectedTag>& tags) {
    std::string file(kHeader, '\0');
    std::vector<KeyEntry> names;
    for (const CollectedTag& tag : tags) {
        const uint32_t at = static_cast<uint32_t>(file.size());
        file.append(kHeader, '\0');
        const uint32_t root = WriteTree(&file, tag.entries, tag.keyLength);
        uint8_t options = kCompact;
        if (tag.spec.unique) options |= kUnique;
        if (!tag.spec.filter.empty()) options |= kFor;
        PutHeader(&file, at, root, tag.keyLength, options, tag.spec.descending, tag.spec.key,
                  tag.spec.filter);
        std::string name = tag.spec.name;
        name.resize(kTagNameLength, ' ');
        names.push_back({name, at});
    }
    std::sort(names.begin(), names.end(),
              [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; });
    const uint32_t root = WriteTree(&file, names, kTagNameLength);
    PutHeader(&file, 0, root, kTagNameLength, kCompact | kCompound | kStructural, false, "", "");
    return WriteNewFile(engine, path, file);
}

int ReadCdxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags) {
    std::string file;
    if (const int rc = ReadWholeFile(engine, path, &file); rc < 0) return rc;
    TagInfo top;
    uint32_t root = 0;
    int keyLength = 0;
    std::vector<KeyEntry> names;
    if (!ReadHeader(file, 0, &top, &root, &keyLength) ||
        !TreeReader(file, keyLength).Walk(root, &names))
        return engine.Raise(Error::kIndex, path.c_str(), "Damaged tag list");
    for (const KeyEntry& entry : names) {
        TagInfo tag;
        uint32_t tagRoot = 0;
        int tagKeyLength = 0;
        if (!ReadHeader(file, entry.record, &tag, &tagRoot, &tagKeyLength))
            return engine.Raise(Error::kIndex, path.c_str(), "Damaged tag header");
        std::string name = entry.key;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
            name.pop_back();
        tag.name = name;
        tags->push_back(std::move(tag));
    }
    return 0;
}

} // namespace codebase
