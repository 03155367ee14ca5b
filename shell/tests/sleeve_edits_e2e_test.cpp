// End-to-end runs of the sleeve tool's edits: the armhole's, the cap's and
// the seams' through-points moved, the ease marks placed from the notch
// screen, and the written sleeve checked against the numerical oracles.
// Each script of sleeve/tests/e2e/*.txt runs the tool from the window with
// its edit put in, and the work file it leaves is read with the store
// library (see sleeve_e2e_test.cpp for the scripts' pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "platform/ui/bgr_picture.h"
#include "sleeve/cap/cap_points.h"
#include "shell/tests/left_elements.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "sleeve/tests/oracle_run.h"
#include "store/elements/element_records.h"
#include "shell/tests/sleeve_e2e_support.h"

namespace shell {
namespace sleeve_e2e_cases {
namespace {

// A run of a script with one edit put in at "@EDIT@", and the run of it
// without the edit to compare with, made once for all the cases.
template <class Case>
class EditedRun : public programrun::ProgramRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  EditedRun(const std::string& tag, std::string script)
      : ProgramRunTest(tag), tag_(tag), script_(std::move(script)) {}
  WorkRun Run(const std::string& edit) const {
    return SlotScriptRun(this->folders_, script_, {{"@EDIT@\n", edit}});
  }
  const WorkRun& Reference() const {
    static const WorkRun* const reference = [this] {
      programrun::TestFolders folders;
      folders.Make(tag_ + "r");
      auto* run = new WorkRun(SlotScriptRun(folders, script_, {{"@EDIT@\n", ""}}));
      folders.Remove();
      return run;
    }();
    return *reference;
  }

 private:
  std::string tag_, script_;
};

// The curves written in colour 7 with that many through-points.
std::vector<const Element*> WrittenCurves(const WorkRun& run, int count) {
  std::vector<const Element*> found;
  for (const Element* c : run.Curves())
    if (c->colour == 7 && c->count == count) found.push_back(c);
  return found;
}

// The front seam's through-points moved from the window, by a typed amount
// and by the mouse: each run sets up the two-piece sleeve of
// sleeve_create.txt, makes its edit from the "Front seam edit" list and
// writes the sleeve. The seam of the sleeve stage is drawn at 8.04 pixels a
// unit; through-point 3 of the front seam shows at (281,341), the last one
// at (296,619) and the one before it at (291,549). A through-point moved by
// an amount goes that far towards the pointer; one moved in point mode goes
// to the pointer. The written editable seam ("cfwaki") must pass through
// the moved position, worked out from the seam a run without the edit
// writes, and keep its ends.
struct SeamMoveCase {
  const char* name;
  const char* edit;  // the script lines of the edit
  int moved;         // the through-point moved (from 0)
  float dx, dy;      // its move in units
  float within;      // how near the written seam must pass
};

void PrintTo(const SeamMoveCase& c, std::ostream* os) { *os << c.name; }

class SeamEditRun : public programrun::ProgramRunTest {
 protected:
  SeamEditRun() : ProgramRunTest("slvm") {}
  // The written front seam of a run of the script with its edit.
  static const Element* FrontSeam(const WorkRun& run) {
    for (const Element& e : run.all)
      if (e.name == "cfwaki" && e.kind == store::kKindCurve) return &e;
    return nullptr;
  }
  // The elements a run of the script with the edit leaves, in the given
  // folders; `drawn`, script lines run before the tool starts.
  static WorkRun Run(const programrun::TestFolders& folders, const std::string& edit,
                     const std::string& drawn = "") {
    return SlotScriptRun(folders, "sleeve_seam_move.txt",
                         {{"@EDIT@\n", edit}, {"@DRAWN@\n", drawn}});
  }
  // The seam written without an edit, made once for all the cases.
  static const WorkRun& Reference() {
    static const WorkRun* const reference = [] {
      programrun::TestFolders folders;
      folders.Make("slvr");
      auto* run = new WorkRun(Run(folders, ""));
      folders.Remove();
      return run;
    }();
    return *reference;
  }
};

class SeamMoveRun : public SeamEditRun, public ::testing::WithParamInterface<SeamMoveCase> {};

// The distance from p to the curve through the element's points.
double CurveDistance(const Element& e, geometry::PointF p) {
  std::vector<geometry::PointF> through;
  for (int i = 0; i < e.count; ++i) through.push_back({e.x(i), e.y(i)});
  const sleeve::Points dense = sleeve::CurveDense(through);
  double best = 1e9;
  for (size_t i = 1; i < dense.size(); ++i) {
    const double ax = dense[i - 1].x, ay = dense[i - 1].y;
    const double bx = dense[i].x - ax, by = dense[i].y - ay;
    const double l2 = bx * bx + by * by;
    double t = l2 > 0 ? ((p.x - ax) * bx + (p.y - ay) * by) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (ax + t * bx), p.y - (ay + t * by)));
  }
  return best;
}

TEST_P(SeamMoveRun, TheWrittenSeamPassesThroughTheMovedPoint) {
  const SeamMoveCase& c = GetParam();
  const Element* before = FrontSeam(Reference());
  ASSERT_NE(before, nullptr) << Reference().Describe();
  ASSERT_EQ(before->count, 7);
  const WorkRun run = Run(folders_, c.edit);
  SCOPED_TRACE(run.Describe());
  const Element* after = FrontSeam(run);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->count, 7);
  const geometry::PointF to{before->x(c.moved) + c.dx, before->y(c.moved) + c.dy};
  EXPECT_LT(CurveDistance(*after, to), c.within) << to.x << "," << to.y;
  // The seam left where it was is not near the moved point any more.
  EXPECT_GT(CurveDistance(*before, to), c.within);
  for (const int end : {0, 6}) {
    EXPECT_NEAR(after->x(end), before->x(end), 0.02) << end;
    EXPECT_NEAR(after->y(end), before->y(end), 0.02) << end;
  }
}

const SeamMoveCase kSeamMoves[] = {
    // The amount 2 towards the pointer put far to the left on the point's
    // row: the point goes 2 to the left.
    {"AmountTwo",
     "click L 437 313\nclick L 437 261\nchars 2\nkey ENTER\nclick L 281 341\nmove 45 341\n"
     "click L 45 341\nclick R 400 600\nclick R 400 600\n",
     2, -2, 0, 0.05f},
    // 0.001 is still an amount.
    {"AmountSmallest",
     "click L 437 313\nclick L 437 261\nchars 0.001\nkey ENTER\nclick L 281 341\nmove 45 341\n"
     "click L 45 341\nclick R 400 600\nclick R 400 600\n",
     2, -0.001f, 0, 0.0005f},
    // 0.0009 is the point mode: the point goes to the pointer, 20 pixels to
    // its left.
    {"AmountBelowIsPointMode",
     "click L 437 313\nclick L 437 261\nchars 0.0009\nkey ENTER\nclick L 281 341\nmove 261 341\n"
     "click L 261 341\nclick R 400 600\nclick R 400 600\n",
     2, -20 / 8.04f, 0, 0.1f},
    // The point move by the mouse from its own list entry.
    {"PointMove",
     "click L 437 313\nclick L 437 287\nclick L 281 341\nmove 261 341\nclick L 261 341\n"
     "click R 400 600\n",
     2, -20 / 8.04f, 0, 0.1f},
    // A click on the last through-point picks the one before it.
    {"LastPointNotPickable",
     "click L 437 313\nclick L 437 261\nchars 2\nkey ENTER\nclick L 296 619\nmove 45 549\n"
     "click L 45 549\nclick R 400 600\nclick R 400 600\n",
     5, -2, 0, 0.05f},
};

INSTANTIATE_TEST_SUITE_P(Moves, SeamMoveRun, ::testing::ValuesIn(kSeamMoves),
                         [](const ::testing::TestParamInfo<SeamMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The sleeve eye's cap curve points moved from the window ("Curve point" by
// the mouse, "Curve amount" by a typed amount), each run an edit of
// eye_cap_move.txt before Create. The eye screen draws at 9.124 pixels a
// unit; of the written cap curves (front upper and lower, back upper and
// lower, then the lower ones mirrored) through-point 2 of the front upper
// shows at (283.4,325.5), point 4 of the back upper at (162.6,362.1), point
// 2 of the front lower at (273.7,439.6) and the cap top at (237.2,315.8).
// A point moved by the mouse goes to the pointer; one moved by an amount
// goes that far towards the pointer. The written through-points must be
// where the moves put them, worked out from the caps a run without an edit
// writes, and every other point of the four cap curves stays. The right
// button ends the question (by the mouse) or goes back to the amount, where
// it ends: the clicks that follow reach the panel, and Create writes the
// eye.
struct CapMove {
  int curve, point;  // the written cap curve (from 0) and its through-point
  float dx, dy;      // the move in units
  float within;      // how near the written point must be
  float length;      // when above 0, the move's length (an amount)
};

struct CapMoveCase {
  const char* name;
  const char* edit;
  std::vector<CapMove> moves;
};

void PrintTo(const CapMoveCase& c, std::ostream* os) { *os << c.name; }

class CapMoveRun : public EditedRun<CapMoveCase> {
 protected:
  CapMoveRun() : EditedRun("slvk", "eye_cap_move.txt") {}
};

TEST_P(CapMoveRun, TheWrittenCapHasTheMovedPoints) {
  const std::vector<const Element*> before = WrittenCurves(Reference(), 6);
  ASSERT_EQ(before.size(), 6u) << Reference().Describe();
  const WorkRun run = Run(GetParam().edit);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> after = WrittenCurves(run, 6);
  ASSERT_EQ(after.size(), 6u);
  bool moved[4][6] = {};
  for (const CapMove& m : GetParam().moves) {
    SCOPED_TRACE(::testing::Message() << "curve " << m.curve << " point " << m.point);
    const Element& was = *before[size_t(m.curve)];
    const Element& is = *after[size_t(m.curve)];
    const int k = m.point;
    EXPECT_NEAR(is.x(k), was.x(k) + m.dx, m.within);
    EXPECT_NEAR(is.y(k), was.y(k) + m.dy, m.within);
    if (m.length > 0) {
      EXPECT_NEAR(std::hypot(is.x(k) - was.x(k), is.y(k) - was.y(k)), m.length, 0.002);
    }
    moved[m.curve][k] = true;
  }
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 6; ++k) {
      if (moved[c][k]) continue;
      EXPECT_NEAR(after[size_t(c)]->x(k), before[size_t(c)]->x(k), 0.02) << c << " " << k;
      EXPECT_NEAR(after[size_t(c)]->y(k), before[size_t(c)]->y(k), 0.02) << c << " " << k;
    }
}

constexpr float kEyePixels = 9.124f;

const CapMoveCase kCapMoves[] = {
    // Two points by the mouse, the second asked after the screen was laid
    // out for the first; the right click on a third point ends the move.
    {"ByMouse",
     "click L 628 651\nclick L 283 325\nmove 283 299\nclick L 283 299\nclick L 163 362\n"
     "move 140 362\nclick L 140 362\nclick R 274 440\n",
     {{0, 2, 0, 26 / kEyePixels, 0.1f, 0}, {2, 4, -23 / kEyePixels, 0, 0.1f, 0}}},
    // The amount 2 towards the pointer clicked 12 pixels out from the
    // point, down and right; then the right button on a point twice: back
    // to the amount, then the end.
    {"ByAmount",
     "click L 737 651\nchars 2\nkey ENTER\nclick L 280 450\nclick R 283 325\n"
     "click R 283 325\n",
     {{1, 2, 2 * 0.518f, -2 * 0.855f, 0.15f, 2}}},
    // The right button on a point at the first question, before anything
    // was laid out: the move ends (by the mouse), or goes back to the
    // amount, where a second one ends it.
    {"RightClickAtTheFirstQuestion", "click L 628 651\nclick R 274 440\n", {}},
    {"RightClickAtTheFirstAmountQuestion",
     "click L 737 651\nchars 2\nkey ENTER\nclick R 274 440\nclick R 274 440\n",
     {}},
    // The cap top is a curve end: picking it moves nothing, the next press
    // is the right button.
    {"AnEndIsNotMoved", "click L 628 651\nclick L 237 316\nclick R 237 290\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Moves, CapMoveRun, ::testing::ValuesIn(kCapMoves),
                         [](const ::testing::TestParamInfo<CapMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The armhole's through-points moved from the armhole screen ("Move point"),
// each run an edit of armhole_point_move.txt before Create. The screen draws
// at 27.18 pixels a unit, the shoulder point at (223.6,237.1), the
// armhole's bottom at (193.4,651.1). A picked point follows the mouse until a left click
// puts it down (the shoulder point only up and down); the right button ends
// the command, at the question or during a move. The two written side
// curves (colour 7, from the shoulder point down to the bottom) must start
// and end where the moves put those points, worked out from the sides a run
// without an edit writes; a run that moves nothing writes the same sides.
struct ArmholeMoveCase {
  const char* name;
  const char* edit;
  float shoulderDy;          // the shoulder point's move (its x stays)
  float bottomDx, bottomDy;  // the bottom point's move
};

void PrintTo(const ArmholeMoveCase& c, std::ostream* os) { *os << c.name; }

class ArmholeMoveRun : public EditedRun<ArmholeMoveCase> {
 protected:
  ArmholeMoveRun() : EditedRun("slvp", "armhole_point_move.txt") {}
};

TEST_P(ArmholeMoveRun, TheWrittenSidesRunBetweenTheMovedPoints) {
  const ArmholeMoveCase& c = GetParam();
  const std::vector<const Element*> before = WrittenCurves(Reference(), 15);
  ASSERT_EQ(before.size(), 2u) << Reference().Describe();
  const WorkRun run = Run(c.edit);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> after = WrittenCurves(run, 15);
  ASSERT_EQ(after.size(), 2u);
  const bool moves = c.shoulderDy != 0 || c.bottomDx != 0 || c.bottomDy != 0;
  for (size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const Element& was = *before[side];
    const Element& is = *after[side];
    ASSERT_GT(was.y(0), was.y(14)) << "from the shoulder point down";
    for (int i = 0; i < 15; ++i) {
      if (moves && i != 0 && i != 14) continue;
      const float dx = i == 14 ? c.bottomDx : 0;
      const float dy = i == 0 ? c.shoulderDy : i == 14 ? c.bottomDy : 0;
      // A moved point is where the pointer was, within half a pixel.
      const float within = moves ? 0.03f : 0.002f;
      EXPECT_NEAR(is.x(i), was.x(i) + dx, i == 0 ? 0.002f : within) << i;
      EXPECT_NEAR(is.y(i), was.y(i) + dy, within) << i;
    }
  }
}

constexpr float kArmholePixels = 27.18f;

const ArmholeMoveCase kArmholeMoves[] = {
    // The shoulder point dragged up and to the right (it goes straight up),
    // then, asked after the screen was laid out for the first move, the
    // bottom to the left; the right button ends the command.
    {"ShoulderThenBottom",
     "click L 712 521\nclick L 224 237\nmove 242 210\nclick L 242 210\nclick L 193 651\n"
     "move 166 651\nclick L 166 651\nclick R 400 600\n",
     27 / kArmholePixels, -27 / kArmholePixels, 0},
    // The right button on the shoulder point at the first question: nothing
    // is picked.
    {"RightClickAtTheFirstQuestion", "click L 712 521\nclick R 224 237\n", 0, 0, 0},
    // During a move: the command ends, the point stays where the mouse took
    // it.
    {"RightClickDuringTheMove", "click L 712 521\nclick L 224 237\nmove 224 210\nclick R 224 210\n",
     27 / kArmholePixels, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Moves, ArmholeMoveRun, ::testing::ValuesIn(kArmholeMoves),
                         [](const ::testing::TestParamInfo<ArmholeMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The ease marks on the pattern's own armhole, two quarter circles of
// radius 15 drawn by the script, placed by the amounts of the armhole notch
// screen (sleeve_ease_marks.txt): the back's upper amount typed as 0.5, the
// front's difference spread over its upper and middle zones by "Calculate".
// Each side's notches lie along its arc from the top at the zone lengths of
// the eye's armhole plus the amounts; each zone with an amount gets two ease
// marks that amount apart along the arc when its prompt is answered, the
// zones without an amount none. A right click at the first ease prompt
// keeps the notches already stored and places no ease.
struct EaseMarksCase {
  const char* name;
  const char* eases;  // the answers to the ease prompts
  bool placed;        // whether the ease marks are placed
};

void PrintTo(const EaseMarksCase& c, std::ostream* os) { *os << c.name; }

class EaseMarksRun : public programrun::ProgramRunTest,
                     public ::testing::WithParamInterface<EaseMarksCase> {
 protected:
  EaseMarksRun() : ProgramRunTest("slve") {}
};

TEST_P(EaseMarksRun, TheNotchScreenAmountsPlaceTheMarksOnThePatternArmhole) {
  std::string text = programrun::ScriptTextRead(kScripts / "sleeve_ease_marks.txt");
  text.replace(text.find("@EASES@\n"), 8, GetParam().eases);
  ScriptTextRun("sleeve_ease_marks.txt", text, {}, 90);
  WorkRun run;
  ASSERT_TRUE(WorkLeftRead(folders_.home, run));
  SCOPED_TRACE(run.Describe());
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  const auto zone = [&kept](int side, int z) {
    return FloatAt(kept, 6460 + 3550 + 4 * (3 * side + z));
  };
  const double radius = 15, quarter = radius * std::acos(-1.0) / 2;
  const double frontDifference = quarter - FloatAt(kept, 6460 + 3514);
  const double amounts[2][3] = {{frontDifference / 2, frontDifference / 2, 0}, {0.5, 0, 0}};
  // Per side: the arc's centre and the way it turns from its top.
  struct Arc {
    double cx, cy, turn;  // turn: -1 clockwise
  };
  const Arc arcs[2] = {{150, 15, -1}, {150, -15, 1}};
  std::vector<double> notches[2], eases[2];
  for (const Element& e : run.all) {
    if (e.kind != store::kKindNotchMark) continue;
    for (int side = 0; side < 2; ++side) {
      // A mark stands square to the arc: its middle gives its angle about
      // the centre, and with it the length along the arc from the top.
      const double mx = (e.x(0) + e.x(1)) / 2 - arcs[side].cx;
      const double my = (e.y(0) + e.y(1)) / 2 - arcs[side].cy;
      if (std::fabs(std::hypot(mx, my) - radius) > 1) continue;
      const double along = radius * arcs[side].turn * (std::atan2(my, mx) - std::acos(-1.0) / 2);
      // The notch marks stand 2.5 across the line, the ease marks 1.7.
      const double length = std::hypot(e.x(1) - e.x(0), e.y(1) - e.y(0));
      (length > 2.1 ? notches : eases)[side].push_back(along);
    }
  }
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "front" : "back");
    std::sort(notches[side].begin(), notches[side].end());
    std::sort(eases[side].begin(), eases[side].end());
    ASSERT_EQ(notches[side].size(), 2u);
    const double upper = zone(side, 0) + amounts[side][0];
    EXPECT_NEAR(notches[side][0], upper, 0.002);
    EXPECT_NEAR(notches[side][1], upper + zone(side, 1) + amounts[side][1], 0.002);
    // Two marks for each zone with an amount, that amount apart.
    std::vector<double> gaps;
    for (const double a : amounts[side])
      if (std::fabs(a) >= 0.02 && GetParam().placed) gaps.push_back(std::fabs(a));
    ASSERT_EQ(eases[side].size(), 2 * gaps.size());
    for (size_t k = 0; k < gaps.size(); ++k)
      EXPECT_NEAR(eases[side][2 * k + 1] - eases[side][2 * k], gaps[k], 0.002) << k;
  }
  EXPECT_GT(ShotDrawn(folders_.home, "notch_screen.png", {240, 250, 560, 530}), 1000);
}

const EaseMarksCase kEaseMarks[] = {
    {"Placed", "click L 555 212\nclick L 710 420\nclick L 207 250\n", true},
    {"RightClickAtTheFirstPrompt", "click R 400 600\n", false},
};

INSTANTIATE_TEST_SUITE_P(PatternArmhole, EaseMarksRun, ::testing::ValuesIn(kEaseMarks),
                         [](const ::testing::TestParamInfo<EaseMarksCase>& info) {
                           return std::string(info.param.name);
                         });

// The x where the curve through the element's points crosses the
// horizontal at y (the first crossing from its start); NaN when it does not.
double CurveCrossingX(const Element& e, double y) {
  std::vector<geometry::PointF> through;
  for (int i = 0; i < e.count; ++i) through.push_back({e.x(i), e.y(i)});
  const sleeve::Points dense = sleeve::CurveDense(through);
  for (size_t i = 1; i < dense.size(); ++i) {
    const double y0 = dense[i - 1].y, y1 = dense[i].y;
    if ((y0 - y) * (y1 - y) > 0 || y0 == y1) continue;
    const double t = (y - y0) / (y1 - y0);
    return dense[i - 1].x + t * (dense[i].x - dense[i - 1].x);
  }
  return std::nan("");
}

// "Replace curve" on the front seam takes a curve drawn through
// (110.0964,28.3226), (112.5,10), (112,-8) and (111.9605,-23.2947), from
// where the front seam starts to its cuff end (the point move that follows
// is ended with the right button). The written seam is that curve fitted
// through the seam's elbow point: its four through-points (the default seam
// has seven), its ends, and its crossing of the elbow line where the seam
// without the edit crosses it; elsewhere it leaves the unedited seam.
TEST_F(SeamEditRun, TheFrontSeamIsReplacedByAPickedCurve) {
  const Element* before = FrontSeam(Reference());
  ASSERT_NE(before, nullptr) << Reference().Describe();
  const WorkRun run = Run(folders_,
                          "click L 437 313\nclick L 437 235\nclick L 301 350\nclick R 400 600\n"
                          "click R 400 600\n",
                          "chars cv\nkey ENTER\nchars ax110.0964,ay28.3226\nkey ENTER\n"
                          "chars ax112.5,ay10\nkey ENTER\nchars ax112,ay-8\nkey ENTER\n"
                          "chars ax111.9605,ay-23.2947\nkey ENTER\nclick R 400 400\nkey ESC\n");
  SCOPED_TRACE(run.Describe());
  const Element* after = FrontSeam(run);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->count, 4);
  for (const auto& [mine, theirs] : {std::pair{0, 0}, std::pair{3, 6}}) {
    EXPECT_NEAR(after->x(mine), before->x(theirs), 0.01) << mine;
    EXPECT_NEAR(after->y(mine), before->y(theirs), 0.01) << mine;
  }
  // The elbow line of the written upper sleeve is the horizontal at 3.3314;
  // the picked curve itself crosses it 2.45 further out. The fitted seam is
  // re-divided into four through-points, which moves it a few hundredths.
  EXPECT_NEAR(CurveCrossingX(*after, 3.3314), CurveCrossingX(*before, 3.3314), 0.05);
  EXPECT_GT(std::fabs(CurveCrossingX(*after, 11) - CurveCrossingX(*before, 11)), 0.1);
}

// Measures numpy takes on the elements a run wrote (written_oracle.py, the
// curves handed over as the kernel's expansion of their through-points).
class WrittenOracleRun : public programrun::ProgramRunTest {
 protected:
  WrittenOracleRun() : ProgramRunTest("slvn") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
      GTEST_SKIP() << "/usr/bin/python3 with numpy is not installed";
  }
  static const Element* Named(const WorkRun& run, const std::string& name) {
    for (const Element& e : run.all)
      if (e.name == name) return &e;
    ADD_FAILURE() << "no element " << name;
    return nullptr;
  }
  // The curve's expansion, then the line's ends when there is one (a vent
  // below the seam), as the oracle takes a polyline.
  static std::string Polyline(const Element& curve, const Element* line = nullptr) {
    std::vector<geometry::PointF> through;
    for (int i = 0; i < curve.count; ++i) through.push_back({curve.x(i), curve.y(i)});
    sleeve::Points dense = sleeve::CurveDense(through);
    if (line != nullptr)
      for (int i = 0; i < 2; ++i) dense.push_back({line->x(i), line->y(i)});
    std::string out = " " + std::to_string(dense.size());
    for (const geometry::PointF p : dense) out += sleevetest::OracleArgs({p.x, p.y});
    return out;
  }
  // The sleeve bottom's height in the working list the run kept.
  float SleeveBottomY() const {
    const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
    EXPECT_GE(kept.size(), 2u * 6460u);
    return kept.size() < 2u * 6460u ? 0 : FloatAt(kept, 6460 + 5116);
  }
};

// The sleeve width typed as 19 and applied (sleeve_edit.txt without its
// bottom drag): the written front and back seams ("cfwaki", "cbwaki") cross
// the width line, the horizontal through the sleeve bottom, 19 apart.
TEST_F(WrittenOracleRun, TheSeamsCrossTheWidthLineTheTypedWidthApart) {
  const WorkRun run = SlotScriptRun(
      folders_, "sleeve_edit.txt",
      {{"click L 383 285\nmove 225 300\nmove 226 300\nclick L 226 300\nshot bottom_dragged.png\n",
        ""}});
  SCOPED_TRACE(run.Describe());
  const Element* front = Named(run, "cfwaki");
  const Element* back = Named(run, "cbwaki");
  ASSERT_TRUE(front != nullptr && back != nullptr);
  const auto width = sleevetest::OracleRun(
      "written_oracle.py",
      {"width" + Polyline(*front) + Polyline(*back) + sleevetest::OracleArgs({SleeveBottomY()})});
  ASSERT_EQ(width[0].size(), 1u);
  EXPECT_NEAR(width[0][0], 19, 0.0005);
}

// The two-piece sleeve of sleeve_create.txt: below the cap the front
// stretch and the back ease are written as labels (the front's to the right,
// orientation 1). Each is the difference between the upper and the under
// sleeve's lengths along their seam between the seam's two notch marks
// (the back seams with the vent line below them).
TEST_F(WrittenOracleRun, TheSeamEaseLabelsAreTheLengthsBetweenTheSeamNotches) {
  std::vector<std::string> texts;
  const WorkRun run = SlotScriptRun(folders_, "sleeve_create.txt", {}, &texts);
  SCOPED_TRACE(run.Describe());
  struct Seam {
    const char* seam;
    const char* vent;
    const char* marks[2];
  };
  const Seam seams[4] = {{"ofwaki", nullptr, {"owaij1", "owaij2"}},
                         {"ifwaki", nullptr, {"iwaij1", "iwaij2"}},
                         {"obwaki", "obaki", {"owaij3", "owaij4"}},
                         {"ibwaki", "ibaki", {"iwaij3", "iwaij4"}}};
  std::vector<std::string> requests;
  for (const Seam& m : seams) {
    const Element* seam = Named(run, m.seam);
    const Element* vent = m.vent != nullptr ? Named(run, m.vent) : nullptr;
    const Element* a = Named(run, m.marks[0]);
    const Element* b = Named(run, m.marks[1]);
    ASSERT_TRUE(seam != nullptr && a != nullptr && b != nullptr && (m.vent == nullptr || vent));
    requests.push_back("marked" + Polyline(*seam, vent) +
                       sleevetest::OracleArgs({a->x(0), a->y(0), a->x(1), a->y(1), b->x(0), b->y(0),
                                               b->x(1), b->y(1)}));
  }
  const auto lengths = sleevetest::OracleRun("written_oracle.py", requests);
  for (const auto& l : lengths) ASSERT_EQ(l.size(), 1u);
  // The labels well below the sleeve bottom (the cap's ease labels reach
  // down to it), from the left: the back's, the front's.
  const float bottom = SleeveBottomY();
  std::vector<std::pair<float, double>> labels;
  for (size_t k = 0; k < run.all.size(); ++k)
    if (run.all[k].kind == store::kKindText && run.all[k].y(0) < bottom - 2)
      labels.emplace_back(run.all[k].x(0), std::stod(texts[k]));
  ASSERT_EQ(labels.size(), 2u);
  std::sort(labels.begin(), labels.end());
  EXPECT_NEAR(labels[1].second, std::fabs(lengths[0][0] - lengths[1][0]), 0.001) << "front";
  EXPECT_NEAR(labels[0].second, std::fabs(lengths[2][0] - lengths[3][0]), 0.001) << "back";
}

// The sleeve eye written after two cap points were moved (the first case
// of the cap moves). Per side (the front to the right of the eye's
// vertical): the placed armhole (the last two armhole curves in colour 4)
// with its two zone lines, the cap's upper and lower curves with theirs in
// colour 7, the three zone lengths of the armhole labelled in colour 4 and
// the three zone eases of the cap in colour 7, from the top. Numpy measures
// the zones on the written curves, cut where they cross the zone lines: the
// armhole's labels are its zone lengths, the cap's the cap's zone lengths
// less the armhole's.
TEST_F(WrittenOracleRun, TheCapEaseLabelsAreTheZoneEasesOfTheWrittenCapAndArmhole) {
  std::vector<std::string> texts;
  const WorkRun run =
      SlotScriptRun(folders_, "eye_cap_move.txt", {{"@EDIT@\n", kCapMoves[0].edit}}, &texts);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> caps = WrittenCurves(run, 6);
  ASSERT_EQ(caps.size(), 6u);
  std::vector<const Element*> armholes;
  for (const Element* c : run.Curves())
    if (c->colour == 4 && c->count == 15) armholes.push_back(c);
  ASSERT_EQ(armholes.size(), 4u);
  // The eye's vertical runs up from the sleeve bottom.
  const float middle = caps[1]->x(0);
  // Per colour and side (0 front): the zone lines' heights and the labels,
  // each from the top.
  std::vector<float> lines[2][2];
  std::vector<std::pair<float, double>> labels[2][2];
  for (size_t k = 0; k < run.all.size(); ++k) {
    const Element& e = run.all[k];
    const int colour = e.colour == 4 ? 0 : e.colour == 7 ? 1 : -1;
    if (colour < 0) continue;
    if (e.kind == store::kKindText) {
      labels[colour][e.x(0) > middle ? 0 : 1].emplace_back(-e.y(0), std::stod(texts[k]));
    } else if (e.kind == store::kKindLine && e.style == 1 && e.y(0) == e.y(1) &&
               std::fabs(e.x(0) - middle) < 1e-3) {
      lines[colour][e.x(1) > middle ? 0 : 1].push_back(e.y(0));
    }
  }
  std::vector<std::string> requests;
  for (int side = 0; side < 2; ++side) {
    for (int colour = 0; colour < 2; ++colour) {
      ASSERT_EQ(lines[colour][side].size(), 2u) << colour << side;
      ASSERT_EQ(labels[colour][side].size(), 3u) << colour << side;
      std::sort(lines[colour][side].rbegin(), lines[colour][side].rend());
      std::sort(labels[colour][side].begin(), labels[colour][side].end());
    }
    const Element& armhole =
        *armholes[armholes[2]->x(1) > middle ? size_t(2 + side) : size_t(3 - side)];
    const auto heights = [&](int colour) {
      return sleevetest::OracleArgs({lines[colour][side][0], lines[colour][side][1]});
    };
    requests.push_back("armhole" + Polyline(armhole) + heights(0));
    requests.push_back("cap" + Polyline(*caps[size_t(2 * side)]) +
                       Polyline(*caps[size_t(2 * side + 1)]) + heights(1));
  }
  const auto zones = sleevetest::OracleRun("ease_oracle.py", requests);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "front" : "back");
    const auto& armhole = zones[size_t(2 * side)];
    const auto& cap = zones[size_t(2 * side + 1)];
    ASSERT_EQ(armhole.size(), 3u);
    ASSERT_EQ(cap.size(), 3u);
    for (size_t z = 0; z < 3; ++z) {
      EXPECT_NEAR(labels[0][side][z].second, armhole[z], 0.01) << "armhole zone " << z;
      EXPECT_NEAR(labels[1][side][z].second, cap[z] - armhole[z], 0.01) << "cap zone " << z;
    }
  }
}

// The two-piece sleeve of sleeve_create.txt with the front upper turn-back
// set to 0, so that the upper sleeve's front seam ("ofwaki") starts where
// the cap folds, and the eye turned by the height fit until the front turn
// height is 1: the written seam's top lies 1 above the eye's middle level.
TEST_F(WrittenOracleRun, TheRotationFitPutsTheFrontTurnAtTheTypedHeight) {
  const std::string back7 =
      "key BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\n";
  const WorkRun run = SlotScriptRun(
      folders_, "sleeve_create.txt",
      {{"shot sleeve_stage.png\n", "click L 508 207\n" + back7 +
                                       "chars 0\nkey ENTER\nclick L 491 287\nclick L 719 287\n"
                                       "click L 501 337\n" +
                                       back7 + "chars 1\nkey ENTER\nclick L 357 337\n"}});
  SCOPED_TRACE(run.Describe());
  const Element* seam = Named(run, "ofwaki");
  ASSERT_NE(seam, nullptr);
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_GT(std::fabs(FloatAt(kept, kEntryItems + 314)), 0.001f) << "the eye turned";
  // The eye's middle level as the working list keeps it.
  EXPECT_NEAR(seam->y(0) - FloatAt(kept, 6460 + 5416), 1, 0.0005);
}

}  // namespace
}  // namespace sleeve_e2e_cases
}  // namespace shell
