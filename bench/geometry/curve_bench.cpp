// Curve expansion at level 3, curve-curve intersection and measuring along a
// curve, each beside the plain reference of reference_curves.h on the same
// seeded curves in the same run, so the ratio can be read.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/curve.h"
#include "reference_curves.h"

namespace {

using geometry::PointF;

constexpr int kPoints = 15;
// The set has to hold at least kMeasureCurves curves too, since the measuring benchmarks take
// their curves from the front of the same set.
constexpr int kExpandCurves = 100000;
constexpr int kPairCurves = 1000;
constexpr int kMeasureCurves = 10000;
constexpr int kLengths = 10;

// Curves of 15 through-points (then the trim pair (0, 0)) that wander with
// gentle turns, as pattern outlines do.
std::vector<PointF> MakeCurves(int count, unsigned seed, double heading) {
  // A fixed seed gives both sides of a comparison the same curves. All draws come from this one
  // generator, so adding or reordering a draw changes every later curve.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(1.0, 5.0);
  std::uniform_real_distribution<double> turn(-0.5, 0.5);
  std::uniform_real_distribution<double> start(-20.0, 20.0);
  std::vector<PointF> all;
  // One slot more than the through-points per curve, for the closing pair: 100,000 curves take
  // 1,600,000 points.
  all.reserve(size_t(count) * (kPoints + 1));
  for (int c = 0; c < count; ++c) {
    double x = start(rng);
    double y = start(rng);
    double a = heading + turn(rng);
    for (int i = 0; i < kPoints; ++i) {
      all.push_back(PointF{float(x), float(y)});
      const double s = step(rng);
      x += s * std::cos(a);
      y += s * std::sin(a);
      // The heading carries over from point to point and changes by at most 0.5 radian a step, so
      // a curve bends gradually. With 14 steps of 1 to 5, the points span 14 to 70 units along
      // their chords, 42 on average.
      a += turn(rng);
    }
    // Keeps the stride at 16 points, which CurveAt and the shift in PairSet count on.
    all.push_back(PointF{0, 0});
  }
  return all;
}

// Built on the first call and kept for the whole run. The benchmarks call it ahead of their timed
// loop, so generating the curves is not measured.
const std::vector<PointF>& ExpandSet() {
  static const std::vector<PointF> set = MakeCurves(kExpandCurves, 1, 0.0);
  return set;
}

// Pairs that cross: one set runs along x from the left, the other along y
// from below, through the same region.
struct Pairs {
  std::vector<PointF> a;
  std::vector<PointF> b;
};

const Pairs& PairSet() {
  static const Pairs pairs = [] {
    Pairs p;
    p.a = MakeCurves(kPairCurves, 2, 0.0);
    p.b = MakeCurves(kPairCurves, 3, 1.5707963);
    // Starts drawn from -20 to 20 move to -50 to -10 on the curve's main axis, so that both sets
    // head through the area around the origin. The inner loop stops at kPoints and leaves the trim
    // pair at (0, 0).
    for (int c = 0; c < kPairCurves; ++c) {
      for (int i = 0; i < kPoints; ++i) {
        p.a[size_t(c) * (kPoints + 1) + i].x -= 30.0f;
        p.b[size_t(c) * (kPoints + 1) + i].y -= 30.0f;
      }
    }
    return p;
  }();
  return pairs;
}

// Curve c starts at c * 16, so curve 2 is at index 32. The index is not checked; c must be below
// the count the set was made with.
const PointF* CurveAt(const std::vector<PointF>& set, int c) {
  return set.data() + size_t(c) * (kPoints + 1);
}

void BM_ExpandLevel3_Quelmar(benchmark::State& state) {
  const std::vector<PointF>& set = ExpandSet();
  // The expansion call takes no level of its own, so the level is set beforehand, outside the
  // timing.
  geometry::CurveSmoothLevelSet(3);
  PointF* out = geometry::CurveExpandPrimary();
  for (auto _ : state) {
    long total = 0;
    for (int c = 0; c < kExpandCurves; ++c) {
      int count = 0;
      geometry::CurveExpand(CurveAt(set, c), kPoints, out, geometry::kCurveExpandCapacity, count);
      total += count;
      // Handing over a point from the middle as well as the count keeps the compiler from
      // discarding the computed coordinates.
      benchmark::DoNotOptimize(out[count / 2]);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kExpandCurves);
}

void BM_ExpandLevel3_Reference(benchmark::State& state) {
  const std::vector<PointF>& set = ExpandSet();
  std::vector<PointF> out;
  // Reserved once and reused: the reference clears the vector but keeps its storage, so the loop
  // does not time allocations.
  out.reserve(geometry::kCurveExpandCapacity);
  for (auto _ : state) {
    long total = 0;
    for (int c = 0; c < kExpandCurves; ++c) {
      bench_ref::ExpandDeCasteljau(CurveAt(set, c), kPoints, out);
      total += long(out.size());
      benchmark::DoNotOptimize(out[out.size() / 2]);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kExpandCurves);
}

void BM_IntersectPairs_Quelmar(benchmark::State& state) {
  const Pairs& pairs = PairSet();
  geometry::CurveSmoothLevelSet(3);
  PointF found[geometry::kCurveIntersectMax];
  for (auto _ : state) {
    long total = 0;
    // Curve c of one set meets only curve c of the other, which makes 1,000 pairs an iteration,
    // not every combination.
    for (int c = 0; c < kPairCurves; ++c) {
      int count = 0;
      geometry::CurveIntersect(CurveAt(pairs.a, c), kPoints, geometry::kGeomCurve,
                               CurveAt(pairs.b, c), kPoints, found, count);
      total += count;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPairCurves);
}

void BM_IntersectPairs_Reference(benchmark::State& state) {
  const Pairs& pairs = PairSet();
  std::vector<PointF> a;
  std::vector<PointF> b;
  PointF found[geometry::kCurveIntersectMax];
  for (auto _ : state) {
    long total = 0;
    for (int c = 0; c < kPairCurves; ++c) {
      // Expansion is part of the timed work here, since the crossings are searched on the expanded
      // polylines. Each has 113 points, so a pair costs up to 112 x 112 = 12,544 segment tests.
      bench_ref::ExpandDeCasteljau(CurveAt(pairs.a, c), kPoints, a);
      bench_ref::ExpandDeCasteljau(CurveAt(pairs.b, c), kPoints, b);
      total += bench_ref::SegmentPairCrossings(a, b, found, geometry::kCurveIntersectMax);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPairCurves);
}

const float* Lengths() {
  // Distances from the curve's start, in coordinate units. The last ones exceed the average chord
  // length of 42, so on shorter curves they fall past the end. The entries must match kLengths.
  static const float lengths[kLengths] = {0.5f, 3, 7, 12, 18, 25, 31, 38, 44, 52};
  return lengths;
}

void BM_MeasurePointsAt_Quelmar(benchmark::State& state) {
  const std::vector<PointF>& set = ExpandSet();
  geometry::CurveSmoothLevelSet(3);
  float lengths[kLengths];
  PointF pts[kLengths];
  for (auto _ : state) {
    for (int c = 0; c < kMeasureCurves; ++c) {
      // Refilled for each curve because the call gets a writable array; every curve is thus asked
      // for the same ten distances.
      std::copy(Lengths(), Lengths() + kLengths, lengths);
      const PointF* curve = CurveAt(set, c);
      geometry::CurveMeasure(geometry::kMeasurePointsAt, curve, kPoints, curve[0], lengths,
                             kLengths, pts);
      benchmark::DoNotOptimize(pts[kLengths - 1]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMeasureCurves);
}

void BM_MeasurePointsAt_Reference(benchmark::State& state) {
  const std::vector<PointF>& set = ExpandSet();
  std::vector<PointF> poly;
  PointF pts[kLengths];
  for (auto _ : state) {
    for (int c = 0; c < kMeasureCurves; ++c) {
      // The polyline is rebuilt for each curve, so the reference pays for expansion as well as for
      // the walk along it.
      bench_ref::ExpandDeCasteljau(CurveAt(set, c), kPoints, poly);
      bench_ref::PointsAtLengths(poly, Lengths(), kLengths, pts);
      benchmark::DoNotOptimize(pts[kLengths - 1]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMeasureCurves);
}

// Registered in pairs, so that each figure is printed next to its reference.
BENCHMARK(BM_ExpandLevel3_Quelmar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandLevel3_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectPairs_Quelmar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectPairs_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurePointsAt_Quelmar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurePointsAt_Reference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
