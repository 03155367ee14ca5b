// Cylinder panorama: photographs taken from one centre stitched onto a full
// turn of a cylinder around the y axis.  Column i faces the azimuth -pi + i *
// 2pi / W (column W / 2 looks along +z), row j lies at height j - H / 2 on a
// cylinder of radius W / 2pi, so pixels are square on the cylinder.  Only the
// cameras' rotations, focal lengths and principal points are used.
#pragma once

#include "rastrum/panorama/panorama.h"

class CCylinderPanorama : public CPanorama {
 public:
  CCylinderPanorama() = default;
  CCylinderPanorama(const CCylinderPanorama& other) : CPanorama(other) {}
  CCylinderPanorama& operator=(const CCylinderPanorama& other) {
    CPanorama::operator=(other);
    return *this;
  }
  ~CCylinderPanorama() override = default;

  // Renders a width x height cylinder.  False, nothing touched, for the
  // failures of CPanorama::Create; false when the image cannot be sized.
  bool Create(const C1DArray<CPixelArray>& images, const C1DArray<CCameraParam>& cameras,
              long width, long height) override;
};
