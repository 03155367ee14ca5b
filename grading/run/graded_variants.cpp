// Graded copies turned to run the same way as the copy in the reference size, before an operation
// works on an element size by size.
#include "grading/run/graded_variants.h"

#include <array>
#include <vector>

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_copies.h"
#include "grading/run/graded_copies_find.h"
#include "grading/run/graded_linked_copies.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"

namespace grading {

namespace {

// The seam-allowance record kind and where its edge column starts.
constexpr int16_t kSeamRecordKind = 92;
constexpr int16_t kNotchDefKind = 91;
constexpr int kSeamEdgeOffset = 6;
constexpr int kSeamCountOffset = 4;
constexpr int kSeamEntriesMax = 100;

// Kind and size of element n (kind 0 when it cannot be read).
int16_t KindOf(int16_t n, int16_t* size = nullptr) {
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  store::ElementScratchBuffers sc;
  if (store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux) != 0) return 0;
  if (size != nullptr) *size = attrs[store::kAttrSize];
  return kind;
}

// Edge `index` of a stored seam-allowance record; 0 when there is none.
int16_t RecordEdge(int16_t record, int16_t index) {
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  store::ElementScratchBuffers sc;
  if (store::ElementGet(1, record, &kind, attrs, extent, sc.rec, sc.aux) != 0 ||
      kind != kSeamRecordKind)
    return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(sc.rec);
  const int16_t count = store::LeShortGet(bytes + kSeamCountOffset);
  if (count < 1 || count > kSeamEntriesMax || index < 1 || index > count) return 0;
  return store::LeShortGet(bytes + kSeamEdgeOffset + 2 * (index - 1));
}

int16_t Unify(int16_t element) {
  std::array<int16_t, kGradedSizes + 1> table{};
  int16_t reference = 0;
  if (GradedCopiesFind(element, table, reference) != 0) return 0;
  int16_t master = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, element, store::kInfoMaster, &master);
  if (master == 0) master = element;
  int16_t masterSize = 0;
  KindOf(master, &masterSize);
  const int16_t ref = masterSize >= 1 && masterSize <= kGradedSizes && table[masterSize] != 0
                          ? table[masterSize]
                          : element;
  float angle = 0.0f;
  GradingEdgeAngle(0, kEdgeFromValue, geometry::ElementRefValueMake(1, 0, ref, 0, 0), nullptr,
                   angle);
  int16_t reversed = 0;
  for (int s = 1; s <= kGradedSizes; ++s) {
    const int16_t copy = table[s];
    if (copy == 0 || copy == ref) continue;
    if (GradingEdgeAngle(1, kEdgeFromValue, geometry::ElementRefValueMake(1, 0, copy, 0, 0),
                         nullptr, angle) < 0 &&
        GradingElementReverse(copy) == 0)
      ++reversed;
  }
  return reversed;
}

// Every copy of each chain element of a notch definition turned the way
// its copy in the reference size runs.
int16_t UnifyLinked(int16_t record, int16_t index) {
  std::vector<LinkedCopiesRow> rows;
  int16_t reference = 0;
  if (GradedLinkedCopiesFind(kLinkedChains, record, index, reference, rows) == 0) return 0;
  return GradedLinkedRowsUnify(rows, reference);
}

// GradingEdgeAngle on element n from its start to its end. A line's ends
// are taken from its record as its resolved value holds them (its origin
// and the point its length along), without making that value.
int16_t EdgeAngle(int16_t mode, int16_t n, float& reference) {
  float rec[10];
  int16_t kind = 0;
  if (store::ElementPointsGet(1, n, &kind, rec) != 0 || kind != store::kKindLine)
    return GradingEdgeAngle(mode, kEdgeFromValue, geometry::ElementRefValueMake(1, 0, n, 0, 0),
                            nullptr, reference);
  geometry::LineRec l;
  geometry::LineRecMake({rec[0], rec[1]}, {rec[2], rec[3]}, l);
  const geometry::PointF ends[2] = {
      {l.x, l.y}, geometry::LineRecPointAt(l, geometry::PointF{l.x, l.y}, l.length)};
  return GradingEdgeAngle(mode, kEdgeFromPoints, store::ValueEmpty(), ends, reference);
}

}  // namespace

int16_t GradedLinkedRowsUnify(const std::vector<LinkedCopiesRow>& rows, int16_t reference) {
  int16_t reversed = 0;
  for (const LinkedCopiesRow& r : rows) {
    const int16_t ref =
        reference >= 1 && reference <= kLinkedSizes ? r.copy[static_cast<size_t>(reference)] : 0;
    if (ref == 0) continue;
    float angle = 0.0f;
    EdgeAngle(0, ref, angle);
    for (int s = 1; s <= kLinkedSizes; ++s) {
      const int16_t copy = r.copy[static_cast<size_t>(s)];
      if (copy == 0 || copy == ref) continue;
      if (EdgeAngle(1, copy, angle) < 0 && GradingElementReverse(copy) == 0) ++reversed;
    }
  }
  return reversed;
}

int16_t GradedVariantsCollect(int16_t element, int16_t index) {
  const int16_t kind = KindOf(element);
  if (kind == kNotchDefKind) return UnifyLinked(element, index);
  if (kind == kSeamRecordKind) {
    const int16_t edge = RecordEdge(element, index);
    return edge != 0 ? Unify(edge) : int16_t{0};
  }
  if (kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve)
    return Unify(element);
  return 0;
}

}  // namespace grading
