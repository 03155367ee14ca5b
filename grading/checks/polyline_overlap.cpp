// The polyline overlap test.
#include "grading/checks/polyline_overlap.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "grading/checks/polyline_point_on.h"
#include "store/environment/environment_settings.h"

namespace grading {

namespace {

// Tests whether two point lists share a stretch and measures that stretch along element A. The
// list ends are looked at first, then the points of either list that lie on the other go into one
// collection, A's before B's. A routine chosen by A's kind finds the smallest and largest position
// among them, as a distance, an angle or a curve length. A spread close to zero means that the two
// merely touch, which does not count as an overlap.
constexpr float kNoPosition = 9999.0f;
constexpr float kExtend = 500.0f;

struct Common {
  std::vector<geometry::PointF> points;
  int fromA = 0, fromB = 0;
  // A point past the limit is dropped without notice, while Gather still counts it in the number
  // it returns.
  void Add(geometry::PointF p) {
    if (static_cast<int>(points.size()) < kOverlapCommonMax) points.push_back(p);
  }
};

// The points of `from` on `onto`; counts them and sets the end flag.
int Gather(const geometry::PointF* from, int countFrom, const geometry::PointF* onto, int countOnto,
           Common& common, int16_t& endFlag) {
  int found = 0;
  for (int i = 0; i < countFrom; ++i) {
    if (PolylinePointOnTest(onto, countOnto, from[i], kOverlapTolerance) != 0) continue;
    common.Add(from[i]);
    ++found;
    // A list of one point sets both bits, giving 3, because its first point is also its last.
    if (i == 0) endFlag |= 1;
    if (i == countFrom - 1) endFlag |= 2;
  }
  return found;
}

int EndCount(int16_t flag) { return (flag & 1) + ((flag >> 1) & 1); }

// The distance from A's first point serves as the position along the line. With A from (0,0) to
// (10,0) and B from (4,0) to (15,0) the common points are (10,0) and (4,0), so the stretch runs
// from 4 to 10 and its length is 6.
bool LineStretch(const geometry::PointF* geomA, const Common& c, OverlapResult& out) {
  const geometry::PointF first = geomA[0];
  size_t nearest = 0, farthest = 0;
  double dNear = 1e30, dFar = -1.0;
  for (size_t i = 0; i < c.points.size(); ++i) {
    const double d = geometry::PointDistanceD(first, c.points[i]);
    if (d < dNear) dNear = d, nearest = i;
    if (d > dFar) dFar = d, farthest = i;
  }
  if (dFar - dNear < 0.001) return false;
  out.stretch[0] = c.points[nearest];
  out.stretch[1] = c.points[farthest];
  out.length = static_cast<float>(geometry::PointDistanceD(out.stretch[0], out.stretch[1]));
  return true;
}

bool ArcStretch(const geometry::PointF* geomA, const Common& c, OverlapResult& out) {
  const geometry::ArcRec arc = geometry::ArcRecFromGeom(geomA);
  const geometry::PointF centre{arc.cx, arc.cy};
  float lo = 1e30f, hi = -1e30f;
  for (const geometry::PointF& p : c.points) {
    float a = 0.0f;
    geometry::PointAngleDeg(centre, p, a);
    // Unwraps arcs that pass through 0 degrees: with a start of 350, points at 355 and 10 become
    // 355 and 370, a spread of 15 instead of 345.
    if (a < arc.start - 0.0001f) a += 360.0f;
    lo = std::fmin(lo, a);
    hi = std::fmax(hi, a);
  }
  if (hi - lo < 0.1f) return false;
  if (lo >= 360.0f) lo -= 360.0f;
  if (hi >= 360.0f) hi -= 360.0f;
  out.stretch[0] = {lo, 0.0f};
  out.stretch[1] = {hi, 0.0f};
  out.length = static_cast<float>((out.stretch[1].x - out.stretch[0].x >= 0.0f
                                       ? out.stretch[1].x - out.stretch[0].x
                                       : out.stretch[1].x + 360.0f - out.stretch[0].x) *
                                  arc.radius * geometry::kPi / 180.0);
  return true;
}

bool CurveStretch(geometry::PointF* geomA, int countGeomA, const Common& c, OverlapResult& out) {
  if (geomA == nullptr || countGeomA < 2 || c.points.empty()) return false;
  const float ext = kExtend * store::UnitScale();
  // Writes one place behind the last through-point, so the buffer must have room for countGeomA +
  // 1 points.
  geomA[countGeomA] = {-ext, ext};
  std::vector<float> pos(c.points.size(), kNoPosition);
  geometry::CurveMeasure(geometry::kMeasureLengthsOf, geomA, countGeomA, {0.0f, 0.0f}, pos.data(),
                         static_cast<int>(pos.size()),
                         const_cast<geometry::PointF*>(c.points.data()));
  float lo = 1e30f, hi = -1e30f;
  for (float p : pos) {
    if (std::fabs(p - kNoPosition) <= 0.001f) continue;
    lo = std::fmin(lo, p);
    hi = std::fmax(hi, p);
  }
  if (hi < lo) return false;
  // Takes the extension off again: with ext at 500, positions 520 and 560 become 20 and 60.
  lo -= ext;
  hi -= ext;
  if (hi - lo < 0.001f) return false;
  out.stretch[0] = {lo, 0.0f};
  out.stretch[1] = {hi, 0.0f};
  out.length = hi - lo;
  return true;
}

}  // namespace

int16_t PolylineOverlapFind(int16_t kindA, geometry::PointF* geomA, int countGeomA,
                            const geometry::PointF* listA, int countA, int16_t kindB,
                            const geometry::PointF* listB, int countB, OverlapResult& out) {
  out = OverlapResult{};
  if (listA == nullptr || listB == nullptr || countA < 1 || countB < 1) return 1;
  // The end flags decide first: with fewer than two common ends nothing
  // overlaps, and most pairs end here without the quadratic walk.
  auto endOn = [](const geometry::PointF* from, int n, const geometry::PointF* onto, int m) {
    int16_t flag = 0;
    if (PolylinePointOnTest(onto, m, from[0], kOverlapTolerance) == 0) flag |= 1;
    if (PolylinePointOnTest(onto, m, from[n - 1], kOverlapTolerance) == 0) flag |= 2;
    return flag;
  };
  if (EndCount(endOn(listA, countA, listB, countB)) +
          EndCount(endOn(listB, countB, listA, countA)) <
      2)
    return 1;
  Common c;
  c.fromA = Gather(listA, countA, listB, countB, c, out.endFlags[0]);
  c.fromB = Gather(listB, countB, listA, countA, c, out.endFlags[1]);
  if (EndCount(out.endFlags[0]) + EndCount(out.endFlags[1]) < 2) return 1;
  bool found = false;
  if (kindA == 2) {
    const bool bBent = kindB == 3 || kindB == 7;
    // A line can meet a bent element at two of its points without running along it, so exactly two
    // points of B are not enough.
    if (!(bBent && c.fromB == 2)) found = LineStretch(listA, c, out);
  } else if (c.fromA != 2 && c.fromB != 2) {
    found = kindA == 3 ? ArcStretch(geomA, c, out) : CurveStretch(geomA, countGeomA, c, out);
  }
  if (!found) {
    out.length = 0.0f;
    return 1;
  }
  return 0;
}

}  // namespace grading
