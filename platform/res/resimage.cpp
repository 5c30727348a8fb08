// Reader of compiled resource images.
#include "platform/res/resimage.h"

#include "platform/win/codepage.h"

namespace platform::res {
namespace {

// Bounds-checked little-endian reads from [begin, end).
class Reader {
  public:
    Reader(const BYTE* begin, size_t size) : p_(begin), size_(size) {}
    size_t Pos() const { return pos_; }
    bool Ok() const { return ok_; }
    bool Skip(size_t n) {
        if (!ok_ || n > size_ - pos_) return ok_ = false;
        pos_ += n;
        return true;
    }
    bool AlignTo4() { return Skip((4 - pos_ % 4) % 4); }
    WORD Word() {
        if (!ok_ || size_ - pos_ < 2) {
            ok_ = false;
            return 0;
        }
        const WORD v = static_cast<WORD>(p_[pos_] | (p_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    DWORD Dword() {
        const DWORD lo = Word();
        const DWORD hi = Word();
        return lo | (hi << 16);
    }
    // A resource type or name field: 0xFFFF + id, or a NUL-terminated UTF-16 string.
    ResName Name() {
        const WORD first = Word();
        if (!ok_) return {};
        if (first == 0xFFFF) return ResName::FromId(Word());
        std::u16string text;
        for (WORD w = first; ok_ && w != 0; w = Word())
            text.push_back(static_cast<char16_t>(w));
        return ResName::FromString(WideToAnsi(text));
    }

  private:
    const BYTE* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Size of the header fields after the name, and of the smallest possible header.
constexpr size_t kFixedTail = 16;
constexpr size_t kMinHeader = 8 + 4 + 4 + kFixedTail;

} // namespace

ResName ResName::FromId(WORD id) {
    ResName n;
    n.isId = true;
    n.id = id;
    return n;
}

ResName ResName::FromString(std::string_view text) {
    ResName n;
    n.isId = false;
    n.text.reserve(text.size());
    for (char c : text)
        n.text.push_back(static_cast<char>(ToUpper1252(static_cast<unsigned char>(c))));
    return n;
}

ResName ResName::FromLookup(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return FromId(LOWORD(name));
    std::string_view text(name);
    if (text.size() >= 2 && text.size() <= 6 && text[0] == '#') {
        unsigned value = 0;
        bool digits = true;
        for (char c : text.substr(1)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (digits && value <= 0xFFFF) return FromId(static_cast<WORD>(value));
    }
    return FromString(text);
}

ResourceIndex::ResourceIndex(const BYTE* image, size_t size) {
    if (!image) return;
    size_t pos = 0;
    while (pos < size) {
        const size_t left = size - pos;
        if (left < kMinHeader) {
            // Anything but padding at the end is a cut-off entry.
            for (size_t i = pos; i < size; ++i)
                if (image[i] != 0) damaged_ = true;
            break;
        }
        Reader head(image + pos, left);
        const DWORD dataSize = head.Dword();
        const DWORD headerSize = head.Dword();
        // Without believable sizes the next entry cannot be found: stop here.
        if (headerSize < kMinHeader || headerSize > left || dataSize > left - headerSize) {
            damaged_ = true;
            break;
        }
        const size_t entrySize = static_cast<size_t>(headerSize) + dataSize;

        // The header fields must lie inside the header's own length; an entry whose fields do
        // not is skipped, but the entries after it are still read.
        Reader fields(image + pos, headerSize);
        fields.Skip(8);
        ResName type = fields.Name();
        ResName name = fields.Name();
        fields.AlignTo4();
        fields.Dword(); // data version
        fields.Word();  // memory flags
        const WORD language = fields.Word();
        fields.Dword(); // version
        fields.Dword(); // characteristics
        if (!fields.Ok()) {
            damaged_ = true;
        } else if (!(type.isId && type.id == 0)) { // type 0: the empty leading entry
            ResEntry e;
            e.type = std::move(type);
            e.name = std::move(name);
            e.language = language;
            e.data = image + pos + headerSize;
            e.size = dataSize;
            entries_.push_back(std::move(e));
        }

        const size_t padded = entrySize + (4 - entrySize % 4) % 4;
        if (padded >= left) break;
        pos += padded;
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        byKey_.emplace(std::make_pair(entries_[i].type, entries_[i].name), i);
}

const ResEntry* ResourceIndex::Find(const ResName& type, const ResName& name) const {
    auto it = byKey_.find(std::make_pair(type, name));
    return it == byKey_.end() ? nullptr : &entries_[it->second];
}

bool ResourceIndex::Owns(const ResEntry* entry) const {
    if (!entry || entries_.empty()) return false;
    const auto p = reinterpret_cast<uintptr_t>(entry);
    const auto first = reinterpret_cast<uintptr_t>(entries_.data());
    if (p < first) return false;
    const uintptr_t offset = p - first;
    return offset % sizeof(ResEntry) == 0 && offset / sizeof(ResEntry) < entries_.size();
}

} // namespace platform::res
