// Grey conversion and binarisation against the float64 formula and OpenCV,
// and the parameter holders of the filter tree.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <type_traits>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/filters.h"
#include "rastrum/rastrum.h"

namespace {

// Runs the grey and binarising filters over tiny, random and exhaustive pictures, and checks that
// the other filter classes hold their parameters. Pictures come from OnePixel or RandomImage, are
// filtered in place and are read back byte by byte, so a test that needs the input keeps a second
// copy. Expected greys come from hand-made tables or from the formula in double precision. The
// abstract filters are given small subclasses with dummy operations, only so that objects of them
// can exist.
CPixelArray OnePixel(int r, int g, int b) {
  // Pixels are stored blue first, so the red argument goes last.
  const unsigned char bgr[3] = {static_cast<unsigned char>(b), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(r)};
  return CPixelArray(1, 1, bgr);
}

CPixelArray RandomImage(int w, int h, unsigned seed) {
  CPixelArray a;
  // ASSERT_TRUE would not compile here, since it returns without a value from a function that must
  // return one.
  EXPECT_TRUE(a.Resize(w, h));
  std::mt19937 rng(seed);
  // GetSize counts bytes, three to a pixel. The C++ standard fixes the mt19937 sequence, so a seed
  // gives the same picture everywhere.
  for (long i = 0; i < a.GetSize(); ++i) a.GetPixelPtr()[i] = static_cast<unsigned char>(rng());
  return a;
}

TEST(GrayScaleFilter, TruncatesTheWeightedSumOfTheTable) {
  // The result is cut, not rounded: pure green gives 255 x 0.587 = 149.685 and so 149. For 128 the
  // weights add up to 1 on paper, but the double sum falls just below 128 and is cut to 127.
  struct Case {
    int r, g, b, grey;
  } cases[] = {{128, 128, 128, 127}, {254, 254, 254, 253}, {1, 1, 1, 0},    {255, 255, 255, 255},
               {255, 0, 0, 76},      {0, 255, 0, 149},     {0, 0, 255, 29}, {100, 100, 100, 100}};
  for (const Case& c : cases) {
    CPixelArray a = OnePixel(c.r, c.g, c.b);
    EXPECT_TRUE(CGrayScaleFilter().Filter(a));
    EXPECT_EQ(a.GetR(0, 0), c.grey) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(a.GetG(0, 0), c.grey);
    EXPECT_EQ(a.GetB(0, 0), c.grey);
  }
}

TEST(GrayScaleFilter, MatchesTheDoubleFormulaOnRandomImagesWhereOpenCvRounds) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const CPixelArray source = RandomImage(97, 61, seed);
    CPixelArray a = source;
    ASSERT_TRUE(CGrayScaleFilter().Filter(a));
    const unsigned char* s = source.GetPixelPtr();
    for (long i = 0; i < a.GetSize(); i += 3) {
      // The order of the additions is part of the result: red plus green first, then blue. Another
      // grouping can round to the other side of a whole number and change the cut value by one.
      const int expected =
          static_cast<int>(std::trunc((s[i + 2] * 0.299 + s[i + 1] * 0.587) + s[i] * 0.114));
      ASSERT_EQ(a.GetPixelPtr()[i], expected) << "byte " << i << " seed " << seed;
    }
  }
  // OpenCV rounds in fixed point; the two part where the table says so.
  cv::Mat grey;
  cv::Mat mid(1, 1, CV_8UC3, cv::Scalar(128, 128, 128));
  cv::cvtColor(mid, grey, cv::COLOR_BGR2GRAY);
  EXPECT_EQ(grey.at<unsigned char>(0, 0), 128);
  CPixelArray a = OnePixel(128, 128, 128);
  CGrayScaleFilter().Filter(a);
  EXPECT_EQ(a.GetR(0, 0), 127);
}

TEST(BinarizeFilter, ThresholdsTheGreyValueSigned) {
  // A pixel turns black when its grey is below the threshold, else white. Value 128 has grey 127
  // and is black at threshold 128. The thresholds -5, 256 and 1000 show that the comparison is
  // made on ints: cut to a byte, 256 would become 0 and turn everything white.
  struct Case {
    int threshold, value, out;
  } cases[] = {{128, 128, 0}, {128, 129, 255}, {0, 0, 255}, {-5, 0, 255},
               {256, 255, 0}, {255, 255, 255}, {1, 1, 0},   {1000, 255, 0}};
  for (const Case& c : cases) {
    CPixelArray a = OnePixel(c.value, c.value, c.value);
    EXPECT_TRUE(CBinarizeFilter(c.threshold).Filter(a));
    EXPECT_EQ(a.GetR(0, 0), c.out) << c.threshold << " " << c.value;
    EXPECT_EQ(a.GetG(0, 0), c.out);
    EXPECT_EQ(a.GetB(0, 0), c.out);
  }
}

TEST(BinarizeFilter, AgreesWithGreyThenThresholdOnRandomImages) {
  const CPixelArray source = RandomImage(64, 48, 7);
  // The ends of the range are included: at 0 no grey is below the threshold, at 256 every grey is.
  for (int t : {0, 1, 77, 128, 200, 256}) {
    CPixelArray grey = source, bw = source;
    CGrayScaleFilter().Filter(grey);
    CBinarizeFilter filter;
    filter.SetThreshold(t);
    filter.Filter(bw);
    for (long i = 0; i < bw.GetSize(); ++i)
      ASSERT_EQ(bw.GetPixelPtr()[i], grey.GetPixelPtr()[i] < t ? 0 : 255) << i;
  }
}

TEST(Filters, AnEmptyArrayPassesBoth) {
  CPixelArray empty;
  EXPECT_TRUE(CGrayScaleFilter().Filter(empty));
  EXPECT_TRUE(CBinarizeFilter(128).Filter(empty));
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetPixelPtr(), nullptr);
}

// The parameter holders keep their working operation pure.
static_assert(std::is_abstract_v<CAverageFilter>);
static_assert(std::is_abstract_v<CMedianFilter>);
static_assert(std::is_abstract_v<CGaussianFilter>);
static_assert(std::is_abstract_v<CLaplacianGaussianOperator>);
static_assert(std::is_abstract_v<CCannyOperator>);
static_assert(std::is_abstract_v<CSobelOperator>);
static_assert(std::is_abstract_v<CSUSANOperator>);
// These two have working operations and can be created directly, as the tests above do.
static_assert(!std::is_abstract_v<CBinarizeFilter> && !std::is_abstract_v<CGrayScaleFilter>);

struct Average : CAverageFilter {
  bool Filter(CPixelArray&) const override { return false; }
};
struct Median : CMedianFilter {
  bool Filter(CPixelArray&) const override { return false; }
};
struct Gaussian : CGaussianFilter {
  bool Filter(CPixelArray&) const override { return false; }
};
// Two operations need a body here, against one in the structs above.
struct Sobel : CSobelOperator {
  bool Filter(CPixelArray&) const override { return false; }
  bool CalcPoint(const CPixelArray&, int, C1DArray<C2DCoordinate>&) const override { return false; }
};

TEST(Filters, ParametersAreStoredAsGivenAndCopied) {
  Average average;
  Median median;
  Gaussian gaussian;
  Sobel sobel;
  CBinarizeFilter binarize;
  EXPECT_EQ(average.GetMaskSize(), 0);
  EXPECT_EQ(gaussian.GetVariance(), 0.0);
  EXPECT_EQ(sobel.GetThreshold(), 0);
  EXPECT_EQ(binarize.GetThreshold(), 0);
  // Out-of-range values are chosen on purpose: the setters must neither clamp nor reject them.
  average.SetMaskSize(-3);
  median.SetMaskSize(7);
  EXPECT_TRUE(gaussian.SetVariance(-2.5));
  sobel.SetThreshold(-9);
  binarize.SetThreshold(300);
  const Average a2(average);
  const Median m2 = median;
  Gaussian g2;
  // This goes through assignment, while the other copies are made by construction.
  g2 = gaussian;
  const Sobel s2(sobel);
  const CBinarizeFilter b2(binarize);
  EXPECT_EQ(a2.GetMaskSize(), -3);
  EXPECT_EQ(m2.GetMaskSize(), 7);
  EXPECT_EQ(g2.GetVariance(), -2.5);
  EXPECT_EQ(s2.GetThreshold(), -9);
  EXPECT_EQ(b2.GetThreshold(), 300);
}

TEST(Filters, AnOperatorIsDestroyedWholeThroughEitherBase) {
  // It has to be static, because a member of a local class cannot use the automatic variables of
  // the enclosing function.
  static int destroyed = 0;
  struct Counted : Sobel {
    ~Counted() override { ++destroyed; }
  };
  // Each delete goes through a different base pointer, so both bases need a virtual destructor;
  // without one the delete would be undefined. Each must add exactly one to the count.
  CImageFilter* f = new Counted;
  delete f;
  CFeatureOperator* o = new Counted;
  delete o;
  EXPECT_EQ(destroyed, 2);
}

}  // namespace

namespace {

// Every colour of the 2^24 gives the double formula's grey value.
TEST(GrayScaleFilter, EveryColourMatchesTheDoubleFormula) {
  CPixelArray a;
  // 256 x 65536 pixels are 2^24, one for each colour, in about 50 MB.
  ASSERT_TRUE(a.Resize(256, 256 * 256));
  unsigned char* p = a.GetPixelPtr();
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b, p += 3) {
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
      }
  ASSERT_TRUE(CGrayScaleFilter().Filter(a));
  // The first pass left the pointer at the end of the data. The second pass must nest its loops in
  // the same order, as the position alone tells which colour a pixel had.
  p = a.GetPixelPtr();
  // Mismatches are counted so that a broken filter gives one failure, not millions of messages.
  int wrong = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b, p += 3)
        wrong += p[0] != static_cast<int>((r * 0.299 + g * 0.587) + b * 0.114);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
