// The process-wide module registry: LoadLibrary, GetModuleHandle, GetProcAddress and the
// resource images of the modules.
//
// A module handle is the address of the module's record. Records are never freed: when a module
// is unloaded its record is marked dead (and reused if the same module is loaded again), so a
// stale handle is recognised instead of pointing at freed memory. Every function looks a handle
// up among the records before using it.
//
// Locking: the dynamic loader runs a module's constructors and destructors (which register and
// unregister it) under its own lock, so the registry never calls into the loader (dlopen,
// dlclose, dladdr) while it holds its own lock.
#include "platform/win/module.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/res/resimage.h"
#include "platform/win/codepage.h"

namespace platform {
namespace {

struct ModuleRecord {
    std::string name;
    std::string key;
    bool live = false;
    bool isProgram = false;
    const BYTE* resBegin = nullptr;
    size_t resSize = 0;
    const void* anchor = nullptr;
    std::string file; // the file the module was loaded from, found when it registered
    std::map<WORD, FARPROC> byOrdinal;
    std::map<std::string, FARPROC, std::less<>> byName;
    std::unique_ptr<res::ResourceIndex> index;
    int loadCount = 0;  // LoadLibrary calls not yet matched by FreeLibrary
    void* dl = nullptr; // set when LoadLibrary loaded the module itself
    // Not to be handed out by name meanwhile: LoadLibrary is still loading it (its static
    // constructors may not all have run), or FreeLibrary is unloading it.
    bool loading = false;
    std::thread::id loader;    // the thread loading it, which does see it
    int unloading = 0;         // FreeLibrary calls whose dlclose is under way
    unsigned registration = 0; // counts registrations of this record
    bool startFailed = false;  // the module's start-up said it cannot run (FailModuleStart)

    // Forgets what one load of the module gave it (its image, exports and load state).
    void Forget() {
        resBegin = nullptr;
        startFailed = false;
        resSize = 0;
        anchor = nullptr;
        file.clear();
        byOrdinal.clear();
        byName.clear();
        index.reset();
        loadCount = 0;
        dl = nullptr;
        unloading = 0;
    }
};

class Registry {
  public:
    std::mutex mutex;

    ModuleRecord* Live(HMODULE module) const {
        auto* r = reinterpret_cast<ModuleRecord*>(module);
        return known_.count(r) && r->live ? r : nullptr;
    }

    // A loaded module by key; one being loaded by another thread or being unloaded only when
    // asked for.
    ModuleRecord* LiveByKey(std::string_view key, bool evenInTransit = false) const {
        for (const auto& r : records_) {
            if (!r->live || r->key != key) continue;
            const bool inTransit =
                (r->loading && r->loader != std::this_thread::get_id()) || r->unloading > 0;
            if (evenInTransit || !inTransit) return r.get();
        }
        return nullptr;
    }

    // A dead record of the same module, or a new one.
    ModuleRecord* Slot(const std::string& key) {
        for (const auto& r : records_)
            if (!r->live && r->key == key && r.get() != program_) return r.get();
        records_.push_back(std::make_unique<ModuleRecord>());
        known_.insert(records_.back().get());
        return records_.back().get();
    }

    // The program's record; a program that is not itself a suite module gets one without
    // resources, named after its file.
    ModuleRecord* Program();
    void SetProgram(ModuleRecord* r) { program_ = r; }
    ModuleRecord* ProgramIfAny() const { return program_; }

    std::vector<std::string> LiveFiles() const {
        std::vector<std::string> out;
        for (const auto& r : records_)
            if (r->live && !r->file.empty() && !r->isProgram) out.push_back(r->file);
        return out;
    }
    std::vector<ModuleRecord*> LiveRecords() const {
        std::vector<ModuleRecord*> out;
        for (const auto& r : records_)
            if (r->live) out.push_back(r.get());
        return out;
    }

  private:
    std::vector<std::unique_ptr<ModuleRecord>> records_;
    std::set<const ModuleRecord*> known_;
    ModuleRecord* program_ = nullptr;
};

// The registry lives for the whole process: modules unregister from their static destructors,
// which may run after this library's own.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(std::string_view path) {
    const size_t cut = path.find_last_of("/\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string FoldKey(std::string_view name) {
    std::string key = BaseName(name);
    for (char& c : key)
        c = static_cast<char>(ToLower1252(static_cast<unsigned char>(c)));
    if (EndsWith(key, ".so")) {
        key.resize(key.size() - 3);
        if (key.size() > 3 && key.compare(0, 3, "lib") == 0) key.erase(0, 3);
    } else if (EndsWith(key, ".dll") || EndsWith(key, ".exe")) {
        key.resize(key.size() - 4);
    }
    return key;
}

ModuleRecord* Registry::Program() {
    if (program_ && program_->live) return program_;
    ModuleRecord* r = program_;
    if (!r) {
        const std::string name = BaseName(ProgramPath());
        r = Slot(FoldKey(name));
        r->name = name;
        r->key = FoldKey(name);
    }
    r->live = true;
    r->isProgram = true;
    r->resBegin = nullptr;
    r->resSize = 0;
    r->anchor = nullptr;
    program_ = r;
    return r;
}

// The path of the file a module was loaded from.
std::string FileOf(bool isProgram, const void* anchor) {
    if (isProgram || !anchor) return ProgramPath();
    Dl_info info{};
    if (!::dladdr(anchor, &info) || !info.dli_fname || !*info.dli_fname) return {};
    char real[PATH_MAX];
    if (::realpath(info.dli_fname, real)) return real;
    return info.dli_fname;
}

HMODULE ToHandle(ModuleRecord* r) {
    return reinterpret_cast<HMODULE>(r);
}

// Modules registered on this thread while LoadLibrary's dlopen runs. The loader runs a module's
// constructors on the thread that loads it; until dlopen returns, the module is not complete.
thread_local int loadDepth = 0;
thread_local std::vector<std::pair<ModuleRecord*, unsigned>> loadedHere;

void CopyOut(const std::string& s, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    const size_t n = std::min(s.size(), outSize - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

} // namespace

HMODULE RegisterModuleAt(const char* name, bool isProgram, const BYTE* resBegin, const BYTE* resEnd,
                         const void* anchor) {
    const std::string moduleName = name ? name : "";
    const std::string key = FoldKey(moduleName);
    // The loader is loading this very module now, so asking it for the module's file is safe;
    // later, another thread's dlclose could free what it answers.
    const std::string file = FileOf(isProgram, anchor);
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = isProgram && reg.ProgramIfAny() ? reg.ProgramIfAny() : reg.Slot(key);
    r->name = moduleName;
    r->key = key;
    r->live = true;
    r->isProgram = isProgram;
    r->Forget();
    r->resBegin = resBegin;
    r->resSize = resBegin && resEnd > resBegin ? static_cast<size_t>(resEnd - resBegin) : 0;
    r->anchor = anchor;
    r->file = file;
    ++r->registration;
    r->loading = loadDepth > 0;
    r->loader = std::this_thread::get_id();
    if (r->loading) loadedHere.emplace_back(r, r->registration);
    if (isProgram) reg.SetProgram(r);
    return ToHandle(r);
}

HMODULE RegisterModule(const char* name, bool isProgram, const BYTE* resBegin, const BYTE* resEnd) {
    return RegisterModuleAt(name, isProgram, resBegin, resEnd, nullptr);
}

void UnregisterModule(HMODULE module) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    if (!r) return;
    r->live = false;
    r->Forget();
    r->loading = false;
}

void RegisterModuleExports(HMODULE module, const ModuleExport* exports, size_t count) {
    if (!exports) return;
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    if (!r) return;
    for (size_t i = 0; i < count; ++i) {
        const ModuleExport& e = exports[i];
        if (e.ordinal != 0) r->byOrdinal[e.ordinal] = e.proc;
        if (e.name && *e.name) r->byName[e.name] = e.proc;
    }
}

const char* ModuleName(HMODULE module) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    return r ? r->name.c_str() : nullptr;
}

void ModuleResourceImage(HMODULE module, const BYTE** begin, size_t* size) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    if (begin) *begin = r ? r->resBegin : nullptr;
    if (size) *size = r ? r->resSize : 0;
}

void ModuleKey(const char* name, char* out, size_t outSize) {
    CopyOut(FoldKey(name ? name : ""), out, outSize);
}

const res::ResourceIndex* ModuleResourceIndex(HMODULE module) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = module ? reg.Live(module) : reg.Program();
    if (!r) return nullptr;
    if (!r->index) r->index = std::make_unique<res::ResourceIndex>(r->resBegin, r->resSize);
    return r->index.get();
}

} // namespace platform

using platform::ModuleRecord;
using platform::Registry;
using platform::TheRegistry;

namespace {

// Finds the module a dlopen handle loaded: by its key, else by the file the loader loaded (a
// module may be registered under a name other than its file's). The records it looks at cannot
// be retired meanwhile: unloading their module would need this dlopen reference to go first.
ModuleRecord* RecordForLoaded(Registry& reg, const std::string& key, void* dl) {
    link_map* map = nullptr;
    if (::dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return nullptr;
    char real[PATH_MAX];
    const std::string loaded = ::realpath(map->l_name, real) ? real : map->l_name;
    std::lock_guard lock(reg.mutex);
    if (ModuleRecord* r = reg.LiveByKey(key, true)) return r;
    for (ModuleRecord* r : reg.LiveRecords())
        if (!r->isProgram && r->file == loaded) return r;
    return nullptr;
}

} // namespace

namespace platform {
void FailModuleStart(HMODULE module) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    if (ModuleRecord* r = reg.Live(module)) r->startFailed = true;
}
} // namespace platform

extern "C" {

HMODULE LoadLibraryA(LPCSTR name) {
    if (!name || !*name) return nullptr;
    const std::string key = platform::FoldKey(name);
    if (key.empty()) return nullptr;
    Registry& reg = TheRegistry();
    std::vector<std::string> files;
    {
        std::lock_guard lock(reg.mutex);
        if (ModuleRecord* r = reg.LiveByKey(key)) {
            ++r->loadCount;
            return platform::ToHandle(r);
        }
        files = reg.LiveFiles();
    }

    // Where to look: a path given as such, the program's folder, the folders of the modules
    // already loaded, then the loader's own search.
    const std::string file = "lib" + key + ".so";
    std::vector<std::string> paths;
    if (std::strchr(name, '/')) paths.emplace_back(name);
    std::vector<std::string> dirs;
    dirs.push_back(platform::DirectoryOf(platform::ProgramPath()));
    for (const std::string& loaded : files)
        dirs.push_back(platform::DirectoryOf(loaded));
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        std::string path = dir + "/" + file;
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    paths.push_back(file);

    void* dl = nullptr;
    const size_t firstLoaded = platform::loadedHere.size();
    ++platform::loadDepth;
    for (const std::string& path : paths) {
        if (path.find('/') != std::string::npos && ::access(path.c_str(), F_OK) != 0) continue;
        dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (dl) break;
    }
    --platform::loadDepth;
    {
        // The modules this dlopen loaded (the one asked for and those it depends on) are
        // complete now.
        std::lock_guard lock(reg.mutex);
        for (size_t i = firstLoaded; i < platform::loadedHere.size(); ++i) {
            auto [record, registration] = platform::loadedHere[i];
            ModuleRecord* r = reg.Live(platform::ToHandle(record));
            if (r && r->registration == registration) r->loading = false;
        }
        platform::loadedHere.resize(firstLoaded);
    }
    if (!dl) return nullptr;

    // The module's constructor has registered it while it was loaded.
    ModuleRecord* r = RecordForLoaded(reg, key, dl);
    void* extra = nullptr;
    {
        std::lock_guard lock(reg.mutex);
        if (r && reg.Live(platform::ToHandle(r))) {
            if (!r->dl)
                r->dl = dl;
            else
                extra = dl; // loaded by another thread at the same time: keep one reference
            ++r->loadCount;
        } else {
            r = nullptr;
            extra = dl; // not a module of the suite
        }
    }
    if (extra) ::dlclose(extra);
    bool failed = false;
    {
        std::lock_guard lock(reg.mutex);
        failed = r && reg.Live(platform::ToHandle(r)) && r->startFailed;
    }
    if (failed) {
        // The module's start-up failed: the load is undone, as a library whose entry point
        // answers FALSE is not loaded.
        FreeLibrary(platform::ToHandle(r));
        return nullptr;
    }
    return platform::ToHandle(r);
}

BOOL FreeLibrary(HMODULE module) {
    Registry& reg = TheRegistry();
    void* dl = nullptr;
    unsigned registration = 0;
    {
        std::lock_guard lock(reg.mutex);
        ModuleRecord* r = reg.Live(module);
        if (!r) return FALSE;
        if (r->loadCount > 0) --r->loadCount;
        // Only a module that LoadLibrary loaded is unloaded; one linked to the program stays.
        if (r->loadCount == 0 && r->dl) {
            dl = r->dl;
            r->dl = nullptr;
            // Until the loader has unloaded it, a LoadLibrary of the same module goes to the
            // loader too (which orders it before or after the unloading) instead of taking this
            // record, whose module may be gone by the time the caller uses it.
            ++r->unloading;
            registration = r->registration;
        }
    }
    if (!dl) return TRUE;
    ::dlclose(dl);
    // Still registered under the same registration: something else keeps the module loaded.
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    if (r && r->registration == registration && r->unloading > 0) --r->unloading;
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    if (!name) return platform::ToHandle(reg.Program());
    return platform::ToHandle(reg.LiveByKey(platform::FoldKey(name)));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    Registry& reg = TheRegistry();
    std::lock_guard lock(reg.mutex);
    ModuleRecord* r = reg.Live(module);
    if (!r) return nullptr;
    if (IS_INTRESOURCE(name)) {
        auto it = r->byOrdinal.find(LOWORD(name));
        return it == r->byOrdinal.end() ? nullptr : it->second;
    }
    auto it = r->byName.find(std::string_view(name));
    return it == r->byName.end() ? nullptr : it->second;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    Registry& reg = TheRegistry();
    std::string path;
    {
        std::lock_guard lock(reg.mutex);
        ModuleRecord* r = module ? reg.Live(module) : reg.Program();
        if (!r) return 0;
        path = r->isProgram || r->file.empty() ? platform::ProgramPath() : r->file;
    }
    if (path.empty() || !buffer || size == 0) return 0;
    platform::CopyOut(path, buffer, size);
    // A name that does not fit is cut and terminated; the result is then the buffer's size.
    return path.size() < size ? static_cast<DWORD>(path.size()) : size;
}
}
