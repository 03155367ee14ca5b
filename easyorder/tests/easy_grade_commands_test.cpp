// The easy-order commands as the user drives them: automatic numbers, the
// piece pick with its panel and box, the overlap check, the areas rebuilt
// from the pieces of the rules, the mirror numbers and the ten-key commands.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <tuple>

#include "easyorder/run/easy_grade_run_screens.h"
#include "easyorder/easy_grade_commands.h"
#include "easyorder/windows/easy_grade_panel.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;
using geometry::PointF;

std::deque<PiecePanelAnswer>& PanelAnswers() {
  static std::deque<PiecePanelAnswer> answers;
  return answers;
}

PiecePanelAnswer PanelAnswer(int16_t, bool) {
  if (PanelAnswers().empty()) return PiecePanelAnswer{};
  const PiecePanelAnswer a = PanelAnswers().front();
  PanelAnswers().pop_front();
  return a;
}

PiecePanelAnswer Add(const char* name) {
  PiecePanelAnswer a;
  a.kind = PiecePanelAnswer::kAdd;
  a.name = name;
  return a;
}

class Commands : public EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    PanelAnswers().clear();
    PiecePanelRunnerSet(PanelAnswer);
  }
  void TearDown() override {
    PiecePanelRunnerSet(nullptr);
    EasyGradeTest::TearDown();
  }
  static std::string Name(int piece) {
    const EasyGradePiece& p = EasyGradeStateGet().pieces[static_cast<size_t>(piece - 1)];
    return std::string(p.name, strnlen(p.name, sizeof p.name));
  }
  // The keys typed on the prompt line in turn; 'R' the right button.
  void Keys(const std::string& keys) {
    keys_.assign(keys.begin(), keys.end());
    input_.keyRead = [this] {
      store::KeyInput k;
      if (keys_.empty()) return k;
      const char c = keys_.front();
      keys_.pop_front();
      if (c == 'R') {
        k.kind = store::kKeyMouse;
        k.button = 2;
      } else {
        k.kind = store::kKeyChar;
        k.character = c == '\n' ? store::kKeyEnter : c;
      }
      return k;
    };
  }
  std::deque<char> keys_;
};

TEST_F(Commands, AutomaticNumbersGiveOnePickTheShownNumberAndStepOnce) {
  for (float x : {0.0f, 5.0f, 10.0f}) PointAdd(0, x, 0);
  EasyGradeStateGet().nextNumber = 4;
  EasyGradeStateGet().step = 3;
  PointAnswers({{{0, 0}, {5, 0}, {10, 0}}});
  EXPECT_EQ(EasyGradePointNumbers(2), 1) << "the empty second pick ends it";
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Point(i).number, 4) << i;
  EXPECT_EQ(EasyGradeStateGet().nextNumber, 4 + 3 * 3);
  ASSERT_GE(pointPrompts_.size(), 1u);
  EXPECT_EQ(pointPrompts_[0], " p4  Click the points (right button ends) ");
}

// The questions of the numbering commands and of the piece box may be left
// with the right button: a number, a box's corners and a pick of points
// end there, and the command with them. The steps are answered as the input
// steps take a click: the right button gives a step that may take fewer
// values (a count of 0 or less) what it holds so far and ends it; to a point
// step of a fixed count it is a click like the left one, and a number step
// of a fixed count does not end on it and waits on.
TEST_F(Commands, TheRightButtonEndsTheNumberAndTheBoxQuestions) {
  struct Answer {
    bool right;
    PointF p;
    float number;  // typed (not a click) when above 0
  };
  std::deque<Answer> answers;
  input_.point = [&](const char*, int16_t count) {
    store::ValueHandle list = store::ValueEmpty();
    int collected = 0;
    while (!answers.empty() && answers.front().number <= 0) {
      const Answer a = answers.front();
      answers.pop_front();
      if (a.right && count <= 0) break;
      list = store::ValueListAppend(list, geometry::PointValueMake(a.p.x, a.p.y));
      if (++collected == std::abs(count)) break;
    }
    return list;
  };
  input_.number = [&](const char*, int16_t count) {
    while (!answers.empty()) {
      const Answer a = answers.front();
      answers.pop_front();
      if (a.number > 0) return store::ValueNumberMake(a.number);
      if (a.right && count <= 0) break;
    }
    return store::ValueEmpty();
  };
  const Answer right{true, {1, 1}, 0}, corner{false, {-1, -1}, 0}, on{false, {0, 0}, 0};
  const Answer typed5{false, {}, 5}, typed30{false, {}, 30};
  struct Case {
    const char* what;
    int16_t command;
    int16_t numberBefore;
    std::deque<Answer> answers;
    int16_t numberAfter;
    size_t left;  // answers not asked for
  } cases[] = {
      // Command 1: the right button at the number ends it; the number and
      // the point after it are not asked for.
      {"typed numbers", 1, 0, {right, typed5, on, right}, 0, 3},
      // Command 5: one corner and the right button ask for the number
      // again, the right button there ends the command.
      {"number in a box", 5, 0, {typed30, corner, right, right, on}, 0, 1},
      // Command 8: one corner and the right button end it.
      {"numbers cleared in a box", 8, 7, {corner, right, on}, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EasyGradeStateGet().points.clear();
    EasyGradeStateGet().storedCount = 0;
    PointAdd(c.numberBefore, 0, 0);
    answers = c.answers;
    EXPECT_EQ(EasyGradePointNumbers(c.command), 1);
    EXPECT_EQ(Point(1).number, c.numberAfter);
    EXPECT_EQ(answers.size(), c.left);
  }
  // The piece box: one corner and the right button give no box.
  answers = {corner, right, on};
  int16_t piece = 9;
  store::ValueHandle elements;
  EXPECT_EQ(EasyGradePiecePick(kPickBoxOnly, &piece, &elements), 1);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Commands, APieceNamedInThePickGoesAgainWhenTheBoxIsNotGiven) {
  struct Case {
    const char* what;
    PiecePanelAnswer answer;
    std::vector<PointF> box;
  } cases[] = {
      {"named, no point", Add("FRONT"), {}},
      {"named, one point", Add("FRONT"), {{1, 1}}},
      {"chosen, no point", PiecePanelAnswer{PiecePanelAnswer::kItem, 1, ""}, {}},
  };
  for (const Case& c : cases) {
    EasyGradeStateGet().pieces.assign(1, EasyGradePiece{});
    std::strcpy(EasyGradeStateGet().pieces[0].name, "BACK");
    PanelAnswers().assign({c.answer});
    PointAnswers({c.box});
    int16_t piece = 9;
    store::ValueHandle elements;
    EXPECT_EQ(EasyGradePiecePick(kPickWithPiece, &piece, &elements), 1) << c.what;
    ASSERT_EQ(EasyGradeStateGet().pieces.size(), 1u) << c.what;
    EXPECT_EQ(Name(1), "BACK");
  }
}

TEST_F(Commands, ANewPieceWhoseBoxCentreLiesInAnotherIsRefused) {
  const int16_t edge = Line(1, 1, 9, 1);
  input_.boxPick = [&](int16_t, store::ValueHandle, store::ValueHandle) { return Ref(edge); };
  PanelAnswers().assign({Add("FRONT"), Add("BACK")});  // then the panel is cancelled
  PointAnswers({{{0, 0}, {10, 10}}});
  int16_t piece = 0;
  store::ValueHandle elements;
  ASSERT_EQ(EasyGradePiecePick(kPickWithPiece, &piece, &elements), 0);
  EXPECT_EQ(piece, 1);
  EXPECT_EQ(Name(1), "FRONT");
  EXPECT_EQ(EasyGradeStateGet().pieces[0].frame.x2, 10);
  EXPECT_EQ(store::ValueCount(elements), 1);
  EXPECT_EQ(pointPrompts_.back(), "[ FRONT ] span the piece's box (2 corners)");

  // The second box's centre (7, 6) lies inside the first piece.
  PointAnswers({{{4, 4}, {10, 8}}});
  EXPECT_EQ(EasyGradePiecePick(kPickWithPiece, &piece, &elements), 1);
  EXPECT_EQ(EasyGradeStateGet().pieces.size(), 1u) << "the refused piece is removed";
  EXPECT_EQ(boxes_, std::vector<std::string>{"Piece box: The box's centre lies in another piece."});
}

TEST_F(Commands, OverlapIsTheCentreStrictlyInsideAFrame) {
  EasyGradePiece area;
  area.frame = EasyGradeBox{10, 10, 0, 0};  // corners either way round
  struct Case {
    EasyGradeBox box;
    int16_t found;
  } cases[] = {
      {{0, 0, 20, 10}, 0},  // centre (10, 5) on the right edge
      {{8, 8, 2, 2}, 1},    // centre (5, 5), corners swapped
      {{-4, 2, 4, 8}, 0},   // centre (0, 5) on the left edge
      {{9, 9, 10.5f, 10.5f}, 1},
  };
  int16_t found = 7;
  EXPECT_EQ(EasyGradeAreaOverlapCheck(kOverlapAreas, cases[1].box, &found), 0);
  EXPECT_EQ(found, 0) << "no areas, no overlap";
  EasyGradeStateGet().pieces.push_back(area);
  for (const Case& c : cases) {
    EasyGradeAreaOverlapCheck(kOverlapAreas, c.box, &found);
    EXPECT_EQ(found, c.found) << c.box.x1 << "," << c.box.y1;
  }
  EXPECT_EQ(boxes_, std::vector<std::string>(2, "Areas: The box's centre lies in another piece."));
}

TEST_F(Commands, AreasFromPiecesRemakeTheSavedPiecesAsAreas) {
  EasyGradeState& s = EasyGradeStateGet();
  EasyGradePiece front;
  std::strcpy(front.name, "FRONT");
  front.pick = front.frame = EasyGradeBox{0, 0, 10, 10};
  s.pieces.push_back(front);

  EXPECT_EQ(EasyGradeAreasFromPieces(), 1) << "nothing before the end screen saved the work";
  EXPECT_EQ(s.pieces.size(), 1u);

  s.resume = 1;
  ASSERT_EQ(EasyGradeSnapshotWrite("$$temp"), 0);  // as the end screen leaves the work
  const int16_t a = Line(1, 2, 9, 2), b = Line(9, 2, 9, 8);
  input_.boxPick = [&](int16_t, store::ValueHandle, store::ValueHandle) {
    return store::ValueListAppend(store::ValueListAppend(store::ValueEmpty(), Ref(a)), Ref(b));
  };
  ASSERT_EQ(EasyGradeAreasFromPieces(), 0);
  ASSERT_EQ(s.templatePieces.size(), 1u) << "the saved piece came back as the rules' piece";
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_EQ(Name(1), "FRONT");
  EXPECT_EQ(s.pieces[0].pick.x2, 10) << "the new area keeps the piece's box";
  EXPECT_EQ(s.pieces[0].frame.x1, 1) << "its frame is the box of its points";
  EXPECT_EQ(s.pieces[0].frame.y2, 8);
  EXPECT_EQ(s.storedCount, 3);
  EXPECT_EQ(s.links[0].piece, 1);
}

TEST_F(Commands, MirrorNumbersTakeThePointsOwnNumber) {
  const int16_t main = PointAdd(-12, 0, 0);
  PointAdd(0, 5, 0);
  PointAdd(0, 10, 0);
  struct Case {
    int command;
    PointF to;
    int16_t number;
  } cases[] = {{14, {5, 0}, 10012}, {15, {10, 0}, 20012}};
  for (const Case& c : cases) {
    PointAnswers({{{0, 0}}, {c.to}});
    EXPECT_EQ(EasyGradePointNumbers(static_cast<int16_t>(c.command)), 1);
    EXPECT_EQ(Point(main).number, -12);
  }
  EXPECT_EQ(Point(2).number, 10012);
  EXPECT_EQ(Point(3).number, 20012);
}

TEST_F(Commands, KeypadStepsToTheNearestPointInItsDirection) {
  PointAdd(0, 1, 0.0005f);
  PointAdd(0, 0.5f, 2);
  PointAdd(0, 3, 0);
  PointAdd(0, 0, 0);  // at the position itself: never
  struct Case {
    char key;
    int16_t status, found;
  } cases[] = {{'6', 0, 1}, {'8', 0, 2}, {'9', 1, 0}, {'4', 1, 0}};
  for (const Case& c : cases) {
    int16_t found = 0;
    EXPECT_EQ(EasyGradePointStep(EasyGradeKeypadDirection(c.key), {0, 0}, &found), c.status)
        << c.key;
    EXPECT_EQ(found, c.found) << c.key;
  }
}

TEST_F(Commands, TenKeyNumbersTypedWithTheirRangeAndFourDigitsAtMost) {
  struct Case {
    const char* keys;
    int16_t number;
  } cases[] = {{"12-\ne", 10012}, {"12/\ne", 20012}, {"12345\ne", 1234}, {"\nR", 0}};
  for (const Case& c : cases) {
    EasyGradeStateGet().points.clear();
    EasyGradeStateGet().storedCount = 0;
    PointAdd(0, 0, 0);
    PointAnswers({{{0.1f, 0}}});
    Keys(c.keys);
    EXPECT_EQ(EasyGradeTenKeyNumber(), 0);
    EXPECT_EQ(Point(1).number, c.number) << c.keys;
    EXPECT_EQ(EasyGradeStateGet().highlighted, 0);
  }
}

TEST_F(Commands, TenKeyNumberMovesOnlyToUnnumberedPointsAndRenumberToAny) {
  PointAdd(0, 0, 0);
  PointAdd(7, 1, 0);  // numbered: the first command passes it over
  PointAdd(0, 2, 0);
  PointAnswers({{{0, 0}}});
  Keys(
      "5\n6"
      "8\ne");
  ASSERT_EQ(EasyGradeTenKeyNumber(), 0);
  EXPECT_EQ(Point(1).number, 5);
  EXPECT_EQ(Point(2).number, 7);
  EXPECT_EQ(Point(3).number, 8);

  // Renumber: Enter on an empty number clears, a step reaches any point.
  PointAnswers({{{0, 0}}});
  Keys("\n6\n9\ne");
  ASSERT_EQ(EasyGradeTenKeyRenumber(), 0);
  EXPECT_EQ(Point(1).number, 0);
  EXPECT_EQ(Point(2).number, 9);
}

// What the screen shows after the marks drawn: per position and pen kind
// (the shape of the mark) the colour drawn last, 0 where it was erased.
std::map<std::tuple<float, float, int16_t>, int16_t> Screen(
    const std::vector<easyordertest::Drawn>& drawn) {
  std::map<std::tuple<float, float, int16_t>, int16_t> shown;
  for (const easyordertest::Drawn& d : drawn)
    if (d.what == 'M') shown[{d.at.x, d.at.y, d.pen}] = d.colour;
  return shown;
}

TEST_F(Commands, TenKeyCommandsLeaveNoMarkInTheHighlightColour) {
  // A number changes the mark's shape (the square of a point without a
  // number or of a main point, the diamond of a sub point): after the
  // command each point shows its own mark in its own colour, and every
  // other shape drawn at it is erased.
  struct Case {
    bool renumber;
    int16_t first;  // the first point's number before
    const char* keys;
    int16_t after[2];
  } cases[] = {
      {false,
       0,
       "5\n6"
       "8\ne",
       {5, 8}},
      {true,
       -4,
       "7\n6\n"
       "12-\ne",
       {7, 10012}},
      {true, 3, "-\n6e", {0, 0}},
  };
  for (const Case& c : cases) {
    EasyGradeStateGet().points.clear();
    EasyGradeStateGet().storedCount = 0;
    PointAdd(c.first, 0, 0);
    PointAdd(0, 1, 0);
    recorder_.drawn.clear();
    EasyGradePointMarkDraw(kMarksCurrent, 0, 1);
    PointAnswers({{{0, 0}}});
    Keys(c.keys);
    ASSERT_EQ(c.renumber ? EasyGradeTenKeyRenumber() : EasyGradeTenKeyNumber(), 0) << c.keys;
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(Point(i).number, c.after[i - 1]) << c.keys;
    for (const auto& [at, colour] : Screen(recorder_.drawn)) {
      const auto [x, y, pen] = at;
      const int16_t number = Point(x == 0 ? 1 : 2).number;
      const int16_t ownPen = number > 0 ? kPenSub : kPenCross;
      const int16_t ownColour = number > 0   ? kColourSub
                                : number < 0 ? kColourMain
                                             : kColourUnnumbered;
      EXPECT_EQ(colour, pen == ownPen ? ownColour : kColourErase)
          << c.keys << ": point at " << x << ", pen " << pen;
    }
  }
}

// The element of number n as it is stored now: its kind and first floats.
std::vector<float> Stored(int16_t n, int16_t* kind) {
  store::ElementScratchBuffers sc;
  if (store::ElementGet(1, n, kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return {};
  return std::vector<float>(sc.rec, sc.rec + 5);
}

int16_t StoreArc(float cx, float cy, float r, float start, float end) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  sc.rec[0] = cx, sc.rec[1] = cy, sc.rec[2] = r, sc.rec[3] = start, sc.rec[4] = end;
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

int16_t StorePoint(float x, float y) {
  int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  sc.rec[0] = x, sc.rec[1] = y;
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindPoint, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

TEST_F(Commands, PointEditMovesTheNumberedPointAndReshapesTheElementsEndingThere) {
  // A line (0,0)-(10,0), a line (10,0)-(10,10), an arc round (20,0) of
  // radius 10 from 180 to 270 degrees (from (10,0) to (20,-10)) and a
  // point element at (10,0): point 2, (10,0), numbered 5, is moved to
  // (10,5).
  const int16_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  const int16_t c = StoreArc(20, 0, 10, 180, 270), d = StorePoint(10, 0);
  for (int16_t n : {a, b, c, d}) ASSERT_EQ(Register(n, 1), 0);
  ASSERT_EQ(AllCount(), 4);  // (0,0), (10,0), (10,10), (20,-10)
  EasyGradeStateGet().points[1].number = 5;
  PointAnswers({{{10.5f, 0.5f}}});  // the pick near point 2, then the end
  std::vector<PointF> anchors;
  input_.pointFrom = [&anchors](float x, float y, const char*) {
    anchors.push_back({x, y});
    return geometry::PointValueMake(10, 5);
  };
  ASSERT_EQ(EasyGradePointEdit(), 0);
  input_.pointFrom = nullptr;
  // The place was asked from the point itself.
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(anchors[0].x, 10);
  EXPECT_EQ(anchors[0].y, 0);
  EXPECT_EQ(pointPrompts_, (std::vector<std::string>{"Numbered point to move (right ends)",
                                                     "Numbered point to move (right ends)"}));
  EXPECT_TRUE(boxes_.empty());

  EXPECT_EQ(Point(2).number, 5);
  EXPECT_EQ(Point(2).x, 10);
  EXPECT_EQ(Point(2).y, 5);
  int16_t kind = 0;
  for (const auto& [n, want] : {std::pair<int16_t, std::vector<float>>{a, {0, 0, 10, 5}},
                                std::pair<int16_t, std::vector<float>>{b, {10, 5, 10, 10}}}) {
    const std::vector<float> line = Stored(n, &kind);
    EXPECT_EQ(std::vector<float>(line.begin(), line.begin() + 4), want) << n;
  }
  // The arc keeps its end (20,-10): the chord (10,-10) becomes (10,-15),
  // a factor 1.25 - 0.25i, so the centre (20,0) goes to (22.5, 2.5), the
  // radius to 10 x sqrt(325 / 200) = 12.7475 and both angles turn by
  // atan2(-15, 10) - atan2(-10, 10) = -11.3099 degrees.
  const std::vector<float> arc = Stored(c, &kind);
  ASSERT_EQ(kind, store::kKindArc);
  EXPECT_NEAR(arc[0], 22.5, 1e-4);
  EXPECT_NEAR(arc[1], 2.5, 1e-4);
  EXPECT_NEAR(arc[2], 12.7475, 1e-4);
  EXPECT_NEAR(arc[3], 168.6901, 1e-3);
  EXPECT_NEAR(arc[4], 258.6901, 1e-3);
  const std::vector<float> point = Stored(d, &kind);
  EXPECT_EQ(point[0], 10);
  EXPECT_EQ(point[1], 5);
  // The links were made again from the elements: no point was added, and
  // every moved end joins point 2 where it lies now.
  EXPECT_EQ(AllCount(), 4);
  const std::vector<EasyGradeLink>& links = EasyGradeStateGet().links;
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].start, 1);
  EXPECT_EQ(links[0].end, 2);
  EXPECT_EQ(links[1].start, 2);
  EXPECT_EQ(links[2].start, 2);
  EXPECT_EQ(links[3].start, 2);
  EXPECT_EQ(links[3].end, 2);
  for (const EasyGradeLink& l : links) EXPECT_EQ(l.piece, 1);
}

TEST_F(Commands, PointEditRefusesAPointWithoutNumberAndAMoveThatShrinksAnElement) {
  const int16_t a = Line(0, 0, 10, 0);
  ASSERT_EQ(Register(a), 0);
  EasyGradeStateGet().points[1].number = 5;
  struct Case {
    PointF pick, to;
    const char* box;
  } cases[] = {
      {{0, 0}, {3, 3}, "Grading point: This point has no number."},
      {{10, 0}, {0, 0.0005f}, "Grading point: An element there would shrink to a point."},
  };
  for (const Case& k : cases) {
    boxes_.clear();
    PointAnswers({{k.pick}});
    input_.pointFrom = [to = k.to](float, float, const char*) {
      return geometry::PointValueMake(to.x, to.y);
    };
    ASSERT_EQ(EasyGradePointEdit(), 0);
    input_.pointFrom = nullptr;
    EXPECT_EQ(boxes_, (std::vector<std::string>{k.box})) << k.box;
    // Nothing moved.
    EXPECT_EQ(Point(1).x, 0);
    EXPECT_EQ(Point(2).x, 10);
    int16_t kind = 0;
    const std::vector<float> line = Stored(a, &kind);
    EXPECT_EQ(std::vector<float>(line.begin(), line.begin() + 4),
              (std::vector<float>{0, 0, 10, 0}));
  }
}

// The seam lines are greyed while easy-order grading runs: the first command
// remembers their colours and the end puts them back, though other commands
// ran in between.
TEST_F(Commands, TheSeamColoursGreyedAtTheStartComeBackAtTheEnd) {
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  display::ViewSizesShow(1, 1, 1, 1);
  const int16_t edge = Line(0, 0, 10, 0);
  const int16_t seamLine = Line(0, -1, 10, -1);
  seams::SeamAllowanceRecord r;
  r.Clear();
  r.size = 1;
  r.colour = 3;
  r.count = 1;
  r.edge[0] = edge;
  r.seamLine[0] = seamLine;
  r.direction[0] = 1;
  seams::EntryOwnerWrite(seamLine, seams::kOwnerCodeSeam, 0, seamLine);
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, r);
  ASSERT_GT(record, 0);
  int16_t line = seamLine;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &line, 3, nullptr, nullptr);
  auto recordColour = [record] {
    seams::SeamAllowanceRecord stored;
    EXPECT_TRUE(seams::SeamRecordRead(record, stored));
    return stored.colour;
  };
  auto lineColour = [seamLine] {
    seams::EntryKeys k;
    EXPECT_TRUE(seams::EntryKeysRead(seamLine, k));
    return k.colour;
  };
  ASSERT_EQ(lineColour(), 3);

  EasyGradeReset(kResetInactive);
  EasyGradeCommand(12, 1);  // started: the marks shown
  EXPECT_EQ(recordColour(), 0) << "greyed while easy-order grading runs";
  EXPECT_EQ(lineColour(), 0);
  EasyGradeCommand(12, 2);
  EXPECT_EQ(lineColour(), 0) << "a later command remembers nothing anew";
  EasyGradeEndScreenRunnerSet(+[]() -> int16_t { return kEndFinish; });
  EasyGradeCommand(13, 1);
  EasyGradeEndScreenRunnerSet(nullptr);
  EXPECT_EQ(EasyGradeStateGet().active, 0);
  EXPECT_EQ(recordColour(), 3) << "the colour from before the start";
  EXPECT_EQ(lineColour(), 3);
}

int gPaneRedraws = 0;
int16_t gFlagAtRedraw = -1;

TEST_F(Commands, TheEndDrawsTheMacroPaneOnceAfterEachSeamDisplayWhileRecording) {
  struct Case {
    int16_t mode, runState, flag;
    int redraws;  // of the pane, one after each of the two seam display calls
  } cases[] = {
      {store::kMacroOn, store::kMacroRecording, 0, 2},
      {store::kMacroOn, store::kMacroRecording, 1, 0},  // held back by another: left to it
      {store::kMacroOn, store::kMacroPlaying, 0, 0},
      {store::kMacroOff, store::kMacroRecording, 0, 0},
  };
  EasyGradeMacroPaneRedrawSet(+[] {
    ++gPaneRedraws;
    gFlagAtRedraw = store::MacroState().internalRun;
  });
  const store::MacroStateRecord before = store::MacroState();
  EasyGradeEndScreenRunnerSet(+[]() -> int16_t { return kEndFinish; });
  for (const Case& c : cases) {
    EasyGradeReset(kResetInactive);
    store::MacroState().mode = c.mode;
    store::MacroState().runState = c.runState;
    store::MacroState().internalRun = c.flag;
    gPaneRedraws = 0;
    gFlagAtRedraw = -1;
    EasyGradeCommand(13, 1);  // started, then ended by the end screen
    EXPECT_EQ(EasyGradeStateGet().active, 0);
    EXPECT_EQ(gPaneRedraws, c.redraws) << c.mode << " " << c.runState << " " << c.flag;
    if (c.redraws > 0) {
      EXPECT_EQ(gFlagAtRedraw, 0) << "the pane is drawn with its refresh free";
    }
    EXPECT_EQ(store::MacroState().internalRun, c.flag) << "the flag as it was";
  }
  EasyGradeMacroPaneRedrawSet(nullptr);
  EasyGradeEndScreenRunnerSet(nullptr);
  store::MacroState() = before;
}

}  // namespace
}  // namespace easyorder
