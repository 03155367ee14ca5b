// Linear (rectilinear) panorama: photographs that one camera took while it
// turned about a fixed centre, rendered onto the plane perpendicular to the
// mean viewing direction at the distance of the mean focal length.
//
// CalcParam fits every image's rotation and focal length from points
// observed in several images: it links images pair by pair (a homography
// between two images gives a rotation and two focal lengths, refined by a
// two-camera fit), chains the pair rotations, re-centres them on their mean
// and refines everything in one bundle fit.  Create then renders the image.
#pragma once

#include <string>
#include <vector>

#include "coordix/rotation.h"
#include "coordix/vectors.h"
#include "rastrum/panorama/panorama.h"

class CLinearPanorama : public CPanorama {
 public:
  // What happened to one image in CalcParam.
  struct CLinearPanoramaError {
    bool failed = false;
    bool rotationTooLarge = false;  // turned 30 degrees or more from the mean view
    bool reserved = false;
    bool notLinked = false;  // shares too few points with the linked images
  };

  // The bundle fit keeps its dense normal matrices to this many parameters
  // (3 a point, 4 a camera): two matrices of about 72 MB.
  static constexpr int kMaxFitParams = 3000;

  CLinearPanorama() = default;
  CLinearPanorama(const CLinearPanorama& other);
  CLinearPanorama& operator=(const CLinearPanorama& other);
  ~CLinearPanorama() override = default;

  void SetProgressCallback(ProgressCallback callback) { m_progress = callback; }

  // Fits the cameras from nImages * nPoints image points (entry nPoints * i +
  // k is point k in image i; a negative coordinate marks a point the image
  // does not show).  Writes the fitted rotation and focal length into the
  // cameras of the images that passed and one record per image into errors.
  // True only when every image linked, the fit converged and every rotation
  // stays under 30 degrees from the mean view.  False before anything
  // changes when the counts of points, cameras or records do not match.
  bool CalcParam(long nImages, long nPoints, const C1DArray<C2DCoordinate>& points,
                 C1DArray<CCameraParam>& cameras, C1DArray<CLinearPanoramaError>& errors);

  // Renders the panorama from the fitted cameras.  The size follows from the
  // images' footprint on the panorama plane; width and height are not used.
  bool Create(const C1DArray<CPixelArray>& images, const C1DArray<CCameraParam>& cameras,
              long width, long height) override;

  // The camera of the rendered panorama: the mean focal length and the image
  // centre.  False before CalcParam and Create.
  bool GetCameraParam(double& focalLength, double& cx, double& cy) const;

 protected:
  std::vector<int> GetCorrespondingPointNumList(long nImages, long nPoints,
                                                const C1DArray<C2DCoordinate>& points) const;
  std::vector<int> GetLinkImageIDVec(const std::vector<int>& counts,
                                     const std::vector<bool>& linked) const;
  bool CalcCameraParamFromH(long nImages, long nPoints, const C1DArray<C2DCoordinate>& points,
                            const C1DArray<CCameraParam>& cameras, int i, int j,
                            CRotateMatrix& rotation, double focal[2]) const;
  bool CalcCameraParamOfTwoImage(long nImages, long nPoints, const C1DArray<C2DCoordinate>& points,
                                 const C1DArray<CCameraParam>& cameras, const int pair[2],
                                 CRotateMatrix& rotation, double focal[2]) const;

  // The bundle fit: observations at nPoints * j + k (camera j, point k),
  // point table X, Y, Z per point (Z > 0 free, otherwise held), camera table
  // r_x, r_y, r_z, f per camera (camera 0's rotation held, focal lengths of
  // fixed cameras held).  On success both tables hold the fitted values; on
  // false they are unchanged.
  static bool Marquardt(int nPoints, int nCams, const C1DArray<C2DCoordinate>& observations,
                        const C1DArray<CCameraParam>& cameras, std::vector<double>& points,
                        std::vector<double>& cams);

  // Puts the fit's covariance into parameter order.  covar is a 1-based
  // (ma + 1) x (ma + 1) matrix stored row by row whose rows and columns
  // 1..mfit hold the covariance of the free parameters lista[1..mfit] (the
  // upper triangle is read); afterwards row and column lista[l] hold what row
  // and column l held, every entry of a held parameter is 0 and the matrix is
  // symmetric.  Nothing is done for sizes that do not fit.
  static void covsrt(std::vector<double>& covar, int ma, const std::vector<int>& lista, int mfit);

  // Whether a fitted rotation vector turns 30 degrees or more from the mean
  // view (pi taken as 3.1415, the limit itself counting as too large).
  static bool IsRotationTooLarge(double rx, double ry, double rz);

  double m_meanFocalLength = 0.0;  // set by CalcParam, needed by Create

 private:
  ProgressCallback m_progress = nullptr;
};
