// The page cache under every paged file of the program: the two parts of each
// work file and the panel-definition file. A paged file is read and written
// through a cache of whole pages, written back when evicted or flushed;
// positions are (page, 1-based offset) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

// Pages one paged file keeps in memory. Operations walk the elements of a
// drawing again and again (an entry, its record, its copies in every size):
// with a cache of two pages nearly every access went to the disk. 1,024
// index pages hold the entries of the most elements a work file numbers
// (32,700 of 32 bytes), and as many data pages 4 MB of records: a redraw or
// a pick walks the whole file in order, which a cache smaller than the file
// turns into a disk read at every page, the least recently used page being
// always the next one wanted.
inline constexpr int kPagedCacheSlots = 1024;

// One paged file and its page cache. Page numbers are kept as shorts and
// read as unsigned when the file offset is formed; a cached page number of 0
// means the cache slot is empty (page 0 never goes through the cache).
struct PagedFile {
  int16_t handle = -1;
  uint8_t* buffer = nullptr;  // kPagedCacheSlots x pageSize bytes, slot 0 first
  int16_t pageSize = 0;
  std::vector<int16_t> cachedPage;  // per slot
  std::vector<uint8_t> dirty;       // per slot
  std::vector<uint32_t> lastUse;    // per slot: the use clock when last used
  std::vector<int16_t> slotOfPage;  // per page (as unsigned): its slot, or -1
  uint32_t useClock = 0;
  // The write count (PagedFileWriteStamp) when the file was attached, and
  // per page (as unsigned) the count of its last write, grown as pages are
  // written: what tells a value worked out from some pages whether they
  // changed since (PagedFilePagesStamp).
  uint64_t attachStamp = 0;
  std::vector<uint64_t> pageStamp;
};

// Modes of PagedFileIo.
enum PagedFileMode : int16_t {
  kPagedFlush = -1,  // write every dirty cache slot back (flags stay set)
  kPagedRead = 1,
  kPagedWrite = 2,
  kPagedAppend = 3,  // transfer at the cursor, start pair receives where it began
};

// Moves count bytes between the caller's buffer and the file at (start page,
// start offset); the cursor receives the position after the last byte. For an
// append the cursor is the end position on entry and the start pair receives
// it. 0 on success; 1 when a page could not be written back or read.
int16_t PagedFileIo(int16_t mode, PagedFile& file, void* buffer, int32_t count, int16_t* startPage,
                    int16_t* startOffset, int16_t* cursorPage, int16_t* cursorOffset);

// Most bytes PagedFileReadPages moves in one read.
inline constexpr size_t kPagedReadMaxBytes = 32768;
// Reads `pages` whole pages from page `first` on into out (pages x page
// size bytes, at most kPagedReadMaxBytes) with at most one file read, for
// walks over a whole part: the pages the cache holds are taken from it
// (they may be newer than the file; where it holds them all, the file is
// not read), pages beyond the end of the file read as zeros, and the cache
// is left as it was. 0; 1 when the read failed or asked too much.
int16_t PagedFileReadPages(PagedFile& file, int16_t first, int16_t pages, uint8_t* out);

// The write count of the latest write to any of pages first..last (as
// unsigned), or of the file's attaching when none was written since: a
// value worked out from those pages when PagedFileWriteStamp stood at s
// still holds while this is at most s.
uint64_t PagedFilePagesStamp(const PagedFile& file, int16_t first, int16_t last);

// Allocates the zero-filled cache and empties it.
void PagedFileAttach(PagedFile& file, int16_t handle, int16_t pageSize);
// Frees the buffer and forgets the handle (the handle is closed by the owner).
void PagedFileDetach(PagedFile& file);

}  // namespace store
