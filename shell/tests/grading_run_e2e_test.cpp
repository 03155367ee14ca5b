// End-to-end runs of "Grade sizes" of the Grading menu on the graded piece
// of the grading tests (grading/tests/graded_piece.h), drafted in base size
// 43 with its origin at (15, 35) and graded into sizes 42 and 44, with the
// view showing (-5, -5) to (126, 84) and every size. The scripts of
// grading/tests/e2e click at measured pixels (world (x, y) lies at about
// pixel (78.5 + 5.3 x, 597.5 - 5.3 y)). What the runs leave is read with
// the store library.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "grading/points/grading_point.h"
#include "grading/tests/graded_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace grading_run_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

constexpr int16_t kBase = 43;

class GradingRunEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingRunEndToEnd() : ProgramRunTest("graderun") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    PatternMake();
  }

  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    piece_ = gradingtest::GradedPieceBuild(kBase, {15, 35}, false, reach_);
    if (pairs_) {
      // A short construction line across L1 three quarters along it, both
      // of owner code 4: a line pair the run keeps.
      shortLine_ = gradingtest::Line(30, 34, 30, 37, kBase);
      int16_t code = 4;
      for (int16_t n : {piece_.l1, shortLine_})
        store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &code);
    }
    if (secondPiece_) {
      // A small piece of its own on the right: one line across an x line.
      second_ = gradingtest::Line(100, 30, 115, 30, kBase);
      gradingtest::GradingPoint(grading::kGradingXLine, {{108, 25}, {108, 50}},
                                {{kBase - 1, {-1, 0}}, {kBase + 1, {1, 0}}});
    }
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::DrawAttrsCurrent().size = kBase;
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "graded", previous_);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/graded.pan"}, 120);
  }

  // Every live element the run left: number -> (kind, size, master).
  struct Left {
    int16_t kind = 0, size = 0, master = 0;
    std::vector<float> rec;
  };
  std::map<int16_t, Left> Elements() {
    std::map<int16_t, Left> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Left l;
      l.kind = kind;
      l.size = sc.attrs[store::kAttrSize];
      int16_t k = 0, s = 0, m = 0;
      store::ElementKindOf(n, &k, &s, &m);
      l.master = m;
      l.rec.assign(sc.rec, sc.rec + 4);
      out[n] = l;
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  // The copies of a base element: size -> their numbers.
  static std::map<int16_t, std::vector<int16_t>> CopiesOf(const std::map<int16_t, Left>& all,
                                                          int16_t base) {
    std::map<int16_t, std::vector<int16_t>> out;
    for (const auto& [n, l] : all)
      if (n != base && l.master == base) out[l.size].push_back(n);
    return out;
  }

  // The graded positions worked out by hand for the piece at the origin
  // (grading/tests/grading_run_test.cpp), moved by the origin.
  void ExpectGraded(const std::map<int16_t, Left>& all) {
    const float ox = 15, oy = 35;
    struct Expect {
      const char* what;
      int16_t base, size;
      std::vector<float> rec;
    } cases[] = {
        {"L1", piece_.l1, 44, {0, 0, 21, 0}},
        {"L1", piece_.l1, 42, {0, 0, 19, 0}},
        {"L2", piece_.l2, 44, {21, 0, 21, 32}},
        {"L2", piece_.l2, 42, {19, 0, 19, 28}},
        {"L3", piece_.l3, 44, {-0.5f, 31, 21, 32}},
        {"L3", piece_.l3, 42, {0.5f, 29, 19, 28}},
        {"curve", piece_.curve, 44, {0, 10, 5.0568644f, 11}},
        {"curve", piece_.curve, 42, {0, 10, 4.9431356f, 11}},
        {"point in the area", piece_.point, 44, {41, 31}},
        {"point in the area", piece_.point, 42, {39, 29}},
        {"point across the oblique line", piece_.farPoint, 44, {73.1213203f, -22.1213203f}},
        {"point across the oblique line", piece_.farPoint, 42, {69, -20}},
    };
    for (const Expect& c : cases) {
      const auto copies = CopiesOf(all, c.base);
      ASSERT_EQ(copies.count(c.size), 1u) << c.what << " size " << c.size;
      ASSERT_EQ(copies.at(c.size).size(), 1u) << c.what << " size " << c.size;
      const Left& l = all.at(copies.at(c.size)[0]);
      for (size_t i = 0; i < c.rec.size(); ++i)
        EXPECT_NEAR(l.rec[i], c.rec[i] + (i % 2 == 0 ? ox : oy), 1e-3) << c.what << " " << i;
    }
    for (int16_t base : {piece_.l1, piece_.l2, piece_.l3, piece_.curve, piece_.arc, piece_.point,
                         piece_.farPoint}) {
      const auto copies = CopiesOf(all, base);
      EXPECT_EQ(copies.size(), 2u) << base;
      EXPECT_EQ(copies.count(kBase), 0u) << "nothing graded into the base size";
      ASSERT_TRUE(all.count(base)) << base;
      EXPECT_EQ(all.at(base).master, base) << "a base element is its own grading group";
    }
    EXPECT_EQ(all.at(piece_.arc).kind, store::kKindCurve) << "the half circle became a curve";
  }

  std::string home_;
  gradingtest::GradedPiece piece_;
  int reach_ = 0;  // sizes graded each side of the base: 0 for 42 and 44 alone
  bool secondPiece_ = false;
  int16_t second_ = 0;
  bool pairs_ = false;
  int16_t shortLine_ = 0;
};

// One area by box with the base point typed: every base element copied into
// sizes 42 and 44 where worked out by hand, and the nested stack drawn.
TEST_F(GradingRunEndToEnd, AreaByBoxWithATypedBasePoint) {
  Run("run-box-typed.txt");
  const std::map<int16_t, Left> all = Elements();
  ExpectGraded(all);
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/box-done.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700})),
            1000);
}

// A typed base point on the box border is refused and asked again; a
// second run replaces the copies of the first: one copy per element and
// size.
TEST_F(GradingRunEndToEnd, BorderBasePointRefusedAndTwoRuns) {
  Run("run-box-outside.txt");
  ExpectGraded(Elements());
}

// One undo takes the whole run back: no copy in any size, and the
// elements of the base size as they were.
TEST_F(GradingRunEndToEnd, OneUndoTakesTheRunBack) {
  Run("run-undo.txt");
  const std::map<int16_t, Left> all = Elements();
  for (int16_t base :
       {piece_.l1, piece_.l2, piece_.l3, piece_.curve, piece_.point, piece_.farPoint}) {
    EXPECT_TRUE(CopiesOf(all, base).empty()) << base;
    ASSERT_TRUE(all.count(base)) << base;
    EXPECT_EQ(all.at(base).size, kBase);
  }
  for (const auto& [n, l] : all) EXPECT_TRUE(l.size == kBase || l.size == 200) << n;
  ASSERT_TRUE(all.count(piece_.arc));
  EXPECT_EQ(all.at(piece_.arc).kind, store::kKindArc) << "the half circle is an arc again";
}

// "Yes" to the elements kept unchanged, and L1 picked: its copies in 42 and
// 44 lie where the base line lies, while the other elements move.
TEST_F(GradingRunEndToEnd, ElementsKeptUnchangedAreCopiedAsTheyAre) {
  Run("run-unchanged.txt");
  const std::map<int16_t, Left> all = Elements();
  const auto copies = CopiesOf(all, piece_.l1);
  for (int16_t size : {42, 44}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(copies.count(size));
    ASSERT_EQ(copies.at(size).size(), 1u);
    const std::vector<float>& rec = all.at(copies.at(size)[0]).rec;
    EXPECT_NEAR(rec[0], 15, 1e-4);
    EXPECT_NEAR(rec[1], 35, 1e-4);
    EXPECT_NEAR(rec[2], 35, 1e-4);
    EXPECT_NEAR(rec[3], 35, 1e-4);
  }
  // L3 (15,65)-(35,65) is graded: its copies moved.
  const auto moved = CopiesOf(all, piece_.l3);
  ASSERT_TRUE(moved.count(44));
  EXPECT_GT(std::fabs(all.at(moved.at(44)[0]).rec[1] - 65.0f), 0.1f);
}

// Areas from the named areas built round the clusters of the pattern, all
// but the one of the lines and the curve pointed away. That area holds of
// the grading points only the point one at (15,65): L3's start moves by its
// amounts, the rest of the area is copied as it is; nothing outside it
// (the arc, the points, the small piece) is graded.
class GradingRunNamedAreas : public GradingRunEndToEnd {
 protected:
  GradingRunNamedAreas() { secondPiece_ = true; }
};

TEST_F(GradingRunNamedAreas, AreasPointedAway) {
  Run("run-named.txt");
  const std::map<int16_t, Left> all = Elements();
  struct Expect {
    const char* what;
    int16_t base, size;
    std::vector<float> rec;
  } cases[] = {
      {"L1", piece_.l1, 44, {15, 35, 35, 35}},    {"L1", piece_.l1, 42, {15, 35, 35, 35}},
      {"L3", piece_.l3, 44, {14.5f, 66, 35, 65}}, {"L3", piece_.l3, 42, {15.5f, 64, 35, 65}},
      {"L2", piece_.l2, 44, {35, 35, 35, 65}},
  };
  for (const Expect& c : cases) {
    const auto copies = CopiesOf(all, c.base);
    ASSERT_EQ(copies.count(c.size), 1u) << c.what << " size " << c.size;
    ASSERT_EQ(copies.at(c.size).size(), 1u) << c.what << " size " << c.size;
    const Left& l = all.at(copies.at(c.size)[0]);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(l.rec[i], c.rec[i], 1e-3) << c.what << " " << i;
  }
  EXPECT_EQ(CopiesOf(all, piece_.curve).size(), 2u);
  for (int16_t left : {piece_.arc, piece_.point, piece_.farPoint, second_})
    EXPECT_TRUE(CopiesOf(all, left).empty()) << "the pointed area of " << left << " is not graded";
}

// Line pairs kept (the fourth option, on as the screen first offers it):
// the short line stands on L1's graded copy three quarters along it, a
// third of it below, instead of being moved whole by the x line (to 31
// and 29).
class GradingRunLinePairs : public GradingRunEndToEnd {
 protected:
  GradingRunLinePairs() { pairs_ = true; }
};

TEST_F(GradingRunLinePairs, TheShortLineFollowsItsPartner) {
  Run("run-box-typed.txt");
  const std::map<int16_t, Left> all = Elements();
  ExpectGraded(all);
  const auto copies = CopiesOf(all, shortLine_);
  for (const auto& [size, x] : {std::pair<int16_t, float>{44, 30.75f}, {42, 29.25f}}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(copies.count(size));
    ASSERT_EQ(copies.at(size).size(), 1u);
    const std::vector<float>& rec = all.at(copies.at(size)[0]).rec;
    const std::vector<float> expected{x, 34, x, 37};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rec[i], expected[i], 1e-3) << i;
  }
}

// The piece graded into the two sizes each side of the base (41 to 45), every
// size shown in its own colour: the nested stack of outlines.
class GradingRunFiveSizes : public GradingRunEndToEnd {
 protected:
  GradingRunFiveSizes() { reach_ = 2; }
};

TEST_F(GradingRunFiveSizes, TheSizesNestInTheirColours) {
  // Size colours on (value 107 = 2): each size drawn in its colour.
  int16_t colours[107] = {};
  for (int s = 1; s <= 105; ++s) colours[s - 1] = static_cast<int16_t>((s - 1) % 15 + 1);
  colours[105] = 1;
  colours[106] = 2;
  const std::string settings = programrun::SettingsFolderOf(home_);
  fs::create_directories(settings);
  ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, (settings + "/$$scolor.par").c_str(), nullptr,
                                    0, nullptr, 0, 0, colours, 107),
            0);
  Run("run-box-typed.txt");
  const std::map<int16_t, Left> all = Elements();
  const auto copies = CopiesOf(all, piece_.l1);
  for (int16_t size : {41, 42, 44, 45}) {
    ASSERT_TRUE(copies.count(size)) << size;
    EXPECT_EQ(copies.at(size).size(), 1u) << size;
  }
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/box-done.png");
  picturetest::ExpectLikeReference(picturetest::Crop(whole, platform::ui::Rect{60, 120, 640, 560}),
                                   "grading_run_five_sizes.png", 60);
}

}  // namespace
}  // namespace grading_run_e2e_cases
}  // namespace shell
