// The formula language as its callers use it: texts worked out one after
// another (variables kept between them), with the boxes they show. Values
// worked out by hand from the language's rules: "^" from the left, a sign
// binding like "+" and "-", angles in degrees through 0.017453292.
#include <cmath>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "formula/tests/formula_fixture.h"
#include "store/environment/drawing_attributes.h"

namespace {

using formulatest::Box;
using formulatest::FormulaTest;
using formulatest::Outcome;

// The mode decides what a name may hold. Check sheet and macro modes turn small letters into
// capitals and macro mode also takes "@"; variables mode keeps the bytes as they are and reads
// two-byte characters whole.
constexpr int16_t kSheet = formula::kFormulaNamesCheckSheet;
constexpr int16_t kMacro = formula::kFormulaNamesMacro;
constexpr int16_t kVariables = formula::kFormulaNamesVariables;
const char* const kCaption = "Formula error";

// One formula and what it must give. For a status other than 0 the value is not looked at.
struct Case {
  const char* text;
  int16_t status;
  double value;  // when status is 0
  const char* why;
};

// Runs the cases in order, each after the ones before it (variables carry
// over); a failure must end with the formula's own box.
void CasesRun(const std::vector<Case>& cases, int16_t mode) {
  for (const Case& c : cases) {
    const Outcome o = FormulaTest::Evaluate(c.text, mode);
    SCOPED_TRACE(std::string("\"") + c.text + "\": " + c.why);
    // A wrong status ends the whole run, since later cases may read variables that this one should
    // have set.
    ASSERT_EQ(o.status, c.status);
    if (c.status == 0) {
      // The tolerance is absolute up to 1 and relative above it: 0.00001 for 0.5, but 0.00512 for
      // -512.
      EXPECT_NEAR(o.value, c.value, 1e-5 * std::max(1.0, std::fabs(c.value)));
      EXPECT_TRUE(o.boxes.empty());
    } else {
      ASSERT_FALSE(o.boxes.empty());
      // The last box holds the whole formula text. Boxes before it may name the cause, such as an
      // unknown name, and are checked in tests of their own.
      EXPECT_EQ(o.boxes.back(), (Box{kCaption, c.text}));
    }
  }
}

// Many of these refusals come from the tokenizer: "2*-3" fails because "-" follows "*", while in
// "2*(-3)" it follows "(" and becomes a sign. Others, such as "(1" or "1/0", consist of valid
// tokens and fail in the evaluation.
TEST_F(FormulaTest, OperatorsSignsAndNumbers) {
  // "2^3^2" is (2^3)^2 = 64 and not 2^9 = 512. In "-2^2" the power has priority 4 and the sign 2,
  // so the square is taken first and the result is -4.
  CasesRun(
      {
          {"2^3^2", 0, 64, "equal priorities from the left"},
          {"8/2/2", 0, 2, "from the left"},
          {"-2^2", 0, -4, "a sign binds like minus"},
          {"2*(-3)", 0, -6, "a sign after ("},
          {"1+2*3-4/2", 0, 5, "priorities"},
          {"(1+2)*3", 0, 9, "a group"},
          {"2(3)", 0, 3, "entries below the top are ignored"},
          {"2*-3", 1, 0, "a sign after *"},
          {"2^-1", 1, 0, "a sign after ^"},
          {"A+", 1, 0, "an operator with nothing after it"},
          {"()", 1, 0, "an empty group"},
          {"(1,2)", 1, 0, "two entries in a group"},
          {"(1", 1, 0, "an unclosed group"},
          {"1)", 1, 0, "a stray )"},
          {"*2", 1, 0, "an infix operator first"},
          {"   -5", 0, -5, "a sign after blanks only"},
          {"1 000", 0, 1000, "a blank inside a number"},
          {".5", 0, 0.5, "no digit before the point"},
          {"5.", 0, 5, "no digit after it"},
          {".", 1, 0, "a point alone"},
          {"1.2.3", 1, 0, "two points"},
          {"2A", 1, 0, "a name character after a number"},
          {"1/0", 1, 0, "a divisor of 0"},
          {"2;3", 0, 2, "; ends the text"},
      },
      kSheet);
}

TEST_F(FormulaTest, MathFunctions) {
  // MAX and MIN start from -99999 and 99999, so a lone -100000 or 100000 does not replace the
  // start value. "SQRTX" still finds SQRT because four characters are compared, while "MAXI"
  // differs from MAX in the fourth.
  CasesRun(
      {
          {"SIN(30)", 0, 0.5, "degrees"},
          {"COS(60)", 0, 0.5, ""},
          {"TAN(45)", 0, 1, ""},
          {"TAN(90)", 1, 0, "within 0.0001 of 90"},
          {"TAN(270.00005)", 1, 0, "within 0.0001 of 270"},
          {"SQRT(-1)", 1, 0, "a negative root"},
          {"SQRT(3^2+4^2)", 0, 5, "an expression as argument"},
          {"ABS(-2.5)", 0, 2.5, ""},
          {"ASIN(1,2)", 0, 30, "asin(a/b)"},
          {"ACOS(1,2)", 0, 60, "acos(a/b)"},
          {"ATAN(1,1)", 0, 45, ""},
          {"ATAN(1,-1)", 0, 45, "the sign of b is not used"},
          {"ASIN(2,1)", 1, 0, "abs(a) > abs(b)"},
          {"ASIN(1)", 1, 0, "one argument of two"},
          {"MAX(3,7,5)", 0, 7, ""},
          {"MIN(3,7,5)", 0, 3, ""},
          {"MAX(-100000)", 0, -99999, "the greatest from -99999"},
          {"MIN(100000)", 0, 99999, "the smallest from 99999"},
          {"MAX()", 1, 0, "no argument"},
          {"SIN(1,2)", 1, 0, "two arguments of one"},
          {"SQRTX(4)", 0, 2, "a name is matched on its first four characters"},
          {"MAXI(1,2)", 1, 0, "MAXI is not MAX"},
          {"SI(1)", 1, 0, "a shorter name matches nothing"},
      },
      kSheet);
  // TAN(-90) is not refused and gives a (very large) number.
  const Outcome o = Evaluate("TAN(-90)");
  EXPECT_EQ(o.status, 0);
  // The degree factor is slightly small: 90 * 0.017453292 = 1.57079628, just under the right angle
  // at 1.570796327. The tangent is therefore huge but finite.
  EXPECT_TRUE(std::isfinite(o.value));
  EXPECT_LT(o.value, -1e6);
}

// The order of the cases matters: a formula without any content gives the last assigned value,
// here 6 from "A=6", and the failed assignments after it must leave the variables alone.
TEST_F(FormulaTest, AssignmentsKeepFormulaVariablesForTheRun) {
  // "P" alone and "P1" are refused as targets because they name points; "PX" and "P40000" do not
  // and become variables. LENGTHABC and LENGTHABD share their first 8 characters, LENGTHAB, so the
  // second reads the 4 given to the first.
  CasesRun(
      {
          {"A=5", 0, 5, "a new variable"},
          {"A*2", 0, 10, "read by a later formula"},
          {"A=6", 0, 6, "replaced"},
          {"A", 0, 6, ""},
          {"", 0, 6, "empty: the last assigned value"},
          {"   ", 0, 6, "blanks"},
          {";x", 0, 6, "a text that begins with ;"},
          {"A=B=C", 1, 0, "two assignments"},
          {"A+B=C", 1, 0, "an assignment after an operator"},
          {"A=1,2", 1, 0, "two values"},
          {"(A=1)", 1, 0, "inside parentheses"},
          {"=1", 1, 0, "no target"},
          {"2=1", 1, 0, "a target that is no name"},
          {"P1=5", 1, 0, "a point name"},
          {"P=5", 1, 0, "P alone is a point name"},
          {"PX=5", 0, 5, "no point name"},
          {"P40000=5", 0, 5, "beyond the point numbers"},
          {"LENGTHABC=4", 0, 4, "a name of 9 characters"},
          {"LENGTHABD", 0, 4, "is its first 8"},
          {"waist=7", 0, 7, "small letters are capitals in mode 0"},
          {"WAIST", 0, 7, ""},
          {"SIDE=MAX(A,PX,WAIST)", 0, 7, ""},
      },
      kSheet);
  // A, PX, P40000, LENGTHA.., WAIST, SIDE: six variables, no new one for A=6.
  EXPECT_EQ(formula::FormulaVariableCount(), 6);
  // SIDE was assigned last, with the greatest of A = 6, PX = 5 and WAIST = 7.
  EXPECT_FLOAT_EQ(formula::FormulaLastAssigned(), 7.0f);
}

TEST_F(FormulaTest, TokensOfFortyCharactersAtMost) {
  const std::string forty(40, 'N');
  // 31 zeros and "1.5" make 34 characters with a small value, which shows that length alone does
  // not refuse a number.
  const std::string zeros(31, '0');
  // The texts point into temporary strings that live until the end of this statement, so the list
  // has to stay inside the call; in a variable of its own it would hold dead pointers. The empty
  // text comes first, because its value is 0 just as long as nothing has been assigned. Forty ones
  // fit the token but pass the 32-bit real; the 41st character already fails while it is
  // collected.
  CasesRun(
      {
          {"", 0, 0, "nothing assigned since start"},
          {(forty + "=3").c_str(), 0, 3, "a name of 40 characters"},
          {(forty + "N=3").c_str(), 1, 0, "one of 41"},
          {(zeros + "1.5").c_str(), 0, 1.5, "34 characters read whole"},
          {(std::string(40, '1')).c_str(), 1, 0, "beyond the 32-bit real"},
          {(std::string(41, '1')).c_str(), 1, 0, "a number of 41 characters"},
          {(std::string(49, '(') + "1" + std::string(49, ')')).c_str(), 0, 1, "49 markers"},
          {(std::string(51, '(') + "1" + std::string(51, ')')).c_str(), 1, 0, "51 markers"},
      },
      kSheet);
}

// Results that are not finite 32-bit reals fail, and so do the rule
// language's geometric and information names, which formulas do not work out.
TEST_F(FormulaTest, NoValueThatIsNotARealAndNoRuleFunctions) {
  // The negative base is written as (0-8) because a sign binds more weakly than "^": "-8^0.5"
  // would be the negated root of 8. In the long product each factor fits a 32-bit real, but the
  // result passes its greatest value, about 3.4e38.
  CasesRun(
      {
          {"(0-8)^0.5", 1, 0, "a negative number to a fractional power"},
          {"0^(0-1)", 1, 0, "0 to a negative power"},
          {"(0-8)^3", 0, -512, "a whole power of a negative number"},
          {"ASIN(0,0)", 1, 0, "0 / 0"},
          {"ACOS(0,0)", 1, 0, ""},
          {"ATAN(0,0)", 1, 0, ""},
          {"100000000000000000000*100000000000000000000", 1, 0, "beyond the 32-bit real"},
          {"DSH(1,2)", 1, 0, "a geometric name"},
          {"DIR(1)", 1, 0, ""},
          {"X(1)", 1, 0, "an information name"},
          {"WIN()", 1, 0, ""},
          {"2+DIS(1,2)", 1, 0, "inside an expression"},
      },
      kSheet);
}

TEST_F(FormulaTest, CheckSheetItemsBySizeAndTheCurrentGradingSize) {
  // Sizes count from 1 and the vector from 0, so size 3 is element 2. The two values differ to
  // show which size a formula has read.
  std::vector<float> w(100, 0.0f);
  w[2] = 70;  // size 3
  w[4] = 72;  // size 5
  // After the code come the kind and the mark. The first HIP item has a kind that is passed over,
  // so the name goes on to the second, whose small letters match as capitals.
  SheetRegister({{"W", 0, 1, w},
                 {"HIP  ", 4, 1, std::vector<float>(100, 1.0f)},  // kind 4: not read
                 {"hip", 2, 1, std::vector<float>(100, 95.0f)},
                 {"OFF", 1, 0, std::vector<float>(100, 5.0f)}});
  // "$" in front of a name reads the item at this grading size, and a plain name at the size given
  // to Evaluate. With sizes 3 and 5, (W-$W)/2+1.5 is (70-72)/2+1.5 = 0.5.
  store::DrawSizeSet(5);
  struct Row {
    const char* text;
    int16_t status;
    float value;
  } rows[] = {
      {"W", 0, 70},  {"$W", 0, 72}, {"(W-$W)/2+1.5", 0, 0.5}, {"w", 0, 70}, {"HIP", 0, 95},
      {"W=1", 0, 1}, {"W", 0, 70},  // the item comes before the variable of the same name
      {"$", 1, 0},                  // nothing after "$"
  };
  // The rows share one set of variables: "W=1" succeeds and stores a variable, yet the "W" after
  // it still gives the item's 70.
  for (const Row& r : rows) {
    const Outcome o = Evaluate(r.text, kSheet, 3);
    EXPECT_EQ(o.status, r.status) << r.text;
    if (r.status == 0) {
      EXPECT_FLOAT_EQ(o.value, r.value) << r.text;
    }
  }

  // An item whose mark is not 1: its box names it, then the formula's.
  Outcome o = Evaluate("OFF+1", kSheet, 3);
  // The item is found but its mark is 0. That is an error of its own and not an unknown name.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.boxes, (std::vector<Box>{{kCaption, "The item OFF is not marked for use"},
                                       {kCaption, "OFF+1"}}));
  o = Evaluate("$OFF", kSheet, 3);
  // The box shows the name as the formula has it, with its "$".
  EXPECT_EQ(o.boxes.front(), (Box{kCaption, "The item $OFF is not marked for use"}));
}

TEST_F(FormulaTest, ASizeOutsideTheTableFailsTheRead) {
  // The same value for every size, so a read at a wrong size cannot hide behind a different
  // number: the status alone tells the rows apart.
  SheetRegister({{"W", 0, 1, std::vector<float>(100, 70.0f)}});
  // The two sizes are checked apart. Both run from 1 to 100, and a bad one matters just to the
  // names that read it: "$W" works with size 0, "W" with any grading size.
  struct Row {
    int16_t size;
    int16_t gradingSize;
    const char* text;
    int16_t status;
  } rows[] = {
      {1, 1, "W", 0},    {100, 1, "W", 0},  {0, 1, "W", 1},    {101, 1, "W", 1},
      {-5, 1, "W", 1},   {1, 100, "$W", 0}, {1, 200, "$W", 1},  // the grading marks
      {0, 100, "$W", 0},                                        // "$" does not read the size
  };
  for (const Row& r : rows) {
    // Set again for each row, since the grading size stays in force between evaluations.
    store::DrawSizeSet(r.gradingSize);
    const Outcome o = Evaluate(r.text, kSheet, r.size);
    EXPECT_EQ(o.status, r.status) << r.text << " size " << r.size << " grading " << r.gradingSize;
    if (r.status == 0) {
      EXPECT_FLOAT_EQ(o.value, 70.0f);
    }
  }
}

TEST_F(FormulaTest, AnUnknownNameShowsItsBoxThenTheFormula) {
  Outcome o = Evaluate("2*Q");
  EXPECT_EQ(o.status, 1);
  // The cause is shown first and the formula last, the order CasesRun relies on when it looks at
  // the last box.
  EXPECT_EQ(o.boxes,
            (std::vector<Box>{{kCaption, "Unknown name Q in the formula"}, {kCaption, "2*Q"}}));
  // With a check sheet the name is looked for among its items first.
  SheetRegister({{"W", 0, 1, std::vector<float>(100, 1.0f)}});
  // The sheet holds W and no Q, so the search among the items ends with nothing and the name gets
  // the same box as without a sheet.
  o = Evaluate("Q");
  EXPECT_EQ(o.boxes,
            (std::vector<Box>{{kCaption, "Unknown name Q in the formula"}, {kCaption, "Q"}}));
}

TEST_F(FormulaTest, TwoHundredVariablesAtMost) {
  // Each variable gets its own number as value, so the sum at the end can tell V1 from V200. The
  // names stay within the 8 characters that are compared.
  for (int i = 1; i <= formula::kFormulaVariableMax; ++i)
    ASSERT_EQ(Evaluate("V" + std::to_string(i) + "=" + std::to_string(i)).status, 0) << i;
  Outcome o = Evaluate("NEW=1");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.boxes, (std::vector<Box>{{kCaption, "No room for more formula variables (200)"},
                                       {kCaption, "NEW=1"}}));
  // The refused assignment has not taken a place.
  EXPECT_EQ(formula::FormulaVariableCount(), formula::kFormulaVariableMax);
  // Replacing a value needs no new place, so it works with the table full.
  o = Evaluate("V200=7");
  EXPECT_EQ(o.status, 0);
  // The new 7 of V200 and the 1 that V1 got in the loop.
  EXPECT_FLOAT_EQ(Evaluate("V200+V1").value, 8.0f);
}

TEST_F(FormulaTest, MacroScalarsAreNamesWithAt) {
  // No macros registered: every name is unknown, in the two-line box.
  Outcome o = Evaluate("@A", kMacro);
  EXPECT_EQ(o.status, 1);
  // In macro mode the box for an unknown name has "in the formula" as its first text and the name
  // as its second, unlike the box of the check sheet mode.
  EXPECT_EQ(o.boxes, (std::vector<Box>{{"in the formula", "Unknown name @A"}, {kCaption, "@A"}}));

  // The two lookup functions below keep references to these locals, so they must not be called
  // once the test has ended.
  std::vector<std::pair<std::string, float>> set;
  std::string asked;
  formula::MacroScalarLookupSet(formula::MacroScalarLookup{
      [&](const char* name, int16_t first, int16_t last, int16_t* whole, float* real) {
        // The name's first and last characters are given as positions from 1, both included: 1 and
        // 2 for "@A" take the bytes from name to name + 2.
        asked.assign(name + first - 1, name + last);
        *whole = 4;
        *real = 4.5f;
        return int16_t{0};
      },
      [&](const char* name, int16_t length, float real) {
        // The name comes with its length, which cuts the string.
        set.emplace_back(std::string(name, length), real);
        return int16_t{0};
      }});
  o = Evaluate("@a*2", kMacro);
  EXPECT_EQ(o.status, 0);
  // 4.5 * 2 = 9: the real is used and not the whole number 4, which would give 8.
  EXPECT_FLOAT_EQ(o.value, 9.0f);
  // The tokenizer has turned "@a" into capitals before the lookup sees it.
  EXPECT_EQ(asked, "@A");
  o = Evaluate("@SIDE=3", kMacro);
  EXPECT_EQ(o.status, 0);
  // The assignment goes to the second function under the full name, "@" included.
  EXPECT_EQ(set, (std::vector<std::pair<std::string, float>>{{"@SIDE", 3.0f}}));
  EXPECT_EQ(formula::FormulaVariableCount(), 0);  // no formula variable in mode 1

  // Without "@" a name is unknown in this mode even with the lookup in place, both when read and,
  // below, as the target of an assignment.
  o = Evaluate("A", kMacro);
  EXPECT_EQ(o.boxes, (std::vector<Box>{{"in the formula", "Unknown name A"}, {kCaption, "A"}}));
  o = Evaluate("B=1", kMacro);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.boxes.front(), (Box{"in the formula", "Unknown name B"}));
  // Here the tokenizer refuses the character itself, so no name is looked up.
  EXPECT_EQ(Evaluate("@A", kSheet).status, 1);  // "@" is no name character in mode 0
}

TEST_F(FormulaTest, PatternVariablesAreReadNeverStoredAndCapAt9999) {
  std::vector<std::string> asked;
  // An answer of 0 means the name is unknown, as for Z below. For the two names it knows, the
  // function fills in the value and returns 1001.
  formula::VarNameLookupSet([&](const char* name, int16_t length, float* real) -> int16_t {
    asked.emplace_back(name, length);
    if (asked.back() == "len") *real = 12;
    if (asked.back() == "\x83\x5E") *real = 3;  // a two-byte name whose second byte is "^"
    if (asked.back() == "len" || asked.back() == "\x83\x5E") return 1001;
    return 0;
  });
  // The cap drops the sign: -10000 gives 9999 and not -9999. In the last row the byte before "+"
  // is 0x5E, the code of "^", after which a "+" is refused; read as half of a two-byte name it
  // lets "+" be a sum, 3 + 1 = 4.
  CasesRun(
      {
          {"X=5", 0, 5, "stores nothing"},
          {"-10000", 0, 9999, "the magnitude capped, positive"},
          {"20000", 0, 9999, ""},
          {"sin(30)", 1, 0, "names keep their letters"},
          {"SIN(30)", 0, 0.5, ""},
          {"len/4", 0, 3, "a registered variable"},
          {"\x83\x5E*2", 0, 6, "the second byte stays with its lead byte"},
          {"\x83\x5E+1", 0, 4, "and is no power operator before a sign"},
      },
      kVariables);
  // "X=5" gave its value without making a variable.
  EXPECT_EQ(formula::FormulaVariableCount(), 0);
  const Outcome o = Evaluate("Z+1", kVariables);
  EXPECT_EQ(o.boxes, (std::vector<Box>{{"in the formula", "Unknown name Z"}, {kCaption, "Z+1"}}));
}

TEST(FormulaTokens, TheVariablesNameListerWalksToTheEnd) {
  // The pattern-variable code lists a formula's names: tokens of kind 2 from
  // position 1 in mode 2 until the end operator, function names left out.
  formula::FormulaStateReset();
  const std::string text = " len + SIN(Ab2) * \x83\x5E-x ; y";
  // Positions count from 1. Each call leaves the position behind the token it read, so the loop
  // hands the same variable back.
  int16_t position = 1;
  std::vector<std::string> names;
  formula::FormulaToken t;
  // A limit on the number of tokens, so that a position that stops moving fails the test instead
  // of hanging it.
  int guard = 0;
  while (formula::FormulaTokenNext(text.data(), static_cast<int16_t>(text.size()), kVariables,
                                   &position, &t) == 0 &&
         ++guard < 100) {
    // The end is a token with status 0 and not an error, so the loop has to look for it itself.
    if (t.kind == formula::kTokenOperator && t.code == formula::kOpEnd) break;
    // SIN is ended by "(" and comes back as a function token, so it is left out, while the Ab2
    // inside its parentheses is listed.
    if (t.kind == formula::kTokenName) names.emplace_back(t.name);
  }
  // Ab2 keeps its small letter in mode 2, and y is missing because it stands behind the ";".
  EXPECT_EQ(names, (std::vector<std::string>{"len", "Ab2", "\x83\x5E", "x"}));
  // The end operator leaves the position on the ";" and comes again.
  const int16_t at = position;
  ASSERT_EQ(formula::FormulaTokenNext(text.data(), static_cast<int16_t>(text.size()), kVariables,
                                      &position, &t),
            0);
  EXPECT_EQ(t.code, formula::kOpEnd);
  EXPECT_EQ(t.priority, 0);
  EXPECT_EQ(position, at);
  // The position counts from 1 and the text from 0, hence the - 1.
  EXPECT_EQ(text[position - 1], ';');
  // These tests have no fixture to clean up after them, so the state is reset by hand for the
  // tests that follow.
  formula::FormulaStateReset();
}

// Each row starts reading right at the operator. That works without earlier calls because the
// tokenizer looks back into the text itself: in "A -1" it skips the blank, finds A and reads a
// difference, while after "," or "=" the same "-" is a sign.
TEST(FormulaTokens, OperatorsAfterWhatStandsBeforeThem) {
  formula::FormulaStateReset();
  struct Row {
    const char* text;
    int16_t position;  // of the operator
    int16_t status;
    int16_t code;
  } rows[] = {
      {"-1", 1, 0, formula::kOpMinusSign},
      {"(+1", 2, 0, formula::kOpPlusSign},
      {"A,-1", 3, 0, formula::kOpMinusSign},
      {"A=-1", 3, 0, formula::kOpMinusSign},
      {"A -1", 3, 0, formula::kOpDifference},
      {"A) +1", 4, 0, formula::kOpSum},
      {"A*-1", 3, 1, 0},
      {"A--1", 3, 1, 0},
      {"*", 1, 1, 0},
      {"A,,B", 3, 1, 0},
      {")", 1, 1, 0},
      {"A(", 2, 0, formula::kOpGroupOpen},
      {"=A", 1, 1, 0},
  };
  for (const Row& r : rows) {
    int16_t position = r.position;
    formula::FormulaToken t;
    const int16_t status = formula::FormulaTokenNext(
        r.text, static_cast<int16_t>(std::strlen(r.text)), kSheet, &position, &t);
    EXPECT_EQ(status, r.status) << r.text;
    // A refused operator is checked by its status alone; the code 0 in those rows is a filler.
    if (r.status == 0) {
      EXPECT_EQ(t.kind, formula::kTokenOperator) << r.text;
      EXPECT_EQ(t.code, r.code) << r.text;
      // One past the operator: the digit or name behind it is left for the next call.
      EXPECT_EQ(position, r.position + 1) << r.text;
    }
  }
}

// A code fills 8 bytes with blanks behind it and ends at its first blank, so "W AIST" counts as W.
// LENGTHAB has no blank and is compared over all 8 bytes. The match is exact in length: WAI and
// WAIST do not match either way round, and a blank code does not match W.
TEST(CheckSheetCode, AMatchIsTheCodeUpToItsFirstBlankInCapitals) {
  struct Row {
    const char* code;  // 8 bytes
    const char* name;
    bool matches;
  } rows[] = {
      {"WAIST   ", "WAIST", true},  {"waist   ", "WAIST", true},    {"WAIST   ", "WAI", false},
      {"WAI     ", "WAIST", false}, {"LENGTHAB", "LENGTHAB", true}, {"W AIST  ", "W", true},
      {"        ", "W", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(formula::CheckSheetCodeMatches(r.code, r.name), r.matches)
        << "'" << r.code << "' '" << r.name << "'";
}

}  // namespace
