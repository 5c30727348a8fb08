// Tables: the data file's header, the record buffer, reading records through a read-ahead
// buffer and appending them through a write buffer, with their memo texts.
#include "outside/codebase/table.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "outside/codebase/bytes.h"
#include "platform/win/clock.h"

namespace codebase {
namespace {

constexpr size_t kReadAhead = 64 * 1024;
constexpr size_t kWriteBehind = 1024 * 1024;
constexpr char kEndOfData = 0x1A;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An integer as a numeric field shows it: right-aligned, with `decimals` zeros after the point;
// nothing when it does not fit the width.
std::optional<std::string> FormatInteger(int32_t value, int width, int decimals) {
    char text[48];
    int n = decimals > 0 ? std::snprintf(text, sizeof text, "%d.%0*d", value, decimals, 0)
                         : std::snprintf(text, sizeof text, "%d", value);
    if (n < 0 || n > width) return std::nullopt;
    return std::string(size_t(width - n), ' ') + std::string(text, size_t(n));
}

// "AMOUNT N(10,2)": a field as a refusal names it.
std::string FieldShape(const Field& f) {
    std::string shape = f.name + " " + f.type + "(" + std::to_string(f.width);
    if (f.decimals > 0) shape.append(",").append(std::to_string(f.decimals));
    return shape + ")";
}

} // namespace

int Table::ReadLayout(const File& file, TableLayout* layout) {
    uint8_t head[32];
    if (file.ReadAt(0, head, sizeof head) != long(sizeof head)) return Error::kData;
    TableLayout out;
    out.version = head[0];
    out.records = bytes::Le32(head + 4);
    out.headerLength = bytes::Le16(head + 8);
    out.recordLength = bytes::Le16(head + 10);
    out.flags = head[28];
    out.languageId = head[29];
    if (out.headerLength < 33 || out.recordLength < 1) return Error::kData;
    std::string header(out.headerLength, '\0');
    if (file.ReadAt(0, header.data(), header.size()) != long(header.size())) return Error::kData;
    const auto* h = reinterpret_cast<const uint8_t*>(header.data());
    int offset = 1;
    for (size_t at = 32; at + 32 <= header.size() && h[at] != 0x0D; at += 32) {
        Field f;
        f.name = bytes::FixedText(h + at, 11);
        f.type = static_cast<char>(h[at + 11]);
        f.width = h[at + 16];
        f.decimals = h[at + 17];
        f.offset = offset;
        if (f.width == 0 || f.name.empty()) return Error::kData;
        offset += f.width;
        if (offset > out.recordLength) return Error::kData;
        out.fields.push_back(std::move(f));
    }
    // A file cut short holds fewer records than its header counts: read those it holds.
    const uint64_t size = file.Size();
    const uint64_t held =
        size > out.headerLength ? (size - out.headerLength) / out.recordLength : 0;
    if (out.records > held) out.records = static_cast<uint32_t>(held);
    *layout = std::move(out);
    return 0;
}

std::string Table::LayoutBytes(const TableLayout& layout, Format format) {
    std::string header(layout.headerLength, '\0');
    auto* h = reinterpret_cast<uint8_t*>(header.data());
    SYSTEMTIME today{};
    GetLocalTime(&today);
    h[0] = layout.version;
    h[1] = static_cast<uint8_t>((today.wYear - 1900) & 0xFF);
    h[2] = static_cast<uint8_t>(today.wMonth);
    h[3] = static_cast<uint8_t>(today.wDay);
    bytes::PutLe32(h + 4, layout.records);
    bytes::PutLe16(h + 8, layout.headerLength);
    bytes::PutLe16(h + 10, layout.recordLength);
    h[28] = layout.flags;
    h[29] = layout.languageId;
    size_t at = 32;
    for (const Field& f : layout.fields) {
        bytes::PutFixedText(h + at, 11, f.name);
        h[at + 11] = static_cast<uint8_t>(f.type);
        if (format == Format::kFoxPro) bytes::PutLe32(h + at + 12, uint32_t(f.offset));
        h[at + 16] = static_cast<uint8_t>(f.width);
        h[at + 17] = static_cast<uint8_t>(f.decimals);
        at += 32;
    }
    h[at] = 0x0D;
    return header;
}

Table::Table(Engine& engine, std::string path, File data, TableLayout layout,
             std::unique_ptr<MemoStore> memo)
    : engine_(engine), path_(std::move(path)), data_(std::move(data)), layout_(std::move(layout)),
      memo_(std::move(memo)) {
    record_.assign(layout_.recordLength, ' ');
    pendingMemos_.resize(layout_.fields.size());
    flushedCount_ = layout_.records;
}

Table::~Table() = default;

const Field* Table::FieldAt(int number) const {
    if (number < 1 || number > FieldCount()) return nullptr;
    return &layout_.fields[size_t(number - 1)];
}

int Table::FieldNumber(std::string_view name) const {
    for (size_t i = 0; i < layout_.fields.size(); ++i)
        if (EqualNoCase(layout_.fields[i].name, name)) return int(i + 1);
    return 0;
}

int Table::FailWith(int code, const char* detail2) {
    return engine_.Raise(code, path_.c_str(), detail2);
}

int Table::Top() {
    return Go(1);
}

int Table::Skip() {
    if (!engine_.Ready()) return engine_.settings.errorCode;
    if (pending_) return Go(1);
    return Go(recordNumber_ + 1);
}

int Table::Go(uint32_t number) {
    if (!engine_.Ready()) return engine_.settings.errorCode;
    if (const int rc = Flush(); rc < 0) return rc;
    pending_ = false;
    if (number == 0 || number > layout_.records) {
        recordNumber_ = layout_.records + 1;
        record_.assign(layout_.recordLength, ' ');
        memoRecord_ = 0;
        return kEndOfFile;
    }
    return Load(number);
}

int Table::Load(uint32_t number) {
    const size_t length = layout_.recordLength;
    if (number < readFirst_ || number >= readFirst_ + readCount_) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(
            layout_.records - number + 1, std::max<size_t>(1, kReadAhead / length)));
        readBuffer_.resize(size_t(want) * length);
        const long got = data_.ReadAt(layout_.headerLength + uint64_t(number - 1) * length,
                                      readBuffer_.data(), readBuffer_.size());
        readFirst_ = number;
        readCount_ = got > 0 ? static_cast<uint32_t>(size_t(got) / length) : 0;
        if (readCount_ == 0)
            return FailWith(Error::kRead,
                            got < 0 ? std::strerror(errno) : "Record beyond the end of the file");
    }
    record_.assign(readBuffer_, size_t(number - readFirst_) * length, length);
    recordNumber_ = number;
    memoRecord_ = 0;
    return kSuccess;
}

void Table::BlankPending() {
    pending_ = true;
    recordNumber_ = 0;
    record_.assign(layout_.recordLength, ' ');
    for (auto& memo : pendingMemos_)
        memo.reset();
    memoRecord_ = 0;
}

int Table::AssignLong(int field, int32_t value) {
    const Field* f = FieldAt(field);
    if (!f) return FailWith(Error::kParameter, "No such field");
    if (f->type == 'M') return AssignMemo(field, std::to_string(value));
    const std::optional<std::string> text =
        FormatInteger(value, f->width, f->type == 'N' || f->type == 'F' ? f->decimals : 0);
    // A value too wide is refused rather than stored as asterisks, which would lose it without a
    // word; the field keeps what it held.
    if (!text) {
        const std::string detail = FieldShape(*f) + " cannot hold " + std::to_string(value);
        return FailWith(Error::kValueWidth, detail.c_str());
    }
    record_.replace(size_t(f->offset), size_t(f->width), *text);
    return 0;
}

int Table::AssignText(int field, std::string_view text) {
    const Field* f = FieldAt(field);
    if (!f) return FailWith(Error::kParameter, "No such field");
    if (f->type == 'M') return AssignMemo(field, text);
    const size_t width = size_t(f->width);
    const size_t n = std::min(width, text.size());
    std::copy_n(text.data(), n, record_.begin() + f->offset);
    std::fill_n(record_.begin() + f->offset + long(n), width - n, ' ');
    return 0;
}

int Table::AssignChar(int field, char c) {
    return AssignText(field, std::string_view(&c, 1));
}

int Table::AssignMemo(int field, std::string_view text) {
    const Field* f = FieldAt(field);
    if (!f || f->type != 'M') return FailWith(Error::kParameter, "Not a memo field");
    pendingMemos_[size_t(field - 1)] = std::make_unique<std::string>(text);
    if (memoRecord_ == recordNumber_ && memoField_ == field) memoRecord_ = 0;
    return 0;
}

int Table::Append() {
    if (!engine_.Ready()) return engine_.settings.errorCode;
    if (data_.ReadOnly()) return FailWith(Error::kPermission, "The table is read-only");
    if (layout_.records == 0xFFFFFFFFu) return FailWith(Error::kData, "Too many records");
    record_[0] = ' ';
    for (size_t i = 0; i < pendingMemos_.size(); ++i) {
        if (!pendingMemos_[i]) continue;
        const Field& f = layout_.fields[i];
        std::string stored(size_t(f.width), ' ');
        if (!pendingMemos_[i]->empty()) {
            if (!memo_) return FailWith(Error::kMemo, "The table has no memo file");
            uint32_t block = 0;
            if (const int rc = memo_->Write(*pendingMemos_[i], &block); rc < 0)
                return FailWith(rc, "Writing a memo");
            if (f.width == 4) {
                bytes::PutLe32(reinterpret_cast<uint8_t*>(stored.data()), block);
            } else {
                const std::string digits = std::to_string(block);
                if (digits.size() > stored.size())
                    return FailWith(Error::kMemo, "Memo file too large");
                stored.replace(stored.size() - digits.size(), digits.size(), digits);
            }
        }
        record_.replace(size_t(f.offset), size_t(f.width), stored);
    }
    appendBuffer_.append(record_);
    ++layout_.records;
    recordNumber_ = layout_.records;
    pending_ = false;
    headerDirty_ = true;
    for (auto& memo : pendingMemos_)
        memo.reset();
    memoRecord_ = 0;
    if (appendBuffer_.size() >= kWriteBehind) return Flush();
    return 0;
}

int32_t Table::Long(int field) const {
    const std::string_view text = Text(field);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string_view Table::Text(int field) const {
    const Field* f = FieldAt(field);
    if (!f) return {};
    return std::string_view(record_).substr(size_t(f->offset), size_t(f->width));
}

uint32_t Table::MemoBlock(const Field& f) const {
    const std::string_view text =
        std::string_view(record_).substr(size_t(f.offset), size_t(f.width));
    if (f.width == 4) return bytes::Le32(reinterpret_cast<const uint8_t*>(text.data()));
    uint64_t block = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            block = block * 10 + uint64_t(c - '0');
        else if (c != ' ' && c != '\0')
            return 0;
        if (block > 0xFFFFFFFFu) return 0;
    }
    return static_cast<uint32_t>(block);
}

const std::string* Table::Memo(int field) {
    static const std::string kEmpty;
    const Field* f = FieldAt(field);
    if (!f || f->type != 'M') {
        FailWith(Error::kParameter, "Not a memo field");
        return nullptr;
    }
    if (pending_) {
        const auto& text = pendingMemos_[size_t(field - 1)];
        return text ? text.get() : &kEmpty;
    }
    if (recordNumber_ == 0 || recordNumber_ > layout_.records) return &kEmpty;
    if (memoRecord_ == recordNumber_ && memoField_ == field) return &memoText_;
    const uint32_t block = MemoBlock(*f);
    if (block == 0) return &kEmpty;
    if (!memo_) {
        FailWith(Error::kMemo, "The table has no memo file");
        return nullptr;
    }
    if (const int rc = memo_->Read(block, &memoText_); rc < 0) {
        memoRecord_ = 0;
        FailWith(rc, "Reading a memo");
        return nullptr;
    }
    memoRecord_ = recordNumber_;
    memoField_ = field;
    return &memoText_;
}

long Table::MemoLength(int field) {
    const std::string* text = Memo(field);
    return text ? long(text->size()) : -1;
}

void Table::SetHeaderFlags(uint8_t flags) {
    layout_.flags |= flags;
    headerDirty_ = true;
}

int Table::Flush() {
    if (!appendBuffer_.empty()) {
        const uint64_t at = layout_.headerLength + uint64_t(flushedCount_) * layout_.recordLength;
        appendBuffer_.push_back(kEndOfData);
        const bool written = data_.WriteAt(at, appendBuffer_.data(), appendBuffer_.size());
        appendBuffer_.clear();
        if (!written) return FailWith(Error::kWrite, std::strerror(errno));
        flushedCount_ = layout_.records;
        readCount_ = 0;
    }
    if (memo_) {
        if (const int rc = memo_->Flush(); rc < 0) return FailWith(rc, "Writing the memo file");
    }
    if (headerDirty_) {
        uint8_t head[32];
        if (data_.ReadAt(0, head, sizeof head) != long(sizeof head)) return FailWith(Error::kRead);
        SYSTEMTIME today{};
        GetLocalTime(&today);
        head[1] = static_cast<uint8_t>((today.wYear - 1900) & 0xFF);
        head[2] = static_cast<uint8_t>(today.wMonth);
        head[3] = static_cast<uint8_t>(today.wDay);
        bytes::PutLe32(head + 4, layout_.records);
        head[28] = layout_.flags;
        if (!data_.WriteAt(0, head, sizeof head))
            return FailWith(Error::kWrite, std::strerror(errno));
        headerDirty_ = false;
    }
    return 0;
}

} // namespace codebase
