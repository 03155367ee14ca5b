// An interface file of a partner program, run as the command reader runs
// it: every section handed out in turn until the file ends, then a value
// table looked up as the macros look one up.
#include <cstring>
#include <string>

#include "files/interface_file.h"
#include "files/size_settings.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"

namespace {

void Start() {
  fuzz::StoreStart();
  // Sizes S1 to S20, which the size sections name.
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t = files::SizeCodeTable{};
  t.first = 1;
  t.last = 20;
  t.groupWidth = 5;
  for (int size = 1; size <= 20; ++size) {
    const std::string name = "S" + std::to_string(size);
    std::memset(t.names[size - 1], ' ', 6);
    std::memcpy(t.names[size - 1], name.data(), name.size());
  }
}

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.itf");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  files::InterfaceFileReset();
  if (files::InterfaceFileOpenClose(0, path.c_str()) != 0) return 0;
  // Each call hands out one input (a line gives at most five words) or
  // ends: far more calls than the file has bytes means the runner no
  // longer moves on.
  const size_t most = 5 * (size + 2);
  for (size_t i = 0;; ++i) {
    char text[256] = {};
    int16_t length = 0, kind = 0, code = 0, button = 0;
    if (files::InterfaceFileRun(&code, text, &length, &kind, &button) == 0) break;
    if (length < 0 || length > 255) fuzz::Broken("interface", "an input longer than its buffer");
    if (i == most) fuzz::Broken("interface", "the runner does not reach the end");
  }
  float values[3] = {};
  files::InterfaceSectionFind("VALS");
  files::InterfaceTableRead("waist hip none", values, 3);
  files::InterfaceFileOpenClose(1, nullptr);
  fuzz::WorkFileFresh();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("interface", Start, One);
