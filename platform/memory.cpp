// Global memory: fixed and movable zero-filled blocks.
// Owns the table of movable blocks (address, size, lock count), reached by
// handle.  A handle carries its slot and a use count, so a freed handle is not
// mistaken for a later block in the same slot.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

struct MovableBlock {
  void* address = nullptr;
  size_t size = 0;
  int locks = 0;
  uint32_t generation = 0;
  bool used = false;
};

struct MemoryState {
  std::mutex lock;
  std::vector<MovableBlock> blocks;
};

MemoryState& State() {
  static MemoryState state;
  return state;
}

// Handle layout: the low 16 bits are the slot + 1, the high 16 the slot's
// generation; a handle is never 0.
constexpr uint32_t kSlotBits = 16;
constexpr size_t kMaxSlots = (1u << kSlotBits) - 1;

MemHandle MakeHandle(size_t slot, uint32_t generation) {
  return static_cast<MemHandle>(((generation & 0xFFFFu) << kSlotBits) | (slot + 1));
}

MovableBlock* FindLocked(MemoryState& s, MemHandle handle) {
  size_t slot = (handle & 0xFFFFu);
  if (slot == 0 || slot > s.blocks.size()) return nullptr;
  MovableBlock& b = s.blocks[slot - 1];
  if (!b.used || MakeHandle(slot - 1, b.generation) != handle) return nullptr;
  return &b;
}

// count x size in bytes, or false when it overflows or exceeds the limit.
bool BlockBytes(size_t count, size_t size, size_t* bytes) {
  if (size != 0 && count > kMemMaxBlock / size) return false;
  *bytes = count * size;
  return true;
}

}  // namespace

void* MemFixedAlloc(size_t count, size_t size) {
  size_t bytes = 0;
  if (!BlockBytes(count, size, &bytes)) return nullptr;
  return calloc(bytes == 0 ? 1 : bytes, 1);
}

void MemFixedFree(void* block) { free(block); }

MemHandle MemMovableAlloc(size_t count, size_t size) {
  size_t bytes = 0;
  if (!BlockBytes(count, size, &bytes)) return kNoMemHandle;
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  size_t slot = 0;
  while (slot < s.blocks.size() && s.blocks[slot].used) ++slot;
  if (slot == s.blocks.size()) {
    if (slot >= kMaxSlots) return kNoMemHandle;
    s.blocks.emplace_back();
  }
  void* address = calloc(bytes == 0 ? 1 : bytes, 1);
  if (address == nullptr) return kNoMemHandle;
  MovableBlock& b = s.blocks[slot];
  b.address = address;
  b.size = bytes;
  b.locks = 0;
  b.used = true;
  ++b.generation;
  return MakeHandle(slot, b.generation);
}

MemHandle MemMovableRealloc(MemHandle handle, size_t count, size_t size) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  if (b == nullptr) return kNoMemHandle;
  size_t bytes = 0;
  void* address = nullptr;
  if (BlockBytes(count, size, &bytes)) address = realloc(b->address, bytes == 0 ? 1 : bytes);
  if (address == nullptr) {
    // The caller drops its handle on failure, so the old block goes with it.
    free(b->address);
    *b = MovableBlock{nullptr, 0, 0, b->generation, false};
    return kNoMemHandle;
  }
  if (bytes > b->size) memset(static_cast<char*>(address) + b->size, 0, bytes - b->size);
  b->address = address;
  b->size = bytes;
  return handle;
}

void* MemMovableLock(MemHandle handle) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  if (b == nullptr) return nullptr;
  ++b->locks;
  return b->address;
}

bool MemMovableUnlock(MemHandle handle) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  if (b == nullptr) return false;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

void MemMovableFree(MemHandle handle) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  if (b == nullptr) return;
  free(b->address);
  *b = MovableBlock{nullptr, 0, 0, b->generation, false};
}

size_t MemMovableSize(MemHandle handle) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  return b == nullptr ? 0 : b->size;
}

int MemMovableLockCount(MemHandle handle) {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  MovableBlock* b = FindLocked(s, handle);
  return b == nullptr ? 0 : b->locks;
}

void MemoryReset() {
  MemoryState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (MovableBlock& b : s.blocks) {
    if (b.used) free(b.address);
    b = MovableBlock{nullptr, 0, 0, b.generation, false};
  }
}

size_t MemPhysicalSize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
}

}  // namespace platform
