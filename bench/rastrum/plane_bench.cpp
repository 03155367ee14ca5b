// The plane panorama beside its oracles at one thread, on the same seeded
// flat scene in the same run:
//   fit     CMarquardt::Execute, 4 pictures x 100 points      Eigen's LevenbergMarquardt on the same E
//                                                               (plane_bench_eigen.cpp)
//   mosaic  CPlanePanorama::Create from 3 photographs of        warpPerspective of each into the mosaic
//           1024 x 768                                          plus the same border-weighted blend
// The final E of both fits is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/rastrum/plane_bench_scene.h"
#include "rastrum/panorama/plane_panorama.h"

namespace planebench {

using plane_scene::Pose;

std::vector<Pose> Poses(int n) {
  const double scene[4][2][3] = {{{1.5, 1.5, 3}, {0.15, -0.2, 0.1}},
                                 {{2.6, 1.4, 3.2}, {-0.25, 0.2, -0.2}},
                                 {{2, 2.2, 2.8}, {0.3, 0.1, 0.3}},
                                 {{1.3, 0.9, 3.3}, {-0.1, -0.3, -0.1}}};
  std::vector<Pose> poses;
  for (int i = 0; i < n; ++i) poses.push_back(plane_scene::LookDown(scene[i][0], scene[i][1]));
  return poses;
}

const CFeaturePointTable& Table() {
  static const CFeaturePointTable table = [] {
    const auto poses = Poses(4);
    const C1DArray<C2DVector> pts =
        plane_scene::Observe(poses, kF, kCx, kCy, kW, kH, 100, 0.8, 3.2, 0.6, 2.4, 1, 9);
    CFeaturePointTable t;
    t.SetSize(4, 100);
    t.focus = kF;
    t.u0 = static_cast<int>(kCx);
    t.v0 = static_cast<int>(kCy);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 100; ++j)
        t.SetPoint(i, j, pts[100 * i + j].GetData(0), pts[100 * i + j].GetData(1));
    return t;
  }();
  return table;
}

}  // namespace planebench

namespace {

using namespace planebench;

struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

void BM_Fit_Rastrum(benchmark::State& state) {
  double E = 0;
  for (auto _ : state) {
    QuietCout quiet;
    CMarquardt m(-8, Table());
    benchmark::DoNotOptimize(m.Execute(-4));
    E = m.CalcError();
  }
  state.counters["E"] = E;
}
BENCHMARK(BM_Fit_Rastrum)->Unit(benchmark::kMillisecond);

struct Photos {
  C1DArray<CPixelArray> images;
  C1DArray<CCameraParam> cameras;
  std::vector<Pose> poses;
  Photos() {
    poses = Poses(3);
    images.SetSize(3);
    cameras.SetSize(3);
    for (int i = 0; i < 3; ++i) {
      images[i] = plane_scene::Render(poses[i], kF, kCx, kCy, kW, kH);
      cameras[i] = plane_scene::MakeCamera(poses[i], kF, kCx, kCy);
    }
  }
};
const Photos& ThePhotos() {
  static const Photos photos;
  return photos;
}

void BM_Mosaic_Rastrum(benchmark::State& state) {
  const Photos& p = ThePhotos();
  CPlanePanorama pano;
  for (auto _ : state) benchmark::DoNotOptimize(pano.Create(p.images, p.cameras, 1, 1));
  state.counters["Mpx"] = pano.GetWidth() * static_cast<double>(pano.GetHeight()) / 1e6;
}
BENCHMARK(BM_Mosaic_Rastrum)->Unit(benchmark::kMillisecond);

// OpenCV: each photograph and its border-weight map warped into the mosaic
// (the same layout as Create's), then the weighted mean.
void BM_Mosaic_OpenCV(benchmark::State& state) {
  const Photos& p = ThePhotos();
  CPlanePanorama layout;
  layout.Create(p.images, p.cameras, 1, 1);
  const int W = layout.GetWidth(), H = layout.GetHeight();
  // The layout's extent and scale, as Create finds them.
  double xmin = 1e300, ymin = 1e300;
  for (int i = 0; i < 3; ++i) {
    const double corners[4][2] = {{0, 0}, {kW, 0}, {0, kH}, {kW, kH}};
    for (const auto& c : corners) {
      double X[3];
      plane_scene::PixelToPlane(p.poses[i], kF, kCx, kCy, c[0], c[1], X);
      xmin = std::min(xmin, X[0]);
      ymin = std::min(ymin, X[1]);
    }
  }
  const Pose& p0 = p.poses[0];
  const double scale = kF / ((p0.R[2] * p0.t[0] + p0.R[5] * p0.t[1] + p0.R[8] * p0.t[2]) / p0.R[8]);
  std::vector<cv::Mat> srcs, weights, homographies;
  for (int i = 0; i < 3; ++i) {
    const CPixelArray& img = p.images[i];
    srcs.emplace_back(kH, kW, CV_8UC3, const_cast<unsigned char*>(img.GetPixelPtr()));
    cv::Mat w(kH, kW, CV_32F);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        w.at<float>(y, x) = static_cast<float>(std::min({x, kW - 1 - x, y, kH - 1 - y}));
    weights.push_back(w);
    // Image from mosaic: K [r1 r2 t] S^-1, S taking plane (x, y) to (J, I).
    const Pose& q = p.poses[i];
    cv::Mat K = (cv::Mat_<double>(3, 3) << kF, 0, kCx, 0, kF, kCy, 0, 0, 1);
    cv::Mat Rt = (cv::Mat_<double>(3, 3) << q.R[0], q.R[1], q.t[0], q.R[3], q.R[4], q.t[1], q.R[6],
                  q.R[7], q.t[2]);
    cv::Mat Sinv = (cv::Mat_<double>(3, 3) << 1 / scale, 0, xmin, 0, 1 / scale, ymin, 0, 0, 1);
    homographies.push_back(K * Rt * Sinv);
  }
  cv::Mat result;
  for (auto _ : state) {
    cv::Mat sum(H, W, CV_32FC3, cv::Scalar::all(0)), wsum(H, W, CV_32F, cv::Scalar(0));
    for (int i = 0; i < 3; ++i) {
      cv::Mat warped, ww, wf, w3;
      cv::warpPerspective(srcs[i], warped, homographies[i], cv::Size(W, H),
                          cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
      cv::warpPerspective(weights[i], ww, homographies[i], cv::Size(W, H),
                          cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
      warped.convertTo(wf, CV_32FC3);
      cv::Mat planes[3] = {ww, ww, ww};
      cv::merge(planes, 3, w3);
      sum += wf.mul(w3);
      wsum += ww;
    }
    cv::Mat w3, planes[3] = {wsum, wsum, wsum};
    cv::merge(planes, 3, w3);
    cv::divide(sum, w3, sum);
    sum.convertTo(result, CV_8UC3);
    benchmark::DoNotOptimize(result.data);
  }
  state.counters["Mpx"] = W * static_cast<double>(H) / 1e6;
}
BENCHMARK(BM_Mosaic_OpenCV)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
