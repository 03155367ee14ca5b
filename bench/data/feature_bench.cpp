// The feature computations beside OpenCV on the same seeded data, OpenCV on
// one thread:
//   triangulation   CPatchManager::CalcAutoPatch2D of 1,000 and 5,000
//                   points, beside cv::Subdiv2D (inserting the points and
//                   listing the triangles);
//   reconstruction  CFeaturePoint::CalcPoint3D and CalcProjectPoint2D of
//                   10,000 points seen in two optimised images, beside
//                   cv::triangulatePoints and cv::projectPoints into the
//                   same two images.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef COORDIX_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/patch_manager.h"
#include "scene.h"

namespace {

constexpr int kReconstructed = 10000;

// The fixed seed gives both triangulation benchmarks the same points for the same n.
std::vector<C2DCoordinate> Scatter(int n) {
  std::mt19937 rng(6701);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  std::vector<C2DCoordinate> points;
  for (int i = 0; i < n; ++i) points.emplace_back(u(rng), u(rng), ECS_DIGITAL);
  return points;
}

void Triangulation_Data(benchmark::State& state) {
  const std::vector<C2DCoordinate> points = Scatter(static_cast<int>(state.range(0)));
  std::vector<int> triangles;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CPatchManager::CalcAutoPatch2D(points, triangles));
    // Only the return value goes through DoNotOptimize; the clobber makes the compiler treat the
    // writes to the triangle list as needed too.
    benchmark::ClobberMemory();
  }
  // The list is flat, three entries to a triangle, so 3,000 entries count as 1,000 triangles.
  state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}
BENCHMARK(Triangulation_Data)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A 2 x 2 BMP, enough for an image manager to take the image.
std::string WriteTinyBmp(const std::filesystem::path& path) {
  const unsigned char bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,  0,
                               2,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 16, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0,  0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0};
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(bmp, 1, sizeof bmp, f);
    std::fclose(f);
  }
  // The path is returned even if the file could not be opened; the caller checks the id the image
  // manager gives back.
  return path.string();
}

// Two optimised images of the scene and the points seen in both.
struct TwoImages {
  TwoImages() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string and not a
    // literal.
    std::string pattern = "/tmp/quelmar-data-bench-XXXXXX";
    folder = ::mkdtemp(pattern.data());
    const std::vector<CCameraParam> ring = scene::Ring();
    // Needs a ring of at least four cameras.
    cams = {ring[0], ring[3]};
    for (int i = 0; i < 2; ++i) {
      const std::string path = WriteTinyBmp(folder / (std::to_string(i + 1) + ".bmp"));
      const int32_t id = images.Add(path.c_str(), i + 1);
      // The observations below are filed under the image numbers 1 and 2, so the ids must come out
      // as exactly these. Any other id would tie points to the wrong camera, and the run stops.
      if (id != i + 1) std::abort();
      images.GetImageObjectPtr(id)->SetCameraParam(cams[static_cast<size_t>(i)]);
      images.GetImageObjectPtr(id)->SetOptimizedFlg(true);
    }
    std::mt19937 rng(6702);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    // One noise source with a seed of its own serves both images, its draws alternating between
    // them. Changing the order of the calls below changes the observations.
    scene::Noise noise(6703, 0.5);
    // The vector already holds its 10,000 default points here, because member initialisers run
    // before the constructor's body; the loop only fills them in.
    for (CFeaturePoint& point : points) {
      const C3DCoordinate X(u(rng), u(rng), u(rng), ECS_NONE);
      point.SetObservation(1, noise(scene::Project(cams[0], X)));
      point.SetObservation(2, noise(scene::Project(cams[1], X)));
    }
  }
  // The body runs before the members are destroyed, so the folder is deleted while the image
  // manager still exists.
  ~TwoImages() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::vector<CCameraParam> cams;
  CImageManager images;
  std::vector<CFeaturePoint> points = std::vector<CFeaturePoint>(kReconstructed);
};

void Reconstruction_Data(benchmark::State& state) {
  TwoImages scene;
  for (auto _ : state) {
    // Each point is reconstructed before it is projected. One item in the rate is therefore one
    // point taken through both calls.
    for (CFeaturePoint& point : scene.points) {
      benchmark::DoNotOptimize(point.CalcPoint3D(scene.images));
      benchmark::DoNotOptimize(point.CalcProjectPoint2D(scene.images));
    }
  }
  state.SetItemsProcessed(state.iterations() * kReconstructed);
}
BENCHMARK(Reconstruction_Data)->Unit(benchmark::kMillisecond);

#ifdef COORDIX_HAVE_OPENCV
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

void Triangulation_OpenCV(benchmark::State& state) {
  const std::vector<C2DCoordinate> points = Scatter(static_cast<int>(state.range(0)));
  std::vector<cv::Point2f> cvPoints;
  // Subdiv2D takes single-precision points; the conversion stays outside the timing.
  for (const C2DCoordinate& p : points)
    cvPoints.emplace_back(static_cast<float>(p.GetData(0)), static_cast<float>(p.GetData(1)));
  std::vector<cv::Vec6f> triangles;
  for (auto _ : state) {
    // The rectangle excludes its right and bottom edges, and Subdiv2D rejects points outside it. A
    // double just under 1000 can round to 1000.0f, which a width of 1001 still admits. The object
    // is new in each iteration, since inserting into a filled one would only meet points it
    // already has.
    cv::Subdiv2D subdiv(cv::Rect(0, 0, 1001, 1001));
    subdiv.insert(cvPoints);
    subdiv.getTriangleList(triangles);
    benchmark::DoNotOptimize(triangles.data());
  }
  // Each Vec6f is a whole triangle of three corners, so there is no division by 3 as in
  // Triangulation_Data.
  state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(Triangulation_OpenCV)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

cv::Mat Intrinsics(const CCameraParam& cam) {
  const C33Matrix k = cam.GetIntrinsicParam().GetIntrinsicMatrix();
  cv::Mat K(3, 3, CV_64F);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) K.at<double>(i, j) = k.GetData(i, j);
  return K;
}

cv::Mat Rotation(const CCameraParam& cam) {
  cv::Mat R(3, 3, CV_64F);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      R.at<double>(i, j) = cam.GetExtrinsicParam().GetRotateMatrix().GetData(i, j);
  return R;
}

cv::Mat Translation(const CCameraParam& cam) {
  const C3DVector& t = cam.GetExtrinsicParam().GetTranslateVector();
  return (cv::Mat_<double>(3, 1) << t.GetData(0), t.GetData(1), t.GetData(2));
}

void Reconstruction_OpenCV(benchmark::State& state) {
  TwoImages scene;
  // triangulatePoints wants 2 x N matrices: column i is point i, with x in row 0 and y in row 1.
  cv::Mat x[2] = {cv::Mat(2, kReconstructed, CV_64F), cv::Mat(2, kReconstructed, CV_64F)};
  for (int i = 0; i < kReconstructed; ++i)
    for (int v = 0; v < 2; ++v) {
      // Views count from 0 here, observations from 1.
      const C2DCoordinate* q = scene.points[static_cast<size_t>(i)].GetObservationPtr(v + 1);
      x[v].at<double>(0, i) = q->GetData(0);
      x[v].at<double>(1, i) = q->GetData(1);
    }
  cv::Mat P[2], rvec[2], K[2], t[2];
  for (int v = 0; v < 2; ++v) {
    const CCameraParam& cam = scene.cams[static_cast<size_t>(v)];
    K[v] = Intrinsics(cam);
    t[v] = Translation(cam);
    cv::Mat Rt;
    cv::hconcat(Rotation(cam), t[v], Rt);
    // The projection matrix K [R | t]: 3 x 3 times 3 x 4 gives 3 x 4. It is prepared before the
    // loop, so camera set-up is not timed.
    P[v] = K[v] * Rt;
    // projectPoints takes the rotation as a Rodrigues vector, not as a matrix.
    cv::Rodrigues(Rotation(cam), rvec[v]);
  }
  for (auto _ : state) {
    cv::Mat X4, X3;
    cv::triangulatePoints(P[0], P[1], x[0], x[1], X4);
    // X4 has one homogeneous point per column; the transpose puts one in each row, as the
    // conversion expects before it divides by the fourth coordinate.
    cv::convertPointsFromHomogeneous(X4.t(), X3);
    for (int v = 0; v < 2; ++v) {
      std::vector<cv::Point2d> projected;
      // noArray means no lens distortion is applied.
      cv::projectPoints(X3, rvec[v], t[v], K[v], cv::noArray(), projected);
      benchmark::DoNotOptimize(projected.data());
    }
  }
  // Counted as in Reconstruction_Data, one item per point through both images, so the two rates
  // can be compared directly.
  state.SetItemsProcessed(state.iterations() * kReconstructed);
}
BENCHMARK(Reconstruction_OpenCV)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
