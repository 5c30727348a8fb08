// Files over POSIX descriptors.
#include "outside/codebase/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace codebase {

File::~File() {
    Close();
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        readOnly_ = other.readOnly_;
        other.fd_ = -1;
    }
    return *this;
}

File File::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    bool readOnly = false;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        readOnly = true;
    }
    File file(fd);
    file.readOnly_ = readOnly;
    // A folder opens for reading but is no file.
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        file.Close();
        errno = EISDIR;
    }
    return file;
}

long File::ReadAt(uint64_t offset, void* data, size_t size) const {
    size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

bool File::WriteAt(uint64_t offset, const void* data, size_t size) {
    size_t done = 0;
    const auto* in = static_cast<const char*>(data);
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

uint64_t File::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool File::Truncate(uint64_t size) {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void File::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Where the extension starts (the last dot after the last folder separator), or npos.
size_t ExtensionStart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

} // namespace

std::string WithExtension(const std::string& path, const char* lowerExtension) {
    const size_t dot = ExtensionStart(path);
    bool upper = false;
    if (dot != std::string::npos) {
        for (size_t i = dot + 1; i < path.size(); ++i)
            if (std::isupper(static_cast<unsigned char>(path[i]))) upper = true;
    }
    std::string ext = lowerExtension;
    if (upper)
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

std::string ExistingCase(const std::string& path) {
    if (FileExists(path)) return path;
    const size_t dot = ExtensionStart(path);
    if (dot == std::string::npos) return path;
    std::string other = path;
    bool upper = false;
    for (size_t i = dot + 1; i < other.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(other[i]))) upper = true;
    for (size_t i = dot + 1; i < other.size(); ++i) {
        const auto c = static_cast<unsigned char>(other[i]);
        other[i] = static_cast<char>(upper ? std::tolower(c) : std::toupper(c));
    }
    return FileExists(other) ? other : path;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace codebase
