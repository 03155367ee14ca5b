// The curve ruler driven without its message loop: shapes read through a
// template reader of the test's own, the mouse modes, and the curve cut
// from the ruler, in a window at one unit a pixel (world (x, y) is pixel
// (8 + x, 732 - y)).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/views/ruler.h"
#include "display/tests/display_test_support.h"
#include "files/device_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/files/par_file.h"
#include "store/elements/result_stage.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;

// A template as the reader hook serves it: three header points, of which the third becomes the
// ruler's anchor, and one or more curves of the same shape, of which a load keeps the last.
struct Template {
  PointF header[3];
  std::vector<std::vector<PointF>> curves;
};

// Fixture that replaces everything the ruler would ask of its surroundings: template files come
// from `files`, picked points from `given`, and results end in `stored`. The lambdas capture this
// object, so TearDown has to take them out again before it goes.
class RulerTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    display::RulerReset();
    display::RulerHooks h;
    // `count` works both ways. With mode 0 it receives the number of curves, while `points` gets
    // the header and `n` the size of the first curve; in the other modes that read, it holds the
    // one-based number of the curve wanted. A result of 1 means not found.
    h.templateIo = [this](int16_t mode, const char* folder, const char* name, int16_t& count,
                          PointF* points, int16_t& n) -> int16_t {
      asked.push_back(std::string(folder) + "|" + name);
      if (mode == -2) return 0;
      const auto it = files.find(std::string(folder) + "|" + name);
      if (it == files.end()) return 1;
      const Template& t = it->second;
      if (mode == 0) {
        count = static_cast<int16_t>(t.curves.size());
        // Reads curve 0 unchecked, so a Template put into `files` needs at least one curve.
        n = static_cast<int16_t>(t.curves[0].size());
        std::copy(t.header, t.header + 3, points);
        return 0;
      }
      if (count < 1 || count > static_cast<int16_t>(t.curves.size())) return 1;
      const std::vector<PointF>& c = t.curves[count - 1];
      std::copy(c.begin(), c.end(), points);
      n = static_cast<int16_t>(c.size());
      return 0;
    };
    // Answers requests for points from `given`. A test that leaves it empty plays a user who picks
    // nothing; a request for one point gets the first item only, any other count gets the whole
    // list however short it is.
    input_.point = [this](const char*, int16_t count) {
      if (given.empty()) return store::ValueEmpty();
      store::ValueHandle list;
      for (const PointF& p : given)
        list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
      return count == 1 ? store::ValueListItems(list, 1, 1) : list;
    };
    input_.Install();
    // Kept so that a test can add a chooser to a copy and still have the template reader.
    hooksKept = h;
    display::RulerHooksSet(h);
    // Results are caught here instead of being stored, and handed back unchanged so that the
    // caller carries on as after a real store.
    store::ResultStageSet({[this](store::ValueHandle v) {
                             stored.push_back(v);
                             return v;
                           },
                           {}});
  }
  void TearDown() override {
    display::RulerReset();
    display::RulerHooksSet({});
    input_.Uninstall();
    store::ResultStageSet({});
    DrawingTest::TearDown();
  }

  // A straight shape of five points from (0, 0) to (40, 0) with its anchor
  // at (20, 5), under the name "dcurve" of the data folder.
  void StraightShape() {
    Template t{{{0, 0}, {40, 0}, {20, 5}}, {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}}};
    files[files::DataFolder() + "|dcurve"] = t;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(display::RulerShapeLoad(1), 0);
    // Loading alone does not make the ruler follow the mouse; the mouse modes are refused unless
    // run is 1.
    display::RulerStateCurrent().run = 1;
  }
  // A positive delta shrinks the shape and a negative one enlarges it; 1 comes back when the scale
  // limit refuses the step.
  static int16_t Wheel(int16_t delta) { return display::RulerMouseEvent(5, nullptr, delta); }
  static int16_t Mouse(int16_t mode, PointF w) {
    // The inverse of the window's mapping: world (300, 200) becomes pixel (308, 532). The casts
    // drop fractions, so tests pass whole units to get exact positions.
    const int16_t p[2] = {static_cast<int16_t>(8 + w.x), static_cast<int16_t>(732 - w.y)};
    return display::RulerMouseEvent(mode, p);
  }
  // Distance from p to the ruler's expanded shape.
  static double DistanceToShape(PointF p) {
    const display::RulerState& s = display::RulerStateCurrent();
    std::vector<PointF> out(geometry::kCurveExpandCapacity);
    int count = 0;
    geometry::CurveSmoothLevelSet(3);
    geometry::CurveExpand(s.points, s.count, out.data(), int(out.size()), count);
    double best = 1e9;
    for (int i = 1; i < count; ++i) {
      const PointF a = out[i - 1], b = out[i];
      const double dx = b.x - a.x, dy = b.y - a.y, g2 = dx * dx + dy * dy;
      // The foot of the perpendicular from p as a fraction of the segment, 0 for a segment without
      // length; the clamp below keeps it between the two ends.
      double t = g2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / g2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
  }

  std::map<std::string, Template> files;
  std::vector<std::string> asked;
  std::vector<PointF> given;
  std::vector<store::ValueHandle> stored;
  display::RulerHooks hooksKept;
  storetest::InputDouble input_;
};

TEST_F(RulerTest, LoadTakesTheLastCurveAndTheReferencePointAsAnchor) {
  Template t{{{0, 0}, {30, 0}, {15, 8}},
             {{{0, 0}, {15, 1}, {30, 0}}, {{0, 0}, {15, 2}, {30, 0}}, {{0, 0}, {15, 3}, {30, 0}}}};
  files[files::DataFolder() + "|hcurve"] = t;
  ASSERT_EQ(display::RulerShapeLoad(2), 0);
  const display::RulerState& s = display::RulerStateCurrent();
  EXPECT_EQ(s.count, 3);
  // The three curves differ only in the height of their middle point, so this value tells which
  // one was taken.
  EXPECT_FLOAT_EQ(s.points[1].y, 3.0f) << "the third curve";
  EXPECT_FLOAT_EQ(s.anchor.x, 15.0f);
  EXPECT_FLOAT_EQ(s.anchor.y, 8.0f);
  EXPECT_FLOAT_EQ(s.points[3].x, 0.0f) << "trim pair (0, 0)";
  EXPECT_FLOAT_EQ(s.scale, 1.0f);
  EXPECT_EQ(s.mirror, 1);
}

TEST_F(RulerTest, TheShippedShapeIsFoundBesideTheProgramWhenTheFoldersLackIt) {
  Template t{{{0, 0}, {30, 0}, {15, 8}}, {{{0, 0}, {15, 1}, {30, 0}}}};
  // Only the program folder has the shape; the reader answers 1 for the data folder, which forces
  // the second lookup.
  files[store::ProgramFolderText() + "|dcurve"] = t;
  ASSERT_EQ(display::RulerShapeLoad(1), 0);
  EXPECT_EQ(display::RulerStateCurrent().count, 3);
}

TEST_F(RulerTest, ARulerFolderSettingIsWhereTheShapesAreLookedFor) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$ruler", ".par", path);
  char record[80] = "d:\\rulers";
  ASSERT_EQ(store::ParFileReadWrite(2, path, nullptr, 0, record, 1, 80, nullptr, 0), 0);
  // The shape exists under the set folder alone, so the load can succeed only by using the
  // setting.
  files["d:\\rulers|dcurve"] = Template{{{0, 0}, {30, 0}, {15, 8}}, {{{0, 0}, {30, 0}}}};
  // EXPECT rather than ASSERT, so that a failure still reaches the removal of the settings file,
  // which would otherwise redirect later loads.
  EXPECT_EQ(display::RulerShapeLoad(1), 0);
  std::remove(path);
}

TEST_F(RulerTest, AShapeThatDoesNotFitTheRulerIsRefusedWithItsBox) {
  std::vector<PointF> seventeen;
  for (int i = 0; i < 17; ++i) seventeen.push_back(PointF{float(i), 0});
  files[files::DataFolder() + "|dcurve"] = Template{{{0, 0}, {16, 0}, {8, 2}}, {seventeen}};
  // The same oversized shape lies in the second folder too, so the fallback cannot rescue the
  // load.
  files[store::ProgramFolderText() + "|dcurve"] = files[files::DataFolder() + "|dcurve"];
  // The answer to the message box has to be waiting before the load that shows it.
  ASSERT_EQ(platform::ui::ScriptAppend("box OK\n"), 0);
  // No chooser is registered: nothing chosen.
  EXPECT_EQ(display::RulerShapeLoad(1), 1);
  const auto log = platform::ui::ScriptLogTake();
  bool box = false, beep = false;
  for (const auto& e : log) {
    box = box || (e.kind == "box" && e.title == "CURVE" &&
                  e.text == "Curve template not found: [ " + files::DataFolder() + " ] [ dcurve ]");
    beep = beep || e.kind == "beep";
  }
  EXPECT_TRUE(box);
  EXPECT_TRUE(beep);
  // A refused shape leaves no points behind, not even the part that would have fitted.
  EXPECT_EQ(display::RulerStateCurrent().count, 0);
}

TEST_F(RulerTest, AnotherShapeComesFromTheChooserAndNoneEndsTheRuler) {
  // The count is compared with its value before the call, since it need not start at zero.
  const int told = store::NotAvailableCount();
  EXPECT_EQ(display::RulerShapeLoad(3), 1);
  EXPECT_EQ(store::NotAvailableCount(), told + 1) << "no chooser yet: the user is told";

  files["e:\\shapes|armhole"] = Template{{{0, 0}, {9, 0}, {4, 4}}, {{{0, 0}, {4, 1}, {9, 0}}}};
  std::string answer = "armhole";
  display::RulerHooks h = hooksKept;
  // The chooser returns 0 in both cases below; "nothing chosen" is told by the empty name and the
  // length 0 alone. It captures `answer` by reference, so clearing that string changes the next
  // reply.
  h.choose = [&](char* folder, char* name, float& length) -> int16_t {
    std::snprintf(folder, 81, "e:\\shapes");
    std::snprintf(name, 81, "%s", answer.c_str());
    length = static_cast<float>(answer.size());
    return 0;
  };
  display::RulerHooksSet(h);
  EXPECT_EQ(display::RulerShapeLoad(3), 0);
  EXPECT_FLOAT_EQ(display::RulerStateCurrent().anchor.y, 4);
  answer.clear();
  EXPECT_EQ(display::RulerShapeLoad(3), 1) << "nothing chosen";
}

TEST_F(RulerTest, WheelScalesAboutTheAnchorWithinItsLimits) {
  StraightShape();
  // Each step divides the scale by 1.05, and 1 / 1.05 is 0.95238096.
  for (int k = 1; k <= 10; ++k) {
    ASSERT_EQ(Wheel(120), 0);
    EXPECT_NEAR(display::RulerStateCurrent().scale, std::pow(0.95238096, k), 1e-5) << k;
  }
  const display::RulerState& s = display::RulerStateCurrent();
  const double f = std::pow(0.95238096, 10);
  // The last point starts 20 right of the anchor and 5 below it. Ten steps give a factor of about
  // 0.614, so it ends near (32.28, 1.93).
  EXPECT_NEAR(s.points[4].x, 20 + 20 * f, 1e-3);
  EXPECT_NEAR(s.points[4].y, 5 - 5 * f, 1e-3);
  int accepted = 10;
  while (Wheel(120) == 0) ++accepted;
  // 1.05 to the power -47 is about 0.101, still within the limit; a 48th step would give about
  // 0.096. The count starts at 10 for the steps already taken above.
  EXPECT_EQ(accepted, 47) << "0.1 is reached after 47 steps";
  EXPECT_GE(s.scale, 0.1f);
  // A copy, because `s` refers to the live state and would change along with it.
  const PointF before = s.points[0];
  EXPECT_EQ(Wheel(120), 1) << "refused: the wheel zooms the view instead";
  EXPECT_FLOAT_EQ(s.points[0].x, before.x);
  // Ends only because the upper limit refuses a step. The two checks after it show that the scale
  // stopped within 10 and that one more step would have passed it.
  while (Wheel(-120) == 0) {}
  EXPECT_LE(s.scale, 10.0f);
  EXPECT_GT(s.scale * 1.05f, 10.0f);
}

TEST_F(RulerTest, LeftDragTurnsAboutTheAnchorFromAHandleToItsRight) {
  StraightShape();
  const display::RulerState& s = display::RulerStateCurrent();
  ASSERT_EQ(display::RulerMouseEvent(1, nullptr), 0);
  EXPECT_EQ(s.rotating, 1);
  // The handle stands 200 pixels right of the anchor, which is 200 units at this window's scale.
  EXPECT_FLOAT_EQ(s.handle.x, 20 + 200.0f);
  EXPECT_FLOAT_EQ(s.handle.y, 5);
  // Dragged a quarter turn: to straight above the anchor.
  ASSERT_EQ(Mouse(2, PointF{20, 105}), 0);
  // Point 0 lies at (-20, -5) from the anchor; a quarter turn anticlockwise makes that (5, -20),
  // hence (25, -15).
  EXPECT_NEAR(s.points[0].x, 25, 0.05);
  EXPECT_NEAR(s.points[0].y, -15, 0.05);
  EXPECT_NEAR(s.angle, 90, 0.01);
  ASSERT_EQ(Mouse(3, PointF{20, 105}), 0);
  EXPECT_EQ(s.rotating, 0);
  EXPECT_FLOAT_EQ(s.anchor.x, 20) << "a turn does not move the anchor";
}

TEST_F(RulerTest, MovesFollowTheMouseAndKeepPassingThroughASecondPoint) {
  StraightShape();
  const display::RulerState& s = display::RulerStateCurrent();
  ASSERT_EQ(Mouse(2, PointF{300, 200}), 0);
  EXPECT_FLOAT_EQ(s.anchor.x, 300);
  EXPECT_FLOAT_EQ(s.anchor.y, 200);
  EXPECT_NEAR(s.points[0].x, 280, 1e-3);
  // This point already lies on the shape, 10 right of the anchor and 5 below it, so the moves
  // start from a position that meets the condition.
  display::RulerStateCurrent().second = PointF{310, 195};
  display::RulerStateCurrent().secondSet = 1;
  // The shape can pass through the second point only while the anchor is between 5 units (its
  // distance from the straight line) and about 20.6 (its distance from the ends) away. These
  // positions are about 11.2, 15.3 and 15.1 away; others outside that range would make the check
  // impossible to meet.
  for (const PointF at : {PointF{305, 205}, PointF{295, 198}, PointF{312, 210}}) {
    ASSERT_EQ(Mouse(2, at), 0);
    EXPECT_NEAR(DistanceToShape(PointF{310, 195}), 0.0, 0.05) << at.x << "," << at.y;
  }
  // A left drag now moves instead of turning, and its release ends it.
  ASSERT_EQ(display::RulerMouseEvent(1, nullptr), 0);
  ASSERT_EQ(Mouse(3, PointF{306, 204}), 0);
  EXPECT_EQ(s.rotating, 0);
  EXPECT_NEAR(DistanceToShape(PointF{310, 195}), 0.0, 0.05);
}

TEST_F(RulerTest, MirroredTwiceTheShapeAndSignComeBack) {
  StraightShape();
  ASSERT_EQ(Mouse(2, PointF{300, 200}), 0);
  ASSERT_EQ(display::RulerMouseEvent(1, nullptr), 0);
  // The release lies 50 right of the anchor and 30 above it, about 31 degrees up from the handle's
  // direction.
  ASSERT_EQ(Mouse(3, PointF{300 + 50, 200 + 30}), 0);
  const display::RulerState& s = display::RulerStateCurrent();
  std::vector<PointF> before(s.points, s.points + s.count);
  ASSERT_EQ(display::RulerMouseEvent(4, nullptr), 0);
  EXPECT_EQ(s.mirror, -1);
  // Shows that mirroring moves the points; a change of sign alone would also pass the comparison
  // after the second mirroring.
  EXPECT_GT(std::hypot(s.points[4].x - before[4].x, s.points[4].y - before[4].y), 1.0);
  ASSERT_EQ(display::RulerMouseEvent(4, nullptr), 0);
  EXPECT_EQ(s.mirror, 1);
  for (int i = 0; i < s.count; ++i) {
    EXPECT_NEAR(s.points[i].x, before[i].x, 1e-3) << i;
    EXPECT_NEAR(s.points[i].y, before[i].y, 1e-3) << i;
  }
}

TEST_F(RulerTest, EventsAreIgnoredWhileTheRulerDoesNotFollowTheMouse) {
  StraightShape();
  // With run at 2 a shape is still loaded but moves and wheel steps are refused with 1, and the
  // ruler does not count as active.
  display::RulerStateCurrent().run = 2;
  EXPECT_EQ(Mouse(2, PointF{300, 200}), 1);
  EXPECT_EQ(Wheel(120), 1);
  EXPECT_EQ(display::RulerActive(), 0);
  EXPECT_EQ(display::RulerMouseEvent(6, nullptr), 0) << "the cursor still goes to the anchor";
  display::RulerStateCurrent().run = 0;
  EXPECT_EQ(display::RulerMouseEvent(1, nullptr), 1);
}

TEST_F(RulerTest, PlacingPutsTheAnchorAtTheCentreOfTheDrawingArea) {
  StraightShape();
  ASSERT_EQ(display::RulerMouseEvent(0, nullptr), 0);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const display::RulerState& s = display::RulerStateCurrent();
  // The centre pixel taken back to world units: 8 is subtracted from x, and y is counted upwards
  // from pixel row 732.
  EXPECT_NEAR(s.anchor.x, m.clientWidth / 2 - 8, 1e-3);
  EXPECT_NEAR(s.anchor.y, 732 - m.clientHeight / 2, 1e-3);
}

TEST_F(RulerTest, ACutBetweenTwoPointsStoresTheRulerPieceThroughThem) {
  StraightShape();
  ASSERT_EQ(Mouse(2, PointF{300, 200}), 0);  // the shape from (280, 195) to (320, 195)
  // The points are 12 apart and one above the other, while the ruler is level and 40 long, so the
  // piece has to be both turned and moved to run through them.
  given = {PointF{100, 50}, PointF{100, 62}};
  ASSERT_EQ(display::RulerCurveGenerate(), 0);
  ASSERT_EQ(stored.size(), 1u);
  const geometry::ValueGeom g = geometry::ValueGeomGet(stored[0]);
  ASSERT_EQ(g.kind, store::kValueCurve);
  const int n = g.count();
  ASSERT_GE(n, 2);
  EXPECT_NEAR(g.point(0).x, 100, 0.05);
  EXPECT_NEAR(g.point(0).y, 50, 0.05);
  EXPECT_NEAR(g.point(n - 1).x, 100, 0.05);
  EXPECT_NEAR(g.point(n - 1).y, 62, 0.05);
  // Reads one place past the counted points on purpose: the trim pair is stored there and is not
  // part of the count.
  EXPECT_FLOAT_EQ(g.point(n).x, 0.0f) << "trim pair (0, 0) after the points";
  EXPECT_FLOAT_EQ(g.point(n).y, 0.0f);
  // A successful cut also switches the ruler off.
  EXPECT_EQ(display::RulerStateCurrent().run, 0);
}

TEST_F(RulerTest, ACutThatCannotBeMadeLeavesTheRulerAsItWas) {
  StraightShape();
  // The first three cases leave the ruler running, so the user can pick again. The last asks for
  // 100 units from a ruler 40 long and switches it off, yet without changing its shape.
  struct Case {
    const char* what;
    std::vector<PointF> points;
    int16_t run;  // the run state after it
  } cases[] = {
      {"no points", {}, 1},
      {"one point", {PointF{0, 0}}, 1},
      {"closer than 0.01", {PointF{5, 0}, PointF{5.005f, 0}}, 1},
      {"longer than the ruler", {PointF{0, 0}, PointF{100, 0}}, 0},
  };
  for (const Case& c : cases) {
    // Set anew for each case, as a case may leave the ruler off.
    display::RulerStateCurrent().run = 1;
    const display::RulerState before = display::RulerStateCurrent();
    given = c.points;
    EXPECT_EQ(display::RulerCurveGenerate(), 1) << c.what;
    EXPECT_TRUE(stored.empty()) << c.what;
    const display::RulerState& s = display::RulerStateCurrent();
    EXPECT_EQ(s.run, c.run) << c.what;
    // Compares the whole array byte for byte, including the trim pair and the unused places after
    // the points.
    EXPECT_EQ(std::memcmp(s.points, before.points, sizeof s.points), 0) << c.what;
  }
}

TEST_F(RulerTest, TheDrawnOutlineIsErasedAndDrawnAgainOnEveryMove) {
  WindowOpen();
  StraightShape();
  display::RulerDraw(1);
  const int16_t* outline = display::RulerDrawnOutline();
  // An outline that begins with the end mark holds no points, so this shows that something was
  // drawn.
  EXPECT_NE(outline[0], display::kPolylineEnd);
  // The value is copied because the outline is fetched again after the move and may lie in the
  // same buffer.
  const int16_t firstX = outline[0];
  // No draw call follows here: the move itself has to renew the outline, whose start shifts as the
  // anchor goes from x 20 to 300.
  ASSERT_EQ(Mouse(2, PointF{300, 200}), 0);
  EXPECT_NE(display::RulerDrawnOutline()[0], firstX);
  display::RulerStateCurrent().run = 0;
  display::RulerDraw(1);  // nothing while off
}

}  // namespace
