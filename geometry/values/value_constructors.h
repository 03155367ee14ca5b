// Constructors of geometric values: points, lines, arcs, circles, curves,
// polylines, pictures and texts, made from coordinates, from other values,
// from the kernel's plane records and from coordinate arrays as the element
// store delivers them. Compound values hold the handles of point values, so
// constructors given point values share them; those given coordinates make
// new point values first. Every failure gives the empty value.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace geometry {

// Points. PointValueMake also makes (x, y) the last point made.
store::ValueHandle PointValueMake(float x, float y);
// x of a's geometry, y of b's.
store::ValueHandle PointValueCorner(store::ValueHandle a, store::ValueHandle b);
// A two-item list: the point, and a copy moved by the distance (1 up, 2 down,
// 3 left, 4 right; above 4 toward the value's second point along the axis on
// which it lies farther).
store::ValueHandle PointValueShifted(int16_t mode, store::ValueHandle v, float distance);

// Lines. Mode other than 0: the line of the two point values. Mode 0: `a` is
// a list of n point values; the list of the n - 1 lines between them, which
// use the list's own records as their ends.
store::ValueHandle LineValueMake(int16_t mode, store::ValueHandle a, store::ValueHandle b = {});
store::ValueHandle LineValuesFromList(store::ValueHandle list);
store::ValueHandle LineValueFromPoints(store::ValueHandle a, store::ValueHandle b);
store::ValueHandle LineValueFromCoords(float x1, float y1, float x2, float y2);

// Arcs and circles. Collinear points give the line from P to R; P = R gives
// the circle through P centred on Q.
store::ValueHandle ArcValueThrough3Points(store::ValueHandle p, store::ValueHandle q,
                                          store::ValueHandle r);
// Mode 1: centre a, the given radius (at least 0.001). Mode 2 and below:
// centre a through b. Mode 3 and above: the circle on the diameter a-b.
store::ValueHandle CircleValueMake(int16_t mode, store::ValueHandle a, store::ValueHandle b,
                                   float radius);
// The corner arc that touches two lines, starting at the foot of `point` on
// line 1 and ending as far from the corner on line 2; handed to the result
// stage in store mode, whose answer it returns. The touching points come out.
store::ValueHandle ArcValueTangentBuild(store::ValueHandle line1, store::ValueHandle line2,
                                        store::ValueHandle point, store::ValueHandle& touch1,
                                        store::ValueHandle& touch2);
// The nine-point curve that blends two elements between the feet of the
// two points, with their corner as the middle control point; handed to the
// result stage in store mode. The feet come out as the touching points.
store::ValueHandle ArcValueBlendBuild(store::ValueHandle element1, store::ValueHandle element2,
                                      store::ValueHandle point1, store::ValueHandle point2,
                                      store::ValueHandle& touch1, store::ValueHandle& touch2);
// The point `length` from `point` in the element's direction, turned about
// `point` by `angleDeg` counter-clockwise.
store::ValueHandle LineValueAtAngle(store::ValueHandle element, store::ValueHandle point,
                                    float length, float angleDeg);

// Curves, polylines, pictures, texts.
store::ValueHandle CurveValueMake(store::ValueHandle list);      // at most 20 items
store::ValueHandle CurveValueFromList(store::ValueHandle list);  // any length, at least one item
store::ValueHandle PolylineValueMake(store::ValueHandle list);   // at most 128 items
// Types 1 to 4: BMP, JPEG, EMF, WMF.
store::ValueHandle PictureValueMake(int16_t type, store::ValueHandle cornerA,
                                    store::ValueHandle cornerB, store::ValueHandle fileName);
// One text value at each point of `points`, in a list; stops at the first
// item that is not a point. An empty second text takes the default one.
store::ValueHandle TextValueMake(store::ValueHandle text, store::ValueHandle points,
                                 store::ValueHandle secondText);
// The second text that new texts take when none is given (at most 40 bytes).
void TextDefaultSecondSet(const char* text, int length);

// From plane records (1 a point pair, 2 a LineRec, 3 an ArcRec) and from the
// coordinate arrays of the element store (7 curve with its trim pair,
// 8 polyline, 20 notch mark; other kinds as records).
store::ValueHandle ValueFromGeometry(int16_t kind, const float* record);
store::ValueHandle ValueFromArrays(int16_t kind, int16_t count, const PointF* points);

// The distance of two point values; 0 when either is not a point.
float ValuePointDistance(store::ValueHandle a, store::ValueHandle b);

void ValueConstructorsReset();

}  // namespace geometry
