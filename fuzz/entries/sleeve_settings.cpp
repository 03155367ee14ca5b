// A sleeve settings file (".ahs"), loaded through the open dialog as the
// sleeve tool's load does, and every entry it lists read back.
#include <string>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "store/environment/environment_settings.h"

namespace {

using namespace sleeve;

void Start() {
  fuzz::StoreStart();
  store::EnvironmentSettingsReset();
  store::EnvironmentDerivedUpdate();
}

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.ahs");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer("dialog " + path + "\n");
  // Each input gets the working record and list of a tool run of its own.
  SleeveToolState state;
  SleeveSettingsFiles files;
  if (SleeveSettingsFile(state, files, kSettingsReset, 0) != 0)
    fuzz::Broken("sleeve_settings", "no list");
  if (SleeveSettingsFile(state, files, kSettingsLoad, 0) == 0) {
    const int16_t count = files.list.count;
    if (count < 1 || count > 50) fuzz::Broken("sleeve_settings", "a list count beyond the list");
    for (int16_t n = 1; n <= count; ++n) SleeveSettingsFile(state, files, kSettingsRead, n);
  }
  SleeveSettingsFile(state, files, kSettingsClose, 0);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("sleeve_settings", Start, One);
