// C22Matrix, C33Matrix and CAngle: element access, norms, adjugate and
// inverse, products with vectors, the symmetric eigen and singular value
// decompositions through the numerical kernel, and angle normalisation.
#include "coordix/small_matrices.h"

#include <cmath>

#include "coordix/numerics.h"
#include "coordix/numerics_core.h"

using coordix_const::kTwoPi;

// ---------------- C22Matrix ----------------

void C22Matrix::GetMatrix(double* p) const {
  // Copies out in row order; p must have room for four doubles.
  for (int i = 0; i < 4; ++i) p[i] = m_a[i];
}

void C22Matrix::SetMatrix(EType e) {
  // Only ZERO is tested for, so another value of e would give the identity.
  m_a[0] = m_a[3] = (e == ZERO) ? 0.0 : 1.0;
  m_a[1] = m_a[2] = 0.0;
}

void C22Matrix::SetMatrix(double a00, double a01, double a10, double a11) {
  m_a[0] = a00;
  m_a[1] = a01;
  m_a[2] = a10;
  m_a[3] = a11;
}

void C22Matrix::SetMatrix(const double* p) {
  for (int i = 0; i < 4; ++i) m_a[i] = p[i];
}

double C22Matrix::GetSquaredFrobeniusNorm() const {
  double s = 0.0;
  for (double v : m_a) s += v * v;
  return s;
}

double C22Matrix::GetFrobeniusNorm() const {
  double s = GetSquaredFrobeniusNorm();
  // The negated comparison is there for NaN, which fails >= as it fails all ordered tests; an
  // ordinary sum of squares cannot fail it. A NaN element thus yields -1.0 here rather than NaN.
  if (!(s >= 0.0)) return -1.0;
  return std::sqrt(s);
}

bool C22Matrix::GetNormalizedMatrix(C22Matrix& out) const {
  double n = GetFrobeniusNorm();
  // A zero matrix has no direction to keep, so it is refused and out is left alone. As a worked
  // case, {3, 0, 0, 4} has norm 5 and becomes {0.6, 0, 0, 0.8}.
  if (n == 0.0) return false;
  // The product is a temporary, complete before out is assigned, so out may be this very object.
  // Normalize depends on that.
  out = *this * (1.0 / n);
  return true;
}

C22Matrix C22Matrix::GetNormalizedMatrix() const {
  // Starting from a copy means a zero matrix comes back unchanged; only the bool overload reports
  // the refusal.
  C22Matrix out(*this);
  GetNormalizedMatrix(out);
  return out;
}

const C22Matrix& C22Matrix::Normalize() {
  GetNormalizedMatrix(*this);
  return *this;
}

C22Matrix C22Matrix::GetCofactorMatrix() const {
  // These are the cofactors already transposed (the adjugate), so GetInverseMatrix has only to
  // scale them by the reciprocal of the determinant.
  return C22Matrix(m_a[3], -m_a[1], -m_a[2], m_a[0]);
}

bool C22Matrix::GetInverseMatrix(C22Matrix& out) const {
  double det = GetDeterminant();
  // The test is for exact zero, with no tolerance, so a nearly singular matrix is still inverted
  // and can give very large elements. For {4, 7, 2, 6} the determinant is 24 - 14 = 10 and the
  // inverse {0.6, -0.7, -0.2, 0.4}.
  if (det == 0.0) return false;
  out = GetCofactorMatrix() * (1.0 / det);
  return true;
}

C22Matrix C22Matrix::GetInverseMatrix() const {
  C22Matrix out(*this);
  GetInverseMatrix(out);
  return out;
}

const C22Matrix& C22Matrix::Inverse() {
  // A singular matrix keeps its old values, and the dropped return value is the only sign of it.
  // Call the bool overload where that must be noticed.
  GetInverseMatrix(*this);
  return *this;
}

C22Matrix C22Matrix::GetTransposedMatrix() const {
  return C22Matrix(m_a[0], m_a[2], m_a[1], m_a[3]);
}

const C22Matrix& C22Matrix::Transpose() {
  *this = GetTransposedMatrix();
  return *this;
}

C2DVector C22Matrix::GetRowVector(int i) const {
  // An index out of range falls back to the first row instead of reading past m_a; GetColVector
  // does the same with columns.
  if (i < 0 || i >= 2) i = 0;
  return C2DVector(m_a[i * 2], m_a[i * 2 + 1]);
}

C2DVector C22Matrix::GetColVector(int j) const {
  if (j < 0 || j >= 2) j = 0;
  return C2DVector(m_a[j], m_a[2 + j]);
}

C2DVector C22Matrix::GetDiagonalVector() const { return C2DVector(m_a[0], m_a[3]); }

C22Matrix C22Matrix::operator-() const { return *this * -1.0; }

C22Matrix C22Matrix::operator*(double s) const {
  return C22Matrix(m_a[0] * s, m_a[1] * s, m_a[2] * s, m_a[3] * s);
}

C22Matrix C22Matrix::operator/(double s) const {
  // The default constructor builds the identity, so dividing by zero gives the identity and not
  // infinities. The in-place form agrees with this.
  if (s == 0.0) return C22Matrix();
  return *this * (1.0 / s);
}

C22Matrix& C22Matrix::operator*=(double s) {
  for (double& v : m_a) v *= s;
  return *this;
}

C22Matrix& C22Matrix::operator/=(double s) {
  if (s == 0.0)
    SetMatrix(IDENTITY);
  else
    *this *= 1.0 / s;
  return *this;
}

C22Matrix C22Matrix::operator+(const C22Matrix& b) const {
  C22Matrix r(*this);
  r += b;
  return r;
}

C22Matrix C22Matrix::operator-(const C22Matrix& b) const { return *this + (-b); }

C22Matrix C22Matrix::operator*(const C22Matrix& b) const {
  const double* a = m_a;
  const double* c = b.m_a;
  return C22Matrix(a[0] * c[0] + a[1] * c[2], a[0] * c[1] + a[1] * c[3], a[2] * c[0] + a[3] * c[2],
                   a[2] * c[1] + a[3] * c[3]);
}

C22Matrix& C22Matrix::operator+=(const C22Matrix& b) {
  for (int i = 0; i < 4; ++i) m_a[i] += b.m_a[i];
  return *this;
}

C22Matrix& C22Matrix::operator-=(const C22Matrix& b) {
  for (int i = 0; i < 4; ++i) m_a[i] -= b.m_a[i];
  return *this;
}

// The product is finished in a temporary before it is assigned, so no element is overwritten while
// still needed and m *= m works.
C22Matrix& C22Matrix::operator*=(const C22Matrix& b) {
  *this = *this * b;
  return *this;
}

C2DVector C22Matrix::operator*(const C2DVector& v) const {
  return C2DVector(m_a[0] * v.m_x + m_a[1] * v.m_y, m_a[2] * v.m_x + m_a[3] * v.m_y);
}

C22Matrix& C22Matrix::operator=(const C22Matrix& b) {
  if (this != &b)
    for (int i = 0; i < 4; ++i) m_a[i] = b.m_a[i];
  return *this;
}

bool C22Matrix::GetEigenVector4MinEigenValue(C1DArray<double>& values,
                                             C1DArray<C2DVector>& vectors) const {
  double vals[2], vecs[4];
  // If the kernel fails, values and vectors keep their contents. The elements go in as they are:
  // symmetry is the caller's duty and is not checked here.
  if (!NrSymmetricEigen(m_a, 2, vals, vecs)) return false;
  if (!values.SetSize(2) || !vectors.SetSize(2)) return false;
  for (int k = 0; k < 2; ++k) {
    values[k] = vals[k];
    // Eigenvector k is column k of the row-major vecs, so k = 1 takes elements 1 and 3. It shares
    // its index with its eigenvalue.
    vectors[k] = C2DVector(vecs[k], vecs[2 + k]);
  }
  return true;
}

void C22Matrix::GetSingularValueDecomposition(C22Matrix& U, C22Matrix& W, C22Matrix& V,
                                              bool sorted) const {
  double a[4], w[2], v[4];
  // The core leaves U in the array it was given, so it works on a copy and this matrix stays
  // intact.
  GetMatrix(a);
  // On failure U, W and V keep what they held. Nothing is returned, so a caller who must detect
  // this has to preset them.
  if (!CoordixSvdCore(a, 2, 2, w, v, sorted)) return;
  U.SetMatrix(a);
  W.SetMatrix(w[0], 0.0, 0.0, w[1]);
  V.SetMatrix(v);
}

C22Matrix operator*(double s, const C22Matrix& m) { return m * s; }

// ---------------- C33Matrix ----------------

void C33Matrix::GetMatrix(double* p) const {
  for (int i = 0; i < 9; ++i) p[i] = m_a[i];
}

void C33Matrix::SetMatrix(EType e) {
  double d = (e == ZERO) ? 0.0 : 1.0;
  // The multiples of 4 below 9 are 0, 4 and 8, the diagonal positions in row-major order.
  for (int i = 0; i < 9; ++i) m_a[i] = (i % 4 == 0) ? d : 0.0;
}

void C33Matrix::SetMatrix(double a00, double a01, double a02, double a10, double a11, double a12,
                          double a20, double a21, double a22) {
  m_a[0] = a00;
  m_a[1] = a01;
  m_a[2] = a02;
  m_a[3] = a10;
  m_a[4] = a11;
  m_a[5] = a12;
  m_a[6] = a20;
  m_a[7] = a21;
  m_a[8] = a22;
}

void C33Matrix::SetMatrix(const double* p) {
  for (int i = 0; i < 9; ++i) m_a[i] = p[i];
}

double C33Matrix::GetSquaredFrobeniusNorm() const {
  double s = 0.0;
  for (double v : m_a) s += v * v;
  return s;
}

double C33Matrix::GetFrobeniusNorm() const {
  double s = GetSquaredFrobeniusNorm();
  // Only a NaN sum gets here. Returning 0.0 makes GetNormalizedMatrix treat the matrix like a zero
  // one and refuse it.
  if (!(s >= 0.0)) return 0.0;
  return std::sqrt(s);
}

bool C33Matrix::GetNormalizedMatrix(C33Matrix& out) const {
  double n = GetFrobeniusNorm();
  if (n == 0.0) return false;
  out = *this * (1.0 / n);
  return true;
}

C33Matrix C33Matrix::GetNormalizedMatrix() const {
  C33Matrix out(*this);
  GetNormalizedMatrix(out);
  return out;
}

const C33Matrix& C33Matrix::Normalize() {
  GetNormalizedMatrix(*this);
  return *this;
}

double C33Matrix::GetDeterminant() const {
  const double* a = m_a;
  // Rule of Sarrus: three products along the falling diagonals less three along the rising ones.
  // For a diagonal matrix with 2, 3 and 4 only the first product is non-zero, giving 24.
  return a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[2] * a[4] * a[6] -
         a[1] * a[3] * a[8] - a[0] * a[5] * a[7];
}

C33Matrix C33Matrix::GetCofactorMatrix() const {
  const double* a = m_a;
  // The adjugate again: element (0, 1) holds the cofactor of element (1, 0), which is a[2] * a[7]
  // - a[1] * a[8].
  C33Matrix c(a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
              a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
              a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]);
  // The nine-number constructor leaves the tag at ECS_NONE, so it is copied by hand. The inverse
  // gets its frame from here, since scaling and assignment both preserve the tag.
  c.m_cs = m_cs;
  return c;
}

bool C33Matrix::GetInverseMatrix(C33Matrix& out) const {
  double det = GetDeterminant();
  if (det == 0.0) return false;
  out = GetCofactorMatrix() * (1.0 / det);
  return true;
}

C33Matrix C33Matrix::GetInverseMatrix() const {
  C33Matrix out(*this);
  GetInverseMatrix(out);
  return out;
}

const C33Matrix& C33Matrix::Inverse() {
  GetInverseMatrix(*this);
  return *this;
}

C33Matrix C33Matrix::GetTransposedMatrix() const {
  const double* a = m_a;
  C33Matrix t(a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]);
  t.m_cs = m_cs;
  return t;
}

const C33Matrix& C33Matrix::Transpose() {
  *this = GetTransposedMatrix();
  return *this;
}

C3DVector C33Matrix::GetRowVector(int i) const {
  if (i < 0 || i >= 3) i = 0;
  // Rows, columns and the diagonal are handed out in the matrix's own frame.
  return C3DVector(m_a[i * 3], m_a[i * 3 + 1], m_a[i * 3 + 2], m_cs);
}

C3DVector C33Matrix::GetColVector(int j) const {
  if (j < 0 || j >= 3) j = 0;
  return C3DVector(m_a[j], m_a[3 + j], m_a[6 + j], m_cs);
}

C3DVector C33Matrix::GetDiagonalVector() const { return C3DVector(m_a[0], m_a[4], m_a[8], m_cs); }

C33Matrix C33Matrix::operator-() const { return *this * -1.0; }

C33Matrix C33Matrix::operator*(double s) const {
  // Copying first, rather than building from nine numbers, carries the frame tag into the result.
  C33Matrix r(*this);
  for (double& v : r.m_a) v *= s;
  return r;
}

C33Matrix C33Matrix::operator/(double s) const {
  if (s == 0.0) return C33Matrix();
  return *this * (1.0 / s);
}

C33Matrix& C33Matrix::operator*=(double s) {
  for (double& v : m_a) v *= s;
  return *this;
}

C33Matrix& C33Matrix::operator/=(double s) {
  if (s == 0.0) {
    SetMatrix(IDENTITY);
    // SetMatrix leaves the tag alone, so it is cleared here to match operator/, which returns a
    // fresh, untagged identity.
    m_cs = ECS_NONE;
  } else {
    *this *= 1.0 / s;
  }
  return *this;
}

C33Matrix C33Matrix::operator+(const C33Matrix& b) const {
  // The sum starts as a copy of the left operand and so keeps its tag; the tag of b is not
  // compared.
  C33Matrix r(*this);
  for (int i = 0; i < 9; ++i) r.m_a[i] += b.m_a[i];
  return r;
}

C33Matrix C33Matrix::operator-(const C33Matrix& b) const { return *this + (-b); }

C33Matrix C33Matrix::operator*(const C33Matrix& b) const {
  C33Matrix r(ZERO);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m_a[i * 3 + j] =
          m_a[i * 3] * b.m_a[j] + m_a[i * 3 + 1] * b.m_a[3 + j] + m_a[i * 3 + 2] * b.m_a[6 + j];
  // r was built untagged. The product takes the frame of the left operand, whatever b carries.
  r.m_cs = m_cs;
  return r;
}

C33Matrix& C33Matrix::operator+=(const C33Matrix& b) {
  for (int i = 0; i < 9; ++i) m_a[i] += b.m_a[i];
  return *this;
}

C33Matrix& C33Matrix::operator-=(const C33Matrix& b) {
  for (int i = 0; i < 9; ++i) m_a[i] -= b.m_a[i];
  return *this;
}

C33Matrix& C33Matrix::operator*=(const C33Matrix& b) {
  ECoordinateSystem keep = m_cs;
  *this = *this * b;
  m_cs = keep;
  return *this;
}

C3DVector C33Matrix::operator*(const C3DVector& v) const {
  // Unlike a product of two matrices, this one takes its tag from the right: the vector's frame
  // passes through and the matrix's tag plays no part.
  return C3DVector(m_a[0] * v.m_x + m_a[1] * v.m_y + m_a[2] * v.m_z,
                   m_a[3] * v.m_x + m_a[4] * v.m_y + m_a[5] * v.m_z,
                   m_a[6] * v.m_x + m_a[7] * v.m_y + m_a[8] * v.m_z, v.m_cs);
}

C33Matrix& C33Matrix::operator=(const C33Matrix& b) {
  if (this != &b) {
    for (int i = 0; i < 9; ++i) m_a[i] = b.m_a[i];
    // The frame travels with the numbers, so results assigned to an out argument arrive tagged.
    m_cs = b.m_cs;
  }
  return *this;
}

bool C33Matrix::GetEigenVector4MinEigenValue(C1DArray<double>& values,
                                             C1DArray<C3DVector>& vectors) const {
  double vals[3], vecs[9];
  if (!NrSymmetricEigen(m_a, 3, vals, vecs)) return false;
  if (!values.SetSize(3) || !vectors.SetSize(3)) return false;
  for (int k = 0; k < 3; ++k) {
    values[k] = vals[k];
    // Elements k, 3 + k and 6 + k form column k of vecs, tagged here with the frame of this
    // matrix.
    vectors[k] = C3DVector(vecs[k], vecs[3 + k], vecs[6 + k], m_cs);
  }
  return true;
}

void C33Matrix::GetSingularValueDecomposition(C33Matrix& U, C33Matrix& W, C33Matrix& V,
                                              bool sorted) const {
  double a[9], w[3], v[9];
  GetMatrix(a);
  if (!CoordixSvdCore(a, 3, 3, w, v, sorted)) return;
  U.SetMatrix(a);
  W.SetMatrix(w[0], 0.0, 0.0, 0.0, w[1], 0.0, 0.0, 0.0, w[2]);
  V.SetMatrix(v);
  // SetMatrix does not touch tags, so the three factors would otherwise keep whatever frames they
  // had before the call.
  U.m_cs = W.m_cs = V.m_cs = m_cs;
}

C33Matrix operator*(double s, const C33Matrix& m) { return m * s; }

// ---------------- CAngle ----------------

CAngle& CAngle::operator=(const CAngle& a) {
  // No reduction is needed, because the source already went through Normalize or still holds the
  // initial 0.
  m_rad = a.m_rad;
  return *this;
}

void CAngle::SetRadian(double r) {
  m_rad = r;
  Normalize();
}

double CAngle::Sin() const { return std::sin(m_rad); }
double CAngle::Cos() const { return std::cos(m_rad); }
double CAngle::Tan() const { return std::tan(m_rad); }

// asin answers in [-pi/2, pi/2], and negative answers wrap: v = -1 is stored as 3 pi/2. A v
// outside [-1, 1] gives NaN, which Normalize passes on.
void CAngle::ASin(double v) { SetRadian(std::asin(v)); }
void CAngle::ACos(double v) { SetRadian(std::acos(v)); }
void CAngle::ATan(double v) { SetRadian(std::atan(v)); }
// The signs of both arguments choose the quadrant, which ATan cannot do: (-1, -1) gives -3 pi/4,
// stored as 5 pi/4.
void CAngle::ATan2(double y, double x) { SetRadian(std::atan2(y, x)); }

// Compared through CoordixNearlyEqual because equal angles reached by different routes can differ
// in their last bits.
bool CAngle::operator==(const CAngle& a) const { return CoordixNearlyEqual(m_rad, a.m_rad); }

void CAngle::Normalize() {
  // fmod reduces any finite angle in one step, however many turns it holds;
  // NaN and infinities come out as NaN instead of looping.
  double a = std::fmod(m_rad, kTwoPi);
  // fmod keeps the sign of its first argument: -5 pi/2 leaves -pi/2, which this moves to 3 pi/2.
  if (a < 0.0) a += kTwoPi;
  // Needed for tiny negative angles: -1e-20 + kTwoPi rounds to kTwoPi itself, which lies outside
  // the half-open range, and this brings it back to 0.
  if (a >= kTwoPi) a -= kTwoPi;
  m_rad = a;
}
