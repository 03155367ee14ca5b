// The box scaling of one element and the construction kit of the basic
// blocks: placement, the element list, lines, arcs and frames as stored.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/templates/curve_template.h"
#include "drafting/design_input.h"
#include "drafting/tests/design_input_fixture.h"
#include "files/device_settings.h"
#include "platform/ui/script.h"
#include "drafting/draft_menu.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_constructors.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "display/tests/display_test_support.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
namespace ui = platform::ui;

// Drafts into a work store and reads the elements back, so the checks fall on stored records as
// well as on return codes. BoxScale needs only values; BlockKit adds a drafting run whose points,
// placement and parameters steer what the calls store and list in kit.elements. BlockCurve builds
// on that with the form files and a sleeve cap to edit. Answers to forms and message boxes are
// queued before the call that uses them, so the order of the pushes is the order of the dialogue.
class BoxScale : public storetest::WorkValueTest {};

// The box (-1, -1) to (1, 1) goes to (-1, -2) to (1, 2): the factor is 2 / 2 = 1 in x and 4 / 2 =
// 2 in y. The line's end (5, 4) must therefore land on (5, 8).
TEST_F(BoxScale, AFactorOf1KeepsThatAxisACircleItsRadiusAPolylineIsLeft) {
  // About (0,0) by 2 in y only.
  const PointF s1{-1, -1}, s2{1, 1}, d1{-1, -2}, d2{1, 2};
  const geometry::ValueGeom line = geometry::ValueGeomGet(
      drafting::ElementBoxMapped(geometry::LineValueFromCoords(3, 1, 5, 4), s1, s2, d1, d2));
  ASSERT_EQ(line.kind, store::kValueLine);
  const geometry::LineRec l = line.line();
  EXPECT_NEAR(l.x, 3, 1e-4);
  EXPECT_NEAR(l.y, 2, 1e-4);
  // A line value holds a start, a direction and a length, so its end has to be worked out before
  // it can be compared.
  EXPECT_NEAR(l.x + l.ux * l.length, 5, 1e-4) << "x unchanged by the factor 1";
  EXPECT_NEAR(l.y + l.uy * l.length, 8, 1e-4);

  const float circle[5] = {2, 3, 1.5f, 0, 360};
  const geometry::ValueGeom c = geometry::ValueGeomGet(drafting::ElementBoxMapped(
      geometry::ValueFromGeometry(store::kValueArc, circle), s1, s2, d1, d2));
  ASSERT_EQ(c.kind, store::kValueArc);
  EXPECT_NEAR(c.arc().cx, 2, 1e-4);
  EXPECT_NEAR(c.arc().cy, 6, 1e-4) << "the centre moves";
  EXPECT_NEAR(c.arc().radius, 1.5f, 1e-4) << "the radius stays";

  // Stretched in one axis, a half circle becomes part of an ellipse, which a centre, a radius and
  // two angles cannot describe; hence the change of kind.
  const float half[5] = {0, 0, 2, 0, 180};
  const geometry::ValueGeom arc = geometry::ValueGeomGet(drafting::ElementBoxMapped(
      geometry::ValueFromGeometry(store::kValueArc, half), s1, s2, d1, d2));
  EXPECT_EQ(arc.kind, store::kValueCurve) << "an arc becomes a curve of ten points";
  EXPECT_EQ(arc.count(), 10);

  // A polyline is turned down with an empty value, so a caller has to test the result before using
  // it.
  const PointF poly[3] = {{0, 0}, {1, 1}, {2, 0}};
  EXPECT_TRUE(store::ValueIsEmpty(drafting::ElementBoxMapped(
      geometry::ValueFromArrays(store::kValuePolyline, 3, poly), s1, s2, d1, d2)));
}

// gtest makes a new fixture object for each test, so the element list starts empty and exact
// counts such as 65 can be checked.
class BlockKit : public disptest::DrawingTest {
 protected:
  // The input the drafting commands ask.
  storetest::InputDouble input_;
  // The block run the test drafts in.
  drafting::BlockKit kit;

  // The points are reset to undefined here, and tests rely on it when they name a point they have
  // not set, such as P5 of the guides.
  void SetUp() override {
    disptest::DrawingTest::SetUp();
    kit = {};
    drafting::BlockPointsReset(kit);
    drafting::BlockParamsDefaults(kit.params);
    // Curves go to the work file as the design operations store them.
    input_.Clear();
    input_.elementsStore = drafting::StoreValuesAsElements;
    input_.Install();
    display::PanelDialogScriptReset();
  }
  // The input double is removed while the base fixture still stands, the reverse of SetUp. Form
  // answers left over are dropped so that the next test cannot take them.
  void TearDown() override {
    input_.Uninstall();
    display::PanelDialogScriptReset();
    disptest::DrawingTest::TearDown();
  }
  // Returns the first five floats of element n and leaves its kind in kind_. A line's record
  // begins with x and y of its start, then x and y of its end. The read is checked with EXPECT
  // because a gtest ASSERT needs a function returning void.
  std::vector<float> Rec(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    EXPECT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    kind_ = kind;
    return {sc.rec, sc.rec + 5};
  }
  // Kind of the element last read by Rec, so Rec has to run before each check of it.
  int16_t kind_ = 0;
};

// Placement is a factor on x, then a shift in x and y: -1 * 10 + 100 = 90, and 5 + 0 = 5. If the
// undefined marker were calculated with too, it would no longer equal kUndefined and would pass
// for a real point.
TEST_F(BlockKit, MirroredPlacement) {
  kit.placement = {-1, 100, 0};
  const PointF in[2] = {{10, 5}, {drafting::kUndefined, drafting::kUndefined}};
  PointF out[2];
  drafting::BlockPointsPlace(kit, 2, in, out);
  EXPECT_EQ(out[0].x, 90);
  EXPECT_EQ(out[0].y, 5);
  EXPECT_EQ(out[1].x, drafting::kUndefined) << "an undefined point stays";
}

TEST_F(BlockKit, CoincidentPairsStoreNothingAndCollinearArcsALine) {
  PointF* t = kit.points;
  drafting::BlockPointsReset(kit);
  t[1] = {0, 0};
  t[2] = {10, 0};
  t[3] = {10, 0};
  const int16_t pairs[3][2] = {{1, 2}, {2, 3}, {4, 4}};
  // Starting from -1 shows that the zeros checked below are written by the call and not left over.
  int16_t records[3] = {-1, -1, -1};
  EXPECT_EQ(drafting::BlockLinesStore(kit, 1, pairs, 3, records), 0);
  EXPECT_GT(records[0], 0);
  EXPECT_EQ(records[1], 0) << "coincident points";
  EXPECT_EQ(records[2], 0) << "one point twice";
  // No pairs at all is answered with 1, whereas the list above returned 0 although two of its
  // pairs stored nothing.
  EXPECT_EQ(drafting::BlockLinesStore(kit, 1, pairs, 0, records), 1);

  int16_t arc = 0;
  // Three points on y = 0 have no circle through them, so a line takes the arc's place. With the
  // middle one raised to (5, 5) the circle is the one about (5, 0) with radius 5.
  drafting::BlockArcStore(kit, {0, 0}, {5, 0}, {10, 0}, arc);
  const std::vector<float> r = Rec(arc);
  EXPECT_EQ(kind_, store::kKindLine);
  EXPECT_EQ(r[2], 10) << "from the first to the third point";
  drafting::BlockArcStore(kit, {0, 0}, {5, 5}, {10, 0}, arc);
  Rec(arc);
  EXPECT_EQ(kind_, store::kKindArc);
}

TEST_F(BlockKit, AnAbandonedBlockLeavesNothingHoweverManyElementsItMade) {
  int16_t record = 0;
  for (int i = 0; i < 60; ++i) drafting::BlockLineStore(kit, {0, float(i)}, {5, float(i)}, record);
  // The frame adds five elements to the 60 lines.
  drafting::BlockFrameStore(kit, 2, 3, 1);
  EXPECT_EQ(kit.elements.size(), 65u);
  // Operation 3 removes the listed elements from the drawing; the 0 used between cases in the next
  // test only starts the list afresh.
  drafting::BlockElementList(kit, 3, {});
  int live = 0;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= 65; ++n) {
    int16_t kind = 0;
    // Being readable is not enough to count as live: the kind must also lie above 0 and below
    // kKindRetired.
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && kind > 0 &&
        kind < store::kKindRetired)
      ++live;
  }
  EXPECT_EQ(live, 0);
}

// The underarm of the bodice cut in one with its sleeve: P17 lies on P13-P15
// level with P18 along the side P11-P19; straight, P15 and P17 are joined at
// P17 (or at P15 when f21 is 0); curved, the curve from P15 towards P17 ends
// in the middle of P18 and P17 (or at P19) and is record 13.
TEST_F(BlockKit, UnderarmOfTypes2And4) {
  struct Case {
    int16_t s8;
    float f21;
    PointF p15, p17;
    bool curve;
  } cases[] = {
      {1, 4, {5, 2}, {5, 2}, false},
      {1, 0, {10, 2}, {10, 2}, false},
      {0, 4, {10, 2}, {5, 5}, true},
      {0, 0, {10, 2}, {0, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "s8 " << c.s8 << " f21 " << c.f21);
    // Without a fresh list, the elements of earlier cases would be included in the size checked
    // below.
    drafting::BlockElementList(kit, 0, {});
    PointF* t = kit.points;
    drafting::BlockPointsReset(kit);
    // The side P11-P19 runs straight up, so the point of P13-P15 level with P18 (5, 8) is (5, 2).
    // With f21 = 4, the straight form moves P15 there too; the curved form leaves P15 alone and
    // puts P17 halfway between (5, 8) and (5, 2), at (5, 5).
    t[11] = {0, 0};
    t[19] = {0, 10};
    t[18] = {5, 8};
    t[13] = {0, 2};
    t[15] = {10, 2};
    kit.params.s[8] = c.s8;
    kit.params.f[21] = c.f21;
    const int16_t pairs[2][2] = {{18, 17}, {15, 13}};
    // Longer than the list of pairs on purpose: the curve's record goes to index 12 although only
    // two pairs are given.
    int16_t records[15] = {};
    ASSERT_EQ(drafting::BlockLinesStore(kit, 2, pairs, 2, records), 0);
    EXPECT_NEAR(t[15].x, c.p15.x, 1e-4);
    EXPECT_NEAR(t[15].y, c.p15.y, 1e-4);
    EXPECT_NEAR(t[17].x, c.p17.x, 1e-4);
    EXPECT_NEAR(t[17].y, c.p17.y, 1e-4);
    if (c.curve) {
      ASSERT_GT(records[12], 0);
      const std::vector<float> r = Rec(records[12]);
      EXPECT_EQ(kind_, store::kKindCurve);
      EXPECT_NEAR(r[0], 10, 1e-3) << "from P15";
      EXPECT_EQ(kit.elements.size(), 3u) << "the curve and two lines listed";
    } else {
      EXPECT_EQ(records[12], 0);
    }
    EXPECT_GT(records[0], 0);
  }
  // Other types leave the underarm alone.
  PointF* t = kit.points;
  // The other underarm points still hold the last case's places, so only the block type 1 passed
  // below keeps P17 at (1, 1).
  t[17] = {1, 1};
  const int16_t one[1][2] = {{11, 19}};
  int16_t records[15] = {};
  drafting::BlockLinesStore(kit, 1, one, 1, records);
  EXPECT_EQ(t[17].x, 1);
}

// Guides in colour 5 and curves in their colour, drawn at the placed points;
// the drawing colour stays. What is drawn is caught where the result stage
// would draw it.
TEST_F(BlockKit, GuidesAndCurvesAreDrawnWhereTheBlockIsPlaced) {
  struct Drawn {
    int16_t colour;
    geometry::ValueGeom geom;
  };
  std::vector<Drawn> drawn;
  display::CommandCodeActions actions;
  // The colour is noted at the moment of drawing, since by the time the call returns the former
  // colour is back.
  actions.listDraw = [&](store::ValueHandle list) {
    for (const store::ValueHandle& v : store::ValueListHandles(list))
      drawn.push_back({store::DrawAttrsCurrent().colour, geometry::ValueGeomGet(v)});
  };
  display::CommandCodeActionsSet(actions);
  // x changes sign and y rises by 100, so P1 (100, 100) is expected at (-100, 200).
  kit.placement = {-1, 0, 100};
  PointF* t = kit.points;
  t[1] = {100, 100};
  t[2] = {300, 100};
  t[3] = {400, 300};
  t[4] = {600, 100};
  const int16_t colour = store::DrawAttrsCurrent().colour;
  auto ends = [](const geometry::ValueGeom& g) {
    const geometry::LineRec l = g.line();
    return std::vector<float>{l.x, l.y, l.x + l.ux * l.length, l.y + l.uy * l.length};
  };
  drafting::BlockGuideDraw(kit, 3, 1, 2);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].colour, 5);
  ASSERT_EQ(drawn[0].geom.kind, store::kValueLine);
  EXPECT_EQ(ends(drawn[0].geom), (std::vector<float>{-100, 200, -300, 200})) << "placed";
  drawn.clear();
  // The corner takes its x from P3 and its y from P4: (400, 100), placed at (-400, 200), where
  // both legs end.
  drafting::BlockGuideDraw(kit, 1, 3, 4);
  ASSERT_EQ(drawn.size(), 2u) << "the two legs of the corner under P3";
  EXPECT_EQ(ends(drawn[0].geom), (std::vector<float>{-400, 400, -400, 200}));
  EXPECT_EQ(ends(drawn[1].geom), (std::vector<float>{-600, 200, -400, 200}));
  drawn.clear();
  drafting::BlockGuideDraw(kit, 3, 1, 5);
  EXPECT_TRUE(drawn.empty()) << "an undefined point";
  EXPECT_EQ(store::DrawAttrsCurrent().colour, colour);

  PointF curve[7];
  for (int k = 0; k < 7; ++k) curve[k] = {100.0f + 100 * k, 300};
  drafting::BlockCurveDraw(curve, 3);
  drafting::BlockCurveDraw(curve, 0);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].colour, 3);
  EXPECT_EQ(drawn[1].colour, 0) << "erased";
  ASSERT_EQ(drawn[0].geom.kind, store::kValueCurve);
  EXPECT_EQ(drawn[0].geom.count(), 7);
  EXPECT_EQ(store::DrawAttrsCurrent().colour, colour);
  // The hook refers to the local vector, so it must be gone before that vector is.
  display::CommandCodeActionsSet({});
}

class BlockCurve : public BlockKit {
 protected:
  // The form files are copied into the test's own folder, which then serves as the system folder.
  // The template kept by the first test is looked for in the same folder.
  void SetUp() override {
    BlockKit::SetUp();
    for (const char* form : {"sys$knam.ptn", "sys$knsy.ptn"})
      std::filesystem::copy_file(std::filesystem::path(QUELMAR_BIN_DIR) / form,
                                 std::filesystem::path(folder_) / form);
    files::DeviceFolderSet(files::kSystemFolder, folder_);
    // A sleeve cap from its top (0, 100) to its side point (80, 60).
    PointF* t = kit.points;
    t[12] = {0, 100};
    t[13] = {80, 60};
  }
  // Runs the curve dialogue on the cap P12-P13 with the answers already queued. The record
  // returned is above 0 for a curve taken and -1 for one cancelled.
  int16_t Edit(std::string& name, float& length) {
    int16_t record = 0;
    const int16_t pairs[1][2] = {{12, 13}};
    drafting::BlockCurveEdit(kit, 2, 1, pairs, 1, name, 1, 0, length, record);
    return record;
  }
};

// Taken without a name, the cap is stored, measured and kept as the
// one-curve template "tmpcrvf" of seven points from start to end.
TEST_F(BlockCurve, TakenCapIsStoredAndKeptAsATemplate) {
  // Item 5 takes the curve, item 1 applies the fields and keeps the dialogue going, item 2
  // cancels.
  display::PanelDialogScriptPush({"sys$knsy", 5, {}, {}});
  std::string name;
  float length = 0;
  const int16_t record = Edit(name, length);
  ASSERT_GT(record, 0);
  EXPECT_EQ(name, "tmpcrvf");
  // The straight distance between the ends, about 89.4, is the lower bound for any curve joining
  // them.
  EXPECT_GT(length, std::hypot(80.0f, 40.0f));
  const drafting::BlockCurveSettings& s = kit.curve;
  EXPECT_FLOAT_EQ(s.e[5], 40) << "the cap height";
  EXPECT_FLOAT_EQ(s.e[7], 2);
  EXPECT_FLOAT_EQ(s.e[8], 1);
  // A quarter of the cap height, 40 / 4 = 10, is shared between the weights 2 and 1, which gives
  // this offset about 6.67.
  EXPECT_FLOAT_EQ(s.e[1], 10 * 2.0f / 3);
  int16_t count = 0, n = 0;
  PointF head[16];
  drafting::CurveTemplateFile open;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open, 0, folder_.c_str(), "tmpcrvf", count, head, n), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(n, 7);
  EXPECT_NEAR(head[0].y, 100, 1e-4);
  EXPECT_NEAR(head[1].x, 80, 1e-4);
  int16_t none = 0;
  // Mode -2 closes the template opened above and is given neither folder nor name.
  drafting::CurveTemplateFileIo(open, -2, nullptr, nullptr, none, head, none);
}

// Weights below 0.01 are refused (the form comes back with the old ones);
// cancelling abandons the curve.
TEST_F(BlockCurve, SmallWeightsAreRefusedAndCancelAbandons) {
  // The refusal shows a message box, whose answer has to be waiting before the dialogue starts.
  ui::ScriptAppend("box OK\n");
  display::PanelDialogScriptPush({"sys$knsy", 1, {}, {{6, 0.005f}}});
  display::PanelDialogScriptPush({"sys$knsy", 2, {}, {}});
  std::string name;
  float length = 0;
  EXPECT_EQ(Edit(name, length), -1);
  const drafting::BlockCurveSettings& s = kit.curve;
  EXPECT_FLOAT_EQ(s.e[7], 2) << "the weight refused";
  int boxes = 0;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake()) boxes += e.kind == "box";
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(kit.elements.empty());
}

// Applying typed offsets remakes the curve from them; applying unchanged
// ones recomputes them from the geometry, and the new weights share the cap.
TEST_F(BlockCurve, ApplyRemakesFromTypedOffsetsOrFromTheWeights) {
  // The weight e7 drops from 2 to 1 with the offsets untouched, so they are recomputed as 10 * 1 /
  // 2 = 5. Next e1 alone is typed as 3, and e3 stays at 5. The final cancel ends the dialogue but
  // does not take back what was applied.
  display::PanelDialogScriptPush({"sys$knsy", 1, {}, {{6, 1.0f}}});
  display::PanelDialogScriptPush({"sys$knsy", 1, {}, {{0, 3.0f}}});
  display::PanelDialogScriptPush({"sys$knsy", 2, {}, {}});
  std::string name;
  float length = 0;
  Edit(name, length);
  const drafting::BlockCurveSettings& s = kit.curve;
  EXPECT_FLOAT_EQ(s.e[1], 3) << "the typed offset kept";
  EXPECT_FLOAT_EQ(s.e[3], 5) << "equal weights: a quarter of 40 shared in halves";
  EXPECT_FLOAT_EQ(kit.params.f[30], 1) << "e7 written back";
}

// The angle is in radians from the x axis: a quarter turn and a distance of 2 lead from (1, 1) up
// to (1, 3). A float holds pi / 2 only approximately, hence the tolerance.
TEST(PointPolar, OffsetByAngleAndDistance) {
  const PointF p = drafting::PointPolarOffset({1, 1}, static_cast<float>(M_PI / 2), 2);
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
}

}  // namespace
