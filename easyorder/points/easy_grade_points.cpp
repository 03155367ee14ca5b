// The grading-point table.
#include "easyorder/points/easy_grade_points.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "display/draw/element_draw.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/easy_grade_text.h"
#include "files/interface_file.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

// Both the first best distance and the limit of the unbounded searches. NearestOf compares with a
// strict less-than, so a point 9999.9 or farther away counts as not found.
constexpr float kStartBest = 9999.9f;
constexpr float kJoinFactor = 0.05f;  // times the unit scale: the same point
constexpr float kNearFactor = 3.0f;   // times the unit scale: a pick finds a point

float Distance(const EasyGradePoint& p, geometry::PointF q) {
  return static_cast<float>(
      std::hypot(static_cast<double>(p.x) - q.x, static_cast<double>(p.y) - q.y));
}

// Distance(p, q) < limit, the distance worked out only near the limit.
bool Closer(const EasyGradePoint& p, geometry::PointF q, float limit) {
  // The squares spare the root for most points. Between l*l*(1 - 1e-6) and l*l*(1 + 1e-6) rounding
  // could tip the answer, so there the float distance decides, and the result agrees with
  // Distance(p, q) < limit. The limit must not be negative, since squaring loses its sign.
  const double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
  const double d2 = dx * dx + dy * dy, l = limit;
  if (d2 < l * l * (1 - 1e-6)) return true;
  if (d2 > l * l * (1 + 1e-6)) return false;
  return Distance(p, q) < limit;
}

int16_t Abs(int16_t n) { return static_cast<int16_t>(std::abs(n)); }

// The nearest of points 1..last passing the test within `limit` (first of
// equally near ones); 0 when none.
template <typename Test>
int16_t NearestOf(int last, geometry::PointF at, float limit, Test test) {
  float best = kStartBest;
  int16_t found = 0;
  for (int i = 1; i <= last; ++i) {
    const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
    if (!test(p)) continue;
    const float d = Distance(p, at);
    if (d > limit) continue;
    // Strictly less, so a later point at the same distance does not replace the earlier one.
    if (d < best) {
      best = d;
      found = static_cast<int16_t>(i);
    }
  }
  return found;
}

// The index must be a real one, since 0 would read in front of the table. The number goes out with
// its sign (negative marks the main point), and a.points is left as the caller set it.
void Report(EasyGradePointArgs& a, int16_t index) {
  const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(index - 1)];
  a.index = index;
  a.number[0] = p.number;
  a.piece = p.piece;
}

// Point indices count from 1, and 0 stands for no point. There is no range check here, so callers
// test the index first. The reference goes stale once the table grows.
EasyGradePoint& At(int16_t index) {
  return EasyGradeStateGet().points[static_cast<size_t>(index - 1)];
}

// A count and not a flag, so that holders may nest. Register reads it before drawing the mark of a
// new point.
int gMarksHeld = 0;  // EasyGradeMarksHeld alive

// (Marks are drawn only while easy-order grading is active.)
void Redraw(int16_t index) {
  if (EasyGradeStateGet().active != 0) EasyGradePointMarkDraw(kMarksCurrent, index, 1);
}
// The drawing call gets nothing but the index, so it has to run while the table still holds the
// old number and place. Callers therefore erase, change the point, then redraw.
void Erase(int16_t index) { EasyGradePointMarkDraw(kMarksCurrent, index, 0); }

// The number of point index, in the base and the working table.
void NumberStore(int16_t index, int16_t number) {
  // EasyGradeSlotsOf sorts points by the size of their number, without the sign. Turning 5 into -5
  // leaves its lists right and needs no new version, while 5 into 6 does.
  if (std::abs(At(index).number) != std::abs(number)) ++EasyGradeStateGet().numbersVersion;
  At(index).number = number;
  // The working table may be shorter than the point table; a point beyond its end is stored in the
  // base table alone.
  if (static_cast<size_t>(index) <= EasyGradeStateGet().working.size())
    EasyGradeStateGet().working[static_cast<size_t>(index - 1)].number = number;
}

// Counts the whole table, auxiliary points included, not just storedCount.
bool StoredFull() { return static_cast<int>(EasyGradeStateGet().points.size()) >= kPointSlotsMax; }

// The x cell fills the upper 32 bits and the y cell the lower ones. Without the mask a negative cy
// would flip the upper half too: with it, cell (1, -1) gives 0x1FFFFFFFF.
int64_t CellKey(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); }
// The cell of a coordinate: cells of kCellJoins join distances, so that a
// point lies mostly farther than the join distance from the cell's sides and
// one cell holds every point near enough to it.
constexpr double kCellJoins = 8.0;
int64_t CellOf(double q) {
  // The cast cuts toward zero, which is one too high for negative fractions: -0.3 becomes 0 and is
  // corrected to -1, while -2.0 stays -2. Without this the cells on both sides of zero would merge
  // into one.
  const int64_t t = static_cast<int64_t>(q);
  return t - (q < static_cast<double>(t) ? 1 : 0);
}
// Cells are counted by multiplying with the inverse of their size, the same
// way wherever a point is put or looked up.
int64_t CellOf(double v, double inverse) { return CellOf(v * inverse); }

// The slot of a cell's key: Fibonacci hashing, the top bits of the product.
size_t SlotOf(const EasyGradeState& s, int64_t key) {
  // The mask works only for a power of two, which GridRebuild keeps by starting at 1024 and
  // doubling. With 1024 slots, bits is 10 and the product is shifted by 54. The result is either
  // the slot holding the key or the free slot where it belongs; head 0 means free. Probing ends
  // because about half the slots stay free.
  const size_t mask = s.gridSlots.size() - 1;
  const int bits = std::countr_zero(s.gridSlots.size());
  size_t h =
      static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  while (s.gridSlots[h].head != 0 && s.gridSlots[h].key != key) h = (h + 1) & mask;
  return h;
}

// Puts point index into its cell's chain (the table has room).
void GridPut(EasyGradeState& s, int16_t index) {
  const EasyGradePoint& p = s.points[static_cast<size_t>(index - 1)];
  const int64_t key = CellKey(CellOf(p.x, s.gridInverse), CellOf(p.y, s.gridInverse));
  EasyGradeState::GridSlot& slot = s.gridSlots[SlotOf(s, key)];
  // Entries are indexed by point, not by slot. The spare 1024 avoids growing at each new point,
  // and old entries need no clearing because a point's entry is written whenever it is put in.
  if (s.gridNext.size() <= static_cast<size_t>(index))
    s.gridNext.resize(static_cast<size_t>(index) + 1024);
  if (slot.head == 0) {
    slot.key = key;
    s.gridNext[static_cast<size_t>(index)] = 0;
    ++s.gridUsed;
  } else {
    // The new point becomes the head of the chain and refers to the former head; 0 ends the chain.
    // A point must be put in only once per rebuild, or it would follow itself and the chain would
    // never end.
    s.gridNext[static_cast<size_t>(index)] = slot.head;
  }
  slot.head = index;
}

// A table of at least twice as many slots as the points 1..gridCount, all
// put in again.
// It keeps the size it had: the next pieces registered mostly need it again,
// and a table grown afresh each time is new memory each time.
void GridRebuild(EasyGradeState& s) {
  // 600 points need 1200 slots, so 1024 is doubled to 2048. Since a point takes up at most one
  // cell, counting points is enough to bound the cells in use.
  size_t slots = std::max<size_t>(1024, s.gridSlots.size());
  while (slots < 2 * static_cast<size_t>(std::max<int16_t>(s.gridCount, 1))) slots *= 2;
  s.gridSlots.assign(slots, EasyGradeState::GridSlot{});
  s.gridUsed = 0;
  for (int16_t i = 1; i <= s.gridCount; ++i) GridPut(s, i);
}

// Adds the stored point just appended (index gridCount + 1).
void GridInsert(EasyGradeState& s, int16_t index) {
  if ((s.gridUsed + 1) * 2 > s.gridSlots.size()) {
    // The rebuild must stop before the new point, because GridPut below adds it. Counting it
    // already here would put it in twice.
    s.gridCount = static_cast<int16_t>(index - 1);
    GridRebuild(s);
  }
  GridPut(s, index);
  s.gridCount = index;
}

// The grid of the stored points for a cell size, built again when the
// points changed behind it.
void GridReady(EasyGradeState& s, float cell) {
  // Only the cell size and the number of points are compared. A moved point changes neither, so
  // code that moves points has to call GridForget.
  if (s.gridCell == cell && s.gridCount == s.storedCount) return;
  s.gridCell = cell;
  s.gridInverse = 1.0 / static_cast<double>(cell);
  s.gridCount = s.storedCount;
  GridRebuild(s);
}

// Size 0 matches no real cell size, so the next lookup rebuilds the grid. Until then StoredAppend
// does not add to it either.
void GridForget() { EasyGradeStateGet().gridCell = 0; }

// The first stored point in table order closer than join to p; 0 when none.
int16_t JoinedPoint(EasyGradeState& s, geometry::PointF p, float join) {
  // Written as a negation so that a NaN join distance is turned away as well.
  if (!(join > 0)) return 0;
  const float cell = static_cast<float>(kCellJoins) * join;
  GridReady(s, cell);
  // p's own cell, and the neighbours on the sides that lie within the join
  // distance of it (with a margin well above the rounding of the product).
  constexpr double kNear = 1.0 / kCellJoins + 1e-6;
  // With a join distance of 0.05 a cell is 0.4 wide and the inverse 2.5. For x = 1.3 the product
  // is 3.25, so column 3 is enough; for x = 1.21 it is 3.025, within an eighth of the left side,
  // so column 2 is searched too. A point cannot be near both sides of its cell, so at most four
  // cells are visited.
  const double qx = p.x * s.gridInverse, qy = p.y * s.gridInverse;
  const int64_t cx = CellOf(qx), cy = CellOf(qy);
  const double fx = qx - static_cast<double>(cx), fy = qy - static_cast<double>(cy);
  int64_t xs[3] = {cx, 0, 0}, ys[3] = {cy, 0, 0};
  int nx = 1, ny = 1;
  if (fx < kNear) xs[nx++] = cx - 1;
  if (fx > 1 - kNear) xs[nx++] = cx + 1;
  if (fy < kNear) ys[ny++] = cy - 1;
  if (fy > 1 - kNear) ys[ny++] = cy + 1;
  int32_t first = 0;
  for (int a = 0; a < nx; ++a)
    for (int b = 0; b < ny; ++b) {
      const EasyGradeState::GridSlot& slot = s.gridSlots[SlotOf(s, CellKey(xs[a], ys[b]))];
      for (int32_t i = slot.head; i != 0; i = s.gridNext[static_cast<size_t>(i)]) {
        // Chains are not in table order, so the search goes on after a hit and keeps the lowest
        // index. Points behind the best hit so far need no distance.
        if (first != 0 && i > first) continue;
        const EasyGradePoint& q = s.points[static_cast<size_t>(i - 1)];
        // Points of the cell farther than twice the join distance on an
        // axis are passed over before their distance is worked out.
        if (std::fabs(static_cast<double>(q.x) - p.x) > 2.0 * join ||
            std::fabs(static_cast<double>(q.y) - p.y) > 2.0 * join)
          continue;
        if (Closer(q, p, join)) first = i;
      }
    }
  return static_cast<int16_t>(first);
}

// Appends a stored point in front of the auxiliary points, which keep
// their own slots behind it.
int16_t StoredAppend(const EasyGradePoint& p) {
  EasyGradeState& s = EasyGradeStateGet();
  // The place right behind the stored points, where the first auxiliary point sits if there is
  // one. Inserting there moves the auxiliary points up by one, while stored points keep their
  // indices, so the links made by Register stay right.
  const size_t at = static_cast<size_t>(s.storedCount);
  if (s.points.size() == at)
    s.points.push_back(p);
  else
    s.points.insert(s.points.begin() + static_cast<std::ptrdiff_t>(at), p);
  if (s.working.size() == at)
    s.working.push_back(p);
  else if (s.working.size() > at)
    s.working.insert(s.working.begin() + static_cast<std::ptrdiff_t>(at), p);
  ++s.storedCount;
  // A highlighted auxiliary point has moved up with its slot. With 10 stored points, a highlighted
  // 12 becomes 13, and a highlighted 10 stays.
  if (s.highlighted > s.storedCount - 1 && s.highlighted != 0) ++s.highlighted;
  // The grid takes the point in only when it was complete up to the one before. Otherwise the
  // counts differ and GridReady rebuilds it at the next lookup.
  if (s.gridCell > 0 && s.gridCount == s.storedCount - 1) GridInsert(s, s.storedCount);
  return s.storedCount;
}

// The index of the point that carries |n| as op 5 finds it over the first
// `last` points; 0 when none, -1 when several and none is the main point.
int16_t MainOf(int16_t n, int last, bool makeMain) {
  const int16_t m = Abs(n);
  int count = 0;
  int16_t only = 0, lastMain = 0;
  if (m == 0) return 0;
  for (const int32_t i : EasyGradeSlotsOf(m)) {
    // The slots come in rising order, so nothing after this one can lie within the first `last`
    // points.
    if (i > last) break;
    const int16_t number = EasyGradeStateGet().points[static_cast<size_t>(i - 1)].number;
    if (Abs(number) != m || number == 0) continue;
    ++count;
    only = static_cast<int16_t>(i);
    // If several points hold -m, the last one wins.
    if (number == -m) lastMain = static_cast<int16_t>(i);
  }
  if (count == 0) return 0;
  // A lone carrier is the main point by default, and makeMain writes that into the table. With 7
  // on points 3 and 9, the answer is 9 if that one holds -7, and -1 if both hold +7.
  if (count == 1) {
    if (makeMain) NumberStore(only, static_cast<int16_t>(-m));
    return only;
  }
  return lastMain != 0 ? lastMain : int16_t{-1};
}

int16_t Register(EasyGradePointArgs& a, store::ElementScratchBuffers& sc) {
  EasyGradeState& s = EasyGradeStateGet();
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(a.handle, file, element) != 0 || element <= 0) return 1;
  int16_t kind = 0;
  if (store::ElementGet(file, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return 1;
  if (kind < 1 || kind > 40) return 1;
  geometry::PointF ends[2];
  // Kinds without ends are not an error: nothing is entered and the result is still 0.
  if (!EasyGradeElementEnds(kind, sc.rec, sc.aux, ends)) return 0;
  const int16_t size = sc.attrs[store::kAttrSize];
  const float join = kJoinFactor * store::UnitScale();
  int16_t index[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    // The second end is looked up after the first has been appended. An element whose ends
    // coincide therefore gets one point, and its link has the same index twice.
    index[k] = JoinedPoint(s, ends[k], join);
    if (index[k] != 0) continue;
    if (StoredFull()) return 1;
    index[k] = StoredAppend(EasyGradePoint{0, ends[k].x, ends[k].y, a.piece});
    if (gMarksHeld == 0) Redraw(index[k]);
  }
  // Indexed by element number, it holds the link's index counted from 1, with 0 for none. This
  // spares a search through the links for each element registered.
  std::vector<int32_t>& linkOf = s.linkOfElement;
  if (linkOf.size() <= static_cast<size_t>(element))
    linkOf.resize(static_cast<size_t>(element) + 1);
  const int32_t known = linkOf[static_cast<size_t>(element)];
  // The entry counts only if the link it names still carries this element. Registering an element
  // again replaces its link in place, so its mark and width stay, and it works even when the link
  // table is full.
  if (known > 0 && static_cast<size_t>(known) <= s.links.size() &&
      s.links[static_cast<size_t>(known - 1)].element == element) {
    s.links[static_cast<size_t>(known - 1)] = EasyGradeLink{element, index[0], index[1], a.piece};
    ++s.linksVersion;
    return 0;
  }
  if (static_cast<int>(s.links.size()) >= kLinksMax) return 1;
  s.links.push_back(EasyGradeLink{element, index[0], index[1], a.piece});
  ++s.linksVersion;
  linkOf[static_cast<size_t>(element)] = static_cast<int32_t>(s.links.size());
  // linkMarks and linkWidths run parallel to links and must grow with it; ElementEnds reads the
  // mark by the link's position.
  s.linkMarks.push_back({});
  s.linkWidths.push_back(0.0f);
  s.registered.push_back(element);
  // The first link of an empty table sets both sizes from its element's attributes; later ones
  // leave them alone.
  if (s.links.size() == 1) s.tableSize = s.registrationSize = size;
  return 0;
}

// Gives point index the number unless it has one (the interface run may
// renumber); then redraws its mark.
int16_t NumberGive(EasyGradePointArgs& a) {
  if (a.index < 1 || a.index > AllCount()) return 1;
  if (At(a.index).number != 0 && files::Interface().mode == 0) {
    EasyGradeMessageBox("eggpnt1", 1, 2, platform::ui::MB_OK);
    return 1;
  }
  Erase(a.index);
  NumberStore(a.index, a.number[0]);
  Redraw(a.index);
  return 0;
}

int16_t LinksBetween(EasyGradePointArgs& a) {
  int16_t ends[2];
  for (int k = 0; k < 2; ++k) {
    // Looking up an end also makes a lone carrier the main point. An unknown number (0) and one
    // with several carriers but no main point (-1) both end in the message. The result is 0 even
    // then, so callers go by a.count.
    ends[k] = MainOf(a.number[k], EasyGradeStateGet().storedCount, true);
    if (ends[k] <= 0) {
      // Callers mark nothing when no link is counted.
      a.count = 0;
      a.indices.clear();
      EasyGradeMessageBox("egnoset1", 1, 3, platform::ui::MB_OKCANCEL);
      return 0;
    }
  }
  a.indices.clear();
  for (size_t i = 0; i < EasyGradeStateGet().links.size(); ++i) {
    const EasyGradeLink& l = EasyGradeStateGet().links[i];
    // A link counts in either direction. The indices handed out count from 1.
    if ((l.start == ends[0] && l.end == ends[1]) || (l.start == ends[1] && l.end == ends[0]))
      a.indices.push_back(static_cast<int16_t>(i + 1));
  }
  a.count = static_cast<int16_t>(a.indices.size());
  return 0;
}

int16_t ElementEnds(EasyGradePointArgs& a) {
  if (static_cast<int>(EasyGradeStateGet().links.size()) >= kLinksMax) return 1;
  int16_t file = 0, element = 0;
  store::ValueElementRef(a.handle, file, element);
  for (size_t i = 0; i < EasyGradeStateGet().links.size(); ++i) {
    const EasyGradeLink& l = EasyGradeStateGet().links[i];
    if (l.element != element) continue;
    const EasyGradePoint& s = At(l.start);
    const EasyGradePoint& e = At(l.end);
    a.number[0] = s.number;
    a.points[0] = {s.x, s.y};
    a.number[1] = e.number;
    a.points[1] = {e.x, e.y};
    a.number[2] = 0;
    // The mark is a number without sign, and the main point carrying it is sought: mark 12 finds
    // the point holding -12. If there is none, number[2] stays 0 and points[2] is left as it was.
    const int16_t on = EasyGradeStateGet().linkMarks[i][0];
    if (on != 0)
      for (int16_t k = 1; k <= AllCount(); ++k)
        if (At(k).number == -on) {
          a.number[2] = At(k).number;
          a.points[2] = {At(k).x, At(k).y};
          break;
        }
  }
  return 0;
}

int16_t Place(EasyGradePointArgs& a) {
  if (StoredFull()) return 1;
  // Points are moved directly below, which the grid would not notice.
  GridForget();
  const int16_t m = Abs(a.number[0]);
  int count = 0;
  for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
    if (At(i).number != 0 && Abs(At(i).number) == m) ++count;
  // The number of carriers before the change, so 0 tells the caller that a new point was added.
  a.count = static_cast<int16_t>(count);
  if (count == 1) {
    for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
      if (At(i).number != 0 && Abs(At(i).number) == m) {
        NumberStore(i, static_cast<int16_t>(-m));
        At(i).x = a.points[0].x;
        At(i).y = a.points[0].y;
      }
  } else if (count > 1) {
    // With several carriers only points holding exactly -a.number[0] move. For 5 that is the main
    // point -5, and the plain 5s stay where they are.
    for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
      if (At(i).number == -a.number[0]) {
        At(i).x = a.points[0].x;
        At(i).y = a.points[0].y;
      }
  } else {
    StoredAppend(EasyGradePoint{static_cast<int16_t>(-m), a.points[0].x, a.points[0].y, 0});
  }
  return 0;
}

int16_t MakeMain(EasyGradePointArgs& a) {
  if (StoredFull()) return 1;
  if (a.index < 1 || a.index > AllCount()) return 1;
  const int16_t m = Abs(a.number[0]);
  // Former main points are turned back to +m first, so that one main point remains among the
  // stored ones. If a.index was already main, it passes through +m and gets -m again below.
  for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
    if (At(i).number == -m && m != 0) {
      Erase(i);
      NumberStore(i, m);
      Redraw(i);
    }
  Erase(a.index);
  NumberStore(a.index, static_cast<int16_t>(-m));
  Redraw(a.index);
  return 0;
}

int16_t NewMain(EasyGradePointArgs& a) {
  if (StoredFull()) return 1;
  if (a.index < 1 || a.index > AllCount()) return 1;
  int maximum = 0;
  for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i) {
    const int n = std::abs(At(i).number);
    // Auxiliary and mirrored numbers lie far above the ordinary ones and would push the maximum
    // up, so they are passed over.
    if (n > kAuxBase && n <= kAuxLast) continue;
    if (n > kMirrorH && n != 32767) continue;
    maximum = std::max(maximum, n);
  }
  int16_t number = 0;
  // With a maximum of 7, nextNumber 10 and step 10, the point gets -10 and nextNumber becomes 20.
  // With a maximum of 12 and nextNumber 10, it gets -13 and nextNumber stays. The cap at 32767
  // keeps the number within int16_t.
  if (maximum + 1 < EasyGradeStateGet().nextNumber) {
    number = static_cast<int16_t>(-EasyGradeStateGet().nextNumber);
    EasyGradeStateGet().nextNumber = static_cast<int16_t>(
        std::min(32767, EasyGradeStateGet().nextNumber + EasyGradeStateGet().step));
  } else {
    number = static_cast<int16_t>(-std::min(32767, maximum + 1));
  }
  Erase(a.index);
  NumberStore(a.index, number);
  a.number[0] = number;
  Redraw(a.index);
  return 0;
}

// Number 0 asks for the next free auxiliary number, which is returned in a.number[0]. Any other
// number names the slot wanted: below kAuxBase nothing is done, and a slot that exists keeps its
// number and place.
int16_t Auxiliary(EasyGradePointArgs& a) {
  int k = 0;
  if (a.number[0] == 0) {
    if (StoredFull()) return 1;
    k = EasyGradeStateGet().auxCount + 1;
    if (k > kAuxLast - kAuxBase) return 1;
    a.number[0] = static_cast<int16_t>(kAuxBase + k);
  } else {
    if (std::abs(a.number[0]) < kAuxBase) return 0;
    k = a.number[0] - kAuxBase;
    // Numbers past the auxiliary range, or slots past the table, are no
    // auxiliary point: nothing is written beyond the table.
    if (k < 1 || k > kAuxLast - kAuxBase) return 1;
    if (EasyGradeStateGet().auxCount >= k) return 0;
    if (EasyGradeStateGet().storedCount + k > kPointSlotsMax) return 1;
  }
  // Auxiliary point k sits k places behind the stored points: with 10 stored and k = 3, it is
  // point 13. Taking the larger size keeps the resize from ever cutting the table.
  const size_t slots = static_cast<size_t>(EasyGradeStateGet().storedCount + k);
  EasyGradeStateGet().points.resize(std::max(EasyGradeStateGet().points.size(), slots));
  EasyGradeStateGet().working.resize(std::max(EasyGradeStateGet().working.size(), slots));
  EasyGradeStateGet().auxCount = static_cast<int16_t>(k);
  // The place is a parking position. It is about 14140 from the origin, beyond kStartBest, so
  // searches around there do not find the point until it is moved. The negative number makes it a
  // main point from the start.
  const EasyGradePoint p{static_cast<int16_t>(-(kAuxBase + k)), -9999.0f, -9999.0f, 0};
  EasyGradeStateGet().points[slots - 1] = p;
  EasyGradeStateGet().working[slots - 1] = p;
  return 0;
}

int16_t TemplateNumber(EasyGradePointArgs& a) {
  if (StoredFull()) return 1;
  const int16_t i = NearestOf(EasyGradeStateGet().storedCount, a.points[0], kStartBest,
                              [](const EasyGradePoint&) { return true; });
  if (i == 0) return 1;
  const int16_t m = Abs(a.number[0]);
  bool carried = false;
  for (int16_t k = 1; k <= EasyGradeStateGet().storedCount; ++k)
    if (At(k).number != 0 && Abs(At(k).number) == m) carried = true;
  Erase(i);
  // A number already in use is given without the main sign. Passing -5 twice for two different
  // points gives the first -5 and the second 5.
  NumberStore(i, carried ? m : a.number[0]);
  a.index = i;
  Redraw(i);
  return 0;
}

}  // namespace

const std::vector<int32_t>& EasyGradeSlotsOf(int16_t number) {
  static std::vector<std::vector<int32_t>> slots;
  static int32_t version = -1;
  static size_t size = 0;
  static const std::vector<int32_t> kNone;
  const EasyGradeState& s = EasyGradeStateGet();
  // The lists are rebuilt when the version or the table size has changed, so appended points are
  // noticed without a new version. Clearing each list keeps its memory. List 0 holds the points
  // without a number. A later rebuild refills the list the caller holds, so use it before changing
  // numbers.
  if (version != s.numbersVersion || size != s.points.size() || slots.empty()) {
    for (auto& list : slots) list.clear();
    slots.resize(32768);
    for (size_t i = 0; i < s.points.size(); ++i)
      slots[static_cast<size_t>(std::abs(s.points[i].number))].push_back(
          static_cast<int32_t>(i + 1));
    version = s.numbersVersion;
    size = s.points.size();
  }
  const int m = std::abs(static_cast<int>(number));
  return m < 32768 ? slots[static_cast<size_t>(m)] : kNone;
}

EasyGradeMarksHeld::EasyGradeMarksHeld() { ++gMarksHeld; }
// Marks left out in the meantime are not drawn here; that is up to the holder.
EasyGradeMarksHeld::~EasyGradeMarksHeld() { --gMarksHeld; }

int16_t EasyGradeShownNumber(int16_t stored) {
  const int n = std::abs(static_cast<int>(stored));
  // kMirrorV is tested first, since a number that reaches both limits must lose kMirrorV and not
  // kMirrorH. The sign is dropped, so main points show like the others.
  if (n >= kMirrorV) return static_cast<int16_t>(n - kMirrorV);
  if (n >= kMirrorH) return static_cast<int16_t>(n - kMirrorH);
  return static_cast<int16_t>(n);
}

int16_t EasyGradePointMove(int16_t index, geometry::PointF to) {
  if (index < 1 || index > AllCount()) return 1;
  Erase(index);
  At(index).x = to.x;
  At(index).y = to.y;
  if (static_cast<size_t>(index) <= EasyGradeStateGet().working.size()) {
    EasyGradeStateGet().working[static_cast<size_t>(index - 1)].x = to.x;
    EasyGradeStateGet().working[static_cast<size_t>(index - 1)].y = to.y;
  }
  // The cells of the joined-point lookup hold the old place.
  GridForget();
  Redraw(index);
  return 0;
}

EasyGradeTableImage EasyGradeTableImageTake() {
  const EasyGradeState& s = EasyGradeStateGet();
  // The values follow the order of the struct's members. The highlighted point, nextNumber and the
  // version counters are not part of the image.
  return EasyGradeTableImage{s.points,     s.working,   s.storedCount, s.auxCount,     s.links,
                             s.registered, s.linkMarks, s.linkWidths,  s.linkOfElement};
}

namespace {

// The same places, pieces and links; the numbers are not compared.
bool SamePlaces(const std::vector<EasyGradePoint>& a, const std::vector<EasyGradePoint>& b) {
  // Given both ends, std::equal also returns false for different lengths. Places are compared
  // exactly, without a tolerance.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const EasyGradePoint& p, const EasyGradePoint& q) {
                      return p.x == q.x && p.y == q.y && p.piece == q.piece;
                    });
}

bool SameLinks(const std::vector<EasyGradeLink>& a, const std::vector<EasyGradeLink>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const EasyGradeLink& p, const EasyGradeLink& q) {
        return p.element == q.element && p.start == q.start && p.end == q.end && p.piece == q.piece;
      });
}

void NumbersKeep(std::vector<EasyGradePoint>& into, const std::vector<EasyGradePoint>& from) {
  // Goes by index up to the shorter table; points beyond it keep the number they have.
  for (size_t i = 0; i < into.size() && i < from.size(); ++i) into[i].number = from[i].number;
}

}  // namespace

bool EasyGradeTableImagePut(const EasyGradeTableImage& image, const EasyGradeTableImage& left) {
  EasyGradeState& s = EasyGradeStateGet();
  // `left` is the table as the caller expects to find it. If points or links have changed since,
  // nothing is touched and the result is false. Changed numbers alone do not stop it.
  if (s.storedCount != left.storedCount || s.auxCount != left.auxCount ||
      !SamePlaces(s.points, left.points) || !SamePlaces(s.working, left.working) ||
      !SameLinks(s.links, left.links))
    return false;
  // Copied before the tables are overwritten, so that the present numbers survive. If the table
  // has 10 points and the image 12, the first 10 keep their present numbers and the last two take
  // those of the image.
  const std::vector<EasyGradePoint> points = s.points, working = s.working;
  s.points = image.points;
  s.working = image.working;
  NumbersKeep(s.points, points);
  NumbersKeep(s.working, working);
  s.storedCount = image.storedCount;
  s.auxCount = image.auxCount;
  s.links = image.links;
  s.registered = image.registered;
  s.linkMarks = image.linkMarks;
  s.linkWidths = image.linkWidths;
  s.linkOfElement = image.linkOfElement;
  if (static_cast<size_t>(s.highlighted) > s.points.size()) s.highlighted = 0;
  // Links and numbers may differ while the sizes are equal, which those who compare only sizes
  // would miss. The same goes for the grid, which is dropped below.
  ++s.linksVersion;
  ++s.numbersVersion;
  GridForget();
  return true;
}

bool EasyGradeElementEnds(int16_t kind, const float* rec, const int16_t* aux,
                          geometry::PointF ends[2]) {
  switch (kind) {
    case store::kKindLine:
    case store::kKindArc:
    case store::kKindCurve: return display::ElementEndPoints(kind, rec, aux, ends) == 0;
    case store::kKindNotchMark:
    case store::kKindCompositeMark:
      ends[0] = {rec[0], rec[1]};
      ends[1] = {rec[2], rec[3]};
      return true;
    case store::kKindPoint:
    // One place serves as both ends, so Register joins them into a single point.
    case store::kKindText: ends[0] = ends[1] = {rec[0], rec[1]}; return true;
    default: return false;
  }
}

// Takes the caller's buffers, so a run over many elements can reuse them; kPointRegister makes new
// ones for each call.
int16_t EasyGradePointRegister(EasyGradePointArgs& a, store::ElementScratchBuffers& buffers) {
  return Register(a, buffers);
}

// The result is 0 when the operation went through and 1 when it was refused. Some operations also
// return 0 with nothing found, and then leave the index in a as it was.
int16_t EasyGradePointSet(int16_t op, EasyGradePointArgs& a) {
  EasyGradeState& s = EasyGradeStateGet();
  const float nearLimit = kNearFactor * store::UnitScale();
  const auto any = [](const EasyGradePoint&) { return true; };
  switch (op) {
    case kPointsClear:
      s.points.clear();
      s.working.clear();
      s.storedCount = s.auxCount = 0;
      s.links.clear();
      ++s.linksVersion;
      s.registered.clear();
      s.linkMarks.clear();
      s.linkWidths.clear();
      s.workingAppended.clear();
      s.linkOfElement.clear();
      s.highlighted = 0;
      // Otherwise a new table that reaches the same number of points would be looked up in the old
      // cells.
      GridForget();
      return 0;
    case kPointRegister: {
      store::ElementScratchBuffers sc;
      return Register(a, sc);
    }
    case kPointNearest:
    case kPointNear: {
      const int16_t i =
          NearestOf(AllCount(), a.points[0], op == kPointNear ? nearLimit : kStartBest, any);
      if (i == 0) return 1;
      Report(a, i);
      return 0;
    }
    case kPointMainOf: {
      const int16_t i = MainOf(a.number[0], AllCount(), true);
      if (i == 0) return 1;
      // With several carriers and no main point the result is 0 but a stays unchanged; only a
      // found point sets a.count to 1.
      if (i > 0) {
        a.index = i;
        a.points[0] = {At(i).x, At(i).y};
        a.count = 1;
      }
      return 0;
    }
    case kPointRead:
      if (a.index < 1 || a.index > AllCount()) return 1;
      a.points[0] = {At(a.index).x, At(a.index).y};
      a.number[0] = At(a.index).number;
      a.piece = At(a.index).piece;
      return 0;
    case kPointNumber:
    case kPointNumberAgain: return NumberGive(a);
    case kPointLinksBetween: return LinksBetween(a);
    case kPointElementEnds: return ElementEnds(a);
    case kPointPlace: return Place(a);
    case kPointLinkElement: {
      if (static_cast<int>(s.links.size()) >= kLinksMax) return 1;
      if (a.index < 1 || static_cast<size_t>(a.index) > s.links.size()) return 1;
      const EasyGradeLink& l = s.links[static_cast<size_t>(a.index - 1)];
      // The value names the link's element together with the place of its start point.
      a.handle = store::ValueListAppend(
          store::ValueEmpty(),
          geometry::ElementRefValueMake(1, 0, l.element, At(l.start).x, At(l.start).y));
      return 0;
    }
    case kPointNearestStored: {
      if (StoredFull() || s.storedCount == 0) return 1;
      const int16_t i = NearestOf(s.storedCount, a.points[0], kStartBest, any);
      Report(a, i);
      return 0;
    }
    case kPointNumberClear:
      if (a.index < 1 || a.index > AllCount()) return 1;
      Erase(a.index);
      NumberStore(a.index, 0);
      Redraw(a.index);
      return 0;
    case kPointMakeMain: return MakeMain(a);
    case kPointNumberNearest: {
      if (StoredFull()) return 1;
      const int16_t i = NearestOf(s.storedCount, a.points[0], kStartBest, any);
      // Nothing in reach is no error here. Other carriers of the number are not looked at, unlike
      // in TemplateNumber.
      if (i == 0) return 0;
      Erase(i);
      NumberStore(i, a.number[0]);
      a.index = i;
      Redraw(i);
      return 0;
    }
    case kPointNewMain: return NewMain(a);
    case kPointAuxiliary: return Auxiliary(a);
    case kPointLinkMark:
      if (a.index < 1 || static_cast<size_t>(a.index) > s.linkMarks.size()) return 1;
      s.linkMarks[static_cast<size_t>(a.index - 1)][0] = a.number[0];
      return 0;
    case kPointTemplateNumber: return TemplateNumber(a);
    case kPointNearUnnumbered: {
      const int16_t i = NearestOf(AllCount(), a.points[0], nearLimit, any);
      if (i == 0) return 1;
      // The search takes in numbered points too. If the nearest one has a number, a stays
      // unchanged and the result is 0, even when an unnumbered point lies a little farther away.
      if (At(i).number == 0) Report(a, i);
      return 0;
    }
    case kPointNearestNumbered: {
      const int16_t i = NearestOf(AllCount(), a.points[0], kStartBest,
                                  [](const EasyGradePoint& p) { return p.number != 0; });
      if (i == 0) return 1;
      Report(a, i);
      // Report hands out the stored sign, which is dropped here so that a main point reads like
      // any other.
      a.number[0] = Abs(a.number[0]);
      return 0;
    }
    case kPointNumberSet:
      if (a.index < 1 || a.index > AllCount()) return 1;
      // Overwrites an existing number without the check in NumberGive, and leaves other main
      // points of the same number as they are, unlike MakeMain.
      Erase(a.index);
      NumberStore(a.index, a.number[0]);
      Redraw(a.index);
      return 0;
    default: return 1;
  }
}

}  // namespace easyorder
