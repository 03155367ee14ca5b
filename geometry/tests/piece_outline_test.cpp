// Piece outline assembly: the outline of loose elements in walking order
// with signed numbers, the choice among several loops, doubled edges, gaps,
// the seam-line and edge preferences of the modes, the point at a length
// along a polyline.
#include "geometry/outlines/piece_outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/tests/piece_outline_fixture.h"

namespace storetest {
namespace {

using namespace store;
using namespace geometry;
using geometry::PointF;

class PieceOutlineTest : public OutlineStoreTest {
 protected:
  void SetUp() override {
    OutlineStoreTest::SetUp();
    PieceOutlineReset();
    PieceJoinToleranceRefresh();
  }

  // The outline of the listed elements of size 1 in view row 1.
  static int16_t Outline(const std::vector<int16_t>& elements, std::vector<int16_t>& got,
                         int16_t mode = 0) {
    Numbers in(elements), out({}, 50);
    const int16_t rc = PieceContourElements(0, 0, 1, 1, mode, &in.list, &out.list);
    got = out.Got();
    return rc;
  }
};

TEST_F(PieceOutlineTest, RectangleClosesFromLowerLeftCorner) {
  const auto r = Rectangle(0, 0, 10, 6);
  std::vector<int16_t> got;
  ASSERT_EQ(Outline(r, got), 0);
  // Entered at the lower-left corner and walked round clockwise: up the
  // left side (drawn downwards), along the top, down the right side, back
  // along the bottom.
  EXPECT_EQ(got, (std::vector<int16_t>{static_cast<int16_t>(-r[3]), static_cast<int16_t>(-r[2]),
                                       static_cast<int16_t>(-r[1]), static_cast<int16_t>(-r[0])}));
}

TEST_F(PieceOutlineTest, LoopChoiceAndLinkingCases) {
  struct Case {
    const char* name;
    int16_t status;
    size_t count;
  };
  // A diagonal inside: the outer four sides enclose the largest box.
  {
    auto r = Rectangle(0, 0, 10, 6);
    const int16_t diagonal = Line(0, 0, 10, 6);
    auto all = r;
    all.push_back(diagonal);
    std::vector<int16_t> got;
    EXPECT_EQ(Outline(all, got), 0);
    EXPECT_EQ(got.size(), 4u);
    for (int16_t e : got) EXPECT_NE(std::abs(e), diagonal);
  }
  // A gap larger than the join tolerance: the outline stays open but is
  // still returned.
  {
    const int16_t a = Line(20, 0, 30, 0), b = Line(30, 0, 30, 6), c = Line(30, 6, 21, 6);
    std::vector<int16_t> got;
    EXPECT_EQ(Outline({a, b, c}, got), 1);
    EXPECT_EQ(got.size(), 3u);
  }
}

TEST_F(PieceOutlineTest, DoubledEdgeDoesNotLinkToItself) {
  auto r = Rectangle(0, 0, 10, 6);
  const int16_t twin = Line(10, 0, 0, 0);  // the bottom drawn again the other way
  auto all = r;
  all.push_back(twin);
  Numbers in(all);
  std::vector<ContourItem> items;
  ASSERT_EQ(ContourItemsCollect(1, 1, &in.list, &items), 5);
  ContourLinksBuild(items);
  for (int end = 0; end < 2; ++end) {
    for (const ContourLink& l : items[0].links[end]) EXPECT_NE(l.item, 4) << "end " << end;
    for (const ContourLink& l : items[4].links[end]) EXPECT_NE(l.item, 0) << "end " << end;
    EXPECT_EQ(items[0].links[end].size(), 1u);
  }
}

TEST_F(PieceOutlineTest, ModesPreferSeamLinesOrEdgesAtAJoint) {
  // A square of edges whose right side has a seam-allowance bump beside it
  // from (10, 0) to (10, 10): modes 0 and 1 go along the bump, mode 2 along
  // the edge.
  const auto r = Rectangle(0, 0, 10, 10);
  const int16_t b1 = Line(10, 0, 8, 5, 21), b2 = Line(8, 5, 10, 10, 21);
  auto all = r;
  all.push_back(b1);
  all.push_back(b2);
  for (int16_t mode : {0, 1, 2}) {
    std::vector<int16_t> got;
    EXPECT_EQ(Outline(all, got, mode), 0) << mode;
    bool bump = false, edge = false;
    for (int16_t e : got) {
      bump = bump || std::abs(e) == b1 || std::abs(e) == b2;
      edge = edge || std::abs(e) == r[1];
    }
    EXPECT_EQ(bump, mode != 2) << mode;
    EXPECT_EQ(edge, mode == 2) << mode;
  }
}

TEST_F(PieceOutlineTest, BadArgumentsAndTooSmallResult) {
  const auto r = Rectangle(0, 0, 10, 6);
  Numbers in(r), out({}, 10), one({r[0]}), small({}, 3);
  struct Case {
    int16_t size, viewRow, mode;
    const ElementNumberList* numbers;
  } cases[] = {{0, 1, 0, &in.list},  {1, 0, 0, &in.list}, {1, 1, 3, &in.list},
               {1, 1, -1, &in.list}, {1, 1, 0, nullptr},  {1, 1, 0, &one.list}};
  for (const Case& c : cases) {
    out.list.count = 9;
    EXPECT_EQ(PieceContourElements(0, 0, c.size, c.viewRow, c.mode, c.numbers, &out.list), 1);
    EXPECT_EQ(out.list.count, 0);
  }
  EXPECT_EQ(PieceContourElements(0, 0, 1, 1, 0, &in.list, nullptr), 1);
  // Four elements do not fit a list of three: refused, nothing half written.
  EXPECT_EQ(PieceContourElements(0, 0, 1, 1, 0, &in.list, &small.list), 1);
  EXPECT_EQ(small.list.count, 0);
  std::vector<ContourItem> items;
  EXPECT_EQ(ContourItemsCollect(1, 3, &in.list, &items), -1);
  EXPECT_EQ(ContourItemsCollect(1, 1, &one.list, &items), -1);
}

TEST_F(PieceOutlineTest, ArcsAndCurvesTakePartInTheOutline) {
  // A half disc: the diameter and the upper half circle.
  const int16_t d = Line(-5, 0, 5, 0);
  const int16_t a = Arc(0, 0, 5, 0, 180);
  std::vector<int16_t> got;
  EXPECT_EQ(Outline({d, a}, got), 0);
  EXPECT_EQ(got.size(), 2u);
}

TEST(PolylinePointAtLengthTest, Cases) {
  const PointF poly[3] = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    PointF r;
    float length;
    PointF want;
  } cases[] = {
      {{0, 0}, 0, {0, 0}},    {{0, 0}, 5, {5, 0}}, {{0, 0}, 15, {10, 5}},
      {{0, 0}, 30, {10, 20}},  // past the end, on the extension of the last segment
      {{10, 10}, 5, {10, 5}},  // measured from the end nearer the reference
      {{10, 10}, 12, {8, 0}},
  };
  for (const Case& c : cases) {
    PointF got{-1, -1};
    PolylinePointAtLength(poly, 3, c.r, c.length, got);
    EXPECT_NEAR(got.x, c.want.x, 1e-4) << c.length;
    EXPECT_NEAR(got.y, c.want.y, 1e-4) << c.length;
  }
  PointF untouched{-1, -1};
  PolylinePointAtLength(poly, 3, {0, 0}, 600, untouched);  // beyond the 500-unit extension
  EXPECT_EQ(untouched.x, -1);
}

}  // namespace
}  // namespace storetest
