// Conversion of one photograph of pattern pieces lying on the reference
// sheet into an image at true scale: markers found and assigned to the
// lattice, camera fitted, photograph resampled onto the lattice, saved.
#pragma once

#include <string>

#include "img/pixel_array.h"
#include "photrace/lattice_geometry.h"
#include "photrace/marker_points.h"
#include "photrace/progress_dialog.h"

class CImage;

namespace photrace {

// Photographs above this many pixels are refused.
inline constexpr long long kPhotoPixelLimit = 6200000;

class PhotoConverter {
 public:
  PhotoConverter() = default;
  virtual ~PhotoConverter() = default;

  // True when the rectified image was written to outputPath.  No message:
  // every failure and a cancel request answer false.  Only a success
  // updates the result.
  bool PhotoConvert(const std::string& inputPath, const std::string& outputPath,
                    const LatticeGeometry& lattice, ConversionProgressDialog& progress);
  PhotoScanResult PhotoConverterResultGet() const;

 private:
  std::string m_outputPath;
  int m_dpi = 0;
  int m_width = 0;
  int m_height = 0;
};

// Step 1: markers of the photograph into the list of band pairs for the fit.
// True when at least one pair is left.
bool MarkerPointsDetect(const CImage& photograph, const LatticeGeometry& lattice,
                        MarkerPointList& points);
// The same on a pixel array (blue, green, red).
bool MarkerPointsDetectPixels(const CPixelArray& pixels, const LatticeGeometry& lattice,
                              MarkerPointList& points);
// Turns the detector's result array into the band pairs (steps 6 to 8).
bool MarkerPointsFromResult(const float* result, int width, int height,
                            const LatticeGeometry& lattice, MarkerPointList& points);

}  // namespace photrace
