// The clusters of the automatic areas over a pattern of 100 pieces of 100
// elements each (10,000 element boxes in ten grading sizes), beside GEOS's
// union of the same boxes grown by half the join tolerance and the bounds of
// its parts (what shapely's unary_union runs).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <vector>

#include "shell/areas/area_commands.h"
#include "store/environment/environment_settings.h"

namespace {

constexpr float kTolerance = 0.2f;

// Each piece: a 60 x 40 outline of 80 short edges and 20 inner lines, the
// pieces in ten grading sizes.
std::vector<std::vector<shell::AreaBox>> Pattern() {
  std::vector<std::vector<shell::AreaBox>> bySize(10);
  for (int piece = 0; piece < 100; ++piece) {
    const float x = (piece % 10) * 100.0f, y = (piece / 10) * 80.0f;
    auto add = [&](float x0, float y0, float x1, float y1) {
      bySize[static_cast<size_t>(piece % 10)].push_back({x + x0, y + y0, x + x1, y + y1});
    };
    for (int k = 0; k < 20; ++k) {
      add(k * 3.0f, 0, k * 3.0f + 3, 0);
      add(k * 3.0f, 40, k * 3.0f + 3, 40);
      add(0, k * 2.0f, 0, k * 2.0f + 2);
      add(60, k * 2.0f, 60, k * 2.0f + 2);
    }
    for (int k = 0; k < 20; ++k) add(5 + k * 2.5f, 5, 6 + k * 2.5f, 35);
  }
  return bySize;
}

void BM_AreaClusters(benchmark::State& state) {
  store::EnvironmentSettingsReset();
  const auto bySize = Pattern();
  for (auto _ : state) {
    auto clusters = shell::AreaClustersGather(bySize, kTolerance);
    benchmark::DoNotOptimize(clusters.data());
  }
}
BENCHMARK(BM_AreaClusters)->Unit(benchmark::kMillisecond);

void BM_GeosUnion(benchmark::State& state) {
  const auto bySize = Pattern();
  GEOSContextHandle_t geos = GEOS_init_r();
  const double g = kTolerance / 2;
  for (auto _ : state) {
    std::vector<GEOSGeometry*> boxes;
    for (const auto& size : bySize)
      for (const auto& b : size)
        boxes.push_back(GEOSGeom_createRectangle_r(geos, b[0] - g, b[1] - g, b[2] + g, b[3] + g));
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos, GEOS_GEOMETRYCOLLECTION, boxes.data(),
                                                    static_cast<unsigned>(boxes.size()));
    GEOSGeometry* united = GEOSUnaryUnion_r(geos, all);
    double sum = 0;
    const int parts = GEOSGetNumGeometries_r(geos, united);
    for (int i = 0; i < parts; ++i) {
      double x0 = 0;
      GEOSGeom_getXMin_r(geos, GEOSGetGeometryN_r(geos, united, i), &x0);
      sum += x0;
    }
    benchmark::DoNotOptimize(sum);
    GEOSGeom_destroy_r(geos, united);
    GEOSGeom_destroy_r(geos, all);
  }
  GEOS_finish_r(geos);
}
BENCHMARK(BM_GeosUnion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
