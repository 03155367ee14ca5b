// Constructors of geometric values: points, lines, arcs, circles, curves,
// polylines, pictures and texts, made from coordinates, from other values,
// from the kernel's plane records and from coordinate arrays as the element
// store delivers them. Compound values hold the handles of point values, so
// constructors given point values share them; those given coordinates make
// new point values first. Every failure gives the empty value.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace store {

// Points. PointValueMake also makes (x, y) the last point made.
ValueHandle PointValueMake(float x, float y);
// x of a's geometry, y of b's.
ValueHandle PointValueCorner(ValueHandle a, ValueHandle b);
// A two-item list: the point, and a copy moved by the distance (1 up, 2 down,
// 3 left, 4 right; above 4 toward the value's second point along the axis on
// which it lies farther).
ValueHandle PointValueShifted(int16_t mode, ValueHandle v, float distance);

// Lines. Mode other than 0: the line of the two point values. Mode 0: `a` is
// a list of n point values; the list of the n - 1 lines between them, which
// use the list's own records as their ends.
ValueHandle LineValueMake(int16_t mode, ValueHandle a, ValueHandle b = {});
ValueHandle LineValuesFromList(ValueHandle list);
ValueHandle LineValueFromPoints(ValueHandle a, ValueHandle b);
ValueHandle LineValueFromCoords(float x1, float y1, float x2, float y2);

// Arcs and circles. Collinear points give the line from P to R; P = R gives
// the circle through P centred on Q.
ValueHandle ArcValueThrough3Points(ValueHandle p, ValueHandle q, ValueHandle r);
// Mode 1: centre a, the given radius (at least 0.001). Mode 2 and below:
// centre a through b. Mode 3 and above: the circle on the diameter a-b.
ValueHandle CircleValueMake(int16_t mode, ValueHandle a, ValueHandle b, float radius);
// The corner arc that touches two lines, starting at the foot of `point` on
// line 1 and ending as far from the corner on line 2; handed to the result
// stage in store mode, whose answer it returns. The touching points come out.
ValueHandle ArcValueTangentBuild(ValueHandle line1, ValueHandle line2, ValueHandle point,
                                 ValueHandle& touch1, ValueHandle& touch2);
// The nine-point curve that blends two elements between the feet of the
// two points, with their corner as the middle control point; handed to the
// result stage in store mode. The feet come out as the touching points.
ValueHandle ArcValueBlendBuild(ValueHandle element1, ValueHandle element2, ValueHandle point1,
                               ValueHandle point2, ValueHandle& touch1, ValueHandle& touch2);
// The point `length` from `point` in the element's direction, turned about
// `point` by `angleDeg` counter-clockwise.
ValueHandle LineValueAtAngle(ValueHandle element, ValueHandle point, float length, float angleDeg);

// Curves, polylines, pictures, texts.
ValueHandle CurveValueMake(ValueHandle list);      // at most 20 items
ValueHandle CurveValueFromList(ValueHandle list);  // any length, at least one item
ValueHandle PolylineValueMake(ValueHandle list);   // at most 128 items
// Types 1 to 4: BMP, JPEG, EMF, WMF.
ValueHandle PictureValueMake(int16_t type, ValueHandle cornerA, ValueHandle cornerB,
                             ValueHandle fileName);
// One text value at each point of `points`, in a list; stops at the first
// item that is not a point. An empty second text takes the default one.
ValueHandle TextValueMake(ValueHandle text, ValueHandle points, ValueHandle secondText);
// The second text that new texts take when none is given (at most 40 bytes).
void TextDefaultSecondSet(const char* text, int length);

// From plane records (1 a point pair, 2 a LineRec, 3 an ArcRec) and from the
// coordinate arrays of the element store (7 curve with its trim pair,
// 8 polyline, 20 notch mark; other kinds as records).
ValueHandle ValueFromGeometry(int16_t kind, const float* record);
ValueHandle ValueFromArrays(int16_t kind, int16_t count, const geometry::PointF* points);

// The distance of two point values; 0 when either is not a point.
float ValuePointDistance(ValueHandle a, ValueHandle b);

void ValueConstructorsReset();

}  // namespace store
