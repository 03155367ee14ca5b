// The seam-allowance command on pieces made by the test: the dispatcher's
// table, the creation (through scripted input steps and forms), the width
// walk and its labels, the corner step with its settings files, hold,
// release and the corner relink.
#include "seams/seam_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/seam_create.h"
#include "seams/seam_input.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_release.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Piece;
using store::ValueHandle;

using seamtest::Steps;

class SeamCommandTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    display::PanelDialogScriptReset();
    seamtest::ScriptHooksInstall();
    seams::SeamWidthLabelsShow(0);
    seamtest::JointFinderInstall();
  }
  void TearDown() override {
    geometry::JointNeighboursFinderSet(nullptr);
    seamtest::ScriptHooksRemove();
    display::PanelDialogScriptReset();
    SeamTest::TearDown();
  }

  static ValueHandle Point(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Points(PointF a, PointF b) {
    return store::ValueListAppend(Point(a.x, a.y), Point(b.x, b.y));
  }
  static ValueHandle List(const std::vector<int16_t>& elements) {
    ValueHandle v;
    for (int16_t e : elements) v = store::ValueListAppend(v, Ref(e));
    return v;
  }
  static ValueHandle PickAt(int16_t e, PointF at) {
    return geometry::ElementRefValueMake(1, 0, e, at.x, at.y);
  }

  // The pattern edges of a piece in every size, without seam lines or record.
  static std::map<int16_t, std::vector<int16_t>> Edges(const std::vector<PointF>& corners,
                                                       const std::vector<int16_t>& sizes) {
    std::map<int16_t, std::vector<int16_t>> out;
    const size_t n = corners.size();
    for (int16_t size : sizes) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      for (size_t i = 0; i < n; ++i) {
        auto at = [&](size_t k) {
          return PointF{corners[0].x + f * (corners[k].x - corners[0].x),
                        corners[0].y + f * (corners[k].y - corners[0].y)};
        };
        const bool base = size == sizes[0];
        out[size].push_back(Line(at(i), at((i + 1) % n), size, base ? -1 : out[sizes[0]][i]));
      }
    }
    return out;
  }

  static std::vector<int16_t> OfKind(int16_t kind) {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n)
      if (Keys(n).kind == kind) out.push_back(n);
    return out;
  }

  // A stored record of two entries, both along the chain.
  static int16_t TwoEntryRecord(int16_t e0, int16_t e1, int16_t s0, int16_t s1) {
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = 2;
    r.edge[0] = e0;
    r.edge[1] = e1;
    r.seamLine[0] = s0;
    r.seamLine[1] = s1;
    r.direction[0] = r.direction[1] = 1;
    return seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  }

  static const std::vector<PointF>& Rect() {
    static const std::vector<PointF> r = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    return r;
  }
};

// Codes without an operation do nothing and ask nothing.
TEST_F(SeamCommandTest, CodesWithoutOperationReturnOneWithoutInput) {
  std::vector<int16_t> codes = {25, 26, 45, 46, 0, 81, -3};
  for (int16_t c = 58; c <= 73; ++c) codes.push_back(c);
  ValueHandle values[3];
  for (int16_t code : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(seams::SeamCodeOperation(code), 22);
    EXPECT_EQ(seams::SeamCommandRun(code, values), 1);
  }
  EXPECT_TRUE(Steps().asked.empty());
  // Codes of operations that other work builds, and the built ones.
  EXPECT_EQ(seams::SeamCodeOperation(1), seams::SeamCodeOperation(56));
  EXPECT_EQ(seams::SeamCodeOperation(17), seams::SeamCodeOperation(24));
  EXPECT_NE(seams::SeamCodeOperation(24), seams::SeamCodeOperation(27));
}

// The chain's count is checked before anything is filled.
TEST_F(SeamCommandTest, ChainOfTwoIsTakenOneOrHundredAndOneRefused) {
  const std::vector<int16_t> two = {Line({0, 0}, {5, 0}), Line({5, 0}, {5, 5})};
  seams::SeamCreationTables t;
  t.n = 0;
  EXPECT_EQ(seams::SeamEdgeChainSet(t, List(two)), 0);
  EXPECT_EQ(t.n, 2);
  t.n = 7;
  EXPECT_EQ(seams::SeamEdgeChainSet(t, List({two[0]})), 1);
  std::vector<int16_t> many;
  for (int i = 0; i < 101; ++i) many.push_back(Line({float(i), 0}, {float(i + 1), 0}));
  EXPECT_EQ(seams::SeamEdgeChainSet(t, List(many)), 1);
  EXPECT_EQ(t.n, 7);
}

// The chain starts at the first edge's free end; an edge drawn against the
// chain is reversed.
TEST_F(SeamCommandTest, ChainIsOrientedFromTheFreeEndOfTheFirstEdge) {
  const int16_t a = Line({5, 0}, {0, 0});  // its start touches the second edge
  const int16_t b = Line({5, 0}, {5, 5});
  const int16_t c = Line({0, 5}, {5, 5});  // against the chain
  seams::SeamCreationTables t;
  ASSERT_EQ(seams::SeamEdgeChainSet(t, List({a, b, c})), 0);
  EXPECT_TRUE(seamtest::Near(t.p[1], PointF{0, 0}));
  EXPECT_EQ(t.direction[1], -1);
  EXPECT_EQ(t.direction[2], 1);
  EXPECT_EQ(t.direction[3], -1);
  EXPECT_TRUE(seamtest::Near(t.p[3], PointF{5, 5}));
}

// The width walk: a width given at corner 1 covers the rest of the chain;
// a width of the other sign for one edge tapers it.
TEST_F(SeamCommandTest, WidthWalkCoversToTheChainEndAndTapersOnASignChange) {
  const auto edges = Edges(Rect(), {1});
  seams::SeamCreationTables t;
  ASSERT_EQ(seams::SeamEdgeChainSet(t, List(edges.at(1))), 0);
  // Point at corner 2, width 1; at corner 3, -1.5; at corner 1, 2.
  Steps().points = {Point(10.2f, 0.1f), Point(10, 6), Point(0.1f, 0)};
  Steps().numbers = {store::ValueNumberMake(1), store::ValueNumberMake(-1.5f),
                     store::ValueNumberMake(2)};
  std::optional<seams::SeamWidths> widths = seams::SeamWidthsAsk(t);
  ASSERT_TRUE(widths.has_value());
  EXPECT_FLOAT_EQ(widths->w[1][0], 1);
  EXPECT_FLOAT_EQ(widths->w[1][1], 1);
  EXPECT_FLOAT_EQ(widths->w[2][0], 1);
  EXPECT_FLOAT_EQ(widths->w[2][1], 1.5f);
  for (int k = 3; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(widths->w[k][0], 2) << k;
    EXPECT_FLOAT_EQ(widths->w[k][1], 2) << k;
  }
  EXPECT_EQ(seams::SeamChainPointNearest(t, PointF{0, 0}), 5);
  // Stopping before any width is given abandons; pointing back after one
  // keeps what was given.
  Steps().points = {Point(0, 6)};
  Steps().numbers = {store::ValueNumberMake(1)};
  Steps().points.push_back(Point(10, 0));
  Steps().numbers.push_back(store::ValueNumberMake(1));
  widths = seams::SeamWidthsAsk(t);
  ASSERT_TRUE(widths.has_value());
  EXPECT_FLOAT_EQ(widths->w[4][0], 0);
  Steps().points = {};
  EXPECT_FALSE(seams::SeamWidthsAsk(t).has_value());
}

TEST_F(SeamCommandTest, LabelTextsAndArcCurvePoints) {
  struct {
    float a, b;
    const char* text;
  } labels[] = {{1, 1, "1"},    {1, 1.5f, "1/1.5"},           {0.25f, 0.2505f, "0.25"},
                {-1, -1, "-1"}, {12.125f, 12.125f, "12.125"}, {0, 0, "0"}};
  for (const auto& l : labels) EXPECT_EQ(seams::SeamWidthLabelText(l.a, l.b), l.text) << l.text;
  struct {
    double sweep;
    int points;
  } arcs[] = {{19, 3}, {75, 9}, {140, 15}, {200, 15}, {20, 4}, {139.9, 15}};
  for (const auto& a : arcs) EXPECT_EQ(seams::SeamArcCurvePoints(a.sweep), a.points) << a.sweep;
}

// An arc edge becomes a curve under the same number, its owner fields kept.
TEST_F(SeamCommandTest, ArcEdgeBecomesCurveUnderItsNumber) {
  store::ElementScratchBuffers sc;
  const geometry::ArcRec arc{0, 0, 5, 0, 75};
  geometry::ArcRecToGeom(arc, reinterpret_cast<PointF*>(sc.rec));
  const int16_t e = Stored(store::kKindArc, 1, -1, sc);
  ASSERT_EQ(Keys(e).kind, store::kKindArc);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.Clear();
  r.count = 1;
  r.edge[0] = e;
  EXPECT_EQ(seams::SeamArcEdgesToCurves(r), 0);
  EXPECT_EQ(Keys(e).kind, store::kKindCurve);
  EXPECT_EQ(Keys(e).master, e);
  const geometry::ValueGeom g = geometry::ValueGeomGet(Ref(e));
  EXPECT_EQ(g.count(), 9);
  EXPECT_TRUE(seamtest::Near(g.point(0), PointF{5, 0}, 1e-3f));
  EXPECT_TRUE(seamtest::Near(
      g.point(8),
      PointF{5 * std::cos(75 * 3.14159265f / 180), 5 * std::sin(75 * 3.14159265f / 180)}, 1e-3f));
}

// The corner step: the nearest corner (the later one halfway), the item
// filled by the code and the mark switch, the settings files' layouts and
// defaults, and backing out of the code-17 form.
TEST_F(SeamCommandTest, CornerStepFillsItemsAndKeepsItsSettingsFiles) {
  const auto edges = Edges(Rect(), {1});
  seams::SeamCreationTables t;
  ASSERT_EQ(seams::SeamEdgeChainSet(t, List(edges.at(1))), 0);
  EXPECT_EQ(seams::SeamCornerNearest(t, PointF{5, 0}), 2);
  EXPECT_EQ(seams::SeamCornerNearest(t, PointF{0.2f, 0.1f}), 1);

  // Missing files give the defaults.
  seams::CornerMarkSwitch sw;
  seams::CornerMarkSettings marks;
  seams::CornerCode17Settings c17;
  EXPECT_EQ(seams::CornerMarkSwitchRead(sw), 1);
  EXPECT_EQ(sw.markSwitch, 1);
  EXPECT_EQ(seams::CornerMarkSettingsRead(marks), 1);
  EXPECT_FLOAT_EQ(marks.formWidth, 0.2f);
  EXPECT_EQ(marks.stroke, 1);
  EXPECT_EQ(marks.markType, 1);
  EXPECT_EQ(seams::CornerCode17Read(c17), 1);
  EXPECT_FLOAT_EQ(c17.distance, 1.0f);
  EXPECT_EQ(c17.mode, 1);
  // Written byte for byte: 4, 16 and 12 bytes.
  sw.markSwitch = 2;
  marks = {0.5f, 0.3f, 0.1f, 2, 3};
  ASSERT_EQ(seams::CornerMarkSwitchWrite(sw), 0);
  ASSERT_EQ(seams::CornerMarkSettingsWrite(marks), 0);
  ASSERT_EQ(seams::CornerCode17Write(c17), 0);
  EXPECT_EQ(FileBytes("$$noch1.par"), (std::vector<uint8_t>{0, 0, 2, 0}));
  EXPECT_EQ(FileBytes("$$noch.par").size(), 16u);
  EXPECT_EQ(FileBytes("$$nucor17.par").size(), 12u);
  seams::CornerMarkSettings back;
  ASSERT_EQ(seams::CornerMarkSettingsRead(back), 0);
  EXPECT_FLOAT_EQ(back.length, 0.5f);
  EXPECT_EQ(back.markType, 3);
  // A switch outside 1..2 reads as 1.
  storetest::WorkStoreTest::FileWrite("$$noch1.par", {0, 0, 7, 0});
  seams::CornerMarkSwitchRead(sw);
  EXPECT_EQ(sw.markSwitch, 1);

  // Code 5 at corner 2 picked on entry 2's edge: side 1, angle 110; with
  // the switch at 2 and mark type 3 the row takes stroke 2 only.
  seams::SeamWorkRecord& work = seams::SeamWork();
  seams::SeamAllowanceRecord& r = work.record;
  r.Clear();
  r.count = 4;
  seams::CornerMarkSwitch on{0, 2};
  ASSERT_EQ(seams::SeamCornerApply(t, work, 5, 2, edges.at(1)[1], on, marks, c17), 0);
  EXPECT_EQ(r.corner[1].cornerCode, 5);
  EXPECT_EQ(r.corner[1].side, 1);
  EXPECT_FLOAT_EQ(r.corner[1].angle, 110.0f);
  EXPECT_EQ(r.corner[1].markState, 2);
  EXPECT_EQ(work.markTable[1].form1, 0);
  EXPECT_EQ(work.markTable[1].form2, 2);
  // Code 8 on the previous edge: side 0, no angle; an edge of no entry is
  // refused.
  ASSERT_EQ(seams::SeamCornerApply(t, work, 8, 3, edges.at(1)[1], on, marks, c17), 0);
  EXPECT_EQ(r.corner[2].side, 0);
  EXPECT_FLOAT_EQ(r.corner[2].angle, 0.0f);
  EXPECT_EQ(seams::SeamCornerApply(t, work, 3, 2, Line({50, 50}, {60, 60}), on, marks, c17), 1);

  // Answer 17, then backing out of its form: nothing is written.
  std::filesystem::remove("$$nucor17.par");
  display::PanelDialogScriptPush({"sys$nukm", 17, {}, {}});
  display::PanelDialogScriptPush({"sys$nu17 ", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$nukm", 13, {}, {}});
  EXPECT_EQ(seams::SeamCornerCodesAssign(t, work), 0);
  EXPECT_FALSE(std::filesystem::exists("$$nucor17.par"));
  display::PanelDialogScriptPush({"sys$nukm", 14, {}, {}});
  EXPECT_EQ(seams::SeamCornerCodesAssign(t, work), 1);
}

// Code 13 end to end in the store: the fixed width all round, seam lines in
// every size that holds copies, the edges' old owner record released.
TEST_F(SeamCommandTest, FixedWidthCreationMakesTheRecordInEverySize) {
  const auto edges = Edges(Rect(), {1, 2, 3});
  Steps().numbers = {store::ValueNumberMake(1.25f)};
  Steps().points = {Points({-1, -1}, {11, 7})};
  Steps().chains = {List(edges.at(1))};
  ValueHandle values[3];
  EXPECT_EQ(seams::SeamCommandRun(13, values), 0);
  const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
  ASSERT_EQ(records.size(), 1u);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(records[0], r));
  ASSERT_EQ(r.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(r.width[i][0], 1.25f);
    EXPECT_EQ(r.corner[i].cornerCode, 1);
    ASSERT_NE(r.seamLine[i], 0);
    for (int16_t size : {2, 3}) {
      int16_t copy = 0;
      seams::SeamSizeOfElement(size, r.seamLine[i], copy);
      EXPECT_NE(copy, 0) << size;
    }
  }
  // The second pass found no more points: the loop ended.
  EXPECT_EQ(Steps().asked.size(), 3u);
}

// A chain traced against the edges' own direction: every seam line lies
// outside the piece, one unit from its edge.
TEST_F(SeamCommandTest, FixedWidthSeamLinesLieOutsideWhateverTheEdgeDirections) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    const auto edges = Edges(Rect(), {1});
    std::vector<int16_t> chain = edges.at(1);
    if (reversed) std::reverse(chain.begin(), chain.end());
    Steps().numbers = {store::ValueNumberMake(1)};
    Steps().points = {Points({-1, -1}, {11, 7})};
    Steps().chains = {List(chain)};
    ValueHandle values[3];
    ASSERT_EQ(seams::SeamCommandRun(13, values), 0);
    const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(records.back(), r));
    for (int i = 0; i < 4; ++i) {
      const auto [a, b] = LineEnds(r.seamLine[i]);
      const PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
      const bool outside = mid.x < -0.5f || mid.x > 10.5f || mid.y < -0.5f || mid.y > 6.5f;
      EXPECT_TRUE(outside) << i << " " << mid.x << " " << mid.y;
    }
    for (int16_t n : records) store::ElementDelete(1, n);
  }
}

// Code 1 through the forms: widths 1 all round then 1.5 on the last edge,
// corner codes 3 and 12 with marks.
TEST_F(SeamCommandTest, CreationWithWidthsCornerCodesAndMarks) {
  const auto edges = Edges(Rect(), {1, 2});
  seams::CornerMarkSettings marks{0.5f, 0.2f, 0, 1, 1};
  seams::CornerMarkSettingsWrite(marks);
  Steps().points = {Points({-1, -1}, {11, 7}),
                    // widths: 1 up to corner 4, then -1.5 to the end (a taper)
                    Point(0.1f, 6), Point(0.1f, 0.1f), store::ValueEmpty(),
                    // corners: code 3 at corner 2 from entry 2's edge
                    Point(10, 0), store::ValueEmpty(),
                    // code 12 at corner 4 from entry 3's edge
                    Point(0, 6), store::ValueEmpty()};
  Steps().numbers = {store::ValueNumberMake(1), store::ValueNumberMake(-1.5f)};
  Steps().picks = {Ref(edges.at(1)[1]), Ref(edges.at(1)[2])};
  Steps().chains = {List(edges.at(1))};
  display::PanelDialogScriptPush({"sys$nukm", 3, {{1, 2}}, {}});
  display::PanelDialogScriptPush({"sys$nukm", 12, {{1, 2}}, {}});
  display::PanelDialogScriptPush({"sys$nukm", 13, {{1, 2}}, {}});
  ValueHandle values[3];
  EXPECT_EQ(seams::SeamCommandRun(1, values), 0);
  const std::vector<int16_t> records = OfKind(seams::kSeamRecordKind);
  ASSERT_EQ(records.size(), 1u);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(records[0], r));
  ASSERT_EQ(r.count, 4);
  // The walk: entries 0..2 of width 1, the last tapering from 1 to 1.5.
  EXPECT_FLOAT_EQ(r.width[0][0], 1);
  EXPECT_FLOAT_EQ(r.width[2][1], 1);
  EXPECT_FLOAT_EQ(r.width[3][0], 1);
  EXPECT_FLOAT_EQ(r.width[3][1], 1.5f);
  EXPECT_EQ(r.corner[1].cornerCode, 3);
  EXPECT_EQ(r.corner[1].side, 1);
  EXPECT_EQ(r.corner[3].cornerCode, 12);
  EXPECT_EQ(r.corner[3].side, 0);
  EXPECT_EQ(r.corner[3].markState, 2);
  EXPECT_EQ(r.corner[0].cornerCode, 1);
  EXPECT_NE(r.cornerMark[1], 0);
  EXPECT_NE(r.cornerMark[3], 0);
  EXPECT_EQ(r.cornerMark[0], 0);
}

// Hold: the corner a seam-line pick names; near the last entry's end it is
// corner 0.
TEST_F(SeamCommandTest, HoldNearTheLastEndHoldsCornerZero) {
  Piece piece = Rectangle(0, 0, {1});
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  const auto& lines = piece.seamLines.at(1);
  EXPECT_EQ(seams::SeamPickedCorner(lines[3], 2), 0);
  EXPECT_EQ(seams::SeamPickedCorner(lines[3], 1), 3);
  EXPECT_EQ(seams::SeamPickedCorner(lines[1], 2), 2);
  const auto [a, b] = LineEnds(lines[3]);
  Steps().picks = {PickAt(lines[3], PointF{b.x * 0.95f + a.x * 0.05f, b.y * 0.95f + a.y * 0.05f})};
  EXPECT_EQ(seams::SeamEntryHoldSet(1), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(piece.record, r));
  EXPECT_EQ(r.corner[0].hold, 1);
  EXPECT_EQ(r.corner[3].hold, 0);
  Steps().picks = {PickAt(lines[3], b)};
  EXPECT_EQ(seams::SeamEntryHoldSet(0), 0);
  ASSERT_TRUE(seams::SeamRecordRead(piece.record, r));
  EXPECT_EQ(r.corner[0].hold, 0);
}

// Release: a seam line and its graded copies become plain lines; its entry
// keeps no edge.
TEST_F(SeamCommandTest, ReleasingASeamLineClearsItsEntryEdge) {
  Piece piece = Rectangle(0, 0, {1, 2});
  const int16_t line = piece.seamLines.at(1)[1];
  const int16_t copy = piece.seamLines.at(2)[1];
  EXPECT_EQ(seams::SeamElementsRelease(List({line})), 0);
  EXPECT_EQ(Keys(line).ownerCode, 0);
  EXPECT_EQ(Keys(copy).ownerCode, 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(piece.record, r));
  EXPECT_EQ(r.seamLine[1], 0);
  EXPECT_EQ(r.edge[1], 0);
  EXPECT_EQ(r.edge[2], piece.edges.at(1)[2]);
  // The seam line of a picked edge is found in the edge's own size.
  ValueHandle out;
  EXPECT_EQ(seams::SeamLineOfEdgeInSize(PickAt(piece.edges.at(2)[2], PointF{0, 0}),
                                        PickAt(piece.edges.at(2)[2], PointF{0, 0}), out),
            0);
  int16_t file = 0, found = 0;
  store::ValueElementRef(store::ValueListItems(out, 1, 1), file, found);
  EXPECT_EQ(found, piece.seamLines.at(2)[2]);
}

// The relink: seam lines that meet directly keep no corner line; a corner
// closed by four elements records the first three; a closed loop of
// elements at a corner ends the walk.
TEST_F(SeamCommandTest, RelinkRecordsAtMostThreeCornerLines) {
  // Two edges meeting at (10, 0); seam lines 1 below and 1 right, joined by
  // four short lines from (9, -1)... around to (11, 1).
  const int16_t e0 = Line({0, 0}, {10, 0});
  const int16_t e1 = Line({10, 0}, {10, 10});
  const int16_t s0 = Line({0, -1}, {9, -1});
  const int16_t s1 = Line({11, 1}, {11, 10});
  const int16_t c1 = Line({9, -1}, {10, -2});
  const int16_t c2 = Line({10, -2}, {11, -2});
  const int16_t c3 = Line({11, -2}, {12, -1});
  const int16_t c4 = Line({12, -1}, {11, 1});
  const int16_t record = TwoEntryRecord(e0, e1, s0, s1);
  ASSERT_GT(record, 0);
  EXPECT_EQ(seams::SeamCornersRelink(), 0);
  seams::SeamAllowanceRecord back;
  ASSERT_TRUE(seams::SeamRecordRead(record, back));
  EXPECT_EQ(back.cornerLine[1], c1);
  EXPECT_EQ(back.cornerLine2[1], c2);
  EXPECT_EQ(back.cornerLine3[1], c3);
  EXPECT_EQ(Keys(c1).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(c4).ownerCode, 0);
}

TEST_F(SeamCommandTest, RelinkLeavesDirectlyMeetingSeamLinesWithoutCornerLine) {
  const int16_t e0 = Line({0, 0}, {10, 0});
  const int16_t e1 = Line({10, 0}, {10, 10});
  const int16_t s0 = Line({0, -1}, {11, -1});
  const int16_t s1 = Line({11, -1}, {11, 10});
  // A closed triangle of elements hanging at the joint: never walked round.
  Line({11, -1}, {12, -3});
  Line({12, -3}, {13, -1});
  Line({13, -1}, {11, -1});
  const int16_t record = TwoEntryRecord(e0, e1, s0, s1);
  ASSERT_GT(record, 0);
  EXPECT_EQ(seams::SeamCornersRelink(), 0);
  seams::SeamAllowanceRecord back;
  ASSERT_TRUE(seams::SeamRecordRead(record, back));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.cornerLine[i], 0) << i;
    EXPECT_EQ(back.cornerLine2[i], 0) << i;
    EXPECT_EQ(back.cornerLine3[i], 0) << i;
  }
}

// The delete loop: a graded copy's seam line removes that size only, the
// base one the whole seam allowance; a plain line is refused.
TEST_F(SeamCommandTest, DeleteTakesOneSizeOrTheWholeSeamAllowance) {
  Piece piece = Rectangle(0, 0, {1, 2, 3});
  const int16_t plain = Line({40, 40}, {50, 40});
  Steps().picks = {PickAt(plain, PointF{45, 40}), PickAt(piece.seamLines.at(2)[0], PointF{1, -1})};
  ValueHandle values[3];
  EXPECT_EQ(seams::SeamCommandRun(12, values), 0);
  EXPECT_EQ(Steps().asked.size(), 3u);
  for (int16_t l : piece.seamLines.at(2)) EXPECT_FALSE(Live(l));
  for (int16_t l : piece.seamLines.at(3)) EXPECT_TRUE(Live(l));
  EXPECT_TRUE(Live(piece.record));
  Steps().picks = {PickAt(piece.seamLines.at(1)[1], PointF{11, 3})};
  EXPECT_EQ(seams::SeamCommandRun(12, values), 0);
  EXPECT_FALSE(Live(piece.record));
  for (int16_t l : piece.seamLines.at(3)) EXPECT_FALSE(Live(l));
  EXPECT_TRUE(Live(plain));
  for (int16_t e : piece.edges.at(1)) EXPECT_TRUE(Live(e));
}

}  // namespace
