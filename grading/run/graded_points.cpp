// The pick transfer of the graded edits: one copy search per collect, then
// each pick carried to every copy at the same share of its length.
#include "grading/run/graded_points.h"

#include <cmath>
#include <cstring>
#include <string>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_copies_table.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Points closer than this (drawing unit) count as one.
constexpr float kTouch = 0.01f;

float Dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ValueEndPoints reports success as 0; on false, s and e must not be used.
bool Ends(ValueHandle v, PointF& s, PointF& e) {
  ValueHandle sv, ev;
  return geometry::ValueEndPoints(v, sv, ev, s, e) == 0;
}

// The end of the copy (S', E') that corresponds to the picked element's
// start S (its end E): the pairing with the smaller end distances, and
// when both pairings are within the tolerance, the one whose two end
// distances agree better.
PointF FromEnd(PointF s, PointF e, PointF s2, PointF e2) {
  // For S (0,0), E (10,0) and a copy running from (11,0) to (-1,0), same is 22 and crossed is 2,
  // so the copy runs the other way and its end E' is returned. Without this, a copy stored in
  // reverse would get the pick at the wrong end.
  const float same = Dist(s, s2) + Dist(e, e2);
  const float crossed = Dist(s, e2) + Dist(e, s2);
  if (std::fabs(same - crossed) >= kTouch) return same >= crossed ? e2 : s2;
  return std::fabs(Dist(s, s2) - Dist(e, e2)) < std::fabs(Dist(s, e2) - Dist(e, s2)) ? s2 : e2;
}

// The distance of the pick from the element's start along the element: a
// pick at the start counts as 0.01 in, one at the end as 0.01 short of it.
float PickDistance(ValueHandle v, ValueHandle pick, float length, PointF s, PointF e) {
  PointF f{};
  // The pick may lie beside the element, so its foot on the element is used, or the pick itself
  // when there is no foot.
  const ValueHandle foot = geometry::ElementFootPoint(v, pick, pick);
  if (!geometry::ValuePointGet(foot, f)) geometry::ValuePointGet(pick, f);
  // Keeps a pick at an end slightly inside the element: on a length of 8 the end gives 7.99.
  if (Dist(s, f) < kTouch) return kTouch;
  if (Dist(e, f) < kTouch) return length - kTouch;
  // For these two kinds a pick away from both ends counts as the full length, which Transferred
  // turns into the far end of the copy.
  if (v.kind == store::kValueOutline || v.kind == store::kValueOutline + 1) return length;
  const ValueHandle sv = geometry::PointValueMake(s.x, s.y);
  const ValueHandle fv = geometry::PointValueMake(f.x, f.y);
  // The distance along the element is the length of the part cut out between its start and the
  // foot; each point serves as both cut and pick. If no part results, the straight distance stands
  // in.
  const ValueHandle part = geometry::ValuePartBetween(v, sv, sv, fv, fv);
  const float along = store::ValueIsEmpty(part) ? 0.0f : geometry::ValueLength(part);
  return along > 0.0f ? along : Dist(s, f);
}

// The point at the picked share of the copy's length from its end that
// corresponds to the picked element's start.
bool Transferred(float t, float length, PointF s, PointF e, ValueHandle copy, PointF& out) {
  PointF s2{}, e2{};
  if (!Ends(copy, s2, e2)) return false;
  const float length2 = geometry::ValueLength(copy);
  const PointF from = FromEnd(s, e, s2, e2);
  // A pick 2 along a length of 8 lands 2.5 along a copy of length 10. An element without length
  // gives 0, the corresponding end itself, and avoids dividing by zero.
  const float along = length > 0.0f ? t / length * length2 : 0.0f;
  return geometry::ValuePointGet(
      geometry::ElementPointAlong(copy, along, geometry::PointValueMake(from.x, from.y)), out);
}

// Gives 0 for anything but a reference into work file 1; callers use 0 as the mark for no element.
int16_t ElementOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  if (v.kind != store::kValueElementRef || store::ValueElementRef(v, file, element) != 0 ||
      file != 1)
    return 0;
  return element;
}

// A pick step of one item hands over a list of that one item.
ValueHandle SingleItem(ValueHandle v) {
  return v.kind == store::kValueList && v.count == 1 ? store::ValueListItems(v, 1, 1) : v;
}

// The lines of a message key of category 12 (40 bytes a line).
std::vector<std::string> BoxLines(const char* key, int count) {
  constexpr int kWidth = 40;
  std::vector<char> raw(static_cast<size_t>(count * kWidth), '\0');
  messages::MessageLinesGet(12, key, raw.data(), kWidth, count);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const char* line = raw.data() + i * kWidth;
    // A line that fills all 40 bytes has no terminator, so its length is bounded by the width.
    lines.emplace_back(line, strnlen(line, kWidth));
  }
  return lines;
}

void TableFullTell() {
  const std::vector<std::string> box = BoxLines("gmpickfull", 2);
  store::Input().MessageBoxShow(box[0].c_str(), box[1].c_str(), platform::ui::MB_OK);
}

}  // namespace

// Only the rows go; the reference and follow-up sizes keep their values.
void GradedPickTableClear(GradedPicks& picks) { picks.rows.clear(); }

ValueHandle GradedPickAt(const GradedPicks& picks, int row, int size) {
  // Rows count from 0 but sizes from 1, so size s is read from column s - 1.
  if (row < 0 || static_cast<size_t>(row) >= picks.rows.size() || size < 1 || size > kGradedSizes)
    return store::ValueEmpty();
  return picks.rows[static_cast<size_t>(row)][static_cast<size_t>(size - 1)];
}

void GradedPickSet(GradedPicks& picks, int row, int size, ValueHandle value) {
  if (row < 0 || row >= kGradedPickRows || size < 1 || size > kGradedSizes) return;
  // The table grows on demand: setting row 4 of an empty table makes five rows. A row or size out
  // of range was already dropped silently above.
  if (static_cast<size_t>(row) >= picks.rows.size())
    picks.rows.resize(static_cast<size_t>(row) + 1, GradedRow{});
  picks.rows[static_cast<size_t>(row)][static_cast<size_t>(size - 1)] = value;
}

int16_t GradedPointsCollect(GradedPicks& picks, const ValueHandle* values, int16_t count,
                            int16_t firstRow, int16_t& referenceSize) {
  if (values == nullptr || count < 0 || firstRow < 0) return 0;
  const bool listForm = count == kCollectList;
  // In list form count is 0, yet values must still point to one value, the list.
  const int n = listForm ? store::ValueCount(values[0]) : count;
  if (n <= 0 || store::ValueIsEmpty(values[0])) return 0;
  if (firstRow + n > kGradedPickRows) {
    // Refused before anything changes: the rows past the table would be lost.
    TableFullTell();
    return 0;
  }
  std::vector<ValueHandle> items(static_cast<size_t>(n));
  std::vector<int16_t> elements(static_cast<size_t>(n));
  // Grows the table but never shrinks it, so rows outside the collected range stay as they were.
  if (picks.rows.size() < static_cast<size_t>(firstRow + n))
    picks.rows.resize(static_cast<size_t>(firstRow + n), GradedRow{});
  for (int i = 0; i < n; ++i) {
    GradedRow& row = picks.rows[static_cast<size_t>(firstRow + i)];
    // Rows are emptied before the search, so a search that finds nothing leaves them empty instead
    // of holding copies from an earlier collect.
    row.fill(store::ValueEmpty());
    items[static_cast<size_t>(i)] =
        listForm ? store::ValueListItems(values[0], i + 1, i + 1) : SingleItem(values[i]);
    // An item that is no element keeps its place as 0, so items, elements and the found rows share
    // one index.
    elements[static_cast<size_t>(i)] = ElementOf(items[static_cast<size_t>(i)]);
  }
  std::vector<LinkedCopiesRow> rows;
  const int16_t found = GradedCopiesListFind(elements, 0, referenceSize, rows);
  // The loop below pairs rows with items by index, so a result of another length cannot be used.
  if (found == 0 || rows.size() != items.size()) return 0;
  for (int i = 0; i < n; ++i) {
    const ValueHandle v = items[static_cast<size_t>(i)];
    if (elements[static_cast<size_t>(i)] == 0) continue;
    const int16_t view = v.count == 0 ? 1 : v.count;
    const float length = geometry::ValueLength(v);
    PointF s{}, e{};
    if (!Ends(v, s, e)) continue;
    // Taken once per pick, since it depends only on the picked element; each size then scales it
    // to its own copy's length.
    const float t = PickDistance(v, geometry::ValuePickPoint(v), length, s, e);
    GradedRow& row = picks.rows[static_cast<size_t>(firstRow + i)];
    for (int size = 1; size <= kGradedSizes; ++size) {
      const int16_t copy = rows[static_cast<size_t>(i)].copy[static_cast<size_t>(size)];
      if (copy == 0) continue;
      PointF p{};
      // This reference carries no pick and serves only to measure the copy; the one stored below
      // carries the transferred point. A failed transfer leaves that size empty.
      if (!Transferred(t, length, s, e, geometry::ElementRefValueMake(1, 0, copy, 0, 0), p))
        continue;
      row[static_cast<size_t>(size - 1)] = geometry::ElementRefValueMake(1, view, copy, p.x, p.y);
    }
  }
  return listForm ? static_cast<int16_t>(n) : found;
}

int16_t GradedPointsCollect(ValueHandle list, int16_t, std::vector<GradedRow>& table,
                            int16_t& size) {
  // Cleared first, so each return of 0 leaves the caller with an empty table.
  table.clear();
  if (!store::WorkFileIsOpen(1)) return 0;
  const int n = store::ValueCount(list);
  // A list that is too long ends here without the message box that the other collect would show.
  if (n <= 0 || n > kGradedPickRows) return 0;
  GradedPicks picks;
  int16_t reference = 0;
  if (GradedPointsCollect(picks, &list, kCollectList, 0, reference) == 0) return 0;
  const int16_t first = ElementOf(store::ValueListItems(list, 1, 1));
  int16_t kind = 0, master = 0;
  // When the first item is no element, size keeps the caller's value.
  if (first != 0) store::ElementKindOf(first, &kind, &size, &master);
  table.assign(picks.rows.begin(), picks.rows.begin() + n);
  return static_cast<int16_t>(n);
}

ValueHandle ElementCutLengthsAt(ValueHandle element, ValueHandle pick, ValueHandle other,
                                PointF& out) {
  if (store::ValueIsEmpty(element) || store::ValueIsEmpty(other)) return store::ValueEmpty();
  PointF s{}, e{};
  if (!Ends(element, s, e)) return store::ValueEmpty();
  const float length = geometry::ValueLength(element);
  // Uses the same two steps as the collect, so a point found here agrees with the pick a collect
  // would carry to that copy.
  const float t = PickDistance(element, pick, length, s, e);
  if (!Transferred(t, length, s, e, other, out)) return store::ValueEmpty();
  return geometry::PointValueMake(out.x, out.y);
}

int16_t GradedCopiesInSize(int16_t size, const int16_t* elements, int16_t count, int16_t* copies) {
  if (count <= 0 || elements == nullptr || copies == nullptr) return 0;
  // The elements are copied before anything is written, so copies may be the same array as
  // elements.
  std::vector<int16_t> list(elements, elements + count);
  std::vector<LinkedCopiesRow> rows;
  int16_t reference = 0;
  GradedCopiesListFind(list, size, reference, rows);
  int16_t have = 0;
  for (int i = 0; i < count; ++i) {
    copies[i] = 0;
    // A size outside 1 to 100 gives 0 for every element, and a row the search did not return
    // counts as no copy.
    if (static_cast<size_t>(i) < rows.size() && size >= 1 && size <= kGradedSizes)
      copies[i] = rows[static_cast<size_t>(i)].copy[static_cast<size_t>(size)];
    if (copies[i] != 0) ++have;
  }
  return have;
}

int16_t GradedSamePointCheck(int16_t mode, ValueHandle list) {
  const int n = store::ValueCount(list);
  std::vector<int16_t> keys;
  for (int i = 1; i <= n; ++i) {
    const int16_t element = ElementOf(store::ValueListItems(list, i, i));
    int16_t key = element;
    if (mode == kSameGroup && element != 0) {
      // The grouping value read here is what copies of one element in different sizes share, so
      // comparing it also catches two different elements of one group.
      int16_t kind = 0, size = 0, group = 0;
      store::ElementKindOf(element, &kind, &size, &group);
      key = group;
    }
    keys.push_back(key);
  }
  // Each pair is compared once, 6 pairs for 4 items, and the first match returns, so the user sees
  // at most one box.
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[i] != keys[j]) continue;
      const std::vector<std::string> box = BoxLines("gmchksameptr1", 3);
      store::Input().MessageBoxShow(mode == kSameGroup ? box[1].c_str() : box[0].c_str(),
                                    box[2].c_str(), platform::ui::MB_OK);
      return 1;
    }
  return 0;
}

int16_t GradedRowsCheck(const GradedPicks& picks, int16_t firstRow, int16_t n) {
  // Stays -1 until the first row that holds copies sets the number the others must match.
  int expected = -1;
  int16_t counted = 0;
  for (int r = firstRow; r < firstRow + n; ++r) {
    int sizes = 0;
    for (int s = 1; s <= kGradedSizes; ++s)
      if (!store::ValueIsEmpty(GradedPickAt(picks, r, s))) ++sizes;
    // Empty rows are passed over, including rows beyond the table, which GradedPickAt reads as
    // empty. Rows with 5, 0 and 5 sizes give 2, and 5 and 4 give -1. Only the number of sizes is
    // compared, not which sizes they are.
    if (sizes == 0) continue;
    if (expected < 0) expected = sizes;
    if (sizes != expected) return -1;
    ++counted;
  }
  return counted;
}

}  // namespace grading
