// ElementPointsTransform: moves, turns, mirrors, scales or stretches the
// geometry of one element in place, with the arc and text angles, the arc
// radius, the text sizes and a curve's trim pair following the points.
#include <cmath>

#include "geometry/curves/curve_internal.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"

namespace geometry {

namespace {

// Degenerate operands below this change nothing.
constexpr double kTinyLength = 0.00001;
// Arcs whose angles end up closer than this become the full circle (0, 0).
constexpr double kFullCircleEps = 0.005;
constexpr double kRadToDegF = 57.29578;

// Float slots counted from the start of the geometry: the single point of an arc or text takes
// floats 0 and 1, so the values that follow it begin at 2.
constexpr int kArcRadiusFloat = 2;
constexpr int kArcStartFloat = 3;
constexpr int kArcEndFloat = 4;
constexpr int kTextFirstSizeFloat = 2;
constexpr int kTextSizeFloats = 4;

double SignOf(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// One element's geometry with the parts that follow its points.
struct Target {
  PointF* geom;
  int points;
  bool arc;
  bool text;
  bool curve;

  void Move(double dx, double dy) const {
    for (int i = 0; i < points; ++i) {
      geom[i].x = float(geom[i].x + dx);
      geom[i].y = float(geom[i].y + dy);
    }
  }

  // Positive phi turns from +x towards +y: with c at the origin and phi a quarter turn, (1, 0)
  // goes to (0, 1).
  void Turn(PointF c, double phi) const {
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    for (int i = 0; i < points; ++i) {
      const double dx = double(geom[i].x) - c.x;
      const double dy = double(geom[i].y) - c.y;
      geom[i] = PointF{float(c.x + dx * cs - dy * sn), float(c.y + dx * sn + dy * cs)};
    }
    const double deg = phi * kRadToDegF;
    if (arc) {
      // Both angles grow by the same amount, which keeps the sweep; they may leave the range 0 to
      // 360 here and are brought back by TidyAngles.
      GeomFloat(geom, kArcStartFloat) = float(GeomFloat(geom, kArcStartFloat) + deg);
      GeomFloat(geom, kArcEndFloat) = float(GeomFloat(geom, kArcEndFloat) + deg);
    }
    if (text) GeomFloat(geom, kTextAngleFloat) = float(GeomFloat(geom, kTextAngleFloat) + deg);
  }

  void Scale(PointF c, double f) const {
    for (int i = 0; i < points; ++i) {
      geom[i] = PointF{float(c.x + (double(geom[i].x) - c.x) * f),
                       float(c.y + (double(geom[i].y) - c.y) * f)};
    }
    if (arc) GeomFloat(geom, kArcRadiusFloat) = float(GeomFloat(geom, kArcRadiusFloat) * f);
    // The trim pair lies in the slot after the last point, so a curve's buffer must hold points +
    // 1 entries. It is no position, hence the factor without the centre.
    if (curve) {
      geom[points].x = float(geom[points].x * f);
      geom[points].y = float(geom[points].y * f);
    }
    if (text) {
      for (int k = 0; k < kTextSizeFloats; ++k) {
        float& v = GeomFloat(geom, kTextFirstSizeFloat + k);
        v = float(v * f);
      }
    }
  }

  void Mirror(const LineEq& e, double thetaDeg) const {
    for (int i = 0; i < points; ++i) {
      // Going back twice the signed distance along the normal carries the point across the line;
      // reversing the equation's signs flips s as well and changes nothing.
      const double s = LineEqSignedDistance(geom[i], e);
      geom[i] = PointF{float(geom[i].x - 2.0 * s * e.a), float(geom[i].y - 2.0 * s * e.b)};
    }
    if (arc) {
      // Swapping keeps the arc running counter-clockwise.
      const double start = GeomFloat(geom, kArcStartFloat);
      const double end = GeomFloat(geom, kArcEndFloat);
      // A direction v reflects to 2 * theta - v. Across a vertical line (theta 90) an arc from 0
      // to 90 becomes 90 to 180; both old angles are read before either is written.
      GeomFloat(geom, kArcStartFloat) = float(2.0 * thetaDeg - end);
      GeomFloat(geom, kArcEndFloat) = float(2.0 * thetaDeg - start);
    }
    if (text) {
      // A mirrored text stays readable: when the reflection turns it
      // upside down it is turned by a further half turn.
      const double alpha = GeomFloat(geom, kTextAngleFloat);
      const double a1 = alpha > 180.0 ? alpha - 360.0 : alpha;
      // s1 and s2 are -1 for a text that reads upside down, before and after the reflection. With
      // alpha 30 and theta 90, a2 is 150, the signs differ, and the half turn makes it 330.
      const double s1 = std::fabs(a1) > 90.0 ? -1.0 : 1.0;
      double a2 = std::fmod(2.0 * thetaDeg - a1, 360.0);
      if (a2 > 180.0) a2 -= 360.0;
      const double s2 = std::fabs(a2) > 90.0 ? -1.0 : 1.0;
      if (s1 * s2 < 0.0) a2 += 180.0;
      GeomFloat(geom, kTextAngleFloat) = float(a2);
    }
  }

  void Stretch(PointF c, double fx, double fy, double dx, double dy) const {
    for (int i = 0; i < points; ++i) {
      geom[i] = PointF{float(c.x + (double(geom[i].x) - c.x) * fx + dx),
                       float(c.y + (double(geom[i].y) - c.y) * fy + dy)};
    }
  }

  void TidyAngles() const {
    auto oneTurn = [](float& a) {
      if (a < 0.0f)
        a = float(double(a) + 360.0);
      else if (a > 360.0f)
        a = float(double(a) - 360.0);
    };
    if (arc) {
      float& start = GeomFloat(geom, kArcStartFloat);
      float& end = GeomFloat(geom, kArcEndFloat);
      oneTurn(start);
      oneTurn(end);
      // A full circle given as 0 to 360 and turned by 90 arrives as 90 and 450; the second becomes
      // 90, the two agree, and the arc is stored as (0, 0).
      if (std::fabs(double(start) - end) < kFullCircleEps) {
        start = 0.0f;
        end = 0.0f;
      }
    }
    if (text) oneTurn(GeomFloat(geom, kTextAngleFloat));
  }
};

}  // namespace

// count is read only for the kinds of variable length, where a negative one becomes 0. The default
// of 1 also covers arcs (3) and texts (32), whose other floats Target handles.
int ElementTransformPointCount(int16_t elementType, int count) {
  switch (elementType) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13: return 2;
    case 20: return 3;
    case 22: return 4;
    case 33: return 5;
    case 4:
    case 7:
    case 8:
    case 40:
    case 41:
    case 42: return count > 0 ? count : 0;
    default: return 1;
  }
}

// Returns -1 when a needed line cannot be made and 0 otherwise, also when a degenerate operand
// leaves the geometry as it was. Each such exit comes before the first write to geom, so no
// half-done transform is left behind.
int16_t ElementPointsTransform(int16_t mode, int16_t kind, PointF o1, PointF o2, PointF o3,
                               PointF o4, int16_t elementType, PointF* geom, int count) {
  const Target t{geom, ElementTransformPointCount(elementType, count), elementType == 3,
                 elementType == 32, elementType == 7};

  // Kinds that measure against the line O1→O2 need it before anything moves.
  const bool turnByLine = mode == kTransformTurn && kind != 1 && kind != 3;
  const bool needLine = (mode == kTransformMove && kind == 3) || turnByLine;
  LineRec line;
  int16_t side = 0;
  if (needLine) {
    if (LineRecMake(o1, o2, line) != 0) return -1;
    // Only -1 reverses the sense of the move or turn; any other side counts as positive.
    side = LineRecPointSide(line, o3);
  }

  switch (mode) {
    case kTransformMove: {
      double dx = 0.0;
      double dy = 0.0;
      switch (kind) {
        case 1:
          dx = double(o2.x) - o1.x;
          dy = double(o2.y) - o1.y;
          break;
        case 2:
          dx = o1.x;
          dy = o2.x;
          break;
        case 3: {
          // For O1→O2 along +x and O4.x = 5 the move is (0, 5), and (0, -5) when side is -1.
          const double sign = side == -1 ? -1.0 : 1.0;
          dx = -double(line.uy) * o4.x * sign;
          dy = double(line.ux) * o4.x * sign;
          break;
        }
        case 4: dy = o1.x; break;
        case 5: dy = -double(o1.x); break;
        case 6: dx = -double(o1.x); break;
        case 7: dx = o1.x; break;
        default: {
          // The distance goes along the dominant axis of O1→O2.
          const double vx = double(o2.x) - o1.x;
          const double vy = double(o2.y) - o1.y;
          // For a vector (3, -4) and O3.x = 2 the y part wins and the move is (0, -2); equal parts
          // go to y as well.
          if (std::fabs(vx) - std::fabs(vy) <= 0.0)
            dy = SignOf(vy) * o3.x;
          else
            dx = SignOf(vx) * o3.x;
          break;
        }
      }
      t.Move(dx, dy);
      break;
    }
    case kTransformTurn: {
      double phi = 0.0;
      if (kind == 1) {
        phi = o2.x / kRadToDegF;
      } else if (kind == 2) {
        phi = o4.x / kRadToDegF;
        if (side == -1) phi = -phi;
      } else if (kind == 3) {
        if (detail::Distance(o1, o2) < kTinyLength || detail::Distance(o1, o3) < kTinyLength)
          return 0;
        phi = double(PointAngleRad(o1, o3)) - PointAngleRad(o1, o2);
      } else {
        // The angle whose chord at the radius |O1O2| has the given length.
        const double radius = detail::Distance(o1, o2);
        if (radius < kTinyLength) return 0;
        // A chord is 2 * radius * sin(phi / 2): radius 5 and chord 5 give a sine of 0.5 and a turn
        // of 60 degrees. A chord longer than the diameter has no such angle and would make asin
        // return NaN.
        const double sine = double(o4.x) / 2.0 / radius;
        if (std::fabs(sine) > 1.0) return 0;
        phi = 2.0 * std::asin(sine);
        if (side == -1) phi = -phi;
      }
      t.Turn(o1, phi);
      break;
    }
    case kTransformTurnMove: {
      if (kind == 1) {
        // The turn goes first because it is about O1, which it leaves in place; the move then
        // carries O1 onto O2.
        t.Turn(o1, o3.x / kRadToDegF);
        t.Move(double(o2.x) - o1.x, double(o2.y) - o1.y);
        break;
      }
      if (detail::Distance(o1, o2) < kTinyLength || detail::Distance(o3, o4) < kTinyLength)
        return 0;
      t.Turn(o1, double(PointAngleRad(o3, o4)) - PointAngleRad(o1, o2));
      t.Move(double(o3.x) - o1.x, double(o3.y) - o1.y);
      break;
    }
    case kTransformMirror: {
      PointF second = o2;
      if (kind == 1)
        second = PointF{float(o1.x + 1.0), o1.y};
      else if (kind == 2)
        second = PointF{o1.x, float(o1.y + 1.0)};
      LineEq e;
      if (LineEqFromPoints(o1, second, e) != 0) return -1;
      // Single precision, so that a vertical line gives exactly 90 degrees.
      const float theta = PointAngleRad(o1, second) * float(kRadToDegF);
      t.Mirror(e, theta);
      break;
    }
    case kTransformScale: {
      double f;
      if (kind == 1) {
        f = o2.x;
      } else {
        const double l12 = detail::Distance(o1, o2);
        const double l34 = detail::Distance(o3, o4);
        if (l12 < kTinyLength || l34 < kTinyLength) return 0;
        f = l34 / l12;
      }
      // This also stops zero and negative factors, which would collapse the element or turn it
      // through O1.
      if (f < 0.0001) return 0;
      t.Scale(o1, f);
      if (kind == 2) {
        // Kind 2 maps the segment O1O2 onto O3O4.
        t.Turn(o1, double(PointAngleRad(o3, o4)) - PointAngleRad(o1, o2));
        t.Move(double(o3.x) - o1.x, double(o3.y) - o1.y);
      }
      break;
    }
    case kTransformStretch: {
      if (kind == 1) {
        t.Stretch(o1, o2.x, o3.x, 0.0, 0.0);
        break;
      }
      const double ax = double(o2.x) - o1.x;
      const double ay = double(o2.y) - o1.y;
      // An axis along which O1 and O2 coincide keeps factor 1 instead of dividing by almost zero.
      // With O1 (0, 0), O2 (4, 0), O3 (10, 10) and O4 (18, 10), fx is 2 and fy 1, so O2 lands on
      // (18, 10).
      const double fx = std::fabs(ax) >= kTinyLength ? (double(o4.x) - o3.x) / ax : 1.0;
      const double fy = std::fabs(ay) >= kTinyLength ? (double(o4.y) - o3.y) / ay : 1.0;
      t.Stretch(o1, fx, fy, double(o3.x) - o1.x, double(o3.y) - o1.y);
      break;
    }
    default: break;
  }
  t.TidyAngles();
  return 0;
}

}  // namespace geometry
