// kdm* memory blocks. A block's handle is its address, so text handed out as a block can be freed
// by address; the library keeps the live blocks and their exact sizes, and ignores an address it
// did not hand out (a double free included), and counts such refused releases.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/copies.h"

namespace {

struct Block {
    unsigned long size;
    int locks;
    bool copy = false; // handed out by the model core for the caller to release
};

modelcore::CopyCounts counts;

std::unordered_map<void*, Block>& Blocks() {
    static std::unordered_map<void*, Block> blocks;
    return blocks;
}

} // namespace

void* kdmAllocMem(unsigned long size) {
    void* p = std::calloc(size ? size : 1, 1);
    if (!p) return nullptr;
    Blocks()[p] = Block{size, 0};
    return p;
}

void* kdmLockMem(void* block) {
    auto it = Blocks().find(block);
    if (it == Blocks().end()) return nullptr;
    ++it->second.locks;
    return block;
}

int kdmUnlockMem(void* block) {
    auto it = Blocks().find(block);
    if (it == Blocks().end()) return 1;
    if (it->second.locks > 0) --it->second.locks;
    return 0;
}

void kdmFreeMem(void* block) {
    auto it = Blocks().find(block);
    if (it == Blocks().end()) {
        if (block) ++counts.refused;
        return;
    }
    if (it->second.copy) ++counts.released;
    Blocks().erase(it);
    std::free(block);
}

unsigned long kdmSizeMem(void* block) {
    auto it = Blocks().find(block);
    return it == Blocks().end() ? 0 : it->second.size;
}

namespace modelcore {

void* AllocCopyBlock(unsigned long size) {
    void* p = kdmAllocMem(size);
    if (p) {
        Blocks()[p].copy = true;
        ++counts.made;
    }
    return p;
}

CopyCounts GetCopyCounts() {
    return counts;
}

void CountRefusedRelease() {
    ++counts.refused;
}

} // namespace modelcore
