// The parsed libraries kept by file identity, a few at a time.
#include "outside/orca/library_cache.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace orca {
namespace {

// How long after its last change a file is still read afresh: more than the coarsest clock tick
// of the file systems a library may sit on, so that a change made in the tick of the one before
// a read cannot leave the file's identity as it was.
constexpr long long kSettleNanoseconds = 2'000'000'000;
// Libraries kept at once: the target and the application library, with room for a few more.
constexpr size_t kKept = 4;

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0; // nanoseconds
    long long changed = 0;

    explicit Identity(const struct stat& st)
        : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(Nanoseconds(st.st_mtim)),
          changed(Nanoseconds(st.st_ctim)) {}
    bool operator==(const Identity&) const = default;
};

struct Kept {
    std::string path;
    Identity identity;
    std::shared_ptr<const LoadedLibrary> library;
};

struct Cache {
    std::mutex mutex;
    std::vector<Kept> kept; // the most recently used last
};

Cache& TheCache() {
    static Cache cache; // dies with the module, which a client may unload
    return cache;
}

std::shared_ptr<const LoadedLibrary> Index(Library library) {
    auto loaded = std::make_shared<LoadedLibrary>();
    loaded->library = std::move(library);
    loaded->index.reserve(loaded->library.entries.size());
    for (size_t i = 0; i < loaded->library.entries.size(); ++i) {
        const LibraryEntry& e = loaded->library.entries[i];
        loaded->index.emplace(EntryKey(e.name, e.type), i);
    }
    return loaded;
}

} // namespace

const LibraryEntry* LoadedLibrary::Find(std::string_view name, int type) const {
    const auto found = index.find(EntryKey(name, type));
    return found == index.end() ? nullptr : &library.entries[found->second];
}

std::shared_ptr<const LoadedLibrary> ReadLibraryCached(const std::string& path, std::string* reason,
                                                       bool* missing, bool* parsed) {
    if (parsed) *parsed = false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    const int fd = OpenLibrary(path, &st, reason, missing);
    if (fd < 0) return nullptr;
    const Identity identity(st);
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it) {
            if (it->path != path) continue;
            if (!(it->identity == identity)) {
                cache.kept.erase(it);
                break;
            }
            Kept hit = std::move(*it);
            cache.kept.erase(it);
            cache.kept.push_back(std::move(hit));
            ::close(fd);
            return cache.kept.back().library;
        }
    }
    std::optional<Library> read = ReadOpenLibrary(fd, st, reason);
    ::close(fd);
    if (parsed) *parsed = true;
    if (!read) return nullptr;
    std::shared_ptr<const LoadedLibrary> loaded = Index(std::move(*read));
    const bool settled =
        std::max(identity.modified, identity.changed) + kSettleNanoseconds <= Nanoseconds(now);
    if (settled) {
        std::lock_guard lock(cache.mutex);
        std::erase_if(cache.kept, [&](const Kept& k) { return k.path == path; });
        if (cache.kept.size() >= kKept) cache.kept.erase(cache.kept.begin());
        cache.kept.push_back({path, identity, loaded});
    }
    return loaded;
}

} // namespace orca
