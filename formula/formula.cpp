// The evaluation of the formula language: the two stacks, the operators and
// math functions applied to them, assignments, and the names read and stored
// through the lookups of the modules above (formula_lookups.h).
//
// Every result is checked before it is pushed: a value that is not a finite
// 32-bit real (a negative number to a fractional power, 0 to a negative
// power, ASIN, ACOS or ATAN of 0 and 0, a product beyond the real) fails the
// formula, so no NaN or infinity reaches a check sheet or an amount.
#include "formula/formula.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "formula/formula_internal.h"
#include "formula/formula_lookups.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"

namespace formula {

namespace {

// One of the two stacks: at most 50 entries.
struct FormulaStack {
  FormulaToken entries[kFormulaStackDepth];
  int top = 0;  // number of entries
};

struct FormulaVariable {
  char name[10];
  float value;
};

struct FormulaState {
  FormulaStack operands;   // numbers, names, function names and markers
  FormulaStack operators;  // pending operators
  FormulaVariable variables[kFormulaVariableMax];
  int variableCount = 0;
  float lastAssigned = 0.0f;
  CheckSheetLookup checkSheet;
  MacroScalarLookup macroScalars;
  VarNameLookup varNames;
};
FormulaState state;

// Category of the formula language's messages.
constexpr int16_t kFormulaMessages = 12;
constexpr int kLineWidth = 40;

// Degrees to radians, the 32-bit real the language has always used, as a
// multiplier into and a divisor out of the trigonometric functions.
constexpr float kDegree = 0.017453292f;

// ---- boxes ----

void Box(const std::string& text, const std::string& caption) {
  platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, caption, platform::ui::MB_OK);
}

std::string Caption() { return messages::MessageTextGet(kFormulaMessages, "xxlang1"); }

// A name as written: its bytes up to the first zero (at most 8).
std::string NameText(const char* name) { return std::string(name, strnlen(name, 8)); }

std::string Formatted(const char* format, const std::string& name) {
  char out[2 * messages::kMessageJoinSize];
  messages::MessageFormat(out, sizeof out, format, "s", name.c_str());
  return out;
}

// "xxsdat1" in its two-line form (modes 1 and 2): line 1 formatted with the
// name, line 2 the caption.
void UnknownNameLinesShow(const char* name) {
  char lines[2][kLineWidth] = {};
  messages::MessageLinesGet(kFormulaMessages, "xxsdat1", lines, kLineWidth);
  std::string first(lines[0], strnlen(lines[0], kLineWidth));
  std::string second(lines[1], strnlen(lines[1], kLineWidth));
  while (!second.empty() && second.front() == ' ') second.erase(0, 1);
  Box(Formatted(first.c_str(), NameText(name)), second);
}

// A box captioned "xxlang1" whose text is a key of category 12 used as a
// format with the name.
void NameBoxShow(const char* key, const char* name) {
  const std::string format = messages::MessageTextGet(kFormulaMessages, key);
  Box(Formatted(format.c_str(), NameText(name)), Caption());
}

// ---- stacks ----

bool Push(FormulaStack& stack, const FormulaToken& entry) {
  if (stack.top == kFormulaStackDepth) return false;
  stack.entries[stack.top++] = entry;
  return true;
}

bool Pop(FormulaStack& stack, FormulaToken* entry) {
  if (stack.top == 0) return false;
  *entry = stack.entries[--stack.top];
  return true;
}

// The entries above the nearest marker of the operand stack, or -1 when it
// holds no marker.
int CountAboveMarker() {
  const FormulaStack& s = state.operands;
  for (int i = s.top - 1; i >= 0; --i)
    if (s.entries[i].kind == kTokenMarker) return s.top - 1 - i;
  return -1;
}

bool PushMarker() { return Push(state.operands, FormulaToken{}); }

// Pushes a computed result: only a finite 32-bit real is a value.
bool PushNumber(double value) {
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  FormulaStack& s = state.operands;
  if (s.top == kFormulaStackDepth) return false;
  FormulaToken& t = s.entries[s.top++];
  t = FormulaToken{};
  t.kind = kTokenNumber;
  t.value = static_cast<float>(value);
  return true;
}

// ---- names ----

bool Finite(float value) { return std::isfinite(value); }

bool CheckSheetRead(const char* name, const FormulaNames& names, bool* found, float* value) {
  *found = false;
  const CheckSheetLookup& sheet = state.checkSheet;
  if (!sheet.itemCount || !sheet.itemFind || !sheet.itemValue || sheet.itemCount() < 1) return true;
  // "$W" reads item W in the current grading size.
  const bool current = name[0] == '$';
  const char* code = name + (current ? 1 : 0);
  if (code[0] == '\0') return false;
  char key[kFormulaNameBytes + 1] = {};
  std::memcpy(key, code, strnlen(code, kFormulaNameBytes));
  int16_t mark = 0;
  const int16_t item = sheet.itemFind(key, &mark);
  if (item < 1) return true;
  *found = true;
  if (mark != 1) {
    NameBoxShow("xxsdat3", name);
    return false;
  }
  // The size indexes the sheet's 100 columns: the grading marks (200) and a
  // size never set are no column.
  const int16_t size =
      current ? names.currentSize.value_or(store::DrawAttrsCurrent().size) : names.size;
  if (size < 1 || size > 100) return false;
  *value = sheet.itemValue(item, size);
  return Finite(*value);
}

FormulaVariable* VariableFind(const char* name) {
  for (int i = 0; i < state.variableCount; ++i)
    if (std::memcmp(state.variables[i].name, name, sizeof state.variables[i].name) == 0)
      return &state.variables[i];
  return nullptr;
}

// The value of an entry: a number's own, a name's through the mode's lookup;
// false for a marker, a function name or a name that gives no value.
bool OperandRead(const FormulaToken& entry, const FormulaNames& names, float* value) {
  if (entry.kind == kTokenNumber) {
    *value = entry.value;
    return true;
  }
  if (entry.kind != kTokenName) return false;
  const char* name = entry.name;
  switch (names.mode) {
    case kFormulaNamesCheckSheet: {
      bool found = false;
      if (!CheckSheetRead(name, names, &found, value)) return false;
      if (found) return true;
      if (const FormulaVariable* v = VariableFind(name)) {
        *value = v->value;
        return true;
      }
      NameBoxShow("xxsdat1", name);
      return false;
    }
    case kFormulaNamesMacro: {
      if (name[0] != '@' || !state.macroScalars.get) {
        UnknownNameLinesShow(name);
        return false;
      }
      int16_t whole = 0;
      float real = 0.0f;
      const int16_t length = static_cast<int16_t>(strnlen(name, kFormulaNameBytes));
      state.macroScalars.get(name, 1, length, &whole, &real);
      *value = real;
      return Finite(real);
    }
    case kFormulaNamesVariables: {
      float real = 0.0f;
      const int16_t length = static_cast<int16_t>(strnlen(name, kFormulaNameBytes));
      if (!state.varNames || state.varNames(name, length, &real) <= 0) {
        UnknownNameLinesShow(name);
        return false;
      }
      *value = real;
      return Finite(real);
    }
    default: return false;
  }
}

// Stores the value under the name in the mode's way.
bool OperandStore(const char* name, int16_t mode, float value) {
  switch (mode) {
    case kFormulaNamesCheckSheet: {
      if (FormulaVariable* v = VariableFind(name)) {
        v->value = value;
        return true;
      }
      if (state.variableCount == kFormulaVariableMax) {
        Box(messages::MessageTextGet(kFormulaMessages, "xxsdat2"), Caption());
        return false;
      }
      FormulaVariable& added = state.variables[state.variableCount++];
      std::memcpy(added.name, name, sizeof added.name);
      added.value = value;
      return true;
    }
    case kFormulaNamesMacro:
      if (name[0] != '@' || !state.macroScalars.set) {
        UnknownNameLinesShow(name);
        return false;
      }
      state.macroScalars.set(name, static_cast<int16_t>(strnlen(name, kFormulaNameBytes)), value);
      return true;
    default: return true;  // pattern variables are not assigned by formulas
  }
}

// A pattern point's name: "P" alone or with digits that make 0 to 32767.
// Points are never assigned.
bool PointName(const char* name) {
  if (name[0] != 'P' && name[0] != 'p') return false;
  long number = 0;
  for (int i = 1; i < kFormulaNameBytes && name[i] != '\0'; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + (name[i] - '0');
  }
  return number <= 32767;
}

// ---- functions ----

// The math functions, indexes 1 to 10. The geometric names ("DSH" to "DIR")
// and the information names ("X" to "WIN") of the rule language are no
// function of formulas: the rule language works them out itself, and a
// formula that calls one fails like any unknown name.
constexpr const char* kMathFunctions[] = {"SIN", "COS", "TAN",  "SQRT", "ABS",
                                          "MAX", "MIN", "ASIN", "ACOS", "ATAN"};
enum MathFunction {
  kSin = 1,
  kCos,
  kTan,
  kSqrt,
  kAbs,
  kMax,
  kMin,
  kAsin,
  kAcos,
  kAtan,
};

// The index of a called name: its length up to the first blank or zero,
// counted over its first four characters, and those characters must equal a
// table name (SQRTX is SQRT; the case is kept). 0 when none.
int MathFunctionIndex(const char* name) {
  int length = 0;
  while (length < 4 && name[length] != ' ' && name[length] != '\0') ++length;
  for (int i = 0; i < 10; ++i) {
    const char* table = kMathFunctions[i];
    if (static_cast<int>(std::strlen(table)) == length && std::memcmp(table, name, length) == 0)
      return i + 1;
  }
  return 0;
}

bool MathFunctionApply(int index, int count, const FormulaNames& names) {
  const bool one = index <= kAbs;
  const bool two = index >= kAsin;
  if ((one && count != 1) || (two && count != 2) || count < 1) return false;
  float args[kFormulaStackDepth];
  for (int i = count - 1; i >= 0; --i) {
    FormulaToken entry;
    if (!Pop(state.operands, &entry) || !OperandRead(entry, names, &args[i])) return false;
  }
  const double deg = kDegree;
  const double a = args[0];
  const double b = count > 1 ? args[1] : 0.0;
  double r = 0.0;
  switch (index) {
    case kSin: r = std::sin(a * deg); break;
    case kCos: r = std::cos(a * deg); break;
    case kTan:
      if (std::fabs(a - 90.0) <= 0.0001 || std::fabs(a - 270.0) <= 0.0001) return false;
      r = std::tan(a * deg);
      break;
    case kSqrt:
      if (a < 0) return false;
      r = std::sqrt(a);
      break;
    case kAbs: r = std::fabs(a); break;
    case kMax:
      r = -99999.0;
      for (int i = 0; i < count; ++i)
        if (args[i] > r) r = args[i];
      break;
    case kMin:
      r = 99999.0;
      for (int i = 0; i < count; ++i)
        if (args[i] < r) r = args[i];
      break;
    case kAsin:
    case kAcos:
      if (std::fabs(a) > std::fabs(b)) return false;
      r = (index == kAsin ? std::asin(a / b) : std::acos(a / b)) / deg;
      break;
    case kAtan: r = std::asin(a / std::sqrt(b * b + a * a)) / deg; break;
    default: return false;
  }
  FormulaToken marker, function;
  Pop(state.operands, &marker);
  Pop(state.operands, &function);
  return PushNumber(r);
}

// A call closed by ")": the arguments above the nearest marker, the function
// name right below it.
bool FunctionCall(const FormulaNames& names) {
  const int count = CountAboveMarker();
  if (count < 0) return false;
  const int markerAt = state.operands.top - count - 1;
  if (markerAt < 1 || state.operands.entries[markerAt - 1].kind != kTokenFunction) return false;
  const int index = MathFunctionIndex(state.operands.entries[markerAt - 1].name);
  if (index == 0) return false;
  return MathFunctionApply(index, count, names);
}

// "name = value" at the end of the formula.
bool Assign(const FormulaNames& names) {
  const int count = CountAboveMarker();
  if (count < 1) return false;
  const int markerAt = state.operands.top - count - 1;
  if (markerAt < 1) return false;
  FormulaToken target = state.operands.entries[markerAt - 1];
  if (target.kind != kTokenName) return false;
  if (names.mode == kFormulaNamesCheckSheet && PointName(target.name)) return false;
  if (count != 1) return false;
  FormulaToken entry, marker;
  float value = 0.0f;
  Pop(state.operands, &entry);
  if (!OperandRead(entry, names, &value)) return false;
  Pop(state.operands, &marker);
  Pop(state.operands, &target);
  if (!OperandStore(target.name, names.mode, value)) return false;
  state.lastAssigned = value;
  return true;
}

// Pops the top operator and carries it out; its code in *applied.
bool OperatorApply(const FormulaNames& names, int16_t* applied) {
  FormulaToken op;
  if (!Pop(state.operators, &op)) return false;
  *applied = op.code;
  switch (op.code) {
    case kOpPower:
    case kOpProduct:
    case kOpQuotient:
    case kOpSum:
    case kOpDifference: {
      FormulaToken right, left;
      if (!Pop(state.operands, &right) || !Pop(state.operands, &left)) return false;
      float a = 0.0f, b = 0.0f;
      if (!OperandRead(left, names, &a) || !OperandRead(right, names, &b)) return false;
      switch (op.code) {
        case kOpPower: return PushNumber(std::pow(double{a}, double{b}));
        case kOpProduct: return PushNumber(double{a} * b);
        case kOpQuotient: return b != 0.0f && PushNumber(double{a} / b);
        case kOpSum: return PushNumber(double{a} + b);
        default: return PushNumber(double{a} - b);
      }
    }
    case kOpPlusSign: return true;
    case kOpMinusSign: {
      FormulaToken entry;
      float a = 0.0f;
      if (!Pop(state.operands, &entry) || !OperandRead(entry, names, &a)) return false;
      return PushNumber(-double{a});
    }
    case kOpGroupOpen: {
      // A group holds exactly one entry, which stays as it is (a name stays a name).
      if (CountAboveMarker() != 1) return false;
      FormulaToken entry, marker;
      Pop(state.operands, &entry);
      Pop(state.operands, &marker);
      return Push(state.operands, entry);
    }
    case kOpCallOpen: return FunctionCall(names);
    case kOpAssign: return Assign(names);
    default: return false;
  }
}

bool IsOpening(int16_t code) { return code == kOpGroupOpen || code == kOpCallOpen; }

// Steps through the tokens until the end has applied every pending operator.
bool Run(const char* text, int length, const FormulaNames& names) {
  int position = 1;
  int16_t previousKind = kTokenMarker;
  for (;;) {
    FormulaToken t;
    if (TokenRead(text, length, names.mode, &position, &t) != 0) return false;
    const int16_t before = previousKind;
    previousKind = t.kind;
    if (t.kind != kTokenOperator) {
      if (!Push(state.operands, t)) return false;
      continue;
    }
    if (t.code == kOpGroupOpen) {
      if (before == kTokenFunction) t.code = kOpCallOpen;
      if (!PushMarker() || !Push(state.operators, t)) return false;
      continue;
    }
    if (t.code == kOpAssign) {
      // Once, at the outermost level: A=B=C, A+B=C and (A=1) fail.
      if (state.operators.top > 0) return false;
      if (!PushMarker() || !Push(state.operators, t)) return false;
      continue;
    }
    for (;;) {
      const FormulaStack& ops = state.operators;
      if (ops.top == 0) {
        if (t.code == kOpComma || t.code == kOpClose) return false;
        if (t.code == kOpEnd) return true;
        if (!Push(state.operators, t)) return false;
        break;
      }
      const FormulaToken& top = ops.entries[ops.top - 1];
      if (t.code == kOpComma && (IsOpening(top.code) || top.code == kOpAssign)) break;
      if (t.code == kOpClose && top.code == kOpAssign) return false;
      if (t.code == kOpEnd && IsOpening(top.code)) return false;
      if (t.code != kOpComma && t.priority > top.priority) {
        if (!Push(state.operators, t)) return false;
        break;
      }
      int16_t applied = 0;
      if (!OperatorApply(names, &applied)) return false;
      if (t.code == kOpClose && IsOpening(applied)) break;
    }
  }
}

}  // namespace

float FormulaLastAssigned() { return state.lastAssigned; }
int FormulaVariableCount() { return state.variableCount; }

void FormulaStateReset() {
  state.operands.top = 0;
  state.operators.top = 0;
  state.variableCount = 0;
  state.lastAssigned = 0.0f;
}

int16_t FormulaEvaluate(const char* text, int16_t length, float* result,
                        const FormulaNames& names) {
  state.operands.top = 0;
  state.operators.top = 0;
  const int n = length < 0 ? 0 : length;
  bool good = n <= kFormulaTextMax && (n == 0 || text != nullptr) && Run(text, n, names);
  // The result, also after a failure: the topmost operand left, else the
  // last assigned value.
  float value = 0.0f;
  if (state.operands.top > 0) {
    if (!OperandRead(state.operands.entries[state.operands.top - 1], names, &value)) {
      value = 0.0f;
      good = false;
    }
  } else {
    value = state.lastAssigned;
  }
  if (names.mode == kFormulaNamesVariables && std::fabs(value) >= 9999.0f) value = 9999.0f;
  if (result != nullptr) *result = value;
  if (good) return 0;
  const std::string shown = text != nullptr ? std::string(text, n) : std::string();
  Box(shown, Caption());
  return 1;
}

void CheckSheetLookupSet(CheckSheetLookup lookup) { state.checkSheet = std::move(lookup); }
void MacroScalarLookupSet(MacroScalarLookup lookup) { state.macroScalars = std::move(lookup); }
void VarNameLookupSet(VarNameLookup lookup) { state.varNames = std::move(lookup); }

bool CheckSheetCodeMatches(const char code[8], const char* name) {
  int i = 0;
  for (; i < kFormulaNameBytes && code[i] != ' ' && code[i] != '\0'; ++i) {
    char c = code[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name[i] != c) return false;
  }
  return i == kFormulaNameBytes || name[i] == '\0';
}

}  // namespace formula
