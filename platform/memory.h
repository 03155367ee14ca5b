// Global memory: fixed blocks addressed by pointer and movable blocks addressed
// by handle and locked for use.  Both kinds are zero-filled when allocated.
//
// Like the 32-bit program this replaces, a block is limited to kMemMaxBlock
// bytes; a larger request fails cleanly instead of reaching the allocator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr size_t kMemMaxBlock = 0x7FFFFFFF;

// A movable block's handle; 0 is none.
using MemHandle = uint32_t;
inline constexpr MemHandle kNoMemHandle = 0;

// A zero-filled fixed block of count x size bytes, or null (also when the
// product overflows or exceeds kMemMaxBlock).  A zero-byte request gives a
// valid, distinct block.
void* MemFixedAlloc(size_t count, size_t size);
// Frees a fixed block; nothing for null.
void MemFixedFree(void* block);

// A zero-filled movable block of count x size bytes, or 0.
MemHandle MemMovableAlloc(size_t count, size_t size);
// Resizes the block to count x size bytes; bytes gained are zero.  Returns the
// block's handle (the same one), or 0 when the resize fails: the old block is
// then freed, and its handle is no longer valid.  A locked block's address may
// change.
MemHandle MemMovableRealloc(MemHandle handle, size_t count, size_t size);
// The block's address, counting one more lock; null for an unknown handle.
void* MemMovableLock(MemHandle handle);
// Counts one lock off.  Returns true while the block stays locked.
bool MemMovableUnlock(MemHandle handle);
// Frees the block (locked or not); nothing for 0 or an unknown handle.
void MemMovableFree(MemHandle handle);
// The block's size in bytes; 0 for an unknown handle.
size_t MemMovableSize(MemHandle handle);
// The number of locks on the block; 0 for an unknown handle.
int MemMovableLockCount(MemHandle handle);

// Frees every movable block (tests).
void MemoryReset();

// The machine's physical memory in bytes (0 when the system does not say).
// Code that sizes buffers from outside input (a picture header, a typed size)
// refuses a request above it instead of asking the allocator.
size_t MemPhysicalSize();

}  // namespace platform
