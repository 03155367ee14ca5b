// The port settings, held here until "$$port.par" is read: only the two
// modes the shell's menu filter reads, as set by their caller.
#include "files/port_settings_standin.h"

namespace files {

PortSettingsRecord& PortSettings() {
  static PortSettingsRecord settings;
  return settings;
}

int16_t PortSettingsRun(int16_t) { return 0; }

}  // namespace files
