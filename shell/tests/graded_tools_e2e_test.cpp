// End-to-end runs of the graded tools from the window. Grading lines from a
// size table: a kind-4 table made, filled and constructed on a piece.
// Coordinate grading:
// two lines graded into sizes 1 to 3, their ends registered and numbered
// ("cg"), then the shared end edited size by size in the table ("cge"); the
// script of grading/tests/e2e types its points and what the run leaves is
// read with the store library. The view shows (-5, -5) to (126, 84): world (x, y) lies at about
// pixel (78.5 + 5.3 x, 597.5 - 5.3 y).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "grading/points/grading_point.h"
#include "grading/tests/graded_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace graded_tools_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

// A program run on a pattern that `Lines` draws, in the view of the
// scripts, saved as the pattern `name` with current size `current`.
class GradedToolsRun : public programrun::ProgramRunTest {
 protected:
  GradedToolsRun(const char* stem, const char* name) : ProgramRunTest(stem), name_(name) {}
  virtual void LinesDraw() = 0;
  virtual int16_t CurrentSize() const = 0;
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    LinesDraw();
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::DrawAttrsCurrent().size = CurrentSize();
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, name_, previous_);
  }
  void Run(const std::string& script) {
    ScriptTextRun(script, programrun::ScriptTextRead(kGrading / "e2e" / script),
                  {home_ + "/patterns/" + name_ + ".pan"}, 120);
  }

  std::string home_;
  const char* name_;
};

class CoordGradeEndToEnd : public GradedToolsRun {
 protected:
  CoordGradeEndToEnd() : GradedToolsRun("coordgrade", "coord") {}
  // Size s: A (10,10)-(40+3s,10) and B up from A's end to (40+3s, 40+3s).
  void LinesDraw() override {
    for (int16_t s = 1; s <= 3; ++s) {
      const float w = 40.0f + 3 * s;
      a_[s] = gradingtest::Line(10, 10, w, 10, s);
      b_[s] = gradingtest::Line(w, 10, w, w, s);
    }
  }
  int16_t CurrentSize() const override { return 2; }

  std::map<int16_t, std::vector<float>> Lines() {
    std::map<int16_t, std::vector<float>> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t, store::ElementScratchBuffers& sc) {
      out[n] = {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  // The lines left after the run against their expected ends.
  struct LineCase {
    const char* what;
    int16_t n;
    std::vector<float> want;
  };
  template <size_t N>
  void LinesExpect(const LineCase (&cases)[N]) {
    const auto lines = Lines();
    for (const auto& c : cases) {
      ASSERT_TRUE(lines.count(c.n)) << c.what;
      for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(lines.at(c.n)[i], c.want[i], 1e-3) << c.what << i;
    }
  }

  int16_t a_[4] = {}, b_[4] = {};
};

TEST_F(CoordGradeEndToEnd, TheSharedEndMovesBothLinesInTheEditedSizeOnly) {
  Run("coord-edit.txt");
  const LineCase cases[] = {
      {"A size 3: its end moved by (1, 2)", a_[3], {10, 10, 50, 12}},
      {"B size 3: its start with it", b_[3], {50, 12, 49, 49}},
      {"A size 1 as it was", a_[1], {10, 10, 43, 10}},
      {"B size 2 as it was", b_[2], {46, 10, 46, 46}},
  };
  LinesExpect(cases);
  // The point numbers are drawn over the pattern after registering.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/numbered.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{0, 60, 800, 700})), 500);
}

// The shared end's numbers cleared in a box ("cgx") and given back by hand
// ("cgn": the point of size 2, then a box round each counterpart), then two
// points edited in one table ("cge"): the shared end's size-3 y offset 0
// made 2, B's end's size-1 x offset -3 made -4.
TEST_F(CoordGradeEndToEnd, NumbersClearedAndGivenByHandThenTwoPointsEdited) {
  Run("coord-hand.txt");
  const LineCase cases[] = {
      {"A size 3: its end up by 2", a_[3], {10, 10, 49, 12}},
      {"B size 3: its start with it", b_[3], {49, 12, 49, 49}},
      {"B size 1: its end left by 1", b_[1], {43, 10, 42, 43}},
      {"A size 1 as it was", a_[1], {10, 10, 43, 10}},
      {"B size 2 as it was", b_[2], {46, 10, 46, 46}},
  };
  LinesExpect(cases);
}

// Offsets from a base point ("cgr"): base B's end (46, 46), A's start
// (10, 10) left of and below it; raising its size-1 x offset by 1 moves it 1
// further left. Then aligned along y ("cgay") with the base A's start and
// the point B's end: in size 1 B's end goes onto the 45-degree line through
// the moved base (9, 10); size 3 lies on its line already.
TEST_F(CoordGradeEndToEnd, OffsetsFromTheBaseThenAlignedAlongY) {
  Run("coord-base.txt");
  const LineCase cases[] = {
      {"A size 1: its start 1 further left", a_[1], {9, 10, 43, 10}},
      {"B size 1: its end onto the base's direction", b_[1], {43, 10, 43, 44}},
      {"A size 3 as it was", a_[3], {10, 10, 49, 10}},
      {"B size 3 as it was", b_[3], {49, 10, 49, 49}},
  };
  LinesExpect(cases);
  // The table screen as the user saw it.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/table.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{0, 60, 500, 300})), 500);
}

// The same lines but B of size 3 leaning to (55, 49): aligned along x with
// the base A(10,10) in the direction base to point of size 2 (45 degrees),
// its end moves to (49, 49); size 1 lies on that direction already.
class CoordAlignEndToEnd : public CoordGradeEndToEnd {
 protected:
  void LinesDraw() override {
    for (int16_t s = 1; s <= 3; ++s) {
      const float w = 40.0f + 3 * s;
      a_[s] = gradingtest::Line(10, 10, w, 10, s);
      b_[s] = gradingtest::Line(w, 10, s == 3 ? 55 : w, w, s);
    }
  }
};

TEST_F(CoordAlignEndToEnd, AlignAlongXMovesOnlyTheSizeOffTheBaseDirection) {
  Run("coord-align.txt");
  const LineCase cases[] = {
      {"B size 3: its end onto the base's direction", b_[3], {49, 10, 49, 49}},
      {"A size 3 as it was", a_[3], {10, 10, 49, 10}},
      {"B size 1 as it was", b_[1], {43, 10, 43, 43}},
  };
  LinesExpect(cases);
}

// Graded measurement ("gms") with the current size 2, so that slots 1 to 3
// are sizes 1 to 3. In size s: a level line H (10,30)-(60+2s,30), a level
// line H2 (10,35)-(60+2s,35) and two slanted cuts, C1 (15,20)-(25,40) and
// C2 (45+2s,20)-(55+2s,40). Measurements 1 and 2 take H between C1 and C2,
// measurement 3 takes H2 between them; the script chooses the three slots,
// picks size by size and shows the results.
class GradedMeasureEndToEnd : public GradedToolsRun {
 protected:
  GradedMeasureEndToEnd() : GradedToolsRun("gradedmeasure", "measure") {}
  void LinesDraw() override {
    for (int16_t s = 1; s <= 3; ++s) {
      const float w = 2.0f * s;
      gradingtest::Line(10, 30, 60 + w, 30, s);
      gradingtest::Line(10, 35, 60 + w, 35, s);
      gradingtest::Line(15, 20, 25, 40, s);
      gradingtest::Line(45 + w, 20, 55 + w, 40, s);
    }
  }
  int16_t CurrentSize() const override { return 2; }
};

TEST_F(GradedMeasureEndToEnd, ThreeMeasurementsInThreeSizeSlots) {
  Run("measure-three.txt");
  const std::string work = programrun::WorkFolderOf(home_);
  for (const char* shot : {"form.png", "picked.png"}) {
    const picturetest::Pixels p = picturetest::Load(work + "/" + shot);
    EXPECT_GT(picturetest::Drawn(picturetest::Crop(p, platform::ui::Rect{0, 60, 800, 700})), 500)
        << shot;
  }
  // The results of slots 1 to 3 as the user sees them, against the reviewed
  // picture. Worked out by hand: H lies at y 29.2 once moved 0.8 towards
  // the reference point (20, 15), C1 moved 1 and C2 0.8 towards it meet it
  // at x 20.718 and 48.706 + 2s, so measurements 1 and 2 read 27.988 + 2s;
  // measurement 3 (H2 at 34.2, C1 unmoved at 22.1, C2 moved 0.8 at
  // 51.206 + 2s) reads 29.106 + 2s, and the last row 1.118.
  const picturetest::Pixels results = picturetest::Load(work + "/results.png");
  picturetest::ExpectLikeReference(
      picturetest::Crop(results, platform::ui::Rect{30, 258, 272, 390}),
      "graded_measure_results.png", 40);
}

// Grading lines from a size table, kind 4 ("gp4"), on a six-sided piece
// drawn in size 5 (the current size): a new table, the step 1 a size typed
// for column 1 on the setup form, the nine shown sizes marked on the table
// form, the plain construction chosen (option o2 = 2), the named set "A"
// typed, the table filled, and the piece boxed (typed corners): six control
// lines grade it, the table saved in the kind's file and the set.
class TableLinesEndToEnd : public GradedToolsRun {
 protected:
  TableLinesEndToEnd() : GradedToolsRun("tablelines", "tables") {}
  void LinesDraw() override {
    const float c[6][2] = {{10, 10}, {70, 10}, {70, 60}, {55, 80}, {20, 82}, {10, 70}};
    for (int i = 0; i < 6; ++i)
      gradingtest::Line(c[i][0], c[i][1], c[(i + 1) % 6][0], c[(i + 1) % 6][1], 5);
  }
  int16_t CurrentSize() const override { return 5; }

  // The grading points stored (element kind 4 in size 200): their type and
  // the size-7 amount of each row.
  std::vector<std::pair<int16_t, std::vector<float>>> Points() {
    std::vector<std::pair<int16_t, std::vector<float>>> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    std::vector<int16_t> labels;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindValueLabel && sc.attrs[0] == grading::kGradingMarkSize)
        labels.push_back(n);
    });
    for (const int16_t n : labels) {
      grading::GradingPointRecord r;
      if (grading::GradingPointLoad(n, r) != grading::kPointRead) continue;
      std::vector<float> rows;
      for (int i = 0; i < r.rowCount; ++i) rows.push_back(r.values[i][6]);
      out.emplace_back(r.kind, rows);
    }
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  // Kind 3 with column 7 filled by a step of 1 a size from size 5: the
  // points stored are `count` lines 9, y lines whose size-7 amount is
  // (7 - 5) / 5 at both ends (z all 0: x at both ends).
  void Lines9Expect(size_t count) {
    const auto points = Points();
    ASSERT_EQ(points.size(), count);
    for (const auto& [type, rows] : points) {
      EXPECT_EQ(type, 2);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_NEAR(rows[0], 0.4f, 1e-4);
      EXPECT_NEAR(rows[1], 0.4f, 1e-4);
    }
  }

  // The lines left in each size.
  std::map<int16_t, int> LinesPerSize() {
    std::map<int16_t, int> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine) ++out[sc.attrs[0]];
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }
};

TEST_F(TableLinesEndToEnd, APlainKind4TableGradesThePieceWithSixLines) {
  Run("tables-kind4.txt");
  const auto points = Points();
  ASSERT_EQ(points.size(), 6u);
  // Δ1 = 2 in size 7: x lines 5, 6, 7 and y lines 5, 6, 7 carry Δ1 / 2,
  // -Δ1 / 2 and Δ1 / 2 at both ends.
  const float want[6] = {1, -1, 1, 1, -1, 1};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(points[i].first, i < 3 ? 1 : 2) << i;
    ASSERT_EQ(points[i].second.size(), 2u) << i;
    EXPECT_NEAR(points[i].second[0], want[i], 1e-4) << i;
    EXPECT_NEAR(points[i].second[1], want[i], 1e-4) << i;
  }
  const std::string settings = programrun::SettingsFolderOf(home_);
  EXPECT_EQ(fs::file_size(settings + "/$$sktemp.par"), 4776u);
  EXPECT_EQ(fs::file_size(settings + "/$A.par"), 4776u);
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/graded.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{0, 60, 800, 700})), 500);

  // Then graded by the lines: the piece's six sides in every size the
  // amounts mark, the stack drawn as reviewed.
  const std::map<int16_t, int> lines = LinesPerSize();
  EXPECT_EQ(lines.size(), 9u);
  for (const auto& [size, count] : lines) EXPECT_EQ(count, 6) << "size " << size;
  const picturetest::Pixels stack =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/stack.png");
  picturetest::ExpectLikeReference(picturetest::Crop(stack, platform::ui::Rect{60, 100, 520, 600}),
                                   "table_lines_stack.png", 40);
}

// A named set saved and read back: the kind's own file loses its marks in a
// second run, so that a third run constructs nothing; the set read on the
// setup form in a fourth brings them back, and its construction grades the
// piece with six lines.
TEST_F(TableLinesEndToEnd, ANamedSetIsReadBackFromTheSetupForm) {
  Run("tables-set.txt");
  const auto points = Points();
  ASSERT_EQ(points.size(), 6u);
  EXPECT_NEAR(points[0].second[0], 1.0f, 1e-4);
  EXPECT_EQ(fs::file_size(programrun::SettingsFolderOf(home_) + "/$A.par"), 4776u);
}

// Kind 1 ("gp1") on both pieces, layouts 1 and 2: only column 4 changes, so
// each piece gets lines 1 (x = Δ4 / 2) and 2 (x = -Δ4 / 2); in size 7 1 and
// -1, at both ends.
TEST_F(TableLinesEndToEnd, Kind1GradesBothPiecesWithLines1And2) {
  Run("tables-kind1.txt");
  const auto points = Points();
  ASSERT_EQ(points.size(), 4u);
  const float want[4] = {1, -1, 1, -1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i].first, 1) << i;
    ASSERT_EQ(points[i].second.size(), 2u) << i;
    EXPECT_NEAR(points[i].second[0], want[i], 1e-4) << i;
    EXPECT_NEAR(points[i].second[1], want[i], 1e-4) << i;
  }
}

// Kind 2 ("gp2") with the curve-length rewrite: layout 1 makes four x lines
// (columns 1 and 5 change) and no y line has an amount.
TEST_F(TableLinesEndToEnd, Kind2WithTheCurveLengthRewriteMakesFourXLines) {
  Run("tables-kind2.txt");
  const auto points = Points();
  ASSERT_EQ(points.size(), 4u);
  for (const auto& [type, rows] : points) {
    EXPECT_EQ(type, 1);
    EXPECT_EQ(rows.size(), 3u) << "start, middle and end rows";
  }
  EXPECT_EQ(fs::file_size(programrun::SettingsFolderOf(home_) + "/$$stemp.par"), 4776u);
}

// Kind 3 ("gp3") on the same piece: column 7 filled with a step of 1 a
// size, the default five lines 9 share its change: in size 7 each carries
// (7 - 5) / 5; no other line has an amount, and piece 2 is declined.
TEST_F(TableLinesEndToEnd, Kind3SharesColumn7AmongItsFiveLines9) {
  Run("tables-kind3.txt");
  Lines9Expect(5);
  EXPECT_EQ(fs::file_size(programrun::SettingsFolderOf(home_) + "/$$ptemp.par"), 4776u);
}

// Kind 3 with both pieces boxed, piece 2 in layout 2 (a new table's o1):
// its own five lines 9 across the piece from its right edge, carrying
// column 7's change as piece 1's do (family 5: Δ7 / n), so ten in all.
TEST_F(TableLinesEndToEnd, Kind3BothPiecesMakeFiveLines9Each) {
  Run("tables-kind3-both.txt");
  Lines9Expect(10);
}

}  // namespace
}  // namespace graded_tools_e2e_cases
}  // namespace shell
