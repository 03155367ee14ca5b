// Stand-in for the grading services of value labels (see
// label_values_standin.h).
#include "grading/label_values_standin.h"

#include <algorithm>

#include "display/operation_services.h"

namespace grading {

namespace {

// Holds a display switch and a display option in one static state and hands them, with a plain
// copy of the per-size values, to the value labels as callbacks. Registering once is enough, as
// the callbacks read the state at each call.
struct LabelValuesState {
  int16_t cutDisplay = 1;
  int16_t displayOption = 1;
};

LabelValuesState& LabelValues() {
  static LabelValuesState state;
  return state;
}

constexpr int kRowValues = 100;

}  // namespace

int16_t GradingCutDisplay(int16_t, int16_t) { return LabelValues().cutDisplay; }
void GradingCutDisplaySet(int16_t on) { LabelValues().cutDisplay = on; }
int16_t SizeDiffDisplayOption() { return LabelValues().displayOption; }
void SizeDiffDisplayOptionSet(int16_t option) {
  LabelValues().displayOption = std::clamp<int16_t>(option, 1, 3);
}

// Other modes leave difference untouched. Kinds 4 and 5 need 200 floats in both arrays; the rest
// use only the first 100.
int16_t SizeDifferenceTable(int16_t mode, int16_t labelKind, const float* values,
                            float* difference) {
  if (mode != 4) return 1;
  const int rows = (labelKind == 4 || labelKind == 5) ? 2 : 1;
  std::copy(values, values + rows * kRowValues, difference);
  return 0;
}

void LabelValuesStandinReset() { LabelValues() = LabelValuesState{}; }

// The services are given by position, so their order must match the members of the display's
// struct.
void LabelServicesRegister() {
  display::GradingLabelServicesSet({
      [] { return GradingCutDisplay(1, 0); },
      SizeDiffDisplayOption,
      [](int16_t kind, const float* values, float* difference) {
        SizeDifferenceTable(4, kind, values, difference);
      },
  });
}

}  // namespace grading
