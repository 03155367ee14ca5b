// The move engine of the grading computation: how the grading points of an
// area move one element of the base size for the size in work. Control
// lines (x, y and oblique) move what lies across them from the area's base
// point at right angles to their direction; where a curve crosses a line the
// move fades in along the curve with a sine-eased weight. Every move also
// carries the later control lines along, so that lines met later in the
// order stay on the pattern they were drawn on.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace grading {

inline constexpr float kEndNotFound = 9999.0f;

// One grading point of the area in work, with the amounts of the size in
// work. positions and ends are moved while one element is worked on and
// put back before the next.
struct GradingControlEntry {
  int16_t type = 0;
  geometry::PointF positions[15];
  int16_t positionCount = 0;
  int16_t rowCount = 0;
  int16_t keys[5] = {};
  float amounts[5] = {};
  geometry::PointF ends[2] = {{kEndNotFound, kEndNotFound}, {kEndNotFound, kEndNotFound}};
  int16_t side = 0;  // of the area's base point against the line
  geometry::PointF savedEnds[2] = {{kEndNotFound, kEndNotFound}, {kEndNotFound, kEndNotFound}};
  geometry::PointF savedPositions[15];
  int16_t element = 0;  // the grading point's element
};

// How GradingPointMove weighs its move.
enum PointMoveMode : int16_t {
  kMoveAcross = 0,    // only a point across the line from the base point, in full
  kMoveWeighted = 1,  // any point off the line, by the weight
};

// Moves p by the entry's control line; 0 moved, 1 not.
int16_t GradingPointMove(const GradingControlEntry& e, geometry::PointF& p, int16_t mode,
                         float weight);
// The eased weight of a curve point at t (0..1).
float GradingEaseWeight(float t, int16_t sign, int16_t shape, float sum);
// Moves the through-points of a curve.
void GradingCurveMove(const GradingControlEntry& e, geometry::PointF* c, int n);
// Moves an element geometry (graded value record layout) in place by kind.
void GradingKindMove(const GradingControlEntry& e, int16_t kind, int16_t count, float* geometry);
// Moves the control lines after order[current] by the line order[current].
void GradingLinesCascade(std::vector<GradingControlEntry>& table, const std::vector<int>& order,
                         int current);
// The order in which control lines move elements: by type, then by the
// distance of the base point from the nearest segment, equal ones in table
// order.
std::vector<int> GradingLinesOrder(const std::vector<GradingControlEntry>& table,
                                   geometry::PointF base);

}  // namespace grading
