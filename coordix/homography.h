// CHomographyMatrix: the projective map p1 ~ H p2 between two point sets,
// estimated by the normalised DLT and decomposed into camera motion three
// ways (calibrated plane, turning camera with focal lengths, planar pose).
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"

class CHomographyMatrix : public C33Matrix {
 public:
  CHomographyMatrix() : C33Matrix(IDENTITY) {}
  CHomographyMatrix(const C33Matrix& m) : C33Matrix(m) {}
  CHomographyMatrix(const CHomographyMatrix& m) : C33Matrix(m) {}
  ~CHomographyMatrix() override = default;
  CHomographyMatrix& operator=(const CHomographyMatrix& m) {
    C33Matrix::operator=(m);
    return *this;
  }

  // H maps pts2 onto pts1; residual is the mean transfer distance.
  bool Create(const C1DArray<C2DCoordinate>& pts1, const C1DArray<C2DCoordinate>& pts2,
              double& residual);
  bool Apply(const C2DCoordinate& p, C2DCoordinate& q) const;
  // Normalised coordinates: rotation and unit translation direction.
  bool GetMotionParam(CRotateMatrix& R, C3DVector& t) const;
  // Centred coordinates of a turning camera: rotation and focal lengths.
  bool GetMotionParam(const CIntrinsicParam& k1, const CIntrinsicParam& k2, double f0,
                      CRotateMatrix& R, double* f) const;
  // Planar pose: image points ~ diag(f, f, 1) (r1 | r2 | t) plane points.
  bool GetMotionParam(CRotateMatrix& R, C3DVector& t, double& f) const;
};
