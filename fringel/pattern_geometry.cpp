/*
 * Works out coordinates from its arguments alone and keeps no state between calls. A circle takes
 * two steps: ShiftConstrain can first give its box the proportions of a round shape, then
 * ArcConstruct turns the box's two corners into a chain of cubic segments. Without the first step
 * the same construction gives an ellipse. The remaining functions snap, parse and step whole
 * numbers.
 */
#include "fringel/pattern_geometry.h"

#include <cmath>
#include <vector>

#include "fringel/call_utility.h"

namespace fringel {

namespace {

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

// One cubic segment approximating a circle quadrant.
constexpr double kQuadrant = 37.0 / 67.0;

// Appends two control points and the end b. The start a must already be the last point in out, so
// chained calls share their joints. ta and tb are the directions of travel at a and b, sa and sb
// the radii along them.
void Arc(std::vector<Vec>* out, Vec a, Vec ta, double sa, Vec b, Vec tb, double sb) {
  out->push_back(a + (kQuadrant * sa) * ta);
  out->push_back(b - (kQuadrant * sb) * tb);
  out->push_back(b);
}

}  // namespace

bool IsCircleType(EditorElementType type) {
  return type == EditorElementType::QuarterCircle || type == EditorElementType::HalfCircle ||
         type == EditorElementType::FullCircle;
}

int GridSnap(int value, int step) {
  if (step < 2) return value;
  return step * ((step / 2 + value) / step);
}

// The smaller offset is made to fit the larger. For a quarter circle from (10, 10), (13, 20)
// becomes (20, 20).
void ShiftConstrain(EditorElementType type, double px, double py, double* x, double* y) {
  const double g = std::fabs(px - *x), e = std::fabs(py - *y);
  const double sx = *x >= px ? 1 : -1, sy = *y >= py ? 1 : -1;
  switch (type) {
    case EditorElementType::Line:
    case EditorElementType::Bezier:
      if (g <= e)
        *x = px;
      else
        *y = py;
      return;
    case EditorElementType::QuarterCircle:
    case EditorElementType::FullCircle:
      if (g <= e)
        *x = px + sx * e;
      else
        *y = py + sy * g;
      return;
    case EditorElementType::HalfCircle: {
      // The factors follow the side on which ArcConstruct puts the bulge: right and down the
      // height is twice the width, right and up the width is twice the height.
      double fx = *x > px ? 2 : 0.5, fy = *x > px ? 0.5 : 2;
      if (*y > py) std::swap(fx, fy);
      if (g <= e)
        *x = px + sx * e / fy;
      else
        *y = py + sy * g / fx;
      return;
    }
  }
}

bool ArcConstruct(EditorElementType type, FringeElement* e) {
  const Vec p0{e->x[0], e->y[0]}, p1{e->x[1], e->y[1]};
  auto keepTwo = [&] {
    e->pointCount = 2;
    return false;
  };
  if (!IsCircleType(type) || p0.x == p1.x || p0.y == p1.y) return keepTwo();
  // u is the direction of travel at the start and v the next one, a quarter turn on. The choice
  // makes w and h positive in all four quadrants.
  Vec u, v;
  if (p1.x > p0.x && p1.y > p0.y)
    u = {1, 0}, v = {0, 1};
  else if (p1.x > p0.x)
    u = {0, -1}, v = {1, 0};
  else if (p1.y > p0.y)
    u = {0, 1}, v = {-1, 0};
  else
    u = {-1, 0}, v = {0, -1};
  const Vec d = p1 - p0;
  const double w = d.x * u.x + d.y * u.y, h = d.x * v.x + d.y * v.y;
  const Vec mu = -1.0 * u, mv = -1.0 * v;
  std::vector<Vec> points;
  if (type == EditorElementType::QuarterCircle) {
    points.push_back(p0);
    Arc(&points, p0, u, w, p1, v, h);
  } else if (type == EditorElementType::HalfCircle) {
    const Vec m = p0 + w * u + (h / 2) * v, t = p0 + h * v;
    points.push_back(p0);
    Arc(&points, p0, u, w, m, v, h / 2);
    Arc(&points, m, v, h / 2, t, mu, w);
  } else {
    const Vec q0 = p0 + (w / 2) * u, q1 = p0 + w * u + (h / 2) * v, q2 = p0 + (w / 2) * u + h * v,
              q3 = p0 + (h / 2) * v;
    points.push_back(q0);
    Arc(&points, q0, u, w / 2, q1, v, h / 2);
    Arc(&points, q1, v, h / 2, q2, mu, w / 2);
    Arc(&points, q2, mu, w / 2, q3, mv, h / 2);
    Arc(&points, q3, mv, h / 2, q0, u, w / 2);
  }
  // Tested before anything is written, so a refusal leaves both fixed points as they were.
  for (const Vec& p : points)
    if (p.x < 0 || p.x > 100 || p.y < 0 || p.y > 100) return keepTwo();
  e->kind = static_cast<int32_t>(FringeElementKind::Bezier);
  e->pointCount = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    e->x[i] = points[i].x;
    e->y[i] = points[i].y;
  }
  return true;
}

bool TypedWhole(const std::string& text, int low, int high, int* value) {
  size_t i = text.find_first_not_of(" \t");
  if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) ++i;
  // Needs one digit after the blanks and sign, since the converted number alone could not tell a
  // refused text from a value.
  if (i == std::string::npos || i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  const int32_t v = TextToInt(text);
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

bool TypedCoordinate(const std::string& text, int* value) {
  return TypedWhole(text, 0, 100, value);
}

bool ArrowStep(int value, int step, int* out) {
  const int v = value + step;
  // A typed 100 can step down to 99, but 99 cannot step up to 100.
  if (v < 0 || v > 99) return false;
  *out = v;
  return true;
}

}  // namespace fringel
