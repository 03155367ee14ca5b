// Region labelling in one raster scan over per-class label planes.
#include "rastrum/analysis/region_image.h"

#include <algorithm>

// Labels 8-connected regions in one row-by-row pass: SearchRegion lays out padded label planes,
// CheckPixelIsRegion asks for each pixel's class, and SetRegion reads the neighbours already
// labelled to open, extend or merge a record. A merged record stays in m_work with the index of
// its absorber, so indices held in label cells remain valid and FindRoot can turn them into the
// surviving record. After the scan the surviving records are copied to m_regions, and the planes
// and working lists are released.
void CRegionInfo::Initialize() {
  m_numPixel = 0;
  m_sumX = 0;
  m_sumY = 0;
  m_rect = RECT{-1, -1, 0, 0};
  m_root = -1;
}

bool CRegionInfo::AddPixel(int x, int y) {
  ++m_numPixel;
  m_sumX += x;
  m_sumY += y;
  if (y > m_rect.bottom) m_rect.bottom = y;
  // The -1 of an empty rectangle would win every minimum, so the first pixel has to replace it.
  // Right and bottom start at 0 instead, which suits coordinates of 0 or more: a first pixel (7,
  // 3) gives left 7, top 3, right 7, bottom 3.
  if (y < m_rect.top || m_rect.top == -1) m_rect.top = y;
  if (x < m_rect.left || m_rect.left == -1) m_rect.left = x;
  if (x > m_rect.right) m_rect.right = x;
  return true;
}

bool CRegionInfo::AddRegion(const CRegionInfo& other) {
  m_numPixel += other.m_numPixel;
  m_sumX += other.m_sumX;
  m_sumY += other.m_sumY;
  // There is no test for -1 here, so both records must hold a pixel already; MakeNewRegion ensures
  // that by adding one at once.
  if (other.m_rect.top < m_rect.top) m_rect.top = other.m_rect.top;
  if (other.m_rect.left < m_rect.left) m_rect.left = other.m_rect.left;
  if (other.m_rect.bottom > m_rect.bottom) m_rect.bottom = other.m_rect.bottom;
  if (other.m_rect.right > m_rect.right) m_rect.right = other.m_rect.right;
  return true;
}

int CRegionImage::Load(const char* path, const CLoadOption& option) {
  const int result = CImage::Load(path, option);
  m_area = RECT{0, 0, GetWidth(), GetHeight()};
  return result;
}

bool CRegionImage::SearchRegion(int n) {
  m_regions.reset();
  m_numClass = std::max(n, 0);
  if (m_numClass == 0) return true;
  m_regions = std::make_unique<C1DArray<CRegionInfo>[]>(m_numClass);
  if (m_area.right <= m_area.left || m_area.bottom <= m_area.top) return true;

  const std::int64_t w = static_cast<std::int64_t>(m_area.right) - m_area.left;
  const std::int64_t h = static_cast<std::int64_t>(m_area.bottom) - m_area.top;
  // The border of one cell on each side lets SetRegion read all four neighbours without bounds
  // tests. An area of 4 x 3 pixels takes 6 x 5 = 30 cells.
  const std::int64_t cells = (w + 2) * (h + 2);
  if (cells > std::numeric_limits<int>::max() || !m_labels.SetSize(m_numClass, int(cells))) {
    return false;
  }
  m_stride = static_cast<int>(w + 2);
  std::fill_n(m_labels.GetData(), static_cast<std::int64_t>(m_numClass) * cells, -1);
  m_work.assign(m_numClass, {});

  CheckPixelIsRegion();

  m_labels.SetSize(0, 0);
  m_work.clear();
  m_work.shrink_to_fit();
  return true;
}

void CRegionImage::CheckPixelIsRegion() {
  for (int y = m_area.top; y < m_area.bottom; ++y) {
    for (int x = m_area.left; x < m_area.right; ++x) {
      const int q = GetPixelClass(x, y);
      if (q >= 0 && q < m_numClass) SetRegion(x, y, q);
    }
  }
  // Publish the regions that stand for themselves, in the order they were
  // created.
  for (int q = 0; q < m_numClass; ++q) {
    const std::vector<CRegionInfo>& work = m_work[q];
    int kept = 0;
    for (const CRegionInfo& r : work) kept += r.GetRootRegion() == -1;
    C1DArray<CRegionInfo>& list = m_regions[q];
    if (!list.SetSize(kept)) continue;
    int k = 0;
    for (const CRegionInfo& r : work)
      if (r.GetRootRegion() == -1) list[k++] = r;
  }
}

// The four neighbours the scan has visited: N (x, y - 1), W (x - 1, y),
// NE (x + 1, y - 1) and NW (x - 1, y - 1).
bool CRegionImage::SetRegion(int x, int y, int q) {
  std::int32_t* cell = &Cell(x, y, q);
  const int n = cell[-m_stride];
  const int w = cell[-1];
  const int ne = cell[-m_stride + 1];
  const int nw = cell[-m_stride - 1];
  // N touches W, NW and NE, so they already belong to its region. A different index in W is
  // another name for the same root.
  if (n != -1) {
    if (w != -1 && w != n) {
      int b = w;
      return AddRegionToRegion(y, x, n, b, q);
    }
    return AddPixelToRegion(y, x, n, q);
  }
  if (w != -1) {
    if (ne != -1 && ne != w) {
      int b = w;
      return AddRegionToRegion(y, x, ne, b, q);
    }
    return AddPixelToRegion(y, x, w, q);
  }
  // NE and NW lie two columns apart, so this pixel may be the first link between their regions.
  if (ne == -1 && nw == -1) return MakeNewRegion(y, x, q);
  if (ne == -1) return AddPixelToRegion(y, x, nw, q);
  if (nw == -1 || nw == ne) return AddPixelToRegion(y, x, ne, q);
  int b = nw;
  return AddRegionToRegion(y, x, ne, b, q);
}

bool CRegionImage::MakeNewRegion(int y, int x, int q) {
  std::vector<CRegionInfo>& list = m_work[q];
  const auto k = static_cast<std::int32_t>(list.size());
  list.emplace_back();
  list.back().AddPixel(x, y);
  Cell(x, y, q) = k;
  return true;
}

int CRegionImage::FindRoot(int i, int q) {
  std::vector<CRegionInfo>& list = m_work[q];
  int root = i;
  while (list[root].GetRootRegion() != -1) root = list[root].GetRootRegion();
  // Point the walked entries straight at the root, so later walks are short.
  while (list[i].GetRootRegion() != -1) {
    const int next = list[i].GetRootRegion();
    if (next != root) list[i].SetRootRegion(root);
    i = next;
  }
  return root;
}

bool CRegionImage::AddPixelToRegion(int y, int x, int i, int q) {
  const int r = FindRoot(i, q);
  m_work[q][r].AddPixel(x, y);
  Cell(x, y, q) = r;
  return true;
}

bool CRegionImage::AddRegionToRegion(int y, int x, int a, int& b, int q) {
  std::vector<CRegionInfo>& list = m_work[q];
  const int ra = FindRoot(a, q);
  b = FindRoot(b, q);
  // Two indices can share one root. Merging a record into itself would double its count and make
  // it its own root, and FindRoot would then never end.
  if (ra != b) {
    list[ra].AddRegion(list[b]);
    list[b].SetRootRegion(ra);
  }
  list[ra].AddPixel(x, y);
  Cell(x, y, q) = ra;
  return true;
}
