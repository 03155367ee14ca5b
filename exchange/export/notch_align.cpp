// Notch alignment of the AAMA export: every notch brought onto the same
// vertex of the same element in every size; see size_correspond.h.
#include <algorithm>
#include <cmath>

#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/size_correspond.h"
#include "exchange/export_collect.h"

namespace exchange {

using geometry::PointF;

namespace {

// A notch nearer than this to a point lies on that point.
constexpr float kVertexTolerance = 0.0001f;
// A notch nearer than this (times the unit factor) to the first point of
// the first element lies at the contour's start.
constexpr float kStartTolerance = 0.05f;
// Per point of the piece to be split off before a notch (absolute).
constexpr float kCrowding = 0.06f;
// The largest spacing of a piece carved off a neighbour (times the unit).
constexpr float kCarveStep = 0.03f;

// The cast comes before the subtraction, so the differences are taken in double and small gaps
// between large float coordinates are not rounded away before they meet the tolerances.
double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

DxfContourEntry& Entry(ContourPoints& c, int i) { return c.entries[static_cast<size_t>(i)]; }
int16_t Number(const ContourPoints& c, int i) { return c.elements[static_cast<size_t>(i)]; }
int Count(const ContourPoints& c) { return static_cast<int>(c.entries.size()); }
// The count is read from the entry each time, so the index stays right after points are added. An
// entry without points gives -1.
int LastIndex(ContourPoints& c, int e) { return Entry(c, e).count - 1; }

// The points of an entry set from a list (at most 128 kept).
void EntrySet(DxfContourEntry& e, const std::vector<PointF>& points) {
  // Points beyond the limit are dropped silently, so callers that must keep the whole list test
  // their counts against kEntryPointMax first. The list is a separate copy, which lets a caller
  // build it from the same entry it then overwrites.
  e.count = static_cast<int32_t>(std::min<size_t>(points.size(), kEntryPointMax));
  std::copy_n(points.begin(), e.count, e.points);
}

// Both ends are included and clipped to the entry: Range(e, 0, 3) gives four points when the entry
// has them, and a `to` below `from` gives an empty list.
std::vector<PointF> Range(const DxfContourEntry& e, int from, int to) {
  std::vector<PointF> out;
  for (int i = std::max(from, 0); i <= to && i < e.count; ++i) out.push_back(e.points[i]);
  return out;
}

// The notch lies on an existing segment or vertex of the contour.
bool NotchValid(ContourPoints& c, const DxfNotchRecord& n) {
  // The order of the tests matters: the element index must be proved in range before Entry reads
  // with it. At least two points are asked for because the splitting steps need a segment beside
  // the notch.
  return n.element >= 0 && n.element < Count(c) && n.pointIndex >= 0 &&
         n.pointIndex < Entry(c, n.element).count && Entry(c, n.element).count >= 2;
}

// Finds the notch point again on entry i: the first segment that holds it
// (at its end: the next point, distance 0).
bool Locate(ContourPoints& c, DxfNotchRecord& n, int i) {
  const DxfContourEntry& e = Entry(c, i);
  for (int v = 0; v + 1 < e.count; ++v) {
    // A point on an inner vertex matches the end of the earlier segment first, so it is stored as
    // vertex v + 1 with distance 0 and not as a full-length distance on segment v.
    const int16_t at = SegmentPointLocate(n.point, e.points[v], e.points[v + 1]);
    if (at == 0) continue;
    n.element = i;
    if (at == 3) {
      n.pointIndex = v + 1;
      n.distance = 0;
    } else {
      n.pointIndex = v;
      n.distance = static_cast<float>(Dist(n.point, e.points[v]));
    }
    return true;
  }
  return false;
}

// Places the notch on the first of the entries from..to that holds it; the
// nearest vertex of them when none does.
void LocateAmong(ContourPoints& c, DxfNotchRecord& n, int from, int to) {
  // The entries are tried in ascending order, so a notch on the joint of two of them lands on the
  // end of the earlier one. DxfNotchesAlign moves such a notch to the start of the next element
  // when its turn comes.
  for (int i = from; i <= to; ++i)
    if (i >= 0 && i < Count(c) && Locate(c, n, i)) return;
  // The fallback changes only the reference to the contour; the notch's own point keeps its
  // coordinates. A negative best means nothing has been measured yet, and on equal distances the
  // earlier vertex stays.
  double best = -1;
  for (int i = std::max(from, 0); i <= to && i < Count(c); ++i) {
    const DxfContourEntry& e = Entry(c, i);
    for (int v = 0; v < e.count; ++v)
      if (best < 0 || Dist(n.point, e.points[v]) < best) {
        best = Dist(n.point, e.points[v]);
        n.element = i;
        n.pointIndex = v;
        n.distance = 0;
      }
  }
}

// After `added` entries went in for the old elements first..last (now the
// entries first..last + added), the notches other than k on those
// elements are found again among them and the later ones move up.
void NotchesRenumber(ContourPoints& c, std::vector<DxfNotchRecord>& notches, size_t k, int first,
                     int last, int added, int kElement) {
  // Notch k is skipped because the caller places it itself. With e = 3, two entries added and
  // kElement 5, a notch on element 5 moves to 7, while one on 3 or 4 is searched again by its
  // position.
  for (size_t m = 0; m < notches.size(); ++m) {
    if (m == k) continue;
    DxfNotchRecord& n = notches[m];
    if (n.element < first) continue;
    if (n.element > last) {
      n.element += added;
      continue;
    }
    // A k at or beyond the list's size means that no notch was split off, so the whole range is
    // searched. Otherwise the list order is relied on: notches after k are sought from kElement
    // on, notches before it up to kElement.
    if (k >= notches.size())
      LocateAmong(c, n, first, last + added);
    else if (m > k)
      LocateAmong(c, n, kElement, last + added);
    else
      LocateAmong(c, n, first, kElement);
  }
}

// Binds one side of one piece, so the same alignment code serves the outer and the inner contour.
// It holds references only, so changes through C and N go straight into the piece.
struct Side {
  DxfExportPiece& piece;
  int16_t side;
  const PointListSettings& s;
  ExportRun& run;
  ContourPoints& C(size_t i) { return SideContour(piece.sizes[i], side); }
  std::vector<DxfNotchRecord>& N(size_t i) { return SideNotches(piece.sizes[i], side); }
  bool Eligible(size_t i) const { return SideEligible(piece.sizes[i], side); }
  // Status 0 and no contour mismatch: the sizes whose elements grow.
  bool Treated(size_t i) {
    // This is asked separately from Eligible: a treated size that is not eligible still receives
    // the new elements, or its element numbers would fall out of step with the other sizes.
    return SideStatus(piece.sizes[i], side) == 0 && SideMismatch(piece.sizes[i], side) == 0;
  }
  void Flag(size_t i) {
    // The mismatch is recorded twice, on the size and in the run's totals. Case 1 of
    // DxfNotchesAlign raises the size's count directly, because it adds to the total only once per
    // notch.
    ++SideNotchMismatch(piece.sizes[i], side);
    Tally();
  }
  void Tally() {
    DxfExportGradeCheck& check = run.gradeCheck;
    ++(side == kAlignOuter ? check.outerNotchMismatches : check.innerNotchMismatches);
  }
};

// Fills the entry with n copies of p: a size whose notch cannot be split
// keeps its element counts in step with the others without moving its
// outline.
void Standing(DxfContourEntry& e, PointF p, int n) {
  // The clamp keeps at least one point, since callers read the first or last point of an entry,
  // and keeps the fill inside the fixed array.
  e.count = std::clamp(n, 1, kEntryPointMax);
  std::fill_n(e.points, e.count, p);
}

}  // namespace

// Makes a notch group shared by the sizes the start of element 1 when it lies near the contour's
// start in some sizes and near its end in others. It returns 0 when done or when there is nothing
// to do, and -1 when entries could not be inserted; sizes handled before that stay changed.
int16_t DxfContourStartAlign(ExportRun& run, const PointListSettings& s, int16_t side, int base,
                             DxfExportPiece& piece) {
  Side w{piece, side, s, run};
  const size_t count = piece.sizes.size();
  const auto b = static_cast<size_t>(base);
  // Per size, first and last hold the group of a notch on the first or last element, with 0 for
  // none. place and end later tell which of the base's two groups was found there: 0 for its
  // first, 1 for its last, -1 for neither.
  std::vector<int16_t> first(count, 0), last(count, 0);
  std::vector<int> firstCount(count, 0), lastCount(count, 0), place(count, -1), end(count, -1);
  int eligible = 0, with = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!w.Eligible(i)) continue;
    ++eligible;
    ContourPoints& c = w.C(i);
    const std::vector<DxfNotchRecord>& ns = w.N(i);
    if (!ns.empty() && NotchValid(c, ns.front()) && ns.front().element == 0) {
      first[i] = ns.front().group;
      // The stretch up to the notch needs vertices 0 to pointIndex and the notch itself: a notch
      // after vertex 3 needs 5 points.
      firstCount[i] = ns.front().pointIndex + 2;
    }
    if (!ns.empty() && NotchValid(c, ns.back()) && ns.back().element == Count(c) - 1) {
      last[i] = ns.back().group;
      // The stretch from the notch needs the notch and the vertices after it: on an element of 5
      // points, a notch after vertex 3 needs 4 - 3 + 1 = 2.
      lastCount[i] = LastIndex(c, ns.back().element) - ns.back().pointIndex + 1;
    }
    if (first[i] != 0 || last[i] != 0) ++with;
  }
  // Each eligible size must have a grouped notch on its first or last element. One size without it
  // ends the attempt before any contour is changed.
  if (eligible == 0 || with != eligible) return 0;
  const int16_t g1 = w.Eligible(b) ? first[b] : 0, g2 = w.Eligible(b) ? last[b] : 0;
  for (size_t i = 0; i < count; ++i) {
    if (g1 != 0) {
      if (first[i] == g1)
        place[i] = 0;
      else if (last[i] == g1)
        end[i] = 0;
    }
    if (g2 != 0) {
      if (first[i] == g2)
        place[i] = 1;
      else if (last[i] == g2)
        end[i] = 1;
    }
  }
  // Counts the sizes that hold the group at either end. A size adds at most one for a given group,
  // because end is set only when the first notch did not match.
  auto equal = [&](int v) {
    return std::count(place.begin(), place.end(), v) + std::count(end.begin(), end.end(), v);
  };
  int choice = -1;
  // The base's first notch is preferred; its last notch is tried only when the first group is not
  // found in all the sizes counted in `with`.
  if (g1 != 0 && equal(0) == with)
    choice = 0;
  else if (g2 != 0 && equal(1) == with)
    choice = 1;
  if (choice < 0) return 0;
  // The two new elements need the same point counts in every size, so the largest need wins. Two
  // is the least that forms a segment.
  int kFirst = 2, kLast = 2;
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    if (place[i] == choice) kFirst = std::max(kFirst, firstCount[i]);
    if (end[i] == choice) kLast = std::max(kLast, lastCount[i]);
    // When every size has the group at the end where the base has it, the elements already
    // correspond and the contour stays as it is.
    if (choice == 0 ? place[i] != 0 : end[i] != 1) all = false;
  }
  if (all) return 0;
  const float startTol = kStartTolerance * s.unit;
  for (size_t i = 0; i < count; ++i) {
    if (!w.Eligible(i)) continue;
    ContourPoints& c = w.C(i);
    std::vector<DxfNotchRecord>& ns = w.N(i);
    const bool isFirst = place[i] == choice;
    const bool isLast = !isFirst && end[i] == choice;
    // Copied by value, because the notch list is rebuilt at the end of the pass while the old
    // position is still needed.
    const DxfNotchRecord chosen = isFirst ? ns.front() : ns.back();
    const int lastOld = Count(c) - 1;
    const DxfContourEntry& lastEntry = Entry(c, lastOld);
    // The tolerance along the contour scales with the unit factor, while the test for the
    // contour's end uses the fixed vertex tolerance on the distance between points.
    const bool atStart = isFirst && chosen.pointIndex == 0 && chosen.distance < startTol;
    const bool atEnd =
        isLast && Dist(chosen.point, lastEntry.points[lastEntry.count - 1]) < kVertexTolerance;
    // q is the last vertex the old last element keeps. A notch too close to its own vertex drops
    // that vertex: with unit 1, pointIndex 3 and distance 0.02, q is 2 and the cut falls midway
    // between vertex 2 and the notch.
    const int q = isLast && !atEnd
                      ? (chosen.distance >= startTol ? chosen.pointIndex : chosen.pointIndex - 1)
                      : 0;
    // Cases that cannot be split without reading outside a list: the notch
    // is neither this size's first nor its last, it sits on the last point
    // of the first element, or q falls before the last element's start.
    const bool splittable =
        (isFirst && (atStart || chosen.pointIndex + 1 < Entry(c, 0).count)) ||
        (isLast && (atEnd || (q >= 0 && chosen.pointIndex + 1 < lastEntry.count)));
    if (!splittable || Entry(c, 0).count < 2 || lastEntry.count < 2) {
      w.Flag(i);
      continue;
    }
    // Both entries go in before the old first element, so old element 0 becomes 2 and the others
    // move up by two. Entry references are taken only after this, since the insertion shifts the
    // entries.
    if (DxfContourEntriesInsert(side, 0, 2, piece.sizes[i]) != 0) return -1;
    const int e2 = 2, lastE = Count(c) - 1;
    DxfContourEntry& p0 = Entry(c, 0);
    DxfContourEntry& p1 = Entry(c, 1);
    DxfContourEntry& el2 = Entry(c, e2);
    // When the contour had a single element, lastE is also 2 and elLast and el2 are the same
    // entry, so a change through one is seen through the other.
    DxfContourEntry& elLast = Entry(c, lastE);
    const int16_t n2 = Number(c, e2), nLast = Number(c, lastE);
    const PointF x = chosen.point;
    // The notch lies inside the old first element. Element 0 runs from the contour's start to the
    // notch, element 1 from the notch to the midpoint m2, and the rest of the old element starts
    // at m2 and is filled up again to its former count.
    if (isFirst && !atStart) {
      const int p = chosen.pointIndex;
      const int own = el2.count;
      std::vector<PointF> before = Range(el2, 0, p);
      // A notch on vertex p is already the last point of the range; adding it again would make a
      // segment of no length.
      if (chosen.distance >= kVertexTolerance) before.push_back(x);
      EntrySet(p0, before);
      PolylinePointsInsert(p0, kFirst, 0, n2);
      const PointF m2 = PathMidpointNearest(n2, x, el2.points[p + 1]);
      EntrySet(p1, {x, m2});
      PolylinePointsInsert(p1, kLast, 0, n2);
      std::vector<PointF> after{m2};
      for (int v = p + 1; v < el2.count; ++v) after.push_back(el2.points[v]);
      EntrySet(el2, after);
      PolylinePointsInsert(el2, own, 0, n2);
    } else if (atStart || atEnd) {
      const int n = elLast.count;
      const PointF m1 = PathMidpointNearest(nLast, elLast.points[n - 1], elLast.points[n - 2]);
      EntrySet(p0, {m1, x});
      PolylinePointsInsert(p0, kFirst, 0, nLast);
      elLast.points[n - 1] = m1;
      const PointF m2 = PathMidpointNearest(n2, el2.points[0], el2.points[1]);
      EntrySet(p1, {x, m2});
      PolylinePointsInsert(p1, kLast, 0, n2);
      el2.points[0] = m2;
    } else {
      // The notch lies inside the old last element, so the contour's start moves back to m. The
      // last element ends at m, element 0 runs from m to the notch, and element 1 from the notch
      // to the old closing point.
      const int p = chosen.pointIndex;
      const int own = elLast.count;
      std::vector<PointF> after{x};
      for (int v = p + 1; v < elLast.count; ++v) after.push_back(elLast.points[v]);
      EntrySet(p1, after);
      PolylinePointsInsert(p1, kLast, 0, nLast);
      const PointF m = PathMidpointNearest(nLast, elLast.points[q], x);
      EntrySet(p0, {m, x});
      PolylinePointsInsert(p0, kFirst, 0, nLast);
      // The lists for p1 and p0 are read from elLast above, so it may be shortened only now. It
      // keeps vertices 0 to q and m, then is filled up to its former count.
      std::vector<PointF> kept = Range(elLast, 0, q);
      kept.push_back(m);
      EntrySet(elLast, kept);
      PolylinePointsInsert(elLast, own, 0, nLast);
    }
    // The notches: the chosen one first at (1, 0, 0), the others on the
    // changed elements found again, the rest two elements on.
    std::vector<DxfNotchRecord> moved;
    DxfNotchRecord head = chosen;
    head.element = 1;
    head.pointIndex = 0;
    head.distance = 0;
    moved.push_back(head);
    // The chosen notch is left out here because it already heads the list. With four notches and
    // the last one chosen, the new order is 3, 0, 1, 2, which keeps the list in contour order from
    // the new start.
    for (size_t m = isFirst ? 1 : 0; m + (isFirst ? 0 : 1) < ns.size(); ++m) {
      DxfNotchRecord n = ns[m];
      // These tests use the element numbers from before the insertion, which the copied notches
      // still carry; lastOld was saved for this.
      if (n.element == 0)
        LocateAmong(c, n, e2, e2);
      else if (n.element == lastOld)
        LocateAmong(c, n, lastE, lastE);
      else
        n.element += 2;
      moved.push_back(n);
    }
    ns = moved;
  }
  return 0;
}

// Works through the base's notches in order and changes the contours so that notch k has the same
// element and vertex index in the sizes that can follow. Each split keeps the number of elements
// and the points per element equal across the treated sizes, which the later notches depend on.
void DxfNotchesAlign(ExportRun& run, const PointListSettings& s, int16_t side, int base,
                     DxfExportPiece& piece) {
  const size_t count = piece.sizes.size();
  // The base index must be checked before DxfContourStartAlign, which indexes its per-size tables
  // with it.
  if (count < 2 || base < 0 || static_cast<size_t>(base) >= count) return;
  if (DxfContourStartAlign(run, s, side, base, piece) != 0) return;
  Side w{piece, side, s, run};
  const auto b = static_cast<size_t>(base);
  const float vt = kVertexTolerance;
  // Read after the start alignment, which may reorder the list. The steps below move notches but
  // add and remove none, so the count stays right.
  const size_t notchCount = w.N(b).size();
  for (size_t k = 0; k < notchCount; ++k) {
    bool counted = false;
    // Only case 1 comes round again, after flagging sizes. That repeat relies on a flagged size no
    // longer being eligible, so that fewer sizes enter the next pass.
    for (;;) {
      std::vector<size_t> on;  // eligible sizes with notch k
      for (size_t i = 0; i < count; ++i) {
        if (!w.Eligible(i)) continue;
        ContourPoints& c = w.C(i);
        std::vector<DxfNotchRecord>& ns = w.N(i);
        if (k >= ns.size() || !NotchValid(c, ns[k])) {
          w.Flag(i);
          continue;
        }
        DxfNotchRecord& n = ns[k];
        // One position can be written two ways: on an element of 5 points, index 4 at distance 0
        // is also index 0 of the next element. The second form is used, so equal places compare
        // equal. The final element has no next one and keeps its form.
        if (n.pointIndex == LastIndex(c, n.element) && n.distance < vt &&
            n.element != Count(c) - 1) {
          ++n.element;
          n.pointIndex = 0;
          n.distance = 0;
        }
        on.push_back(i);
      }
      // With fewer than two sizes there is nothing to compare. This ends the work for the whole
      // side, not just for this notch.
      if (on.size() < 2) return;
      int emin = 1 << 30, emax = -1, pmin = 1 << 30, pmax = -1;
      for (const size_t i : on) {
        const DxfNotchRecord& n = w.N(i)[k];
        emin = std::min(emin, n.element);
        emax = std::max(emax, n.element);
      }
      for (const size_t i : on) {
        const DxfNotchRecord& n = w.N(i)[k];
        // Vertex indexes compare only within one element, so notches on the element after emin
        // stay out of the range.
        if (n.element != emin) continue;
        pmin = std::min(pmin, n.pointIndex);
        pmax = std::max(pmax, n.pointIndex);
      }
      const int e = emin;
      if (emax - emin >= 2) {
        // Case 1: too far apart; the sizes far from the base's notch are
        // flagged and the notch is handled again without them. With the
        // base's notch between the others (one element before, one after)
        // none is that far: then the sizes off the base's element are
        // flagged, so that no size is left unaligned and unflagged.
        const int baseE = k < w.N(b).size() ? w.N(b)[k].element : e;
        std::vector<size_t> far;
        for (const size_t i : on)
          if (std::abs(w.N(i)[k].element - baseE) > 1) far.push_back(i);
        if (far.empty())
          for (const size_t i : on)
            if (w.N(i)[k].element != baseE) far.push_back(i);
        if (far.empty()) break;
        for (const size_t i : far) ++SideNotchMismatch(piece.sizes[i], side);
        // The run's total rises once per notch, however many sizes are flagged or passes are
        // needed.
        if (!counted) w.Tally();
        counted = true;
        continue;
      }
      if (emax == emin + 1) {
        bool joint = true;
        for (const size_t i : on) {
          const DxfNotchRecord& n = w.N(i)[k];
          ContourPoints& c = w.C(i);
          const bool atLast = n.element == e && n.pointIndex == LastIndex(c, e) && n.distance < vt;
          const bool atFirst = n.element == e + 1 && n.pointIndex == 0 && n.distance < vt;
          if (!atLast && !atFirst) joint = false;
        }
        if (joint) {
          // Case 2: every notch at the joint.
          for (const size_t i : on) {
            DxfNotchRecord& n = w.N(i)[k];
            n.element = e + 1;
            n.pointIndex = 0;
            n.distance = 0;
          }
          break;
        }
        // Case 3: split at the joint.
        int kCount = 0, nMinP = 1 << 30;
        for (const size_t i : on) {
          const DxfNotchRecord& n = w.N(i)[k];
          if (n.element == e + 1) kCount = std::max(kCount, n.pointIndex);
          if (n.element == e) nMinP = std::min(nMinP, n.pointIndex);
        }
        // Example: e has 6 points, one size has its notch after vertex 3 of e, another after
        // vertex 1 of e + 1. The piece before the notch needs vertices 0, 1 and the notch, so
        // kCount is 3; the piece after it needs the notch and vertices 4 and 5, so nCount is 5 - 3
        // + 1 = 3.
        kCount += 2;
        const int lastOfE = LastIndex(w.C(on.front()), e);
        const int nCount = std::max(lastOfE - nMinP + 1, 2);
        // A piece beyond the array would be cut short, so the sizes are flagged and the contours
        // stay untouched.
        if (kCount > kEntryPointMax || nCount > kEntryPointMax) {
          for (const size_t i : on) w.Flag(i);
          break;
        }
        for (size_t i = 0; i < count; ++i) {
          if (!w.Treated(i)) continue;
          ContourPoints& c = w.C(i);
          std::vector<DxfNotchRecord>& ns = w.N(i);
          if (e + 1 >= Count(c)) continue;
          const bool eligible = w.Eligible(i);
          // Copied before the insertion, with a default record for a size that has no notch k. The
          // flags below compare old element numbers, so they too must be set before the entries
          // move.
          const DxfNotchRecord nk = k < ns.size() ? ns[k] : DxfNotchRecord{};
          const PointF x = nk.point;
          const int p = nk.pointIndex;
          const bool onE = eligible && nk.element == e;
          const bool onNext = eligible && nk.element == e + 1;
          const bool atJoint = (onE && p == LastIndex(c, e) && nk.distance < vt) ||
                               (onNext && p == 0 && nk.distance < vt);
          // The notch sits so close to the start of e that the points of the new piece would crowd
          // together. With kCount 3 the limit is 2 * 0.06 * 3 = 0.36.
          const bool crowded = onE && !atJoint && p == 0 && nk.distance <= 2 * kCrowding * kCount;
          // Two elements go in between e and its neighbour. In each split below the first ends at
          // the notch and the second starts there, so the notch becomes vertex 0 of e + 2 and the
          // old e + 1 becomes e + 3.
          if (DxfContourEntriesInsert(side, e + 1, 2, piece.sizes[i]) != 0) return;
          DxfContourEntry& ee = Entry(c, e);
          DxfContourEntry& a = Entry(c, e + 1);
          DxfContourEntry& z = Entry(c, e + 2);
          DxfContourEntry& e3 = Entry(c, e + 3);
          const int16_t nE = Number(c, e), n3 = Number(c, e + 3);
          if (!eligible || crowded || (!onE && !onNext) || ee.count < 2 || e3.count < 2) {
            if (eligible) w.Flag(i);
            // Both pieces stand on the end of e, so they have no length but do have the agreed
            // point counts. Passing the list's size as k has all the notches on the two old
            // elements found again.
            Standing(a, ee.points[ee.count - 1], kCount);
            Standing(z, ee.points[ee.count - 1], nCount);
            NotchesRenumber(c, ns, ns.size(), e, e + 1, 2, e);
            continue;
          }
          if (atJoint) {
            const int last = ee.count - 1;
            // Both midpoints are taken before the joint's points are overwritten. Half a segment
            // from each side gives the new pieces some length, and e and e + 3 keep their point
            // counts.
            const PointF m2 = PathMidpointNearest(nE, ee.points[last], ee.points[last - 1]);
            const PointF m1 = PathMidpointNearest(n3, e3.points[0], e3.points[1]);
            EntrySet(a, {m2, ee.points[last]});
            EntrySet(z, {e3.points[0], m1});
            ee.points[last] = m2;
            e3.points[0] = m1;
          } else if (onE) {
            const int own = ee.count;
            PointF r = ee.points[p];
            std::vector<PointF> kept = Range(ee, 0, p);
            // The piece before the notch must have length. From vertex 0 the cut is put halfway to
            // the notch; for a notch on a later vertex, the cut moves back half a segment and
            // replaces that vertex in e. Otherwise vertex p itself is the cut.
            if (p == 0) {
              r = PathMidpointNearest(nE, ee.points[0], x);
              kept.push_back(r);
            } else if (nk.distance < vt) {
              r = PathMidpointNearest(nE, ee.points[p], ee.points[p - 1]);
              kept.back() = r;
            }
            std::vector<PointF> after{x};
            for (int v = p + 1; v < ee.count; ++v) after.push_back(ee.points[v]);
            EntrySet(a, {r, x});
            EntrySet(z, after);
            // Points added to fill e up again must not land ahead of the previous notch, which is
            // already aligned. If that notch lies inside a segment, filling starts at the
            // segment's end.
            int from = 0;
            if (k > 0 && ns[k - 1].element == e)
              from = ns[k - 1].pointIndex + (ns[k - 1].distance > vt ? 1 : 0);
            EntrySet(ee, kept);
            PolylinePointsInsert(ee, own, from, nE, &ns, e);
          } else {
            const int own = e3.count;
            // The mirror case: the piece before the notch takes the start of the old e + 1, and
            // the piece after it only runs to a midpoint, from which the shortened element goes on
            // and is filled up to its former count.
            std::vector<PointF> before = Range(e3, 0, p);
            if (nk.distance > vt) before.push_back(x);
            const PointF m = PathMidpointNearest(n3, e3.points[std::min(p + 1, e3.count - 1)], x);
            std::vector<PointF> rest{m};
            for (int v = p + 1; v < e3.count; ++v) rest.push_back(e3.points[v]);
            EntrySet(a, before);
            EntrySet(z, {x, m});
            EntrySet(e3, rest);
            PolylinePointsInsert(e3, own, 0, n3);
          }
          PolylinePointsInsert(a, kCount, 0, 0);
          PolylinePointsInsert(z, nCount, 0, 0);
          ns[k].element = e + 2;
          ns[k].pointIndex = 0;
          ns[k].distance = 0;
          // The point is read back from the contour, so notch and vertex agree exactly.
          ns[k].point = z.points[0];
          NotchesRenumber(c, ns, k, e, e + 1, 2, e + 2);
        }
        break;
      }
      if (pmin == pmax) break;  // case 4
      const int lastOfE = LastIndex(w.C(on.front()), e);
      // The step to the next element above has already moved notches off the end of inner
      // elements. What mostly remains here is a notch at the end of the contour's final element.
      const bool someAtEnd = std::any_of(on.begin(), on.end(), [&](size_t i) {
        return w.N(i)[k].pointIndex == LastIndex(w.C(i), e);
      });
      if (pmin == 0) {
        // Case 5: one new piece before e.
        const int kCount = pmax + 2;
        if (kCount > kEntryPointMax) {
          for (const size_t i : on) w.Flag(i);
          break;
        }
        for (size_t i = 0; i < count; ++i) {
          if (!w.Treated(i)) continue;
          ContourPoints& c = w.C(i);
          std::vector<DxfNotchRecord>& ns = w.N(i);
          if (e >= Count(c)) continue;
          const bool eligible = w.Eligible(i) && k < ns.size() && ns[k].element == e;
          if (DxfContourEntriesInsert(side, e, 1, piece.sizes[i]) != 0) return;
          DxfContourEntry& piece0 = Entry(c, e);
          DxfContourEntry& next = Entry(c, e + 1);
          const int16_t nNext = Number(c, e + 1);
          if (!eligible || next.count < 2) {
            // The old element is now e + 1 and keeps its shape; the new one stands on its first
            // point without length.
            Standing(piece0, next.points[0], kCount);
            NotchesRenumber(c, ns, ns.size(), e, e, 1, e);
            continue;
          }
          const DxfNotchRecord nk = ns[k];
          const int p = nk.pointIndex;
          const PointF x = nk.point;
          // There is contour between the start of e and the notch, so the piece is cut from e
          // itself. For p = 0, moving the first point onto the notch is enough; a later notch also
          // drops vertices, and the element is filled up again.
          if (p > 0 || nk.distance >= vt) {
            std::vector<PointF> before = Range(next, 0, p);
            if (nk.distance > vt) before.push_back(x);
            EntrySet(piece0, before);
            PolylinePointsInsert(piece0, kCount, 0, 0);
            next.points[0] = x;
            if (p > 0) {
              const int own = next.count;
              std::vector<PointF> after{x};
              for (int v = p + 1; v < next.count; ++v) after.push_back(next.points[v]);
              EntrySet(next, after);
              PolylinePointsInsert(next, own, 0, nNext);
            }
          } else {
            // The notch is exactly at the start of e, so nothing in e precedes it. The piece is
            // taken from the end of the previous element, which for element 0 is the contour's
            // last one.
            const int prev = e > 0 ? e - 1 : Count(c) - 1;
            DxfContourEntry& from = Entry(c, prev);
            const PointF end = from.points[from.count - 1];
            const PointF before = from.points[std::max(from.count - 2, 0)];
            const double segment = Dist(before, end);
            // At most half of the neighbour's last segment is used. With unit 1 and kCount 5, a
            // segment of 0.4 allows 0.05 and the step stays 0.03; a segment of 0.1 brings it down
            // to 0.0125.
            const double step = std::min<double>(kCarveStep * s.unit, segment / 2 / (kCount - 1));
            std::vector<PointF> carved(static_cast<size_t>(kCount));
            for (int j = 0; j < kCount; ++j) {
              const double along = step * (kCount - 1 - j);
              const double t = segment > 0 ? along / segment : 0;
              carved[static_cast<size_t>(j)] =
                  PointF{static_cast<float>(end.x + (before.x - end.x) * t),
                         static_cast<float>(end.y + (before.y - end.y) * t)};
            }
            EntrySet(piece0, carved);
            // The points run from the farthest back up to the old end, so the neighbour must now
            // stop at the first of them for the contour to stay joined.
            from.points[from.count - 1] = carved[0];
          }
          ns[k].element = e + 1;
          ns[k].pointIndex = 0;
          ns[k].distance = 0;
          ns[k].point = next.points[0];
          NotchesRenumber(c, ns, k, e, e, 1, e + 1);
        }
        break;
      }
      if (someAtEnd && pmin > 0) {
        // Case 6: one new piece after e.
        const int kCount = lastOfE + 1, nCount = kCount - pmin;
        for (size_t i = 0; i < count; ++i) {
          if (!w.Treated(i)) continue;
          ContourPoints& c = w.C(i);
          std::vector<DxfNotchRecord>& ns = w.N(i);
          if (e >= Count(c)) continue;
          const bool eligible = w.Eligible(i) && k < ns.size() && ns[k].element == e;
          if (DxfContourEntriesInsert(side, e + 1, 1, piece.sizes[i]) != 0) return;
          DxfContourEntry& ee = Entry(c, e);
          DxfContourEntry& piece1 = Entry(c, e + 1);
          const int16_t nE = Number(c, e);
          if (!eligible || ee.count < 2) {
            Standing(piece1, ee.points[ee.count - 1], nCount);
            NotchesRenumber(c, ns, ns.size(), e, e, 1, e);
            continue;
          }
          const DxfNotchRecord nk = ns[k];
          const int p = nk.pointIndex;
          const PointF x = nk.point;
          if (p == LastIndex(c, e)) {
            // The insertion moved the following element to e + 2; after the contour's final
            // element comes element 0.
            const int nextIndex = e + 2 < Count(c) ? e + 2 : 0;
            DxfContourEntry& to = Entry(c, nextIndex);
            const PointF start = to.points[0];
            const PointF second = to.points[std::min(1, to.count - 1)];
            const double segment = Dist(start, second);
            // As in case 5, no more than half of the neighbour's segment is used, here its first
            // one, and the neighbour then starts at the last carved point.
            const double step =
                std::min<double>(kCarveStep * s.unit, segment / 2 / std::max(nCount - 1, 1));
            std::vector<PointF> carved(static_cast<size_t>(nCount));
            for (int j = 0; j < nCount; ++j) {
              const double t = segment > 0 ? step * j / segment : 0;
              carved[static_cast<size_t>(j)] =
                  PointF{static_cast<float>(start.x + (second.x - start.x) * t),
                         static_cast<float>(start.y + (second.y - start.y) * t)};
            }
            EntrySet(piece1, carved);
            to.points[0] = carved.back();
          } else {
            // Collected before e is shortened, since these vertices are dropped from it.
            std::vector<PointF> after{x};
            for (int v = p + 1; v < ee.count; ++v) after.push_back(ee.points[v]);
            EntrySet(piece1, after);
            PolylinePointsInsert(piece1, nCount, 0, 0);
            std::vector<PointF> kept = Range(ee, 0, p);
            if (nk.distance > vt) kept.push_back(x);
            EntrySet(ee, kept);
            PolylinePointsInsert(ee, kCount, 0, nE, &ns, e);
          }
          ns[k].element = e + 1;
          ns[k].pointIndex = 0;
          ns[k].distance = 0;
          ns[k].point = piece1.points[0];
          NotchesRenumber(c, ns, k, e, e, 1, e + 1);
        }
        break;
      }
      // Case 7: points before and after the notch.
      if (lastOfE + 1 + (pmax - pmin) > kEntryPointMax) {
        for (const size_t i : on) w.Flag(i);
        break;
      }
      for (size_t i = 0; i < count; ++i) {
        if (!w.Treated(i)) continue;
        ContourPoints& c = w.C(i);
        std::vector<DxfNotchRecord>& ns = w.N(i);
        if (e >= Count(c)) continue;
        DxfContourEntry& ee = Entry(c, e);
        const int16_t nE = Number(c, e);
        const bool eligible = w.Eligible(i) && k < ns.size() && ns[k].element == e;
        if (!eligible || ee.count < 2) {
          // A size without a usable notch gets the same number of points, wherever they fit, to
          // keep the counts equal.
          PolylinePointsInsert(ee, ee.count + (pmax - pmin), 0, nE, &ns, e);
          continue;
        }
        const int p = ns[k].pointIndex;
        const int prevStart = k > 0 && ns[k - 1].element == e ? ns[k - 1].pointIndex : 0;
        // Before the notch: the longest of the segments from the previous
        // notch up to the notch's own (on equal lengths the earlier).
        for (int n = 0; n < pmax - p; ++n) {
          const int upTo = ns[k].pointIndex;
          int v = -1;
          double longest = -1;
          // The lower bound leaves at least one segment to split when the previous notch shares
          // this vertex. upTo is at least 1, because case 5 has taken every notch set with pmin 0.
          for (int j = std::min(prevStart, upTo - 1); j < upTo; ++j) {
            const double d = Dist(ee.points[j], ee.points[j + 1]);
            if (d > longest) {
              longest = d;
              v = j;
            }
          }
          if (v < 0) break;
          const PointF m = PathMidpointNearest(nE, ee.points[v], ee.points[v + 1]);
          // The tail moves one place up within the same array, so it is copied from the back to
          // avoid overwriting points not yet moved.
          std::copy_backward(ee.points + v + 1, ee.points + ee.count, ee.points + ee.count + 1);
          ee.points[v + 1] = m;
          ++ee.count;
          const double first = Dist(ee.points[v], m);
          // Indexes beyond the split segment rise by one. A notch on that segment past the new
          // vertex is measured from it instead: distance 7 with the vertex at 5 becomes index v +
          // 1, distance 2. Notch k lies beyond v, so its index rises each time until it reaches
          // pmax.
          for (DxfNotchRecord& r : ns) {
            if (r.element != e) continue;
            if (r.pointIndex > v) {
              ++r.pointIndex;
            } else if (r.pointIndex == v && r.distance >= first) {
              r.distance = static_cast<float>(r.distance - first);
              ++r.pointIndex;
            }
          }
        }
        // After the notch: the part of its segment beyond it, or a later
        // segment.
        for (int n = 0; n < p - pmin; ++n) {
          const DxfNotchRecord nk = ns[k];
          const int at = nk.pointIndex;
          // A notch on the element's last point has no segment after it to split.
          if (at + 1 >= ee.count) break;
          int v = at;
          // Only the part beyond the notch counts: on a segment of 10 with the notch at 4, that is
          // 6. A later segment must be strictly longer to be chosen.
          double longest = Dist(ee.points[at], ee.points[at + 1]) - nk.distance;
          for (int j = at + 1; j + 1 < ee.count; ++j) {
            const double d = Dist(ee.points[j], ee.points[j + 1]);
            if (d > longest) {
              longest = d;
              v = j;
            }
          }
          PointF m;
          if (v == at) {
            // Halving from the notch, not from its vertex, puts the new point after the notch, so
            // the notch keeps its index and distance. In the example above the point falls at 7.
            const PointF a = nk.distance > 0 ? nk.point : ee.points[at];
            const PointF z = ee.points[at + 1];
            m = PointF{(a.x + z.x) / 2, (a.y + z.y) / 2};
          } else {
            m = PathMidpointNearest(nE, ee.points[v], ee.points[v + 1]);
          }
          std::copy_backward(ee.points + v + 1, ee.points + ee.count, ee.points + ee.count + 1);
          ee.points[v + 1] = m;
          ++ee.count;
          const double first = Dist(ee.points[v], m);
          // Only notches after k can lie beyond the new point; k and those before it keep their
          // positions.
          for (size_t r = k + 1; r < ns.size(); ++r) {
            DxfNotchRecord& later = ns[r];
            if (later.element != e) continue;
            if (later.pointIndex > v) {
              ++later.pointIndex;
            } else if (later.pointIndex == v && later.distance >= first) {
              later.distance = static_cast<float>(later.distance - first);
              ++later.pointIndex;
            }
          }
        }
      }
      break;
    }
  }
}

}  // namespace exchange
