// The calculator of the number step and the entry box, shown through the
// platform's calculator dialog.
#include "quarnel/calculator.h"

#include <string>

#include "platform/ui/calculator.h"

namespace quarnel {

int16_t DllCalculator(platform::ui::Hwnd owner, const char* title, double start, double* result) {
  if (result == nullptr) return 0;
  double value = start;
  if (platform::ui::CalculatorDialog(owner, title != nullptr ? title : "", start, &value) != 0)
    return 0;
  *result = value;
  return 1;
}

}  // namespace quarnel
