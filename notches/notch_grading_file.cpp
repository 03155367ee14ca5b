// The notch grading file; see the header.
#include "notches/notch_grading_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace notches {

namespace {

// Converts between mark positions along a chain and the five spacings, and moves a whole table of
// spacings to and from a parameter file. The write and the read both lay out their bytes through
// TableFields, so the two cannot drift apart, and both check the block count here. The read fills
// a local table and hands it to the caller only after its checks have passed.
bool BlockCountValid(int16_t n) { return n == 1 || n == 2 || n == 4; }

// The file's two parameter images: the spacing floats and the block count.
template <typename Io, typename F, typename C>
void TableFields(Io&& floats, Io&& count, F* spacing, C& blocks) {
  floats.Floats(0, spacing, kGradingFloats);
  count.Short(0, blocks);
}

// The mark count taken (at most five) and the forward count within it.
void Counts(int& e, int& f) {
  e = std::clamp(e, 0, kGradingSpacings);
  // e is clamped first, so f is judged against the count really used: e 7 with f 6 becomes 5 and
  // 5, with no backward marks.
  if (f < 1 || f > e) f = e;
}

}  // namespace

void NotchSpacingsFromPositions(float chainLength, const float* positions, int e, int f,
                                float spacing[kGradingSpacings]) {
  Counts(e, f);
  std::fill(spacing, spacing + kGradingSpacings, 0.0f);
  for (int k = 1; k <= f; ++k)
    spacing[k - 1] = positions[k - 1] - (k == 1 ? 0.0f : positions[k - 2]);
  // Example with length 100, positions 10, 25, 70, 90, e 4 and f 2: the forward spacings are 10
  // and 15; mark 3 has j 2 and puts 90 - 70 = 20 in index 3, mark 4 has j 1 and puts 100 - 90 = 10
  // in index 4.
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
    // Sums from the last float inward: with 20 in index 3 and 10 in index 4, mark 3 of 4 lies 30
    // from the end, at 70 on a length of 100.
    float fromEnd = 0.0f;
    for (int i = 0; i <= e - k; ++i) fromEnd += spacing[kGradingSpacings - 1 - i];
    positions[k - 1] = chainLength - fromEnd;
  }
}

int16_t NotchGradingFileWrite(const char* path, const NotchEaseGradingTable& table) {
  if (!BlockCountValid(table.blockCount)) return kGradingFileBlocks;
  uint8_t floats[kGradingFloats * 4];
  uint8_t count[2];
  TableFields(store::LeFieldWriter{floats}, store::LeFieldWriter{count}, table.spacing.data(),
              table.blockCount);
  return store::ParFileReadWrite(store::kParWrite, path, floats, kGradingFloats, nullptr, 0, 0,
                                 count, 1) == 0
             ? kGradingFileDone
             : kGradingFileUnreadable;
}

int16_t NotchGradingFileRead(const char* path, NotchEaseGradingTable& table) {
  // Filled with what no sound file holds, so that a short file shows.
  uint8_t floats[kGradingFloats * 4];
  uint8_t count[2];
  NotchEaseGradingTable unread;
  unread.spacing.fill(std::numeric_limits<float>::quiet_NaN());
  const int16_t noCount = -1;
  TableFields(store::LeFieldWriter{floats}, store::LeFieldWriter{count}, unread.spacing.data(),
              noCount);
  if (store::ParFileReadWrite(store::kParRead, path, floats, kGradingFloats, nullptr, 0, 0, count,
                              1) != 0)
    return kGradingFileUnreadable;
  NotchEaseGradingTable read;
  int16_t blocks = 0;
  TableFields(store::LeFieldReader{floats}, store::LeFieldReader{count}, read.spacing.data(),
              blocks);
  for (float v : read.spacing)
    if (!std::isfinite(v)) return blocks == -1 ? kGradingFileUnreadable : kGradingFileValues;
  if (blocks == -1) return kGradingFileUnreadable;
  if (!BlockCountValid(blocks)) return kGradingFileBlocks;
  read.blockCount = blocks;
  table = read;
  return kGradingFileDone;
}

}  // namespace notches
