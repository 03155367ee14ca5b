// The Coordix two-view estimators beside OpenCV (one thread) on the same
// seeded scenes: fundamental matrix from 100 and 1,000 pairs, homography
// from 100 pairs, the seven-point essential matrices, and the motion
// parameters searched over 121 focal-length pairs.
#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <vector>

#include "coordix/epipolar.h"
#include "coordix/fits.h"
#include "coordix/homography.h"
#include "scene.h"

namespace {

const C3DVector kRot(0.05, -0.25, 0.08);
const C3DVector kT(-1.0, 0.15, 0.3);

// Keeps the order of the points, since entry i of one image's list is paired with entry i of the
// other's.
std::vector<cv::Point2d> ToCv(const C1DArray<C2DCoordinate>& a) {
  std::vector<cv::Point2d> out;
  for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a[i].GetData(0), a[i].GetData(1));
  return out;
}

// The constructor of this global runs before main, so OpenCV is limited to one thread before the
// first benchmark starts.
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

// The argument is the number of pairs, 100 or 1,000. The OpenCV twin passes the same seed and
// settings to MakeScene; change them in both or the two no longer measure the same scene.
void Fundamental_Coordix(benchmark::State& state) {
  TwoViewScene s = MakeScene(1751, static_cast<int>(state.range(0)), 800, 900, kRot, kT, 0.5);
  for (auto _ : state) {
    CFundamentalMatrix F;
    double residual;
    benchmark::DoNotOptimize(F.Create(s.img1, s.img2, residual));
  }
}
void Fundamental_OpenCV(benchmark::State& state) {
  TwoViewScene s = MakeScene(1751, static_cast<int>(state.range(0)), 800, 900, kRot, kT, 0.5);
  std::vector<cv::Point2d> p1 = ToCv(s.img1), p2 = ToCv(s.img2);
  // FM_8POINT fits all pairs at once, without a search for outliers. The conversion to OpenCV
  // points is done before the loop and not timed.
  for (auto _ : state) benchmark::DoNotOptimize(cv::findFundamentalMat(p1, p2, cv::FM_8POINT));
}

void Homography_Coordix(benchmark::State& state) {
  TwoViewScene s = MakeScene(1752, 100, 800, 900, kRot, kT, 0.5, true);
  for (auto _ : state) {
    CHomographyMatrix H;
    double residual;
    benchmark::DoNotOptimize(H.Create(s.img1, s.img2, residual));
  }
}
void Homography_OpenCV(benchmark::State& state) {
  TwoViewScene s = MakeScene(1752, 100, 800, 900, kRot, kT, 0.5, true);
  std::vector<cv::Point2d> p1 = ToCv(s.img1), p2 = ToCv(s.img2);
  // Method 0 is a plain least-squares fit over all pairs. The points of image 2 come first, so the
  // matrix maps image 2 onto image 1.
  for (auto _ : state) benchmark::DoNotOptimize(cv::findHomography(p2, p1, 0));
}

void SevenPoint_Coordix(benchmark::State& state) {
  TwoViewScene s = MakeScene(1753, 7, 800, 900, kRot, kT);
  for (auto _ : state) {
    // Seven pairs leave a cubic equation with up to three real roots, hence three result matrices.
    C33Matrix E1, E2, E3;
    benchmark::DoNotOptimize(CalclateEMatrix(s.img1.GetData(), s.img2.GetData(),
                                             s.cam1.GetIntrinsicParam(), s.cam2.GetIntrinsicParam(),
                                             E1, E2, E3));
  }
}
void SevenPoint_OpenCV(benchmark::State& state) {
  TwoViewScene s = MakeScene(1753, 7, 800, 900, kRot, kT);
  // With the intrinsics already taken out of the points, the fundamental matrix OpenCV finds is an
  // essential matrix, comparable to E1 to E3. This normalising is outside the timing, while
  // CalclateEMatrix receives the intrinsics within it.
  std::vector<cv::Point2d> p1 = ToCv(Normalized(s.img1, s.cam1.GetIntrinsicParam()));
  std::vector<cv::Point2d> p2 = ToCv(Normalized(s.img2, s.cam2.GetIntrinsicParam()));
  for (auto _ : state) benchmark::DoNotOptimize(cv::findFundamentalMat(p1, p2, cv::FM_7POINT));
}

void Motion_Coordix(benchmark::State& state) {
  TwoViewScene s = MakeScene(1754, 100, 800, 900, kRot, kT, 0.5);
  const CIntrinsicParam& k1 = s.cam1.GetIntrinsicParam();
  const CIntrinsicParam& k2 = s.cam2.GetIntrinsicParam();
  CFundamentalMatrix F;
  double residual;
  // F is fitted once, from centred points, before the loop; only GetMotionParam is timed, and it
  // gets the points uncentred.
  F.Create(Centered(s.img1, k1), Centered(s.img2, k2), residual);
  for (auto _ : state) {
    CRotateMatrix R;
    C3DVector t;
    double f[2];
    C1DArray<C3DCoordinate> X;
    benchmark::DoNotOptimize(F.GetMotionParam(s.img1, s.img2, k1, k2, R, t, f, X));
  }
}
void Motion_OpenCV(benchmark::State& state) {
  TwoViewScene s = MakeScene(1754, 100, 800, 900, kRot, kT, 0.5);
  std::vector<cv::Point2d> p1 = ToCv(Normalized(s.img1, s.cam1.GetIntrinsicParam()));
  std::vector<cv::Point2d> p2 = ToCv(Normalized(s.img2, s.cam2.GetIntrinsicParam()));
  for (auto _ : state) {
    cv::Mat mask, R, t;
    // Focal length 1 and centre (0, 0) fit the normalised points. The threshold 1e-3 is in the
    // same units: at a focal length of 800 pixels it means 0.8 pixel. Unlike in Motion_Coordix,
    // the matrix estimate is inside the timed loop.
    cv::Mat E = cv::findEssentialMat(p1, p2, 1.0, cv::Point2d(0, 0), cv::RANSAC, 0.999, 1e-3, mask);
    // The result can hold several 3 x 3 solutions stacked by rows, and rowRange takes the first.
    // The mask passes the RANSAC inliers on to recoverPose, which also writes to it, so it is
    // fresh in each iteration.
    benchmark::DoNotOptimize(
        cv::recoverPose(E.rowRange(0, 3), p1, p2, R, t, 1.0, cv::Point2d(0, 0), mask));
  }
}

}  // namespace

BENCHMARK(Fundamental_Coordix)->Arg(100)->Arg(1000);
BENCHMARK(Fundamental_OpenCV)->Arg(100)->Arg(1000);
BENCHMARK(Homography_Coordix);
BENCHMARK(Homography_OpenCV);
BENCHMARK(SevenPoint_Coordix);
BENCHMARK(SevenPoint_OpenCV);
BENCHMARK(Motion_Coordix)->Unit(benchmark::kMillisecond);
BENCHMARK(Motion_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
