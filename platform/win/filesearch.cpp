// The search path of OpenFile for a bare file name, and the system directory.
#include "platform/win/filesearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/profile.h"

namespace {

struct SystemFolder {
    std::mutex mutex;
    std::string chosen; // set by SetSystemDirectory; empty for the default
};

SystemFolder& System() {
    static SystemFolder* folder = new SystemFolder; // used from static destructors too
    return *folder;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SameNameIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (platform::ToLower1252(static_cast<unsigned char>(a[i])) !=
            platform::ToLower1252(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == '\0' && i == b.size();
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The file of that name in the folder: the exact name first, else the first entry (in name
// order, so the choice does not depend on the directory's order) equal to it but for case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string exact = Joined(folder, name);
    if (IsFile(exact)) return exact;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir))
        if (SameNameIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    for (const std::string& match : matches) {
        const std::string path = Joined(folder, match);
        if (IsFile(path)) return path;
    }
    return {};
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The folders searched, in order; an empty PATH element stands for the current directory.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders{CurrentDirectory(), platform::WindowsDirectory(),
                                     platform::SystemDirectory()};
    const char* path = std::getenv("PATH");
    if (!path) return folders;
    std::string element;
    for (const char* p = path;; ++p) {
        if (*p == ':' || *p == '\0') {
            folders.push_back(element.empty() ? CurrentDirectory() : element);
            element.clear();
            if (*p == '\0') break;
        } else {
            element += *p;
        }
    }
    return folders;
}

} // namespace

namespace platform {

std::string SystemDirectory() {
    SystemFolder& s = System();
    {
        std::lock_guard lock(s.mutex);
        if (!s.chosen.empty()) return s.chosen;
    }
    return WindowsDirectory() + "/system";
}

void SetSystemDirectory(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    SystemFolder& s = System();
    std::lock_guard lock(s.mutex);
    s.chosen = f;
}

bool IsBareFileName(const char* name) {
    return name && *name && !std::strpbrk(name, "/\\:");
}

std::string SearchFileOnPath(const std::string& name) {
    if (!IsBareFileName(name.c_str()) || name == "." || name == "..") return {};
    for (const std::string& folder : SearchFolders()) {
        std::string found = FindInFolder(folder, name);
        if (found.empty()) continue;
        if (found[0] != '/') found = Joined(CurrentDirectory(), found);
        return found;
    }
    return {};
}

} // namespace platform

extern "C" UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    const std::string folder = platform::SystemDirectory();
    if (!buffer || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<UINT>(folder.size());
}
