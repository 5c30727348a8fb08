// Canonical file names and file titles.
#include "queryrpt/file_names.h"

#include <unistd.h>

#include <vector>

// Makes a name absolute against the current folder and resolves it by text alone: the file need
// not exist and symbolic links are not followed. "/a/./b//../c" becomes "/a/c". On failure out is
// left empty.
bool CanonicalFileName(const std::string& name, std::string& out) {
    out.clear();
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    std::string full;
    if (name[0] == '/') {
        full = name;
    } else {
        std::vector<char> folder(4096);
        if (!::getcwd(folder.data(), folder.size())) return false;
        full = std::string(folder.data()) + "/" + name;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return false; // the root folder names no file
    for (const std::string& part : parts)
        out += "/" + part;
    // The limit applies to the resolved name, not to the one passed in.
    if (out.size() > kMaxFileName) {
        out.clear();
        return false;
    }
    return true;
}

// A name ending in a slash gives an empty title.
std::string FileTitleOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
