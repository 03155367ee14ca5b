// The update of seam allowances after edits, and the place of an edge in
// the work record.
#include "seams/generate/seam_update.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "geometry/outlines/chain_orientation.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_heap.h"
#include "seams/generate/seam_labels.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_shape.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "geometry/point_angle_types.h"

namespace seams {

namespace {

using geometry::PointF;

// An edge end this near an entry's end joins it.
constexpr float kJointReach = 0.05f;
// Two measured widths this close are one width.
constexpr float kSameWidth = 0.05f;
// The square line that measures a width is this long.
constexpr float kSquareReach = 10.0f;
constexpr int kSizesMax = 100;

store::ValueHandle Ref(int16_t element) { return SeamRef(element); }
int16_t ElementOf(store::ValueHandle v) { return SeamElementOf(v); }

void Ends(int16_t element, PointF& first, PointF& last) {
  store::ValueHandle a, b;
  geometry::ValueEndPoints(Ref(element), a, b, first, last);
}

// The end of entry i's edge where it leaves (atEnd) or reaches the joint,
// along the chain.
PointF ChainEnd(int i, bool atEnd) {
  const SeamAllowanceRecord& r = SeamWork().record;
  PointF first, last;
  Ends(r.edge[i], first, last);
  const bool reversed = r.direction[i] < 0;
  return atEnd != reversed ? last : first;
}

bool LiveEdge(int16_t edge, int count) {
  EntryKeys k;
  return edge > 0 && edge <= count && EntryKeysRead(edge, k) && k.kind >= 1 && k.kind <= 90;
}

// The records named by the listed elements (records mode), in list order,
// repeats kept; or the one record of the picked seam line (picked mode).
// Returns 1 when there is nothing to do, -1 for a refusal (result 0).
int16_t RecordsCollect(int16_t mode, store::ValueHandle elements, std::vector<int16_t>& records,
                       int16_t& picked) {
  const int n = store::ValueCount(elements);
  if (n == 0) return 1;
  const int count = ElementCountOf(1);
  if (mode == kUpdateRecords || mode == kUpdateEntries) {
    for (int i = 1; i <= n; ++i) {
      const int16_t e = ElementOf(store::ValueListItems(elements, i, i));
      EntryKeys k;
      if (e == 0 || e > count || !EntryKeysRead(e, k)) continue;
      // Several lines of one record regenerate it once in entries mode.
      if (mode == kUpdateEntries &&
          (k.owner == 0 || std::find(records.begin(), records.end(), k.owner) != records.end()))
        continue;
      records.push_back(k.owner);
    }
    return 0;
  }
  store::ValueHandle item = store::ValueListItems(elements, 1, 1);
  int16_t e = ElementOf(item);
  EntryKeys k;
  if (e != 0 && EntryKeysRead(e, k) && k.ownerCode != kOwnerCodeSeam) {
    // A pattern edge: its seam line at the end nearer the pick.
    store::ValueHandle line;
    if (SeamLineOfEdge(item, geometry::ValuePickPoint(item), line) != 0) return 1;
    item = line;
    e = ElementOf(item);
  }
  if (e == 0 || e > count || !EntryKeysRead(e, k)) return 1;
  if (k.ownerCode != kOwnerCodeSeam) {
    SeamMessageShow("nuerr1");
    return -1;
  }
  int16_t owner = k.owner;
  picked = e;
  if (owner == 0) {
    EntryKeys mk;
    if (k.master == 0 || !EntryKeysRead(k.master, mk) || mk.owner == 0) return -1;
    owner = mk.owner;
    picked = k.master;
  }
  records.push_back(owner);
  return 0;
}

// A joint a partial regeneration may rebuild or border: the crossing of
// its two seam lines, which depends on those two lines alone.
bool PlainJoint(const SeamCornerItem& c) {
  return c.cornerCode == kCornerCrossing && c.hold != 1 && c.shapeFlag != kShapeJoined;
}

// The entries of the work record to regenerate for the listed seam lines:
// each with the entry on either side. Empty when the whole record is to be
// regenerated: no listed line is an entry's, a joint at the ends of the
// flagged entries or the one beyond is not plain, or most entries are
// flagged.
std::vector<bool> EntriesAround(const std::vector<int16_t>& lines) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  std::vector<bool> touched(static_cast<size_t>(n), false), some(static_cast<size_t>(n), false);
  bool any = false;
  for (int i = 0; i < n; ++i)
    if (r.seamLine[i] != 0 && std::find(lines.begin(), lines.end(), r.seamLine[i]) != lines.end())
      touched[static_cast<size_t>(i)] = any = true;
  if (!any) return {};
  auto at = [n](int i) { return static_cast<size_t>(((i % n) + n) % n); };
  int flagged = 0;
  for (int i = 0; i < n; ++i)
    if (touched[at(i)] || touched[at(i - 1)] || touched[at(i + 1)]) {
      some[at(i)] = true;
      ++flagged;
    }
  if (2 * flagged >= n) return {};
  // The joints rebuilt are those at the ends of flagged entries (j and
  // j + 1 of entry j); one more on each side borders them.
  for (int j = 0; j < n; ++j)
    if ((some[at(j)] || some[at(j - 1)] || some[at(j - 2)] || some[at(j + 1)]) &&
        !PlainJoint(r.corner[at(j)]))
      return {};
  return some;
}

// The three passes after the seam lines of a size: corner shapes, entry
// marks and width labels; with a picked entry the first two cover it and
// the entry after it (wrapping to 0), the labels the picked entry alone;
// with flagged entries (`some` not empty) the first two cover the joints at
// their ends, the labels the flagged entries; otherwise every entry.
void Passes(int16_t record, int16_t size, int picked, const SeamRunContext& run,
            const std::vector<bool>& some = {}) {
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  std::vector<int> range;
  if (picked >= 0) {
    range = {picked, picked + 1 < n ? picked + 1 : 0};
    if (range[1] == range[0]) range.pop_back();
  } else if (!some.empty()) {
    for (int i = 0; i < n; ++i)
      if (some[static_cast<size_t>(i)] || some[static_cast<size_t>(i > 0 ? i - 1 : n - 1)])
        range.push_back(i);
  } else {
    for (int i = 0; i < n; ++i) range.push_back(i);
  }
  for (int i : range) {
    const SeamCornerItem& c = r.corner[i];
    if (c.shapeFlag != kShapeJoined || c.hold == 1) continue;
    // The shape builder reads the records from the store.
    if (size == r.size) SeamRecordWrite(record, r);
    SeamCornerShapeApply(0, size, static_cast<int16_t>(i), record, run);
  }
  for (int i : range)
    if (r.corner[i].hold != 1)
      SeamEntryWrite(kEntryRefresh, size, static_cast<int16_t>(i), run.copies);
  for (int i = 0; i < n; ++i) {
    if (picked >= 0 && i != picked) continue;
    if (!some.empty() && !some[static_cast<size_t>(i)]) continue;
    const int next = i + 1 < n ? i + 1 : 0;
    if (r.widthLabel[i][0] == 0 && r.widthLabel[i][1] == 0) continue;
    if (r.corner[i].hold == 1 || r.corner[next].hold == 1) continue;
    SeamWidthLabelsMake(kLabelsMove, size, static_cast<int16_t>(i), 0, "");
  }
}

}  // namespace

int16_t SeamAllowanceUpdate(int16_t mode, store::ValueHandle elements) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t savedSize = attrs.size, savedColour = attrs.colour;
  std::vector<int16_t> records;
  int16_t pickedLine = 0;
  const int16_t collected = RecordsCollect(mode, elements, records, pickedLine);
  if (collected == 1) return 1;
  if (collected < 0) return 0;
  std::vector<int16_t> listed;
  if (mode == kUpdateEntries)
    for (int i = 1; i <= store::ValueCount(elements); ++i)
      listed.push_back(ElementOf(store::ValueListItems(elements, i, i)));

  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotUpdate);
  SeamCopyIndex copies;
  // Every rewritten line is shown by the redraw that closes the update, not
  // drawn and erased one by one as it is written; nor are the corners'
  // feedback pictures drawn when that redraw is this update's own (a
  // caller's deferral may close with a partial one).
  SeamRunContext run;
  run.feedbackOff = !display::ChangeDrawsDeferredOpen();
  run.copies = &copies;
  std::optional<display::ChangeDrawsDeferred> deferred(std::in_place);
  for (int16_t record : records) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotUpdate);
    SeamWork().record.Clear();
    if (!SeamRecordLoad(record)) continue;
    SeamAllowanceRecord& r = SeamWork().record;
    const int count = ElementCountOf(1);
    int picked = -1;
    int16_t lastEdge = 0;
    store::ValueHandle chain, start;
    for (int i = 0; i < r.Entries(); ++i) {
      if (mode == kUpdatePicked && pickedLine != 0 && r.seamLine[i] == pickedLine) picked = i;
      if (r.edge[i] <= 0 || r.edge[i] > count) continue;
      if (!LiveEdge(r.edge[i], count)) {
        r.edge[i] = 0;
        continue;
      }
      const store::ValueHandle edge = Ref(r.edge[i]);
      if (store::ValueIsEmpty(start)) {
        const PointF p = ChainEnd(i, false);
        start = geometry::PointValueMake(p.x, p.y);
      }
      chain = store::ValueListAppend(chain, edge);
      lastEdge = r.edge[i];
    }
    SeamWork().turningSense =
        store::ValueIsEmpty(chain) ? 0 : geometry::ChainOrientationGet(chain, start);
    // The sizes come from the last entry whose edge still lives.
    int16_t sizes[kSizesMax];
    const int16_t m = lastEdge != 0
                          ? SeamGradedSizesList(kSizesAll, lastEdge, sizes, kSizesMax, &copies)
                          : int16_t{0};
    const int16_t own = r.size;
    const auto entryArg = static_cast<int16_t>(picked);
    // Only the entries around the listed lines, where the rest of the record
    // cannot depend on them.
    const std::vector<bool> some =
        mode == kUpdateEntries ? EntriesAround(listed) : std::vector<bool>{};
    auto generate = [&](int16_t size) {
      if (some.empty())
        SeamLinesGenerate(kGenerateRewrite, size, entryArg, run);
      else
        SeamLinesRegenerateSome(size, some, run);
    };
    generate(own);
    for (int s = 0; s < m; ++s) {
      if (sizes[s] == own) continue;
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotUpdate);
      generate(sizes[s]);
    }
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotUpdate);
    Passes(record, own, picked, run, some);
    for (int s = 0; s < m; ++s) {
      if (sizes[s] == own) continue;
      store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotUpdate);
      Passes(record, sizes[s], picked, run, some);
    }
    SeamRecordWrite(record, SeamWork().record);
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotUpdate);
  attrs.size = savedSize;
  attrs.colour = savedColour;
  deferred.reset();
  // Inside a caller's deferral (several updates in one operation) the
  // caller's redraw shows them all.
  if (!display::ChangeDrawsDeferredOpen()) display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

int16_t SeamEntryAtJoint(int16_t edge, int16_t line, int16_t& entry, int16_t& side, float widths[2],
                         int16_t& measured) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  int16_t result = -1;
  entry = -1;
  PointF p1, p2;
  Ends(edge, p1, p2);
  auto sideOf = [&](PointF t, int16_t nearFirst) {
    return geometry::PointDistance(t, p2) < geometry::PointDistance(t, p1)
               ? static_cast<int16_t>(-nearFirst)
               : nearFirst;
  };
  auto touches = [&](PointF t) {
    return geometry::PointDistance(t, p1) < kJointReach ||
           geometry::PointDistance(t, p2) < kJointReach;
  };
  int found = -1;
  for (int i = 0; i < n && found < 0; ++i)
    if ((edge != 0 && r.edge[i] == edge) || (line != 0 && r.seamLine[i] == line)) found = i;
  if (found >= 0) {
    int j = found;
    do {
      j = j > 0 ? j - 1 : n - 1;
    } while (j != found && r.seamLine[j] == 0);
    if (j == found) return -1;
    side = sideOf(ChainEnd(j, true), 1);
    result = 1;
    entry = static_cast<int16_t>(found);
  } else {
    for (int i = 0; i < n; ++i) {
      if (r.edge[i] != 0 && r.seamLine[i] != 0) {
        const PointF t = ChainEnd(i, true);
        if (touches(t)) {
          side = sideOf(t, 1);
          result = 2;
          entry = static_cast<int16_t>(i + 1);
          break;
        }
      }
      if (i + 1 < n && r.edge[i + 1] != 0 && r.seamLine[i + 1] != 0) {
        const PointF t = ChainEnd(i + 1, false);
        if (touches(t)) {
          side = sideOf(t, -1);
          result = 2;
          entry = static_cast<int16_t>(i + 1);
          break;
        }
      }
    }
  }
  if (entry < 0) return result;

  // The widths: from each end of the edge square to it, to the line.
  PointF a, b;
  Ends(line, a, b);
  if (geometry::PointDistance(b, p1) < geometry::PointDistance(a, p1)) std::swap(a, b);
  auto width = [&](PointF from, PointF toward) {
    const store::ValueHandle at = geometry::PointValueMake(from.x, from.y);
    const store::ValueHandle q =
        geometry::PointAtAngle(geometry::kAngleSquare, 90.0f, Ref(edge), at, kSquareReach,
                               geometry::PointValueMake(toward.x, toward.y));
    const store::ValueHandle square = geometry::LineValueFromPoints(at, q);
    PointF x;
    if (!geometry::ValuePointGet(geometry::ElementIntersectionPick(square, Ref(line), at), x))
      return 0.0f;
    return geometry::PointDistance(from, x);
  };
  float w1 = width(p1, a), w2 = width(p2, b);
  if (std::fabs(w1 - w2) < kSameWidth && w1 != w2) {
    const float up = std::floor((std::max(w1, w2) + kSameWidth) * 10.0f) / 10.0f;
    w1 = w2 = up;
  }
  widths[0] = side > 0 ? w1 : w2;
  widths[1] = side > 0 ? w2 : w1;
  measured = 1;
  return result;
}

}  // namespace seams
