// Rastrum's panoramas beside OpenCV's stitching module at one thread, on the
// same seeded scene in the same run:
//   sphere      CSpherePanorama 3600 x 1800, 8 views of 1024 x 768     SphericalWarper + FeatherBlender
//   cylinder    CCylinderPanorama 3600 x 1800, the same views          CylindricalWarper + FeatherBlender
//   camera fit  CLinearPanorama::CalcParam, 6 views x 200 points       HomographyBasedEstimator + BundleAdjusterRay
//   rectilinear CLinearPanorama::Create from the 6 fitted views        PlaneWarper + FeatherBlender
// OpenCV's warpers take the camera-to-panorama rotation, the transpose of
// ours.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/warpers.hpp>
#include <vector>

#include "rastrum/panorama/cylinder_panorama.h"
#include "rastrum/panorama/linear_panorama.h"
#include "rastrum/panorama/sphere_panorama.h"
#include "rastrum/tests/panorama_scene.h"

namespace {

using panorama_scene::View;

// Runs during static initialisation, ahead of main, so the thread limit holds for all of the
// OpenCV work below.
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

const panorama_scene::Scene& TheScene() {
  static const panorama_scene::Scene scene(5);
  return scene;
}

// A set of views with their pictures and cameras.
struct Shots {
  std::vector<View> views;
  C1DArray<CPixelArray> images;
  C1DArray<CCameraParam> cameras;
  explicit Shots(std::vector<View> v) : views(std::move(v)) {
    // The count comes from the member, since the parameter v has already been moved from here.
    const int n = static_cast<int>(views.size());
    images.SetSize(n);
    cameras.SetSize(n);
    for (int k = 0; k < n; ++k) {
      images[k] = TheScene().Render(views[k]);
      cameras[k] = panorama_scene::CameraOf(views[k]);
    }
  }
};

// Built on the first call and shared by the sphere and cylinder benchmarks, so both libraries
// stitch the same pictures.
const Shots& Around() {  // eight views around the horizon
  static const Shots shots(panorama_scene::MakeViews(8, 2 * M_PI, 1024, 768, 700, 6));
  return shots;
}
const Shots& Ahead() {  // six views within 25 degrees of the mean
  static const Shots shots(panorama_scene::MakeViews(6, 0.8, 1024, 768, 800, 7));
  return shots;
}

// OpenCV: warp every picture and its mask, then feather-blend.
void OpenCvStitch(const Shots& shots, cv::detail::RotationWarper& warper, cv::Mat& result) {
  const int n = static_cast<int>(shots.views.size());
  std::vector<cv::Mat> warped(n), masks(n);
  std::vector<cv::Point> corners(n);
  std::vector<cv::Size> sizes(n);
  for (int k = 0; k < n; ++k) {
    const View& v = shots.views[k];
    // The warpers accept K and R only as 32-bit float matrices, hence the float type here and the
    // cast below.
    const cv::Mat K = (cv::Mat_<float>(3, 3) << v.f, 0, v.cx, 0, v.f, v.cy, 0, 0, 1);
    cv::Mat R(3, 3, CV_32F);
    // Element e sits at row e / 3, column e % 3 of the view's matrix and is written with the two
    // swapped: e = 5, row 1 column 2, goes to row 2 column 1.
    for (int e = 0; e < 9; ++e) R.at<float>(e % 3, e / 3) = static_cast<float>(v.R[e]);  // Rᵀ
    const CPixelArray& img = shots.images[k];
    // Wraps the picture's memory without copying it, which assumes three bytes per pixel and rows
    // without padding. The const_cast only satisfies the constructor, as the warper just reads
    // from src.
    const cv::Mat src(img.GetHeight(), img.GetWidth(), CV_8UC3,
                      const_cast<unsigned char*>(img.GetPixelPtr()));
    cv::Mat w;
    // The returned corner is the top-left position of the warped picture in panorama coordinates;
    // the blender needs it to place the picture.
    corners[k] = warper.warp(src, K, R, cv::INTER_LINEAR, cv::BORDER_REFLECT, w);
    // FeatherBlender takes its pictures as 16-bit signed, three-channel data.
    w.convertTo(warped[k], CV_16SC3);
    const cv::Mat white(src.size(), CV_8U, cv::Scalar(255));
    // The mask marks what really comes from the photograph, because the picture itself was filled
    // outside its edges by reflection. Nearest-neighbour sampling keeps the mask at 0 or 255, and
    // the same K and R give it the size of the warped picture.
    warper.warp(white, K, R, cv::INTER_NEAREST, cv::BORDER_CONSTANT, masks[k]);
    sizes[k] = warped[k].size();
  }
  cv::detail::FeatherBlender blender;
  // FeatherBlender's own prepare takes a rectangle and hides the base overload for corners and
  // sizes, so the cast reaches that one. It works out the common area and must run before the
  // first feed.
  static_cast<cv::detail::Blender&>(blender).prepare(corners, sizes);
  // Each feed adds a picture weighted by its distance from the mask's edge; blend then divides by
  // the summed weights.
  for (int k = 0; k < n; ++k) blender.feed(warped[k], masks[k], corners[k]);
  cv::Mat mask;
  blender.blend(result, mask);
}

void BM_Sphere_Rastrum(benchmark::State& state) {
  CSpherePanorama pano;
  for (auto _ : state) {
    if (!pano.Create(Around().images, Around().cameras, 3600, 1800)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(pano.GetPixelPtr());
  }
}
void BM_Sphere_OpenCV(benchmark::State& state) {
  // The scale is in pixels per radian, about 573, so a full turn spans 3600 pixels as in the
  // Rastrum panorama.
  cv::detail::SphericalWarper warper(3600 / (2 * M_PI));
  cv::Mat out;
  for (auto _ : state) {
    OpenCvStitch(Around(), warper, out);
    benchmark::DoNotOptimize(out.data);
  }
}
void BM_Cylinder_Rastrum(benchmark::State& state) {
  CCylinderPanorama pano;
  for (auto _ : state) {
    if (!pano.Create(Around().images, Around().cameras, 3600, 1800)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(pano.GetPixelPtr());
  }
}
void BM_Cylinder_OpenCV(benchmark::State& state) {
  // A radius of about 573 pixels gives the cylinder a circumference of 3600, the width asked of
  // Rastrum.
  cv::detail::CylindricalWarper warper(3600 / (2 * M_PI));
  cv::Mat out;
  for (auto _ : state) {
    OpenCvStitch(Around(), warper, out);
    benchmark::DoNotOptimize(out.data);
  }
}

constexpr int kFitPoints = 200;
// Both camera fits read this one list, so they solve the same problem with the same noise.
const std::vector<double>& FitObservations() {
  static const std::vector<double> obs = panorama_scene::Observe(Ahead().views, kFitPoints, 1.0, 8);
  return obs;
}

void BM_CameraFit_Rastrum(benchmark::State& state) {
  const std::vector<double>& xy = FitObservations();
  C1DArray<C2DCoordinate> points;
  // The observations are a flat run of x, y pairs: point 3 is made from xy[6] and xy[7]. The
  // conversion is done before timing starts.
  points.SetSize(static_cast<int>(xy.size() / 2));
  for (int i = 0; i < points.GetSize(); ++i)
    points[i] = C2DCoordinate(xy[2 * i], xy[2 * i + 1], ECS_DIGITAL);
  for (auto _ : state) {
    C1DArray<CCameraParam> cams = Ahead().cameras;
    for (int k = 0; k < cams.GetSize(); ++k) {
      // Focal length and rotation are reset on each pass, so every fit starts from the same guess
      // and not from the solution of the pass before.
      cams[k].GetIntrinsicParam().SetFocalLength(800);
      cams[k].GetExtrinsicParam().SetRotateMatrix(CRotateMatrix());
    }
    C1DArray<CLinearPanorama::CLinearPanoramaError> errors;
    errors.SetSize(cams.GetSize());
    CLinearPanorama pano;
    if (!pano.CalcParam(cams.GetSize(), kFitPoints, points, cams, errors))
      state.SkipWithError("fit failed");
  }
}
void BM_CameraFit_OpenCV(benchmark::State& state) {
  std::vector<std::array<double, 9>> R;
  std::vector<double> f;
  for (auto _ : state)
    if (!panorama_scene::OpenCvFit(Ahead().views, FitObservations(), kFitPoints, R, f))
      state.SkipWithError("fit failed");
}

// The rectilinear benchmark calls Create without running CalcParam first, so this subclass sets
// the inherited mean focal length directly.
class MeanFocal : public CLinearPanorama {
 public:
  explicit MeanFocal(double f) { m_meanFocalLength = f; }
};

// The same mean sets Rastrum's focal length and the scale of OpenCV's plane warper, which keeps
// the two mosaics comparable. The division needs at least one view; Ahead makes six.
double MeanF() {
  double f = 0;
  for (const View& v : Ahead().views) f += v.f;
  return f / static_cast<double>(Ahead().views.size());
}

void BM_Rectilinear_Rastrum(benchmark::State& state) {
  MeanFocal pano(MeanF());
  for (auto _ : state) {
    if (!pano.Create(Ahead().images, Ahead().cameras, 0, 0)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(pano.GetPixelPtr());
  }
  // The width is widened to double before multiplying, so a large mosaic cannot overflow int. The
  // OpenCV run reports the same counter, which shows whether both produced a similar area.
  state.counters["pixels"] = static_cast<double>(pano.GetWidth()) * pano.GetHeight();
}
void BM_Rectilinear_OpenCV(benchmark::State& state) {
  cv::detail::PlaneWarper warper(static_cast<float>(MeanF()));
  cv::Mat out;
  for (auto _ : state) {
    OpenCvStitch(Ahead(), warper, out);
    benchmark::DoNotOptimize(out.data);
  }
  // total counts pixels, not channel values, so it matches width times height above.
  state.counters["pixels"] = static_cast<double>(out.total());
}

}  // namespace

// Benchmarks run in the order they are registered, which puts each Rastrum result directly above
// its OpenCV counterpart in the report.
BENCHMARK(BM_Sphere_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sphere_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cylinder_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cylinder_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraFit_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraFit_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rectilinear_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rectilinear_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
