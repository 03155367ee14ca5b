// Fringel, the decorative-line and hatching library beside the main program:
// its exports and the one parameter block that every export takes.
//
// FringelParamBlock: 432 bytes, little-endian, 4-byte alignment, integers
// 32-bit signed, reals 64-bit IEEE doubles. The caller zero-fills the block,
// sets the fields the export reads, calls, and frees the block.
//
//   offset width field
//   0      4     size, always 432
//   4      4     instance of the caller (not used by the library)
//   8      4     owner window of the library's dialogs
//   12     260   folder (zero-terminated, with a trailing separator)
//   272    12    background red, green, blue
//   284    12    line red, green, blue (0..255 each)
//   296    4     line id: decorative style + 1000 x start position
//   300    4     name buffer (reference)
//   304    4     device context
//   308    4     point count
//   312    4     device points (reference; x, y pairs of int32)
//   316    4     size along, device pixels
//   320    4     size across, device pixels
//   324    4     clip rectangle (reference; left, top, right, bottom), 0 none
//   328    4     hatch index
//   332    12    X family: line type, pen width, spacing (device pixels)
//   344    12    Y family: line type, pen width, spacing
//   356    4     padding
//   360    24    X family: spacing as entered, angle, factor (doubles)
//   384    24    Y family: spacing as entered, angle, factor (doubles)
//   408    4     fill flag
//   412    12    fill red, green, blue
//   424    4     pick rectangle (reference)
//   428    4     hit flag
//
// A reference field names caller data that lives during the call. Its 32
// bits cannot hold an address of this system, so it holds the byte distance
// from the block's first byte to the data, which the caller places behind
// the block in the same allocation (FringelCallBlock does); 0 is none.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace fringel {

inline constexpr int kBlockSize = 432;
inline constexpr int kFolderBytes = 260;
inline constexpr int kNameBytes = 260;

enum BlockField : int {
  kSize = 0,
  kInstance = 4,
  kOwnerWindow = 8,
  kFolder = 12,
  kBackRgb = 272,
  kLineRgb = 284,
  kLineId = 296,
  kNameRef = 300,
  kDc = 304,
  kPointCount = 308,
  kPointsRef = 312,
  kSizeAlong = 316,
  kSizeAcross = 320,
  kClipRef = 324,
  kHatchIndex = 328,
  kXType = 332,
  kXWidth = 336,
  kXSpacing = 340,
  kYType = 344,
  kYWidth = 348,
  kYSpacing = 352,
  kXSpacingReal = 360,
  kXAngle = 368,
  kXFactor = 376,
  kYSpacingReal = 384,
  kYAngle = 392,
  kYFactor = 400,
  kFillFlag = 408,
  kFillRgb = 412,
  kPickRef = 424,
  kHitFlag = 428,
};

inline int32_t BlockInt(const uint8_t* block, int offset) {
  const uint32_t v = uint32_t(block[offset]) | uint32_t(block[offset + 1]) << 8 |
                     uint32_t(block[offset + 2]) << 16 | uint32_t(block[offset + 3]) << 24;
  return static_cast<int32_t>(v);
}
inline void BlockIntPut(uint8_t* block, int offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline double BlockReal(const uint8_t* block, int offset) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(block[offset + i]) << (8 * i);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline void BlockRealPut(uint8_t* block, int offset, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) block[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}
// The data a reference field names; null for 0 or a distance that points
// back into the block.
inline const uint8_t* BlockRef(const uint8_t* block, int offset) {
  const int32_t distance = BlockInt(block, offset);
  return distance < kBlockSize ? nullptr : block + distance;
}

// One call's block with the data its reference fields name placed behind
// it: zero-filled, the size field set.
class FringelCallBlock {
 public:
  FringelCallBlock() : bytes_(kBlockSize, 0) { BlockIntPut(bytes_.data(), kSize, kBlockSize); }
  uint8_t* Block() { return bytes_.data(); }
  void Int(int offset, int32_t value) { BlockIntPut(bytes_.data(), offset, value); }
  void Real(int offset, double value) { BlockRealPut(bytes_.data(), offset, value); }
  // Places size bytes of data behind the block (4-byte aligned) and sets
  // the reference field to it.
  void Ref(int offset, const void* data, int32_t size) {
    const int32_t at = static_cast<int32_t>((bytes_.size() + 3) / 4 * 4);
    bytes_.resize(static_cast<size_t>(at) + static_cast<size_t>(size > 0 ? size : 0), 0);
    if (data != nullptr && size > 0)
      std::memcpy(bytes_.data() + at, data, static_cast<size_t>(size));
    BlockIntPut(bytes_.data(), offset, at);
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace fringel

// The exports the main program draws with; each takes the block and returns
// its result (the main program does not examine it).
extern "C" {
// Draws the decorative line of the block's line id along its device points
// on its device context: non-zero on success.
int32_t FringelDraw(void* block);
// Hatches the polygon of the block's device points on its device context:
// 1 drawn, 0 for fewer than 3 points or an empty box.
int32_t HatchingDraw(void* block);
}
