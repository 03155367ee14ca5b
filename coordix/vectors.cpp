// Plane and space vectors and points: norms, normalisation, arithmetic with
// the frame-tag rule (the left operand's tag travels on), the image-frame
// transforms of C2DCoordinate and the point-array validity checks.
#include <cmath>

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

using coordix_const::kEqualTol;

// Implements the tolerant comparison and the out-of-line members of the vector and point classes.
// Norms pass through one helper that turns NaN into a flag value, and both normalising forms build
// on the variant with an output argument. Scalar division is rewritten as multiplication by the
// reciprocal, with zero handled first. Point transforms return new points tagged with the target
// frame, and the array checks at the end rely on those tags to decide whether points belong
// together.
bool CoordixNearlyEqual(double a, double b) {
  // The scale never drops below 1, so small values are compared with a practically fixed absolute
  // tolerance.
  double scale = std::fmax(std::fabs(a), std::fabs(b));
  if (scale < 1.0) scale = 1.0;
  // The second term allows for rounding and grows with the operands: about 8.9e-16 at 1 and
  // 8.9e-10 at 1000000. A NaN makes the comparison false, so it is not even equal to itself.
  return std::fabs(a - b) <= kEqualTol + 4.0 * 2.220446049250313e-16 * scale;
}

namespace {
// -1 flags a squared norm that is not a number (or negative through NaN).
double NormOf(double sq) {
  // Written as a negated >= because each comparison with NaN is false; a plain sq < 0.0 would let
  // NaN through to sqrt.
  if (!(sq >= 0.0)) return -1.0;
  return std::sqrt(sq);
}
}  // namespace

// ---- C2DVector ----

C2DVector::C2DVector(const C3DVector& v)
    : m_x(v.GetData(0)), m_y(v.GetData(1)), m_cs(v.GetCoordinateSystem()) {}

// An index other than 0 or 1 is ignored, so a bad index cannot overwrite m_y as it could through
// the reference from GetData.
void C2DVector::SetData(int i, double v) {
  if (i == 0)
    m_x = v;
  else if (i == 1)
    m_y = v;
}

// Drops z and keeps this vector's own tag, whereas the constructor from a C3DVector takes the tag
// over.
void C2DVector::SetVector(const C3DVector& v) {
  m_x = v.GetData(0);
  m_y = v.GetData(1);
}

double C2DVector::GetNorm() const { return NormOf(GetSquaredNorm()); }

// Returns false for a zero norm and leaves out untouched. The caller may pass the vector itself as
// out.
bool C2DVector::GetNormalizedVector(C2DVector& out) const {
  double n = GetNorm();
  if (n == 0.0) return false;
  // The quotients are complete in a temporary before out is assigned; writing out component by
  // component would break Normalize, where out is this object.
  out = C2DVector(m_x / n, m_y / n, m_cs);
  return true;
}

// Starts from a copy, so a zero vector comes back unchanged and the ignored return value loses
// nothing but the notice of it.
C2DVector C2DVector::GetNormalizedVector() const {
  C2DVector out(*this);
  GetNormalizedVector(out);
  return out;
}

const C2DVector& C2DVector::Normalize() {
  GetNormalizedVector(*this);
  return *this;
}

// A zero divisor yields the untagged zero vector rather than infinities; otherwise the tag is kept
// through operator*.
C2DVector C2DVector::operator/(double s) const {
  if (s == 0.0) return C2DVector();
  return *this * (1.0 / s);
}

C2DVector& C2DVector::operator*=(double s) {
  m_x *= s;
  m_y *= s;
  return *this;
}

C2DVector& C2DVector::operator/=(double s) {
  if (s != 0.0) *this *= 1.0 / s;
  return *this;
}

// m_cs is deliberately not touched: the left operand's tag stays even when v has another one.
C2DVector& C2DVector::operator+=(const C2DVector& v) {
  m_x += v.m_x;
  m_y += v.m_y;
  return *this;
}

C2DVector& C2DVector::operator-=(const C2DVector& v) {
  m_x -= v.m_x;
  m_y -= v.m_y;
  return *this;
}

C2DVector& C2DVector::operator=(const C2DVector& v) {
  if (this != &v) {
    m_x = v.m_x;
    m_y = v.m_y;
    m_cs = v.m_cs;
  }
  return *this;
}

// Tolerant equality is not transitive: a may equal b and b equal c while a and c differ, so it
// does not suit use as a key comparison.
bool C2DVector::operator==(const C2DVector& v) const {
  return CoordixNearlyEqual(m_x, v.m_x) && CoordixNearlyEqual(m_y, v.m_y);
}

// Row i is component i of this vector times v, so (1, 2) with (3, 4) gives the rows 3, 4 and 6, 8.
C22Matrix C2DVector::GetOuterProduct(const C2DVector& v) const {
  return C22Matrix(m_x * v.m_x, m_x * v.m_y, m_y * v.m_x, m_y * v.m_y);
}

bool C2DVector::Transform(const C22Matrix& M, const C2DVector& t, double s) {
  // A C22Matrix has no tag, so its product with a vector is untagged.
  *this = (s * M) * (*this) + t;
  // Cleared explicitly, so neither the old tag nor that of t survives; the caller must set a tag
  // again if the result needs one.
  m_cs = ECS_NONE;
  return true;
}

C2DVector operator*(double s, const C2DVector& v) { return v * s; }

// ---- C2DCoordinate ----

C2DCoordinate::C2DCoordinate(const C3DCoordinate& p, ECoordinateSystem t)
    : C2DVector(p.GetData(0), p.GetData(1), t) {}

C2DCoordinate& C2DCoordinate::operator=(const C2DCoordinate& p) {
  C2DVector::operator=(p);
  return *this;
}

// Subtracts the principal point: (110, 60) with (100, 50) becomes (10, 10). The point's current
// tag is not checked, so the caller must know that it is digital.
C2DCoordinate C2DCoordinate::TransformDigitalToCentered(const C2DCoordinate& pp) const {
  return C2DCoordinate(m_x - pp.m_x, m_y - pp.m_y, ECS_CENTERED);
}

C2DCoordinate C2DCoordinate::TransformCenteredToDigital(const C2DCoordinate& pp) const {
  return C2DCoordinate(m_x + pp.m_x, m_y + pp.m_y, ECS_DIGITAL);
}

C2DCoordinate C2DCoordinate::TransformDigitalToNormalized(const C2DCoordinate& pp, double f) const {
  // Without a focal length there is nothing to divide by, so the centred point is returned. Its
  // ECS_CENTERED tag is how a caller can tell.
  if (f == 0.0) return TransformDigitalToCentered(pp);
  return C2DCoordinate((m_x - pp.m_x) / f, (m_y - pp.m_y) / f, ECS_NORMALIZED);
}

C2DCoordinate C2DCoordinate::TransformNormalizedToDigital(const C2DCoordinate& pp, double f) const {
  return C2DCoordinate(f * m_x + pp.m_x, f * m_y + pp.m_y, ECS_DIGITAL);
}

// Delegates to the form with explicit values, so the fallback for a zero focal length applies here
// too.
C2DCoordinate C2DCoordinate::TransformDigitalToNormalized(const CIntrinsicParam& k) const {
  return TransformDigitalToNormalized(k.GetPrincipalPoint(), k.GetFocalLength());
}

C2DCoordinate C2DCoordinate::TransformNormalizedToDigital(const CIntrinsicParam& k) const {
  return TransformNormalizedToDigital(k.GetPrincipalPoint(), k.GetFocalLength());
}

// ---- C3DVector ----

void C3DVector::SetData(int i, double v) {
  if (i == 0)
    m_x = v;
  else if (i == 1)
    m_y = v;
  else if (i == 2)
    m_z = v;
}

double C3DVector::GetNorm() const { return NormOf(GetSquaredNorm()); }

bool C3DVector::GetNormalizedVector(C3DVector& out) const {
  double n = GetNorm();
  if (n == 0.0) return false;
  out = C3DVector(m_x / n, m_y / n, m_z / n, m_cs);
  return true;
}

C3DVector C3DVector::GetNormalizedVector() const {
  C3DVector out(*this);
  GetNormalizedVector(out);
  return out;
}

const C3DVector& C3DVector::Normalize() {
  GetNormalizedVector(*this);
  return *this;
}

C3DVector C3DVector::operator/(double s) const {
  if (s == 0.0) return C3DVector();
  return *this * (1.0 / s);
}

C3DVector& C3DVector::operator*=(double s) {
  m_x *= s;
  m_y *= s;
  m_z *= s;
  return *this;
}

C3DVector& C3DVector::operator/=(double s) {
  if (s != 0.0) *this *= 1.0 / s;
  return *this;
}

C3DVector& C3DVector::operator+=(const C3DVector& v) {
  m_x += v.m_x;
  m_y += v.m_y;
  m_z += v.m_z;
  return *this;
}

C3DVector& C3DVector::operator-=(const C3DVector& v) {
  m_x -= v.m_x;
  m_y -= v.m_y;
  m_z -= v.m_z;
  return *this;
}

C3DVector& C3DVector::operator=(const C3DVector& v) {
  if (this != &v) {
    m_x = v.m_x;
    m_y = v.m_y;
    m_z = v.m_z;
    m_cs = v.m_cs;
  }
  return *this;
}

bool C3DVector::operator==(const C3DVector& v) const {
  return CoordixNearlyEqual(m_x, v.m_x) && CoordixNearlyEqual(m_y, v.m_y) &&
         CoordixNearlyEqual(m_z, v.m_z);
}

// Built with the constructor that takes no tag, so the result is ECS_NONE whatever the operands
// carry.
C3DVector C3DVector::GetCrossProduct(const C3DVector& v) const {
  return C3DVector(m_y * v.m_z - m_z * v.m_y, m_z * v.m_x - m_x * v.m_z, m_x * v.m_y - m_y * v.m_x);
}

C33Matrix C3DVector::GetOuterProduct(const C3DVector& v) const {
  C33Matrix m(m_x * v.m_x, m_x * v.m_y, m_x * v.m_z, m_y * v.m_x, m_y * v.m_y, m_y * v.m_z,
              m_z * v.m_x, m_z * v.m_y, m_z * v.m_z);
  // Nothing passed to the constructor carries the tag, so the left operand's is set by hand.
  m.SetCoordinateSystem(m_cs);
  return m;
}

bool C3DVector::Transform(const C33Matrix& M, const C3DVector& t, double s) {
  // The assignment below overwrites m_cs along with the components, so the tag is saved first and
  // put back afterwards.
  ECoordinateSystem keep = m_cs;
  *this = (s * M) * (*this) + t;
  m_cs = keep;
  return true;
}

C3DVector operator*(double s, const C3DVector& v) { return v * s; }

// ---- C3DCoordinate ----

C3DCoordinate& C3DCoordinate::operator=(const C3DCoordinate& p) {
  C3DVector::operator=(p);
  return *this;
}

// ---- point-array checks ----

bool PointArrayIsValid(const C1DArray<C2DCoordinate>& a) {
  // An empty array is invalid, and this test must come before a[0] is read.
  if (a.GetSize() <= 0) return false;
  ECoordinateSystem t = a[0].GetCoordinateSystem();
  // Untagged points are refused even when they all agree, since ECS_NONE names no frame.
  if (t == ECS_NONE) return false;
  for (int i = 1; i < a.GetSize(); ++i)
    if (a[i].GetCoordinateSystem() != t) return false;
  return true;
}

bool PointArrayPairIsValid(const C1DArray<C2DCoordinate>& a, const C1DArray<C2DCoordinate>& b) {
  if (a.GetSize() < 1 || b.GetSize() < 1) return false;
  if (!PointArrayIsValid(a) || !PointArrayIsValid(b)) return false;
  // Each array has just been shown to hold a single tag, so comparing the first elements covers
  // all of them. The array lengths are not compared.
  return a[0].GetCoordinateSystem() == b[0].GetCoordinateSystem();
}
