// The sleeve stage's width services and edits on the two-piece sleeve of
// the fixture armholes: a typed sleeve width fitted by turning the back
// side point, a typed elbow width taken by the back elbow shape, a seam
// through-point set and the widths taken from the remade seam, a seam
// replaced by a picked curve or a chain, the curve reset, and the rotation
// fitted to a turn height at and inside its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "platform/ui/record.h"
#include "platform/ui/window.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/stage/sleeve_stage_rules.h"
#include "sleeve/settings/settings_place.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/armhole_fixture.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

class SleeveStageTest : public sleevetest::PlacedArmholeTest {
 protected:
  void SetUp() override {
    PlacedArmholeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SleeveEyeCompute(state_, kEyeBuild), 0);
    SleeveToolState& s = state_;
    SleeveStageEnter(state_, frame_, kEnterFresh);
    s.item.sleeveKind = 1;
    s.item.frontSeamKind = s.item.backSeamKind = 1;
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  }
  static PointF At(const float* xy) { return PointF{xy[0], xy[1]}; }
  float WidthNow() {
    const SleeveToolState& s = state_;
    return Dist(At(s.widthPoints[0]), At(s.widthPoints[1]));
  }
  int16_t index_ = 0;
  PointF point_{};
};

TEST_F(SleeveStageTest, ATypedSleeveWidthIsReachedByTurningTheBackSidePoint) {
  SleeveToolState& s = state_;
  const float frontSide = s.capSidePoint[0][0];
  for (const float change : {1.0f, -0.8f}) {
    const float target = s.sleeveWidth + change;
    s.sleeveWidth = target;
    ASSERT_EQ(
        SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamBack, kSeamSleeveWidth, index_, point_),
        0)
        << change;
    SleeveStageEnter(state_, frame_, kEnterAfterWidth);
    ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
    // The two width points lie the typed width apart; the front is where
    // it was.
    EXPECT_NEAR(WidthNow(), target, 0.0005) << change;
    EXPECT_NEAR(s.sleeveWidth, target, 0.0005) << change;
    EXPECT_NEAR(s.capSidePoint[0][0], frontSide, 1e-4);
    const float x0 = s.armholeBasePoints[0];
    EXPECT_NEAR(s.item.backCapOffsetX, x0 - s.capSidePoint[1][0], 1e-4) << "orientation 1";
  }
}

TEST_F(SleeveStageTest, ATypedElbowWidthMovesTheBackElbowAlongTheElbowLine) {
  SleeveToolState& s = state_;
  const float shape = s.item.elbowShape[1];
  const float before = s.elbowWidth;
  s.elbowWidth = before + 0.5f;
  SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamBack, kSeamElbowWidth, index_, point_);
  EXPECT_NEAR(s.item.elbowShape[1], shape + 0.5f, 1e-4);
  // The curve reset lets the seams follow the frame again.
  ASSERT_EQ(SideCurveReplace(state_, frame_, overlay_, kResetCurves), 0);
  EXPECT_EQ(s.seamStored[0] + s.seamStored[1], 0);
  ASSERT_EQ(SleeveBuild(state_, frame_, overlay_, kBuildNoDraw), 0);
  EXPECT_NEAR(s.elbowWidth, before + 0.5f, 1e-3);
}

TEST_F(SleeveStageTest, ASetSeamPointRemakesTheSeamAndTakesItsElbowAndWidthPoints) {
  SleeveToolState& s = state_;
  const SleeveConstruction& c = frame_;
  const int n = s.seamCurveCounts[0];
  ASSERT_GE(n, 5);
  // The inner point nearest a click beside it; the ends are not taken.
  PointF click = At(s.seamCurvePoints[0][0]);
  ASSERT_EQ(SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamFront, kSeamFind, index_, click), 2);
  PointF elbowSide = At(s.seamCurvePoints[0][n / 2]);
  const int16_t middle =
      SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamFront, kSeamFind, index_, elbowSide);
  ASSERT_EQ(middle, n / 2 + 1);
  // Moved 0.4 towards the sleeve's middle (the front lies to the right).
  PointF to{elbowSide.x - 0.4f, elbowSide.y};
  int16_t index = middle;
  ASSERT_EQ(SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamFront, kSeamSetPoint, index, to), 0);
  EXPECT_EQ(s.seamStored[0], 1);
  EXPECT_NEAR(s.seamCurvePoints[0][middle - 1][0], to.x, 1e-6);
  const Points dense = CurveDense(SlotPoints(s.seamCurvePoints[0], s.seamCurveCounts[0]));
  // The elbow point lies on the elbow line and on the remade seam.
  const PointF e = At(s.elbowPoints[0]);
  EXPECT_NEAR(Dist(FootOn(e, c.elbow[0], c.elbow[1]), e), 0, 1e-3);
  EXPECT_NEAR(Dist(PolyPointAt(dense, PolyPosition(dense, e)), e), 0, 1e-3);
  EXPECT_NEAR(s.item.elbowShape[0], c.elbowCrossing[0].x - e.x, 1e-4);
  EXPECT_NEAR(s.elbowWidth, Dist(e, At(s.elbowPoints[1])), 1e-4);
  EXPECT_NEAR(s.sleeveWidth, WidthNow(), 1e-4);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SleeveStageTest, APickedCurveReplacesTheSeamAndAChainIsTakenAsNineEvenPoints) {
  SleeveToolState& s = state_;
  std::vector<PointF> through = {{80, 30}, {81, 20}, {82, 10}, {83, 0}};
  const store::ValueHandle curve =
      geometry::CurveValueMake(PointsValue(through.data(), static_cast<int>(through.size())));
  s.item.frontSeamKind = 2;
  ASSERT_EQ(SideCurveTake(state_, kSeamFront, store::ValueListCombine(curve)), 0);
  EXPECT_EQ(s.seamStored[0], 2);
  EXPECT_EQ(s.item.frontSeamKind, 1);
  ASSERT_EQ(s.seamCurveCounts[0], 4);
  EXPECT_FLOAT_EQ(s.seamCurvePoints[0][3][1], 0);
  // Two lines: one chain divided into nine even points.
  ASSERT_EQ(SideCurveTake(state_, kSeamBack,
                          store::ValueListCombine(geometry::LineValueFromCoords(60, 30, 60, 20),
                                                  geometry::LineValueFromCoords(60, 20, 60, 10))),
            0);
  ASSERT_EQ(s.seamCurveCounts[1], 9);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.seamCurvePoints[1][k][1], 30 - 2.5f * k, 1e-3) << k;
  // Nothing picked: abandoned, nothing changed.
  EXPECT_EQ(SideCurveTake(state_, kSeamBack, store::ValueEmpty()), 1);
  EXPECT_EQ(s.seamCurveCounts[1], 9);
}

TEST_F(SleeveStageTest, TheRotationIsFittedToATurnHeightInsideItsLimits) {
  SleeveToolState& s = state_;
  const float centre = s.eyeCentreLevel;
  const float upper = s.capTopPoint[1] - centre - kTurnHeightMargin;
  const float now = TurnHeight(state_, frame_, kSeamFront);
  // A target beyond the upper limit is refused, the rotation untouched.
  s.item.eyeRotation = 0;
  EXPECT_EQ(TurnHeightFit(state_, frame_, overlay_, kSeamFront, upper + 0.0001f), kFitOutOfRange);
  EXPECT_EQ(s.item.eyeRotation, 0);
  for (const int side : {kSeamFront, kSeamBack}) {
    const float from = TurnHeight(state_, frame_, side);
    const float target = from + 0.3f;
    int passes = 0;
    ASSERT_EQ(TurnHeightFit(state_, frame_, overlay_, side, target, &passes), kFitReached) << side;
    EXPECT_NEAR(TurnHeight(state_, frame_, side), target, 0.0005) << side;
    EXPECT_GT(passes, 0);
    EXPECT_LT(passes, kRotationFitPasses);
    EXPECT_NE(s.item.eyeRotation, 0) << side;
    s.item.eyeRotation = 0;
    SleeveBuild(state_, frame_, overlay_, kBuildNoDraw);
  }
  EXPECT_NEAR(TurnHeight(state_, frame_, kSeamFront), now, 1e-3) << "back at rotation 0";
}

// The laid-over setting's seam in a logged window of one view at one unit
// a pixel over the world box (0, -100)..(400, 200): world (x, y) is pixel
// (x, 200 - y). Mode 7 draws only the overlay's seam, in colour 1; mode 0
// erases: the overlay's seam and then the editable seam, all in colour 0.
// With the overlay hidden the overlay's seam is not drawn.
// A window of one view at one unit a pixel over the world box
// (0, -100)..(400, 200): world (x, y) is pixel (x, 200 - y). The view table
// and the screen window are given back at the end.
class LoggedView {
 public:
  LoggedView() {
    static const bool registered =
        platform::ui::WindowClassRegister("SleeveLoggedView", platform::ui::WindowProcDefault) != 0;
    (void)registered;
    window_ =
        platform::ui::WindowCreate("SleeveLoggedView", "view", platform::ui::Rect{0, 0, 400, 300});
    store::ScreenWindowSet(window_);
    display::ViewTable& views = display::ViewTableCurrent();
    views.viewCount = 1;
    views.windowSlot[1] = 1;
    views.rect[1] = display::ViewRect{0, 0, 400, 300};
    views.world[1] = geometry::BoundBox{0, -100, 400, 200};
    views.scale[1] = 1;
    views.displayMode[1] = 1;
    display::ViewSelect(1);
  }
  ~LoggedView() {
    display::ViewTableCurrent() = kept_;
    store::ScreenWindowSet(0);
    platform::ui::WindowDestroy(window_);
  }
  bool open() const { return window_ != 0; }

 private:
  display::ViewTable kept_ = display::ViewTableCurrent();
  platform::ui::Hwnd window_ = 0;
};

TEST_F(SleeveStageTest, TheOverlaySeamIsDrawnOnlyWhenTheOverlayShows) {
  const LoggedView view;
  ASSERT_TRUE(view.open());
  SleeveToolState& s = state_;
  OverlayOutlines& overlay = overlay_;
  const float laid[3][2] = {{300, 150}, {310, 100}, {320, 50}};
  std::copy(&laid[0][0], &laid[0][0] + 6, &overlay.sleeve[0][0][0]);
  overlay.sleeveCount[0] = 3;
  struct Case {
    int16_t mode, show;
    size_t overlayRecords;  // drawn at the overlay's pixels
    int16_t colour;
    bool seamToo;  // the editable seam follows
  };
  const Case cases[] = {{kSeamOverlayOnly, 1, 1, 1, false},
                        {kSeamOverlayOnly, 2, 0, 1, false},
                        {kSeamDrawOverlay, 1, 1, 0, true},
                        {kSeamDrawOverlay, 2, 0, 0, true}};
  // The pen a segment gets in a colour here: what the palette gives for it
  // depends on the screen settings the process holds, which other tests
  // change.
  auto penOf = [](int16_t colour) {
    int16_t saved[6];
    store::DrawAttrsSave(saved);
    display::DrawColourSet(colour);
    platform::ui::DrawLogStart();
    const geometry::PointF segment[2] = {{10, 10}, {20, 20}};
    display::SegmentDraw(segment);
    const std::vector<platform::ui::DrawRecord> drawn = platform::ui::DrawLogTake();
    platform::ui::DrawLogStop();
    store::DrawAttrsRestore(saved);
    for (const platform::ui::DrawRecord& r : drawn)
      if (!r.points.empty()) return r.penColour;
    return platform::ui::ColorRef{};
  };
  // The colour settings a started program has; the test's own are given
  // back at its end.
  const store::EnvironmentBlock environment = store::Environment();
  store::EnvironmentDefaults(store::Environment());
  display::ScreenPaletteReset();
  EXPECT_NE(penOf(0), penOf(1));
  for (const Case& k : cases) {
    s.overlayShow = k.show;
    const platform::ui::ColorRef pen = penOf(k.colour);
    platform::ui::DrawLogStart();
    int16_t index = 0;
    PointF none{};
    ASSERT_EQ(SleeveSeamCurveEdit(state_, frame_, overlay_, kSeamFront, k.mode, index, none), 0);
    const std::vector<platform::ui::DrawRecord> drawn = platform::ui::DrawLogTake();
    platform::ui::DrawLogStop();
    size_t atOverlay = 0, elsewhere = 0;
    for (const platform::ui::DrawRecord& r : drawn) {
      if (r.points.empty()) continue;
      EXPECT_EQ(r.penColour, pen) << k.mode << " " << k.show;
      // The overlay's pixels: x from 300 to 320, y from 50 to 150.
      bool inside = true;
      for (const platform::ui::Point p : r.points)
        inside = inside && p.x >= 299 && p.x <= 321 && p.y >= 49 && p.y <= 151;
      ++(inside ? atOverlay : elsewhere);
    }
    EXPECT_EQ(atOverlay > 0, k.overlayRecords > 0) << k.mode << " " << k.show;
    EXPECT_EQ(elsewhere > 0, k.seamToo) << k.mode << " " << k.show;
  }
  store::Environment() = environment;
  display::ScreenPaletteReset();
}

// The point move marks each point it can pick once: of the four side
// curves (six through-points each, placed apart here), all but the upper
// curves' first points (the shoulder point, which the construction marks)
// and the last points of the front upper and back lower curves (the trim
// points, marked on the other curve of their side).
TEST_F(SleeveStageTest, ThePointMoveMarksEachPickablePointOnce) {
  const LoggedView view;
  ASSERT_TRUE(view.open());
  SleeveToolState& s = state_;
  auto at = [](int side, int curve, int i) {
    return PointF{50.0f + 80.0f * static_cast<float>(2 * side + curve), 20.0f + 30.0f * i};
  };
  for (int side = 0; side < 2; ++side)
    for (int curve = 0; curve < 2; ++curve) {
      s.armholeSideCurveCount[side][curve] = 6;
      for (int i = 0; i < 6; ++i) {
        s.armholeSideCurves[side][curve][i][0] = at(side, curve, i).x;
        s.armholeSideCurves[side][curve][i][1] = at(side, curve, i).y;
      }
    }
  platform::ui::DrawLogStart();
  ArmholeDraw(state_, kDrawPickable, false);
  const std::vector<platform::ui::DrawRecord> drawn = platform::ui::DrawLogTake();
  platform::ui::DrawLogStop();
  int marked = 0;
  for (int side = 0; side < 2; ++side)
    for (int curve = 0; curve < 2; ++curve)
      for (int i = 0; i < 6; ++i) {
        const PointF p = at(side, curve, i);
        const float px = p.x, py = 200.0f - p.y;
        bool near = false;
        for (const platform::ui::DrawRecord& r : drawn)
          for (const platform::ui::Point q : r.points)
            near = near || (std::abs(q.x - px) <= 8 && std::abs(q.y - py) <= 8);
        const bool shared = (curve == 0 && i == 0) || (i == 5 && curve == (side == 0 ? 0 : 1));
        EXPECT_EQ(near, !shared) << "side " << side << " curve " << curve << " point " << i;
        marked += near;
      }
  EXPECT_EQ(marked, 20);
}

}  // namespace
}  // namespace sleeve
