// Sphere panorama: photographs taken from one point stitched into an
// equirectangular picture.  Column k has the longitude -pi + k * 2pi / width
// (the middle column looks along +z, +90 degrees along +x), row j the latitude
// -pi/2 + j * pi / height (row 0 looks up, along -y).  Only the cameras'
// rotations, focal lengths and principal points are used.
#pragma once

#include "rastrum/panorama/panorama.h"

class CSpherePanorama : public CPanorama {
 public:
  CSpherePanorama() = default;
  CSpherePanorama(const CSpherePanorama& other) : CPanorama(other) {}
  CSpherePanorama& operator=(const CSpherePanorama& other) {
    CPanorama::operator=(other);
    return *this;
  }
  ~CSpherePanorama() override = default;

  // Renders a width x height sphere.  False, nothing touched, for the
  // failures of CPanorama::Create; false when the image cannot be sized.
  bool Create(const C1DArray<CPixelArray>& images, const C1DArray<CCameraParam>& cameras,
              long width, long height) override;
};
