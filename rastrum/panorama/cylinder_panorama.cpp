/*
 * Renders a full turn of a cylinder by blending, for each output pixel, the photographs seen in
 * its direction. Create hands the CylinderCells directions to TurningPanorama, whose Start must
 * succeed before the pixel loop uses its views, cells, sines and cosines.
 */
#include "rastrum/panorama/cylinder_panorama.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sample directions of the coarse grid: a cylinder of one unit of arc a
// degree, row a at height a - 90.
class CylinderCells {
 public:
  void StartRow(int a) {
    m_y = a - 90;
    m_theta = -M_PI;
  }
  // Yields the current direction, then turns one degree, so StartRow must come first. The radius
  // of about 57.3 makes the circumference 360.
  void Next(double& x, double& y, double& z) {
    const double c = std::cos(m_theta);
    const double radius = 360 / (2 * M_PI);
    x = radius * rastrum::SignedSine(m_theta, c);
    y = m_y;
    z = radius * c;
    m_theta += 2 * M_PI / 360;
  }

 private:
  double m_y = 0;
  double m_theta = 0;
};

}  // namespace

bool CCylinderPanorama::Create(const C1DArray<CPixelArray>& images,
                               const C1DArray<CCameraParam>& cameras, long width, long height) {
  rastrum::TurningPanorama t;
  if (!t.Start(*this, images, cameras, width, height, CylinderCells())) return false;
  const int W = GetWidth(), H = GetHeight();
  const double radius = W / (2 * M_PI);
  unsigned char* out = GetPixelPtr();
  for (int j = 0; j < H; ++j) {
    const unsigned char* cellRow = t.CellRow(j, H);
    // Heights are centred: for H = 180 they run from -90 to 89.
    const double y = j - H / 2.0;
    for (int i = 0; i < W; ++i, out += 3)
      rastrum::BlendDirection(t.views, t.Cell(cellRow, i), radius * t.sine[i], y,
                              radius * t.cosine[i], out);
  }
  return true;
}
