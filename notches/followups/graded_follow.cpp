// The follow-up of notch definitions and seam-allowance records after a graded split or a graded
// curve.
#include "notches/followups/graded_follow.h"

#include <algorithm>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"
#include "grading/run/graded_points.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_common.h"
#include "notches/followups/follow_merge.h"
#include "notches/followups/follow_split.h"
#include "notches/followups/seam_rebuild.h"
#include "notches/snapshot_modes.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace notches {

namespace {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using seams::SeamWork;
using store::ValueHandle;

// The pick-table row that keeps, per size, the two parts of the split seam
// line.
constexpr int kSeamPartsRow = 3;
// Order flags of SeamRecordRebuild.
constexpr int16_t kPartsAfter = 0, kPartsInOrder = 1;

// The follow-up runs once per size. Geometry is cut or joined in each pass, but records name
// grading groups rather than single copies, so they are rewritten in the pass of the reference
// size alone.
bool ReferencePass(const grading::GradedPicks& picks) {
  return picks.followUpSize == picks.referenceSize;
}

bool IsNotchType(int16_t t) {
  return t == kRefNotchChain || t == kRefNotchCrossing || t == kRefNotchCorner;
}

// The grading group an element's records are stored under: its master, or
// the element itself when it has none. A copy the change has just deleted
// keeps its entry's master, and the records still name its group.
int16_t GroupOf(int16_t element) {
  int16_t kind = 0, size = 0, group = 0;
  if (element <= 0) return 0;
  store::ElementKindOf(element, &kind, &size, &group);
  // An element without a kind gives group 0, for which GroupUsersCollect adds nothing.
  if (kind == 0) return 0;
  return group != 0 ? group : element;
}

// Every user row of the element's group: the rows are kept in a table as
// large as one follow-up collects, so none is dropped nor written past.
void GroupUsersCollect(int16_t element, std::vector<ElementRefEntry>& rows) {
  const int16_t group = GroupOf(element);
  if (group == 0) return;
  // n starts at the rows already present, so calls for several elements add up in one table; the
  // table is grown for the call and then cut back to the rows in use.
  int32_t n = static_cast<int32_t>(rows.size());
  rows.resize(static_cast<size_t>(kFollowUsersMax));
  UsersCollect(group, rows.data(), kFollowUsersMax, n);
  rows.resize(static_cast<size_t>(n));
}

// The rows of one type (the notch types together), optionally of one record.
std::vector<ElementRefEntry> RowsOf(int32_t count, const ElementRefEntry* rows, int16_t type,
                                    int16_t record = 0) {
  std::vector<ElementRefEntry> out;
  for (int32_t i = 0; i < count; ++i) {
    // kRefNotchChain stands for all three notch types here; any other type is matched exactly.
    // Record 0 means rows of any record.
    const bool match = type == kRefNotchChain ? IsNotchType(rows[i].type) : rows[i].type == type;
    if (match && (record == 0 || rows[i].record == record)) out.push_back(rows[i]);
  }
  return out;
}

// The copies in the size being followed of one column of the loaded record.
std::vector<int16_t> CopiesInSize(const grading::GradedPicks& picks, const int16_t* column,
                                  int entries) {
  // Place i of the result belongs to entry i of the column, so callers can use one index for both.
  // Places are preset to 0, which callers read as no copy in this size.
  std::vector<int16_t> copies(static_cast<size_t>(entries), 0);
  if (entries > 0)
    grading::GradedCopiesInSize(picks.followUpSize, column, static_cast<int16_t>(entries),
                                copies.data());
  return copies;
}

// The first point of the snapshot's first element in a direction.
PointF SnapshotFirstEnd(const EditSnapshot& s, bool atEnd) {
  if (s.count < 1) return PointF{};
  return atEnd ? s.rows[0].end : s.rows[0].start;
}

// Stores the value's geometry as a new element with the attributes (its
// grading size among them) of `like`; 0 when refused.
int16_t StoreNew(ValueHandle v, int16_t like) {
  geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind <= 0) return 0;
  return seams::SeamElementOf(geometry::ValueGeometryStore(geometry::kStoreAsNew, SeamRef(like),
                                                           g.kind, g.info.data(), g.coords.data()));
}

// The number stays and just the geometry changes, so records and picks naming the element remain
// valid. A value without geometry changes nothing.
void Rewrite(int16_t element, ValueHandle v) {
  geometry::ValueGeom g = geometry::ValueGeomGet(v);
  if (g.kind <= 0) return;
  geometry::ValueGeometryStore(geometry::kStoreOverReference, SeamRef(element), g.kind,
                               g.info.data(), g.coords.data());
}

ValueHandle ListOf(const std::vector<int16_t>& elements) {
  ValueHandle list = store::ValueEmpty();
  for (int16_t e : elements) list = store::ValueListAppend(list, SeamRef(e));
  return list;
}

}  // namespace

// In each size, cuts that size's copy of the seam line where the edge was split and keeps the
// parts in the pick table; the reference pass also puts the two entries into the record. The
// answer is 0 if the record, the entry or a part is missing, and 1 otherwise, even where this size
// has no line to cut.
int16_t GradedSeamEdgeSplit(grading::GradedPicks& picks, const EditSnapshot& snapshot,
                            const ElementRefEntry& row, ValueHandle parts) {
  if (!seams::SeamRecordLoad(row.record)) return 0;
  // A copy, not a reference: the working record is loaded again further down, while e and the
  // direction must go on matching the entry found here.
  const SeamAllowanceRecord r = SeamWork().record;
  const int n = r.Entries();
  int e = -1;
  for (int i = 0; i < n && e < 0; ++i)
    if (r.edge[i] == row.element) e = i;
  if (e < 0) return 0;
  const int16_t p1 = FollowItem(parts, 1), p2 = FollowItem(parts, 2);
  if (p1 == 0 || p2 == 0) return 0;
  // The record names the lines by group, so the line to cut is looked up as the copy in the size
  // being followed.
  const std::vector<int16_t> lines = CopiesInSize(picks, r.seamLine, n);
  const int16_t line = lines[static_cast<size_t>(e)];
  PointF s1, e1;
  FollowEnds(p1, s1, e1);
  // The joint of the two parts: p1's end if p2 touches it, otherwise p1's start.
  const PointF at = FollowTouches(p2, e1) ? e1 : s1;
  int16_t half = 0;
  if (line > 0) {
    const ValueHandle foot = geometry::ElementFootPoint(
        SeamRef(line), geometry::PointValueMake(at.x, at.y), store::ValueEmpty());
    const ValueHandle halves = geometry::ValueSplitAt(geometry::ValueResolve(SeamRef(line)), foot,
                                                      geometry::ElementMidPoint(SeamRef(p1)));
    if (store::ValueCount(halves) >= 2 && halves.kind == store::kValueList) {
      // The first half stays under the old number and the second is stored with the old line's
      // attributes, so it lands in the same grading size.
      Rewrite(line, store::ValueListItems(halves, 1, 1));
      half = StoreNew(store::ValueListItems(halves, 2, 2), line);
      // The new part is a seam line like the one it came from; its grading
      // group is given after every size is done.
      int16_t code = 0, owner = 0;
      seams::EntryKeys keys;
      // If the line's keys can't be read, the new half is given code 0 and owner 0.
      if (seams::EntryKeysRead(line, keys)) code = keys.ownerCode, owner = keys.owner;
      if (half > 0) seams::EntryOwnerWrite(half, code, owner, 0);
    }
    // Set even when the cut failed; the row then holds the line alone, so its length shows whether
    // this size was really split.
    grading::GradedPickSet(
        picks, kSeamPartsRow, picks.followUpSize,
        ListOf(half > 0 ? std::vector<int16_t>{line, half} : std::vector<int16_t>{line}));
  }
  if (!ReferencePass(picks)) return 1;
  // Loaded afresh so that the rebuilds start from the stored record and not from whatever the
  // working record holds after the steps above.
  if (!seams::SeamRecordLoad(row.record)) return 1;
  const PointF a = SnapshotFirstEnd(snapshot, r.direction[e] == -1);
  // p1 not touching the point where the outline enters the edge means that p2 comes first; the
  // order of the calls and the flag then change together.
  if (!FollowTouches(p1, a)) {
    SeamRecordRebuild(SeamRef(p2), SeamRef(half), row.record, kPartsAfter);
    SeamRecordRebuild(SeamRef(p1), SeamRef(line), row.record, kPartsAfter);
  } else {
    SeamRecordRebuild(SeamRef(p1), SeamRef(line), row.record, kPartsInOrder);
    SeamRecordRebuild(SeamRef(p2), SeamRef(half), row.record, kPartsInOrder);
  }
  seams::SeamRecordStore(seams::kSeamStoreUpdate, row.record, seams::SeamWork().record);
  return 1;
}

// Notch definitions, seam lines and corner lines are followed in the reference pass alone, seam
// edges in every pass. The answer tells just whether a seam edge was followed; the other workers
// don't affect it.
int16_t GradedSplitFollowDispatch(grading::GradedPicks& picks, const EditSnapshot& snapshot,
                                  int32_t count, const ElementRefEntry* rows, ValueHandle parts) {
  const bool reference = ReferencePass(picks);
  int16_t followed = 0;
  if (reference) {
    // A definition is worked on once, all its blocks at a time.
    for (int32_t i = 0; i < count; ++i) {
      if (!IsNotchType(rows[i].type)) continue;
      bool seen = false;
      for (int32_t j = 0; j < i && !seen; ++j) seen = rows[j].record == rows[i].record;
      if (!seen) SplitFollowNotch(snapshot, rows[i], parts);
    }
  }
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamEdge && GradedSeamEdgeSplit(picks, snapshot, rows[i], parts) != 0)
      followed = 1;
  if (!reference) return followed;
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamLine) SplitFollowSeamListB(rows[i], parts);
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type == kRefSeamCornerLine) SplitFollowSeamListC(snapshot, rows[i], parts);
  return followed;
}

// Several edges became one curve, so this size's seam lines of those edges are joined into one as
// well. Just the record of the first row is loaded, so the rows should belong to one record.
int16_t GradedSeamEdgeReplace(const grading::GradedPicks& picks, int32_t count,
                              const ElementRefEntry* rows, ValueHandle value) {
  if (count <= 0) return 0;
  const int16_t record = rows[0].record;
  const int16_t fresh = FollowItem(value, 1);
  if (fresh == 0 || !seams::SeamRecordLoad(record)) return 0;
  const SeamAllowanceRecord r = SeamWork().record;
  const std::vector<int16_t> copies = CopiesInSize(picks, r.seamLine, r.Entries());
  std::vector<int16_t> lines;
  std::vector<int> entries;
  bool all = true;
  for (int32_t q = 0; q < count; ++q) {
    int found = -1;
    // An entry counts only if its line has a copy in this size. A row without such an entry clears
    // `all`, and the line is then joined but not laid along the merged edge.
    for (int i = 0; i < r.Entries() && found < 0; ++i)
      if (r.edge[i] == rows[q].element && copies[static_cast<size_t>(i)] != 0) found = i;
    if (found < 0) {
      all = false;
      continue;
    }
    // Two rows can lead to the same entry; its line must go into the chain just once.
    if (std::find(entries.begin(), entries.end(), found) != entries.end()) continue;
    entries.push_back(found);
    lines.push_back(copies[static_cast<size_t>(found)]);
  }
  if (lines.empty()) return 1;
  const int16_t line = FollowChainJoined(lines, fresh);
  if (line == 0) return 1;
  // The order in which the rows name the entries gives the sense of the merge: entries 2 and 3 are
  // ascending, 3 and 2 are not. A single entry counts as ascending.
  const bool ascending = entries.size() < 2 || entries[0] < entries[1];
  if (all) SeamLineAlongMergedEdge(r, entries, ascending, fresh, line);
  // The other sizes are finished once their line is joined; from here on the shared record
  // changes.
  if (!ReferencePass(picks) || !seams::SeamRecordLoad(record)) return 1;
  SeamRecordRebuild(SeamRef(fresh), SeamRef(line), record, ascending ? kPartsInOrder : kPartsAfter);
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  seams::SeamAllowanceUpdate(seams::kUpdateRecords, SeamRef(line));
  return 1;
}

// The reverse case: seam lines were replaced by one curve, so this size's edges beneath them are
// joined to match. The reference pass then rebuilds the entry and brings the notch definitions on
// those edges along. The caller's snapshot is overwritten on the way.
int16_t GradedSeamListBReplace(const grading::GradedPicks& picks, EditSnapshot& snapshot,
                               int32_t count, const ElementRefEntry* rows, ValueHandle value) {
  if (count <= 0) return 0;
  const int16_t record = rows[0].record;
  const int16_t fresh = FollowItem(value, 1);
  if (fresh == 0 || !seams::SeamRecordLoad(record)) return 0;
  const bool reference = ReferencePass(picks);
  SeamAllowanceRecord& work = SeamWork().record;
  const int n = work.Entries();
  if (n == 0) return 0;
  int start = -1;
  for (int k = 0; k < n && start < 0; ++k)
    if (work.seamLine[k] == rows[0].element) start = k;
  // If no entry names the first line any more, the first entry with an empty seam line is taken as
  // the start; with no such entry there is nothing to follow.
  if (start < 0) {
    for (int k = 0; k < n && start < 0; ++k)
      if (work.seamLine[k] == 0) start = k;
    if (start < 0) return 0;
    if (reference) {
      // The new seam line leaves the generated columns it stood in.
      for (int at : {start, (start + 1) % n}) {
        bool out = false;
        for (int16_t* c : {&work.cornerLine[at], &work.cornerLine2[at], &work.cornerLine3[at]})
          if (*c == fresh) *c = 0, out = true;
        if (out) break;
      }
    }
  }
  // Tells which way round the record the further lines lie. The reference pass goes forward if the
  // entry after the start has no seam line; the other sizes compare the places of the first two
  // rows.
  bool forward = true;
  if (reference) {
    forward = work.seamLine[(start + 1) % n] == 0;
  } else if (count >= 2) {
    int second = -1;
    for (int k = 0; k < n && second < 0; ++k)
      if (work.seamLine[k] == rows[1].element) second = k;
    if (second >= 0) {
      // Neighbours across the record's end need their own cases, as comparing indices would turn
      // them round. With 5 entries, start 0 and second 4 is backward, start 4 and second 0 is
      // forward; start 2 and second 1 is plainly backward.
      if (start == 0 && second == n - 1)
        forward = false;
      else if (start == n - 1 && second == 0)
        forward = true;
      else
        forward = second > start;
    }
  }
  // Copied because the working record is loaded again below, while the edge column is still read
  // from here.
  const SeamAllowanceRecord r = work;
  const std::vector<int16_t> edges = CopiesInSize(picks, r.edge, n);
  std::vector<int16_t> chain;
  if (edges[static_cast<size_t>(start)] != 0) chain.push_back(edges[static_cast<size_t>(start)]);
  // The j-th further row takes the j-th entry after the start entry, going
  // round the record's end either way.
  for (int32_t q = 1; q < count && q < n; ++q) {
    // The remainder of a negative number is negative in C++, hence the added n. With n = 5, start
    // = 1 and q = 2 going backward, -1 becomes 4. The bound q < n keeps the walk from coming back
    // to the start entry.
    const int k = forward ? (start + q) % n : ((start - q) % n + n) % n;
    const int16_t e = edges[static_cast<size_t>(k)];
    // Entries without an edge in this size, and edges already in the chain, are left out.
    if (e != 0 && std::find(chain.begin(), chain.end(), e) == chain.end()) chain.push_back(e);
  }
  if (chain.empty()) return 1;
  // The snapshot and the users must be taken before the join, because GroupFollowNotch later needs
  // the edges as they were, not as the joined curve.
  EditSnapshotTake(snapshot, kSnapshotList, 0, ListOf(chain));
  std::vector<ElementRefEntry> users;
  for (int16_t e : chain) GroupUsersCollect(e, users);
  const int16_t edge = FollowChainJoined(chain, fresh);
  // Other sizes need just the joined edge; the record and the notch definitions are left to the
  // reference pass.
  if (edge == 0 || !reference) return 1;
  if (!seams::SeamRecordLoad(record)) return 1;
  SeamRecordRebuild(SeamRef(edge), SeamRef(fresh), record, forward ? kPartsInOrder : kPartsAfter);
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  const int32_t nUsers = static_cast<int32_t>(users.size());
  for (int32_t u = 0; u < nUsers; ++u) {
    // Each notch definition is followed once, at its first row, with all its rows gathered into
    // one group; the joined edge is passed as the new element.
    if (!IsNotchType(users[static_cast<size_t>(u)].type)) continue;
    bool seen = false;
    for (int32_t v = 0; v < u && !seen; ++v)
      seen = users[static_cast<size_t>(v)].record == users[static_cast<size_t>(u)].record;
    if (seen) continue;
    const std::vector<ElementRefEntry> group =
        RowsOf(nUsers, users.data(), kRefNotchChain, users[static_cast<size_t>(u)].record);
    GroupFollowNotch(snapshot, static_cast<int32_t>(group.size()), group.data(), SeamRef(edge));
  }
  return 1;
}

// Notch definitions are followed first, record by record. After that just one kind of seam
// reference is served, in the order edge, line, corner line, and the first kind present ends the
// call with 1.
int16_t GradedGroupFollowDispatch(const grading::GradedPicks& picks, EditSnapshot& snapshot,
                                  int32_t count, const ElementRefEntry* rows, ValueHandle value) {
  int16_t answer = 0;
  if (ReferencePass(picks)) {
    std::vector<int16_t> records;
    for (int32_t i = 0; i < count; ++i)
      if (std::find(records.begin(), records.end(), rows[i].record) == records.end())
        records.push_back(rows[i].record);
    // The list holds every record among the rows, including those without notch rows, hence the
    // check for an empty group.
    for (int16_t record : records) {
      const std::vector<ElementRefEntry> notch = RowsOf(count, rows, kRefNotchChain, record);
      if (!notch.empty())
        answer =
            GroupFollowNotch(snapshot, static_cast<int32_t>(notch.size()), notch.data(), value);
    }
  }
  std::vector<ElementRefEntry> list = RowsOf(count, rows, kRefSeamEdge);
  if (!list.empty()) {
    GradedSeamEdgeReplace(picks, static_cast<int32_t>(list.size()), list.data(), value);
    return 1;
  }
  list = RowsOf(count, rows, kRefSeamLine);
  if (!list.empty()) {
    GradedSeamListBReplace(picks, snapshot, static_cast<int32_t>(list.size()), list.data(), value);
    return 1;
  }
  list = RowsOf(count, rows, kRefSeamCornerLine);
  // In other sizes corner lines are passed over and the answer stays 0, as it is set by the notch
  // step of the reference pass alone.
  if (!list.empty() && ReferencePass(picks)) {
    GroupFollowSeamList(static_cast<int32_t>(list.size()), list.data(), value);
    return 1;
  }
  return answer;
}

// Entry point for one size: collects the users by grading group and hands them to the split or the
// curve dispatcher. Any other mode, or a change without users, gives 0.
int16_t GradedSplitFollowUp(grading::GradedPicks& picks, EditSnapshot& s, int16_t mode,
                            ValueHandle value) {
  std::vector<ElementRefEntry> users;
  if (mode == kGradedFollowSplit) {
    // A split needs both parts and the old element; its users are those of the first snapshot row.
    if (store::ValueCount(value) < 2 || s.count < 1) return 0;
    GroupUsersCollect(s.rows[0].element, users);
    if (users.empty()) return 0;
    return GradedSplitFollowDispatch(picks, s, static_cast<int32_t>(users.size()), users.data(),
                                     value);
  }
  if (mode != kGradedFollowCurve) return 0;
  // A curve may replace several elements, so the users of every snapshot row are gathered into one
  // table.
  for (int i = 0; i < s.count; ++i) GroupUsersCollect(s.rows[i].element, users);
  if (users.empty()) return 0;
  return GradedGroupFollowDispatch(picks, s, static_cast<int32_t>(users.size()), users.data(),
                                   value);
}

}  // namespace notches
