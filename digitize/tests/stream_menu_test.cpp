// Stream digitizing, the curve reduction and the menu sheet, played through
// the record mailbox, UnitScale 1.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "digitize/menu_sheet.h"
#include "digitize/stream_input.h"
#include "digitize/tests/digitizer_test_support.h"
#include "digitize/tests/tablet_simulator.h"

namespace digitize {
namespace {

using digitizetest::StoredElements;
using digitizetest::Tablet;
using geometry::PointF;
using tabletsim::Stream;

// The output has room for 16 points because a reduced curve has up to 15 and a further trim pair
// is written behind the last one.
TEST(CurveReduce, CasesOfTheReduction) {
  PointF out[16];
  int16_t m = 0;
  // Two points are too few for a curve, so their midpoint (2, 1) is put between them and three
  // come out.
  const PointF two[2] = {{0, 0}, {4, 2}};
  DigitizedCurveReduce(two, 2, out, &m);
  ASSERT_EQ(m, 3);
  EXPECT_FLOAT_EQ(out[1].x, 2);
  EXPECT_FLOAT_EQ(out[1].y, 1);
  EXPECT_FLOAT_EQ(out[2].x, 4);

  // Ten points on the line y = 2x carry no bend, so only the first, a middle one and the last
  // remain.
  std::vector<PointF> line;
  for (int i = 0; i < 10; ++i) line.push_back({static_cast<float>(i), 2.0f * i});
  DigitizedCurveReduce(line.data(), 10, out, &m);
  ASSERT_EQ(m, 3);
  EXPECT_FLOAT_EQ(out[0].x, 0);
  EXPECT_FLOAT_EQ(out[1].x, 4);  // s((10 - 1) div 2 + 1), the fifth
  EXPECT_FLOAT_EQ(out[2].x, 9);
  EXPECT_FLOAT_EQ(out[3].x, 0) << "the trim pair after the last point";

  std::vector<PointF> wave;
  for (int i = 0; i < 128; ++i) wave.push_back({0.3f * i, 3.0f * std::sin(0.4f * i)});
  DigitizedCurveReduce(wave.data(), 128, out, &m);
  // How many points a wavy trace keeps depends on its shape, so only the limits are checked; the
  // two ends must survive unchanged.
  EXPECT_GE(m, 3);
  EXPECT_LE(m, 15);
  EXPECT_FLOAT_EQ(out[0].x, wave.front().x);
  EXPECT_FLOAT_EQ(out[m - 1].x, wave.back().x);
}

class StreamInput : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    MailboxLink(1);
  }
  // References (10, 20) and (4, 30) to A = (0, 0): points land moved by
  // (-4, -20). Each wait for a released button takes one record.
  void References() {
    // The 4 of the shift comes from the second reference and the 20 from the first, so a tablet
    // point (5, 25) lands at (1, 5). The 'U' records around the presses feed the waits for a
    // released button; leaving one out would shift every later record.
    for (const std::string& r : {Stream('U', 10, 20), Stream('0', 10, 20), Stream('0', 10, 20),
                                 Stream('U', 10, 20), Stream('0', 4, 30), Stream('U', 4, 30)})
      Tablet().push_back(r);
  }
  void Corner(double x, double y) {
    Tablet().push_back(Stream('4', x, y));
    Tablet().push_back(Stream('U', x, y));  // released
  }
  // Goes last in a test: it queues the press in the origin corner that ends the input behind the
  // records already waiting, then plays the whole queue. The queued answer serves the question
  // that the ending raises.
  void Run() {
    Tablet().push_back(Stream('0', 0.5, 0.5));  // the origin corner
    Tablet().push_back(Stream('U', 5, 25));     // released
    answers_ = {""};
    DigitizerStreamInput(model_, 0, kReferenceOne, geometry::PointValueMake(0, 0));
  }
};

TEST_F(StreamInput, ThreeCornersTwoLinesTakenBackLastFirst) {
  struct Case {
    int takeBacks;
    size_t linesLeft;
  };
  // Three corners make two lines, and each press of button 1 after the pen is up removes the
  // newest one still there.
  for (const Case c : {Case{0, 2}, Case{1, 1}, Case{2, 0}}) {
    // Elements and records left from the previous case would otherwise be counted in this one.
    store::DrawingStateInit(1);
    Tablet().clear();
    References();
    Corner(5, 25);
    Corner(6, 25);
    Corner(6, 27);
    Tablet().push_back(Stream('U', 6, 27));  // pen up: the polyline ends
    for (int k = 0; k < c.takeBacks; ++k) {
      Tablet().push_back(Stream('1', 6, 27));
      Tablet().push_back(Stream('U', 6, 27));
    }
    Run();
    const auto lines = StoredElements();
    ASSERT_EQ(lines.size(), c.linesLeft) << c.takeBacks;
    if (c.linesLeft >= 1) {
      // The line left after one take-back must be the first: it runs from x 5 - 4 = 1 to 6 - 4 =
      // 2, while the second stays at x = 2.
      EXPECT_NEAR(lines[0].points[0].x, 1, 1e-4);
      EXPECT_NEAR(lines[0].points[1].x, 2, 1e-4);
    }
  }
}

TEST_F(StreamInput, SampledCurveDropsCloseSamplesAndIsReduced) {
  References();
  // The samples run from x = 5 to 15 in steps of 0.25. The release at 15.5 still counts as the end
  // of the curve, hence the last stored x of 15.5 - 4 = 11.5.
  for (int i = 0; i <= 40; ++i)
    Tablet().push_back(Stream('0', 5 + 0.25 * i, 25 + std::sin(0.3 * i)));
  Tablet().push_back(Stream('U', 15.5, 25));
  Run();
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_EQ(stored[0].kind, store::kKindCurve);
  EXPECT_LE(stored[0].points.size(), 15u);
  EXPECT_NEAR(stored[0].points.front().x, 1, 1e-4);
  EXPECT_NEAR(stored[0].points.back().x, 11.5, 1e-4);
}

TEST_F(StreamInput, ALongTraceIsStoredAndGoesOnFromItsEnd) {
  References();
  // One trace holds 128 samples, so 130 of them overflow it: the first curve is stored at sample
  // 128 and the rest goes into a second one.
  for (int i = 0; i < 130; ++i) Tablet().push_back(Stream('0', 5 + 0.6 * i, 25));
  Tablet().push_back(Stream('U', 5 + 0.6 * 130, 25));
  Run();
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 2u);
  // The second curve starts where the first ended, at sample 128.
  EXPECT_NEAR(stored[1].points.front().x, stored[0].points.back().x, 1e-4);
  // Sample 128 has i = 127, so x = 5 + 76.2 - 4 = 77.2.
  EXPECT_NEAR(stored[0].points.back().x, 1 + 0.6 * 127, 1e-3);
}

// Only the first reference has been given when button 1 comes, so the input ends after one
// question with nothing stored.
TEST_F(StreamInput, CornerWhileReadingReferencesAsksToEnd) {
  Tablet().push_back(Stream('U', 10, 20));
  Tablet().push_back(Stream('0', 10, 20));
  Tablet().push_back(Stream('1', 10, 20));  // button 1 goes to the question
  Tablet().push_back(Stream('U', 10, 20));
  answers_ = {""};
  DigitizerStreamInput(model_, 0, kReferenceOne, geometry::PointValueMake(0, 0));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(StoredElements().empty());
}

class MenuSheet : public digitizetest::DigitizerTest {};

TEST_F(MenuSheet, DefaultBoxesAlongTheTabletsOrigin) {
  DigitizerMenuSheetRect rect;
  DigitizerMenuSheet(rect, kSheetLoad, nullptr);
  struct Case {
    PointF p;
    int16_t box;
  };
  // The default sheet is 8 wide and 2.5 high with four boxes of width 2. Left and lower edges
  // belong to a box, right and upper ones do not: x = 2 is already box 2, while x = 8 and y = 2.5
  // are outside and give 0.
  for (const Case c : {Case{{1, 1}, 1}, Case{{7.9f, 1}, 4}, Case{{8, 1}, 0}, Case{{3, 2.5f}, 0},
                       Case{{2, 0}, 2}, Case{{-0.1f, 1}, 0}})
    EXPECT_EQ(DigitizerMenuSheet(rect, kSheetBox, &c.p), c.box) << c.p.x << "," << c.p.y;
}

TEST_F(MenuSheet, TooSmallARectangleIsRefusedAndEitherOrderStoresTheSame) {
  DigitizerMenuSheetRect rect;
  DigitizerMenuSheet(rect, kSheetLoad, nullptr);
  // Only 0.5 wide, though 8 high. The refusal must leave the rectangle in use as it was, so xmax
  // is still 8.
  const PointF small[2] = {{2, 2}, {2.5f, 10}};
  EXPECT_EQ(DigitizerMenuSheet(rect, kSheetStore, small), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("too small"), std::string::npos);
  EXPECT_FLOAT_EQ(rect.xmax, 8);
  // The upper right corner comes first here; storing sorts each direction into minimum and
  // maximum.
  const PointF ab[2] = {{30, 5}, {10, 1}};
  ASSERT_EQ(DigitizerMenuSheet(rect, kSheetStore, ab), 0);
  DigitizerMenuSheetRect r;
  DigitizerMenuSheet(r, kSheetLoad, nullptr);  // from "$$digmenu.par"
  EXPECT_FLOAT_EQ(r.xmin, 10);
  EXPECT_FLOAT_EQ(r.ymin, 1);
  EXPECT_FLOAT_EQ(r.xmax, 30);
  EXPECT_FLOAT_EQ(r.ymax, 5);
  // The stored sheet is 20 wide, so a box is 5 wide and x = 26 falls into the fourth, from 25 to
  // 30.
  const PointF p{26, 3};
  EXPECT_EQ(DigitizerMenuSheet(r, kSheetBox, &p), 4);
}

TEST_F(MenuSheet, SetUpTakesTwoCornersFromTheTablet) {
  MailboxLink(1);
  // Two presses of button 1 give opposite corners, 20 by 4 apart, which is large enough to be
  // stored.
  Tablet().push_back(tabletsim::RecordAt(1, 1, 20, 2));
  Tablet().push_back(tabletsim::RecordAt(1, 1, 40, 6));
  EXPECT_EQ(DigitizerMenuSheetSetup(model_, 0), 0);
  DigitizerMenuSheetRect stored;
  DigitizerMenuSheet(stored, kSheetLoad, nullptr);
  EXPECT_FLOAT_EQ(stored.xmax, 40);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("set up"), std::string::npos);
  // A button 2 breaks it off.
  Tablet().push_back(tabletsim::RecordAt(1, 2, 20, 2));
  EXPECT_EQ(DigitizerMenuSheetSetup(model_, 0), 1);
}

}  // namespace
}  // namespace digitize
