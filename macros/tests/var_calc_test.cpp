// The variable panel's calculator: its entry operations as the keys and the
// typed characters drive them, the hand-over to a waiting number and the
// measures appended from the pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_calc.h"
#include "platform/ui/script.h"
#include "store/values/value_lists.h"

namespace {

using macros::VarCalc;
using macros::VarCalcEntryOp;
using macros::VarCalcRun;

// Works the calculator at two levels: VarCalcEntryOp changes the entry directly, while VarCalcRun
// takes typed characters, clicks on cells and the switch that shows or hides it. Both act on the
// one state behind VarCalc(), whose entry, length and result flag the tests read back. Typed
// characters are taken only while VarPanel().calculatorShown is set, so tests that type set it
// first. A number handed over on Enter arrives in handed_ through the inputType service that SetUp
// installs.
class VarCalcTest : public vartest::VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    // The calculator's state outlives the fixture, so an entry or a result of an earlier test must
    // be cleared here.
    VarCalcRun(macros::kVarCalcReset, 0, 0);
    macros::VarServices s;
    s.inputType = [this](const char* text) { handed_.push_back(text); };
    macros::VarServicesSet(s);
  }
  void TearDown() override {
    // The service has captured this fixture's pointer and must be gone before the fixture is
    // destroyed.
    macros::VarServicesSet({});
    macros::VarPanel().calculatorShown = 0;
    VarTest::TearDown();
  }
  // Clears first, since an append joins on to the text already there.
  static void Entry(const std::string& text) {
    VarCalcEntryOp(macros::kVarCalcClear, nullptr, 0);
    VarCalcEntryOp(macros::kVarCalcAppend, text.c_str(), static_cast<int16_t>(text.size()));
  }
  static std::string Shown() { return VarCalc().entry; }
  // Answers 1 when the calculator takes the character and 0 when it leaves it to the window.
  static int16_t Type(char c) { return VarCalcRun(macros::kVarCalcTyped, c, 0); }
  std::vector<std::string> handed_;
};

TEST_F(VarCalcTest, EntryOperationsFollowTheCharacterClasses) {
  struct Case {
    const char* entry;
    int16_t op;
    const char* expected;
  };
  // Clearing takes off the last piece as a whole: a number, a bracket, or a function name with its
  // bracket. A leading sign goes with its number, but the operator of 12+345 stays. The sign key
  // drops a leading minus and puts one in place of a plus or of no sign.
  const Case cases[] = {
      {"12+345", macros::kVarCalcClearEntry, "12+"},
      {"SQRT(", macros::kVarCalcClearEntry, ""},
      {"-5", macros::kVarCalcClearEntry, ""},
      {"7", macros::kVarCalcClearEntry, ""},
      {"12*(", macros::kVarCalcClearEntry, "12*"},
      {"", macros::kVarCalcClearEntry, ""},
      {"", macros::kVarCalcSign, "-"},
      {"-3", macros::kVarCalcSign, "3"},
      {"+3", macros::kVarCalcSign, "-3"},
      {"3", macros::kVarCalcSign, "-3"},
      {"12", macros::kVarCalcBackspace, "1"},
      {"", macros::kVarCalcBackspace, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " op " + std::to_string(c.op));
    Entry(c.entry);
    VarCalcEntryOp(c.op, nullptr, 0);
    EXPECT_EQ(Shown(), c.expected);
    // The length is kept apart from the text and must follow it through each operation.
    EXPECT_EQ(VarCalc().length, static_cast<int16_t>(std::string(c.expected).size()));
  }
}

TEST_F(VarCalcTest, EvaluationClosesOneOpenBracketOnly) {
  Entry("SQRT(16");
  VarCalcEntryOp(macros::kVarCalcEvaluate, nullptr, 0);
  EXPECT_EQ(Shown(), "4");
  EXPECT_EQ(VarCalc().resultFlag, 1);
  // Two brackets open: nothing is added, so the evaluator does not get 9
  // (its box tells the fault).
  platform::ui::ScriptReset();
  platform::ui::ScriptAppend("box OK\n");
  // Two brackets are opened and one is closed. One more would give (1+2)*(3) = 9, so an unclosed
  // bracket alone is not enough for one to be added.
  Entry("(1+2)*(3");
  VarCalcEntryOp(macros::kVarCalcEvaluate, nullptr, 0);
  EXPECT_NE(Shown(), "9");
  EXPECT_EQ(VarCalc().resultFlag, 1);
  bool faultBox = false;
  for (const auto& e : platform::ui::ScriptLogTake()) faultBox = faultBox || e.kind == "box";
  EXPECT_TRUE(faultBox);
  platform::ui::ScriptReset();
}

TEST_F(VarCalcTest, AfterAResultANumberStartsAnewAndAnOperatorGoesOn) {
  macros::VarPanel().calculatorShown = 1;
  for (char c : std::string("12+3=")) EXPECT_EQ(Type(c), 1) << c;
  EXPECT_EQ(Shown(), "15");
  // 15 is a result, so the digit replaces it instead of making 155.
  EXPECT_EQ(Type('5'), 1);
  EXPECT_EQ(Shown(), "5");
  // Evaluating 5 gives 5 again but makes it a result, which the operator then keeps.
  VarCalcEntryOp(macros::kVarCalcEvaluate, nullptr, 0);
  EXPECT_EQ(Type('+'), 1);
  EXPECT_EQ(Shown(), "5+");
}

TEST_F(VarCalcTest, FractionReplacesTheFractionAtTheEnd) {
  const struct {
    const char* entry;
    int16_t key;
    const char* expected;
  } cases[] = {{"12+1/2", 5, "12+3/4"}, {"12+", 1, "12+1/2"}, {"", 10, "7/8"}, {"3*5", 6, "3*1/8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Entry(c.entry);
    // The key is the number of a cell, not of eighths: 5 gives 3/4 and 10 gives 7/8. A fraction or
    // plain number at the end is replaced, as the 5 of 3*5 is; behind an operator or in an empty
    // entry the fraction is simply added.
    VarCalcRun(macros::kVarCalcClick, macros::kVarCalcCellFraction, c.key);
    EXPECT_EQ(Shown(), c.expected);
  }
}

TEST_F(VarCalcTest, FunctionsWrapTheEntryOrWaitForTheirArgument) {
  Entry("30");
  // 30 was entered and is no result, so the function wraps it. The angle counts in degrees, which
  // gives 0.5.
  VarCalcRun(macros::kVarCalcClick, macros::kVarCalcCellName, 1);
  EXPECT_EQ(Shown(), "SIN(30)");
  VarCalcEntryOp(macros::kVarCalcEvaluate, nullptr, 0);
  EXPECT_EQ(Shown(), "0.5");
  VarCalcRun(macros::kVarCalcClick, macros::kVarCalcCellName, 4);
  EXPECT_EQ(Shown(), "SQRT(") << "a result is not wrapped";
}

TEST_F(VarCalcTest, AppendRefusesAnUndefinedValueAndWhatPassesTheEnd) {
  Entry("1+");
  VarCalcEntryOp(macros::kVarCalcAppend, "9999", 4);
  EXPECT_EQ(Shown(), "1+");
  const std::string long254(254, '1');
  Entry(long254);
  // With the 254 characters before it this one reaches the limit of 255. The answer is 0 for an
  // append that was done and 1 for one refused, digit or operator alike.
  EXPECT_EQ(VarCalcEntryOp(macros::kVarCalcAppend, "2", 1), 0);
  EXPECT_EQ(VarCalc().length, 255);
  EXPECT_EQ(VarCalcEntryOp(macros::kVarCalcAppend, "3", 1), 1) << "full: refused";
  EXPECT_EQ(VarCalcEntryOp(macros::kVarCalcAppend, "+", 1), 1);
  EXPECT_EQ(VarCalc().length, 255);
  EXPECT_EQ(Shown(), long254 + "2");
}

TEST_F(VarCalcTest, EnterHandsTheResultOverAndItsEchoIsNotTakenAgain) {
  macros::VarPanel().calculatorShown = 1;
  EXPECT_EQ(Type(13), 0) << "an empty entry leaves Enter to the window";
  // No = is typed here: Enter itself evaluates 12+3 before it hands over 15.
  for (char c : std::string("12+3")) Type(c);
  EXPECT_EQ(Type(13), 1);
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_EQ(handed_[0], "15");
  // The text typed back to the window, with its Enter, passes by.
  EXPECT_EQ(Type('1'), 0);
  EXPECT_EQ(Type('5'), 0);
  EXPECT_EQ(Type(13), 0);
  // 1, 5 and Enter have used up the expected echo, so this digit is the calculator's again.
  EXPECT_EQ(Type('2'), 1);
  EXPECT_EQ(Shown(), "2");
  // A letter clears the entry and goes to the window; a lone q is handed.
  EXPECT_EQ(Type('x'), 0);
  EXPECT_EQ(Shown(), "");
  Type('1');
  EXPECT_EQ(Type('q'), 0);
  // The q joins the 1 that stood in the entry and both are handed over as one text.
  EXPECT_EQ(handed_.back(), "1q");
  // Hidden, nothing is taken.
  macros::VarPanel().calculatorShown = 0;
  EXPECT_EQ(Type('7'), 0);
}

TEST_F(VarCalcTest, AMeasuredDistanceReplacesTheNumberAtTheEnd) {
  input_.point = [](const char*, int16_t count) {
    EXPECT_EQ(count, 2);
    // Points 3 across and 4 up from each other measure 5, which takes the place of the 7 in 2*7.
    return store::ValueListCombine(geometry::PointValueMake(0, 0), geometry::PointValueMake(3, 4));
  };
  std::vector<int16_t> modes;
  input_.inputMode = [&modes](int16_t m) { modes.push_back(m); };
  Entry("2*7");
  VarCalcRun(macros::kVarCalcClick, macros::kVarCalcCellMeasure, 2);
  EXPECT_EQ(Shown(), "2*5");
  EXPECT_EQ(modes, (std::vector<int16_t>{2, 1})) << "points given in mode 2, then back to 1";
  // Abandoned: 0.
  input_.point = [](const char*, int16_t) { return store::ValueEmpty(); };
  Entry("1+");
  VarCalcRun(macros::kVarCalcClick, macros::kVarCalcCellMeasure, 3);
  EXPECT_EQ(Shown(), "1+0");
}

TEST_F(VarCalcTest, AVariableClickedGoesIntoTheExpression) {
  SizedLine(1, 0, 0, 10, 0);
  Append(store::kVarLength, "zl1", {1}, {1});
  macros::VarApplyAll(0);
  macros::VarPanel().calculatorShown = 1;
  Entry("2*");
  // With the calculator shown, showing variable 1 puts its value, 10, behind the entry, not its
  // name.
  macros::VarProcess(macros::kVarShow, 1);
  EXPECT_EQ(Shown(), "2*10");
  VarCalcEntryOp(macros::kVarCalcEvaluate, nullptr, 0);
  EXPECT_EQ(Shown(), "20");
}

TEST_F(VarCalcTest, TheSwitchIsRefusedWhileTheGradingTableHoldsTheCells) {
  macros::VarServices s;
  bool busy = true;
  // The flag is captured by reference and read at the call, so clearing it below is enough to let
  // the same service permit the switch.
  s.panelCellsBusy = [&busy] { return busy; };
  macros::VarServicesSet(s);
  EXPECT_EQ(VarCalcRun(macros::kVarCalcSwitch, 0, 0), 1);
  EXPECT_EQ(macros::VarPanel().calculatorShown, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  busy = false;
  // Filled so that the switch has something to clear.
  Entry("5");
  EXPECT_EQ(VarCalcRun(macros::kVarCalcSwitch, 0, 0), 0);
  EXPECT_EQ(macros::VarPanel().calculatorShown, 1);
  EXPECT_EQ(Shown(), "") << "switching clears the entry";
  EXPECT_EQ(VarCalcRun(macros::kVarCalcSwitch, 0, 0), 0);
  EXPECT_EQ(macros::VarPanel().calculatorShown, 0);
}

}  // namespace
