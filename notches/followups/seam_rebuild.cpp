// The seam-allowance record after an edit split or merged the pattern edges under it.
#include "notches/followups/seam_rebuild.h"

#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "notches/followups/follow_common.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace notches {

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamWork;

// Puts one pair of a pattern edge and its seam line into the loaded work record, then takes out
// entries left without either. SeamRecordRebuild asks where the pair joins the chain and
// overwrites that entry, fills one without a seam line, or moves the later entries up to make
// room. Purge closes gaps by the opposite shift. Both change the shared SeamWork().record, and
// corner partners and notch marks, which hold entry numbers, are moved along with the entries.
constexpr float kZeroWidth = 0.001f;
constexpr float kJointGap = 0.05f;
constexpr float kOnEdge = 0.05f;

// Records name the master of a graded element, so a copy's number is traded for its master's;
// zero, negative and unreadable numbers come back unchanged.
int16_t MasterOf(int16_t n) {
  seams::EntryKeys k;
  if (n <= 0 || !seams::EntryKeysRead(n, k)) return n;
  return k.master != 0 && k.master != n ? k.master : n;
}

void Ends(int16_t element, PointF& a, PointF& b) {
  store::ValueHandle va, vb;
  geometry::ValueEndPoints(seams::SeamRef(element), va, vb, a, b);
}

// Reads mark element n (kind 22); false for anything else.
bool MarkGet(int16_t n, seams::SeamMarkBlock& out, std::vector<float>& rec) {
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  std::vector<int16_t> aux(store::kElementAuxShorts);
  rec.assign(store::kElementRecFloats, 0.0f);
  if (store::ElementGet(1, n, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
      kind != seams::kSeamMarkKind)
    return false;
  seams::SeamMarkBlockFromFloats(rec.data(), out);
  return true;
}

void MarkPut(int16_t n, const seams::SeamMarkBlock& block, std::vector<float>& rec) {
  seams::SeamMarkBlockToFloats(block, rec.data());
  std::vector<int16_t> aux(store::kElementAuxShorts);
  int16_t number = n;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, rec.data(), aux.data());
}

// Every type-4 notch mark of the record's notch column, with its copies in
// every size (the mark elements whose master it is).
template <typename F>
void NotchMarkCopiesEach(const SeamAllowanceRecord& r, F f) {
  const int count = seams::ElementCountOf(1);
  std::vector<int16_t> masters;
  for (int16_t m : r.notchMark)
    if (m > 0) masters.push_back(m);
  if (masters.empty()) return;
  std::vector<float> rec;
  for (int16_t n = 1; n <= count; ++n) {
    seams::EntryKeys k;
    if (!seams::EntryKeysRead(n, k) || k.kind != seams::kSeamMarkKind) continue;
    const int16_t master = k.master != 0 ? k.master : n;
    bool mine = false;
    for (int16_t m : masters) mine = mine || m == master;
    if (!mine) continue;
    seams::SeamMarkBlock b;
    if (!MarkGet(n, b, rec) || b.markType != seams::kMarkTypeNotch) continue;
    if (f(b)) MarkPut(n, b, rec);
  }
}

// Whether the line through the mark's first stroke crosses the edge on it.
bool StrokeCrossesEdge(const seams::SeamMarkBlock& b, int16_t edge) {
  const store::ValueHandle line =
      geometry::LineValueFromPoints(geometry::PointValueMake(b.stroke1[0].x, b.stroke1[0].y),
                                    geometry::PointValueMake(b.stroke1[1].x, b.stroke1[1].y));
  PointF x;
  if (!geometry::ValuePointGet(
          geometry::ElementIntersection(line, seams::SeamRef(edge), store::ValueEmpty()), x))
    return false;
  return FollowPointOn(seams::SeamRef(edge), x, kOnEdge);
}

void EntryClear(SeamAllowanceRecord& r, int k) {
  r.edge[k] = r.seamLine[k] = 0;
  r.cornerLine[k] = r.cornerLine2[k] = r.cornerLine3[k] = r.cornerMark[k] = 0;
  r.widthLabel[k][0] = r.widthLabel[k][1] = 0;
  r.direction[k] = 0;
  r.width[k][0] = r.width[k][1] = 0;
  r.corner[k] = seams::SeamCornerItem{};
}

bool LiveEdge(int16_t edge) {
  seams::EntryKeys k;
  return edge > 0 && seams::EntryKeysRead(edge, k) && k.kind >= 1 && k.kind <= 100;
}

// The chain end (atEnd) or start of entry i's edge.
PointF ChainEnd(const SeamAllowanceRecord& r, int i, bool atEnd) {
  // The element's ends need not run with the chain: with direction -1 the chain end is a and the
  // chain start is b. The entry must have an edge.
  PointF a, b;
  Ends(r.edge[i], a, b);
  return (atEnd == (r.direction[i] >= 0)) ? b : a;
}

// Deletes the generated elements of entry k (with their copies) without
// touching the record.
void GeneratedUnlink(const SeamAllowanceRecord& r, int k) {
  // The numbers are copied out first, since r is the work record itself when Purge calls; the
  // saved copy then undoes what unlinking changes in it.
  const int16_t cols[] = {r.cornerLine[k], r.cornerLine2[k],   r.cornerLine3[k],
                          r.cornerMark[k], r.widthLabel[k][0], r.widthLabel[k][1]};
  const SeamAllowanceRecord keep = SeamWork().record;
  for (int16_t e : cols)
    if (e > 0) seams::SeamElementUnlink(seams::kUnlinkElement, e);
  SeamWork().record = keep;
}

void Purge(int16_t record, int16_t flag) {
  SeamAllowanceRecord& r = SeamWork().record;
  const bool own = flag == 1 || flag == -1;
  // Counting down means that a removal moves only entries already looked at; n is read afresh
  // because each removal shortens the record.
  for (int k = r.Entries() - 1; k >= 0; --k) {
    const int n = r.Entries();
    // A seam line that is no element any more (merged into another) counts
    // as none.
    if (LiveEdge(r.seamLine[k])) continue;
    if (r.edge[k] != 0 && LiveEdge(r.edge[k])) continue;
    // An entry without an edge may bridge neighbours that do not meet, so it stays while they are
    // more than 0.05 apart. With fewer than three entries the two neighbours are not distinct, and
    // no gap is measured.
    if (r.edge[k] == 0 && n >= 3) {
      const int prev = (k + n - 1) % n, next = (k + 1) % n;
      if (r.edge[prev] != 0 && r.edge[next] != 0 &&
          FollowDistance(ChainEnd(r, prev, true), ChainEnd(r, next, false)) > kJointGap)
        continue;
    }
    const int after = (k + 1) % n;
    GeneratedUnlink(r, own ? k : after);
    if (!own) {
      r.cornerLine[after] = r.cornerLine2[after] = r.cornerLine3[after] = r.cornerMark[after] = 0;
    }
    for (int m = k; m + 1 < n; ++m) {
      // When the generated columns belong to the following entry, slot k keeps its own and takes
      // only the rest of entry k + 1, whose generated elements were just removed; from k + 1 on
      // everything moves.
      const bool generated = own || m >= k + 1;
      seams::SeamEntryColumnsCopy(r, m + 1, m, generated, generated);
      if (generated) seams::SeamCornerPartnerRepoint(record, r.corner[m], m + 1, m);
    }
    EntryClear(r, n - 1);
    r.count = static_cast<int16_t>(n - 1);
    NotchMarkCopiesEach(r, [&](seams::SeamMarkBlock& b) {
      // With k = 2, marks on entries 2, 3 and 4 go to 1, 2 and 3 when the entry owns its corner.
      // Otherwise 3 and 4 go to 2 and 3, and those on 2 stay, now naming the entry that moved
      // down.
      if (own ? b.entry < k : b.entry <= k) return false;
      --b.entry;
      return true;
    });
  }
}

}  // namespace

// Widths 0 and 0 both become the current seam width, while 0 and 1 stay as they are.
void JointWidthsSettle(float widths[2]) {
  if (std::fabs(widths[0]) < kZeroWidth && std::fabs(widths[1]) < kZeroWidth)
    widths[0] = widths[1] = SeamWork().currentSeamWidth;
}

int16_t SeamRecordRebuild(store::ValueHandle edgeValue, store::ValueHandle lineValue,
                          int16_t record, int16_t flag) {
  const int16_t edge = MasterOf(seams::SeamElementOf(edgeValue));
  const int16_t line = MasterOf(seams::SeamElementOf(lineValue));
  int16_t i = -1, side = 1, measured = 0;
  float widths[2] = {0, 0};
  const int16_t r0 = seams::SeamEntryAtJoint(edge, line, i, side, widths, measured);
  if (r0 < 1 || i < 0) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  if (r0 == 2) JointWidthsSettle(widths);
  if (r0 == 2 && i == n && flag <= 0) i = 0;
  const int absFlag = flag < 0 ? -flag : flag;
  if (i > n) return 0;

  if (r0 == 1 && i < n) {
    r.edge[i] = edge;
    r.seamLine[i] = line;
    if (flag >= 0) {
      r.width[i][0] = widths[0];
      r.width[i][1] = widths[1];
    }
  } else if (r0 == 2 && i < n && r.seamLine[i] == 0) {
    // An entry already standing here without a seam line takes the pair in place, so nothing
    // shifts and its corner columns stay.
    r.edge[i] = edge;
    r.seamLine[i] = line;
    r.direction[i] = side;
    r.width[i][0] = widths[0];
    r.width[i][1] = widths[1];
  } else if (r0 == 2) {
    if (n >= seams::kSeamEntriesMax) {
      // No column has room for another entry: the record stays as it is.
      seams::SeamMessageShow("nuref1");
      return 1;
    }
    // The slot that gets a fresh corner. With 4 entries and i = 2, absFlag 1 gives 2: entries 2
    // and 3 move whole to 3 and 4. absFlag 0 gives 3: the old corner item of entry 2 stays at 2
    // with the new edge, and slot 3 starts afresh.
    const int skip = i + 1 - absFlag;
    // Runs from the top down; an upward loop would copy entry i over all that follow.
    for (int k = n; k >= i + 1; --k) {
      seams::SeamEntryColumnsCopy(r, k - 1, k, true, k != skip);
      if (k != skip) seams::SeamCornerPartnerRepoint(record, r.corner[k], k - 1, k);
    }
    r.count = static_cast<int16_t>(n + 1);
    r.edge[i] = edge;
    r.seamLine[i] = line;
    r.widthLabel[i][0] = r.widthLabel[i][1] = 0;
    r.direction[i] = side;
    r.width[i][0] = widths[0];
    r.width[i][1] = widths[1];
    const int j = skip < r.count ? skip : 0;
    r.cornerLine[j] = r.cornerLine2[j] = r.cornerLine3[j] = r.cornerMark[j] = 0;
    r.corner[j] = seams::SeamCornerItem::Fresh();
    const int at = i;
    NotchMarkCopiesEach(r, [&](seams::SeamMarkBlock& b) {
      const int e = b.entry;
      // Marks beyond the joint always shift. For those of the neighbouring old edge the stroke
      // decides: if it crosses the new edge the mark must name slot i, else it stays with the old
      // edge, now at i - 1 for absFlag 1 and at i + 1 for absFlag 0.
      if (absFlag == 1) {
        if (e >= at) return ++b.entry, true;
        if (e >= at - 1 && StrokeCrossesEdge(b, edge)) return ++b.entry, true;
        return false;
      }
      if (e > at) return ++b.entry, true;
      if (e == at && !StrokeCrossesEdge(b, edge)) return ++b.entry, true;
      return false;
    });
  } else {
    return 0;
  }
  if (edge > 0) seams::EntryOwnerWrite(edge, -1, -1, edge);
  // NotchMarkExtendToSeamLine finds the lines of a record by this owner code and record number.
  if (line > 0) seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, record, line);
  Purge(record, flag);
  return 0;
}

}  // namespace notches
