// The compound file: loading and checking, sector chains, stream bytes, and writing the tables.
#include "platform/ole/compound_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform::cfb {

namespace {

const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kEntrySize = 128;

// The Get and Put helpers build values byte by byte in little-endian order, so they work on
// unaligned positions and do not depend on the machine's byte order.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Get64(const uint8_t* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
}

// Simple upper-casing for ASCII and Latin-1 letters, whose small forms lie 32 above the capitals.
// 0xF7 is the division sign and has no capital, and the capital of 0xFF lies outside Latin-1.
// Other characters compare as they are.
char16_t Upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
    if (c == 0xFF) return 0x178;
    return c;
}

// Units needed to hold `a`: 1000 bytes take 2 sectors of 512, and 0 bytes take none.
size_t CeilDiv(uint64_t a, uint64_t b) {
    return static_cast<size_t>((a + b - 1) / b);
}

} // namespace

// The order of a storage's children, both in memory and in the tree on disk: the shorter name
// first, then upper-cased character by character. So "b" comes before "aa", and "Data" equals
// "DATA". Sorting, searching and the uniqueness check must all use this one order.
int CompareNames(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool IsValidName(const std::u16string& name) {
    // A directory entry has 64 bytes for the name: 31 characters and the terminating NUL.
    if (name.empty() || name.size() > 31) return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return false;
    return true;
}

CompoundFile::~CompoundFile() {
    // Flush writes through fd_, so it has to come before the close.
    if (dirty_) Flush();
    if (fd_ >= 0) ::close(fd_);
}

// ---- Bytes of the file --------------------------------------------------------------------

HRESULT CompoundFile::ReadBytes(uint64_t offset, void* buffer, size_t count) {
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped. An
    // interrupted call is repeated.
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return STG_E_READFAULT;
        }
        if (n == 0) { // a short last sector reads as zeros
            std::memset(out, 0, count);
            return S_OK;
        }
        out += n;
        offset += uint64_t(n);
        count -= size_t(n);
    }
    return S_OK;
}

HRESULT CompoundFile::WriteBytes(uint64_t offset, const void* buffer, size_t count) {
    // Every write to the file's bytes passes here, so a file opened for reading stays unchanged
    // even if a caller does not check.
    if (!writable_) return STG_E_ACCESSDENIED;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t n = ::pwrite(fd_, in, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == ENOSPC || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
        }
        in += n;
        offset += uint64_t(n);
        count -= size_t(n);
    }
    return S_OK;
}

// ---- Creating and loading -----------------------------------------------------------------

HRESULT CompoundFile::Create(int fd, bool writable, std::shared_ptr<CompoundFile>* out) {
    // The new object takes over `fd` and closes it in its destructor, so the error returns below
    // do not close it. Only when no object could be made must it be closed here; a caller must not
    // close it after a failure either.
    std::shared_ptr<CompoundFile> file(new (std::nothrow) CompoundFile(fd, writable));
    if (!file) {
        ::close(fd);
        return STG_E_INSUFFICIENTMEMORY;
    }
    if (::ftruncate(fd, 0) != 0) return STG_E_WRITEFAULT;
    DirEntry root;
    root.name = u"Root Entry";
    root.type = kRoot;
    root.color = 1;
    file->entries_.push_back(root);
    // Marked before the Flush so that the object counts as unwritten until its tables are in the
    // file.
    file->dirty_ = true;
    const HRESULT hr = file->Flush();
    if (FAILED(hr)) return hr;
    *out = std::move(file);
    return S_OK;
}

HRESULT CompoundFile::Load(int fd, bool writable, std::shared_ptr<CompoundFile>* out) {
    std::shared_ptr<CompoundFile> file(new (std::nothrow) CompoundFile(fd, writable));
    if (!file) {
        ::close(fd);
        return STG_E_INSUFFICIENTMEMORY;
    }
    // The directory can be read only after the tables, since LoadTables finds the directory's
    // chain. `out` is set only once everything has been checked.
    HRESULT hr = file->LoadTables();
    if (SUCCEEDED(hr)) hr = file->LoadDirectory();
    if (FAILED(hr)) return hr;
    *out = std::move(file);
    return S_OK;
}

HRESULT CompoundFile::LoadTables() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return STG_E_READFAULT;
    const uint64_t fileSize = uint64_t(st.st_size);
    uint8_t header[512];
    if (fileSize < sizeof header) return STG_E_INVALIDHEADER;
    HRESULT hr = ReadBytes(0, header, sizeof header);
    if (FAILED(hr)) return hr;
    // The second test is the byte-order mark.
    if (std::memcmp(header, kSignature, 8) != 0 || Get16(header + 28) != 0xFFFE)
        return STG_E_INVALIDHEADER;
    majorVersion_ = Get16(header + 26);
    sectorShift_ = Get16(header + 30);
    // Version 3 goes with sectors of 512 bytes and version 4 with 4096. The mini sector shift and
    // the cutoff are fixed values that the rest of the code relies on, so others are refused.
    if (!((majorVersion_ == 3 && sectorShift_ == 9) ||
          (majorVersion_ == 4 && sectorShift_ == 12)) ||
        Get16(header + 32) != 6 || Get32(header + 56) != kMiniCutoff)
        return STG_E_INVALIDHEADER;
    const uint32_t sectorSize = SectorSize();
    if (fileSize < sectorSize) return STG_E_INVALIDHEADER;
    // The header takes up one sector's space and is not counted. A partial last sector is: 2000
    // bytes with 512-byte sectors leave 1488, which counts as 3 sectors, the end of the last
    // reading as zeros.
    sectorCount_ = CeilDiv(fileSize - sectorSize, sectorSize);
    const uint32_t perSector = sectorSize / 4;

    // FAT sector locations: 109 in the header, the rest in the DIFAT chain.
    const uint32_t fatCount = Get32(header + 44);
    // Each FAT sector is itself a sector of the file, so a larger count is damage. The check also
    // bounds the memory reserved below by the size of the file.
    if (fatCount > sectorCount_) return STG_E_DOCFILECORRUPT;
    std::vector<uint32_t> locations;
    for (uint32_t i = 0; i < kHeaderDifatEntries && locations.size() < fatCount; ++i)
        locations.push_back(Get32(header + 76 + 4 * i));
    uint32_t difat = Get32(header + 68);
    std::vector<uint8_t> sector(sectorSize);
    std::vector<uint8_t> seenDifat;
    while (locations.size() < fatCount) {
        // The count of visited sectors bounds the walk, so a DIFAT chain that loops ends in an
        // error.
        if (difat >= sectorCount_ || difatSectors_.size() >= sectorCount_)
            return STG_E_DOCFILECORRUPT;
        difatSectors_.push_back(difat);
        if (FAILED(hr = ReadBytes(SectorOffset(difat), sector.data(), sectorSize))) return hr;
        for (uint32_t i = 0; i + 1 < perSector && locations.size() < fatCount; ++i)
            locations.push_back(Get32(sector.data() + 4 * i));
        // The last slot of a DIFAT sector is the number of the next one, so a 512-byte sector
        // holds 127 locations and a link.
        difat = Get32(sector.data() + 4 * (perSector - 1));
    }
    fat_.clear();
    fat_.reserve(size_t(fatCount) * perSector);
    for (uint32_t location : locations) {
        if (location >= sectorCount_) return STG_E_DOCFILECORRUPT;
        fatSectors_.push_back(location);
        if (FAILED(hr = ReadBytes(SectorOffset(location), sector.data(), sectorSize))) return hr;
        for (uint32_t i = 0; i < perSector; ++i)
            fat_.push_back(Get32(sector.data() + 4 * i));
    }
    // Entries past the file's sectors describe nothing.
    fat_.resize(size_t(sectorCount_), kFreeSector);
    // The sectors holding the FAT and the DIFAT are taken, whatever a damaged FAT says of them:
    // nothing may be placed over them before Flush lays the tables out anew.
    for (uint32_t s : fatSectors_)
        if (fat_[s] == kFreeSector) fat_[s] = kFatSector;
    for (uint32_t s : difatSectors_)
        if (fat_[s] == kFreeSector) fat_[s] = kDifatSector;

    directoryStart_ = Get32(header + 48);
    // The table's own size is the limit: a chain without repeats cannot be longer.
    if (FAILED(hr = WalkChain(fat_, directoryStart_, fat_.size(), &directoryChain_))) return hr;
    if (directoryChain_.empty()) return STG_E_DOCFILECORRUPT;
    miniFatStart_ = Get32(header + 60);
    if (FAILED(hr = WalkChain(fat_, miniFatStart_, fat_.size(), &miniFatChain_))) return hr;
    miniFat_.clear();
    for (uint32_t s : miniFatChain_) {
        if (FAILED(hr = ReadBytes(SectorOffset(s), sector.data(), sectorSize))) return hr;
        for (uint32_t i = 0; i < perSector; ++i)
            miniFat_.push_back(Get32(sector.data() + 4 * i));
    }
    return S_OK;
}

// Follows a chain through `table` into a list of sector numbers: with table[2] = 5 and table[5]
// the end mark, start 2 gives {2, 5}. A start equal to the end mark gives an empty chain. A number
// outside the table, which includes the free mark, or more than `limit` steps, which a loop leads
// to, is damage.
HRESULT CompoundFile::WalkChain(const std::vector<uint32_t>& table, uint32_t start, size_t limit,
                                std::vector<uint32_t>* chain) const {
    chain->clear();
    for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
        if (s >= table.size() || chain->size() >= limit) return STG_E_DOCFILECORRUPT;
        chain->push_back(s);
    }
    return S_OK;
}

HRESULT CompoundFile::LoadDirectory() {
    const uint32_t sectorSize = SectorSize();
    std::vector<uint8_t> bytes(directoryChain_.size() * sectorSize);
    for (size_t i = 0; i < directoryChain_.size(); ++i) {
        const HRESULT hr =
            ReadBytes(SectorOffset(directoryChain_[i]), bytes.data() + i * sectorSize, sectorSize);
        if (FAILED(hr)) return hr;
    }
    const size_t count = bytes.size() / kEntrySize;
    entries_.assign(count, DirEntry{});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + i * kEntrySize;
        DirEntry& e = entries_[i];
        const uint8_t type = p[66];
        // An unknown type byte makes the entry unused, so a tree link that leads to it is refused
        // further down.
        e.type = (type == kStorage || type == kStream || type == kRoot) ? EntryType(type) : kUnused;
        if (e.type == kUnused) continue;
        uint16_t nameBytes = Get16(p + 64);
        if (nameBytes > 64) nameBytes = 64;
        // The stored count is in bytes and includes the terminator. Requiring k + 1 below it keeps
        // an odd count from taking half a character, and an earlier NUL ends the name.
        for (uint16_t k = 0; k + 1 < nameBytes; k += 2) {
            const char16_t c = char16_t(Get16(p + k));
            if (c == 0) break;
            e.name += c;
        }
        e.color = p[67];
        e.left = Get32(p + 68);
        e.right = Get32(p + 72);
        e.child = Get32(p + 76);
        e.clsid.Data1 = Get32(p + 80);
        e.clsid.Data2 = Get16(p + 84);
        e.clsid.Data3 = Get16(p + 86);
        std::memcpy(e.clsid.Data4, p + 88, 8);
        e.stateBits = Get32(p + 96);
        e.created = Get64(p + 100);
        e.modified = Get64(p + 108);
        e.start = Get32(p + 116);
        // Version 3 files keep only the low half of the size; the high half may hold anything.
        e.size = majorVersion_ == 3 ? Get32(p + 120) : Get64(p + 120);
    }
    if (entries_.empty() || entries_[kRootId].type != kRoot) return STG_E_DOCFILECORRUPT;

    // The children of every storage, from its red-black tree; no entry may be reached twice.
    std::vector<uint8_t> seen(count, 0);
    seen[kRootId] = 1;
    // Each item is a node and the storage it belongs to. Left and right links stay in the same
    // storage, while a storage's child link opens a new level below it. An explicit stack keeps a
    // deep or lopsided tree from using up the call stack.
    std::vector<std::pair<uint32_t, uint32_t>> work = {{kRootId, entries_[kRootId].child}};
    while (!work.empty()) {
        const auto [storage, node] = work.back();
        work.pop_back();
        if (node == kNoStream) continue;
        // Marking nodes as seen ends loops and keeps an entry from having two parents.
        if (node >= count || seen[node]) return STG_E_DOCFILECORRUPT;
        seen[node] = 1;
        DirEntry& e = entries_[node];
        if (e.type != kStorage && e.type != kStream) return STG_E_DOCFILECORRUPT;
        e.parent = storage;
        entries_[storage].children.push_back(node);
        work.push_back({storage, e.left});
        work.push_back({storage, e.right});
        if (e.type == kStorage) work.push_back({node, e.child});
    }
    // Entries the tree does not reach are free for reuse.
    for (size_t i = 1; i < count; ++i) {
        if (!seen[i]) entries_[i] = DirEntry{};
    }
    // Names are unique in a storage: two children of one name could not be told apart (an open
    // by name would reach one of them), so such a tree is damaged.
    for (DirEntry& e : entries_) {
        // The stored tree's order is not relied on: the children are sorted anew, which AddEntry's
        // binary search and LayoutTree need. Sorting also puts equal names side by side, so
        // comparing neighbours finds every duplicate.
        std::sort(e.children.begin(), e.children.end(), [this](uint32_t a, uint32_t b) {
            return CompareNames(entries_[a].name, entries_[b].name) < 0;
        });
        for (size_t i = 1; i < e.children.size(); ++i)
            if (CompareNames(entries_[e.children[i - 1]].name, entries_[e.children[i]].name) == 0)
                return STG_E_DOCFILECORRUPT;
    }
    // The mini stream lives in the root's chain.
    const HRESULT hr = CheckStream(kRootId);
    // The root's chain has to be resolved first: CheckChainsApart claims its sectors and sizes a
    // map by the root's size, which that step has checked against the chain.
    return FAILED(hr) ? hr : CheckChainsApart();
}

// Walks over every known user of sectors and marks each sector in a map; a second mark means an
// overlap. Regular and mini sectors are numbered separately, so each kind has its own map.
HRESULT CompoundFile::CheckChainsApart() {
    // Flush rewrites the tables and the directory in place, and a write to a stream goes to its
    // sectors: a sector that two of them claim would be overwritten by the other.
    std::vector<uint8_t> claimed(fat_.size(), 0);
    std::vector<uint8_t> claimedMini(size_t(entries_[kRootId].size / kMiniSectorSize), 0);
    auto claim = [](std::vector<uint8_t>& map, const std::vector<uint32_t>& sectors) {
        for (uint32_t s : sectors) {
            // The bounds test comes first, so a number beyond the map counts as damage and is not
            // used as an index.
            if (s >= map.size() || map[s]) return false;
            map[s] = 1;
        }
        return true;
    };
    if (!claim(claimed, fatSectors_) || !claim(claimed, difatSectors_) ||
        !claim(claimed, directoryChain_) || !claim(claimed, miniFatChain_) ||
        !claim(claimed, entries_[kRootId].chain))
        return STG_E_DOCFILECORRUPT;
    for (uint32_t id = 1; id < entries_.size(); ++id) {
        if (entries_[id].type != kStream) continue;
        // A stream whose own chain is damaged is refused when it is opened; a file opened for
        // writing must be whole, since its free sectors may be such a chain's and a write there
        // would tie the two together.
        const std::vector<uint32_t>* chain;
        if (const HRESULT hr = Chain(id, &chain); FAILED(hr)) {
            if (writable_) return hr;
            continue;
        }
        if (!claim(IsMini(id) ? claimedMini : claimed, *chain)) return STG_E_DOCFILECORRUPT;
    }
    return S_OK;
}

// ---- Chains -------------------------------------------------------------------------------

bool CompoundFile::IsMini(uint32_t id) const {
    // The size alone decides where a stream lives, so changing an entry's size across the cutoff
    // changes which table its sector numbers refer to. The root is excluded because its regular
    // chain is what holds the mini stream.
    return id != kRootId && entries_[id].size < kMiniCutoff;
}

// Resolves an entry's chain at first use and keeps it, so later calls cost nothing. On failure
// chainKnown stays false and the next call checks again. The pointer handed out leads into
// entries_, so it does not survive an AddEntry that enlarges that vector.
HRESULT CompoundFile::Chain(uint32_t id, const std::vector<uint32_t>** chain) {
    DirEntry& e = entries_[id];
    if (!e.chainKnown) {
        const bool mini = IsMini(id);
        if (e.size == 0) {
            e.chain.clear();
        } else {
            const std::vector<uint32_t>& table = mini ? miniFat_ : fat_;
            const HRESULT hr = WalkChain(table, e.start, table.size(), &e.chain);
            if (FAILED(hr)) return hr;
            const uint32_t unit = mini ? kMiniSectorSize : SectorSize();
            // The chain must cover the size: 1000 bytes in 512-byte sectors need 2. Longer chains
            // are cut to the needed length in memory, so that the list's length always matches the
            // size.
            if (e.chain.size() < CeilDiv(e.size, unit)) return STG_E_DOCFILECORRUPT;
            e.chain.resize(CeilDiv(e.size, unit));
            if (mini) {
                // A mini sector is usable only if it lies inside the mini stream, whose length is
                // the root's size.
                const uint64_t miniSectors = entries_[kRootId].size / kMiniSectorSize;
                for (uint32_t m : e.chain)
                    if (m >= miniSectors) return STG_E_DOCFILECORRUPT;
            }
        }
        e.chainKnown = true;
    }
    *chain = &e.chain;
    return S_OK;
}

HRESULT CompoundFile::CheckStream(uint32_t id) {
    const std::vector<uint32_t>* chain;
    return Chain(id, &chain);
}

// No free sector lies below freeHint_, so the search can start there; code that frees a sector
// must lower the hint or the sector will not be found again. The sector is marked as a chain end
// at once, so the next call cannot return it too. Without a free one the FAT grows by an entry.
uint32_t CompoundFile::AllocateSector() {
    for (uint32_t s = freeHint_; s < fat_.size(); ++s) {
        if (fat_[s] == kFreeSector) {
            fat_[s] = kEndOfChain;
            freeHint_ = s + 1;
            return s;
        }
    }
    fat_.push_back(kEndOfChain);
    freeHint_ = uint32_t(fat_.size());
    return uint32_t(fat_.size() - 1);
}

// The same scheme as AllocateSector, on the MiniFAT. It hands out a number only; ResizeChain makes
// the mini stream long enough to hold it.
uint32_t CompoundFile::AllocateMiniSector() {
    for (uint32_t m = miniFreeHint_; m < miniFat_.size(); ++m) {
        if (miniFat_[m] == kFreeSector) {
            miniFat_[m] = kEndOfChain;
            miniFreeHint_ = m + 1;
            return m;
        }
    }
    miniFat_.push_back(kEndOfChain);
    miniFreeHint_ = uint32_t(miniFat_.size());
    return uint32_t(miniFat_.size() - 1);
}

// Grows or cuts a chain, keeping the list, the FAT links and `start` in step. Growing {4, 7} by
// sector 9 sets fat_[7] to 9. Cutting that to one sector frees 7 and 9 and makes 4 the end.
// `start` changes only when the chain leaves or reaches length zero.
HRESULT CompoundFile::ResizeRegularChain(std::vector<uint32_t>& chain, uint32_t& start,
                                         size_t sectors) {
    while (chain.size() < sectors) {
        const uint32_t s = AllocateSector();
        if (s > kMaxRegularSector) return STG_E_MEDIUMFULL;
        if (chain.empty())
            start = s;
        else
            fat_[chain.back()] = s;
        chain.push_back(s);
    }
    if (chain.size() > sectors) {
        for (size_t i = sectors; i < chain.size(); ++i) {
            fat_[chain[i]] = kFreeSector;
            if (chain[i] < freeHint_) freeHint_ = chain[i];
        }
        chain.resize(sectors);
        if (chain.empty())
            start = kEndOfChain;
        else
            fat_[chain.back()] = kEndOfChain;
    }
    return S_OK;
}

// Fits an entry's chain to `size` but leaves the entry's size to the caller. `mini` is passed in
// because the stored size may still be the old one. The chain is resolved first, as the lengths
// compared here mean nothing before that.
HRESULT CompoundFile::ResizeChain(uint32_t id, uint64_t size, bool mini) {
    DirEntry& e = entries_[id];
    const std::vector<uint32_t>* current;
    HRESULT hr = Chain(id, &current);
    if (FAILED(hr)) return hr;
    if (!mini) return ResizeRegularChain(e.chain, e.start, CeilDiv(size, SectorSize()));
    const size_t sectors = CeilDiv(size, kMiniSectorSize);
    while (e.chain.size() < sectors) {
        const uint32_t m = AllocateMiniSector();
        // The mini stream (the root's stream) grows to hold the new mini sector.
        DirEntry& root = entries_[kRootId];
        // The mini stream has to reach the end of mini sector m, that is m + 1 units. A reused
        // mini sector usually lies inside it already, and then the root stays as it is.
        const uint64_t needed = uint64_t(m + 1) * kMiniSectorSize;
        if (root.size < needed) {
            const std::vector<uint32_t>* rootChain;
            if (FAILED(hr = Chain(kRootId, &rootChain))) return hr;
            if (FAILED(
                    hr = ResizeRegularChain(root.chain, root.start, CeilDiv(needed, SectorSize()))))
                return hr;
            root.size = needed;
        }
        DirEntry& entry = entries_[id];
        if (entry.chain.empty())
            entry.start = m;
        else
            miniFat_[entry.chain.back()] = m;
        entry.chain.push_back(m);
    }
    if (e.chain.size() > sectors) {
        // The freed mini sectors go back to the MiniFAT only; the root's chain and size do not
        // shrink.
        for (size_t i = sectors; i < e.chain.size(); ++i) {
            miniFat_[e.chain[i]] = kFreeSector;
            if (e.chain[i] < miniFreeHint_) miniFreeHint_ = e.chain[i];
        }
        e.chain.resize(sectors);
        if (e.chain.empty())
            e.start = kEndOfChain;
        else
            miniFat_[e.chain.back()] = kEndOfChain;
    }
    return S_OK;
}

// Frees the entry's sectors and leaves it a valid empty stream. If the chain is damaged its
// sectors stay marked as taken, since it is not known which of them are the stream's own.
void CompoundFile::FreeChainOf(uint32_t id) {
    DirEntry& e = entries_[id];
    const std::vector<uint32_t>* chain;
    if (SUCCEEDED(Chain(id, &chain))) {
        // Has to be asked before the size is set to 0 below, which would make any stream count as
        // mini.
        const bool mini = IsMini(id);
        for (uint32_t s : e.chain) {
            if (mini) {
                miniFat_[s] = kFreeSector;
                if (s < miniFreeHint_) miniFreeHint_ = s;
            } else {
                fat_[s] = kFreeSector;
                if (s < freeHint_) freeHint_ = s;
            }
        }
    }
    e.chain.clear();
    e.chainKnown = true;
    e.start = kEndOfChain;
    e.size = 0;
}

// ---- Stream bytes -------------------------------------------------------------------------

HRESULT CompoundFile::TransferIO(uint32_t id, uint64_t offset, void* buffer, uint32_t count,
                                 bool write) {
    // Moves bytes between the buffer and a stream's sectors. It neither grows the chain nor looks
    // at the stream's size, so callers must have fitted both before.
    const std::vector<uint32_t>* chainPointer;
    HRESULT hr = Chain(id, &chainPointer);
    if (FAILED(hr)) return hr;
    const std::vector<uint32_t>& chain = *chainPointer;
    const bool mini = IsMini(id);
    const uint32_t unit = mini ? kMiniSectorSize : SectorSize();
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        size_t index = size_t(offset / unit);
        if (index >= chain.size()) return STG_E_DOCFILECORRUPT;
        const uint32_t within = uint32_t(offset % unit);
        // A run of neighbouring sectors is one transfer.
        size_t last = index;
        // With 512-byte sectors, chain {5, 6, 9}, offset 500 and count 600, the first run starts
        // with the 12 bytes left in sector 5 and takes in sector 6, for 524 bytes. Sector 9 is no
        // neighbour, so the remaining 76 bytes are a second transfer.
        uint64_t span = unit - within;
        while (span < count && last + 1 < chain.size() && chain[last + 1] == chain[last] + 1) {
            ++last;
            span += unit;
        }
        const uint32_t n = span < count ? uint32_t(span) : count;
        if (mini) {
            // A mini sector's position is an offset within the root's stream, so the call goes
            // through the root's chain. The root is never mini, so the recursion is one level
            // deep.
            const uint64_t at = uint64_t(chain[index]) * kMiniSectorSize + within;
            hr = TransferIO(kRootId, at, bytes, n, write);
        } else {
            const uint64_t at = SectorOffset(chain[index]) + within;
            hr = write ? WriteBytes(at, bytes, n) : ReadBytes(at, bytes, n);
        }
        if (FAILED(hr)) return hr;
        bytes += n;
        offset += n;
        count -= n;
    }
    return S_OK;
}

// Reads up to the end of the stream: a range that passes it is shortened, and an offset at or
// beyond it succeeds with 0 bytes read. On failure *read stays 0.
HRESULT CompoundFile::ReadAt(uint32_t id, uint64_t offset, void* buffer, uint32_t count,
                             uint32_t* read) {
    *read = 0;
    const DirEntry& e = entries_[id];
    if (offset >= e.size || count == 0) return S_OK;
    if (count > e.size - offset) count = uint32_t(e.size - offset);
    const HRESULT hr = TransferIO(id, offset, buffer, count, false);
    if (SUCCEEDED(hr)) *read = count;
    return hr;
}

// Sets a stream's size and fits its chain. `zeroEnd` is how far new bytes must be cleared: SetSize
// passes the new size, while WriteAt passes its write offset, as it fills the rest itself. For a
// stream of 100 bytes and a write of 10 at 300, the size becomes 310 and bytes 100 to 299 are
// zeroed.
HRESULT CompoundFile::Resize(uint32_t id, uint64_t size, uint64_t zeroEnd) {
    DirEntry& e = entries_[id];
    const uint64_t old = e.size;
    if (size == old) return S_OK;
    // Version 3 keeps 32 bits of the size, so a larger one could not be read back.
    if (size > UINT32_MAX && majorVersion_ == 3) return STG_E_MEDIUMFULL;
    const bool wasMini = IsMini(id);
    const bool nowMini = id != kRootId && size < kMiniCutoff;
    HRESULT hr;
    uint64_t zeroStart = old;
    if (wasMini != nowMini) {
        // The stream moves between the mini stream and regular sectors.
        const uint64_t kept = old < size ? old : size;
        // One of the two sizes is below the cutoff, so this buffer is always small. The bytes must
        // be read before FreeChainOf gives up the sectors they are in.
        std::vector<uint8_t> bytes(static_cast<size_t>(kept), 0);
        uint32_t got = 0;
        if (kept && FAILED(hr = ReadAt(id, 0, bytes.data(), uint32_t(kept), &got))) return hr;
        FreeChainOf(id);
        // The size goes in before the chain is built and written, because TransferIO picks the
        // table and unit from it through IsMini.
        entries_[id].size = size;
        entries_[id].chainKnown = true;
        if (FAILED(hr = ResizeChain(id, size, nowMini))) return hr;
        if (kept && FAILED(hr = TransferIO(id, 0, bytes.data(), uint32_t(kept), true))) return hr;
        zeroStart = kept;
    } else {
        // Here the kind of chain stays the same, so the size can wait until the chain fits it; a
        // failure leaves the old size in place.
        if (FAILED(hr = ResizeChain(id, size, nowMini))) return hr;
        entries_[id].size = size;
    }
    dirty_ = true;
    // Bytes between the old end and what the caller writes next read as zeros.
    if (zeroEnd > size) zeroEnd = size;
    if (zeroEnd > zeroStart) {
        // Sectors taken from the free list still hold their former bytes, so the gap must be
        // written. The buffer is at most 64 KiB and is reused for longer gaps.
        std::vector<uint8_t> zeros(size_t(std::min<uint64_t>(zeroEnd - zeroStart, 65536)), 0);
        for (uint64_t at = zeroStart; at < zeroEnd;) {
            const uint32_t n = uint32_t(std::min<uint64_t>(zeroEnd - at, zeros.size()));
            if (FAILED(hr = TransferIO(id, at, zeros.data(), n, true))) return hr;
            at += n;
        }
    }
    return S_OK;
}

HRESULT CompoundFile::WriteAt(uint32_t id, uint64_t offset, const void* buffer, uint32_t count) {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (count == 0) return S_OK;
    const uint64_t end = offset + count;
    if (end > entries_[id].size) {
        const HRESULT hr = Resize(id, end, offset);
        if (FAILED(hr)) return hr;
    }
    dirty_ = true;
    // The cast is needed because TransferIO serves both directions; when writing it does not
    // change the buffer.
    return TransferIO(id, offset, const_cast<void*>(buffer), count, true);
}

HRESULT CompoundFile::SetSize(uint32_t id, uint64_t size) {
    if (!writable_) return STG_E_ACCESSDENIED;
    return Resize(id, size, size);
}

// ---- Elements -----------------------------------------------------------------------------

uint32_t CompoundFile::Find(uint32_t storage, const std::u16string& name) const {
    for (uint32_t child : entries_[storage].children)
        if (CompareNames(entries_[child].name, name) == 0) return child;
    return kNoStream;
}

// Adds an empty element to a storage and returns its id, the index of its slot in entries_. The
// lowest unused slot is taken before the directory grows. `storage` must be the id of a storage or
// of the root.
HRESULT CompoundFile::AddEntry(uint32_t storage, const std::u16string& name, EntryType type,
                               uint32_t* id) {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (!IsValidName(name)) return STG_E_INVALIDNAME;
    if (Find(storage, name) != kNoStream) return STG_E_FILEALREADYEXISTS;
    uint32_t slot = kNoStream;
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i].type == kUnused) {
            slot = i;
            break;
        }
    }
    if (slot == kNoStream) {
        if (entries_.size() >= kMaxRegularSector) return STG_E_MEDIUMFULL;
        entries_.emplace_back();
        slot = uint32_t(entries_.size() - 1);
    }
    // The reference is taken after the vector may have grown, which would have left an earlier one
    // dangling.
    DirEntry& e = entries_[slot];
    e = DirEntry{};
    e.name = name;
    e.type = type;
    e.parent = storage;
    // A new element has no sectors, so its empty chain is already the right one and need not be
    // looked up.
    e.chainKnown = true;
    std::vector<uint32_t>& children = entries_[storage].children;
    // The children are kept sorted, so the new id goes in at its place without another sort.
    const auto at =
        std::lower_bound(children.begin(), children.end(), slot, [this](uint32_t a, uint32_t b) {
            return CompareNames(entries_[a].name, entries_[b].name) < 0;
        });
    children.insert(at, slot);
    dirty_ = true;
    *id = slot;
    return S_OK;
}

// Removes an element and everything below it. The whole subtree is gathered and checked before
// anything changes, so one open element inside it refuses the call and leaves the file as it was.
HRESULT CompoundFile::Destroy(uint32_t id) {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (id == kRootId || id >= entries_.size()) return STG_E_INVALIDPARAMETER;
    std::vector<uint32_t> pending = {id};
    // Runs by index because the list grows while it is walked, which would invalidate iterators.
    for (size_t i = 0; i < pending.size(); ++i) {
        const DirEntry& e = entries_[pending[i]];
        if (e.open) return STG_E_ACCESSDENIED;
        pending.insert(pending.end(), e.children.begin(), e.children.end());
    }
    std::vector<uint32_t>& siblings = entries_[entries_[id].parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    for (uint32_t element : pending) {
        if (entries_[element].type == kStream) FreeChainOf(element);
        // The emptied slot can be handed out again by AddEntry, so an id must not be used after
        // its element is destroyed.
        entries_[element] = DirEntry{};
    }
    dirty_ = true;
    return S_OK;
}

HRESULT CompoundFile::Rename(uint32_t id, const std::u16string& name) {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (!IsValidName(name)) return STG_E_INVALIDNAME;
    const uint32_t parent = entries_[id].parent;
    const uint32_t existing = Find(parent, name);
    // Finding the element itself is allowed, so a name can change in case alone, "data" to "Data".
    if (existing != kNoStream && existing != id) return STG_E_FILEALREADYEXISTS;
    entries_[id].name = name;
    std::vector<uint32_t>& children = entries_[parent].children;
    std::sort(children.begin(), children.end(), [this](uint32_t a, uint32_t b) {
        return CompareNames(entries_[a].name, entries_[b].name) < 0;
    });
    dirty_ = true;
    return S_OK;
}

// ---- Writing the tables -------------------------------------------------------------------

uint32_t CompoundFile::LayoutRange(const std::vector<uint32_t>& sorted, int low, int high,
                                   int depth, int deepest, bool perfect) {
    // Taking the middle of the sorted range as the node and building each half the same way gives
    // a balanced search tree. An empty range gives the mark for no entry.
    if (low > high) return kNoStream;
    const int middle = low + (high - low) / 2;
    DirEntry& e = entries_[sorted[size_t(middle)]];
    e.left = LayoutRange(sorted, low, middle - 1, depth + 1, deepest, perfect);
    e.right = LayoutRange(sorted, middle + 1, high, depth + 1, deepest, perfect);
    // Levels above the last are full: black; the last level is red unless it is full too, so
    // every path to a leaf passes the same number of black entries.
    e.color = (depth == deepest && !perfect) ? 0 : 1;
    return sorted[size_t(middle)];
}

void CompoundFile::LayoutTree(uint32_t storage) {
    // Finds the depth of the last level. For 5 children the capacities 1 and 3 are too small and 7
    // is enough, so it is level 2 and not full. The entry at index 2 becomes the top, 0 and 3 its
    // children, and 1 and 4 the red entries on the last level.
    const std::vector<uint32_t>& children = entries_[storage].children;
    const int n = int(children.size());
    int deepest = 0;
    while ((2 << deepest) - 1 < n)
        ++deepest;
    const bool perfect = n == (2 << deepest) - 1;
    entries_[storage].child = LayoutRange(children, 0, n - 1, 0, deepest, perfect);
}

// Refits a chain and writes the bytes over it. The length of `bytes` must be a multiple of the
// sector size, since whole sectors are written. Empty bytes free the chain.
HRESULT CompoundFile::WriteStreamOfSectors(std::vector<uint32_t>& chain, uint32_t& start,
                                           const std::vector<uint8_t>& bytes) {
    const uint32_t sectorSize = SectorSize();
    HRESULT hr = ResizeRegularChain(chain, start, CeilDiv(bytes.size(), sectorSize));
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (FAILED(
                hr = WriteBytes(SectorOffset(chain[i]), bytes.data() + i * sectorSize, sectorSize)))
            return hr;
    }
    return S_OK;
}

// Writes all tables in an order that matters: the directory and MiniFAT come first because fitting
// their chains changes the FAT, the FAT and DIFAT are placed next, and the header that points to
// them goes last. A file opened for reading has nothing to write and succeeds.
HRESULT CompoundFile::Flush() {
    if (!writable_) return S_OK;
    const uint32_t sectorSize = SectorSize();
    const uint32_t perSector = sectorSize / 4;
    HRESULT hr;

    // The directory, every storage's children laid out as a balanced red-black tree.
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        DirEntry& e = entries_[i];
        e.left = e.right = e.child = kNoStream;
    }
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].type == kRoot || entries_[i].type == kStorage) LayoutTree(i);
    entries_[kRootId].color = 1;
    const size_t entriesPerSector = sectorSize / kEntrySize;
    std::vector<uint8_t> directory(CeilDiv(entries_.size(), entriesPerSector) * sectorSize, 0);
    for (size_t i = 0; i < directory.size() / kEntrySize; ++i) {
        uint8_t* p = directory.data() + i * kEntrySize;
        // Set for unused slots as well, since a link of 0 would name the root entry.
        Put32(p + 68, kNoStream);
        Put32(p + 72, kNoStream);
        Put32(p + 76, kNoStream);
        if (i >= entries_.size() || entries_[i].type == kUnused) continue;
        const DirEntry& e = entries_[i];
        for (size_t k = 0; k < e.name.size() && k < 31; ++k)
            Put16(p + 2 * k, e.name[k]);
        // The length is in bytes and counts the terminator: "Root Entry" has 10 characters and is
        // stored as 22.
        Put16(p + 64, uint16_t((std::min<size_t>(e.name.size(), 31) + 1) * 2));
        p[66] = e.type;
        p[67] = e.color;
        Put32(p + 68, e.left);
        Put32(p + 72, e.right);
        Put32(p + 76, e.child);
        Put32(p + 80, e.clsid.Data1);
        Put16(p + 84, e.clsid.Data2);
        Put16(p + 86, e.clsid.Data3);
        std::memcpy(p + 88, e.clsid.Data4, 8);
        Put32(p + 96, e.stateBits);
        if (e.type == kStorage) {
            Put64(p + 100, e.created);
            Put64(p + 108, e.modified);
        }
        if (e.type == kStorage) {
            Put32(p + 116, 0);
            Put64(p + 120, 0);
        } else {
            // An empty stream has no first sector. For the root these two fields describe the mini
            // stream.
            Put32(p + 116, e.size ? e.start : kEndOfChain);
            Put64(p + 120, e.size);
        }
    }
    if (FAILED(hr = WriteStreamOfSectors(directoryChain_, directoryStart_, directory))) return hr;

    // The MiniFAT, up to its last mini sector in use.
    size_t miniUsed = miniFat_.size();
    while (miniUsed > 0 && miniFat_[miniUsed - 1] == kFreeSector)
        --miniUsed;
    // Rounded up to whole sectors and filled with 0xFF, so that the slots after the last one in
    // use read as free.
    std::vector<uint8_t> miniTable(CeilDiv(miniUsed, perSector) * sectorSize, 0xFF);
    for (size_t i = 0; i < miniUsed; ++i)
        Put32(miniTable.data() + 4 * i, miniFat_[i]);
    if (FAILED(hr = WriteStreamOfSectors(miniFatChain_, miniFatStart_, miniTable))) return hr;

    // The FAT and its DIFAT sectors, placed anew after everything else.
    for (uint32_t s : fatSectors_)
        if (s < fat_.size()) fat_[s] = kFreeSector;
    for (uint32_t s : difatSectors_)
        if (s < fat_.size()) fat_[s] = kFreeSector;
    fatSectors_.clear();
    difatSectors_.clear();
    // Sectors were just freed without lowering the hint, so the search starts over from the
    // beginning.
    freeHint_ = 0;
    while (!fat_.empty() && fat_.back() == kFreeSector)
        fat_.pop_back();
    // The tables take sectors that need FAT entries themselves, so counts are worked out again
    // after each one placed. With 512-byte sectors and 128 entries in use, one FAT sector seems
    // enough, but it becomes entry 129, so a second is needed; 130 entries then fit in two.
    for (;;) {
        const size_t fatCount = CeilDiv(fat_.size(), perSector);
        const size_t difatCount = fatCount > kHeaderDifatEntries
                                      ? CeilDiv(fatCount - kHeaderDifatEntries, perSector - 1)
                                      : 0;
        if (fatSectors_.size() >= fatCount && difatSectors_.size() >= difatCount) break;
        if (fatSectors_.size() < fatCount) {
            const uint32_t s = AllocateSector();
            fat_[s] = kFatSector;
            fatSectors_.push_back(s);
        } else {
            const uint32_t s = AllocateSector();
            fat_[s] = kDifatSector;
            difatSectors_.push_back(s);
        }
    }
    std::vector<uint8_t> sector(sectorSize);
    for (size_t i = 0; i < fatSectors_.size(); ++i) {
        for (uint32_t k = 0; k < perSector; ++k) {
            const size_t index = i * perSector + k;
            // Slots past the last entry are marked free to fill the sector.
            Put32(sector.data() + 4 * k, index < fat_.size() ? fat_[index] : kFreeSector);
        }
        if (FAILED(hr = WriteBytes(SectorOffset(fatSectors_[i]), sector.data(), sectorSize)))
            return hr;
    }
    for (size_t d = 0; d < difatSectors_.size(); ++d) {
        for (uint32_t k = 0; k + 1 < perSector; ++k) {
            // The header holds the first 109 locations and each DIFAT sector continues from there:
            // with 127 per sector, the second one starts at 109 + 127 = 236.
            const size_t index = kHeaderDifatEntries + d * (perSector - 1) + k;
            Put32(sector.data() + 4 * k,
                  index < fatSectors_.size() ? fatSectors_[index] : kFreeSector);
        }
        Put32(sector.data() + 4 * (perSector - 1),
              d + 1 < difatSectors_.size() ? difatSectors_[d + 1] : kEndOfChain);
        if (FAILED(hr = WriteBytes(SectorOffset(difatSectors_[d]), sector.data(), sectorSize)))
            return hr;
    }

    // The buffer is a whole sector, so with 4096-byte sectors the space after the header's fields
    // is written as zeros.
    std::vector<uint8_t> header(sectorSize, 0);
    std::memcpy(header.data(), kSignature, 8);
    Put16(header.data() + 24, 0x003E);
    Put16(header.data() + 26, majorVersion_);
    Put16(header.data() + 28, 0xFFFE);
    Put16(header.data() + 30, uint16_t(sectorShift_));
    Put16(header.data() + 32, 6);
    // The directory's sector count is kept in version 4 only; version 3 has 0 here.
    Put32(header.data() + 40, majorVersion_ == 4 ? uint32_t(directoryChain_.size()) : 0);
    Put32(header.data() + 44, uint32_t(fatSectors_.size()));
    Put32(header.data() + 48, directoryStart_);
    Put32(header.data() + 56, kMiniCutoff);
    Put32(header.data() + 60, miniFatChain_.empty() ? kEndOfChain : miniFatStart_);
    Put32(header.data() + 64, uint32_t(miniFatChain_.size()));
    Put32(header.data() + 68, difatSectors_.empty() ? kEndOfChain : difatSectors_[0]);
    Put32(header.data() + 72, uint32_t(difatSectors_.size()));
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        Put32(header.data() + 76 + 4 * i, i < fatSectors_.size() ? fatSectors_[i] : kFreeSector);
    if (FAILED(hr = WriteBytes(0, header.data(), sectorSize))) return hr;
    // The file ends with its last sector in use.
    if (::ftruncate(fd_, static_cast<off_t>(SectorOffset(uint32_t(fat_.size())))) != 0)
        return STG_E_WRITEFAULT;
    sectorCount_ = fat_.size();
    // Reached only when every write succeeded. An earlier return leaves the mark set, so a later
    // Flush or the destructor tries again.
    dirty_ = false;
    return S_OK;
}

} // namespace platform::cfb
