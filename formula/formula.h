// The formula language: one real number from a short text such as
// (WAIST-$WAIST)/2+1.5, SQRT(A^2+B^2) or SIDE=MAX(A,B,C). Check sheets,
// grading values, pattern variables, their calculator and macro formulas all
// call FormulaEvaluate, telling it with FormulaNames what the names of the
// text stand for and which size they read; the variables' name lister walks
// a text with FormulaTokenNext.
//
// The text is read once, left to right, with an operand stack and an
// operator stack (operator precedence, no syntax tree); a name is resolved
// only when an operator or the end of the formula uses it, through the name
// lookups that the modules above register (formula/formula_lookups.h).
// Everything is fixed static storage: two stacks of 50 entries, 200 formula
// variables kept for the whole run, the last assigned value. One evaluation
// ends before the next starts (single thread).
//
// A formula that cannot be worked out answers 1 and shows a box with its
// text captioned "xxlang1" (category 12), after any box of a name lookup; no
// result that is not a finite 32-bit real is ever taken as a value.
#pragma once

#include <cstdint>
#include <optional>

namespace formula {

// What the names of a formula stand for (FormulaNames::mode).
enum FormulaNameModeKind : int16_t {
  kFormulaNamesCheckSheet = 0,  // a check-sheet item code, else a formula variable
  kFormulaNamesMacro = 1,       // a macro scalar: the name begins with "@"
  kFormulaNamesVariables = 2,   // a pattern variable (names keep their bytes, any letters)
};

// The kind of a token, and of an entry of the two stacks.
enum FormulaTokenKind : int16_t {
  kTokenMarker = 0,    // no value: pushed at every "(" and at "="
  kTokenNumber = 1,    // a real
  kTokenName = 2,      // a name, resolved when it is used
  kTokenFunction = 3,  // a name directly followed by "("
  kTokenOperator = 4,  // an operator of FormulaOperatorCode
};

// The operator codes, each with its character and priority.
enum FormulaOperatorCode : int16_t {
  kOpPower = 1,       // "^" 4: a^b, equal priorities from the left (2^3^2 is 64)
  kOpProduct = 2,     // "*" 3
  kOpQuotient = 3,    // "/" 3
  kOpSum = 4,         // "+" 2, infix
  kOpDifference = 5,  // "-" 2, infix
  kOpPlusSign = 6,    // "+" 2 as a sign (no effect)
  kOpMinusSign = 7,   // "-" 2 as a sign: negation, binding like "+" and "-" (-2^2 is -4)
  kOpGroupOpen = 8,   // "(" 1 of a group
  kOpCallOpen = 9,    // "(" 1 after a function name
  kOpClose = 10,      // ")" 1
  kOpComma = 11,      // "," 1 between arguments
  kOpAssign = 12,     // "=" 0, once, at the outermost level
  kOpEnd = 13,        // "." 0: inside a number the decimal point; as a token the end
};

// One token, also the entry of both stacks.
struct FormulaToken {
  int16_t kind = kTokenMarker;  // FormulaTokenKind
  float value = 0.0f;           // a number's value and every result
  char name[10] = {};           // a name's first 8 characters, the rest zero bytes
  int16_t code = 0;             // FormulaOperatorCode of an operator
  int16_t priority = 0;         // its priority
};

inline constexpr int kFormulaStackDepth = 50;    // entries of each stack
inline constexpr int kFormulaVariableMax = 200;  // formula variables of mode 0
inline constexpr int kFormulaTokenChars = 40;    // characters of one number or name
inline constexpr int kFormulaNameBytes = 8;      // characters of a name that count

// What the names of one evaluation stand for and which size they read.
struct FormulaNames {
  FormulaNames(int16_t nameMode = kFormulaNamesCheckSheet, int16_t itemSize = 1,
               std::optional<int16_t> dollarSize = std::nullopt)
      : mode(nameMode), size(itemSize), currentSize(dollarSize) {}

  int16_t mode;  // FormulaNameModeKind
  // The size (1 to 100) whose values plain check-sheet item names read in
  // mode 0. A size outside 1 to 100 makes such a read fail.
  int16_t size;
  // The size "$" names read: the current grading size of the drawing
  // attributes unless given.
  std::optional<int16_t> currentSize;
};

// Works the formula out: text[0 .. length) (a ";" ends it earlier), its
// names read as `names` says.
// 0 with *result set; 1 when it cannot be worked out: the boxes have been
// shown and *result holds whatever the stacks left (the last assigned value
// when nothing), never a value to use. In mode 2 a result of magnitude 9999
// or more becomes 9999. An empty formula gives the last assigned value.
int16_t FormulaEvaluate(const char* text, int16_t length, float* result, const FormulaNames& names);

// The next token of text[0 .. length) from the 1-based *position, which moves
// past what was read. 0 with the token; 1 for a syntax error. Only blanks
// left (or a ";") give the end operator (kind 4, code 13) and leave the
// position where it is. Tokenizes in the name mode `mode`
// (FormulaNameModeKind).
int16_t FormulaTokenNext(const char* text, int16_t length, int16_t mode, int16_t* position,
                         FormulaToken* token);

// The value of the last successful assignment (0 at start).
float FormulaLastAssigned();
// The formula variables made so far (mode-0 assignments), in order.
int FormulaVariableCount();

// Forgets the formula variables and the last assigned value (tests and a
// new session; the program itself keeps its variables for the whole run).
void FormulaStateReset();

}  // namespace formula
