// Points and lines in space, as the photogrammetry data model reconstructs
// them from photographs: the common base C3DShape, the line in normal form
// C3DAxis, the parameter interval CRange, and the shapes C3DPoint, C3DLine
// and C3DLineSegment with their geometry, their change of frame, their
// reconstruction from image observations and their projection into images.
//
// Change of frame: every TransformInv undoes the similarity X' = s R X + T,
// X = R^T (X' - T) / s; a scale of exactly 0 is refused (false, nothing
// changed). Points computed here are untagged (ECS_NONE).
//
// Camera model of the projections: X has camera coordinates Xc = R X + t
// and the image f (Xc.x / Xc.z, Xc.y / Xc.z) + (cx, cy) in digital pixels;
// the camera centre is -R^T t.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"
#include "shape/image_observations.h"
#include "shape/plane_lines.h"

// The common base of the space shapes. It has no data and no operation but
// its destructor.
class C3DShape {
 public:
  C3DShape() = default;
  C3DShape(const C3DShape&) = default;
  virtual ~C3DShape() = default;
  C3DShape& operator=(const C3DShape&) = default;
};

// A parameter interval along an axis; start may be greater than end.
class CRange {
 public:
  CRange() = default;  // (0, 1)
  CRange(const CRange& src) = default;
  virtual ~CRange() = default;
  CRange& operator=(const CRange& src) = default;

  double GetStartPosition() const { return m_start; }
  double GetEndPosition() const { return m_end; }
  // Writes start when setStart is set and end when setEnd is set; true.
  bool SetRange(double start, double end, bool setStart, bool setEnd);
  // |start - end|.
  double GetLength() const;

 private:
  double m_start = 0.0;
  double m_end = 1.0;
};

// A line in space in normal form: the points d U + t V for real t, with U
// the unit vector from the origin towards the line's nearest point, V the
// unit direction and d the distance from the origin (d U is the base
// point, t = 0). The operations that set U or V normalise them; only the
// ones that build an axis from data make U perpendicular to V.
class C3DAxis {
 public:
  C3DAxis() = default;  // U = V = (0, 0, 0), d = 0
  C3DAxis(const C3DAxis& src) = default;
  // Copies, then normalises U and V (a zero vector stays zero).
  C3DAxis(const C3DVector& u, const C3DVector& v, double d);
  virtual ~C3DAxis() = default;
  C3DAxis& operator=(const C3DAxis& src) = default;

  const C3DVector& GetUVector() const { return m_u; }
  const C3DVector& GetVVector() const { return m_v; }
  // U = u normalised; false, U left equal to u, when u is zero.
  bool SetUVector(const C3DVector& u);
  // V = v normalised; false, V left equal to v, when v is zero.
  bool SetVVector(const C3DVector& v);
  double GetDistance() const { return m_d; }
  void SetDistance(double d) { m_d = d; }
  // d U.
  C3DCoordinate GetBaseCoordinate() const;
  // d U + t V.
  C3DCoordinate GetCoordinate(double t) const;
  // p[0], p[1] = the points at r's start and end.
  void GetCoordinate(const CRange& r, C3DCoordinate* const p) const;
  // The four-parameter form: p[0..2] the rotation vector of the rotation
  // matrix with the rows V, U and V x U, p[3] = d. A half turn has no
  // rotation vector and comes out as (0, 0, 0).
  void GetFrom4Params(double* p) const;
  // The axis of the four-parameter form: V = row 0 and U = row 1 of the
  // rotation of (p[0], p[1], p[2]), d = p[3]; false when a row is zero.
  bool SetFrom4Params(const double* p);
  // Takes the axis back through a similarity and makes U perpendicular to
  // V again; false, axis unchanged, for s = 0, a direction that vanishes
  // or a distance that is not a number.
  bool TransformInv(const CRotateMatrix& R, const C3DVector& T, double s);

 private:
  // Normalises U when u is set and V when v is set; false when a requested
  // vector is zero (it stays as it is).
  bool Normalized(bool u, bool v);

  C3DVector m_u;
  C3DVector m_v;
  double m_d = 0.0;
};

// A point in space.
class C3DPoint : public C3DShape {
 public:
  C3DPoint() = default;  // (0, 0, 0), untagged
  C3DPoint(const C3DPoint& src) = default;
  C3DPoint(const C3DCoordinate& p) : m_point(p) {}
  ~C3DPoint() override = default;
  C3DPoint& operator=(const C3DPoint& src) = default;

  const C3DCoordinate& GetPoint() const { return m_point; }
  void SetPoint(const C3DCoordinate& p) { m_point = p; }
  // Nothing to reset: kept for the shapes' common protocol.
  void Initialize() {}
  // point = R^T (point - T) / s, untagged; false for s = 0.
  bool TransformInv(const CRotateMatrix& R, const C3DVector& T, double s);

  // The point nearest (least squares) to the viewing rays of its image
  // points. False, point unchanged, for fewer than two observations, a
  // zero focal length, rays too close to parallel (the ratio of the two
  // larger singular values of the normal matrix above 500000) or a
  // singular normal matrix.
  bool CreateFromImagePoints(const C1DArray<SImagePoint>& obs);
  // The image of the point in cam's photograph; false, image unchanged,
  // unless the point lies in front of the camera (Xc.z > 0). With observed
  // and residual both given, residual = |image - observed| (false when
  // that is not a number).
  bool Reproject(const CCameraParam& cam, C2DCoordinate& image, const C2DCoordinate* observed,
                 double* residual) const;

 private:
  C3DCoordinate m_point;
};

// An unbounded line in space.
class C3DLine : public C3DShape {
 public:
  C3DLine() = default;
  C3DLine(const C3DLine& src) = default;
  C3DLine(const C3DAxis& axis) : m_axis(axis) {}
  ~C3DLine() override = default;
  C3DLine& operator=(const C3DLine& src) = default;

  const C3DAxis& Get3DAxis() const { return m_axis; }
  const C3DVector& GetDirectionVector() const { return m_axis.GetVVector(); }
  // The axis taken back (C3DAxis::TransformInv); unchanged on false.
  bool TransformInv(const CRotateMatrix& R, const C3DVector& T, double s);

  // The line whose planes through the camera centres best contain the
  // observed image lines. False, axis unchanged, for fewer than three
  // observations, planes too close to one plane (the ratio of the two
  // larger singular values above 50), planes whose common point the
  // least-squares solution puts at infinity, and a line through the
  // origin, which has no normal form.
  bool CreateFromImageLines(const C1DArray<SImageLine>& obs);
  // The image line of the line in cam's photograph; (0, 0, 0) when the
  // camera centre lies on the line. Always true.
  bool Reproject(const CCameraParam& cam, C2DLine& image) const;

 private:
  C3DAxis m_axis;
};

// A segment of an axis: the parameters of its range, and its two end
// points, which every operation keeps equal to the axis points at the
// range's start and end.
class C3DLineSegment : public C3DShape {
 public:
  C3DLineSegment();  // default axis, range (0, 1), end points (0, 0, 0)
  C3DLineSegment(const C3DLineSegment& src) = default;
  C3DLineSegment(const C3DAxis& axis, const CRange& range);
  ~C3DLineSegment() override = default;
  C3DLineSegment& operator=(const C3DLineSegment& src) = default;

  const C3DAxis& GetAxis() const { return m_axis; }
  const CRange& GetRange() const { return m_range; }
  // p[0], p[1] = the end points.
  void GetEndPoint3D(C3DCoordinate* const p) const;
  // Takes the axis when setAxis is set and the range when setRange is set;
  // true.
  bool Set3DLineSegment(const C3DAxis& axis, const CRange& range, bool setAxis, bool setRange);
  // Nothing to reset: kept for the shapes' common protocol.
  void Initialize() {}
  // Distance from p to the segment's whole line and the foot of the
  // perpendicular (untagged); the range plays no part.
  void GetDistancePoint2Line(const C3DCoordinate& p, C3DCoordinate& foot, double& dist) const;
  // The angle between the two directions, 0 to pi; false when a direction
  // is zero.
  bool GetAngleLine2Line(const C3DLineSegment& other, CAngle& angle) const;
  // The nearest points p[0] (on this line) and p[1] (on the other) of the
  // two whole lines and their distance; false when the eigen decomposition
  // fails or the distance is not a number (p is written all the same).
  bool GetDistanceLine2Line(const C3DLineSegment& other, C3DCoordinate* const p,
                            double& dist) const;
  // Takes the axis and both end points back; false, segment unchanged,
  // when the axis cannot be taken back or a parameter is not a number.
  bool TransformInv(const CRotateMatrix& R, const C3DVector& T, double s);

  // Range and end points from the observed end points: each end point
  // gives the parameter of the axis point imaged in its column, and the
  // range grows to the farthest pair seen so far. End points whose column
  // does not fix a parameter (the axis images as a column) are left out.
  // Always true; an empty array gives the range (0, 0).
  bool CalcRange(const C1DArray<SImageLine>& obs);
  // The image of the segment in cam's photograph; false, image unchanged,
  // unless both end points lie in front of the camera. With observed (two
  // points) and residual given, residual = the larger distance of the two
  // from the image line (false for a degenerate image line).
  bool Reproject(const CCameraParam& cam, C2DLineSegment& image, const C2DCoordinate* observed,
                 double* residual) const;

 private:
  // Recomputes the end points from axis and range; true.
  bool BeConsistent();

  C3DAxis m_axis;
  CRange m_range;
  C3DCoordinate m_ends[2];
};
