// The follow-up of elements merged into one new element.
#include "notches/followups/follow_merge.h"

#include <algorithm>
#include <array>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/outlines/seam_points.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_common.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "notches/followups/seam_rebuild.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "notches/snapshot_modes.h"

namespace notches {

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using seams::SeamWork;

// The three reference types a notch definition can leave on an element. RowsOfType uses this set
// when asked for kRefNotchChain, so crossing and corner rows travel with chain rows.
bool IsNotchType(int16_t t) {
  return t == kRefNotchChain || t == kRefNotchCrossing || t == kRefNotchCorner;
}

bool RowsHold(int32_t count, const ElementRefEntry* rows, int16_t element) {
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].element == element) return true;
  return false;
}

// The rows of one type (or of the notch types), at most 200.
int32_t RowsOfType(int32_t count, const ElementRefEntry* rows, int16_t type,
                   std::array<ElementRefEntry, kMergeRowsMax>& out, int16_t record = 0) {
  int32_t n = 0;
  for (int32_t i = 0; i < count && n < kMergeRowsMax; ++i) {
    // kRefNotchChain stands for all notch types here, while other types must match exactly. A
    // record of 0 takes rows of every record.
    const bool match = type == kRefNotchChain ? IsNotchType(rows[i].type) : rows[i].type == type;
    if (match && (record == 0 || rows[i].record == record)) out[static_cast<size_t>(n++)] = rows[i];
  }
  return n;
}

int16_t NumberOfPoints(int16_t element) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(SeamRef(element));
  // A division needs both end points, so an element with fewer than two points still counts as 2.
  return static_cast<int16_t>(std::max(2, g.count()));
}

}  // namespace

int16_t FollowChainJoined(const std::vector<int16_t>& elements, int16_t model) {
  if (elements.empty()) return 0;
  store::ValueHandle list = store::ValueEmpty();
  // The order of elements is the order in which the pieces are chained, so callers pass them as
  // they follow one another.
  for (int16_t e : elements) list = store::ValueListAppend(list, SeamRef(e));
  store::ValueHandle curve;
  // When the division fails, nothing has been replaced yet and the elements keep their shapes.
  if (geometry::ChainEqualDivide(list, NumberOfPoints(model), curve) != 0) return 0;
  // The number elements[0] lives on with the new curve, so records that name it stay valid. The
  // other numbers must be taken out of the records by the caller.
  geometry::ElementGeometryReplace(1, list, curve);
  return elements[0];
}

void SeamLineAlongMergedEdge(const seams::SeamAllowanceRecord& r, const std::vector<int>& entries,
                             bool ascending, int16_t fresh, int16_t line) {
  if (entries.empty()) return;
  // Entries are row numbers in the order found, so a descending run is read from its back. With
  // entries {4, 3} and ascending false, firstE is 3 and lastE is 4, giving w0 = width[3][0] and w1
  // = width[4][1].
  const int firstE = ascending ? entries.front() : entries.back();
  const int lastE = ascending ? entries.back() : entries.front();
  const store::ValueHandle edge = seams::SeamEdgeReverse(r.direction[entries[0]], SeamRef(fresh));
  float w0 = r.width[firstE][0], w1 = r.width[lastE][1];
  // The side is read from the middle of the line's present shape, so this must come before the
  // line is replaced. Both widths change sign together, which keeps the offset on one side of the
  // edge.
  if (geometry::SeamPointSide(edge, geometry::ElementMidPoint(SeamRef(line))) < 0) {
    w0 = -w0;
    w1 = -w1;
  }
  store::ValueHandle offset = store::ValueEmpty();
  seams::SeamEdgeOffset(edge, w0, w1, offset);
  // Without an offset the line keeps the shape it got when the pieces were joined.
  if (store::ValueIsEmpty(offset)) return;
  PointF a, b;
  FollowEnds(line, a, b);
  // The feet of the line's old ends on the offset curve limit the new line, so it keeps its extent
  // although the offset may run further.
  const store::ValueHandle fa =
      geometry::ElementFootPoint(offset, geometry::PointValueMake(a.x, a.y), store::ValueEmpty());
  const store::ValueHandle fb =
      geometry::ElementFootPoint(offset, geometry::PointValueMake(b.x, b.y), store::ValueEmpty());
  store::ValueHandle part = offset;
  // The cut works on part in place, and an empty result leaves the line as it was.
  seams::SeamEdgePartBetween(part, fa, fb);
  if (!store::ValueIsEmpty(part)) geometry::ElementGeometryReplace(1, SeamRef(line), part);
}

// Works on the record of rows[0] alone, so callers pass rows of one record. The answer is 1 only
// when a crossing or corner notch has no readable mark; an unreadable record or a missing new
// element gives 0.
int16_t GroupFollowNotch(const EditSnapshot& s, int32_t count, const ElementRefEntry* rows,
                         store::ValueHandle merged) {
  if (count <= 0) return 0;
  NotchRecord rec;
  const int16_t record = rows[0].record;
  if (!NotchRecordRead(record, rec)) return 0;
  const int16_t fresh = FollowItem(merged, 1);
  if (fresh == 0) return 0;
  // Crossing and corner notches have no chain to edit. Their first block keeps the mark in
  // forward[0] and the reference element in forward[1], and only the latter can name a merged
  // element.
  if (rows[0].type != kRefNotchChain) {
    FollowMasterSelf(fresh);
    NotchDefBlock& blk = rec.blocks[0];
    NotchMarkBody body;
    if (blk.forward[0] == 0 || !NotchMarkRead(blk.forward[0], body)) return 1;
    if (blk.ReferenceElement() == rows[0].element) blk.forward[1] = fresh;
    // The definition is stored before the regeneration, which is handed just the mark's number and
    // not the edited blocks.
    NotchDefStore(0, rec.blockCount, record, rec.blocks);
    NotchGroupRegenerate(1, SeamRef(blk.forward[0]));
    return 0;
  }
  int16_t mark = 0;
  bool changed = false;
  // The search ends at the first block whose chain holds a merged element; later blocks are left
  // as they are.
  for (int b = 0; b < rec.blockCount && !changed; ++b) {
    NotchDefBlock& blk = rec.blocks[b];
    const int chainCount = blk.ChainEntries();
    // p3 and p2 become the first and last chain positions held by merged elements. Whatever stands
    // between them is replaced along with them.
    int p3 = -1, p2 = -1;
    for (int c = 0; c < chainCount; ++c) {
      if (!RowsHold(count, rows, blk.chain[c])) continue;
      if (p3 < 0) p3 = c;
      p2 = c;
    }
    if (p3 < 0) continue;
    // The snapshot still has the ends of the element as it was before the merge. Direction 1 means
    // the chain enters at its start, otherwise at its end, so a is the entry point and bEnd the
    // exit of position p3.
    const EditSnapshotRow* at = SnapshotRowOf(s, blk.chain[p3]);
    PointF a{}, bEnd{};
    if (at != nullptr) {
      a = blk.direction[p3] == 1 ? at->start : at->end;
      bEnd = blk.direction[p3] == 1 ? at->end : at->start;
    }
    PointF sPt, ePt;
    FollowEnds(fresh, sPt, ePt);
    int16_t dir;
    // One matching end is enough, since a run of several elements shares only its outer ends with
    // the new one. If neither end matches either way, the new start counts as the entry when it
    // lies nearer to a than to bEnd.
    if (FollowDistance(sPt, a) < kFollowEndTol || FollowDistance(ePt, bEnd) < kFollowEndTol)
      dir = 1;
    else if (FollowDistance(sPt, bEnd) < kFollowEndTol || FollowDistance(ePt, a) < kFollowEndTol)
      dir = -1;
    else
      dir = FollowDistance(sPt, a) < FollowDistance(sPt, bEnd) ? 1 : -1;
    // From here sPt is where the chain enters the new element and ePt where it leaves, whichever
    // way the element itself runs.
    if (dir == -1) std::swap(sPt, ePt);
    // The length the new element adds at its entry side and at its exit.
    const int16_t e3 = blk.chain[p3], e2 = blk.chain[p2];
    // The merge may have taken in elements that were not in the chain. Their lengths stand before
    // the first and after the last chain element in the snapshot, and the first spacing on the
    // affected side grows by them so the marks keep their places.
    if (s.count > 0) {
      int first = 0;
      while (first < s.count && s.rows[first].element != e3 && s.rows[first].element != e2) ++first;
      float l1 = 0;
      for (int i = 0; i < first && i < s.count; ++i) l1 += s.rows[i].length;
      // If the entry point is not on the first snapshot row, the snapshot runs against the chain,
      // and the leading length lies at the chain's exit. With row lengths 30 and 50 and only the
      // second in the chain, l1 is 30: it goes to forwardSpacing[0] when sPt touches the first
      // row, else to backwardSpacing[0].
      const bool offFirst = FollowDistance(sPt, s.rows[0].start) >= kFollowEndTol &&
                            FollowDistance(sPt, s.rows[0].end) >= kFollowEndTol;
      if (offFirst) {
        if (blk.backwardCount > 0) blk.backwardSpacing[0] += l1;
      } else if (blk.forwardCount > 0) {
        blk.forwardSpacing[0] += l1;
      }
      // The same from the other end. With lengths 50 and 20 and only the first row in the chain,
      // last is 0 and l2 is 20, added to backwardSpacing[0] when ePt touches the last row, else to
      // forwardSpacing[0].
      int last = s.count - 1;
      while (last >= 0 && s.rows[last].element != e3 && s.rows[last].element != e2) --last;
      float l2 = 0;
      for (int i = s.count - 1; i > last && i >= 0; --i) l2 += s.rows[i].length;
      const EditSnapshotRow& end = s.rows[s.count - 1];
      const bool offLast = FollowDistance(ePt, end.start) >= kFollowEndTol &&
                           FollowDistance(ePt, end.end) >= kFollowEndTol;
      if (offLast) {
        if (blk.forwardCount > 0) blk.forwardSpacing[0] += l2;
      } else if (blk.backwardCount > 0) {
        blk.backwardSpacing[0] += l2;
      }
    }
    blk.chain[p3] = fresh;
    blk.direction[p3] = dir;
    FollowMasterSelf(fresh);
    // The new element takes position p3 and the rest closes up. Chain {5, 7, 8, 9} with 7 and 8
    // merged has p3 = 1, p2 = 2 and drop = 1, and becomes {5, fresh, 9, 0} with a count of 3.
    const int drop = p2 - p3;
    for (int c = p3 + 1; c < chainCount; ++c) {
      const int from = c + drop;
      blk.chain[c] = from < chainCount ? blk.chain[from] : int16_t{0};
      blk.direction[c] = from < chainCount ? blk.direction[from] : int16_t{0};
    }
    blk.chainCount = static_cast<int16_t>(chainCount - drop);
    // Any mark of the group will do to name it for the regeneration, so a backward mark serves
    // when the block has no forward ones.
    mark = blk.forwardCount > 0 ? blk.forward[0] : blk.backward[0];
    changed = true;
  }
  NotchDefStore(0, rec.blockCount, record, rec.blocks);
  if (changed && mark > 0) NotchGroupRegenerate(1, SeamRef(mark));
  return 0;
}

// The merged elements were seam edges, so their separate seam lines are joined into one to match.
// The answer is 1 when no row leads to an entry with a seam line, or when the lines cannot be
// joined.
int16_t GroupFollowSeamListA(int32_t count, const ElementRefEntry* rows,
                             store::ValueHandle merged) {
  if (count <= 0) return 0;
  const int16_t record = rows[0].record;
  const int16_t fresh = FollowItem(merged, 1);
  if (fresh == 0 || !seams::SeamRecordLoad(record)) return 0;
  std::vector<int16_t> lines;
  std::vector<int> entries;
  bool all = true;
  {
    const SeamAllowanceRecord& r = SeamWork().record;
    for (int32_t q = 0; q < count; ++q) {
      int found = -1;
      for (int i = 0; i < r.Entries() && found < 0; ++i)
        if (r.edge[i] == rows[q].element && r.seamLine[i] != 0) found = i;
      // A row without an edge and seam line in the record means the entries do not cover the whole
      // merged edge. The line is then joined but not laid again along that edge.
      if (found < 0) {
        all = false;
        continue;
      }
      // An entry found twice must give its seam line once, or the line would be chained to itself.
      if (std::find(entries.begin(), entries.end(), found) != entries.end()) continue;
      entries.push_back(found);
      lines.push_back(r.seamLine[found]);
    }
  }
  if (lines.empty()) return 1;
  const int16_t line = FollowChainJoined(lines, fresh);
  if (line == 0) return 1;
  // The first two entries tell which way the rows run through the record: {2, 3} is ascending and
  // {3, 2} is not. A single entry counts as ascending.
  const bool ascending = entries.size() < 2 || entries[0] < entries[1];
  const SeamAllowanceRecord& r = SeamWork().record;
  if (all) SeamLineAlongMergedEdge(r, entries, ascending, fresh, line);
  // The rebuild comes after the join because it needs the number of the surviving line, and before
  // the store, which writes the shared work record.
  SeamRecordRebuild(SeamRef(fresh), SeamRef(line), record, ascending ? 1 : 0);
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  // Only the merged entry and its neighbours change.
  seams::SeamAllowanceUpdate(seams::kUpdateEntries, SeamRef(line));
  return 0;
}

// The mirror of GroupFollowSeamListA: the merged elements were seam lines, so the edges behind
// them are joined. The caller's snapshot is overwritten with those edges. The answer is 1 when
// there are no edges or they cannot be joined.
int16_t GroupFollowSeamListB(EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                             store::ValueHandle merged) {
  if (count <= 0) return 0;
  const int16_t record = rows[0].record;
  const int16_t fresh = FollowItem(merged, 1);
  if (fresh == 0 || !seams::SeamRecordLoad(record)) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  int i = -1;
  for (int k = 0; k < n && i < 0; ++k)
    if (r.seamLine[k] == rows[0].element) i = k;
  // When the record no longer names the old line, the first entry without a seam line is taken as
  // its place. If every entry has one, nothing is changed.
  if (i < 0) {
    for (int k = 0; k < n && i < 0; ++k)
      if (r.seamLine[k] == 0) i = k;
    if (i < 0) return 0;
    // The new seam line leaves the corner lines it stood in.
    for (int at : {i, (i + 1) % n}) {
      bool out = false;
      for (int16_t* c : {&r.cornerLine[at], &r.cornerLine2[at], &r.cornerLine3[at]})
        if (*c == fresh) *c = 0, out = true;
      if (out) break;
    }
  }
  std::vector<int16_t> edges;
  if (r.edge[i] != 0) edges.push_back(r.edge[i]);
  // An empty seam line in the next entry shows that the merged run goes on forward from i;
  // otherwise it is followed backward.
  const bool forward = r.seamLine[(i + 1) % n] == 0;
  // Entry i gave its edge above, so the walk starts one step on. Empty edges and edges already
  // listed are passed over.
  for (int32_t q = 1; q < count && q < n; ++q) {
    const int k = forward ? (i + q < n ? i + q : q - 1) : ((i - q) % n + n) % n;
    if (r.edge[k] != 0 && std::find(edges.begin(), edges.end(), r.edge[k]) == edges.end())
      edges.push_back(r.edge[k]);
  }
  if (edges.empty()) return 1;
  // The notch groups on these edges follow the merged edge afterwards.
  store::ValueHandle list = store::ValueEmpty();
  for (int16_t e : edges) list = store::ValueListAppend(list, SeamRef(e));
  // The snapshot and the users must be gathered before the join, which gives the first edge a new
  // shape and removes the others. GroupFollowNotch later needs their old ends and lengths.
  EditSnapshotTake(snapshot, kSnapshotList, 0, list);
  std::array<ElementRefEntry, kMergeUsersMax> users;
  int32_t nUsers = 0;
  for (int16_t e : edges) UsersCollect(e, users.data(), kMergeUsersMax, nUsers);
  const int16_t edge = FollowChainJoined(edges, fresh);
  if (edge == 0) return 1;
  if (!seams::SeamRecordLoad(record)) return 0;
  // The arguments swap roles compared with the edge case: here the joined element is the edge and
  // the new element is the seam line.
  SeamRecordRebuild(SeamRef(edge), SeamRef(fresh), record, forward ? 1 : 0);
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  std::array<ElementRefEntry, kMergeRowsMax> group;
  for (int32_t u = 0; u < nUsers; ++u) {
    if (users[static_cast<size_t>(u)].type != kRefNotchChain) continue;
    bool seen = false;
    // Each record is handled at its first row, because RowsOfType gathers all its notch rows in
    // one go. A second pass would add the lengths to the spacings again.
    for (int32_t v = 0; v < u && !seen; ++v)
      seen = users[static_cast<size_t>(v)].record == users[static_cast<size_t>(u)].record;
    if (seen) continue;
    const int32_t m = RowsOfType(nUsers, users.data(), kRefNotchChain, group,
                                 users[static_cast<size_t>(u)].record);
    // The joined edge keeps the number of edges[0] and plays the part of the new element for these
    // notches.
    GroupFollowNotch(snapshot, m, group.data(), SeamRef(edge));
  }
  return 0;
}

// Takes the new element into the corner lines of one entry. It looks first for an entry that
// already names the element, then for a seam line ending at it, and changes nothing if neither is
// found.
int16_t GroupFollowSeamList(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged) {
  if (count <= 0) return 0;
  const int16_t record = rows[0].record;
  const int16_t fresh = FollowItem(merged, 1);
  if (fresh == 0 || !seams::SeamRecordLoad(record)) return 0;
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  int p = -1;
  for (int k = 0; k < n; ++k)
    if (r.cornerLine[k] == fresh || r.cornerLine2[k] == fresh || r.cornerLine3[k] == fresh) p = k;
  if (p < 0) {
    PointF fs, fe;
    FollowEnds(fresh, fs, fe);
    for (int k = 0; k < n && p < 0; ++k) {
      if (r.seamLine[k] == 0) continue;
      PointF a, b;
      FollowEnds(r.seamLine[k], a, b);
      // An entry's corner lies at the start of its seam line, so a touch at the end belongs to the
      // next entry. With n = 4, a touch at the end of entry 3 gives p = 0.
      if (FollowDistance(a, fs) < kFollowEndTol || FollowDistance(a, fe) < kFollowEndTol)
        p = k;
      else if (FollowDistance(b, fs) < kFollowEndTol || FollowDistance(b, fe) < kFollowEndTol)
        p = (k + 1) % n;
    }
  }
  if (p < 0) return 0;
  SeamEntryHoldMark(p, 1);
  seams::EntryOwnerWrite(fresh, seams::kOwnerCodeSeam, record, fresh);
  // The first free one of the three corner slots takes the element.
  for (int16_t* c : {&r.cornerLine[p], &r.cornerLine2[p], &r.cornerLine3[p]}) {
    if (*c != 0) continue;
    *c = fresh;
    break;
  }
  // Regenerated through entry p's seam line (or any the record has).
  int16_t line = r.seamLine[p];
  for (int k = 0; k < n && line == 0; ++k) line = r.seamLine[k];
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  if (line != 0) seams::SeamAllowanceUpdate(seams::kUpdateRecords, SeamRef(line));
  return 0;
}

// Runs in two passes: first the notch marks that name a merged element are pointed at the new one,
// then the records are updated. Thus an update meets no mark still waiting to be changed.
int16_t GroupFollowMarkItem(int32_t count, const ElementRefEntry* rows, store::ValueHandle merged) {
  const int16_t fresh = FollowItem(merged, 1);
  if (fresh == 0) return 0;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  for (int32_t q = 0; q < count; ++q) {
    if (!seams::SeamRecordLoad(rows[q].record)) continue;
    for (int16_t m : SeamWork().record.notchMark) {
      int16_t kind = 0, attrs[store::kAttrCount];
      float extent[4];
      if (m <= 0 || store::ElementGet(1, m, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
          kind != seams::kSeamMarkKind)
        continue;
      seams::SeamMarkBlock b;
      seams::SeamMarkBlockFromFloats(rec.data(), b);
      // The record's marks can be of other types or sit on other elements, and those stay
      // untouched.
      if (b.markType != seams::kMarkTypeNotch || b.element != rows[q].element) continue;
      b.element = fresh;
      // Just the mark block inside rec is rewritten; the rest of rec and aux goes back as it was
      // read.
      seams::SeamMarkBlockToFloats(b, rec.data());
      int16_t number = m;
      store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, rec.data(), aux.data());
    }
    seams::SeamRecordStore(seams::kSeamStoreUpdate, rows[q].record, seams::SeamWork().record);
  }
  int16_t line = fresh;
  for (int32_t q = 0; q < count; ++q) {
    bool seen = false;
    // Several rows may share a record, and one update per record is enough.
    for (int32_t v = 0; v < q && !seen; ++v) seen = rows[v].record == rows[q].record;
    if (seen || !seams::SeamRecordLoad(rows[q].record)) continue;
    const SeamAllowanceRecord& r = SeamWork().record;
    for (int k = 0; k < r.Entries(); ++k)
      if (r.seamLine[k] != 0) {
        line = r.seamLine[k];
        break;
      }
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, SeamRef(line));
  }
  return 0;
}

int16_t GroupFollowRun(EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                       store::ValueHandle merged) {
  // Distinct record numbers in the order first met, for the notch pass alone. The seam workers
  // below pick their rows straight from the full list.
  int16_t records[kMergeRecordsMax] = {};
  int nRecords = 0;
  for (int32_t i = 0; i < count && nRecords < kMergeRecordsMax; ++i) {
    bool seen = false;
    for (int k = 0; k < nRecords && !seen; ++k) seen = records[k] == rows[i].record;
    if (!seen) records[nRecords++] = rows[i].record;
  }
  std::array<ElementRefEntry, kMergeRowsMax> list;
  // Notches go first because GroupFollowSeamListB takes the snapshot anew, and this pass still
  // needs the one of the merged elements. They go record by record since GroupFollowNotch reads
  // only the record of its first row.
  for (int k = 0; k < nRecords; ++k) {
    const int32_t m = RowsOfType(count, rows, kRefNotchChain, list, records[k]);
    if (m > 0) GroupFollowNotch(snapshot, m, list.data(), merged);
  }
  // Edge rows settle the seam side alone, then seam-line rows do. Corner lines and notch marks are
  // looked at only when the merged elements were neither.
  int32_t m = RowsOfType(count, rows, kRefSeamEdge, list);
  if (m > 0) {
    GroupFollowSeamListA(m, list.data(), merged);
    return 0;
  }
  m = RowsOfType(count, rows, kRefSeamLine, list);
  if (m > 0) {
    GroupFollowSeamListB(snapshot, m, list.data(), merged);
    return 0;
  }
  m = RowsOfType(count, rows, kRefSeamCornerLine, list);
  if (m > 0) GroupFollowSeamList(m, list.data(), merged);
  m = RowsOfType(count, rows, kRefSeamNotchElement, list);
  if (m > 0) GroupFollowMarkItem(m, list.data(), merged);
  return 0;
}

}  // namespace notches
