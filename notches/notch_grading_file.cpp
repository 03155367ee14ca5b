// The notch grading file; see the header.
#include "notches/notch_grading_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/le_codec.h"
#include "store/par_file.h"

namespace notches {

namespace {

bool BlockCountValid(int16_t n) { return n == 1 || n == 2 || n == 4; }

// The mark count taken (at most five) and the forward count within it.
void Counts(int& e, int& f) {
  e = std::clamp(e, 0, kGradingSpacings);
  if (f < 1 || f > e) f = e;
}

}  // namespace

void NotchSpacingsFromPositions(float chainLength, const float* positions, int e, int f,
                                float spacing[kGradingSpacings]) {
  Counts(e, f);
  std::fill(spacing, spacing + kGradingSpacings, 0.0f);
  for (int k = 1; k <= f; ++k)
    spacing[k - 1] = positions[k - 1] - (k == 1 ? 0.0f : positions[k - 2]);
  for (int k = f + 1; k <= e; ++k) {
    const int j = e - k + 1;
    const float next = k == e ? chainLength : positions[k];
    spacing[kGradingSpacings - j] = next - positions[k - 1];
  }
}

void NotchPositionsFromSpacings(float chainLength, const float spacing[kGradingSpacings], int e,
                                int f, float* positions) {
  Counts(e, f);
  float sum = 0.0f;
  for (int k = 1; k <= f; ++k) {
    sum += spacing[k - 1];
    positions[k - 1] = sum;
  }
  for (int k = f + 1; k <= e; ++k) {
    float fromEnd = 0.0f;
    for (int i = 0; i <= e - k; ++i) fromEnd += spacing[kGradingSpacings - 1 - i];
    positions[k - 1] = chainLength - fromEnd;
  }
}

int16_t NotchGradingFileWrite(const char* path, const NotchEaseGradingTable& table) {
  if (!BlockCountValid(table.blockCount)) return kGradingFileBlocks;
  uint8_t floats[kGradingFloats * 4];
  for (int i = 0; i < kGradingFloats; ++i)
    store::LeFloatPut(floats + 4 * i, table.spacing[static_cast<size_t>(i)]);
  uint8_t count[2];
  store::LeShortPut(count, table.blockCount);
  return store::ParFileReadWrite(2, path, floats, kGradingFloats, nullptr, 0, 0, count, 1) == 0
             ? kGradingFileDone
             : kGradingFileUnreadable;
}

int16_t NotchGradingFileRead(const char* path, NotchEaseGradingTable& table) {
  // Filled with what no sound file holds, so that a short file shows.
  uint8_t floats[kGradingFloats * 4];
  for (int i = 0; i < kGradingFloats; ++i)
    store::LeFloatPut(floats + 4 * i, std::numeric_limits<float>::quiet_NaN());
  uint8_t count[2];
  store::LeShortPut(count, -1);
  if (store::ParFileReadWrite(1, path, floats, kGradingFloats, nullptr, 0, 0, count, 1) != 0)
    return kGradingFileUnreadable;
  const int16_t blocks = store::LeShortGet(count);
  NotchEaseGradingTable read;
  for (int i = 0; i < kGradingFloats; ++i) {
    const float v = store::LeFloatGet(floats + 4 * i);
    if (!std::isfinite(v)) return blocks == -1 ? kGradingFileUnreadable : kGradingFileValues;
    read.spacing[static_cast<size_t>(i)] = v;
  }
  if (blocks == -1) return kGradingFileUnreadable;
  if (!BlockCountValid(blocks)) return kGradingFileBlocks;
  read.blockCount = blocks;
  table = read;
  return kGradingFileDone;
}

}  // namespace notches
