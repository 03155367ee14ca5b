// The one-page cache through which the block data files are read and
// written as a plain stream of bytes in 512-byte pages: the check-sheet and
// grading data sets (".chk", ".grn", ".gpt", ".tan"), the easy-order copy of
// the check sheet, the ".eru" rule files and the old easy-grading data files.
// A file is a sequence of fields of any length, one call per field, at a
// running position that the caller keeps; the cache cuts each field at the
// page borders and moves whole pages between memory and the file. Files
// written through it have no structure of the cache's own and are always a
// whole number of pages long.
//
// A cache belongs to one walk through one file and opens and closes
// nothing: its user opens the file (store::FileOpen in read/write mode, or
// store::FileCreate), makes a cache with the handle, resets it, walks the
// fields from (1, 1) through it, flushes it and closes the file.
#pragma once

#include <cstdint>

#include "store/files/file_io.h"

namespace formula {

inline constexpr int kBlockPageBytes = 512;
// Pages are numbered by a signed 16-bit value: a file holds at most 32,767
// pages (16,776,704 bytes).
inline constexpr int kBlockPageMax = 32767;

// A position in a block data file: the page, from 1, and the offset of the
// next byte within it, 1 to 512. Byte (page, offset) is file byte
// (page - 1) x 512 + offset - 1; a file starts at (1, 1).
struct BlockFilePos {
  int16_t page = 1;
  int16_t offset = 1;
};

// The modes of BlockFileCache.
enum BlockFileCacheMode : int16_t {
  kBlockCacheFlush = -1,  // write the page back when it was changed
  kBlockCacheReset = 0,   // forget the page: after each open, before the first transfer
  kBlockCacheRead = 1,    // read a field into the caller's buffer
  kBlockCacheWrite = 2,   // write a field from the caller's buffer
};

// The cache of one walk: the handle of the open file, given by the cache's
// user, and the page it holds.
struct BlockCache {
  int16_t handle = store::kNoFile;
  int16_t page = -1;  // the page in the buffer, -1 none
  int16_t dirty = 0;  // 1 when the buffer was changed since it was read
  unsigned char buffer[kBlockPageBytes] = {};
  // The file's length in bytes as far as the cache knows it (-1 unknown),
  // and the handle it belongs to: a page wholly past the end is zeros
  // without asking the file, so a new file costs one write per page.
  int64_t end = -1;
  int16_t endHandle = store::kNoFile;
};

// Reads or writes `count` bytes (0 or less moves nothing, yet still loads the
// page at the position) at *position; *newPosition receives the position just
// behind the field (callers pass the same pair for both). A field that ends
// on a page border leaves (page + 1, 1) with the next page loaded.
// Returns 0, or 1 when a file operation failed:
//  - a failed write-back of the changed page ends the call at once (the page
//    stays changed and current, *newPosition is not updated);
//  - a failed page read does not stop the transfer, but the call answers 1;
//  - a page outside 1 to 32,767 or an offset outside 1 to 512 ends the call
//    at once.
// A page read at or beyond the end of the file gives zeros.
int16_t BlockFileCache(BlockCache& cache, int16_t mode, void* buffer, int16_t count,
                       const BlockFilePos* position, BlockFilePos* newPosition);

}  // namespace formula
