// PhotoConvert end to end on synthetic photographs: the output at true
// scale, measured with OpenCV's cornerSubPix from the true places of the
// band corners and the piece vertices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "img/image.h"
#include "photrace/photo_converter.h"
#include "synthetic.h"

namespace {

using photrace::ConversionProgressDialog;
using photrace::LatticeGeometry;
using photrace::PhotoConverter;

// 60 dpi and cells of 80 x 80 mm: 1360 / 17 and 1280 * 0.0625 are both 80.
LatticeGeometry DefaultLattice() {
  LatticeGeometry lattice;
  EXPECT_TRUE(photrace::LatticeGeometryFill(lattice, 60, 1360.0 / 17, 1280 * 0.0625));
  return lattice;
}

class ConversionOfPhotographs : public testing::TestWithParam<SyntheticVariant> {};

// Converts each synthetic photograph and measures, in millimetres, how far the corners in the
// written file lie from their known places.
TEST_P(ConversionOfPhotographs, OutputAtTrueScale) {
  const SyntheticVariant& v = GetParam();
  SyntheticPhoto photo = SyntheticRender(v.name, v.options, v.extension);
  ASSERT_FALSE(photo.image.empty()) << "render failed";
  LatticeGeometry lattice = DefaultLattice();
  std::string out = (SyntheticDir() / (std::string(v.name) + "_out.bmp")).string();
  PhotoConverter converter;
  ConversionProgressDialog progress;
  ASSERT_TRUE(converter.PhotoConvert(photo.image, out, lattice, progress));
  EXPECT_EQ(progress.Position(), 100);
  photrace::PhotoScanResult result = converter.PhotoConverterResultGet();
  EXPECT_EQ(result.outputPath, out);
  EXPECT_EQ(result.dpi, 60);
  // 17 cells of 80 mm at 60 dpi are 3212.6 pixels and 16 cells are 3023.6; both are cut to whole
  // pixels.
  EXPECT_EQ(result.width, 3212);
  EXPECT_EQ(result.height, 3023);

  cv::Mat image = cv::imread(out, cv::IMREAD_GRAYSCALE);
  ASSERT_EQ(image.cols, 3212);
  ASSERT_EQ(image.rows, 3023);
  // One output pixel is 1/dpi inch: true places in output pixels.
  const double scale = 60 / 25.4;
  // A marker sits at the middle of its cell: column 0 is 40 mm in, about 94.5 output pixels.
  std::vector<cv::Point2f> truth;
  for (const auto& p : photo.truth.points)
    if (p.visible) truth.emplace_back((p.j + 0.5) * 80 * scale, (p.i + 0.5) * 80 * scale);
  // Taken before the vertices join the list, so that the two kinds can be counted apart.
  size_t corners = truth.size();
  for (const auto& piece : photo.truth.pieces)
    for (const auto& vertex : piece)
      if (vertex[2] != 0) truth.emplace_back(vertex[0] * scale, vertex[1] * scale);
  // Enough places of each kind must be visible, or a handful of points could meet the error
  // bounds.
  ASSERT_GT(corners, 60u);
  ASSERT_GT(truth.size(), corners + 4);
  // cornerSubPix refines its points in place, so it starts from the true places and the distance
  // moved is the error.
  std::vector<cv::Point2f> found = truth;
  cv::cornerSubPix(image, found, cv::Size(7, 7), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 50, 0.001));
  std::vector<double> errors;
  // Dividing by scale turns pixels into millimetres; one output pixel is about 0.42 mm.
  for (size_t k = 0; k < truth.size(); ++k)
    errors.push_back(std::hypot(found[k].x - truth[k].x, found[k].y - truth[k].y) / scale);
  std::vector<double> sorted = errors;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted[sorted.size() / 2], worst = sorted.back();
  RecordProperty("median_mm", std::to_string(median));
  RecordProperty("worst_mm", std::to_string(worst));
  // For degraded variants only the worst place is bounded, with a wider limit.
  if (v.degraded) {
    EXPECT_LE(worst, 1.5) << v.name;
  } else {
    EXPECT_LE(worst, 1.0) << v.name;
    EXPECT_LE(median, 0.4) << v.name;
  }
  std::printf("%s: %zu places, median %.3f mm, worst %.3f mm\n", v.name, errors.size(), median,
              worst);
}

// googletest builds the test names from this, so variant names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, ConversionOfPhotographs, testing::ValuesIn(kSyntheticVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// Tests both sides of the limit with one converter. The first conversion also leaves the result
// that the refused one must not replace.
TEST(PhotoConvert, ExactlyTheSizeLimitIsConvertedOneMoreFailsBeforeProgress) {
  // 5000 x 1240 is exactly 6,200,000 pixels.
  SyntheticPhoto photo = SyntheticRender("width_5000", "seed=8 width=5000 height=1240 angle=-2");
  ASSERT_FALSE(photo.image.empty());
  LatticeGeometry lattice = DefaultLattice();
  PhotoConverter converter;
  ConversionProgressDialog progress;
  std::string out = (SyntheticDir() / "limit_out.jpg").string();
  ASSERT_TRUE(converter.PhotoConvert(photo.image, out, lattice, progress));

  // 688,889 x 9 = 6,200,001 pixels, and only the header is whole: the
  // size is refused from the header, before anything is decoded or shown.
  std::string big = (SyntheticDir() / "too_big.bmp").string();
  {
    std::ofstream f(big, std::ios::binary);
    // Written byte by byte, low byte first, so the file does not depend on the host's byte order.
    auto le32 = [&](uint32_t v) {
      for (int k = 0; k < 4; ++k) f.put(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    auto le16 = [&](uint16_t v) {
      f.put(static_cast<char>(v & 0xff));
      f.put(static_cast<char>(v >> 8));
    };
    // BMP rows are padded to a multiple of 4 bytes: 688889 * 3 = 2066667 becomes 2066668.
    const uint32_t width = 688889, height = 9, row = (width * 3 + 3) / 4 * 4;
    f.write("BM", 2);
    // The 54 bytes are the 14 of the file header and the 40 of the info header; the pixels start
    // right after them.
    le32(54 + row * height);
    le32(0);
    le32(54);
    le32(40);
    le32(width);
    le32(height);
    le16(1);
    le16(24);
    le32(0);
    le32(row * height);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    // The header announces 18,600,012 bytes of pixels, but only 1000 follow.
    f.write(std::string(1000, '\x80').data(), 1000);
  }
  CImage header;
  CLoadOption headerOnly;
  headerOnly.SetLoadOnlyHeader(true);
  ASSERT_EQ(header.Load(big.c_str(), headerOnly), 1);
  // Checks the premise first: if the size were read wrongly, the refusal below could have another
  // cause.
  ASSERT_EQ(static_cast<long long>(header.GetWidth()) * header.GetHeight(), 6200001);
  ConversionProgressDialog refused;
  std::string none = (SyntheticDir() / "too_big_out.bmp").string();
  EXPECT_FALSE(converter.PhotoConvert(big, none, lattice, refused));
  // No update at all means the refusal came before the first position was shown.
  EXPECT_EQ(refused.PositionUpdates(), 0);
  EXPECT_FALSE(std::filesystem::exists(none));
  // The failure leaves the last success as the result.
  EXPECT_EQ(converter.PhotoConverterResultGet().outputPath, out);
}

// One converter goes through a success and then four failures. The last position shown tells how
// far a run got.
TEST(PhotoConvert, FailuresAndCancelKeepThePreviousResult) {
  SyntheticPhoto photo = SyntheticRender("upright", "seed=1");
  ASSERT_FALSE(photo.image.empty());
  LatticeGeometry lattice = DefaultLattice();
  PhotoConverter converter;
  {
    ConversionProgressDialog progress;
    ASSERT_TRUE(converter.PhotoConvert(photo.image, (SyntheticDir() / "first.bmp").string(),
                                       lattice, progress));
  }
  // A file that is no picture fails in the first step, after 20 is shown.
  std::string junk = (SyntheticDir() / "junk.jpg").string();
  std::ofstream(junk) << "no picture";
  ConversionProgressDialog progress;
  EXPECT_FALSE(
      converter.PhotoConvert(junk, (SyntheticDir() / "junk_out.bmp").string(), lattice, progress));
  EXPECT_EQ(progress.Position(), 20);

  // An extension the save does not know fails the conversion.
  ConversionProgressDialog unknown;
  EXPECT_FALSE(
      converter.PhotoConvert(photo.image, (SyntheticDir() / "out.xyz").string(), lattice, unknown));
  // Position 80 belongs to the save, so the steps before it had succeeded.
  EXPECT_EQ(unknown.Position(), 80);

  // Cancel pressed while the file is saved: the file stays, the conversion
  // reports failure and the result is the earlier one.
  ConversionProgressDialog cancelled;
  // The callback cancels its own dialog, which ties the request to a known position instead of to
  // timing.
  cancelled.onPosition = [&](int percent) {
    if (percent == 80) cancelled.CancelRequest();
  };
  std::string second = (SyntheticDir() / "second.bmp").string();
  EXPECT_FALSE(converter.PhotoConvert(photo.image, second, lattice, cancelled));
  // Together with the next check: an output file on disk is no proof that the conversion
  // succeeded.
  EXPECT_TRUE(std::filesystem::exists(second));
  EXPECT_EQ(converter.PhotoConverterResultGet().outputPath,
            (SyntheticDir() / "first.bmp").string());

  // Cancel during detection stops before the fit.
  ConversionProgressDialog early;
  early.onPosition = [&](int percent) {
    if (percent == 20) early.CancelRequest();
  };
  EXPECT_FALSE(
      converter.PhotoConvert(photo.image, (SyntheticDir() / "third.bmp").string(), lattice, early));
  // The position stays at 20 because no later step was reached.
  EXPECT_EQ(early.Position(), 20);
}

TEST(PhotoConvert, SavedFileCarriesTheDpi) {
  SyntheticPhoto photo = SyntheticRender("upright", "seed=1");
  ASSERT_FALSE(photo.image.empty());
  LatticeGeometry lattice;
  ASSERT_TRUE(photrace::LatticeGeometryFill(lattice, 30, 80, 80));
  // 17 cells of 80 mm at 30 dpi are 1606.3 pixels and 16 cells are 1511.8, again cut to whole
  // pixels.
  EXPECT_EQ(lattice.outputWidth, 1606);
  EXPECT_EQ(lattice.outputHeight, 1511);
  PhotoConverter converter;
  ConversionProgressDialog progress;
  std::string out = (SyntheticDir() / "dpi30.jpg").string();
  ASSERT_TRUE(converter.PhotoConvert(photo.image, out, lattice, progress));
  CImage saved;
  CLoadOption headerOnly;
  // Size and resolution both come from the header, so the pixels need not be decoded.
  headerOnly.SetLoadOnlyHeader(true);
  ASSERT_EQ(saved.Load(out.c_str(), headerOnly), 1);
  CImageInfo info;
  saved.GetInfo(info);
  EXPECT_EQ(info.GetWidth(), 1606);
  EXPECT_EQ(info.GetResolutionX(), 30);
  EXPECT_EQ(info.GetResolutionY(), 30);
}

}  // namespace
