// Surfaces in space: the unbounded plane C3DPlane, the point list with its
// fitted plane C3DPlanarPolygon, the circle C3DCircle and the finite
// cylinder C3DCylinder about a C3DAxis with its projection into an image.
// Conventions (frames, similarity, camera model) as in space_lines.h.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"
#include "shape/plane_lines.h"
#include "shape/space_lines.h"

// The plane n . X + d = 0 through a point, with d = -(point . n). Set from
// outside data (the two-argument constructor, SetPlaneParam,
// SetApproximationPlane) the normal has length 1; a zero normal becomes
// (0, 0, 1). Copies copy normal and point as they are.
class C3DPlane : public C3DShape {
 public:
  C3DPlane() = default;  // normal (0, 0, 1) through (0, 0, 0): z = 0
  C3DPlane(const C3DPlane& src) = default;
  C3DPlane(const C3DVector& normal, const C3DCoordinate& point);
  ~C3DPlane() override = default;
  C3DPlane& operator=(const C3DPlane& src) = default;

  // q[0..2] = the normal, q[3] = -(point . normal).
  void GetPlaneParam(double* q) const;
  // The plane q[0] x + q[1] y + q[2] z + q[3] = 0, scaled to a unit normal;
  // its point is where it crosses the first coordinate axis it is not
  // parallel to (the point keeps its tag).
  void SetPlaneParam(const double* q);
  // Distance of p from the plane; foot receives the components of the
  // foot of the perpendicular (its tag unchanged).
  double GetDistance(const C3DCoordinate& p, C3DCoordinate& foot) const;
  // The angle between the line and the plane, 0 (in the plane) to 90
  // degrees (along the normal). Its degree factor is 180 / 3.14159267, so
  // a line at 45 degrees gives 45.00000024.
  CAngle GetAngle(const C3DLine& line) const;
  // The least-squares plane through the centroid of the points (the normal
  // of least scatter); false, plane unchanged, for fewer than 3 points.
  bool SetApproximationPlane(const C1DArray<C3DCoordinate>& points);

 private:
  // Replaces a zero normal by (0, 0, 1) (false then) and normalises.
  bool BeConsistent();

  C3DVector m_normal{0.0, 0.0, 1.0};
  C3DCoordinate m_point;
};

// A point list and the plane fitted to it.
class C3DPlanarPolygon : public C3DShape {
 public:
  C3DPlanarPolygon() = default;  // default plane, no vertices
  C3DPlanarPolygon(const C3DPlanarPolygon& src) = default;
  ~C3DPlanarPolygon() override = default;

  // Fits the plane (C3DPlane::SetApproximationPlane) and takes the points
  // as the vertices (tags copied); false, nothing changed, for fewer than
  // 3 points.
  bool SetApproximationPlane(const C1DArray<C3DCoordinate>& points);
  const C3DPlane& GetPlane() const { return m_plane; }
  const C1DArray<C3DCoordinate>& GetVertices() const { return m_vertices; }

 private:
  C3DPlane m_plane;
  C1DArray<C3DCoordinate> m_vertices;
};

// A circle in space. The normal is stored as given, not normalised.
class C3DCircle : public C3DShape {
 public:
  C3DCircle() = default;  // centre (0, 0, 0), radius 1, normal (0, 0, 1)
  C3DCircle(const C3DCircle& src) = default;
  ~C3DCircle() override = default;
  C3DCircle& operator=(const C3DCircle& src) = default;

  const C3DCoordinate& GetCenter() const { return m_center; }
  void SetCenter(const C3DCoordinate& c) { m_center = c; }
  double GetRadius() const { return m_radius; }
  void SetRadius(double r) { m_radius = r; }
  const C3DVector& GetNormalVector() const { return m_normal; }
  // Copies the components and the tag of n as they are.
  void SetNormalVector(const C3DCoordinate& n) { m_normal = n; }

 private:
  C3DCoordinate m_center;
  double m_radius = 1.0;
  C3DVector m_normal{0.0, 0.0, 1.0};
};

// A finite cylinder: the axis points with parameters in the range, and the
// radius. It also keeps its base circle (centre at the range's start,
// the cylinder's radius, the axis direction as normal) and its height (the
// range's length), which every operation keeps up to date.
class C3DCylinder : public C3DShape {
 public:
  // Default axis, range (0, 1), radius 1: base circle at (0, 0, 0) with
  // normal (0, 0, 0), height 1.
  C3DCylinder();
  C3DCylinder(const C3DCylinder& src) = default;
  ~C3DCylinder() override = default;
  C3DCylinder& operator=(const C3DCylinder& src) = default;

  const C3DAxis& GetAxis() const { return m_axis; }
  const CRange& GetRange() const { return m_range; }
  double GetRadius() const { return m_radius; }
  const C3DCircle& GetBaseCircle() const { return m_base; }
  double GetHeight() const { return m_height; }
  // Nothing to reset: kept for the shapes' common protocol.
  void Initialize() {}
  // Takes each member whose flag is set; true.
  bool Set3DCylinder(const C3DAxis& axis, const CRange& range, double radius, bool setAxis,
                     bool setRange, bool setRadius);
  // Takes axis and range back (C3DLineSegment::TransformInv) and divides
  // the radius by s (a negative s gives a negative radius); false,
  // cylinder unchanged, for s = 0 or when the segment cannot be taken back.
  bool TransformInv(const CRotateMatrix& R, const C3DVector& T, double s);
  // The image of the axis and the two outlines (the image lines of the
  // tangent planes through the camera centre) in cam's photograph. False,
  // nothing written, when the camera centre lies inside the cylinder or on
  // its axis. With observed (the end points of one observed outline, then
  // of the other), residual (four values) and maxResidual all given: the
  // distances of the observed end points from the outlines they fit best,
  // and the largest of them.
  bool Reproject(const CCameraParam& cam, C2DLine& axisImage, C2DLine* const outlines,
                 const C2DCoordinate* observed, double* residual, double* maxResidual) const;

 private:
  // Base circle and height from axis, range and radius; true.
  bool BeConsistent();

  C3DAxis m_axis;
  CRange m_range;
  double m_radius = 1.0;
  C3DCircle m_base;
  double m_height = 1.0;
};
