// Feature-point matching and robust estimation beside OpenCV at one thread,
// in the same run:
//   matching     TemplateMatching of 300 x 300 points, 800 x 600 pair,
//                half size 5   vs  matchTemplate(TM_CCOEFF_NORMED) on every
//                window pair, three channels
//   ransac_h     1,000 hypotheses of GetHomographyByRANSAC on 1,000 pairs
//                (30 % outliers)  vs  getPerspectiveTransform +
//                perspectiveTransform and the 5 px count, as many times
//   ransac_f     1,000 hypotheses of GetFundamentalByRANSAC  vs
//                findFundamentalMat(FM_8POINT) on 8 pairs +
//                computeCorrespondEpilines both ways and the 5 px count
//   end-to-end   findHomography(RANSAC) / findFundamentalMat(FM_RANSAC)
//                on the same lists, for the record (they stop adaptively)
// The consensus loops are stopped through the progress callback after the
// fixed number of hypotheses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

// Both the callback for the Rastrum runs and the OpenCV loops read this budget, so changing it
// keeps the two sides equal.
constexpr int kHypotheses = 1000;
constexpr int kPairs = 1000;

// The constructor of this global object runs before main, so OpenCV is already held to one thread
// when the first benchmark starts.
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

// The two point lists run in parallel: points1[k] in the first picture belongs to points2[k] in
// the second.
struct SMatchingScene {
  cv::Mat first, second;
  C1DArray<C2DCoordinate> points1, points2;
};

// A blurred colour-noise picture and its copy moved by (6, 4) with grain;
// 300 points and their partners.
const SMatchingScene& Scene() {
  // A function-local static is built on the first call and kept. The matching benchmarks fetch it
  // before their timed loops, so making the scene is not measured.
  static const SMatchingScene scene = [] {
    SMatchingScene s;
    s.first = matching_fixture::Noise(800, 600, 69);
    cv::GaussianBlur(s.first, s.first, cv::Size(0, 0), 2.0);
    // warpAffine reads this as the forward map, since WARP_INVERSE_MAP is not given: what was at
    // (100, 50) lands at (106, 54). The + 6 and + 4 on the partner points below must stay equal to
    // this shift.
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 6, 0, 1, 4);
    cv::warpAffine(s.first, s.second, shift, s.first.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    cv::Mat grain(s.second.size(), CV_8UC3);
    cv::randn(grain, cv::Scalar::all(4), cv::Scalar::all(2));
    s.second += grain;
    std::mt19937 rng(70);
    // These ranges keep each 11 x 11 window inside the 800 x 600 pictures. The largest partner is
    // about (786, 584), whose window ends at column 791 and row 589, and the smallest point, 10,
    // starts its window at 5.
    std::uniform_real_distribution<double> ux(10, 780), uy(10, 580);
    std::vector<std::pair<double, double>> p1, p2;
    for (int k = 0; k < 300; ++k) {
      const double x = ux(rng), y = uy(rng);
      p1.emplace_back(x, y);
      p2.emplace_back(x + 6, y + 4);
    }
    s.points1 = matching_fixture::Points(p1);
    s.points2 = matching_fixture::Points(p2);
    return s;
  }();
  return scene;
}

void BM_Matching_Rastrum(benchmark::State& state) {
  const SMatchingScene& s = Scene();
  const CPixelArray a = matching_fixture::ToPixels(s.first);
  const CPixelArray b = matching_fixture::ToPixels(s.second);
  for (auto _ : state) {
    // The group is made anew on each pass, so no matches from an earlier pass are left in it.
    CCorrespondingPointGroup g;
    g.SetAverageAndDistributionSize(2, 300);
    benchmark::DoNotOptimize(g.TemplateMatching(a, 0, b, 1, s.points1, s.points2, 5, false));
  }
}
BENCHMARK(BM_Matching_Rastrum)->Unit(benchmark::kMillisecond);

void BM_Matching_OpenCv(benchmark::State& state) {
  const SMatchingScene& s = Scene();
  // Cuts the window around each point and splits it into channels before timing starts. The cast
  // drops the fraction, so x = 10.9 gives centre column 10 and columns 5 to 15.
  auto windows = [](const cv::Mat& image, const C1DArray<C2DCoordinate>& pts) {
    std::vector<std::vector<cv::Mat>> out;
    for (int i = 0; i < pts.GetSize(); ++i) {
      const cv::Rect r(static_cast<int>(pts[i].GetData(0)) - 5,
                       static_cast<int>(pts[i].GetData(1)) - 5, 11, 11);
      std::vector<cv::Mat> ch;
      cv::split(image(r), ch);
      out.push_back(ch);
    }
    return out;
  };
  const auto w1 = windows(s.first, s.points1), w2 = windows(s.second, s.points2);
  cv::Mat result;
  for (auto _ : state) {
    int accepted = 0;
    for (const auto& a : w1) {
      for (const auto& b : w2) {
        double sum = 0.0;
        bool ok = true;
        for (int c = 0; c < 3; ++c) {
          // Template and image have the same size, so the result is a single score at (0, 0). With
          // 300 points on each side and three channels, one pass makes 270,000 of these calls.
          cv::matchTemplate(a[static_cast<size_t>(c)], b[static_cast<size_t>(c)], result,
                            cv::TM_CCOEFF_NORMED);
          const double v = result.at<float>(0, 0);
          // A pair is accepted only if every channel scores above 0.8; 0.95, 0.9 and 0.7 is
          // refused although the mean is 0.85.
          ok = ok && v > 0.8;
          sum += v;
        }
        accepted += ok && sum > 0.0;
      }
    }
    benchmark::DoNotOptimize(accepted);
  }
}
BENCHMARK(BM_Matching_OpenCv)->Unit(benchmark::kMillisecond);

struct SLists {
  C1DArray<C2DCoordinate> first, second;
  std::vector<cv::Point2f> cvFirst, cvSecond;
};

// Builds the same pairs in both libraries' types. The seed is fixed for each kind of scene, so the
// Rastrum and OpenCV benchmarks of one model work on equal lists.
SLists MakeLists(bool stereo) {
  std::mt19937 rng(stereo ? 72 : 71);
  std::uniform_real_distribution<double> px(0, 640), py(0, 480), u(0, 1);
  std::uniform_real_distribution<double> ux(-2, 2), uy(-1.5, 1.5), uz(4, 8);
  std::normal_distribution<double> noise(0, 0.5);
  const double a = 5.0 * CV_PI / 180.0;
  SLists l;
  l.first.SetSize(kPairs);
  l.second.SetSize(kPairs);
  for (int i = 0; i < kPairs; ++i) {
    double x1, y1, x2, y2;
    if (stereo) {
      const double X = ux(rng), Y = uy(rng), Z = uz(rng);
      // The second camera is turned by 2a, ten degrees, about the vertical axis and shifted by
      // (-1, 0.1, 0). The point (0, 0, 6) is seen at (320, 240) in the first view and near (325.7,
      // 253.5) in the second.
      const double X2 = std::cos(2 * a) * X + std::sin(2 * a) * Z - 1.0,
                   Z2 = -std::sin(2 * a) * X + std::cos(2 * a) * Z;
      x1 = 800 * X / Z + 320;
      y1 = 800 * Y / Z + 240;
      x2 = 800 * X2 / Z2 + 320;
      y2 = 800 * (Y + 0.1) / Z2 + 240;
    } else {
      x2 = px(rng);
      y2 = py(rng);
      // The model maps the second list onto the first: a five-degree turn and a scale of 0.95
      // about (320, 240), which itself goes to (330, 236). Fits on these lists must therefore take
      // second as source and first as target.
      x1 = 0.95 * (std::cos(a) * (x2 - 320) - std::sin(a) * (y2 - 240)) + 330;
      y1 = 0.95 * (std::sin(a) * (x2 - 320) + std::cos(a) * (y2 - 240)) + 236;
    }
    // An outlier loses only its first point, which is drawn anew over the 640 x 480 frame; its
    // second point stays where the model put it.
    if (u(rng) < 0.3) {
      x1 = px(rng);
      y1 = py(rng);
    } else {
      x1 += noise(rng);
      y1 += noise(rng);
    }
    l.first[i] = C2DCoordinate(x1, y1, ECS_DIGITAL);
    l.second[i] = C2DCoordinate(x2 + noise(rng), y2 + noise(rng), ECS_DIGITAL);
    l.cvFirst.emplace_back(static_cast<float>(x1), static_cast<float>(y1));
    // Read back from the stored point, because calling noise again would give OpenCV different
    // coordinates from Rastrum's.
    l.cvSecond.emplace_back(static_cast<float>(l.second[i].GetData(0)),
                            static_cast<float>(l.second[i].GetData(1)));
  }
  return l;
}

int g_calls = 0;
// Returns true for calls 1 to 1,000 and false from call 1,001 on, which asks the consensus loop to
// end. The counter is global because the callback has no argument to carry it.
bool StopAfterHypotheses(const std::string&, double) { return ++g_calls <= kHypotheses; }

void BM_RansacH_Rastrum(benchmark::State& state) {
  const SLists l = MakeLists(false);
  CCorrespondingPointGroup g;
  g.SetProgressCallback(StopAfterHypotheses);
  C2DCoordinate s1[4], s2[4];
  C33Matrix model;
  for (auto _ : state) {
    // Without this reset the count would stay above the limit, and the next pass would be told to
    // stop at its first call.
    g_calls = 0;
    benchmark::DoNotOptimize(g.GetHomographyByRANSAC(l.first, l.second, s1, s2, model));
  }
}
BENCHMARK(BM_RansacH_Rastrum)->Unit(benchmark::kMillisecond);

// Distinct sample indexes from one generator for the OpenCV loops.
void Draw(std::mt19937& rng, int size, int* idx) {
  // Repeats are drawn again, so a second 7 after idx[0] = 7 is thrown away. The size must not
  // exceed kPairs, or the inner loop could never find a new value.
  for (int k = 0; k < size; ++k) {
    for (;;) {
      const int v = static_cast<int>(rng() % kPairs);
      bool again = false;
      for (int m = 0; m < k; ++m) again = again || idx[m] == v;
      if (!again) {
        idx[k] = v;
        break;
      }
    }
  }
}

void BM_RansacH_OpenCv(benchmark::State& state) {
  const SLists l = MakeLists(false);
  std::vector<cv::Point2f> mapped;
  for (auto _ : state) {
    // Seeding inside the timed loop makes every pass try the same samples, so the passes do equal
    // work.
    std::mt19937 rng(1);
    int best = 0;
    for (int t = 0; t < kHypotheses; ++t) {
      int idx[4];
      Draw(rng, 4, idx);
      cv::Point2f src[4], dst[4];
      for (int k = 0; k < 4; ++k) {
        // Source is the second list and target the first, the direction in which MakeLists applies
        // its model.
        src[k] = l.cvSecond[static_cast<size_t>(idx[k])];
        dst[k] = l.cvFirst[static_cast<size_t>(idx[k])];
      }
      const cv::Mat H = cv::getPerspectiveTransform(src, dst);
      cv::perspectiveTransform(l.cvSecond, mapped, H);
      int count = 0;
      for (int i = 0; i < kPairs; ++i)
        count += cv::norm(mapped[static_cast<size_t>(i)] - l.cvFirst[static_cast<size_t>(i)]) < 5.0;
      best = std::max(best, count);
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_RansacH_OpenCv)->Unit(benchmark::kMillisecond);

void BM_RansacF_Rastrum(benchmark::State& state) {
  const SLists l = MakeLists(true);
  CCorrespondingPointGroup g;
  g.SetProgressCallback(StopAfterHypotheses);
  C2DCoordinate s1[8], s2[8];
  C33Matrix model;
  for (auto _ : state) {
    g_calls = 0;
    benchmark::DoNotOptimize(g.GetFundamentalByRANSAC(l.first, l.second, s1, s2, model));
  }
}
BENCHMARK(BM_RansacF_Rastrum)->Unit(benchmark::kMillisecond);

void BM_RansacF_OpenCv(benchmark::State& state) {
  const SLists l = MakeLists(true);
  std::vector<cv::Vec3f> lines1, lines2;
  for (auto _ : state) {
    std::mt19937 rng(1);
    int best = 0;
    for (int t = 0; t < kHypotheses; ++t) {
      int idx[8];
      Draw(rng, 8, idx);
      std::vector<cv::Point2f> a, b;
      for (int k = 0; k < 8; ++k) {
        a.push_back(l.cvSecond[static_cast<size_t>(idx[k])]);
        b.push_back(l.cvFirst[static_cast<size_t>(idx[k])]);
      }
      // The second list is passed as OpenCV's image 1 and the first list as image 2. The image
      // numbers in the two epiline calls below depend on this order.
      const cv::Mat F = cv::findFundamentalMat(a, b, cv::FM_8POINT);
      // The solver can return an empty matrix for a degenerate sample. Such a try is skipped but
      // still uses up one of the hypotheses.
      if (F.rows != 3) continue;
      // Lines in the first image of the second points, and back.
      cv::computeCorrespondEpilines(l.cvSecond, 1, F, lines1);
      cv::computeCorrespondEpilines(l.cvFirst, 2, F, lines2);
      int count = 0;
      for (size_t i = 0; i < static_cast<size_t>(kPairs); ++i) {
        const cv::Vec3f& m = lines1[i];
        const cv::Vec3f& n = lines2[i];
        // OpenCV scales its lines so that the squares of the first two coefficients add up to 1,
        // which makes each absolute value a distance in pixels. The limit applies to the sum of
        // both: 2 + 2.9 counts, 3 + 3 does not.
        const double d = std::abs(m[0] * l.cvFirst[i].x + m[1] * l.cvFirst[i].y + m[2]) +
                         std::abs(n[0] * l.cvSecond[i].x + n[1] * l.cvSecond[i].y + n[2]);
        count += d < 5.0;
      }
      best = std::max(best, count);
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_RansacF_OpenCv)->Unit(benchmark::kMillisecond);

void BM_FindHomography_OpenCv(benchmark::State& state) {
  const SLists l = MakeLists(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(cv::findHomography(l.cvSecond, l.cvFirst, cv::RANSAC, 5.0));
}
BENCHMARK(BM_FindHomography_OpenCv)->Unit(benchmark::kMillisecond);

// The threshold here is 3 px from the epipolar line, not the 5 px sum of the loop above, so the
// two inlier tests differ.
void BM_FindFundamental_OpenCv(benchmark::State& state) {
  const SLists l = MakeLists(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(cv::findFundamentalMat(l.cvSecond, l.cvFirst, cv::FM_RANSAC, 3.0));
}
BENCHMARK(BM_FindFundamental_OpenCv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
