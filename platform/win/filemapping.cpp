// Named page-file mappings over POSIX shared memory, with Windows' lifetime (see filemapping.h).
//
// Shared object layout: a 64-byte header, then the mapping's bytes. Header fields (u32, host byte
// order, only ever touched under flock): magic, state (1 alive, 2 released), holders (handles
// and views of every process), size of the mapping in bytes.
#include "platform/win/filemapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win/handle_table.h"
#include "platform/win/lasterror.h"

namespace {

constexpr uint32_t kMagic = 0x4D48534Bu; // "KSHM"
constexpr uint32_t kAlive = 1;
constexpr uint32_t kReleased = 2;
constexpr off_t kHeaderSize = 64;
// Tries to get past a creator that has made the object but not yet written its header, or an
// object released while it was being opened.
constexpr int kAttempts = 200;

struct Header {
    uint32_t magic = 0;
    uint32_t state = 0;
    uint32_t holders = 0;
    uint32_t size = 0;
};

// One shared object as this process sees it: the descriptor stays open while any handle or view
// of this process uses the object.
struct SharedObject {
    int fd = -1;
    std::string posixName;
    uint32_t size = 0;
    bool readOnly = false;
    ~SharedObject() {
        if (fd >= 0) ::close(fd);
    }
};

struct MappingHandle {
    std::shared_ptr<SharedObject> object;
};

struct View {
    std::shared_ptr<SharedObject> object;
    void* base = nullptr; // what mmap gave: the header's address
    size_t length = 0;
};

struct Tables {
    std::mutex lock;
    platform::HandleTable<MappingHandle, 16, true> handles;
    std::map<const void*, View> views; // by the address handed out
};

Tables& State() {
    static Tables* tables = new Tables; // outlives every module's static destructors
    return *tables;
}

std::string PosixName(const char* name) {
    std::string session;
    if (const char* s = std::getenv("SUITE_SESSION"); s && *s)
        session = s;
    else
        session = std::string("u").append(std::to_string(::getuid()));
    std::string out = "/suite." + session + ".";
    for (const unsigned char c : std::string(name)) {
        if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool ReadHeader(int fd, Header* header) {
    return ::pread(fd, header, sizeof *header, 0) == static_cast<ssize_t>(sizeof *header) &&
           header->magic == kMagic;
}

bool WriteHeader(int fd, const Header& header) {
    return ::pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
}

// Holds the object's file lock for its scope.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

enum class Join { Joined, NotReady, Released };

// Adds one holder to an object opened by name; NotReady while its creator has not written the
// header, Released when its last holder let go of it meanwhile.
Join JoinObject(int fd, uint32_t* size) {
    FileLock guard(fd);
    Header header;
    if (!ReadHeader(fd, &header)) return Join::NotReady;
    if (header.state != kAlive) return Join::Released;
    ++header.holders;
    if (!WriteHeader(fd, header)) return Join::NotReady;
    *size = header.size;
    return Join::Joined;
}

void AddHolder(SharedObject& object) {
    FileLock guard(object.fd);
    Header header;
    if (!ReadHeader(object.fd, &header)) return;
    ++header.holders;
    WriteHeader(object.fd, header);
}

// Drops one holder; the last one releases the object and its name.
void DropHolder(SharedObject& object) {
    FileLock guard(object.fd);
    Header header;
    if (!ReadHeader(object.fd, &header)) return;
    if (header.holders > 0) --header.holders;
    if (header.holders == 0 && header.state == kAlive) {
        header.state = kReleased;
        ::shm_unlink(object.posixName.c_str());
    }
    WriteHeader(object.fd, header);
}

// Opens the live object of that name; nullptr when there is none.
std::shared_ptr<SharedObject> OpenExisting(const std::string& posixName) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::shm_open(posixName.c_str(), O_RDWR, 0600);
        if (fd < 0) return nullptr;
        auto object = std::make_shared<SharedObject>();
        object->fd = fd;
        object->posixName = posixName;
        const Join join = JoinObject(fd, &object->size);
        if (join == Join::Joined) return object;
        if (join == Join::Released) return nullptr;
        ::usleep(1000);
    }
    return nullptr;
}

HANDLE AddHandle(std::shared_ptr<SharedObject> object) {
    auto handle = std::make_unique<MappingHandle>();
    handle->object = object;
    Tables& tables = State();
    uint32_t value;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        value = tables.handles.Add(std::move(handle));
    }
    if (value == 0) {
        DropHolder(*object);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return ULongToHandle(value);
}

} // namespace

extern "C" {

HANDLE CreateFileMappingA(HANDLE file, _SECURITY_ATTRIBUTES*, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCSTR name) {
    if (file != INVALID_HANDLE_VALUE || !name || !*name || sizeHigh != 0 || sizeLow == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string posixName = PosixName(name);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            auto object = std::make_shared<SharedObject>();
            object->fd = fd;
            object->posixName = posixName;
            object->size = sizeLow;
            object->readOnly = protect == PAGE_READONLY;
            bool made;
            {
                FileLock guard(fd);
                Header header{kMagic, kAlive, 1, sizeLow};
                made = ::ftruncate(fd, kHeaderSize + static_cast<off_t>(sizeLow)) == 0 &&
                       WriteHeader(fd, header);
                if (!made) ::shm_unlink(posixName.c_str());
            }
            if (!made) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            SetLastError(ERROR_SUCCESS);
            return AddHandle(object);
        }
        if (errno != EEXIST) {
            SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (auto object = OpenExisting(posixName)) {
            HANDLE handle = AddHandle(object);
            if (handle) SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
        // Released between the two opens: the name is free again.
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = OpenExisting(PosixName(name));
    if (!object) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return AddHandle(object);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
    Tables& tables = State();
    std::shared_ptr<SharedObject> object;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        if (MappingHandle* h = tables.handles.Find(HandleToULong(mapping))) object = h->object;
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (offsetHigh != 0 || offsetLow > object->size || bytes > object->size - offsetLow) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool write = (access & FILE_MAP_WRITE) != 0 && !object->readOnly;
    const bool copy = access == FILE_MAP_COPY;
    const size_t length = static_cast<size_t>(kHeaderSize) + object->size;
    void* base = ::mmap(nullptr, length, (write || copy) ? PROT_READ | PROT_WRITE : PROT_READ,
                        copy ? MAP_PRIVATE : MAP_SHARED, object->fd, 0);
    if (base == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    AddHolder(*object);
    void* address = static_cast<BYTE*>(base) + kHeaderSize + offsetLow;
    std::lock_guard<std::mutex> guard(tables.lock);
    tables.views[address] = View{object, base, length};
    return address;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    Tables& tables = State();
    View view;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        auto it = tables.views.find(address);
        if (it == tables.views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        view = std::move(it->second);
        tables.views.erase(it);
    }
    ::munmap(view.base, view.length);
    DropHolder(*view.object);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    Tables& tables = State();
    std::unique_ptr<MappingHandle> removed;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        removed = tables.handles.Remove(HandleToULong(handle));
    }
    if (!removed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DropHolder(*removed->object);
    return TRUE;
}
}
