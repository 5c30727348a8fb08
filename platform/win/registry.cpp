// The registry API over the key tree kept in the registry file (registry_file.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/win/file_replace.h"
#include "platform/win/profile.h"
#include "platform/win/registry_file.h"
#include "platform/win/winreg.h"

namespace platform {
namespace {

// Serves the Reg* calls from one shared in-memory tree that mirrors a text file. A call that needs
// the tree builds a Call, which takes the store's mutex, rereads the file if its identity has
// moved, and turns the handle into a root and a list of names. Reads then look at the store's
// tree, while edits go through Store::Change, which edits a fresh parse under the file lock and
// writes it back before returning. The mutex is not recursive, so code that holds a Call must not
// enter another Reg function.
constexpr ULONG_PTR kRootBase = 0x80000000u;

// An open key: its root and the names of its levels below the root.
struct OpenKey {
    // Index into kRegistryRoots. A key is held as names rather than as a node pointer because
    // Refresh and Change replace the whole tree, which would leave such a pointer dangling.
    size_t root = 0;
    std::vector<std::string> path;
};

// What the file looked like when it was last read or written.
struct FileIdentity {
    // A missing file is the all-default value, so two looks at a missing file compare equal and
    // the empty tree is not built again.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    // Device and inode count as well as size and time: a file renamed over the old one differs
    // here even when it has the same length.
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileIdentity();
    return IdentityOf(st);
}

// Makes one node per root in the order of kRegistryRoots. Store::Find indexes the tree by
// OpenKey::root, so the order and the number of nodes must match that table.
std::vector<RegNode> EmptyTree() {
    std::vector<RegNode> tree;
    for (const char* name : kRegistryRoots) {
        tree.emplace_back();
        tree.back().name = name;
    }
    return tree;
}

class Store {
  public:
    std::mutex mutex;

    void SetFile(const std::string& path) {
        file_ = path;
        // Makes the next Refresh read the new file. Open handles survive the switch and are then
        // looked up by name in the new tree.
        loaded_ = false;
        error_.clear();
    }
    // A path from SetFile wins, then a non-empty environment variable, then the Windows directory.
    // The path is worked out anew at each call, and Refresh compares it with loadedPath_, so a
    // changed variable also causes a reload.
    std::string File() {
        if (!file_.empty()) return file_;
        if (const char* env = std::getenv("SUITE_REGISTRY_FILE"); env && *env) return env;
        return WindowsDirectory() + "/registry.dat";
    }
    const std::string& Error() const { return error_; }

    // Brings the tree up to date with the file; ERROR_BADDB when the file cannot be read.
    LONG Refresh() {
        const std::string path = File();
        // Taken before the file is read: if another process replaces the file in between, the
        // stored identity is the older one, and the next call sees a difference and reads again.
        const FileIdentity id = IdentityOf(path);
        if (loaded_ && path == loadedPath_ && id == identity_)
            return error_.empty() ? 0 : ERROR_BADDB;
        // Set before the outcome is known, so that a failure is remembered too. Until the file
        // changes, later calls return ERROR_BADDB from error_ without parsing it or printing the
        // message again.
        loaded_ = true;
        loadedPath_ = path;
        identity_ = id;
        error_.clear();
        if (!id.exists) {
            tree_ = EmptyTree();
            return ERROR_SUCCESS;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) {
            error_ = path + ": cannot be read";
            return ERROR_BADDB;
        }
        // Parsed into a local tree, so a damaged file leaves tree_ untouched rather than half
        // filled.
        std::vector<RegNode> tree;
        std::string why;
        if (!ParseRegistryFile(text.str(), &tree, &why)) {
            error_ = path + ": " + why;
            std::fprintf(stderr, "registry: %s; the file is left as it is\n", error_.c_str());
            return ERROR_BADDB;
        }
        tree_ = std::move(tree);
        return ERROR_SUCCESS;
    }

    // Changes the tree as the file holds it at this moment: under the lock of the file's
    // writers, the file is read again, `change` makes its change (setting `*changed` when it
    // made one) and the tree is written back through a temporary file and a rename, keeping the
    // file's mode. A change by another process since the last read is so kept, not overwritten.
    // The status is the change's, or ERROR_BADDB when the file is damaged, ERROR_CANTWRITE when
    // it cannot be written; the store then holds the tree as the file has it.
    LONG Change(const std::function<LONG(std::vector<RegNode>& tree, bool* changed)>& change) {
        const std::string path = File();
        LONG status = ERROR_SUCCESS;
        bool parsed = false, there = false;
        std::vector<RegNode> tree;
        struct stat written {};
        const bool done = platform::UpdateFileContents(
            path,
            [&](const CurrentFile& current, std::string* contents) {
                std::string why;
                if (!current.exists) {
                    tree = EmptyTree();
                } else if (!ParseRegistryFile(current.contents, &tree, &why)) {
                    error_ = path + ": " + why;
                    std::fprintf(stderr, "registry: %s; the file is left as it is\n",
                                 error_.c_str());
                    status = ERROR_BADDB;
                    return FileChange::Refuse;
                }
                parsed = true;
                there = current.exists;
                bool changed = false;
                // The callback must return its error before it edits anything. The tree it was
                // given becomes tree_ below even if its status is an error, so a half-made edit
                // would show up in memory but not in the file.
                status = change(tree, &changed);
                if (status != ERROR_SUCCESS || !changed) return FileChange::Keep;
                *contents = WriteRegistryFile(tree);
                // The file exists once it is written, even if it did not before; otherwise the new
                // tree would be stored under the identity of a missing file.
                there = true;
                return FileChange::Write;
            },
            static_cast<size_t>(-1), &written);
        // A status set by the callback or by the parser is kept; only a failure that nobody has
        // explained yet becomes ERROR_CANTWRITE.
        if (!done && status == ERROR_SUCCESS) status = ERROR_CANTWRITE;
        if (done && parsed) {
            // The tree is what the file now holds, whether changed or not.
            tree_ = std::move(tree);
            loaded_ = true;
            loadedPath_ = path;
            // With the identity recorded here, the next Refresh does not parse again what this
            // process has just written.
            identity_ = there ? IdentityOf(written) : FileIdentity();
            error_.clear();
        } else {
            loaded_ = false; // read again at the next call
        }
        return status;
    }

    // The node of an open key, or nullptr when it no longer exists.
    RegNode* Find(const OpenKey& key) { return Find(tree_, key); }
    // Walks down one name per level; an empty path gives the root itself. It takes the tree as an
    // argument because the callbacks of Change must search the freshly parsed tree, not tree_. The
    // pointer holds only until the tree is replaced or a sibling is inserted or removed.
    static RegNode* Find(std::vector<RegNode>& tree, const OpenKey& key) {
        RegNode* node = &tree[key.root];
        for (const std::string& name : key.path) {
            node = node->FindKey(name);
            if (!node) return nullptr;
        }
        return node;
    }

    // Handles of open keys: small numbers, never addresses.
    HKEY AddHandle(OpenKey key) {
        // Counting starts at 1, so the first handles are 4, 8 and 12, and a null handle matches no
        // entry. A closed number is not given out again, so a stale handle does not reach a key
        // opened later.
        const ULONG_PTR id = ++lastHandle_;
        handles_[id] = std::move(key);
        return reinterpret_cast<HKEY>(id * 4);
    }
    bool CloseHandle(HKEY key) { return handles_.erase(reinterpret_cast<ULONG_PTR>(key) / 4) != 0; }
    // The open key of a handle (a predefined root or one that RegOpenKey gave), or nullptr.
    const OpenKey* Resolve(HKEY key, OpenKey* rootKey) {
        const ULONG_PTR raw = reinterpret_cast<ULONG_PTR>(key);
        const ULONG_PTR low = raw & 0xFFFFFFFFu;
        // A predefined root may arrive sign-extended or zero-extended to 64 bits. Both
        // 0xFFFFFFFF80000001 and 0x80000001 have the low half 0x80000001 and give root 1. The
        // result then points into the caller's rootKey, which must live as long as the result is
        // used.
        if ((raw >> 32 == 0xFFFFFFFFu || raw >> 32 == 0) && low >= kRootBase &&
            low < kRootBase + std::size(kRegistryRoots)) {
            rootKey->root = low - kRootBase;
            rootKey->path.clear();
            return rootKey;
        }
        // Handles are multiples of 4. Without this test 5, 6 and 7 would divide down to the same
        // entry as 4.
        if (raw % 4 != 0) return nullptr;
        auto it = handles_.find(raw / 4);
        return it == handles_.end() ? nullptr : &it->second;
    }

  private:
    std::string file_;
    std::string loadedPath_;
    bool loaded_ = false;
    FileIdentity identity_;
    std::string error_;
    std::vector<RegNode> tree_ = EmptyTree();
    std::unordered_map<ULONG_PTR, OpenKey> handles_;
    ULONG_PTR lastHandle_ = 0;
};

Store& TheStore() {
    // Never deleted, so a call made from the destructor of another static object still finds a
    // live store.
    static Store* const store = new Store;
    return *store;
}

// Splits a sub-key path at its backslashes; false for an empty level or a name too long.
bool SplitPath(LPCSTR subKey, std::vector<std::string>* levels) {
    levels->clear();
    // A null or empty path succeeds with no levels, which callers take as the key itself.
    if (!subKey) return true;
    std::string_view rest(subKey);
    while (!rest.empty()) {
        const size_t cut = rest.find('\\');
        std::string_view name = rest.substr(0, cut);
        if (name.empty() || name.size() > kMaxRegistryKeyName) return false;
        levels->emplace_back(name);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
        // Rejects a trailing backslash: after "A\" the rest is empty, and the loop would otherwise
        // end and accept the path as "A".
        if (rest.empty()) return false;
    }
    return true;
}

// The call's context: the store locked and brought up to date, the key resolved.
struct Call {
    std::unique_lock<std::mutex> lock;
    Store& store;
    OpenKey rootKey;
    const OpenKey* key = nullptr;
    LONG status = ERROR_SUCCESS;

    // The lock is the first member, so it is held before Refresh touches the store and is released
    // after the other members are gone. Callers must test status before they use key, which stays
    // null on failure. As key may point at this object's own rootKey, a Call must stay where it
    // was built.
    Call(HKEY handle) : lock(TheStore().mutex), store(TheStore()) {
        status = store.Refresh();
        if (status != ERROR_SUCCESS) return;
        key = store.Resolve(handle, &rootKey);
        if (!key) status = ERROR_INVALID_HANDLE;
    }
    // The key's node, or nullptr with the status set.
    RegNode* Node() {
        // The handle can outlive its key, which this or another process may have deleted. It can
        // still be closed, and it works again if a key of the same path is created.
        RegNode* node = store.Find(*key);
        if (!node) status = ERROR_KEY_DELETED;
        return node;
    }
};

// A null out asks for the size only, and null for both asks for nothing and succeeds. A buffer
// that is too small gets no bytes: with 4 bytes of data and *size at 2, *size becomes 4 and the
// status is ERROR_MORE_DATA.
LONG CopyOutBytes(const std::string& data, LPBYTE out, LPDWORD size) {
    if (!size) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(data.size());
    if (out && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (out) std::memcpy(out, data.data(), data.size());
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

void SetRegistryFile(const std::string& path) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.SetFile(path);
}

std::string RegistryFile() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.File();
}

std::string RegistryFileError() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // The status is dropped because Error() carries the same news; the refresh makes the text
    // describe the file as it is now.
    store.Refresh();
    return store.Error();
}

} // namespace platform

using platform::Call;
using platform::OpenKey;
using platform::RegNode;
using platform::RegValue;

extern "C" {

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Call call(key);
    if (call.status) return call.status;
    std::vector<std::string> levels;
    // A malformed path cannot name an existing key, so it counts as not found here, while
    // RegCreateKeyExA calls it an invalid parameter.
    if (!platform::SplitPath(subKey, &levels)) return ERROR_FILE_NOT_FOUND;
    OpenKey opened = *call.key;
    for (std::string& level : levels)
        opened.path.push_back(std::move(level));
    if (!call.store.Find(opened)) return ERROR_FILE_NOT_FOUND;
    *result = call.store.AddHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Call call(key);
    if (call.status) return call.status;
    std::vector<std::string> levels;
    if (!platform::SplitPath(subKey, &levels)) return ERROR_INVALID_PARAMETER;
    OpenKey opened = *call.key;
    bool createdAny = false;
    const LONG status = call.store.Change([&](std::vector<RegNode>& tree, bool* changed) -> LONG {
        // Looked up again in the fresh tree, since another process may have deleted the key after
        // the Call was built.
        RegNode* node = platform::Store::Find(tree, *call.key);
        if (!node) return ERROR_KEY_DELETED;
        for (const std::string& level : levels) {
            bool created = false;
            node = &node->Key(level, &created);
            // One new level is enough: for "A\B" with A present, the flags are false then true,
            // and the caller gets REG_CREATED_NEW_KEY. If no level is new, the file is not
            // rewritten.
            createdAny = createdAny || created;
        }
        *changed = createdAny;
        return ERROR_SUCCESS;
    });
    if (status) return status;
    // The names are moved out only now, because the callback above still reads them.
    for (std::string& level : levels)
        opened.path.push_back(std::move(level));
    if (disposition) *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = call.store.AddHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

// Does without a Call, which would fail on a damaged file; a handle can thus be closed whatever
// state the file is in.
LSTATUS RegCloseKey(HKEY key) {
    platform::Store& store = platform::TheStore();
    std::lock_guard lock(store.mutex);
    OpenKey rootKey;
    const OpenKey* open = store.Resolve(key, &rootKey);
    if (!open) return ERROR_INVALID_HANDLE;
    // A predefined root resolves to the local rootKey and has no entry to erase, so closing it
    // succeeds and does nothing.
    if (open != &rootKey) store.CloseHandle(key);
    return ERROR_SUCCESS;
}

// Change writes the file before it returns, so nothing is pending here; the call only checks the
// file and the handle.
LSTATUS RegFlushKey(HKEY key) {
    Call call(key);
    return call.status;
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    Call call(key);
    if (call.status) return call.status;
    std::vector<std::string> levels;
    if (!subKey || !*subKey) return ERROR_ACCESS_DENIED; // a key does not delete itself here
    if (!platform::SplitPath(subKey, &levels)) return ERROR_FILE_NOT_FOUND;
    OpenKey parentKey = *call.key;
    // For "A\B\C" the parent is the open key plus A and B, and C is the victim. There is at least
    // one level, as the empty path was turned away above.
    parentKey.path.insert(parentKey.path.end(), levels.begin(), levels.end() - 1);
    return call.store.Change([&](std::vector<RegNode>& tree, bool* changed) -> LONG {
        RegNode* parent = platform::Store::Find(tree, parentKey);
        RegNode* victim = parent ? parent->FindKey(levels.back()) : nullptr;
        if (!victim) return ERROR_FILE_NOT_FOUND;
        // Only a key without sub-keys can go; its values go with it.
        if (!victim->keys.empty()) return ERROR_ACCESS_DENIED;
        parent->RemoveKey(levels.back());
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
    Call call(key);
    if (call.status) return call.status;
    return call.store.Change([&](std::vector<RegNode>& tree, bool* changed) -> LONG {
        RegNode* node = platform::Store::Find(tree, *call.key);
        if (!node) return ERROR_KEY_DELETED;
        if (!node->RemoveValue(valueName ? valueName : "")) return ERROR_FILE_NOT_FOUND;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    const std::string_view name = valueName ? valueName : "";
    // The parser has the same limit. A longer name would be written but then refused on reading,
    // and the whole file would count as damaged.
    if (name.size() > platform::kMaxRegistryValueName) return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (call.status) return call.status;
    std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    // Text is stored with its terminator: "abc" passed with size 3 is kept as 4 bytes. Other types
    // are stored as given.
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && (bytes.empty() || bytes.back() != '\0'))
        bytes += '\0';
    return call.store.Change([&](std::vector<RegNode>& tree, bool* changed) -> LONG {
        RegNode* node = platform::Store::Find(tree, *call.key);
        if (!node) return ERROR_KEY_DELETED;
        RegValue& value = node->Value(name);
        value.type = type;
        value.data = bytes;
        *changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD size) {
    Call call(key);
    if (call.status) return call.status;
    RegNode* node = call.Node();
    if (!node) return call.status;
    RegValue* value = node->FindValue(valueName ? valueName : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so the caller learns the type even when its buffer is too small.
    if (type) *type = value->type;
    return platform::CopyOutBytes(value->data, data, size);
}

// Holds no lock of its own, because the calls it makes each take the mutex. The size argument is
// ignored and the length comes from the terminator.
LSTATUS RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
    if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
    HKEY target = key;
    if (subKey && *subKey) {
        if (LSTATUS status = RegCreateKeyA(key, subKey, &target)) return status;
    }
    const LSTATUS status =
        RegSetValueExA(target, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                       static_cast<DWORD>(std::strlen(data) + 1));
    if (target != key) RegCloseKey(target);
    return status;
}

LSTATUS RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size) {
    HKEY target = key;
    if (subKey && *subKey) {
        if (LSTATUS status = RegOpenKeyA(key, subKey, &target)) return status;
    }
    DWORD type = 0;
    DWORD bytes = size ? static_cast<DWORD>(*size) : 0;
    LSTATUS status = RegQueryValueExA(target, nullptr, nullptr, &type,
                                      reinterpret_cast<LPBYTE>(data), size ? &bytes : nullptr);
    // The sub-key is already open and a deleted key has its own status, so this code can only mean
    // that the default value is missing.
    if (status == ERROR_FILE_NOT_FOUND) {
        // A key without a default value reads as the empty text.
        status = ERROR_SUCCESS;
        if (size) {
            if (data && *size >= 1)
                data[0] = '\0';
            else if (data)
                status = ERROR_MORE_DATA;
            *size = 1;
        }
    } else if (size) {
        *size = static_cast<LONG>(bytes);
    }
    if (target != key) RegCloseKey(target);
    return status;
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD size, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, void*) {
    if (!name || !size) return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (call.status) return call.status;
    RegNode* node = call.Node();
    if (!node) return call.status;
    // Keys are kept sorted by name, so adding or deleting one shifts the indexes after it: once
    // key 0 is deleted, the next key is at 0.
    if (index >= node->keys.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& found = node->keys[index].name;
    // *size counts the terminator on the way in but not on success. For "Fonts", 5 is too small
    // and becomes 6; with 6 the name is copied and *size becomes 5.
    if (*size <= found.size()) {
        *size = static_cast<DWORD>(found.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.c_str(), found.size() + 1);
    *size = static_cast<DWORD>(found.size());
    // No class is stored for a key, so it reads as empty text.
    if (keyClass && classSize && *classSize) keyClass[0] = '\0';
    if (classSize) *classSize = 0;
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size) {
    // The length goes into a copy, so a caller whose buffer is too small gets ERROR_MORE_DATA but
    // not the size needed.
    DWORD length = size;
    return RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD size) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    Call call(key);
    if (call.status) return call.status;
    RegNode* node = call.Node();
    if (!node) return call.status;
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegValue& value = node->values[index];
    if (*nameSize <= value.name.size()) {
        *nameSize = static_cast<DWORD>(value.name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, value.name.c_str(), value.name.size() + 1);
    *nameSize = static_cast<DWORD>(value.name.size());
    if (type) *type = value.type;
    // The name and *nameSize are already set when this reports ERROR_MORE_DATA, so a caller that
    // tries again must first restore *nameSize to its buffer's size.
    return platform::CopyOutBytes(value.data, data, size);
}
}
