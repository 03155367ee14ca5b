// Estimation kernels behind the homography and fundamental-matrix
// estimators: the normalised DLT homography, the homography degeneracy test
// and the normalised eight-point fundamental matrix. Every kernel answers
// false (nothing written) when a normalisation or division would divide by
// zero or a result is not finite.
#pragma once

class CMNMatrix;

// H (row-major) with (x1, y1, 1) ~ H (x2, y2, 1) for the n pairs of pts1
// and pts2; meanError the mean transfer distance in the points' units.
bool HomographyDlt(int n, const double* pts1, const double* pts2, double H[9], double& meanError);
// Solving step of HomographyDlt: A (2n x 9) the normalised rows, T1 and T2
// the normalising transforms. False when no finite H comes out.
bool HomographyFromNormalizedRows(const double* A, double H[9], const double T1[9],
                                  const double T2[9], int n);
// 1 when one homography explains the correspondences (all but at most one
// pair within 6 units), or when a point set has no spread to normalise by;
// 0 otherwise.
int NormalizedHomography8(int n, const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& N1,
                          CMNMatrix& N2, CMNMatrix& T1, CMNMatrix& T2);
// F (3 x 3, rank 2, unit Frobenius norm) with x1^T F x2 = 0 for the columns
// of X1 and X2 (homogeneous points); false for degenerate correspondences.
bool FundamentalEightPoint(int n, const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& F);

// Means and spreads of a coordinate series read with a stride; false when
// the spread is exactly zero.
bool CoordixMeanSpread(const double* v, int n, int stride, double& mean, double& spread);
