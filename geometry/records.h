// Plane records of the geometry kernel: the point, the line record, the arc
// record, the normalised line equation and the box, with the type codes of a
// geometry and the helpers that read records out of a geometry buffer.
//
// A geometry buffer is an array of PointF: a point list is its points, a
// curve is its through-points followed by the trim pair in the next slot,
// and the five-float line and arc records and the nine-float text geometry
// occupy consecutive floats of it (float k lives in slot k / 2). Records are
// stored as floats; every operation computes in double.
#pragma once

#include <cstdint>

namespace geometry {

// A plane point in the drawing unit.
struct PointF {
  float x = 0.0f;
  float y = 0.0f;
};

// A line as origin, unit direction and length. A line shorter than
// kMinLineLength has the direction (0, 0) but keeps its length.
struct LineRec {
  float x = 0.0f;
  float y = 0.0f;
  float ux = 0.0f;
  float uy = 0.0f;
  float length = 0.0f;
};

// An arc running counter-clockwise from start to end (degrees). Equal start
// and end angles (0 to 0, or 0 to 360) mean the full circle. Where an
// operation takes a circle it reads centre and radius only.
struct ArcRec {
  float cx = 0.0f;
  float cy = 0.0f;
  float radius = 0.0f;
  float start = 0.0f;
  float end = 0.0f;
};

// a·x + b·y = c; (a, b) is the unit normal on the left of the direction,
// which is (b, -a). The signed distance a·x + b·y - c is positive on the left.
struct LineEq {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

// xmin, ymin, xmax, ymax. The empty box is kEmptyBox.
struct BoundBox {
  float xmin = 0.0f;
  float ymin = 0.0f;
  float xmax = 0.0f;
  float ymax = 0.0f;
};

inline constexpr BoundBox kEmptyBox{99999.9f, 99999.9f, -99999.9f, -99999.9f};

// Type codes of a geometry as the dispatchers read them.
enum GeomType : int16_t {
  kGeomPoint = 1,      // one PointF
  kGeomLine = 2,       // LineRec (five floats)
  kGeomArc = 3,        // ArcRec (five floats), a full circle when start == end
  kGeomCurve = 7,      // n through-points, then the trim pair
  kGeomPointList = 8,  // n points
  kGeomText = 32,      // nine floats: position, four sizes, ..., angle (float 7)
};

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kDegPerRad = 180.0 / kPi;

// Shortest line that still has a direction (drawing units).
inline constexpr double kMinLineLength = 0.0001;

// Number of floats of a text geometry and the place of its angle.
inline constexpr int kTextGeomFloats = 9;
inline constexpr int kTextAngleFloat = 7;

// Float k of a geometry buffer.
inline float GeomFloat(const PointF* g, int k) { return (k & 1) ? g[k / 2].y : g[k / 2].x; }
inline float& GeomFloat(PointF* g, int k) { return (k & 1) ? g[k / 2].y : g[k / 2].x; }

inline LineRec LineRecFromGeom(const PointF* g) {
  return LineRec{g[0].x, g[0].y, g[1].x, g[1].y, g[2].x};
}

inline void LineRecToGeom(const LineRec& l, PointF* g) {
  g[0] = PointF{l.x, l.y};
  g[1] = PointF{l.ux, l.uy};
  g[2].x = l.length;
}

inline ArcRec ArcRecFromGeom(const PointF* g) {
  return ArcRec{g[0].x, g[0].y, g[1].x, g[1].y, g[2].x};
}

inline void ArcRecToGeom(const ArcRec& a, PointF* g) {
  g[0] = PointF{a.cx, a.cy};
  g[1] = PointF{a.radius, a.start};
  g[2].x = a.end;
}

}  // namespace geometry
