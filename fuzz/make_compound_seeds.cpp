// Writes the seeds of fuzz_compound_file with the platform's own compound file writer: an empty
// root; a small tree (a stream and a storage holding one); streams on both sides of the mini
// stream's cutoff in storages three deep; a directory of many elements over several sectors; and
// damaged copies of the small tree (cut short, a sector size outside the format, a directory
// start past the file, a FAT entry that loops).
//
//     make_compound_seeds <folder>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ole/storage.h"

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "make_compound_seeds: %s\n", what);
    std::exit(1);
}

std::u16string W(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

constexpr DWORD kWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

void Stream(IStorage* storage, const std::string& name, size_t size) {
    IStream* stream = nullptr;
    Require(SUCCEEDED(storage->CreateStream(W(name).c_str(), kWrite, 0, 0, &stream)), "no stream");
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + name.size());
    ULONG written = 0;
    Require(SUCCEEDED(stream->Write(bytes.data(), ULONG(size), &written)) && written == size,
            "a stream was not written");
    stream->Release();
}

IStorage* Storage(IStorage* parent, const std::string& name) {
    IStorage* storage = nullptr;
    Require(SUCCEEDED(parent->CreateStorage(W(name).c_str(), kWrite, 0, 0, &storage)),
            "no storage");
    return storage;
}

// A new compound file, filled, committed and closed.
template <typename Fill> void Write(const std::string& path, Fill fill) {
    IStorage* root = nullptr;
    Require(SUCCEEDED(StgCreateDocfile(W(path).c_str(), kWrite, 0, &root)), "no file");
    fill(root);
    Require(SUCCEEDED(root->Commit(0)), "not committed");
    root->Release();
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_compound_seeds <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    Write(folder + "empty.stg", [](IStorage*) {});
    Write(folder + "small.stg", [](IStorage* root) {
        Stream(root, "Contents", 100);
        IStorage* sub = Storage(root, "Sub");
        Stream(sub, "Inner", 10);
        sub->Release();
    });
    Write(folder + "cutoff.stg", [](IStorage* root) {
        for (const size_t size : {0, 63, 64, 4095})
            Stream(root, "Mini" + std::to_string(size), size);
        Stream(root, "Regular4096", 4096);
        Stream(root, "Regular9000", 9000);
        IStorage* one = Storage(root, "One");
        IStorage* two = Storage(one, "Two");
        IStorage* three = Storage(two, "Three");
        Stream(three, "Deep", 700);
        Stream(two, "Middle", 5000);
        three->Release();
        two->Release();
        one->Release();
    });
    Write(folder + "many.stg", [](IStorage* root) {
        for (int i = 0; i < 40; ++i)
            Stream(root, "Element" + std::to_string(i), size_t(i * 37));
    });

    const std::vector<uint8_t> small = Bytes(folder + "small.stg");
    Require(small.size() > 1536, "the small file is shorter than expected");
    Put(folder + "broken_short.stg", std::vector<uint8_t>(small.begin(), small.begin() + 700));
    std::vector<uint8_t> bytes = small;
    bytes[30] = 17; // sector shift: 128 KiB sectors
    Put(folder + "broken_sector_size.stg", bytes);
    bytes = small;
    Put32(bytes, 48, 0x00FFFFF0u); // the directory's first sector, far past the file
    Put(folder + "broken_directory.stg", bytes);
    bytes = small;
    // The first FAT sector (named first in the header's DIFAT) links its first sector to itself.
    const uint32_t fat = uint32_t(bytes[76]) | uint32_t(bytes[77]) << 8 |
                         uint32_t(bytes[78]) << 16 | uint32_t(bytes[79]) << 24;
    Put32(bytes, (size_t(fat) + 1) * 512, 0);
    Put(folder + "broken_fat_loop.stg", bytes);
    return 0;
}
