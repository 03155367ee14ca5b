// The device point buffer of a multi-part point list: parts joined in order,
// curves expanded at the level asked, short parts left out, the run cut at
// the buffer's size and a list whose counts overrun its points stopped there.
#include <gtest/gtest.h>

#include <vector>

#include "display/draw/dev_points.h"
#include "geometry/curves/curve.h"

namespace {

using geometry::PointF;

struct Built {
  bool made = false;
  int32_t count = -1;
  std::vector<PointF> points;
};

Built Build(const std::vector<PointF>& points, const std::vector<int16_t>& counts, int16_t level) {
  Built b;
  const std::unique_ptr<PointF[]> buffer =
      display::DevPointsBuild(points.data(), counts.data(), level, &b.count);
  b.made = buffer != nullptr;
  if (b.made) b.points.assign(buffer.get(), buffer.get() + b.count);
  return b;
}

TEST(DevPointsBuild, PartsJoinedCurvesExpandedShortPartsLeftOut) {
  const std::vector<PointF> pts = {{0, 0}, {100, 0}, {7, 7}, {100, 0}, {150, 50}, {100, 100}};
  struct Case {
    const char* name;
    std::vector<int16_t> counts;
    int16_t level;
    int32_t count;
    PointF first, last;
  } cases[] = {
      {"a line, a one-point part, a curve at level 3",
       {6, 3, 2, 1, 3},
       3,
       2 + 17,
       {0, 0},
       {100, 100}},
      {"the curve at level 0 keeps its through-points",
       {6, 3, 2, 1, 3},
       0,
       2 + 3,
       {0, 0},
       {100, 100}},
      {"counts beyond the points stop the run", {6, 2, 2, 9}, 3, 2, {0, 0}, {100, 0}},
      {"a negative count stops the run", {6, 2, 2, -1}, 3, 2, {0, 0}, {100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = Build(pts, c.counts, c.level);
    ASSERT_TRUE(b.made);
    ASSERT_EQ(b.count, c.count);
    EXPECT_EQ(b.points.front().x, c.first.x);
    EXPECT_EQ(b.points.front().y, c.first.y);
    EXPECT_NEAR(b.points.back().x, c.last.x, 1e-4);
    EXPECT_NEAR(b.points.back().y, c.last.y, 1e-4);
  }
  EXPECT_EQ(geometry::CurveSmoothLevelGet(), 0);  // the level of the last expansion stays
}

TEST(DevPointsBuild, NothingMadeFromNothing) {
  const std::vector<PointF> pts = {{0, 0}, {1, 1}};
  EXPECT_FALSE(Build(pts, {2, 0}, 3).made);
  const Built single = Build(pts, {2, 2, 1, 1}, 3);  // two one-point parts
  EXPECT_FALSE(single.made);
  EXPECT_EQ(single.count, 0);
  int32_t count = -1;
  EXPECT_EQ(display::DevPointsBuild(nullptr, std::vector<int16_t>{2, 1, 2}.data(), 3, &count),
            nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(display::DevPointsBuild(pts.data(), nullptr, 3, &count), nullptr);
  EXPECT_EQ(display::DevPointsBuild(pts.data(), std::vector<int16_t>{2, 1, 2}.data(), 3, nullptr),
            nullptr);
}

TEST(DevPointsBuild, TheRunIsCutAtTheBufferSize) {
  // A curve of 255 through-points expands to 2033 points at level 3; the
  // line after it no longer fits.
  std::vector<PointF> pts;
  for (int i = 0; i < 255; ++i) pts.push_back({static_cast<float>(i), static_cast<float>(i % 2)});
  pts.push_back({500, 0});
  pts.push_back({600, 0});
  const Built b = Build(pts, {257, 2, 255, 2}, 3);
  ASSERT_TRUE(b.made);
  EXPECT_EQ(b.count, display::kDevPointsMax);
  EXPECT_LT(b.points.back().x, 255.0f);
}

}  // namespace
