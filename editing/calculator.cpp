// The measurement calculator; see calculator.h.
#include "editing/calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "display/panels/panel_dialog.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "store/environment/environment_records.h"
#include "store/elements/last_value.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"

namespace editing {

namespace {

using store::ValueHandle;

// Keeps a last value, two panel operands and eight stored registers working together.
// CalculatorRun is the entry: items 1 to 9 apply one operation to the last value and a number
// step, items 10 and 11 exchange the last value with a register, and item 12 loops over the panel.
// In that loop each dialog answer goes to CalculatorPanelKey, which changes the CalculatorPanel
// state, and the next pass shows that state again. Measuring, number entry and recalled registers
// all write through Current(), so the chosen operator decides which operand they reach.
constexpr int kTextSlot = 80;   // bytes of a panel text field
constexpr int kPanelTexts = 9;  // the register names, then the number being typed
constexpr int kPanelNumbers = 12;
constexpr int kStates = 5;
constexpr float kDivisorMin = 0.0001f;

void Path(char* path) { store::SettingsPathBuild("$$regist", ".par", path); }

// Unwraps a list to its first item; a value that is not a list passes through unchanged.
ValueHandle FirstItem(ValueHandle v) {
  return v.kind == store::kValueList ? store::ValueListItems(v, 1, 1) : v;
}

std::string Prompt(const char* key) { return EditMessageLine(messages::kCategoryViews, key, 0); }

// The registers as the calculator may use them: a first register whose bytes
// are all ones was never set, and all eight start from 0.
float* Registers() {
  float* r = store::CalculatorRegisters();
  uint32_t bits = 0;
  // The bytes are compared rather than the float, because all ones is a NaN and a NaN never
  // compares equal, even to itself.
  std::memcpy(&bits, r, sizeof bits);
  if (bits == 0xFFFFFFFFu) std::fill(r, r + kRegisterCount, 0.0f);
  return r;
}

float LastValue() {
  float a = 0;
  store::LastValueGet(a);
  return a;
}

// The total length of the picked elements.
float LengthsOf(ValueHandle list) {
  float sum = 0;
  for (int16_t i = 1; i <= store::ValueCount(list); ++i)
    sum += geometry::ValueLength(store::ValueListItems(list, i, i));
  return sum;
}

// Item 4 horizontal, 5 vertical, 6 straight distances of the points taken
// in pairs; false when the list is empty or holds an odd number of points.
bool DistancesOf(ValueHandle list, int16_t item, float& sum) {
  sum = 0;
  // An empty list counts as 0 points, so it passes the parity test and gives true with sum 0.
  // Measure relies on this when no second set of points is taken.
  const int16_t n = store::ValueIsEmpty(list) ? int16_t{0} : store::ValueCount(list);
  if (n % 2 != 0) return false;
  for (int16_t i = 1; i + 1 <= n; i += 2) {
    geometry::PointF p, q;
    if (!geometry::ValuePointGet(store::ValueListItems(list, i, i), p) ||
        !geometry::ValuePointGet(store::ValueListItems(list, i + 1, i + 1), q))
      return false;
    const float dx = std::fabs(p.x - q.x), dy = std::fabs(p.y - q.y);
    // For the points (0,0) and (3,4), item 4 adds 3, item 5 adds 4 and any other item adds 5.
    sum += item == 4 ? dx : item == 5 ? dy : std::hypot(dx, dy);
  }
  return true;
}

// Both kinds of measuring give a difference, first pick minus second, and the current operand is
// written only at the end, so an abandoned first pick leaves it as it was.
void Measure(CalculatorPanel& panel, int16_t item) {
  if (item == 2) {
    const ValueHandle first = store::Input().Pick(Prompt("qcalc1").c_str(), -500);
    if (store::ValueIsEmpty(first)) return;
    const ValueHandle second = store::Input().Pick(Prompt("qcalc2").c_str(), -500);
    // The second pick is optional: when it is empty, the plain total of the first is taken.
    panel.Current() = LengthsOf(first) - (store::ValueIsEmpty(second) ? 0.0f : LengthsOf(second));
    return;
  }
  const ValueHandle first = PointsInModeOnce(Prompt("qcalc3").c_str(), -500, 2);
  float one = 0, two = 0;
  // An empty first set has to be caught here, since DistancesOf accepts it as 0.
  if (store::ValueIsEmpty(first) || !DistancesOf(first, item, one)) return;
  const ValueHandle second = PointsInModeOnce(Prompt("qcalc4").c_str(), -500, 2);
  if (!DistancesOf(second, item, two)) return;
  panel.Current() = one - two;
}

void OperatorKey(CalculatorPanel& panel, int16_t item) {
  // An operator calculates nothing yet: it is remembered and later entries go to B. Choosing
  // another one before equals simply replaces it.
  if (item != kCalculatorEquals) {
    panel.pending = item;
    panel.onB = true;
    return;
  }
  switch (panel.pending) {
    case 0:
      // Equals without an operator passes A on as the result.
      panel.result = panel.a;
      panel.b = 0;
      break;
    case 1: panel.result = panel.b + panel.a; break;
    case 2: panel.result = panel.a - panel.b; break;
    case 3: panel.result = panel.b * panel.a; break;
    case 4:
      // A divisor nearer to 0 than 0.0001 gives result 0 and a beep instead of a huge or infinite
      // number.
      if (std::fabs(panel.b) < kDivisorMin) {
        panel.result = 0;
        store::Beep(1);
      } else {
        panel.result = panel.a / panel.b;
      }
      break;
    default: break;
  }
  // After equals, entry goes back to A. The result stays in its own field and becomes A only
  // through the last branch of CalculatorPanelKey.
  panel.pending = 0;
  panel.onB = false;
}

void EntryKey(CalculatorPanel& panel, int16_t item) {
  // The end key is tested first because 58 is itself a printable code and would otherwise be added
  // to the number.
  if (item == kCalculatorEntryEnd) {
    const std::string typed = panel.entry;
    // Cleared before the check, so that a refused number does not stay in front of the next one
    // typed.
    panel.entry.clear();
    char* end = nullptr;
    const float v = std::strtof(typed.c_str(), &end);
    // The whole text must be a finite number: "2.5" is taken, while "2x", an empty entry and
    // "1e99", which overflows a float, only beep.
    if (typed.empty() || end == typed.c_str() || *end != 0 || !std::isfinite(v)) {
      store::Beep(1);
      return;
    }
    panel.Current() = v;
    return;
  }
  // Only printable keys enter the number.
  if (static_cast<int>(panel.entry.size()) >= kCalculatorEntryMax || item < 32 || item > 126) {
    store::Beep(1);
    return;
  }
  panel.entry += static_cast<char>(item);
}

// The panel "sys$memo ": which register (1 to 8) was chosen to store in or
// recall from; 0 when none (or the form was left another way).
int16_t RegisterChoose(char* texts, float* numbers) {
  int16_t states[kStates] = {};
  const int16_t answer = display::PanelDialogRun("sys$memo ", 0, 1, texts, 2, numbers, 2, states,
                                                 {kRegisterCount, kPanelNumbers, kStates});
  // Answers outside 1 to 8, or a changed first state, mean that no register was chosen.
  if (answer < 1 || answer > kRegisterCount || states[0] != 0) return 0;
  return answer;
}

// The order is fixed by the panels: registers in 0 to 7, then A, B, the result and the spare in 8
// to 11.
void NumbersFill(float* numbers, const float* registers, const CalculatorPanel& panel) {
  std::copy(registers, registers + kRegisterCount, numbers);
  numbers[8] = panel.a;
  numbers[9] = panel.b;
  numbers[10] = panel.result;
  numbers[11] = panel.spare;
}

}  // namespace

// The literal rounds to the float nearest to pi; 90 degrees gives about 1.5708.
float CalculatorRadians(float degrees) { return degrees * 3.14159263f / 180.0f; }

// A refusal leaves the result untouched, so the caller must test the return value before using it.
int16_t CalculatorApply(int16_t item, float a, float x, float& result) {
  switch (item) {
    case 1: result = a + x; return 0;
    case 2: result = a - x; return 0;
    case 3: result = a * x; return 0;
    case 4:
      if (x == 0) return 1;
      result = a / x;
      return 0;
    case 5:
      if (x == 0) return 1;
      result = std::pow(a, x);
      return 0;
    case 6:
      if (x < 0) return 1;
      result = std::sqrt(x);
      return 0;
    case 7: result = std::sin(CalculatorRadians(x)); return 0;
    case 8: result = std::cos(CalculatorRadians(x)); return 0;
    case 9: result = std::tan(CalculatorRadians(x)); return 0;
    default: return 1;
  }
}

int16_t RegisterNamesRead(RegisterNames& names) {
  char path[store::kPathMax] = {};
  Path(path);
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, names.name, kRegisterCount,
                              kRegisterNameBytes, nullptr, 0) != 0) {
    // Blank names make the structure usable after a failed read, which lets CalculatorRun ignore
    // the return value.
    std::memset(names.name, ' ', sizeof names.name);
    return 1;
  }
  return 0;
}

int16_t RegisterNamesWrite(const RegisterNames& names) {
  char path[store::kPathMax] = {};
  Path(path);
  // The same call serves reading and writing and takes a buffer it may change, hence a copy of the
  // const names.
  RegisterNames copy = names;
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, copy.name, kRegisterCount,
                                 kRegisterNameBytes, nullptr, 0);
}

void RegisterNameSet(RegisterNames& names, int register_, const char* text, int length) {
  // Counts from 0 here, unlike the items and answers, which number the registers from 1.
  if (register_ < 0 || register_ >= kRegisterCount) return;
  char* name = names.name[register_];
  std::memset(name, ' ', kRegisterNameBytes);
  const int n = std::clamp(length, 0, kRegisterNameBytes);
  // Stops at a zero byte or after 6 bytes: "SHOULDER" is kept as "SHOULD" and "HIP" is followed by
  // three blanks.
  for (int i = 0; i < n && text[i] != 0; ++i) name[i] = text[i];
}

int16_t CalculatorPanelKey(CalculatorPanel& panel, int16_t item, const int16_t states[5],
                           float* registers, const std::function<int16_t()>& memory) {
  // The order of these tests matters: the same item number means a different key depending on
  // which state is set.
  if (states[0] != 0) {
    if (item == 1) return 1;
    if (item == 2 || (item >= 4 && item <= 6)) {
      Measure(panel, item);
      return 0;
    }
    if (item == 3) return 0;
    OperatorKey(panel, item);
    return 0;
  }
  if (states[2] != 0) {
    EntryKey(panel, item);
    return 0;
  }
  // CalculatorRun presets this state to the pending operator, so only a value that differs from it
  // shows that an operator key was pressed.
  if (states[1] != 0 && states[1] != panel.pending) {
    OperatorKey(panel, item);
    return 0;
  }
  if (states[3] != 0) {
    const int16_t r = memory ? memory() : int16_t{0};
    // The memory key stores A, whichever operand is current.
    if (r >= 1 && r <= kRegisterCount) registers[r - 1] = panel.a;
    return 0;
  }
  // With no state changed, items 1 to 8 recall a register into the current operand, and a higher
  // item copies the result into A.
  if (item >= 1 && item <= kRegisterCount)
    panel.Current() = registers[item - 1];
  else
    panel.a = panel.result;
  return 0;
}

int16_t CalculatorRun(int16_t item, const ValueHandle* values) {
  if (item >= 1 && item <= 9) {
    const ValueHandle number = values != nullptr ? FirstItem(values[0]) : ValueHandle{};
    if (number.kind != store::kValueNumber) return 1;
    const float x = store::ValueNumberGet(number);
    float result = 0;
    // A refused operation returns before the last value is touched.
    if (CalculatorApply(item, LastValue(), x, result) != 0) return 1;
    // The number step keeps the angle in radians for whoever reads it next.
    if (item >= 7)
      store::ValueRecordWrite(number, 1, store::ValueRecordFromPoint(CalculatorRadians(x), 0));
    store::LastValueSet(result);
    store::Input().PromptNumber(2, "Calc", 4, result);
    return 0;
  }
  if (item < 1 || item > 12) {
    // Beyond the calculator's own items the value goes to a macro being
    // recorded.
    if (store::MacroState().mode == 1 && store::MacroState().runState == 0) {
      ValueHandle v = store::ValueNumberMake(LastValue());
      macros::MacroRecordPick(&v, 4);
    }
    return 1;
  }

  RegisterNames names;
  RegisterNamesRead(names);
  char texts[kPanelTexts][kTextSlot];
  // The fields are blank-padded and carry no terminating zero, so each name fills the first 6
  // bytes of its 80-byte slot.
  std::memset(texts, ' ', sizeof texts);
  for (int r = 0; r < kRegisterCount; ++r) std::memcpy(texts[r], names.name[r], kRegisterNameBytes);
  // This points at the stored registers themselves, so an assignment through it takes effect at
  // once, even if the panel is then abandoned.
  float* registers = Registers();
  float a = LastValue();
  float numbers[kPanelNumbers] = {};
  CalculatorPanel panel;
  int16_t status = 0;
  if (item == 10 || item == 11) {
    NumbersFill(numbers, registers, panel);
    const int16_t r = RegisterChoose(&texts[0][0], numbers);
    if (r == 0)
      status = 1;
    else if (item == 10)
      registers[r - 1] = a;
    else
      a = registers[r - 1];
  } else {
    auto memory = [&]() {
      float shown[kPanelNumbers] = {};
      NumbersFill(shown, registers, panel);
      return RegisterChoose(&texts[0][0], shown);
    };
    for (;;) {
      int16_t states[kStates] = {};
      states[1] = panel.pending;
      NumbersFill(numbers, registers, panel);
      // Blanked on each pass, otherwise characters of a longer earlier entry would remain; at most
      // 5 characters are copied.
      std::memset(texts[8], ' ', kTextSlot);
      std::memcpy(texts[8], panel.entry.data(), panel.entry.size());
      const int16_t answer = display::PanelDialogRun("sys$calc ", 0, 1, &texts[0][0], 2, numbers, 2,
                                                     states, {kPanelTexts, kPanelNumbers, kStates});
      if (answer < 1) {
        status = 1;
        break;
      }
      if (CalculatorPanelKey(panel, answer, states, registers, memory) != 0) break;
    }
  }
  store::LastValueSet(a);
  store::Input().PromptNumber(2, "Calc", 4, a);
  // The names are taken back from the text fields and written on every way out of items 10 to 12,
  // abandoning included.
  for (int r = 0; r < kRegisterCount; ++r) RegisterNameSet(names, r, texts[r], kTextSlot);
  RegisterNamesWrite(names);
  return status;
}

}  // namespace editing
