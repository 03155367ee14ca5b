// Rotation matrix <-> rotation vector (Rodrigues' formula and its inverse)
// and the rotations fitted to one or many direction pairs.
#include "coordix/rotation.h"

#include <cmath>

CRotateMatrix::CRotateMatrix(const CRotateVector& r) : C33Matrix(IDENTITY) { SetRotateMatrix(r); }

void CRotateMatrix::SetRotateMatrix(const CRotateVector& r) { *this = r.GetRotateMatrix(); }

CRotateVector CRotateMatrix::GetRotateVector() const {
  const C33Matrix& R = *this;
  C3DVector v(R.GetData(2, 1) - R.GetData(1, 2), R.GetData(0, 2) - R.GetData(2, 0),
              R.GetData(1, 0) - R.GetData(0, 1));
  double n = v.GetNorm();
  // n is 2 sin(theta); near 0 and near pi the axis cannot be read from it.
  if (n > 1e-6) return CRotateVector(v * (std::atan2(n, GetTrace() - 1.0) / n));
  return CRotateVector();
}

bool CRotateMatrix::SetFromSingleVectorAToB(const C3DVector& a, const C3DVector& b) {
  C3DVector w = a.GetCrossProduct(b);
  double p = a.GetNorm() * b.GetNorm();
  if (!(p > 0.0)) return false;
  double wn = w.GetNorm();
  if (!(wn > 0.0)) return false;
  double theta = std::atan2(wn / p, a.GetDotProduct(b) / p);
  *this = CRotateVector(w * (theta / wn)).GetRotateMatrix();
  return true;
}

bool CRotateMatrix::SetFromMultiVectorsAToB(const C1DArray<C3DVector>& a,
                                            const C1DArray<C3DVector>& b) {
  int k = a.GetSize() < b.GetSize() ? a.GetSize() : b.GetSize();
  if (k <= 0) return false;
  C33Matrix H(C33Matrix::ZERO);
  for (int i = 0; i < k; ++i) {
    C3DVector an = a[i].GetNormalizedVector();
    C3DVector bn = b[i].GetNormalizedVector();
    H += an.GetOuterProduct(bn);
  }
  C33Matrix U, W, V;
  H.GetSingularValueDecomposition(U, W, V, true);
  // H = U W V^T = sum a b^T. The rotation R that best turns every a onto
  // its b maximises trace(R H), which V U^T does; like the single-pair
  // form it maps a onto b. A reflection is turned into a rotation.
  C33Matrix D(C33Matrix::IDENTITY);
  if (U.GetDeterminant() * V.GetDeterminant() < -0.99) D.SetData(2, 2, -1.0);
  C33Matrix R = V * D * U.GetTransposedMatrix();
  R.SetCoordinateSystem(GetCoordinateSystem());
  C33Matrix::operator=(R);
  return true;
}

CRotateVector::CRotateVector(const CRotateMatrix& R) { SetRotateVector(R); }

void CRotateVector::SetRotateVector(const CRotateMatrix& R) { *this = R.GetRotateVector(); }

CRotateMatrix CRotateVector::GetRotateMatrix() const {
  const double x = m_x, y = m_y, z = m_z;
  const double theta = GetNorm();
  CRotateMatrix R;
  if (!(theta > 1e-5)) return R;
  const double s = std::sin(theta) / theta;
  const double g = (1.0 - std::cos(theta)) / (theta * theta);
  R.SetMatrix(1.0 - g * (y * y + z * z), g * x * y - s * z, g * x * z + s * y, g * x * y + s * z,
              1.0 - g * (x * x + z * z), g * y * z - s * x, g * x * z - s * y, g * y * z + s * x,
              1.0 - g * (x * x + y * y));
  return R;
}
