// CMNMatrix and CNDVector: buffer ownership, shape changes, element-wise and
// product arithmetic, and the decompositions that hand their elements to the
// numerical kernel. Operands whose shapes do not fit are refused (the left
// operand stays as it was) instead of being read past their ends.
#include "coordix/general_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "coordix/numerics.h"

namespace {
// Returns null both for a zero count and for a failed allocation, so callers test the count to
// tell an empty object from a shortage of memory. The nothrow form of new lets that failure be
// reported as false instead of as an exception.
double* NewZeros(size_t count) {
  if (count == 0) return nullptr;
  double* p = new (std::nothrow) double[count];
  if (p != nullptr) std::fill(p, p + count, 0.0);
  return p;
}
}  // namespace

// ---------------- CMNMatrix ----------------

CMNMatrix::CMNMatrix(const CMNMatrix& src) : m_cs(src.m_cs) {
  // SetSize also succeeds for a 0 x 0 source but then holds no buffer, hence the extra null test
  // before copying. After a failed allocation the copy is 0 x 0, so callers detect failure by
  // comparing shapes.
  if (SetSize(src.m_rows, src.m_cols) && m_data != nullptr)
    std::memcpy(m_data, src.m_data, sizeof(double) * m_rows * m_cols);
}

// Takes over the buffer without copying; the source stays usable as an empty matrix and keeps its
// frame tag.
CMNMatrix::CMNMatrix(CMNMatrix&& src) noexcept
    : m_rows(src.m_rows), m_cols(src.m_cols), m_data(src.m_data), m_cs(src.m_cs) {
  // The source has to give up the pointer, otherwise both destructors would delete the same
  // buffer.
  src.m_rows = src.m_cols = 0;
  src.m_data = nullptr;
}

CMNMatrix::CMNMatrix(unsigned m, unsigned n, double v) {
  if (SetSize(m, n))
    for (size_t i = 0; i < static_cast<size_t>(m) * n; ++i) m_data[i] = v;
}

// p is read row by row and must hold m * n elements.
CMNMatrix::CMNMatrix(unsigned m, unsigned n, const double* p) {
  if (SetSize(m, n)) SetMatrix(p);
}

CMNMatrix::CMNMatrix(const C22Matrix& a) {
  if (SetSize(2, 2)) a.GetMatrix(m_data);
}

CMNMatrix::CMNMatrix(const C33Matrix& a) : m_cs(a.GetCoordinateSystem()) {
  if (SetSize(3, 3)) a.GetMatrix(m_data);
}

// Vectors become single-column matrices, so they can stand on the right of a matrix product.
CMNMatrix::CMNMatrix(const C2DVector& v) : m_cs(v.GetCoordinateSystem()) {
  if (SetSize(2, 1)) v.GetVector(m_data);
}

CMNMatrix::CMNMatrix(const C3DVector& v) : m_cs(v.GetCoordinateSystem()) {
  if (SetSize(3, 1)) v.GetVector(m_data);
}

CMNMatrix::~CMNMatrix() { FreeBuffer(); }

// p must have room for Rows() * Cols() elements; an empty matrix writes nothing.
void CMNMatrix::GetMatrix(double* p) const {
  if (m_data != nullptr) std::memcpy(p, m_data, sizeof(double) * m_rows * m_cols);
}

void CMNMatrix::SetMatrix(const double* p) {
  if (m_data != nullptr) std::memcpy(m_data, p, sizeof(double) * m_rows * m_cols);
}

CNDVector CMNMatrix::GetRowVector(unsigned i) const {
  CNDVector v(m_cols, 0.0);
  // The dimension test in the loop condition covers a failed allocation: v is then empty and must
  // not be written. The same guard recurs in the other functions here that fill a fresh vector.
  for (unsigned j = 0; j < m_cols && v.Dimension() == m_cols; ++j) v[j] = (*this)(i, j);
  v.SetCoordinateSystem(m_cs);
  return v;
}

CNDVector CMNMatrix::GetColVector(unsigned j) const {
  CNDVector v(m_rows, 0.0);
  for (unsigned i = 0; i < m_rows && v.Dimension() == m_rows; ++i) v[i] = (*this)(i, j);
  v.SetCoordinateSystem(m_cs);
  return v;
}

CNDVector CMNMatrix::GetDiagonalVector() const {
  // m elements at stride n + 1; a wide matrix has fewer diagonal places.
  unsigned k = std::min(m_rows, m_cols);
  // The result has one element per row even where the diagonal is shorter: a 3 x 2 matrix gives
  // (a00, a11, 0).
  CNDVector v(m_rows, 0.0);
  for (unsigned i = 0; i < k && v.Dimension() == m_rows; ++i) v[i] = (*this)(i, i);
  v.SetCoordinateSystem(m_cs);
  return v;
}

// Copies only the common length: a shorter v leaves the rest of the row as it was, and surplus
// elements of v are ignored. The row index itself is not checked.
CMNMatrix& CMNMatrix::SetRowVector(unsigned i, const CNDVector& v) {
  unsigned k = std::min(m_cols, v.Dimension());
  for (unsigned j = 0; j < k; ++j) (*this)(i, j) = v[j];
  return *this;
}

CMNMatrix& CMNMatrix::SetColVector(unsigned j, const CNDVector& v) {
  unsigned k = std::min(m_rows, v.Dimension());
  for (unsigned i = 0; i < k; ++i) (*this)(i, j) = v[i];
  return *this;
}

CMNMatrix& CMNMatrix::SetDiagonalVector(const CNDVector& v) {
  unsigned k = std::min(std::min(m_rows, m_cols), v.Dimension());
  for (unsigned i = 0; i < k; ++i) (*this)(i, i) = v[i];
  return *this;
}

// Resets the shape together with the pointer, so loops over rows and columns do nothing
// afterwards. The frame tag survives.
void CMNMatrix::FreeBuffer() {
  delete[] m_data;
  m_data = nullptr;
  m_rows = m_cols = 0;
}

bool CMNMatrix::SetSize(unsigned m, unsigned n) {
  // The old elements go first, so they are lost even when the call then returns false.
  FreeBuffer();
  // 0 x 0 is a valid empty shape and succeeds; a shape with just one zero side, such as 0 x 3, is
  // refused. Both leave the matrix empty.
  if (m == 0 || n == 0) return m == 0 && n == 0;
  // Widening before the multiplication keeps the element count from wrapping in 32-bit arithmetic
  // where size_t is wider.
  m_data = NewZeros(static_cast<size_t>(m) * n);
  if (m_data == nullptr) return false;
  m_rows = m;
  m_cols = n;
  return true;
}

bool CMNMatrix::Resize(unsigned m, unsigned n, bool keep) {
  // An unchanged shape returns at once and leaves the elements alone even without keep, so Resize
  // can't be relied on to zero the matrix.
  if (m == m_rows && n == m_cols) return true;
  // This path behaves like SetSize: the old contents are gone whether or not the new buffer can be
  // had.
  if (!keep || m_data == nullptr) return SetSize(m, n);
  double* fresh = NewZeros(static_cast<size_t>(m) * n);
  // Null counts as a failure only if elements were asked for. The old buffer is still in place
  // here, so a failed keeping resize changes nothing.
  if (fresh == nullptr && m != 0 && n != 0) return false;
  // Only the overlap of both shapes is carried over. Going from 2 x 3 to 3 x 2 keeps the left 2 x
  // 2 block, drops column 2 and leaves the new row 2 at zero.
  unsigned r = std::min(m, m_rows), c = std::min(n, m_cols);
  for (unsigned i = 0; i < r; ++i)
    for (unsigned j = 0; j < c; ++j) fresh[j + i * n] = (*this)(i, j);
  delete[] m_data;
  m_data = fresh;
  m_rows = fresh != nullptr ? m : 0;
  m_cols = fresh != nullptr ? n : 0;
  return true;
}

bool CMNMatrix::IdentityMatrix(unsigned n) {
  // SetSize supplies zeros, so only the diagonal remains to be written.
  if (!SetSize(n, n)) return false;
  for (unsigned i = 0; i < n; ++i) (*this)(i, i) = 1.0;
  return true;
}

bool CMNMatrix::SubMatrix(unsigned rows, unsigned cols, unsigned r0, unsigned c0,
                          CMNMatrix& out) const {
  // The block must lie inside the matrix: with 3 rows, a block of 2 may start at row 1 (1 + 2 = 3)
  // but not at row 2.
  if (r0 + rows > m_rows || c0 + cols > m_cols) return false;
  // Writing into itself needs a temporary, because out.SetSize would free the elements before they
  // are read.
  if (&out == this) {
    CMNMatrix tmp;
    if (!SubMatrix(rows, cols, r0, c0, tmp)) return false;
    out = std::move(tmp);
    return true;
  }
  if (!out.SetSize(rows, cols)) return false;
  out.m_cs = m_cs;
  for (unsigned i = 0; i < rows; ++i)
    for (unsigned j = 0; j < cols; ++j) out(i, j) = (*this)(r0 + i, c0 + j);
  return true;
}

CMNMatrix CMNMatrix::SubMatrix(unsigned rows, unsigned cols, unsigned r0, unsigned c0) const {
  CMNMatrix out;
  // The status is dropped here; a refused block shows up as an empty result.
  SubMatrix(rows, cols, r0, c0, out);
  return out;
}

// Builds a new matrix, since a non-square transpose changes the row stride and can't be done by
// swapping elements in place.
CMNMatrix CMNMatrix::GetTransposed() const {
  CMNMatrix t;
  if (t.SetSize(m_cols, m_rows))
    for (unsigned i = 0; i < m_rows; ++i)
      for (unsigned j = 0; j < m_cols; ++j) t(j, i) = (*this)(i, j);
  t.m_cs = m_cs;
  return t;
}

CMNMatrix& CMNMatrix::Transpose() {
  CMNMatrix t = GetTransposed();
  // If the transpose could not be allocated, its shape doesn't match and this matrix stays as it
  // was.
  if (t.m_rows == m_cols && t.m_cols == m_rows) *this = std::move(t);
  return *this;
}

double CMNMatrix::GetDeterminant() const {
  // Non-square and empty matrices answer 0, which a caller cannot tell from a singular matrix.
  if (m_rows != m_cols || m_rows == 0) return 0.0;
  // The kernel takes a table of row pointers; these point straight into the element buffer, so
  // nothing is copied.
  std::vector<double*> rows(m_rows);
  for (unsigned i = 0; i < m_rows; ++i) rows[i] = m_data + static_cast<size_t>(i) * m_cols;
  return CofactorDeterminant(rows.data(), static_cast<int>(m_rows));
}

// Signals failure through the value: a non-square matrix, or one the kernel refuses, yields zeros
// of the same shape. The kernel may have written part of inv by then, so inv is rebuilt.
CMNMatrix CMNMatrix::GetInverted() const {
  CMNMatrix inv(m_rows, m_cols, 0.0);
  if (m_rows == m_cols && m_rows > 0) {
    if (!NrMatrixInverse(*this, inv)) inv = CMNMatrix(m_rows, m_cols, 0.0);
  }
  inv.m_cs = m_cs;
  return inv;
}

CMNMatrix& CMNMatrix::Invert() {
  CMNMatrix inv = GetInverted();
  // The test catches only a failed allocation. A matrix without an inverse passes it and is
  // overwritten with zeros.
  if (inv.m_rows == m_rows && inv.m_cols == m_cols) *this = std::move(inv);
  return *this;
}

// Computes (AᵀA)⁻¹Aᵀ, so an m x n matrix gives an n x m result. This needs independent columns; if
// the inversion of AᵀA is refused, GetInverted returns zeros and the product is zero too.
CMNMatrix CMNMatrix::GetPseudoInverseMatrix() const {
  CMNMatrix t = GetTransposed();
  CMNMatrix p = (t * *this).GetInverted() * t;
  p.m_cs = m_cs;
  return p;
}

// Passes the elements to a symmetric solver without checking symmetry, which is up to the caller.
// The results go to local buffers first, so values and vectors are untouched if the solver fails.
bool CMNMatrix::GetEigenVector4EigenValue(C1DArray<double>& values,
                                          C1DArray<CNDVector>& vectors) const {
  if (m_rows != m_cols || m_rows == 0) return false;
  const int n = static_cast<int>(m_rows);
  std::vector<double> vals, vecs;
  try {
    vals.resize(n);
    vecs.resize(static_cast<size_t>(n) * n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!NrSymmetricEigen(m_data, n, vals.data(), vecs.data())) return false;
  if (!values.SetSize(n) || !vectors.SetSize(n)) return false;
  for (int k = 0; k < n; ++k) {
    values[k] = vals[k];
    CNDVector v(m_rows, 0.0);
    // Eigenvector k is column k of the row-major n x n result, hence the stride of n: with n = 3,
    // vector 1 comes from positions 1, 4 and 7.
    for (int i = 0; i < n && v.Dimension() == m_rows; ++i)
      v[i] = vecs[static_cast<size_t>(i) * n + k];
    v.SetCoordinateSystem(m_cs);
    vectors[k] = std::move(v);
  }
  return true;
}

bool CMNMatrix::GetMinEigenVector4MinEigenValue(double& value, CNDVector& vec) const {
  if (m_rows != m_cols || m_rows == 0) return false;
  C1DArray<double> values;
  C1DArray<CNDVector> vectors;
  if (!GetEigenVector4EigenValue(values, vectors)) return false;
  // Takes entry 0 as the minimum, so this relies on the solver delivering its eigenvalues in
  // ascending order.
  value = values[0];
  // Vector assignment keeps a non-empty target's dimension, so vec should arrive empty or with n
  // elements; otherwise the eigenvector is cut or padded with zeros.
  vec = vectors[0];
  return true;
}

bool CMNMatrix::GetSingularValueDecomposition(CMNMatrix& U, CMNMatrix& W, CMNMatrix& V,
                                              bool sort) const {
  if (m_rows == 0 || m_cols == 0) return false;
  // The solver works in place and turns this copy into U, so U has the shape of the original, m x
  // n, while W and V are n x n.
  CMNMatrix a(*this);
  CNDVector w(m_cols, 0.0);
  CMNMatrix v(m_cols, m_cols, 0.0);
  if (!MatrixSvdSorted(a, w, v, sort)) return false;
  CMNMatrix d(m_cols, m_cols, 0.0);
  if (d.Rows() != m_cols) return false;
  for (unsigned k = 0; k < m_cols; ++k) d(k, k) = w[k];
  // The outputs are assigned only after every step has succeeded, so a false result leaves all
  // three as they were.
  U = std::move(a);
  W = std::move(d);
  V = std::move(v);
  U.m_cs = W.m_cs = V.m_cs = m_cs;
  return true;
}

bool CMNMatrix::GetSingularVector4MinSingularValue(CMNMatrix& U, double& w, CNDVector& v) const {
  if (m_rows == 0 || m_cols == 0) return false;
  CMNMatrix a(*this);
  CNDVector ws(m_cols, 0.0);
  CMNMatrix vs(m_cols, m_cols, 0.0);
  // Sorting is required here: the last singular value and the last column of V are read below as
  // the smallest pair.
  if (!MatrixSvdSorted(a, ws, vs, true)) return false;
  U = std::move(a);
  U.m_cs = m_cs;
  w = ws[m_cols - 1];
  // As with other vector assignments, a non-empty v keeps its own dimension; pass it empty or with
  // n elements.
  v = vs.GetColVector(m_cols - 1);
  v.SetCoordinateSystem(m_cs);
  return true;
}

double CMNMatrix::RowSum(unsigned i) const {
  double s = 0.0;
  for (unsigned j = 0; j < m_cols; ++j) s += (*this)(i, j);
  return s;
}

double CMNMatrix::ColSum(unsigned j) const {
  double s = 0.0;
  for (unsigned i = 0; i < m_rows; ++i) s += (*this)(i, j);
  return s;
}

CMNMatrix& CMNMatrix::RowMultiply(unsigned i, double f) {
  for (unsigned j = 0; j < m_cols; ++j) (*this)(i, j) *= f;
  return *this;
}

CMNMatrix& CMNMatrix::ColMultiply(unsigned j, double f) {
  for (unsigned i = 0; i < m_rows; ++i) (*this)(i, j) *= f;
  return *this;
}

// Sums the places where the row equals the column, so a non-square matrix is accepted.
double CMNMatrix::Trace() const {
  double s = 0.0;
  for (unsigned i = 0; i < std::min(m_rows, m_cols); ++i) s += (*this)(i, i);
  return s;
}

double CMNMatrix::GetFrobeniusNorm() const {
  double s = 0.0;
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) s += m_data[i] * m_data[i];
  return std::sqrt(s);
}

CMNMatrix& CMNMatrix::Normalize() {
  double n = GetFrobeniusNorm();
  // A zero matrix has no direction to scale and is left at zero instead of being divided by 0.
  if (n != 0.0) *this /= n;
  return *this;
}

CMNMatrix& CMNMatrix::operator=(const CMNMatrix& src) {
  if (this == &src) return *this;
  // Copying first and then moving keeps the old contents if the allocation fails. Unlike vector
  // assignment, this takes over the source's shape.
  CMNMatrix copy(src);
  if (copy.m_rows != src.m_rows || copy.m_cols != src.m_cols) return *this;  // out of memory
  return *this = std::move(copy);
}

CMNMatrix& CMNMatrix::operator=(CMNMatrix&& src) noexcept {
  if (this == &src) return *this;
  delete[] m_data;
  m_rows = src.m_rows;
  m_cols = src.m_cols;
  m_data = src.m_data;
  m_cs = src.m_cs;
  src.m_rows = src.m_cols = 0;
  src.m_data = nullptr;
  return *this;
}

CMNMatrix& CMNMatrix::operator+=(const CMNMatrix& b) {
  if (b.m_rows != m_rows || b.m_cols != m_cols) return *this;
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] += b.m_data[i];
  // The compound operators take the right operand's frame tag, and only when the shapes fit.
  m_cs = b.m_cs;
  return *this;
}

CMNMatrix& CMNMatrix::operator-=(const CMNMatrix& b) {
  if (b.m_rows != m_rows || b.m_cols != m_cols) return *this;
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] -= b.m_data[i];
  m_cs = b.m_cs;
  return *this;
}

CMNMatrix& CMNMatrix::operator*=(const CMNMatrix& b) {
  // The inner dimensions must agree: 2 x 3 times 3 x 1 gives 2 x 1, whereas 2 x 3 times 2 x 3
  // leaves the left operand unchanged.
  if (b.m_rows != m_cols || m_rows == 0 || b.m_cols == 0) return *this;
  // The product is collected in a separate matrix because each left row is needed until its result
  // row is complete; this also makes a *= a work.
  CMNMatrix out(m_rows, b.m_cols, 0.0);
  if (out.m_rows != m_rows) return *this;
  for (unsigned i = 0; i < m_rows; ++i)
    for (unsigned k = 0; k < m_cols; ++k) {
      double a = (*this)(i, k);
      // Skipping zeros saves a pass over a row of b; it also means that an infinity or NaN in that
      // row does not reach the result through a zero factor.
      if (a == 0.0) continue;
      for (unsigned j = 0; j < b.m_cols; ++j) out(i, j) += a * b(k, j);
    }
  out.m_cs = b.m_cs;
  return *this = std::move(out);
}

CMNMatrix& CMNMatrix::operator+=(double s) {
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] += s;
  return *this;
}

CMNMatrix& CMNMatrix::operator-=(double s) {
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] -= s;
  return *this;
}

CMNMatrix& CMNMatrix::operator*=(double s) {
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] *= s;
  return *this;
}

CMNMatrix& CMNMatrix::operator/=(double s) {
  for (size_t i = 0; i < static_cast<size_t>(m_rows) * m_cols; ++i) m_data[i] /= s;
  return *this;
}

CMNMatrix CMNMatrix::operator+(const CMNMatrix& b) const {
  CMNMatrix r(*this);
  r += b;
  // Undoes the tag change made by +=, so the binary operators carry the left operand's frame. With
  // unfitting shapes the result is simply a copy of the left operand.
  r.m_cs = m_cs;
  return r;
}

CMNMatrix CMNMatrix::operator-(const CMNMatrix& b) const {
  CMNMatrix r(*this);
  r -= b;
  r.m_cs = m_cs;
  return r;
}

CMNMatrix CMNMatrix::operator*(const CMNMatrix& b) const {
  CMNMatrix r(*this);
  r *= b;
  r.m_cs = m_cs;
  return r;
}

CMNMatrix CMNMatrix::operator*(double s) const {
  CMNMatrix r(*this);
  r *= s;
  return r;
}

CMNMatrix CMNMatrix::operator/(double s) const {
  CMNMatrix r(*this);
  r /= s;
  return r;
}

CNDVector CMNMatrix::operator*(const CNDVector& v) const {
  CNDVector r;
  // Unlike the matrix product, a mismatch here yields an empty vector, so the caller can detect it
  // by its dimension.
  if (v.Dimension() != m_cols || m_rows == 0) {
    r.SetCoordinateSystem(v.GetCoordinateSystem());
    return r;
  }
  r = CNDVector(m_rows, 0.0);
  for (unsigned i = 0; i < m_rows && r.Dimension() == m_rows; ++i) {
    double s = 0.0;
    for (unsigned j = 0; j < m_cols; ++j) s += (*this)(i, j) * v[j];
    r[i] = s;
  }
  // The product stays in the frame of the vector, not that of the matrix.
  r.SetCoordinateSystem(v.GetCoordinateSystem());
  return r;
}

CMNMatrix::operator C22Matrix() const {
  // Starting from zero pads a smaller matrix, while a larger one is cropped to its upper left 2 x
  // 2 block.
  C22Matrix m(C22Matrix::ZERO);
  for (unsigned i = 0; i < std::min(2u, m_rows); ++i)
    for (unsigned j = 0; j < std::min(2u, m_cols); ++j) m.SetData(i, j, (*this)(i, j));
  return m;
}

CMNMatrix::operator C33Matrix() const {
  C33Matrix m(C33Matrix::ZERO);
  for (unsigned i = 0; i < std::min(3u, m_rows); ++i)
    for (unsigned j = 0; j < std::min(3u, m_cols); ++j) m.SetData(i, j, (*this)(i, j));
  m.SetCoordinateSystem(m_cs);
  return m;
}

CMNMatrix::operator C2DVector() const {
  C2DCoordinate v(m_cs);
  // Reads column 0 only, so a 1 x 2 matrix contributes just its first element.
  for (unsigned i = 0; i < std::min(2u, m_rows) && m_cols > 0; ++i) v.SetData(i, (*this)(i, 0));
  return v;
}

CMNMatrix::operator C3DVector() const {
  C3DCoordinate v(m_cs);
  for (unsigned i = 0; i < std::min(3u, m_rows) && m_cols > 0; ++i) v.SetData(i, (*this)(i, 0));
  return v;
}

// ---------------- CNDVector ----------------

CNDVector::CNDVector(const CNDVector& src) : m_cs(src.m_cs) {
  if (SetSize(src.m_dim) && m_data != nullptr)
    std::memcpy(m_data, src.m_data, sizeof(double) * m_dim);
}

CNDVector::CNDVector(CNDVector&& src) noexcept
    : m_dim(src.m_dim), m_data(src.m_data), m_cs(src.m_cs) {
  // Emptying the source leaves the buffer with a single owner.
  src.m_dim = 0;
  src.m_data = nullptr;
}

CNDVector::CNDVector(unsigned n, double v) {
  if (SetSize(n))
    for (unsigned i = 0; i < n; ++i) m_data[i] = v;
}

CNDVector::CNDVector(unsigned n, const double* p) {
  if (SetSize(n) && m_data != nullptr) std::memcpy(m_data, p, sizeof(double) * n);
}

CNDVector::CNDVector(const C2DVector& v) : m_cs(v.GetCoordinateSystem()) {
  if (SetSize(2)) v.GetVector(m_data);
}

CNDVector::CNDVector(const C3DVector& v) : m_cs(v.GetCoordinateSystem()) {
  if (SetSize(3)) v.GetVector(m_data);
}

CNDVector::~CNDVector() { FreeBuffer(); }

void CNDVector::GetVector(double* p) const {
  if (m_data != nullptr) std::memcpy(p, m_data, sizeof(double) * m_dim);
}

bool CNDVector::SetSize(unsigned n) {
  FreeBuffer();
  if (n == 0) return true;
  m_data = NewZeros(n);
  if (m_data == nullptr) return false;
  m_dim = n;
  return true;
}

void CNDVector::FreeBuffer() {
  delete[] m_data;
  m_data = nullptr;
  m_dim = 0;
}

void CNDVector::Clear() {
  for (unsigned i = 0; i < m_dim; ++i) m_data[i] = 0.0;
}

// With keep, elements up to the smaller dimension survive and new ones are zero; if memory runs
// out the vector is unchanged. Without keep, a failure leaves it empty.
bool CNDVector::Resize(unsigned n, bool keep) {
  if (n == m_dim) return true;
  if (!keep) return SetSize(n);
  double* fresh = NewZeros(n);
  if (fresh == nullptr && n != 0) return false;
  for (unsigned i = 0; i < std::min(n, m_dim); ++i) fresh[i] = m_data[i];
  delete[] m_data;
  m_data = fresh;
  m_dim = n;
  return true;
}

CNDVector& CNDVector::operator=(const CNDVector& src) {
  if (this == &src) return *this;
  // Only an empty vector adopts the source's dimension. A non-empty one keeps its own, so a longer
  // source is truncated and an empty source zeroes the elements without shrinking the vector.
  if (m_dim == 0 && src.m_dim != 0 && !SetSize(src.m_dim)) return *this;
  // A shorter source fills what it has; the rest of this vector is zeroed.
  unsigned k = std::min(m_dim, src.m_dim);
  for (unsigned i = 0; i < k; ++i) m_data[i] = src.m_data[i];
  for (unsigned i = k; i < m_dim; ++i) m_data[i] = 0.0;
  m_cs = src.m_cs;
  return *this;
}

CNDVector& CNDVector::operator=(CNDVector&& src) noexcept {
  if (this == &src) return *this;
  // Stealing the buffer would change the dimension, so differing sizes fall back to an element
  // copy; the source then keeps its contents.
  if (m_dim != 0 && m_dim != src.m_dim) {
    // Keep this vector's dimension, as the copy assignment does.
    *this = static_cast<const CNDVector&>(src);
    return *this;
  }
  delete[] m_data;
  m_dim = src.m_dim;
  m_data = src.m_data;
  m_cs = src.m_cs;
  src.m_dim = 0;
  src.m_data = nullptr;
  return *this;
}

// Unlike the matrix version, this leaves the frame tag alone, so the left operand's tag also holds
// for the binary operators built on it.
CNDVector& CNDVector::operator+=(const CNDVector& v) {
  if (v.m_dim != m_dim) return *this;
  for (unsigned i = 0; i < m_dim; ++i) m_data[i] += v.m_data[i];
  return *this;
}

CNDVector& CNDVector::operator-=(const CNDVector& v) {
  if (v.m_dim != m_dim) return *this;
  for (unsigned i = 0; i < m_dim; ++i) m_data[i] -= v.m_data[i];
  return *this;
}

CNDVector& CNDVector::operator*=(double s) {
  for (unsigned i = 0; i < m_dim; ++i) m_data[i] *= s;
  return *this;
}

CNDVector& CNDVector::operator/=(double s) {
  for (unsigned i = 0; i < m_dim; ++i) m_data[i] /= s;
  return *this;
}

CNDVector CNDVector::operator+(const CNDVector& v) const {
  CNDVector r(*this);
  r += v;
  return r;
}

CNDVector CNDVector::operator-(const CNDVector& v) const {
  CNDVector r(*this);
  r -= v;
  return r;
}

CNDVector CNDVector::operator*(double s) const {
  CNDVector r(*this);
  r *= s;
  return r;
}

CNDVector CNDVector::operator/(double s) const {
  CNDVector r(*this);
  r /= s;
  return r;
}

CNDVector::operator C2DVector() const {
  C2DCoordinate v(m_cs);
  for (unsigned i = 0; i < std::min(2u, m_dim); ++i) v.SetData(i, m_data[i]);
  return v;
}

CNDVector::operator C3DVector() const {
  C3DCoordinate v(m_cs);
  for (unsigned i = 0; i < std::min(3u, m_dim); ++i) v.SetData(i, m_data[i]);
  return v;
}

double CNDVector::GetNorm() const {
  double s = 0.0;
  for (unsigned i = 0; i < m_dim; ++i) s += m_data[i] * m_data[i];
  return std::sqrt(s);
}

CNDVector& CNDVector::Normalize() {
  double n = GetNorm();
  // The zero vector is returned unchanged.
  if (n != 0.0) *this /= n;
  return *this;
}

double CNDVector::GetDotProduct(const CNDVector& v) const {
  double s = 0.0;
  // Runs over the common length only: (1, 2, 3) and (4, 5) give 4 + 10 = 14.
  for (unsigned i = 0; i < std::min(m_dim, v.m_dim); ++i) s += m_data[i] * v.m_data[i];
  return s;
}

CNDVector CNDVector::GetCrossProduct(const CNDVector& v) const {
  // Generalised cross product over the common dimension; n = 3 gives the
  // ordinary one, n = 2 the single element u0 v1 - u1 v0.
  unsigned n = std::min(m_dim, v.m_dim);
  // There is one element per index pair, n(n - 1)/2: 1 for n = 2, 3 for n = 3, 6 for n = 4. The
  // inner condition keeps the unsigned n - 1 from wrapping at n = 0.
  CNDVector r(n * (n - (n > 0 ? 1 : 0)) / 2, 0.0);
  unsigned k = 0;
  for (int a = static_cast<int>(n) - 1; a >= 1; --a)
    for (int j = a - 1; j >= 0; --j) {
      // The sign alternates with the distance of the indices. For n = 3 the pairs (1,2), (0,2),
      // (0,1) get +, -, +, giving u1 v2 - u2 v1, u2 v0 - u0 v2 and u0 v1 - u1 v0.
      double sign = ((a - j + 1) % 2 == 0) ? 1.0 : -1.0;
      r[k++] = sign * (m_data[j] * v.m_data[a] - m_data[a] * v.m_data[j]);
    }
  r.SetCoordinateSystem(ECS_NONE);
  return r;
}

// Rows follow this vector and columns follow v: (1, 2) with (3, 4, 5) gives the rows (3, 4, 5) and
// (6, 8, 10).
CMNMatrix CNDVector::GetOuterProduct(const CNDVector& v) const {
  CMNMatrix m(m_dim, v.m_dim, 0.0);
  if (m.Rows() == m_dim && m.Cols() == v.m_dim)
    for (unsigned j = 0; j < m_dim; ++j)
      for (unsigned i = 0; i < v.m_dim; ++i) m(j, i) = m_data[j] * v.m_data[i];
  m.SetCoordinateSystem(m_cs);
  return m;
}

// Replaces x by s M x + b; the scale does not apply to b. The dimension becomes M.Rows(), so a 2 x
// 3 matrix turns a 3-vector into a 2-vector. On false the vector is unchanged.
bool CNDVector::Transform(const CMNMatrix& M, const CNDVector& b, double s) {
  if (M.Cols() != m_dim || M.Rows() != b.m_dim) return false;
  CNDVector r = M * (*this);
  if (r.Dimension() != M.Rows()) return false;
  for (unsigned i = 0; i < r.m_dim; ++i) r.m_data[i] = s * r.m_data[i] + b.m_data[i];
  r.m_cs = m_cs;
  // Swapping is needed because assignment would keep the old dimension; r then frees the old
  // buffer.
  std::swap(m_dim, r.m_dim);
  std::swap(m_data, r.m_data);
  return true;
}
