// The ".eax" writer: a header with two counts, then tagged entity and attribute records, written
// to a temporary file that replaces the target when the writer is closed. Each record costs one
// write of its bytes.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exchange/byte_order.h"
#include "exchange/data2proc.h"
#include "exchange/message_format.h"
#include "exchange/message_ids.h"
#include "exchange/messages.h"
#include "exchange/replace_file.h"
#include "platform/win/files.h"

struct eax_writer {
    std::string temporary;
    std::string target;
    uint32_t entities = 0;
    uint32_t attributes = 0;
    HFILE file = HFILE_ERROR;
    HWND owner = nullptr;
};

namespace exchange {
namespace {

constexpr size_t kEaxMagicSize = 7;
constexpr uint16_t kEaxVersion = 0;
constexpr LONG kCountsAt = 9;
constexpr uint8_t kEntityTag = 0;
constexpr uint8_t kAttributeTag = 1;
constexpr size_t kMaxTextLength = 0xFFFE; // a counted text's length counts its zero byte

// The writer last used, as the library keeps it.
eax_writer*& LastWriter() {
    static eax_writer* last = nullptr;
    return last;
}

bool WriteBytes(HFILE file, const std::vector<uint8_t>& bytes) {
    return _lwrite(file, reinterpret_cast<const char*>(bytes.data()),
                   static_cast<UINT>(bytes.size())) == bytes.size();
}

// A record: tag, slots (1 for a given text), values, then the given texts counted. False when a
// text is too long to be counted.
bool BuildRecord(uint8_t tag, std::initializer_list<const char*> texts,
                 std::initializer_list<int32_t> values, std::vector<uint8_t>* out) {
    ByteWriter w(*out);
    w.U8(tag);
    for (const char* t : texts)
        w.U32(t ? 1u : 0u);
    for (int32_t v : values)
        w.U32(static_cast<uint32_t>(v));
    for (const char* t : texts) {
        if (!t) continue;
        const size_t length = std::strlen(t);
        if (length > kMaxTextLength) return false;
        w.U16(static_cast<uint16_t>(length + 1));
        w.Bytes(t, length + 1);
    }
    return true;
}

// Appends a record; a record that fails leaves the file position where the record began, so
// the file stays in step with its counts.
int Append(eax_writer* writer, uint8_t tag, std::initializer_list<const char*> texts,
           std::initializer_list<int32_t> values, uint32_t* count) {
    if (!writer) return 2;
    LastWriter() = writer;
    std::vector<uint8_t> record;
    if (!BuildRecord(tag, texts, values, &record)) return 2;
    const LONG start = _llseek(writer->file, 0, FILE_CURRENT);
    if (!WriteBytes(writer->file, record)) {
        if (start != HFILE_ERROR) _llseek(writer->file, start, FILE_BEGIN);
        return 2;
    }
    ++*count;
    return 0;
}

} // namespace
} // namespace exchange

using namespace exchange;

eax_writer* eax_open(HWND owner, const char* target, int* status, short mode) {
    int ignored;
    if (!status) status = &ignored;
    const std::string temporary = TemporaryPathFor(target);
    auto writer = std::make_unique<eax_writer>();
    writer->owner = owner;
    if (!temporary.empty()) writer->file = _lcreat(temporary.c_str(), 0);
    if (writer->file == HFILE_ERROR) {
        ShowMessage(owner, IDS_NOT_SAVED);
        *status = 1;
        return nullptr;
    }
    writer->temporary = temporary;
    writer->target = target;
    std::vector<uint8_t> header;
    header.reserve(kEaxMagicSize + 2 + 4 + 4);
    ByteWriter w(header);
    w.Bytes(mode == 0 ? "EAtoZL" : "AAtoZL", kEaxMagicSize);
    w.U16(kEaxVersion);
    w.U32(0);
    w.U32(0);
    if (!WriteBytes(writer->file, header)) {
        _lclose(writer->file);
        *status = 2;
        return nullptr;
    }
    *status = 0;
    LastWriter() = writer.get();
    return writer.release();
}

int eax_ent(eax_writer* writer, const char* name, const char* secondText, int32_t value1,
            int32_t value2, int32_t value3) {
    return Append(writer, kEntityTag, {name, secondText}, {value1, value2, value3},
                  writer ? &writer->entities : nullptr);
}

int eax_ea(eax_writer* writer, const char* text1, const char* text2, const char* text3,
           const char* text4, int32_t value1, int32_t value2, int32_t value3, int32_t value4) {
    return Append(writer, kAttributeTag, {text1, text2, text3, text4},
                  {value1, value2, value3, value4}, writer ? &writer->attributes : nullptr);
}

int eax_close(eax_writer* writer) {
    if (!writer) return 3;
    std::unique_ptr<eax_writer> owned(writer);
    if (LastWriter() == writer) LastWriter() = nullptr;
    _lclose(writer->file);
    const HFILE file = _lopen(writer->temporary.c_str(), OF_READWRITE);
    if (file == HFILE_ERROR) return 3;
    std::vector<uint8_t> counts;
    ByteWriter w(counts);
    w.U32(writer->entities);
    w.U32(writer->attributes);
    const bool written =
        _llseek(file, kCountsAt, FILE_BEGIN) == kCountsAt && WriteBytes(file, counts);
    if (_lclose(file) != 0 || !written) return 2;
    return exchange::ReplaceTargetFile(writer->owner, writer->temporary.c_str(),
                                       writer->target.c_str());
}
