// The camera that looks at the reference sheet: a pinhole with radial lens
// distortion (k1, k2) and its principal point at the photograph's centre,
// estimated in closed form from a plane homography and refined by a
// Levenberg-Marquardt fit of all nine parameters.
//
// Frames: the sheet is the plane z = 0, one unit = one output pixel, origin
// at the centre of the output image, y down; photograph points are pixels
// from the photograph's centre, y down.
//
// Parameters (1-based): 1 f, 2 k1, 3 k2, 4..6 rotation vector of the
// sheet-to-camera rotation, 7..9 translation of the sheet origin.
#pragma once

#include "photrace/marker_points.h"

class CImage;

namespace photrace {

class SheetCameraModel {
 public:
  SheetCameraModel() = default;
  virtual ~SheetCameraModel() = default;

  double focal = 0.0;
  double k1 = 0.0;
  double k2 = 0.0;
  double rotation[9] = {};     // row order R11 .. R33
  double translation[3] = {};  // t1, t2, t3
};

// Fits the model to the pairs of the list.  The photograph gives its size.
// False with fewer than 4 pairs, without a homography, when a projection
// meets Z = 0, on a singular step, or when the result is not a camera in
// front of the sheet (non-finite values, f <= 0, sheet centre behind).
bool SheetCameraFit(const CImage& photograph, const MarkerPointList& points,
                    SheetCameraModel& model);
// The same on the photograph's size alone.
bool SheetCameraFitSized(int width, int height, const MarkerPointList& points,
                         SheetCameraModel& model);

// Start values of parameters p[1..9] from the homography.
bool SheetCameraInitialEstimate(double* p, int width, int height, const MarkerPointList& points);
// The homography (row order h11 .. h33) that maps sheet points to
// photograph points; false with fewer than 4 pairs or a degenerate set.
bool SheetHomographyEstimate(const MarkerPointList& points, double h[9]);

// One Levenberg-Marquardt step (Numerical Recipes' mrqmin with a list of
// fitted parameters); lambda < 0 starts a fit, lambda = 0 ends it.
bool SheetFitStep(double* p, const int* list, int ma, double** covar, double** alpha, double* chisq,
                  double* lambda, const MarkerPointList& points);
bool SheetFitCoefficients(const double* p, const int* list, int ma, double** alpha, double* beta,
                          double* chisq, const MarkerPointList& points);

// The photograph point of sheet point (x, y); false when Z = 0.
bool SheetModelProject(double x, double y, const double* p, double& u, double& v);
// The same with the derivatives du[1..9], dv[1..9] by forward differences.
bool SheetModelWithDerivatives(double x, double y, const double* p, double& u, double& v,
                               double* du, double* dv);

}  // namespace photrace
