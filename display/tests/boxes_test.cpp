// Boxes and extents: extension, element extents by kind, the box-against-
// view test, the segment clipper and the growth of the pick grid.
#include <cmath>
#include <cstring>

#include "display/tests/display_test_support.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace {

using disptest::DisplayTest;
using geometry::BoundBox;

class BoxesTest : public DisplayTest {
 protected:
  void TestBox(float x0, float y0, float x1, float y1) {
    display::DrawTestBoxSet({x0, y0, x1, y1});
    display::DrawModeSet(2);
  }
  void TearDown() override {
    display::DrawModeSet(0);
    store::ElementPickCellsClear();
    store::WorkFileSlot(1).elementCount = 0;
    DisplayTest::TearDown();
  }
};

void ExpectBox(const BoundBox& b, float x0, float y0, float x1, float y1, float tol = 1e-4f) {
  EXPECT_NEAR(b.xmin, x0, tol);
  EXPECT_NEAR(b.ymin, y0, tol);
  EXPECT_NEAR(b.xmax, x1, tol);
  EXPECT_NEAR(b.ymax, y1, tol);
}

TEST_F(BoxesTest, ExtendModes) {
  BoundBox b{1, 2, 3, 4};
  const float pts[4] = {5, -1, 2, 9};
  display::BoxExtend(2, pts, 0, &b);
  ExpectBox(b, 99999.9f, 99999.9f, -99999.9f, -99999.9f, 0.01f);
  display::BoxExtend(1, pts, 2, &b);
  ExpectBox(b, 2, -1, 5, 9);
  display::BoxExtend(0, pts, 2, &b);  // mode 0 ignores the points
  ExpectBox(b, 99999.9f, 99999.9f, -99999.9f, -99999.9f, 0.01f);
}

TEST_F(BoxesTest, ArcExtentsHoldTheQuadrantPointsTheyPass) {
  struct Case {
    float start, end;
    BoundBox box;
  } cases[] = {
      {350, 10, {0.98481f, -0.17365f, 1, 0.17365f}},  // across 0 degrees
      {0, 90, {0, 0, 1, 1}},
      {45, 135, {-0.70711f, 0.70711f, 0.70711f, 1}},
      {0, 0, {-1, -1, 1, 1}},   // full circle
      {90, 0, {-1, -1, 1, 1}},  // three quarters through 180 and 270
  };
  for (const Case& c : cases) {
    const float arc[5] = {0, 0, 1, c.start, c.end};
    BoundBox b;
    display::ElementExtent(3, arc, nullptr, &b);
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
    ExpectBox(b, c.box.xmin, c.box.ymin, c.box.xmax, c.box.ymax, 1e-4f);
  }
}

TEST_F(BoxesTest, ExtentsOfOtherKinds) {
  BoundBox b;
  const float two[4] = {3, 4, -1, 8};
  display::ElementExtent(2, two, nullptr, &b);
  ExpectBox(b, -1, 4, 3, 8);

  const int16_t three[1] = {3};
  const float poly[6] = {0, 0, 5, 1, 2, -3};
  display::ElementExtent(8, poly, three, &b);
  ExpectBox(b, 0, -3, 5, 1);

  // A notch mark widens by half a unit (centimetres).
  const float notch[10] = {0, 0, 1, 1};
  display::ElementExtent(20, notch, nullptr, &b);
  ExpectBox(b, -0.5f, -0.5f, 1.5f, 1.5f);

  // A composite mark doubles about its centre, then widens.
  const float comp[8] = {0, 0, 2, 0, 2, 2, 0, 2};
  display::ElementExtent(22, comp, nullptr, &b);
  ExpectBox(b, -1.5f, -1.5f, 3.5f, 3.5f);

  // A curve is boxed by its expansion, which bulges past its through-points.
  const int16_t curveCount[1] = {3};
  const float curve[8] = {0, 0, 5, 5, 10, 0, 0, 0};
  display::ElementExtent(7, curve, curveCount, &b);
  EXPECT_NEAR(b.xmin, 0, 1e-4);
  EXPECT_NEAR(b.xmax, 10, 1e-4);
  EXPECT_GE(b.ymax, 5.0f);

  // A menu item with a name of 4 characters.
  const int16_t item[3] = {0, 0, 4};
  const float at[2] = {100, 50};
  display::ElementExtent(33, at, item, &b);
  ExpectBox(b, 92, 34, 132, 66);

  // An unknown kind leaves the box as it was.
  b = {1, 2, 3, 4};
  display::ElementExtent(55, at, item, &b);
  ExpectBox(b, 1, 2, 3, 4);
}

TEST_F(BoxesTest, TextExtentFollowsAlignmentAndAngle) {
  // "ABCD" 1 high, 1 wide, pitch 1: 4 x 1, left/bottom aligned at (10, 20).
  int16_t counts[16] = {0, 0, 1, 1, 4};
  std::memcpy(counts + 5, "ABCD", 4);
  float g[9] = {10, 20, 1, 1, 1, 1.2f, 0, 0, 0};
  BoundBox b;
  display::ElementExtent(32, g, counts, &b);
  ExpectBox(b, 10, 20, 14, 21);

  counts[2] = 2;  // centred, middle
  counts[3] = 2;
  display::ElementExtent(32, g, counts, &b);
  ExpectBox(b, 8, 19.5f, 12, 20.5f);

  counts[2] = counts[3] = 1;
  g[7] = 90;  // turned a quarter about the anchor
  display::ElementExtent(32, g, counts, &b);
  ExpectBox(b, 9, 20, 10, 24, 1e-3f);

  // Two lines: height is lines x line pitch, width the longer line.
  g[7] = 0;
  std::memcpy(counts + 5, "AB\nC", 4);
  display::ElementExtent(32, g, counts, &b);
  ExpectBox(b, 10, 20, 12, 22.4f);
}

TEST_F(BoxesTest, BoxViewTestAgainstTheTestBox) {
  TestBox(0, 0, 10, 10);
  struct Case {
    BoundBox box;
    int16_t expected;
  } cases[] = {
      {{1, 1, 9, 9}, 0},  {{0, 0, 10, 10}, 0},  // edges count as inside
      {{5, 5, 15, 6}, 1}, {{11, 0, 12, 1}, 2}, {{-5, -5, -1, 20}, 2}, {{-5, -5, 20, 20}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(display::BoxViewTest(c.box), c.expected);
}

TEST_F(BoxesTest, SegmentClipCases) {
  TestBox(0, 0, 10, 10);
  struct Case {
    float seg[4];
    int16_t expected;
    float out[4];
  } cases[] = {
      {{-5, 1, -1, 9}, 2, {-5, 1, -1, 9}},  // wholly left
      {{1, 1, 9, 9}, 0, {1, 1, 9, 9}},      // inside, unchanged
      {{-5, 5, 15, 5}, 1, {0, 5, 10, 5}},   // through both sides
      {{5, 5, 5, 20}, 1, {5, 5, 5, 10}},    // out at the top
      {{-2, 8, 8, -2}, 1, {0, 6, 6, 0}},    // cuts a corner
      {{-5, 11, 11, 30}, 2, {}},            // outside but codes share no bit
  };
  for (Case& c : cases) {
    float s[4];
    std::memcpy(s, c.seg, sizeof s);
    EXPECT_EQ(display::SegmentClip(s), c.expected) << c.seg[0] << "," << c.seg[1];
    if (c.expected != 2) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], c.out[i], 1e-4);
    }
  }
}

TEST_F(BoxesTest, CellMasksOfBoxes) {
  // Start grid (-5, -5, 126, 84): cells 8.1875 x 5.5625.
  int16_t mask[2];
  display::PickGridCells(0, {-5, -5, -4, -4}, mask);
  EXPECT_EQ(mask[0], 0x0001);
  EXPECT_EQ(mask[1], 0x0001);
  display::PickGridCells(0, {100, 70, 500, 500}, mask);  // clipped, capped at cell 15
  EXPECT_EQ(static_cast<uint16_t>(mask[0]), 0xF000);     // cells 12..15
  EXPECT_EQ(static_cast<uint16_t>(mask[1]), 0xE000);     // cells 13..15
  display::PickGridCells(0, {200, 0, 300, 1}, mask);     // no overlap
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 0);
  display::PickGridCells(0, {126, 84, 130, 90}, mask);  // touching the corner counts
  EXPECT_EQ(static_cast<uint16_t>(mask[0]), 0x8000);
}

TEST_F(BoxesTest, GridGrowsByPowersOfTwoAndRemapsMasks) {
  // Grid 0..16 on x: one unit a cell.
  float* e = store::DrawingExtent(1);
  e[0] = 0;
  e[1] = 0;
  e[2] = 16;
  e[3] = 16;
  store::WorkFileSlot(1).elementCount = 2;
  const int16_t a[2] = {static_cast<int16_t>(0x0003), 0x0001};  // x cells 0, 1
  const int16_t b[2] = {static_cast<int16_t>(0x8000), 0x0001};  // x cell 15
  store::ElementPickCellsSet(1, a);
  store::ElementPickCellsSet(2, b);

  // Growing above adds hi cells above and leaves the spare 16 - m - hi
  // below the old span.
  struct Case {
    float needMax;  // the box reaches this far right
    float cellAfter;
    float minAfter;
    uint16_t maskA, maskB;
  } cases[] = {
      {56, 4, -4, 0x0002, 0x0010},   // 3.5 x the span: k = 2, q = 4, lo = 1
      {64, 8, -56, 0x0080, 0x0100},  // exactly 4 x: k = 3, q = 8, lo = 7
  };
  for (const Case& c : cases) {
    e[0] = 0;
    e[2] = 16;
    store::ElementPickCellsSet(1, a);
    store::ElementPickCellsSet(2, b);
    int16_t mask[2];
    display::PickGridCells(1, {c.needMax - 1, 1, c.needMax, 2}, mask);
    SCOPED_TRACE(c.needMax);
    EXPECT_NEAR(e[0], c.minAfter, 1e-4);
    EXPECT_NEAR((e[2] - e[0]) / 16, c.cellAfter, 1e-4);
    EXPECT_GE(e[2], c.needMax);
    int16_t cells[2];
    store::ElementPickCellsGet(1, cells);
    EXPECT_EQ(static_cast<uint16_t>(cells[0]), c.maskA);
    EXPECT_EQ(cells[1], 0x0001);  // the other axis is untouched
    store::ElementPickCellsGet(2, cells);
    EXPECT_EQ(static_cast<uint16_t>(cells[0]), c.maskB);
    EXPECT_TRUE(display::PieceExtentFlag());
  }

  // Growing below: the old span lands at the top of the new grid.
  e[0] = 0;
  e[2] = 16;
  store::ElementPickCellsSet(1, a);
  int16_t mask[2];
  display::PickGridCells(1, {-16, 1, -15, 2}, mask);
  EXPECT_NEAR(e[0], -20, 1e-4);  // k = 2, lo = 5 cells of 4 below
  EXPECT_NEAR(e[2], 44, 1e-4);
  int16_t cells[2];
  store::ElementPickCellsGet(1, cells);
  EXPECT_EQ(static_cast<uint16_t>(cells[0]), 0x0020);
}

TEST_F(BoxesTest, DrawModeChoosesTheClipBox) {
  display::ViewLayoutArrange(1);
  float box[4] = {0, 0, 1096, 660}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);
  EXPECT_EQ(display::DrawModeSet(7), 0);
  EXPECT_NEAR(display::DrawingBox().xmax, 1096, 1e-3);
  display::DrawTestBoxSet({1, 2, 3, 4});
  EXPECT_EQ(display::DrawModeSet(3), 3);
  EXPECT_EQ(display::DrawingBox().xmax, 3);
  // The test box never disturbs a seventh window's box.
  EXPECT_NEAR(display::ViewTableCurrent().world[1].xmax, 1096, 1e-3);
}

}  // namespace
