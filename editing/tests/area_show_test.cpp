// The area of a picked outline: the rectangle of two points, closed chains
// of lines touching, nearly touching or crossing at their corners, arcs as
// curves through eight points, and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editing/marks/area_show.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

// Checks AreaShowRun by handing it lists of point, line and arc values built directly on the value
// heap and comparing the area it returns. The fixture creates that heap after the work store is up
// and closes it before the store goes down, so values exist only within one test. Known figures
// come first: rectangle, squares, refusals that give 0, and a half disc. Last, random outlines are
// written to a text file that a Python script checks with shapely, when that is installed.
class AreaShow : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  static ValueHandle Line(float x1, float y1, float x2, float y2) {
    return geometry::LineValueFromCoords(x1, y1, x2, y2);
  }
  static ValueHandle List(const std::vector<ValueHandle>& items) {
    // The first item starts the list and the loop appends the rest in order, so items must hold at
    // least one value.
    ValueHandle list = store::ValueListCombine(items[0]);
    for (size_t i = 1; i < items.size(); ++i) list = store::ValueListAppend(list, items[i]);
    return list;
  }
};

TEST_F(AreaShow, TwoPointsSpanARectangleInEitherOrder) {
  const ValueHandle a = geometry::PointValueMake(0, 0), b = geometry::PointValueMake(3, 2);
  EXPECT_FLOAT_EQ(editing::AreaShowRun(List({a, b})), 6.0f);
  EXPECT_FLOAT_EQ(editing::AreaShowRun(List({b, a})), 6.0f);
}

// Each row's sides lie on or within 0.0005 of the square with corners (0,0) and (10,10), so the
// expected area is 100. Where lines overshoot, only the part between the crossings counts: y = 0
// running from -2 to 12 still gives a side of 10.
TEST_F(AreaShow, SquaresOfFourLinesGiveTheirAreaHoweverTheCornersMeet) {
  const struct {
    const char* what;
    std::vector<float> lines;  // four lines, x1 y1 x2 y2 each
  } cases[] = {
      {"closed", {0, 0, 10, 0, 10, 0, 10, 10, 10, 10, 0, 10, 0, 10, 0, 0}},
      {"drawn the other way round", {0, 0, 0, 10, 0, 10, 10, 10, 10, 10, 10, 0, 10, 0, 0, 0}},
      {"gaps below 0.001",
       {0, 0, 10, 0, 10, 0.0005f, 10, 10, 10, 10, 0.0004f, 10, 0, 10, 0, 0.0003f}},
      {"overlapping corners", {-2, 0, 12, 0, 10, -3, 10, 13, 12, 10, -1, 10, 0, 11, 0, -4}},
      {"lines reversed at random", {10, 0, 0, 0, 10, 0, 10, 10, 0, 10, 10, 10, 0, 10, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ValueHandle> items;
    for (size_t k = 0; k < 16; k += 4)
      items.push_back(Line(c.lines[k], c.lines[k + 1], c.lines[k + 2], c.lines[k + 3]));
    EXPECT_NEAR(editing::AreaShowRun(List(items)), 100.0f, 0.01f);
  }
}

TEST_F(AreaShow, TooFewElementsOrARepeatedPickGiveNothing) {
  const ValueHandle arc = geometry::ArcValueThrough3Points(geometry::PointValueMake(10, 0),
                                                           geometry::PointValueMake(0, 10),
                                                           geometry::PointValueMake(-10, 0));
  EXPECT_EQ(editing::AreaShowRun(List({arc})), 0.0f) << "one arc is no chain";
  const ValueHandle l1 = Line(0, 0, 10, 0), l2 = Line(10, 0, 0, 10);
  EXPECT_EQ(editing::AreaShowRun(List({l1, l2})), 0.0f);
  // The answer to the message box has to be queued before the call that raises it.
  platform::ui::ScriptAppend("box OK");
  // Without the second l1 these lines would close into a triangle, so the 0 comes from the repeat
  // and not from an open chain.
  EXPECT_EQ(editing::AreaShowRun(List({l1, l1, l2, Line(0, 10, 0, 0)})), 0.0f);
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u) << "the repeated pick is told";
  EXPECT_EQ(log[0].text, "The same element was picked twice.");
}

TEST_F(AreaShow, AnArcCountsAsTheCurveThroughEightPoints) {
  // A half circle of radius 10 closed by its diameter drawn as two lines.
  const ValueHandle arc = geometry::ArcValueThrough3Points(geometry::PointValueMake(10, 0),
                                                           geometry::PointValueMake(0, 10),
                                                           geometry::PointValueMake(-10, 0));
  const float area = editing::AreaShowRun(List({arc, Line(-10, 0, 0, 0), Line(0, 0, 10, 0)}));
  const float disc = static_cast<float>(M_PI) * 100.0f / 2.0f;
  // The half disc is 157.08 and the tolerance about 3.14. Eight evenly spaced points joined by
  // straight chords would give only 151.86, so this also demands a curve between the points.
  EXPECT_NEAR(area, disc, 0.02f * disc) << "nearly the half disc";
  EXPECT_NE(area, disc);
}

// Star-shaped outlines of 3 to 12 lines, their corners at random radii
// around a centre in angle order, against shapely's area of the same corners.
TEST_F(AreaShow, OutlinesOfLinesAgreeWithShapely) {
  const char* python = "/usr/bin/python3";
  const std::string probe = std::string(python) + " -c 'import shapely' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "no shapely";
  std::mt19937 random(132);
  // A jitter of 0.1 to 0.9 keeps each corner inside its own slice of the circle, at least a fifth
  // of a slice from the next, so the angles rise strictly and the outline does not cross itself.
  std::uniform_real_distribution<float> radius(2.0f, 40.0f), jitter(0.1f, 0.9f);
  std::ostringstream rows;
  // Nine significant digits bring a float back unchanged, so shapely works on the very corners the
  // lines were made from.
  rows.precision(9);
  for (int t = 0; t < 60; ++t) {
    const int n = 3 + static_cast<int>(random() % 10);
    std::vector<float> xs, ys;
    for (int k = 0; k < n; ++k) {
      const double angle = 2 * M_PI * (k + jitter(random)) / n;
      const float r = radius(random);
      xs.push_back(static_cast<float>(5 + r * std::cos(angle)));
      ys.push_back(static_cast<float>(-3 + r * std::sin(angle)));
    }
    std::vector<ValueHandle> lines;
    for (int k = 0; k < n; ++k)
      lines.push_back(Line(xs[k], ys[k], xs[(k + 1) % n], ys[(k + 1) % n]));
    // One row per outline: the area first, then the corners as x,y pairs separated by blanks,
    // which is how the script splits it.
    rows << editing::AreaShowRun(List(lines));
    for (int k = 0; k < n; ++k) rows << " " << xs[k] << "," << ys[k];
    rows << "\n";
  }
  const std::string data = "shapes.txt", script = "shapes.py";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Python opens it.
  std::ofstream(data) << rows.str();
  // The tolerance is relative above an area of 1 and absolute below it: an area of 2000 may differ
  // by 0.2, one of 0.5 by 0.0001.
  std::ofstream(script) << "import sys\n"
                           "from shapely.geometry import Polygon\n"
                           "bad = 0\n"
                           "for row in open(sys.argv[1]):\n"
                           "    f = row.split()\n"
                           "    pts = [tuple(map(float, p.split(','))) for p in f[1:]]\n"
                           "    want = Polygon(pts).area\n"
                           "    if abs(float(f[0]) - want) > 1e-4 * max(1.0, want):\n"
                           "        bad += 1; print(f[0], want)\n"
                           "sys.exit(1 if bad else 0)\n";
  const std::string command = std::string(python) + " " + script + " " + data;
  EXPECT_EQ(std::system(command.c_str()), 0) << "the areas printed above disagree";
}

}  // namespace
