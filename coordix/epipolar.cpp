// Essential and fundamental matrices: construction from cameras, eight-point
// estimation with its residual, conversion between the two, point mapping
// and the motion decompositions through the motion kernels.
#include "coordix/epipolar.h"

#include <cmath>

#include "coordix/estimation_kernels.h"
#include "coordix/general_matrix.h"
#include "coordix/motion_kernels.h"

namespace {

// 3 x n matrix whose column i is (x - ox, y - oy, 1) of point i.
CMNMatrix HomogeneousColumns(const C1DArray<C2DCoordinate>& pts, double ox, double oy) {
  const unsigned n = static_cast<unsigned>(pts.GetSize());
  // The fill value 1.0 already supplies the third row, so the loop writes only the first two. A
  // matrix that did not get its n columns is given up for an empty one before anything is indexed.
  CMNMatrix m(3, n, 1.0);
  if (m.Cols() != n) return CMNMatrix();
  for (unsigned i = 0; i < n; ++i) {
    m(0, i) = pts[i].GetData(0) - ox;
    m(1, i) = pts[i].GetData(1) - oy;
  }
  return m;
}

bool PairFits(const C1DArray<C2DCoordinate>& a, const C1DArray<C2DCoordinate>& b) {
  return PointArrayPairIsValid(a, b) && a.GetSize() == b.GetSize();
}

// Distance of (x, y) from the line l0 x + l1 y + l2 = 0; false for a line
// whose normal is not a number.
bool AddLineDistance(double l0, double l1, double l2, double x, double y, double& sum) {
  double q = l0 * l0 + l1 * l1;
  // Written as a negated comparison so that NaN fails it too.
  if (!(q >= 0.0)) return false;
  double d = std::sqrt(q);
  // For the line (3, 4, -10) and the origin, d = 5 and 10 / 5 = 2 is added. A line with a zero
  // normal adds nothing, yet the call still succeeds.
  if (d != 0.0) sum += std::fabs(l0 * x + l1 * y + l2) / d;
  return true;
}

}  // namespace

bool CoordixApplyMatrix(const C33Matrix& M, const C2DCoordinate& p, C2DCoordinate& q) {
  if (p.GetCoordinateSystem() != M.GetCoordinateSystem()) return false;
  C3DVector v = M * C3DVector(p.GetData(0), p.GetData(1), 1.0);
  q.SetVector(v.GetData(0), v.GetData(1));
  // q already holds the undivided components here, so this false return still changes it, unlike a
  // tag mismatch. Otherwise v = (4, 6, 2) gives (2, 3).
  if (v.GetData(2) == 0.0) return false;
  q = C2DCoordinate(v.GetData(0) / v.GetData(2), v.GetData(1) / v.GetData(2),
                    M.GetCoordinateSystem());
  return true;
}

// ---------------- CEssentialMatrix ----------------

void CEssentialMatrix::Create(const CRotateMatrix& R, const C3DVector& t) {
  const double x = t.GetData(0), y = t.GetData(1), z = t.GetData(2);
  // skew * a equals the cross product t x a. With X1 = R X2 + t, the vector t x R X2 is
  // perpendicular to X1, which is the relation p1^T E p2 = 0.
  C33Matrix skew(0, -z, y, z, 0, -x, -y, x, 0);
  C33Matrix E = skew * R;
  // A product inherits the tag of its left operand, so the frame is set by hand;
  // CalcFundamentalMatrix and GetMotionParam refuse any other.
  E.SetCoordinateSystem(ECS_NORMALIZED);
  C33Matrix::operator=(E);
}

void CEssentialMatrix::Create(const CExtrinsicParam& e) {
  Create(e.GetRotateMatrix(), e.GetTranslateVector());
}

bool CEssentialMatrix::CalcFundamentalMatrix(const CIntrinsicParam& k1, const CIntrinsicParam& k2,
                                             CFundamentalMatrix& F) const {
  if (GetCoordinateSystem() != ECS_NORMALIZED) return false;
  C33Matrix A, B;
  if (!k1.GetIntrinsicMatrix().GetInverseMatrix(A) || !k2.GetIntrinsicMatrix().GetInverseMatrix(B))
    return false;
  // Normalised points are K^-1 times pixels. Putting that into p1^T E p2 = 0 for both images
  // leaves A^T E B between the pixel points.
  C33Matrix product = A.GetTransposedMatrix() * static_cast<const C33Matrix&>(*this) * B;
  F = product;
  // F takes the unscaled product first, so a zero product returns false with F already
  // overwritten. Scale carries no meaning in p1^T F p2 = 0, so the result is brought to unit norm.
  double n = F.GetFrobeniusNorm();
  if (n == 0.0) return false;
  C33Matrix scaled = product * (1.0 / n);
  scaled.SetCoordinateSystem(ECS_DIGITAL);
  F = scaled;
  return true;
}

bool CEssentialMatrix::GetMotionParam(const C1DArray<C2DCoordinate>& pts1,
                                      const C1DArray<C2DCoordinate>& pts2,
                                      const CIntrinsicParam& k1, const CIntrinsicParam& k2,
                                      CRotateMatrix& R, C3DVector& t) const {
  (void)k1;
  (void)k2;
  if (GetCoordinateSystem() != ECS_NORMALIZED || !PairFits(pts1, pts2)) return false;
  // The points must be normalised beforehand, which is why the intrinsics play no part.
  if (pts1[0].GetCoordinateSystem() != ECS_NORMALIZED) return false;
  CMNMatrix X1 = HomogeneousColumns(pts1, 0, 0), X2 = HomogeneousColumns(pts2, 0, 0);
  CMNMatrix Rm, X;
  CNDVector tv;
  double error = 0.0;
  // The points are normalised already: the kernel's focal lengths are 1.
  if (!EssentialMotionSelect(CMNMatrix(static_cast<const C33Matrix&>(*this)), 1.0, 1.0, X1, X2, Rm,
                             tv, X, error))
    return false;
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned j = 0; j < 3; ++j) R.SetData(i, j, Rm(i, j));
    t.SetData(i, tv[i]);
  }
  return true;
}

bool CEssentialMatrix::Apply(const C2DCoordinate& p, C2DCoordinate& q) const {
  return CoordixApplyMatrix(*this, p, q);
}

// ---------------- CFundamentalMatrix ----------------

bool CFundamentalMatrix::Create(const CExtrinsicParam& e, const CIntrinsicParam& k1,
                                const CIntrinsicParam& k2) {
  CEssentialMatrix E(e);
  return E.CalcFundamentalMatrix(k1, k2, *this);
}

bool CFundamentalMatrix::Create(const C1DArray<C2DCoordinate>& pts1,
                                const C1DArray<C2DCoordinate>& pts2, double& residual) {
  if (!PairFits(pts1, pts2)) return false;
  const int n = pts1.GetSize();
  // Eight pairs give the eight equations that fix nine entries up to scale. Normalised points are
  // refused because the kernel's degeneracy test allows 6 units, meant as pixels, a distance
  // normalised coordinates would rarely reach.
  if (n < 8 || pts1[0].GetCoordinateSystem() == ECS_NORMALIZED) return false;
  CMNMatrix X1 = HomogeneousColumns(pts1, 0, 0), X2 = HomogeneousColumns(pts2, 0, 0), F;
  if (!FundamentalEightPoint(n, X1, X2, F)) return false;
  // From here on a false return leaves residual at 0 and the matrix as it was; the earlier returns
  // leave both alone.
  residual = 0.0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x1 = pts1[i].GetData(0), y1 = pts1[i].GetData(1);
    const double x2 = pts2[i].GetData(0), y2 = pts2[i].GetData(1);
    // l = p1^T F: the epipolar line of p1 in the second image.
    double l0 = x1 * F(0, 0) + y1 * F(1, 0) + F(2, 0);
    double l1 = x1 * F(0, 1) + y1 * F(1, 1) + F(2, 1);
    double l2 = x1 * F(0, 2) + y1 * F(1, 2) + F(2, 2);
    if (!AddLineDistance(l0, l1, l2, x2, y2, sum)) return false;
    // m = F p2: the epipolar line of p2 in the first image.
    double m0 = F(0, 0) * x2 + F(0, 1) * y2 + F(0, 2);
    double m1 = F(1, 0) * x2 + F(1, 1) * y2 + F(1, 2);
    double m2 = F(2, 0) * x2 + F(2, 1) * y2 + F(2, 2);
    if (!AddLineDistance(m0, m1, m2, x1, y1, sum)) return false;
  }
  // Each pair adds two distances, one per image, so 8 pairs with a sum of 4 give 0.25.
  residual = sum / (2.0 * n);
  SetMatrix(F.GetElementsPtr());
  // F takes over the frame of the points, so centred points yield the ECS_CENTERED matrix that
  // GetMotionParam asks for.
  SetCoordinateSystem(pts1[0].GetCoordinateSystem());
  return true;
}

CEssentialMatrix CFundamentalMatrix::CalcEssentialMatrix(const CIntrinsicParam& k1,
                                                         const CIntrinsicParam& k2) const {
  // Reverses CalcFundamentalMatrix: pixels are K times normalised points, so E = K1^T F K2 and
  // nothing has to be inverted. The result is not rescaled.
  C33Matrix E = k1.GetIntrinsicMatrix().GetTransposedMatrix() *
                static_cast<const C33Matrix&>(*this) * k2.GetIntrinsicMatrix();
  E.SetCoordinateSystem(ECS_NORMALIZED);
  return CEssentialMatrix(E);
}

bool CFundamentalMatrix::GetMotionParam(const C1DArray<C2DCoordinate>& pts1,
                                        const C1DArray<C2DCoordinate>& pts2,
                                        const CIntrinsicParam& k1, const CIntrinsicParam& k2,
                                        CRotateMatrix& R, C3DVector& t, double* f,
                                        C1DArray<C3DCoordinate>& X) const {
  // F is in centred pixels but the points are digital, so the principal points are subtracted
  // below to bring both into one frame. With principal point (320, 240), pixel (400, 200) becomes
  // the column (80, -40, 1).
  if (GetCoordinateSystem() != ECS_CENTERED || !PairFits(pts1, pts2)) return false;
  if (pts1[0].GetCoordinateSystem() != ECS_DIGITAL) return false;
  const bool fixed[2] = {k1.IsFixedIntrinsicParam(), k2.IsFixedIntrinsicParam()};
  const double focal[2] = {k1.GetFocalLength(), k2.GetFocalLength()};
  CMNMatrix X1 = HomogeneousColumns(pts1, k1.GetPrincipalPoint().GetData(0),
                                    k1.GetPrincipalPoint().GetData(1));
  CMNMatrix X2 = HomogeneousColumns(pts2, k2.GetPrincipalPoint().GetData(0),
                                    k2.GetPrincipalPoint().GetData(1));
  CMNMatrix Rm, Xs;
  CNDVector tv;
  // f goes straight to the kernel and may already be written when a later step fails; R, t and X
  // are held back until everything has succeeded.
  if (!FocalScaleSearch(GetMatrix(), fixed, focal, X1, X2, Rm, tv, f, Xs)) return false;
  const int n = pts1.GetSize();
  C1DArray<C3DCoordinate> points;
  if (!points.SetSize(n)) return false;
  for (int j = 0; j < n; ++j) points[j] = C3DCoordinate(Xs(0, j), Xs(1, j), Xs(2, j), ECS_NONE);
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned j = 0; j < 3; ++j) R.SetData(i, j, Rm(i, j));
    t.SetData(i, tv[i]);
  }
  X = std::move(points);
  return true;
}

bool CFundamentalMatrix::Apply(const C2DCoordinate& p, C2DCoordinate& q) const {
  return CoordixApplyMatrix(*this, p, q);
}
