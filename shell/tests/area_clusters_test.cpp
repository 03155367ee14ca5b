// The clusters of the automatic areas: the joining rules on small fixtures,
// and a seeded fixture against the connected parts of shapely's union of the
// same boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "plot/layout/plot_layout.h"
#include "shape/tests/oracle_run.h"
#include "shell/areas/area_commands.h"
#include "store/environment/environment_settings.h"

namespace shell {
namespace {

using Boxes = std::vector<AreaBox>;

class AreaClusters : public ::testing::Test {
 protected:
  void SetUp() override { store::EnvironmentSettingsReset(); }
};

TEST_F(AreaClusters, JoiningRules) {
  const float tol = 0.2f;
  struct Case {
    const char* what;
    std::vector<Boxes> bySize;
    Boxes want;
  };
  const Case cases[] = {
      {"apart by more than the tolerance",
       {{{0, 0, 1, 1}, {1.3f, 0, 2, 1}}},
       {{0, 0, 1, 1}, {1.3f, 0, 2, 1}}},
      {"apart within the tolerance", {{{0, 0, 1, 1}, {1.15f, 0, 2, 1}}}, {{0, 0, 2, 1}}},
      {"a box inside a cluster adds nothing", {{{0, 0, 4, 4}}, {{1, 1, 2, 2}}}, {{0, 0, 4, 4}}},
      // The third box bridges the first two: they become one cluster.
      {"a bridge joins two clusters",
       {{{0, 0, 1, 1}, {3, 0, 4, 1}}, {{0.9f, 0.2f, 3.1f, 0.4f}}},
       {{0, 0, 4, 1}}},
      // Growing the cluster of the first box reaches the later cluster.
      {"a grown cluster takes in the clusters it touches",
       {{{5, 0, 6, 1}, {0, 0, 1, 1}, {0.5f, 0, 5.05f, 0.5f}}},
       {{0, 0, 6, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaClustersGather(c.bySize, tol), c.want) << c.what;
}

TEST_F(AreaClusters, GatheringStopsAtFiveHundredClusters) {
  std::vector<Boxes> bySize(2);
  for (int i = 0; i < 400; ++i) bySize[0].push_back({i * 2.0f, 0, i * 2.0f + 1, 1});
  for (int i = 0; i < 200; ++i) bySize[1].push_back({i * 2.0f, 10, i * 2.0f + 1, 11});
  const Boxes got = AreaClustersGather(bySize, 0.2f);
  ASSERT_EQ(got.size(), static_cast<size_t>(kAreaClusterMax));
  EXPECT_EQ(got.back(), (AreaBox{198, 10, 199, 11}));
}

TEST(RectOverlap, ApartWithinOrOverlapping) {
  const float b[4] = {0, 0, 10, 10};
  struct {
    float a[4];
    float tol;
    int16_t want;
  } cases[] = {
      {{2, 2, 3, 3}, 0.2f, 0},          // within
      {{9, 9, 10.1f, 10.1f}, 0.2f, 0},  // within the tolerance
      {{9, 9, 11, 11}, 0.2f, 1},        // overlapping
      {{10.15f, 0, 11, 1}, 0.2f, 1},    // apart by less than the tolerance
      {{10.3f, 0, 11, 1}, 0.2f, 2},     // apart
      {{10.004f, 0, 11, 1}, 0, 1},      // tolerance at least 0.005
      {{10.006f, 0, 11, 1}, 0, 2},
  };
  for (auto& c : cases) EXPECT_EQ(plot::RectOverlapTest(c.a, b, c.tol), c.want) << c.a[0];
}

// Clusters in the cells of a grid, each a walk of boxes that overlap or lie
// within the tolerance of the one before, spread over three sizes: the
// clusters are the connected parts of the union of the boxes grown by half
// the tolerance. A box that pokes out of a cluster's box by less than the
// tolerance counts as inside it and does not grow it, so the bounds agree
// within the tolerance.
TEST_F(AreaClusters, EqualShapelysConnectedParts) {
  const float tol = 0.2f;
  std::mt19937 random(57);
  std::uniform_real_distribution<float> size(0.5f, 3.0f), gap(-1.0f, 0.9f * tol);
  std::uniform_int_distribution<int> count(1, 8), up(0, 1), which(0, 2);
  std::vector<Boxes> bySize(3);
  std::ostringstream in;
  in.precision(9);
  in << tol / 2 << "\n";
  for (int cell = 0; cell < 60; ++cell) {
    float x = (cell % 10) * 40.0f, y = (cell / 10) * 40.0f;
    const int n = count(random);
    for (int k = 0; k < n; ++k) {
      const float w = size(random), h = size(random);
      const AreaBox b{x, y, x + w, y + h};
      bySize[static_cast<size_t>(which(random))].push_back(b);
      in << b[0] << " " << b[1] << " " << b[2] << " " << b[3] << "\n";
      if (up(random) == 1)
        y += h + std::min(gap(random), h * 0.5f);
      else
        x += w + std::min(gap(random), w * 0.5f);
    }
  }
  const oracle::Result ref = oracle::Run("area_clusters.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  Boxes got = AreaClustersGather(bySize, tol);
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got.size(), ref.rows.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(got[i][j], ref.rows[i][j], tol + 1e-4)
          << "cluster " << i << " bound " << j << ": " << got[i][0] << " " << got[i][1] << " "
          << got[i][2] << " " << got[i][3];
}

}  // namespace
}  // namespace shell
