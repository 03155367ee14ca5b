// CProjectionMatrix: the 3 x 4 camera matrix estimated from 3D-2D
// correspondences by the normalised DLT, and its application to points.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/general_matrix.h"
#include "coordix/vectors.h"

class CProjectionMatrix : public CMNMatrix {
 public:
  CProjectionMatrix() : CMNMatrix(3, 4, 0.0) {}
  CProjectionMatrix(const CProjectionMatrix& src) : CMNMatrix(src) {}
  CProjectionMatrix(const CMNMatrix& src) : CMNMatrix(src) {}
  ~CProjectionMatrix() override = default;
  CProjectionMatrix& operator=(const CProjectionMatrix& src) {
    CMNMatrix::operator=(src);
    return *this;
  }

  // False for unfitting arrays and for degenerate points (a coordinate
  // without spread), leaving the matrix as it was.
  bool Create(const C1DArray<C3DCoordinate>& X, const C1DArray<C2DCoordinate>& x);
  bool Apply(const C3DCoordinate& X, C2DCoordinate& x) const;
};

// p (12, row-major 3 x 4) from n pairs (x, y) and triples (X, Y, Z); false
// when a coordinate has no spread or no finite solution comes out.
bool ProjectionDlt(int n, const double* pts2d, const double* pts3d, double* p);
// ProjectionDlt on rows of (x, y), then the sign that gives the left 3 x 3
// block a non-negative determinant.
bool ProjectionDltSigned(double** rows2d, const double* pts3d, int n, double* p);
