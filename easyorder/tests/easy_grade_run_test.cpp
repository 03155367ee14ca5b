// The rule run over sizes: a full run building a graded copy of every
// registered element in each chosen size (none in the base size), the step
// modes with their caret, the errors reported by line number, the point
// check, and the end screen's undo, which takes back only what the runs
// made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/run/easy_grade_run_screens.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "files/size_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/work_file.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;
using geometry::PointF;

// The rule lines and the caret the run reads in place of the editor.
std::vector<std::string> gLines;
int gCaret = 1;
std::vector<int16_t> gChosen;
int16_t gChoice = kRunChoiceAll;
int16_t gLimit = 0;

const EasyGradeRunLines kLines{
    [] { return static_cast<int>(gLines.size()); },
    [](int n) {
      return n >= 1 && n <= static_cast<int>(gLines.size()) ? gLines[static_cast<size_t>(n - 1)]
                                                            : std::string();
    },
    [] { return gCaret; },
    [](int n) { gCaret = std::min(std::max(n, 1), static_cast<int>(gLines.size()) + 1); }};

int16_t Screen(EasyGradeRun& run) {
  for (int16_t p : gChosen) run.chosen[static_cast<size_t>(p - 1)] = 1;
  run.lineLimit = gLimit;
  return gChoice;
}

class RuleRun : public EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    grading::CheckSheetClear(grading::kEasyOrderSheet);
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t = files::SizeCodeTable{};
    t.first = 41;
    t.last = 45;  // positions 1 to 5; the base size 43 is position 3
    display::SizeListBuild(0);
    store::DrawAttrsCurrent().size = 43;
    gLines.clear();
    gCaret = 1;
    gChosen.clear();
    gChoice = kRunChoiceAll;
    gLimit = 0;
    EasyGradeRunLinesSet(&kLines);
    EasyGradeRunScreenRunnerSet(Screen);
  }
  void TearDown() override {
    EasyGradeRunLinesSet(nullptr);
    EasyGradeRunScreenRunnerSet(nullptr);
    EasyGradeEndScreenRunnerSet(nullptr);
    grading::CheckSheetClear(grading::kEasyOrderSheet);
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    display::SizeListBuild(0);
    EasyGradeTest::TearDown();
  }
  static void Number(PointF at, int16_t number) {
    for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i) {
      const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
      if (std::hypot(p.x - at.x, p.y - at.y) < 1e-3) {
        EasyGradePointArgs a;
        a.index = i;
        a.number[0] = number;
        ASSERT_EQ(EasyGradePointSet(kPointNumberSet, a), 0);
        return;
      }
    }
    FAIL() << "no point at " << at.x << ", " << at.y;
  }
  // Two pieces' edges: 1 (0,0)-(10,0) from point -1 to -2, 2 (10,0)-(10,8)
  // from -2 to -3; the item W with 1 in size 44 and 2 in size 45.
  void Pattern() {
    edges_[0] = Line(0, 0, 10, 0);
    edges_[1] = Line(10, 0, 10, 8);
    ASSERT_EQ(Register(edges_[0], 0), 0);
    ASSERT_EQ(Register(edges_[1], 0), 0);
    Number({0, 0}, -1);
    Number({10, 0}, -2);
    Number({10, 8}, -3);
    char name[12], code[8];
    std::memset(name, ' ', 12);
    std::memset(code, ' ', 8);
    name[0] = code[0] = 'W';
    int16_t kind = 0, mark = 1;
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
    ASSERT_EQ(EasyGradeItemOp(kItemInsert, &kind, &mark, name, code, record.data(), 0), 0);
    EasyGradeValueSet(0, 44, 1);
    EasyGradeValueSet(0, 45, 2);
  }
  static std::vector<PointF> Geometry(int16_t n) {
    EasyGradeShape shape;
    if (!EasyGradeElementShape(n, shape)) return {};
    return shape.points;
  }
  // The size of a live element (-1 for a deleted one).
  static int16_t SizeOf(int16_t n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) != 0) return -1;
    return size;
  }
  static int16_t MasterOf(int16_t n) {
    int16_t master = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &master);
    return master;
  }
  // The elements of a size, in number order.
  static std::vector<int16_t> InSize(int16_t size) {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
      if (SizeOf(n) == size) out.push_back(n);
    return out;
  }
  std::vector<std::string> Boxes() const { return boxes_; }
  int16_t edges_[2] = {};
};

TEST_F(RuleRun, AFullRunBuildsAGradedCopyOfEachElementInEveryChosenSize) {
  Pattern();
  gLines = {"p2 = W, 0", "p3 = P2, 0, W"};
  gChosen = {4, 5};
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  EXPECT_EQ(EasyGradeStateGet().active, kRunIdle);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"INFO: The rules have run for the chosen sizes."}));
  EXPECT_TRUE(InSize(42).empty());
  EXPECT_EQ(InSize(SizeOf(edges_[0])), (std::vector<int16_t>{edges_[0], edges_[1]}));
  for (int16_t size : {44, 45}) {
    SCOPED_TRACE(size);
    const float w = static_cast<float>(size - 43);
    const std::vector<int16_t> copies = InSize(size);
    ASSERT_EQ(copies.size(), 2u);
    // Each copy is a graded copy of its base element, its base the head
    // of its own group, on the moved points.
    EXPECT_EQ(MasterOf(copies[0]), edges_[0]);
    EXPECT_EQ(MasterOf(copies[1]), edges_[1]);
    EXPECT_EQ(MasterOf(edges_[0]), edges_[0]);
    const std::vector<PointF> a = Geometry(copies[0]), b = Geometry(copies[1]);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(a[0].x, 0, 1e-4);
    EXPECT_NEAR(a[1].x, 10 + w, 1e-4);
    EXPECT_NEAR(b[0].x, 10 + w, 1e-4);
    EXPECT_NEAR(b[1].x, 10 + w, 1e-4);
    EXPECT_NEAR(b[1].y, 8 + w, 1e-4);
  }
  EXPECT_EQ(EasyGradeStateGet().run.outputs.size(), 4u);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 43);
  // A new run cannot start while one steps; a step outside stepping beeps.
  EXPECT_EQ(EasyGradeRuleRun(kRuleRunStep), 1);
}

TEST_F(RuleRun, OnlyTheBaseSizeRunsTheLinesOnceAndBuildsNothing) {
  Pattern();
  EasyGradeValueSet(0, 43, 0);
  gLines = {"W = 81"};
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
  EXPECT_FLOAT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).values[0][42], 81);
}

TEST_F(RuleRun, ErrorsAreReportedByTheirFirstLineOrZeroForACopyFailure) {
  Pattern();
  gLines = {"p2 = W, 0", "W = W + 1", "p2 = nosuch(1)", "p2 = nosuch(2)"};
  gChosen = {4};
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(" Error Step = 3 "), std::string::npos) << Boxes()[0];
  // No element links: the lines run, only the copies fail.
  boxes_.clear();
  EasyGradeStateGet().links.clear();
  gLines = {"W = 3"};
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(" Error Step = 0 "), std::string::npos) << Boxes()[0];
}

TEST_F(RuleRun, StepsRunOneRuleEachAndFinishTheSizeAfterTheLast) {
  Pattern();
  gLines = {"p2 = W, 0", "; a comment", "x", "p3 = P2, 0, W"};
  gChosen = {4};
  gChoice = kRunChoiceStep;
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  EXPECT_EQ(EasyGradeStateGet().active, kRunStepping);
  EXPECT_EQ(gCaret, 1);
  EXPECT_EQ(EasyGradeRuleRun(kRuleRunStart), 1);  // refused while stepping
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStep), 0);
  EXPECT_EQ(gCaret, 2);
  // The comment and the one-character line run in the same step as the
  // rule behind them, which is the last: the size is finished.
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStep), 0);
  EXPECT_EQ(gCaret, 5);
  EXPECT_EQ(EasyGradeStateGet().active, kRunIdle);
  EXPECT_EQ(InSize(44).size(), 2u);
  EXPECT_EQ(EasyGradeRuleRun(kRuleRunStep), 1);
}

TEST_F(RuleRun, FirstLinesThenTheRest) {
  Pattern();
  gLines = {"p2 = W, 0", "W = W + 1", "p3 = P2, 0, W"};
  gChosen = {5};
  gChoice = kRunChoiceFirstLines;
  gLimit = 2;
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  EXPECT_EQ(EasyGradeStateGet().active, kRunStepping);
  EXPECT_EQ(gCaret, 3);
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunRest), 0);
  EXPECT_EQ(EasyGradeStateGet().active, kRunIdle);
  const std::vector<int16_t> copies = InSize(45);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NEAR(Geometry(copies[1])[1].y, 8 + 3, 1e-4);  // W was 2, then 3
  // A limit of 0 runs nothing.
  gLimit = 0;
  EXPECT_EQ(EasyGradeRuleRun(kRuleRunStart), 1);
}

TEST_F(RuleRun, ThePointCheckStopsAFullRun) {
  const struct {
    std::vector<int16_t> numbers;
    const char* key;
    int reported;
  } cases[] = {{{-5, -5}, "two main points", 5}, {{7, 7}, "no main point", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EasyGradeStateGet() = EasyGradeState{};
    EasyGradeReset(kResetAll);
    boxes_.clear();
    PointAdd(c.numbers[0], 0, 0);
    PointAdd(c.numbers[1], 5, 0);
    EXPECT_EQ(EasyGradePointCheck(), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(c.key), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find(" Error Point no = " + std::to_string(c.reported) + " "),
              std::string::npos)
        << Boxes()[0];
    gLines = {"W = 1"};
    gChosen = {4};
    boxes_.clear();
    EXPECT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
    EXPECT_EQ(Boxes().size(), 1u) << "the check's box only: nothing ran";
  }
  // More than 2,000 numbers are all checked.
  EasyGradeStateGet() = EasyGradeState{};
  EasyGradeReset(kResetAll);
  boxes_.clear();
  for (int16_t n = 1; n <= 2100; ++n) PointAdd(static_cast<int16_t>(-n), n, 0);
  PointAdd(2050, 0, 1);
  PointAdd(2099, 0, 2);
  EXPECT_EQ(EasyGradePointCheck(), 0);
  PointAdd(-2099, 0, 3);
  EXPECT_EQ(EasyGradePointCheck(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("= 2099 "), std::string::npos);
}

TEST_F(RuleRun, TheUndoTakesBackOnlyWhatTheRunsMade) {
  Pattern();
  // A graded size the pattern had before easy-order grading.
  int16_t attrs[store::kAttrCount] = {44, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  sc.rec[0] = 0, sc.rec[1] = 20, sc.rec[2] = 5, sc.rec[3] = 20;
  int16_t earlier = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &earlier), 0);
  gLines = {"p2 = W, 0"};
  gChosen = {4, 5};
  ASSERT_EQ(EasyGradeRuleRun(kRuleRunStart), 0);
  ASSERT_EQ(InSize(45).size(), 2u);
  EasyGradeEndScreenRunnerSet(+[]() -> int16_t { return kEndUndo; });
  EXPECT_EQ(EasyGradeEndScreen(), 0);
  EXPECT_EQ(InSize(44), (std::vector<int16_t>{earlier}));
  EXPECT_TRUE(InSize(45).empty());
  EXPECT_EQ(InSize(SizeOf(edges_[0])), (std::vector<int16_t>{edges_[0], edges_[1]}));
  EXPECT_EQ(EasyGradeStateGet().active, 1);
  EasyGradeEndScreenRunnerSet(+[]() -> int16_t { return kEndFinish; });
  EXPECT_EQ(EasyGradeEndScreen(), 1);
}

}  // namespace
}  // namespace easyorder
