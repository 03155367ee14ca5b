// The rule language: reading and evaluating lines (operators, signs,
// functions, value and point rules, the point check), the point functions
// on circles and lines, the sub points that follow their main point, and
// the faults it mends (results that are not finite, point numbers out of
// range, names too long, a full variable list).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/easy_grade_work.h"
#include "easyorder/tests/easy_grade_fixture.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;
using geometry::PointF;

constexpr int kFails = 1;
constexpr float kNone = NAN;  // a line that succeeds with no value asserted

class RuleLines : public EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    PointAdd(1, 0, 0);
    PointAdd(2, 10, 0);
    PointAdd(3, 10, 10);
    PointAdd(7, 0, 10);
    PointAdd(-12, 5, 5);
    PointAdd(12, 5, 6);  // a sub point of 12
    PointAdd(4, 20, 0);
    PointAdd(5, 30, 30);  // the target of the point functions
    Item("B2", 3);
    Item("W", 1.5f);
    EasyGradeMeasuresLoad(1);
  }
  static void Item(const char* tag, float value) {
    EasyGradeState& s = EasyGradeStateGet();
    for (size_t i = 0; i < s.variables.size(); ++i)
      if (s.variables[i].tag[0] == '\0') {
        std::strncpy(s.variables[i].tag, tag, kVariableTagBytes);
        s.variables[i].value = s.ruleValues[i] = value;
        return;
      }
  }
  // Point n moved in the size being run.
  static void Move(int16_t n, float dx, float dy) {
    EasyGradeState& s = EasyGradeStateGet();
    for (int i = 0; i < s.storedCount; ++i)
      if (std::abs(s.points[static_cast<size_t>(i)].number) == n) {
        s.working[static_cast<size_t>(i)].x += dx;
        s.working[static_cast<size_t>(i)].y += dy;
      }
  }
  static PointF Current(int slot) {
    const EasyGradePoint& p = EasyGradeStateGet().working[static_cast<size_t>(slot - 1)];
    return {p.x, p.y};
  }
  static void ExpectAt(int slot, PointF expected) {
    EXPECT_FLOAT_EQ(Current(slot).x, expected.x);
    EXPECT_FLOAT_EQ(Current(slot).y, expected.y);
  }
  int16_t Run(const std::string& line) {
    return EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size()), result_);
  }
  EasyGradeLineResult result_;  // what the last line run gave
  static int VariableCount() {
    int n = 0;
    for (const EasyGradeVariable& v : EasyGradeStateGet().variables) n += v.tag[0] != '\0';
    return n;
  }
  static std::string Tag(int i) {
    return std::string(
        EasyGradeStateGet().variables[static_cast<size_t>(i - 1)].tag,
        strnlen(EasyGradeStateGet().variables[static_cast<size_t>(i - 1)].tag, kVariableTagBytes));
  }
};

TEST_F(RuleLines, ExpressionsReadAndWorkOutAsTheLanguageSays) {
  struct Case {
    const char* line;
    int status;
    float value;
  } cases[] = {
      {"-3+4", kFails, 0},  // the leading minus lacks its left operand
      {"(-3)+4", 0, 1},
      {"1 + 2 * 3 ^ 2", 0, 19},
      {"(1+2)*3", 0, 9},
      {"2*(-3)", 0, -6},
      {"*3", kFails, 0},
      {"2*/3", kFails, 0},
      {"2^0.5", 0, 1.4142135f},
      {"1/0", kFails, 0},
      {"1/0.0000001", 0, 1e7f},
      {"RAT(0.5,2,3)", 0, 12},
      {"RAT(0.0009,2,3)", kFails, 0},
      {"MAX(-100000)", 0, -99999},
      {"MIN(100000)", 0, 99999},
      {"MAX(1, 7, 3)", 0, 7},
      {"TAN(-90)", 0, static_cast<float>(std::tan(-90 * 0.017453292))},
      {"TAN(90)", kFails, 0},
      {"TAN(270.00005)", kFails, 0},
      {"SQRT(-1)", kFails, 0},
      {"SIN(30)", 0, static_cast<float>(std::sin(30 * 0.017453292))},
      {"ASIN(1,2)", 0, static_cast<float>(std::asin(0.5) / 0.017453292)},
      {"ASIN(3,2)", kFails, 0},
      {"ATAN(1,1)", 0, static_cast<float>(std::asin(1 / std::sqrt(2.0)) / 0.017453292)},
      {"abs(-2.5)", 0, 2.5f},
      {"B2 + W", 0, 4.5f},
      {"b2 * 2", 0, 6},
      {"   ", 0, kNone},
      {";a comment", 0, kNone},
      {"2 ; 3", 0, 2},
      {"", 0, kNone},
      {"(1,2)", kFails, 0},
      {"1+", kFails, 0},
      {"(1", kFails, 0},
      {"1)", kFails, 0},
      {"1.2.3", kFails, 0},
      {".", kFails, 0},
      {"2A", kFails, 0},
      {"SINE(1)", kFails, 0},
      {"SIN(1,2)", kFails, 0},
      {"SIN(P1)", kFails, 0},
      {"P1", kFails, 0},  // a point is no value
      {"1=2", kFails, 0},
      {"W=1=2", kFails, 0},
      {"W+1=2", kFails, 0},
      // Results that are not finite fail instead of reaching a value.
      {"ASIN(0,0)", kFails, 0},
      {"ACOS(0,0)", kFails, 0},
      {"ATAN(0,0)", kFails, 0},
      {"(-8)^0.5", kFails, 0},
      {"10^50", kFails, 0},
      {"100000000000000000000000000000000000000000", kFails, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Run(c.line), c.status);
    if (c.status != 0) continue;
    const EasyGradeLineResult& r = result_;
    if (std::isnan(c.value)) {
      EXPECT_EQ(r.kind, kLineResultNone);
    } else {
      ASSERT_EQ(r.kind, kLineResultNumber);
      EXPECT_FLOAT_EQ(r.value, c.value);
    }
  }
}

TEST_F(RuleLines, ValueRulesWriteTheRuleValueAndNewNamesBecomeVariables) {
  EXPECT_EQ(Run("B2 = B2 + 2"), 0);
  EXPECT_FLOAT_EQ(EasyGradeStateGet().ruleValues[0], 5);
  EXPECT_FLOAT_EQ(EasyGradeStateGet().variables[0].value, 5);
  EXPECT_EQ(Run("W = -B2"), 0) << "after = the minus is a sign";
  EXPECT_FLOAT_EQ(EasyGradeStateGet().ruleValues[1], -5);

  // Names that are no point references: P followed by a letter, P alone, a
  // name of eight characters.
  for (const char* name : {"PX3", "P", "P1234567"}) {
    SCOPED_TRACE(name);
    const int before = VariableCount();
    EXPECT_EQ(Run(name), 0);
    EXPECT_FLOAT_EQ(result_.value, 0);
    ASSERT_EQ(VariableCount(), before + 1);
    EXPECT_EQ(Tag(before + 1), name);
    EXPECT_EQ(Run(std::string(name) + "=4"), 0);
    EXPECT_EQ(VariableCount(), before + 1) << "found again, not made again";
    EXPECT_FLOAT_EQ(EasyGradeStateGet().ruleValues[static_cast<size_t>(before)], 4);
  }
  EXPECT_EQ(Run("px3 + 1"), 0) << "names match in either case";
  EXPECT_FLOAT_EQ(result_.value, 5);

  // A name of nine characters could never be found again: the line fails
  // and no variable is made.
  const int before = VariableCount();
  EXPECT_EQ(Run("ABCDEFGHI = 1"), kFails);
  EXPECT_EQ(VariableCount(), before);
  // The 421st variable fails; nothing is written beyond the list.
  for (int i = before; i < kVariablesMax; ++i) ASSERT_EQ(Run("V" + std::to_string(i)), 0);
  EXPECT_EQ(VariableCount(), kVariablesMax);
  EXPECT_EQ(Run("ONEMORE"), kFails);
  EXPECT_EQ(Run("V" + std::to_string(kVariablesMax - 1) + " = 2"), 0) << "known names still run";
}

TEST_F(RuleLines, PointRulesMoveTheTargetByTheSourcesMoveAndTheSubPointsFollow) {
  Move(3, 1, 2);
  ASSERT_EQ(Run("P4 = P3, 0.5, 0"), 0);
  ExpectAt(7, {21.5f, 2});  // P4's base (20, 0) + P3's move + (0.5, 0)
  ASSERT_EQ(result_.kind, kLineResultPoint);
  EXPECT_FLOAT_EQ(result_.point.x, 21.5f);

  ASSERT_EQ(Run("P4 = 1, -1"), 0);
  ExpectAt(7, {21, -1});  // two numbers move the base position

  Move(12, 2, 2);
  ASSERT_EQ(Run("P12=P12"), 0);
  ExpectAt(5, {7, 7});  // point 12 stays where it is

  ASSERT_EQ(Run("P12 = P12, 1, 0"), 0);
  ExpectAt(5, {8, 7});
  ExpectAt(6, {8, 8});  // the sub point of 12 moves by its main point's move

  // A source that is no grading point (a result point) gives its position.
  ASSERT_EQ(Run("P4 = ROT(P2, P1, 90)"), 0);
  PointF turned = Current(7);
  EXPECT_NEAR(turned.x, 0, 1e-4);
  EXPECT_NEAR(turned.y, 10, 1e-4);

  // Targets and sources that cannot be points.
  const PointF p4 = Current(7);
  for (const char* line :
       {"P0 = P1", "P1A = P1", "P10012 = P1", "P9000 = P1", "P4 = P10012", "P4 = 1", "P4 = P1, 1",
        "P4 = P1, 1, 2, 3", "P4 = X(P1)", "P4 = P1 + 1", "W = P1"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line), kFails);
  }
  ExpectAt(7, p4);  // a failing line places nothing
}

TEST_F(RuleLines, ThePointCheckDecidesWhatAMissingPointDoes) {
  struct Case {
    const char* line;
    int status;
  } cases[] = {
      {"check(1)", 0},       {"P77 = P1, 1, 0", 0},  // nothing changes
      {"P1 = P77, 1, 0", 1},                         // the target exists, the source not
      {"Check(0)", 1},                               // evaluated as an expression: no function CHEC
      {"check(0) ", 1},      {"check(2)", 0},       {"P77 = P1, 1, 0", 0},
      {"check(0)", 0},       {"P77 = P1, 1, 0", 1}, {"P77 = P88", 1},
  };
  const std::vector<EasyGradePoint> before = EasyGradeStateGet().working;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), c.status);
  }
  const std::vector<EasyGradePoint>& after = EasyGradeStateGet().working;
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].y, before[i].y);
  }
  EXPECT_TRUE(EasyGradeStateGet().workingAppended.empty());
}

TEST_F(RuleLines, FunctionCallsCheckTheirArgumentsAndTenResultsAreTheMost) {
  EXPECT_EQ(Run("P4 = DSH(P1,P2)"), kFails);
  ASSERT_EQ(Run("dsh(p12,p1,3)+0"), kFails) << "a point is no value";
  ASSERT_EQ(Run("p4=dsh(p12,p1,3)"), 0);
  const PointF lower = Current(7);
  ASSERT_EQ(Run("P4 = DSH(P12, P1, 3)"), 0);
  ExpectAt(7, lower);

  std::string ten = "X(ROT(P1,P2,0))";
  for (int i = 1; i < 10; ++i) ten += "+X(ROT(P1,P2,0))";
  EXPECT_EQ(Run(ten), 0);
  EXPECT_EQ(Run(ten + "+X(ROT(P1,P2,0))"), kFails) << "the eleventh result fails";
  EXPECT_EQ(Run("X(P-1)"), kFails);
  EXPECT_EQ(Run("X(P0)"), kFails) << "no result point made yet";
}

TEST_F(RuleLines, PointFunctionsOnCirclesAndLines) {
  Move(3, 1, 2);  // P3 now at (11, 12)
  struct Case {
    const char* call;
    PointF expected;
  } cases[] = {
      {"DSH(P12, P1, 0)", {5, 5}},  // the circle passes through p
      {"DSH(P12, P2, 0)", {5, 5}},
      {"DSV(P12, P2, 0)", {5, 5}},
      {"DSH(P1, P12, 0)", {0, 0}},
      {"DSH(P12, P1, 2.0710678)", {7.6536686f, 5}},
      {"PLH(P12, P3)", {4, 5}},  // the line from P3's current (11, 12) at 45 degrees
      {"PLV(P12, P3)", {5, 6}},
      {"VEC(P12, P1, P2, 3)", {8, 5}},
      {"DIR(P12, P1, P2, 0)", {5, 5}},
      {"PER(P12, P1, P2, 2)", {5, 3}},           // base direction P1 -> P2 turned by -90 degrees
      {"PRO(P12, P2, P3, P1, P7)", {10.5f, 5}},  // q, r on one vertical: the y proportion
      {"PRO(P12, P1, P2, P1, P7)", {5, 5}},
      {"PRO(P12, P1, P1, P2, P2)", {0, 0}},  // all at one point: (q.B.x, s.B.y)
      {"ROT(P2, P1, 90)", {0, 10}},
      {"ROT(P3, P1, -90)", {12, -11}},
      {"PCC(P12, P1, 0, P2, 0)", {5, 5}},
      {"PTR(P2, P1, P7, P4)", {8, 6}},
      {"WDT(P12, P1, P2, 1, 0, 1)", {6, 5}},
      {"WDT(P12, P1, P2, 1, 0.5, 1.9)", {6, 5.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_EQ(Run(std::string("P5 = ") + c.call), 0);
    EXPECT_NEAR(Current(8).x, c.expected.x, 1e-4);
    EXPECT_NEAR(Current(8).y, c.expected.y, 1e-4);
  }
  Move(2, 10, 0);  // P2 now at (20, 0): WDT in mode 0 scales t by 20 / 10
  ASSERT_EQ(Run("P5 = WDT(P12, P1, P2, 1, 0, 0)"), 0);
  EXPECT_NEAR(Current(8).x, 10, 1e-4);
  EXPECT_NEAR(Current(8).y, 5, 1e-4);

  for (const char* call :
       {"VEC(P12, P1, P1, 3)", "DIR(P12, P2, P2, 0)", "PER(P12, P1, P1, 1)", "PTR(P12, P1, P7, P3)",
        "PCC(P12, P1, -10, P2, 0)", "WDT(P12, P1, P1, 1, 0, 0)", "DSH(P12, P1, -10)"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(Run(std::string("P5 = ") + call), kFails);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RuleLines, WidthOfAPointOnItsLineIsRefusedWithABox) {
  EXPECT_EQ(Run("P4 = WDT(P2, P1, P4, 1, 0, 1)"), kFails);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Easy order: The point lies on the line: no width.");
}

TEST_F(RuleLines, OnCurveAndOffsetMarksOfTheLinksBetweenTwoPoints) {
  EasyGradeState& s = EasyGradeStateGet();
  s.links = {{1, 1, 2, 1}, {2, 2, 3, 1}, {3, 2, 1, 1}};
  s.linkMarks.assign(3, {});
  s.linkWidths.assign(3, 0);
  ASSERT_EQ(Run("ONC(P12, P2, P1)"), 0);
  EXPECT_EQ(result_.kind, kLineResultNone);
  EXPECT_EQ(s.linkMarks[0][0], 12);
  EXPECT_EQ(s.linkMarks[1][0], 0);
  EXPECT_EQ(s.linkMarks[2][0], 12) << "either direction";

  s.linkMarks[0][1] = s.linkMarks[0][2] = 1;
  s.linkWidths[0] = 5;
  ASSERT_EQ(Run("ONPL(P1, P2, 999)"), 0);
  EXPECT_EQ(s.linkMarks[0][1], 0);
  EXPECT_EQ(s.linkMarks[0][2], 0);
  EXPECT_EQ(s.linkWidths[0], 0);
  EXPECT_EQ(s.linkMarks[0][0], 12) << "the on-curve mark stays";
  EXPECT_EQ(Run("ONC(P12, P2)"), kFails);
  EXPECT_EQ(Run("P4 = ONC(P12, P2, P1)"), kFails) << "a statement gives no point";
}

}  // namespace
}  // namespace easyorder
