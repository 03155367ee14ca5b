// The variable panel's calculator: entry operations, keys, typed
// characters, measures and the hand-over to the waiting number.
#include "macros/variables/var_calc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "formula/formula.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "macros/variables/var_tables.h"
#include "messages/message_text.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

// Keeps one entry line and turns key clicks, typed characters, functions, fractions and measures
// into changes of it. Clicks and characters come in through VarCalcRun and mostly end in
// VarCalcEntryOp, which edits the text, evaluates it or hands it on. The code shares gCalc:
// length, not the terminator, bounds the entry, and resultFlag tells whether a digit continues the
// text or starts a new one. VarCalcEntryOp has no drawing of its own, so Typed redraws after it.
// VarCalcDraw lays out the cells from the same state.
VarCalcState gCalc;

constexpr int16_t kKeyWaitMs = 150;
constexpr int16_t kPickMany = -100;
constexpr int kLabelSlot = 48;

// A key's cell index is its place here plus one, so digit d has index d + 1. VarCalcDraw counts on
// this order.
constexpr const char* kKeys[17] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", ".", "/", "*", "-", "+", "(", ")"};
constexpr const char* kFunctionNames[4] = {"SIN", "COS", "TAN", "SQRT"};
// Entries must stay three characters long, because FractionApply appends them with a fixed length
// of 3.
constexpr const char* kFractions[10] = {"1/2", "1/3", "2/3", "1/4", "3/4",
                                        "1/8", "3/8", "5/8", "6/8", "7/8"};

// The three classes clear-entry removes by.
enum CharClass { kClassNumber, kClassName, kClassOther };
// An opening bracket counts as a name character so that clear-entry takes a function together with
// its bracket: "2+SIN(" becomes "2+".
CharClass ClassOf(char c) {
  if ((c >= '0' && c <= '9') || c == '.') return kClassNumber;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(') return kClassName;
  return kClassOther;
}

void Terminate() { gCalc.entry[gCalc.length] = '\0'; }

std::string EntryText() { return std::string(gCalc.entry, static_cast<size_t>(gCalc.length)); }

// Text beyond 255 characters is cut off without a sign to the caller. The result flag is left
// alone; Evaluate sets it afterwards.
void EntrySet(const std::string& s) {
  gCalc.length = static_cast<int16_t>(std::min<size_t>(s.size(), kVarCalcEntryMax));
  std::memcpy(gCalc.entry, s.data(), static_cast<size_t>(gCalc.length));
  Terminate();
}

bool EndsWithNumber() {
  return gCalc.length > 0 && ClassOf(gCalc.entry[gCalc.length - 1]) == kClassNumber;
}

// Line i (from 1) of a key of category 13, blanks trimmed.
std::string Line(const char* key, int line) {
  char lines[10][kLabelSlot] = {};
  const int n =
      messages::MessageLinesGet(messages::kCategoryViews, key, &lines[0][0], kLabelSlot, 10);
  if (line < 1 || line > n) return {};
  std::string s(lines[line - 1], strnlen(lines[line - 1], kLabelSlot));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ValueText(float v) { return VarValueText(v); }

void Evaluate() {
  if (gCalc.resultFlag == 0 && gCalc.length > 0) {
    const std::string e = EntryText();
    // A single open bracket, as FunctionApply leaves it, is closed for the user: "SQRT(16" is
    // evaluated as "SQRT(16)". With two or more opening brackets the text goes on as typed.
    if (std::count(e.begin(), e.end(), '(') == 1 && e.find(')') == std::string::npos)
      VarCalcEntryOp(kVarCalcAppend, ")", 1);
    float result = 0.0f;
    formula::FormulaEvaluate(gCalc.entry, gCalc.length, &result, {formula::kFormulaNamesVariables});
    EntrySet(ValueText(result));
  }
  // Set last, since an append clears the flag. From now on a digit starts a new entry, while an
  // operator carries on from the result.
  gCalc.resultFlag = 1;
}

void HandOver() {
  // Typed lets this many characters pass, so that the text handed over is not built into the entry
  // again. For "12.5" the count is 5, the four characters and one more. It is set before the call
  // so that it already holds if characters arrive during it.
  gCalc.skipCount = static_cast<int16_t>(gCalc.length + 1);
  const VarServices& s = VarServicesGet();
  if (s.inputType) s.inputType(EntryText().c_str());
}

float SumOfLengths(store::ValueHandle list) {
  float sum = 0.0f;
  for (const store::ValueHandle v : store::ValueListHandles(list)) sum += geometry::ValueLength(v);
  return sum;
}

bool TwoPoints(const char* prompt, PointF& a, PointF& b) {
  const std::vector<store::ValueHandle> p =
      store::ValueListHandles(store::Input().Point(prompt, 2));
  return p.size() == 2 && geometry::ValuePointGet(p[0], a) && geometry::ValuePointGet(p[1], b);
}

// Measure tool 1 to 6; 0 when the input was abandoned.
float Measure(int16_t tool) {
  store::OperationInput& in = store::Input();
  const std::string prompt = Line("mvcalcproc1", tool <= 5 ? tool : 7);
  PointF a, b;
  switch (tool) {
    case 1: {
      const std::vector<store::ValueHandle> picked =
          store::ValueListHandles(in.Pick(prompt.c_str(), 1));
      return picked.empty() ? 0.0f : geometry::ValueLength(picked.front());
    }
    case 2:
      in.InputModeSet(2);
      return TwoPoints(prompt.c_str(), a, b) ? geometry::PointDistance(a, b) : 0.0f;
    case 3: return TwoPoints(prompt.c_str(), a, b) ? std::fabs(a.x - b.x) : 0.0f;
    case 4: return TwoPoints(prompt.c_str(), a, b) ? std::fabs(a.y - b.y) : 0.0f;
    case 5: {
      const store::ValueHandle first = in.Pick(prompt.c_str(), kPickMany);
      // An empty first pick gives up the measure, while an empty second one subtracts nothing.
      // Lengths 10 and 5 less a length of 3 give 12.
      if (store::ValueCount(first) == 0) return 0.0f;
      const store::ValueHandle second = in.Pick(Line("mvcalcproc1", 6).c_str(), kPickMany);
      return SumOfLengths(first) - SumOfLengths(second);
    }
    case 6: {
      in.InputModeSet(2);
      const std::vector<store::ValueHandle> vertex =
          store::ValueListHandles(in.Point(prompt.c_str(), 1));
      if (vertex.size() != 1) return 0.0f;
      const std::vector<store::ValueHandle> p =
          store::ValueListHandles(in.Point(Line("mvcalcproc1", 8).c_str(), 2));
      if (p.size() != 2) return 0.0f;
      return geometry::ValueAngleMeasure(geometry::kAngleAtFirst, vertex[0], p[0], p[1], 0.0f);
    }
    default: return 0.0f;
  }
}

void MeasureAppend(int16_t tool) {
  const VarServices& s = VarServicesGet();
  if (s.commandStateSwitch) s.commandStateSwitch(1);
  const float value = Measure(tool);
  // Tools 2 and 6 change the input mode and leave it so; it goes back to 1 here even after an
  // abandoned measure.
  store::Input().InputModeSet(1);
  if (s.commandStateSwitch) s.commandStateSwitch(2);
  const std::string text = ValueText(value);
  // A measure replaces a number at the end of the entry instead of running into its digits: the
  // text 7.5 turns "2+15" into "2+7.5".
  if (EndsWithNumber()) VarCalcEntryOp(kVarCalcClearEntry, nullptr, 0);
  VarCalcEntryOp(kVarCalcAppend, text.c_str(), static_cast<int16_t>(text.size()));
}

void KeepAsVariable() {
  Evaluate();
  if (VarRecordRoom(1) != 0) return;
  VarRecord r;
  r.kind = store::kVarFormula;
  std::memset(r.text, ' ', sizeof r.text);
  std::memcpy(r.text, gCalc.entry, std::min<size_t>(gCalc.length, sizeof r.text));
  int16_t check = 0;
  do {
    check = VarNameInput(store::kVarFormula, r.name);
  } while (check == -1);
  if (check != 0) return;
  VarRecordCommit(0, r);
}

void FunctionApply(int16_t index) {
  if (index < 1 || index > 4) return;
  const std::string name = std::string(kFunctionNames[index - 1]) + "(";
  // An expression under way is wrapped whole: "2+3" becomes "SIN(2+3)". After a result, or with an
  // empty entry, the function starts a new entry as "SIN(", and Evaluate can close the bracket.
  if (gCalc.length > 0 && gCalc.resultFlag == 0) {
    EntrySet(name + EntryText() + ")");
  } else {
    VarCalcEntryOp(kVarCalcClear, nullptr, 0);
    VarCalcEntryOp(kVarCalcAppend, name.c_str(), static_cast<int16_t>(name.size()));
  }
}

void FractionApply(int16_t index) {
  if (index < 1 || index > 10) return;
  // The number at the end goes, then a slash, then the number before it, so a fraction is replaced
  // as a whole: "2+1/2" shrinks to "2+1/", "2+1" and "2+" before "3/4" is appended.
  if (EndsWithNumber()) VarCalcEntryOp(kVarCalcClearEntry, nullptr, 0);
  while (gCalc.length > 0 && gCalc.entry[gCalc.length - 1] == '/') --gCalc.length;
  Terminate();
  if (EndsWithNumber()) VarCalcEntryOp(kVarCalcClearEntry, nullptr, 0);
  VarCalcEntryOp(kVarCalcAppend, kFractions[index - 1], 3);
}

void Click(int16_t kind, int16_t index) {
  switch (kind) {
    case kVarCalcCellKey:
      if (index < 1 || index > 17) return;
      store::WaitPump(kKeyWaitMs);
      VarCalcEntryOp(kVarCalcAppend, kKeys[index - 1], 1);
      return;
    case kVarCalcCellFunction: {
      store::WaitPump(kKeyWaitMs);
      // Ordered like the function cells in VarCalcDraw: C, CE, BS, +/-, = and the hand-over
      // button. The operation codes do not follow the cell numbers.
      static constexpr int16_t kOps[6] = {kVarCalcClear, kVarCalcClearEntry, kVarCalcBackspace,
                                          kVarCalcSign,  kVarCalcEvaluate,   kVarCalcEvaluateHand};
      if (index >= 1 && index <= 6) VarCalcEntryOp(kOps[index - 1], nullptr, 0);
      return;
    }
    case kVarCalcCellTool:
      if (index >= 1 && index <= 3) {
        gCalc.toolMode = gCalc.toolMode == index ? int16_t{kVarCalcToolsNone} : index;
        // The panel's height changes: placed anew.
        VarPanelDraw(kVarPanelErase);
        VarPanelDraw(kVarPanelPlace);
      } else if (index == 4) {
        KeepAsVariable();
      }
      return;
    case kVarCalcCellMeasure:
      if (index >= 1 && index <= 6) MeasureAppend(index);
      return;
    case kVarCalcCellName: FunctionApply(index); return;
    case kVarCalcCellFraction: FractionApply(index); return;
    default: return;
  }
}

void Redraw() { VarPanelDraw(kVarPanelRedraw); }

int16_t Typed(int16_t ch) {
  if (VarPanel().calculatorShown != 1) return 0;
  if (display::PanelInputActive()) gCalc.typedLength = 0;
  // Comes before the handling of Enter, so that an Enter counted here passes on and cannot
  // evaluate the entry again.
  if (gCalc.skipCount > 0) {
    --gCalc.skipCount;
    return 0;
  }
  if (ch == 13 || ch == ' ') {
    if (gCalc.length == 0) return 0;
    VarCalcEntryOp(kVarCalcEvaluateHand, nullptr, 0);
    Redraw();
    return 1;
  }
  if (ch == 8) {
    if (gCalc.length == 0) return 0;
    VarCalcEntryOp(kVarCalcBackspace, nullptr, 0);
    Redraw();
    return 1;
  }
  // Once text stands on the prompt line, further characters belong there. Enter, space and
  // backspace were dealt with above and still act on a filled entry.
  if (gCalc.typedLength != 0) return 0;
  const char c = static_cast<char>(ch);
  if ((c >= '0' && c <= '9') || std::strchr(".+-*/()", c) != nullptr) {
    if (VarCalcEntryOp(kVarCalcAppend, &c, 1) != 0) store::Beep(1);
    Redraw();
    return 1;
  }
  if (c == '=') {
    VarCalcEntryOp(kVarCalcEvaluate, nullptr, 0);
    Redraw();
    return 1;
  }
  // A q after a one-character entry goes out with it, as in "3q", without evaluation. The clear
  // below then empties the entry, and 0 lets the typed q pass on too.
  if ((c == 'q' || c == 'Q') && gCalc.length == 1) {
    VarCalcEntryOp(kVarCalcAppend, &c, 1);
    VarCalcEntryOp(kVarCalcHand, nullptr, 0);
  }
  VarCalcEntryOp(kVarCalcClear, nullptr, 0);
  Redraw();
  return 0;
}

int16_t Switch() {
  const VarServices& s = VarServicesGet();
  if (s.panelCellsBusy && s.panelCellsBusy()) {
    VarMessageShow("mvcalcproc2");
    return 1;
  }
  // Erased before the flag turns and placed after it, so the panel goes away in its old form and
  // comes back in its new one.
  VarPanelDraw(kVarPanelErase);
  VarPanel().calculatorShown = VarPanel().calculatorShown == 1 ? 0 : 1;
  VarCalcEntryOp(kVarCalcClear, nullptr, 0);
  VarPanelDraw(kVarPanelPlace);
  return 0;
}

}  // namespace

VarCalcState& VarCalc() { return gCalc; }

// Returns 1 when an append or a sign finds no room, otherwise 0. The text needs no terminator,
// since length bounds the copy; Typed passes a single char this way.
int16_t VarCalcEntryOp(int16_t op, const char* text, int16_t length) {
  int16_t result = 0;
  switch (op) {
    case kVarCalcClear:
      gCalc.length = 0;
      gCalc.resultFlag = 0;
      break;
    case kVarCalcAppend: {
      if (text == nullptr || length <= 0) break;
      // A text of exactly 9999 stands for an undefined value and is ignored. Digits typed one at a
      // time do not meet this test.
      if (length == 4 && std::strncmp(text, "9999", 4) == 0) break;
      // With the result "12" in the entry, "5" gives "5", but "+" gives "12+". Names and brackets
      // also continue the text.
      if (gCalc.resultFlag == 1 && ClassOf(text[0]) == kClassNumber) gCalc.length = 0;
      // The entry is bounded: what would pass its end is refused whole.
      if (gCalc.length + length > kVarCalcEntryMax) {
        result = 1;
        break;
      }
      std::memcpy(gCalc.entry + gCalc.length, text, static_cast<size_t>(length));
      gCalc.length = static_cast<int16_t>(gCalc.length + length);
      gCalc.resultFlag = 0;
      break;
    }
    case kVarCalcBackspace:
      gCalc.length = static_cast<int16_t>(std::max(gCalc.length - 1, 0));
      break;
    case kVarCalcClearEntry: {
      if (gCalc.length <= 1) {
        gCalc.length = 0;
        break;
      }
      // Takes off the trailing run of one class: "12+SIN(30" goes to "12+SIN(", then "12+", then
      // "12". A minus left alone goes too, so "-5" clears to nothing.
      const CharClass last = ClassOf(gCalc.entry[gCalc.length - 1]);
      while (gCalc.length > 0 && ClassOf(gCalc.entry[gCalc.length - 1]) == last) --gCalc.length;
      if (gCalc.length == 1 && gCalc.entry[0] == '-') gCalc.length = 0;
      break;
    }
    case kVarCalcSign: {
      // The sign acts on the start of the entry, not on its last number: "2+3" becomes "-2+3", and
      // the next press takes the minus off again.
      std::string e = EntryText();
      if (e.empty())
        e = "-";
      else if (e[0] == '-')
        e.erase(0, 1);
      else if (e[0] == '+')
        e[0] = '-';
      else if (e.size() < kVarCalcEntryMax)
        e.insert(0, 1, '-');
      else
        result = 1;
      EntrySet(e);
      break;
    }
    case kVarCalcEvaluate: Evaluate(); break;
    case kVarCalcEvaluateHand:
      Evaluate();
      HandOver();
      break;
    case kVarCalcHand: HandOver(); break;
    default: break;
  }
  // Several cases above change just the length, so the terminator is put right here for them.
  Terminate();
  return result;
}

int16_t VarCalcRun(int16_t action, int16_t a, int16_t b) {
  switch (action) {
    case kVarCalcReset: gCalc = VarCalcState{}; return 0;
    case kVarCalcClick: Click(a, b); return 0;
    case kVarCalcTyped: return Typed(a);
    case kVarCalcSwitch: return Switch();
    default: return 0;
  }
}

// Must agree with the layout in VarCalcDraw: six measures at four a row and ten fractions at five
// a row need two rows, four functions need one.
int16_t VarCalcToolRows() {
  switch (gCalc.toolMode) {
    case kVarCalcToolsMeasure:
    case kVarCalcToolsFractions: return 2;
    case kVarCalcToolsFunctions: return 1;
    default: return 0;
  }
}

void VarCalcDraw(int16_t top, int16_t column) {
  const int16_t L = column;
  const int16_t K = static_cast<int16_t>(top + (VarControl().panelShown == 1 ? 2 : 3));
  auto at = [](int r, int c) { return std::pair<int16_t, int16_t>(r, c); };
  auto cell = [](int16_t kind, int16_t index, int16_t look, std::pair<int16_t, int16_t> rc,
                 int width, const std::string& text) {
    VarTextDraw(kind, index, look, rc.first, rc.second, static_cast<int16_t>(width), text.c_str());
  };
  // The entry shows its end when it is longer than the field.
  const std::string e = EntryText();
  cell(kVarCalcCellEntry, 1, kVarLookEntryRight, at(top + 1, L), 16,
       e.size() > 32 ? e.substr(e.size() - 32) : e);
  static constexpr int16_t kDigitRows[3][3] = {{8, 9, 10}, {5, 6, 7}, {2, 3, 4}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // These are key indices, one above the digit: 8 draws "7".
      const int16_t index = kDigitRows[r][c];
      cell(kVarCalcCellKey, index, kVarLookButton1, at(K + r, L + 3 * c), 3, kKeys[index - 1]);
    }
  cell(kVarCalcCellKey, 1, kVarLookButton1, at(K + 3, L), 3, "0");
  cell(kVarCalcCellKey, 11, kVarLookButton1, at(K + 3, L + 6), 3, ".");
  for (int16_t k = 12; k <= 15; ++k)
    cell(kVarCalcCellKey, k, kVarLookButton2, at(K + k - 12, L + 10), 3, kKeys[k - 1]);
  cell(kVarCalcCellKey, 16, kVarLookButton2, at(K, L + 13), 1, "(");
  cell(kVarCalcCellKey, 17, kVarLookButton2, at(K, L + 15), 1, ")");
  static constexpr const char* kFunctionLabels[3] = {"C", "CE", "BS"};
  for (int16_t k = 1; k <= 3; ++k)
    cell(kVarCalcCellFunction, k, kVarLookButton2, at(K + k, L + 13), 3, kFunctionLabels[k - 1]);
  cell(kVarCalcCellFunction, 4, kVarLookButton1, at(K + 3, L + 3), 3, "+/-");
  cell(kVarCalcCellFunction, 5, kVarLookButton2, at(K + 4, L + 10), 6, "=");
  cell(kVarCalcCellFunction, 6, kVarLookButton2, at(K + 4, L), 9, Line("mvcalcdisp1", 1));
  for (int16_t k = 1; k <= 3; ++k)
    cell(kVarCalcCellTool, k, gCalc.toolMode == k ? -kVarLookButton1 : kVarLookButton1,
         at(K + 6, L + 4 * (k - 1)), 4, Line("mvcalcdisp1", k + 1));
  cell(kVarCalcCellTool, 4, kVarLookButton1, at(K + 6, L + 12), 4, Line("mvcalcdisp1", 5));
  switch (gCalc.toolMode) {
    case kVarCalcToolsMeasure:
      for (int16_t k = 1; k <= 6; ++k)
        cell(kVarCalcCellMeasure, k, kVarLookButton2,
             at(K + 7 + (k > 4 ? 1 : 0), L + 4 * ((k - 1) % 4)), 4, Line("mvcalcdisp2", k));
      break;
    case kVarCalcToolsFunctions:
      for (int16_t k = 1; k <= 4; ++k)
        cell(kVarCalcCellName, k, kVarLookButton2, at(K + 7, L + 4 * (k - 1)), 4,
             kFunctionNames[k - 1]);
      break;
    case kVarCalcToolsFractions:
      for (int16_t k = 1; k <= 10; ++k)
        cell(kVarCalcCellFraction, k, kVarLookButton2,
             at(K + 7 + (k > 5 ? 1 : 0), L + 3 * ((k - 1) % 5)), 3, kFractions[k - 1]);
      break;
    default: break;
  }
}

}  // namespace macros
