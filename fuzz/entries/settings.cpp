// The settings file of the work folder ("$$env1.par"), read as at start-up.
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "shell/environment.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("$$env1.par"), data, size);
  fuzz::BoxesAnswer();
  shell::EnvironmentRun(0);
  const shell::EnvironmentBlock& b = shell::Environment();
  // Each range is written as a negated test because any ordered comparison with NaN is false: a
  // NaN scale fails `> 0.001f`, the negation turns that true, and Broken stops the run. Testing
  // `<= 0.001f || > 3.0f` would let NaN through.
  if (!(b.interfaceScale > 0.001f && b.interfaceScale <= 3.0f) ||
      !(b.joinTolerance >= 0.00001f && b.joinTolerance <= 1.0f) || b.panelPositionCount < 0 ||
      b.panelPositionCount > shell::kPanelPositionMax)
    fuzz::Broken("settings", "a value outside its range was kept");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("settings", Start, One);
