// Motion-parameter kernels: the decomposition of a calibrated plane-induced
// homography, the rotation and focal lengths of a turning camera, and the
// rotation and translation of an essential matrix chosen by triangulation,
// with the focal-length search that turns a fundamental matrix into motion.
//
// Motion convention of the essential-matrix kernels: the candidates (Rc, tc)
// carry camera-2 coordinates into camera 1 (X1 = Rc X2 + tc, E = [tc]x Rc);
// the kernels hand back the inverse, R = Rc^T and t = -Rc^T tc, which
// carries camera-1 coordinates into camera 2.
#pragma once

class CMNMatrix;
class CNDVector;

// False when the singular values leave no unique decomposition (d1 = d3: a
// camera that only turned, or a degenerate H) or a result is not finite.
bool HomographyMotionDecompose(const double H[9], double R[9], double t[3]);
// False (outputs untouched) when a divisor is exactly zero or a result is
// not finite. Work matrices are local, so the routine is reentrant.
bool RotationHomographyFocal(const double H[9], const bool fixed[2], const double focal[2],
                             double defaultFocal, double R[9], double outFocal[2]);
void EssentialFromFocal(const CMNMatrix& F, double f1, double f2, CMNMatrix& E);
bool EssentialMotionSelect(CMNMatrix E, double f1, double f2, const CMNMatrix& X1,
                           const CMNMatrix& X2, CMNMatrix& R, CNDVector& t, CMNMatrix& X,
                           double& error);
int CheiralityCount(double f1, double f2, CMNMatrix R, CNDVector t, CMNMatrix X1, CMNMatrix X2,
                    CMNMatrix& X);
double ReprojectionErrorSum(CMNMatrix X1, CMNMatrix X2, CMNMatrix X, CMNMatrix R, CNDVector t,
                            double f1, double f2);
bool FocalScaleSearch(const double F[9], const bool fixed[2], const double focal[2],
                      const CMNMatrix& X1, const CMNMatrix& X2, CMNMatrix& R, CNDVector& t,
                      double outFocal[2], CMNMatrix& X);
