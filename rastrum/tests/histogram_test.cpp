// Colour and luminosity histograms against OpenCV's calcHist, and the
// two-segment split on small made-up histograms.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/histogram.h"
#include "rastrum/rastrum.h"

namespace {

// A one-row picture whose pixels take the given red values (green and blue
// the same when `allChannels`, else 0), each value `count` times.
CImage PictureOf(const std::vector<std::pair<int, int>>& valueCounts, bool allChannels = false) {
  // Three bytes go in per pixel, blue first, so the width of the picture is the byte count divided
  // by three.
  std::vector<unsigned char> bgr;
  for (auto [value, count] : valueCounts)
    for (int i = 0; i < count; ++i) {
      const auto v = static_cast<unsigned char>(value);
      bgr.insert(bgr.end(), {allChannels ? v : static_cast<unsigned char>(0),
                             allChannels ? v : static_cast<unsigned char>(0), v});
    }
  CImage image;
  EXPECT_TRUE(image.Create(CPixelArray(static_cast<int>(bgr.size() / 3), 1, bgr.data())));
  return image;
}

struct Seg {
  int lower, upper, peak;
};

void ExpectSegments(const C1DArray<tSegmentation>& list, Seg a, Seg b, const char* what) {
  // A failed assertion leaves only this helper, not the calling test, but it keeps the lines below
  // from reading entries that do not exist.
  ASSERT_EQ(list.GetSize(), 2) << what;
  EXPECT_EQ(list[0].lower, a.lower) << what;
  EXPECT_EQ(list[0].upper, a.upper) << what;
  EXPECT_EQ(list[0].peak, a.peak) << what;
  EXPECT_EQ(list[1].lower, b.lower) << what;
  EXPECT_EQ(list[1].upper, b.upper) << what;
  EXPECT_EQ(list[1].peak, b.peak) << what;
}

std::vector<int> OpenCvHistogram(const cv::Mat& bgr, int channel) {
  cv::Mat hist;
  const int channels[] = {channel};
  const int size[] = {256};
  // The upper bound is exclusive in OpenCV, so 256 is needed to count the value 255.
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  cv::calcHist(&bgr, 1, channels, cv::Mat(), hist, 1, size, ranges);
  std::vector<int> out(256);
  // calcHist stores its counts as floats, which hold whole numbers exactly up to 2^24, far above
  // the 3763 pixels used here.
  for (int i = 0; i < 256; ++i) out[i] = static_cast<int>(hist.at<float>(i));
  return out;
}

TEST(Histogram, CountsAsCalcHistAndAccumulates) {
  for (unsigned seed : {11u, 12u}) {
    std::mt19937 rng(seed);
    // A newly created Mat has no gaps between its rows, so the flat loop below and the pixel array
    // can both treat the data as one run of bytes.
    cv::Mat bgr(53, 71, CV_8UC3);
    // Skewed values give the segmentation real peaks to find.
    for (int i = 0; i < bgr.rows * bgr.cols * 3; ++i)
      bgr.data[i] = static_cast<unsigned char>((rng() % 256) * (rng() % 256) / 255);
    CImage image;
    ASSERT_TRUE(image.Create(CPixelArray(bgr.cols, bgr.rows, bgr.data)));
    CHistogram h;
    ASSERT_TRUE(h.CreateRGBHistogram(image));
    // Held by value, not by reference, so that it can be compared with the list after the second
    // call.
    const C1DArray<tSegmentation> firstRed = h.GetPickR();
    // The same picture is counted again without a reset, so every bin must hold twice OpenCV's
    // count. Doubling all bins moves neither the peaks nor the half-maximum limits, so the
    // segments stay the same, and there are still two of them, not four.
    ASSERT_TRUE(h.CreateRGBHistogram(image));
    int r[256], g[256], b[256];
    h.GetHistogramR(r);
    h.GetHistogramG(g);
    h.GetHistogramB(b);
    const auto cr = OpenCvHistogram(bgr, 2), cg = OpenCvHistogram(bgr, 1),
               cb = OpenCvHistogram(bgr, 0);
    for (int v = 0; v < 256; ++v) {
      ASSERT_EQ(r[v], 2 * cr[v]) << v;
      ASSERT_EQ(g[v], 2 * cg[v]) << v;
      ASSERT_EQ(b[v], 2 * cb[v]) << v;
    }
    ASSERT_EQ(h.GetPickR().GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(h.GetPickR()[i].lower, firstRed[i].lower);
      EXPECT_EQ(h.GetPickR()[i].upper, firstRed[i].upper);
      EXPECT_EQ(h.GetPickR()[i].peak, firstRed[i].peak);
    }
    // The luminosity side stays untouched.
    int lum[256];
    h.GetHistogramLuminosity(lum);
    for (int v : lum) ASSERT_EQ(v, 0);
    EXPECT_EQ(h.GetPickLuminosity().GetSize(), 0);
  }
}

TEST(Histogram, LuminosityCountsGreyValues) {
  // The values 128, 254 and 255 have the greys 127, 253 and 255, because the grey sum is cut. The
  // three filled bins hold 3, 2 and 1 pixels, and the two fullest give the segments.
  CImage image = PictureOf({{128, 3}, {254, 2}, {255, 1}}, true);
  CHistogram h;
  ASSERT_TRUE(h.CreateLuminosityHistogram(image));
  int lum[256];
  h.GetHistogramLuminosity(lum);
  EXPECT_EQ(lum[127], 3);
  EXPECT_EQ(lum[253], 2);
  EXPECT_EQ(lum[255], 1);
  ExpectSegments(h.GetPickLuminosity(), {127, 127, 127}, {253, 253, 253}, "luminosity");
  int red[256];
  // The colour side has its own bins and segment list, which a luminosity count must leave empty.
  h.GetHistogramR(red);
  EXPECT_EQ(red[128], 0);
  EXPECT_EQ(h.GetPickR().GetSize(), 0);
}

TEST(Histogram, SegmentsOfMadeUpHistograms) {
  struct Case {
    const char* what;
    // Pairs of red value and pixel count; green and blue are 0 in all these pictures.
    std::vector<std::pair<int, int>> red;
    // A segment runs from its peak over neighbours holding at least half the peak's count. With 10
    // at bin 1, 8 at bin 2 and 4 at bin 3, the half is 5, so the run is 1 to 2. The next peak must
    // lie outside the tolerance: 105 with 40 pixels is only 5 away from 100 and loses to 200 with
    // 30. An unused segment reads 0, 0, 0, and comes first when the only peak is at 200.
    Seg first, second;
  } cases[] = {
      {"one filled bin", {{200, 5}}, {0, 0, 0}, {200, 200, 200}},
      {"two equal highest bins: the lower is the peak",
       {{60, 9}, {180, 9}},
       {60, 60, 60},
       {180, 180, 180}},
      {"half-maximum run reaching 255: upper is the peak",
       {{244, 6},
        {245, 10},
        {246, 10},
        {247, 10},
        {248, 10},
        {249, 10},
        {250, 10},
        {251, 10},
        {252, 10},
        {253, 10},
        {254, 10},
        {255, 10}},
       {244, 245, 245},
       {255, 255, 255}},
      {"bin 0 never counts: the run stops above it",
       {{0, 99}, {1, 10}, {2, 8}, {3, 4}, {150, 3}},
       {1, 2, 1},
       {150, 150, 150}},
      {"a second segment within the tolerance is skipped",
       {{100, 50}, {105, 40}, {200, 30}},
       {100, 100, 100},
       {200, 200, 200}},
      {"a black channel ends with an empty second segment", {{0, 40}}, {0, 0, 0}, {0, 0, 0}},
      {"counts only within the tolerance of 0", {{3, 7}, {0, 9}}, {0, 0, 0}, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    // Counts add up over calls, so each case needs a fresh histogram.
    CHistogram h;
    ASSERT_TRUE(h.CreateRGBHistogram(PictureOf(c.red)));
    ExpectSegments(h.GetPickR(), c.first, c.second, c.what);
  }
}

TEST(Histogram, GreenUsesTheWiderTolerance) {
  // Peaks at 100, 120 and 200 in every channel: 120 lies more than 10 but
  // not more than 30 from 100.
  CImage image = PictureOf({{100, 50}, {120, 40}, {200, 30}}, true);
  CHistogram h;
  ASSERT_TRUE(h.CreateRGBHistogram(image));
  ExpectSegments(h.GetPickR(), {100, 100, 100}, {120, 120, 120}, "red");
  // All three channels hold the same counts, so only the tolerance can make green differ: 120 is
  // 20 away from 100, too near for green but far enough for red and blue, and green goes on to
  // 200.
  ExpectSegments(h.GetPickG(), {100, 100, 100}, {200, 200, 200}, "green");
  ExpectSegments(h.GetPickB(), {100, 100, 100}, {120, 120, 120}, "blue");
}

TEST(Histogram, AnImageWithoutPixelsChangesNothing) {
  CHistogram h;
  // Filled first, so that a refused call that cleared or recounted something would show.
  ASSERT_TRUE(h.CreateRGBHistogram(PictureOf({{200, 5}})));
  const CImage empty;
  EXPECT_FALSE(h.CreateRGBHistogram(empty));
  EXPECT_FALSE(h.CreateLuminosityHistogram(empty));
  int r[256];
  h.GetHistogramR(r);
  // Still 5: neither reset to 0 nor counted twice.
  EXPECT_EQ(r[200], 5);
  ExpectSegments(h.GetPickR(), {0, 0, 0}, {200, 200, 200}, "kept");
  EXPECT_EQ(h.GetPickLuminosity().GetSize(), 0);
  // A copy takes the segment lists along, with no new count needed.
  const CHistogram copy(h);
  ExpectSegments(copy.GetPickR(), {0, 0, 0}, {200, 200, 200}, "copy");
}

}  // namespace
