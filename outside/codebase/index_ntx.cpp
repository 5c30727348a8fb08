// Clipper indexes (.ntx): one tag per file, 1024-byte pages. The header page holds the
// signature (6), the root's offset, the item size (key + 8) and key size, the items per page and
// half of it, the key expression (22), the 16-bit unique field (278), a descending byte (280),
// the FOR expression (282) and the tag name (538). Pages form a B-tree whose keys are not
// repeated: a page holds a count, a table of item offsets (items per page + 1) and the items,
// each a child page offset (0 in leaves), a record number and the key; the item after the last
// key carries only the child with the greater keys.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "outside/codebase/bytes.h"
#include "outside/codebase/file.h"
#include "outside/codebase/index_build.h"

namespace codebase {
namespace {

constexpr size_t kPage = 1024;
constexpr size_t kKeyExpression = 22, kUniqueAt = 278, kDescendAt = 280, kForExpression = 282,
                 kTagNameAt = 538;
constexpr size_t kExpressionSize = 256;

class TreeWriter {
  public:
    TreeWriter(std::string* file, int keyLength) : file_(file), key_(size_t(keyLength)) {
        itemSize_ = key_ + 8;
        maxItems_ = (kPage - 2) / (itemSize_ + 2) - 1;
        if (maxItems_ % 2) --maxItems_; // the half page must be exact
    }
    size_t maxItems() const { return maxItems_; }
    size_t itemSize() const { return itemSize_; }

    // The entries [first, first + count) as a tree of the given height; gives the page offset.
    uint32_t Build(const std::vector<KeyEntry>& e, size_t first, size_t count, int height) {
        const uint32_t at = static_cast<uint32_t>(file_->size());
        file_->append(kPage, '\0');
        std::vector<uint32_t> children;
        std::vector<size_t> keys; // indexes into e of the keys this page holds
        if (height == 1) {
            for (size_t i = 0; i < count; ++i)
                keys.push_back(first + i);
        } else {
            // k keys separate k + 1 subtrees of even size.
            const uint64_t below = Capacity(height - 1);
            size_t k = size_t((count + 1 + below) / (below + 1)) - 1;
            if (k < 1) k = 1;
            const size_t rest = count - k;
            size_t start = first;
            for (size_t s = 0; s <= k; ++s) {
                const size_t size = rest / (k + 1) + (s < rest % (k + 1) ? 1 : 0);
                children.push_back(Build(e, start, size, height - 1));
                start += size;
                if (s < k) keys.push_back(start++);
            }
        }
        uint8_t* page = reinterpret_cast<uint8_t*>(file_->data()) + at;
        const size_t itemsStart = 2 + 2 * (maxItems_ + 1);
        for (size_t i = 0; i <= maxItems_; ++i)
            bytes::PutLe16(page + 2 + 2 * i, uint32_t(itemsStart + i * itemSize_));
        for (size_t i = 0; i < keys.size(); ++i) {
            uint8_t* item = page + itemsStart + i * itemSize_;
            bytes::PutLe32(item, children.empty() ? 0 : children[i]);
            bytes::PutLe32(item + 4, e[keys[i]].record);
            std::memcpy(item + 8, e[keys[i]].key.data(), key_);
        }
        if (!children.empty())
            bytes::PutLe32(page + itemsStart + keys.size() * itemSize_, children.back());
        bytes::PutLe16(page, uint32_t(keys.size()));
        return at;
    }

    // Keys a tree of this height holds at most.
    uint64_t Capacity(int height) const {
        uint64_t c = 0;
        for (int h = 0; h < height && c < (uint64_t(1) << 40); ++h)
            c = c * (maxItems_ + 1) + maxItems_;
        return c;
    }

  private:
    std::string* file_;
    size_t key_;
    size_t itemSize_ = 0;
    size_t maxItems_ = 0;
};

} // namespace

int WriteNtx(Engine& engine, const std::string& path, const CollectedTag& tag) {
    std::string file(kPage, '\0');
    TreeWriter writer(&file, tag.keyLength);
    if (writer.maxItems() < 2)
        return engine.Raise(Error::kExpression, tag.spec.key.c_str(), "Key too long");
    int height = 1;
    while (writer.Capacity(height) < tag.entries.size())
        ++height;
    const uint32_t root = writer.Build(tag.entries, 0, tag.entries.size(), height);
    auto* h = reinterpret_cast<uint8_t*>(file.data());
    bytes::PutLe16(h, 6);
    bytes::PutLe16(h + 2, 1);
    bytes::PutLe32(h + 4, root);
    bytes::PutLe32(h + 8, 0);
    bytes::PutLe16(h + 12, uint32_t(writer.itemSize()));
    bytes::PutLe16(h + 14, uint32_t(tag.keyLength));
    bytes::PutLe16(h + 16, 0);
    bytes::PutLe16(h + 18, uint32_t(writer.maxItems()));
    bytes::PutLe16(h + 20, uint32_t(writer.maxItems() / 2));
    bytes::PutFixedText(h + kKeyExpression, kExpressionSize, tag.spec.key);
    if (tag.spec.unique) h[kUniqueAt] = 1;
    if (tag.spec.descending) h[kDescendAt] = 1;
    bytes::PutFixedText(h + kForExpression, kExpressionSize, tag.spec.filter);
    bytes::PutFixedText(h + kTagNameAt, 11, tag.spec.name);
    return WriteNewFile(engine, path, file);
}

int ReadNtxTags(Engine& engine, const std::string& path, std::vector<TagInfo>* tags) {
    std::string file;
    if (const int rc = ReadWholeFile(engine, path, &file); rc < 0) return rc;
    if (file.size() < kPage)
        return engine.Raise(Error::kIndex, path.c_str(), "The header is cut short");
    const auto* h = reinterpret_cast<const uint8_t*>(file.data());
    const uint16_t signature = bytes::Le16(h);
    if (signature != 3 && signature != 6 && signature != 0x106)
        return engine.Raise(Error::kIndex, path.c_str(), "Not a Clipper index");
    TagInfo tag;
    tag.name = bytes::FixedText(h + kTagNameAt, 11);
    if (tag.name.empty()) {
        // Older files carry no name: the tag is named after the file.
        tag.name = BaseName(path).substr(0, 10);
        for (char& c : tag.name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    tag.key = bytes::FixedText(h + kKeyExpression, kExpressionSize);
    tag.filter = bytes::FixedText(h + kForExpression, kExpressionSize);
    tag.hasFilter = !tag.filter.empty();
    tag.unique = static_cast<int16_t>(bytes::Le16(h + kUniqueAt));
    tag.descending = h[kDescendAt];
    tag.typeByte = 0;
    tags->push_back(std::move(tag));
    return 0;
}

} // namespace codebase
