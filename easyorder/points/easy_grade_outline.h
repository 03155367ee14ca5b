// The outlines the rule engine follows: the chain of registered elements
// between two numbered points (in the pattern as drawn or moved into the
// size being run), each element rebuilt on the current positions of its
// end points, and the measuring of such outlines (length, points along,
// feet, parts, parallels and crossings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace easyorder {

// The shape of an element or outline: a line (its two ends), a curve (its
// through-points, untrimmed), or a list of points (arcs are laid out as
// one, and parts and parallels of outlines are).
enum EasyGradeShapeKind : int16_t {
  kShapeNone = 0,
  kShapeLine = 2,
  kShapeArc = 3,  // an arc laid out as points
  kShapeCurve = 7,
  kShapePoints = 8,
};
struct EasyGradeShape {
  int16_t kind = kShapeNone;
  std::vector<geometry::PointF> points;
  geometry::PointF centre;  // an arc's
};

// The modes of EasyGradeOutlinePath and the statuses it answers.
enum EasyGradeOutlineMode : int16_t {
  kOutlineBase = 2,     // the pattern as drawn
  kOutlineCurrent = 3,  // the size being run
};
enum EasyGradeOutlineStatus : int16_t {
  kOutlineFound = 0,
  kOutlineUnresolved = 1,  // a number does not resolve; the path is empty
  kOutlineStraight = 2,    // no chain found: the path is the line between the ends
};
int16_t EasyGradeOutlinePath(int16_t mode, int16_t a, int16_t b, EasyGradeShape& path,
                             geometry::PointF ends[2]);

// The fields of a link's marks (EasyGradeState::linkMarks).
enum EasyGradeLinkMark : size_t {
  kMarkOnCurve = 0,      // the number of its on-curve point
  kMarkOffset = 1,       // 1: an offset of its element
  kMarkSide = 2,         // the offset's side
  kMarkOnCurveSlot = 3,  // the slot of a temporary on-curve point (0 none)
};
// The numbers of the temporary on-curve points of mirrored segments.
inline constexpr int16_t kOnCurveMirrorH = 19001;
inline constexpr int16_t kOnCurveMirrorV = 29001;

// The modes of EasyGradeLinkElementBuild and what it answers.
enum EasyGradeBuildMode : int16_t {
  kBuildStore = 1,  // stored as a new element of the size being run
  kBuildQuery = 2,  // the shape only; nothing is written
};
enum EasyGradeBuildStatus : int16_t {
  kBuildDone = 0,
  kBuildNoNumber = 1,  // neither end point is numbered: not rebuilt
  kBuildRefused = 2,   // no element, a full link table or one numbered end
};
// Rebuilds the element of link (1-based) on the current positions of its
// end points. Mode kBuildStore stores the shape in `size` and gives the new
// element's number; a curve's evened through-points are written back to
// the base element only when they differ from the stored ones.
int16_t EasyGradeLinkElementBuild(int16_t mode, int16_t link, EasyGradeShape& shape,
                                  int16_t& element, int16_t size = 0);

// The shape of element number n of the pattern (a curve with its
// through-points evened out); false when it has no shape the outlines use.
bool EasyGradeElementShape(int16_t n, EasyGradeShape& shape);

// Measuring shapes. Lines are taken as their segment except in crossings,
// where a line runs on without end as the pattern's lines do.
using Polyline = std::vector<geometry::PointF>;
Polyline EasyGradeShapePoints(const EasyGradeShape& s);
double EasyGradeShapeLength(const EasyGradeShape& s);
// The point `distance` along the shape from its end nearer `from` (beyond
// the ends along the end segments).
geometry::PointF EasyGradePointAlong(const EasyGradeShape& s, double distance,
                                     geometry::PointF from);
// The nearest point of the shape to p and its distance along it from the
// first point.
geometry::PointF EasyGradeFoot(const EasyGradeShape& s, geometry::PointF p, double* along);
// The part of the shape between the feet of p and q.
EasyGradeShape EasyGradePartBetween(const EasyGradeShape& s, geometry::PointF p,
                                    geometry::PointF q);
// The length of EasyGradePartBetween(s, p, q), measured without building it.
double EasyGradePartLength(const EasyGradeShape& s, geometry::PointF p, geometry::PointF q);
// The parallel of the shape at distance w: side 1 on the left of its run,
// side 2 on the right.
EasyGradeShape EasyGradeParallel(const EasyGradeShape& s, double w, int16_t side);
// The crossing of two shapes nearest `near`; false when they do not cross.
bool EasyGradeCrossing(const EasyGradeShape& a, const EasyGradeShape& b, geometry::PointF near,
                       geometry::PointF& out);
// The crossing of a shape and a circle nearest `near`.
bool EasyGradeCircleCrossing(const EasyGradeShape& a, geometry::PointF centre, double radius,
                             geometry::PointF near, geometry::PointF& out);
// Points scaled, turned and moved so that a1 goes to b1 and a2 to b2;
// unchanged when either pair is closer than 0.00001.
void EasyGradeTwoPointTransform(geometry::PointF a1, geometry::PointF a2, geometry::PointF b1,
                                geometry::PointF b2, geometry::PointF* points, size_t count);

// The normal of a line or curve through p (the element's first-to-last
// direction turned by +90 degrees, the element's length long), or of an
// arc (from its centre to p); false for other shapes.
bool EasyGradeNormalLine(const EasyGradeShape& element, geometry::PointF p,
                         geometry::PointF line[2]);
// The crossing of that normal with the element nearest `reference`; a point
// element gives the reference. false when none.
bool EasyGradeNormalFoot(const EasyGradeShape& element, geometry::PointF p,
                         geometry::PointF reference, geometry::PointF& out);

}  // namespace easyorder
