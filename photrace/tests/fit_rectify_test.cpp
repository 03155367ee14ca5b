// The camera fit and the resampling, on exact data and against OpenCV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "coordix/numerics.h"
#include "img/image.h"
#include "photrace/marker_detector.h"
#include "photrace/numerics.h"
#include "photrace/photo_converter.h"
#include "photrace/rectify.h"
#include "photrace/sheet_camera_fit.h"
#include "synthetic.h"

namespace {

using namespace photrace;

// Pairs seen by a known camera (parameters 1-based, as the fit holds them).
MarkerPointList ExactPairs(const double* p, const std::vector<std::pair<double, double>>& sheet) {
  std::vector<double> s, im;
  for (auto [x, y] : sheet) {
    double u, v;
    // u and v are measured from the photograph's centre, as the marker list holds them; the OpenCV
    // comparison adds W / 2 and H / 2 to get pixels from the corner.
    EXPECT_TRUE(SheetModelProject(x, y, p, u, v));
    // Both lists are flat, x before y, and grow together, so pair k sits at 2k and 2k + 1 in each.
    s.insert(s.end(), {x, y});
    im.insert(im.end(), {u, v});
  }
  MarkerPointList list;
  list.Fill(s, im);
  return list;
}

// Of 16 rows and 17 columns, 189 apart and centred on the origin, only rows 0 to 2, 14 and 15 and
// columns 15 and 16 are kept: 5 * 17 + 11 * 2 = 107 points. The middle stays empty, so the fit has
// to work from a band along three sides. Column 0 lies at x = -1512, row 0 at y = -1417.5.
std::vector<std::pair<double, double>> BandGrid() {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 17; ++j)
      if (i <= 2 || i >= 14 || j >= 15) pts.push_back({(j - 8) * 189.0, (i - 7.5) * 189.0});
  return pts;
}

TEST(SheetCameraFit, RecoversAKnownCamera) {
  struct Case {
    const char* name;
    // Index 0 is unused; 1 is the focal length, 2 and 3 are k1 and k2, 4 to 6 the rotation vector
    // and 7 to 9 the translation, with the distance in 9.
    double p[10];
  };
  for (const Case& c :
       {Case{"square to the sheet", {0, 1800, 0, 0, 0, 0, 0.05, 20, -10, 5200}},
        Case{"tilted 30 degrees", {0, 1700, -0.2, 0.05, 0.5, 0.1, 0.3, 100, 40, 6000}},
        Case{"tilted 20 degrees, pincushion", {0, 2100, 0.1, 0, -0.2, 0.3, -1.4, -50, 0, 7000}}}) {
    MarkerPointList pairs = ExactPairs(c.p, BandGrid());
    SheetCameraModel model;
    ASSERT_TRUE(SheetCameraFitSized(2000, 1500, pairs, model)) << c.name;
    // Square to the sheet only f / distance is seen, not the two apart.
    double scale = c.p[5] == 0 ? model.translation[2] / c.p[9] : 1.0;
    // Only the first case has p[5] = 0 and so a scale other than 1. A fit of f = 1750 at distance
    // 5055.6 gives scale 0.9722, and 1750 / 0.9722 is the expected 1800.
    EXPECT_NEAR(model.focal / scale, c.p[1], 1e-3 * c.p[1]) << c.name;
    EXPECT_NEAR(model.k1, c.p[2], 1e-3) << c.name;
    EXPECT_NEAR(model.k2, c.p[3], 1e-2) << c.name;
    double r[9];
    RotationVectorToMatrix(c.p + 4, r);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(model.rotation[k], r[k], 1e-4) << c.name;
    // The tolerance follows the distance (5.2 for 5200), because the sideways shifts are small and
    // one of them is 0, where a tolerance relative to the value itself would allow nothing.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(model.translation[k] / scale, c.p[7 + k], 1e-3 * c.p[9]) << c.name;
  }
}

TEST(SheetCameraFit, StartValuesOfASquareView) {
  double p[10] = {0, 1800, 0, 0, 0, 0, 0.2, 20, -10, 5000};
  MarkerPointList pairs = ExactPairs(p, BandGrid());
  double start[10];
  ASSERT_TRUE(SheetCameraInitialEstimate(start, 2000, 1500, pairs));
  // Both perspective ratios are tiny: f = (width + height) / 2, no
  // distortion, the rotation of the homography.
  EXPECT_EQ(start[1], 1750);
  EXPECT_EQ(start[2], 0);
  EXPECT_EQ(start[3], 0);
  // The turn of 0.2 lies within the sheet's plane, so it shows only in the third rotation
  // component.
  EXPECT_NEAR(start[6], 0.2, 1e-9);
  // This view fixes only f / distance, so the start focal length of 1750 pulls the distance along:
  // 5000 * 1750 / 1800 = 4861.1.
  EXPECT_NEAR(start[9], 5000 * 1750 / 1800.0, 1e-6);
}

TEST(SheetCameraFit, FourPairsAndFailures) {
  double p[10] = {0, 1800, 0, 0, 0.3, -0.2, 0.1, 20, -10, 5200};
  MarkerPointList four =
      ExactPairs(p, {{-1500, -1400}, {1500, -1400}, {1500, 1400}, {-1400, 1300}});
  SheetCameraModel model;
  // A homography has eight unknowns and each pair gives two equations: four pairs are just enough,
  // three give only six.
  EXPECT_TRUE(SheetCameraFitSized(2000, 1500, four, model));
  MarkerPointList three = ExactPairs(p, {{-1500, -1400}, {1500, -1400}, {1500, 1400}});
  EXPECT_FALSE(SheetCameraFitSized(2000, 1500, three, model));
  // Points on one line form no homography.
  MarkerPointList line = ExactPairs(p, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}});
  EXPECT_FALSE(SheetCameraFitSized(2000, 1500, line, model));
  // Non-finite photograph points never become a camera.
  MarkerPointList bad;
  // The first four pairs are a plain square seen at half size, which would do by themselves; only
  // the fifth holds the NaN, so one bad pair must fail the whole fit.
  bad.Fill({-100, -100, 100, -100, 100, 100, -100, 100, 0, 0},
           {-50, -50, 50, -50, 50, 50, -50, 50, NAN, 0});
  EXPECT_FALSE(SheetCameraFitSized(2000, 1500, bad, model));
  // A sheet behind the camera is no camera either.
  MarkerPointList behind;
  behind.Fill({-100, -100, 100, -100, 100, 100, -100, 100, 0, 10},
              {-50, -50, 50, -50, 50, 50, -50, 50, 0, 5});
  double q[10];
  // A homography is known only up to its sign, and the other sign puts the same points on a sheet
  // behind the camera. The estimate may give up, but if it succeeds the distance must be positive.
  if (SheetCameraInitialEstimate(q, 2000, 1500, behind)) {
    EXPECT_GT(q[9], 0);
  }
}

TEST(SheetCameraFit, AStepWithEqualChiSquareFails) {
  double p[10] = {0, 1800, 0, 0, 0.3, 0.1, 0, 0, 0, 5000};
  MarkerPointList pairs = ExactPairs(p, BandGrid());
  // The list is 1-based like the parameters, so its first 0 is a filler and all nine parameters
  // are fitted.
  std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  double** covar = NrDoubleMatrixAlloc(1, 9, 1, 9);
  double** alpha = NrDoubleMatrixAlloc(1, 9, 1, 9);
  // A negative lambda marks the first call, the one that sets up the fit, as in the
  // Levenberg-Marquardt routine of Numerical Recipes.
  double chisq = -1, lambda = -1;
  // The exact parameters: chi-square 0, the step changes nothing and the
  // tentative chi-square equals the old one.
  ASSERT_TRUE(SheetFitStep(p, list.data(), 9, covar, alpha, &chisq, &lambda, pairs));
  // Exact zero can be asked for because the pairs were made by the same projection with the same
  // parameters, so each residual cancels to the last bit.
  EXPECT_EQ(chisq, 0.0);
  EXPECT_DOUBLE_EQ(lambda, 1.0);
  // Lambda 0 marks the closing call, which takes no further step but fills the covariance matrix.
  lambda = 0;
  EXPECT_TRUE(SheetFitStep(p, list.data(), 9, covar, alpha, &chisq, &lambda, pairs));
  // A list naming a parameter twice is refused.
  std::vector<int> twice = {0, 1, 1, 3, 4, 5, 6, 7, 8, 9};
  // A new fit is begun so that this list is taken up from the start; it names parameter 1 twice
  // and leaves out 2.
  lambda = -1;
  EXPECT_FALSE(SheetFitStep(p, twice.data(), 9, covar, alpha, &chisq, &lambda, pairs));
  NrDoubleMatrixFree(covar, 1, 9, 1, 9);
  NrDoubleMatrixFree(alpha, 1, 9, 1, 9);
}

// ---- resampling ----

CPixelArray Ramp(int w, int h) {
  // Each channel is linear in row and column, so a blended value can be worked out by hand. On 4 x
  // 4 pixels the values stay between 0 and 200 and do not wrap.
  CPixelArray a(w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      a.SetB(r, c, static_cast<unsigned char>(10 * c + r));
      a.SetG(r, c, static_cast<unsigned char>(20 * r + c));
      a.SetR(r, c, static_cast<unsigned char>(200 - 5 * c));
    }
  return a;
}

// A one-pixel output whose sheet point lands at (px, py) of a 4 x 4 source.
RectifiedImage SampleAt(double px, double py, double t3 = 1.0) {
  LatticeGeometry lattice;
  lattice.outputWidth = lattice.outputHeight = 1;
  lattice.dpi = 60;
  SheetCameraModel model;
  // With focal length 1, no turn and t3 = 1, the source position is sheet point + shift + 2, half
  // the source width. For px = 1.5 the shift is 0 and -0.5 + 0 + 2 = 1.5.
  model.focal = 1.0;
  // k % 4 == 0 picks entries 0, 4 and 8, the diagonal of the row-major matrix.
  for (int k = 0; k < 9; ++k) model.rotation[k] = k % 4 == 0 ? 1.0 : 0.0;
  // Sheet point (-0.5, -0.5) of the single output pixel.
  model.translation[0] = (px - 2.0 + 0.5) * t3;
  model.translation[1] = (py - 2.0 + 0.5) * t3;
  model.translation[2] = t3;
  RectifiedImage out;
  EXPECT_TRUE(ImageRectifyPixels(out, Ramp(4, 4), lattice, model));
  return out;
}

TEST(ImageRectify, EdgesOfThePhotograph) {
  struct Case {
    const char* name;
    double px, py, t3;
    int b, g, r;
  };
  // Output pixels with no source pixel are filled with this grey in all three channels.
  const int grey = 128;
  for (const Case& c : {
           // Blended at column 1.5, row 1.25: blue 15 + 1.25 = 16.25 gives 16, green 25 + 1.5 =
           // 26.5 gives 27, red 200 - 7.5 = 192.5 gives 193. On the last column or row there is no
           // neighbour to blend with, so one pixel is copied and the other fraction dropped too:
           // column 3, row 1.25 gives the pixel of row 1, with blue 30 + 1 = 31.
           Case{"inside, blended", 1.5, 1.25, 1, 16, 27, 193},
           Case{"last column copied", 3.0, 1.25, 1, 31, 23, 185},
           Case{"last row copied", 1.5, 3.0, 1, 13, 61, 195},
           Case{"px = W is outside", 4.0, 1.0, 1, grey, grey, grey},
           Case{"negative px is outside", -0.01, 1.0, 1, grey, grey, grey},
           Case{"behind the camera", 1.5, 1.5, -1, grey, grey, grey},
       }) {
    RectifiedImage out = SampleAt(c.px, c.py, c.t3);
    EXPECT_EQ(out.pixels.GetB(0, 0), c.b) << c.name;
    EXPECT_EQ(out.pixels.GetG(0, 0), c.g) << c.name;
    EXPECT_EQ(out.pixels.GetR(0, 0), c.r) << c.name;
    EXPECT_EQ(out.resolutionX, 60);
  }
  // On the camera's plane (Z = 0).
  LatticeGeometry lattice;
  lattice.outputWidth = lattice.outputHeight = 1;
  SheetCameraModel flat;
  // The translation keeps its initial zero, so there is no depth to divide by, and the pixel must
  // come out grey.
  flat.focal = 1;
  RectifiedImage out;
  ASSERT_TRUE(ImageRectifyPixels(out, Ramp(4, 4), lattice, flat));
  EXPECT_EQ(out.pixels.GetG(0, 0), grey);
  // Nothing to sample from, or no output size.
  EXPECT_FALSE(ImageRectifyPixels(out, CPixelArray(), lattice, flat));
  lattice.outputWidth = 0;
  EXPECT_FALSE(ImageRectifyPixels(out, Ramp(4, 4), lattice, flat));
}

// ---- against OpenCV on a photograph ----

struct Fitted {
  SyntheticPhoto photo;
  MarkerPointList points;
  SheetCameraModel model;
  CPixelArray pixels;
};

// Renders the named photograph, loads it, detects its markers and fits the camera to them. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failed step the later ones still run.
Fitted FitPhoto(const char* name, const char* options) {
  Fitted f;
  f.photo = SyntheticRender(name, options);
  EXPECT_FALSE(f.photo.image.empty());
  CImage image;
  EXPECT_EQ(image.Load(f.photo.image.c_str()), 1);
  image.GetPixel(f.pixels);
  LatticeGeometry lattice;
  // The remap test fills its lattice with the same three values, so the camera fitted here is in
  // the sheet units it resamples with.
  LatticeGeometryFill(lattice, 60, 80, 80);
  EXPECT_TRUE(MarkerPointsDetectPixels(f.pixels, lattice, f.points));
  EXPECT_TRUE(SheetCameraFit(image, f.points, f.model));
  return f;
}

TEST(OpenCvOracle, HomographyAgreesWithFindHomography) {
  for (auto [name, options] :
       {std::pair{"upright", "seed=1"}, std::pair{"tilted_30", "seed=4 tilt=30 tiltaxis=20"}}) {
    Fitted f = FitPhoto(name, options);
    double h[9];
    ASSERT_TRUE(SheetHomographyEstimate(f.points, h));
    std::vector<cv::Point2d> sheet, image;
    for (int k = 0; k < f.points.Count(); ++k) {
      sheet.emplace_back(f.points.SheetX(k), f.points.SheetY(k));
      image.emplace_back(f.points.ImageX(k), f.points.ImageY(k));
    }
    // Method 0 is the plain least-squares fit over all points, with no outlier rejection.
    cv::Mat ref = cv::findHomography(sheet, image, 0);
    double worst = 0;
    // The two matrices may differ by a common factor, so the points they map to are compared, not
    // their entries. The worst distance over all markers counts.
    for (const auto& s : sheet) {
      auto map = [&](const double* m) {
        double w = m[6] * s.x + m[7] * s.y + m[8];
        return cv::Point2d((m[0] * s.x + m[1] * s.y + m[2]) / w,
                           (m[3] * s.x + m[4] * s.y + m[5]) / w);
      };
      cv::Point2d a = map(h), b = map(ref.ptr<double>());
      worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y));
    }
    EXPECT_LT(worst, 0.5) << name;
  }
}

TEST(OpenCvOracle, CameraAgreesWithCalibrateCamera) {
  for (auto [name, options] :
       {std::pair{"tilted_30", "seed=4 tilt=30 tiltaxis=20"},
        std::pair{"degraded_jpeg_tilt",
                  "seed=10 tilt=25 tiltaxis=-60 k1=-0.1 quality=75 noise=3"}}) {
    Fitted f = FitPhoto(name, options);
    const int W = f.pixels.GetWidth(), H = f.pixels.GetHeight();
    std::vector<std::vector<cv::Point3f>> object(1);
    std::vector<std::vector<cv::Point2f>> image(1);
    for (int k = 0; k < f.points.Count(); ++k) {
      object[0].emplace_back(f.points.SheetX(k), f.points.SheetY(k), 0.f);
      // OpenCV measures from the corner of the photograph, the marker list from its centre, hence
      // the half width and height.
      image[0].emplace_back(f.points.ImageX(k) + W / 2.0, f.points.ImageY(k) + H / 2.0);
    }
    // The start focal length is the mean of width and height; the centre entries are exact, since
    // the flags below hold them fixed.
    cv::Mat K =
        (cv::Mat_<double>(3, 3) << (W + H) / 2.0, 0, W / 2.0, 0, (W + H) / 2.0, H / 2.0, 0, 0, 1);
    cv::Mat dist = cv::Mat::zeros(5, 1, CV_64F);
    std::vector<cv::Mat> rvecs, tvecs;
    // The flags cut OpenCV's camera down to the one fitted here: one focal length, k1, k2 and the
    // pose, with the centre fixed. With more freedom its residual could be lower for reasons that
    // say nothing about our fit.
    double rmsCv = cv::calibrateCamera(
        object, image, cv::Size(W, H), K, dist, rvecs, tvecs,
        cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_PRINCIPAL_POINT | cv::CALIB_FIX_ASPECT_RATIO |
            cv::CALIB_ZERO_TANGENT_DIST | cv::CALIB_FIX_K3,
        cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 300, 1e-12));
    // Our residual, from the fitted model.
    double p[10] = {0, f.model.focal, f.model.k1, f.model.k2};
    ::RotationMatrixToVector(f.model.rotation, p + 4);
    for (int k = 0; k < 3; ++k) p[7 + k] = f.model.translation[k];
    double sum = 0;
    for (int k = 0; k < f.points.Count(); ++k) {
      double u, v;
      ASSERT_TRUE(SheetModelProject(f.points.SheetX(k), f.points.SheetY(k), p, u, v));
      sum += std::pow(u - f.points.ImageX(k), 2) + std::pow(v - f.points.ImageY(k), 2);
    }
    // The squared distance is divided by the number of points, not of coordinates, which is how
    // OpenCV defines its own figure.
    double rmsOurs = std::sqrt(sum / f.points.Count());
    // The check is one-sided: our residual may be lower, but at most 0.01 percent higher than
    // OpenCV's.
    EXPECT_LE(rmsOurs, rmsCv * 1.0001 + 1e-9) << name;
    EXPECT_NEAR(f.model.focal, K.at<double>(0, 0), 2e-3 * K.at<double>(0, 0)) << name;
    EXPECT_NEAR(f.model.k1, dist.at<double>(0), 2e-3) << name;
    EXPECT_NEAR(f.model.k2, dist.at<double>(1), 1e-2) << name;
    cv::Mat R;
    cv::Rodrigues(rvecs[0], R);
    // k / 3 is the row and k % 3 the column: k = 5 is row 1, column 2.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f.model.rotation[k], R.at<double>(k / 3, k % 3), 1e-3);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(f.model.translation[k], tvecs[0].at<double>(k), 2e-3 * f.model.translation[2]);
    std::printf("%s: rms ours %.4f, OpenCV %.4f; f %.2f / %.2f; k1 %.5f / %.5f\n", name, rmsOurs,
                rmsCv, f.model.focal, K.at<double>(0, 0), f.model.k1, dist.at<double>(0));
  }
}

TEST(OpenCvOracle, RectificationAgreesWithRemap) {
  Fitted f = FitPhoto("barrel", "seed=5 k1=-0.25 angle=-4");
  LatticeGeometry lattice;
  LatticeGeometryFill(lattice, 60, 80, 80);
  RectifiedImage ours;
  ASSERT_TRUE(ImageRectifyPixels(ours, f.pixels, lattice, f.model));
  const int W = f.pixels.GetWidth(), H = f.pixels.GetHeight();
  const int OW = lattice.outputWidth, OH = lattice.outputHeight;
  cv::Mat mapX(OH, OW, CV_32F), mapY(OH, OW, CV_32F);
  const SheetCameraModel& m = f.model;
  for (int i = 0; i < OH; ++i)
    for (int j = 0; j < OW; ++j) {
      // The sheet's origin is the middle of the output. No half pixel is added, which matches the
      // point (-0.5, -0.5) of the single-pixel output above.
      double x = j - OW / 2.0, y = i - OH / 2.0;
      // The sheet is flat at height 0, so the third column of the rotation drops out.
      double X = m.rotation[0] * x + m.rotation[1] * y + m.translation[0];
      double Y = m.rotation[3] * x + m.rotation[4] * y + m.translation[1];
      double Z = m.rotation[6] * x + m.rotation[7] * y + m.translation[2];
      // The factor is 1 + k1 r2 + k2 r2 squared, applied to the position before the focal length.
      double xp = X / Z, yp = Y / Z, r2 = xp * xp + yp * yp, d = (m.k2 * r2 + m.k1) * r2 + 1;
      mapX.at<float>(i, j) = static_cast<float>(d * xp * m.focal + W / 2.0);
      mapY.at<float>(i, j) = static_cast<float>(d * yp * m.focal + H / 2.0);
    }
  // This matrix uses the pixel buffer in place, without a copy, so f must outlive it and the rows
  // must follow each other without padding.
  cv::Mat src(H, W, CV_8UC3, f.pixels.GetPixelPtr()), ref;
  cv::remap(src, ref, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(128, 128, 128));
  cv::Mat out(OH, OW, CV_8UC3, ours.pixels.GetPixelPtr());
  long compared = 0, beyond = 0;
  for (int i = 0; i < OH; ++i)
    for (int j = 0; j < OW; ++j) {
      // At px = -0.5, for example, ours is plain grey, while OpenCV mixes column 0 with the grey
      // border.
      float px = mapX.at<float>(i, j), py = mapY.at<float>(i, j);
      // The copied last row and column, and OpenCV's blend with its border.
      if ((px > -1 && px < 0) || (py > -1 && py < 0) || (px >= W - 1 && px < W) ||
          (py >= H - 1 && py < H))
        continue;
      ++compared;
      // A difference of up to 3 levels is allowed because cv::remap rounds the blending fractions.
      for (int c = 0; c < 3; ++c)
        if (std::abs(out.at<cv::Vec3b>(i, j)[c] - ref.at<cv::Vec3b>(i, j)[c]) > 3) ++beyond;
    }
  // More than nine tenths of the pixels must have been compared, or a map that skips nearly
  // everything would pass.
  EXPECT_GT(compared, static_cast<long>(OW) * OH * 9 / 10);
  EXPECT_EQ(beyond, 0);
}

TEST(OpenCvOracle, RefinedCentresBesideCornerSubPix) {
  SyntheticPhoto photo = SyntheticRender("upright", "seed=1");
  ASSERT_FALSE(photo.image.empty());
  CImage image;
  ASSERT_EQ(image.Load(photo.image.c_str()), 1);
  CPixelArray px;
  image.GetPixel(px);
  const int W = px.GetWidth(), H = px.GetHeight();
  std::vector<unsigned char> r(static_cast<size_t>(W) * H), g(r.size()), b(r.size());
  // The detector takes one plane per colour, while the picture holds blue, green, red triples.
  for (size_t k = 0; k < r.size(); ++k) {
    b[k] = px.GetPixelPtr()[3 * k];
    g[k] = px.GetPixelPtr()[3 * k + 1];
    r[k] = px.GetPixelPtr()[3 * k + 2];
  }
  MarkerDetector d;
  d.SetColourPlanes(r.data(), g.data(), b.data());
  d.SetImageSize(W, H);
  d.SetLatticeSize(17, 16);
  // Four values lead, then come 272 pairs, one for each place of the 17 x 16 lattice.
  std::vector<float> result(2 * 17 * 16 + 4);
  ASSERT_TRUE(d.MarkerDetectorRun(result.data(), 1));
  cv::Mat bgr(H, W, CV_8UC3, px.GetPixelPtr()), grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  std::vector<cv::Point2f> truth, cvFound;
  std::vector<double> ours, theirs;
  for (const auto& t : photo.truth.points) {
    // The result's rows run opposite to the truth's: row 15, column 0 is the first pair, at 4, and
    // row 0, column 16 the last, at 4 + 2 * 271 = 546.
    const float* pair = result.data() + 4 + 2 * ((15 - t.i) * 17 + t.j);
    // -1 marks a marker that was not found. It is left out of both lists, so both methods are
    // judged on the same markers.
    if (!t.visible || pair[0] == -1.0f) continue;
    ours.push_back(std::hypot(pair[0] - t.u, pair[1] - t.v));
    truth.emplace_back(t.u, t.v);
  }
  // cornerSubPix refines given positions in place and finds none by itself; it starts from the
  // true centres, so its figures show refinement alone.
  cvFound = truth;
  cv::cornerSubPix(grey, cvFound, cv::Size(7, 7), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 50, 0.001));
  for (size_t k = 0; k < truth.size(); ++k)
    theirs.push_back(std::hypot(cvFound[k].x - truth[k].x, cvFound[k].y - truth[k].y));
  // After sorting, the same index no longer means the same marker; only the median and the worst
  // are read.
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  double medianOurs = ours[ours.size() / 2], medianCv = theirs[theirs.size() / 2];
  std::printf("refined centres: median %.3f px (cornerSubPix %.3f px), worst %.3f px (%.3f px)\n",
              medianOurs, medianCv, ours.back(), theirs.back());
  // The edge-line crossing is coarser than OpenCV's gradient refinement but
  // stays well inside a pixel; the fit averages over all band markers.
  EXPECT_LT(medianOurs, 0.5);
  EXPECT_LT(ours.back(), 1.0);
  EXPECT_LT(medianCv, 0.2);
}

}  // namespace
