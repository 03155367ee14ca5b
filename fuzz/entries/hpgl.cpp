// An HPGL plot file, imported through exchange item 31 as the user runs it:
// the file chosen in the dialog, the corner clicked.
#include <string>

#include "exchange/exchange_command.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"
#include "fuzz/fuzz_support.h"
#include "geometry/values/value_constructors.h"

namespace {

constexpr int16_t kHpglImportItem = 31;

void Start() {
  fuzz::ExchangeStart();
  fuzz::Input().point = [](const char*, int16_t) { return geometry::PointValueMake(10, 20); };
}

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.plt");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer("dialog " + path + "\n");
  fuzz::ExchangeRoundStart();
  exchange::ExchangeMenuRun(kHpglImportItem, nullptr);
  fuzz::ExchangeRoundEnd();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("hpgl", Start, One);
