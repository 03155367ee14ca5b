// The tables and choices of the dimension read-out; see dimension_set.h.
#include "editing/dimension_set.h"

#include <algorithm>
#include <cmath>

#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "store/par_file.h"
#include "store/value_lists.h"

namespace editing {

namespace {

using geometry::PointF;

constexpr float kReference = -999.0f;  // the first element is read from its end nearer this
constexpr float kSideDistance = 1000.0f;
constexpr float kLineMin = 0.01f;     // shorter dimension lines are not made
constexpr float kPickReach = 999.9f;  // values farther from the click are not chosen

void Path(char* path) { store::SettingsPathBuild("$$sunpo", ".par", path); }

// Widening to double before subtracting keeps the float coordinates' difference from being rounded
// to float first.
double Dist(PointF a, PointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

PointF Mid(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The unit normal 90 degrees counter-clockwise from a->b ((0, 1) when they
// coincide).
void Normal(PointF a, PointF b, double& nx, double& ny) {
  const double d = Dist(a, b);
  // Coincident points have no direction, and dividing by their distance would give infinities or
  // NaN, so the fallback normal is used instead.
  if (d < 1e-9) {
    nx = 0;
    ny = 1;
    return;
  }
  nx = -(double(b.y) - a.y) / d;
  ny = (double(b.x) - a.x) / d;
}

PointF Moved(PointF p, double nx, double ny, double d) {
  return {static_cast<float>(p.x + nx * d), static_cast<float>(p.y + ny * d)};
}

bool PointOf(store::ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// The intersection of the line through p along (dx, dy) with the circle of
// radius r about c nearest p.
bool GuideCircle(PointF p, double dx, double dy, PointF c, double r, PointF& out) {
  const double mx = double(p.x) - c.x, my = double(p.y) - c.y;
  // With (dx, dy) of unit length, a point at t along the line is on the circle when t*t + 2*b*t +
  // q = 0. For p (0, 0), direction (1, 0), c (10, 0) and r 8, b is -10, q is 36 and disc is 64, so
  // t is 18 or 2 and the nearer one, 2, is taken.
  const double b = dx * mx + dy * my;
  const double q = mx * mx + my * my - r * r;
  const double disc = b * b - q;
  // Written as a negated comparison so that NaN is refused along with a line that misses the
  // circle; out is then left untouched.
  if (!(disc >= 0) || !std::isfinite(disc)) return false;
  const double root = std::sqrt(disc);
  const double t1 = -b + root, t2 = -b - root;
  const double t = std::fabs(t1) <= std::fabs(t2) ? t1 : t2;
  out = Moved(p, dx, dy, t);
  return true;
}

}  // namespace

int16_t DimensionSwitchesRead(int16_t switches[kDimensionMeasures]) {
  char path[store::kPathMax] = {};
  Path(path);
  int16_t read[kDimensionMeasures] = {};
  if (store::ParFileReadWrite(1, path, nullptr, 0, nullptr, 0, 0, read, kDimensionMeasures) != 0) {
    const int16_t defaults[kDimensionMeasures] = {1, 1, 2, 1};
    std::copy(defaults, defaults + kDimensionMeasures, switches);
    return 1;
  }
  // Only 2 survives as 2; any other stored number becomes 1, so callers see no third state.
  for (int i = 0; i < kDimensionMeasures; ++i) switches[i] = read[i] == 2 ? 2 : 1;
  return 0;
}

int16_t DimensionSwitchesWrite(const int16_t switches[kDimensionMeasures]) {
  char path[store::kPathMax] = {};
  Path(path);
  // The settings call takes a writable array, the same parameter the read fills, so the caller's
  // const switches are copied first.
  int16_t copy[kDimensionMeasures];
  std::copy(switches, switches + kDimensionMeasures, copy);
  return store::ParFileReadWrite(2, path, nullptr, 0, nullptr, 0, 0, copy, kDimensionMeasures);
}

std::vector<DimensionSetEntry> DimensionSetTablesBuild(store::ValueHandle elements, float unit) {
  std::vector<DimensionSetEntry> out;
  const int16_t count = store::ValueIsEmpty(elements) ? int16_t{0} : store::ValueCount(elements);
  PointF reference{kReference, kReference};
  const double s = unit;
  // The limit counts entries made, so elements skipped below do not use it up.
  for (int16_t i = 1; i <= count && static_cast<int>(out.size()) < kDimensionSetMax; ++i) {
    const store::ValueHandle el = store::ValueListItems(elements, i, i);
    DimensionSetEntry t;
    const float length = geometry::ValueLength(el);
    // The start is the end nearer the previous element's far end, so consecutive elements are read
    // in chain direction. An element without both ends is skipped and leaves the reference as it
    // was.
    if (!PointOf(
            geometry::ElementPointAlong(el, 0, geometry::PointValueMake(reference.x, reference.y)),
            t.s) ||
        !PointOf(geometry::ElementPointAlong(el, length, geometry::PointValueMake(t.s.x, t.s.y)),
                 t.e))
      continue;
    reference = t.e;
    t.measure[0] = std::fabs(t.s.x - t.e.x);
    t.measure[1] = std::fabs(t.s.y - t.e.y);
    t.measure[2] = static_cast<float>(Dist(t.s, t.e));
    t.measure[3] = length;
    // The annotation goes on the side counter-clockwise from the chord.
    double nx = 0, ny = 0;
    Normal(t.s, t.e, nx, ny);
    // A probe far out on the normal side decides where the extension lines go: above or right only
    // if it clears both ends, otherwise below or left.
    const PointF k = Moved(Mid(t.s, t.e), nx, ny, kSideDistance);
    {
      const bool above = k.y > t.s.y && k.y > t.e.y;
      const float base = above ? std::max(t.s.y, t.e.y) : std::min(t.s.y, t.e.y);
      const float off = static_cast<float>(above ? s : -s);
      // For a chord from (0, 0) to (10, 0) and unit 2, the probe is (5, 1000), so these lines run
      // from y 2 to y 6 and the dimension line through their middles lies at y 4.
      t.extension[0][0] = {t.s.x, base + off};
      t.extension[0][1] = {t.s.x, base + 3 * off};
      t.extension[1][0] = {t.e.x, base + off};
      t.extension[1][1] = {t.e.x, base + 3 * off};
    }
    {
      const bool right = k.x > t.s.x && k.x > t.e.x;
      const float base = right ? std::max(t.s.x, t.e.x) : std::min(t.s.x, t.e.x);
      const float off = static_cast<float>(right ? s : -s);
      t.extension[2][0] = {base + off, t.s.y};
      t.extension[2][1] = {base + 3 * off, t.s.y};
      t.extension[3][0] = {base + off, t.e.y};
      t.extension[3][1] = {base + 3 * off, t.e.y};
    }
    // The slanted pair starts at the ends themselves, without the one-unit gap of the other two,
    // so its dimension line lies 1.5 units from the chord.
    t.extension[4][0] = t.s;
    t.extension[4][1] = Moved(t.s, nx, ny, 3 * s);
    t.extension[5][0] = t.e;
    t.extension[5][1] = Moved(t.e, nx, ny, 3 * s);
    for (int m = 0; m < 3; ++m) {
      const PointF a = Mid(t.extension[2 * m][0], t.extension[2 * m][1]);
      const PointF b = Mid(t.extension[2 * m + 1][0], t.extension[2 * m + 1][1]);
      // An upright chord has no horizontal extent, for example; skipping it leaves that measure
      // without line or anchor.
      if (Dist(a, b) < kLineMin) continue;
      t.hasLine[m] = true;
      t.line[m][0] = a;
      t.line[m][1] = b;
      double lx = 0, ly = 0;
      Normal(a, b, lx, ly);
      t.hasAnchor[m] = true;
      t.anchor[m] = Moved(Mid(a, b), lx, ly, m == 1 ? 3 * s : s);
    }
    // The length along the element is anchored on the element itself, a third of the way from its
    // start.
    t.hasAnchor[3] =
        PointOf(geometry::ElementPointAlong(el, length / 3, geometry::PointValueMake(t.s.x, t.s.y)),
                t.anchor[3]);
    out.push_back(t);
  }
  return out;
}

bool DimensionSetNearest(const std::vector<DimensionSetEntry>& tables, PointF p, int& element,
                         int& measure) {
  double best = kPickReach;
  bool found = false;
  for (size_t i = 0; i < tables.size(); ++i)
    for (int k = 0; k < kDimensionMeasures; ++k) {
      if (!tables[i].hasAnchor[k]) continue;
      const double d = Dist(tables[i].anchor[k], p);
      // On equal distances the later candidate wins. The element result counts from 0 but the
      // measure from 1, and both stay unchanged when nothing is in reach.
      if (d > best) continue;
      best = d;
      element = static_cast<int>(i);
      measure = k + 1;
      found = true;
    }
  return found;
}

bool DimensionSetMovedEnd(int k, int direction, PointF m, PointF f, float old, float v,
                          float length, store::ValueHandle element, PointF& n) {
  auto sign = [](float d) { return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f; };
  if (k == 1) {
    // M moves towards F when the measure shrinks and away when it grows: with M at x 0, F at x 10,
    // old 10 and v 8, it goes to x 2.
    n = {m.x + (old - v) * sign(f.x - m.x), m.y};
    return true;
  }
  if (k == 2) {
    n = {m.x, m.y + (old - v) * sign(f.y - m.y)};
    return true;
  }
  double r = v;
  if (k == 4) {
    if (!(length > 0)) return false;
    // The length along the element is turned into a chord by proportion: a chord of 10 on a length
    // of 12 with v 6 gives a radius of 5.
    r = Dist(f, m) * v / length;
  }
  // The guide through M runs horizontally (1) or vertically (2).
  if (direction == 1 || direction == 2)
    return GuideCircle(m, direction == 1 ? 1 : 0, direction == 2 ? 1 : 0, f, r, n);
  if (k != 4 || direction != 3) return false;
  const geometry::ValueGeom g = geometry::ValueGeomGet(element);
  if (g.kind == store::kValueLine) {
    // Along a line's own direction through both ends.
    const double d = Dist(m, f);
    if (d < 1e-9) return false;
    // Dividing by d supplies the unit direction GuideCircle relies on.
    return GuideCircle(m, (double(f.x) - m.x) / d, (double(f.y) - m.y) / d, f, r, n);
  }
  // On other elements the new end stays on the element, where the circle about F crosses it, with
  // M as the reference for choosing the crossing.
  const store::ValueHandle circle =
      geometry::CircleValueMake(1, geometry::PointValueMake(f.x, f.y), {}, static_cast<float>(r));
  if (store::ValueIsEmpty(circle)) return false;
  return PointOf(geometry::ElementIntersection(element, circle, geometry::PointValueMake(m.x, m.y)),
                 n);
}

}  // namespace editing
