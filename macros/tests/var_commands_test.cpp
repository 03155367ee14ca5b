// Defining variables from picks and changing their values, which moves the
// linked geometry; the name, text and settings dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "display/input/input_state.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_params.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using vartest::VarTest;

// Follows variables both ways: from picked elements to links and measured values, and from a new
// value back into the geometry. Lines are stored with SizedLine and linked to a variable by
// Append; VarGeometryMatch then moves an end together with what is joined to it, and VarApplyAll
// measures again. The dialog tests queue their answers with PanelDialogScriptPush before the call
// under test, in the order in which the forms will ask, and count the forms shown in the log. The
// last tests cover the range checks on the settings and the file they are kept in.
store::ValueHandle Ref(int16_t n, float x, float y) {
  return geometry::ElementRefValueMake(1, 1, n, x, y);
}

// The tolerance allows for the rounding of float coordinates; what names the point in a failure.
void ExpectPoint(PointF p, float x, float y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-4) << what;
  EXPECT_NEAR(p.y, y, 1e-4) << what;
}

// The place of the pick along the line decides the choice. On a line from 0 to 10, a pick at 5
// means the middle, 9 the end and 1 the start; 5.0005 still counts as the middle, so the
// comparison has a small tolerance.
TEST_F(VarTest, PickedLinksTakeTheMiddleOrTheNearerEnd) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 50, 10, 50);
  struct Case {
    float x, y;
    int16_t choice;
  } cases[] = {{5, 0, store::kVarPointMiddle},
               {9, 0, store::kVarPointEnd},
               {1, 0, store::kVarPointStart},
               {5.0005f, 0, store::kVarPointMiddle}};
  for (const Case& c : cases) {
    int16_t links[6], choices[6];
    // The answer is the number of links found, which tells how many entries of the two arrays may
    // be read.
    EXPECT_EQ(macros::VarLinksFromPicks(macros::kVarPicksNearest, Ref(a, c.x, c.y), links, choices),
              1);
    EXPECT_EQ(links[0], a);
    EXPECT_EQ(choices[0], c.choice) << c.x;
  }
  // Two picks at once, the second near the far end of its line.
  const store::ValueHandle both = store::ValueListCombine(Ref(a, 5, 0), Ref(b, 9.5f, 50));
  int16_t links[6], choices[6];
  // Picks given together fill the arrays in their order, and each gets its own choice: 5 is the
  // middle of a, 9.5 is near the end of b.
  EXPECT_EQ(macros::VarLinksFromPicks(macros::kVarPicksNearest, both, links, choices), 2);
  EXPECT_EQ(links[1], b);
  EXPECT_EQ(choices[0], store::kVarPointMiddle);
  EXPECT_EQ(choices[1], store::kVarPointEnd);
  // A picked point takes the element under it; empty space gives nothing.
  EXPECT_EQ(macros::VarLinksFromPicks(macros::kVarPicksNearest,
                                      geometry::PointValueMake(10, 50.001f), links, choices),
            1);
  // The point lies 0.001 off line b and still finds it. The point (50, 20) lies on neither line
  // and answers -1, not 0.
  EXPECT_EQ(links[0], b);
  EXPECT_EQ(macros::VarLinksFromPicks(macros::kVarPicksNearest, geometry::PointValueMake(50, 20),
                                      links, choices),
            -1);
}

TEST_F(VarTest, ThreeLinesPickedAtOnceMakeThreeLengthsWithoutTheNameDialog) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 5, 12, 5),
                c = SizedLine(1, 0, 9, 14, 9);
  int picks = 0;
  input_.pick = [&](const char*, int16_t) {
    // The first call gives three elements at once; the empty value afterwards ends the picking.
    if (picks++ > 0) return store::ValueEmpty();
    return store::ValueListCombine(Ref(a, 1, 0), Ref(b, 1, 5), Ref(c, 1, 9));
  };
  input_.Install();
  EXPECT_EQ(macros::VarSpecEdit(store::kVarLength), 1);
  // Names are numbered in the order of the picks, so zl3 belongs to line c and measures 14.
  EXPECT_EQ(Names(1), (std::vector<std::string>{"zl1", "zl2", "zl3"}));
  EXPECT_TRUE(display::PanelDialogLog().empty()) << "no name dialog";
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(macros::VarGet(1, i).markState, 1);
  EXPECT_NEAR(Value(1, 3), 14, 1e-4);
  EXPECT_EQ(macros::VarControl().panelShown, 1) << "a new variable shows the panel";
}

TEST_F(VarTest, ADistanceChangedAlongItsLineMovesTheNearerEndAndWhatEndsThere) {
  const int16_t base = SizedLine(1, 0, 0, 10, 0);
  const int16_t joined = SizedLine(1, 10, 0, 10, 8);
  // Its start is about 0.036 from (10, 0), inside the joining distance, while that of the next
  // line is 0.2 away and must stay.
  const int16_t close = SizedLine(1, 10.03f, 0.02f, 15, 5);  // within 0.05
  const int16_t apart = SizedLine(1, 10.2f, 0, 15, -5);
  // One line serves as both links, and the choices tell its start from its end.
  Append(store::kVarDistance, "D", {base, base}, {store::kVarPointStart, store::kVarPointEnd});
  ASSERT_NEAR(Value(1, 1), 10, 1e-4);
  const int16_t links[6] = {base, base};
  const int16_t choices[6] = {store::kVarPointStart, store::kVarPointEnd};
  // The reference point (11, 1) lies nearer to (10, 0) than to (0, 0), so the end moves and the
  // start is held. Going from 10 to 12 takes it to (12, 0).
  EXPECT_EQ(macros::VarGeometryMatch(store::kVarDistance, links, choices, 4, PointF{11, 1}, 12), 0);
  ExpectPoint(Start(base), 0, 0, "the far end stays");
  ExpectPoint(End(base), 12, 0, "the nearer end moves 2 along the line");
  ExpectPoint(Start(joined), 12, 0, "joined at the old point");
  ExpectPoint(Start(close), 12, 0, "within 0.05 of it");
  ExpectPoint(Start(apart), 10.2f, 0, "further off");
  // Measuring again shows that the new value comes from the moved geometry.
  macros::VarApplyAll(0);
  EXPECT_NEAR(Value(1, 1), 12, 1e-4);
}

// An arc and a curve ending at the moved point keep their far end and are
// scaled and turned about it until their near end lies on the new point:
// z' = far + (z - far)(new - far)/(near - far) for every point they carry.
TEST_F(VarTest, ArcsAndCurvesEndingAtTheMovedPointFollowIt) {
  const int16_t base = SizedLine(1, 0, 0, 10, 0);
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  // The arc about (10, 5) of radius 5 from 270 to 360 degrees: (10,0) to (15,5).
  const float arcRec[5] = {10, 5, 5, 270, 360};
  std::copy(arcRec, arcRec + 5, sc.rec);
  int16_t arc = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &arc), 0);
  // The curve through (10,0), (13,3) and (10,6), untrimmed.
  const float curveRec[8] = {10, 0, 13, 3, 10, 6, 0, 0};
  // Three points as x, y pairs, then two zeros for a curve that is not trimmed; aux[0] holds the
  // number of points.
  std::copy(curveRec, curveRec + 8, sc.rec);
  sc.aux[0] = 3;
  int16_t curve = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &curve), 0);
  Append(store::kVarDistance, "D", {base, base}, {store::kVarPointStart, store::kVarPointEnd});
  const int16_t links[6] = {base, base};
  const int16_t choices[6] = {store::kVarPointStart, store::kVarPointEnd};
  // The near end of both elements is (10, 0), which goes to (12, 0). Their far ends, (15, 5) and
  // (10, 6), are the points they turn about.
  EXPECT_EQ(macros::VarGeometryMatch(store::kVarDistance, links, choices, 4, PointF{11, 1}, 12), 0);
  ExpectPoint(End(base), 12, 0, "the moved end");
  int16_t kind = 0;
  float extent[4] = {};
  // Arc: (new - far)/(near - far) = 0.8 + 0.2i; the centre (10,5) goes to
  // (11,4), the radius to 5 |0.8 + 0.2i| = sqrt(17), both angles turn by
  // atan(0.2 / 0.8) = 14.0362 degrees.
  ASSERT_EQ(store::ElementGet(1, arc, &kind, attrs, extent, sc.rec, sc.aux), 0);
  EXPECT_NEAR(sc.rec[0], 11, 1e-4);
  EXPECT_NEAR(sc.rec[1], 4, 1e-4);
  EXPECT_NEAR(sc.rec[2], std::sqrt(17.0), 1e-4);
  // Both angles turn by 14.0362 degrees: 270 becomes 284.0362, while 360 becomes 374.0362 and is
  // stored less a full turn, as 14.0362. The end angle may therefore be smaller than the start
  // angle.
  EXPECT_NEAR(sc.rec[3], 284.0362, 1e-3);
  EXPECT_NEAR(sc.rec[4], 14.0362, 1e-3);
  // Curve: far (10,6), near (10,0); (new - far)/(near - far) = 1 + i/3, so
  // (13,3) goes to (10,6) + (3 - 3i)(1 + i/3) = (14,4).
  ASSERT_EQ(store::ElementGet(1, curve, &kind, attrs, extent, sc.rec, sc.aux), 0);
  // The scratch buffers were filled by the arc before, so the number of points is checked before
  // the points are read.
  ASSERT_EQ(sc.aux[0], 3);
  ExpectPoint(PointF{sc.rec[0], sc.rec[1]}, 12, 0, "the curve's near end");
  ExpectPoint(PointF{sc.rec[2], sc.rec[3]}, 14, 4, "the curve's middle point");
  ExpectPoint(PointF{sc.rec[4], sc.rec[5]}, 10, 6, "the curve's far end");
}

TEST_F(VarTest, ChangedValuesMoveTheMovingEndByKindAndDirection) {
  // The reference point decides which line moves: the one whose measured start is nearer to it.
  // firstMoves says that this is the first line, and movedStart where its start must come to lie.
  struct Case {
    const char* what;
    int16_t kind, direction;
    PointF a1, a2, b1, b2;  // two lines; the starts are measured
    PointF reference;
    float value;
    PointF movedStart;  // where the moving line's start ends up
    bool firstMoves;
  } cases[] = {
      // Horizontal distance 10 with the moving end left of the fixed one:
      // growing to 13 moves it 3 further left.
      {"width, moving end on the left",
       store::kVarHorizontal,
       0,
       {0, 0},
       {0, 5},
       {10, 3},
       {10, 9},
       PointF{-1, 0},
       13,
       PointF{-3, 0},
       true},
      {"width, moving end on the right",
       store::kVarHorizontal,
       0,
       {0, 0},
       {0, 5},
       {10, 3},
       {10, 9},
       PointF{11, 0},
       13,
       PointF{13, 3},
       false},
      {"height shrinks",
       store::kVarVertical,
       0,
       {0, 0},
       {5, 0},
       {2, 10},
       {8, 10},
       PointF{0, 11},
       6,
       PointF{2, 6},
       false},
      // A distance of 5 (3, 4) grown to 10 horizontally: the circle of
      // radius 10 about the fixed end meets the horizontal through the
      // moving end at x = sqrt(100 - 16).
      {"distance, horizontal",
       store::kVarDistance,
       store::kVarMoveHorizontal,
       {0, 0},
       {0, -5},
       {3, 4},
       {3, 9},
       PointF{3, 4},
       10,
       PointF{std::sqrt(84.0f), 4},
       false},
  };
  for (const Case& c : cases) {
    // Each case needs a pattern of its own, as the one before has moved its lines. gtest calls
    // SetUp before the first case and TearDown after the last one besides, so both must bear being
    // called twice in a row.
    SetUp();
    const int16_t a = SizedLine(1, c.a1.x, c.a1.y, c.a2.x, c.a2.y);
    const int16_t b = SizedLine(1, c.b1.x, c.b1.y, c.b2.x, c.b2.y);
    const int16_t links[6] = {a, b};
    const int16_t choices[6] = {store::kVarPointStart, store::kVarPointStart};
    EXPECT_EQ(macros::VarGeometryMatch(c.kind, links, choices, c.direction, c.reference, c.value),
              0)
        << c.what;
    const PointF moved = Start(c.firstMoves ? a : b);
    ExpectPoint(moved, c.movedStart.x, c.movedStart.y, c.what);
    // The other line's start is the fixed end and must be where it was stored.
    ExpectPoint(Start(c.firstMoves ? b : a), c.firstMoves ? c.b1.x : c.a1.x,
                c.firstMoves ? c.b1.y : c.a1.y, c.what);
    TearDown();
  }
}

TEST_F(VarTest, AMiddleLinkOrAZeroMeasureIsNotMoved) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 5, 10, 5);
  const int16_t links[6] = {a, b};
  const int16_t middle[6] = {store::kVarPointStart, store::kVarPointMiddle};
  // The reference (5, 6) is nearest to the middle of b, so the link to be moved is the middle one.
  // This is refused with 1 and a box before any line changes.
  EXPECT_EQ(macros::VarGeometryMatch(store::kVarDistance, links, middle, 4, PointF{5, 6}, 8), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "A middle point cannot be moved.");
  // Both links name the same start, so the measure is 0 and gives no direction in which it could
  // grow to 8.
  const int16_t same[6] = {a, a};
  const int16_t starts[6] = {store::kVarPointStart, store::kVarPointStart};
  EXPECT_EQ(macros::VarGeometryMatch(store::kVarDistance, same, starts, 4, PointF{0, 0}, 8), 1);
  EXPECT_EQ(boxes_.back(), "The geometry cannot be matched.");
  ExpectPoint(End(a), 10, 0, "nothing moved");
}

TEST_F(VarTest, TheNameDialogCancelledAfterTypingAnswersOneAndRestoresThePanel) {
  macros::VarListControl c = macros::VarControl();
  // Shown beforehand, so that the check at the end can tell whether the dialog put the panel back.
  c.panelShown = 1;
  macros::VarControlPut(c);
  display::PanelDialogScriptPush({"sys$mvnm", 2, {}, {}});
  char name[10];
  // Button 2 cancels. The name has been filled with the proposal by then, so a caller must go by
  // the answer 1 and not by the name.
  EXPECT_EQ(macros::VarNameInput(store::kVarLength, name), 1);
  EXPECT_EQ(std::string(name, 3), "zl1") << "the proposal stays";
  EXPECT_EQ(macros::VarControl().panelShown, 1);
  EXPECT_FALSE(macros::VarPanel().hidden);
}

TEST_F(VarTest, AFormulaThatDoesNotEvaluateKeepsItsDialogOpen) {
  macros::VarRecord record;
  // The text is a field padded with blanks, not a string ended by a zero.
  std::memset(record.text, ' ', store::kVarTextBytes);
  std::memcpy(record.text, "NOSUCH+1", 8);
  display::PanelDialogScriptPush({"sys$mvtx", 1, {}, {}});
  display::PanelDialogScriptPush({"sys$mvtx", 2, {}, {}});
  platform::ui::ScriptAppend("box OK");  // the formula language's own boxes
  platform::ui::ScriptAppend("box OK");
  // The first scripted answer accepts, but NOSUCH+1 does not evaluate and the form comes up again;
  // the second answer cancels it, hence 1. The typed text is kept.
  EXPECT_EQ(macros::VarTextInput(1, store::kVarFormula, record), 1);
  EXPECT_EQ(display::PanelDialogLog().size(), 2u) << "shown again after the failed accept";
  EXPECT_EQ(std::string(record.text, 8), "NOSUCH+1");
}

// The chooser lists kinds 1 to 7, kind by kind, each in list and record
// order, five a page; text lines are left out.
TEST_F(VarTest, TheNameChooserListsTheKindsInOrderFiveAPage) {
  Append(store::kVarFormula, "ff", {}, {}, "3");
  Append(store::kVarLength, "zl1");
  Append(store::kVarText, "txt", {}, {}, "front");
  Append(store::kVarDistance, "zd1");
  Append(store::kVarLength, "zl2");
  Append(store::kVarHorizontal, "zw1");
  Append(store::kVarVertical, "zh1");
  macros::VarListControl c = macros::VarControl();
  // zl9 is added after list 2 has been made current, and must still come among the lengths, behind
  // zl1 and zl2.
  c.current = 2;
  macros::VarControlPut(c);
  Append(store::kVarLength, "zl9");
  // Page 1: zl1 zl2 zl9 zd1 zw1; page 2: zh1 ff. Items 1 to 5 are the kind
  // labels, 6 to 10 the names; 20 and 21 page, 22 cancels.
  struct Case {
    std::vector<int16_t> items;
    int16_t result;
    const char* name;
  } cases[] = {
      {{7}, 0, "zl2"}, {{21, 7}, 0, "ff"},         {{21, 21, 6}, 0, "zh1"}, {{20, 1}, 0, "zl1"},
      {{8}, 0, "zl9"}, {{21, 8, 20, 4}, 0, "zd1"}, {{21, 3, 22}, 1, ""},    {{0}, 1, ""},
  };
  // A label chooses like the name beside it: 21, 8, 20, 4 finds row 3 of page 2 empty, goes back
  // and takes zd1 by its label. Paging beyond either end stays where it is, so 21, 21, 6 gives zh1
  // and 20, 1 gives zl1. Both 22 and 0 cancel.
  for (const Case& k : cases) {
    // The reset comes first so that the log counts the forms of this case alone.
    display::PanelDialogScriptReset();
    for (int16_t item : k.items) display::PanelDialogScriptPush({"sys$mvpk", item, {}, {}});
    char name[store::kVarNameBytes] = "old";
    EXPECT_EQ(macros::VarNamePick(name), k.result) << k.items.size();
    if (k.result == 0) {
      EXPECT_STREQ(name, k.name);
    }
    EXPECT_EQ(display::PanelDialogLog().size(), k.items.size()) << "one form a step";
  }
}

TEST_F(VarTest, TheNameChooserWithoutVariablesOnlyCancels) {
  // Text lines are left out of the chooser, so its page is empty. Items 6 and 1 then choose
  // nothing and bring the form up again until 22 cancels, which makes three forms.
  Append(store::kVarText, "txt", {}, {}, "front");
  display::PanelDialogScriptPush({"sys$mvpk", 6, {}, {}});
  display::PanelDialogScriptPush({"sys$mvpk", 1, {}, {}});
  display::PanelDialogScriptPush({"sys$mvpk", 22, {}, {}});
  char name[store::kVarNameBytes] = {};
  EXPECT_EQ(macros::VarNamePick(name), 1);
  EXPECT_EQ(display::PanelDialogLog().size(), 3u);
}

// The formula input's insert button puts the chosen name behind the typed
// text; the name input's notebook button fills the name with its choice.
TEST_F(VarTest, TheFormulaInsertsAChosenNameAndTheNameTakesTheNotebooks) {
  Append(store::kVarFormula, "ff", {}, {}, "3");
  macros::VarRecord record;
  std::memset(record.text, ' ', store::kVarTextBytes);
  std::memcpy(record.text, "2*", 2);
  // Button 3 of the text form opens the chooser, whose item 6 is the first name, ff; button 1 then
  // accepts 2*ff. The three answers must be queued in this order.
  display::PanelDialogScriptPush({"sys$mvtx", 3, {}, {}});
  display::PanelDialogScriptPush({"sys$mvpk", 6, {}, {}});
  display::PanelDialogScriptPush({"sys$mvtx", 1, {}, {}});
  ASSERT_EQ(macros::VarTextInput(1, store::kVarFormula, record), 0);
  // The blank behind ff shows that the name went in right after the typed text and that the
  // padding is kept.
  EXPECT_EQ(std::string(record.text, 5), "2*ff ");

  int16_t askedKind = 0;
  macros::VarServices services;
  // The service writes the name as 8 characters with blanks and no terminating zero, and answers 0
  // when one was chosen.
  services.nameNotebook = [&askedKind](int16_t kind, char* name) -> int16_t {
    askedKind = kind;
    std::memcpy(name, "hemline ", 8);
    return 0;
  };
  macros::VarServicesSet(services);
  display::PanelDialogScriptPush({"sys$mvnm", 3, {}, {}});
  display::PanelDialogScriptPush({"sys$mvnm", 1, {}, {}});
  char name[10];
  EXPECT_EQ(macros::VarNameInput(store::kVarDistance, name), 0);
  // The service refers to the local askedKind, so it is removed before the test can return.
  macros::VarServicesSet({});
  EXPECT_EQ(askedKind, store::kVarDistance);
  EXPECT_EQ(std::string(name, 8), "hemline ");
}

TEST_F(VarTest, SettingsOutsideTheFormsRangesAreCorrected) {
  struct Case {
    float size;
    int16_t rows, height;
    float sizeAfter;
    int16_t rowsAfter;
    bool cut;
  } cases[] = {
      {12, 25, 1024, 12, 20, false}, {12, 2, 1024, 12, 3, false}, {4.0f, 10, 1024, 5.0f, 10, false},
      {60, 10, 1024, 50, 10, false}, {12, 8, 768, 12, 6, true},   {12, 6, 768, 12, 6, false},
  };
  for (const Case& c : cases) {
    macros::VarDisplaySettings s;
    s.textSize = c.size;
    s.rows = c.rows;
    bool cut = false;
    // The text size is held between 5 and 50 and the rows between 3 and 20, with at most 6 rows at
    // a height of 768. cut reports just the limit set by the height: 25 rows become 20 with cut
    // false, 8 rows at 768 become 6 with cut true.
    macros::VarSettingsClamp(s, c.height, &cut);
    EXPECT_EQ(s.textSize, c.sizeAfter) << c.size;
    EXPECT_EQ(s.rows, c.rowsAfter) << c.rows << " at " << c.height;
    EXPECT_EQ(cut, c.cut) << c.rows << " at " << c.height;
  }
}

TEST_F(VarTest, TheSettingsFileIsOne42ByteRecordAndIsClampedWhenRead) {
  // Tall enough for the full range of rows, so that the limit of 6 does not come into the first
  // checks.
  display::ScreenMetricsCurrent().clientHeight = 1024;
  std::remove("$$varparam.par");  // missing: the defaults, written back
  macros::VarParamsEdit(macros::kVarParamsLoad);
  std::ifstream in("$$varparam.par", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 42u);
  // Puts the low byte first. The casts to unsigned keep a byte of 0x80 or more from spreading its
  // sign into the high byte.
  auto shortAt = [&](int at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(shortAt(0), 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shortAt(2 + 2 * k), 1);
  // The colour takes two shorts, low half first: 0xFF00 at 10 and 0 at 12 make 0x0000FF00.
  EXPECT_EQ(static_cast<uint16_t>(shortAt(10)), 0xFF00) << "pure green, low half";
  EXPECT_EQ(shortAt(12), 0);
  EXPECT_EQ(shortAt(30), 10);
  // A damaged file: rows 200 and a text size of 1 come back in range.
  std::string damaged = bytes;
  // The rows are a short at 30 with the low byte first, so 200 and 0 read as 200. The text size is
  // a float in the four bytes from 26.
  damaged[30] = static_cast<char>(200);
  damaged[31] = 0;
  const float one = 1.0f;
  std::memcpy(&damaged[26], &one, 4);
  std::ofstream("$$varparam.par", std::ios::binary) << damaged;
  macros::VarParamsEdit(macros::kVarParamsLoad);
  EXPECT_EQ(macros::VarSettings().rows, 20);
  EXPECT_EQ(macros::VarSettings().textSize, 5.0f);
  // The rows of a page must follow the corrected setting, not the 200 read from the file.
  EXPECT_EQ(macros::VarState().rowsPerPage, 20);
  // A small window shows 6 rows.
  display::ScreenMetricsCurrent().clientHeight = 768;
  macros::VarParamsEdit(macros::kVarParamsLoad);
  EXPECT_EQ(macros::VarSettings().rows, 6);
  // The screen metrics are shared by the whole program, so the defaults are put back for the tests
  // that follow.
  display::ScreenMetricsCurrent() = display::ScreenMetrics{};
}

}  // namespace
