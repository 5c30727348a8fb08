// The three memo file layouts (see memo_store.h).
//
// FoxPro .fpt: header block of 512 bytes with the next free block (big-endian, offset 0) and the
// block size (big-endian 16 bits, offset 6); each text behind a type (1 = text) and its length,
// both big-endian 32 bits. dBase IV .dbt: the next free block (little-endian, offset 0), the
// table name (offset 8) and the block size (little-endian 16 bits, offset 20); each text behind
// FF FF 08 00 and its length counting those 8 bytes. dBase III .dbt as Clipper writes it: the
// next free block (little-endian, offset 0) in a 512-byte header; each text followed by two 0x1A.
#include <algorithm>
#include <cstring>

#include "outside/codebase/bytes.h"
#include "outside/codebase/codebase.h"
#include "outside/codebase/memo_store.h"

namespace codebase {
namespace {

constexpr uint32_t kFoxBlockSize = 64;
constexpr uint32_t kDbtBlockSize = 512;
constexpr uint32_t kHeaderSize = 512;
// A text longer than this is taken for a damaged length.
constexpr uint32_t kMaxText = 0x7FFFFFF0u;

class FoxMemo : public MemoStore {
  public:
    FoxMemo(File file, uint32_t blockSize, uint32_t next)
        : MemoStore(MemoKind::kFoxPro, std::move(file), blockSize, next) {}

    int Read(uint32_t block, std::string* text) override {
        uint8_t head[8];
        const uint64_t at = uint64_t(block) * blockSize_;
        if (block == 0 || ReadBytes(at, head, 8) != 8) return Error::kMemo;
        const uint32_t length = bytes::Be32(head + 4);
        if (length > kMaxText || !Holds(at + 8, length)) return Error::kMemo;
        text->resize(length);
        if (ReadBytes(at + 8, text->data(), length) != long(length)) return Error::kMemo;
        return 0;
    }

  protected:
    std::string Encode(std::string_view text) const override {
        std::string out(8, '\0');
        bytes::PutBe32(reinterpret_cast<uint8_t*>(out.data()), 1);
        bytes::PutBe32(reinterpret_cast<uint8_t*>(out.data()) + 4,
                       static_cast<uint32_t>(text.size()));
        out.append(text);
        return out;
    }
    void PutNextBlock(uint8_t* header) const override { bytes::PutBe32(header, nextBlock_); }
};

class DBase4Memo : public MemoStore {
  public:
    DBase4Memo(File file, uint32_t blockSize, uint32_t next)
        : MemoStore(MemoKind::kDBase4, std::move(file), blockSize, next) {}

    int Read(uint32_t block, std::string* text) override {
        uint8_t head[8];
        const uint64_t at = uint64_t(block) * blockSize_;
        if (block == 0 || ReadBytes(at, head, 8) != 8) return Error::kMemo;
        if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00)
            return Error::kMemo;
        const uint32_t length = bytes::Le32(head + 4);
        if (length < 8 || length > kMaxText || !Holds(at + 8, length - 8)) return Error::kMemo;
        text->resize(length - 8);
        if (ReadBytes(at + 8, text->data(), length - 8) != long(length - 8)) return Error::kMemo;
        return 0;
    }

  protected:
    std::string Encode(std::string_view text) const override {
        std::string out("\xFF\xFF\x08\x00", 4);
        out.resize(8);
        bytes::PutLe32(reinterpret_cast<uint8_t*>(out.data()) + 4,
                       static_cast<uint32_t>(text.size() + 8));
        out.append(text);
        return out;
    }
    void PutNextBlock(uint8_t* header) const override { bytes::PutLe32(header, nextBlock_); }
};

class DBase3Memo : public MemoStore {
  public:
    DBase3Memo(File file, uint32_t next)
        : MemoStore(MemoKind::kDBase3, std::move(file), kDbtBlockSize, next) {}

    // The text runs to the first 0x1A (the end of the file also ends it).
    int Read(uint32_t block, std::string* text) override {
        if (block == 0) return Error::kMemo;
        text->clear();
        uint64_t at = uint64_t(block) * blockSize_;
        char chunk[kDbtBlockSize];
        for (;;) {
            const long n = ReadBytes(at, chunk, sizeof chunk);
            if (n < 0) return Error::kRead;
            if (n == 0)
                return text->empty() && at == uint64_t(block) * blockSize_ ? Error::kMemo : 0;
            const char* end = static_cast<const char*>(std::memchr(chunk, 0x1A, size_t(n)));
            if (end) {
                text->append(chunk, size_t(end - chunk));
                return 0;
            }
            if (text->size() + size_t(n) > kMaxText) return Error::kMemo;
            text->append(chunk, size_t(n));
            at += uint64_t(n);
        }
    }

  protected:
    std::string Encode(std::string_view text) const override {
        std::string out(text);
        out.append("\x1A\x1A");
        return out;
    }
    void PutNextBlock(uint8_t* header) const override { bytes::PutLe32(header, nextBlock_); }
};

} // namespace

std::unique_ptr<MemoStore> MemoStore::Open(MemoKind kind, File file, int* error) {
    uint8_t header[32] = {};
    const uint64_t size = file.Size();
    if (file.ReadAt(0, header, sizeof header) != long(sizeof header)) {
        *error = Error::kMemo;
        return nullptr;
    }
    std::unique_ptr<MemoStore> store;
    switch (kind) {
    case MemoKind::kFoxPro: {
        uint32_t blockSize = bytes::Be16(header + 6);
        if (blockSize == 0) blockSize = 1; // FoxPro's "size 0" means byte blocks of one
        uint64_t next =
            std::max<uint64_t>(bytes::Be32(header), (kHeaderSize + blockSize - 1) / blockSize);
        // Never append over what the file holds, whatever the header says.
        next = std::max<uint64_t>(next, (size + blockSize - 1) / blockSize);
        if (next > 0xFFFFFFFFu) break;
        store = std::make_unique<FoxMemo>(std::move(file), blockSize, uint32_t(next));
        break;
    }
    case MemoKind::kDBase4: {
        uint32_t blockSize = bytes::Le16(header + 20);
        if (blockSize < 64 || blockSize % 64 != 0) blockSize = kDbtBlockSize;
        uint64_t next = std::max<uint64_t>(bytes::Le32(header), 1);
        next = std::max<uint64_t>(next, (size + blockSize - 1) / blockSize);
        if (next > 0xFFFFFFFFu) break;
        store = std::make_unique<DBase4Memo>(std::move(file), blockSize, uint32_t(next));
        break;
    }
    case MemoKind::kDBase3: {
        uint64_t next = std::max<uint64_t>(bytes::Le32(header), 1);
        next = std::max<uint64_t>(next, (size + kDbtBlockSize - 1) / kDbtBlockSize);
        if (next > 0xFFFFFFFFu) break;
        store = std::make_unique<DBase3Memo>(std::move(file), uint32_t(next));
        break;
    }
    }
    if (!store) *error = Error::kMemo;
    return store;
}

std::unique_ptr<MemoStore> MemoStore::Create(MemoKind kind, File file, const std::string& tableName,
                                             int* error) {
    std::string header(kHeaderSize, '\0');
    auto* h = reinterpret_cast<uint8_t*>(header.data());
    std::unique_ptr<MemoStore> store;
    switch (kind) {
    case MemoKind::kFoxPro:
        bytes::PutBe32(h, kHeaderSize / kFoxBlockSize);
        bytes::PutBe16(h + 6, kFoxBlockSize);
        break;
    case MemoKind::kDBase4: {
        bytes::PutLe32(h, 1);
        std::string name = tableName.substr(0, 8);
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::memcpy(h + 8, name.data(), name.size());
        h[18] = 0x02;
        h[19] = 0x01;
        bytes::PutLe16(h + 20, kDbtBlockSize);
        break;
    }
    case MemoKind::kDBase3:
        bytes::PutLe32(h, 1);
        h[16] = 0x03;
        break;
    }
    if (!file.Truncate(0) || !file.WriteAt(0, header.data(), header.size())) {
        *error = Error::kWrite;
        return nullptr;
    }
    return Open(kind, std::move(file), error);
}

} // namespace codebase
