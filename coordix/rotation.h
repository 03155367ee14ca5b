// CRotateMatrix and CRotateVector: the two forms of an orientation (a 3 x 3
// rotation matrix and the axis scaled by the angle in radians), their
// conversions, and rotations fitted to direction pairs.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

class CRotateVector;

class CRotateMatrix : public C33Matrix {
 public:
  CRotateMatrix() : C33Matrix(IDENTITY) {}
  CRotateMatrix(const CRotateMatrix& src) : C33Matrix(src) {}
  CRotateMatrix(const C33Matrix& src) : C33Matrix(src) {}
  explicit CRotateMatrix(const CRotateVector& r);
  ~CRotateMatrix() override = default;
  CRotateMatrix& operator=(const CRotateMatrix& src) {
    C33Matrix::operator=(src);
    return *this;
  }
  CRotateMatrix& operator=(const C33Matrix& src) {
    C33Matrix::operator=(src);
    return *this;
  }

  void SetRotateMatrix(const CRotateVector& r);
  CRotateVector GetRotateVector() const;
  // The rotation about a x b turning the direction of a onto that of b;
  // false (matrix unchanged) for a zero, parallel or opposite pair.
  bool SetFromSingleVectorAToB(const C3DVector& a, const C3DVector& b);
  // The rotation fitted to the common prefix of the two direction lists.
  bool SetFromMultiVectorsAToB(const C1DArray<C3DVector>& a, const C1DArray<C3DVector>& b);
};

class CRotateVector : public C3DVector {
 public:
  CRotateVector() = default;
  CRotateVector(const CRotateVector& src) : C3DVector(src) {}
  CRotateVector(const C3DVector& src) : C3DVector(src) {}
  explicit CRotateVector(const CRotateMatrix& R);
  ~CRotateVector() override = default;
  CRotateVector& operator=(const CRotateVector& src) {
    C3DVector::operator=(src);
    return *this;
  }

  void SetRotateVector(const CRotateMatrix& R);
  CRotateMatrix GetRotateMatrix() const;
};
