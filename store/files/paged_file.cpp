// The page cache engine shared by the work files and the panel-definition
// file: finds or loads the page under the cursor, copies in page-sized chunks
// and writes a dirty page back before it is evicted.
#include "store/files/paged_file.h"
#include "store/files/paged_file_stamp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/files/file_io.h"

namespace store {

namespace {

uint16_t AsUnsigned(int16_t v) { return static_cast<uint16_t>(v); }

int16_t WritePage(PagedFile& file, int slot) {
  int16_t status = 0;
  FileWriteRecord(file.handle, file.cachedPage[slot], 0, file.pageSize, file.pageSize,
                  file.buffer + static_cast<size_t>(slot) * file.pageSize, &status);
  return status == 0 ? 0 : 1;
}

void SlotEmpty(PagedFile& file, int slot) {
  if (file.cachedPage[slot] != 0) file.slotOfPage[AsUnsigned(file.cachedPage[slot])] = -1;
  file.cachedPage[slot] = 0;
  file.dirty[slot] = 0;
}

// Brings the page into a cache slot; returns the slot index or -1.
int LoadPage(PagedFile& file, int16_t page) {
  if (page == 0) return -1;
  const int cached = file.slotOfPage[AsUnsigned(page)];
  if (cached >= 0) return cached;
  // An empty slot, or else the one used longest ago.
  int victim = 0;
  for (int s = 0; s < kPagedCacheSlots; ++s) {
    if (file.cachedPage[s] == 0) {
      victim = s;
      break;
    }
    if (file.lastUse[s] < file.lastUse[victim]) victim = s;
  }
  if (file.dirty[victim] != 0 && file.cachedPage[victim] != 0) {
    if (WritePage(file, victim) != 0) return -1;
  }
  SlotEmpty(file, victim);
  uint8_t* bytes = file.buffer + static_cast<size_t>(victim) * file.pageSize;
  // A page that lies (partly) beyond the end of the file reads as zeros, never
  // as the bytes of the page that held the slot before.
  std::memset(bytes, 0, static_cast<size_t>(file.pageSize));
  int16_t status = 0;
  FileReadRecord(file.handle, page, 0, file.pageSize, file.pageSize, bytes, &status);
  if (status != 0) {
    // A failed read must not leave a half-read page posing as the real one.
    std::memset(bytes, 0, static_cast<size_t>(file.pageSize));
    return -1;
  }
  file.cachedPage[victim] = page;
  file.slotOfPage[AsUnsigned(page)] = static_cast<int16_t>(victim);
  return victim;
}

}  // namespace

namespace {
uint64_t gWriteStamp = 0;
}  // namespace

uint64_t PagedFileWriteStamp() { return gWriteStamp; }

void PagedFileAttach(PagedFile& file, int16_t handle, int16_t pageSize) {
  ++gWriteStamp;
  PagedFileDetach(file);
  file.handle = handle;
  file.pageSize = pageSize;
  file.buffer = static_cast<uint8_t*>(std::calloc(kPagedCacheSlots, static_cast<size_t>(pageSize)));
  file.cachedPage.assign(kPagedCacheSlots, 0);
  file.dirty.assign(kPagedCacheSlots, 0);
  file.lastUse.assign(kPagedCacheSlots, 0);
  file.slotOfPage.assign(65536, -1);
  file.useClock = 0;
  file.attachStamp = gWriteStamp;
  file.pageStamp.clear();
}

void PagedFileDetach(PagedFile& file) {
  std::free(file.buffer);
  file.buffer = nullptr;
  file.handle = -1;
  file.cachedPage.clear();
  file.dirty.clear();
  file.lastUse.clear();
  file.slotOfPage.clear();
  file.useClock = 0;
  file.pageStamp.clear();
}

uint64_t PagedFilePagesStamp(const PagedFile& file, int16_t first, int16_t last) {
  uint64_t stamp = file.attachStamp;
  const size_t known = file.pageStamp.size();
  for (size_t page = AsUnsigned(first); page <= AsUnsigned(last) && page < known; ++page)
    stamp = std::max(stamp, file.pageStamp[page]);
  return stamp;
}

int16_t PagedFileReadPages(PagedFile& file, int16_t first, int16_t pages, uint8_t* out) {
  if (file.buffer == nullptr || file.pageSize <= 0 || first < 1 || pages < 1) return 1;
  const size_t bytes = static_cast<size_t>(pages) * static_cast<size_t>(file.pageSize);
  // One record read moves at most 32 KB.
  if (bytes > kPagedReadMaxBytes) return 1;
  // Where the cache holds every page, the file is not read at all: a walk
  // over a part that was worked on lately costs no system call.
  const uint32_t end = static_cast<uint32_t>(AsUnsigned(first)) + static_cast<uint32_t>(pages);
  bool allCached = end <= 65536;
  for (uint32_t page = AsUnsigned(first); allCached && page < end; ++page)
    allCached = file.slotOfPage[page] >= 0;
  if (!allCached) {
    std::memset(out, 0, bytes);
    int16_t status = 0;
    FileReadRecord(file.handle, first, 0, file.pageSize, static_cast<int16_t>(bytes), out, &status);
    if (status != 0) return 1;
  }
  for (int at = 0; at < pages; ++at) {
    const uint32_t page = static_cast<uint32_t>(AsUnsigned(first)) + static_cast<uint32_t>(at);
    if (page > 65535) break;
    const int s = file.slotOfPage[page];
    if (s < 0) continue;
    std::memcpy(out + static_cast<size_t>(at) * static_cast<size_t>(file.pageSize),
                file.buffer + static_cast<size_t>(s) * file.pageSize,
                static_cast<size_t>(file.pageSize));
  }
  return 0;
}

int16_t PagedFileIo(int16_t mode, PagedFile& file, void* buffer, int32_t count, int16_t* startPage,
                    int16_t* startOffset, int16_t* cursorPage, int16_t* cursorOffset) {
  if (file.buffer == nullptr || file.pageSize <= 0) return 1;
  if (mode == kPagedFlush) {
    for (int s = 0; s < kPagedCacheSlots; ++s) {
      if (file.dirty[s] != 0 && file.cachedPage[s] != 0) {
        if (WritePage(file, s) != 0) return 1;
      }
    }
    return 0;
  }
  if (mode != kPagedRead && mode != kPagedWrite && mode != kPagedAppend) return 1;
  if (mode != kPagedRead) ++gWriteStamp;

  int32_t remaining = count;
  int32_t callerPos = 0;
  if (mode == kPagedAppend) {
    *startPage = *cursorPage;
    *startOffset = *cursorOffset;
  } else {
    *cursorPage = *startPage;
    *cursorOffset = *startOffset;
  }
  uint8_t* caller = static_cast<uint8_t*>(buffer);
  const int32_t pageSize = file.pageSize;
  for (;;) {
    int slot = LoadPage(file, *cursorPage);
    if (slot < 0) return 1;
    for (;;) {
      file.lastUse[slot] = ++file.useClock;
      if (remaining < 1) return 0;
      int32_t offset = *cursorOffset;
      if (offset < 1 || offset > pageSize) return 1;
      int32_t chunk = remaining;
      if (chunk > pageSize - offset + 1) chunk = pageSize - offset + 1;
      uint8_t* at = file.buffer + static_cast<size_t>(slot) * pageSize + (offset - 1);
      if (mode == kPagedRead) {
        std::memcpy(caller + callerPos, at, static_cast<size_t>(chunk));
      } else {
        std::memcpy(at, caller + callerPos, static_cast<size_t>(chunk));
        file.dirty[slot] = 1;
        const size_t page = AsUnsigned(*cursorPage);
        if (page >= file.pageStamp.size()) file.pageStamp.resize(page + 1, 0);
        file.pageStamp[page] = gWriteStamp;
      }
      remaining -= chunk;
      callerPos += chunk;
      offset += chunk;
      if (offset <= pageSize) {
        *cursorOffset = static_cast<int16_t>(offset);
        continue;
      }
      *cursorPage = static_cast<int16_t>(AsUnsigned(*cursorPage) + 1);
      *cursorOffset = 1;
      break;
    }
  }
}

}  // namespace store
