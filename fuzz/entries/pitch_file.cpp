// A pitch file (".gpt"), loaded into the temporary pitch file as the pitch
// list loads one, and every listed record read back. A pitch file has one
// length (402,804 bytes, mostly empty records); the input is its head,
// written out to that length with zero bytes, so that mutations reach the
// records instead of being refused for their length (the tests of the
// module refuse files of other lengths).
#include <algorithm>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "grading/files/pitch_file.h"

namespace {

using namespace grading;

void Start() {
  fuzz::StoreStart();
  PitchFileReset();
  if (PitchFileIo(kPitchOpen, nullptr, nullptr, 0, nullptr) != 0)
    fuzz::Broken("pitch_file", "the temporary pitch file does not open");
}

int One(const uint8_t* data, size_t size) {
  fuzz::Bytes whole(data, data + std::min<size_t>(size, kPitchFileBytes));
  whole.resize(kPitchFileBytes, 0);
  fuzz::FileWrite(fuzz::DataFolder() + "/hostile.gpt", whole.data(), whole.size());
  fuzz::BoxesAnswer();
  if (PitchFileIo(kPitchLoad, fuzz::DataFolder().c_str(), "hostile", 0, nullptr) != 0) return 0;
  for (int16_t n : PitchListBuild().listed) {
    PitchRecord record;
    PitchFileIo(kPitchRead, nullptr, nullptr, n, &record);
  }
  PitchFileIo(kPitchClearAll, nullptr, nullptr, 0, nullptr);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("pitch_file", Start, One);
