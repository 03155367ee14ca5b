// CMNMatrix (m x n) and CNDVector (n): the variable-size value classes of
// Coordix, each owning a zero-filled element buffer and carrying a frame
// tag. Operations on operands of unfitting shapes change nothing; a buffer
// that cannot be allocated leaves the object empty and the call answers false.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/coordix_common.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

// CMNMatrix only names this type in its declarations, so the forward declaration is enough until
// the full class follows below.
class CNDVector;

// Row-major matrix with value semantics: copies duplicate the buffer, moves transfer it. Shape
// errors are reported in different ways, namely by false, by an unchanged operand or by an empty
// or zero result, so check the function in question before relying on one.
class CMNMatrix {
 public:
  CMNMatrix() = default;
  CMNMatrix(const CMNMatrix& src);
  CMNMatrix(CMNMatrix&& src) noexcept;
  CMNMatrix(unsigned m, unsigned n, double v);
  CMNMatrix(unsigned m, unsigned n, const double* p);
  // Construction from the small types is explicit because it allocates; the conversions back are
  // implicit.
  explicit CMNMatrix(const C22Matrix& a);
  explicit CMNMatrix(const C33Matrix& a);
  explicit CMNMatrix(const C2DVector& v);
  explicit CMNMatrix(const C3DVector& v);
  virtual ~CMNMatrix();

  unsigned Rows() const { return m_rows; }
  unsigned Cols() const { return m_cols; }
  // Element (i, j) lies at j + i * m_cols, so (1, 2) in a 3-column matrix is at 5. Nothing is
  // range-checked, and an empty matrix has no element to refer to.
  double& operator()(unsigned i, unsigned j) { return m_data[j + i * m_cols]; }
  const double& operator()(unsigned i, unsigned j) const { return m_data[j + i * m_cols]; }
  double GetElement(unsigned i, unsigned j) const { return (*this)(i, j); }
  CMNMatrix& SetElement(unsigned i, unsigned j, double v) {
    (*this)(i, j) = v;
    return *this;
  }
  void GetMatrix(double* p) const;
  // Overwrites the elements in the current shape, so set the size first; on an empty matrix the
  // call has no effect.
  void SetMatrix(const double* p);
  // The pointer is owned by the matrix and becomes stale once the buffer is freed, replaced or
  // moved away.
  const double* GetElementsPtr() const { return m_data; }

  CNDVector GetRowVector(unsigned i) const;
  CNDVector GetColVector(unsigned j) const;
  CNDVector GetDiagonalVector() const;
  CMNMatrix& SetRowVector(unsigned i, const CNDVector& v);
  CMNMatrix& SetColVector(unsigned j, const CNDVector& v);
  CMNMatrix& SetDiagonalVector(const CNDVector& v);

  void FreeBuffer();
  // Discards the contents and gives zeros; Resize with keep is the one that preserves elements.
  bool SetSize(unsigned m, unsigned n);
  bool Resize(unsigned m, unsigned n, bool keep);
  bool IdentityMatrix(unsigned n);
  bool SubMatrix(unsigned rows, unsigned cols, unsigned r0, unsigned c0, CMNMatrix& out) const;
  CMNMatrix SubMatrix(unsigned rows, unsigned cols, unsigned r0, unsigned c0) const;
  CMNMatrix GetTransposed() const;
  CMNMatrix& Transpose();
  double GetDeterminant() const;
  CMNMatrix GetInverted() const;
  CMNMatrix& Invert();
  CMNMatrix GetPseudoInverseMatrix() const;

  bool GetEigenVector4EigenValue(C1DArray<double>& values, C1DArray<CNDVector>& vectors) const;
  bool GetMinEigenVector4MinEigenValue(double& value, CNDVector& vec) const;
  bool GetSingularValueDecomposition(CMNMatrix& U, CMNMatrix& W, CMNMatrix& V, bool sort) const;
  bool GetSingularVector4MinSingularValue(CMNMatrix& U, double& w, CNDVector& v) const;

  double RowSum(unsigned i) const;
  double ColSum(unsigned j) const;
  CMNMatrix& RowMultiply(unsigned i, double f);
  CMNMatrix& ColMultiply(unsigned j, double f);
  double Trace() const;
  double GetFrobeniusNorm() const;
  CMNMatrix& Normalize();

  CMNMatrix& operator=(const CMNMatrix& src);
  CMNMatrix& operator=(CMNMatrix&& src) noexcept;
  CMNMatrix& operator+=(const CMNMatrix& b);
  CMNMatrix& operator-=(const CMNMatrix& b);
  CMNMatrix& operator*=(const CMNMatrix& b);
  CMNMatrix& operator+=(double s);
  CMNMatrix& operator-=(double s);
  CMNMatrix& operator*=(double s);
  CMNMatrix& operator/=(double s);
  CMNMatrix operator+(const CMNMatrix& b) const;
  CMNMatrix operator-(const CMNMatrix& b) const;
  CMNMatrix operator*(const CMNMatrix& b) const;
  CMNMatrix operator*(double s) const;
  CMNMatrix operator/(double s) const;
  CNDVector operator*(const CNDVector& v) const;
  // These conversions don't demand a matching shape: they crop or pad, so an implicit conversion
  // can drop elements without notice.
  operator C22Matrix() const;
  operator C33Matrix() const;
  operator C2DVector() const;
  operator C3DVector() const;

  ECoordinateSystem GetCoordinateSystem() const { return m_cs; }
  // Changes the label only; the elements are not converted to the other frame.
  void SetCoordinateSystem(ECoordinateSystem e) { m_cs = e; }

 private:
  // Either both sizes are nonzero and m_data holds m_rows * m_cols elements, or both are 0 and
  // m_data is null. The loops rely on this and don't test the pointer.
  unsigned m_rows = 0;
  unsigned m_cols = 0;
  double* m_data = nullptr;
  ECoordinateSystem m_cs = ECS_NONE;
};

// Vector counterpart of CMNMatrix, with one important difference: once it has elements, assignment
// does not change its dimension. Use SetSize, Resize or FreeBuffer first if the size has to follow
// the source.
class CNDVector {
 public:
  CNDVector() = default;
  CNDVector(const CNDVector& src);
  CNDVector(CNDVector&& src) noexcept;
  CNDVector(unsigned n, double v);
  CNDVector(unsigned n, const double* p);
  explicit CNDVector(const C2DVector& v);
  explicit CNDVector(const C3DVector& v);
  virtual ~CNDVector();

  unsigned Dimension() const { return m_dim; }
  // Gives direct write access to the buffer; it is null for an empty vector and invalid after the
  // buffer is replaced.
  double* GetElementsPtr() { return m_data; }
  const double* GetElementsPtr() const { return m_data; }
  void GetVector(double* p) const;
  double& operator[](unsigned i) { return m_data[i]; }
  const double& operator[](unsigned i) const { return m_data[i]; }

  bool SetSize(unsigned n);
  void FreeBuffer();
  // Zeroes the elements and keeps the dimension, whereas FreeBuffer drops both.
  void Clear();
  bool Resize(unsigned n, bool keep);

  CNDVector& operator=(const CNDVector& src);
  // May copy instead of move, so the source is not necessarily empty afterwards.
  CNDVector& operator=(CNDVector&& src) noexcept;
  CNDVector& operator+=(const CNDVector& v);
  CNDVector& operator-=(const CNDVector& v);
  CNDVector& operator*=(double s);
  CNDVector& operator/=(double s);
  CNDVector operator+(const CNDVector& v) const;
  CNDVector operator-(const CNDVector& v) const;
  CNDVector operator*(double s) const;
  CNDVector operator/(double s) const;
  operator C2DVector() const;
  operator C3DVector() const;

  double GetNorm() const;
  CNDVector& Normalize();
  double GetDotProduct(const CNDVector& v) const;
  CNDVector GetCrossProduct(const CNDVector& v) const;
  CMNMatrix GetOuterProduct(const CNDVector& v) const;
  bool Transform(const CMNMatrix& M, const CNDVector& b, double s);

  ECoordinateSystem GetCoordinateSystem() const { return m_cs; }
  void SetCoordinateSystem(ECoordinateSystem e) { m_cs = e; }

 private:
  // Zero exactly when m_data is null; the element loops depend on that.
  unsigned m_dim = 0;
  double* m_data = nullptr;
  // Travels with copies and moves; resizing and scaling leave it unchanged.
  ECoordinateSystem m_cs = ECS_NONE;
};
