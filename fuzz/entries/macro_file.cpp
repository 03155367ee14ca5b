// A macro file (".mac"), read for playing as the macro menu reads one: the
// facility's buffers made afresh, the load armed around the read.
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "store/environment/macro_state.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("hostile.mac"), data, size);
  fuzz::BoxesAnswer();
  macros::MacroTextReset();
  store::MacroState() = store::MacroStateRecord{};
  if (macros::MacroBuffersInit() != 0) fuzz::Broken("macro_file", "no macro buffers");
  macros::MacroFileLoadArm(true);
  macros::MacroFileRead(fuzz::RunFolder().c_str(), "hostile");
  macros::MacroFileLoadArm(false);
  const macros::MacroData& m = macros::Macro();
  if (m.lineCount < 0 || m.lineCount > macros::kMacroLinesMax)
    fuzz::Broken("macro_file", "a line count beyond the lines");
  macros::MacroDataReset();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("macro_file", Start, One);
