// Plane panorama: photographs of one flat scene (a wall, a floor, a sheet
// laid out flat) taken from different positions, stitched into one mosaic on
// that plane.  CalcParam fits the poses of every camera and of the plane from
// points matched between the photographs (the plane-scene optimiser) and
// writes them into the cameras; Create renders the mosaic from the
// photographs and those cameras.
//
// The plane frame after CalcParam: the scene plane is z = 0, its origin is
// the plane point seen at pixel (0, 0) of the first image, its x axis runs
// towards the plane point seen at the reference pixel, z is the plane normal
// and y = z x x.  The mosaic maps plane point (x, y) to column scale * x + ox
// and row scale * y + oy, scale being the first camera's pixels per plane
// unit and the offsets putting the covered area's corner at (0, 0).
#pragma once

#include "coordix/vectors.h"
#include "rastrum/panorama/panorama.h"

class CPlanePanorama : public CPanorama {
 public:
  // The largest mosaic rendered: each side at most kMaxSide pixels and at
  // most kMaxPixels pixels in all (384 MiB).
  static constexpr long kMaxSide = 65535;
  static constexpr long long kMaxPixels = 128LL * 1024 * 1024;

  CPlanePanorama() = default;
  CPlanePanorama(const CPlanePanorama& other) : CPanorama(other) {}
  CPlanePanorama& operator=(const CPlanePanorama& other) {
    CPanorama::operator=(other);
    return *this;
  }
  ~CPlanePanorama() override = default;

  // Fits the cameras from nPicture x nPoint image positions (element nPoint
  // * i + j is point j in picture i; an x truncating to -1 marks a point the
  // picture misses).  The focal length and principal point of cameras[0]
  // serve for every picture; only rotations and translations are written.
  // False, cameras unchanged, for counts that do not match, fewer than two
  // pictures, a zero focal length, a failed fit or a reference ray parallel
  // to the plane.
  bool CalcParam(long nPicture, long nPoint, const C1DArray<C2DVector>& points,
                 C1DArray<CCameraParam>& cameras, C2DVector reference);

  // Renders the mosaic; width and height must be at least 1 but the size
  // follows from the covered area and the first camera's scale.  False for
  // the refused calls of CPanorama::Create, a corner ray that misses the
  // plane or meets it behind its camera, a covered area without extent, and
  // a mosaic beyond kMaxSide or kMaxPixels.
  bool Create(const C1DArray<CPixelArray>& images, const C1DArray<CCameraParam>& cameras,
              long width, long height) override;

 private:
  // Where the viewing ray of pixel (u, v) meets the plane z = 0; false when
  // it cannot (zero focal length, ray parallel to the plane).
  static bool ImageUvToPlaneXy(const CCameraParam& camera, long u, long v, C3DVector& X);
  // The image position of the plane point X; false when X lies in the plane
  // of the camera centre.
  static bool PlaneXyToImageUv(const CCameraParam& camera, const C3DVector& X, double& u,
                               double& v);
  // The mosaic's pixels per plane unit: f over the camera's distance to the
  // plane along its optical axis; 0 when that is not defined.
  static double CalcPlaneScale(const CCameraParam& camera);
};
