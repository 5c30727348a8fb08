// The C run-time heap: every block carries a 16-byte header in front of it that records the exact
// size asked for and a tag word marking the block as live. The header keeps the block on the
// 16-byte alignment the system allocator gives.
#include "platform/win/crtheap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define SUITE_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_HAVE_ASAN 1
#endif
#endif
#if defined(SUITE_HAVE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kHeader = 16;
static_assert(kHeader % alignof(std::max_align_t) == 0, "header must keep the block aligned");
constexpr uint64_t kLiveTag = 0x3150414548545243ull; // "CRTHEAP1"

// The tag depends on where the header is, so a copy of a header elsewhere does not look live.
uint64_t TagFor(const unsigned char* header) {
    return kLiveTag ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(header));
}

unsigned char* HeaderOf(const void* block) {
    return const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) - kHeader;
}

void WriteHeader(unsigned char* header, size_t size) {
    const uint64_t size64 = size;
    const uint64_t tag = TagFor(header);
    std::memcpy(header, &size64, 8);
    std::memcpy(header + 8, &tag, 8);
}

size_t StoredSize(const unsigned char* header) {
    uint64_t size64;
    std::memcpy(&size64, header, 8);
    return static_cast<size_t>(size64);
}

bool IsLive(const void* block) {
    if (!block) return false;
    const auto address = reinterpret_cast<uintptr_t>(block);
    if (address % alignof(std::max_align_t) != 0 || address < kHeader) return false;
    unsigned char* header = HeaderOf(block);
#if defined(SUITE_HAVE_ASAN)
    // A pointer that is not ours may sit right after memory we must not read.
    if (__asan_region_is_poisoned(header, kHeader)) return false;
#endif
    uint64_t tag;
    std::memcpy(&tag, header + 8, 8);
    return tag == TagFor(header);
}

// Handing a pointer that is not a live block of this heap to free, realloc or msize is a
// programming error; stop at once rather than corrupt memory.
[[noreturn]] void BadBlock(const char* function, const void* block) {
    std::fprintf(stderr, "%s: %p is not a live block of the C run-time heap\n", function, block);
    std::abort();
}

void* Allocate(size_t size, bool zero) {
    if (size > SIZE_MAX - kHeader) return nullptr;
    void* raw = zero ? std::calloc(1, size + kHeader) : std::malloc(size + kHeader);
    if (!raw) return nullptr;
    auto* header = static_cast<unsigned char*>(raw);
    WriteHeader(header, size);
    return header + kHeader;
}

} // namespace

extern "C" {

void* crt_malloc(size_t size) {
    return Allocate(size, false);
}

void* crt_calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return Allocate(count * size, true);
}

void* crt_realloc(void* block, size_t size) {
    if (!block) return crt_malloc(size);
    if (!IsLive(block)) BadBlock("crt_realloc", block);
    if (size == 0) {
        // As the C run-time does: a new size of 0 frees the block.
        crt_free(block);
        return nullptr;
    }
    if (size > SIZE_MAX - kHeader) return nullptr;
    unsigned char* old = HeaderOf(block);
    // Clear the tag first: if the block moves, its old place must not look live.
    const uint64_t dead = 0;
    std::memcpy(old + 8, &dead, 8);
    void* raw = std::realloc(old, size + kHeader);
    if (!raw) {
        WriteHeader(old, StoredSize(old)); // the old block stays as it was
        return nullptr;
    }
    auto* header = static_cast<unsigned char*>(raw);
    WriteHeader(header, size);
    return header + kHeader;
}

void crt_free(void* block) {
    if (!block) return;
    if (!IsLive(block)) BadBlock("crt_free", block);
    unsigned char* header = HeaderOf(block);
    const uint64_t dead = 0;
    std::memcpy(header + 8, &dead, 8);
    std::free(header);
}

size_t crt_msize(const void* block) {
    if (!block) return 0;
    if (!IsLive(block)) BadBlock("crt_msize", block);
    return StoredSize(HeaderOf(block));
}

int crt_is_heap_block(const void* block) {
    return IsLive(block) ? 1 : 0;
}
}
