// Lines in an image: the unbounded line C2DLine (a x + b y + c = 0), the
// epipolar line CEpipolarLine made from a fundamental matrix, and the
// segment C2DLineSegment that carries the line through its two end points.
// Coordinates are digital pixels; nothing here looks at frame tags. Plain
// values: every failure is a false result with the outputs left untouched.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/epipolar.h"
#include "coordix/vectors.h"

class C2DLineSegment;

// The line a x + b y + c = 0. The parameters are kept as given: nothing
// scales (a, b) to a unit normal, so distances divide by |(a, b)|.
class C2DLine {
 public:
  C2DLine() = default;  // (1, 0, 0), the line x = 0
  C2DLine(const C2DLine& src) = default;
  // The line parameters of s (in s's segment form).
  C2DLine(const C2DLineSegment& s);
  virtual ~C2DLine() = default;
  C2DLine& operator=(const C2DLine& src) = default;

  // a, b, c = p[0], p[1], p[2].
  void SetLineParams(const double* p);
  // p[0], p[1], p[2] = a, b, c.
  void GetLineParams(double* p) const;
  // The direction (-b, a), untagged.
  C2DVector GetVector() const;
  // Distance of q from the line, signed (positive on the side (a, b)
  // points to) or not; false (d untouched) when a = b = 0.
  bool GetDistance(const C2DCoordinate& q, double& d, bool isSigned) const;
  // The unsigned distance, or -1 when a = b = 0.
  double GetDistance(const C2DCoordinate& q) const;
  // The common point of the two lines into q's components (q keeps its
  // tag); false for parallel or coincident lines and for a = b = 0.
  bool GetIntersection(const C2DLine& other, C2DCoordinate& q) const;
  // Replaces the line by the total-least-squares line of the points: (a, b)
  // the unit normal of least spread, through the centroid. False (line
  // unchanged) for an empty list.
  bool GetApproximationLine(const C1DArray<C2DCoordinate>& points);

 protected:
  double m_a = 1.0;
  double m_b = 0.0;
  double m_c = 0.0;
};

// An epipolar line: a C2DLine whose parameters come from a fundamental
// matrix and an image point.
class CEpipolarLine : public C2DLine {
 public:
  CEpipolarLine() = default;
  CEpipolarLine(const CEpipolarLine& src) = default;
  CEpipolarLine(const C2DLine& src) : C2DLine(src) {}
  ~CEpipolarLine() override = default;
  CEpipolarLine& operator=(const CEpipolarLine& src) = default;

  // (a, b, c) = F (q.x, q.y, 1), unscaled: with p1^T F p2 = 0, q is a
  // point of the second image and the line lies in the first.
  void Create(const CFundamentalMatrix& F, const C2DCoordinate& q);
};

// A segment between two image points. It also keeps the parameters of the
// line through them in the segment form:
//   |x1 - x2| <= 1e-20      (1, 0, -x1)      (vertical; also two equal points)
//   else |y1 - y2| > 1e-20  (1, (x2 - x1) / (y1 - y2), (x1 y2 - x2 y1) / (y1 - y2))
//   else                    (0, 1, -y1)      (horizontal)
// Construction from points, SetEndPoints and Unify set them so; copies copy
// all five fields as they are.
class C2DLineSegment {
 public:
  // Line (1, 0, 0) through the start (0, 0) and the end (0, 1), untagged.
  C2DLineSegment();
  C2DLineSegment(const C2DCoordinate& p1, const C2DCoordinate& p2);
  C2DLineSegment(const C2DLineSegment& src) = default;
  virtual ~C2DLineSegment() = default;
  const C2DLineSegment& operator=(const C2DLineSegment& src);

  // start = p1, end = p2 (tags copied), then the segment form of the line.
  void SetEndPoints(const C2DCoordinate& p1, const C2DCoordinate& p2);
  void GetEndPoints(C2DCoordinate& p1, C2DCoordinate& p2) const;
  // p[0], p[1], p[2] = a, b, c.
  void GetLineParams(double* p) const;
  // The direction (-b, a) of the line, untagged.
  C2DVector GetVector() const;
  // |end - start|.
  double GetLength() const;
  // The midpoint, untagged.
  C2DCoordinate GetCenterCoordinate() const;
  // Merges two nearly collinear segments: when the mean distance of other's
  // end points from this segment's line is within tolerance, result becomes
  // the longest segment between any two of the four end points (the first
  // of equal pairs in the order this start, this end, other start, other
  // end). False, result untouched, for a tolerance that is not >= 0, a
  // degenerate line or segments too far apart. result may be this or other.
  bool Unify(const C2DLineSegment& other, C2DLineSegment& result, double tolerance) const;
  // Whether the segment's line (not the segment) crosses the rectangle
  // [0, width) x [0, height): at least two of the crossings with its four
  // sides lie on the half-open side.
  bool IsIn(double width, double height) const;
  // The segment on the epipolar line, in cam2's image, of the point q of
  // cam1's image, cut at the columns xFrom and xTo (end points untagged).
  // False, segment unchanged, when the fundamental matrix cannot be made
  // or the epipolar line is vertical.
  bool SetEpipolarLine(const CCameraParam& cam1, const CCameraParam& cam2, const C2DCoordinate& q,
                       int xFrom, int xTo);

 private:
  // Sets (a, b, c) from the end points in the segment form.
  void CalcDirectionVector();

  double m_a = 1.0;
  double m_b = 0.0;
  double m_c = 0.0;
  C2DCoordinate m_start;
  C2DCoordinate m_end;
};
