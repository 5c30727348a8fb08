// Texts in core-library memory blocks.
#include <cstring>

#include "dbserver/servertypes.h"
#include "outside/modelcore/appserver.h"

void* ExtNewKdmString(void* old, const char* text, int keepEmpty) {
    if (!keepEmpty && (!text || !*text)) return nullptr;
    if (old) kdmFreeMem(old);
    if (!text) text = "";
    const size_t size = std::strlen(text) + 1;
    void* block = kdmAllocMem(static_cast<unsigned long>(size));
    if (!block) return nullptr;
    char* data = static_cast<char*>(kdmLockMem(block));
    if (data) std::memcpy(data, text, size);
    kdmUnlockMem(block);
    return block;
}
