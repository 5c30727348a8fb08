// Feeds arbitrary files to the platform's compound files (structured storage, StgOpenStorage)
// and checks what they promise whatever the bytes:
// - a refused file gives a failure code and no storage; StgIsStorageFile agrees on the signature;
// - an accepted one lists every element with a name that fits its field and a known type;
//   every storage opens, every stream opens (or is refused as damaged) and reads exactly the size
//   its listing and its Stat give, and nothing past its end;
// - opened for writing, the file takes a new stream (regular and mini sized by the input), keeps
//   it after the root is released, and every stream that read whole before still reads the same.
// Walks are bounded (depth, elements, bytes) so that a file describing a huge tree stays quick.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ole/storage.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_compound_file", what);
}

constexpr int kDepth = 8;
constexpr size_t kElements = 400;
constexpr uint64_t kBytes = 4u << 20;

template <typename T> class Com {
  public:
    Com() = default;
    ~Com() { Reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** operator&() {
        Reset();
        return &p_;
    }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

  private:
    T* p_ = nullptr;
};

std::u16string W(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string NameOf(const STATSTG& stat) {
    std::u16string name;
    for (const OLECHAR* c = stat.pwcsName; c && *c && name.size() < 64; ++c)
        name += char16_t(*c);
    return name;
}

// What a walk found: each stream that read whole, by its path of names, with its bytes.
struct Walk {
    size_t elementLimit = kElements;
    uint64_t byteLimit = kBytes;
    std::map<std::u16string, std::vector<uint8_t>> streams;
    size_t elements = 0;
    uint64_t bytes = 0;
};

void ReadStream(IStorage* storage, const std::u16string& name, uint64_t listed,
                const std::u16string& path, Walk* walk) {
    Com<IStream> stream;
    const HRESULT hr =
        storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) {
        Check(!stream, "a refused stream came with an interface");
        return;
    }
    Check(bool(stream), "an opened stream came without an interface");
    STATSTG stat{};
    Check(stream->Stat(&stat, STATFLAG_NONAME) == S_OK, "a stream's Stat failed");
    Check(stat.pwcsName == nullptr, "STATFLAG_NONAME gave a name");
    Check(stat.type == STGTY_STREAM, "a stream's Stat gave another type");
    Check(stat.cbSize.QuadPart == listed, "a stream's Stat size differs from its listing");
    if (listed > walk->byteLimit - walk->bytes) return;
    walk->bytes += listed;
    std::vector<uint8_t> bytes(size_t(listed) + 16, 0xA5);
    uint64_t total = 0;
    bool whole = true;
    // In uneven pieces, so that reads start and end inside sectors.
    for (ULONG piece = 777; total < listed; piece = piece * 3 % 9001 + 1) {
        ULONG read = 0;
        const ULONG want = ULONG(std::min<uint64_t>(piece, listed - total));
        if (FAILED(stream->Read(bytes.data() + total, want, &read))) {
            whole = false;
            break;
        }
        Check(read <= want, "a read gave more than asked");
        if (read == 0) break;
        total += read;
    }
    for (size_t i = size_t(listed); i < bytes.size(); ++i)
        Check(bytes[i] == 0xA5, "a read wrote past the bytes asked for");
    if (!whole) return;
    Check(total == listed, "a stream read other than its size");
    uint8_t extra[8];
    ULONG read = 1;
    Check(SUCCEEDED(stream->Read(extra, sizeof extra, &read)) && read == 0,
          "a stream read past its end");
    bytes.resize(size_t(listed));
    walk->streams[path] = std::move(bytes);
}

void WalkStorage(IStorage* storage, const std::u16string& path, int depth, Walk* walk) {
    STATSTG self{};
    Check(storage->Stat(&self, STATFLAG_NONAME) == S_OK, "a storage's Stat failed");
    Check(self.type == STGTY_STORAGE, "a storage's Stat gave another type");
    Com<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements))) return;
    Check(bool(elements), "an enumeration came without an interface");
    for (;;) {
        STATSTG stat{};
        ULONG fetched = 0;
        const HRESULT hr = elements->Next(1, &stat, &fetched);
        if (hr != S_OK) {
            Check(fetched == 0, "an ended enumeration fetched an element");
            break;
        }
        Check(fetched == 1, "an enumeration fetched other than one element");
        Check(stat.pwcsName != nullptr, "a listed element has no name");
        const std::u16string name = NameOf(stat);
        CoTaskMemFree(stat.pwcsName);
        // A name fills at most its 64-byte field (a file may leave out the terminator).
        Check(name.size() <= 32, "a listed name is longer than its field");
        Check(stat.type == STGTY_STORAGE || stat.type == STGTY_STREAM,
              "a listed element has an unknown type");
        if (++walk->elements > walk->elementLimit) return;
        const std::u16string inner = path + u"/" + name;
        if (stat.type == STGTY_STREAM) {
            ReadStream(storage, name, stat.cbSize.QuadPart, inner, walk);
        } else if (depth < kDepth) {
            Com<IStorage> child;
            if (SUCCEEDED(storage->OpenStorage(
                    name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child))) {
                Check(bool(child), "an opened storage came without an interface");
                WalkStorage(child.operator->(), inner, depth + 1, walk);
            }
        }
    }
}

// Opens the file and walks it; false when it is refused.
bool Open(const std::string& file, DWORD mode, Com<IStorage>& root) {
    const std::u16string name = W(file);
    const HRESULT hr = StgOpenStorage(name.c_str(), nullptr, mode, nullptr, 0, &root);
    if (FAILED(hr)) {
        Check(!root, "a refused file came with a storage");
        return false;
    }
    Check(bool(root), "an opened file came without a storage");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string file = fuzz::ScratchFolder("fuzz_compound.") + "input.stg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::u16string name = W(file);
    const HRESULT signature = StgIsStorageFile(name.c_str());
    Check(signature == S_OK || signature == S_FALSE, "StgIsStorageFile failed on a file");

    Walk before;
    {
        Com<IStorage> root;
        if (!Open(file, STGM_READ | STGM_SHARE_DENY_WRITE, root)) return 0;
        Check(signature == S_OK, "a file without the signature was opened");
        WalkStorage(root.operator->(), u"", 0, &before);
    }
    if (before.elements > kElements) return 0;

    // A new stream written into the file, sized by the input: mini and regular sizes both.
    const size_t added = size % 2 ? size % 4000 : 4096 + size * 7 % 9000;
    std::vector<uint8_t> bytes(added);
    for (size_t i = 0; i < added; ++i)
        bytes[i] = uint8_t(i * 131 + size);
    bool written = false;
    {
        Com<IStorage> root;
        if (!Open(file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root)) return 0;
        Com<IStream> stream;
        if (SUCCEEDED(root->CreateStream(u"FuzzAdded",
                                         STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         &stream))) {
            ULONG n = 0;
            written = SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), &n)) &&
                      n == bytes.size();
        }
        stream.Reset();
        if (written) written = SUCCEEDED(root->Commit(0));
    }
    if (!written) return 0;

    Walk after;
    after.elementLimit = kElements + 1;
    after.byteLimit = kBytes + added;
    Com<IStorage> root;
    Check(Open(file, STGM_READ | STGM_SHARE_DENY_WRITE, root), "the written file was refused");
    WalkStorage(root.operator->(), u"", 0, &after);
    const auto it = after.streams.find(u"/FuzzAdded");
    Check(it != after.streams.end(), "the written stream is not read back");
    Check(it->second == bytes, "the written stream reads back otherwise");
    for (const auto& [path, kept] : before.streams) {
        if (path == u"/FuzzAdded") continue;
        const auto again = after.streams.find(path);
        Check(again != after.streams.end(), "a stream that read before is lost after a write");
        Check(again->second == kept, "a stream reads otherwise after a write");
    }
    return 0;
}
