// The one service through which the armhole and sleeve tool shapes every
// curve it lets the user edit: it measures a curve, evens out its points,
// keeps a control frame of six points by which the curve is dragged, and
// lengthens or shortens it to a requested length. A second form represents
// the curve by two quadratic arcs meeting at an apex, with a corner, two
// ends and two handles.
//
// A frame is 12 floats, six points: the corner (where the first and last
// segments' lines meet), the start, the end, the apex, the first handle and
// the second handle.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace sleeve {

using geometry::PointF;

inline constexpr int kCurveSlotPoints = 22;  // 20 through-points and the trim pair

enum CurveEditAxis : int16_t {
  kAxisFree = 0,
  kAxisKeepY = 1,  // the new point keeps the old point's y
  kAxisKeepX = 2,  // the new point keeps the old point's x
};

enum CapCurveMode : int16_t {
  kCurveMeasure = 1,
  kCurveEvenOut = 2,     // six equally spaced points, the frame rebuilt, measured
  kCurveLengthSet = 3,   // to the length given in *length
  kCurveToTwoArcs = 4,   // the two-arc form with its handles reset
  kCurveDraw = 5,        // the curve alone
  kCurveDrawMarked = 6,  // and its first six through-points marked
  kCurveDrawMarkedToo = 7,
  kCurveDrawInner = 8,    // the marks without the first and the sixth
  kCurveCornerMove = 11,  // the frame only
  kCurveStartMove = 12,
  kCurveEndMove = 13,
  kCurvePointMove = 20,  // 21..29: through-point (mode - 20) moved
};

enum BezierMode : int16_t {
  kBezierBuild = 1,
  kBezierFit = 2,  // the frame fitted to the current curve
  kBezierLengthSet = 3,
  kBezierHandlesReset = 4,
  kBezierDraw = 5,        // the curve alone
  kBezierDrawMarked = 6,  // and the six frame points marked
  kBezierDrawFramed = 7,  // and the handle lines and the corner ticks
  kBezierDrawInner = 8,   // as 7 without the start and end marks
  kBezierCornerMove = 11,
  kBezierStartMove = 12,
  kBezierEndMove = 13,
  kBezierApexMove = 14,
  kBezierFirstHandleMove = 15,
  kBezierSecondHandleMove = 16,
};

struct CurveEdit {
  int16_t mode = 0;
  int16_t axis = kAxisFree;
  float* frame = nullptr;    // 12 floats
  PointF* points = nullptr;  // kCurveSlotPoints
  int16_t* count = nullptr;
  float* length = nullptr;
  float x = 0, y = 0;
};

// In the drawing modes (5 to 8) the axis field picks the colour: 0 draws in
// colour 0, any other value in colour 7. The drawing attributes stay as
// they were.
//
// 0, or 1 when a length adjustment failed (the curve, its count and frame
// as before, told in a box) or a frame could not be built.
int16_t CapCurveEdit(const CurveEdit& e);
// 0, or 1 when the request was refused or failed.
int16_t BezierCurveEdit(const CurveEdit& e);

// What a drawing mode puts into the current view, in order: the curve, the
// point marks and the frame's lines, each with its colour and pen kind.
struct CurveSketchItem {
  enum Kind : int16_t { kCurve = 0, kMark = 1, kLine = 2 };
  Kind kind = kCurve;
  int16_t colour = 0;
  int16_t pen = 0;
  std::vector<PointF> points;  // a curve's through-points, a mark's point, a line's two ends
  int16_t lineStyle = 0;       // 0: the current one
  int16_t width = -1;          // screen pen width; -1: 1
};
// twoArcs: the drawing of BezierCurveEdit rather than of CapCurveEdit.
// Empty for a mode that draws nothing.
std::vector<CurveSketchItem> CurveSketch(const CurveEdit& e, bool twoArcs);
// Draws the items into the current view, the drawing attributes kept.
void CurveSketchDraw(const std::vector<CurveSketchItem>& items);

// The frame of the curve (expanded at smoothing level 3); 1 (frame
// unchanged) when an end segment is shorter than 0.0001 or the end lines
// are parallel.
int16_t CurveFrameBuild(const PointF* points, int16_t count, float frame[12]);
// The length of the curve through the points.
float CurveLengthOf(const PointF* points, int16_t count);
// Moves the point farthest from the chord by step towards the chord's
// middle, carrying the points on either side along; 1 when the step is
// larger than that distance (nothing moved).
int16_t CurvePeakPush(PointF* points, int16_t count, float step);
// The point on X-Y at |X - Y| x |P - R| / |P - Q| from X; X when X and Y
// are closer than 0.0001.
PointF ControlPointRescale(PointF p, PointF q, PointF r, PointF x, PointF y);

}  // namespace sleeve
