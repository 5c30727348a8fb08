// Global and local memory blocks (GlobalAlloc, LocalAlloc and their companions).
//
// A movable block (GMEM_MOVEABLE) is named by a small handle from a handle table and reached
// through GlobalLock, which counts locks; a fixed block (GMEM_FIXED) is named by its own address.
// Blocks remember their exact requested size (GlobalSize). GlobalReAlloc may move a movable
// block, so an address taken from GlobalLock is good only until the next GlobalReAlloc of it.
// The local functions share the same store: an HLOCAL is an HGLOBAL.
//
// Costs: each call is a handle-table lookup, plus the copy of the contents when a block grows.
#pragma once

#include "platform/win/types.h"

typedef HANDLE HLOCAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LMEM_INVALID_HANDLE 0x8000

extern "C" {
// A block of `size` bytes (0 gives a movable block with no memory yet); nullptr on failure.
SUITE_EXPORT HGLOBAL GlobalAlloc(UINT flags, size_t size);
// Resizes a block (GMEM_ZEROINIT clears what it grows by); the same handle for a movable block,
// possibly a new address for a fixed one unless GMEM_MOVEABLE is missing and it must grow, in
// which case it fails. nullptr on failure, the block then unchanged.
SUITE_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, UINT flags);
// The block's address (nullptr for a bad handle or a block of size 0); counts a lock.
SUITE_EXPORT LPVOID GlobalLock(HGLOBAL block);
// Nonzero while the block stays locked.
SUITE_EXPORT BOOL GlobalUnlock(HGLOBAL block);
// nullptr on success, the handle back for a bad one.
SUITE_EXPORT HGLOBAL GlobalFree(HGLOBAL block);
// The size as requested; 0 for a bad handle.
SUITE_EXPORT size_t GlobalSize(HGLOBAL block);
// The lock count in the low byte; GMEM_INVALID_HANDLE for a bad handle.
SUITE_EXPORT UINT GlobalFlags(HGLOBAL block);
// The handle of a block from its locked address.
SUITE_EXPORT HGLOBAL GlobalHandle(LPCVOID address);

SUITE_EXPORT HLOCAL LocalAlloc(UINT flags, size_t size);
SUITE_EXPORT HLOCAL LocalReAlloc(HLOCAL block, size_t size, UINT flags);
SUITE_EXPORT LPVOID LocalLock(HLOCAL block);
SUITE_EXPORT BOOL LocalUnlock(HLOCAL block);
SUITE_EXPORT HLOCAL LocalFree(HLOCAL block);
SUITE_EXPORT size_t LocalSize(HLOCAL block);
}
