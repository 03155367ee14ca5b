// A saved pattern or marker file read whole into memory, decoded without
// opening it as a work file: its header, its element entries and records.
// Readers that only look at a saved file (the file utility's preview cells)
// use these instead of the paged work-file path.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/environment/pattern_word.h"
#include "store/files/work_file.h"

namespace store {

// A header is possible when its count fits the index and both append
// positions agree with it; anything else is a damaged or foreign file.
bool WorkFileHeaderPossible(const WorkFileHeader& header);

// Entries are decoded with ElementEntryDecode (store/elements/element_records.h).

// Reads the record of `kind` that begins at byte `at` of a saved file's data
// part held whole in memory (`size` bytes), in the record layout of format
// `version`, as ElementRecordDecode reads it from slot 2. Kind 0 copies
// aux[0] bytes into rec. 0, or kRecordDamaged when a count does not fit the
// buffers or the record runs past the bytes.
int16_t ElementRecordFromBytes(int16_t version, int16_t kind, const uint8_t* bytes, int32_t size,
                               int32_t at, float* extent, void* rec, int16_t* aux);

// ---- lines, arcs and curves at fixed offsets --------------------------------
//
// A small drawing of a saved file is nearly all lines, arcs and curves, and
// their records are laid out alike in every format version: a reader that
// only draws takes their fields at fixed offsets from the bytes, with no
// record codec, scratch buffers or value objects in between.

// Fields of the 32-byte entry image.
inline constexpr int kEntryKindAt = 0;
inline constexpr int kEntrySizeAt = 2;  // then colour, pen kind, line kind, line width
inline constexpr int kEntryColourAt = 3;
inline constexpr int kEntryLineKindAt = 5;
inline constexpr int kEntryRecordPageAt = 12;
inline constexpr int kEntryRecordOffsetAt = 14;
inline constexpr uint8_t kEntryColourCustom = 157;  // the colour byte of colour -99

// The byte of a data part read whole where the entry's record begins (pages
// as unsigned, as the page cache forms them); -1 when the entry's page or
// offset is not a position. Files of version 10008 and later keep the
// offset transformed.
inline int32_t SavedRecordByte(const uint8_t* entry, bool offsetTransformed) {
  const int16_t page = LeShortGet(entry + kEntryRecordPageAt);
  int16_t offset = LeShortGet(entry + kEntryRecordOffsetAt);
  if (offsetTransformed) offset = PatternWordTransform(2, offset);
  if (page < 1 || offset < 1 || offset > kDataPageSize) return -1;
  return static_cast<int32_t>(static_cast<uint16_t>(page)) * kDataPageSize + offset - 1;
}

// Bytes of a line record (two points) and of an arc record (the extent,
// then centre, radius, start and end angle).
inline constexpr int32_t kLineRecordBytes = 16;
inline constexpr int32_t kArcRecordBytes = 36;
inline constexpr int32_t kArcFieldsAt = 16;
// A curve record: the extent, the count of through-points, then the points
// and the trim pair.
inline constexpr int32_t kCurveCountAt = 16;
inline constexpr int32_t kCurvePointsAt = 18;

// The through-point count of a curve record, bounded as the record codec
// bounds it.
inline int16_t SavedCurveCount(const uint8_t* record) {
  const int16_t n = LeShortGet(record + kCurveCountAt);
  return n < 1 || n > kCurveMaxPoints ? int16_t{3} : n;
}
// Bytes of a curve record of n through-points.
inline int32_t SavedCurveRecordBytes(int16_t n) { return kCurvePointsAt + 8 * (n + 1); }

// n floats from the bytes. A curve's count varies from record to record:
// two floats a move, with no library call whose length steps mispredict.
inline void SavedFloatsGet(const uint8_t* bytes, float* out, int n) {
  if constexpr (std::endian::native == std::endian::little) {
    int i = 0;
    for (; i + 2 <= n; i += 2) std::memcpy(out + i, bytes + 4 * i, 8);
    if (i < n) std::memcpy(out + i, bytes + 4 * i, 4);
  } else {
    for (int i = 0; i < n; ++i) out[i] = LeFloatGet(bytes + 4 * i);
  }
}

// n floats into the bytes, as SavedFloatsGet reads them back.
inline void SavedFloatsPut(uint8_t* bytes, const float* in, int n) {
  if constexpr (std::endian::native == std::endian::little)
    std::memcpy(bytes, in, 4 * static_cast<size_t>(n));
  else
    for (int i = 0; i < n; ++i) LeFloatPut(bytes + 4 * i, in[i]);
}

}  // namespace store
