// Independent checks: OpenCV reads and writes the same files as the library
// (pixels exactly for lossless formats, within 2 levels for JPEG), its
// clockwise quarter turn equals Rotate(90), and ImageMagick's identify reads
// the resolution that Save wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "img/tests/img_fixtures.h"

#ifdef IMG_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

using img_test::MaxDifference;
using img_test::Pattern;
using img_test::SameBytes;
using img_test::SaveArray;
using img_test::TestFolder;

#ifdef IMG_HAVE_OPENCV

// OpenCV keeps pixels as blue, green, red rows top first, like CPixelArray.
CPixelArray FromMat(const cv::Mat& m) {
  CPixelArray a(m.cols, m.rows);
  for (int r = 0; r < m.rows; ++r)
    std::memcpy(a.GetPixelPtr() + static_cast<size_t>(r) * m.cols * 3, m.ptr(r),
                static_cast<size_t>(m.cols) * 3);
  return a;
}

cv::Mat ToMat(const CPixelArray& a) {
  cv::Mat m(a.GetHeight(), a.GetWidth(), CV_8UC3);
  for (int r = 0; r < m.rows; ++r)
    std::memcpy(m.ptr(r), a.GetPixelPtr() + static_cast<size_t>(r) * m.cols * 3,
                static_cast<size_t>(m.cols) * 3);
  return m;
}

// A picture with some texture: gradients and a few hard edges.
cv::Mat Scene(int width, int height) {
  cv::Mat m(height, width, CV_8UC3);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      cv::Vec3b& p = m.at<cv::Vec3b>(r, c);
      p[0] = static_cast<unsigned char>(c * 255 / width);
      p[1] = static_cast<unsigned char>(r * 255 / height);
      p[2] = static_cast<unsigned char>(((r / 8 + c / 8) % 2) * 200 + 20);
    }
  }
  return m;
}

TEST(OpenCvOracle, LoadReadsWhatImreadReads) {
  TestFolder dir;
  const cv::Mat scene = Scene(97, 61);
  struct Case {
    const char* name;
    int tolerance;
  } cases[] = {{"o.bmp", 0}, {"o.png", 0}, {"o.tiff", 0}, {"o.jpg", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    ASSERT_TRUE(cv::imwrite(path, scene));
    const cv::Mat theirs = cv::imread(path, cv::IMREAD_COLOR);
    ASSERT_FALSE(theirs.empty());
    CImage image;
    ASSERT_EQ(image.Load(path.c_str(), CLoadOption()), 1);
    CPixelArray ours;
    ASSERT_TRUE(image.GetPixel(ours, nullptr));
    EXPECT_LE(MaxDifference(ours, FromMat(theirs)), c.tolerance);
  }
}

TEST(OpenCvOracle, SavedBmpReadsBackEqual) {
  TestFolder dir;
  const CPixelArray pixels = Pattern(33, 17);
  ASSERT_TRUE(SaveArray(pixels, dir / "made.bmp"));
  const cv::Mat theirs = cv::imread(dir / "made.bmp", cv::IMREAD_COLOR);
  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(SameBytes(FromMat(theirs), pixels));
}

TEST(OpenCvOracle, RotateNinetyIsOpenCvsClockwiseTurn) {
  const CPixelArray pixels = Pattern(29, 14);
  CImage image;
  ASSERT_TRUE(image.Create(pixels));
  ASSERT_TRUE(image.Rotate(90));
  CPixelArray ours;
  ASSERT_TRUE(image.GetPixel(ours, nullptr));
  cv::Mat theirs;
  cv::rotate(ToMat(pixels), theirs, cv::ROTATE_90_CLOCKWISE);
  EXPECT_TRUE(SameBytes(ours, FromMat(theirs)));
}

#endif  // IMG_HAVE_OPENCV

#ifdef IMG_IDENTIFY

// What identify prints for the file with the format given, or "" when it
// fails.
std::string Identify(const std::string& path, const std::string& format) {
  const std::string command =
      std::string(IMG_IDENTIFY) + " " + format + " '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char buffer[128] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  pclose(pipe);
  return std::string(buffer, n);
}

// identify's "x y" resolution in dots per inch, or "" when it fails.
std::string IdentifyDpi(const std::string& path) {
  const std::string text = Identify(path, "-units PixelsPerInch -format '%x %y'");
  double x = 0;
  double y = 0;
  if (std::sscanf(text.c_str(), "%lf %lf", &x, &y) != 2) return "";
  // A BMP keeps pixels per metre: 60 dots per inch are 2362 of them, 59.99.
  return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
}

TEST(IdentifyOracle, ReadsTheResolutionSaveWrote) {
  TestFolder dir;
  for (const char* name : {"r.jpg", "r.bmp", "r.tif"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SaveArray(Pattern(20, 10), dir / name, 60));
    EXPECT_EQ(IdentifyDpi(dir / name), "60 60");
  }
}

// Each depth in each format that holds it: identify reads the bits per
// channel and the channels, and a BMP's header its bits per pixel; a depth
// the format cannot hold writes nothing.
TEST(IdentifyOracle, ReadsTheDepthSaveWrote) {
  TestFolder dir;
  CImage image;
  ASSERT_TRUE(image.Create(Pattern(9, 7)));
  struct Case {
    int bits;
    const char* name;
    const char* seen;  // identify's "%z %[channels]"; "" when nothing is written
    int bmpBits;       // the BMP header's bits per pixel
  } cases[] = {
      {1, "1.bmp", "1 srgb", 1},   {1, "1.tif", "1 gray", 0},   {1, "1.jpg", "", 0},
      {1, "1.ppm", "", 0},         {8, "8.bmp", "8 srgb", 8},   {8, "8.tif", "8 gray", 0},
      {8, "8.jpg", "8 gray", 0},   {8, "8.ppm", "", 0},         {24, "24.bmp", "8 srgb", 24},
      {24, "24.tif", "8 srgb", 0}, {24, "24.ppm", "8 srgb", 0}, {32, "32.tif", "8 srgba", 0},
      {32, "32.bmp", "", 0},       {32, "32.jpg", "", 0},       {64, "64.tif", "16 srgba", 0},
      {64, "64.bmp", "", 0},       {64, "64.ppm", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSaveOption option;
    ASSERT_TRUE(option.SetBitsPerPixel(c.bits));
    const std::string path = dir / c.name;
    EXPECT_EQ(image.Save(path.c_str(), option), c.seen[0] != 0 ? 1 : -1);
    if (c.seen[0] == 0) {
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    EXPECT_EQ(Identify(path, "-format '%z %[channels]'"), c.seen);
    if (c.bmpBits != 0) {
      std::ifstream in(path, std::ios::binary);
      unsigned char header[30] = {};
      in.read(reinterpret_cast<char*>(header), sizeof header);
      EXPECT_EQ(header[28] | (header[29] << 8), c.bmpBits);
    }
  }
}

#endif  // IMG_IDENTIFY

}  // namespace
