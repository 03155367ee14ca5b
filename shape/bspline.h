// C2DBSpline: a cubic B-spline through (or near) the pass points of a
// traced image curve, sampled at evenly spaced parameters, and the building
// blocks behind it over plain arrays: the basis functions with their first
// and second derivatives and an evaluator of curves of one to three
// dimensions. The class keeps no data; every operation works on its
// arguments.
//
// Terms: the order k of a B-spline is its degree + 1. A curve of M control
// points has a knot vector of M + k non-decreasing values. Pass points get
// chord-length parameters from 0 to just below 1; the knot vectors built
// here are clamped (k zeros first, k ones last).
#pragma once

#include "coordix/array_1d.h"
#include "coordix/vectors.h"

// The result of C2DBSpline::GetSamplePoint (32-bit, values fixed).
enum EErrorType : int {
  EET_OK = 0,              // samples written
  EET_CURVE_PARAM = 1,     // fewer than two pass points remain after dropping
                           // repeated ones, or their total length is 0
  EET_KNOT_VECTOR = 2,     // the knot vector cannot be built: the number of
                           // control points minus 3 is 0, it exceeds
                           // C2DBSpline::kMaxControlPoints, or there is no
                           // memory for the curve
  EET_INTERVAL = 3,        // approximation mode with a spacing not above 0
  EET_CONTROL_POINTS = 4,  // fewer than 4 control points
};

class C2DBSpline {
 public:
  // Control points the approximation mode builds at the most: a spacing so
  // small that it would ask for more gets EET_KNOT_VECTOR.
  static constexpr int kMaxControlPoints = 1000000;

  C2DBSpline() = default;
  C2DBSpline(const C2DBSpline&) = default;
  virtual ~C2DBSpline() = default;
  C2DBSpline& operator=(const C2DBSpline&) = default;

  // Fills every element of samples (sized by the caller) with points of a
  // cubic B-spline of the pass points, at the parameters i / (S - 1):
  //   onPassPoints  the curve through every pass point, with zero second
  //                 derivative at both ends (interval is not used);
  //   otherwise     a least-squares curve near the pass points and through
  //                 the first and last, with int(length / interval / 2)
  //                 control points.
  // Of a run of pass points closer than 2 pixels in both x and y to their
  // predecessors only the first counts. The last sample is the last pass
  // point as given (tag included), the others are untagged. On every
  // result but EET_OK, and for an empty samples array, samples is not
  // touched.
  EErrorType GetSamplePoint(const C1DArray<C2DCoordinate>& passPoints, double interval,
                            C1DArray<C2DCoordinate>& samples, bool onPassPoints) const;

  // The basis function N(i, k) at u (Cox-de Boor; the last knot span is open
  // at its end, so u at the last knot gives 0), its first derivative and
  // its second derivative. A knot difference of exactly 0 leaves its term
  // out. knots must hold at least i + k + 1 values; k < 1 gives 0.
  double SplineBaseFunction(int i, int k, const C1DArray<double>& knots, double u) const;
  double SplineBaseFunction(int i, int k, const double* knots, double u) const;
  double SplineBaseFunction1stDif(int i, int k, const C1DArray<double>& knots, double u) const;
  double SplineBaseFunction1stDif(int i, int k, const double* knots, double u) const;
  double SplineBlend2ndDif(int i, int k, const C1DArray<double>& knots, double u) const;
  double SplineBlend2ndDif(int i, int k, const double* knots, double u) const;

  // One point of the curve of the control points 0..n (coordinates in px,
  // py, pz) at u: outX, outY, outZ are first set to 0, then dim 1 sums x,
  // dim 2 also y, dim 3 also z (another dim sums nothing). All six pointers
  // must be valid whatever dim is; knots holds n + k + 1 values.
  void SplinePoint(double* knots, int n, int k, double u, double* px, double* py, double* pz,
                   double* outX, double* outY, double* outZ, int dim) const;
  // count points at parameters 0, step, 2 step, ... with step =
  // (n - k + 2) / (count - 1), for a knot vector running from 0 to
  // n - k + 2; the last point is the last control point (x and y for dim 1
  // and 2, also z for dim 3). A count below 1 writes nothing.
  void SplineCurve(double* px, double* py, double* pz, int n, double* knots, int k, double* outX,
                   double* outY, double* outZ, int dim, int count) const;

 private:
  // Drops every point closer than 2 in both x and y to the point before
  // it in the list as given.
  void RemoveSamePoint(C1DArray<C2DCoordinate>& points) const;
  // Chord-length parameters (the last one 0.999999999); false for fewer
  // than two points or a total length of 0.
  bool GetCurveParam(const C1DArray<C2DCoordinate>& points, C1DArray<double>& params) const;
  double CalcDistance(C2DCoordinate p, C2DCoordinate q) const;
  // Clamped knot vectors of M control points and order k, resized to
  // M + k: interpolating (the interior knots are params[1..M-k]); and
  // averaging the N pass-point parameters over the M - k + 1 spans.
  bool GetKnotVector(int M, int k, const C1DArray<double>& params, C1DArray<double>& knots) const;
  bool GetKnotVector(int N, int M, int k, const C1DArray<double>& params,
                     C1DArray<double>& knots) const;
  // Control points of the curve through the pass points (M = N + 2, zero
  // second derivative at both ends), and of the least-squares curve near
  // them whose first and last control points are the first and last pass
  // points (M from the knot vector). The unknown control points of a
  // singular system are (0, 0). False only when work memory cannot be had.
  bool GetControlPointOnPassPt(int k, const C1DArray<C2DCoordinate>& passPoints,
                               const C1DArray<double>& params, const C1DArray<double>& knots,
                               C1DArray<C2DCoordinate>& controlPoints) const;
  bool GetControlPointNearPassPt(int k, const C1DArray<C2DCoordinate>& passPoints,
                                 const C1DArray<double>& params, const C1DArray<double>& knots,
                                 C1DArray<C2DCoordinate>& controlPoints) const;
};
