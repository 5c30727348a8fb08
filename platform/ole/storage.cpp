// The storage and stream objects over a compound file, and the Stg... entry points.
#include "platform/ole/storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/ole/compound_file.h"

extern "C" {
// Serves compound files through IStorage, IStream and IEnumSTATSTG, over a shared CompoundFile
// that does the reading, writing and directory work. An Stg entry point checks the mode, opens and
// locks the file, has CompoundFile create or load it, and wraps the root entry in a CStorage.
// Nested elements come from CreateElement or OpenElement, which resolve a name to an entry id and
// pass it to Wrap. Objects share the file by shared_ptr, so it outlasts the root while others
// remain. An entry's open flag, set on construction and cleared on the last Release, lets
// OpenElement refuse a second opening.
const IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {
    0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStorage = {
    0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumSTATSTG = {
    0x0000000D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

namespace {

using platform::cfb::CompoundFile;
using platform::cfb::DirEntry;

const IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

std::u16string NameOf(const OLECHAR* name) {
    std::u16string text;
    if (name)
        for (const OLECHAR* p = name; *p; ++p)
            text += *p;
    return text;
}

// A file name for the operating system: the wide text in code page 1252.
std::string PathOf(const OLECHAR* name) {
    std::string path;
    for (const OLECHAR* p = name; *p; ++p)
        path += *p < 0x100 ? char(*p) : '?';
    return path;
}

// The copy comes from the task allocator because it leaves through STATSTG, whose receiver frees
// it with CoTaskMemFree. The extra unit holds the terminator, so an empty name still gives a valid
// empty string, and null means only that memory ran out.
LPOLESTR CopyName(const std::u16string& name) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (!copy) return nullptr;
    std::memcpy(copy, name.data(), name.size() * sizeof(OLECHAR));
    copy[name.size()] = 0;
    return copy;
}

// Shared by the Stat methods and the enumerator. The structure is cleared first, so the three
// times, which are not filled in here, read as zero, and pwcsName stays null under
// STATFLAG_NONAME. Otherwise the caller owns the name and must free it.
HRESULT FillStat(CompoundFile& file, uint32_t id, DWORD mode, STATSTG* stat, DWORD flags) {
    if (!stat) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    const DirEntry& e = file.Entry(id);
    if (!(flags & STATFLAG_NONAME)) {
        stat->pwcsName = CopyName(e.name);
        if (!stat->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    }
    // Whatever is not a stream is reported as a storage, the root entry included, and with size
    // zero.
    stat->type = e.type == platform::cfb::kStream ? STGTY_STREAM : STGTY_STORAGE;
    stat->cbSize.QuadPart = e.type == platform::cfb::kStream ? e.size : 0;
    stat->grfMode = mode;
    stat->clsid = e.clsid;
    stat->grfStateBits = e.stateBits;
    return S_OK;
}

// The access mode is a number in the low two bits, not a set of flags: 0 reads, 1 writes, 2 does
// both. For 0x1012 this gives 2, so it must be compared as a whole; testing a single bit would
// miss one of the writing modes.
DWORD AccessOf(DWORD mode) {
    return mode & 3;
}

bool Writes(DWORD mode) {
    return AccessOf(mode) == STGM_WRITE || AccessOf(mode) == STGM_READWRITE;
}

// Run before a mode is used to open or create anything, because Writes treats the undefined access
// value 3 as not writing. Share bits and STGM_CREATE pass: 0x1012 is accepted, while 0x10012 is
// refused for STGM_TRANSACTED.
HRESULT CheckMode(DWORD mode) {
    if (AccessOf(mode) == 3) return STG_E_INVALIDFLAG;
    if (mode & (STGM_TRANSACTED | STGM_CONVERT | STGM_DELETEONRELEASE)) return STG_E_INVALIDFLAG;
    return S_OK;
}

// A stream is an entry id plus a position of its own; the data and the size stay in the shared
// file. Access is judged by the mode this stream was opened with, and the object starts with one
// reference, which belongs to whoever receives it.
class CStream final : public IStream {
  public:
    CStream(std::shared_ptr<CompoundFile> file, uint32_t id, DWORD mode)
        : file_(std::move(file)), id_(id), mode_(mode) {
        file_->Entry(id_).open = true;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, IID_IStream) ||
            IsEqualGUID(iid, IID_ISequentialStream)) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            // The flag is cleared before the delete, which may drop the last reference to the file
            // and the entry with it. From here on the element can be opened again.
            file_->Entry(id_).open = false;
            delete this;
        }
        return left;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        if (AccessOf(mode_) == STGM_WRITE) return STG_E_ACCESSDENIED;
        uint32_t got = 0;
        const HRESULT hr = file_->ReadAt(id_, position_, buffer, count, &got);
        position_ += got;
        if (read) *read = got;
        return hr;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        // The position moves and the count is reported only when the whole block was written;
        // after a failure the caller sees zero written and the position unchanged.
        const HRESULT hr = file_->WriteAt(id_, position_, buffer, count);
        if (FAILED(hr)) return hr;
        position_ += count;
        if (written) *written = count;
        return S_OK;
    }
    // The move is signed and added to the chosen base: with size 100, STREAM_SEEK_END and -20 give
    // position 80. A result below zero is refused and leaves the position as it was. A target
    // beyond the end is accepted here, and the size does not change.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = int64_t(position_);
            break;
        case STREAM_SEEK_END:
            base = int64_t(file_->Entry(id_).size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        const int64_t target = base + move.QuadPart;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        position_ = uint64_t(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER newSize) override {
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        // The position is left alone, so after shrinking it may lie beyond the new end.
        return file_->SetSize(id_, newSize.QuadPart);
    }
    // Copies from this stream's current position to the target's, in blocks of up to 32768 bytes,
    // moving both. A count of 70000 is asked for as 32768, 32768 and 4464 bytes. Reaching the end
    // early is success with smaller totals, so a caller may pass a huge count to copy the rest.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target) return STG_E_INVALIDPOINTER;
        uint64_t total = 0, totalWritten = 0;
        uint8_t buffer[32768];
        HRESULT hr = S_OK;
        while (total < count.QuadPart) {
            const ULONG want = ULONG(std::min<uint64_t>(sizeof buffer, count.QuadPart - total));
            ULONG got = 0;
            if (FAILED(hr = Read(buffer, want, &got)) || got == 0) break;
            // Counted before the write, so when the target fails the read total exceeds the
            // written one by the block that was lost.
            total += got;
            ULONG put = 0;
            if (FAILED(hr = target->Write(buffer, got, &put))) break;
            totalWritten += put;
        }
        if (read) read->QuadPart = total;
        if (written) written->QuadPart = totalWritten;
        return hr;
    }
    // Flushes the whole compound file, not just this stream. With a file that is not writable
    // there is nothing to write, and the call succeeds.
    HRESULT Commit(DWORD) override { return file_->Writable() ? file_->Flush() : S_OK; }
    // In direct mode no changes are held back, so there is nothing to undo.
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        return FillStat(*file_, id_, mode_, stat, flags);
    }
    HRESULT Clone(IStream** clone) override {
        if (clone) *clone = nullptr;
        return E_NOTIMPL;
    }

  private:
    ~CStream() = default;
    std::shared_ptr<CompoundFile> file_;
    uint32_t id_;
    DWORD mode_;
    uint64_t position_ = 0;
    ULONG refs_ = 1;
};

// Walks a copy of the storage's child ids taken at construction, so elements added later do not
// appear and cannot disturb the position. Each element's details are read from the file only when
// Next reaches it. It does not touch the open flag.
class CEnumElements final : public IEnumSTATSTG {
  public:
    CEnumElements(std::shared_ptr<CompoundFile> file, uint32_t storage)
        : file_(std::move(file)), elements_(file_->Entry(storage).children) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, IID_IEnumSTATSTG)) {
            *object = static_cast<IEnumSTATSTG*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && position_ < elements_.size()) {
            const HRESULT hr = FillStat(*file_, elements_[position_], 0, &elements[n], 0);
            if (FAILED(hr)) return hr;
            ++position_;
            ++n;
        }
        if (fetched) *fetched = n;
        // S_FALSE means fewer than asked for. With three elements and a count of two, the first
        // call gives two and S_OK, the second gives one and S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        position_ += count;
        // Stops at the end instead of running past it: from position 3 of 5, skipping 4 gives 7,
        // which is cut to 5 with S_FALSE, while skipping 2 lands on 5 with S_OK.
        if (position_ > elements_.size()) {
            position_ = elements_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** clone) override {
        if (!clone) return STG_E_INVALIDPOINTER;
        auto* copy = new (std::nothrow) CEnumElements(*this);
        if (!copy) return STG_E_INSUFFICIENTMEMORY;
        // The copy constructor also copies the reference count, so it is set back to the single
        // reference the caller gets. The position is kept, and the clone goes on from the same
        // element.
        copy->refs_ = 1;
        *clone = copy;
        return S_OK;
    }

  private:
    CEnumElements(const CEnumElements&) = default;
    ~CEnumElements() = default;
    std::shared_ptr<CompoundFile> file_;
    std::vector<uint32_t> elements_;
    size_t position_ = 0;
    ULONG refs_ = 1;
};

// A storage is an entry id in the shared file, and the root is the one with kRootId. The mode is
// kept because it limits both changes to this storage and the access its children may be given.
class CStorage final : public IStorage {
  public:
    CStorage(std::shared_ptr<CompoundFile> file, uint32_t id, DWORD mode)
        : file_(std::move(file)), id_(id), mode_(mode) {
        file_->Entry(id_).open = true;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, IID_IStorage)) {
            *object = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            // The root's release writes the tables; the file closes with its last object.
            if (id_ == platform::cfb::kRootId && file_->Writable()) file_->Flush();
            // Must follow the flush and precede the delete, since file_ is a member and goes with
            // the object.
            file_->Entry(id_).open = false;
            delete this;
        }
        return left;
    }

    HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream) override {
        return CreateElement(name, mode, platform::cfb::kStream, reinterpret_cast<void**>(stream));
    }
    HRESULT OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** stream) override {
        return OpenElement(name, mode, platform::cfb::kStream, reinterpret_cast<void**>(stream));
    }
    HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD,
                          IStorage** storage) override {
        return CreateElement(name, mode, platform::cfb::kStorage,
                             reinterpret_cast<void**>(storage));
    }
    HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                        IStorage** storage) override {
        // Neither a priority storage nor a list of excluded names is supported, so they are
        // refused instead of ignored.
        if (priority || exclude) return STG_E_INVALIDFUNCTION;
        return OpenElement(name, mode, platform::cfb::kStorage, reinterpret_cast<void**>(storage));
    }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override {
        return STG_E_UNIMPLEMENTEDFUNCTION;
    }
    HRESULT Commit(DWORD) override { return file_->Writable() ? file_->Flush() : S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override {
        if (!elements) return STG_E_INVALIDPOINTER;
        *elements = new (std::nothrow) CEnumElements(file_, id_);
        return *elements ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }
    HRESULT DestroyElement(const OLECHAR* name) override {
        if (!name) return STG_E_INVALIDPOINTER;
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        const uint32_t element = file_->Find(id_, NameOf(name));
        if (element == platform::cfb::kNoStream) return STG_E_FILENOTFOUND;
        return file_->Destroy(element);
    }
    HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override {
        if (!oldName || !newName) return STG_E_INVALIDPOINTER;
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        const uint32_t element = file_->Find(id_, NameOf(oldName));
        if (element == platform::cfb::kNoStream) return STG_E_FILENOTFOUND;
        // An element that is open through some object keeps its name until that object is
        // released.
        if (file_->Entry(element).open) return STG_E_ACCESSDENIED;
        return file_->Rename(element, NameOf(newName));
    }
    HRESULT SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*,
                            const FILETIME*) override {
        // The times are accepted and dropped; Stat goes on reporting zero.
        return S_OK;
    }
    HRESULT SetClass(REFCLSID clsid) override {
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        file_->Entry(id_).clsid = clsid;
        // The entry was changed through a plain reference, which the file cannot notice, so it has
        // to be told.
        file_->MarkDirty();
        return S_OK;
    }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override {
        if (!Writes(mode_)) return STG_E_ACCESSDENIED;
        DirEntry& e = file_->Entry(id_);
        // Only bits set in mask change. With old bits 1010, new bits 0101 and mask 0011, the
        // result is 1000 | 0001 = 1001.
        e.stateBits = (e.stateBits & ~mask) | (bits & mask);
        file_->MarkDirty();
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        return FillStat(*file_, id_, mode_, stat, flags);
    }

  private:
    ~CStorage() = default;

    // Makes the object for an entry that is already known to exist and to be free; the constructor
    // marks it open. The pointer is cast to its interface before it is stored as void, because the
    // caller reads that same slot as an IStream or IStorage pointer.
    HRESULT Wrap(uint32_t id, DWORD mode, platform::cfb::EntryType type, void** out) {
        if (type == platform::cfb::kStream) {
            // A stream is checked before an object exists for it, so a bad one is refused at
            // opening and its open flag stays clear.
            HRESULT hr = file_->CheckStream(id);
            if (FAILED(hr)) return hr;
            *out = static_cast<IStream*>(new (std::nothrow) CStream(file_, id, mode));
        } else {
            *out = static_cast<IStorage*>(new (std::nothrow) CStorage(file_, id, mode));
        }
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

    HRESULT CreateElement(const OLECHAR* name, DWORD mode, platform::cfb::EntryType type,
                          void** out) {
        if (!out || !name) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        HRESULT hr = CheckMode(mode);
        if (FAILED(hr)) return hr;
        // Creating changes this storage, so it must be writable, and the new element must be
        // opened for writing too.
        if (!Writes(mode_) || !Writes(mode)) return STG_E_ACCESSDENIED;
        const std::u16string text = NameOf(name);
        const uint32_t existing = file_->Find(id_, text);
        if (existing != platform::cfb::kNoStream) {
            // Without STGM_CREATE an existing name is an error. With it the old element is
            // destroyed first, whether it is a stream or a storage, so the new entry does not meet
            // its own name.
            if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
            if (FAILED(hr = file_->Destroy(existing))) return hr;
        }
        uint32_t id;
        if (FAILED(hr = file_->AddEntry(id_, text, type, &id))) return hr;
        return Wrap(id, mode, type, out);
    }

    HRESULT OpenElement(const OLECHAR* name, DWORD mode, platform::cfb::EntryType type,
                        void** out) {
        if (!out || !name) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        HRESULT hr = CheckMode(mode);
        if (FAILED(hr)) return hr;
        // A child may not have more rights than its storage: a writable element cannot be had from
        // a storage opened for reading.
        if (Writes(mode) && !Writes(mode_)) return STG_E_ACCESSDENIED;
        const uint32_t id = file_->Find(id_, NameOf(name));
        // The id is tested first, since kNoStream names no entry to look at. A stream asked for as
        // a storage, or the reverse, counts as not found.
        if (id == platform::cfb::kNoStream || file_->Entry(id).type != type)
            return STG_E_FILENOTFOUND;
        if (file_->Entry(id).open) return STG_E_ACCESSDENIED;
        return Wrap(id, mode, type, out);
    }

    std::shared_ptr<CompoundFile> file_;
    uint32_t id_;
    DWORD mode_;
    ULONG refs_ = 1;
};

// Opens the file for the mode and takes the lock the share mode asks for.
HRESULT OpenFileFor(const OLECHAR* name, DWORD mode, bool create, int* fd) {
    if (!name) return STG_E_INVALIDNAME;
    const std::string path = PathOf(name);
    int flags = Writes(mode) ? O_RDWR : O_RDONLY;
    // Creating uses O_EXCL unless STGM_CREATE allows an existing file, so the existence test and
    // the creation are one step. O_TRUNC is not used: the lock is taken only later, and a refused
    // lock must not cost another user the contents.
    if (create) flags = O_RDWR | O_CREAT | ((mode & STGM_CREATE) ? 0 : O_EXCL);
    flags |= O_CLOEXEC;
    const int opened = ::open(path.c_str(), flags, 0666);
    if (opened < 0) {
        switch (errno) {
        case ENOENT:
            // When creating, a missing file is no error, so ENOENT means that part of the path is
            // missing.
            return create ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND;
        case EEXIST:
            return STG_E_FILEALREADYEXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
            return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE:
            return STG_E_TOOMANYOPENFILES;
        default:
            return STG_E_UNKNOWN;
        }
    }
    struct stat st {};
    // Only regular files are taken; a directory opened for reading, for example, gets this far and
    // is turned away here.
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return STG_E_ACCESSDENIED;
    }
    const DWORD share = mode & 0x70;
    // Readers that deny writing share the file with each other; writers and exclusive opens
    // have it alone.
    const bool exclusive =
        Writes(mode) || share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
    // Only a reader with STGM_SHARE_DENY_NONE goes without a lock. Mode 0x20 takes a shared lock,
    // 0x12 an exclusive one. LOCK_NB makes a conflict fail at once instead of waiting. flock
    // belongs to the open file description, so a second opening in the same process conflicts too,
    // and the lock lasts until the descriptor is closed.
    if (share != STGM_SHARE_DENY_NONE || Writes(mode)) {
        if (::flock(opened, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(opened);
            return STG_E_SHAREVIOLATION;
        }
    }
    *fd = opened;
    return S_OK;
}

} // namespace

extern "C" {

HRESULT StgCreateDocfile(const OLECHAR* name, DWORD mode, DWORD, IStorage** root) {
    if (!root) return STG_E_INVALIDPOINTER;
    *root = nullptr;
    HRESULT hr = CheckMode(mode);
    if (FAILED(hr)) return hr;
    // A new file has to be written, so a read-only mode is refused before anything is created on
    // disk.
    if (!Writes(mode)) return STG_E_INVALIDFLAG;
    int fd = -1;
    if (FAILED(hr = OpenFileFor(name, mode, true, &fd))) return hr;
    std::shared_ptr<CompoundFile> file;
    if (FAILED(hr = CompoundFile::Create(fd, true, &file))) return hr;
    *root = new (std::nothrow) CStorage(file, platform::cfb::kRootId, mode);
    return *root ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

HRESULT StgOpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                       IStorage** root) {
    if (!root) return STG_E_INVALIDPOINTER;
    *root = nullptr;
    if (priority || exclude) return STG_E_INVALIDFUNCTION;
    HRESULT hr = CheckMode(mode);
    if (FAILED(hr)) return hr;
    int fd = -1;
    // The lock is held before Load reads the file, so a writer that respects the lock cannot
    // change it midway.
    if (FAILED(hr = OpenFileFor(name, mode, false, &fd))) return hr;
    std::shared_ptr<CompoundFile> file;
    if (FAILED(hr = CompoundFile::Load(fd, Writes(mode), &file))) return hr;
    *root = new (std::nothrow) CStorage(file, platform::cfb::kRootId, mode);
    return *root ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

HRESULT StgIsStorageFile(const OLECHAR* name) {
    if (!name) return STG_E_INVALIDNAME;
    const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    uint8_t head[8] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    // The length is tested as well, so a file shorter than eight bytes, or one that cannot be
    // read, gives S_FALSE. Only the signature is compared; S_OK does not promise that
    // StgOpenStorage will accept the rest. No lock is taken.
    return n == 8 && std::memcmp(head, kSignature, 8) == 0 ? S_OK : S_FALSE;
}
}
