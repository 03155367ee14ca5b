// Resampling of the photograph onto the sheet at true scale: every output
// pixel stands for a point of the sheet, and its colour is sampled from the
// photograph where the fitted camera sees that point.
#pragma once

#include <string>

#include "img/pixel_array.h"
#include "photrace/lattice_geometry.h"
#include "photrace/sheet_camera_fit.h"

class CImage;

namespace photrace {

class RectifiedImage {
 public:
  RectifiedImage() = default;
  virtual ~RectifiedImage() = default;
  CPixelArray pixels;
  int resolutionX = 0;
  int resolutionY = 0;
};

// Fills the output (output width x height of the lattice, resolution = the
// lattice's dpi) from the photograph through the model.  Pixels whose sheet
// point is outside the photograph, on or behind the camera's plane are grey
// 128.  False when the photograph has no pixels or the output cannot be had.
bool ImageRectify(RectifiedImage& out, const CImage& photograph, const LatticeGeometry& lattice,
                  const SheetCameraModel& model);
// The same from a pixel array.
bool ImageRectifyPixels(RectifiedImage& out, const CPixelArray& source,
                        const LatticeGeometry& lattice, const SheetCameraModel& model);
// Writes the image with its dpi as both resolutions; the format follows the
// path's extension.  False when nothing was written.
bool RectifiedImageSave(const RectifiedImage& image, const std::string& path);

}  // namespace photrace
