// dBase IV multiple indexes (.mdx): 512-byte pages, 1024-byte blocks (two pages). Pages 0 to 3
// hold the file header (544 bytes: version, dates, table name, block size, tag counts, page
// count) and the tag table (32-byte entries: header page, name, key format, the threads of the
// tags' binary tree by name, key type). Each tag has a header block (root page, key format byte
// with 0x08 descending and 0x40 unique, key type, key length, keys per block, key item length,
// the 16-bit unique field at 22, the key expression from 24, a FOR flag at 245 and the FOR
// expression from 736) and a B+ tree of blocks: a count, then items of a 32-bit reference and
// the key; leaves refer to records and end with a zero reference, interior blocks refer to
// children (pages), each key being the last key of its child, and end with the page of the
// child that follows the last key.
#include <algorithm>
#include <cstring>

#include "outside/codebase/bytes.h"
#include "outside/codebase/index_build.h"
#include "platform/win/clock.h"

namespace codebase {
namespace {

constexpr size_t kPage = 512;
constexpr size_t kBlock = 1024;
constexpr size_t kPagesPerBlock = kBlock / kPage;
constexpr size_t kTagTable = 544;
constexpr size_t kTagEntry = 32;
constexpr size_t kTagTableEntries = 48;
constexpr size_t kFirstTagPage = 4;
constexpr size_t kFilterAt = 736;
constexpr size_t kExpressionSize = 220;
constexpr uint8_t kDescending = 0x08, kField = 0x10, kUnique = 0x40;

struct Child {
    std::string lastKey;
    uint32_t page;
};

size_t ItemLength(int keyLength) {
    return 4 + (size_t(keyLength) + 3) / 4 * 4;
}

uint32_t NewBlock(std::string* file) {
    const uint32_t page = static_cast<uint32_t>(file->size() / kPage);
    file->append(kBlock, '\0');
    return page;
}

uint8_t* BlockAt(std::string* file, uint32_t page) {
    return reinterpret_cast<uint8_t*>(file->data()) + size_t(page) * kPage;
}

uint32_t WriteTree(std::string* file, const std::vector<KeyEntry>& entries, int keyLength) {
    const size_t item = ItemLength(keyLength);
    const size_t perBlock = (kBlock - 12) / item;
    std::vector<Child> level;
    size_t next = 0;
    do {
        const uint32_t page = NewBlock(file);
        uint8_t* block = BlockAt(file, page);
        const size_t take = std::min(perBlock, entries.size() - next);
        for (size_t i = 0; i < take; ++i) {
            uint8_t* at = block + 8 + i * item;
            bytes::PutLe32(at, entries[next + i].record);
            std::memcpy(at + 4, entries[next + i].key.data(), size_t(keyLength));
        }
        bytes::PutLe32(block, uint32_t(take));
        next += take;
        level.push_back({take ? entries[next - 1].key : std::string(size_t(keyLength), ' '), page});
    } while (next < entries.size());

    // An interior block of n keys has n + 1 children.
    while (level.size() > 1) {
        std::vector<Child> upper;
        const size_t groups = (level.size() + perBlock) / (perBlock + 1);
        for (size_t g = 0, first = 0; g < groups; ++g) {
            const size_t take = (level.size() - first) / (groups - g);
            const uint32_t page = NewBlock(file);
            uint8_t* block = BlockAt(file, page);
            for (size_t i = 0; i + 1 < take; ++i) {
                uint8_t* at = block + 8 + i * item;
                bytes::PutLe32(at, level[first + i].page);
                std::memcpy(at + 4, level[first + i].lastKey.data(), size_t(keyLength));
            }
            bytes::PutLe32(block, uint32_t(take - 1));
            bytes::PutLe32(block + 8 + (take - 1) * item, level[first + take - 1].page);
            upper.push_back({level[first + take - 1].lastKey, page});
            first += take;
        }
        level = std::move(upper);
    }
    return level[0].page;
}

void PutDate(uint8_t* at) {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    at[0] = uint8_t((today.wYear - 1900) & 0xFF);
    at[1] = uint8_t(today.wMonth);
    at[2] = uint8_t(today.wDay);
}

} // namespace

int WriteMdx(Engine& engine, const std::string& path, const std::string& tableName,
             const std::vector<CollectedTag>& tags, bool production) {
    std::string file(kFirstTagPage * kPage, '\0');
    std::vector<uint32_t> headerPages;
    for (const CollectedTag& tag : tags) {
        const uint32_t headerPage = NewBlock(&file);
        const uint32_t root = WriteTree(&file, tag.entries, tag.keyLength);
        uint8_t* h = BlockAt(&file, headerPage);
        uint8_t format = tag.keyIsField ? kField : 0;
        if (tag.spec.descending) format |= kDescending;
        if (tag.spec.unique) format |= kUnique;
        bytes::PutLe32(h, root);
        bytes::PutLe32(h + 4, uint32_t(file.size() / kPage));
        h[8] = format;
        h[9] = 'C';
        bytes::PutLe16(h + 12, uint32_t(tag.keyLength));
        bytes::PutLe16(h + 14, uint32_t((kBlock - 12) / ItemLength(tag.keyLength)));
        bytes::PutLe16(h + 16, 0);
        bytes::PutLe16(h + 18, uint32_t(ItemLength(tag.keyLength)));
        if (tag.spec.unique) h[23] = kUnique;
        bytes::PutFixedText(h + 24, kExpressionSize + 1, tag.spec.key);
        if (!tag.spec.filter.empty()) {
            h[245] = 1;
            bytes::PutFixedText(h + kFilterAt, kBlock - kFilterAt, tag.spec.filter);
        }
        h[246] = tag.entries.empty() ? 0 : 1;
        headerPages.push_back(headerPage);
    }

    auto* f = reinterpret_cast<uint8_t*>(file.data());
    f[0] = 2;
    PutDate(f + 1);
    bytes::PutFixedText(f + 4, 16, tableName.substr(0, 15));
    bytes::PutLe16(f + 20, kPagesPerBlock);
    bytes::PutLe16(f + 22, kBlock);
    f[24] = production ? 1 : 0;
    f[25] = kTagTableEntries;
    f[26] = kTagEntry;
    bytes::PutLe16(f + 28, uint32_t(tags.size()));
    bytes::PutLe32(f + 32, uint32_t(file.size() / kPage));
    PutDate(f + 44);
    for (size_t i = 0; i < tags.size(); ++i) {
        uint8_t* e = f + kTagTable + i * kTagEntry;
        bytes::PutLe32(e, headerPages[i]);
        bytes::PutFixedText(e + 4, 11, tags[i].spec.name);
        e[15] = tags[i].keyIsField ? kField : 0;
        e[19] = 2;
        e[20] = 'C';
        // The tags form a binary tree by name (entries numbered from 1), rooted at the first.
        if (i == 0) continue;
        size_t at = 0;
        for (;;) {
            uint8_t* parent = f + kTagTable + at * kTagEntry;
            const bool less = tags[i].spec.name < tags[at].spec.name;
            const uint8_t child = parent[less ? 16 : 17];
            if (child == 0) {
                parent[less ? 16 : 17] = uint8_t(i + 1);
                e[18] = uint8_t(at + 1);
                break;
            }
            at = child - 1u;
        }
    }
    return WriteNewFile(engine, path, file);
}

int ReadMdxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags) {
    std::string file;
    if (const int rc = ReadWholeFile(engine, path, &file); rc < 0) return rc;
    if (file.size() < kTagTable)
        return engine.Raise(Error::kIndex, path.c_str(), "The header is cut short");
    const auto* f = reinterpret_cast<const uint8_t*>(file.data());
    const size_t entryLength = f[26] ? f[26] : kTagEntry;
    const size_t used = bytes::Le16(f + 28);
    if (entryLength < 21) return engine.Raise(Error::kIndex, path.c_str(), "Bad tag table");
    for (size_t i = 0; i < used; ++i) {
        const size_t at = kTagTable + i * entryLength;
        if (at + entryLength > file.size())
            return engine.Raise(Error::kIndex, path.c_str(), "Bad tag table");
        const uint8_t* e = f + at;
        const uint64_t header = uint64_t(bytes::Le32(e)) * kPage;
        if (header + kBlock > file.size())
            return engine.Raise(Error::kIndex, path.c_str(), "Bad tag header");
        const uint8_t* h = f + header;
        TagInfo tag;
        tag.name = bytes::FixedText(e + 4, 11);
        while (!tag.name.empty() && tag.name.back() == ' ')
            tag.name.pop_back();
        tag.typeByte = h[8];
        tag.unique = static_cast<int16_t>(bytes::Le16(h + 22));
        tag.descending = 0;
        tag.key = bytes::FixedText(h + 24, kExpressionSize + 1);
        tag.hasFilter = h[245] != 0;
        if (tag.hasFilter) tag.filter = bytes::FixedText(h + kFilterAt, kBlock - kFilterAt);
        tags->push_back(std::move(tag));
    }
    return 0;
}

} // namespace codebase
