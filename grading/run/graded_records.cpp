// Graded value records.
#include "grading/run/graded_records.h"

#include <algorithm>
#include <cstring>

#include "geometry/line_eq.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_record_modes.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

// A text's payload is 36 bytes of geometry, then its count block from byte 36. The 46 is those 36
// bytes plus the 10 bytes of five 16-bit counts, so a text with length count c takes 46 + c bytes.
constexpr int kTextGeometryBytes = 36;
constexpr int kTextExtraBytes = 46;

// Rounds 4-byte units up to whole 8-byte heap records: 5 units are 20 bytes, 19 / 8 + 1 = 3
// records; 2 units fill exactly 1.
int Records(int units) { return (units * 4 - 1) / 8 + 1; }

// A text's length count: its text length, its second count and 2.
int16_t TextLength(const int16_t* counts) {
  return static_cast<int16_t>(counts[4] + counts[1] + 2);
}

}  // namespace

// The result sizes every buffer and copy in GradedValueRecordIo, so a new kind needs its length
// here before it can be stored.
int GradedRecordUnits(int16_t gradedKind, int16_t count) {
  switch (gradedKind) {
    case 41: return 2;
    case 42:
    case 43: return 5;
    // Two units a point and two more: 3 points take 8 units.
    case 47: return 2 * count + 2;
    case 60: return 10;
    case 62: return 16;
    // Rounds bytes up to units: count 10 gives 56 bytes, 55 / 4 + 1 = 14 units.
    case kGradedTextKind: return (kTextExtraBytes + count - 1) / 4 + 1;
    default: return std::max<int>(1, count);
  }
}

int16_t GradedValueRecordIo(int16_t mode, store::ValueHandle& value, int16_t& kind, float* geometry,
                            int16_t* counts) {
  if (mode == kGradedRead) {
    kind = value.kind == store::kValueGraded ? kGradedTextKind : value.kind;
    const int units = GradedRecordUnits(kind, value.count);
    // Sized in whole records because the transfer moves whole records: 5 units need a buffer of 24
    // bytes, not 20.
    std::vector<uint8_t> buf(static_cast<size_t>(Records(units)) * 8);
    store::ValueRecordRead(value, 1, buf.data(), Records(units));
    if (kind == kGradedTextKind) {
      std::memcpy(geometry, buf.data(), kTextGeometryBytes);
      // The caller's counts must have room for value.count + 10 bytes, not just the five counts.
      std::memcpy(counts, buf.data() + kTextGeometryBytes, static_cast<size_t>(value.count) + 10);
    } else {
      // Copies the payload alone and leaves out the padding of the last record; geometry must hold
      // units * 4 bytes.
      std::memcpy(geometry, buf.data(), static_cast<size_t>(units) * 4);
      counts[0] = value.count;
    }
    return 0;
  }
  const int16_t count = kind == kGradedTextKind ? TextLength(counts) : counts[0];
  const int units = GradedRecordUnits(kind, count);
  // Zero-filled, so the padding behind an odd number of units is stored as zeros.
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
    // Compared in records, not units, since the padding may be used. A kind 47 value with count 2
    // has 6 units, 3 records; count 3 needs 8 units, 4 records, and is refused.
    if (Records(GradedRecordUnits(had, value.count)) < Records(units)) return 1;
    uint16_t first = value.first;
    if (store::ValueRecordIo(store::kRecordsWrite, first, 1, buf.data(), Records(units)) != 0)
      return 1;
    // The handle gets its new count only once the records are written, so a failed rewrite leaves
    // it as it was.
    value.count = count;
    return 0;
  }
  if (mode != kGradedAppend) return 1;
  // The reverse of the translation made when reading: a text goes to the heap under kValueGraded.
  const int16_t stored = kind == kGradedTextKind ? static_cast<int16_t>(store::kValueGraded) : kind;
  value = store::ValueAppend(stored, 0, count, buf.data(), Records(units));
  return store::ValueIsEmpty(value) ? 1 : 0;
}

void ElementBoxes::Reread(int16_t number) {
  // Before the first full read there is nothing to keep current; InBox will read everything
  // anyway.
  if (!read_ || number < 1) return;
  const size_t at = static_cast<size_t>(number) - 1;
  // A new element is most often the next number: one entry more.
  if (at == entries_.size())
    entries_.emplace_back();
  else if (at > entries_.size())
    entries_.resize(at + 1);
  Entry& e = entries_[at];
  // Reset first, so every early return below leaves the element marked as not live.
  e = Entry{};
  // Only a live element is read whole, from its entry as just read (the
  // record of a point or line copied straight from the page cache).
  if (!store::WorkFileIsOpen(1) || number > store::WorkFileSlot(1).elementCount) return;
  uint8_t entry[store::kEntrySize];
  int16_t kind = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, number, &kind, entry) != 0) return;
  if (kind <= 0 || kind >= store::kKindRetired) return;
  store::ElementScratchBuffers& s = buffers_;
  if (store::ElementGetByEntry(1, entry, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) return;
  if (kind <= 0 || kind >= store::kKindRetired) return;
  e.live = true;
  e.size = s.attrs[store::kAttrSize];
  // Points and lines come without their box: it is their points.
  std::copy(s.extent, s.extent + 4, e.box);
  if (kind == store::kKindPoint || kind == store::kKindLine) {
    // A point uses its one pair for both corners. A line from (5,1) to (2,4) gets the box 2, 1, 5,
    // 4.
    const int last = kind == store::kKindLine ? 2 : 0;
    e.box[0] = std::min(s.rec[0], s.rec[last]);
    e.box[1] = std::min(s.rec[1], s.rec[last + 1]);
    e.box[2] = std::max(s.rec[0], s.rec[last]);
    e.box[3] = std::max(s.rec[1], s.rec[last + 1]);
  }
}

void ElementBoxes::ReadAll() {
  entries_.clear();
  // Set before the loop, because Reread returns at once while it is false.
  read_ = true;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  entries_.reserve(static_cast<size_t>(std::max<int16_t>(count, 0)));
  // Counts in int, so a count of 32767 still ends the loop.
  for (int n = 1; n <= count; ++n) Reread(static_cast<int16_t>(n));
  entries_.resize(static_cast<size_t>(std::max<int16_t>(count, 0)));
}

std::vector<int16_t> ElementBoxes::InBox(geometry::PointF a, geometry::PointF b,
                                         const std::function<bool(int16_t size)>& sizeTest) {
  std::vector<int16_t> out;
  if (!store::WorkFileIsOpen(1)) return out;
  // Elements the caller did not follow (a count that no longer matches)
  // are read afresh with all the others.
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (!read_ || entries_.size() != static_cast<size_t>(std::max<int16_t>(count, 0))) ReadAll();
  const float band = geometry::kBoxBand;
  const float x0 = std::min(a.x, b.x) - band, x1 = std::max(a.x, b.x) + band;
  const float y0 = std::min(a.y, b.y) - band, y1 = std::max(a.y, b.y) + band;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // The whole box must lie inside; an element that only crosses the border is left out.
    if (!e.live || e.box[0] < x0 || e.box[2] > x1 || e.box[1] < y0 || e.box[3] > y1) continue;
    if (sizeTest(e.size)) out.push_back(static_cast<int16_t>(i + 1));
  }
  return out;
}

std::vector<int16_t> ElementsInBox(geometry::PointF a, geometry::PointF b,
                                   const std::function<bool(int16_t size)>& sizeTest) {
  // A fresh object has read nothing, so each call walks the whole work file.
  ElementBoxes boxes;
  return boxes.InBox(a, b, sizeTest);
}

std::vector<int16_t> GradingPickInSize(int16_t size, geometry::PointF a, geometry::PointF b,
                                       const std::vector<int16_t>& exclude) {
  std::vector<int16_t> out = ElementsInBox(a, b, [size](int16_t s) { return s == size; });
  // Keeps the number order of the elements that remain.
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](int16_t n) {
                             return std::find(exclude.begin(), exclude.end(), n) != exclude.end();
                           }),
            out.end());
  return out;
}

}  // namespace grading
