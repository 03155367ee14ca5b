// The box scaling of one element and the construction kit of the basic
// blocks: placement, the element list, lines, arcs and frames as stored.
#include <gtest/gtest.h>

#include <cmath>

#include "drafting/block_kit.h"
#include "drafting/draft_menu.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "display/tests/display_test_support.h"
#include "store/tests/work_store_fixture.h"
#include "store/value_lists.h"

namespace {

using geometry::PointF;

class BoxScale : public storetest::WorkValueTest {};

TEST_F(BoxScale, AFactorOf1KeepsThatAxisACircleItsRadiusAPolylineIsLeft) {
  // About (0,0) by 2 in y only.
  const PointF s1{-1, -1}, s2{1, 1}, d1{-1, -2}, d2{1, 2};
  const geometry::ValueGeom line = geometry::ValueGeomGet(
      drafting::ElementBoxMapped(geometry::LineValueFromCoords(3, 1, 5, 4), s1, s2, d1, d2));
  ASSERT_EQ(line.kind, store::kValueLine);
  const geometry::LineRec l = line.line();
  EXPECT_NEAR(l.x, 3, 1e-4);
  EXPECT_NEAR(l.y, 2, 1e-4);
  EXPECT_NEAR(l.x + l.ux * l.length, 5, 1e-4) << "x unchanged by the factor 1";
  EXPECT_NEAR(l.y + l.uy * l.length, 8, 1e-4);

  const float circle[5] = {2, 3, 1.5f, 0, 360};
  const geometry::ValueGeom c = geometry::ValueGeomGet(drafting::ElementBoxMapped(
      geometry::ValueFromGeometry(store::kValueArc, circle), s1, s2, d1, d2));
  ASSERT_EQ(c.kind, store::kValueArc);
  EXPECT_NEAR(c.arc().cx, 2, 1e-4);
  EXPECT_NEAR(c.arc().cy, 6, 1e-4) << "the centre moves";
  EXPECT_NEAR(c.arc().radius, 1.5f, 1e-4) << "the radius stays";

  const float half[5] = {0, 0, 2, 0, 180};
  const geometry::ValueGeom arc = geometry::ValueGeomGet(drafting::ElementBoxMapped(
      geometry::ValueFromGeometry(store::kValueArc, half), s1, s2, d1, d2));
  EXPECT_EQ(arc.kind, store::kValueCurve) << "an arc becomes a curve of ten points";
  EXPECT_EQ(arc.count(), 10);

  const PointF poly[3] = {{0, 0}, {1, 1}, {2, 0}};
  EXPECT_TRUE(store::ValueIsEmpty(drafting::ElementBoxMapped(
      geometry::ValueFromArrays(store::kValuePolyline, 3, poly), s1, s2, d1, d2)));
}

class BlockKit : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    disptest::DrawingTest::SetUp();
    drafting::BlockPlacementCurrent() = {};
    drafting::BlockElementList(0, {});
  }
  std::vector<float> Rec(int16_t n) {
    store::ElementScratchBuffers& sc = store::ElementScratch();
    int16_t kind = 0;
    EXPECT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    kind_ = kind;
    return {sc.rec, sc.rec + 5};
  }
  int16_t kind_ = 0;
};

TEST_F(BlockKit, MirroredPlacement) {
  drafting::BlockPlacementCurrent() = {-1, 100, 0};
  const PointF in[2] = {{10, 5}, {drafting::kUndefined, drafting::kUndefined}};
  PointF out[2];
  drafting::BlockPointsPlace(2, in, out);
  EXPECT_EQ(out[0].x, 90);
  EXPECT_EQ(out[0].y, 5);
  EXPECT_EQ(out[1].x, drafting::kUndefined) << "an undefined point stays";
}

TEST_F(BlockKit, CoincidentPairsStoreNothingAndCollinearArcsALine) {
  PointF* t = drafting::BlockPointTable();
  drafting::BlockPointsReset();
  t[1] = {0, 0};
  t[2] = {10, 0};
  t[3] = {10, 0};
  const int16_t pairs[3][2] = {{1, 2}, {2, 3}, {4, 4}};
  int16_t records[3] = {-1, -1, -1};
  EXPECT_EQ(drafting::BlockLinesStore(pairs, 3, records), 0);
  EXPECT_GT(records[0], 0);
  EXPECT_EQ(records[1], 0) << "coincident points";
  EXPECT_EQ(records[2], 0) << "one point twice";
  EXPECT_EQ(drafting::BlockLinesStore(pairs, 0, records), 1);

  int16_t arc = 0;
  drafting::BlockArcStore({0, 0}, {5, 0}, {10, 0}, arc);
  const std::vector<float> r = Rec(arc);
  EXPECT_EQ(kind_, store::kKindLine);
  EXPECT_EQ(r[2], 10) << "from the first to the third point";
  drafting::BlockArcStore({0, 0}, {5, 5}, {10, 0}, arc);
  Rec(arc);
  EXPECT_EQ(kind_, store::kKindArc);
}

TEST_F(BlockKit, AnAbandonedBlockLeavesNothingHoweverManyElementsItMade) {
  int16_t record = 0;
  for (int i = 0; i < 60; ++i) drafting::BlockLineStore({0, float(i)}, {5, float(i)}, record);
  drafting::BlockFrameStore(2, 3, 1);
  EXPECT_EQ(drafting::BlockElements().size(), 65u);
  drafting::BlockElementList(3, {});
  int live = 0;
  for (int16_t n = 1; n <= 65; ++n) {
    store::ElementScratchBuffers& sc = store::ElementScratch();
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && kind > 0 &&
        kind < store::kKindRetired)
      ++live;
  }
  EXPECT_EQ(live, 0);
}

TEST(PointPolar, OffsetByAngleAndDistance) {
  const PointF p = drafting::PointPolarOffset({1, 1}, static_cast<float>(M_PI / 2), 2);
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
}

}  // namespace
