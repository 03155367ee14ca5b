// The making of a seam allowance, its width walk and the hold of corners.
#include "seams/seam_create.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain_orientation.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "notch_records/ref_index.h"
#include "seams/seam_hold_mark.h"
#include "platform/trace.h"
#include "seams/seam_command.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "display/views/sizes_show_modes.h"
#include "store/environment/view_file_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Turns a chain of pattern edges into the entries of a seam work record, and sets or shows the
// hold of corners in stored records. A creation orients the chain into its tables, copies edges
// and directions to the record, fills in widths and corner items, and last of all releases an
// older seam allowance found in the chain. The tables count from 1 and the record's arrays from 0,
// so table entry k belongs to record index k - 1. The hold functions work on the shared record of
// SeamWork instead, which has to be loaded before a corner is looked up in it.
constexpr float kSamePoint = 0.001f;
// Widths up to this size count as zero in SeamWidthsApply, which then leaves a curve edge
// untrimmed.
constexpr float kZeroWidth = 0.01f;

void Ends(ValueHandle v, PointF& first, PointF& last) {
  ValueHandle a, b;
  geometry::ValueEndPoints(v, a, b, first, last);
}

// Text settings in their temporary state while a creation runs.
struct TextTemporary {
  TextTemporary() { SeamTextSettings(store::kTextDisplayRestore, 1); }
  // Runs on each way out of the creation, its early returns included, so the temporary state
  // cannot outlast it.
  ~TextTemporary() { SeamTextSettings(store::kTextDisplayRestore, 2); }
};

void DrawValue(ValueHandle v, int16_t colour) {
  if (!store::ValueIsEmpty(v)) display::ValueHighlight(display::kHighlightAlways, v, colour);
}

// The seam element a pick names: itself, or the seam line of a picked
// pattern edge at the pick point. 0 with the user told when there is none.
int16_t SeamElementOfPick(ValueHandle item) {
  int16_t e = SeamElementOf(item);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k)) return 0;
  if (k.ownerCode == kOwnerCodeSeam) return e;
  ValueHandle line;
  if (SeamLineOfEdge(item, geometry::ValuePickPoint(item), line) != 0) {
    SeamMessageShow("nuerr1");
    return 0;
  }
  // The line found through the edge passes the same owner-code test as a direct pick, so callers
  // get a seam element or 0.
  e = SeamElementOf(line);
  if (e == 0 || !EntryKeysRead(e, k) || k.ownerCode != kOwnerCodeSeam) {
    SeamMessageShow("nuerr1");
    return 0;
  }
  return e;
}

// The record of a seam element (through its master for a graded copy) and
// the base element; 0 when it has none.
int16_t RecordOf(int16_t element, int16_t& base) {
  EntryKeys k;
  if (!EntryKeysRead(element, k)) return 0;
  base = element;
  if (k.owner != 0) return k.owner;
  EntryKeys m;
  // An element that is its own master has no other entry to look in. Only one step is taken, so
  // the master must carry the owner itself.
  if (k.master == 0 || k.master == element || !EntryKeysRead(k.master, m)) return 0;
  base = k.master;
  return m.owner;
}

// Copies the current draw attributes when made and puts them back when its scope ends, so drawing
// in between leaves the caller's settings as they were.
struct AttrsKept {
  display::DrawAttrs saved = display::DrawAttrsCurrent();
  ~AttrsKept() { display::DrawAttrsCurrent() = saved; }
};

}  // namespace

// Walks the chain with a running point: the end of each edge nearer to it becomes that entry's
// start, and the other end becomes the running point for the next edge. For edges (0,0)-(10,0) and
// (20,0)-(10,0) the walk starts at (0,0), the first edge gets direction 1, and the second gets -1
// with its chain start at (10,0).
int16_t SeamEdgeChainSet(SeamCreationTables& t, ValueHandle list) {
  const int n = store::ValueCount(list);
  // The upper bound keeps k inside the tables, which have kSeamEntriesMax + 1 slots, and p one
  // more for p[n + 1].
  if (n < 2 || n > kSeamEntriesMax) return 1;
  t.n = static_cast<int16_t>(n);
  PointF s1, e1, s2, e2;
  const ValueHandle first = store::ValueListItems(list, 1, 1);
  Ends(first, s1, e1);
  Ends(store::ValueListItems(list, 2, 2), s2, e2);
  const float closest =
      std::min({geometry::PointDistanceF(s1, s2), geometry::PointDistanceF(s1, e2),
                geometry::PointDistanceF(e1, s2), geometry::PointDistanceF(e1, e2)});
  const float fromStart =
      std::min(geometry::PointDistanceF(s1, s2), geometry::PointDistanceF(s1, e2));
  // The walk begins at the end of edge 1 that does not touch edge 2. If both ends touch it, as in
  // a closed chain of two edges, the start counts as the touching end and the walk begins at e1.
  PointF running = fromStart <= closest + kSamePoint ? e1 : s1;
  t.turningSense =
      geometry::ChainOrientationGet(list, geometry::PointValueMake(running.x, running.y));
  // An undecided orientation is taken as 1, so the tables and the work record get a definite side.
  if (t.turningSense == 0) t.turningSense = 1;
  for (int k = 1; k <= n; ++k) {
    const ValueHandle item = store::ValueListItems(list, k, k);
    PointF start, end;
    Ends(item, start, end);
    t.edge[k] = SeamElementOf(item);
    // The test is strict, so an edge whose two ends are equally near counts as running against the
    // chain.
    if (geometry::PointDistanceF(running, start) < geometry::PointDistanceF(running, end)) {
      t.direction[k] = 1;
      t.p[k] = start;
      running = end;
      t.e[k] = SeamEdgeReverse(1, item);
    } else {
      t.direction[k] = -1;
      t.p[k] = end;
      running = start;
      t.e[k] = SeamEdgeReverse(0, item);
    }
    // Drops what an earlier creation left in these entries, since SeamCreationDraw draws whichever
    // of these values is not empty.
    t.s[k] = t.c[k] = store::ValueEmpty();
  }
  t.p[n + 1] = t.p[1];
  return 0;
}

int16_t SeamChainPointNearest(const SeamCreationTables& t, PointF point) {
  const int16_t q = SeamCornerNearest(t, point);
  // With n = 4, a point beside the chain start gives 5, so that a width given there covers the
  // entries up to 4.
  return q == 1 ? static_cast<int16_t>(t.n + 1) : q;
}

int16_t SeamWidthsApply(SeamCreationTables& t, SeamWidths& widths, int16_t p, int16_t q, float w) {
  auto& tw = widths.w;
  const AttrsKept kept;
  for (int16_t k = p; k < q && k <= t.n; ++k) {
    // The trimmed curve replaces t.e[k], so a new width for this entry after a step back works on
    // the trimmed edge.
    if (std::fabs(w) > kZeroWidth && store::ValueKindGet(t.e[k]) == store::kValueCurve)
      t.e[k] = SeamEdgeTrimApply(t.e[k]);
    // With an end width of 10 on entry 2 and w = -15 for entry 3 alone, the product is negative
    // and entry 3 runs from 10 to 15. Entry 1 has no predecessor, hence p >= 2.
    if (q - p == 1 && p >= 2 && w * tw[p - 1][1] < 0) {
      tw[k][0] = tw[p - 1][1];
      tw[k][1] = -w;
    } else {
      tw[k][0] = tw[k][1] = w;
    }
    // Only the offset takes the sign of the turning sense. With sense -1 and width 10 the edge is
    // offset by -10, while the table and the label keep 10.
    const float sign = t.turningSense < 0 ? -1.0f : 1.0f;
    ValueHandle s;
    SeamEdgeOffset(t.e[k], sign * tw[k][0], sign * tw[k][1], s);
    t.s[k] = s;
    DrawValue(s, 3);
    SeamWidthLabelDraw(t.p[k], t.p[k + 1], tw[k][0], tw[k][1], 3);
  }
  return 0;
}

int16_t SeamCreationDraw(const SeamCreationTables& t, const SeamWidths& widths, int16_t mode,
                         int16_t p) {
  if (store::ViewModeFlagIo(store::kRowFileGet, 0, 0) != 1) return 0;
  const auto& tw = widths.w;
  const AttrsKept kept;
  for (int k = 1; k <= t.n; ++k) {
    DrawValue(t.e[k], 24);
    // In mode 1 entries from p on have no width yet, so only their edges are drawn; p = 3 shows
    // the seam lines of entries 1 and 2.
    if (mode == 1 && k >= p) continue;
    DrawValue(t.s[k], 3);
    if (mode != 1) DrawValue(t.c[k], 3);
    SeamWidthLabelDraw(t.p[k], t.p[k + 1], tw[k][0], tw[k][1], 3);
  }
  return 0;
}

// p is the first entry still without a width. With n = 4, a point at chain point 3 and width 10
// fill entries 1 and 2 and move p to 3; a point at the chain start then gives q = 5, fills 3 and
// 4, and p = 5 marks the chain as complete.
std::optional<SeamWidths> SeamWidthsAsk(SeamCreationTables& t) {
  SeamWidths widths;
  auto& tw = widths.w;
  t.p[t.n + 1] = t.p[1];
  int16_t p = 1;
  // Every pass takes one answer; the bound only guards against a broken
  // input source that never ends.
  for (int pass = 0; pass < 10000; ++pass) {
    const ValueHandle point = SeamPointAsk("nuhaba1", 1);
    PointF at;
    if (!geometry::ValuePointGet(point, at)) {
      if (!SeamSteppedBack()) {
        // An answer that is neither a point nor a step back ends the walk, and counts as success
        // only once entry n has its width.
        if (p > t.n) return widths;
        return std::nullopt;
      }
      if (p > 1) {
        // A step back gives up one entry, not the whole last answer: if that covered entries 1 and
        // 2, p goes from 3 to 2 and entry 1 keeps its width. The preview and label are drawn again
        // in colour 0 before the entry is asked anew.
        --p;
        DrawValue(t.s[p], 0);
        SeamWidthLabelDraw(t.p[p], t.p[p + 1], tw[p][0], tw[p][1], 0);
      }
      continue;
    }
    const ValueHandle number = SeamNumberAsk("nuhaba2");
    // Backing out of the number returns to the point question, while an empty number without a
    // step back counts as width 0.
    if (store::ValueIsEmpty(number) && SeamSteppedBack()) continue;
    float w = number.kind == store::kValueNumber ? store::ValueNumberGet(number) : 0.0f;
    // A NaN would pass the comparison with 1000, so it needs the isfinite test.
    if (!std::isfinite(w) || std::fabs(w) > 1000.0f) w = 0;
    const int16_t q = SeamChainPointNearest(t, at);
    // The point lies where the walk already stands, so no entry would be covered; the number is
    // dropped and a point asked again.
    if (q == p) continue;
    if (q < p) {
      if (p > 1) return widths;
      return std::nullopt;
    }
    SeamWidthsApply(t, widths, p, q, w);
    p = q;
  }
  return std::nullopt;
}

int16_t SeamEdgesGroupLink(SeamCreationTables& t, ValueHandle points) {
  if (store::ValueCount(points) != 2) return 1;
  const ValueHandle a = store::ValueListItems(points, 1, 1);
  const ValueHandle b = store::ValueListItems(points, 2, 2);
  int16_t view = 0, position[2] = {0, 0};
  display::ValuePositionGet(a, view, position);
  display::ViewSelect(view);
  const int16_t base = display::DrawAttrsCurrent().size;
  // One size at a time is shown before the chain is traced through the same two points, here the
  // base size and in the loop below each selected one.
  display::ViewSizesShow(display::kSizesShowOnly, view, base, base);
  const ValueHandle chain = store::EdgeChainThrough(a, b);
  const int n = store::ValueCount(chain);
  if (n == 0) return 1;
  std::vector<int16_t> edges;
  for (int i = 1; i <= n; ++i) {
    const int16_t e = SeamElementOf(store::ValueListItems(chain, i, i));
    EntryKeys k;
    // A first edge with another element as master is already a linked copy, so the user must agree
    // before its link is overwritten. Later edges are not checked.
    if (i == 1 && EntryKeysRead(e, k) && k.master != 0 && k.master != e) {
      if (!SeamOkCancel("numes10")) {
        display::ViewSizesShow(display::kSizesShowOnly, view, base, base);
        return 1;
      }
    }
    // Makes the base edge its own master; the two -1 values leave its owner code and owner as they
    // are.
    EntryOwnerWrite(e, -1, -1, e);
    edges.push_back(e);
  }
  for (int16_t s = 1; s <= 100; ++s) {
    if (t.sizeSelect[s - 1] == 0 || s == base) continue;
    display::ViewSizesShow(display::kSizesShowOnly, view, s, s);
    const ValueHandle copy = store::EdgeChainThrough(a, b);
    // Copies are paired by position, copy i taking edges[i - 1] as its master, so a chain of
    // another length cannot be matched.
    if (store::ValueCount(copy) != n) {
      t.sizeSelect[s - 1] = 0;
      continue;
    }
    for (int i = 1; i <= n; ++i)
      EntryOwnerWrite(SeamElementOf(store::ValueListItems(copy, i, i)), -1, -1,
                      edges[static_cast<size_t>(i - 1)]);
  }
  display::ViewSizesShow(display::kSizesShowOnly, view, base, base);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

int16_t PieceSeamLinesPurge(ValueHandle chain, SeamWorkRecord& work) {
  const int n = store::ValueCount(chain);
  for (int i = 1; i <= n; ++i) {
    const int16_t e = SeamElementOf(store::ValueListItems(chain, i, i));
    EntryKeys k, rk;
    if (e == 0 || !EntryKeysRead(e, k) || k.ownerCode != kOwnerCodeSeam) continue;
    if (k.owner == 0 || !EntryKeysRead(k.owner, rk) || rk.kind != kSeamRecordKind) continue;
    // Read into the save copy because work.record already holds the new seam allowance when
    // SeamAllowanceCreate calls this.
    SeamAllowanceRecord& old = work.saveCopy;
    if (!SeamRecordRead(k.owner, old)) continue;
    std::vector<int16_t> lines;
    for (int j = 0; j < old.Entries(); ++j)
      for (int16_t l : {old.seamLine[j], old.cornerLine[j], old.cornerLine2[j], old.cornerLine3[j]})
        if (l != 0) lines.push_back(l);
    const int count = ElementCountOf(1);
    for (int16_t m = 1; m <= count; ++m) {
      EntryKeys mk;
      if (!EntryKeysRead(m, mk) || mk.kind < 1 || mk.kind > 100) continue;
      // Matching by master also finds the copies of a line in other sizes, not just the line in
      // the chain.
      if (std::find(lines.begin(), lines.end(), mk.master) == lines.end()) continue;
      int16_t number = m;
      store::ElementUpdate(store::kUpdateColour, 1, 0, &number, 7, nullptr, nullptr);
      // Clears the owner code and owner but keeps the master, so the released copies stay linked
      // to their base line.
      EntryOwnerWrite(m, 0, 0, -1);
    }
    notches::RefIndexRemove(notches::kRefByNumber, k.owner, store::ValueEmpty());
    store::ElementDelete(1, k.owner);
    return 0;
  }
  return 0;
}

int16_t SeamAllowanceCreate(int16_t code, SeamCreationTables& t, SeamWorkRecord& work) {
  const TextTemporary text;
  t.n = 0;
  const int16_t savedSize = display::DrawAttrsCurrent().size;
  ValueHandle chain;
  if (code == 1 || code == 13 || code == 56) {
    const ValueHandle points = SeamPointAsk("nuisro1", 2);
    if (store::ValueCount(points) != 2) return 1;
    if (code == 56 && SeamEdgesGroupLink(t, points) != 0) return 1;
    const ValueHandle a = store::ValueListItems(points, 1, 1);
    int16_t view = 0, position[2] = {0, 0};
    display::ValuePositionGet(a, view, position);
    display::ViewSelect(view);
    // Shows only the size the creation started in, so the chain is traced in that size.
    display::ViewSizesShow(display::kSizesShowOnly, view, savedSize, savedSize);
    chain = store::EdgeChainThrough(a, store::ValueListItems(points, 2, 2));
    if (store::ValueCount(chain) == 0) {
      SeamOkBox("nuisro3");
      return 1;
    }
  } else {
    chain = SeamPickAsk("nuisro2", -1000);
    if (store::ValueCount(chain) < 1) return 1;
  }
  // A chain outside 2..100 edges is refused before anything is filled.
  if (SeamEdgeChainSet(t, chain) != 0) return 1;
  const int16_t colour = display::DrawAttrsCurrent().colour;
  SeamAllowanceRecord& r = work.record;
  r.count = t.n;
  r.size = savedSize;
  work.turningSense = t.turningSense;
  for (int k = 1; k <= t.n; ++k) {
    r.edge[k - 1] = t.edge[k];
    r.direction[k - 1] = t.direction[k];
    // Each edge becomes its own master, the form SeamEdgesGroupLink gives base edges, with its
    // owner fields untouched.
    EntryOwnerWrite(t.edge[k], -1, -1, t.edge[k]);
  }
  if (code == 1 || code == 2 || code == 56) {
    const std::optional<SeamWidths> widths = SeamWidthsAsk(t);
    if (!widths) return 1;
    for (int k = 1; k <= t.n; ++k) {
      r.width[k - 1][0] = widths->w[k][0];
      r.width[k - 1][1] = widths->w[k][1];
      r.corner[k - 1] = SeamCornerItem::Fresh();
    }
    if (SeamCornerCodesAssign(t, work) != 0) return 1;
  } else {
    // Code 13 comes here: no width walk and no corner codes, just one width for both ends of each
    // entry and a mark state of 1.
    for (int k = 0; k < t.n; ++k) {
      r.width[k][0] = r.width[k][1] = work.currentSeamWidth;
      r.corner[k] = SeamCornerItem::Fresh();
      r.corner[k].markState = 1;
    }
  }
  display::DrawAttrsCurrent().size = savedSize;
  display::DrawAttrsCurrent().colour = colour;
  // Comes after the last return that abandons the creation, so a user who backs out keeps the old
  // seam allowance.
  PieceSeamLinesPurge(chain, work);
  return 0;
}

// Seam lines are searched before corner lines and marks, and only they heed the side. With 4
// entries, side 2 of the line at index 1 gives corner 2, and at index 3 it wraps round to corner
// 0.
int SeamPickedCorner(int16_t element, int16_t side) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  for (int j = 0; j < n; ++j)
    if (r.seamLine[j] == element) return side == 2 ? (j + 1 < n ? j + 1 : 0) : j;
  for (int j = 0; j < n; ++j)
    if (r.cornerLine[j] == element || r.cornerLine2[j] == element || r.cornerLine3[j] == element ||
        r.cornerMark[j] == element)
      return j;
  return -1;
}

// Takes one pick per pass until an empty one. A pick that leads to no record or no corner is
// passed over and the next one asked for.
int16_t SeamEntryHoldSet(int16_t value) {
  const AttrsKept kept;
  SeamWork().record.Clear();
  bool changed = false;
  for (int pass = 0; pass < 10000; ++pass) {
    const ValueHandle pick = SeamPickAsk("numod1", 1);
    if (store::ValueCount(pick) == 0) break;
    const ValueHandle item = store::ValueListItems(pick, 1, 1);
    const int16_t e = SeamElementOfPick(item);
    if (e == 0) continue;
    int16_t base = 0;
    const int16_t record = RecordOf(e, base);
    if (record == 0 || !SeamRecordLoad(record)) {
      SeamMessageShow("nuerr1");
      continue;
    }
    // Which end of the line the pick lies nearer.
    PointF a, b, at{};
    Ends(SeamRef(e), a, b);
    geometry::ValuePointGet(geometry::ValuePickPoint(item), at);
    const ValueHandle foot =
        geometry::ElementFootPoint(SeamRef(e), geometry::PointValueMake(at.x, at.y), ValueHandle{});
    PointF f = at;
    geometry::ValuePointGet(foot, f);
    // Equal distances give side 1, the start of the line.
    const int16_t side = geometry::PointDistanceF(f, b) < geometry::PointDistanceF(f, a) ? 2 : 1;
    // The record lists base elements, so a graded copy is looked up by its master's number,
    // although the side was measured on the copy itself.
    const int j = SeamPickedCorner(base, side);
    if (j < 0) continue;
    SeamEntryHoldMark(j, value);
    // Stored after each pick, because the next pick may load another record over the work record.
    SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
    changed = true;
  }
  return changed ? 0 : 1;
}

int16_t SeamHoldMarksShow(ValueHandle value, int16_t entry) {
  const AttrsKept kept;
  if (store::ValueCount(value) == 0) {
    const int count = ElementCountOf(1);
    for (int16_t n = 1; n <= count; ++n) {
      EntryKeys k;
      // Each load replaces the shared work record, so whatever a caller had in it is gone
      // afterwards.
      if (!EntryKeysRead(n, k) || k.kind != kSeamRecordKind || !SeamRecordLoad(n)) continue;
      const SeamAllowanceRecord& r = SeamWork().record;
      for (int i = 0; i < r.Entries(); ++i)
        if (r.corner[i].hold == 1 && r.edge[i] != 0) SeamEntryHoldMark(i, 1);
    }
    return 0;
  }
  const int16_t e = SeamElementOfPick(store::ValueListItems(value, 1, 1));
  if (e == 0) return 1;
  int16_t base = 0;
  const int16_t record = RecordOf(e, base);
  EntryKeys rk;
  if (record == 0 || !EntryKeysRead(record, rk) || rk.kind != kSeamRecordKind ||
      !SeamRecordLoad(record)) {
    SeamMessageShow("nuerr1");
    return 1;
  }
  const SeamAllowanceRecord& r = SeamWork().record;
  for (int i = 0; i < r.Entries(); ++i) {
    // Entry counts from 1 and i from 0: entry 2 draws only index 1, and 0 lets all entries
    // through.
    if (entry != 0 && i != entry - 1) continue;
    if (r.corner[i].hold == 1 && r.edge[i] != 0) SeamEntryHoldMark(i, 1);
  }
  return 0;
}

}  // namespace seams
