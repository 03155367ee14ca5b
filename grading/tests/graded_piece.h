// A small piece drafted in base size 3 with grading points of every type,
// built for the tests of the grading computation. Base point (0, 0):
//  - lines L1 (0,0)-(20,0), L2 (20,0)-(20,30), L3 (0,30)-(20,30);
//  - a curve (0,10) (5,11) (8,12) (12,13) (15,14) (20,15) across x = 10;
//  - a half circle about (40,0) of radius 5 (0 to 180 degrees);
//  - a point element (40,30);
//  - an x control line (10,-5)-(10,40): size 2 -1, size 4 +1;
//  - a y control line (-5,20)-(40,20): size 2 -2, size 4 +2;
//  - a point grading point at (0,30): size 2 (0.5, -1), size 4 (-0.5, 1);
//  - an area grading point (30,25)-(50,35): size 2 (-1, -1), size 4 (1, 1);
//  - an oblique control line (60,-20)-(70,-10): size 4 3, with a point
//    element (70,-20) across it.
// The grading area around it all: (-10,-30)-(80,70). The builder takes
// another base size (its sizes 2 and 4 are then base - 1 and base + 1) and
// an origin that moves the whole piece; `everySize` gives every size s the
// amounts of size 4 times (s - base) instead (for runs over many sizes),
// `reach` the same for the sizes within reach of the base only.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "geometry/records.h"
#include "grading/tests/point_record.h"
#include "grading/points/grading_point.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace gradingtest {

struct GradedPiece {
  int16_t l1 = 0, l2 = 0, l3 = 0, curve = 0, arc = 0, point = 0, farPoint = 0;
  int16_t xLine = 0, yLine = 0, gradingPoint = 0, area = 0, slant = 0;
};

inline int16_t StoreElement(int16_t kind, int16_t size, std::vector<float> rec,
                            std::vector<int16_t> aux = {}) {
  rec.resize(store::kElementRecFloats, 0.0f);
  aux.resize(store::kElementAuxShorts, 0);
  int16_t attrs[store::kAttrCount] = {size, 1, 1, 1, 0, 0};
  int16_t n = 0;
  store::DrawAttrsCurrent().size = size;
  store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &n);
  return n;
}

inline int16_t Line(float x1, float y1, float x2, float y2, int16_t size = 3) {
  return StoreElement(store::kKindLine, size, {x1, y1, x2, y2});
}

inline int16_t Curve(const std::vector<geometry::PointF>& points, int16_t size = 3) {
  std::vector<float> rec;
  for (const geometry::PointF& p : points) {
    rec.push_back(p.x);
    rec.push_back(p.y);
  }
  rec.push_back(0.0f);
  rec.push_back(0.0f);
  return StoreElement(store::kKindCurve, size, rec, {static_cast<int16_t>(points.size())});
}

inline int16_t Arc(float cx, float cy, float r, float start, float end, int16_t size = 3) {
  return StoreElement(store::kKindArc, size, {cx, cy, r, start, end});
}

// Every size but the base gets (s - base) times the amounts given for
// base + 1, when asked: every size, or the `reach` sizes each side.
inline std::vector<std::pair<int, geometry::PointF>> Spread(
    std::vector<std::pair<int, geometry::PointF>> amounts, int base, bool everySize,
    int reach = 0) {
  if (!everySize && reach <= 0) return amounts;
  geometry::PointF unit{};
  for (const auto& [s, v] : amounts)
    if (s == base + 1) unit = v;
  std::vector<std::pair<int, geometry::PointF>> out;
  const int first = everySize ? 1 : std::max(base - reach, 1);
  const int last =
      everySize ? grading::kGradingSizes : std::min(base + reach, grading::kGradingSizes);
  for (int s = first; s <= last; ++s)
    if (s != base)
      out.push_back(
          {s, {unit.x * static_cast<float>(s - base), unit.y * static_cast<float>(s - base)}});
  return out;
}

// A grading point with one amount row a size (two for areas and points):
// amounts[s] = {x, y} of size s (y unused for control lines).
inline int16_t GradingPoint(int16_t type, const std::vector<geometry::PointF>& positions,
                            const std::vector<std::pair<int, geometry::PointF>>& amounts) {
  int16_t k = 0, pitch = 0, flags[2] = {type, 0};
  grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr,
                               nullptr, flags, positions.data(),
                               static_cast<int16_t>(positions.size()), &pitch);
  gradingtest::PointRecord().valuesPerRow = grading::kGradingSizes;
  float a[2 * grading::kGradingSizes] = {};
  for (const auto& [s, v] : amounts) {
    a[s - 1] = v.x;
    a[grading::kGradingSizes + s - 1] = v.y;
  }
  char texts[2 * grading::kGradingTextBytes];
  std::memset(texts, ' ', sizeof texts);
  int16_t rowFlags[2] = {0, 0};
  k = 1;
  grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessPut, &k, a, texts,
                               rowFlags, nullptr, 0, &pitch);
  if (grading::GradingAreaClass(type)) {
    float y[2 * grading::kGradingSizes] = {};
    std::memcpy(y, a + grading::kGradingSizes, sizeof(float) * grading::kGradingSizes);
    k = 2;
    grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessPut, &k, y, texts,
                                 rowFlags, nullptr, 0, &pitch);
  }
  return grading::GradingPointStoreNew(gradingtest::PointRecord());
}

inline GradedPiece GradedPieceBuild(int16_t base = 3, geometry::PointF o = {0, 0},
                                    bool everySize = false, int reach = 0) {
  const int lo = base - 1, hi = base + 1;
  auto at = [o](float x, float y) { return geometry::PointF{x + o.x, y + o.y}; };
  GradedPiece p;
  p.l1 = Line(o.x, o.y, 20 + o.x, o.y, base);
  p.l2 = Line(20 + o.x, o.y, 20 + o.x, 30 + o.y, base);
  p.l3 = Line(o.x, 30 + o.y, 20 + o.x, 30 + o.y, base);
  p.curve = Curve({at(0, 10), at(5, 11), at(8, 12), at(12, 13), at(15, 14), at(20, 15)}, base);
  p.arc = Arc(40 + o.x, o.y, 5, 0, 180, base);
  p.point = StoreElement(store::kKindPoint, base, {40 + o.x, 30 + o.y});
  p.farPoint = StoreElement(store::kKindPoint, base, {70 + o.x, -20 + o.y});
  p.xLine = GradingPoint(grading::kGradingXLine, {at(10, -5), at(10, 40)},
                         Spread({{lo, {-1, 0}}, {hi, {1, 0}}}, base, everySize, reach));
  p.yLine = GradingPoint(grading::kGradingYLine, {at(-5, 20), at(40, 20)},
                         Spread({{lo, {-2, 0}}, {hi, {2, 0}}}, base, everySize, reach));
  p.gradingPoint =
      GradingPoint(grading::kGradingPoint, {at(0, 30)},
                   Spread({{lo, {0.5f, -1}}, {hi, {-0.5f, 1}}}, base, everySize, reach));
  p.area = GradingPoint(grading::kGradingArea,
                        {at(30, 35), at(30, 25), at(50, 25), at(50, 35), at(30, 35)},
                        Spread({{lo, {-1, -1}}, {hi, {1, 1}}}, base, everySize, reach));
  p.slant = GradingPoint(grading::kGradingSlantLine, {at(60, -20), at(70, -10)},
                         Spread({{hi, {3, 0}}}, base, everySize, reach));
  store::DrawAttrsCurrent().size = base;
  return p;
}

}  // namespace gradingtest
