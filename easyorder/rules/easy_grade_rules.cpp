// See easy_grade_rules.h. A line is read token by token into two stacks, the
// operands and the operators; an operator is applied when one of no higher
// priority follows it. Numbers are single-precision, worked in double and
// stored back; a result that is not finite fails the line, so no NaN or
// infinity reaches a point or a rule value.
#include "easyorder/rules/easy_grade_rules.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_rules_internal.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/easy_grade_work.h"

namespace easyorder {

namespace {

// Evaluates one rule line from left to right and carries out its effect: a variable set, a point
// placed, or just a value worked out. EasyGradeRuleLineRun deals with the check switch itself and
// gives other lines to Evaluate, which draws tokens from TokenRead and applies operators as their
// priorities allow. Opening brackets and "=" leave a marker among the operands, and closing,
// calling and assigning count the entries above it. The functions defined elsewhere reach the
// operands through RulePop, RulePushNumber, RulePopFrame and RuleResultPush. Variables, their
// values and the point check live in the shared state and outlast the line.
constexpr int kStackMax = 50;
// Counted without blanks; one character more fails the line.
constexpr int kTokenTextMax = 40;
constexpr int kNameMax = 8;  // a longer name could never be found again

// Operator codes, in the order their characters are looked up.
enum Operator : int16_t {
  kOpNone = 0,
  kOpPower = 1,
  kOpMultiply = 2,
  kOpDivide = 3,
  kOpAdd = 4,
  kOpSubtract = 5,
  // The two signs are never found by character lookup, which gives the codes for add and subtract.
  // TokenRead changes the code when the character in front calls for a sign.
  kOpPlusSign = 6,
  kOpMinusSign = 7,
  kOpGroup = 8,
  // An opening bracket is read as kOpGroup, and Evaluate changes it to this code when a function
  // name came just before.
  kOpCall = 9,
  kOpClose = 10,
  kOpComma = 11,
  kOpAssign = 12,
  kOpEnd = 13,  // also the decimal point inside numbers
};
// An operator's code is its position here plus one, so this order, the enum and kPriority have to
// change together. "+", "-" and "(" stand twice to keep the places of their second meanings.
constexpr char kOperatorChars[] = "^*/+-+-((),=.";
// Indexed by operator code. Signs rank with add and subtract, below the power, so A=-2^2 gives -4.
// Brackets rank below the arithmetic, so a closing one first works out everything inside it.
constexpr int16_t kPriority[14] = {0, 4, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0};

// The first entry of kOperatorChars that is c.
int16_t OperatorOf(char c) {
  static const std::array<int16_t, 256> kOf = [] {
    std::array<int16_t, 256> of{};
    // Filled from the back so that the earlier of two equal characters wins: "+" gets 4 and not 6,
    // "(" gets 8 and not 9.
    for (int16_t k = 12; k >= 0; --k)
      of[static_cast<unsigned char>(kOperatorChars[k])] = static_cast<int16_t>(k + 1);
    return of;
  }();
  return kOf[static_cast<unsigned char>(c)];
}

// The stack operations.
enum StackOp : int16_t {
  kStackClear = 0,
  kStackPush = 1,
  kStackPop = 2,
  kStackReadDown = 3,
  kStackReadTop = 4,
  kStackAboveMarker = 5,
};

// top is the number of entries, so the newest one is entries[top - 1]. read is a separate cursor
// that push and pop bring back to top.
struct Stack {
  std::array<RuleOperand, kStackMax> entries{};
  int top = 0, read = 0;
};

}  // namespace

// Everything that belongs to a single run of a line. EasyGradeRuleLineRun makes a new one each
// time, so operands and result points never carry over to the next line.
struct RuleLine {
  const char* text = nullptr;
  int length = 0;
  // Counted from 1, so the character at hand is text[position - 1].
  int position = 1;
  // The kind of the token before the current one, by which Evaluate tells a function call from a
  // plain bracket.
  int16_t previousKind = 0;
  Stack operands, operators;
  int resultCount = 0;
  // Points made by functions in this line. Operands refer to them by negative index: -1 is
  // results[0], -2 is results[1].
  std::array<geometry::PointF, kResultPointsMax> results{};
  EasyGradeLineResult result;  // what the line gave
};

namespace {

// Tested as a double and again as a float, because a value such as 1e39 is finite in the first and
// overflows the second.
bool Finite(double v) { return std::isfinite(v) && std::isfinite(static_cast<float>(v)); }

// op as EasyGradeStackOp, on the stack s.
int16_t StackOp(Stack& s, int16_t op, RuleOperand& entry) {
  switch (op) {
    case kStackClear: s.top = s.read = 0; return 0;
    case kStackPush:
      if (s.top >= kStackMax) return 2;
      s.entries[static_cast<size_t>(s.top++)] = entry;
      s.read = s.top;
      return 0;
    case kStackPop:
      if (s.top <= 0) return 1;
      entry = s.entries[static_cast<size_t>(--s.top)];
      s.read = s.top;
      return 0;
    case kStackReadDown:
      if (s.read <= 0) return 1;
      entry = s.entries[static_cast<size_t>(--s.read)];
      return 0;
    case kStackReadTop: s.read = s.top; return 0;
    case kStackAboveMarker: {
      // Finds the nearest marker below the top and answers how many entries lie above it, or -1
      // without one. With a function name, a marker, 3 and 4 on the stack, the marker is entry 2
      // of 4 and the answer is 2.
      for (int i = s.top; i >= 1; --i)
        if (s.entries[static_cast<size_t>(i - 1)].kind == kOperandMarker) {
          s.read = i;
          return static_cast<int16_t>(s.top - i);
        }
      return -1;
    }
    default: return 1;
  }
}

bool Push(RuleLine& line, const RuleOperand& e) {
  RuleOperand copy = e;
  return StackOp(line.operands, kStackPush, copy) == 0;
}
bool Pop(RuleLine& line, RuleOperand& e) { return StackOp(line.operands, kStackPop, e) == 0; }
bool PushNumber(RuleLine& line, double v) {
  if (!Finite(v)) return false;
  RuleOperand e;
  e.kind = kOperandNumber;
  e.number = static_cast<float>(v);
  return Push(line, e);
}

// The variable list entry whose tag is name (case-insensitive), or a new
// one at the first empty entry; 0 when the name is too long or the list is
// full.
int VariableOf(const char* name, int length) {
  // The answer is an index counted from 1, which leaves 0 free to mean failure.
  if (length > kNameMax) return 0;
  auto& list = EasyGradeStateGet().variables;
  for (int i = 0; i < kVariablesMax; ++i) {
    const char* tag = list[static_cast<size_t>(i)].tag;
    // The search ends at the first empty entry and fills it, so used entries must stand together
    // at the front: a name behind a gap would not be found and would be entered a second time.
    if (tag[0] == '\0' || tag[0] == ' ') {
      std::memset(list[static_cast<size_t>(i)].tag, 0, kVariableTagBytes);
      std::memcpy(list[static_cast<size_t>(i)].tag, name, static_cast<size_t>(length));
      std::memcpy(list[static_cast<size_t>(i)].tag2, list[static_cast<size_t>(i)].tag,
                  kVariableTagBytes);
      std::memset(list[static_cast<size_t>(i)].name, 0, kVariableNameBytes);
      list[static_cast<size_t>(i)].value = 0;
      // ruleValues runs parallel to variables and is what expressions read, so both are zeroed
      // together.
      EasyGradeStateGet().ruleValues[static_cast<size_t>(i)] = 0;
      EasyGradeTableRowsAppend(static_cast<int16_t>(i), 1);
      return i + 1;
    }
    int n = 0;
    while (n < kVariableTagBytes && tag[n] != '\0' && tag[n] != ' ') ++n;
    // A tag that fills its whole width has no terminator, which is why its length is counted up to
    // the width and compared before the characters.
    if (n != length) continue;
    bool same = true;
    for (int k = 0; k < n && same; ++k)
      same = std::toupper(static_cast<unsigned char>(tag[k])) ==
             std::toupper(static_cast<unsigned char>(name[k]));
    if (same) return i + 1;
  }
  return 0;
}

// Reads the next token from line.position (advanced). 0, or 1 on an error.
int16_t TokenRead(RuleLine& line, RuleOperand& token) {
  char text[kTokenTextMax + 1] = {};
  int collected = 0;
  int16_t kind = 0;
  bool point = false;
  token = RuleOperand{};
  while (line.position <= line.length && line.text[line.position - 1] != ';') {
    const char c = line.text[line.position - 1];
    // Blanks are skipped even inside a token and do not separate anything: "1 2" reads as 12.
    if (c == ' ') {
      ++line.position;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u) || std::isalpha(u) || c == '.') {
      if (std::isalpha(u)) {
        // Digits may follow letters but not the other way round: A2 is a name, 2A fails the line.
        if (kind == kOperandNumber) return 1;
        kind = kOperandVariable;
      } else if (c == '.') {
        if (point || kind == kOperandVariable) return 1;
        point = true;
        kind = kOperandNumber;
      } else if (kind != kOperandVariable) {
        kind = kOperandNumber;
      }
      if (collected == kTokenTextMax) return 1;
      text[collected++] = static_cast<char>(std::toupper(u));
      ++line.position;
      continue;
    }
    int16_t code = OperatorOf(c);
    if (code == kOpNone) return 1;
    // The operator that ends a number or name is left unread. The next call takes it, and the test
    // for "(" below relies on it still being there.
    if (collected > 0) break;
    // The nearest non-blank character before the operator.
    int back = line.position - 1;
    while (back >= 1 && line.text[back - 1] == ' ') --back;
    const char before = back >= 1 ? line.text[back - 1] : '\0';
    const int16_t beforeCode = back >= 1 ? OperatorOf(before) : int16_t{kOpNone};
    if (code == kOpAdd || code == kOpSubtract) {
      // Only behind "(", "," or "=" does + or - become a sign. At the start of a line or behind
      // another operator it stays binary, finds no left operand and fails, as in A=2*-3.
      if (before == '(' || before == ',' || before == '=')
        code = code == kOpAdd ? kOpPlusSign : kOpMinusSign;
    } else {
      // Only "(" may open a line here; a leading + or - has gone through the branch above.
      if (back < 1 && code != kOpGroup) return 1;
      const bool binary = code == kOpPower || code == kOpMultiply || code == kOpDivide ||
                          code == kOpComma || code == kOpAssign;
      if (binary && beforeCode != kOpNone && std::strchr("^*/+-,=", before) != nullptr) return 1;
    }
    ++line.position;
    token.kind = kOperandOperator;
    token.op = code;
    token.priority = kPriority[code];
    return 0;
  }
  // Reached at the end of the text or at ";", which cuts off the rest of the line. An empty line
  // yields this token at once and counts as done without a result.
  if (collected == 0) {
    token.kind = kOperandOperator;
    token.op = kOpEnd;
    token.priority = 0;
    return 0;
  }
  if (kind == kOperandNumber) {
    if (collected == 1 && text[0] == '.') return 1;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod follows the decimal sign of the C locale. Where that is not ".", it stops inside
    // "1.5", and the comparison of end fails the line instead of letting 1 through.
    if (end != text + collected || !Finite(v)) return 1;
    token.kind = kOperandNumber;
    token.number = static_cast<float>(v);
    return 0;
  }
  // A name: a function when "(" ended it.
  if (line.position <= line.length && line.text[line.position - 1] == '(') {
    token.kind = kOperandFunction;
    std::memset(token.name, ' ', sizeof token.name);
    // Only the first four characters count, padded with blanks, so longer function names that
    // agree in those four are the same function.
    std::memcpy(token.name, text, static_cast<size_t>(collected < 4 ? collected : 4));
    return 0;
  }
  char tag[kVariableTagBytes];
  std::memset(tag, ' ', sizeof tag);
  std::memcpy(tag, text, static_cast<size_t>(collected < kVariableTagBytes ? collected : 8));
  if (collected <= kVariableTagBytes && EasyGradeTagTest(tag) != 0 && text[0] == 'P') {
    // A point reference: every character behind the P must be a digit.
    long number = 0;
    for (int k = 1; k < collected; ++k) {
      if (!std::isdigit(static_cast<unsigned char>(text[k]))) return 1;
      // EasyGradeTagTest accepts a point reference of at most seven characters, so there are no
      // more than six digits and the number cannot overflow.
      number = number * 10 + (text[k] - '0');
    }
    token.kind = kOperandVariable;
    token.tag = kTagPoint;
    token.index = static_cast<int32_t>(number);
    return 0;
  }
  // Reading an unknown name already enters it with value 0, on the right side of "=" too: B=A+1
  // gives 1 when A is new. The entry stays even if the line fails later.
  const int i = VariableOf(text, collected);
  if (i == 0) return 1;
  token.kind = kOperandVariable;
  token.tag = kTagValue;
  token.index = i;
  return 0;
}

}  // namespace

// ---- shared with the functions ------------------------------------------

int16_t EasyGradeOperandNumber(const RuleOperand& e, float& out) {
  if (e.kind == kOperandNumber) {
    out = e.number;
    return 0;
  }
  if (e.kind == kOperandVariable && e.tag == kTagValue && e.index >= 1 &&
      e.index <= kVariablesMax) {
    // The value is fetched when the operand is used, not when it is pushed.
    out = EasyGradeStateGet().ruleValues[static_cast<size_t>(e.index - 1)];
    return 0;
  }
  return 1;
}

// Gives a point's base position and its position in the size being run; Assign works out a move
// from the difference. Result points have only one position, which fills both.
int16_t EasyGradePointRef(RuleLine& line, const RuleOperand& e, RulePoint& p) {
  if (e.kind != kOperandVariable || e.tag != kTagPoint) return 1;
  const int32_t t = e.index;
  p.number = t;
  // P0 arrives here as well and is refused, since result points begin at -1.
  if (t <= 0) {
    // A result point of this line, one the line has made.
    if (-t < 1 || -t > line.resultCount) return 1;
    p.base = p.current = line.results[static_cast<size_t>(-t - 1)];
    return 0;
  }
  // The user's numbers and the auxiliary ones; a larger number would make
  // auxiliary points by the thousand.
  if (t > kUserNumberLast && (t <= kAuxBase || t > kAuxLast)) return 1;
  if (t > kAuxBase) {
    EasyGradePointArgs aux;
    aux.number[0] = static_cast<int16_t>(t);
    if (EasyGradePointSet(kPointAuxiliary, aux) != 0) return 1;
  }
  EasyGradePointArgs base;
  base.number[0] = static_cast<int16_t>(t);
  if (EasyGradePointSet(kPointMainOf, base) != 0 || base.count == 0) return 1;
  EasyGradePointArgs current;
  current.number[0] = static_cast<int16_t>(t);
  if (EasyGradeWorkPointSet(kWorkCurrentOf, current) != 0 || current.count == 0) return 1;
  p.base = base.points[0];
  p.current = current.points[0];
  return 0;
}

bool RulePop(RuleLine& line, RuleOperand& e) { return Pop(line, e); }
bool RulePushNumber(RuleLine& line, double v) { return PushNumber(line, v); }
// To be called once the arguments are off the stack: the marker lies on top of the function's
// name, and both must go before a result is pushed.
bool RulePopFrame(RuleLine& line) {
  RuleOperand marker, name;
  return Pop(line, marker) && Pop(line, name);
}
int16_t RuleResultPush(RuleLine& line, double x, double y) {
  if (!Finite(x) || !Finite(y)) return 1;
  if (line.resultCount >= kResultPointsMax) return 1;
  line.results[static_cast<size_t>(line.resultCount++)] = {static_cast<float>(x),
                                                           static_cast<float>(y)};
  RuleOperand e;
  e.kind = kOperandVariable;
  e.tag = kTagPoint;
  // The count has already gone up, so the first result point gets -1 and the index is never 0.
  e.index = -line.resultCount;
  return Push(line, e) ? 0 : 1;
}

namespace {

int16_t Arithmetic(RuleLine& line, int16_t code) {
  // A plus sign changes nothing, so its operand simply stays on the stack.
  if (code == kOpPlusSign) return 0;
  RuleOperand eb, ea;
  float a = 0, b = 0;
  // The right operand lies on top and comes off first: for 7-2, b is 2 and a is 7. A minus sign
  // needs b alone.
  if (!Pop(line, eb) || EasyGradeOperandNumber(eb, b) != 0) return 1;
  if (code == kOpMinusSign) return PushNumber(line, -static_cast<double>(b)) ? 0 : 1;
  if (!Pop(line, ea) || EasyGradeOperandNumber(ea, a) != 0) return 1;
  const double x = a, y = b;
  double r = 0;
  switch (code) {
    // A negative base with a fractional exponent gives NaN, which PushNumber refuses, so the line
    // fails.
    case kOpPower: r = std::pow(x, y); break;
    case kOpMultiply: r = x * y; break;
    case kOpDivide:
      if (b == 0.0f) return 1;
      r = x / y;
      break;
    case kOpAdd: r = x + y; break;
    case kOpSubtract: r = x - y; break;
    default: return 1;
  }
  return PushNumber(line, r) ? 0 : 1;
}

int AboveMarker(RuleLine& line) {
  RuleOperand unused;
  return StackOp(line.operands, kStackAboveMarker, unused);
}

int16_t GroupClose(RuleLine& line) {
  // A bracket must hold exactly one entry: "()" has none and "(1,2)" has two, and both fail.
  if (AboveMarker(line) != 1) return 1;
  RuleOperand entry, marker;
  if (!Pop(line, entry) || !Pop(line, marker)) return 1;
  return Push(line, entry) ? 0 : 1;
}

int16_t FunctionCall(RuleLine& line) {
  const int count = AboveMarker(line);
  if (count < 0) return 1;
  // For A=f(3,4) the stack holds A, marker, f, marker, 3, 4. With top 6 and count 2, below is 3,
  // and entries[2] is the function's name.
  const int below = line.operands.top - count - 1;  // entries up to the marker's
  if (below < 1) return 1;
  const RuleOperand& name = line.operands.entries[static_cast<size_t>(below - 1)];
  if (name.kind != kOperandFunction) return 1;
  const int16_t n = static_cast<int16_t>(count);
  // The three groups are searched in this order, so a name known to more than one belongs to the
  // first.
  if (const int16_t k = EasyGradeMathNumber(name.name); k != 0)
    return EasyGradeMathFunction(line, k, n);
  if (const int16_t k = EasyGradePointNumber(name.name); k != 0)
    return EasyGradePointFunction(line, k, n);
  if (const int16_t k = EasyGradeInfoNumber(name.name); k != 0)
    return EasyGradeInfoFunction(line, k, n);
  return 1;
}

// Places point t at `at` in the size being run and carries its sub points.
void PointPlace(RuleLine& line, int32_t t, geometry::PointF at) {
  EasyGradePointArgs a;
  a.number[0] = static_cast<int16_t>(t);
  a.points[0] = at;
  // The point is placed before its sub points follow and before the mark is drawn, as neither of
  // those calls is given the new position.
  EasyGradeWorkPointSet(kWorkPlace, a);
  EasyGradePointFollow(static_cast<int16_t>(t));
  EasyGradePointMarkDraw(kMarksMoved, static_cast<int16_t>(t), 1);
  line.result.kind = kLineResultPoint;
  line.result.point = at;
}

int16_t Assign(RuleLine& line) {
  const int n = AboveMarker(line);
  if (n < 1) return 1;
  // The target lies directly below the marker. For P5=P7,3,4 there are five entries and n is 3, so
  // markerAt is 2 and the target is entries[0].
  const int markerAt = line.operands.top - n;  // 1-based
  if (markerAt < 2) return 1;
  const RuleOperand target = line.operands.entries[static_cast<size_t>(markerAt - 2)];
  if (target.kind != kOperandVariable) return 1;
  RuleOperand e, marker, t;
  if (target.tag == kTagValue) {
    float v = 0;
    if (n != 1 || !Pop(line, e) || EasyGradeOperandNumber(e, v) != 0) return 1;
    if (!Pop(line, marker) || !Pop(line, t) || t.index < 1 || t.index > kVariablesMax) return 1;
    // The value goes to both places: ruleValues for later expressions and the variable's own entry
    // for the list.
    EasyGradeStateGet().ruleValues[static_cast<size_t>(t.index - 1)] = v;
    EasyGradeStateGet().variables[static_cast<size_t>(t.index - 1)].value = v;
    EasyGradeTableRowsShow(static_cast<int16_t>(t.index - 1), 1);
    line.result.kind = kLineResultNumber;
    line.result.value = v;
    return 0;
  }
  // A point takes one entry (a source point), two (an offset in x and y) or three (a source point
  // and an offset).
  if (target.tag != kTagPoint || n > 3) return 1;
  const bool check = EasyGradeStateGet().pointCheck != 0;
  float dx = 0, dy = 0;
  if (n >= 2) {
    RuleOperand ex, ey;
    if (!Pop(line, ey) || EasyGradeOperandNumber(ey, dy) != 0) return 1;
    if (!Pop(line, ex) || EasyGradeOperandNumber(ex, dx) != 0) return 1;
  }
  RulePoint source;
  bool sourceFound = true;
  if (n != 2) {
    if (!Pop(line, e)) return 1;
    sourceFound = EasyGradePointRef(line, e, source) == 0;
    // With the point check on, a missing source is not refused yet: the target is looked up first,
    // and if that is missing too, the line is passed over without an error.
    if (!sourceFound && (!check || e.kind != kOperandVariable || e.tag != kTagPoint)) return 1;
  }
  if (!Pop(line, marker) || !Pop(line, t)) return 1;
  // A result point of the line cannot be assigned to, as its index is negative.
  if (t.index < 1) return 1;
  RulePoint target2;
  if (EasyGradePointRef(line, t, target2) != 0) return check ? 0 : 1;
  if (!sourceFound) return 1;
  // Every size starts from the target's base position, so P5=0,0 puts the point back there and
  // running the line twice does not add the offset twice.
  double x = target2.base.x, y = target2.base.y;
  if (n != 2) {
    // From a user's point the target takes over the move, not the place: a source gone from
    // (10,10) to (12,11) brings a target based at (50,50) to (52,51). From an auxiliary or result
    // point it takes the position itself.
    if (source.number >= 1 && source.number <= kUserNumberLast) {
      x = static_cast<double>(source.current.x) - source.base.x + target2.base.x;
      y = static_cast<double>(source.current.y) - source.base.y + target2.base.y;
    } else {
      x = source.current.x;
      y = source.current.y;
    }
  }
  x += dx;
  y += dy;
  if (!Finite(x) || !Finite(y)) return 1;
  PointPlace(line, t.index, {static_cast<float>(x), static_cast<float>(y)});
  return 0;
}

int16_t OperatorApply(RuleLine& line, int16_t code) {
  RuleOperand top;
  // Removes the operator from its stack first; code must be that entry's own code, which the
  // callers read from the top beforehand.
  if (StackOp(line.operators, kStackPop, top) != 0) return 1;
  switch (code) {
    case kOpPower:
    case kOpMultiply:
    case kOpDivide:
    case kOpAdd:
    case kOpSubtract:
    case kOpPlusSign:
    case kOpMinusSign: return Arithmetic(line, code);
    case kOpGroup: return GroupClose(line);
    case kOpCall: return FunctionCall(line);
    case kOpAssign: return Assign(line);
    default: return 0;
  }
}

bool CheckLine(const char* text, int length) {
  // Matches just the eight lower-case characters without blanks. Any other spelling is evaluated
  // as an ordinary line.
  return length == 8 && std::strncmp(text, "check(", 6) == 0 && text[7] == ')';
}

int16_t Evaluate(RuleLine& line) {
  RuleOperand dummy;
  StackOp(line.operands, kStackClear, dummy);
  StackOp(line.operators, kStackClear, dummy);
  int16_t lastKind = 0;
  for (;;) {
    line.previousKind = lastKind;
    RuleOperand token;
    if (TokenRead(line, token) != 0) return 1;
    lastKind = token.kind;
    if (token.kind != kOperandOperator) {
      if (!Push(line, token)) return 1;
      continue;
    }
    int16_t c = token.op;
    const int16_t pc = token.priority;
    // Holds the same token against the shrinking operator stack until it is pushed, used up or
    // ends the line. Each "continue" compares it with the next operator down.
    for (;;) {
      const bool empty = line.operators.top == 0;
      const RuleOperand* top =
          empty ? nullptr : &line.operators.entries[static_cast<size_t>(line.operators.top - 1)];
      const int16_t t = empty ? int16_t{kOpNone} : top->op;
      const int16_t pt = empty ? 0 : top->priority;
      if (c == kOpGroup || c == kOpAssign) {
        if (c == kOpGroup && line.previousKind == kOperandFunction) c = kOpCall;
        // "=" is accepted only while no operator is waiting, so there is one assignment at the
        // outermost level and A=B=2 fails.
        if (c == kOpAssign && !empty) return 1;
        RuleOperand marker;
        marker.kind = kOperandMarker;
        marker.op = c;
        marker.priority = pc;
        RuleOperand op = token;
        op.op = c;
        if (!Push(line, marker) || StackOp(line.operators, kStackPush, op) != 0) return 1;
        break;
      }
      if (c == kOpComma) {
        if (empty) return 1;
        // A comma works out the argument on its left down to the opening operator and is then
        // dropped. The finished argument stays above the marker, where it is counted later.
        if (t == kOpGroup || t == kOpCall || t == kOpAssign) break;
        if (OperatorApply(line, t) != 0) return 1;
        continue;
      }
      if (empty) {
        if (c == kOpEnd) goto finished;
        if (c == kOpClose) return 1;
        RuleOperand op = token;
        op.op = c;
        if (StackOp(line.operators, kStackPush, op) != 0) return 1;
        break;
      }
      // A ")" that meets "=" has no opening bracket, and an end that meets "(" or a call has no
      // closing one.
      if ((c == kOpClose && t == kOpAssign) || (c == kOpEnd && (t == kOpGroup || t == kOpCall)))
        return 1;
      // Equal priority applies the waiting operator first, so operators group from the left: 8-3-2
      // is 3 and 2^3^2 is 64.
      if (pc <= pt) {
        if (OperatorApply(line, t) != 0) return 1;
        // The closing bracket is used up once its own opening one has been applied. Without this
        // stop it would go on to close the next bracket outwards.
        if (c == kOpClose && (t == kOpGroup || t == kOpCall)) break;
        continue;
      }
      RuleOperand op = token;
      op.op = c;
      // A higher priority waits on the stack: in 2+3*4 the "*" goes above the "+", and the end
      // applies it first, giving 12 and then 14.
      if (StackOp(line.operators, kStackPush, op) != 0) return 1;
      break;
    }
  }
finished:
  // An expression without "=" leaves its value here and becomes the line's result. A point left
  // over is not a number and fails the line.
  if (line.operands.top > 0) {
    float v = 0;
    if (EasyGradeOperandNumber(line.operands.entries[static_cast<size_t>(line.operands.top - 1)],
                               v) != 0)
      return 1;
    line.result.kind = kLineResultNumber;
    line.result.value = v;
  }
  return 0;
}

}  // namespace

int16_t EasyGradeRuleLineRun(const char* text, int16_t length, EasyGradeLineResult& result) {
  result = EasyGradeLineResult{};
  if (text == nullptr || length < 0) return 1;
  // A longer text is cut at the limit, not refused.
  const int n = length > kRuleLineMax ? kRuleLineMax : length;
  if (CheckLine(text, n)) {
    // Another character between the brackets leaves the setting as it is, and the line still
    // counts as done.
    if (text[6] == '0') EasyGradeStateGet().pointCheck = 0;
    if (text[6] == '1') EasyGradeStateGet().pointCheck = 1;
    return 0;
  }
  RuleLine line;
  line.text = text;
  line.length = n;
  const int16_t status = Evaluate(line);
  // Handed over only on success; a failed line leaves the caller the empty result set at the
  // start.
  if (status == 0) result = line.result;
  return status;
}

int16_t EasyGradeRuleLineRun(const char* text, int16_t length) {
  EasyGradeLineResult unused;
  return EasyGradeRuleLineRun(text, length, unused);
}

// Answers 1 for a text that cannot name a variable, either because it does not begin with a letter
// or because it reads as a point reference. P12 gives 1, while PX1 and the eight-character
// P1234567 give 0. A name shorter than the tag's width needs a blank or other non-alphanumeric
// character behind it to end the count.
int16_t EasyGradeTagTest(const char* name) {
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(first)) return 1;
  int n = 0;
  while (n < kVariableTagBytes && std::isalnum(static_cast<unsigned char>(name[n]))) ++n;
  if (n >= 2 && n <= 7 && (first == 'P' || first == 'p') &&
      std::isdigit(static_cast<unsigned char>(name[1])))
    return 1;
  return 0;
}

}  // namespace easyorder
