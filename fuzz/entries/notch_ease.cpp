// A notch ease file (".ae1"), loaded into the ease table as the notch
// command loads it.
#include <cmath>
#include <string>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "notches/notch_ease.h"
#include "notches/notch_record.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.ae1");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  notches::NotchEaseTableType ease{};
  if (notches::NotchEaseFileLoad(path.c_str(), ease) != 0) return 0;
  for (float v : ease)
    if (std::isnan(v)) fuzz::Broken("notch_ease", "a read table holds NaN");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("notch_ease", Start, One);
