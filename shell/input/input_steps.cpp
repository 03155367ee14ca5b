// Turning numbers into prompt-line texts and back, for the prompt line, the
// number step and the commands that show values.
#include "shell/input/input_steps.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace shell {

namespace {
// The longest text read or written; longer numbers are refused rather than
// cut into a different number.
constexpr int kNumberTextMax = 20;
constexpr int kReadMax = 23;
}  // namespace

int16_t NumberTextFormat(int16_t mode, float* value, char* text, int16_t* length) {
  if (value == nullptr || text == nullptr || length == nullptr) return 1;
  if (mode == 1) {
    *value = 0.0f;
    if (*length == 0) return 0;
    if (*length < 0) return 1;
    char buffer[kReadMax + 1] = {};
    const int n = *length < kReadMax ? *length : kReadMax;
    std::memcpy(buffer, text, static_cast<size_t>(n));
    float read = 0.0f;
    // "inf", "nan" and numbers beyond a float's range are no value a
    // drawing can hold.
    if (std::sscanf(buffer, "%f", &read) != 1 || !std::isfinite(read)) return 1;
    *value = read;
    return 0;
  }
  const char* format = mode == 2   ? "%-20.3f"
                       : mode == 3 ? "%-20.8f"
                       : mode == 4 ? "%-20.2f"
                                   : nullptr;
  if (format == nullptr) return 1;
  char buffer[64];
  const int written = std::snprintf(buffer, sizeof buffer, format, static_cast<double>(*value));
  if (written <= 0 || written >= static_cast<int>(sizeof buffer)) return 1;
  int n = 0;
  while (n < written && buffer[n] != ' ') ++n;
  if (n == 0 || n > kNumberTextMax) return 1;
  if (std::memchr(buffer, '.', static_cast<size_t>(n)) != nullptr) {
    while (n > 1 && buffer[n - 1] == '0') --n;
    if (n > 1 && buffer[n - 1] == '.') --n;
  }
  std::memcpy(text, buffer, static_cast<size_t>(n));
  text[n] = ' ';
  *length = static_cast<int16_t>(n);
  return 0;
}

}  // namespace shell
