// Named memory blocks: large working data (plot work data and page lists, the
// data of the in-window dialogs, point data of a few operations) kept in
// global memory blocks found again by a short name ("page1;", "GAMN;", ...).
// A block is a whole number of 16,384-byte pages, zero-filled, locked from
// creation to release, and known to the copy and release operations by its
// memory handle.  Up to 100 blocks, kept in order of creation.
#pragma once

#include <cstdint>

#include "store/files/file_io.h"

namespace store {

inline constexpr int32_t kMemBlockPage = 16384;     // bytes per page
inline constexpr int kMemBlockMax = 100;            // blocks at one time
inline constexpr int kMemBlockNameMax = 9;          // characters of a name
inline constexpr int32_t kMemBlockFileMax = 48000;  // bytes MemBlockFileIo loads

// Errors of MemBlockOpen.
inline constexpr int16_t kMemBlockNoMemory = 1;  // the memory cannot be allocated
inline constexpr int16_t kMemBlockNoLock = 2;    // the block cannot be locked
inline constexpr int16_t kMemBlockRefused = 3;   // empty or too long a name, or 100 blocks open

// Finds the block of that name, or allocates pages x 16,384 bytes under it.
// An existing block comes back unchanged (its size stays).  *handle is 0 on
// failure.  Returns the error, also stored in *error: 0 or one of the above.
int16_t MemBlockOpen(int16_t pages, const char* name, MemHandle* handle, int16_t* error);

// mode 1 copies count records of recordLength bytes from the block, starting
// at byte index * recordLength (index from 0), into buffer; mode 2 copies them
// from buffer into the block.  0; 1 for another mode; 2 when no block has the
// handle; 3 when the records reach past the end of the block (nothing copied).
enum MemBlockCopyMode : int16_t {
  kBlockToBuffer = 1,
  kBufferToBlock = 2,
};
int16_t MemBlockRecordCopy(int16_t mode, MemHandle handle, int32_t recordLength, int32_t index,
                           void* buffer, int32_t count);

// Copies length bytes between buffer and the block at byte
// page * 16,384 + index * recordLength + offset - 1 (offset counted from 1
// inside the record): mode 1 out of the block, any other mode into it.  The
// copy is cut at the ends of the block.  *nextIndex and *nextOffset give the
// position after the run: the same record and offset + length while that stays
// below recordLength, else the next record and offset + length - recordLength.
// Nothing happens for an unknown handle.
void MemBlockStreamCopy(int16_t mode, MemHandle handle, int32_t page, int32_t recordLength,
                        int32_t index, int32_t offset, void* buffer, int32_t length,
                        int32_t* nextIndex, int32_t* nextOffset);

// Unlocks and frees the block and removes it from the table (later blocks
// move down, the table stays in creation order).  Returns 0.
int16_t MemBlockFree(MemHandle handle);

// mode 1 loads at most 48,000 bytes of the file (opened only for reading)
// into the start of the block, cut to the block's size:
// *pageSize = 16,384, *pages = bytes read / 16,384, *rest = the remainder.
// 0; -1 when the file cannot be opened; 1 when no block has the handle (or
// the mode is not 1).
int16_t MemBlockFileIo(int16_t mode, MemHandle handle, const char* fileName, int32_t* pageSize,
                       int32_t* pages, int32_t* rest);

// Frees every block (tests and shut-down).
void MemBlocksReset();

}  // namespace store
