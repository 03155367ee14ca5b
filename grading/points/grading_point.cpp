// The grading-point working record and its access routine.
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/size_settings.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace grading {

namespace {

using geometry::PointF;

// Starting distance of the nearest-position search. A position this far away or farther is never
// chosen, and k then keeps the caller's value.
constexpr float kFarDistance = 9999.0f;

// Texts inside the record are padded with zero bytes, unlike the buffers handed out by kAccessGet,
// which are padded with blanks.
void RowClear(GradingPointRecord& r, int row) {
  r.rowPoint[row] = 0;
  r.rowFlag[row] = 0;
  r.rowTextLength[row] = 0;
  std::memset(r.rowText[row], 0, kGradingTextBytes);
  std::fill(r.values[row], r.values[row] + kGradingSizes, 0.0f);
}

// Copies only; the source row keeps its contents until the caller overwrites or clears it.
void RowMove(GradingPointRecord& r, int to, int from) {
  r.rowPoint[to] = r.rowPoint[from];
  r.rowFlag[to] = r.rowFlag[from];
  r.rowTextLength[to] = r.rowTextLength[from];
  std::memcpy(r.rowText[to], r.rowText[from], kGradingTextBytes);
  std::copy(r.values[from], r.values[from] + kGradingSizes, r.values[to]);
}

// The count comes from the record, so it is held to 0 to 100 to keep the copies within a row.
// Amounts beyond it are not transferred.
int SizeCountOf(const GradingPointRecord& r) {
  return std::clamp<int>(r.valuesPerRow, 0, kGradingSizes);
}

// Writes row `row` from the first half of the buffers; for the area class
// the next row too (when it lies within the five) from the second halves.
void RowWrite(GradingPointRecord& r, int row, int16_t k, const float* amounts, const char* texts,
              const int16_t* flags) {
  const int m = SizeCountOf(r);
  const int rows = GradingAreaClass(r.kind) ? 2 : 1;
  for (int h = 0; h < rows && row + h < kGradingRowsMax; ++h) {
    const int at = row + h;
    // Clearing first makes the amounts beyond m zero and removes the tail of a longer old text.
    RowClear(r, at);
    r.rowPoint[at] = static_cast<int16_t>(k + h);
    r.rowFlag[at] = flags != nullptr ? flags[h] : int16_t{0};
    if (texts != nullptr) {
      const char* t = texts + h * kGradingTextBytes;
      // The text ends at its first blank, so "A+1 B" is kept as the three bytes "A+1".
      r.rowTextLength[at] = TextBlankLength(t, kGradingTextBytes);
      std::memcpy(r.rowText[at], t, static_cast<size_t>(r.rowTextLength[at]));
    }
    if (amounts != nullptr)
      std::copy(amounts + h * kGradingSizes, amounts + h * kGradingSizes + m, r.values[at]);
  }
}

// Keeps the rows in rising order of position number. For a control line with rows for positions 1
// and 4, inserting 3 moves row 4 down one slot and gives 1, 3, 4. The test for a full record comes
// first, so five rows answer 2 even when k is already among them.
int16_t Insert(GradingPointRecord& r, int16_t k, const float* amounts, const char* texts,
               const int16_t* flags) {
  if (r.rowCount + 1 > kGradingRowsMax) return 2;
  int at = r.rowCount;
  for (int i = 0; i < r.rowCount; ++i) {
    if (r.rowPoint[i] == k) return 1;
    if (r.rowPoint[i] > k) {
      at = i;
      break;
    }
  }
  // Runs from the end backwards so that no row is overwritten before it has been moved.
  for (int i = r.rowCount; i > at; --i) RowMove(r, i, i - 1);
  RowWrite(r, at, k, amounts, texts, flags);
  ++r.rowCount;
  return 0;
}

}  // namespace

int16_t TextBlankLength(const char* text, int max) {
  int n = 0;
  while (n < max && text[n] != ' ' && text[n] != '\0') ++n;
  return static_cast<int16_t>(n);
}

// The result counts from 1 so that 0 can mean "no row"; callers subtract 1 to get the array index.
// The row count is clamped because it may exceed the five slots.
int16_t GradingPointRowFind(const GradingPointRecord& r, int16_t k) {
  for (int i = 0; i < std::clamp<int>(r.rowCount, 0, kGradingRowsMax); ++i)
    if (r.rowPoint[i] == k) return static_cast<int16_t>(i + 1);
  return 0;
}

// Every mode but kAccessInit may read or write through k, so callers pass a valid pointer there.
// The changes stay in the working record until GradingPointSave encodes it.
int16_t GradingRecordAccess(GradingPointRecord& r, int16_t mode, int16_t* k, float* amounts,
                            char* texts, int16_t* flags, const PointF* points, int16_t count,
                            int16_t* pitch) {
  switch (mode) {
    case kAccessInit: {
      r = GradingPointRecord{};
      const int n = std::clamp<int>(count, 0, kGradingPositionsMax);
      for (int i = 0; i < n; ++i) r.points[i] = points[i];
      r.pointCount = static_cast<int16_t>(n);
      r.kind = flags != nullptr ? flags[0] : int16_t{0};
      // A new record holds as many amounts a row as the size table's last size, limited to 100.
      r.valuesPerRow = files::SizeCodeTableCurrent().last;
      r.valuesPerRow = std::clamp<int16_t>(r.valuesPerRow, 0, kGradingSizes);
      r.number = pitch != nullptr ? *pitch : int16_t{0};
      return 0;
    }
    case kAccessGet: {
      const int16_t row = GradingPointRowFind(r, *k);
      if (row == 0) return 1;
      const int rows = GradingAreaClass(r.kind) ? 2 : 1;
      const int m = SizeCountOf(r);
      for (int h = 0; h < rows && row - 1 + h < kGradingRowsMax; ++h) {
        const int at = row - 1 + h;
        if (flags != nullptr) flags[h] = r.rowFlag[at];
        if (texts != nullptr) {
          char* t = texts + h * kGradingTextBytes;
          // Blank padding replaces whatever the caller's buffer held and lets TextBlankLength find
          // the end of the text again.
          std::memset(t, ' ', kGradingTextBytes);
          std::memcpy(t, r.rowText[at], static_cast<size_t>(r.rowTextLength[at]));
        }
        if (amounts != nullptr)
          std::copy(r.values[at], r.values[at] + m, amounts + h * kGradingSizes);
      }
      if (pitch != nullptr) *pitch = r.number;
      return 0;
    }
    case kAccessPut: {
      // The pitch number is taken before the row is looked up, so it changes even when Insert then
      // refuses the row.
      if (pitch != nullptr) r.number = *pitch;
      const int16_t row = GradingPointRowFind(r, *k);
      if (row == 0) return Insert(r, *k, amounts, texts, flags);
      RowWrite(r, row - 1, *k, amounts, texts, flags);
      return 0;
    }
    case kAccessInsert:
      if (pitch != nullptr && r.rowCount + 1 <= kGradingRowsMax) r.number = *pitch;
      return Insert(r, *k, amounts, texts, flags);
    case kAccessDelete: {
      const int16_t row = GradingPointRowFind(r, *k);
      if (row == 0) return 1;
      // All five slots are shifted, not just the rows in use, and the freed last one is cleared.
      // For a control line with rows 1, 3, 5, deleting 3 leaves 1, 5.
      for (int i = row - 1; i + 1 < kGradingRowsMax; ++i) RowMove(r, i, i + 1);
      RowClear(r, kGradingRowsMax - 1);
      r.rowCount =
          static_cast<int16_t>(std::max(0, r.rowCount - (GradingAreaClass(r.kind) ? 2 : 1)));
      return 0;
    }
    case kAccessNearest: {
      if (GradingAreaClass(r.kind)) {
        *k = 1;
      } else if (points != nullptr && count > 0) {
        float best = kFarDistance;
        for (int i = 0; i < std::clamp<int>(r.pointCount, 0, kGradingPositionsMax); ++i) {
          const float d = std::hypot(r.points[i].x - points[0].x, r.points[i].y - points[0].y);
          if (d < best) {
            best = d;
            *k = static_cast<int16_t>(i + 1);
          }
        }
      }
      // The nearest position may have no amounts of its own: k then names that position and the
      // answer is 0.
      return GradingPointRowFind(r, *k);
    }
    case kAccessInsertPosition: {
      if (r.pointCount > kGradingPositionsMax - 1) return 1;
      // Here k is the position after which the new one goes, and 0 puts it in front of the first.
      // Nothing can be added behind the last position.
      if (*k < 0 || *k >= r.pointCount || points == nullptr || count < 1) return 2;
      for (int i = r.pointCount; i > *k; --i) r.points[i] = r.points[i - 1];
      r.points[*k] = points[0];
      ++r.pointCount;
      // Rows follow their positions. With three positions and k = 1 the new one becomes position
      // 2, and rows keyed 2 and 3 are renumbered 3 and 4.
      for (int i = 0; i < r.rowCount; ++i)
        if (r.rowPoint[i] > *k) ++r.rowPoint[i];
      return 0;
    }
    default: return 0;
  }
}

int16_t ElementKindRead(int16_t element, store::ElementScratchBuffers& b) {
  int16_t kind = -1;
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return -1;
  return kind;
}

int16_t GradingPointLoad(int16_t element, GradingPointRecord& r) {
  store::ElementScratchBuffers b;
  return GradingPointLoad(element, r, b);
}

int16_t GradingPointLoad(int16_t element, GradingPointRecord& r, store::ElementScratchBuffers& b) {
  int16_t kind = -1;
  // With kPointOther the record has not been touched, since decoding has not started yet.
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
      kind != store::kKindValueLabel)
    return kPointOther;
  if (display::ValueLabelDecode(kLabelDecode, b.rec, b.aux, &r) != 0) return kPointDamaged;
  return kPointRead;
}

namespace {

// Both parts have the full length of a stored element and start at zero, so whatever the encoding
// leaves unwritten is stored as 0.
struct Encoded {
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts, 0);
};

Encoded Encode(const GradingPointRecord& record) {
  Encoded e;
  // The encoding only reads the record.
  GradingPointRecord copy = record;
  display::ValueLabelDecode(kLabelEncode, e.rec.data(), e.aux.data(), &copy);
  return e;
}

}  // namespace

int16_t GradingPointSave(int16_t element, const GradingPointRecord& record) {
  Encoded e = Encode(record);
  int16_t number = element;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, e.rec.data(),
                              e.aux.data()) == 0
             ? 0
             : 1;
}

// Element numbers start at 1, so 0 is free to report a refusal; GradingPointCommand relies on
// that.
int16_t GradingPointStoreNew(const GradingPointRecord& record) {
  Encoded e = Encode(record);
  int16_t attrs[store::kAttrCount] = {kGradingMarkSize, kGradingPointColour, 0, 0, 0, 0};
  int16_t number = 0;
  if (store::ElementStore(1, store::kKindValueLabel, attrs, e.rec.data(), e.aux.data(), &number) !=
      0)
    return 0;
  return number;
}

}  // namespace grading
