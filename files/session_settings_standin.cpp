// See session_settings_standin.h.
#include "files/session_settings_standin.h"

namespace files {

int16_t DeviceSettingsRun(int16_t) { return 0; }
int16_t SizeSettingsRun(int16_t, int16_t) { return 0; }

}  // namespace files
