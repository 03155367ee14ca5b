// Region labelling: CRegionImage finds the 8-connected regions of pixel
// classes inside a rectangular processing area in one raster scan, merging
// labels where two regions meet, and lists for every class its regions as
// CRegionInfo records (pixel count, coordinate sums for the centroid,
// bounding rectangle).
//
// Which class a pixel belongs to is the business of a derived class
// (GetPixelClass); CRegionImage itself never reads a pixel.  Typical use:
//
//   class CDarkDots : public CRegionImage {
//     int GetPixelClass(int x, int y) const override {
//       return m_bitmap.GetR(y, x) < 128 ? 0 : -1;
//     }
//   };
//   CDarkDots image;
//   image.Load(path, CLoadOption());       // the area becomes the whole picture
//   image.SearchRegion(1);
//   const C1DArray<CRegionInfo>& dots = image.GetRegionRect()[0];
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "coordix/array_1d.h"
#include "img/image.h"
#include "rastrum/rastrum.h"

// One region.  Coordinates are pixel positions, x the column and y the row.
// The rectangle is inclusive on all four sides; an empty region has left =
// top = -1 and right = bottom = 0.  The sums are 64-bit, so a region of any
// size the area can hold keeps its centroid (sum / count).
class CRegionInfo {
 public:
  // A fresh record is the empty region of Initialize.
  CRegionInfo() { Initialize(); }
  CRegionInfo(const CRegionInfo&) = default;
  CRegionInfo& operator=(const CRegionInfo&) = default;
  virtual ~CRegionInfo() = default;

  // No pixels, zero sums, rectangle (-1, -1, 0, 0), standing for itself.
  void Initialize();
  // Adds one pixel: its count, its coordinates to the sums, the rectangle
  // grown to hold it.  Always true.
  bool AddPixel(int x, int y);
  // Adds another region's count, sums and rectangle.  Always true.
  bool AddRegion(const CRegionInfo& other);
  // -1 while the region stands for itself, else the index of the region (in
  // the same class's list) it was merged into.  Always true.
  bool SetRootRegion(int root) {
    m_root = root;
    return true;
  }
  int GetRootRegion() const { return m_root; }
  int GetNumPixel() const { return m_numPixel; }
  std::int64_t GetSumX() const { return m_sumX; }
  std::int64_t GetSumY() const { return m_sumY; }
  const RECT& GetRegionRect() const { return m_rect; }

 private:
  int m_root = -1;
  int m_numPixel = 0;
  std::int64_t m_sumX = 0;
  std::int64_t m_sumY = 0;
  RECT m_rect;
};

class CRegionImage : public CImage {
 public:
  CRegionImage() = default;
  CRegionImage(const CRegionImage&) = delete;
  CRegionImage& operator=(const CRegionImage&) = delete;
  ~CRegionImage() override = default;

  // The class of pixel (x, y): 0 to n - 1 for the n classes of the search,
  // -1 for none.  Any other value is taken as -1.
  virtual int GetPixelClass(int x, int y) const = 0;

  // CImage::Load; whatever its result, the processing area becomes the whole
  // picture (0, 0, width, height).
  int Load(const char* path, const CLoadOption& option = CLoadOption());
  // Stores the area (right and bottom excluded) as given; always true.  Until
  // an area is set it is empty.
  bool SetProcessingArea(const RECT& area) {
    m_area = area;
    return true;
  }
  const RECT& GetProcessingArea() const { return m_area; }

  // Labels the regions of classes 0 to n - 1 within the processing area;
  // the lists of an earlier search are dropped.  A negative n gives no
  // lists, an empty or inverted area n empty ones.  False, with n empty
  // lists, only when the label planes cannot be had (an area too large for
  // this machine's memory); true otherwise.
  bool SearchRegion(int n);
  // The n region lists of the last search, list q holding the regions of
  // class q in the order they were found; null before the first search or
  // after one with n below 1.  Valid until the next search.
  const C1DArray<CRegionInfo>* GetRegionRect() const { return m_regions.get(); }
  // n of the last search (0 before the first).
  int GetNumClass() const { return m_numClass; }

 private:
  // The raster scan, then the merged entries dropped from the lists.
  void CheckPixelIsRegion();
  bool SetRegion(int x, int y, int q);
  bool MakeNewRegion(int y, int x, int q);
  bool AddPixelToRegion(int y, int x, int i, int q);
  bool AddRegionToRegion(int y, int x, int a, int& b, int q);
  // Root of region i of class q; shortens the chain it walks.
  int FindRoot(int i, int q);
  // The cell of pixel (x, y) in plane q.
  std::int32_t& Cell(int x, int y, int q) {
    return m_labels(q, (y - m_area.top + 1) * m_stride + (x - m_area.left + 1));
  }

  // One plane per class of (H + 2) x (W + 2) cells, -1 or a region index;
  // the border cells stay -1.  Held only while a search runs.
  C2DArray<std::int32_t> m_labels;
  int m_stride = 0;  // W + 2
  // The lists of the running search, one per class, merged entries
  // included; they grow by doubling.
  std::vector<std::vector<CRegionInfo>> m_work;
  // The published lists of the last search, merged entries removed.
  std::unique_ptr<C1DArray<CRegionInfo>[]> m_regions;
  RECT m_area;
  int m_numClass = 0;
};
