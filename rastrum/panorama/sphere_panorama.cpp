#include "rastrum/panorama/sphere_panorama.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double SineOf(double angle, double cosine) {
  const double s = std::sqrt(1 - cosine * cosine);
  return angle < 0 ? -s : s;
}

// Sample directions of the coarse grid: the corner of each one-degree cell.
class SphereCells {
 public:
  void StartRow(int a) {
    const double phi = -M_PI / 2 + a * (M_PI / 180);
    m_sphi = std::sin(phi);
    m_cphi = std::sqrt(1 - m_sphi * m_sphi);
    m_b = 0;
  }
  void Next(double& x, double& y, double& z) {
    const double lambda = -M_PI + m_b++ * (M_PI / 180);
    const double c = std::cos(lambda);
    x = m_cphi * SineOf(lambda, c);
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
  const int n = images.GetSize();
  if (cameras.GetSize() != n || n < 1 || !rastrum::PanoramaSizeOk(width, height)) return false;
  const int W = static_cast<int>(width);
  const int H = static_cast<int>(height);
  if (!Resize(W, H)) return false;

  const C1DArray<rastrum::PanoramaView> views = rastrum::MakePanoramaViews(images, cameras);
  C1DArray<unsigned char> grid;
  if (views.GetSize() != n || !rastrum::MakeVisibilityGrid(views, SphereCells(), grid))
    return false;

  std::vector<double> cosine(W), sine(W);
  std::vector<int> cellColumn(W);
  double lambda = -M_PI;
  // The cell of a pixel is found in doubles: an integer width / 360 is 0
  // below 360 columns.
  const double columnsPerCell = W / 360.0;
  for (int k = 0; k < W; ++k) {
    cosine[k] = std::cos(lambda);
    sine[k] = SineOf(lambda, cosine[k]);
    lambda += 2 * M_PI / W;
    cellColumn[k] = std::min(359, static_cast<int>(k / columnsPerCell));
  }

  const double rowsPerCell = H / 180.0;
  unsigned char* out = GetPixelPtr();
  double phi = -M_PI / 2;
  for (int j = 0; j < H; ++j, phi += M_PI / H) {
    const double sphi = std::sin(phi);
    const double cphi = std::sqrt(1 - sphi * sphi);
    const int a = std::min(179, static_cast<int>(j / rowsPerCell));
    const unsigned char* cellRow = grid.GetData() + static_cast<std::size_t>(a) * 360 * n;
    for (int k = 0; k < W; ++k, out += 3)
      rastrum::BlendDirection(views, cellRow + static_cast<std::size_t>(cellColumn[k]) * n,
                              cphi * sine[k], sphi, cphi * cosine[k], out);
  }
  return true;
}
