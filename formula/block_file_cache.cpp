// The block file cache: one 512-byte page of the block data file walked, read
// at most once per visit and written back only when it was changed, so that
// writing a file field by field costs one write per page. Pages move with
// positioned reads and writes of the platform (one call each, the file's
// position untouched).
#include "formula/block_file_cache.h"

#include <cstring>

#include "platform/files.h"
#include "store/files/file_io.h"

namespace formula {

namespace {

bool EndKnown(const BlockCache& cache) { return cache.end >= 0 && cache.endHandle == cache.handle; }

// Writes the buffer back as its page: 0, or 1 when the write failed.
int16_t PageWriteBack(BlockCache& cache) {
  const int64_t offset = int64_t{cache.page - 1} * kBlockPageBytes;
  size_t done = 0;
  if (platform::FileWriteAt(cache.handle, offset, cache.buffer, kBlockPageBytes, &done) !=
          platform::kErrorNone ||
      done != kBlockPageBytes)
    return 1;
  if (EndKnown(cache) && cache.end < offset + kBlockPageBytes) cache.end = offset + kBlockPageBytes;
  return 0;
}

// Reads page p into the buffer: 0, or 1 when the read failed. The buffer is
// cleared first, so the bytes past the end of the file are zeros and never
// those of the page held before (of this file or another).
int16_t PageRead(BlockCache& cache, int p) {
  std::memset(cache.buffer, 0, sizeof cache.buffer);
  const int64_t offset = int64_t{p - 1} * kBlockPageBytes;
  if (EndKnown(cache) && offset >= cache.end) return 0;
  size_t done = 0;
  return platform::FileReadAt(cache.handle, offset, cache.buffer, kBlockPageBytes, &done) ==
                 platform::kErrorNone
             ? 0
             : 1;
}

int16_t Transfer(BlockCache& cache, bool write, unsigned char* caller, int count,
                 const BlockFilePos& position, BlockFilePos* newPosition) {
  int p = position.page;
  int o = position.offset;
  int n = count > 0 ? count : 0;
  int k = 0;
  int16_t status = 0;
  for (;;) {
    // 16-bit page numbers: a page past 32,767 would be read at a negative
    // offset.
    if (p < 1 || p > kBlockPageMax || o < 1 || o > kBlockPageBytes) return 1;
    if (p != cache.page) {
      if (cache.dirty == 1 && PageWriteBack(cache) != 0) return 1;
      // Any failed read of the call is its status, not only the last one.
      if (PageRead(cache, p) != 0) status = 1;
      cache.page = static_cast<int16_t>(p);
      cache.dirty = 0;
    }
    while (n > 0 && o <= kBlockPageBytes) {
      const int m = n < kBlockPageBytes - o + 1 ? n : kBlockPageBytes - o + 1;
      if (write) {
        std::memcpy(cache.buffer + o - 1, caller + k, m);
        cache.dirty = 1;
      } else {
        std::memcpy(caller + k, cache.buffer + o - 1, m);
      }
      n -= m;
      k += m;
      o += m;
    }
    // A piece that reached the end of the page moves on to the next page,
    // which is loaded even when nothing is left to move.
    if (o > kBlockPageBytes) {
      ++p;
      o = 1;
      continue;
    }
    break;
  }
  if (newPosition != nullptr) {
    newPosition->page = static_cast<int16_t>(p);
    newPosition->offset = static_cast<int16_t>(o);
  }
  return status;
}

}  // namespace

int16_t BlockFileCache(BlockCache& cache, int16_t mode, void* buffer, int16_t count,
                       const BlockFilePos* position, BlockFilePos* newPosition) {
  switch (mode) {
    case kBlockCacheReset: {
      cache.page = -1;
      cache.dirty = 0;
      int64_t size = 0;
      const bool sized = platform::FileSizeOf(cache.handle, &size) == platform::kErrorNone;
      cache.end = sized ? size : -1;
      cache.endHandle = cache.handle;
      return 0;
    }
    case kBlockCacheFlush: return cache.dirty == 1 ? PageWriteBack(cache) : 0;
    case kBlockCacheRead:
    case kBlockCacheWrite:
      if (position == nullptr || (count > 0 && buffer == nullptr)) return 1;
      return Transfer(cache, mode == kBlockCacheWrite, static_cast<unsigned char*>(buffer), count,
                      *position, newPosition);
    default: return 1;
  }
}

}  // namespace formula
