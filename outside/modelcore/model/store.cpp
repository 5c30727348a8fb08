// The store of the model core: handle table, row lists, windows; and the calls on windows and
// lists.
#include "outside/modelcore/model/store.h"

#include <cstdio>
#include <cstring>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/copies.h"
#include "platform/win/module.h"
#include "platform/win/winuser.h"

namespace modelcore::model {

namespace {

// Keeps the open models and gives their contents out as numbers: record handles index one table,
// and row handles pack a list slot and a row position into 32 bits. Opening a model loads it,
// creates its window, registers its records and only then fills the lists that hold their handles.
// Kept lists belong to a window and go when it closes, while created lists belong to the caller
// and are counted until released. Zero means none for handles, lists and rows alike, and lookups
// that fail return it or null.
constexpr unsigned kRowBits = 20;
// The low 20 bits hold the row position plus 1, up to 1048575. The 12 bits above them hold the
// slot, so at most 4095 lists can exist at once.
constexpr unsigned kMaxRows = (1u << kRowBits) - 1;
constexpr uint32_t kMaxSlots = (1u << (32 - kRowBits)) - 1;

// Lives in a function so that it is constructed on first use. The pointer kdmGetLastError returns
// leads into it and may become invalid at the next SetLastError.
std::string& LastError() {
    static std::string text;
    return text;
}

const char* kDiagramClass = "KadmoDiagram";

HWND MakeDiagramWindow(const std::string& title) {
    static bool registered = false;
    // The window class is registered once per process; a failed registration leaves the flag
    // false, so the next window tries again.
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = platform::ThisModule();
        wc.lpszClassName = kDiagramClass;
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, kDiagramClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                           nullptr, nullptr, platform::ThisModule(), nullptr);
}

} // namespace

void SetLastError(const std::string& text) {
    LastError() = text;
}

const std::string& LastErrorText() {
    return LastError();
}

// A DBMS without its own entry gets the common text.
const std::string& PerDbmsText::For(int dbms) const {
    auto it = byDbms.find(dbms);
    return it == byDbms.end() ? text : it->second;
}

void PerDbmsText::Set(int dbms, const std::string& value) {
    // Writes an entry only if the DBMS already has one; otherwise the common text changes, for
    // every DBMS without an entry. With an entry for 174 only, Set(170, ...) changes what 172
    // reads as well.
    auto it = byDbms.find(dbms);
    (it == byDbms.end() ? text : it->second) = value;
}

const UdpKey* UdpKeyList::Find(int id) const {
    for (const UdpKey& key : keys)
        if (key.id == id) return &key;
    return nullptr;
}

// Follows a migrated column back to the one it started from; a column without a source is its own
// base. The chain must not contain a cycle, or the loop would not end.
const Attribute* Attribute::Base() const {
    const Attribute* a = this;
    while (a->source)
        a = a->source;
    return a;
}

Store& Store::Get() {
    static Store store;
    return store;
}

// Handles are positions in the table and are only appended here. CloseWindow clears entries
// without removing them, so other handles keep their meaning.
KDMHANDLE Store::Register(Record* record) {
    handles_.push_back(record);
    record->handle = static_cast<KDMHANDLE>(handles_.size() - 1);
    return record->handle;
}

// The kind check turns a valid handle of the wrong sort into null, which makes the cast to the
// requested type possible.
Record* Store::Find(KDMHANDLE handle, Kind kind) const {
    if (handle == 0 || handle >= handles_.size()) return nullptr;
    Record* r = handles_[handle];
    return r && r->kind == kind ? r : nullptr;
}

Window* Store::AddWindow(std::unique_ptr<Window> window) {
    window->hwnd = MakeDiagramWindow(window->diagramName);
    // Leaves before anything is registered, so a failed window leaves no entries behind in the
    // handle table.
    if (!window->hwnd) return nullptr;
    // Must come before the lists below are filled, as Register assigns the handles they copy.
    for (auto& record : window->records)
        Register(record.get());
    // The kept lists of the window: its entities as handles and as rows, and the icon rows.
    window->entityHandles.assign(1, 0);
    window->entityRows = NewList(1, true);
    window->iconRows = NewList(1, true);
    for (Entity* e : window->entities) {
        if (e->subcategory) continue;
        window->entityHandles.push_back(e->handle);
        List(window->entityRows)->values.push_back(e->handle);
    }
    // Entry 0 was reserved for the count: three tables that are not subcategories give 3 and then
    // their handles.
    window->entityHandles[0] = static_cast<uint32_t>(window->entityHandles.size() - 1);
    for (Entity* e : window->entities) {
        if (e->icon.empty()) continue;
        RowList* icons = List(window->iconRows);
        // The row stores a pointer to the entity's own string, so the icon text must not change
        // while the window is open.
        icons->values.push_back(reinterpret_cast<KDMVAL>(e->icon.c_str()));
        e->iconRow = Row(window->iconRows, icons->Rows() - 1);
    }
    for (Entity* e : window->entities) {
        e->attributeHandles.assign(1, static_cast<uint32_t>(e->attributes.size()));
        for (Attribute* a : e->attributes)
            e->attributeHandles.push_back(a->handle);
    }
    BuildObjectRows(*window);
    windows_.push_back(std::move(window));
    Window* w = windows_.back().get();
    current = w->hwnd;
    return w;
}

Window* Store::WindowOf(HWND hwnd) const {
    if (!hwnd) return nullptr;
    for (const auto& w : windows_)
        if (w->hwnd == hwnd) return w.get();
    return nullptr;
}

void Store::CloseWindow(HWND hwnd) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if ((*it)->hwnd != hwnd) continue;
        Window& w = **it;
        // Clears the handles before the window and its records are destroyed, so that Find returns
        // null instead of a dangling pointer. Lists created for callers are not touched here and
        // still need their release.
        for (auto& record : w.records)
            handles_[record->handle] = nullptr;
        std::vector<HUDS> kept = w.physical.keptLists;
        kept.insert(kept.end(), w.keptLists.begin(), w.keptLists.end());
        kept.push_back(w.entityRows);
        kept.push_back(w.iconRows);
        for (HUDS list : kept)
            DropKeptList(list);
        DestroyWindow(hwnd);
        windows_.erase(it);
        // Falls back to the most recently opened of the remaining windows.
        if (current == hwnd) current = windows_.empty() ? nullptr : windows_.back()->hwnd;
        return;
    }
}

HUDS Store::NewList(int columns, bool kept) {
    uint32_t slot;
    // Freed slots are used first, so a row handle must not be kept after its list is released: it
    // would then address the list that took over the slot.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // Fills slot 0 with an empty entry, so that no real list gets the number 0.
        if (lists_.empty()) lists_.emplace_back();
        if (lists_.size() > kMaxSlots) return 0;
        lists_.emplace_back();
        slot = static_cast<uint32_t>(lists_.size() - 1);
    }
    lists_[slot] = std::make_unique<RowList>();
    lists_[slot]->columns = columns;
    lists_[slot]->kept = kept;
    if (!kept) ++liveCreated_;
    return slot;
}

HUDS Store::NewKeptList(Window& owner, int columns) {
    const HUDS list = NewList(columns, true);
    if (list) owner.keptLists.push_back(list);
    return list;
}

RowList* Store::List(HUDS list) {
    return list && list < lists_.size() ? lists_[list].get() : nullptr;
}

void Store::DeleteList(HUDS list) {
    RowList* l = List(list);
    // Callers may not release kept lists, which the window still uses; such calls, and those for
    // unknown lists, are only counted.
    if (!l || l->kept) {
        CountRefusedRelease();
        return;
    }
    lists_[list].reset();
    freeSlots_.push_back(list);
    --liveCreated_;
}

void Store::DropKeptList(HUDS list) {
    RowList* l = List(list);
    if (!l || !l->kept) return;
    // Clears the mark first, because DeleteList refuses a kept list.
    l->kept = false;
    DeleteList(list);
    ++liveCreated_; // kept lists were never counted as created
}

KDMROW Store::Row(HUDS list, unsigned index) const {
    if (!list || list >= lists_.size() || !lists_[list]) return 0;
    if (index >= lists_[list]->Rows() || index >= kMaxRows) return 0;
    // Row 0 of list 3 becomes 3 * 1048576 + 1 = 3145729. Adding 1 to the position keeps the low
    // bits of a valid row from being zero.
    return (list << kRowBits) | (index + 1);
}

KDMVAL Store::Value(int column, KDMROW row) const {
    const uint32_t slot = row >> kRowBits;
    const uint32_t index = (row & kMaxRows);
    if (!slot || !index || slot >= lists_.size() || !lists_[slot]) return 0;
    const RowList& l = *lists_[slot];
    if (column < 0 || column >= l.columns || index - 1 >= l.Rows()) return 0;
    // Values lie row after row: with 2 columns, column 1 of the third row is at 2 * 2 + 1 = 5. A 0
    // result can be a stored value as well as a bad row or column.
    return l.values[(index - 1) * l.columns + column];
}

// The count comes first, then the handles, 4 bytes each: three handles take 16 bytes. An empty
// list still gives a block, holding just 0.
void* MakeHandleList(const std::vector<KDMHANDLE>& handles) {
    auto* block = static_cast<uint32_t*>(AllocCopyBlock(4 * (handles.size() + 1)));
    if (!block) return nullptr;
    block[0] = static_cast<uint32_t>(handles.size());
    if (!handles.empty()) std::memcpy(block + 1, handles.data(), 4 * handles.size());
    return block;
}

// Points into the caller's vector without copying, so the result must not be freed and is lost if
// the vector reallocates.
void* KeptHandleList(std::vector<uint32_t>& storage) {
    return storage.empty() ? nullptr : storage.data();
}

char* CopyText(const std::string& text) {
    auto* block = static_cast<char*>(AllocCopyBlock(text.size() + 1));
    // Copies the characters without a terminator; the last byte has to be zero already as
    // AllocCopyBlock delivers it.
    if (block) std::memcpy(block, text.data(), text.size());
    return block;
}

// Takes over the block: the text is copied and then freed, so the pointer must not be used
// afterwards.
std::string TakeText(char* text) {
    if (!text) return std::string();
    std::string out(text);
    kdmFreeMem(text);
    return out;
}

} // namespace modelcore::model

using namespace modelcore::model;

// --- Model files and windows ---------------------------------------------------------------------

HWND kdmOpenModelText(const char* text, const char* fileName) {
    std::string error;
    auto window = LoadModel(text ? text : "", fileName ? fileName : "", &error);
    if (!window) {
        SetLastError(error);
        return nullptr;
    }
    Window* w = Store::Get().AddWindow(std::move(window));
    if (!w) {
        SetLastError("The diagram window could not be created.");
        return nullptr;
    }
    // Clears the message of an earlier failure, so a non-empty text after an open call belongs to
    // that call.
    SetLastError("");
    return w->hwnd;
}

HWND kdmOpenModelFile(const char* path) {
    std::string text;
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        SetLastError(std::string("Cannot open the model file ") + (path ? path : "(null)") + ".");
        return nullptr;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    // The loop ends at the end of the file and on a read error alike, so the stream is asked which
    // it was before it is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        SetLastError(std::string("Cannot read the model file ") + path + ".");
        return nullptr;
    }
    return kdmOpenModelText(text.c_str(), path);
}

const char* kdmGetLastError(void) {
    return LastErrorText().c_str();
}
