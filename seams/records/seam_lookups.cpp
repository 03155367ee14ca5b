// The seam record lookups: neighbours of an entry in a size, the seam line
// of an edge, graded sizes and copies, the turning sense of a record and the
// partners of shaped corners.
#include "seams/records/seam_lookups.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "geometry/outlines/chain_orientation.h"
#include "geometry/curves/curve.h"
#include "geometry/values/element_geom_keep.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_copies.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_heap.h"
#include "seams/records/seam_size_run.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "store/values/heap_slot_modes.h"

namespace seams {

namespace {

// No copy is taken whose mid point lies this far or farther from its base.
constexpr float kFarthest = 9999.0f;
// The lookups work on sizes 1..100 and at most 100 edges.
constexpr int kSizesMax = 100;

store::ValueHandle Ref(int16_t element) {
  return element > 0 ? geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f)
                     : store::ValueEmpty();
}

struct IndexedCopy {
  int16_t element = 0;
  int16_t size = 0;
};
// The candidates of an entry's last neighbour lookup: the copies the index
// names for its four bases in one size and its three corner lines in one
// size (all sizes: 0). They change only with the index, and a run looks
// each entry up three times a size.
struct LookupCandidates {
  uint32_t version = 0;
  bool valid = false;
  int16_t masters[7] = {};
  int16_t size = 0;
  int16_t cornerSize = 0;
  std::vector<int16_t> elements;
};
}  // namespace

struct SeamCopyIndex::Impl {
  // Counts the changes of the tables below, so that what was gathered from
  // them is known to be current.
  uint32_t version = 0;
  // Counts the changes of elements the store announced.
  uint32_t changes = 0;
  std::vector<LookupCandidates> lookups;
  // The walk's table: the copies of master m (1..start.size() - 2) at
  // copies[start[m] .. start[m + 1]), ascending by element; one vector,
  // where a map of lists cost an allocation per master on every update.
  std::vector<int32_t> start;
  std::vector<IndexedCopy> copies;
  // The copies noted since (and those of masters outside the element
  // numbers), by master, ascending by element; an element in both tables
  // takes its size from here.
  std::unordered_map<int16_t, std::vector<IndexedCopy>> noted;
  // The mid points of lines and notch marks read while the index lives, by
  // element number: a lookup reads the same bases and copies for
  // every entry and size, and each read is a trip through the work file's
  // index and records. Such a point depends on the element's record alone
  // and is dropped whenever the store announces a change of the element.
  // The ends of lines as the graded copies' edge direction reads them are
  // kept the same way: a run compares each edge copy with its base edge
  // twice a size.
  struct MidPoints {
    std::vector<geometry::PointF> at;
    std::vector<uint8_t> known;
    std::vector<std::array<geometry::PointF, 2>> ends;
    std::vector<uint8_t> endsKnown;
  } mids;
  // The listener this index took the store's announcements from: another
  // index still open (a generation made its own inside its caller's run).
  // Each announcement goes on to it, and it gets its listener back when this
  // index closes, so the outer index's kept points never miss a change.
  store::ElementEventHandler outer;
};

namespace {

using CopyIndex = SeamCopyIndex::Impl;

void MidForget(CopyIndex& index, int16_t n) {
  geometry::ElementGeomKeepForget(n);
  CopyIndex::MidPoints& m = index.mids;
  if (n >= 1 && static_cast<size_t>(n) < m.known.size()) m.known[static_cast<size_t>(n)] = 0;
  if (n >= 1 && static_cast<size_t>(n) < m.endsKnown.size())
    m.endsKnown[static_cast<size_t>(n)] = 0;
}

void MidsForgetAll(CopyIndex& index) {
  geometry::ElementGeomKeepForget(0);
  CopyIndex::MidPoints& m = index.mids;
  std::fill(m.known.begin(), m.known.end(), uint8_t{0});
  std::fill(m.endsKnown.begin(), m.endsKnown.end(), uint8_t{0});
}

void MidEventHear(CopyIndex& index, const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  if (event.slot != 1) return;
  ++index.changes;
  switch (event.kind) {
    case Kind::Stored:
    case Kind::Deleting:
    case Kind::Deleted:
    case Kind::Retired:
    case Kind::Revived:
    case Kind::Updating:
    case Kind::Updated: MidForget(index, event.number); break;
    case Kind::UpdatingMany:
    case Kind::UpdatedMany:
      for (int i = 0; i < event.count && event.numbers != nullptr; ++i)
        MidForget(index, event.numbers[i]);
      break;
    // Undo steps and new drawings change elements without naming them.
    default: MidsForgetAll(index); break;
  }
}

}  // namespace

SeamCopyIndex::SeamCopyIndex() : impl_(std::make_unique<Impl>()) {
  CopyIndex& index = *impl_;
  ++index.version;
  // The decoded geometry of the elements read follows the same
  // announcements as the mid points.
  geometry::ElementGeomKeepOpen();
  MidsForgetAll(index);
  index.outer = store::ElementEventHandlerSet(store::ElementListener::Seams,
                                              [&index](const store::ElementEvent& e) {
                                                MidEventHear(index, e);
                                                if (index.outer) index.outer(e);
                                              });
  const int count = ElementCountOf(1);
  std::vector<std::pair<int16_t, IndexedCopy>> walked;
  EntryKeysEach([&](int16_t n, const EntryKeys& k) {
    if (!k.Live() || k.master == 0) return;
    if (k.master < 1 || k.master > count)
      index.noted[k.master].push_back({n, k.size});
    else
      walked.push_back({k.master, {n, k.size}});
  });
  // Placed by master in two passes; the walk's number order stays within
  // each master.
  index.start.assign(static_cast<size_t>(count) + 2, 0);
  for (const auto& w : walked) ++index.start[static_cast<size_t>(w.first) + 1];
  for (size_t m = 1; m < index.start.size(); ++m) index.start[m] += index.start[m - 1];
  index.copies.resize(walked.size());
  std::vector<int32_t> fill(index.start.begin(), index.start.end() - 1);
  for (const auto& w : walked) {
    int32_t& at = fill[static_cast<size_t>(w.first)];
    index.copies[static_cast<size_t>(at++)] = w.second;
  }
}

SeamCopyIndex::~SeamCopyIndex() {
  store::ElementEventHandlerSet(store::ElementListener::Seams, std::move(impl_->outer));
  MidsForgetAll(*impl_);
  geometry::ElementGeomKeepClose();
}

void SeamCopyIndexNote(SeamCopyIndex* copies, int16_t element, int16_t master) {
  if (copies == nullptr || element <= 0 || master == 0) return;
  CopyIndex& index = *copies->impl_;
  EntryKeys k;
  EntryKeysRead(element, k);
  ++index.version;
  std::vector<IndexedCopy>& list = index.noted[master];
  const auto at = std::lower_bound(list.begin(), list.end(), element,
                                   [](const IndexedCopy& c, int16_t e) { return c.element < e; });
  if (at != list.end() && at->element == element)
    at->size = k.size;
  else
    list.insert(at, {element, k.size});
}

uint64_t SeamCopyIndexStamp(const SeamCopyIndex* copies) {
  if (copies == nullptr) return 0;
  const CopyIndex& index = *copies->impl_;
  return (uint64_t{index.version} << 32) | index.changes;
}

bool SeamCopiesCollect(const SeamCopyIndex* table, int16_t master, std::vector<int16_t>& out,
                       int16_t size) {
  if (table == nullptr) return false;
  const CopyIndex& index = *table->impl_;
  if (master == 0) return true;
  auto first = index.copies.cend(), last = index.copies.cend();
  if (master >= 1 && static_cast<size_t>(master) + 1 < index.start.size()) {
    first = index.copies.cbegin() + index.start[static_cast<size_t>(master)];
    last = index.copies.cbegin() + index.start[static_cast<size_t>(master) + 1];
  }
  const auto found = index.noted.find(master);
  static const std::vector<IndexedCopy> kNone;
  const std::vector<IndexedCopy>& noted = found != index.noted.end() ? found->second : kNone;
  if (first == last && noted.empty()) return true;
  // Scratch kept between calls: a lookup collects for seven masters, and
  // two fresh vectors each were most of its cost.
  thread_local std::vector<int16_t> copies, merged;
  copies.clear();
  auto take = [&](const IndexedCopy& c) {
    if (size == 0 || c.size == size) copies.push_back(c.element);
  };
  // Both tables merged by element; a noted element replaces its walked row.
  auto w = first;
  auto k = noted.begin();
  while (w != last || k != noted.end()) {
    if (k == noted.end() || (w != last && w->element < k->element)) {
      take(*w++);
    } else {
      if (w != last && w->element == k->element) ++w;
      take(*k++);
    }
  }
  if (copies.empty()) return true;
  if (out.empty()) {
    out.assign(copies.begin(), copies.end());
    return true;
  }
  merged.clear();
  std::set_union(out.begin(), out.end(), copies.begin(), copies.end(), std::back_inserter(merged));
  out.assign(merged.begin(), merged.end());
  return true;
}

namespace {

SeamMidPoint MidPointRead(int16_t element, SeamCopyIndex::Impl* index) {
  SeamMidPoint m;
  const auto at = static_cast<size_t>(element);
  if (index == nullptr || element < 1) {
    bool fromRecord = false;
    m.has = grading::GradingElementMidPointGet(element, m.at, fromRecord);
    return m;
  }
  CopyIndex::MidPoints& mids = index->mids;
  if (at < mids.known.size() && mids.known[at] != 0) {
    m.has = true;
    m.at = mids.at[at];
    return m;
  }
  bool fromRecord = false;
  m.has = grading::GradingElementMidPointGet(element, m.at, fromRecord);
  if (m.has && fromRecord) {
    if (at >= mids.known.size()) {
      mids.known.resize(at + 1, 0);
      mids.at.resize(at + 1);
    }
    mids.known[at] = 1;
    mids.at[at] = m.at;
  }
  return m;
}

}  // namespace

SeamMidPoint SeamMidPointOf(int16_t element, const SeamSizeRun* held, SeamCopyIndex* copies) {
  SeamMidPoint m;
  if (held != nullptr && held->Any() && held->MidPoint(element, m.at)) {
    m.has = true;
    return m;
  }
  return MidPointRead(element, copies != nullptr ? copies->impl_.get() : nullptr);
}

void SeamEdgeEndsOf(int16_t element, geometry::PointF ends[2], SeamCopyIndex* copies) {
  bool line = false;
  if (copies == nullptr || element < 1) {
    grading::GradingEdgeEnds(Ref(element), ends, line);
    return;
  }
  CopyIndex::MidPoints& mids = copies->impl_->mids;
  const auto at = static_cast<size_t>(element);
  if (at < mids.endsKnown.size() && mids.endsKnown[at] != 0) {
    // What reading a line's ends sets besides them.
    geometry::CurveSmoothLevelSet(3);
    ends[0] = mids.ends[at][0];
    ends[1] = mids.ends[at][1];
    return;
  }
  grading::GradingEdgeEnds(Ref(element), ends, line);
  if (!line) return;
  if (at >= mids.endsKnown.size()) {
    mids.endsKnown.resize(at + 1, 0);
    mids.ends.resize(at + 1);
  }
  mids.endsKnown[at] = 1;
  mids.ends[at] = {ends[0], ends[1]};
}

float SeamMidDistance(const SeamMidPoint& a, const SeamMidPoint& b) {
  if (!a.has || !b.has) return kFarthest;
  return geometry::PointDistance(a.at, b.at);
}

namespace {

// The copies the index names for the four bases in `size` and the three
// corner lines in `cornerSize`, ascending, as SeamCopiesCollect gathers
// them, into `out`; false when no scope is open. Gathered once for an
// entry while the index stays as it is.
bool NeighbourCandidates(int16_t entry, const int16_t base[4], const int16_t corners[3],
                         int16_t size, int16_t cornerSize, std::vector<int16_t>& out,
                         SeamCopyIndex* copies) {
  if (copies == nullptr) return false;
  CopyIndex& index = *copies->impl_;
  const int16_t masters[7] = {base[0],    base[1],    base[2],   base[3],
                              corners[0], corners[1], corners[2]};
  if (static_cast<size_t>(entry) >= index.lookups.size())
    index.lookups.resize(static_cast<size_t>(entry) + 1);
  LookupCandidates& last = index.lookups[static_cast<size_t>(entry)];
  if (!last.valid || last.version != index.version || last.size != size ||
      last.cornerSize != cornerSize || !std::equal(masters, masters + 7, last.masters)) {
    last.elements.clear();
    for (int b = 0; b < 4; ++b) SeamCopiesCollect(copies, masters[b], last.elements, size);
    for (int c = 4; c < 7; ++c) SeamCopiesCollect(copies, masters[c], last.elements, cornerSize);
    std::copy(masters, masters + 7, last.masters);
    last.size = size;
    last.cornerSize = cornerSize;
    last.version = index.version;
    last.valid = true;
  }
  out.assign(last.elements.begin(), last.elements.end());
  return true;
}

}  // namespace

namespace {

// Fills `out` with the four found elements (previous edge, edge, previous
// seam line, seam line) and the corner line copy (none when the corner
// lines were dropped); 0 when all four were found, else 1.
int16_t NeighboursGive(const int16_t found[4], bool dropCorners, int16_t cornerCopy,
                       SeamNeighbours& out) {
  out.previousEdge = found[0];
  out.edge = found[1];
  out.previousSeamLine = found[2];
  out.seamLine = found[3];
  out.previousEdgeValue = Ref(found[0]);
  out.edgeValue = Ref(found[1]);
  out.previousSeamLineValue = Ref(found[2]);
  out.seamLineValue = Ref(found[3]);
  if (!dropCorners) out.cornerLineValue = Ref(cornerCopy);
  return found[0] != 0 && found[1] != 0 && found[2] != 0 && found[3] != 0 ? 0 : 1;
}

// The neighbours `kept` names, their distances from their bases measured
// again as the walk measures them; false when it is not current.
bool NeighboursFromKept(const SeamSizeRun& run, int16_t size, int16_t entry, int16_t mode,
                        const int16_t base[4], const int16_t corners[3], SeamNeighbours& out,
                        int16_t& result, SeamCopyIndex* copies) {
  const SeamSizeRun::KeptNeighbours* kept = run.Kept(size, entry, mode);
  if (kept == nullptr || kept->stamp != SeamCopyIndexStamp(copies) ||
      !std::equal(base, base + 4, kept->base) || !std::equal(corners, corners + 3, kept->corners))
    return false;
  int16_t found[4] = {0, 0, 0, 0};
  for (int b = 0; b < 4; ++b) {
    if (base[b] == 0 || kept->copy[b] == 0) continue;
    const float d = SeamMidDistance(SeamMidPointOf(kept->copy[b], &run, copies),
                                    SeamMidPointOf(base[b], &run, copies));
    if (d < kFarthest) found[b] = kept->copy[b];
  }
  const bool dropCorners = mode == kNeighboursDropCornerLines && size == SeamWork().record.size;
  result = NeighboursGive(found, dropCorners, kept->cornerCopy, out);
  return true;
}

}  // namespace

int16_t SeamEntryNeighbours(int16_t size, int16_t entry, int16_t mode, SeamNeighbours& out,
                            SeamSizeRun* run, SeamCopyIndex* copies) {
  out = SeamNeighbours{};
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  if (n == 0 || entry < 0 || entry >= n) return 1;
  const int previous = r.Previous(entry);
  const int16_t base[4] = {r.edge[previous], r.edge[entry], r.seamLine[previous],
                           r.seamLine[entry]};
  const int16_t corners[3] = {r.cornerLine[entry], r.cornerLine2[entry], r.cornerLine3[entry]};
  const bool dropCorners = mode == kNeighboursDropCornerLines && size == r.size;
  const bool keep = run != nullptr && run->On() && copies != nullptr;
  int16_t keptResult = 0;
  if (keep && NeighboursFromKept(*run, size, entry, mode, base, corners, out, keptResult, copies))
    return keptResult;
  // Whether this walk may be kept: lines alone, one copy a base at most.
  SeamSizeRun::KeptNeighbours kept;
  bool keepable = keep;
  int seen[4] = {0, 0, 0, 0};
  for (int b = 0; b < 4 && keepable; ++b) {
    EntryKeys bk;
    keepable = base[b] == 0 || (EntryKeysRead(base[b], bk) && bk.kind == store::kKindLine);
  }

  SeamMidPoint baseMid[4];
  for (int b = 0; b < 4; ++b) baseMid[b] = SeamMidPointOf(base[b], run, copies);
  float best[4] = {kFarthest, kFarthest, kFarthest, kFarthest};
  int16_t found[4] = {0, 0, 0, 0};
  int16_t cornerCopy = 0;

  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotNeighbours);
  // The candidates: every element, or those the copy index names.
  // Corner-line copies in every size go when they are dropped.
  std::vector<int16_t> candidates;
  const bool indexed = NeighbourCandidates(entry, base, corners, size,
                                           dropCorners ? int16_t{0} : size, candidates, copies);
  const int count = indexed ? static_cast<int>(candidates.size()) : ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    const int16_t e = indexed ? candidates[j - 1] : static_cast<int16_t>(j);
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind < 1 || k.kind > 90) continue;
    if (k.size == size && k.master != 0) {
      for (int b = 0; b < 4; ++b) {
        if (base[b] == 0 || k.master != base[b]) continue;
        if (++seen[b] > 1 || k.kind != store::kKindLine) keepable = false;
        kept.copy[b] = e;
        const float d = SeamMidDistance(SeamMidPointOf(e, run, copies), baseMid[b]);
        if (d < best[b]) {
          best[b] = d;
          found[b] = e;
        }
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotNeighbours);
      }
    }
    if (dropCorners) {
      if (k.master != 0 && std::find(corners, corners + 3, k.master) != corners + 3)
        store::ElementDelete(1, e);
    } else if (corners[0] != 0 && k.size == size && k.master == corners[0]) {
      cornerCopy = e;
    }
  }

  const int16_t result = NeighboursGive(found, dropCorners, cornerCopy, out);
  if (keepable) {
    kept.size = size;
    kept.entry = entry;
    kept.mode = mode;
    // Taken after the walk: the corner lines it dropped are changes.
    kept.stamp = SeamCopyIndexStamp(copies);
    std::copy(base, base + 4, kept.base);
    std::copy(corners, corners + 3, kept.corners);
    kept.cornerCopy = cornerCopy;
    run->Keep(kept);
  }
  return result;
}

int16_t SeamLineOfEdge(store::ValueHandle edge, store::ValueHandle point, store::ValueHandle& out) {
  out = store::ValueEmpty();
  int16_t workFile = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(edge, 1, 1), workFile, element) != 0 ||
      element < 1)
    return 1;
  geometry::PointF p;
  if (!geometry::ValuePointGet(point, p)) return 1;
  EntryKeys k;
  if (EntryKeysRead(element, k) && k.master > 0 && k.master != element) element = k.master;

  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    const int16_t e = static_cast<int16_t>(j);
    EntryKeys rk;
    if (!EntryKeysRead(e, rk) || rk.kind != kSeamRecordKind || !SeamRecordLoad(e)) continue;
    const SeamAllowanceRecord& r = SeamWork().record;
    for (int i = 0; i < r.Entries(); ++i) {
      if (r.edge[i] != element || r.seamLine[i] == 0) continue;
      store::ValueHandle a, b;
      geometry::PointF edgeStart, edgeEnd, seamStart, seamEnd;
      geometry::ValueEndPoints(store::ValueListItems(edge, 1, 1), a, b, edgeStart, edgeEnd);
      const float d1 = geometry::PointDistance(p, edgeStart);
      const float d2 = geometry::PointDistance(p, edgeEnd);
      geometry::ValueEndPoints(Ref(r.seamLine[i]), a, b, seamStart, seamEnd);
      const bool atEnd = (r.direction[i] > 0 && d2 < d1) || (r.direction[i] < 0 && d1 < d2);
      const geometry::PointF at = atEnd ? seamEnd : seamStart;
      out = geometry::ElementRefValueMake(1, 0, r.seamLine[i], at.x, at.y);
      return 0;
    }
  }
  return 1;
}

int16_t SeamGradedSizesList(int16_t mode, int16_t element, int16_t* sizes, int16_t capacity,
                            const SeamCopyIndex* copies) {
  EntryKeys own;
  if (sizes == nullptr || capacity < 1 || !EntryKeysRead(element, own)) return 0;
  if (own.master < 1) {
    sizes[0] = own.size;
    return 1;
  }
  // With a copy index only the indexed elements of this master are read (in
  // element order, like the walk), not the whole work file.
  std::vector<int16_t> indexed;
  const bool useIndex = SeamCopiesCollect(copies, own.master, indexed, 0);
  int16_t n = 0;
  const int count = useIndex ? static_cast<int>(indexed.size()) : ElementCountOf(1);
  for (int j = 1; j <= count && n < capacity; ++j) {
    const int16_t e = useIndex ? indexed[static_cast<size_t>(j - 1)] : static_cast<int16_t>(j);
    EntryKeys k;
    if (!EntryKeysRead(e, k) || !k.Live() || k.master != own.master) continue;
    if (mode != kSizesAll && k.size == own.size) continue;
    sizes[n++] = k.size;
  }
  return n;
}

int16_t SeamEdgesMapToSizes(const int16_t* edges, int16_t n, const int16_t* sizes, int16_t m) {
  if (edges == nullptr || sizes == nullptr || n < 1) return 1;
  const int edgeCount = std::min<int>(n, kSeamEntriesMax);
  const int sizeCount = std::clamp<int>(m, 0, kSizesMax);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotMapToSizes);

  std::vector<SeamMidPoint> baseMid(edgeCount);
  for (int p = 0; p < edgeCount; ++p) baseMid[p] = SeamMidPointOf(edges[p]);
  std::vector<float> best(static_cast<size_t>(edgeCount) * sizeCount, kFarthest);
  std::vector<int16_t> copy(static_cast<size_t>(edgeCount) * sizeCount, 0);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotMapToSizesWalk);

  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    const int16_t e = static_cast<int16_t>(j);
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind < 1 || k.kind > 90 || k.master < 1) continue;
    for (int s = 0; s < sizeCount; ++s) {
      if (sizes[s] != k.size) continue;
      for (int p = 0; p < edgeCount; ++p) {
        if (edges[p] == 0 || edges[p] != k.master) continue;
        const float d = SeamMidDistance(SeamMidPointOf(e), baseMid[p]);
        const size_t at = static_cast<size_t>(p) * sizeCount + s;
        if (d < best[at]) {
          best[at] = d;
          copy[at] = e;
        }
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotMapToSizesWalk);
      }
    }
  }

  EntryKeys first;
  EntryKeysRead(edges[0], first);
  for (int p = 0; p < edgeCount; ++p) {
    if (edges[p] == 0) continue;
    float angle = 0.0f;
    grading::GradingEdgeAngle(grading::kEdgeAngleKeep, grading::kEdgeFromValue, Ref(edges[p]),
                              nullptr, angle);
    for (int s = 0; s < sizeCount; ++s) {
      const int16_t c = copy[static_cast<size_t>(p) * sizeCount + s];
      if (sizes[s] == first.size || c == 0) continue;
      if (grading::GradingEdgeAngle(grading::kEdgeAngleCompare, grading::kEdgeFromValue, Ref(c),
                                    nullptr, angle) == -1)
        grading::GradingElementReverse(c);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotMapToSizes);
  return 0;
}

void SeamSizeOfElement(int16_t size, int16_t element, int16_t& out) {
  out = 0;
  EntryKeys own;
  if (!EntryKeysRead(element, own) || own.kind < 1 || own.kind > 89) return;
  if (own.size == size) {
    out = element;
    return;
  }
  const int16_t master = own.master != 0 ? own.master : element;
  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    EntryKeys k;
    if (!EntryKeysRead(static_cast<int16_t>(j), k) || k.kind < 1 || k.kind > 89) continue;
    if (k.size == size && k.master == master) {
      out = static_cast<int16_t>(j);
      return;
    }
  }
}

int16_t SeamRecordOrientation(int16_t record) {
  SeamAllowanceRecord r;
  if (!SeamRecordRead(record, r)) return 0;
  store::ValueHandle list;
  store::ValueHandle start;
  for (int i = 0; i < r.Entries(); ++i) {
    EntryKeys k;
    if (r.edge[i] == 0 || !EntryKeysRead(r.edge[i], k) || k.kind < 1 || k.kind > 90) continue;
    const store::ValueHandle edge = Ref(r.edge[i]);
    if (store::ValueIsEmpty(start)) {
      store::ValueHandle a, b;
      geometry::PointF first, last;
      geometry::ValueEndPoints(edge, a, b, first, last);
      const geometry::PointF from = r.direction[i] < 1 ? last : first;
      start = geometry::PointValueMake(from.x, from.y);
    }
    list = store::ValueListAppend(list, edge);
  }
  if (store::ValueIsEmpty(list)) return 0;
  return geometry::ChainOrientationGet(list, start);
}

int16_t SeamCornerPartnersFind(int16_t entry, int16_t record, SeamCornerPartner* out,
                               int16_t capacity) {
  if (out == nullptr) return 0;
  const int16_t slot = record < 0 ? 2 : 1;
  const int16_t wanted = static_cast<int16_t>(record < 0 ? -record : record);
  int16_t hits = 0;
  const int count = ElementCountOf(slot);
  SeamAllowanceRecord r;
  for (int j = 1; j <= count && hits < capacity; ++j) {
    const int16_t e = static_cast<int16_t>(slot == 2 ? -j : j);
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind != kSeamRecordKind || !SeamRecordRead(e, r)) continue;
    for (int i = 0; i < r.Entries() && hits < capacity; ++i) {
      const SeamCornerItem& c = r.corner[i];
      if (c.shapeFlag != kShapeJoined || c.hold == 1 || c.linkRole != kLinkFollows ||
          c.partnerRecord != wanted || c.partnerEntry != entry)
        continue;
      out[hits++] =
          SeamCornerPartner{static_cast<int16_t>(i), static_cast<int16_t>(j), c.ownSide, c.shape};
    }
  }
  return hits;
}

int16_t SeamEntryFlagSet(int16_t entry, int16_t record, int16_t value) {
  const SeamAllowanceRecord& w = SeamWork().record;
  if (w.EntryOf(entry) < 0 || w.corner[entry].shapeFlag != kShapeJoined) return 0;
  // Changes one corner item of a partner record and rewrites it; a partner
  // entry the record does not have is no partner.
  auto release = [value](int16_t partnerRecord, int16_t partnerEntry) {
    SeamAllowanceRecord p;
    if (!SeamRecordRead(partnerRecord, p) || p.EntryOf(partnerEntry) < 0) return;
    SeamCornerItem& c = p.corner[partnerEntry];
    if (value == 0)
      c.shapeFlag = kShapeReleased;
    else
      c.partnerRecord = value;
    SeamRecordWrite(partnerRecord, p);
  };
  const SeamCornerItem item = w.corner[entry];
  if (item.linkRole == kLinkFollows) {
    release(item.partnerRecord, item.partnerEntry);
    return 0;
  }
  SeamCornerPartner partners[kSeamPartnersMax];
  const int16_t n = SeamCornerPartnersFind(entry, record, partners, kSeamPartnersMax);
  for (int i = 0; i < n; ++i)
    if (partners[i].record != record) release(partners[i].record, partners[i].entry);
  return 0;
}

void SeamCornerPartnerRepoint(int16_t record, const SeamCornerItem& item, int from, int to) {
  if (item.shapeFlag != kShapeJoined) return;
  auto repoint = [&](int16_t other, int16_t entry) {
    if (other == record || other <= 0) return;
    SeamAllowanceRecord o;
    if (!SeamRecordRead(other, o)) return;
    const int e = o.EntryOf(entry);
    if (e < 0) return;
    o.corner[e].partnerRecord = record;
    o.corner[e].partnerEntry = static_cast<int16_t>(to);
    SeamRecordWrite(other, o);
  };
  if (item.linkRole == 0) {
    SeamCornerPartner partners[kSeamPartnersMax];
    const int16_t n =
        SeamCornerPartnersFind(static_cast<int16_t>(from), record, partners, kSeamPartnersMax);
    for (int16_t p = 0; p < n && p < kSeamPartnersMax; ++p)
      repoint(partners[p].record, partners[p].entry);
  } else if (item.linkRole == kLinkFollows) {
    repoint(item.partnerRecord, item.partnerEntry);
  }
}

}  // namespace seams
