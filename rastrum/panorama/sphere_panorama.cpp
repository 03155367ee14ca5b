/*
 * Renders the sphere by turning each output pixel into a viewing direction and blending the
 * pictures that see it. SphereCells supplies the directions for the coarse visibility grid, and
 * Create then walks the pixels with the same axis convention, so that a pixel's grid cell matches
 * its direction.
 */
#include "rastrum/panorama/sphere_panorama.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sample directions of the coarse grid: the corner of each one-degree cell.
class SphereCells {
 public:
  // Must precede the Next calls of a row: it fixes the latitude and restarts the longitude count.
  void StartRow(int a) {
    const double phi = -M_PI / 2 + a * (M_PI / 180);
    m_sphi = std::sin(phi);
    // The latitude stays within a quarter turn of 0, so its cosine is never negative and the
    // positive root is right.
    m_cphi = std::sqrt(1 - m_sphi * m_sphi);
    m_b = 0;
  }
  // Each call advances one degree. In row 90 the latitude is 0, and the call with m_b = 180 gives
  // longitude 0, the direction (0, 0, 1).
  void Next(double& x, double& y, double& z) {
    const double lambda = -M_PI + m_b++ * (M_PI / 180);
    const double c = std::cos(lambda);
    x = m_cphi * rastrum::SignedSine(lambda, c);
    y = m_sphi;
    z = m_cphi * c;
  }

 private:
  double m_sphi = 0, m_cphi = 0;
  int m_b = 0;
};

}  // namespace

bool CSpherePanorama::Create(const C1DArray<CPixelArray>& images,
                             const C1DArray<CCameraParam>& cameras, long width, long height) {
  rastrum::TurningPanorama t;
  if (!t.Start(*this, images, cameras, width, height, SphereCells())) return false;
  const int W = GetWidth(), H = GetHeight();
  unsigned char* out = GetPixelPtr();
  double phi = -M_PI / 2;
  for (int j = 0; j < H; ++j, phi += M_PI / H) {
    const double sphi = std::sin(phi);
    const double cphi = std::sqrt(1 - sphi * sphi);
    // With H = 360, output row 180 has latitude 0 and uses grid row 90, whose latitude is also 0.
    const unsigned char* cellRow = t.CellRow(j, H);
    for (int k = 0; k < W; ++k, out += 3)
      rastrum::BlendDirection(t.views, t.Cell(cellRow, k), cphi * t.sine[k], sphi,
                              cphi * t.cosine[k], out);
  }
  return true;
}
