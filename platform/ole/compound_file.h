// The compound file behind the storage interfaces: one open file with its header, its file
// allocation table (FAT), the table of the mini stream (MiniFAT) and its directory of storages
// and streams. Shared by every storage and stream object opened from the same root.
//
// Sector n lies at file offset (n + 1) x sector size. A chain of sectors is linked through the
// FAT (or, for streams below the 4096-byte cutoff, mini sectors of 64 bytes through the MiniFAT,
// inside the root entry's stream). Stream bytes are read and written in place; Flush writes the
// directory, the MiniFAT, the FAT and its DIFAT sectors, and the header.
//
// Loading checks the file as it goes: a header outside the format, a table or chain that loops or
// points past the file, a directory tree that loops, a storage holding two elements of one name,
// or a sector that two of the tables, the directory and the streams claim makes Load fail. A
// stream whose own chain is damaged is refused when it is opened; for writing, such a file is
// refused whole (a write could tie the damaged chain to new sectors). Costs: loading walks every
// chain once and each stream keeps the list of its sectors, so reads and writes are direct;
// neighbouring sectors are read and written together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/storage.h"

namespace platform::cfb {

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kRootId = 0;

enum EntryType : uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

struct DirEntry {
    std::u16string name;
    EntryType type = kUnused;
    CLSID clsid = {};
    uint32_t stateBits = 0;
    uint64_t created = 0;
    uint64_t modified = 0;
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
    // The red-black tree of a storage's children as the file holds it.
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    uint8_t color = 1; // 0 red, 1 black
    // The tree as this process keeps it: the parent and, for storages, the children.
    uint32_t parent = kNoStream;
    std::vector<uint32_t> children;
    bool open = false;
    // The sectors of the stream, once walked (regular or mini, as the size says).
    std::vector<uint32_t> chain;
    bool chainKnown = false;
};

class CompoundFile {
  public:
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // A new, empty compound file in an open descriptor (taken over).
    static HRESULT Create(int fd, bool writable, std::shared_ptr<CompoundFile>* out);
    // An existing one; the descriptor is taken over even on failure.
    static HRESULT Load(int fd, bool writable, std::shared_ptr<CompoundFile>* out);

    bool Writable() const { return writable_; }
    DirEntry& Entry(uint32_t id) { return entries_[id]; }
    size_t EntryCount() const { return entries_.size(); }

    // The child of a storage with that name, or kNoStream.
    uint32_t Find(uint32_t storage, const std::u16string& name) const;
    HRESULT AddEntry(uint32_t storage, const std::u16string& name, EntryType type, uint32_t* id);
    // Removes an element (a storage with everything under it) and frees its sectors.
    HRESULT Destroy(uint32_t id);
    HRESULT Rename(uint32_t id, const std::u16string& name);

    HRESULT ReadAt(uint32_t id, uint64_t offset, void* buffer, uint32_t count, uint32_t* read);
    HRESULT WriteAt(uint32_t id, uint64_t offset, const void* buffer, uint32_t count);
    HRESULT SetSize(uint32_t id, uint64_t size);
    // Walks (and checks) the stream's chain against its size.
    HRESULT CheckStream(uint32_t id);

    // Writes the tables, the directory and the header.
    HRESULT Flush();
    void MarkDirty() { dirty_ = true; }

  private:
    CompoundFile(int fd, bool writable) : fd_(fd), writable_(writable) {}

    uint32_t SectorSize() const { return 1u << sectorShift_; }
    uint64_t SectorOffset(uint32_t sector) const { return uint64_t(sector + 1) << sectorShift_; }
    HRESULT ReadBytes(uint64_t offset, void* buffer, size_t count);
    HRESULT WriteBytes(uint64_t offset, const void* buffer, size_t count);
    HRESULT LoadTables();
    HRESULT LoadDirectory();
    // No sector (nor mini sector) belongs to two of the tables, the directory and the streams.
    HRESULT CheckChainsApart();
    HRESULT BuildTree(uint32_t storage, uint32_t node, std::vector<uint8_t>& seen, int depth);
    HRESULT WalkChain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                      std::vector<uint32_t>* chain) const;
    HRESULT Chain(uint32_t id, const std::vector<uint32_t>** chain);
    bool IsMini(uint32_t id) const;
    uint32_t AllocateSector();
    uint32_t AllocateMiniSector();
    HRESULT ResizeChain(uint32_t id, uint64_t size, bool mini);
    HRESULT ResizeRegularChain(std::vector<uint32_t>& chain, uint32_t& start, size_t sectors);
    HRESULT Resize(uint32_t id, uint64_t size, uint64_t keepUpTo);
    HRESULT TransferIO(uint32_t id, uint64_t offset, void* buffer, uint32_t count, bool write);
    void FreeChainOf(uint32_t id);
    HRESULT WriteStreamOfSectors(std::vector<uint32_t>& chain, uint32_t& start,
                                 const std::vector<uint8_t>& bytes);
    void LayoutTree(uint32_t storage);
    uint32_t LayoutRange(const std::vector<uint32_t>& sorted, int low, int high, int depth,
                         int deepest, bool perfect);

    int fd_;
    bool writable_;
    bool dirty_ = false;
    uint16_t majorVersion_ = 3;
    uint32_t sectorShift_ = 9;
    uint64_t sectorCount_ = 0; // sectors the file holds (for checks while loading)
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<uint32_t> fatSectors_;
    std::vector<uint32_t> difatSectors_;
    std::vector<uint32_t> directoryChain_;
    uint32_t directoryStart_ = kEndOfChain;
    std::vector<uint32_t> miniFatChain_;
    uint32_t miniFatStart_ = kEndOfChain;
    std::vector<DirEntry> entries_;
    uint32_t freeHint_ = 0;
    uint32_t miniFreeHint_ = 0;
};

// Directory order of names: shorter first, then by upper-cased code units.
int CompareNames(const std::u16string& a, const std::u16string& b);
bool IsValidName(const std::u16string& name);

} // namespace platform::cfb
