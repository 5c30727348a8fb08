// GetTempPath and GetTempFileName.
#include "platform/win/tempfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/clock.h"

namespace {

std::string& ChosenFolder() {
    static std::string folder;
    return folder;
}

std::string TempFolder() {
    std::string folder = ChosenFolder();
    if (folder.empty()) {
        const char* env = std::getenv("TMPDIR");
        folder = env && *env ? env : "/tmp";
    }
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Windows keeps the whole name, folder included, below MAX_PATH, with room for the 14 characters
// a name may take.
constexpr size_t kNameRoom = 14;

std::string NameFor(const std::string& folder, const char* prefix, UINT number) {
    std::string name = folder;
    if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
    if (prefix) name.append(prefix, strnlen(prefix, 3));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", number & 0xFFFFu);
    return name + digits + ".TMP";
}

} // namespace

namespace platform {

void SetTempDirectory(const std::string& folder) {
    ChosenFolder() = folder;
}

} // namespace platform

extern "C" {

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const std::string folder = TempFolder();
    if (!buffer || size <= folder.size()) return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name) {
    if (!folder || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (std::strlen(folder) > MAX_PATH - kNameRoom) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (unique != 0) {
        const std::string path = NameFor(folder, prefix, unique);
        std::memcpy(name, path.c_str(), path.size() + 1);
        return unique & 0xFFFFu;
    }
    UINT number = GetTickCount() & 0xFFFFu;
    for (UINT tries = 0; tries < 0xFFFFu; ++tries) {
        if (number == 0) number = 1;
        const std::string path = NameFor(folder, prefix, number);
        int fd;
        do {
            // The owner's alone, as a temporary file in a shared folder should be: what a
            // program parks there (code, rows) is nobody else's to read.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            std::memcpy(name, path.c_str(), path.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            SetLastError(platform::ErrorFromErrno(errno, path.c_str()));
            return 0;
        }
        number = (number + 1) & 0xFFFFu;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
}
