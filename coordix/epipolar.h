// Essential and fundamental matrices: made from camera parameters or
// estimated from correspondences, applied to points, and decomposed into
// the relative motion of two cameras. Convention: p1^T M p2 = 0 for a point
// p1 of the first image and its partner p2 of the second, M = E in
// normalised coordinates, M = F in pixels.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"

class CFundamentalMatrix;

class CEssentialMatrix : public C33Matrix {
 public:
  CEssentialMatrix() : C33Matrix(ZERO) {}
  CEssentialMatrix(const C33Matrix& m) : C33Matrix(m) {}
  CEssentialMatrix(const CEssentialMatrix& m) : C33Matrix(m) {}
  CEssentialMatrix(const CRotateMatrix& R, const C3DVector& t) : C33Matrix(IDENTITY) {
    Create(R, t);
  }
  explicit CEssentialMatrix(const CExtrinsicParam& e) : C33Matrix(IDENTITY) { Create(e); }
  ~CEssentialMatrix() override = default;
  CEssentialMatrix& operator=(const CEssentialMatrix& m) {
    C33Matrix::operator=(m);
    return *this;
  }

  // E = [t]x R for the motion X1 = R X2 + t, tagged ECS_NORMALIZED.
  void Create(const CRotateMatrix& R, const C3DVector& t);
  void Create(const CExtrinsicParam& e);
  bool CalcFundamentalMatrix(const CIntrinsicParam& k1, const CIntrinsicParam& k2,
                             CFundamentalMatrix& F) const;
  // The motion X2 = R X1 + t (t of unit length) from E and normalised
  // correspondences.
  bool GetMotionParam(const C1DArray<C2DCoordinate>& pts1, const C1DArray<C2DCoordinate>& pts2,
                      const CIntrinsicParam& k1, const CIntrinsicParam& k2, CRotateMatrix& R,
                      C3DVector& t) const;
  bool Apply(const C2DCoordinate& p, C2DCoordinate& q) const;
};

class CFundamentalMatrix : public C33Matrix {
 public:
  CFundamentalMatrix() : C33Matrix(IDENTITY) {}
  CFundamentalMatrix(const C33Matrix& m) : C33Matrix(m) {}
  CFundamentalMatrix(const CFundamentalMatrix& m) : C33Matrix(m) {}
  ~CFundamentalMatrix() override = default;
  CFundamentalMatrix& operator=(const CFundamentalMatrix& m) {
    C33Matrix::operator=(m);
    return *this;
  }

  bool Create(const CExtrinsicParam& e, const CIntrinsicParam& k1, const CIntrinsicParam& k2);
  // Normalised eight-point estimate; residual is the mean distance of the
  // points from their partners' epipolar lines. The matrix changes only on
  // success.
  bool Create(const C1DArray<C2DCoordinate>& pts1, const C1DArray<C2DCoordinate>& pts2,
              double& residual);
  CEssentialMatrix CalcEssentialMatrix(const CIntrinsicParam& k1, const CIntrinsicParam& k2) const;
  // Motion X2 = R X1 + t, the two focal lengths f[0], f[1] and the space
  // points (camera-1 frame) from an F estimated on centred points and the
  // digital correspondences.
  bool GetMotionParam(const C1DArray<C2DCoordinate>& pts1, const C1DArray<C2DCoordinate>& pts2,
                      const CIntrinsicParam& k1, const CIntrinsicParam& k2, CRotateMatrix& R,
                      C3DVector& t, double* f, C1DArray<C3DCoordinate>& X) const;
  bool Apply(const C2DCoordinate& p, C2DCoordinate& q) const;
};

// q = M (p, 1) divided by its third component, for the 3 x 3 matrices that
// map image points (essential, fundamental, homography): false when p's tag
// differs from M's or the third component is exactly zero.
bool CoordixApplyMatrix(const C33Matrix& M, const C2DCoordinate& p, C2DCoordinate& q);
