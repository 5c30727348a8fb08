// Drives the ".eax" writer with arbitrary records and reads the file it wrote with a decoder of
// its own: the counts, the tags, the slots, the values and the texts must be what was appended.
//
// Input: a mode byte, then records: a tag byte (even: entity, odd: attribute), a byte whose bit k
// says that text k is given, each given text as a u8 length and its bytes, then the i32 values.
// A text ends at its first zero byte, as the C strings the writer takes do.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "exchange/data2proc.h"
#include "platform/desk/desk.h"
#include "fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_eax_write", what);
}

const std::string& Folder() {
    return fuzz::ScratchFolder("fuzz_eax_");
}

struct Record {
    bool attribute = false;
    std::vector<std::optional<std::string>> texts;
    std::vector<int32_t> values;
};

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Byte(uint8_t* v) {
        if (pos_ >= size_) return false;
        *v = data_[pos_++];
        return true;
    }
    bool Take(void* out, size_t n) {
        if (size_ - pos_ < n) return false;
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

  private:
    const uint8_t* data_;
    size_t size_, pos_ = 0;
};

std::vector<Record> Parse(Input& in) {
    std::vector<Record> records;
    uint8_t tag, given;
    while (in.Byte(&tag) && in.Byte(&given)) {
        Record r;
        r.attribute = tag & 1;
        const size_t texts = r.attribute ? 4 : 2, values = r.attribute ? 4 : 3;
        for (size_t k = 0; k < texts; ++k) {
            if (!(given & (1u << k))) {
                r.texts.emplace_back();
                continue;
            }
            uint8_t length;
            char buffer[256];
            if (!in.Byte(&length) || !in.Take(buffer, length)) return records;
            r.texts.emplace_back(std::string(buffer, strnlen(buffer, length)));
        }
        for (size_t k = 0; k < values; ++k) {
            int32_t v;
            if (!in.Take(&v, 4)) return records;
            r.values.push_back(v);
        }
        records.push_back(std::move(r));
    }
    return records;
}

const char* C(const std::optional<std::string>& t) {
    return t ? t->c_str() : nullptr;
}

// Reads the written file back and compares it with the records.
void Verify(const Bytes& f, uint8_t mode, const std::vector<Record>& records) {
    size_t pos = 0;
    auto need = [&](size_t n) { Check(f.size() - pos >= n, "the file ends early"); };
    auto u32 = [&] {
        need(4);
        uint32_t v;
        std::memcpy(&v, f.data() + pos, 4);
        pos += 4;
        return v;
    };
    need(9);
    Check(std::memcmp(f.data(), mode == 0 ? "EAtoZL" : "AAtoZL", 7) == 0, "wrong magic");
    Check(f[7] == 0 && f[8] == 0, "wrong version");
    pos = 9;
    uint32_t entities = 0, attributes = 0;
    for (const Record& r : records)
        ++(r.attribute ? attributes : entities);
    Check(u32() == entities, "wrong entity count");
    Check(u32() == attributes, "wrong attribute count");
    for (const Record& r : records) {
        need(1);
        Check(f[pos++] == (r.attribute ? 1 : 0), "wrong tag");
        for (const auto& t : r.texts)
            Check(u32() == (t ? 1u : 0u), "a slot that is not 0 or 1 as the text says");
        for (int32_t v : r.values)
            Check(u32() == static_cast<uint32_t>(v), "wrong value");
        for (const auto& t : r.texts) {
            if (!t) continue;
            need(2);
            const size_t length = f[pos] | (f[pos + 1] << 8);
            pos += 2;
            Check(length == t->size() + 1, "wrong text length");
            need(length);
            Check(std::memcmp(f.data() + pos, t->c_str(), length) == 0, "wrong text");
            pos += length;
        }
    }
    Check(pos == f.size(), "bytes after the last record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    desk::Reset();
    desk::SetQuiet(true);
    const uint8_t mode = data[0];
    Input in(data + 1, size - 1);
    const std::vector<Record> records = Parse(in);
    const std::string target = Folder() + "out.eax";
    int status = -1;
    eax_writer* w = eax_open(nullptr, target.c_str(), &status, static_cast<short>(mode));
    Check(w && status == 0, "the writer did not open");
    for (const Record& r : records) {
        const int result =
            r.attribute
                ? eax_ea(w, C(r.texts[0]), C(r.texts[1]), C(r.texts[2]), C(r.texts[3]), r.values[0],
                         r.values[1], r.values[2], r.values[3])
                : eax_ent(w, C(r.texts[0]), C(r.texts[1]), r.values[0], r.values[1], r.values[2]);
        Check(result == 0, "a record was refused");
    }
    Check(eax_close(w) == 0, "the writer did not close");
    Check(desk::MessageBoxes().empty(), "a message while writing");
    std::ifstream file(target, std::ios::binary);
    Verify(Bytes(std::istreambuf_iterator<char>(file), {}), mode, records);
    return 0;
}
