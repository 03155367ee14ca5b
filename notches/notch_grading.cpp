// See notch_grading.h. The table model, its collection from the pattern
// and the apply; the form itself is in notch_grading_form.cpp.
#include "notches/notch_grading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_linked_copies.h"
#include "grading/run/graded_variants.h"
#include "notches/notch_mark.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/paged_file_stamp.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "geometry/transform_kinds.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr float kChainLengthMin = 0.0001f;
constexpr float kMoveMin = 0.001f;
constexpr float kSpacingChange = 0.0001f;
constexpr float kAcross = 0.4f;
constexpr int16_t kHeapSlot = 85;
// Byte offset of a notch mark's ease in its body.
constexpr int kEaseFloat = 9;
// From this many marks moved, the window is redrawn once at the end rather
// than each mark erased and drawn as it is rewritten.
constexpr int kRedrawFrom = 50;
constexpr int kMarkFloats = NotchGradingState::kKeptMarkFloats;

// The oriented chain of a block and size; empty when it has no items.
ValueHandle ChainValue(const NotchGradingState& s, int block, int size) {
  const auto& items = s.chains[static_cast<size_t>(block - 1)][static_cast<size_t>(size)];
  if (items.empty()) return store::ValueEmpty();
  std::vector<ValueHandle> refs;
  refs.reserve(items.size());
  for (const auto& it : items)
    refs.push_back(geometry::ElementRefValueMake(1, 0, it.element, it.x, it.y));
  const ValueHandle list =
      geometry::ValueListFromRecords(refs.data(), static_cast<int>(refs.size()));
  ValueHandle oriented;
  if (geometry::ChainOrient(2, list, store::ValueEmpty(), oriented) != 0)
    return store::ValueEmpty();
  return oriented;
}

geometry::ChainRead& KeptChain(NotchGradingState& s, int block, int size) {
  return s.keptChains[static_cast<size_t>((block - 1) * (kGradingSizes + 1) + size)];
}
bool Keepable(const geometry::ChainRead& chain) {
  return std::none_of(chain.geoms.begin(), chain.geoms.end(),
                      [](const geometry::ValueGeom& g) { return g.kind == store::kValueArc; });
}

// The buffers a collection or an apply lends its element reads (not
// cleared: a read fills what the element holds).
struct Buffers {
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats + 2);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);
};

// A mark's record as the collection read it: a point, line or notch mark
// (the kinds store::ElementPointsGet reads).
using KeptMark = NotchGradingState::KeptMark;
KeptMark& KeptMarkOf(NotchGradingState& s, int block, int size, int k) {
  return s.keptMarks[static_cast<size_t>(
      ((block - 1) * (kGradingSizes + 1) + size) * kGradingMarks + k - 1)];
}

// Reads element n: a point, line or notch mark straight from its record
// into rec (kMarkFloats floats at least), anything else into the scratch
// buffers (rec then points at them). Its kind, or 0 when it cannot be read
// or is no drawn element.
int16_t MarkRead(int16_t n, float*& rec, int16_t*& aux, Buffers& scratch) {
  int16_t kind = 0;
  if (store::ElementPointsGet(1, n, &kind, rec) == 0) {
    aux = scratch.aux.data();
    aux[0] = 0;
    return kind;
  }
  rec = scratch.rec.data();
  aux = scratch.aux.data();
  int16_t attrs[store::kAttrCount] = {};
  float extent[4];
  if (store::ElementGet(1, n, &kind, attrs, extent, rec, aux) != 0 || kind < 1 || kind >= 90)
    return 0;
  return kind;
}

// The length along the oriented chain to where the mark crosses it: the
// crossing nearest the mark's middle that lies on the chain and on the
// mark's stroke. false when the mark does not cross.
bool MarkAlong(const geometry::ChainRead& chain, int16_t mark, float& length, KeptMark& keep,
               Buffers& scratch) {
  float* rec = keep.rec.data();
  int16_t* aux = nullptr;
  const int16_t kind = MarkRead(mark, rec, aux, scratch);
  if (kind == 0) return false;
  if (rec == keep.rec.data()) {
    keep.number = mark;
    keep.kind = kind;
  }
  const PointF a{rec[0], rec[1]}, b{rec[2], rec[3]};
  const PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // The mark is crossed as its element decodes, from the record just read
  // (into buffers kept from mark to mark); its reference value is made
  // only where that is not enough.
  std::optional<ValueHandle> made;
  const auto element = [&] {
    if (!made) made = geometry::ElementRefValueMake(1, 0, mark, mid.x, mid.y);
    return *made;
  };
  static geometry::ValueGeom decoded(0, 0);
  if (!geometry::ElementRecordGeom(kind, rec, aux, decoded))
    decoded = geometry::ValueGeomGet(element());
  PointF p{};
  if (!ChainNearestCrossingPoint(chain, element, decoded, mid, p)) return false;
  constexpr float kOnBorder = 0.001f;
  if (p.x < std::min(a.x, b.x) - kOnBorder || p.x > std::max(a.x, b.x) + kOnBorder ||
      p.y < std::min(a.y, b.y) - kOnBorder || p.y > std::max(a.y, b.y) + kOnBorder)
    return false;
  float lengths[5] = {};
  int16_t items[5] = {};
  if (geometry::ChainReadLengthToCrossings(chain, &p, 1, lengths, items) != 0) return false;
  length = lengths[0];
  return true;
}

// Moves a read element from (p1, a1) to (p2, a2) by the move-and-turn; a
// notch mark also gets its ease. false when it cannot be moved.
bool MarkMove(int16_t kind, float* rec, const int16_t* aux, PointF p1, PointF a1, PointF p2,
              PointF a2, float ease) {
  const int count = kind == store::kKindCurve || kind == store::kKindPolyline ? aux[0] : 0;
  if (geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveOntoSegment,
                                       p1, a1, p2, a2, kind, reinterpret_cast<PointF*>(rec),
                                       count) != 0)
    return false;
  if (kind == kNotchMarkKind) rec[kEaseFloat] = ease;
  return true;
}

// Carries element n from (p1, a1) to (p2, a2) by MarkMove, written (and
// drawn) at once. false when it cannot be read or written.
bool MarkCarry(int16_t n, PointF p1, PointF a1, PointF p2, PointF a2, float ease,
               Buffers& scratch) {
  std::array<float, kMarkFloats> own{};
  float* rec = own.data();
  int16_t* aux = nullptr;
  const int16_t kind = MarkRead(n, rec, aux, scratch);
  if (kind == 0 || !MarkMove(kind, rec, aux, p1, a1, p2, a2, ease)) return false;
  int16_t number = n;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, rec, aux) == 0;
}

// The marks an apply carries where the windows are redrawn after it: moved
// as they come and written together at the end. A mark met twice, or of a
// kind store::ElementPointsGet does not read, is carried on its own as
// MarkCarry carries it, in the apply's scratch buffers.
class CarriedMarks {
 public:
  explicit CarriedMarks(Buffers& scratch) : scratch_(scratch) {
    l_.seen.assign(static_cast<size_t>(store::WorkFileSlot(1).elementCount) + 1, 0);
  }
  CarriedMarks(const CarriedMarks&) = delete;
  CarriedMarks& operator=(const CarriedMarks&) = delete;

  // kept: the record the collection read for n, or null.
  void Add(int16_t n, const KeptMark* kept, PointF p1, PointF a1, PointF p2, PointF a2,
           float ease) {
    Lists& l = l_;
    if (n < 1 || static_cast<size_t>(n) >= l.seen.size() || l.seen[static_cast<size_t>(n)] != 0) {
      Write();
      MarkCarry(n, p1, a1, p2, a2, ease, scratch_);
      return;
    }
    std::array<float, kMarkFloats> rec{};
    int16_t kind = 0;
    if (kept != nullptr && kept->number == n) {
      rec = kept->rec;
      kind = kept->kind;
    } else if (store::ElementPointsGet(1, n, &kind, rec.data()) != 0) {
      MarkCarry(n, p1, a1, p2, a2, ease, scratch_);
      return;
    }
    const int16_t none[1] = {0};
    if (!MarkMove(kind, rec.data(), none, p1, a1, p2, a2, ease)) return;
    l.seen[static_cast<size_t>(n)] = 1;
    l.numbers.push_back(n);
    l.recs.push_back(rec);
  }

  // Writes the marks moved so far.
  void Write() {
    Lists& l = l_;
    if (l.numbers.empty()) return;
    l.aux.assign(l.numbers.size(), {});
    l.items.resize(l.numbers.size());
    for (size_t i = 0; i < l.numbers.size(); ++i)
      l.items[i] = {l.numbers[i], l.recs[i].data(), l.aux[i].data()};
    store::ElementsGeometryUpdateInRuns(1, l.items.data(), static_cast<int>(l.items.size()));
    l.numbers.clear();
    l.recs.clear();
  }

  ~CarriedMarks() { Write(); }

 private:
  struct Lists {
    std::vector<int16_t> numbers;
    std::vector<std::array<float, kMarkFloats>> recs;
    std::vector<std::array<int16_t, 2>> aux;
    std::vector<store::ElementGeometry> items;
    std::vector<uint8_t> seen;
  };
  Buffers& scratch_;
  Lists l_;
};

}  // namespace

int NotchGradingState::Marks(int b, int size) const {
  if (b < 1 || b > kGradingBlocks || size < 1 || size > kGradingSizes) return 0;
  return static_cast<int>(std::min<size_t>(
      marks[static_cast<size_t>(b - 1)][static_cast<size_t>(size)].size(), kGradingMarks));
}

int NotchGradingState::Forward(int b, int size) const {
  const int e = Marks(b, size);
  const int f = b >= 1 && b <= kNotchBlocksMax ? blocks[b - 1].forwardCount : 0;
  return f < 1 || f > e ? e : f;
}

void NotchGradingSpacings(const NotchGradingState& s, int block, int size,
                          float spacing[kGradingSpacings]) {
  std::fill(spacing, spacing + kGradingSpacings, 0.0f);
  if (!s.HasCopies(size) || block < 1 || block > kGradingBlocks) return;
  const float length = s.edited.At(block, size, 0);
  if (std::fabs(length) < kChainLengthMin) return;
  float positions[kGradingMarks];
  for (int k = 0; k < kGradingMarks; ++k) positions[k] = s.edited.At(block, size, k + 1);
  NotchSpacingsFromPositions(length, positions, s.Marks(block, size), s.Forward(block, size),
                             spacing);
}

void NotchGradingSpacingsWrite(NotchGradingState& s, int block, int size,
                               const float spacing[kGradingSpacings]) {
  if (!s.HasCopies(size) || block < 1 || block > kGradingBlocks) return;
  const int e = s.Marks(block, size);
  float positions[kGradingMarks] = {};
  NotchPositionsFromSpacings(s.edited.At(block, size, 0), spacing, e, s.Forward(block, size),
                             positions);
  for (int k = 0; k < e; ++k) s.edited.At(block, size, k + 1) = positions[k];
}

void NotchGradingRowFill(const NotchGradingState& s, int block, int size, float row[8]) {
  std::fill(row, row + 8, 0.0f);
  if (!s.HasCopies(size) || block < 1 || block > kGradingBlocks) return;
  row[0] = s.edited.At(block, size, 0);
  NotchGradingSpacings(s, block, size, row + 1);
  float sum = 0;
  for (int k = 1; k <= 5; ++k) sum += row[k];
  row[6] = sum;
  row[7] = row[0] - sum;
}

void NotchGradingFirstSizeClamp(NotchGradingState& s, int tabs) {
  if (s.largest < s.smallest) return;
  const int high = std::max<int>(s.smallest, s.largest - tabs + 1);
  s.firstSize = static_cast<int16_t>(std::clamp<int>(s.firstSize, s.smallest, high));
}

void NotchGradingRowsAllSizes(NotchGradingState& s) {
  const int span = s.largest >= s.smallest ? s.largest - s.smallest + 1 : 0;
  s.rows = static_cast<int16_t>(std::min(span, kGradingRowsMax));
  NotchGradingFirstSizeClamp(s, s.rows);
  for (int r = 0; r < kGradingRowsMax; ++r) {
    s.rowBlock[static_cast<size_t>(r)] = s.block;
    s.rowSize[static_cast<size_t>(r)] = static_cast<int16_t>(r < s.rows ? s.firstSize + r : 0);
  }
}

bool NotchGradingModeSet(NotchGradingState& s, int16_t mode) {
  switch (mode) {
    case kGradingTwoSizes: {
      if (s.smallest >= s.largest) return false;
      s.mode = mode;
      s.rows = 2;
      s.rowBlock[0] = s.rowBlock[1] = s.block;
      s.rowSize[0] = s.masterSize;
      // The next size; the one below when the master is the largest.
      s.rowSize[1] =
          static_cast<int16_t>(s.masterSize < s.largest ? s.masterSize + 1 : s.masterSize - 1);
      s.selected = 2;
      return true;
    }
    case kGradingTwoBlocks: {
      if (s.blockCount < 2) return false;
      s.mode = mode;
      s.block = s.block > 2 && s.blockCount == 4 ? int16_t{3} : int16_t{1};
      s.pair = s.block == 3 ? int16_t{2} : int16_t{1};
      s.rows = 2;
      s.rowBlock[0] = s.block;
      s.rowBlock[1] = static_cast<int16_t>(s.block + 1);
      s.rowSize[0] = s.rowSize[1] = s.masterSize;
      s.selected = 0;
      return true;
    }
    case kGradingAllSizes:
      s.mode = mode;
      s.firstSize = s.smallest;
      s.selected = 0;
      NotchGradingRowsAllSizes(s);
      return true;
    default: return false;
  }
}

void NotchGradingBlockChoose(NotchGradingState& s, int16_t item) {
  if (s.mode == kGradingTwoBlocks) {
    if (item < 1 || item > 2 || (item == 2 && s.blockCount < 4)) return;
    s.pair = item;
    s.block = item == 2 ? int16_t{3} : int16_t{1};
    s.rowBlock[0] = s.block;
    s.rowBlock[1] = static_cast<int16_t>(s.block + 1);
    return;
  }
  if (item < 1 || item > s.blockCount) return;
  s.block = item;
  for (int16_t& b : s.rowBlock) b = item;
}

void NotchGradingSizeTab(NotchGradingState& s, int16_t tab) {
  const int size = s.firstSize + tab - 1;
  if (tab < 1 || size < 1 || size > kGradingSizes) return;
  if (s.mode == kGradingTwoBlocks) {
    s.rowSize[0] = s.rowSize[1] = static_cast<int16_t>(size);
  } else if (s.selected >= 1 && s.selected <= s.rows) {
    s.rowSize[static_cast<size_t>(s.selected - 1)] = static_cast<int16_t>(size);
  }
}

void NotchGradingScroll(NotchGradingState& s, int16_t button) {
  static constexpr int kSteps[4] = {-1, 1, -9, 9};
  if (button < 1 || button > 4) return;
  s.firstSize = static_cast<int16_t>(s.firstSize + kSteps[button - 1]);
  if (s.mode == kGradingAllSizes) {
    NotchGradingRowsAllSizes(s);
  } else {
    const int span = s.largest >= s.smallest ? s.largest - s.smallest + 1 : 0;
    NotchGradingFirstSizeClamp(s, std::min(span, kGradingRowsMax));
  }
}

void NotchGradingCopy(NotchGradingState& s, int block, int size, float inc, bool proportional) {
  const int m = s.masterSize;
  if (size == m || !s.HasCopies(size) || !s.HasCopies(m)) return;
  const int e = std::min(s.Marks(block, m), s.Marks(block, size));
  const int f = s.Forward(block, m);
  const float lm = s.edited.At(block, m, 0), ls = s.edited.At(block, size, 0);
  for (int k = 1; k <= e; ++k) {
    const float pm = s.edited.At(block, m, k);
    float& ps = s.edited.At(block, size, k);
    if (proportional) {
      if (std::fabs(lm) >= kChainLengthMin) ps = ls * pm / lm;
    } else if (k <= f) {
      ps = pm + static_cast<float>(k) * inc;
    } else {
      const int j = s.Marks(block, m) - k + 1;
      ps = ls - (lm - pm) - static_cast<float>(j) * inc;
    }
  }
}

void NotchGradingOperation(NotchGradingState& s, int16_t item) {
  switch (item) {
    case 2: s.edited = s.collected; return;
    case 3:
    case 4:
    case 9: {
      if (s.mode == kGradingTwoBlocks || s.selected < 1 || s.selected > s.rows) return;
      const int size = s.rowSize[static_cast<size_t>(s.selected - 1)];
      NotchGradingCopy(s, s.block, size, item == 4 ? s.increment : 0.0f, item == 9);
      return;
    }
    case 5:
    case 6:
    case 10:
      if (s.mode == kGradingTwoBlocks) return;
      for (int size = s.smallest; size <= s.largest; ++size)
        NotchGradingCopy(s, s.block, size,
                         item == 6 ? static_cast<float>(size - s.masterSize) * s.increment : 0.0f,
                         item == 10);
      return;
    default: return;
  }
}

void NotchGradingRowsRead(NotchGradingState& s, const std::vector<std::array<float, 5>>& shown,
                          const std::vector<std::array<float, 5>>& read) {
  if (shown.size() != read.size()) return;
  // A value counts as edited only when it moved by the difference the form
  // can show; otherwise the exact value behind the field stays.
  std::vector<std::array<float, 5>> rows = shown;
  for (size_t r = 0; r < rows.size(); ++r)
    for (int k = 0; k < 5; ++k) {
      const float v = read[r][static_cast<size_t>(k)];
      if (std::isfinite(v) && std::fabs(v - shown[r][static_cast<size_t>(k)]) >= kMoveMin)
        rows[r][static_cast<size_t>(k)] = v;
    }
  const int tableRows = std::min<int>(s.rows, static_cast<int>(rows.size()));
  if (s.mode != kGradingAllSizes && rows.size() >= 3 && tableRows == 2) {
    for (size_t k = 0; k < 5; ++k) {
      if (std::fabs(rows[2][k] - shown[2][k]) < kMoveMin) continue;
      if (std::fabs(rows[1][k] - shown[1][k]) < kMoveMin)
        rows[1][k] = rows[0][k] + rows[2][k];
      else if (std::fabs(rows[0][k] - shown[0][k]) < kMoveMin)
        rows[0][k] = rows[1][k] - rows[2][k];
    }
  }
  for (int r = 0; r < tableRows; ++r) {
    bool changed = false;
    for (size_t k = 0; k < 5; ++k)
      changed = changed || rows[static_cast<size_t>(r)][k] != shown[static_cast<size_t>(r)][k];
    if (!changed) continue;
    NotchGradingSpacingsWrite(s, s.rowBlock[static_cast<size_t>(r)],
                              s.rowSize[static_cast<size_t>(r)],
                              rows[static_cast<size_t>(r)].data());
  }
}

int16_t NotchGradingSave(const NotchGradingState& s, const std::string& path) {
  NotchEaseGradingTable t;
  for (int b = 1; b <= s.blockCount && b <= kGradingBlocks; ++b)
    for (int size = 1; size <= kGradingSizes; ++size) {
      float spacing[kGradingSpacings];
      NotchGradingSpacings(s, b, size, spacing);
      for (int k = 1; k <= kGradingSpacings; ++k) t.At(b, size, k) = spacing[k - 1];
    }
  t.blockCount = s.blockCount;
  return NotchGradingFileWrite(path.c_str(), t);
}

int16_t NotchGradingLoad(NotchGradingState& s, const std::string& path) {
  NotchEaseGradingTable t;
  const int16_t result = NotchGradingFileRead(path.c_str(), t);
  if (result != kGradingFileDone) return result;
  for (int b = 1; b <= t.blockCount && b <= s.blockCount; ++b)
    for (int size = 1; size <= kGradingSizes; ++size) {
      float spacing[kGradingSpacings];
      for (int k = 1; k <= kGradingSpacings; ++k) spacing[k - 1] = t.At(b, size, k);
      NotchGradingSpacingsWrite(s, b, size, spacing);
    }
  return kGradingFileDone;
}

bool NotchGradingCollect(NotchGradingState& s, int16_t record, int16_t masterSize) {
  {
    // The per-size lists keep their room from one collection to the next.
    auto marks = std::move(s.marks);
    auto chains = std::move(s.chains);
    auto keptChains = std::move(s.keptChains);
    auto keptMarks = std::move(s.keptMarks);
    s = NotchGradingState{};
    for (auto& sizes : marks)
      for (auto& list : sizes) list.clear();
    for (auto& sizes : chains)
      for (auto& list : sizes) list.clear();
    s.marks = std::move(marks);
    s.chains = std::move(chains);
    s.keptChains = std::move(keptChains);
    s.keptMarks = std::move(keptMarks);
  }
  // The chains read for the apply are emptied: no items, so the apply
  // never reads them; their geometry keeps its buffers for the next read.
  s.keptChains.resize(static_cast<size_t>(kGradingBlocks * (kGradingSizes + 1)));
  for (geometry::ChainRead& chain : s.keptChains) {
    chain.items.clear();
    chain.ends.clear();
  }
  NotchRecord r;
  if (!NotchRecordRead(record, r)) return false;
  s.record = record;
  s.masterSize = masterSize;
  s.blockCount = r.blockCount;
  for (int b = 0; b < r.blockCount; ++b) s.blocks[b] = r.blocks[b];
  // The copies of the chain elements and of the marks found in one walk;
  // the chain copies are then turned to run as the master's, and found again
  // only when one was turned (a turned copy's mid point is taken anew).
  std::vector<grading::LinkedCopiesRow> rows, markRows;
  int16_t reference = 0, markReference = 0;
  grading::GradedLinkedChainsMarksFind(record, 0, reference, rows, markReference, markRows);
  if (grading::GradedLinkedRowsUnify(rows, reference) > 0)
    grading::GradedLinkedCopiesFind(grading::kLinkedChains, record, 0, reference, rows);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  // The chain items in every size, each from the end its direction names,
  // with their geometry as read here for the chain built below (the lists
  // and their geometry's buffers kept from one collection to the next).
  static std::vector<std::vector<geometry::ValueGeom>> decoded(
      static_cast<size_t>(kGradingBlocks * (kGradingSizes + 1)));
  std::array<uint16_t, static_cast<size_t>(kGradingBlocks * (kGradingSizes + 1))> decodedCount{};
  auto slot = [](int b, int size) {
    return static_cast<size_t>((b - 1) * (kGradingSizes + 1) + size);
  };
  // The next geometry of a block and size to read into.
  auto decodedNext = [&](int b, int size) -> geometry::ValueGeom& {
    std::vector<geometry::ValueGeom>& list = decoded[slot(b, size)];
    const size_t k = decodedCount[slot(b, size)]++;
    if (k == list.size()) list.emplace_back(0, 0);
    return list[k];
  };
  for (int b = 1; b <= s.blockCount; ++b) {
    const NotchDefBlock& block = s.blocks[b - 1];
    size_t next = 0;
    for (int i = 0; i < block.ChainEntries(); ++i) {
      if (block.chain[i] == 0) continue;
      while (next < rows.size() && (rows[next].block != b || rows[next].element != block.chain[i]))
        ++next;
      if (next >= rows.size()) break;
      const grading::LinkedCopiesRow& row = rows[next++];
      for (int size = 1; size <= kGradingSizes; ++size) {
        const int16_t copy = row.copy[static_cast<size_t>(size)];
        if (copy == 0) continue;
        geometry::ValueGeom& g = decodedNext(b, size);
        geometry::ElementGeomGet(copy, g);
        PointF first{}, last{};
        geometry::ValueGeomEnds(g, first, last);
        ++s.sizeCopies[static_cast<size_t>(size)];
        s.smallest = static_cast<int16_t>(std::min<int>(s.smallest, size));
        s.largest = static_cast<int16_t>(std::max<int>(s.largest, size));
        const PointF from = block.direction[i] == -1 ? last : first;
        s.chains[static_cast<size_t>(b - 1)][static_cast<size_t>(size)].push_back(
            {copy, from.x, from.y});
      }
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    }
  }
  for (size_t k = 0; k < decoded.size(); ++k)
    if (decoded[k].size() > decodedCount[k]) decoded[k].resize(decodedCount[k]);
  // The marks in every size, in table order; a block keeps five at most.
  for (const grading::LinkedCopiesRow& row : markRows)
    for (int size = 1; size <= kGradingSizes; ++size) {
      const int16_t copy = row.copy[static_cast<size_t>(size)];
      auto& list = s.marks[static_cast<size_t>(row.block - 1)][static_cast<size_t>(size)];
      if (copy != 0 && list.size() < static_cast<size_t>(kGradingMarks)) list.push_back(copy);
    }
  // Each chain read once: its length, then where its marks cross it.
  s.keptMarks.assign(static_cast<size_t>(kGradingBlocks * (kGradingSizes + 1) * kGradingMarks), {});
  static std::vector<geometry::ChainPick> picks;
  Buffers scratch;
  for (int b = 1; b <= s.blockCount; ++b)
    for (int size = 1; size <= kGradingSizes; ++size) {
      const auto& items = s.chains[static_cast<size_t>(b - 1)][static_cast<size_t>(size)];
      if (items.empty()) continue;
      picks.clear();
      for (const auto& it : items) picks.push_back({it.element, it.x, it.y});
      geometry::ChainRead& read = KeptChain(s, b, size);
      if (geometry::ChainOrientRead(picks, decoded[slot(b, size)], read) != 0) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
        continue;
      }
      float length = 0;
      geometry::ChainReadLength(read, length);
      s.collected.At(b, size, 0) = length;
      const auto& list = s.marks[static_cast<size_t>(b - 1)][static_cast<size_t>(size)];
      for (size_t k = 0; k < list.size(); ++k) {
        float at = 0;
        if (!MarkAlong(read, list[k], at, KeptMarkOf(s, b, size, static_cast<int>(k) + 1), scratch))
          continue;
        s.crossed[static_cast<size_t>(b - 1)][static_cast<size_t>(size)][k] = true;
        s.collected.At(b, size, static_cast<int>(k) + 1) = at;
      }
      if (!Keepable(read)) geometry::ChainReadClear(read);
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    }
  s.keptStamp = store::PagedFileWriteStamp();
  s.edited = s.collected;
  s.mode = kGradingAllSizes;
  s.block = 1;
  s.firstSize = s.smallest <= s.largest ? s.smallest : int16_t{1};
  s.selected = 0;
  s.increment = 0;
  NotchGradingRowsAllSizes(s);
  return true;
}

int16_t NotchGradingApply(NotchGradingState& s) {
  NotchEaseGradingTable t;
  for (int b = 1; b <= s.blockCount; ++b)
    for (int size = 1; size <= kGradingSizes; ++size) {
      float spacing[kGradingSpacings];
      NotchGradingSpacings(s, b, size, spacing);
      for (int k = 1; k <= kGradingSpacings; ++k) t.At(b, size, k) = spacing[k - 1];
    }
  // The stored spacing of table mark k of a block: forward spacing k, or
  // backward spacing j counted from the chain end.
  auto stored = [&](int b, int k, int e, int f) -> float& {
    NotchDefBlock& block = s.blocks[b - 1];
    return k <= f ? block.forwardSpacing[k - 1] : block.backwardSpacing[e - k];
  };
  auto fresh = [&](int b, int size, int k, int e, int f) {
    return k <= f ? t.At(b, size, k) : t.At(b, size, 6 - (e - k + 1));
  };
  // Whether table mark k of a block and size is carried: it crossed its
  // chain and its position was edited.
  auto moves = [&](int b, int size, int k) {
    return s.crossed[static_cast<size_t>(b - 1)][static_cast<size_t>(size)]
                    [static_cast<size_t>(k - 1)] &&
           !(std::fabs(s.edited.At(b, size, k) - s.collected.At(b, size, k)) < kMoveMin);
  };
  int moving = 0;
  for (int b = 1; b <= s.blockCount; ++b)
    for (int size = s.smallest; size <= s.largest; ++size)
      for (int k = 1; s.HasCopies(size) && k <= s.Marks(b, size); ++k) moving += moves(b, size, k);
  std::optional<display::ChangeDrawsDeferred> deferred;
  if (moving >= kRedrawFrom) deferred.emplace();
  // The marks' records read by the collection hold while nothing was
  // written since (the apply writes each mark once, after reading it).
  const bool keptHold = !s.keptMarks.empty() && s.keptStamp == store::PagedFileWriteStamp();
  // Where the windows are redrawn after the apply, the marks are written
  // together; else each is written and drawn as it is carried.
  Buffers scratch;
  std::optional<CarriedMarks> together;
  if (display::ChangeDrawsDeferredOpen()) together.emplace(scratch);
  const int m = s.masterSize;
  if (s.HasCopies(m)) {
    int changes = 0;
    for (int b = 1; b <= s.blockCount; ++b) {
      const int e = s.Marks(b, m), f = s.Forward(b, m);
      for (int k = 1; k <= e; ++k) {
        const float now = fresh(b, m, k, e, f);
        float& was = stored(b, k, e, f);
        if (std::fabs(now - was) > kSpacingChange) {
          was = now;
          ++changes;
        }
      }
    }
    if (changes > 0) NotchDefStore(0, s.blockCount, s.record, s.blocks);
  }
  const float across = kAcross * geometry::UnitFactor();
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  geometry::ChainRead read;
  for (int b = 1; b <= s.blockCount; ++b)
    for (int size = s.smallest; size <= s.largest; ++size) {
      if (!s.HasCopies(size)) continue;
      const int e = s.Marks(b, size), f = s.Forward(b, size);
      // The chain is built only where a mark moves along it.
      bool any = false;
      for (int k = 1; k <= e && !any; ++k) any = moves(b, size, k);
      if (!any) continue;
      const bool kept = !s.keptChains.empty() && KeptChain(s, b, size).Count() > 0;
      if (!kept) {
        const ValueHandle chain = ChainValue(s, b, size);
        if (store::ValueIsEmpty(chain)) continue;
        geometry::ChainReadGet(chain, read, false);
      }
      const geometry::ChainRead& on = kept ? KeptChain(s, b, size) : read;
      const auto& list = s.marks[static_cast<size_t>(b - 1)][static_cast<size_t>(size)];
      for (int k = 1; k <= e; ++k) {
        if (!moves(b, size, k)) continue;
        const float from = s.collected.At(b, size, k), to = s.edited.At(b, size, k);
        PointF p1{}, a1{}, q1{}, p2{}, a2{}, q2{};
        geometry::ChainReadPointAtLength(on, from, across, 0, p1, a1, q1);
        geometry::ChainReadPointAtLength(on, to, across, 0, p2, a2, q2);
        const float ease = fresh(b, size, k, e, f) - stored(b, k, e, f);
        const int16_t mark = list[static_cast<size_t>(k - 1)];
        if (together)
          together->Add(mark, keptHold ? &KeptMarkOf(s, b, size, k) : nullptr, p1, a1, p2, a2,
                        ease);
        else
          MarkCarry(mark, p1, a1, p2, a2, ease, scratch);
      }
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    }
  together.reset();
  if (deferred) {
    deferred.reset();
    if (!display::ChangeDrawsDeferredOpen())
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  }
  return 0;
}

}  // namespace notches
