// Named memory blocks: the table of up to 100 named, locked global blocks and
// the record, stream and file copies in and out of them.
#include "store/files/mem_blocks.h"

#include <cstring>

#include "platform/files.h"
#include "store/files/file_open_modes.h"

namespace store {

namespace {

struct MemBlockEntry {
  char name[kMemBlockNameMax + 1] = {};
  MemHandle handle = 0;
  unsigned char* address = nullptr;
  int64_t size = 0;
};

struct MemBlockTable {
  MemBlockEntry entries[kMemBlockMax];
  int count = 0;
};

MemBlockTable table;

MemBlockEntry* Find(MemHandle handle) {
  if (handle == 0) return nullptr;
  for (int i = 0; i < table.count; ++i) {
    if (table.entries[i].handle == handle) return &table.entries[i];
  }
  return nullptr;
}

void Copy(int16_t mode, unsigned char* at, void* buffer, size_t bytes) {
  if (bytes == 0) return;
  if (mode == 1) {
    std::memmove(buffer, at, bytes);
  } else {
    std::memmove(at, buffer, bytes);
  }
}

}  // namespace

int16_t MemBlockOpen(int16_t pages, const char* name, MemHandle* handle, int16_t* error) {
  *handle = 0;
  auto fail = [&](int16_t code) {
    *error = code;
    return code;
  };
  const size_t nameLength = name ? strnlen(name, kMemBlockNameMax + 1) : 0;
  if (nameLength == 0 || nameLength > static_cast<size_t>(kMemBlockNameMax))
    return fail(kMemBlockRefused);
  for (int i = 0; i < table.count; ++i) {
    if (std::strcmp(table.entries[i].name, name) == 0) {
      *handle = table.entries[i].handle;
      return fail(0);
    }
  }
  if (table.count >= kMemBlockMax) return fail(kMemBlockRefused);
  if (pages < 0) return fail(kMemBlockNoMemory);
  const size_t bytes = static_cast<size_t>(pages) * kMemBlockPage;
  MemHandle h = MemHandleAlloc(bytes, 1);
  if (h == 0) return fail(kMemBlockNoMemory);
  void* address = MemHandleLock(h);
  if (address == nullptr) {
    MemHandleFree(h);
    return fail(kMemBlockNoLock);
  }
  MemBlockEntry& entry = table.entries[table.count++];
  entry = MemBlockEntry{};
  std::memcpy(entry.name, name, nameLength);
  entry.handle = h;
  entry.address = static_cast<unsigned char*>(address);
  entry.size = static_cast<int64_t>(bytes);
  *handle = h;
  return fail(0);
}

int16_t MemBlockRecordCopy(int16_t mode, MemHandle handle, int32_t recordLength, int32_t index,
                           void* buffer, int32_t count) {
  if (mode != 1 && mode != 2) return 1;
  MemBlockEntry* entry = Find(handle);
  if (entry == nullptr) return 2;
  const int64_t start = int64_t{index} * recordLength;
  const int64_t bytes = int64_t{count} * recordLength;
  if (bytes <= 0) return 0;
  // A run that leaves the block would write over or read from memory that
  // belongs to something else: refuse it whole.
  if (start < 0 || start + bytes > entry->size) return 3;
  Copy(mode, entry->address + start, buffer, static_cast<size_t>(bytes));
  return 0;
}

void MemBlockStreamCopy(int16_t mode, MemHandle handle, int32_t page, int32_t recordLength,
                        int32_t index, int32_t offset, void* buffer, int32_t length,
                        int32_t* nextIndex, int32_t* nextOffset) {
  MemBlockEntry* entry = Find(handle);
  if (entry == nullptr) return;
  const int64_t position =
      int64_t{page} * kMemBlockPage + int64_t{index} * recordLength + offset - 1;
  if (length > 0) {
    // Only the part of the run that lies inside the block is copied.
    int64_t from = position < 0 ? 0 : position;
    int64_t to = position + length;
    if (to > entry->size) to = entry->size;
    if (to > from) {
      Copy(mode, entry->address + from, static_cast<unsigned char*>(buffer) + (from - position),
           static_cast<size_t>(to - from));
    }
  }
  if (offset + length < recordLength) {
    *nextIndex = index;
    *nextOffset = offset + length;
  } else {
    *nextIndex = index + 1;
    *nextOffset = offset + length - recordLength;
  }
}

int16_t MemBlockFree(MemHandle handle) {
  for (int i = 0; i < table.count; ++i) {
    if (table.entries[i].handle != handle) continue;
    MemHandleUnlock(handle);
    MemHandleFree(handle);
    for (int j = i + 1; j < table.count; ++j) table.entries[j - 1] = table.entries[j];
    table.entries[--table.count] = MemBlockEntry{};
    break;
  }
  return 0;
}

int16_t MemBlockFileIo(int16_t mode, MemHandle handle, const char* fileName, int32_t* pageSize,
                       int32_t* pages, int32_t* rest) {
  int16_t file = kNoFile, error = 0;
  // Only read: the forms and tables loaded this way ship with the program,
  // whose folder an installed copy's users may not write.
  FileOpen(fileName, kOpenReadOnly, &file, &error);
  if (error != 0) return -1;
  MemBlockEntry* entry = mode == 1 ? Find(handle) : nullptr;
  if (entry == nullptr) {
    int16_t status = 0;
    FileClose(file, &status);
    return 1;
  }
  // The block may be smaller than the most a load takes: never read past it.
  int64_t want = kMemBlockFileMax;
  if (want > entry->size) want = entry->size;
  size_t done = 0;
  if (want > 0) platform::FileReadAt(file, 0, entry->address, static_cast<size_t>(want), &done);
  int16_t status = 0;
  FileClose(file, &status);
  *pageSize = kMemBlockPage;
  *pages = static_cast<int32_t>(done) / kMemBlockPage;
  *rest = static_cast<int32_t>(done) % kMemBlockPage;
  return 0;
}

void MemBlocksReset() {
  while (table.count > 0) MemBlockFree(table.entries[table.count - 1].handle);
}

}  // namespace store
