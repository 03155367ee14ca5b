// See graded_records.h.
#include "grading/graded_records.h"

#include <algorithm>
#include <cstring>

#include "geometry/line_eq.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/value_record_modes.h"
#include "store/work_file.h"

namespace grading {

namespace {

// Converts graded values between the caller's geometry and counts arrays and the packed 8-byte
// records of the value store, and picks elements of one size inside a box. Reading and writing
// both derive the record size from kind and count through GradedRecordUnits, so a change of layout
// there affects both directions. Graded text has its own layout: a fixed geometry part, five
// 16-bit counts, then the text bytes.
constexpr int kTextGeometryBytes = 36;
constexpr int kTextExtraBytes = 46;

// Rounds 4-byte units up to whole 8-byte records: 5 units are 20 bytes, and 19 / 8 + 1 gives 3
// records.
int Records(int units) { return (units * 4 - 1) / 8 + 1; }

// A text's length count: its text length, its second count and 2.
int16_t TextLength(const int16_t* counts) {
  return static_cast<int16_t>(counts[4] + counts[1] + 2);
}

}  // namespace

int GradedRecordUnits(int16_t gradedKind, int16_t count) {
  switch (gradedKind) {
    case 41: return 2;
    case 42:
    case 43: return 5;
    case 47: return 2 * count + 2;
    case 60: return 10;
    case 62: return 16;
    // Rounds the bytes up to whole units: with count 10 there are 56 bytes, and 55 / 4 + 1 gives
    // 14 units.
    case kGradedTextKind: return (kTextExtraBytes + count - 1) / 4 + 1;
    default: return std::max<int>(1, count);
  }
}

int16_t GradedValueRecordIo(int16_t mode, store::ValueHandle& value, int16_t& kind, float* geometry,
                            int16_t* counts) {
  if (mode == kGradedRead) {
    kind = value.kind == store::kValueGraded ? kGradedTextKind : value.kind;
    const int units = GradedRecordUnits(kind, value.count);
    std::vector<uint8_t> buf(static_cast<size_t>(Records(units)) * 8);
    store::ValueRecordRead(value, 1, buf.data(), Records(units));
    if (kind == kGradedTextKind) {
      std::memcpy(geometry, buf.data(), kTextGeometryBytes);
      // For text the caller's counts array must have room for value.count + 10 bytes, not just for
      // the five counts.
      std::memcpy(counts, buf.data() + kTextGeometryBytes, static_cast<size_t>(value.count) + 10);
    } else {
      std::memcpy(geometry, buf.data(), static_cast<size_t>(units) * 4);
      counts[0] = value.count;
    }
    return 0;
  }
  const int16_t count = kind == kGradedTextKind ? TextLength(counts) : counts[0];
  const int units = GradedRecordUnits(kind, count);
  // The buffer starts zeroed because the copies below may not fill it; the bytes left over are
  // stored as zeros.
  std::vector<uint8_t> buf(static_cast<size_t>(Records(units)) * 8, 0);
  if (kind == kGradedTextKind) {
    std::memcpy(buf.data(), geometry, kTextGeometryBytes);
    std::memcpy(buf.data() + kTextGeometryBytes, counts, static_cast<size_t>(counts[4]) + 10);
  } else {
    std::memcpy(buf.data(), geometry, static_cast<size_t>(units) * 4);
  }
  if (mode == kGradedRewrite) {
    // Only over a value that holds at least as many records: a longer write
    // would run into the values after it.
    const int16_t had = value.kind == store::kValueGraded ? kGradedTextKind : value.kind;
    // The comparison is in records, not units: a value of 5 units can take 6, since both fill 3
    // records.
    if (Records(GradedRecordUnits(had, value.count)) < Records(units)) return 1;
    uint16_t first = value.first;
    if (store::ValueRecordIo(store::kRecordsWrite, first, 1, buf.data(), Records(units)) != 0) return 1;
    // The count changes only after the write has succeeded, so a refused or failed rewrite leaves
    // the handle as it was.
    value.count = count;
    return 0;
  }
  if (mode != kGradedAppend) return 1;
  const int16_t stored = kind == kGradedTextKind ? static_cast<int16_t>(store::kValueGraded) : kind;
  value = store::ValueAppend(stored, 0, count, buf.data(), Records(units));
  return store::ValueIsEmpty(value) ? 1 : 0;
}

std::vector<int16_t> GradingPickInSize(int16_t size, geometry::PointF a, geometry::PointF b,
                                       const std::vector<int16_t>& exclude) {
  std::vector<int16_t> out;
  if (!store::WorkFileIsOpen(1)) return out;
  // The corners may come in either order; the box is sorted and then widened by the band on each
  // side.
  const float x0 = std::min(a.x, b.x) - geometry::kBoxBand, x1 = std::max(a.x, b.x) + geometry::kBoxBand;
  const float y0 = std::min(a.y, b.y) - geometry::kBoxBand, y1 = std::max(a.y, b.y) + geometry::kBoxBand;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers& s = store::ElementScratch();
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) continue;
    if (kind <= 0 || kind >= store::kKindRetired || s.attrs[store::kAttrSize] != size) continue;
    // An element must lie wholly inside the widened box; one that merely crosses its edge is left
    // out.
    if (s.extent[0] < x0 || s.extent[2] > x1 || s.extent[1] < y0 || s.extent[3] > y1) continue;
    if (std::find(exclude.begin(), exclude.end(), n) != exclude.end()) continue;
    out.push_back(n);
  }
  return out;
}

}  // namespace grading
