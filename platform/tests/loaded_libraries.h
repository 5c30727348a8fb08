// What a test asks of the process's shared libraries: which libraries a module names as needed,
// and whether a library is loaded now. The tests of libraries bound late (loaded at their first
// use, not with the module that calls them) ask both.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace loadtest {

// The libraries that the module holding `address` names as needed (readelf's lines).
inline std::string NeededBy(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return "<no module>";
    std::string out;
    const std::string command = std::string("readelf -d '") + info.dli_fname + "' 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p))
            if (std::strstr(line, "(NEEDED)")) out += line;
        pclose(p);
    }
    return out;
}

// Whether the library is in the process now (asking does not load it).
inline bool Loaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

} // namespace loadtest
