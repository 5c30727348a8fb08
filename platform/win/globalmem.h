// Global and local memory blocks: the blocks that libraries hand to their callers and callers
// hand back (GlobalAlloc, GlobalReAlloc, GlobalLock, GlobalUnlock, GlobalSize, GlobalFlags,
// GlobalFree, GlobalHandle; the Local* calls share the same store: an HLOCAL is an HGLOBAL).
//
// Every block is named by a small integer handle from a process-wide table, also a fixed block,
// so a handle fits the 32-bit fields in which records carry it; GlobalLock gives the block's
// address. A movable block counts its locks (GlobalFlags shows the count); a fixed block's count
// stays 0. GlobalSize gives exactly the size asked for. A movable block of size 0 is discarded
// from the start: it has a handle but no memory, and GlobalLock on it gives nullptr.
// GlobalFree frees a block whether it is locked or not; the handle is then stale, and every
// call with it fails as with a handle that was never given out.
// GlobalReAlloc keeps the handle; the block's address may change, so an address taken from
// GlobalLock is good only until the next GlobalReAlloc of the block.
// Costs: allocation and freeing are one heap call and one table update; the others a table
// look-up (GlobalHandle a walk over the table). The table is guarded by a lock, so any thread
// may call these.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

typedef size_t SIZE_T;
typedef HANDLE HLOCAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_NOT_BANKED 0x1000u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GMEM_NOTIFY 0x4000u
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_VALID_FLAGS 0x7F72u
#define GMEM_INVALID_HANDLE 0x8000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// What GlobalFlags reports besides the flags the block was allocated with.
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu

#define LMEM_FIXED GMEM_FIXED
#define LMEM_MOVEABLE GMEM_MOVEABLE
#define LMEM_ZEROINIT GMEM_ZEROINIT
#define LMEM_MODIFY GMEM_MODIFY
#define LMEM_DISCARDABLE GMEM_DISCARDABLE
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LMEM_INVALID_HANDLE GMEM_INVALID_HANDLE

extern "C" {
// A new block of `bytes` bytes (zeroed with GMEM_ZEROINIT); nullptr when the flags are not
// valid allocation flags or memory runs out.
SUITE_EXPORT HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address; a movable block's lock count rises by one. nullptr for a bad handle and
// for a discarded block.
SUITE_EXPORT LPVOID GlobalLock(HGLOBAL block);
// Lowers a movable block's lock count; nonzero while the block stays locked, 0 once it is
// unlocked, when it was not locked, for a fixed block and for a bad handle.
SUITE_EXPORT BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a bad handle and a discarded block.
SUITE_EXPORT SIZE_T GlobalSize(HGLOBAL block);
// The lock count in the low byte, GMEM_DISCARDABLE, GMEM_DDESHARE and GMEM_DISCARDED as they
// apply; GMEM_INVALID_HANDLE for a bad handle.
SUITE_EXPORT UINT GlobalFlags(HGLOBAL block);
// Frees the block: nullptr when it was freed (and for nullptr), the handle itself when the
// handle names no block.
SUITE_EXPORT HGLOBAL GlobalFree(HGLOBAL block);
// Resizes the block, keeping its handle and the contents that still fit (GMEM_ZEROINIT clears
// what it grows by; a movable block resized to 0 is discarded). With GMEM_MODIFY only the
// GMEM_DISCARDABLE attribute changes. nullptr for a bad handle or when memory runs out, the
// block then unchanged.
SUITE_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The handle of the block at a locked address; nullptr when no block starts there.
SUITE_EXPORT HGLOBAL GlobalHandle(LPCVOID address);

SUITE_EXPORT HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
SUITE_EXPORT HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags);
SUITE_EXPORT LPVOID LocalLock(HLOCAL block);
SUITE_EXPORT BOOL LocalUnlock(HLOCAL block);
SUITE_EXPORT SIZE_T LocalSize(HLOCAL block);
SUITE_EXPORT HLOCAL LocalFree(HLOCAL block);
}
