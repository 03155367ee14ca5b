// The notch grading file (".ise"): the mark spacings of a notch group for
// every block and size, kept so that a spacing set can be applied to other
// groups. A parameter file of 2,000 floats (block 1 to 4, size 1 to 100,
// five spacings; float index (block - 1) * 500 + (size - 1) * 5 + (k - 1)),
// no records and one short, the block count (1, 2 or 4) of the record it
// was written from: 8,002 bytes, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace notches {

inline constexpr int kGradingBlocks = 4;
inline constexpr int kGradingSizes = 100;
inline constexpr int kGradingSpacings = 5;
inline constexpr int kGradingFloats = kGradingBlocks * kGradingSizes * kGradingSpacings;

struct NotchEaseGradingTable {
  std::array<float, kGradingFloats> spacing{};
  int16_t blockCount = 0;

  // Spacing k (1..5) of a block (1..4) and size (1..100).
  float& At(int block, int size, int k) {
    return spacing[static_cast<std::size_t>((block - 1) * kGradingSizes * kGradingSpacings +
                                            (size - 1) * kGradingSpacings + (k - 1))];
  }
};

// Mark positions along a seam chain of length L and the five spacings of
// a block and size. Marks 1 to f are forward marks, their spacing the
// distance from the previous one (the first from the chain start), in
// floats 1 to f; marks f + 1 to e are backward marks, the spacing of mark k
// the distance to the mark after it (the chain end for mark e), in float
// 6 - j with j = e - k + 1 (mark e in float 5). f below 1 or above e counts
// as e; at most five marks are taken. Floats of marks that do not exist
// are 0.
void NotchSpacingsFromPositions(float chainLength, const float* positions, int e, int f,
                                float spacing[kGradingSpacings]);
void NotchPositionsFromSpacings(float chainLength, const float spacing[kGradingSpacings], int e,
                                int f, float* positions);

// Results of the grading file's read and write.
enum GradingFileResult : int16_t {
  kGradingFileDone = 0,
  kGradingFileUnreadable = 1,  // missing, unreadable, short, or not written
  kGradingFileBlocks = 2,      // a block count other than 1, 2 or 4
  kGradingFileValues = 3,      // a value that is no finite number
};

// Writes the table (its block count must be 1, 2 or 4) to the path.
int16_t NotchGradingFileWrite(const char* path, const NotchEaseGradingTable& table);
// Reads the file into the table; on any failure the table is left as it
// was.
int16_t NotchGradingFileRead(const char* path, NotchEaseGradingTable& table);

}  // namespace notches
