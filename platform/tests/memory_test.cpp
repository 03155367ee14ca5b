// Global memory: zero-filled fixed and movable blocks, locking, resizing and
// the fate of a handle after a failed resize or a free.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace {

// Fixed blocks are reached by raw pointer, movable ones through a handle that must be locked to
// get at the bytes. Several tests end with handles still allocated or locked, so the reset after
// each test keeps that state from reaching the next.
class MemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::MemoryReset(); }
};

bool AllZero(const void* p, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST_F(MemoryTest, FixedBlocksAreZeroFilledAndBounded) {
  void* p = platform::MemFixedAlloc(100, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 400));
  platform::MemFixedFree(p);
  // A request for zero bytes still yields a non-null pointer, so callers can keep null as the sign
  // of failure.
  void* empty = platform::MemFixedAlloc(0, 8);
  EXPECT_NE(empty, nullptr);
  platform::MemFixedFree(empty);
  platform::MemFixedFree(nullptr);
  // A product that overflows, or one over the block limit, fails cleanly.
  EXPECT_EQ(platform::MemFixedAlloc(SIZE_MAX / 2, 4), nullptr);
  EXPECT_EQ(platform::MemFixedAlloc(platform::kMemMaxBlock + 1, 1), nullptr);
}

TEST_F(MemoryTest, MovableBlocksLockAndGrowWithZeros) {
  platform::MemHandle h = platform::MemMovableAlloc(10, 10);
  ASSERT_NE(h, platform::kNoMemHandle);
  EXPECT_EQ(platform::MemMovableSize(h), 100u);
  char* p = static_cast<char*>(platform::MemMovableLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 100));
  // The non-zero fill marks the old contents: after growing to 1000 bytes, byte 99 must still be
  // 0xAB and bytes 100 to 999 zero.
  std::memset(p, 0xAB, 100);
  EXPECT_EQ(platform::MemMovableLock(h), p);
  EXPECT_EQ(platform::MemMovableLockCount(h), 2);
  // Two locks are held. The first unlock leaves one and returns true; the second reaches zero and
  // returns false.
  EXPECT_TRUE(platform::MemMovableUnlock(h));
  EXPECT_FALSE(platform::MemMovableUnlock(h));
  EXPECT_FALSE(platform::MemMovableUnlock(h));  // never below zero
  EXPECT_EQ(platform::MemMovableLockCount(h), 0);

  ASSERT_EQ(platform::MemMovableRealloc(h, 1000, 1), h);
  // The handle survives a resize but the address may not, so the pointer is fetched again.
  p = static_cast<char*>(platform::MemMovableLock(h));
  EXPECT_EQ(static_cast<unsigned char>(p[99]), 0xAB);
  EXPECT_TRUE(AllZero(p + 100, 900));
  // The lock just taken is still held here, so shrinking must work on a locked block too.
  ASSERT_EQ(platform::MemMovableRealloc(h, 50, 1), h);
  EXPECT_EQ(platform::MemMovableSize(h), 50u);
}

TEST_F(MemoryTest, FailedResizeFreesTheOldBlock) {
  platform::MemHandle h = platform::MemMovableAlloc(1, 64);
  ASSERT_NE(h, platform::kNoMemHandle);
  // Twice the block limit cannot be granted. Unlike C realloc, failure also ends the old handle,
  // so its contents are lost.
  EXPECT_EQ(platform::MemMovableRealloc(h, platform::kMemMaxBlock, 2), platform::kNoMemHandle);
  EXPECT_EQ(platform::MemMovableLock(h), nullptr);
  EXPECT_EQ(platform::MemMovableSize(h), 0u);
  EXPECT_EQ(platform::MemMovableRealloc(h, 1, 1), platform::kNoMemHandle);
}

TEST_F(MemoryTest, AFreedHandleStaysDeadWhenItsSlotIsReused) {
  platform::MemHandle first = platform::MemMovableAlloc(1, 8);
  platform::MemMovableFree(first);
  platform::MemHandle second = platform::MemMovableAlloc(1, 8);
  ASSERT_NE(second, platform::kNoMemHandle);
  // Handles must differ even when storage is reused, or a stale one would reach the new block.
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::MemMovableLock(first), nullptr);
  EXPECT_NE(platform::MemMovableLock(second), nullptr);
  platform::MemMovableFree(first);  // does nothing to the new block
  EXPECT_EQ(platform::MemMovableSize(second), 8u);
  platform::MemMovableFree(platform::kNoMemHandle);
}

}  // namespace
