// The communication ports that the digitizer and plotting read, kept in
// "$$port.par" (106 bytes: block 2 two texts of 42 characters, block 3 eleven
// shorts s0 to s10).
#pragma once

#include <cstdint>

namespace files {

inline constexpr int kPortTextBytes = 42;
inline constexpr int kPortShorts = 11;

// The settings as applied (0 until the file was read).
struct PortSettingsRecord {
  int16_t plotOutputMode = 0;         // s7: 1 to 3
  int16_t digitizerMode = 0;          // s8: 1 or 2
  int16_t serialLine[7] = {};         // s0 to s6
  int16_t plotterPort = 0;            // s3, 1 to 9
  int16_t digitizerPort = 0;          // s0, 1 to 9
  int16_t digitizerThird = 0;         // s2
  int16_t serialSwitch = 0;           // s9
  int16_t digitizerSwitch = 0;        // s10
  char program[kPortTextBytes] = {};  // folder of the communication program
  char output[kPortTextBytes] = {};   // device or file the plot output writes
};
PortSettingsRecord& PortSettings();

// Reads "$$port.par" (defaults written at once when it cannot be read),
// brings the shorts into their ranges and applies them; mode 1 first shows
// the form "sys$port" (saved when confirmed). 0.
int16_t PortSettingsRun(int16_t mode);

void PortSettingsReset();

}  // namespace files
