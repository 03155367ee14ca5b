// Stand-in for the device and size settings as start-up and a load use them,
// held here until the settings files are read: "$$device.par" and
// "$$size0.par" are not read, the settings keep their defaults.
#pragma once

#include <cstdint>

namespace files {

// 0 loads the device and folder settings (start-up). 0.
int16_t DeviceSettingsRun(int16_t mode);
// (0, 0) at start-up; (2, size setting) for a loaded pattern. 0.
int16_t SizeSettingsRun(int16_t mode, int16_t value);

}  // namespace files
