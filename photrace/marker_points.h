// MarkerPointList: the point pairs of one photograph for the camera fit:
// the lattice position of each detected marker on the sheet (output pixels
// from the centre of the output image) and its centre in the photograph
// (pixels from the centre of the photograph).
#pragma once

#include <utility>
#include <cstddef>
#include <vector>

namespace photrace {

class MarkerPointList {
 public:
  MarkerPointList() = default;
  virtual ~MarkerPointList() = default;

  int Count() const { return static_cast<int>(m_sheet.size() / 2); }
  // 0.0 for an index outside 0 .. count - 1.
  double SheetX(int k) const { return Get(m_sheet, k, 0); }
  double SheetY(int k) const { return Get(m_sheet, k, 1); }
  double ImageX(int k) const { return Get(m_image, k, 0); }
  double ImageY(int k) const { return Get(m_image, k, 1); }
  // The pairs as (x, y, x, y, ...).
  const std::vector<double>& SheetPoints() const { return m_sheet; }
  const std::vector<double>& ImagePoints() const { return m_image; }

  // Replaces the pairs; both lists hold count (x, y) pairs.
  void Fill(std::vector<double> sheet, std::vector<double> image) {
    m_sheet = std::move(sheet);
    m_image = std::move(image);
  }
  void Release() {
    m_sheet = {};
    m_image = {};
  }

 private:
  static double Get(const std::vector<double>& v, int k, int axis) {
    if (k < 0 || 2 * static_cast<size_t>(k) + 1 >= v.size()) return 0.0;
    return v[2 * static_cast<size_t>(k) + axis];
  }
  std::vector<double> m_sheet;
  std::vector<double> m_image;
};

}  // namespace photrace
