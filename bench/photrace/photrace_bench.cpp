// Photograph rectification beside OpenCV on one thread, on one synthetic
// 6.2-megapixel photograph (5000 x 1240, tilted, with lens distortion) that
// the test renderer draws when the benchmark starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "coordix/numerics.h"
#include "img/image.h"
#include "photrace/marker_detector.h"
#include "photrace/photo_converter.h"
#include "photrace/rectify.h"
#include "photrace/sheet_camera_fit.h"

namespace {

using namespace photrace;

// Times each stage of photograph rectification (marker detection, camera fit, resampling) and the
// whole file-to-file conversion, each beside an OpenCV counterpart. The stages share one Photo,
// which ThePhoto renders and analyses at its first call and which then stays constant. It holds
// the same picture as interleaved pixels, colour planes and grey image, so no stage pays for
// converting its input. If a preparation step fails, ok stays false and the benchmarks skip with
// an error. main limits OpenCV to one thread before anything runs and removes the folder at the
// end.
struct Photo {
  CPixelArray pixels;
  std::vector<unsigned char> r, g, b;
  cv::Mat grey;
  LatticeGeometry lattice;
  MarkerPointList points;
  SheetCameraModel model;
  std::string folder, file;  // the photograph as a JPEG file, removed by main
  bool ok = false;
};

// The folder of the rendered photograph, removed when the run ends.
std::string g_photoFolder;

// The static is filled once by the lambda, at the first call. Callers fetch it before their timed
// loop, so rendering, detection and fit stay out of the measured time. An early return leaves ok
// false.
const Photo& ThePhoto() {
  static Photo p = [] {
    Photo p;
    // The process id in the name keeps two runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() /
               ("photrace_bench_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(dir);
    std::string image = (dir / "photo.png").string(), truth = (dir / "photo.txt").string();
    std::string command = std::string("/usr/bin/python3 ") + PHOTRACE_RENDER + " " +
                          PHOTRACE_SHEET + " " + image + " " + truth +
                          " seed=21 width=5000 height=1240 tilt=20 tiltaxis=30 k1=-0.1 pieces=0";
    if (std::system(command.c_str()) != 0) return p;
    CImage photo;
    if (photo.Load(image.c_str()) != 1 || !photo.GetPixel(p.pixels)) return p;
    std::filesystem::remove(image);
    // The end-to-end runs start from a photograph file as a camera gives it.
    p.folder = dir.string();
    // Kept in a global too, because main needs the path for cleanup and must not call ThePhoto,
    // which would render a photograph for a run that used none.
    g_photoFolder = p.folder;
    p.file = (dir / "photo.jpg").string();
    {
      // The Mat wraps the pixel array without copying it, taking rows of exactly 3 * width bytes.
      // The constructor wants a non-const pointer, but imwrite only reads.
      const cv::Mat bgr(p.pixels.GetHeight(), p.pixels.GetWidth(), CV_8UC3,
                        const_cast<unsigned char*>(p.pixels.GetPixelPtr()));
      if (!cv::imwrite(p.file, bgr, {cv::IMWRITE_JPEG_QUALITY, 95})) return p;
    }
    const size_t n = static_cast<size_t>(p.pixels.GetWidth()) * p.pixels.GetHeight();
    p.r.resize(n);
    p.g.resize(n);
    p.b.resize(n);
    // Splits the blue, green, red byte order into the separate planes the detector takes: pixel 2
    // comes from bytes 6, 7 and 8.
    for (size_t k = 0; k < n; ++k) {
      p.b[k] = p.pixels.GetPixelPtr()[3 * k];
      p.g[k] = p.pixels.GetPixelPtr()[3 * k + 1];
      p.r[k] = p.pixels.GetPixelPtr()[3 * k + 2];
    }
    cv::Mat bgr(p.pixels.GetHeight(), p.pixels.GetWidth(), CV_8UC3, p.pixels.GetPixelPtr());
    cv::cvtColor(bgr, p.grey, cv::COLOR_BGR2GRAY);
    LatticeGeometryFill(p.lattice, 60, 80, 80);
    // The fit needs the detected points, so it runs only if the detection succeeded.
    p.ok = MarkerPointsDetectPixels(p.pixels, p.lattice, p.points) &&
           SheetCameraFitSized(p.pixels.GetWidth(), p.pixels.GetHeight(), p.points, p.model);
    return p;
  }();
  return p;
}

void BM_MarkerDetectorRun(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  // Room for 2 * 17 * 16 + 4 = 548 floats, matching the lattice size set on the detector below.
  std::vector<float> result(2 * 17 * 16 + 4);
  for (auto _ : state) {
    MarkerDetector d;
    d.SetColourPlanes(p.r.data(), p.g.data(), p.b.data());
    d.SetImageSize(p.pixels.GetWidth(), p.pixels.GetHeight());
    d.SetLatticeSize(17, 16);
    benchmark::DoNotOptimize(d.MarkerDetectorRun(result.data(), 1));
  }
}
BENCHMARK(BM_MarkerDetectorRun)->Unit(benchmark::kMillisecond);

// The strongest Harris maxima, as many as the lattice's markers, refined.
std::vector<cv::Point2f> OpenCvCorners(const cv::Mat& grey) {
  cv::Mat response;
  cv::cornerHarris(grey, response, 7, 3, 0.04);
  cv::Mat dilated;
  // The empty kernel means 3 by 3, and 20 rounds of it spread each maximum 20 pixels every way. A
  // pixel equal to its dilated value is therefore the largest in a 41 by 41 window.
  cv::dilate(response, dilated, cv::Mat(), cv::Point(-1, -1), 20);
  std::vector<cv::Point2f> corners;
  double top;
  cv::minMaxLoc(response, nullptr, &top);
  for (int y = 0; y < response.rows; ++y)
    for (int x = 0; x < response.cols; ++x) {
      float v = response.at<float>(y, x);
      // Drops peaks below one percent of the strongest response. The scan goes row by row, so the
      // limit keeps the first 340 peaks met from the top.
      if (v > 0.01 * top && v == dilated.at<float>(y, x) && corners.size() < 340)
        corners.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
  // Refines in a window of 31 by 31 pixels around each corner, and stops after 30 rounds or once a
  // step moves less than 0.01 pixel.
  cv::cornerSubPix(grey, corners, cv::Size(15, 15), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.01));
  return corners;
}

void BM_OpenCvHarrisSubPix(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  for (auto _ : state) benchmark::DoNotOptimize(OpenCvCorners(p.grey).data());
}
BENCHMARK(BM_OpenCvHarrisSubPix)->Unit(benchmark::kMillisecond);

void BM_SheetCameraFit(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  state.counters["pairs"] = p.points.Count();
  for (auto _ : state) {
    // A new model for each pass, so no fit starts from the result of the one before.
    SheetCameraModel model;
    benchmark::DoNotOptimize(
        SheetCameraFitSized(p.pixels.GetWidth(), p.pixels.GetHeight(), p.points, model));
  }
}
BENCHMARK(BM_SheetCameraFit)->Unit(benchmark::kMillisecond);

// The fit's peer on the same point pairs: a homography and a one-view
// calibration of the same camera model.
struct OpenCvPairs {
  std::vector<cv::Point2d> sheet, image;
  // calibrateCamera takes a list of views; the outer vectors have one entry because there is one
  // photograph.
  std::vector<std::vector<cv::Point3f>> object{1};
  std::vector<std::vector<cv::Point2f>> view{1};
  int W = 0, H = 0;
  explicit OpenCvPairs(const Photo& p) : W(p.pixels.GetWidth()), H(p.pixels.GetHeight()) {
    for (int k = 0; k < p.points.Count(); ++k) {
      sheet.emplace_back(p.points.SheetX(k), p.points.SheetY(k));
      image.emplace_back(p.points.ImageX(k), p.points.ImageY(k));
      object[0].emplace_back(p.points.SheetX(k), p.points.SheetY(k), 0.f);
      // Image points are measured from the picture's centre, while OpenCV counts from the corner.
      // In a photograph 5000 wide, -100 becomes 2400. The sheet is flat, so its points have z = 0.
      view[0].emplace_back(p.points.ImageX(k) + W / 2.0, p.points.ImageY(k) + H / 2.0);
    }
  }
  double Fit() const {
    // Method 0 is least squares over all pairs. The calibration does not use the homography; it is
    // computed for its time alone.
    cv::Mat h = cv::findHomography(sheet, image, 0);
    // The starting guess for the focal length is the mean of the sides, (5000 + 1240) / 2 = 3120,
    // with the principal point at the centre.
    cv::Mat K =
        (cv::Mat_<double>(3, 3) << (W + H) / 2.0, 0, W / 2.0, 0, (W + H) / 2.0, H / 2.0, 0, 0, 1);
    cv::Mat dist = cv::Mat::zeros(5, 1, CV_64F);
    std::vector<cv::Mat> rvecs, tvecs;
    benchmark::DoNotOptimize(h.data);
    // The flags leave one focal length, k1, k2 and the pose free, the same unknowns the maps below
    // take from SheetCameraModel. Without the intrinsic guess flag the K set above would not be
    // the starting point. Returns the RMS reprojection error.
    return cv::calibrateCamera(object, view, cv::Size(W, H), K, dist, rvecs, tvecs,
                               cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_FIX_PRINCIPAL_POINT |
                                   cv::CALIB_FIX_ASPECT_RATIO | cv::CALIB_ZERO_TANGENT_DIST |
                                   cv::CALIB_FIX_K3);
  }
};

void BM_OpenCvHomographyCalibrate(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  const OpenCvPairs pairs(p);
  for (auto _ : state) benchmark::DoNotOptimize(pairs.Fit());
}
BENCHMARK(BM_OpenCvHomographyCalibrate)->Unit(benchmark::kMillisecond);

void BM_ImageRectify(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  // Like remap's output matrix, the output is reused (argument 0) or taken
  // fresh for every run (argument 1, page faults of 29 MB included).
  const bool fresh = state.range(0) != 0;
  RectifiedImage reused;
  for (auto _ : state) {
    if (fresh) {
      // Declared inside the branch, so its release at the end of each pass is timed as well.
      RectifiedImage out;
      benchmark::DoNotOptimize(ImageRectifyPixels(out, p.pixels, p.lattice, p.model));
    } else {
      benchmark::DoNotOptimize(ImageRectifyPixels(reused, p.pixels, p.lattice, p.model));
    }
  }
}
BENCHMARK(BM_ImageRectify)->Arg(0)->Arg(1)->ArgName("fresh_output")->Unit(benchmark::kMillisecond);

// The maps of the same model, built and applied: what a remap-based
// resampling costs as a whole.
void OpenCvMapsBuild(const Photo& p, cv::Mat& mapX, cv::Mat& mapY) {
  const int W = p.pixels.GetWidth(), H = p.pixels.GetHeight();
  const int OW = p.lattice.outputWidth, OH = p.lattice.outputHeight;
  const SheetCameraModel& m = p.model;
  mapX.create(OH, OW, CV_32F);
  mapY.create(OH, OW, CV_32F);
  for (int i = 0; i < OH; ++i) {
    float* mx = mapX.ptr<float>(i);
    float* my = mapY.ptr<float>(i);
    for (int j = 0; j < OW; ++j) {
      double x = j - OW / 2.0, y = i - OH / 2.0;
      // The sheet lies in the plane z = 0, so the third column of the rotation (entries 2, 5 and
      // 8) drops out.
      double X = m.rotation[0] * x + m.rotation[1] * y + m.translation[0];
      double Y = m.rotation[3] * x + m.rotation[4] * y + m.translation[1];
      double Z = m.rotation[6] * x + m.rotation[7] * y + m.translation[2];
      // Perspective division, then the radial factor 1 + k1 * r2 + k2 * r2 * r2. With k1 = -0.1,
      // k2 = 0, xp = 0.5 and yp = 0, r2 is 0.25 and d is 0.975, so the point moves inward to
      // 0.4875.
      double xp = X / Z, yp = Y / Z, r2 = xp * xp + yp * yp, d = (m.k2 * r2 + m.k1) * r2 + 1;
      mx[j] = static_cast<float>(d * xp * m.focal + W / 2.0);
      my[j] = static_cast<float>(d * yp * m.focal + H / 2.0);
    }
  }
}

void BM_OpenCvRemap(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  cv::Mat src(p.pixels.GetHeight(), p.pixels.GetWidth(), CV_8UC3,
              const_cast<unsigned char*>(p.pixels.GetPixelPtr()));
  const bool buildMaps = state.range(0) != 0;
  cv::Mat mapX, mapY, out;
  // Built once before the loop so that argument 0 times remap alone. With argument 1 they are
  // built again on each pass, into the same buffers, since create keeps a matrix of unchanged
  // size.
  OpenCvMapsBuild(p, mapX, mapY);
  for (auto _ : state) {
    if (buildMaps) OpenCvMapsBuild(p, mapX, mapY);
    // Output pixels whose source lies outside the photograph become mid grey.
    cv::remap(src, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
              cv::Scalar(128, 128, 128));
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_OpenCvRemap)->Arg(0)->Arg(1)->ArgName("build_maps")->Unit(benchmark::kMillisecond);

// One photograph from its file to the saved image: PhotoConvert beside the
// OpenCV steps above in a row (read, corners, fit on the same pairs, maps
// and remap, write), both writing a JPEG.
void BM_PhotoConvertFile(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  // Written into the photograph's folder, so main removes it together with the rest.
  const std::string out = p.folder + "/out_photrace.jpg";
  for (auto _ : state) {
    PhotoConverter converter;
    ConversionProgressDialog progress;
    if (!converter.PhotoConvert(p.file, out, p.lattice, progress))
      return state.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_PhotoConvertFile)->Unit(benchmark::kMillisecond);

void BM_OpenCvStepsFile(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no photograph");
  // The pairs come from the shared detection, because the corners found below are not matched to
  // sheet positions. Corners and fit are run for their time, and the maps use the shared model.
  const OpenCvPairs pairs(p);
  const std::string out = p.folder + "/out_opencv.jpg";
  for (auto _ : state) {
    const cv::Mat photo = cv::imread(p.file);
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    benchmark::DoNotOptimize(OpenCvCorners(grey).data());
    benchmark::DoNotOptimize(pairs.Fit());
    cv::Mat mapX, mapY, rectified;
    OpenCvMapsBuild(p, mapX, mapY);
    cv::remap(photo, rectified, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
              cv::Scalar(128, 128, 128));
    if (!cv::imwrite(out, rectified)) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_OpenCvStepsFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  // The name is empty when no benchmark loaded a photograph, for example under a filter that
  // matches none, and then there is nothing to remove.
  if (!g_photoFolder.empty()) std::filesystem::remove_all(g_photoFolder, error);
  return 0;
}
