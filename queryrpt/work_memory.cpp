// The work buffer limit.
#include "queryrpt/work_memory.h"

namespace {
constexpr size_t kDefaultLimit = size_t(1) << 30;
size_t g_limit = kDefaultLimit;
} // namespace

size_t WorkBufferLimit() {
    return g_limit;
}

void SetWorkBufferLimit(size_t bytes) {
    g_limit = bytes ? bytes : kDefaultLimit;
}

bool WorkBufferAllows(size_t count, size_t size) {
    if (size != 0 && count > g_limit / size) return false;
    return true;
}
