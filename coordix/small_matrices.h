// Fixed-size 2 x 2 and 3 x 3 matrices of the Coordix library and the angle
// value CAngle. C33Matrix carries a frame tag; C22Matrix carries none. The
// eigen and singular value decompositions rest on the general matrices.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/coordix_common.h"
#include "coordix/vectors.h"

// Keeps small matrices by value as row-major doubles and does their algebra in closed form,
// calling outside routines only for the decompositions. Inversion and normalisation come in three
// forms: one returns bool and fills an out argument, one returns the result by value, and one
// changes the object; the last two rest on the first and leave the values as they were when it
// refuses. In C33Matrix arithmetic the left operand's frame tag wins, while a matrix-vector
// product keeps the vector's tag. CAngle holds radians in [0, 2 pi), since its setters all pass
// through SetRadian.
class CNDVector;

class C22Matrix {
 public:
  enum EType { ZERO = 0, IDENTITY = 1 };

  // The default is the identity, not zero, so a sum accumulated in a matrix must start from ZERO
  // explicitly.
  C22Matrix(EType e = IDENTITY) { SetMatrix(e); }
  C22Matrix(const C22Matrix&) = default;
  explicit C22Matrix(const double* p) { SetMatrix(p); }
  C22Matrix(double a00, double a01, double a10, double a11) { SetMatrix(a00, a01, a10, a11); }
  virtual ~C22Matrix() = default;

  // Row and column are not checked here, unlike in GetRowVector and GetColVector; both must be 0
  // or 1.
  double& GetData(int row, int col) { return m_a[row * 2 + col]; }
  const double& GetData(int row, int col) const { return m_a[row * 2 + col]; }
  void SetData(int row, int col, double v) { m_a[row * 2 + col] = v; }
  void GetMatrix(double* p) const;
  // Points into the object itself, so it is valid only while the matrix lives and shows later
  // changes to it.
  const double* GetMatrix() const { return m_a; }
  void SetMatrix(EType e);
  void SetMatrix(double a00, double a01, double a10, double a11);
  void SetMatrix(const double* p);

  double GetSquaredFrobeniusNorm() const;
  double GetFrobeniusNorm() const;
  // False means a zero norm, and out is then not written. out may be the matrix itself.
  bool GetNormalizedMatrix(C22Matrix& out) const;
  C22Matrix GetNormalizedMatrix() const;
  const C22Matrix& Normalize();
  double GetDeterminant() const { return m_a[0] * m_a[3] - m_a[1] * m_a[2]; }
  double GetTrace() const { return m_a[0] + m_a[3]; }
  C22Matrix GetCofactorMatrix() const;
  // False means the determinant is exactly zero; out then keeps its contents.
  bool GetInverseMatrix(C22Matrix& out) const;
  C22Matrix GetInverseMatrix() const;
  const C22Matrix& Inverse();
  C22Matrix GetTransposedMatrix() const;
  const C22Matrix& Transpose();
  C2DVector GetRowVector(int i) const;
  C2DVector GetColVector(int j) const;
  C2DVector GetDiagonalVector() const;

  C22Matrix operator-() const;
  C22Matrix operator*(double s) const;
  C22Matrix operator/(double s) const;
  C22Matrix& operator*=(double s);
  C22Matrix& operator/=(double s);
  C22Matrix operator+(const C22Matrix& b) const;
  C22Matrix operator-(const C22Matrix& b) const;
  C22Matrix operator*(const C22Matrix& b) const;
  C22Matrix& operator+=(const C22Matrix& b);
  C22Matrix& operator-=(const C22Matrix& b);
  C22Matrix& operator*=(const C22Matrix& b);
  C2DVector operator*(const C2DVector& v) const;
  C22Matrix& operator=(const C22Matrix& b);

  bool GetEigenVector4MinEigenValue(C1DArray<double>& values, C1DArray<C2DVector>& vectors) const;
  // The original matrix is not changed, and the three outputs are written only if the
  // decomposition succeeds.
  void GetSingularValueDecomposition(C22Matrix& U, C22Matrix& W, C22Matrix& V, bool sorted) const;

 private:
  // Row-major: element (row, col) sits at row * 2 + col, so (1, 0) is m_a[2].
  double m_a[4];
  int m_dim = 2;
};

C22Matrix operator*(double s, const C22Matrix& m);

class C33Matrix {
 public:
  enum EType { ZERO = 0, IDENTITY = 1 };

  // Not explicit, so a bare ZERO or IDENTITY converts to a matrix. The result is untagged.
  C33Matrix(EType e = IDENTITY) { SetMatrix(e); }
  C33Matrix(const C33Matrix&) = default;
  // Reads nine doubles in row order from p, which must therefore not be null.
  explicit C33Matrix(const double* p) { SetMatrix(p); }
  C33Matrix(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
            double a21, double a22) {
    SetMatrix(a00, a01, a02, a10, a11, a12, a20, a21, a22);
  }
  // Virtual because the class serves as a base, for CRotateMatrix among others.
  virtual ~C33Matrix() = default;

  double& GetData(int row, int col) { return m_a[row * 3 + col]; }
  const double& GetData(int row, int col) const { return m_a[row * 3 + col]; }
  void SetData(int row, int col, double v) { m_a[row * 3 + col] = v; }
  void GetMatrix(double* p) const;
  const double* GetMatrix() const { return m_a; }
  // The SetMatrix overloads change the numbers only. An object that is refilled keeps its old
  // frame tag until SetCoordinateSystem or an assignment replaces it.
  void SetMatrix(EType e);
  void SetMatrix(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
                 double a21, double a22);
  void SetMatrix(const double* p);
  ECoordinateSystem GetCoordinateSystem() const { return m_cs; }
  // Relabels the matrix and nothing more: the elements are not converted to the new frame.
  void SetCoordinateSystem(ECoordinateSystem t) { m_cs = t; }

  double GetSquaredFrobeniusNorm() const;
  double GetFrobeniusNorm() const;
  bool GetNormalizedMatrix(C33Matrix& out) const;
  C33Matrix GetNormalizedMatrix() const;
  const C33Matrix& Normalize();
  double GetDeterminant() const;
  double GetTrace() const { return m_a[0] + m_a[4] + m_a[8]; }
  C33Matrix GetCofactorMatrix() const;
  bool GetInverseMatrix(C33Matrix& out) const;
  C33Matrix GetInverseMatrix() const;
  const C33Matrix& Inverse();
  C33Matrix GetTransposedMatrix() const;
  const C33Matrix& Transpose();
  C3DVector GetRowVector(int i) const;
  C3DVector GetColVector(int j) const;
  C3DVector GetDiagonalVector() const;

  C33Matrix operator-() const;
  C33Matrix operator*(double s) const;
  C33Matrix operator/(double s) const;
  C33Matrix& operator*=(double s);
  C33Matrix& operator/=(double s);
  C33Matrix operator+(const C33Matrix& b) const;
  C33Matrix operator-(const C33Matrix& b) const;
  C33Matrix operator*(const C33Matrix& b) const;
  C33Matrix& operator+=(const C33Matrix& b);
  C33Matrix& operator-=(const C33Matrix& b);
  C33Matrix& operator*=(const C33Matrix& b);
  C3DVector operator*(const C3DVector& v) const;
  C33Matrix& operator=(const C33Matrix& b);

  bool GetEigenVector4MinEigenValue(C1DArray<double>& values, C1DArray<C3DVector>& vectors) const;
  void GetSingularValueDecomposition(C33Matrix& U, C33Matrix& W, C33Matrix& V, bool sorted) const;

 protected:
  // Lets derived classes set numbers and frame together. The tag is assigned in the body because a
  // delegating constructor can have no other initialisers.
  C33Matrix(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
            double a21, double a22, ECoordinateSystem t)
      : C33Matrix(a00, a01, a02, a10, a11, a12, a20, a21, a22) {
    m_cs = t;
  }

 private:
  double m_a[9];
  int m_dim = 3;
  // ECS_NONE is what the public constructors leave, the copy constructor excepted.
  ECoordinateSystem m_cs = ECS_NONE;
};

C33Matrix operator*(double s, const C33Matrix& m);

// An angle reduced to one turn, so that inputs differing by whole turns are stored alike up to
// rounding.
class CAngle {
 public:
  CAngle() = default;
  CAngle(const CAngle&) = default;
  virtual ~CAngle() = default;
  CAngle& operator=(const CAngle& a);

  double GetRadian() const { return m_rad; }
  double GetDegree() const { return m_rad * coordix_const::kDegPerRad; }
  void SetRadian(double r);
  // Goes through SetRadian and so wraps as well: -90 degrees is read back as 270, up to rounding.
  void SetDegree(double d) { SetRadian(d * coordix_const::kRadPerDeg); }
  double Sin() const;
  double Cos() const;
  double Tan() const;
  // The inverse functions store their result in this object and return nothing.
  void ASin(double v);
  void ACos(double v);
  void ATan(double v);
  void ATan2(double y, double x);
  bool operator==(const CAngle& a) const;
  bool operator!=(const CAngle& a) const { return !(*this == a); }

 private:
  void Normalize();

  // In [0, 2 pi), or NaN after a non-finite input.
  double m_rad = 0.0;
};
