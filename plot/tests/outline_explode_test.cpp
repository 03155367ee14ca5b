// Outlines taken apart and made as regions: an outline's segments stored
// again as lines and thinned curves in the outline's own size and group, the
// per-size copies of each part kept linked, a merged region trimmed at its
// joints, a hatching chain closed, and counts that do not add up never drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/tests/display_test_support.h"
#include "geometry/tests/stored_element.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/record.h"
#include "plot/decor/outline_combine.h"
#include "plot/decor/outline_draw.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;
using store::ValueHandle;

// The result stage of the shell, as far as these commands use it: made
// values stored in work file 1 in the current size, each starting a grading
// group of its own; listed elements deleted.
ValueHandle StageStore(ValueHandle value) {
  if (store::HighlightModeGet() != store::kHighlightStore) return value;
  const ValueHandle refs = geometry::testing::StoredWithCurrentAttributes(value);
  for (const ValueHandle item : store::ValueListHandles(refs)) {
    int16_t file = 0, n = 0;
    store::ValueElementRef(item, file, n);
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &n);
  }
  return refs;
}

class OutlineExplodeTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    store::ResultStageSet({&StageStore, &geometry::testing::ListedElementsDeleted});
  }
  void TearDown() override {
    store::ResultStageSet({});
    DrawingTest::TearDown();
  }

  // Stores an outline of kind 40 in the size: counts and points as given.
  static int16_t OutlineStore(int16_t size, const std::vector<int16_t>& counts,
                              const std::vector<PointF>& points, int16_t master = 0) {
    store::ElementScratchBuffers s;
    std::copy(counts.begin(), counts.end(), s.aux);
    s.aux[counts.size()] = 0;  // no extra data
    for (size_t k = 0; k < points.size(); ++k) {
      s.rec[2 * k] = points[k].x;
      s.rec[2 * k + 1] = points[k].y;
    }
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindOutline, attrs, s.rec, s.aux, &n), 0);
    int16_t group = master == 0 ? n : master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &group);
    return n;
  }
  static ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }
  static int16_t KindOf(int16_t n) {
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    return kind;
  }
  static int16_t MasterOf(int16_t n) {
    int16_t m = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &m);
    return m;
  }
  static std::vector<int16_t> Numbers(ValueHandle list) {
    std::vector<int16_t> out;
    for (const ValueHandle item : store::ValueListHandles(list)) {
      int16_t f = 0, e = 0;
      store::ValueElementRef(item, f, e);
      out.push_back(e);
    }
    return out;
  }
};

TEST_F(OutlineExplodeTest, SegmentsBecomeLinesAndThinnedCurvesInTheOutlinesSize) {
  // A line (0,0)-(10,0), then a curve of 40 points along a half circle back
  // from (10,0) to (0,0).
  std::vector<PointF> points = {{0, 0}, {10, 0}};
  for (int k = 0; k < 40; ++k) {
    const double a = M_PI * k / 39.0;
    points.push_back(
        {static_cast<float>(5 + 5 * std::cos(a)), static_cast<float>(5 * std::sin(a))});
  }
  const int16_t outline = OutlineStore(12, {42, 2, 2, 40}, points);
  store::DrawAttrsCurrent().size = 43;
  const ValueHandle parts = plot::OutlineExplode(outline);
  const std::vector<int16_t> made = Numbers(parts);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_LT(KindOf(outline), 1) << "the outline is deleted";
  EXPECT_EQ(store::DrawAttrsCurrent().size, 43) << "the current size comes back";

  store::ElementScratchBuffers s;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, made[0], &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  EXPECT_EQ(kind, store::kKindLine);
  EXPECT_EQ(s.attrs[store::kAttrSize], 12) << "made in the outline's size";
  EXPECT_FLOAT_EQ(s.rec[2], 10.0f);

  ASSERT_EQ(store::ElementGet(1, made[1], &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  EXPECT_EQ(kind, store::kKindCurve);
  EXPECT_EQ(s.attrs[store::kAttrSize], 12);
  ASSERT_EQ(s.aux[0], 15) << "40 points thinned to 15";
  EXPECT_FLOAT_EQ(s.rec[0], 10.0f);  // the same first point ...
  EXPECT_FLOAT_EQ(s.rec[1], 0.0f);
  EXPECT_NEAR(s.rec[28], 0.0f, 1e-5f);  // ... and the same last point
  EXPECT_NEAR(s.rec[29], 0.0f, 1e-5f);

  // The parts make a new group of their own.
  int16_t g0 = 0, g1 = 0;
  store::ElementGet(1, made[0], &kind, s.attrs, s.extent, s.rec, s.aux);
  g0 = s.attrs[store::kAttrGroup];
  store::ElementGet(1, made[1], &kind, s.attrs, s.extent, s.rec, s.aux);
  g1 = s.attrs[store::kAttrGroup];
  EXPECT_NE(g0, 0);
  EXPECT_EQ(g0, g1);

  // Only combined outlines and regions come apart.
  EXPECT_TRUE(store::ValueIsEmpty(plot::OutlineExplode(made[0])));
}

TEST_F(OutlineExplodeTest, PerSizeCopiesOfEachPartStayLinked) {
  const std::vector<int16_t> counts = {6, 3, 2, 2, 2};
  auto square = [](float d) {
    return std::vector<PointF>{{0, 0},           {10 + d, 0},      {10 + d, 0},
                               {10 + d, 10 + d}, {10 + d, 10 + d}, {0, 0}};
  };
  const int16_t base = OutlineStore(43, counts, square(0));
  const int16_t larger = OutlineStore(44, counts, square(1), base);
  const int16_t largest = OutlineStore(45, counts, square(2), base);
  // A copy whose parts do not match is exploded unlinked.
  const int16_t odd = OutlineStore(46, {4, 2, 2, 2}, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, base);
  const ValueHandle picked =
      store::ValueListCombine(Ref(larger), Ref(base), Ref(largest), Ref(odd));
  EXPECT_EQ(plot::OutlineExplodeGraded(picked), 3 + 3 + 3 + 2);

  // Every live line, by size: the three sizes' k-th parts share the base's
  // k-th part's group field.
  std::vector<std::vector<int16_t>> bySize(4);
  store::ElementScratchBuffers s;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 ||
        kind != store::kKindLine)
      continue;
    bySize[s.attrs[store::kAttrSize] - 43].push_back(n);
  }
  ASSERT_EQ(bySize[0].size(), 3u);
  ASSERT_EQ(bySize[1].size(), 3u);
  ASSERT_EQ(bySize[2].size(), 3u);
  ASSERT_EQ(bySize[3].size(), 2u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(MasterOf(bySize[0][k]), bySize[0][k]) << k;
    EXPECT_EQ(MasterOf(bySize[1][k]), bySize[0][k]) << k;
    EXPECT_EQ(MasterOf(bySize[2][k]), bySize[0][k]) << k;
  }
  for (const int16_t n : bySize[3]) EXPECT_EQ(MasterOf(n), n) << "unlinked";
}

TEST_F(OutlineExplodeTest, RegionsAndHatchChainsAreTrimmedAtTheirJoints) {
  // Four lines that overshoot each other by 2 at every corner of the square
  // (0,0)-(10,10), picked out of order for the chain.
  const ValueHandle bottom = geometry::LineValueFromCoords(-2, 0, 12, 0);
  const ValueHandle right = geometry::LineValueFromCoords(10, -2, 10, 12);
  const ValueHandle top = geometry::LineValueFromCoords(12, 10, -2, 10);
  const ValueHandle left = geometry::LineValueFromCoords(0, 12, 0, -2);

  const ValueHandle region =
      plot::OutlineRegionCombine(store::ValueListCombine(bottom, right, top, left));
  ASSERT_FALSE(store::ValueIsEmpty(region));
  EXPECT_EQ(region.kind, store::kKindOutlineMerged);
  // Consecutive parts meet at their corners; the last is not trimmed
  // against the first.
  EXPECT_NEAR(geometry::ValueLength(region), 12 + 10 + 10 + 12, 1e-3);

  const ValueHandle chain =
      plot::OutlineFromPicks(store::ValueListCombine(bottom, top, right, left), plot::kChainClosed);
  ASSERT_EQ(store::ValueCount(chain), 4);
  const ValueHandle closed = plot::OutlineBuild(chain, store::kValueOutline, 0, nullptr);
  EXPECT_NEAR(geometry::ValueLength(closed), 40, 1e-3) << "every joint trimmed";
}

TEST_F(OutlineExplodeTest, OneClosedCurveCombinesIntoOneSegment) {
  std::vector<PointF> through;
  for (int k = 0; k <= 12; ++k) {
    const double a = 2 * M_PI * k / 12.0;
    through.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
  }
  through.push_back({0, 0});
  const ValueHandle curve = geometry::ValueFromArrays(store::kValueCurve, 13, through.data());
  const ValueHandle outline = plot::OutlineCombine(store::ValueListCombine(curve));
  ASSERT_FALSE(store::ValueIsEmpty(outline));
  const geometry::ValueGeom g = geometry::ValueGeomGet(outline);
  EXPECT_EQ(g.info[1], 1);
  EXPECT_EQ(g.info[2], g.info[0]) << "one segment of all its points";
}

TEST_F(OutlineExplodeTest, CountsThatDoNotAddUpAreNeverDrawn) {
  WindowOpen();
  const float points[12] = {0, 0, 100, 0, 100, 100, 0, 100, 0, 0, 50, 50};
  struct Case {
    const char* name;
    std::vector<int16_t> counts;
    bool drawn;
  } cases[] = {
      {"two lines", {4, 2, 2, 2, 0}, true},
      {"segment counts past the total", {4, 2, 2, 3, 0}, false},
      {"more segments than points", {2, 3, 1, 1, 0, 0}, false},
      {"a negative segment count", {4, -1, 0}, false},
      {"a negative point count", {4, 2, 6, -2, 0}, false},
      {"266 segments", {6, 266}, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.counts.resize(300, 0);
    ui::DrawLogStart();
    plot::OutlinePathDraw(points, c.counts.data());
    const bool drawn = !ui::DrawLogTake().empty();
    ui::DrawLogStop();
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST(HatchLineStep, SpacingInTenthsOfAUnitOverTheViewScale) {
  EXPECT_EQ(plot::HatchLineStep(5.0f, 0.05), 10);  // 0.5 units at 0.05 a pixel
  EXPECT_EQ(plot::HatchLineStep(5.0f, 0.03), 16);  // 16.67 cut to a whole number
  EXPECT_EQ(plot::HatchLineStep(5.0f, 0.0), 0);
}

}  // namespace
