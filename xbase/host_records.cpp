// The host records in global blocks, field by field, little-endian.
#include "xbase/host_records.h"

#include <cstring>

#include "xbase/xbase.h"

namespace xbase {
namespace {

constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;

void Put16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(uint32_t(v) >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
int16_t Get16(const uint8_t* p) {
    return int16_t(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A locked block, unlocked when the object goes.
class Locked {
  public:
    explicit Locked(HGLOBAL block)
        : block_(block), data_(static_cast<uint8_t*>(GlobalLock(block))) {}
    ~Locked() {
        if (data_) GlobalUnlock(block_);
    }
    uint8_t* data() const { return data_; }

  private:
    HGLOBAL block_;
    uint8_t* data_;
};

} // namespace

bool LoadDatabase(HGLOBAL handle, DatabaseState* state) {
    if (!handle || GlobalSize(handle) != XBASE_DB_HANDLE_SIZE) return false;
    Locked block(handle);
    const uint8_t* p = block.data();
    if (!p) return false;
    state->table = Get32(p);
    state->counter = int32_t(Get32(p + 4));
    state->fields = int32_t(Get32(p + 8));
    state->directory = Get32(p + 12);
    state->fetchStarted = Get16(p + 16);
    return true;
}

bool StoreDatabase(HGLOBAL handle, const DatabaseState& state) {
    if (!handle || GlobalSize(handle) != XBASE_DB_HANDLE_SIZE) return false;
    Locked block(handle);
    uint8_t* p = block.data();
    if (!p) return false;
    Put32(p, state.table);
    Put32(p + 4, uint32_t(state.counter));
    Put32(p + 8, uint32_t(state.fields));
    Put32(p + 12, state.directory);
    Put16(p + 16, state.fetchStarted);
    return true;
}

HGLOBAL NewDatabase(const DatabaseState& state) {
    const HGLOBAL handle = GlobalAlloc(kBlockFlags, XBASE_DB_HANDLE_SIZE);
    if (handle) StoreDatabase(handle, state);
    return handle;
}

HGLOBAL NewTextBlock(const std::string& text) {
    const HGLOBAL block = GlobalAlloc(kBlockFlags, text.size() + 1);
    if (!block) return nullptr;
    Locked locked(block);
    std::memcpy(locked.data(), text.c_str(), text.size() + 1);
    return block;
}

std::string TextOfBlock(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    if (size == 0) return {};
    Locked locked(block);
    const auto* p = reinterpret_cast<const char*>(locked.data());
    return std::string(p, strnlen(p, size));
}

std::vector<ColumnSpec> ReadColumns(const void* columns, int32_t count) {
    std::vector<ColumnSpec> out;
    if (!columns) return out;
    const auto* p = static_cast<const uint8_t*>(columns);
    for (int32_t i = 0; i < count; ++i, p += XBASE_COLUMN_DESC_SIZE) {
        ColumnSpec c;
        c.type = Get16(p + XBASE_COLUMN_TYPE_AT);
        c.width = Get16(p + XBASE_COLUMN_WIDTH_AT);
        c.decimals = Get16(p + XBASE_COLUMN_DECIMALS_AT);
        const auto* name = reinterpret_cast<const char*>(p + XBASE_COLUMN_NAME_AT);
        c.name.assign(name, strnlen(name, XBASE_COLUMN_NAME_SIZE));
        out.push_back(std::move(c));
    }
    return out;
}

HGLOBAL NewColumnArray(const std::vector<ColumnSpec>& columns) {
    const HGLOBAL block = GlobalAlloc(kBlockFlags, columns.size() * XBASE_COLUMN_DESC_SIZE);
    if (!block) return nullptr;
    Locked locked(block);
    uint8_t* p = locked.data();
    for (const ColumnSpec& c : columns) {
        Put16(p + XBASE_COLUMN_TYPE_AT, c.type);
        Put16(p + XBASE_COLUMN_WIDTH_AT, c.width);
        Put16(p + XBASE_COLUMN_DECIMALS_AT, c.decimals);
        const size_t n = std::min<size_t>(c.name.size(), XBASE_COLUMN_NAME_SIZE - 1);
        std::memcpy(p + XBASE_COLUMN_NAME_AT, c.name.data(), n);
        p += XBASE_COLUMN_DESC_SIZE;
    }
    return block;
}

HGLOBAL NewTagArray(const std::vector<codebase::TagInfo>& tags) {
    const HGLOBAL block = GlobalAlloc(kBlockFlags, tags.size() * XBASE_INDEX_TAG_SIZE);
    if (!block) return nullptr;
    std::vector<HGLOBAL> texts;
    bool failed = false;
    {
        Locked locked(block);
        uint8_t* p = locked.data();
        for (const codebase::TagInfo& tag : tags) {
            const TagFlags flags = FlagsOf(tag);
            Put16(p + XBASE_TAG_FIRST_AT, flags.first);
            Put16(p + XBASE_TAG_UNIQUE_AT, flags.unique);
            Put16(p + XBASE_TAG_DESCENDING_AT, flags.descending);
            const size_t n = std::min<size_t>(tag.name.size(), XBASE_TAG_NAME_SIZE - 1);
            std::memcpy(p + XBASE_TAG_NAME_AT, tag.name.data(), n);
            const HGLOBAL key = NewTextBlock(tag.key);
            const HGLOBAL filter = tag.hasFilter ? NewTextBlock(tag.filter) : nullptr;
            failed = failed || !key || (tag.hasFilter && !filter);
            texts.push_back(key);
            texts.push_back(filter);
            Put32(p + XBASE_TAG_KEY_AT, HandleToULong(key));
            Put32(p + XBASE_TAG_FILTER_AT, HandleToULong(filter));
            p += XBASE_INDEX_TAG_SIZE;
        }
    }
    if (!failed) return block;
    for (HGLOBAL text : texts)
        GlobalFree(text);
    GlobalFree(block);
    return nullptr;
}

} // namespace xbase
