// The port settings the shell reads (plot-output mode, digitizer mode), held
// here until the port-settings file is loaded.
#pragma once

#include <cstdint>

namespace files {

struct PortSettingsRecord {
  int16_t plotOutputMode = 0;  // 1-3 once loaded
  int16_t digitizerMode = 0;   // 1-2 once loaded
};
PortSettingsRecord& PortSettings();
// Mode 0 loads the settings: until the settings file is read the modes stay
// as set (0). Returns 0.
int16_t PortSettingsRun(int16_t mode);

}  // namespace files
