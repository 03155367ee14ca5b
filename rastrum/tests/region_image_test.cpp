// Region labelling: the small cases, random masks against OpenCV's
// connectedComponentsWithStats, and the limits of classes, areas and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/region_image.h"

namespace {

// A class map of its own: pixel (x, y) has class map[y * width + x]; outside
// the map -1.
class CMapRegionImage : public CRegionImage {
 public:
  // The map starts filled with fill, by default -1, which puts a pixel in no class, so a test sets
  // just the pixels it needs.
  CMapRegionImage(int width, int height, int fill = -1)
      : m_width(width), m_height(height), m_map(static_cast<size_t>(width) * height, fill) {
    // The area is half-open, with right and bottom one past the last pixel, whereas the region
    // rectangles that come back are inclusive. Without this call the area would stay empty and the
    // search would find nothing.
    SetProcessingArea(RECT{0, 0, width, height});
  }
  // Does no bounds check, so (x, y) must lie inside the map. The class is stored as given, which
  // lets a test plant values the search has to ignore.
  void Set(int x, int y, int q) { m_map[static_cast<size_t>(y) * m_width + x] = q; }
  int GetPixelClass(int x, int y) const override {
    // The test on x matters as much as the one on y: at x == m_width the index would fall on the
    // first pixel of the next row and join regions across the row end.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
    return m_map[static_cast<size_t>(y) * m_width + x];
  }

 private:
  int m_width, m_height;
  std::vector<int> m_map;
};

// One region in plain numbers: pixel count, coordinate sums and inclusive bounds. The sums
// identify a region well enough to compare results without comparing label images.
struct Region {
  long long count, sumX, sumY;
  int left, top, right, bottom;
  // Ties references to the members, so both operators compare the same seven fields in the same
  // order and sorting agrees with equality.
  auto Key() const { return std::tie(count, sumX, sumY, left, top, right, bottom); }
  bool operator<(const Region& o) const { return Key() < o.Key(); }
  bool operator==(const Region& o) const { return Key() == o.Key(); }
};

// Copies the regions of class q in the order the image lists them. The last search must have been
// given more than q classes, because the lists are indexed by class and the pointer is null after
// a search for a negative count.
std::vector<Region> Regions(const CRegionImage& image, int q) {
  std::vector<Region> out;
  const C1DArray<CRegionInfo>& list = image.GetRegionRect()[q];
  for (int i = 0; i < list.GetSize(); ++i) {
    const CRegionInfo& r = list[i];
    // A listed region must still have root -1, the value a fresh CRegionInfo starts with; one that
    // was absorbed by another must not show up here.
    EXPECT_EQ(r.GetRootRegion(), -1);
    const RECT& b = r.GetRegionRect();
    out.push_back({r.GetNumPixel(), r.GetSumX(), r.GetSumY(), b.left, b.top, b.right, b.bottom});
  }
  return out;
}

// The expected numbers are count, sum of x, sum of y, then left, top, right, bottom. For the U,
// three rows of x = 0 and 4 give 12 and the bottom row gives 0 + 1 + 2 + 3 + 4 = 10, so sumX is
// 22; sumY is 0 + 2 + 4 + 5 * 3 = 21.
TEST(RegionImage, SmallShapes) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::pair<int, int>> pixels;
    std::vector<Region> expected;  // in the order of creation
  } cases[] = {
      {"nothing", 4, 3, {}, {}},
      {"diagonal neighbours join", 3, 3, {{0, 0}, {1, 1}}, {{2, 1, 1, 0, 0, 1, 1}}},
      {"north-east joins a later west run",
       3,
       2,
       {{2, 0}, {0, 1}, {1, 1}},
       {{3, 3, 2, 0, 0, 2, 1}}},
      {"a U merges in its bottom row",
       5,
       4,
       {{0, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {4, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}},
       {{11, 22, 21, 0, 0, 4, 3}}},
      {"row end and next row start are apart",
       4,
       2,
       {{3, 0}, {0, 1}},
       {{1, 3, 0, 3, 0, 3, 0}, {1, 0, 1, 0, 1, 0, 1}}},
      {"north-west and north-east meet below",
       3,
       2,
       {{0, 0}, {2, 0}, {1, 1}},
       {{3, 3, 1, 0, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    CMapRegionImage image(c.width, c.height);
    for (auto [x, y] : c.pixels) image.Set(x, y, 0);
    ASSERT_TRUE(image.SearchRegion(1));
    // Compared without sorting, so the order of the lists is checked too: in the row-end case (3,
    // 0) has to come before (0, 1).
    EXPECT_EQ(Regions(image, 0), c.expected) << c.what;
  }
}

// The row reads 0 1 0 1, so each class has two single pixels with the other class between them.
// Joining neighbours without looking at the class would give one run of four.
TEST(RegionImage, ClassesAreLabelledApart) {
  CMapRegionImage image(4, 1);
  image.Set(0, 0, 0);
  image.Set(1, 0, 1);
  image.Set(2, 0, 0);
  image.Set(3, 0, 1);
  ASSERT_TRUE(image.SearchRegion(2));
  EXPECT_EQ(Regions(image, 0).size(), 2u);
  EXPECT_EQ(Regions(image, 1).size(), 2u);
  // A second search drops the lists of the first.
  ASSERT_TRUE(image.SearchRegion(1));
  EXPECT_EQ(image.GetNumClass(), 1);
  // Still 2: lists that were added to instead of replaced would hold 4.
  EXPECT_EQ(Regions(image, 0).size(), 2u);
}

TEST(RegionImage, RandomMasksMatchConnectedComponents) {
  for (unsigned seed : {21u, 22u, 23u}) {
    std::mt19937 rng(seed);
    const int w = 90 + static_cast<int>(rng() % 40), h = 70 + static_cast<int>(rng() % 30);
    CMapRegionImage image(w, h);
    std::vector<int> classes(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // About a quarter of the pixels in each of three classes.
        const int q = static_cast<int>(rng() % 4) - 1;
        // rng() % 4 is 0 to 3, so q runs from -1 to 2 and -1 leaves the pixel without a class.
        classes[static_cast<size_t>(y) * w + x] = q;
        image.Set(x, y, q);
      }
    // A processing area inside the picture: coordinates stay the picture's.
    const RECT area{3, 2, w - 4, h - 1};
    image.SetProcessingArea(area);
    ASSERT_TRUE(image.SearchRegion(3));
    for (int q = 0; q < 3; ++q) {
      cv::Mat mask(area.bottom - area.top, area.right - area.left, CV_8U);
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
          mask.at<unsigned char>(y - area.top, x - area.left) =
              classes[static_cast<size_t>(y) * w + x] == q ? 255 : 0;
      cv::Mat labels, stats, centroids;
      // Connectivity 8 matches the diagonal joins of the small cases. Label 0 is the background,
      // so the loop below starts at 1.
      const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
      std::vector<Region> expected;
      for (int i = 1; i < n; ++i) {
        const int area_px = stats.at<int>(i, cv::CC_STAT_AREA);
        const int left = stats.at<int>(i, cv::CC_STAT_LEFT) + area.left;
        const int top = stats.at<int>(i, cv::CC_STAT_TOP) + area.top;
        // OpenCV works in mask coordinates and gives centroids, so the area's corner is added and
        // the mean is multiplied back into a sum. Mask columns 0 and 1 with area.left 3 give (0.5
        // + 3) * 2 = 7 = 3 + 4; llround removes the floating-point error. Width and height become
        // inclusive edges by the - 1.
        expected.push_back({area_px,
                            std::llround((centroids.at<double>(i, 0) + area.left) * area_px),
                            std::llround((centroids.at<double>(i, 1) + area.top) * area_px), left,
                            top, left + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1,
                            top + stats.at<int>(i, cv::CC_STAT_HEIGHT) - 1});
      }
      std::vector<Region> got = Regions(image, q);
      // The two sides may number their regions in different orders, so both lists are sorted
      // before they are compared.
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected) << "seed " << seed << " class " << q;
    }
  }
}

TEST(RegionImage, BadClassesAndAreasGiveEmptyLists) {
  CMapRegionImage image(3, 3, 0);
  image.Set(1, 1, 7);   // beyond n - 1
  image.Set(2, 2, -5);  // below -1
  ASSERT_TRUE(image.SearchRegion(1));
  const auto regions = Regions(image, 0);
  ASSERT_EQ(regions.size(), 1u);
  // Nine pixels less the two with classes outside the range; the other seven still touch around
  // the centre.
  EXPECT_EQ(regions[0].count, 7);

  // A negative class count succeeds but leaves no lists at all, so Regions must not be called
  // here.
  EXPECT_TRUE(image.SearchRegion(-2));
  EXPECT_EQ(image.GetRegionRect(), nullptr);
  EXPECT_EQ(image.GetNumClass(), 0);

  // Left and top lie beyond right and bottom. The search still makes one list per class, and both
  // are empty.
  image.SetProcessingArea(RECT{3, 3, 0, 0});
  ASSERT_TRUE(image.SearchRegion(2));
  EXPECT_TRUE(Regions(image, 0).empty());
  EXPECT_TRUE(Regions(image, 1).empty());
}

TEST(RegionImage, StartsWithAnEmptyArea) {
  // Class 0 is returned for any position, so the empty starting area is the sole reason that no
  // region is found.
  struct AllZero : CRegionImage {
    int GetPixelClass(int, int) const override { return 0; }
  } image;
  EXPECT_EQ(image.GetRegionRect(), nullptr);
  ASSERT_TRUE(image.SearchRegion(1));
  EXPECT_TRUE(Regions(image, 0).empty());
  // Load sets the area to the picture, also when the file cannot be read.
  image.SetProcessingArea(RECT{0, 0, 5, 5});
  EXPECT_EQ(image.Load("/nonexistent/none.bmp", CLoadOption()), -2);
  EXPECT_EQ(image.GetProcessingArea(), (RECT{0, 0, 0, 0}));
}

TEST(RegionInfo, StartsEmptyAndGrows) {
  CRegionInfo r;
  EXPECT_EQ(r.GetNumPixel(), 0);
  EXPECT_EQ(r.GetRootRegion(), -1);
  // The starting rectangle is no real bound: the first pixel has to replace it, since taking the
  // minimum with -1 would keep left and top at -1.
  EXPECT_EQ(r.GetRegionRect(), (RECT{-1, -1, 0, 0}));
  r.AddPixel(5, 3);
  EXPECT_EQ(r.GetRegionRect(), (RECT{5, 3, 5, 3}));
  CRegionInfo other;
  other.AddPixel(2, 9);
  r.AddRegion(other);
  EXPECT_EQ(r.GetRegionRect(), (RECT{2, 3, 5, 9}));
  EXPECT_EQ(r.GetNumPixel(), 2);
  EXPECT_EQ(r.GetSumX(), 7);
  EXPECT_EQ(r.GetSumY(), 12);
}

TEST(RegionImage, ManyRegionsAndLargeSumsDoNotOverflow) {
  // Isolated pixels on every other row and column: 40,000 regions of one
  // class, more than 16-bit labels can number.
  {
    CMapRegionImage image(400, 400);
    for (int y = 0; y < 400; y += 2)
      for (int x = 0; x < 400; x += 2) image.Set(x, y, 0);
    ASSERT_TRUE(image.SearchRegion(1));
    const C1DArray<CRegionInfo>& list = image.GetRegionRect()[0];
    ASSERT_EQ(list.GetSize(), 40000);
    // The pixels form a 200 x 200 grid, and the last one created is at (398, 398).
    EXPECT_EQ(list[39999].GetSumX(), 398);
    EXPECT_EQ(list[39999].GetSumY(), 398);
  }
  // One region of 2,100 x 2,100 pixels: its coordinate sums pass 2^31.
  {
    // n is 64 bits wide so that the expected value does not overflow either: n * n * (n - 1) / 2
    // is 4,628,295,000 for n = 2100, from n rows that each sum to n * (n - 1) / 2.
    const long long n = 2100;
    CMapRegionImage image(static_cast<int>(n), static_cast<int>(n), 0);
    ASSERT_TRUE(image.SearchRegion(1));
    const C1DArray<CRegionInfo>& list = image.GetRegionRect()[0];
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].GetNumPixel(), n * n);
    EXPECT_EQ(list[0].GetSumX(), n * n * (n - 1) / 2);
    EXPECT_EQ(list[0].GetSumY(), n * n * (n - 1) / 2);
  }
}

}  // namespace
