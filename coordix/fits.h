// Free functions on 3D point sets: the similarity fit between two point
// groups, the least-squares intersection of viewing rays, the plane fit,
// and the essential matrices of seven correspondences.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"

// s, R, t with A ~ s R B + t. With check set, ratio is written and a pair
// that deviates beyond a tenth of A's extent on all three axes fails the
// result. False, nothing written, for unequal or empty groups and for a
// group B without spread.
bool CalcSRTGiven2GroupOf3DPts(const C1DArray<C3DCoordinate>& A, const C1DArray<C3DCoordinate>& B,
                               double& s, C33Matrix& R, C3DVector& t, double& ratio, bool check);
// The point nearest to the viewing rays of point i in camera i; maxError
// (may be null) the largest reprojection distance.
bool Reconstruct3DPoint(const C1DArray<CCameraParam>& cameras,
                        const C1DArray<C2DCoordinate>& points, C3DCoordinate& X, double* maxError);
// Plane pa x + pb y + pc z + pd = 0 through the centroid, its largest
// normal component exactly 1; fewer than three points leave plane as it is.
void CalcPlaneParameter(const C1DArray<C3DCoordinate>& points, double plane[4]);

// Work record of the cubic solver: the real roots and their count (1 or 3).
struct Roots {
  double root[3];
  double count;
};

// Essential matrices (E[2][2] = 1) compatible with seven correspondences
// given in pixels: 1 or 3 solutions, or -1 with the outputs untouched.
int CalclateEMatrix(const C2DCoordinate* pts1, const C2DCoordinate* pts2,
                    const CIntrinsicParam& cam1, const CIntrinsicParam& cam2, C33Matrix& E1,
                    C33Matrix& E2, C33Matrix& E3);
// Real roots of det(alpha X + Y) = 0; false when det X = 0.
bool CubicRealRoots(Roots& out, const double X[9], const double Y[9]);
// E = roots[k] X + Y scaled so that E[2][2] = 1; false when E[2][2] is 0.
bool EssentialCandidate(int k, const double roots[3], double E[9], const double X[9],
                        const double Y[9]);
