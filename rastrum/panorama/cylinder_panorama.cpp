#include "rastrum/panorama/cylinder_panorama.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sine from the cosine, negative for negative angles: the one formula the
// grid and the columns share, so both agree on every azimuth.
double SineOf(double angle, double cosine) {
  const double s = std::sqrt(1 - cosine * cosine);
  return angle < 0 ? -s : s;
}

// Sample directions of the coarse grid: a cylinder of one unit of arc a
// degree, row a at height a - 90.
class CylinderCells {
 public:
  void StartRow(int a) {
    m_y = a - 90;
    m_theta = -M_PI;
  }
  void Next(double& x, double& y, double& z) {
    const double c = std::cos(m_theta);
    const double radius = 360 / (2 * M_PI);
    x = radius * SineOf(m_theta, c);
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
  const int n = images.GetSize();
  if (cameras.GetSize() != n || n < 1 || !rastrum::PanoramaSizeOk(width, height)) return false;
  const int W = static_cast<int>(width);
  const int H = static_cast<int>(height);
  if (!Resize(W, H)) return false;

  const C1DArray<rastrum::PanoramaView> views = rastrum::MakePanoramaViews(images, cameras);
  C1DArray<unsigned char> grid;
  if (views.GetSize() != n || !rastrum::MakeVisibilityGrid(views, CylinderCells(), grid))
    return false;

  std::vector<double> cosine(W), sine(W);
  double theta = -M_PI;
  for (int i = 0; i < W; ++i) {
    cosine[i] = std::cos(theta);
    sine[i] = SineOf(theta, cosine[i]);
    theta += 2 * M_PI / W;
  }
  std::vector<int> cellColumn(W);
  const double columnsPerCell = W / 360.0;
  for (int i = 0; i < W; ++i) cellColumn[i] = std::min(359, static_cast<int>(i / columnsPerCell));

  const double radius = W / (2 * M_PI);
  const double rowsPerCell = H / 180.0;
  unsigned char* out = GetPixelPtr();
  for (int j = 0; j < H; ++j) {
    const int a = std::min(179, static_cast<int>(j / rowsPerCell));
    const unsigned char* cellRow = grid.GetData() + static_cast<std::size_t>(a) * 360 * n;
    const double y = j - H / 2.0;
    for (int i = 0; i < W; ++i, out += 3)
      rastrum::BlendDirection(views, cellRow + static_cast<std::size_t>(cellColumn[i]) * n,
                              radius * sine[i], y, radius * cosine[i], out);
  }
  return true;
}
