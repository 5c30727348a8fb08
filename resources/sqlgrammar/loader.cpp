// The loader of the parser tables: joins the chunks named by the requested directories into one
// movable global block and points the host's table pointers into it.
//
// Cost: one pass over the requested chunks; the block grows once per chunk (each growth may copy
// what was joined so far).
#include <cstring>
#include <string>
#include <vector>

#include "resources/sqlgrammar/library_state.h"
#include "resources/sqlgrammar/sqlgrammar.h"

namespace sqlgrammar {
namespace {

// One record of a directory block.
struct ChunkRef {
    WORD id;
    WORD length;
};

// The bytes of an RCDATA block of this library; empty when it has none.
bool ReadBlock(WORD id, const BYTE** data, DWORD* size) {
    const HMODULE self = platform::ThisModule();
    const HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!found) return false;
    *data = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    *size = SizeofResource(self, found);
    return *data != nullptr;
}

// The records of a directory, up to its end record; false when the directory is missing or
// breaks off before its end record.
bool ReadDirectory(DWORD id, std::vector<ChunkRef>* chunks) {
    if (id > 0xFFFF) return false;
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReadBlock(static_cast<WORD>(id), &data, &size)) return false;
    for (DWORD at = 0; at + 4 <= size; at += 4) {
        const ChunkRef ref{static_cast<WORD>(data[at] | (data[at + 1] << 8)),
                           static_cast<WORD>(data[at + 2] | (data[at + 3] << 8))};
        if (ref.id == 0) return true;
        chunks->push_back(ref);
    }
    return false;
}

std::string Text(UINT id, const char* fallback) {
    char buffer[256] = {};
    if (LoadStringA(State().resourcePack, id, buffer, sizeof buffer) > 0) return buffer;
    return fallback;
}

void ReportTooLarge() {
    const std::string text = Text(3003, "Parser Table Size Exceeds 64K!");
    const std::string caption = Text(3004, "Kadmo Internal Error");
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_SYSTEMMODAL);
}

} // namespace
} // namespace sqlgrammar

using namespace sqlgrammar;

SQLGRAMMAR_API void* WINAPI sqltab_load_resources(sqltab_entry* list) {
    if (!list) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    if (!block) return nullptr;
    size_t total = 0;
    bool complete = true;
    std::vector<std::pair<sqltab_entry*, size_t>> placed; // entry, offset of its table
    for (sqltab_entry* e = list; e->directory != 0; ++e) {
        std::vector<ChunkRef> chunks;
        if (!ReadDirectory(e->directory, &chunks)) {
            complete = false;
            break;
        }
        const size_t start = total;
        for (const ChunkRef& ref : chunks) {
            const BYTE* data = nullptr;
            DWORD size = 0;
            if (!ReadBlock(ref.id, &data, &size) || size < ref.length) {
                complete = false;
                break;
            }
            if (ref.length == 0) continue;
            const HGLOBAL grown =
                GlobalReAlloc(block, total + ref.length, GMEM_MOVEABLE | GMEM_ZEROINIT);
            if (!grown) {
                complete = false;
                break;
            }
            block = grown;
            auto* joined = static_cast<BYTE*>(GlobalLock(block));
            std::memcpy(joined + total, data, ref.length);
            GlobalUnlock(block);
            total += ref.length;
        }
        if (!complete) break;
        e->block = nullptr;
        placed.emplace_back(e, start);
    }
    auto* base = static_cast<BYTE*>(GlobalLock(block));
    for (const auto& [entry, offset] : placed)
        if (entry->table) *entry->table = reinterpret_cast<const short*>(base + offset);
    list->block = block;
    if (!complete) return nullptr;
    if (total >= SQLTAB_MAX_JOINED) {
        ReportTooLarge();
        return nullptr;
    }
    return base;
}

SQLGRAMMAR_API void WINAPI sqltab_discard_resources(sqltab_entry* list) {
    if (!list || !list->block) return;
    GlobalUnlock(list->block);
    GlobalFree(list->block);
    list->block = nullptr;
}
