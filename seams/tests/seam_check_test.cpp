// The seam check: the command's pick and refusals, and its overlays drawn
// into a logged off-screen window (one view of ten pixels a unit).
#include "seams/seam_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/input/pick.h"
#include "display/views/real_size.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"

namespace {

namespace ui = platform::ui;
using geometry::PointF;

class SeamCheckTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    static bool registered = ui::WindowClassRegister("SeamCheckTest", ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    display::InputStateReset();
    display::RealSizeReset();
    display::ViewTableReset();
    display::ScreenPaletteReset();
    display::ElementDrawReset();
    window_ = ui::WindowCreate("SeamCheckTest", "check", ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.rect[1] = display::ViewRect{0, 0, 400, 300};
    t.world[1] = geometry::BoundBox{-10, -10, 30, 20};
    t.scale[1] = 0.1f;
    t.displayMode[1] = 1;
    display::ViewSelect(1);
    display::DrawModeSet(0);
    display::DrawAttrsCurrent().size = 1;
    seamtest::ScriptHooksInstall();
    seams::SeamMessageHandlerSet([](const char* key) { Shown().push_back(key); });
    Shown().clear();
    seams::SeamCheckMarkCallsGet() = {};
  }
  void TearDown() override {
    seams::SeamMessageHandlerSet(nullptr);
    seamtest::ScriptHooksRemove();
    ui::DrawLogStop();
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window_);
    store::EnvironmentSettingsReset();
    display::PanelDialogScriptReset();
    SeamTest::TearDown();
  }

  static std::vector<std::string>& Shown() {
    static std::vector<std::string> keys;
    return keys;
  }

  static ui::ColorRef Rgb(int16_t colour) {
    return display::PaletteColour(display::PaletteIndexOfColour(colour));
  }

  // The pixel of a world point in the view.
  static ui::Point Pixel(PointF p) {
    geometry::PointF w = p;
    int16_t s[2];
    display::ViewWorldToScreen(1, &w, s);
    return ui::Point{s[0], s[1]};
  }

  // Links a following corner (record `follower`, entry `e`) to a leading one.
  static void Fit(int16_t follower, int e, int16_t leader, int k, int16_t shape) {
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(leader, r));
    r.corner[k].shapeFlag = seams::kShapeJoined;
    r.corner[k].shape = shape;
    r.corner[k].partnerRecord = follower;
    r.corner[k].partnerEntry = static_cast<int16_t>(e);
    r.corner[k].linkRole = 0;
    ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
    ASSERT_TRUE(seams::SeamRecordRead(follower, r));
    r.corner[e].shapeFlag = seams::kShapeJoined;
    r.corner[e].shape = shape;
    r.corner[e].partnerRecord = leader;
    r.corner[e].partnerEntry = static_cast<int16_t>(k);
    r.corner[e].linkRole = seams::kLinkFollows;
    ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
  }

  ui::Hwnd window_ = 0;
};

// The wide strokes (the circles) and the thin ones of a drawing, by colour.
struct Strokes {
  std::set<ui::ColorRef> wideColours;
  std::vector<ui::Point> widePoints;
  std::set<ui::ColorRef> thinColours;  // the segment, and a label drawn in strokes
  int thin = 0, texts = 0;
};
Strokes Sorted(const std::vector<ui::DrawRecord>& records) {
  Strokes s;
  for (const ui::DrawRecord& r : records) {
    if (r.kind == ui::DrawKind::Text) {
      ++s.texts;
      s.thinColours.insert(r.penColour);
    } else if (r.kind == ui::DrawKind::Polyline || r.kind == ui::DrawKind::Line) {
      if (r.penWidth >= 2) {
        s.wideColours.insert(r.penColour);
        s.widePoints.insert(s.widePoints.end(), r.points.begin(), r.points.end());
      } else {
        ++s.thin;
        s.thinColours.insert(r.penColour);
      }
    }
  }
  return s;
}

TEST_F(SeamCheckTest, AnEmptyPatternEndsTheCheckAtOnce) {
  EXPECT_EQ(seams::SeamCheckRun(), 0);
  EXPECT_TRUE(seamtest::Steps().asked.empty()) << "nothing is asked";
}

TEST_F(SeamCheckTest, PicksThatNameNoSeamAllowanceAreRefused) {
  const seamtest::Piece piece = Rectangle();
  const int16_t loose = Line({0, 20}, {5, 20});
  // A seam line whose owner record was lost.
  const int16_t orphan = Line({0, 22}, {5, 22});
  seams::EntryOwnerWrite(orphan, seams::kOwnerCodeSeam, 0, orphan);
  seamtest::Steps().picks = {Ref(loose), Ref(orphan)};
  EXPECT_EQ(seams::SeamCheckRun(), 1) << "the last pick is empty and no overlay is shown";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"nuerr1", "numes5"}));
  EXPECT_EQ(seams::SeamCheckMarkCallsGet().checkAll, 0);
  (void)piece;
}

// A picked edge stands for its seam line; the overlay is drawn, the form
// then ends the check.
TEST_F(SeamCheckTest, APickedEdgeShowsItsRecordAndTheFormEndsTheCheck) {
  const seamtest::Piece piece = Rectangle(0, 0, {1, 2});
  seamtest::Steps().picks = {Ref(piece.edges.at(1)[1])};
  display::PanelDialogScriptPush({"sys$nuck ", 3, {}, {}});
  ui::DrawLogStart();
  EXPECT_EQ(seams::SeamCheckRun(), 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(seams::SeamCheckMarkCallsGet().checkAll, 1);
  EXPECT_EQ(seamtest::Steps().asked.size(), 2u);
}

// Every edge copy in colour 5 and seam-line copy in colour 3, both sizes;
// a deleted edge flags its seam line's copies (colour 2) and the flagged
// mode draws those alone.
TEST_F(SeamCheckTest, TheOverlayFlagsSeamLinesThatLostTheirEdge) {
  const seamtest::Piece piece = Rectangle(0, 0, {1, 2});
  ui::DrawLogStart();
  ASSERT_EQ(seams::SeamCheckMarkDraw(seams::kCheckMarksAll, piece.record, 0), 0);
  std::set<ui::ColorRef> colours;
  int links = 0;
  for (const ui::DrawRecord& r : ui::DrawLogTake()) {
    if (r.penWidth >= 2)
      ++links;
    else
      colours.insert(r.penColour);
  }
  EXPECT_EQ(colours, (std::set<ui::ColorRef>{Rgb(5), Rgb(3)}));
  EXPECT_GE(links, 8) << "edge and seam line joined in each entry and size";

  store::ElementDelete(1, piece.edges.at(1)[2]);
  ASSERT_EQ(seams::SeamCheckMarkDraw(seams::kCheckMarksFlagged, piece.record, 0), 0);
  colours.clear();
  int strokes = 0;
  for (const ui::DrawRecord& r : ui::DrawLogTake()) {
    colours.insert(r.penColour);
    ++strokes;
  }
  EXPECT_EQ(colours, (std::set<ui::ColorRef>{Rgb(2)}));
  EXPECT_GE(strokes, 2) << "the seam line of the lost edge in both sizes";
  EXPECT_EQ(seams::SeamCheckMarkDraw(seams::kCheckMarksAll, piece.edges.at(1)[0], 0), 1)
      << "an edge is no seam-allowance record";
}

TEST_F(SeamCheckTest, CornerLinksOfAFit) {
  // B's first corner (10, 0) is A's corner at the start of entry 1.
  const seamtest::Piece a = Rectangle(0, 0);
  const seamtest::Piece b = Rectangle(10, 0);
  const seamtest::Piece c = Rectangle(0, 8);
  Fit(a.record, 1, b.record, 0, 3);
  Fit(c.record, 2, a.record, 3, 1);
  // The shape's name is drawn in the program's stroke font.
  disptest::TextServicesRegister();
  disptest::StrokeFontOpenFromProgram();
  ui::DrawLogStart();

  // Coinciding corner points: two circles, no segment, no label.
  ASSERT_EQ(seams::SeamRecordMarkDraw(a.record), 0);
  Strokes s = Sorted(ui::DrawLogTake());
  EXPECT_EQ(s.wideColours, (std::set<ui::ColorRef>{Rgb(4), Rgb(5)}));
  EXPECT_EQ(s.thin, 0);
  EXPECT_EQ(s.texts, 0);

  // Apart: the segment (colour 4) and the shape's name (colour 5) between
  // the circles.
  ASSERT_EQ(seams::SeamRecordMarkDraw(c.record), 0);
  s = Sorted(ui::DrawLogTake());
  EXPECT_EQ(s.wideColours, (std::set<ui::ColorRef>{Rgb(4), Rgb(5)}));
  EXPECT_EQ(s.thinColours, (std::set<ui::ColorRef>{Rgb(4), Rgb(5)}));

  // The partner record deleted: one circle in colour 2 about A's corner.
  store::ElementDelete(1, b.record);
  ASSERT_EQ(seams::SeamRecordMarkDraw(a.record), 0);
  s = Sorted(ui::DrawLogTake());
  EXPECT_EQ(s.wideColours, (std::set<ui::ColorRef>{Rgb(2)}));
  const ui::Point corner = Pixel({10, 0});
  ASSERT_FALSE(s.widePoints.empty());
  for (const ui::Point& p : s.widePoints)
    EXPECT_LE(std::hypot(p.x - corner.x, p.y - corner.y), 24.0) << p.x << "," << p.y;
  EXPECT_EQ(s.thin, 0);
  EXPECT_EQ(s.texts, 0);
  EXPECT_EQ(seams::SeamRecordMarkDraw(a.edges.at(1)[0]), 1);
}

}  // namespace
