// A system library loaded at the first use of one of its functions rather than with the module
// that calls it. A library that pulls many others after it (a display library, a database client)
// costs every process that loads it their relocations and symbol look-ups at start, used or not;
// bound late, only the processes that call it pay.
//
// A module lists the calls it makes as X(result, name, (parameters), (arguments)) and writes, in
// one source file,
//     PLATFORM_LATE_BOUND_TABLE(Table, LIST, "libname.so.N")
//     #define PLATFORM_LATE_BOUND_TABLE_OF platform::LateBoundTable<Table>
//     PLATFORM_LATE_BOUND_CALLS(LIST)
// The first gives a struct Table with a pointer for each call, all found at its construction or
// none (with the reason in `error`); the last defines each call under its own name as a call
// through the process's one table (LateBoundTable), giving null or zero when the library is
// missing. The code that makes the calls is unchanged; LateBoundAvailable tells whether the
// library is there.
// The definitions take the module's default visibility, hidden: they never stand in for the
// library's own functions for anyone else in the process.
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace platform {

// What a late-bound call gives when its library could not be loaded: nothing, null or zero.
template <typename T> T LateBoundNothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}

// Opens a library for the life of the process (never closed: its functions may be called until
// the process ends); nullptr with the reason in *error when it cannot be.
inline void* OpenLateBoundLibrary(const char* soname, std::string* error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = why ? why : std::string(soname) + " cannot be loaded";
    }
    return handle;
}

// The process's one table of a library, made (and the library loaded) at its first use.
template <typename Table> const Table& LateBoundTable() {
    static const Table table;
    return table;
}

// Whether a table's library could be loaded with every call found; *why (when given) says why
// not, and is empty when it could.
template <typename Table> bool LateBoundAvailable(std::string* why) {
    const Table& table = LateBoundTable<Table>();
    if (why) *why = table.error;
    return table.error.empty();
}

} // namespace platform

#define PLATFORM_LATE_BOUND_POINTER(result, name, params, args) result(*name) params = nullptr;
#define PLATFORM_LATE_BOUND_FIND(result, name, params, args)                                       \
    name = reinterpret_cast<result(*) params>(dlsym(handle, #name));                               \
    if (!name && error.empty()) error = std::string(#name) + " is missing from " + soname;
#define PLATFORM_LATE_BOUND_FORGET(result, name, params, args) name = nullptr;

#define PLATFORM_LATE_BOUND_TABLE(Table, LIST, library)                                            \
    struct Table {                                                                                 \
        LIST(PLATFORM_LATE_BOUND_POINTER)                                                          \
        std::string error; /* why the library is not there; empty when it is */                    \
        Table() {                                                                                  \
            const char* soname = library;                                                          \
            void* handle = platform::OpenLateBoundLibrary(soname, &error);                         \
            if (!handle) return;                                                                   \
            LIST(PLATFORM_LATE_BOUND_FIND)                                                         \
            if (!error.empty()) {                                                                  \
                LIST(PLATFORM_LATE_BOUND_FORGET)                                                   \
            }                                                                                      \
        }                                                                                          \
    };

#define PLATFORM_LATE_BOUND_FORWARD(result, name, params, args)                                    \
    extern "C" result name params {                                                                \
        const auto fn = PLATFORM_LATE_BOUND_TABLE_OF().name;                                       \
        if (!fn) return platform::LateBoundNothing<result>();                                      \
        return fn args;                                                                            \
    }
// PLATFORM_LATE_BOUND_TABLE_OF is defined by the caller for the duration of the expansion.
#define PLATFORM_LATE_BOUND_CALLS(LIST) LIST(PLATFORM_LATE_BOUND_FORWARD)
