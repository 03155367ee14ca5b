// The run of the outside TIIP converter: the program the converter settings
// name is started with the output file and the current size, the command
// waits on timer 8 of the main window until the converter has ended (at
// least the converter's usual eight seconds, at most two minutes), then the
// file it wrote is imported as the converter's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

// The wait on timer 8: the window procedure sets the wait-over flag and
// clears the counter when the timer fires, and stops the timer.
struct TiipWait {
  int16_t waitOver = 0;
  int16_t waitCounter = 0;
};
TiipWait& TiipWaitState();

// The waits in milliseconds: the first one before the converter is asked
// whether it has ended, each later one, and the most in all. Tests shorten
// them; the defaults are 8,000, 1,000 and 120,000.
struct TiipConverterWaits {
  int first = 8000;
  int tick = 1000;
  int most = 120000;
};

// The exchange item 41 passes mode 2 (start the converter, wait, import);
// any other mode only loads the converter settings. 0.
inline constexpr int16_t kConverterRun = 2;
int16_t TiipConverterRun(int16_t mode, const TiipConverterWaits& waits = {});

// The converter's arguments for the settings in force and the size (its
// name to the first blank): program, "/OT_OutputFile", the output path,
// "/OT_MasterSize", the size name (its number when it has none). Empty when no program or no output file
// is named.
std::vector<std::string> TiipConverterArguments(int16_t size);

}  // namespace exchange
