// Automatic mark points: the settings file made with its defaults when
// missing, and the match of reference segments to the registered elements
// by end distance, length and angle, straight or crossed, and the single
// segment of a piece matched as a point by its start.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "easyorder/points/mark_auto_point.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "store/files/le_codec.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;

class MarkAutoPoint : public EasyGradeTest {
 protected:
  // The reference: points 5 (0, 0), 6 (10, 0) and 7 (10, 10) of template
  // piece 1, joined by the segments 5-6 and, unless alone, 6-7.
  static void Reference(bool alone) {
    EasyGradeState& s = EasyGradeStateGet();
    s.templatePoints = {{5, 0, 0, 1}, {6, 10, 0, 1}, {7, 10, 10, 1}};
    s.templateElements.clear();
    EasyGradeState::TemplateElement e;
    e.start = 1;
    e.end = 2;
    e.piece = 1;
    s.templateElements.push_back(e);
    e.start = 2;
    e.end = 3;
    if (!alone) s.templateElements.push_back(e);
  }
  // A link of area 1 between two new stored points (one when a == b).
  static void LinkAdd(geometry::PointF a, geometry::PointF b) {
    EasyGradeState& s = EasyGradeStateGet();
    const int16_t first = PointAdd(0, a.x, a.y);
    const int16_t second = a.x == b.x && a.y == b.y ? first : PointAdd(0, b.x, b.y);
    s.links.push_back({0, first, second, 1});
  }
};

TEST_F(MarkAutoPoint, AMissingSettingsFileIsMadeWithTheDefaults) {
  std::filesystem::remove("markautopoint.par");
  EXPECT_EQ(MarkAutoPointSettingsLoad(), 1);
  const std::vector<uint8_t> b = FileBytes("markautopoint.par");
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(store::LeFloatGet(&b[0]), 1.0f);
  EXPECT_EQ(store::LeFloatGet(&b[4]), 20.0f);
  EXPECT_EQ(store::LeFloatGet(&b[8]), 10.0f);
  EXPECT_EQ(store::LeFloatGet(&b[12]), 8.0f);
  MarkAutoPointSettingsGet().on = 0;
  ASSERT_EQ(MarkAutoPointSettingsSave(), 0);
  EXPECT_EQ(MarkAutoPointSettingsLoad(), 0);
  EXPECT_EQ(EasyGradeStateGet().autoNumbering, 0) << "the switch turns automatic numbering off";
}

TEST_F(MarkAutoPoint, SegmentsMatchWithinTheirTolerancesStraightOrCrossed) {
  const double r = 5.0 * 3.1415925 / 180.0;
  // Ends 3 from (0, 0) and about 3.8 from (10, 0), at 5 degrees.
  const geometry::PointF a{-1.0f, 2.8284271f};
  auto End = [&](double length) {
    return geometry::PointF{static_cast<float>(a.x + length * std::cos(r)),
                            static_cast<float>(a.y + length * std::sin(r))};
  };
  struct Case {
    const char* what;
    geometry::PointF from, to;
    int16_t first, second;
  } cases[] = {
      {"10.9 long at 5 degrees", a, End(10.9), 5, 6},
      {"11.1 long: more than 10 %", a, End(11.1), 0, 0},
      {"drawn the other way: crossed", End(10.9), a, 6, 5},
  };
  MarkAutoPointSettingsGet() = MarkAutoPointSettings{};
  for (const Case& c : cases) {
    EasyGradeReset(kResetAll);
    MarkAutoPointSettingsGet() = MarkAutoPointSettings{};
    Reference(false);
    LinkAdd(c.from, c.to);
    ASSERT_EQ(MarkAutoPointsRun(), 0) << c.what;
    EXPECT_EQ(std::abs(Point(1).number), c.first) << c.what;
    EXPECT_EQ(std::abs(Point(2).number), c.second) << c.what;
  }
}

TEST_F(MarkAutoPoint, TheSmallerEndDistanceWinsAndASegmentAloneIsMatchedByItsStart) {
  Reference(false);
  LinkAdd({0, 2}, {10, 2});
  LinkAdd({0, 1}, {10, 1});
  ASSERT_EQ(MarkAutoPointsRun(), 0);
  EXPECT_EQ(Point(1).number, 0) << "the same length and angle, farther";
  EXPECT_EQ(std::abs(Point(3).number), 5);
  EXPECT_EQ(std::abs(Point(4).number), 6);

  EasyGradeReset(kResetAll);
  Reference(true);
  LinkAdd({0, 0}, {10, 0});  // a segment: not taken for a point
  LinkAdd({1, 1}, {1, 1});
  LinkAdd({0.5f, 0}, {0.5f, 0});
  ASSERT_EQ(MarkAutoPointsRun(), 0);
  EXPECT_EQ(Point(1).number, 0);
  EXPECT_EQ(Point(3).number, 0);
  EXPECT_EQ(std::abs(Point(4).number), 5) << "the point nearest the start";

  EasyGradeStateGet().templateElements[0].end = 9;  // names no reference point
  EXPECT_EQ(MarkAutoPointsRun(), 1);
}

TEST_F(MarkAutoPoint, ARunStartsEveryNumberFromZero) {
  Reference(false);
  LinkAdd({0, 0}, {10, 0});
  const int16_t far = PointAdd(6, 50, 50);  // numbered before, matches nothing now
  const int16_t taken = PointAdd(-7, 60, 60);
  ASSERT_EQ(MarkAutoPointsRun(), 0);
  EXPECT_EQ(std::abs(Point(1).number), 5);
  EXPECT_EQ(std::abs(Point(2).number), 6);
  EXPECT_EQ(Point(far).number, 0) << "only the matched point carries 6";
  EXPECT_EQ(Point(taken).number, 0);
}

}  // namespace
}  // namespace easyorder
